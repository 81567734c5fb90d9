// Geometric queries on model cells: the maths shapes behind vertices, edges
// and faces, and the tolerant comparisons of vectors, planes and circles.
#include <algorithm>
#include <cmath>
#include <vector>

#include "KELCircle.h"
#include "KELCone.h"
#include "KELCylinder.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELFace.h"
#include "KELLine.h"
#include "KELMathCircle.h"
#include "KELMathLine.h"
#include "KELMathPlane.h"
#include "KELPCurve.h"
#include "KELPLine.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSphere.h"
#include "KELSurLimits.h"
#include "KELTolerance.h"
#include "KELTorus.h"
#include "KELVertex.h"
#include "KELZEBGeoCellNavigator.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstancePath.h"

namespace {

namespace TC = KELPYLTypeCode;

// The canonicity of a circle, the only kind the circle search compares.
constexpr int KELCircleKind = 3;

// A null vertex, or a vertex without a point, gives false before oPoint is touched, so callers can
// pass the result of GetPYLVertex or GetStartVertex unchecked.
bool PointOf(const KELVertex* iVertex, KELMathPoint& oPoint) {
  const auto* point = iVertex ? static_cast<const KELPoint*>(iVertex->GetPoint()) : nullptr;
  return point && point->GetMathPoint(oPoint);
}

// The straight-curve rule of the line queries (see IsLinearEdge).
bool IsLine(const KELGeometry* iCurve) {
  if (!iCurve) return false;
  if (iCurve->IsATypeOf(TC::EdgeCurve)) {
    // One straight member makes the whole edge curve count as straight. The members go through the
    // same function, so a member lying on a surface gets the full surface test below.
    for (const KELEdgeCurve::Member& member : static_cast<const KELEdgeCurve*>(iCurve)->GetMembers())
      if (IsLine(member.Curve)) return true;
    return false;
  }
  if (iCurve->IsATypeOf(TC::Line)) return true;
  if (!iCurve->IsATypeOf(TC::PLine)) return false;
  const auto* pline = static_cast<const KELPLine*>(iCurve);
  const KELSurface* surface = pline->GetSurface();
  // The kind is read from the basic surface, with the surface itself standing in when it has none.
  const KELSurface* basis = surface ? surface->GetBasicSurface() : nullptr;
  if (!basis) basis = surface;
  if (!basis) return false;
  if (basis->IsATypeOf(TC::Plane)) return true;
  // Any parameter line is straight on a plane, but on a cylinder or cone only iso kind 1 is
  // accepted. That is the kind CheckIfSameSide pairs with U: U stays constant and the line runs
  // along a generator, whereas a line of constant V would go round the axis.
  if (basis->IsATypeOf(TC::Cylinder) || basis->IsATypeOf(TC::Cone)) return pline->GetIsoKind() == 1;
  return false;
}

// The edge's reference curve with its limits: the edge curve's reference,
// or a plain curve with its own limits.
const KELCurve* ReferenceCurve(const KELEdge* iEdge, KELCrvLimits& oLimits) {
  const KELGeometry* curve = iEdge->GetCurve();
  // The type test has to come before the casts to curve classes. A null result means oLimits holds
  // nothing usable.
  if (!curve || !curve->IsATypeOf(TC::Curve)) return nullptr;
  if (curve->IsATypeOf(TC::EdgeCurve)) return static_cast<const KELEdgeCurve*>(curve)->GetReferenceCurve(&oLimits);
  const auto* plain = static_cast<const KELCurve*>(curve);
  plain->GetLimits(oLimits);
  return plain;
}

// The basis B of a face's surface S (S when B is null); null without S.
const KELSurface* PlaneBasis(const KELFace* iFace, short* oOrientation) {
  // The orientation comes from the same call as the surface. oOrientation may be null, as
  // IsPlanarFace passes it.
  const auto* s = static_cast<const KELSurface*>(iFace->GetSurface(oOrientation));
  if (!s) return nullptr;
  const KELSurface* b = s->GetBasicSurface();
  return b ? b : s;
}

// The basis of the face of a model cell when it is of the asked kind.
const KELSurface* BasisOfKind(KELZEBGeometry* iCell, unsigned int iType) {
  const KELFace* face = iCell ? iCell->GetPYLFace() : nullptr;
  const auto* s = face ? static_cast<const KELSurface*>(face->GetSurface()) : nullptr;
  // Unlike PlaneBasis, there is no fallback to the surface itself: a null basic surface gives null
  // here, whatever kind the surface is.
  const KELSurface* b = s ? s->GetBasicSurface() : nullptr;
  return b && b->IsATypeOf(iType) ? b : nullptr;
}

// The curve must pass IsLine before either vertex is read. oFirst may already be written when the
// end vertex then fails, so the outputs count only when the result is true.
bool EdgeEndPoints(KELZEBGeometry* iCell, KELMathPoint& oFirst, KELMathPoint& oSecond) {
  const KELEdge* edge = iCell ? iCell->GetPYLEdge() : nullptr;
  return edge && IsLine(edge->GetCurve()) && PointOf(edge->GetStartVertex(), oFirst) &&
         PointOf(edge->GetEndVertex(), oSecond);
}

KELMathPoint Mean(const KELMathPoint& iA, const KELMathPoint& iB) {
  return KELMathPoint((iA.GetX() + iB.GetX()) * 0.5, (iA.GetY() + iB.GetY()) * 0.5, (iA.GetZ() + iB.GetZ()) * 0.5);
}

// The circle tolerances of a container: its length-test epsilon and its
// angle tolerance (a bound on |N1 x N2| for unit normals).
void CircleTolerances(const KELZEBGeoContainer* iContainer, double& oDistance, double& oAngle) {
  const KELTolerance& tolerance = iContainer->GetToleranceObject();
  oDistance = tolerance.EpsgForLengthTest();
  oAngle = tolerance.GetAngleTolerance();
}

// Maps each output out of the path's reference after a successful query;
// every output is attempted, and a failure of any makes the query fail.
template <class... Values>
bool OutOfPath(bool iComputed, const KELZEBInstancePath* iPath, Values&... ioValues) {
  // A null path means that the result is wanted in the cell's own reference, so the query's answer
  // passes through unchanged.
  if (!iComputed || !iPath) return iComputed;
  // The transform stands to the left of && in the fold, so it runs for each value even once ok is
  // false. With the operands swapped, the first failure would skip the remaining outputs. After a
  // failure, some outputs may be mapped and others not.
  bool ok = true;
  ((ok = iPath->TransformInput(ioValues, 0) >= 0 && ok), ...);
  return ok;
}

}  // namespace

