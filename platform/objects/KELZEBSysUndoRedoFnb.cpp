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

namespace {
int& KELMementoOffCount() {
  static int count = 0;
  return count;
}
}  // namespace

HRESULT KELZEBSysUndoRedoFnb::MementoDeactivation() {
  ++KELMementoOffCount();
  return S_OK;
}

HRESULT KELZEBSysUndoRedoFnb::MementoActivation() {
  if (KELMementoOffCount() > 0) --KELMementoOffCount();
  return S_OK;
}

bool KELZEBSysUndoRedoFnb::IsMementoActive() { return KELMementoOffCount() == 0; }
