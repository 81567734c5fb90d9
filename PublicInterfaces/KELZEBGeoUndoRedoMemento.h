// The bridge's own memento: an image copy of each registered body, taken
// before an operator runs; undo and redo swap the modeller bodies and atom
// loops of each body and its image, and put a body the action took out of
// the model back (and out again). Reference counted; the session undo
// stack keeps it. Holds a tagged reference on each body and image and one
// reference on each image's container.
#pragma once

#include <vector>

#include "KELFnbUndoRedoMemento.h"
#include "ListPOfKELZEBBody.h"

class KELZEBComponent;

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
  int RestoreData();

  KELListPtrKELZEBBody _InputBodies;  // tagged reference on each
  KELListPtrKELZEBBody _ImageBodies;  // same positions; tagged reference on each
  std::vector<KELZEBComponent*> _Owners;  // same positions: the component listing the body, or null
  std::vector<bool> _Listed;              // same positions: whether the body was listed on the other side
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
