/*
 * Answers geometric questions about the modeller cell behind a KELZEBGeometry: its canonical
 * shape, axis, centre, radius, ends and normals. Classification comes first, since the kind it
 * returns decides which surface or curve casts the later steps may make. Each query reports
 * success as a bool, and its outputs are meaningful only when that is true, because some are
 * written before the last check. The overloads taking an instance path run the plain query in the
 * cell's own frame and then pass the results through TransformInput. Nothing is kept between
 * calls.
 */
#include "KELZEBGeoCellTools.h"

#include <cmath>

#include "KEL3DSkUtilities.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELCone.h"
#include "KELCurve.h"
#include "KELSurface.h"
#include "KELCylinder.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELMathCircle.h"
#include "KELMathLine.h"
#include "KELMathPlane.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELSphere.h"
#include "KELSurLimits.h"
#include "KELTolerance.h"
#include "KELTopTools.h"
#include "KELTorus.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCellNavigator.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstancePath.h"

namespace {

namespace TC = KELPYLTypeCode;

// Preset of the plane-line intersection outputs.
constexpr double KELUnsetParam = 99.0;

const KELCell* CellOf(KELZEBGeometry* iCell) { return iCell ? iCell->GetPYLCell() : nullptr; }

// The cell must be non-null and already known to be an edge, since the cast is unchecked. An edge
// whose geometry is missing or is not a Curve gives null.
KELCurve* CurveOf(const KELCell* iCell) {
  const KELGeometry* curve = static_cast<const KELEdge*>(iCell)->GetCurve();
  return curve && curve->IsATypeOf(TC::Curve) ? const_cast<KELCurve*>(static_cast<const KELCurve*>(curve)) : nullptr;
}

// Works only on a cell of dimension 2, as the cast is unchecked. The result can be null, and a
// caller that has not classified the cell first has to test it.
const KELSurface* SurfaceOf(const KELCell* iCell) {
  return static_cast<const KELSurface*>(static_cast<const KELFace*>(iCell)->GetSurface());
}

// Takes a non-null surface and never returns null: a surface without a basic surface is its own
// basis. Type tests and downcasts go through here, so that both look at the same object.
const KELSurface* BasisOf(const KELSurface* iSurface) {
  const KELSurface* b = iSurface->GetBasicSurface();
  return b ? b : iSurface;
}

struct CircleData {
  double Radius = 0.0;
  KELMathPoint Centre;
  KELMathVector Normal;
};

// The radius is handed straight to IsCircle, while centre and normal are copied only on success,
// so oData must not be read after a false answer. The cell has to be an edge.
bool RecogniseCircle(const KELCell* iEdge, CircleData& oData) {
  double cx = 0.0, cy = 0.0, cz = 0.0, nx = 0.0, ny = 0.0, nz = 0.0;
  if (!KEL3DSkUtilities::IsCircle(CurveOf(iEdge), oData.Radius, cx, cy, cz, nx, ny, nz, nullptr,
                                  static_cast<KELSurface*>(nullptr)))
    return false;
  oData.Centre = KELMathPoint(cx, cy, cz);
  oData.Normal = KELMathVector(nx, ny, nz);
  return true;
}

// Sorts by dimension first, then by the type of curve or basis surface, with the first match
// winning. Null and anything that is not a Cell give None. iWithExtruded decides whether an
// extruded surface counts as a spline surface or as a plain one.
KELZEBCanonicity Classify(KELGeometry* iCell, bool iWithExtruded) {
  if (!iCell || !iCell->IsATypeOf(TC::Cell)) return KELZEBCanonicityNone;
  const auto* cell = static_cast<const KELCell*>(iCell);
  switch (cell->GetDimension()) {
    case 0:
      return KELZEBCanonicityVertex;
    case 1: {
      KELCurve* curve = CurveOf(cell);
      // The line test runs before the circle test; an edge that passes neither is a plain Curve,
      // so an edge never ends up as None.
      if (KEL3DSkUtilities::IsCanonicalLine(curve, nullptr)) return KELZEBCanonicityLine;
      CircleData circle;
      return RecogniseCircle(cell, circle) ? KELZEBCanonicityCircle : KELZEBCanonicityCurve;
    }
    case 2: {
      const KELSurface* s = SurfaceOf(cell);
      // A face without a surface is still reported as a Surface, and the kinds that lead to a
      // downcast are reached only with a real surface. That is why callers may use SurfaceOf
      // unchecked after seeing such a kind.
      if (!s) return KELZEBCanonicitySurface;
      const KELSurface* b = BasisOf(s);
      if (b->IsATypeOf(TC::Plane)) return KELZEBCanonicityPlane;
      if (b->IsATypeOf(TC::Cylinder)) return KELZEBCanonicityCylinder;
      if (b->IsATypeOf(TC::Cone)) return KELZEBCanonicityCone;
      if (b->IsATypeOf(TC::Sphere)) return KELZEBCanonicitySphere;
      if (b->IsATypeOf(TC::Torus)) return KELZEBCanonicityTorus;
      if (b->IsATypeOf(TC::AxialSurface)) return KELZEBCanonicityAxialSurface;
      if (b->IsATypeOf(TC::SplineSurface)) return KELZEBCanonicitySplineSurface;
      if (iWithExtruded && b->IsATypeOf(TC::ExtrudedSurface)) return KELZEBCanonicitySplineSurface;
      return KELZEBCanonicitySurface;
    }
    default:
      return KELZEBCanonicityNone;
  }
}

// The axis frame of a face whose basis is a cylinder, cone (origin at the
// apex) or torus; false for another surface.
bool FaceAxis(const KELCell* iFace, KELMathVector& oFirst, KELMathVector& oSecond, KELMathVector& oThird,
              KELMathPoint& oOrigin) {
  const KELSurface* s = SurfaceOf(iFace);
  if (!s) {
    KELPYLNULL();
    return false;
  }
  const KELSurface* b = BasisOf(s);
  // Planes and spheres stop here; GetOrigin deals with the sphere itself.
  if (!b->IsATypeOf(TC::Cylinder) && !b->IsATypeOf(TC::Cone) && !b->IsATypeOf(TC::Torus)) return false;
  b->GetAxis(oOrigin, oFirst, oSecond, oThird);
  // Has to follow GetAxis, which writes oOrigin as well.
  if (b->IsATypeOf(TC::Cone)) oOrigin = static_cast<const KELCone*>(b)->GetApex();
  return true;
}

// The face's reference parameter, as the modeller gives it.
bool ReferenceParam(KELFace* iFace, KELSurParam& oParam) { return iFace && iFace->GetReferenceParam(oParam); }

// The unit vector from the line through iOrigin along iAxis to iPoint, in
// the plane through iPoint normal to the axis.
bool RadialDirection(const KELMathPoint& iOrigin, const KELMathVector& iAxis, const KELMathPoint& iPoint,
                     KELMathVector& oNormal) {
  // Cuts the axis line with the plane through iPoint normal to it. The cut is the foot of the
  // perpendicular from iPoint, and the vector from there to iPoint is the radial direction once
  // normalised.
  KELMathPlane normalPlane;
  KELMathVector first, second;
  const KELMathDirection axis(iAxis);
  // Any two directions orthogonal to the axis span the plane normal to it.
  first = std::fabs(axis.GetX()) < 0.9 ? axis ^ KELMathVector(1, 0, 0) : axis ^ KELMathVector(0, 1, 0);
  // The 0.9 test keeps the cross product well away from zero: for a unit axis, first has a length
  // of at least about 0.43. With axis (0,0,1), x is 0, so first is (0,1,0) and second is (-1,0,0).
  second = axis ^ first;
  if (normalPlane.Set(iPoint, first, second) != 0) return false;
  double t = KELUnsetParam, u = KELUnsetParam, v = KELUnsetParam;
  if (normalPlane.Intersect(KELMathLine(iOrigin, iAxis), t, u, v, KELGetDefaultTolerance()) != 1) return false;
  // The line is built from the same origin and axis as in the intersection, so t keeps its
  // meaning. With the Z axis through (0,0,0) and the point (3,4,5), the foot is (0,0,5), the
  // difference (3,4,0) and the result (0.6,0.8,0).
  oNormal = iPoint - KELMathLine(iOrigin, iAxis).EvalPoint(t);
  // A point on the axis has no radial direction.
  return SUCCEEDED(oNormal.Normalize());
}

// The side of a cell's face in its shell within the model body's modeller
// body; 2 when there is none.
short ShellSide(const KELBody* iBody, const KELCell* iCell) {
  short side = KELOrientationNone;
  // The return value is not used: a cell without a shell is told by the side, which callers test
  // with IsSide.
  if (iBody) KELTopTools::GetShell(iBody, iCell, &side);
  return side;
}

// iCell must not be null; only a missing body is handled, by answering null.
const KELBody* ModellerBodyOf(KELZEBGeometry* iCell) {
  const KELZEBBody* body = iCell->GetBody();
  return body ? body->GetPYLBody() : nullptr;
}

// Orientations are used as factors on normals, and only these two values make sense as a sign.
// Callers therefore multiply and let this test decide whether the product counts.
bool IsSide(short iSide) { return iSide == KELOrientationPlus || iSide == KELOrientationMinus; }

}  // namespace