bool KELZEBGeoIntUtilities::GetMathPoint(KELZEBGeometry* iCell, KELMathPoint& oPoint) {
  return iCell && PointOf(iCell->GetPYLVertex(), oPoint);
}

// This form has no result to return, so a vertex without a point is signalled through KELPYLNULL.
// The local point keeps oPoint unchanged in that case.
void KELZEBGeoIntUtilities::GetMathPoint(KELVertex* iVertex, KELMathPoint& oPoint) {
  KELMathPoint point;
  if (!PointOf(iVertex, point)) {
    KELPYLNULL();
    return;
  }
  oPoint = point;
}

bool KELZEBGeoIntUtilities::GetLineExtremities(KELZEBGeometry* iCell, KELMathPoint& oFirst, KELMathPoint& oSecond) {
  return EdgeEndPoints(iCell, oFirst, oSecond);
}

bool KELZEBGeoIntUtilities::GetLineMiddle(KELZEBGeometry* iCell, KELMathPoint& oMiddle) {
  KELMathPoint a, b;
  if (!EdgeEndPoints(iCell, a, b)) return false;
  oMiddle = Mean(a, b);
  return true;
}

// A straight edge gets the midpoint of its vertices. Any other edge gets the curve point at the
// mean of its end parameters: parameters 1 and 4 give the point at 2.5. That is halfway in
// parameter, which need not be halfway in length.
bool KELZEBGeoIntUtilities::GetMiddle(KELZEBGeometry* iCell, KELMathPoint& oMiddle) {
  if (GetLineMiddle(iCell, oMiddle)) return true;
  const KELEdge* edge = iCell ? iCell->GetPYLEdge() : nullptr;
  if (!edge || !edge->GetStartVertex() || !edge->GetEndVertex()) return false;
  const KELGeometry* curve = edge->GetCurve();
  if (!curve || !curve->IsATypeOf(TC::Curve)) return false;
  oMiddle = static_cast<const KELCurve*>(curve)->EvalPoint(0.5 * (edge->GetStartParam() + edge->GetEndParam()));
  return true;
}

