// The user's move in the solver problem: one rigid set moved by the user's transformation,
// a size changed about a fixed axis or centre, or one move per cell.
#include <cmath>

#include "KEL3DSkConstraintSolver.h"
#include "KEL3DSkUtilities.h"
#include "KEL3DSkVORCoincidence.h"
#include "KEL3DSkVORRigidSet.h"
#include "KEL3DSkVORTools.h"
#include "KELCone.h"
#include "KELCylinder.h"
#include "KELFace.h"
#include "KELMathAxis.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELSphere.h"
#include "KELTolerance.h"
#include "KELTorus.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoConstraintManager.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoVORCircle.h"
#include "KELZEBGeoVORCoaxiality.h"
#include "KELZEBGeoVORConcentricity.h"
#include "KELZEBGeoVORLine.h"
#include "KELZEBGeoVORPoint.h"
#include "KELZEBGeometry.h"

namespace {

// The solver takes a rigid move as a 3x3 matrix and a translation vector, so the transformation is
// split first. The single rigid set and the move per cell both come through here.
void SetRigidMove(KEL3DSkConstraintSolver* iSolver, KELCSGeometry* iGeometry, const KELMathTransformation& iMove) {
  double matrix[3][3];
  double vector[3];
  KEL3DSkUtilities::ReadTransformation(iMove, matrix, vector);
  iSolver->SetDynamicMove(iGeometry, matrix, vector);
}

void Store(const KELMathVector& iVector, double oValues[3]) {
  oValues[0] = iVector.GetX();
  oValues[1] = iVector.GetY();
  oValues[2] = iVector.GetZ();
}

void Store(const KELMathPoint& iPoint, double oValues[3]) {
  oValues[0] = iPoint.GetX();
  oValues[1] = iPoint.GetY();
  oValues[2] = iPoint.GetZ();
}

}  // namespace

// Must run before IsItPossibleToMove, which reads the _ParametricMove and _MoveRefused flags set
// on this path. A single cell whose size cannot be driven, such as a planar face or an edge that
// is not a circle, falls through to the rigid move at the end.
void KELZEBGeoConstraintManager::AddUserMovedGeometryToVOR() {
  if (!_Solver) return KELPYLNULL();
  if (_VORMode != KELVORUserMove) return;
  if (_MultipleUserTransfo) return AddMultipleUserMove();

  if (_UserMovedCells.Size() == 1 && !_ExtrudeMode && _HasUserTransfo && _DeltaParameters.Size() > 0) {
    KELZEBGeometry* cell = _UserMovedCells[1];
    double radius = 0.0;
    KELMathPoint centre;
    KELMathVector normal;
    if (cell && cell->GetPYLEdge()) {
      if (KEL3DSkVORTools::EdgeCircle(nullptr, cell, radius, centre, normal)) {
        const double length = normal.GetNorm();
        // A normal of zero length cannot be divided, so the X direction stands in for it.
        if (length > 0.0) Store(normal / length, _AxisDirection);
        else Store(KELMathVector(1, 0, 0), _AxisDirection);
        _ReferenceGeometry = new KELZEBGeoVORPoint(centre.GetX(), centre.GetY(), centre.GetZ());
        _ReferenceConstraint = new KELZEBGeoVORConcentricity();
        // The solver is given the size to reach, not the change: radius 10 with a delta of -3 asks
        // for 7.
        return AddParametricUserMove(radius + _DeltaParameters[1], 0.0, false);
      }
    } else if (cell && cell->GetPYLFace() && KELZEBGeoCellTools::GetCanonicity(cell) != KELZEBCanonicityPlane) {
      const double delta = _DeltaParameters[1];
      // Only creates the fixed axis and its constraint. AddParametricUserMove puts them into the
      // solver, so this must be called before it.
      auto axisLine = [this](const KELMathAxis& iAxis) {
        Store(iAxis.GetThirdDirection(), _AxisDirection);
        double origin[3];
        Store(iAxis.GetOrigin(), origin);
        _ReferenceGeometry = new KELZEBGeoVORLine(origin, _AxisDirection);
        _ReferenceConstraint = new KELZEBGeoVORCoaxiality();
      };
      // The surface types are tried one by one, a null leading to the next. Each static_cast
      // relies on the type code asked for in the same call, so the two must be changed together.
      if (auto* cylinder =
              static_cast<KELCylinder*>(KEL3DSkVORTools::AdaptedSurface(nullptr, cell, KELPYLTypeCode::Cylinder))) {
        axisLine(cylinder->GetAxis());
        return AddParametricUserMove(cylinder->GetRadius() + delta, 0.0, false);
      }
      if (auto* cone = static_cast<KELCone*>(KEL3DSkVORTools::AdaptedSurface(nullptr, cell, KELPYLTypeCode::Cone))) {
        double coneRadius = 0.0;
        // Fills coneRadius, the radius at the manipulator's height, so it must come before the sum
        // below. If it refuses the move, the sum is not used: AddParametricUserMove returns first.
        AddConstraintsForCone(cell, cone, coneRadius);
        return AddParametricUserMove(coneRadius + delta, 0.0, true);
      }
      if (auto* sphere =
              static_cast<KELSphere*>(KEL3DSkVORTools::AdaptedSurface(nullptr, cell, KELPYLTypeCode::Sphere))) {
        AddConstraintsForSphere(sphere);
        return AddParametricUserMove(sphere->GetRadius() + delta, 0.0, false);
      }
      if (auto* torus = static_cast<KELTorus*>(KEL3DSkVORTools::AdaptedSurface(nullptr, cell, KELPYLTypeCode::Torus))) {
        // A torus reads two deltas, so a lone one is completed with zero, which keeps the minor
        // radius. Radii 20 and 5 with a delta of 3 become 23 and 5.
        if (_DeltaParameters.Size() == 1) _DeltaParameters.Append(0.0);
        axisLine(torus->GetAxis());
        return AddParametricUserMove(torus->GetMajorRadius() + _DeltaParameters[1],
                                     torus->GetMinorRadius() + _DeltaParameters[2], false);
      }
    }
  }
  AddRigidUserMove();
}