// Differs from the modeller overload on extruded surfaces, which are spline surfaces here and
// plain surfaces there. GetCenter relies on this one: it refuses plain surfaces, so an extruded
// face still gets a centre.
KELZEBCanonicity KELZEBGeoCellTools::GetCanonicity(KELZEBGeometry* iCell) {
  return iCell ? Classify(iCell->GetPYLGeometry(), true) : KELZEBCanonicityNone;
}

KELZEBCanonicity KELZEBGeoCellTools::GetCanonicity(KELGeometry* iCell) { return Classify(iCell, false); }

// A face gives the third vector of its axis frame and the frame's origin; a circular edge gives
// its normal and centre. Vertices, other edges and faces on other surfaces answer false.
bool KELZEBGeoCellTools::GetAxis(KELZEBGeometry* iCell, KELMathPoint& oOrigin, KELMathVector& oDirection) {
  const KELCell* cell = CellOf(iCell);
  if (!cell) return false;
  if (cell->GetDimension() == 2) {
    KELMathVector first, second;
    return FaceAxis(cell, first, second, oDirection, oOrigin);
  }
  if (cell->GetDimension() != 1) return false;
  CircleData circle;
  if (!RecogniseCircle(cell, circle)) return false;
  oOrigin = circle.Centre;
  oDirection = circle.Normal;
  return true;
}

