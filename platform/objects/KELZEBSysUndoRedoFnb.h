// The object layer's undo: it watches one registered container, records
// what each action changed as an undo record on the session undo stack,
// and takes the container back to an undo point. Process-wide state (the
// registered container, its baseline, the current record, the undo point);
// it holds one reference on the container and on the current record.
#pragma once

#include "KELIContainer.h"
#include "KELRawCollint.h"
#include "KELTypes.h"
#include "ListPOfKELZEBObject.h"
#include "ListPOfKELZEBSystem.h"

class KELZEBSysUndoRedoMemento;

class KELZEBSysUndoRedoFnb {
 public:
  // Registers the container (null: none) and starts watching it: what
  // changes from now on belongs to the current action. The action open on
  // the previous container is ended first. 0.
  static HRESULT Activate(KELIContainer* iContainer);
  // Ends the current action, then forgets the container, its undo point and
  // its current record. 0.
  static HRESULT Deactivate();
  static KELIContainer* GetActiveContainer();

  // Closes the current action: what changed since it began becomes a record
  // on the session undo stack (nothing when nothing changed) and the
  // current record; a new action begins. 0 (also with no container).
  static HRESULT EndAction();
  // Drops the current action: the container is taken back to where the
  // action began. 0 then, S_FALSE when nothing is recorded (no container,
  // recording off), E_FAIL when it could not be taken back.
  static HRESULT ForgetAction();
  // Ends the current action and marks the undo stack as it stands.
  static HRESULT SetUndoPoint();
  // Takes the container back to the undo point: the current action and
  // every action recorded after the point are undone and dropped; the point
  // stays. E_FAIL without a point or when an undo failed.
  static HRESULT UndoAction();
  // The host's undo and redo of the last action (the current one is ended
  // first). E_FAIL when there is nothing to undo or redo.
  static HRESULT Undo();
  static HRESULT Redo();

  // The record of the last ended action; null when there is none.
  static KELZEBSysUndoRedoMemento* GetCurrentMemento();
  // Takes a reference on the new record (null allowed), releases the old.
  static void SetCurrentMemento(KELZEBSysUndoRedoMemento* iMemento);
  // The current record's entries, appended; nothing without one.
  static void GetLoggedZEBObjects(KELListPtrKELZEBSystem& ioSystems, KELRawCollint& ioEvents,
                                  KELListPtrKELZEBObject& ioObjects);

  // Recording of the changes on and off; changes made while it is off are
  // not undoable (the current action is ended when it goes off and begins
  // afresh when it comes back). Calls nest.
  static HRESULT MementoDeactivation();
  static HRESULT MementoActivation();
  static bool IsMementoActive();

  // Recording that looks at every system of the container when an action
  // ends instead of those the object layer said were touched: slow, the
  // same records; a check of the change notifications. Taken up from the
  // next registration or reactivation on.
  static void SetRecordingByWalk(bool iWalk);

  // A record restored its container: the baseline of what it touched is
  // taken again.
  static void OnRestored(KELZEBSysUndoRedoMemento* iMemento);
  // A record is going: systems out of the listing that no record made by
  // the recorder can put back any more are looked at no longer. Called
  // while the record still holds what it restores.
  static void OnReleased(KELZEBSysUndoRedoMemento* iMemento);
};