bool KELZEBGeoIntUtilities::GetMathLine(KELZEBGeometry* iCell, KELMathLine& oLine) {
  return iCell && GetMathLine(iCell->GetPYLCell(), oLine);
}

// Stricter than IsLinearEdge: the reference curve itself must be a line. A straight parameter line
// on a plane or cylinder passes IsLinearEdge but gives false here, so one answer can't stand in
// for the other.
bool KELZEBGeoIntUtilities::GetMathLine(KELCell* iCell, KELMathLine& oLine) {
  if (!iCell || !iCell->IsATypeOf(TC::Edge)) return false;
  const auto* edge = static_cast<const KELEdge*>(iCell);
  KELCrvLimits limits;
  const KELCurve* reference = ReferenceCurve(edge, limits);
  if (!reference || !reference->IsATypeOf(TC::Line)) return false;
  static_cast<const KELLine*>(reference)->GetMathLine(oLine);
  KELMathPoint a, b;
  // The direction stays that of the curve, and only the origin moves, to the middle of the edge.
  // When a vertex gives no point, the line keeps its own origin and the query still succeeds.
  if (PointOf(edge->GetStartVertex(), a) && PointOf(edge->GetEndVertex(), b)) oLine.SetOrigin(Mean(a, b));
  return true;
}

bool KELZEBGeoIntUtilities::IsLinearEdge(KELZEBGeometry* iCell) { return iCell && IsLinearEdge(iCell->GetPYLEdge()); }

bool KELZEBGeoIntUtilities::IsLinearEdge(KELEdge* iEdge) { return iEdge && IsLine(iEdge->GetCurve()); }

bool KELZEBGeoIntUtilities::GetMathPlane(KELZEBGeometry* iCell, KELMathPlane& oPlane, short* oOrientation) {
  return iCell && iCell->GetPYLFace() && GetMathPlane(iCell->GetPYLFace(), oPlane, nullptr, oOrientation);
}

// A geometry that is not a face is an ordinary false, while a face without a surface is also
// signalled through KELPYLNULL. IsPlanarFace answers false for both without a signal.
bool KELZEBGeoIntUtilities::GetMathPlane(KELGeometry* iFace, KELMathPlane& oPlane, KELPlane** oSurface,
                                         short* oOrientation) {
  if (!iFace || !iFace->IsATypeOf(TC::Face)) {
    if (oSurface) *oSurface = nullptr;
    return false;
  }
  const auto* face = static_cast<const KELFace*>(iFace);
  // The orientation is held locally and copied out only on success, so oOrientation keeps the
  // caller's value when the face is not planar.
  short orientation = KELOrientationNone;
  const KELSurface* basis = PlaneBasis(face, &orientation);
  if (!basis) {
    KELPYLNULL();
    return false;
  }
  // Cleared before the kind test, so that a non-planar face leaves null here instead of the
  // caller's earlier pointer.
  if (oSurface) *oSurface = nullptr;
  if (!basis->IsATypeOf(TC::Plane)) return false;
  const auto* plane = static_cast<const KELPlane*>(basis);
  plane->GetMathPlane(oPlane);
  // The caller receives the face's own plane object, not a copy, so changing it changes the model.
  if (oSurface) *oSurface = const_cast<KELPlane*>(plane);
  if (oOrientation) *oOrientation = orientation;
  return true;
}

bool KELZEBGeoIntUtilities::IsPlanarFace(KELZEBGeometry* iCell) {
  const KELFace* face = iCell ? iCell->GetPYLFace() : nullptr;
  const KELSurface* basis = face ? PlaneBasis(face, nullptr) : nullptr;
  return basis && basis->IsATypeOf(TC::Plane);
}

// On success oCone points to the surface used by the face itself, with nothing allocated for the
// caller. On failure oCone is left as it was, so callers test the result and not the pointer,
// unless they preset it as GetConeApex does.
bool KELZEBGeoIntUtilities::GetCone(KELZEBGeometry* iCell, KELCone*& oCone) {
  const KELSurface* cone = BasisOfKind(iCell, TC::Cone);
  if (cone) oCone = const_cast<KELCone*>(static_cast<const KELCone*>(cone));
  return cone != nullptr;
}

