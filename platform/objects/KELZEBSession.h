// A session of the object layer: its product-structure container with a
// root reference, and the containers opened in it. Reference counted; the
// host owns the session it creates. The last session made that is still
// alive is the current one.
#pragma once

#include <vector>

#include "KELBaseUnknown.h"

class KELZEBObject;
class KELZEBPSContainer;
class KELZEBReference;
class KELZEBSysUndoRedoMemento;

class KELZEBSession : public KELBaseUnknown {
 public:
  // A new session with its product-structure container and root reference;
  // null when either could not be made.
  static KELZEBSession* Create();

  KELZEBPSContainer* GetPSContainer() const { return _PSContainer; }
  KELZEBReference* GetRootReference() const;

  // Opens the session for an object (a container, or a component such as
  // the extract data) and returns the current
  // session; with no object it only returns the current session (null when
  // there is none).
  static KELZEBSession* InitZEBSession(KELBaseUnknown* iObject = nullptr, int iMode = 0);
  // Closes the session for the object.
  static void ResetZEBSession(KELBaseUnknown* iObject, int iMode = 0);
  // Whether the object was opened and not yet reset, in any session.
  static bool IsZEBSessionOpen(const KELBaseUnknown* iObject);

  // The undo mementos recorded in this session, oldest first. Appends.
  void GetZEBMementoList(std::vector<KELZEBSysUndoRedoMemento*>& oMementos) const;
  // Appends a memento (null refused after a soft assertion); the session
  // holds one reference on it.
  void AddZEBMemento(KELZEBSysUndoRedoMemento* iMemento);

 protected:
  KELZEBSession();
  ~KELZEBSession() override;

 private:
  KELZEBPSContainer* _PSContainer;                     // one reference held
  std::vector<KELZEBSysUndoRedoMemento*> _Mementos;    // undo records, one reference each
};