bool KELZEBGeoCellTools::GetAxis(KELZEBGeometry* iCell, KELMathVector& oFirst, KELMathVector& oSecond,
                                 KELMathVector& oThird, KELMathPoint& oOrigin) {
  const KELCell* cell = CellOf(iCell);
  if (!cell) return false;
  if (cell->GetDimension() == 2) return FaceAxis(cell, oFirst, oSecond, oThird, oOrigin);
  if (cell->GetDimension() != 1) return false;
  CircleData circle;
  if (!RecogniseCircle(cell, circle)) return false;
  oOrigin = circle.Centre;
  oThird = circle.Normal;
  // Recognition yields a centre and a normal but no directions within the circle's plane, so those
  // two are read from the math circle of the same cell.
  KELMathCircle exact;
  KELZEBGeoIntUtilities::GetMathCircle(iCell, exact, nullptr);
  exact.GetDirections(oFirst, oSecond);
  return true;
}

// Gives a representative point on the cell rather than a centre of symmetry. For a circular edge
// this is a point on the circle; the circle's own centre comes from GetAxis or GetOrigin.
bool KELZEBGeoCellTools::GetCenter(KELZEBGeometry* iCell, KELMathPoint& oCenter) {
  const KELZEBCanonicity kind = GetCanonicity(iCell);
  const KELCell* cell = CellOf(iCell);
  switch (kind) {
    // A null iCell is classified as None and leaves here, so the other cases can use the cell
    // without testing it.
    case KELZEBCanonicityNone:
    case KELZEBCanonicitySurface:
      return false;
    case KELZEBCanonicityVertex:
      return KELZEBGeoIntUtilities::GetMathPoint(iCell, oCenter);
    case KELZEBCanonicityLine:
    case KELZEBCanonicityCircle:
    case KELZEBCanonicityCurve: {
      const auto* edge = static_cast<const KELEdge*>(cell);
      const KELCurve* curve = CurveOf(cell);
      if (!curve) return false;
      // Halfway in parameter, which need not be halfway in length: an edge running from 2 to 10 is
      // evaluated at 6.
      oCenter = curve->EvalPoint(0.5 * (edge->GetStartParam() + edge->GetEndParam()));
      return true;
    }
    default: {
      KELSurParam p;
      if (!ReferenceParam(iCell->GetPYLFace(), p)) return false;
      // The point is evaluated on the face's own surface, not on its basis, because the reference
      // parameter belongs to the face.
      oCenter = SurfaceOf(cell)->EvalPoint(p.GetU(), p.GetV());
      return true;
    }
  }
}