bool KELZEBGeoIntUtilities::GetConeApex(KELZEBGeometry* iCell, KELMathPoint& oApex) {
  KELCone* cone = nullptr;
  if (!GetCone(iCell, cone)) return false;
  oApex = cone->GetApex();
  return true;
}

// When given, oLimits must have room for four doubles, in the order U low, U high, V low, V high.
// The result tells only whether the face is a cylinder: if the parameter box can't be read, the
// result is still true and oLimits keeps its earlier values.
bool KELZEBGeoIntUtilities::GetCylinder(KELZEBGeometry* iCell, KELCylinder*& oCylinder, double* oLimits) {
  const KELSurface* cylinder = BasisOfKind(iCell, TC::Cylinder);
  if (!cylinder) return false;
  oCylinder = const_cast<KELCylinder*>(static_cast<const KELCylinder*>(cylinder));
  KELSurLimits box;
  if (oLimits && GetFaceParamBox(iCell->GetPYLFace(), box)) {
    oLimits[0] = box.GetULow();
    oLimits[1] = box.GetUHigh();
    oLimits[2] = box.GetVLow();
    oLimits[3] = box.GetVHigh();
  }
  return true;
}

bool KELZEBGeoIntUtilities::GetSphereCenter(KELZEBGeometry* iCell, KELMathPoint& oCenter) {
  const KELSurface* sphere = BasisOfKind(iCell, TC::Sphere);
  if (!sphere) return false;
  // GetAxis yields the three directions along with the centre; only the centre is kept.
  KELMathVector first, second, third;
  sphere->GetAxis(oCenter, first, second, third);
  return true;
}

bool KELZEBGeoIntUtilities::GetTorus(KELZEBGeometry* iCell, KELTorus*& oTorus) {
  const KELSurface* torus = BasisOfKind(iCell, TC::Torus);
  if (torus) oTorus = const_cast<KELTorus*>(static_cast<const KELTorus*>(torus));
  return torus != nullptr;
}

bool KELZEBGeoIntUtilities::GetMathCircle(KELZEBGeometry* iCell, KELMathCircle& oCircle, double* oRange) {
  return iCell && iCell->GetPYLEdge() && GetMathCircle(iCell->GetPYLEdge(), oCircle, oRange);
}

// When given, oRange must have room for two doubles. It receives the limits of the very reference
// curve the circle is built from, which is why IntersectionArcLine can hand circle and range
// together to Intersect.
bool KELZEBGeoIntUtilities::GetMathCircle(KELEdge* iEdge, KELMathCircle& oCircle, double* oRange) {
  if (!iEdge) return false;
  KELCrvLimits limits;
  const KELCurve* reference = ReferenceCurve(iEdge, limits);
  if (!reference || !reference->IsATypeOf(TC::Circle)) return false;
  const KELMathAxis& axis = static_cast<const KELCircle*>(reference)->GetAxis();
  oCircle = KELMathCircle(axis.GetOrigin(), axis.GetFirstDirection(), axis.GetSecondDirection(),
                          static_cast<const KELCircle*>(reference)->GetRadius());
  if (oRange) {
    oRange[0] = limits.GetLowValue();
    oRange[1] = limits.GetHighValue();
  }
  return true;
}

// Parallel and opposite vectors both count as colinear, since only the size of the cross product
// matters; ComparePlanes sorts out the sense afterwards. For U = (2, 0, 0) and V = (3, 0.03, 0)
// the squared cross product is 0.0036. With e = 0.1 the bound is about 0.36 and they are colinear;
// with e = 0.001 it is about 0.000036 and they are not.
bool KELZEBGeoIntUtilities::AreColinear(KELMathVector& iU, KELMathVector& iV, KELZEBGeoContainer* iContainer) {
  if (!iContainer) {
    KELPYLNULL();
    return false;
  }
  const double e = iContainer->GetLargeEpsgForLengthTest(), e2 = e * e;
  const double a = iU.GetSquareNorm(), b = iV.GetSquareNorm();
  // Vectors shorter than e have no usable direction. Two such vectors count as colinear, but a
  // short one never matches a long one. Settling this first also keeps near-zero lengths out of
  // the relative test below.
  if (e2 > a) return e2 > b;
  if (e2 > b) return false;
  // Relative to the lengths: |sin| < e whatever the vectors' scale.
  return (iU ^ iV).GetSquareNorm() < e2 * a * b;
}

