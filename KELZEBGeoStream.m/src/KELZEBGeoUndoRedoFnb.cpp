/*
 * Connects the undo session to one of two keepers of mementos, chosen by a mode flag: the object
 * layer, to which calls are forwarded, or the mementos recorded here from registered bodies. One
 * static state holds the mode, the container and the bodies for all calls. Outside object layer
 * mode, the container is activated first, then the bodies, and BeginAction comes before the bodies
 * are changed.
 */
#include "KELZEBGeoUndoRedoFnb.h"

#include "KELEnv.h"
#include "KELFnbSessionUndo.h"
#include "KELFnbUndoRedoMemento.h"
#include "KELPYLOutput.h"
#include "KELZEBGeoUndoRedoMemento.h"
#include "KELZEBSysUndoRedoFnb.h"

namespace {
struct KELBridgeState {
  // Fixed at load: the object layer keeps the mementos unless asked not to.
  bool _ObjectLayerMode = KELGetEnv("ZEBSysUndoRedoMemento") == nullptr;
  KELIContainer* _Container = nullptr;  // one reference held
  KELListPtrKELZEBBody _Bodies;         // not owning
};

KELBridgeState& KELBridge() {
  // Built at the first call, which is when the environment is consulted.
  static KELBridgeState state;
  return state;
}

void KELTrace(const char* iText) { KELPYLOutput::GetOut() << iText << "\n"; }
}  // namespace

bool KELZEBGeoUndoRedoFnb::IsObjectLayerMode() { return KELBridge()._ObjectLayerMode; }
KELIContainer* KELZEBGeoUndoRedoFnb::GetRegisteredContainer() { return KELBridge()._Container; }
const KELListPtrKELZEBBody& KELZEBGeoUndoRedoFnb::GetRegisteredBodies() { return KELBridge()._Bodies; }

HRESULT KELZEBGeoUndoRedoFnb::Activate(KELListPtrKELZEBBody& iBodies) {
  KELTrace("KELZEBGeoUndoRedoFnb::Activate ZEBBodyList ");
  KELBridgeState& state = KELBridge();
  if (state._ObjectLayerMode || !state._Container) return E_FAIL;
  state._Bodies = iBodies;
  // The memento makes an image per entry, so a body entered twice would be swapped twice by a
  // single undo.
  state._Bodies.RemoveDuplicates(nullptr);
  return S_OK;
}

HRESULT KELZEBGeoUndoRedoFnb::Activate(KELIContainer* iContainer) {
  KELTrace("KELZEBGeoUndoRedoFnb::Activate Container ");
  KELBridgeState& state = KELBridge();
  HRESULT result = state._ObjectLayerMode ? KELZEBSysUndoRedoFnb::EndAction() : S_OK;
  // Activating the registered container again takes no second reference and keeps its bodies. With
  // no session running, nothing is registered and the call can still return S_OK.
  if (KELSessionUndoRunning != 0 && iContainer != state._Container) {
    // The old container's reference and bodies go before the new container is held; a null
    // argument just leaves none registered.
    result = Deactivate();
    if (result == S_OK && iContainer) {
      iContainer->AddRef();
      state._Container = iContainer;
    }
  }
  if (state._ObjectLayerMode) return KELZEBSysUndoRedoFnb::Activate(iContainer);
  return result;
}

HRESULT KELZEBGeoUndoRedoFnb::Activate(KELIContainer* iContainer, KELListPtrKELZEBBody& iBodies) {
  KELTrace("KELZEBGeoUndoRedoFnb::Activate Container ");
  // The container goes first, since a change of container empties the body list and the body step
  // refuses to work without one.
  const HRESULT result = Activate(iContainer);
  if (result != S_OK) return result;
  return Activate(iBodies);
}

HRESULT KELZEBGeoUndoRedoFnb::BeginAction() {
  KELTrace("KELZEBGeoUndoRedoFnb::BeginAction ");
  KELBridgeState& state = KELBridge();
  if (state._ObjectLayerMode || KELSessionUndoRunning == 0 || !state._Container) return S_OK;
  KELFnbSessionRecorder recorder(state._Container);
  if (recorder.CanRecord()) {
    // The factory passes the bodies on to a memento that copies them as they stand, so this must
    // run before the action modifies them.
    KELZEBGeoUndoRedoMementoFactory factory(state._Bodies);
    int id = -1;
    recorder.RecordMemento(&factory, id, 0);
  }
  return S_OK;
}

HRESULT KELZEBGeoUndoRedoFnb::EndAction() {
  KELTrace("KELZEBGeoUndoRedoFnb::EndAction ");
  const KELBridgeState& state = KELBridge();
  if (state._ObjectLayerMode && state._Container) return KELZEBSysUndoRedoFnb::EndAction();
  return S_OK;
}

HRESULT KELZEBGeoUndoRedoFnb::ForgetAction() {
  KELTrace("KELZEBGeoUndoRedoFnb::ForgetAction ");
  if (KELBridge()._ObjectLayerMode) return KELZEBSysUndoRedoFnb::ForgetAction();
  return S_OK;
}

HRESULT KELZEBGeoUndoRedoFnb::Deactivate() {
  KELTrace("KELZEBGeoUndoRedoFnb::Deactivate ");
  KELBridgeState& state = KELBridge();
  const HRESULT result = state._ObjectLayerMode ? KELZEBSysUndoRedoFnb::Deactivate() : S_OK;
  // Cleared even when the object layer reports an error. Resetting the pointer makes a second call
  // release nothing.
  if (state._Container) state._Container->Release();
  state._Container = nullptr;
  state._Bodies.RemoveAll(KELCollec::KeepAllocation);
  return result;
}

// Guards nest if destroyed in reverse order: with mode true, an outer guard sets false, an inner
// one true, and unwinding gives false, then true.
KELZEBGeoUndoRedoModeGuard::KELZEBGeoUndoRedoModeGuard(bool iObjectLayerMode)
    : _Previous(KELBridge()._ObjectLayerMode) {
  KELBridge()._ObjectLayerMode = iObjectLayerMode;
}

KELZEBGeoUndoRedoModeGuard::~KELZEBGeoUndoRedoModeGuard() { KELBridge()._ObjectLayerMode = _Previous; }
