// The bridge between the modelling operators and the undo of the object
// modeller. Static; its state (the mode, the registered container and
// bodies) is process-wide. In object-layer mode (the default) the object
// layer keeps the mementos and the bridge forwards; in own-memento mode
// (the environment variable ZEBSysUndoRedoMemento set at load) it records
// images of the registered bodies itself. It holds one reference on the
// registered container; the body list does not own its bodies.
#pragma once

#include "KELIContainer.h"
#include "KELTypes.h"
#include "ListPOfKELZEBBody.h"

class KELZEBGeoUndoRedoFnb {
 public:
  static HRESULT Activate(KELListPtrKELZEBBody& iBodies);
  static HRESULT Activate(KELIContainer* iContainer);
  static HRESULT Activate(KELIContainer* iContainer, KELListPtrKELZEBBody& iBodies);
  static HRESULT BeginAction();
  static HRESULT EndAction();
  static HRESULT ForgetAction();
  static HRESULT Deactivate();

  // Whether the object layer keeps the mementos (the mode read at load).
  static bool IsObjectLayerMode();
  static KELIContainer* GetRegisteredContainer();
  static const KELListPtrKELZEBBody& GetRegisteredBodies();
};

// Test seam: sets the mode for its lifetime, as if the environment had said
// so at load, and restores it.
class KELZEBGeoUndoRedoModeGuard {
 public:
  explicit KELZEBGeoUndoRedoModeGuard(bool iObjectLayerMode);
  ~KELZEBGeoUndoRedoModeGuard();
  KELZEBGeoUndoRedoModeGuard(const KELZEBGeoUndoRedoModeGuard&) = delete;
  KELZEBGeoUndoRedoModeGuard& operator=(const KELZEBGeoUndoRedoModeGuard&) = delete;

 private:
  bool _Previous;
};