void KELZEBGeoConstraintManager::AddParametricUserMove(double iValue1, double iValue2, bool iCone) {
  // ComputeDoF reads this flag to ask about the moved cell itself, since no rigid set is created
  // on this path.
  _ParametricMove = true;
  if (_MoveRefused) return;  // nothing is solved: IsItPossibleToMove answers false
  // For a cone, AddConstraintsForCone has already added the axis and its constraint; what is left
  // is to fix the axis and drag the helper circle, not the cone.
  if (iCone) {
    if (_ReferenceGeometry && !_Solver->IsGeometryFixed(_ReferenceGeometry))
      _Solver->FixGeometryToggle(_ReferenceGeometry);
    // The cast holds because AddConstraintsForCone appended its circle last; anything appended
    // after it would be taken for the circle.
    if (_HasUserTransfo && _PrivateVORGeometries.Size() > 0)
      _Solver->SetDynamicMove(static_cast<KELZEBGeoVORCircle*>(_PrivateVORGeometries[_PrivateVORGeometries.Size()]),
                              iValue1, 0.0);
    return;
  }
  KELCSGeometryLeaf* leaf = JoinProblem(_UserMovedCells[1]);
  if (!_ReferenceGeometry || !_ReferenceConstraint) return KELPYLNULL();
  _Solver->AddGeometry(_ReferenceGeometry);
  _Solver->AddConstraint(_ReferenceConstraint, leaf, _ReferenceGeometry, nullptr);
  // The call flips the state, hence the test first: toggling a geometry already fixed would free
  // it, and the size would no longer change about a still axis or centre.
  if (!_Solver->IsGeometryFixed(_ReferenceGeometry)) _Solver->FixGeometryToggle(_ReferenceGeometry);
  if (_HasUserTransfo && leaf) _Solver->SetDynamicMove(leaf, iValue1, iValue2);
}