bool KELZEBGeoCellTools::GetOrigin(KELZEBGeometry* iCell, KELMathPoint& oOrigin) {
  if (!iCell) {
    KELPYLNULL();
    return false;
  }
  // The sphere is treated apart because FaceAxis refuses it. All other kinds go to GetAxis, so a
  // cone answers its apex, a circle its centre and a plane false.
  if (GetCanonicity(iCell) == KELZEBCanonicitySphere) {
    const KELFace* face = iCell->GetPYLFace();
    if (!face) {
      KELPYLNULL();
      return false;
    }
    oOrigin = static_cast<const KELSphere*>(BasisOf(SurfaceOf(face)))->GetCenter();
    return true;
  }
  KELMathVector direction;
  return GetAxis(iCell, oOrigin, direction);
}

// oPoints must have room for two points. The edge's vertices are found by a navigator that lives
// in the cell's container, so a cell without a container answers false.
bool KELZEBGeoCellTools::GetEdgeExtremities(KELZEBGeometry* iCell, KELMathPoint* const oPoints) {
  const KELZEBCanonicity kind = GetCanonicity(iCell);
  if (!oPoints || (kind != KELZEBCanonicityLine && kind != KELZEBCanonicityCircle && kind != KELZEBCanonicityCurve))
    return false;
  KELZEBGeoContainer* container = iCell->GetZEBGeoContainer();
  KELZEBGeoCellNavigator* navigator = container ? KELZEBGeoCellNavigator::Create(container) : nullptr;
  if (!navigator) return false;
  KELListPtrKELZEBGeometry start, vertices;
  start.Append(iCell);
  // The starting cells and the wanted dimension, 0 for vertices, have to be set before Run; the
  // result can be read only after it.
  navigator->SetCells(start);
  navigator->SetDimension(0);
  navigator->Run();
  navigator->GetResult(vertices);
  // Deleted before the count is tested, so that every way out below leaves no navigator behind.
  delete navigator;
  // An edge closed on one vertex has no two distinct ends.
  if (vertices.Size() != 2) return false;
  // The list counts from 1 and the array from 0. Both points are attempted even if the first
  // fails, and the answer is true only when both succeed.
  const bool first = GetCenter(vertices[1], oPoints[0]);
  return GetCenter(vertices[2], oPoints[1]) && first;
}

bool KELZEBGeoCellTools::GetRadius(KELZEBGeometry* iCell, double& oRadius) {
  if (!iCell) {
    KELPYLNULL();
    return false;
  }
  const KELZEBCanonicity kind = GetCanonicity(iCell);
  if (kind == KELZEBCanonicityCircle) {
    const KELEdge* edge = iCell->GetPYLEdge();
    if (!edge) {
      KELPYLNULL();
      return false;
    }
    CircleData circle;
    if (!RecogniseCircle(edge, circle)) return false;
    oRadius = circle.Radius;
    return true;
  }
  // Only circles, cylinders and spheres have a single radius here; a cone answers false, and a
  // torus has its own method for its two radii.
  if (kind != KELZEBCanonicityCylinder && kind != KELZEBCanonicitySphere) return false;
  const KELFace* face = iCell->GetPYLFace();
  if (!face) {
    KELPYLNULL();
    return false;
  }
  // The casts below are sound because the kind was derived from this same basis surface.
  const KELSurface* b = BasisOf(SurfaceOf(face));
  oRadius = kind == KELZEBCanonicityCylinder ? static_cast<const KELCylinder*>(b)->GetRadius()
                                             : static_cast<const KELSphere*>(b)->GetRadius();
  return true;
}

