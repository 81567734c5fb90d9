#include "KELZEBSystemList.h"

#include <algorithm>

#include "KELPYLnull.h"
#include "KELZEBSystem.h"

KELZEBSystemList::KELZEBSystemList(const char* iHolder, KELZEBComponent* iOwnerComponent)
    : _Holder(iHolder), _OwnerComponent(iOwnerComponent) {}

KELZEBSystemList::~KELZEBSystemList() { Clear(); }

int KELZEBSystemList::Add(KELZEBSystem* iSystem) {
  if (!iSystem || !_Listed.Insert(iSystem, true).second) return -1;
  _Systems.push_back(iSystem);
  iSystem->AddRef(_Holder);
  if (_OwnerComponent) iSystem->SetOwnerComponent(_OwnerComponent);
  return 0;
}

int KELZEBSystemList::Remove(KELZEBSystem* iSystem) {
  if (!_Listed.Erase(iSystem)) return -1;
  // Searched from the back: the list is mostly emptied last first.
  auto it = std::find(_Systems.rbegin(), _Systems.rend(), iSystem);
  _Systems.erase(std::next(it).base());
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
