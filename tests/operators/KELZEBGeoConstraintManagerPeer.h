// The tests' access to the constraint manager's private steps and state, one call at a
// time. Owns nothing.
#pragma once

#include "KEL3DSkConstraintSolver.h"
#include "KELZEBGeoConstraintManager.h"

// Forwards each call to one member of the manager passed in and keeps no state, so tests can run a
// step alone and then look at what it left. Lists come back as const references to the manager's
// own fields: they show later changes and must not be used once the manager is gone. A test that
// needs the earlier content has to copy it first.
class KELZEBGeoConstraintManagerPeer {
 public:
  using M = KELZEBGeoConstraintManager;

  // The solver Run would make, for steps called without Run.
  static KEL3DSkConstraintSolver* MakeSolver(M& iManager) {
    // Created only when absent, so repeated calls give the same solver and one already present is
    // kept. The pointer is stored in the manager's field, and nothing here deletes it.
    if (!iManager._Solver) iManager._Solver = new KEL3DSkConstraintSolver();
    return iManager._Solver;
  }
  // Reads the field as it stands and, unlike MakeSolver, creates nothing, so a test can also see
  // that there is no solver.
  static KEL3DSkConstraintSolver* Solver(M& iManager) { return iManager._Solver; }

  static KELCSGeometryLeaf* GetVORGeometry(M& iManager, KELZEBGeometry* iGeometry, bool iCreate) {
    // The manager takes this choice as an int, so the bool is turned into 1 or 0.
    return iManager.GetVORGeometry(iGeometry, iCreate ? 1 : 0);
  }
  static void DeleteVORGeometry(M& iManager, KELZEBGeometry* iGeometry) { iManager.DeleteVORGeometry(iGeometry); }
  static void CleanPYLAttributes(M& iManager) { iManager.CleanPYLAttributes(); }
  static const KELListPtrKELGeometry& Tagged(M& iManager) { return iManager._TaggedPYLGeometries; }
  static int AttributeKey(M& iManager) { return iManager._AttributeKey; }

  // The list is passed on by non-const reference, so the caller has to supply a named list and
  // can't count on it being unchanged.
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
  // Points at the manager's own data rather than a copy, so the values read through it change with
  // the manager.
  static const double* AxisDirection(M& iManager) { return iManager._AxisDirection; }
  static KELCSGeometryLeaf* ReferenceGeometry(M& iManager) { return iManager._ReferenceGeometry; }
  static KELCSGeomConstraint* ReferenceConstraint(M& iManager) { return iManager._ReferenceConstraint; }
  static KELCSGeomConstraint* ReferenceCoincidence(M& iManager) { return iManager._ReferenceCoincidence; }
  static KELCSGeometryLeaf* LastPrivateGeometry(M& iManager) {
    // These lists number from 1, so the last entry is at Size() and not one below it. An empty
    // list gives null. The cast is unchecked and relies on the last entry being a geometry leaf.
    const int n = iManager._PrivateVORGeometries.Size();
    return n ? static_cast<KELCSGeometryLeaf*>(iManager._PrivateVORGeometries[n]) : nullptr;
  }
  static const KELRawColldouble& DeltaParameters(M& iManager) { return iManager._DeltaParameters; }
  // Defined in the source file because returning the set as its base class needs the complete
  // derived type. MovedSet returns the same field with its own type and can stay inline.
  static KELCSRigidSet* MovedRigidSet(M& iManager);

  // A face left out of the problem, as the replacement of non-canonical faces records it.
  static void AddReplacedFace(M& iManager, KELZEBGeometry* iFace, KELZEBGeometry* iRepresentative) {
    iManager.AddReplacedFace(iFace, iRepresentative);
  }

