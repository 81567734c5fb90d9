// The model's geometric constraints in the solver problem, and the fixes the problem takes.
#include "KEL3DSkConstraintSolver.h"
#include "KEL3DSkVORAngle.h"
#include "KEL3DSkVORCoincidence.h"
#include "KEL3DSkVORDistance.h"
#include "KEL3DSkVORRadius.h"
#include "KEL3DSkVORSymmetry.h"
#include "KELPYLnull.h"
#include "KELZEBGeoConstraint.h"
#include "KELZEBGeoConstraintManager.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBObjectType.h"
#include "KELZEBRelation.h"

// The index mirrors _GeometriesInVOR. JoinProblem updates both together, and code that changes one
// must change the other.
bool KELZEBGeoConstraintManager::IsInProblem(KELZEBGeometry* iGeometry) const {
  return _GeometriesInVORIndex.count(iGeometry) != 0;
}

// A geometry enters the solver through here once. Later calls just return its leaf, so callers may
// join freely without checking first.
KELCSGeometryLeaf* KELZEBGeoConstraintManager::JoinProblem(KELZEBGeometry* iGeometry) {
  if (IsInProblem(iGeometry)) return GetVORGeometry(iGeometry, 1);
  _GeometriesInVOR.Append(iGeometry);
  // After the append, the size is the new geometry's position counted from 1: the first one joined
  // is stored with 1, the second with 2.
  _GeometriesInVORIndex.emplace(iGeometry, _GeometriesInVOR.Size());
  KELCSGeometryLeaf* leaf = NeedVORGeometry(iGeometry);
  if (_Solver && leaf) _Solver->AddGeometry(leaf);
  return leaf;
}

void KELZEBGeoConstraintManager::ParseConstraints(KELListPtrKELZEBRelation& ioRelations) {
  // A list that already holds relations is taken as the caller's own choice and left untouched.
  if (ioRelations.Size() > 0) return;
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  if (!container) return KELPYLNULL();
  KELListPtrKELZEBRelation all;
  KELZEBGeoIntUtilities::GetAllRelations(container, all);
  for (int i = 1; i <= all.Size(); ++i)
    if (all[i] && all[i]->IsA(ZEBGeoConstraintType)) ioRelations.Append(all[i]);
}

// This has to run before AddConstraintToVOR for the same constraint: that method fetches the
// leaves but does not add them to the solver.
void KELZEBGeoConstraintManager::AddGeometryToVOR(KELZEBGeoConstraint* iConstraint) {
  if (!iConstraint) return KELPYLNULL();
  KELListPtrKELZEBGeometry geometries;
  iConstraint->GetGeometries(geometries);
  for (int i = 1; i <= geometries.Size(); ++i) {
    if (!geometries[i]) {
      KELPYLNULL();
      continue;
    }
    JoinProblem(geometries[i]);
  }
}

void KELZEBGeoConstraintManager::AddConstraintToVOR(KELZEBGeoConstraint* iConstraint) {
  if (!iConstraint) return KELPYLNULL();
  if (!_Solver) return KELPYLNULL();
  KELListPtrKELZEBGeometry geometries;
  iConstraint->GetGeometries(geometries);
  if (iConstraint->IsA(ZEBFixType)) {
    // A damaged file may hold a fix of nothing: it is skipped, not a list error.
    if (geometries.Size() == 0) return KELPYLNULL();
    // A fix fixes: a geometry fixed twice stays fixed.
    KELCSGeometryLeaf* leaf = NeedVORGeometry(geometries[1]);
    // The solver call flips the state, so without the test a second fix on the same geometry would
    // free it.
    if (leaf && !_Solver->IsGeometryFixed(leaf)) _Solver->FixGeometryToggle(leaf);
    return;
  }
  // The count is the number of geometries the constraint type takes. It stays 0 for a type with no
  // counterpart here, which is then passed over without a report.
  int count = 0;
  if (iConstraint->IsA(ZEBRadiusType)) count = 1;
  else if (iConstraint->IsA(ZEBDistanceType) || iConstraint->IsA(ZEBAngleType) || iConstraint->IsA(ZEBCoincidenceType))
    count = 2;
  else if (iConstraint->IsA(ZEBSymmetryType)) count = 3;
  if (count == 0) return;
  KELCSGeomConstraint* constraint = GetVORConstraint(iConstraint);
  if (!constraint) return KELPYLNULL();
  // Once in this list the constraint belongs to the manager, whose destructor deletes it.
  _VORConstraints.Append(constraint);
  KELCSGeometryLeaf* g[3] = {nullptr, nullptr, nullptr};
  for (int i = 1; i <= geometries.Size(); ++i) {
    KELCSGeometryLeaf* leaf = NeedVORGeometry(geometries[i]);
    if (i <= 3) g[i - 1] = leaf;
  }
  // Geometries beyond the count are held back: a radius constraint that lists two geometries
  // passes the first and two nulls.
  _Solver->AddConstraint(constraint, g[0], count > 1 ? g[1] : nullptr, count > 2 ? g[2] : nullptr);
}

// Each call makes a new object that the caller must own. A fix gives null, since it is a state of
// the geometry and not a solver constraint.
KELCSGeomConstraint* KELZEBGeoConstraintManager::GetVORConstraint(KELZEBGeoConstraint* iConstraint) {
  if (!iConstraint) return nullptr;
  if (iConstraint->IsA(ZEBDistanceType)) {
    auto* distance = new KEL3DSkVORDistance();
    distance->SetTargetDistance(iConstraint->GetRealValue());
    return distance;
  }
  if (iConstraint->IsA(ZEBAngleType)) {
    // Model angles hold degrees, and so does the solver's angle target.
    auto* angle = new KEL3DSkVORAngle();
    angle->SetTargetAngle(iConstraint->GetRealValue());
    return angle;
  }
  if (iConstraint->IsA(ZEBCoincidenceType)) return new KEL3DSkVORCoincidence();
  if (iConstraint->IsA(ZEBSymmetryType)) return new KEL3DSkVORSymmetry();
  if (iConstraint->IsA(ZEBRadiusType)) {
    auto* radius = new KEL3DSkVORRadius();
    radius->SetTargetRadius(iConstraint->GetRealValue());
    return radius;
  }
  return nullptr;
}

// Two lists are kept. _FixedGeometries takes every geometry passed in, while _FixedByPropagation
// takes just those whose state was changed here, so a geometry already fixed by the model can be
// told apart. Propagate empties both when it starts.
void KELZEBGeoConstraintManager::FixGeometry(KELZEBGeometry* iGeometry) {
  KELCSGeometryLeaf* leaf = NeedVORGeometry(iGeometry);
  if (_Solver && leaf && !_Solver->IsGeometryFixed(leaf)) {
    _Solver->FixGeometryToggle(leaf);
    _FixedByPropagation.Append(iGeometry);
  }
  _FixedGeometries.Append(iGeometry);
}
