// An undo record of the object layer: what one action changed in a
// container. It logs each system it touched with the event it went through
// and the image that keeps the system's data of the other side, and it can
// take the container back (Undo) and forth (Redo). Reference counted; the
// session undo stack and the layer's current-record slot each hold one
// reference. Holds one reference on each system, atom, image and relation
// it records.
#pragma once

#include <utility>
#include <vector>

#include "KELFnbUndoRedoMemento.h"
#include "KELRawCollint.h"
#include "ListPOfKELZEBObject.h"
#include "ListPOfKELZEBSystem.h"

class KELZEBAtom;
class KELZEBContainer;
class KELZEBObject;
class KELZEBRelation;
class KELZEBSystem;

class KELZEBSysUndoRedoMemento : public KELFnbUndoRedoMemento {
 public:
  // An empty record; the container (null allowed) is the one it restores.
  static KELZEBSysUndoRedoMemento* Create(KELZEBContainer* iContainer = nullptr);

  // Records an object (null refused after a soft assertion) with its system
  // (null allowed) and event (a KELZEBLogEvent).
  void LogZEBObject(KELZEBSystem* iSystem, int iEvent, KELZEBObject* iObject);
  // Append, entry by entry, the systems, the events and the objects.
  void GetLoggedZEBObjects(KELListPtrKELZEBSystem& ioSystems, KELRawCollint& ioEvents,
                           KELListPtrKELZEBObject& ioObjects) const;
  int GetNbLoggedZEBObjects() const { return static_cast<int>(_Entries.size()); }

  // What the action did, as its recorder found it. A changed system comes
  // with the image made before the action (taken over: the record holds it
  // now) and its atoms before and after.
  void AddChangedSystem(KELZEBSystem* iSystem, KELZEBSystem* iImage, const std::vector<KELZEBAtom*>& iBefore,
                        const std::vector<KELZEBAtom*>& iAfter);
  // A system the action made, with its atoms after it: undone, they may go
  // back to the system they came from; redone, they come back to it.
  void AddNewSystemAtoms(KELZEBSystem* iSystem, const std::vector<KELZEBAtom*>& iAtoms);
  // The container's systems (relations) before and after, when the action
  // added or removed some.
  void SetSystemOrder(const std::vector<KELZEBSystem*>& iBefore, const std::vector<KELZEBSystem*>& iAfter);
  // The same change of the systems told by what moved: those that left the
  // listing, each with its 1-based place before (places increasing), and
  // those that came at its end, in order (one that moved to the end is in
  // both). The listing after is the one before without the first, then the
  // second.
  void SetSystemChange(const std::vector<std::pair<int, KELZEBSystem*>>& iLeft,
                       const std::vector<KELZEBSystem*>& iEntered);
  void SetRelationOrder(const std::vector<KELZEBRelation*>& iBefore, const std::vector<KELZEBRelation*>& iAfter);
  // The container's tag counter before and after: tags handed out by an
  // undone action are handed out again.
  void SetTagCounters(int iBefore, int iAfter) {
    _TagsBefore = iBefore;
    _TagsAfter = iAfter;
  }
  // An action that only handed out tags (objects made and dropped) is
  // recorded too: its undo hands them out again.
  bool IsEmpty() const {
    return _Changes.empty() && !_HasSystemOrder && !_HasRelationOrder && _TagsBefore == _TagsAfter &&
           _Companions.empty();
  }
  // The record of the same action on another container of the session
  // (its product structure, another reference's data), taken over: this
  // record holds it now and undoes and redoes it with its own.
  void AddCompanionMemento(KELZEBSysUndoRedoMemento* iCompanion);
  int GetNbCompanionMementos() const { return static_cast<int>(_Companions.size()); }
  KELZEBContainer* GetContainer() const { return _Container; }
  // Systems the record restores, each once.
  void GetTouchedSystems(std::vector<KELZEBSystem*>& oSystems) const;
  bool IsUndone() const { return _Undone; }

  int Undo(KELFnbSessionUndoContext* iContext, int& oErrorId) override;
  int Redo(KELFnbSessionUndoContext* iContext, int& oErrorId) override;

 protected:
  explicit KELZEBSysUndoRedoMemento(KELZEBContainer* iContainer);
  ~KELZEBSysUndoRedoMemento() override;

 private:
  struct KELZEBMementoEntry {
    KELZEBSystem* _System;   // one reference held, may be null
    int _Event;
    KELZEBObject* _Object;   // one reference held
  };
  struct KELZEBSystemChange {
    KELZEBSystem* _System;              // one reference held
    KELZEBSystem* _Image;               // one reference held; data of the other side
    std::vector<KELZEBAtom*> _Before;   // one reference held on each
    std::vector<KELZEBAtom*> _After;    // one reference held on each
  };
  struct KELZEBNewSystem {
    KELZEBSystem* _System;             // one reference held
    std::vector<KELZEBAtom*> _Atoms;   // one reference held on each
  };
  // Exchanges every changed system's data with its image and sets the
  // listings of the given side.
  int Swap(bool iToBefore);
  void ReleaseLeft();

  KELZEBContainer* _Container;                    // one reference held
  std::vector<KELZEBMementoEntry> _Entries;
  std::vector<KELZEBSystemChange> _Changes;
  std::vector<KELZEBNewSystem> _NewSystems;
  bool _HasSystemOrder;
  std::vector<std::pair<int, KELZEBSystem*>> _SystemsLeft;  // one reference held on each
  std::vector<KELZEBSystem*> _SystemsEntered;     // one reference held on each
  bool _HasRelationOrder;
  std::vector<KELZEBRelation*> _RelationsBefore;  // one reference held on each
  std::vector<KELZEBRelation*> _RelationsAfter;   // one reference held on each
  int _TagsBefore = 0;
  int _TagsAfter = 0;
  std::vector<KELZEBSysUndoRedoMemento*> _Companions;  // one reference held on each
  bool _Undone;
};
