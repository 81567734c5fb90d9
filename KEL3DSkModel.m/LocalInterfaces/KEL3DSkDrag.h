// Moves sketch cells under a user motion while the sketch's dimensional
// constraints hold: solves, brings the solution into the sketch and the
// model, and computes the motions left to the moved cells. Made, run once,
// read and deleted by its caller; the degrees of freedom belong to whoever
// takes them with GetDoF.
#pragma once

#include <memory>

#include "KEL3DSkOperator.h"
#include "KELMathTransformation.h"
#include "KELRawColldouble.h"
#include "KELVORTypes.h"
#include "ListPOfKEL3DSkCell.h"

class KEL3DSkConstraintManager;
class KELMathDirection;
class KELZEBDoFImp;

class KEL3DSkDrag : public KEL3DSkOperator {
 public:
  KEL3DSkDrag(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody);
  // Deletes a journal still held; forgets the degrees of freedom.
  ~KEL3DSkDrag() override;

  void SetUserMovedCells(KELListPtrKEL3DSkCell& iCells) { _UserMovedCells = iCells; }
  void SetUserTransfo(KELMathTransformation& iTransformation, KELRawColldouble& iDeltas);
  void SetDragDirection(KELMathDirection& iDirection);
  void SetDragDistance(double iDistance);
  void SetCreateStep(unsigned char iCreateStep) { _CreateStep = iCreateStep; }
  unsigned char GetCreateStep() const { return _CreateStep; }
  void SetDragForExtrudeMode(unsigned char iMode) { _DragForExtrusion = iMode; }
  // Off: the run leaves the degrees of freedom null, for a caller that
  // never reads them (their problem costs a second build).
  void SetComputeDoF(unsigned char iCompute) { _ComputeDoF = iCompute; }

  // The user moved cells, from 1; null with a soft assertion outside.
  int GetNbCellsToDrag() const { return _UserMovedCells.Size(); }
  KEL3DSkCell* GetCellToDrag(int iPos) const;
  // Appends the moved cells and their neighbours.
  void GetCellsToIntersect(KELListPtrKEL3DSkCell& oCells) const { oCells.Append(_CellsToIntersect); }
  KELZEBDoFImp* GetDoF() const { return _DoF; }
  unsigned char IsCheckOK() const { return _CheckOK; }
  // What the sketch solve answered; not run when nothing was solved here.
  KELVORDiagnostic GetSolverDiagnostic() const { return _SolverDiagnostic; }
  // The drag as it stands, for a step: its distance after one was made.
  double GetDragDistance() const { return _DragDistance; }

  void Run() override;

 private:
  KEL3DSkConstraintManager* BuildCM();
  // The motion handed to the manager: the user's, its translation replaced by direction
  // times distance when those were given.
  KELMathTransformation Motion() const;
  // False for a request no drag can carry out: a distance or direction that is not a
  // finite number or not a unit, a user motion that is not a proper rotation.
  bool RequestSound() const;
  void CreateStep();
  // The moved cells replaced by their images through the export's journal.
  void FollowImages(KELListPtrKEL3DSkCell& ioMoved, KELListPtrKELCell& iNoted);
  void ComputeDoF(std::unique_ptr<KEL3DSkConstraintManager> iManager, unsigned char iOwnConstraints);

  KELListPtrKEL3DSkCell _UserMovedCells;      // not owned; their images after a checked run
  KELMathTransformation _UserTransformation;  // identity unless given
  KELRawColldouble _ParameterDeltas;          // handed on to the manager
  double _DragDirection[3];
  double _DragDistance;
  unsigned char _CreateStep;
  KELListPtrKEL3DSkCell _CellsToIntersect;    // moved cells and their neighbours; not owned
  unsigned char _DragForExtrusion;            // no collision test, no degrees of freedom
  unsigned char _UserTransformationGiven;
  unsigned char _DirectionOrDistanceGiven;
  KELZEBDoFImp* _DoF;                         // the taker's, never deleted here
  unsigned char _CheckOK;                     // cleared by an export that reported a failure
  KELVORDiagnostic _SolverDiagnostic;         // a failed solve moved nothing and is no success
  unsigned char _ComputeDoF;                  // 1 unless the caller never reads them
};
