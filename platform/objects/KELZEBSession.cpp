/*
 * Makes sessions and keeps two lists shared by the whole process: the live sessions, whose last
 * entry is the current one, and the objects opened through InitZEBSession. An open object is not
 * tied to a particular session, so the end of a session closes none. Each session also keeps its
 * own mementos, which it lists together with those of the session undo.
 */
#include "KELZEBSession.h"

#include <algorithm>
#include <new>

#include "KELPYLnull.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELFnbSessionUndo.h"
#include "KELZEBSysUndoRedoMemento.h"

namespace {
// Sessions in creation order; the last is the current one.
std::vector<KELZEBSession*>& LiveSessions() {
  // Built at the first call, so the list can be used whatever the order in which static objects
  // are initialised.
  static std::vector<KELZEBSession*> sessions;
  return sessions;
}
// Objects the layer's session was opened for.
std::vector<const KELBaseUnknown*>& OpenObjects() {
  static std::vector<const KELBaseUnknown*> objects;
  return objects;
}
}  // namespace

KELZEBSession* KELZEBSession::Create() {
  KELZEBSession* session = new (std::nothrow) KELZEBSession();
  if (!session) return nullptr;
  if (!session->_PSContainer || !session->GetRootReference()) {
    // The constructor has already put the session in the live list; releasing it lets the
    // destructor take it out again.
    session->Release();
    return nullptr;
  }
  return session;
}

KELZEBSession::KELZEBSession() : _PSContainer(nullptr) {
  _PSContainer = KELZEBPSContainer::CreateContainer(nullptr);
  if (_PSContainer) {
    KELZEBReference* root = KELZEBReference::Create(_PSContainer);
    _PSContainer->SetRootReference(root);
    root->Release();
  }
  LiveSessions().push_back(this);
}

KELZEBSession::~KELZEBSession() {
  auto& live = LiveSessions();
  // Goes first, so that while the mementos and the container are released this session can no
  // longer be returned as the current one.
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  for (auto it = _Mementos.rbegin(); it != _Mementos.rend(); ++it) (*it)->Release();
  if (_PSContainer) _PSContainer->Release();
}

KELZEBReference* KELZEBSession::GetRootReference() const {
  return _PSContainer ? _PSContainer->GetRootReference() : nullptr;
}

KELZEBSession* KELZEBSession::InitZEBSession(KELBaseUnknown* iObject, int) {
  if (iObject) {
    auto& open = OpenObjects();
    // An object is entered once however often it is opened, so a single reset closes it. The
    // pointers are only compared, never followed.
    if (std::find(open.begin(), open.end(), iObject) == open.end()) open.push_back(iObject);
  }
  auto& live = LiveSessions();
  // With sessions A, B and C made in that order, C is current; once C dies it is B.
  return live.empty() ? nullptr : live.back();
}

void KELZEBSession::ResetZEBSession(KELBaseUnknown* iObject, int) {
  if (!iObject) {
    KELPYLNULL();
    return;
  }
  auto& open = OpenObjects();
  open.erase(std::remove(open.begin(), open.end(), iObject), open.end());
}

bool KELZEBSession::IsZEBSessionOpen(const KELBaseUnknown* iObject) {
  auto& open = OpenObjects();
  return std::find(open.begin(), open.end(), iObject) != open.end();
}

void KELZEBSession::GetZEBMementoList(std::vector<KELZEBSysUndoRedoMemento*>& oMementos) const {
  oMementos.insert(oMementos.end(), _Mementos.begin(), _Mementos.end());
  // The records the session undo keeps belong to the session as well.
  std::vector<KELFnbUndoRedoMemento*> steps;
  KELFnbSessionUndo::GetMementos(steps);
  // Steps of other classes are skipped, and no reference is added for the caller on either group.
  for (KELFnbUndoRedoMemento* step : steps)
    if (auto* memento = dynamic_cast<KELZEBSysUndoRedoMemento*>(step)) oMementos.push_back(memento);
}

void KELZEBSession::AddZEBMemento(KELZEBSysUndoRedoMemento* iMemento) {
  if (!iMemento) {
    KELPYLNULL();
    return;
  }
  iMemento->AddRef();
  _Mementos.push_back(iMemento);
}