// The minor radius comes first in the argument list; both are doubles, so swapped arguments would
// compile unnoticed.
bool KELZEBGeoCellTools::GetMinorAndMajorTorusRadii(KELZEBGeometry* iCell, double& oMinor, double& oMajor) {
  if (!iCell) {
    KELPYLNULL();
    return false;
  }
  if (GetCanonicity(iCell) != KELZEBCanonicityTorus) return false;
  const KELFace* face = iCell->GetPYLFace();
  if (!face) {
    KELPYLNULL();
    return false;
  }
  const auto* torus = static_cast<const KELTorus*>(BasisOf(SurfaceOf(face)));
  oMinor = torus->GetMinorRadius();
  oMajor = torus->GetMajorRadius();
  return true;
}

// Handles planes and cylinders only. A plane's normal is the same everywhere and ignores iPoint; a
// cylinder's is the radial direction at iPoint.
bool KELZEBGeoCellTools::GetNormal(KELZEBGeometry* iCell, KELMathPoint& iPoint, KELMathVector& oNormal,
                                   bool iShellOriented) {
  if (!iCell) return false;
  bool computed = false;
  const KELZEBCanonicity kind = GetCanonicity(iCell);
  if (kind == KELZEBCanonicityPlane) {
    KELMathPlane plane;
    short o = KELOrientationNone;
    KELZEBGeoIntUtilities::GetMathPlane(iCell, plane, &o);
    // The mathematical plane has a direction of its own; the orientation delivered with it turns
    // the normal to the side of the face.
    oNormal = KELMathVector(plane.GetNormal()) * static_cast<double>(o);
    computed = IsSide(o);
  } else if (kind == KELZEBCanonicityCylinder) {
    KELMathPoint origin;
    KELMathVector axis;
    if (GetAxis(iCell, origin, axis) && RadialDirection(origin, axis, iPoint, oNormal)) {
      // RadialDirection points away from the axis, whichever way the face looks, so the
      // orientation of the face on its surface is applied afterwards.
      short o = KELOrientationNone;
      if (const KELFace* face = iCell->GetPYLFace()) face->GetSurface(&o);
      oNormal *= static_cast<double>(o);
      computed = IsSide(o);
    }
  }
  if (!iShellOriented) return computed;
  const short side = ShellSide(ModellerBodyOf(iCell), iCell->GetPYLCell());
  // The side in the shell is a second factor on top of the face's orientation. Without a valid
  // side the product is meaningless and the answer is false.
  oNormal *= static_cast<double>(side);
  return computed && IsSide(side);
}

// Gives the direction from the circle's axis towards iPoint, not the normal of the circle's plane.
// iPoint may lie off that plane, but a point on the axis answers false.
bool KELZEBGeoCellTools::GetNormalToCircle(KELZEBGeometry* iCell, KELMathPoint& iPoint, KELMathVector& oNormal) {
  const KELEdge* edge = iCell ? iCell->GetPYLEdge() : nullptr;
  if (!edge) return false;
  CircleData circle;
  circle.Radius = -1.0;
  return RecogniseCircle(edge, circle) && RadialDirection(circle.Centre, circle.Normal, iPoint, oNormal);
}

bool KELZEBGeoCellTools::GetFaceCenterAndNormal(KELBody* iBody, KELFace* iFace, KELMathPoint& oCenter,
                                                KELMathVector& oNormal) {
  if (!iFace) return false;
  KELSurParam p;
  const KELSurface* s = SurfaceOf(iFace);
  // The same parameter serves the point and the normal, so the normal returned is the one at the
  // returned centre.
  if (!s || !ReferenceParam(iFace, p)) return false;
  oCenter = s->EvalPoint(p.GetU(), p.GetV());
  KELMathDirection normal;
  if (!iFace->GetNormal(p, normal, 1)) return false;
  oNormal = normal;
  // A null body leaves the face's own normal. With a body, the face must have a shell there and a
  // proper side, or the call fails although both outputs are already written.
  if (iBody) {
    short side = KELOrientationNone;
    if (!KELTopTools::GetShell(iBody, iFace, &side) || !IsSide(side)) return false;
    oNormal *= static_cast<double>(side);
  }
  return true;
}

