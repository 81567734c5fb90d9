/*
 * Stores entries densely in a vector and chains those of one bucket by index rather than by
 * pointer, so growth of the vector breaks no link. A lookup hashes the key, walks one chain and
 * compares stored hashes before it calls the comparison. Insertion and removal must keep two
 * structures in step: the dense array, whose index plus one is the public position, and the
 * chains, which reach each entry exactly once.
 */
#include "KELPYLHashTableWithAssoc.h"

#include <algorithm>
#include <cstdint>

#include "KELPYLnull.h"

namespace {
// Entries per bucket before the table grows.
constexpr size_t MaxLoad = 1;
// Keeps the bucket count above zero, which the modulo in FindIndex needs, even for an estimate of
// 0 or less.
constexpr size_t MinBuckets = 8;

unsigned int PointerHash(void* iElement) {
  // Allocations are aligned: fold the high bits over the always-zero low ones.
  auto bits = reinterpret_cast<std::uintptr_t>(iElement);
  bits ^= bits >> 33;
  bits *= 0xff51afd7ed558ccdULL;
  bits ^= bits >> 33;
  // The cast keeps only the low bits, hence the last shift that mixes the high ones into them.
  return static_cast<unsigned int>(bits);
}
}  // namespace

KELPYLHashTableWithAssoc::KELPYLHashTableWithAssoc(int iEstimatedSize, KELPYLHashKeyFunction iHash,
                                                   KELPYLCompareFunction iCompare)
    : _Hash(iHash), _Compare(iCompare) {
  const size_t wanted = static_cast<size_t>(std::max(iEstimatedSize, 0));
  _Entries.reserve(wanted);
  Rehash(std::max(MinBuckets, wanted / MaxLoad));
}

unsigned int KELPYLHashTableWithAssoc::HashOf(void* iKey) const {
  return _Hash ? _Hash(iKey) : PointerHash(iKey);
}

bool KELPYLHashTableWithAssoc::Equal(void* iKey1, void* iKey2) const {
  return _Compare ? _Compare(iKey1, iKey2) == 0 : iKey1 == iKey2;
}

// The caller's two functions must agree: keys that compare equal but hash differently are not
// matched here, so both would be entered.
int KELPYLHashTableWithAssoc::FindIndex(void* iKey, unsigned int iHash) const {
  for (int i = _Buckets[iHash % _Buckets.size()]; i >= 0; i = _Entries[i].Next)
    if (_Entries[i].Hash == iHash && Equal(_Entries[i].Key, iKey)) return i;
  return -1;
}

// Rebuilds the chains from the stored hashes without calling the hash function. Entries keep their
// indices, so positions survive growth.
void KELPYLHashTableWithAssoc::Rehash(size_t iBucketCount) {
  _Buckets.assign(iBucketCount, -1);
  for (size_t i = 0; i < _Entries.size(); ++i) {
    int& head = _Buckets[_Entries[i].Hash % iBucketCount];
    _Entries[i].Next = head;
    head = static_cast<int>(i);
  }
}

int KELPYLHashTableWithAssoc::Insert(void* iKey, void* iAssoc) {
  if (!iKey) {
    KELPYLNULL();
    return 0;
  }
  const unsigned int hash = HashOf(iKey);
  if (FindIndex(iKey, hash) >= 0) return 0;
  _Entries.push_back({iKey, iAssoc, hash, -1});
  // With 8 buckets the ninth entry doubles them to 16. Rehash links the new entry along with the
  // rest, so only the other branch links it by hand.
  if (_Entries.size() > MaxLoad * _Buckets.size()) {
    Rehash(2 * _Buckets.size());
  } else {
    int& head = _Buckets[hash % _Buckets.size()];
    _Entries.back().Next = head;
    head = static_cast<int>(_Entries.size()) - 1;
  }
  return Size();
}

int KELPYLHashTableWithAssoc::Replace(void* iKey, void* iAssoc) {
  if (!iKey) {
    KELPYLNULL();
    return 0;
  }
  const int index = FindIndex(iKey, HashOf(iKey));
  if (index < 0) return Insert(iKey, iAssoc);
  _Entries[index].Assoc = iAssoc;
  return index + 1;
}

int KELPYLHashTableWithAssoc::Locate(void* iKey) const {
  if (!iKey) return 0;
  return FindIndex(iKey, HashOf(iKey)) + 1;
}

void* KELPYLHashTableWithAssoc::LocateAssoc(void* iKey, bool* oFound) const {
  const int position = Locate(iKey);
  if (oFound) *oFound = position > 0;
  return position > 0 ? _Entries[position - 1].Assoc : nullptr;
}

// Removing position 2 of 5 moves the entry at position 5 to position 2, so a loop that removes by
// ascending position must look at the same position again.
int KELPYLHashTableWithAssoc::Remove(void* iKey) {
  if (!iKey) return 0;
  const int index = FindIndex(iKey, HashOf(iKey));
  if (index < 0) return 0;
  auto unlink = [this](int iIndex) {
    // Points at the slot that holds the index, be it the bucket head or a Next field, so the first
    // entry of a chain needs no special case.
    int* link = &_Buckets[_Entries[iIndex].Hash % _Buckets.size()];
    while (*link != iIndex) link = &_Entries[*link].Next;
    *link = _Entries[iIndex].Next;
  };
  unlink(index);
  const int last = Size() - 1;
  if (index != last) {
    // The last entry moves into the hole: relink it under its new index.
    unlink(last);
    _Entries[index] = _Entries[last];
    int& head = _Buckets[_Entries[index].Hash % _Buckets.size()];
    _Entries[index].Next = head;
    head = index;
  }
  _Entries.pop_back();
  return 1;
}

void KELPYLHashTableWithAssoc::RemoveAll() {
  _Entries.clear();
  // The bucket count stays as it has grown, so refilling to the same size causes no rehash.
  std::fill(_Buckets.begin(), _Buckets.end(), -1);
}

void* KELPYLHashTableWithAssoc::GetKey(int iPosition) const {
  if (iPosition < 1 || iPosition > Size()) {
    KELPYLNULL();
    return nullptr;
  }
  return _Entries[iPosition - 1].Key;
}

void* KELPYLHashTableWithAssoc::GetAssoc(int iPosition) const {
  if (iPosition < 1 || iPosition > Size()) {
    KELPYLNULL();
    return nullptr;
  }
  return _Entries[iPosition - 1].Assoc;
}

void KELPYLHashTableWithAssoc::SetAssoc(int iPosition, void* iAssoc) {
  if (iPosition < 1 || iPosition > Size()) {
    KELPYLNULL();
    return;
  }
  _Entries[iPosition - 1].Assoc = iAssoc;
}
