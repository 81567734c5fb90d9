// The relations that a component or a container lists, in order. Holds one
// reference on each and keeps each relation's owner link in step; a
// relation is listed by one list at most.
#pragma once

#include <vector>

#include "ListPOfKELZEBRelation.h"

class KELZEBComponent;
class KELZEBRelation;

class KELZEBRelationList {
 public:
  // iOwnerComponent: the component that owns the list, null for a container.
  explicit KELZEBRelationList(KELZEBComponent* iOwnerComponent);
  ~KELZEBRelationList();
  KELZEBRelationList(const KELZEBRelationList&) = delete;
  KELZEBRelationList& operator=(const KELZEBRelationList&) = delete;

  // 0 on success, -1 for a null relation or one listed already.
  int Add(KELZEBRelation* iRelation);
  // 0 on success, -1 when the relation is not listed here; the relation
  // dies unless someone else holds it.
  int Remove(KELZEBRelation* iRelation);
  int Size() const { return static_cast<int>(_Relations.size()); }
  // 1-based; null out of range.
  KELZEBRelation* Get(int iPos) const;
  bool Contains(const KELZEBRelation* iRelation) const;
  // Appends every relation.
  void AppendTo(KELListPtrKELZEBRelation& ioList) const;
  // Releases every relation, last first.
  void Clear();

 private:
  KELZEBComponent* _OwnerComponent;      // set on each listed relation
  std::vector<KELZEBRelation*> _Relations;
};
