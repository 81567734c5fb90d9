// Re-solves a whole sketch after the model changed (no user motion) and
// brings the solution into the sketch and the model. Made, run once, read
// and deleted by its caller; it deletes a journal it still holds.
#pragma once

#include "KEL3DSkOperator.h"
#include "KELVORTypes.h"
#include "ListPOfKEL3DSkCell.h"

class KEL3DSkUpdate : public KEL3DSkOperator {
 public:
  explicit KEL3DSkUpdate(KEL3DSkContainer* iContainer);
  ~KEL3DSkUpdate() override;

  // Only the mode is used: it is the application's collision test.
  void SetCollisionTestMode(unsigned char iMode, unsigned char iOther) {
    _CollisionTestMode = iMode;
    _OtherMode = iOther;
  }
  // Always false: a collision is reported through the export diagnostic.
  unsigned char GetCollisionTestResult() const { return _CollisionTestResult; }

  // What the solve answered; a failed solve moved nothing.
  KELVORDiagnostic GetSolverDiagnostic() const { return _SolverDiagnostic; }

  void Run() override;

 private:
  KELListPtrKEL3DSkCell _Cells;  // filled by the run for no reader
  unsigned char _CollisionTestMode;
  unsigned char _OtherMode;      // handed in with the mode, never read
  unsigned char _CollisionTestResult;
  KELVORDiagnostic _SolverDiagnostic;
};
