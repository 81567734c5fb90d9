/*
 * Keeps systems in a vector with a parallel vector of rising ranks, and a map from system to rank
 * that answers membership and order without a search. Insert and Remove must change all three
 * together, since Remove finds a system's index from its rank. Ranks are spaced widely so that
 * most insertions leave the others alone; when a gap closes, Renumber spaces them afresh and
 * raises the epoch.
 */
#include "KELZEBSystemList.h"

#include <algorithm>
#include <limits>

#include "KELPYLnull.h"
#include "KELZEBSystem.h"

namespace {
// Room left between ranks for systems put back between two.
constexpr uint64_t KELRankStep = uint64_t(1) << 20;
}  // namespace

KELZEBSystemList::KELZEBSystemList(const char* iHolder, KELZEBComponent* iOwnerComponent)
    : _Holder(iHolder), _OwnerComponent(iOwnerComponent) {}

KELZEBSystemList::~KELZEBSystemList() { Clear(); }

int KELZEBSystemList::Add(KELZEBSystem* iSystem) {
  return Insert(iSystem, Size() + 1);
}

int KELZEBSystemList::Insert(KELZEBSystem* iSystem, int iPos) {
  if (!iSystem || _Listed.Contains(iSystem)) return -1;
  const size_t at = static_cast<size_t>(std::clamp(iPos, 1, Size() + 1) - 1);
  if (at == _Systems.size() && _Top > std::numeric_limits<uint64_t>::max() - KELRankStep) Renumber();
  if (at < _Systems.size()) {
    // Takes the middle of the gap, with 0 as the bound below the first. Between 1048576 and
    // 2097152 the new rank is 1572864. Always inserting at that same position halves the gap each
    // time, so the twenty-first insertion has to renumber.
    const uint64_t low = at == 0 ? 0 : _Ranks[at - 1];
    if (_Ranks[at] - low < 2) Renumber();
  }
  uint64_t rank;
  if (at == _Systems.size()) {
    rank = _Top + KELRankStep;
    _Top = rank;
  } else {
    const uint64_t low = at == 0 ? 0 : _Ranks[at - 1];
    rank = low + (_Ranks[at] - low) / 2;
  }
  _Listed.Insert(iSystem, rank);
  _Systems.insert(_Systems.begin() + static_cast<std::ptrdiff_t>(at), iSystem);
  _Ranks.insert(_Ranks.begin() + static_cast<std::ptrdiff_t>(at), rank);
  iSystem->AddRef(_Holder);
  if (_OwnerComponent) iSystem->SetOwnerComponent(_OwnerComponent);
  return 0;
}

int KELZEBSystemList::Remove(KELZEBSystem* iSystem) {
  const uint64_t* rank = _Listed.Find(iSystem);
  if (!rank) return -1;
  // Ranks rise strictly, so the number of ranks below this one is the system's index. It is worked
  // out before the erase, while the map entry that rank points to still exists.
  const size_t at = static_cast<size_t>(CountRanksBelow(*rank));
  _Listed.Erase(iSystem);
  _Systems.erase(_Systems.begin() + static_cast<std::ptrdiff_t>(at));
  _Ranks.erase(_Ranks.begin() + static_cast<std::ptrdiff_t>(at));
  // Clears the link only if it still names our component; another owner may have set it since.
  if (_OwnerComponent && iSystem->GetOwnerComponent() == _OwnerComponent)
    iSystem->SetOwnerComponent(nullptr);
  iSystem->Release(_Holder);
  return 0;
}

KELZEBSystem* KELZEBSystemList::Get(int iPos) const {
  if (iPos < 1 || iPos > Size()) return nullptr;
  return _Systems[iPos - 1];
}

bool KELZEBSystemList::Contains(const KELZEBSystem* iSystem) const {
  return _Listed.Contains(iSystem);
}

uint64_t KELZEBSystemList::Rank(const KELZEBSystem* iSystem) const {
  const uint64_t* rank = _Listed.Find(iSystem);
  return rank ? *rank : 0;
}

int KELZEBSystemList::CountRanksBelow(uint64_t iRank) const {
  return static_cast<int>(std::lower_bound(_Ranks.begin(), _Ranks.end(), iRank) - _Ranks.begin());
}

// Keeps the order but changes the values, so a rank remembered from an earlier epoch must be
// fetched again.
void KELZEBSystemList::Renumber() {
  for (size_t i = 0; i < _Systems.size(); ++i) {
    _Ranks[i] = (i + 1) * KELRankStep;
    _Listed.Set(_Systems[i], _Ranks[i]);
  }
  _Top = _Systems.size() * KELRankStep;
  ++_Epoch;
}

void KELZEBSystemList::Clear() {
  while (!_Systems.empty()) Remove(_Systems.back());
}

bool KELZEBSystemList::Compare(const KELZEBSystemList& iOther) const {
  if (iOther.Size() != Size()) return false;
  for (int i = 1; i <= Size(); ++i) {
    KELZEBSystem* a = Get(i);
    KELZEBSystem* b = iOther.Get(i);
    if (!a || !b) {
      KELPYLNULL();
      return false;
    }
    if (!a->Compare(b)) return false;
  }
  return true;
}
