// The object layer's relation manager: completes a relation with the
// handles it is given, each checked by the relation, and lists the
// relation in the container when nobody lists it yet. Owned (and deleted)
// by its creator; holds one reference on the relation and on each handle
// until it dies.
#pragma once

#include <vector>

#include "KELZEBSysOperator.h"

class KELZEBHandle;
class KELZEBRelation;

class KELZEBRelationManager : public KELZEBSysOperator {
 public:
  // Null (after a soft assertion) for a null container or relation.
  static KELZEBRelationManager* Create(KELZEBContainer* iContainer, KELZEBRelation* iRelation);
  ~KELZEBRelationManager() override;

  // A handle to add in a role; null refused after a soft assertion.
  void SetHandleToAdd(KELZEBHandle* iHandle, int iRole);

  // Adds each handle that the relation takes as a valid argument (a refused
  // one raises the soft assertion), lists the relation and asks it whether
  // its handles are now correct: S_OK, or E_FAIL when they are not or a
  // handle was refused.
  HRESULT Run() override;

 protected:
  KELZEBRelationManager(KELZEBContainer* iContainer, KELZEBRelation* iRelation);

 private:
  struct KELZEBHandleToAdd {
    KELZEBHandle* _Handle;  // one reference held
    int _Role;
  };
  KELZEBRelation* _Relation;              // one reference held
  std::vector<KELZEBHandleToAdd> _ToAdd;
};