// Returns 0 when the normals are not colinear, 1 for parallel planes that lie apart, and 2 for
// coincident planes. A null container also gives 0, and then no output is written. With
// non-colinear normals oDistance receives 0.0, so a zero distance alone does not mean that the
// planes coincide.
int KELZEBGeoIntUtilities::ComparePlanes(KELMathPlane& iFirst, KELMathPlane& iSecond, KELZEBGeoContainer* iContainer,
                                         double* oDistance, KELListPtrKELMathPoint* iPoints, short* oOrientation) {
  if (!iContainer) {
    KELPYLNULL();
    return 0;
  }
  if (oOrientation) *oOrientation = KELOrientationNone;
  double d = 0.0;
  int result = 0;
  KELMathVector n1 = iFirst.GetNormal(), n2 = iSecond.GetNormal();
  if (AreColinear(n1, n2, iContainer)) {
    // The dot product gives the sense: plus when the normals point the same way, minus when they
    // are opposed. Opposed planes can still coincide.
    if (oOrientation) *oOrientation = n1 * n2 > 0.0 ? KELOrientationPlus : KELOrientationMinus;
    d = iSecond.DistanceTo(iFirst.GetOrigin());
    // Normals that agree only within tolerance let the planes drift apart away from the origin, so
    // each given point can raise the distance. With a tolerance of 0.001 and 0.0004 at the origin,
    // a point 0.0003 from one plane and 0.0009 from the other raises d to 0.0012, and the result
    // becomes 1. Null entries are skipped.
    if (iPoints)
      for (int i = iPoints->Size(); i >= 1; --i)
        if (const KELMathPoint* p = (*iPoints)[i]) d = std::max(d, iFirst.DistanceTo(*p) + iSecond.DistanceTo(*p));
    result = d > iContainer->GetDistanceTolerance() ? 1 : 2;
  }
  if (oDistance) *oDistance = d;
  return result;
}

bool KELZEBGeoIntUtilities::CompareCircles(KELMathCircle& iFirst, KELMathCircle& iSecond, double iDistanceTolerance,
                                           double iAngleTolerance) {
  if (std::fabs(iFirst.GetRadius() - iSecond.GetRadius()) > iDistanceTolerance) return false;
  const KELMathVector delta = iFirst.GetCenter() - iSecond.GetCenter();
  // Each coordinate is held to the tolerance on its own, so the centres may differ by slightly
  // more in length. With 0.01, an offset of 0.009 on all three axes passes although it is about
  // 0.0156 long.
  if (std::fabs(delta.GetX()) > iDistanceTolerance || std::fabs(delta.GetY()) > iDistanceTolerance ||
      std::fabs(delta.GetZ()) > iDistanceTolerance)
    return false;
  KELMathVector a1, b1, a2, b2;
  iFirst.GetDirections(a1, b1);
  iSecond.GetDirections(a2, b2);
  // The inner cross products are the circles' normals, and for unit normals the norm of the outer
  // one is the sine of the angle between them. Opposed normals give zero as well, so circles run
  // in opposite senses match. The start directions are not compared.
  return ((a1 ^ b1) ^ (a2 ^ b2)).GetNorm() <= iAngleTolerance;
}

// Returns the 1-based position of the first match, or -1. The tolerances come from the first
// geometry's container and serve for the whole list, so an empty list or a null first entry ends
// the search at once.
int KELZEBGeoIntUtilities::LocateEquivalent(KELMathCircle& iCircle, KELListPtrKELZEBGeometry& iGeometries,
                                            KELRawCollint& iKinds) {
  if (iGeometries.Size() < 1 || !iGeometries[1] || !iGeometries[1]->GetZEBGeoContainer()) return -1;
  double distance = 0.0, angle = 0.0;
  CircleTolerances(iGeometries[1]->GetZEBGeoContainer(), distance, angle);
  for (int i = 1; i <= iGeometries.Size(); ++i) {
    // iKinds runs parallel to iGeometries. Geometries beyond its end are passed over, as are those
    // of another kind.
    if (i > iKinds.Size() || iKinds[i] != KELCircleKind) continue;
    KELMathCircle circle;
    GetMathCircle(iGeometries[i], circle, nullptr);
    if (CompareCircles(circle, iCircle, distance, angle)) return i;
  }
  return -1;
}

