/*
 * Moves relations in and out of an ordered list, with Add and Remove as the pair that also writes
 * the list mark and owner link inside each relation, so that whatever empties the list has to go
 * through Remove.
 */
#include "KELZEBRelationList.h"

#include <algorithm>

#include "KELZEBRelation.h"

KELZEBRelationList::KELZEBRelationList(KELZEBComponent* iOwnerComponent) : _OwnerComponent(iOwnerComponent) {}

KELZEBRelationList::~KELZEBRelationList() { Clear(); }

int KELZEBRelationList::Add(KELZEBRelation* iRelation) {
  if (!iRelation || iRelation->_Listed) return -1;
  _Relations.push_back(iRelation);
  iRelation->AddRef();
  iRelation->_Listed = true;
  iRelation->_Component = _OwnerComponent;
  return 0;
}

int KELZEBRelationList::Remove(KELZEBRelation* iRelation) {
  auto it = std::find(_Relations.begin(), _Relations.end(), iRelation);
  if (!iRelation || it == _Relations.end()) return -1;
  _Relations.erase(it);
  iRelation->_Listed = false;
  iRelation->_Component = nullptr;
  // Comes last because it may destroy the relation, whose fields the two lines above still write.
  iRelation->Release();
  return 0;
}

KELZEBRelation* KELZEBRelationList::Get(int iPos) const {
  return iPos >= 1 && iPos <= Size() ? _Relations[iPos - 1] : nullptr;
}

bool KELZEBRelationList::Contains(const KELZEBRelation* iRelation) const {
  return std::find(_Relations.begin(), _Relations.end(), iRelation) != _Relations.end();
}

void KELZEBRelationList::AppendTo(KELListPtrKELZEBRelation& ioList) const {
  for (KELZEBRelation* relation : _Relations) ioList.Append(relation);
}

// Taking the last one each time means that no erase has to shift the relations behind it.
void KELZEBRelationList::Clear() {
  while (!_Relations.empty()) Remove(_Relations.back());
}