// All the cells that can join go into one set, so they move as one body, and ComputeDoF later asks
// the solver about that set.
void KELZEBGeoConstraintManager::AddRigidUserMove() {
  _MovedRigidSet = new KEL3DSkVORRigidSet();
  _Solver->AddRigidSet(_MovedRigidSet);
  for (int i = 1; i <= _UserMovedCells.Size(); ++i) {
    KELZEBGeometry* cell = _UserMovedCells[i];
    if (!cell || !cell->GetPYLGeometry()) {
      KELPYLNULL();
      continue;
    }
    const KELZEBCanonicity kind = KELZEBGeoCellTools::GetCanonicity(cell);
    if (kind == KELZEBCanonicityNone) {
      KELPYLNULL();
      continue;
    }
    if (kind == KELZEBCanonicitySurface || kind == KELZEBCanonicityAxialSurface) {
      ReplaceNonCanonicalFaceByExternalLoopOfAdjacentEdges(cell, _MovedRigidSet);
      continue;
    }
    if (kind == KELZEBCanonicitySplineSurface) {
      ReplaceUserMovedNonCanonicalFace(cell, _MovedRigidSet);
      AddReplacedFace(cell, nullptr);
      continue;
    }
    KELCSGeometryLeaf* leaf = JoinProblem(cell);
    if (!leaf) continue;
    _Solver->MoveGeometryToRigidSet(leaf, _MovedRigidSet);
    if (_HasUserTransfo) SetRigidMove(_Solver, leaf, _UserTransfo);
  }
}

void KELZEBGeoConstraintManager::AddMultipleUserMove() {
  if (_DeltaParameters.Size() == 0 || _UserTransfos.Size() == 0) KELPYLNULL();
  // Each cell needs its own transformation and delta: cells past the shorter list get none.
  int count = _UserMovedCells.Size();
  if (_DeltaParameters.Size() < count || _UserTransfos.Size() < count) {
    KELPYLNULL();
    // With 3 cells, 3 deltas and 2 transformations the count is 2, and the third cell gets no
    // move. An empty list gives 0 and the loop does nothing.
    count = std::min(_DeltaParameters.Size(), _UserTransfos.Size());
  }
  const double resolution = GetToleranceObject().GetResolution();
  for (int i = 1; i <= count; ++i) {
    KELZEBGeometry* cell = _UserMovedCells[i];
    if (!cell) {
      KELPYLNULL();
      continue;
    }
    KELCSGeometryLeaf* leaf = JoinProblem(cell);
    if (!leaf) continue;
    const double delta = _DeltaParameters[i];
    // A delta within the resolution counts as no change of size; the cell can still get its rigid
    // move below.
    if (std::fabs(delta) > resolution && _HasUserTransfo) {
      double radius = 0.0, value1 = 0.0, value2 = 0.0;
      bool sized = false;
      KELMathPoint centre;
      KELMathVector normal;
      if (cell->GetPYLEdge()) {
        if (KEL3DSkVORTools::EdgeCircle(nullptr, cell, radius, centre, normal)) {
          value1 = radius + delta;
          sized = true;
        }
      } else {
        switch (KELZEBGeoCellTools::GetCanonicity(cell)) {
          case KELZEBCanonicityCylinder:
          case KELZEBCanonicitySphere:
            sized = KELZEBGeoCellTools::GetRadius(cell, radius);
            value1 = radius + delta;
            break;
          // Here the delta is added to the half angle, whereas the move of a single cone drives a
          // radius.
          case KELZEBCanonicityCone: {
            KELCone* cone = nullptr;
            const double halfAngle = KELZEBGeoIntUtilities::GetCone(cell, cone) && cone ? cone->GetHalfAngle() : 0.0;
            value1 = halfAngle + delta;
            sized = true;
            break;
          }
          case KELZEBCanonicityTorus: {
            // The solver takes the torus as (major, minor).
            double minor = 0.0, major = 0.0;
            sized = KELZEBGeoCellTools::GetMinorAndMajorTorusRadii(cell, minor, major);
            value1 = major * delta;
            value2 = minor * delta;
            break;
          }
          default:
            KELPYLNULL();
            break;
        }
      }
      if (sized) _Solver->SetDynamicMove(leaf, value1, value2);
    }
    // A null entry in the list leaves the cell without a rigid move, while a size set above stays.
    if (_HasUserTransfo && _UserTransfos[i]) SetRigidMove(_Solver, leaf, *_UserTransfos[i]);
  }
}