// Returns a 1-based position although iPlanes is a plain array, and 0 when nothing matches, unlike
// the -1 of the circle form. The loop runs to the end, so the last match wins: if planes 1 and 3
// coincide with iPlane, the result is 3.
int KELZEBGeoIntUtilities::LocateEquivalent(KELMathPlane& iPlane, int iCount, KELMathPlane* iPlanes,
                                            KELZEBGeoContainer* iContainer) {
  if (iCount < 1 || !iPlanes) return 0;
  int found = 0;
  for (int i = 1; i <= iCount; ++i)
    if (ComparePlanes(iPlanes[i - 1], iPlane, iContainer, nullptr, nullptr, nullptr) == 2) found = i;
  return found;
}

bool KELZEBGeoIntUtilities::CheckIfSameSide(KELPLine* iLine, KELPCurve* iCurve) {
  if (!iLine || !iCurve) {
    KELPYLNULL();
    return false;
  }
  KELSurface* surface = iLine->GetSurface();
  // The surfaces are compared as objects: parameters on two distinct surfaces can't be compared,
  // even if their shapes are equal.
  if (!surface || surface != iCurve->GetSurface()) return false;
  const int kind = iLine->GetIsoKind();
  bool compareU = false;
  // The side matters only for an iso line across a closed direction, where both ends of the
  // parameter range meet on the seam. Kind 1 goes with closed U and kind 2 with closed V; every
  // other pairing counts as the same side.
  if (surface->IsClosedU() && kind == 1)
    compareU = true;
  else if (!(surface->IsClosedV() && kind == 2))
    return true;
  double uLow = 0.0, vLow = 0.0, uHigh = 0.0, vHigh = 0.0;
  surface->GetLimits().GetExtremities(uLow, vLow, uHigh, vHigh);
  const double low = compareU ? uLow : vLow, high = compareU ? uHigh : vHigh;
  KELSurParam p1, p2;
  iLine->GetSurfaceParam(p1);
  // The curve is judged by its point at the low limit alone. The line's compared coordinate is
  // constant, so one point is enough for it.
  const KELCrvParam at(iCurve->GetLimits().GetLowValue(), iCurve);
  if (!iCurve->EvalOnSurface(at, p2)) return false;
  const double x1 = compareU ? p1.GetU() : p1.GetV(), x2 = compareU ? p2.GetU() : p2.GetV();
  const double d1lo = std::fabs(x1 - low), d1hi = std::fabs(x1 - high);
  const double d2lo = std::fabs(x2 - low), d2hi = std::fabs(x2 - high);
  // The answer is false only when line and curve lie nearer to opposite ends. For U from 0 to
  // 6.28, a line at 0 and a curve starting at 6.2 give distances 0 and 6.28 against 6.2 and 0.08,
  // so they are on different sides. A value exactly midway satisfies neither strict test and
  // counts as the same side.
  if (d1hi > d1lo && d2lo > d2hi) return false;
  if (d1lo > d1hi && d2hi > d2lo) return false;
  return true;
}

bool KELZEBGeoIntUtilities::GetFaceParamBox(KELFace* iFace, KELSurLimits& oBox) {
  return iFace && iFace->GetParamLimits(oBox);
}

// ---- instance-path forms ----

bool KELZEBGeoIntUtilities::GetMathPoint(KELZEBGeometry* iCell, KELZEBInstancePath* iPath, KELMathPoint& oPoint) {
  // The plain query fills oPoint as an argument of OutOfPath, which takes oPoint by reference and
  // so maps the filled value in place. The path forms below work the same way. If the mapping
  // fails the result is false, and the output must not be used even though the plain query wrote
  // it.
  return OutOfPath(GetMathPoint(iCell, oPoint), iPath, oPoint);
}

void KELZEBGeoIntUtilities::GetMathPoint(KELVertex* iVertex, KELZEBInstancePath* iPath, KELMathPoint& oPoint) {
  KELMathPoint point;
  if (!PointOf(iVertex, point)) {
    KELPYLNULL();
    return;
  }
  // No answer to give: a point the path cannot map is left as it was.
  if (OutOfPath(true, iPath, point)) oPoint = point;
}

