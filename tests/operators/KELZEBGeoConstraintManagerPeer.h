// The tests' access to the constraint manager's private steps and state, one call at a
// time. Owns nothing.
#pragma once

#include "KEL3DSkConstraintSolver.h"
#include "KELZEBGeoConstraintManager.h"

class KELZEBGeoConstraintManagerPeer {
 public:
  using M = KELZEBGeoConstraintManager;

  // The solver Run would make, for steps called without Run.
  static KEL3DSkConstraintSolver* MakeSolver(M& iManager) {
    if (!iManager._Solver) iManager._Solver = new KEL3DSkConstraintSolver();
    return iManager._Solver;
  }
  static KEL3DSkConstraintSolver* Solver(M& iManager) { return iManager._Solver; }

  static KELCSGeometryLeaf* GetVORGeometry(M& iManager, KELZEBGeometry* iGeometry, bool iCreate) {
    return iManager.GetVORGeometry(iGeometry, iCreate ? 1 : 0);
  }
  static void DeleteVORGeometry(M& iManager, KELZEBGeometry* iGeometry) { iManager.DeleteVORGeometry(iGeometry); }
  static void CleanPYLAttributes(M& iManager) { iManager.CleanPYLAttributes(); }
  static const KELListPtrKELGeometry& Tagged(M& iManager) { return iManager._TaggedPYLGeometries; }
  static int AttributeKey(M& iManager) { return iManager._AttributeKey; }

  static void ParseConstraints(M& iManager, KELListPtrKELZEBRelation& ioRelations) {
    iManager.ParseConstraints(ioRelations);
  }
  static void FixGeometry(M& iManager, KELZEBGeometry* iGeometry) { iManager.FixGeometry(iGeometry); }
  static const KELListPtrKELZEBGeometry& FixedGeometries(M& iManager) { return iManager._FixedGeometries; }
  static const KELListPtrKELZEBGeometry& GeometriesInVOR(M& iManager) { return iManager._GeometriesInVOR; }

  static KELCSGeometryLeaf* JoinProblem(M& iManager, KELZEBGeometry* iGeometry) {
    return iManager.JoinProblem(iGeometry);
  }
  static void RetrieveMovedCells(M& iManager) { iManager.RetrieveMovedCells(); }
  static bool IsItPossibleToMove(M& iManager) { return iManager.IsItPossibleToMove(); }
  static bool ParametricMove(M& iManager) { return iManager._ParametricMove; }
  static const double* AxisDirection(M& iManager) { return iManager._AxisDirection; }
  static KELCSGeometryLeaf* ReferenceGeometry(M& iManager) { return iManager._ReferenceGeometry; }
  static KELCSGeomConstraint* ReferenceConstraint(M& iManager) { return iManager._ReferenceConstraint; }
  static KELCSGeomConstraint* ReferenceCoincidence(M& iManager) { return iManager._ReferenceCoincidence; }
  static KELCSGeometryLeaf* LastPrivateGeometry(M& iManager) {
    const int n = iManager._PrivateVORGeometries.Size();
    return n ? static_cast<KELCSGeometryLeaf*>(iManager._PrivateVORGeometries[n]) : nullptr;
  }
  static const KELRawColldouble& DeltaParameters(M& iManager) { return iManager._DeltaParameters; }
  static KELCSRigidSet* MovedRigidSet(M& iManager);

  // A face left out of the problem, as the replacement of non-canonical faces records it.
  static void AddReplacedFace(M& iManager, KELZEBGeometry* iFace, KELZEBGeometry* iRepresentative) {
    iManager.AddReplacedFace(iFace, iRepresentative);
  }
};
