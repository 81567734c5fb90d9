#include "KELZEBSysUndoRedoMemento.h"

#include "KELPYLnull.h"
#include "KELZEBSystem.h"

KELZEBSysUndoRedoMemento* KELZEBSysUndoRedoMemento::Create() { return new KELZEBSysUndoRedoMemento(); }

KELZEBSysUndoRedoMemento::KELZEBSysUndoRedoMemento() = default;

KELZEBSysUndoRedoMemento::~KELZEBSysUndoRedoMemento() {
  for (auto it = _Entries.rbegin(); it != _Entries.rend(); ++it) {
    it->_Object->Release();
    if (it->_System) it->_System->Release();
  }
}

void KELZEBSysUndoRedoMemento::LogZEBObject(KELZEBSystem* iSystem, int iEvent, KELZEBObject* iObject) {
  if (!iObject) {
    KELPYLNULL();
    return;
  }
  if (iSystem) iSystem->AddRef();
  iObject->AddRef();
  _Entries.push_back({iSystem, iEvent, iObject});
}

void KELZEBSysUndoRedoMemento::GetLoggedZEBObjects(KELListPtrKELZEBSystem& ioSystems, KELRawCollint& ioEvents,
                                                   KELListPtrKELZEBObject& ioObjects) const {
  for (const KELZEBMementoEntry& entry : _Entries) {
    ioSystems.Append(entry._System);
    ioEvents.Append(entry._Event);
    ioObjects.Append(entry._Object);
  }
}