bool KELZEBGeoCellTools::GetFaceCenterAndNormal(KELZEBGeometry* iCell, KELMathPoint& oCenter, KELMathVector& oNormal,
                                                bool iShellOriented) {
  KELFace* face = iCell ? iCell->GetPYLFace() : nullptr;
  if (!face) return false;
  // A null body tells the other overload not to apply a shell side.
  KELBody* body = iShellOriented ? const_cast<KELBody*>(ModellerBodyOf(iCell)) : nullptr;
  return GetFaceCenterAndNormal(body, face, oCenter, oNormal);
}

bool KELZEBGeoCellTools::GetTangentPlaneAtCenter(KELZEBGeometry* iCell, KELMathPlane& oPlane) {
  KELFace* face = iCell ? iCell->GetPYLFace() : nullptr;
  const KELSurface* s = face ? SurfaceOf(face) : nullptr;
  KELSurParam p;
  if (!s || !ReferenceParam(face, p)) return false;
  KELMathPoint point;
  // The two first derivatives at the reference point span the tangent plane, so they also fix its
  // in-plane directions. A non-zero code from Set means they gave no plane.
  KELMathVector du, dv;
  if (!s->Eval(p, &point, &du, &dv)) return false;
  return oPlane.Set(point, du, dv) == 0;
}

bool KELZEBGeoCellTools::GetAxis(KELZEBInstancePath* iPath, KELZEBGeometry* iCell, KELMathPoint& oOrigin,
                                 KELMathVector& oDirection) {
  if (!GetAxis(iCell, oOrigin, oDirection)) return false;
  // Without a path the results stay in the cell's own frame. With one, a negative code means
  // failure, and a failed direction leaves the origin untransformed.
  if (!iPath) return true;
  if (iPath->TransformInput(oDirection, 0) < 0) return false;
  return iPath->TransformInput(oOrigin, 0) >= 0;
}

bool KELZEBGeoCellTools::GetAxis(KELZEBInstancePath* iPath, KELZEBGeometry* iCell, KELMathVector& oFirst,
                                 KELMathVector& oSecond, KELMathVector& oThird, KELMathPoint& oOrigin) {
  if (!GetAxis(iCell, oFirst, oSecond, oThird, oOrigin)) return false;
  if (!iPath) return true;
  // The first code other than 0 ends the transformations.
  for (KELMathVector* v : {&oFirst, &oSecond, &oThird}) {
    const int code = iPath->TransformInput(*v, 0);
    if (code != 0) return code > 0;
  }
  // Reached only when all three vectors returned 0.
  return iPath->TransformInput(oOrigin, 0) >= 0;
}

bool KELZEBGeoCellTools::GetCenter(KELZEBInstancePath* iPath, KELZEBGeometry* iCell, KELMathPoint& oCenter) {
  if (!GetCenter(iCell, oCenter)) return false;
  return !iPath || iPath->TransformInput(oCenter, 0) >= 0;
}

bool KELZEBGeoCellTools::GetEdgeExtremities(KELZEBInstancePath* iPath, KELZEBGeometry* iCell,
                                            KELMathPoint* const oPoints) {
  if (!GetEdgeExtremities(iCell, oPoints)) return false;
  if (!iPath) return true;
  // Both are attempted; either failing answers false.
  const bool first = iPath->TransformInput(oPoints[0], 0) >= 0;
  return iPath->TransformInput(oPoints[1], 0) >= 0 && first;
}

// iPoint is expected in the cell's own frame: only the resulting normal goes through the path.
bool KELZEBGeoCellTools::GetNormal(KELZEBInstancePath* iPath, KELZEBGeometry* iCell, KELMathPoint& iPoint,
                                   KELMathVector& oNormal, bool iShellOriented) {
  if (!GetNormal(iCell, iPoint, oNormal, iShellOriented)) return false;
  return !iPath || iPath->TransformInput(oNormal, 0) >= 0;
}

// As with GetNormal, iPoint is read in the cell's own frame and only oNormal is transformed.
bool KELZEBGeoCellTools::GetNormalToCircle(KELZEBInstancePath* iPath, KELZEBGeometry* iCell, KELMathPoint& iPoint,
                                           KELMathVector& oNormal) {
  if (!GetNormalToCircle(iCell, iPoint, oNormal)) return false;
  return !iPath || iPath->TransformInput(oNormal, 0) >= 0;
}
