/*
 * Chains entries by index instead of by pointer: _Buckets holds the first entry of each chain and
 * Next leads on through the dense _Entries. Insert, Locate and Remove all search through Find, and
 * whatever moves an entry must also mend the link that leads to it.
 */
#include "KELSysSimpleHashTable.h"

#include <functional>

#include "KELFatal.h"

namespace {
// A table never starts smaller: tiny tables would only grow at once.
constexpr size_t KELMinBucketCount = 8;
constexpr size_t KELGrowthFactor = 2;
}  // namespace

KELSysSimpleHashTable::KELSysSimpleHashTable(int iSize, KELSysHashFunction iHash,
                                             KELSysCompareFunction iCompare)
    : _Hash(iHash), _Compare(iCompare) {
  const size_t expected = iSize > 0 ? static_cast<size_t>(iSize) : 0;
  _Entries.reserve(expected);
  // Expecting 3 elements gives 8 buckets, expecting 100 gives 100.
  _Buckets.assign(expected > KELMinBucketCount ? expected : KELMinBucketCount, NoEntry);
}

unsigned int KELSysSimpleHashTable::HashOf(void* iElem) const {
  if (_Hash) return _Hash(iElem);
  return static_cast<unsigned int>(std::hash<void*>()(iElem));
}

bool KELSysSimpleHashTable::Equal(void* iElem1, void* iElem2) const {
  return _Compare ? _Compare(iElem1, iElem2) == 0 : iElem1 == iElem2;
}

int KELSysSimpleHashTable::Bucket(unsigned int iHash) const {
  return static_cast<int>(iHash % _Buckets.size());
}

int KELSysSimpleHashTable::Find(void* iElem, unsigned int iHash) const {
  for (int index = _Buckets[static_cast<size_t>(Bucket(iHash))]; index != NoEntry;
       index = _Entries[static_cast<size_t>(index)].Next) {
    const Entry& entry = _Entries[static_cast<size_t>(index)];
    // The stored hash is compared first to spare calls of the caller's function, so elements that
    // compare equal must also hash alike.
    if (entry.Hash == iHash && Equal(entry.Elem, iElem)) return index;
  }
  return NoEntry;
}

// The entry must be in its chain, or the walk never meets it. The reference points into a vector
// and does not outlive a resize.
int& KELSysSimpleHashTable::LinkTo(int iIndex) {
  int* link = &_Buckets[static_cast<size_t>(Bucket(_Entries[static_cast<size_t>(iIndex)].Hash))];
  while (*link != iIndex) link = &_Entries[static_cast<size_t>(*link)].Next;
  return *link;
}

void KELSysSimpleHashTable::Rebuild(size_t iBucketCount) {
  _Buckets.assign(iBucketCount, NoEntry);
  // Entries keep their indexes, so growth changes no position seen by Get.
  for (size_t index = 0; index < _Entries.size(); ++index) {
    int& head = _Buckets[static_cast<size_t>(Bucket(_Entries[index].Hash))];
    _Entries[index].Next = head;
    head = static_cast<int>(index);
  }
}

int KELSysSimpleHashTable::Insert(void* iElem) {
  if (!iElem) return 0;
  const unsigned int hash = HashOf(iElem);
  if (Find(iElem, hash) != NoEntry) return 0;
  const int index = static_cast<int>(_Entries.size());
  // This refers into _Buckets, so the push_back on _Entries leaves it valid. With 8 buckets, the
  // ninth element makes Rebuild double them to 16.
  int& head = _Buckets[static_cast<size_t>(Bucket(hash))];
  _Entries.push_back({iElem, hash, head});
  head = index;
  // Keep chains short: at most one element per bucket on average.
  if (_Entries.size() > _Buckets.size()) Rebuild(_Buckets.size() * KELGrowthFactor);
  return 1;
}

void* KELSysSimpleHashTable::Locate(void* iElem) const {
  if (!iElem) return nullptr;
  const int index = Find(iElem, HashOf(iElem));
  return index == NoEntry ? nullptr : _Entries[static_cast<size_t>(index)].Elem;
}

void* KELSysSimpleHashTable::Remove(void* iElem) {
  if (!iElem) return nullptr;
  const int index = Find(iElem, HashOf(iElem));
  if (index == NoEntry) return nullptr;
  void* held = _Entries[static_cast<size_t>(index)].Elem;
  LinkTo(index) = _Entries[static_cast<size_t>(index)].Next;
  // The last entry fills the hole so that the entries stay dense.
  const int last = static_cast<int>(_Entries.size()) - 1;
  if (index != last) {
    // Done after the removed entry is unlinked and before the copy, while the last entry's chain
    // is still whole. Removing index 1 of 5 moves entry 4 to 1, and its Next comes along.
    LinkTo(last) = index;
    _Entries[static_cast<size_t>(index)] = _Entries[static_cast<size_t>(last)];
  }
  _Entries.pop_back();
  return held;
}

void KELSysSimpleHashTable::RemoveAll() {
  _Entries.clear();
  // The bucket count stays as grown.
  _Buckets.assign(_Buckets.size(), NoEntry);
}

void* KELSysSimpleHashTable::Get(int iPos) const {
  if (iPos < 1 || iPos > Size())
    KELFatalError("AssertionFailed:iPos > 0 && iPos <= _Size", "KELSysSimpleHashTable",
                  __LINE__);
  return _Entries[static_cast<size_t>(iPos - 1)].Elem;
}
