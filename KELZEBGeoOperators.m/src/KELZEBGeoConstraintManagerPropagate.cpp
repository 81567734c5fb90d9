// The propagation of the user's move: its entry, the undoing of an earlier widening of the
// moved rigid set, and the faces the problem leaves out. The walk and its rules are not
// built yet: the entry stops where they would begin.
#include "KEL3DSkConstraintSolver.h"
#include "KEL3DSkVORRigidSet.h"
#include "KELPYLnull.h"
#include "KELZEBGeoConstraintManager.h"
#include "KELZEBGeometry.h"

void KELZEBGeoConstraintManager::Propagate() {
  _NbModelConstraints = _VORConstraints.Size();
  _FixedGeometries.RemoveAll(KELCollec::ReleaseAllocation);
  _FixedByPropagation.RemoveAll(KELCollec::ReleaseAllocation);
  RemoveSmoothBoundariesFromMovedRS();
  if (!_HasUserTransfo && _NbModelConstraints == 0) return;
  // The widening of the moved rigid set, the walk and the kept tangencies come here.
}

void KELZEBGeoConstraintManager::RemoveSmoothBoundariesFromMovedRS() {
  if (!_Solver) return KELPYLNULL();
  for (int i = 1; i <= _SmoothBoundaries.Size(); ++i)
    if (KELCSGeometryLeaf* leaf = GetVORGeometry(_SmoothBoundaries[i], 1))
      _Solver->MoveGeometryToRigidSet(leaf, nullptr);
  _SmoothBoundaries.RemoveAll(KELCollec::ReleaseAllocation);
}

void KELZEBGeoConstraintManager::ReplaceNonCanonicalFaceByExternalLoopOfAdjacentEdges(KELZEBGeometry*,
                                                                                      KEL3DSkVORRigidSet*) {
  // Not built yet: the face stays out of the problem.
  KELPYLNULL();
}

void KELZEBGeoConstraintManager::ReplaceUserMovedNonCanonicalFace(KELZEBGeometry*, KEL3DSkVORRigidSet*) {
  // Not built yet: the face stays out of the problem.
  KELPYLNULL();
}

void KELZEBGeoConstraintManager::AddReplacedFace(KELZEBGeometry* iFace, KELZEBGeometry* iRepresentative) {
  _ReplacedFaces.Append(iFace);
  _ReplacedFaceRepresentatives.Append(iRepresentative);
}

bool KELZEBGeoConstraintManager::IsReplacedFace(KELZEBGeometry* iFace, KELZEBGeometry*& oRepresentative) const {
  oRepresentative = nullptr;
  const int pos = iFace ? _ReplacedFaces.Locate(iFace, 1) : 0;
  if (!pos) return false;
  oRepresentative = _ReplacedFaceRepresentatives[pos];
  return true;
}
