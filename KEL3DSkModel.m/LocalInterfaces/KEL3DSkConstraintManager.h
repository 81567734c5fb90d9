// One sketch solve: the sketch container's cells, the model's constraints
// and equations and a user's move made into one solver problem, solved, and
// the cells it moved listed. Made, run once, read and deleted by the sketch
// drag or the sketch update; the adapters of the touched cells live as long
// as it does. The degrees of freedom it computes belong to its caller.
#pragma once

#include "KEL3DSkOperator.h"
#include "KELMathTransformation.h"
#include "KELRawCollPV.h"
#include "KELRawColldouble.h"
#include "ListPOfKEL3DSkCell.h"
#include "ListPOfKEL3DSkConstraint.h"

class KEL3DSkCell;
class KEL3DSkConstraintSolver;
class KEL3DSkStoredCSVariables;
class KEL3DSkVORRigidSet;
class KELCSEntity;
class KELCSStreamTool;
class KELZEBDoFImp;

class KEL3DSkConstraintManager : public KEL3DSkOperator {
 public:
  // Move modes: 1 a dynamic move, 0 a plain solve, any other value no solve.
  enum { KELPlainSolve = 0, KELDynamicMove = 1 };

  explicit KEL3DSkConstraintManager(KEL3DSkContainer* iContainer);
  ~KEL3DSkConstraintManager() override;

  void SetUserMovedCells(KELListPtrKEL3DSkCell& iCells) { _UserCells = iCells; }
  void SetUserTransfo(const KELMathTransformation& iTransformation, KELRawColldouble& iDeltas);
  void SetDragForExtrudeMode(unsigned char iMode) { _DragForExtrusion = iMode; }
  void SetMoveMode(int iMode) { _MoveMode = iMode; }

  // The solve; once per manager.
  void Run() override;
  void GetCellsToMove(KELListPtrKEL3DSkCell& oCells) const { oCells = _CellsToMove; }

  // After a Run in move mode 1: the motions left to the moved cells.
  void ComputeDoF();
  // Null before ComputeDoF or when it could not be made; the caller takes it over.
  KELZEBDoFImp* GetDoF() const { return _DoF; }

  // The touched cells, in the order they joined the problem.
  const KELListPtrKEL3DSkCell& GetTouchedCells() const { return _TouchedCells; }
  unsigned char IsSizeMove() const { return _SizeMove; }
  KEL3DSkVORRigidSet* GetRigidSet() const { return _RigidSet; }
  KEL3DSkConstraintSolver* GetSolver() const { return _Solver; }
  int GetNbSolverObjects() const { return _SolverObjects.Size(); }
  // The i-th solver constraint or equation made, from 1.
  KELCSEntity* GetSolverObject(int iPos) const { return static_cast<KELCSEntity*>(_SolverObjects[iPos]); }

 private:
  void Touch(KEL3DSkCell* iCell);
  void ParseConstraints(KELListPtrKEL3DSkConstraint& oConstraints);
  void AddConstraints(KELListPtrKEL3DSkConstraint& iConstraints);
  void AddEquations();
  void UserMove();
  void PushPull();
  void ParallelFaces();
  // Smooth junctions between touched cells stay smooth.
  void AddTangencies();
  void AddTangency(KEL3DSkCell* iA, KEL3DSkCell* iB);
  // Propagation of the solve to the neighbouring cells.
  void Propagate();
  bool IsInPlaneLineTranslation();
  void PropagateFromVertex(KEL3DSkCell* iVertex);
  void PropagateFromEdge(KEL3DSkCell* iEdge);
  // iAdjacent: IsAdjacentToUserCells(iFace), asked once for both.
  void PropagateFromFace(KEL3DSkCell* iFace, bool iAdjacent, KELListPtrKEL3DSkCell& ioProcessed);
  void AddVerticesAroundCell(KEL3DSkCell* iCell);
  bool IsAdjacentToUserCells(KEL3DSkCell* iFace);
  bool VertexNeedsPoint(KEL3DSkCell* iVertex);
  void AddFaceVertices(KEL3DSkCell* iFace, bool iAdjacent);
  void AddCoincidence(KEL3DSkCell* iA, KEL3DSkCell* iB);
  void ResultStep();
  // The move's translation made unit; false when it is too short to have a direction.
  bool MoveDirection(KELMathVector& oDirection);
  bool IsUserCell(KEL3DSkCell* iCell) const { return _UserCells.Locate(iCell, 1) != 0; }

  KEL3DSkConstraintSolver* _Solver;           // owned
  KELCSStreamTool* _StreamTool;               // owned; only when the solve is recorded
  KELRawCollPV _SolverObjects;                // constraints and equations made here, in order; owned
  KELListPtrKEL3DSkCell _UserCells;           // not owned
  KELMathTransformation _UserTransformation;  // the user's move
  KELRawColldouble _ParameterDeltas;          // kept for the caller, not read by the solve
  unsigned char _UserTransformationSet;
  unsigned char _SizeMove;                    // a single circle or cylinder held at its radius
  KELListPtrKEL3DSkCell _CellsToMove;         // result
  unsigned char _DragForExtrusion;
  KEL3DSkStoredCSVariables* _StoredVariables;  // owned
  KEL3DSkVORRigidSet* _RigidSet;              // owned
  int _MoveMode;
  KELZEBDoFImp* _DoF;                         // handed to the caller, never deleted here
  KELListPtrKEL3DSkCell _TouchedCells;        // the propagation's work list
  KELListPtrKEL3DSkCell _FixedParallelFaces;
  KELListPtrKEL3DSkCell _PushPullEdges;
};