bool KELZEBGeoIntUtilities::GetLineExtremities(KELZEBGeometry* iCell, KELZEBInstancePath* iPath,
                                               KELMathPoint& oFirst, KELMathPoint& oSecond) {
  return OutOfPath(GetLineExtremities(iCell, oFirst, oSecond), iPath, oFirst, oSecond);
}

bool KELZEBGeoIntUtilities::GetLineMiddle(KELZEBGeometry* iCell, KELZEBInstancePath* iPath, KELMathPoint& oMiddle) {
  return OutOfPath(GetLineMiddle(iCell, oMiddle), iPath, oMiddle);
}

bool KELZEBGeoIntUtilities::GetMiddle(KELZEBGeometry* iCell, KELZEBInstancePath* iPath, KELMathPoint& oMiddle) {
  return OutOfPath(GetMiddle(iCell, oMiddle), iPath, oMiddle);
}

bool KELZEBGeoIntUtilities::GetMathLine(KELZEBGeometry* iCell, KELZEBInstancePath* iPath, KELMathLine& oLine) {
  return OutOfPath(GetMathLine(iCell, oLine), iPath, oLine);
}

bool KELZEBGeoIntUtilities::GetMathPlane(KELZEBGeometry* iCell, KELZEBInstancePath* iPath, KELMathPlane& oPlane,
                                         short* oOrientation) {
  // Only the plane is mapped. The orientation is passed on as the face gives it.
  return OutOfPath(GetMathPlane(iCell, oPlane, oOrientation), iPath, oPlane);
}

bool KELZEBGeoIntUtilities::GetMathPlane(KELGeometry* iFace, KELZEBInstancePath* iPath, KELMathPlane& oPlane,
                                         KELPlane** oSurface, short* oOrientation) {
  // oSurface still points to the model's own plane, in the face's own reference, while oPlane is
  // mapped. The two can therefore differ under a path.
  return OutOfPath(GetMathPlane(iFace, oPlane, oSurface, oOrientation), iPath, oPlane);
}

bool KELZEBGeoIntUtilities::GetConeApex(KELZEBGeometry* iCell, KELZEBInstancePath* iPath, KELMathPoint& oApex) {
  return OutOfPath(GetConeApex(iCell, oApex), iPath, oApex);
}

bool KELZEBGeoIntUtilities::GetSphereCenter(KELZEBGeometry* iCell, KELZEBInstancePath* iPath,
                                            KELMathPoint& oCenter) {
  return OutOfPath(GetSphereCenter(iCell, oCenter), iPath, oCenter);
}

bool KELZEBGeoIntUtilities::GetMathCircle(KELZEBGeometry* iCell, KELZEBInstancePath* iPath, KELMathCircle& oCircle,
                                          double* oRange) {
  // The range holds curve parameters, not positions, so it is left out of the mapping.
  return OutOfPath(GetMathCircle(iCell, oCircle, oRange), iPath, oCircle);
}

bool KELZEBGeoIntUtilities::GetMathCircle(KELEdge* iEdge, KELZEBInstancePath* iPath, KELMathCircle& oCircle,
                                          double* oRange) {
  return OutOfPath(GetMathCircle(iEdge, oCircle, oRange), iPath, oCircle);
}

// ---- arc chains ----

void KELZEBGeoIntUtilities::PropagateCircleEdge(KELZEBGeometry* iEdge, KELVertex* iVertex, KELMathCircle& iCircle,
                                                KELListPtrKELZEBGeometry& ioChain) {
  KELZEBGeoContainer* container = iEdge ? iEdge->GetZEBGeoContainer() : nullptr;
  if (!container) return;
  KELZEBGeoCellNavigator* navigator = KELZEBGeoCellNavigator::Create(container);
  if (!navigator) return;
  KELListPtrKELZEBGeometry start, neighbours;
  start.Append(iEdge);
  navigator->SetCells(start);
  navigator->SetNaturalNeighbourMode();
  navigator->SetAcceptLowerDimensions(0);
  navigator->SetDepth(1, 0);
  navigator->Run();
  navigator->GetResult(neighbours);
  // The navigator is released before the loop, so the recursion below doesn't hold one open at
  // each level.
  delete navigator;
  double distance = 0.0, angle = 0.0;
  CircleTolerances(container, distance, angle);
  for (int i = 1; i <= neighbours.Size(); ++i) {
    KELZEBGeometry* next = neighbours[i];
    const KELEdge* edge = next ? next->GetPYLEdge() : nullptr;
    // The navigator may also return neighbours met at the other end of the edge; only those
    // touching iVertex belong to this direction of the walk.
    if (!edge || (edge->GetStartVertex() != iVertex && edge->GetEndVertex() != iVertex)) continue;
    KELMathCircle circle;
    // Each neighbour is compared with the starting circle, not with the previous arc, so small
    // deviations can't add up along the chain.
    if (!GetMathCircle(next, circle, nullptr) || !CompareCircles(circle, iCircle, distance, angle)) continue;
    // This test ends the walk on a closed circle. It relies on each edge being appended before the
    // recursion goes on from it.
    if (ioChain.Locate(next, 1) != 0) continue;
    ioChain.Append(next);
    KELVertex* other = edge->GetStartVertex() == iVertex ? edge->GetEndVertex() : edge->GetStartVertex();
    PropagateCircleEdge(next, other, iCircle, ioChain);
  }
}

