/*
 * Gathers handles for one relation and hands them over in Run, in the order they were set. Run
 * leaves the gathered handles in place, so a second call offers them all again.
 */
#include "KELZEBRelationManager.h"

#include "KELPYLnull.h"
#include "KELZEBContainer.h"
#include "KELZEBHandle.h"
#include "KELZEBRelation.h"

KELZEBRelationManager* KELZEBRelationManager::Create(KELZEBContainer* iContainer, KELZEBRelation* iRelation) {
  if (!iContainer || !iRelation) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELZEBRelationManager(iContainer, iRelation);
}

KELZEBRelationManager::KELZEBRelationManager(KELZEBContainer* iContainer, KELZEBRelation* iRelation)
    : KELZEBSysOperator(iContainer), _Relation(iRelation) {
  _Relation->AddRef();
}

KELZEBRelationManager::~KELZEBRelationManager() {
  for (auto it = _ToAdd.rbegin(); it != _ToAdd.rend(); ++it) it->_Handle->Release();
  _Relation->Release();
}

void KELZEBRelationManager::SetHandleToAdd(KELZEBHandle* iHandle, int iRole) {
  if (!iHandle) {
    KELPYLNULL();
    return;
  }
  iHandle->AddRef();
  _ToAdd.push_back({iHandle, iRole});
}

HRESULT KELZEBRelationManager::Run() {
  bool refused = false;
  for (const KELZEBHandleToAdd& entry : _ToAdd) {
    if (!_Relation->IsValidArgument(entry._Handle, entry._Role)) {
      KELPYLNULL();
      refused = true;
      continue;
    }
    _Relation->AddHandle(entry._Handle, entry._Role);
  }
  if (!_Relation->IsListed()) GetDataContainer()->AddRelation(_Relation);
  // A refusal does not undo the rest: handles taken before or after it stay in the relation, which
  // stays listed. After a refusal the relation is not asked about its handles.
  return refused || !_Relation->HasCorrectHandles() ? E_FAIL : S_OK;
}
