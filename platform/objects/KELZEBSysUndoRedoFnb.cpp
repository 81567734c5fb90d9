#include "KELZEBSysUndoRedoFnb.h"

#include "KELZEBSysUndoRedoMemento.h"

namespace {
KELZEBSysUndoRedoMemento*& KELCurrentMemento() {
  static KELZEBSysUndoRedoMemento* current = nullptr;
  return current;
}
}  // namespace

KELZEBSysUndoRedoMemento* KELZEBSysUndoRedoFnb::GetCurrentMemento() { return KELCurrentMemento(); }

void KELZEBSysUndoRedoFnb::SetCurrentMemento(KELZEBSysUndoRedoMemento* iMemento) {
  KELZEBSysUndoRedoMemento*& current = KELCurrentMemento();
  if (iMemento == current) return;
  if (iMemento) iMemento->AddRef();
  if (current) current->Release();
  current = iMemento;
}

void KELZEBSysUndoRedoFnb::GetLoggedZEBObjects(KELListPtrKELZEBSystem& ioSystems, KELRawCollint& ioEvents,
                                               KELListPtrKELZEBObject& ioObjects) {
  if (KELCurrentMemento()) KELCurrentMemento()->GetLoggedZEBObjects(ioSystems, ioEvents, ioObjects);
}
