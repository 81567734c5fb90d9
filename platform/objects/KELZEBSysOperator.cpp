/*
 * Gives operators a counted link to their container and a run that reports a KELError as a failure
 * code.
 */
#include "KELZEBSysOperator.h"

#include "KELError.h"
#include "KELZEBContainer.h"

KELZEBSysOperator::KELZEBSysOperator() : _DataContainer(nullptr), _Log(nullptr) {}

KELZEBSysOperator::KELZEBSysOperator(KELZEBContainer* iContainer) : KELZEBSysOperator() {
  SetDataContainer(iContainer);
}

KELZEBSysOperator::~KELZEBSysOperator() { SetDataContainer(nullptr); }

void KELZEBSysOperator::SetDataContainer(KELZEBContainer* iContainer) {
  if (iContainer == _DataContainer) return;
  // Taken before the old container is released, in case that release would otherwise free the new
  // one.
  if (iContainer) iContainer->AddRef();
  if (_DataContainer) _DataContainer->Release();
  _DataContainer = iContainer;
}

HRESULT KELZEBSysOperator::RunSafe() {
  HRESULT result = E_FAIL;
  try {
    result = Run();
  } catch (const KELError&) {
    return E_FAIL;
  }
  // Any non-negative code counts as success, S_FALSE included.
  if (SUCCEEDED(result)) UpdateContainerDirtyState();
  return result;
}

void KELZEBSysOperator::UpdateContainerDirtyState() {
  if (_DataContainer) _DataContainer->SetDirtyState(true);
}