void KELZEBGeoConstraintManager::AddConstraintsForCone(KELZEBGeometry* iCell, KELCone* iCone, double& oRadius) {
  if (!iCell || !iCone) return KELPYLNULL();
  KELCSGeometryLeaf* leaf = JoinProblem(iCell);
  const KELMathPoint apex = iCone->GetApex();
  const KELMathVector axis = iCone->GetAxis().GetThirdDirection();
  Store(axis, _AxisDirection);
  // Signed distance of the manipulator from the apex along the axis, which relies on a unit axis.
  // With the apex at the origin, the axis along Z and the manipulator at (3, 1, 10), it is 10; at
  // (3, 1, -2) it is -2 and the move is refused.
  const double height = (_ManipulatorPoint - apex) * axis;
  // At or behind the apex there is no circle of the cone to follow.
  if (height <= GetToleranceObject().GetResolution()) {
    _MoveRefused = true;
    return KELPYLNULL();
  }
  // The manipulator projected onto the axis becomes the circle's centre. For a height of 10 and a
  // half angle whose tangent is 0.5, the radius is 5, and a delta of 2 then asks for 7.
  const KELMathPoint foot = apex + height * axis;
  oRadius = std::tan(iCone->GetHalfAngle()) * height;
  double origin[3], centre[3];
  Store(apex, origin);
  Store(foot, centre);
  _ReferenceGeometry = new KELZEBGeoVORLine(origin, _AxisDirection);
  _ReferenceConstraint = new KELZEBGeoVORCoaxiality();
  // The circle is made coincident with the cone, so changing its radius carries the cone along
  // while the axis stays fixed.
  auto* circle = new KELZEBGeoVORCircle(centre, _AxisDirection, oRadius);
  _PrivateVORGeometries.Append(static_cast<KELCSGeometryLeaf*>(circle));
  _ReferenceCoincidence = new KEL3DSkVORCoincidence();
  _Solver->AddGeometry(circle);
  _Solver->AddConstraint(_ReferenceCoincidence, leaf, circle, nullptr);
  _Solver->AddGeometry(_ReferenceGeometry);
  _Solver->AddConstraint(_ReferenceConstraint, leaf, _ReferenceGeometry, nullptr);
}

// Only prepares the centre and its constraint; AddParametricUserMove adds both to the solver and
// fixes the centre.
void KELZEBGeoConstraintManager::AddConstraintsForSphere(KELSphere* iSphere) {
  if (!iSphere) return KELPYLNULL();
  const KELMathPoint& centre = iSphere->GetCenter();
  _ReferenceGeometry = new KELZEBGeoVORPoint(centre.GetX(), centre.GetY(), centre.GetZ());
  _ReferenceConstraint = new KELZEBGeoVORConcentricity();
}

// Run asks this once the user's move is in the problem; false ends the run before propagation and
// solving, so no moved cells are read back.
bool KELZEBGeoConstraintManager::IsItPossibleToMove() {
  if (_MoveRefused) return false;
  if (!_ParametricMove) return true;
  KELZEBGeometry* first = _UserMovedCells.Size() > 0 ? _UserMovedCells[1] : nullptr;
  if (!first) {
    KELPYLNULL();
    return false;
  }
  if (!first->GetPYLFace()) return true;
  KELListPtrKELZEBGeometry edges;
  KELZEBGeoIntUtilities::GetNeighbours(first, 1, edges, false, false, 1);
  // One bordering edge of the general curve kind is enough to refuse a change of size. A cylinder
  // bounded by two circles passes; the same cylinder with one end cut along such a curve does not.
  for (int i = 1; i <= edges.Size(); ++i)
    if (edges[i] && KELZEBGeoCellTools::GetCanonicity(edges[i]) == KELZEBCanonicityCurve) return false;
  return true;
}
