/*
 * Maps the associated table's 1-based positions, where 0 means refused or absent, onto the set's
 * own answers, and turns null away before it could pass for a duplicate.
 */
#include "KELPYLHashTable.h"

#include "KELPYLnull.h"

int KELPYLHashTable::Insert(void* iElement) {
  if (!iElement) {
    KELPYLNULL();
    return -1;
  }
  return _Table.Insert(iElement, nullptr) > 0 ? 0 : 1;
}

void* KELPYLHashTable::Locate(void* iElement) const {
  const int position = _Table.Locate(iElement);
  return position > 0 ? _Table.GetKey(position) : nullptr;
}

void* KELPYLHashTable::Remove(void* iElement) {
  void* held = Locate(iElement);
  if (held) _Table.Remove(held);
  return held;
}
