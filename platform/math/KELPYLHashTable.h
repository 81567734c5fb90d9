// A hash set of untyped pointers that it never owns; the caller owns the
// table. Hash and comparison are the caller's (default: the pointer itself).
#pragma once

#include "KELPYLHashTableWithAssoc.h"

class KELPYLHashTable {
 public:
  explicit KELPYLHashTable(int iEstimatedSize, KELPYLHashKeyFunction iHash = nullptr,
                           KELPYLCompareFunction iCompare = nullptr)
      : _Table(iEstimatedSize, iHash, iCompare) {}

  // Adds the element: 0 when added, 1 when an equal one was there already
  // (table unchanged), -1 for a null element (soft assertion).
  int Insert(void* iElement);
  // The equal element held by the table; null when none.
  void* Locate(void* iElement) const;
  // Removes the equal element and answers it; null when none.
  void* Remove(void* iElement);
  void RemoveAll() { _Table.RemoveAll(); }

  int Size() const { return _Table.Size(); }
  // Element at a position from 1 to Size (the order is the table's).
  void* Get(int iPosition) const { return _Table.GetKey(iPosition); }

 private:
  KELPYLHashTableWithAssoc _Table;  // keys only, no values
};
