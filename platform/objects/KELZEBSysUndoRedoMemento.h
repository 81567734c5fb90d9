// An undo record of the object layer: the objects one step logged, each
// with the system it belongs to and the event it went through. Reference
// counted; the session that lists it holds one reference. Holds one
// reference on each system and object it records.
#pragma once

#include <vector>

#include "KELBaseUnknown.h"
#include "KELRawCollint.h"
#include "ListPOfKELZEBObject.h"
#include "ListPOfKELZEBSystem.h"

class KELZEBObject;
class KELZEBSystem;

class KELZEBSysUndoRedoMemento : public KELBaseUnknown {
 public:
  static KELZEBSysUndoRedoMemento* Create();

  // Records an object (null refused after a soft assertion) with its system
  // (null allowed) and event (a KELZEBLogEvent).
  void LogZEBObject(KELZEBSystem* iSystem, int iEvent, KELZEBObject* iObject);
  // Append, entry by entry, the systems, the events and the objects.
  void GetLoggedZEBObjects(KELListPtrKELZEBSystem& ioSystems, KELRawCollint& ioEvents,
                           KELListPtrKELZEBObject& ioObjects) const;
  int GetNbLoggedZEBObjects() const { return static_cast<int>(_Entries.size()); }

 protected:
  KELZEBSysUndoRedoMemento();
  ~KELZEBSysUndoRedoMemento() override;

 private:
  struct KELZEBMementoEntry {
    KELZEBSystem* _System;   // one reference held, may be null
    int _Event;
    KELZEBObject* _Object;   // one reference held
  };
  std::vector<KELZEBMementoEntry> _Entries;
};
