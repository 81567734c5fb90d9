// The drag's manipulator point (kept on the selection as it moves or
// changes size) and the degrees of freedom the host should offer first.
#include <cmath>

#include "KELCell.h"
#include "KELCone.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELMathPlane.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELZEBDoFImp.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoDragExt.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"

// Keeps the manipulator point on the selected geometry and picks the degrees of freedom to offer
// first. SetManipulatorPoint records the geometry's axis and sizes before the run. After a run
// with a delta, GetManipulatorPoint reads them again and moves the point by the difference. Both
// go through ReadAxisAndSizes, so the two readings can be compared: one size for a circle,
// cylinder, cone or sphere, two for a torus, and false for other kinds. GetPrivilegedDoF is
// separate and uses the dragged cells and the stored degrees of freedom.
bool KELZEBGeoDragExt::ReadAxisAndSizes(KELZEBGeometry* iGeometry, const KELMathPoint& iPoint, KELMathAxis& oAxis,
                                        KELRawColldouble& oSizes) {
  oSizes.RemoveAll(KELCollec::ReleaseAllocation);
  KELMathVector d1, d2, d3;
  KELMathPoint o;
  const KELZEBCanonicity kind = KELZEBGeoCellTools::GetCanonicity(iGeometry);
  switch (kind) {
    case KELZEBCanonicityCircle:
    case KELZEBCanonicityCylinder:
    case KELZEBCanonicityTorus: {
      if (!KELZEBGeoCellTools::GetAxis(iGeometry, d1, d2, d3, o)) return false;
      oAxis = KELMathAxis(o, d1, d2, d3);
      if (kind == KELZEBCanonicityTorus) {
        double minor = 0.0, major = 0.0;
        if (!KELZEBGeoCellTools::GetMinorAndMajorTorusRadii(iGeometry, minor, major)) return false;
        oSizes.Append(minor);
        oSizes.Append(major);
      } else {
        double r = 0.0;
        if (!KELZEBGeoCellTools::GetRadius(iGeometry, r)) return false;
        oSizes.Append(r);
      }
      return true;
    }
    case KELZEBCanonicityCone: {
      // Both ends are measured the same way, from the apex, so a point a
      // little off the surface does not jump.
      KELCone* cone = nullptr;
      if (!KELZEBGeoCellTools::GetAxis(iGeometry, d1, d2, d3, o)) return false;
      if (!KELZEBGeoIntUtilities::GetCone(iGeometry, cone) || !cone) return false;
      const KELMathPoint apex = cone->GetApex();
      const KELMathVector n = d3 * (1.0 / d3.GetNorm());
      // Drops the point onto the cone's axis. With the apex at the origin, the axis along Z and
      // the point at (2,0,3), q is (0,0,3).
      const KELMathPoint q = apex + ((iPoint - apex) * n) * n;
      oAxis = KELMathAxis(q, d1, d2, d3);
      // The cone's radius at the height of q: a half angle of 45 degrees and a distance of 3 from
      // the apex give 3.
      oSizes.Append(std::tan(cone->GetHalfAngle()) * (q - apex).GetNorm());
      return true;
    }
    case KELZEBCanonicitySphere: {
      double r = 0.0;
      if (!KELZEBGeoCellTools::GetOrigin(iGeometry, o) || !KELZEBGeoCellTools::GetRadius(iGeometry, r)) return false;
      // A sphere has no axis of its own, so the fixed X, Y and Z directions serve for both
      // readings.
      oAxis = KELMathAxis(o, KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1));
      oSizes.Append(r);
      return true;
    }
    default:
      return false;
  }
}

// The cells must be set first: a geometry that is not in _InputCellsToDrag is dropped, and the
// point is then returned just as it is stored.
void KELZEBGeoDragExt::SetManipulatorPoint(KELMathPoint& iPoint, KELZEBGeometry* iGeometry) {
  _ManipulatorPoint = iPoint;
  _ManipulatorGeometry = iGeometry;
  _ManipulatorSizes.RemoveAll(KELCollec::ReleaseAllocation);
  _ManipulatorMoved = false;
  KELTry {
    if (!iGeometry || !_InputCellsToDrag.Locate(iGeometry, 1)) {
      _ManipulatorGeometry = nullptr;
    } else {
      KELMathAxis axis;
      KELRawColldouble sizes;
      // If the geometry can't be read, the sizes stay empty, and GetManipulatorPoint takes that as
      // a sign to leave the point alone.
      if (ReadAxisAndSizes(iGeometry, iPoint, axis, sizes)) {
        _ManipulatorAxis = axis;
        _ManipulatorSizes = sizes;
      }
    }
  }
  KELCatch(KELError, error) { Flush(error); }
  KELEndTry
}