// The edge must lie on a circle and have both vertices. The checks come before the list is
// emptied, so on failure oChain keeps its former content.
bool KELZEBGeoUtilities::GetCompleteArcEdges(KELZEBGeometry* iEdge, KELListPtrKELZEBGeometry& oChain) {
  KELMathCircle circle;
  KELVertex *first = nullptr, *second = nullptr;
  if (!iEdge || !KELZEBGeoIntUtilities::GetMathCircle(iEdge, circle, nullptr) ||
      !KELZEBGeoIntUtilities::GetPYLVertices(iEdge, first, second) || !first || !second)
    return false;
  oChain.RemoveAll(KELCollec::KeepAllocation);
  oChain.Append(iEdge);
  // The chain holds iEdge first, then what is reached through its first vertex, then through its
  // second. On a circle of four arcs the first call already collects the other three, and the
  // second finds nothing new.
  KELZEBGeoIntUtilities::PropagateCircleEdge(iEdge, first, circle, oChain);
  KELZEBGeoIntUtilities::PropagateCircleEdge(iEdge, second, circle, oChain);
  return true;
}

// The line is cut with the whole chain of arcs around iArc, not with that edge alone. The result
// is false only when no chain can be built; true with no point added means that nothing was hit.
// ioPoints is not emptied, so points already in it take part in the merging.
bool KELZEBGeoIntUtilities::IntersectionArcLine(KELZEBGeometry* iArc, KELMathLine& iLine, double iStart, double iEnd,
                                                double iTolerance, KELListValKELMathPoint& ioPoints) {
  KELListPtrKELZEBGeometry chain;
  if (!KELZEBGeoUtilities::GetCompleteArcEdges(iArc, chain)) return false;
  const double tolerance2 = iTolerance * iTolerance;
  for (int i = 1; i <= chain.Size(); ++i) {
    KELMathCircle circle;
    double range[2] = {0.0, 0.0};
    if (!GetMathCircle(chain[i], circle, range)) continue;
    double lineParams[2] = {0.0, 0.0}, circleParams[2] = {0.0, 0.0};
    // iStart and iEnd bound the line, and the range bounds the arc. Both parameter arrays hold two
    // values, enough for a line and a circle, and the loop below reads no further whatever the
    // count.
    const int count = circle.Intersect(iLine, iStart, iEnd, range[0], range[1], iTolerance, lineParams, circleParams);
    for (int k = 0; k < count && k < 2; ++k) {
      // The point is taken from the line rather than from the circle, so each new point lies on
      // iLine.
      const KELMathPoint p = iLine.EvalPoint(lineParams[k]);
      // Zero means no match, since the list counts from 1. The search stops at the first point
      // strictly closer than the tolerance, so a zero tolerance merges nothing. A merged pair
      // becomes its mean: with a tolerance of 0.01, hits at X 10.000 and 10.002 are kept as
      // 10.001.
      int near = 0;
      for (int q = 1; q <= ioPoints.Size() && !near; ++q)
        if ((p - ioPoints[q]).GetSquareNorm() < tolerance2) near = q;
      // A point found again (at a vertex shared by two arcs) is kept once.
      if (near)
        ioPoints[near] = Mean(p, ioPoints[near]);
      else
        ioPoints.Append(p);
    }
  }
  return true;
}
