// The propagation of the user's move: its entry, the undoing of an earlier widening of the
// moved rigid set, and the replacement of the faces the solver cannot hold by rigid loops
// of their edges. The walk and its rules live beside this file.
#include "KEL3DSkConstraintSolver.h"
#include "KEL3DSkVORRigidSet.h"
#include "KELCell.h"
#include "KELDomain.h"
#include "KELFace.h"
#include "KELPYLnull.h"
#include "KELZEBGeoCellNavigator.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoConstraintManager.h"
#include "KELZEBBody.h"
#include "KELZEBGeoIntUtilities.h"
#include "ListPOfKELZEBBody.h"
#include "KELZEBGeometry.h"

namespace {
bool IsReplaceable(KELZEBCanonicity iKind) {
  return iKind == KELZEBCanonicitySurface || iKind == KELZEBCanonicityAxialSurface;
}

// Each body's reverse links on once more for a scope, and back as they were after it,
// so that an outer activation is kept.
class ReverseLinks {
 public:
  explicit ReverseLinks(KELZEBGeoContainer* iContainer) {
    if (!iContainer) return;
    KELZEBGeoIntUtilities::GetAllZEBBodies(iContainer, _Bodies, nullptr);
    for (int i = 1; i <= _Bodies.Size(); ++i)
      if (_Bodies[i]) _Bodies[i]->ReverseLinkActivation();
  }
  ~ReverseLinks() {
    for (int i = 1; i <= _Bodies.Size(); ++i)
      if (_Bodies[i]) _Bodies[i]->ReverseLinkDeactivation();
  }
  ReverseLinks(const ReverseLinks&) = delete;
  ReverseLinks& operator=(const ReverseLinks&) = delete;

 private:
  KELListPtrKELZEBBody _Bodies;
};
}  // namespace

void KELZEBGeoConstraintManager::Propagate() {
  _NbModelConstraints = _VORConstraints.Size();
  _FixedGeometries.RemoveAll(KELCollec::ReleaseAllocation);
  _FixedByPropagation.RemoveAll(KELCollec::ReleaseAllocation);
  RemoveSmoothBoundariesFromMovedRS();
  if (!_HasUserTransfo && _NbModelConstraints == 0) return;
  if (!_ExtrudeMode && _HasUserTransfo && _NbModelConstraints == 0 && !_MultipleUserTransfo) {
    AddSmoothBoundariesToMovedRS();
    AddInternalSharpVertexToMovedRS();
  }
  // The walk maps modeller cells back to model geometries at every step: with each body's
  // reverse links on for its length, that is a look-up, not a scan of the body.
  ReverseLinks links(GetZEBGeoContainer());
  // Each cell's neighbourhood is asked of the navigator once per walk.
  struct WalkCache {
    explicit WalkCache(KELZEBGeoConstraintManager& ioManager) : Manager(ioManager) {
      Manager._WalkCacheOn = Manager._WalkCacheAllowed;
    }
    ~WalkCache() {
      Manager._WalkCacheOn = false;
      for (auto& table : Manager._WalkNeighbours) table.clear();
    }
    WalkCache(const WalkCache&) = delete;
    WalkCache& operator=(const WalkCache&) = delete;
    KELZEBGeoConstraintManager& Manager;
  } cache(*this);
  PropagateOld();
  if (!_ExtrudeMode) AddConstraintsToKeepTangencies();
}

void KELZEBGeoConstraintManager::WalkNeighbours(KELZEBGeometry* iCell, int iDimension,
                                                KELListPtrKELZEBGeometry& oCells) {
  if (!_WalkCacheOn || !iCell || iDimension < -1 || iDimension > 2)
    return KELZEBGeoIntUtilities::GetNeighbours(iCell, iDimension, oCells, false, false, 1);
  auto [entry, added] = _WalkNeighbours[iDimension + 1].try_emplace(iCell);
  if (added) {
    // The navigator walks a cell's links in one order whatever the dimension asked: the
    // neighbours of one dimension are those of every dimension, filtered, in their order.
    if (iDimension == -1) {
      // Read off the cell's own links, as a navigator run would give them.
      KELZEBGeoCellNavigator::GetAdjacent(iCell, -1, entry->second);
    } else {
      KELListPtrKELZEBGeometry all;
      WalkNeighbours(iCell, -1, all);
      for (int i = 1; i <= all.Size(); ++i) {
        const KELCell* cell = all[i] ? all[i]->GetPYLCell() : nullptr;
        if (cell && cell->GetDimension() == iDimension) entry->second.Append(all[i]);
      }
    }
  }
  oCells = entry->second;
}

