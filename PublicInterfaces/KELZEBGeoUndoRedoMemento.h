// The bridge's own memento: an image copy of each registered body, taken
// before an operator runs; undo and redo swap the modeller bodies and atom
// loops of each body and its image, and put a body the action took out of
// the model back (and out again). Reference counted; the session undo
// stack keeps it. Holds a tagged reference on each body and image and one
// reference on each image's container.
#pragma once

#include <unordered_set>
#include <vector>

#include "KELFnbUndoRedoMemento.h"
#include "ListPOfKELZEBBody.h"

class KELZEBAtom;
class KELZEBBody;
class KELZEBComponent;
class KELZEBContainer;
class KELZEBSystem;

class KELZEBGeoUndoRedoMemento : public KELFnbUndoRedoMemento {
 public:
  KELZEBGeoUndoRedoMemento(int iFlags, const KELListPtrKELZEBBody& iBodies);

  int Undo(KELFnbSessionUndoContext* iContext, int& oErrorId) override;
  int Redo(KELFnbSessionUndoContext* iContext, int& oErrorId) override;

  const KELListPtrKELZEBBody& GetInputBodies() const { return _InputBodies; }
  const KELListPtrKELZEBBody& GetImageBodies() const { return _ImageBodies; }
  bool IsUndone() const { return _Undone; }

 protected:
  ~KELZEBGeoUndoRedoMemento() override;

 private:
  // The systems a listing held before the action.
  struct KELListing {
    KELZEBContainer* _Container;              // not held: the images hold it
    KELZEBComponent* _Owner;                  // null for the container's own listing
    std::unordered_set<KELZEBSystem*> _Before;
  };
  // A body the action made and listed, with its atoms after the action.
  struct KELMade {
    KELZEBBody* _Body;                        // tagged reference held
    KELZEBComponent* _Owner;                  // its listing component, or null
    std::vector<KELZEBAtom*> _Atoms;          // one reference held on each
  };
  // A container's tag counter before the action and after it.
  struct KELTags {
    KELZEBContainer* _Container;              // one reference held
    int _Before;
    int _After;
  };
  int RestoreData();
  void KeepTags(KELZEBContainer* iContainer, int iTags);
  void KeepListing(KELZEBContainer* iContainer, KELZEBComponent* iOwner);
  void FindMadeSystems();
  // Takes the bodies the action made out of their listings, or back in.
  void MoveMadeSystems(bool iOut);

  KELListPtrKELZEBBody _InputBodies;  // tagged reference on each
  KELListPtrKELZEBBody _ImageBodies;  // same positions; tagged reference on each
  std::vector<KELZEBComponent*> _Owners;  // same positions: the component listing the body, or null
  std::vector<bool> _Listed;              // same positions: whether the body was listed on the other side
  // Same positions: the atoms the image copied, in order (empty when the
  // image holds another count: the atom loops change hands then), and the atom loop of the other side; one
  // reference held on each.
  std::vector<int> _Positions;  // same positions: the body's place in its listing, to list it there again
  std::vector<bool> _Paired;  // the image holds one copy of each atom
  std::vector<std::vector<KELZEBAtom*>> _Before;
  std::vector<std::vector<KELZEBAtom*>> _Other;
  std::vector<KELListing> _Listings;
  std::vector<KELMade> _Made;
  std::vector<KELTags> _Tags;
  bool _MadeFound = false;  // the made bodies are found at the first undo
  bool _Undone;
};

// Makes the bridge's mementos for the session recorder; lives for one
// BeginAction and keeps a copy of the registered bodies.
class KELZEBGeoUndoRedoMementoFactory : public KELFnbUndoRedoMementoFactory {
 public:
  explicit KELZEBGeoUndoRedoMementoFactory(const KELListPtrKELZEBBody& iBodies)
      : KELFnbUndoRedoMementoFactory(1), _Bodies(iBodies) {}
  const char* GetName() const override { return "KELZEBGeoUndoRedoMementoFactory"; }
  int CreateMemento(KELFnbUndoRedoMemento*& oMemento) override;

 private:
  KELListPtrKELZEBBody _Bodies;
};
