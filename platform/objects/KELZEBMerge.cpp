/*
 * Empties every system after the first into the first one, then logs each emptied system as
 * released in its favour and takes it out of its owner. The order of the AddSystem calls therefore
 * decides which system survives.
 */
#include "KELZEBMerge.h"

#include "KELFailureSeam.h"

#include <algorithm>

#include "KELPYLnull.h"
#include "KELZEBHeldOnce.h"
#include "KELZEBAtom.h"
#include "KELZEBLog.h"
#include "KELZEBPort.h"
#include "KELZEBSystem.h"

KELZEBMerge* KELZEBMerge::Create(KELZEBContainer* iContainer) {
  if (!iContainer) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELZEBMerge(iContainer);
}

KELZEBMerge::KELZEBMerge(KELZEBContainer* iContainer) : KELZEBSysOperator(iContainer), _Result(nullptr) {}

KELZEBMerge::~KELZEBMerge() {
  for (auto it = _Systems.rbegin(); it != _Systems.rend(); ++it) (*it)->Release();
}

int KELZEBMerge::AddSystem(KELZEBSystem* iSystem) {
  return KELZEBAddHeldOnce(_Systems, iSystem);
}

void KELZEBMerge::Absorb(KELZEBSystem* iResult, KELZEBSystem* iAbsorbed) {
  // Each pass takes the current first atom, so the loop relies on RemoveAtom shortening the list.
  // The temporary reference keeps the atom alive while neither system holds it.
  while (KELZEBAtom* atom = iAbsorbed->GetFirstAtom()) {
    atom->AddRef();
    iAbsorbed->RemoveAtom(atom);
    iResult->AddAtomW(atom, nullptr);
    atom->TransferZEBRefs(iAbsorbed, iResult);
    atom->Release();
  }
  while (KELZEBPort* port = iAbsorbed->GetPort(1)) {
    port->AddRef();
    iAbsorbed->RemovePort(port);
    iResult->AddPort(port);
    port->TransferZEBRefs(iAbsorbed, iResult);
    port->Release();
  }
}

HRESULT KELZEBMerge::Run() {
  if (KEL_SEAM_FAILS(KELSeamPoint::ObjectEdit)) return E_FAIL;
  if (_Systems.empty()) {
    KELPYLNULL();
    return E_FAIL;
  }
  KELZEBSystem* result = _Systems.front();
  KELZEBLog* log = GetZEBLog();
  for (size_t i = 1; i < _Systems.size(); ++i) {
    KELZEBSystem* absorbed = _Systems[i];
    Absorb(result, absorbed);
    // The absorbed system outlives its removal below through the reference in _Systems. With a
    // single system the loop is skipped, yet that system is still logged modified and becomes the
    // result.
    if (log) log->LogReleasedObject(absorbed, result, 0);
    absorbed->ReleaseData();
    absorbed->RemoveFromSystemChain();
  }
  if (log) log->LogModifiedObject(result, nullptr, 0);
  _Result = result;
  return S_OK;
}