void KELZEBGeoConstraintManager::RemoveSmoothBoundariesFromMovedRS() {
  if (!_Solver) return KELPYLNULL();
  for (int i = 1; i <= _SmoothBoundaries.Size(); ++i)
    if (KELCSGeometryLeaf* leaf = GetVORGeometry(_SmoothBoundaries[i], 1))
      _Solver->MoveGeometryToRigidSet(leaf, nullptr);
  _SmoothBoundaries.RemoveAll(KELCollec::ReleaseAllocation);
}

void KELZEBGeoConstraintManager::ReplaceNonCanonicalFaceByExternalLoopOfAdjacentEdges(KELZEBGeometry* iFace,
                                                                                      KEL3DSkVORRigidSet* ioSet) {
  if (!_Solver || !iFace) return KELPYLNULL();
  KELZEBGeometry* representative = nullptr;
  if (IsReplacedFace(iFace, representative)) return;
  const bool follow = ioSet == _MovedRigidSet && !_ParametricMove;
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  // The whole patch of such faces, reached through their outer loops; each face once.
  KELListPtrKELZEBGeometry work, loopEdges;
  work.Append(iFace);
  while (work.Size() > 0) {
    KELListPtrKELZEBGeometry met;
    for (int i = 1; i <= work.Size(); ++i) {
      KELZEBGeometry* face = work[i];
      KELListPtrKELZEBGeometry loop;
      KELFace* pylFace = face->GetPYLFace();
      if (!pylFace) KELPYLNULL();
      KELDomain* domain = pylFace && pylFace->GetNbLoops() > 0 ? pylFace->GetLoop(1) : nullptr;
      if (domain && domain->GetDimension() == 1) {
        for (int k = 1; k <= domain->GetNbCells(); ++k) {
          KELZEBGeometry* edge = KELZEBGeoIntUtilities::FindZEBGeometry(container, domain->GetCell(k), nullptr);
          if (!edge) {
            KELPYLNULL();
            continue;
          }
          loop.Append(edge);
        }
      }
      loopEdges.Append(loop);
      KELListPtrKELZEBGeometry faces;
      if (loop.Size() > 0) KELZEBGeoIntUtilities::GetNeighbours(loop, 2, faces, false, false, 1);
      met.Append(faces);
      AddReplacedFace(face, loop.Size() > 0 ? loop[1] : nullptr);
    }
    work.RemoveAll(KELCollec::KeepAllocation);
    for (int i = 1; i <= met.Size(); ++i) {
      KELZEBGeometry* face = met[i];
      if (!face || IsReplacedFace(face, representative) || work.Locate(face, 1)) continue;
      if (IsReplaceable(KELZEBGeoCellTools::GetCanonicity(face))) work.Append(face);
    }
  }
  if (!ioSet && loopEdges.Size() > 0) {
    ioSet = new KEL3DSkVORRigidSet();
    _Solver->AddRigidSet(ioSet);
    _ReplacementRigidSets.Append(ioSet);
  }
  for (int i = 1; i <= loopEdges.Size(); ++i) PutInRigidSet(loopEdges[i], ioSet, follow);
}

void KELZEBGeoConstraintManager::ReplaceUserMovedNonCanonicalFace(KELZEBGeometry* iFace, KEL3DSkVORRigidSet* ioSet) {
  if (!_Solver || !iFace) return KELPYLNULL();
  KELZEBGeometry* representative = nullptr;
  if (IsReplacedFace(iFace, representative)) return;
  KELListPtrKELZEBGeometry edges;
  KELZEBGeoIntUtilities::GetNeighbours(iFace, 1, edges, false, false, 1);
  for (int i = 1; i <= edges.Size(); ++i) PutInRigidSet(edges[i], ioSet, !_ParametricMove);
}

void KELZEBGeoConstraintManager::PutInRigidSet(KELZEBGeometry* iEdge, KEL3DSkVORRigidSet* iSet, bool iFollow) {
  KELCSGeometryLeaf* leaf = JoinProblem(iEdge);
  if (!leaf) return;
  _Solver->MoveGeometryToRigidSet(leaf, iSet);
  // The user's move is given once, and never again to a cell that carries it already.
  if (!iFollow || !_HasUserTransfo || _DynamicallyMovedGeometries.Locate(iEdge, 1) ||
      _UserMovedCells.Locate(iEdge, 1))
    return;
  _DynamicallyMovedGeometries.Append(iEdge);
  FollowUser(leaf);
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