  // ---- propagation rules ----
  static bool IsInvariant(M& iManager, KELZEBGeometry* iCell) {
    // The manager answers with an int; comparing with 0 turns any nonzero answer into true. The
    // other yes-or-no steps written this way do the same.
    return iManager.IsInvariantForUserTransformation(iCell) != 0;
  }
  static bool IsAdjacent(M& iManager, KELZEBGeometry* iFace) {
    return iManager.IsFaceAdjacentToUserMovedCell(iFace) != 0;
  }
  // Returned by value, so a test takes one reading before a step and one after it to see how far
  // the counter moved.
  static int NeighbourCacheFills(M& iManager) { return iManager._NeighbourCacheFills; }
  static const KELListPtrKELZEBGeometry& NeighbourFaces(M& iManager) { return iManager._NeighbourFaces; }
  // Overwrites the flag that ParametricMove reads, so a rule can be tried in either mode without
  // first preparing a move that leads to it.
  static void SetParametricMove(M& iManager, bool iParametric) { iManager._ParametricMove = iParametric; }
  static void ReplacePatch(M& iManager, KELZEBGeometry* iFace, KEL3DSkVORRigidSet* ioSet) {
    iManager.ReplaceNonCanonicalFaceByExternalLoopOfAdjacentEdges(iFace, ioSet);
  }
  static void ReplaceUserMoved(M& iManager, KELZEBGeometry* iFace, KEL3DSkVORRigidSet* ioSet) {
    iManager.ReplaceUserMovedNonCanonicalFace(iFace, ioSet);
  }
  // The representative comes back through the pointer reference, while the result says whether the
  // face counts as replaced. AddReplacedFace is the direct way to record such a pair for a test.
  static bool IsReplacedFace(M& iManager, KELZEBGeometry* iFace, KELZEBGeometry*& oRepresentative) {
    return iManager.IsReplacedFace(iFace, oRepresentative);
  }
  static const KELListPtrKELZEBGeometry& ReplacedFaces(M& iManager) { return iManager._ReplacedFaces; }
  static const KELListPtrKEL3DSkVORRigidSet& ReplacementRigidSets(M& iManager) {
    return iManager._ReplacementRigidSets;
  }
  static const KELListPtrKELZEBGeometry& DynamicallyMoved(M& iManager) {
    return iManager._DynamicallyMovedGeometries;
  }
  // Same field as MovedRigidSet, but with the derived type that ReplacePatch and ReplaceUserMoved
  // take as their set.
  static KEL3DSkVORRigidSet* MovedSet(M& iManager) { return iManager._MovedRigidSet; }
  static void AddCoincidence(M& iManager, KELZEBGeometry* iA, KELZEBGeometry* iB) { iManager.AddCoincidence(iA, iB); }
  static void AddTangency(M& iManager, KELZEBGeometry* iA, KELZEBGeometry* iB, double* iPoint) {
    iManager.AddTangency(iA, iB, iPoint);
  }
  // Gives the number only; comparing it before and after AddCoincidence or AddTangency shows
  // whether a constraint was recorded.
  static int NbVORConstraints(M& iManager) { return iManager._VORConstraints.Size(); }
  static const KELListPtrKELZEBGeometry& SmoothBoundaries(M& iManager) { return iManager._SmoothBoundaries; }
  static void RemoveSmoothBoundaries(M& iManager) { iManager.RemoveSmoothBoundariesFromMovedRS(); }
  static void AddUserMove(M& iManager) { iManager.AddUserMovedGeometryToVOR(); }
  static void Propagate(M& iManager) { iManager.Propagate(); }

  // ---- the walk ----
  static void PropagateOld(M& iManager) { iManager.PropagateOld(); }
  static void AddGeometry(M& iManager, KELZEBGeoConstraint* iConstraint) { iManager.AddGeometryToVOR(iConstraint); }
  static void AddConstraint(M& iManager, KELZEBGeoConstraint* iConstraint) {
    iManager.AddConstraintToVOR(iConstraint);
  }
  static bool CheckPyramid(M& iManager) { return iManager.CheckPyramid() != 0; }
  // The third argument selects the overload. A pointer converts silently to bool, so passing the
  // address of a face list would land here instead of in the overload below.
  static bool MustPropagateVertex(M& iManager, KELZEBGeometry* iVertex, bool iNearMove) {
    return iManager.MustPropagateVertex(iVertex, iNearMove ? 1 : 0) != 0;
  }
  // Takes the faces as a modifiable list, so a temporary can't be passed and the caller's list may
  // differ afterwards.
  static bool MustPropagateVertex(M& iManager, KELZEBGeometry* iVertex, KELListPtrKELZEBGeometry& iFaces) {
    return iManager.MustPropagateVertex(iVertex, iFaces) != 0;
  }
  // Has the same parameters as the list overload above but calls a different step of the manager,
  // so the two answers can be compared for one vertex.
  static bool FromNonAdjacentFace(M& iManager, KELZEBGeometry* iVertex, KELListPtrKELZEBGeometry& iFaces) {
    return iManager.MustPropagateVertexFromNonAdjacentFace(iVertex, iFaces) != 0;
  }
  static void AddMissingVerticesForFixedFaces(M& iManager, KELZEBGeometry* iFace) {
    iManager.AddMissingVerticesForFixedFaces(iFace);
  }
  static void PropagateTangentEdges(M& iManager, KELZEBGeometry* iFace) { iManager.PropagateTangentEdges(iFace); }
  static void PropagateVertex(M& iManager, KELZEBGeometry* iVertex) { iManager.PropagateVertex(iVertex); }
  static void PropagateEdge(M& iManager, KELZEBGeometry* iEdge) { iManager.PropagateEdge(iEdge); }
  static void KeepTangencies(M& iManager) { iManager.AddConstraintsToKeepTangencies(); }
  static const KELListPtrKELZEBGeometry& UserMovedFaceEdges(M& iManager) { return iManager._UserMovedFaceEdges; }
  // Off: the walk asks the navigator every time, as it did without its cache.
  static void SetWalkCache(M& iManager, bool iOn) { iManager._WalkCacheAllowed = iOn; }
};
