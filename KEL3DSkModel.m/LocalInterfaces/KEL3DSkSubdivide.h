// Subdivides two sketch bodies against each other: their modeller bodies go
// through the compatible boolean, the first body is imported again from the
// result, the model bodies are merged after it and the second body is
// erased. Made on a body and a list of its cells it changes nothing (the
// collision test of that form finds no collision). Made, run once and
// deleted by its caller; owns the journal it made until a caller takes it.
#pragma once

#include "KEL3DSkOperator.h"
#include "ListPOfKEL3DSkCell.h"

// Kind of the boolean a subdivision stands for; recorded only.
enum KELBoolType : int { KELBoolTypeCompatible = 1 };

class KEL3DSkSubdivide : public KEL3DSkOperator {
 public:
  KEL3DSkSubdivide(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KEL3DSkBody* iSecondBody);
  KEL3DSkSubdivide(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KELListPtrKEL3DSkCell& iCells);
  // Deletes a journal no caller took.
  ~KEL3DSkSubdivide() override;

  void SetCollisionTestMode(unsigned char iMode) { _CollisionTestMode = iMode; }
  unsigned char GetCollisionTestMode() const { return _CollisionTestMode; }
  // No run sets it: false.
  unsigned char GetCollisionTestResult() const { return _CollisionTestResult; }
  KELBoolType GetBooleanType() const { return _BooleanType; }

  // Errors of the modeller pass to the caller.
  void Run() override;

 private:
  void RunNonManifold();

  KEL3DSkBody* _SecondBody;           // erased after a subdivision; not owned
  KELListPtrKEL3DSkCell _Cells;       // the cell form's; not owned
  unsigned char _CollisionTestMode;
  unsigned char _CollisionTestResult;
  KELBoolType _BooleanType;
};
