// The undo bridge of the object layer to the object modeller: the record of
// the step under way, whose logged objects the layer's checks walk. A
// process-wide slot; it holds one reference on the current record.
#pragma once

#include "KELRawCollint.h"
#include "KELTypes.h"
#include "ListPOfKELZEBObject.h"
#include "ListPOfKELZEBSystem.h"

class KELZEBSysUndoRedoMemento;

class KELZEBSysUndoRedoFnb {
 public:
  // The record of the step under way; null when there is none.
  static KELZEBSysUndoRedoMemento* GetCurrentMemento();
  // Takes a reference on the new record (null allowed), releases the old.
  static void SetCurrentMemento(KELZEBSysUndoRedoMemento* iMemento);
  // The current record's entries, appended; nothing without one.
  static void GetLoggedZEBObjects(KELListPtrKELZEBSystem& ioSystems, KELRawCollint& ioEvents,
                                  KELListPtrKELZEBObject& ioObjects);

  // Recording of the changes on and off; changes made while it is off are
  // not undoable. Calls nest: recording is on again after as many
  // activations as deactivations.
  static HRESULT MementoDeactivation();
  static HRESULT MementoActivation();
  static bool IsMementoActive();
};