KELMathPoint KELZEBGeoDragExt::GetManipulatorPoint() {
  KELTry {
    if (!_ManipulatorGeometry || !HasDelta() || _InstancePaths.Size() > 0) return _ManipulatorPoint;
    // No size recorded, or the moved point already computed for this run:
    // the stored point.
    if (_ManipulatorSizes.Size() == 0 || _ManipulatorMoved) return _ManipulatorPoint;
    KELMathAxis now;
    KELRawColldouble sizes;
    if (!ReadAxisAndSizes(_ManipulatorGeometry, _ManipulatorPoint, now, sizes)) return _ManipulatorPoint;
    const KELMathAxis& before = _ManipulatorAxis;
    const KELMathVector n(before.GetThirdDirection().GetX(), before.GetThirdDirection().GetY(),
                          before.GetThirdDirection().GetZ());
    const KELMathVector shift = now.GetOrigin() - before.GetOrigin();
    KELMathPoint p = _ManipulatorPoint;
    if (_ManipulatorSizes.Size() == 1 && sizes.Size() == 1 && _ManipulatorSizes[1] != 0.0) {
      // The foot of the point on the old axis; only the distance from it is scaled. With the axis
      // along Z, the point at (2,0,5) and a radius going from 2 to 3, c is (0,0,5), k is 1.5 and
      // the point becomes (3,0,5) before the shift.
      const KELMathPoint c = before.GetOrigin() + ((p - before.GetOrigin()) * n) * n;
      const double k = sizes[1] / _ManipulatorSizes[1];
      p = c + k * (p - c) + shift;
    } else if (_ManipulatorSizes.Size() == 2 && sizes.Size() == 2 && _ManipulatorSizes[1] != 0.0 &&
               _ManipulatorSizes[2] != 0.0) {
      const KELMathVector w = p - before.GetOrigin();
      // Splits the offset into a height along the axis and a part across it: (6,0,1) about Z gives
      // h = 1, r = (6,0,0) and a = (0,0,1).
      const double h = n * w;
      const KELMathVector r = w - h * n;
      const KELMathVector a = h * n;
      const double l = r.GetNorm();
      // A point on the axis has no direction across it, so the zero vector avoids a division by 0.
      const KELMathVector c = l != 0.0 ? (_ManipulatorSizes[1] / l) * r : KELMathVector(0, 0, 0);
      const double k1 = sizes[1] / _ManipulatorSizes[1];
      const double k2 = sizes[2] / _ManipulatorSizes[2];
      p = now.GetOrigin() + c + k2 * (r - c) + k1 * a;
    }
    _ManipulatorPoint = p;
    _ManipulatorMoved = true;
    return _ManipulatorPoint;
  }
  KELCatch(KELError, error) {
    Flush(error);
    // The fallback is stored as well as returned, so it replaces the point that was set.
    _ManipulatorPoint = KELMathPoint(0.0, 0.0, 0.0);
    return _ManipulatorPoint;
  }
  KELEndTry
}

KELZEBDoF* KELZEBGeoDragExt::GetPrivilegedDoF() {
  if (_AreThereOnlyBodies) {
    if (!_DoF) return KELPYLNULL(), nullptr;
    // A clone, so that this result and the one from GetDoF can be deleted independently by whoever
    // takes them.
    _PrivilegedDoF = _DoF->Clone();
    _PrivilegedDoFGiven = true;
    return _PrivilegedDoF;
  }
  KELListPtrKELZEBGeometry touching, outside;
  KELRawCollint indices;
  KELZEBGeoIntUtilities::GetContactCells(_CellsToDrag, touching, outside, indices);
  KELFace* only = nullptr;
  bool oneFace = outside.Size() > 0;
  for (int i = 1; i <= outside.Size(); ++i) {
    KELGeometry* pyl = outside[i] ? outside[i]->GetPYLGeometry() : nullptr;
    // One outside cell without a geometry ends the call with null, even if the others share a
    // face.
    if (!pyl) return KELPYLNULL(), nullptr;
    auto* face = dynamic_cast<KELFace*>(pyl);
    // Every outside cell must be the same face. Two different faces, or a cell that is not a face,
    // lead to the plain clone at the end.
    if (!face || (only && only != face)) oneFace = false;
    if (face && !only) only = face;
  }
  KELPlane* plane = oneFace && only ? dynamic_cast<KELPlane*>(only->GetSurface()) : nullptr;
  if (plane) {
    const KELMathPlane& p = plane->GetMathPlane();
    const KELVORDOFStatus statuses[6] = {static_cast<KELVORDOFStatus>(1), static_cast<KELVORDOFStatus>(1),
                                         static_cast<KELVORDOFStatus>(0), static_cast<KELVORDOFStatus>(0),
                                         static_cast<KELVORDOFStatus>(0), static_cast<KELVORDOFStatus>(0)};
    double rows[6][7] = {};
    // The first two rows hold the plane's own directions and the rest stay zero: a plane spanned
    // by X and Y gives (1,0,0) and (0,1,0). The drag is thus offered within the plane.
    rows[0][0] = p.GetFirstDirection().GetX();
    rows[0][1] = p.GetFirstDirection().GetY();
    rows[0][2] = p.GetFirstDirection().GetZ();
    rows[1][0] = p.GetSecondDirection().GetX();
    rows[1][1] = p.GetSecondDirection().GetY();
    rows[1][2] = p.GetSecondDirection().GetZ();
    _PrivilegedDoF = new KELZEBDoFImp(2, 0, 0, statuses, rows);
    _PrivilegedDoF->PostProcess(_SketchCells);
    _PrivilegedDoFGiven = true;
    return _PrivilegedDoF;
  }
  // With no common plane the stored result is offered as it is; the answer is null when no run has
  // left one.
  _PrivilegedDoF = _DoF ? _DoF->Clone() : nullptr;
  _PrivilegedDoFGiven = true;
  return _PrivilegedDoF;
}
