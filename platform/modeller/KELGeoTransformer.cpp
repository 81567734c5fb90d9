/*
 * Carries geometry and whole bodies through a similitude into a target factory. The constructor
 * splits the matrix into a ratio and an orthogonal part _Q: points move by _T, directions by _Q,
 * lengths by the ratio. MakeImage passes a body or a geometry to its builder, and the builders
 * record results in _Images, so shared objects keep one image. An image may be parameterised
 * differently from its source; GetCurveMap and GetSurfaceMap give that change, and edges, points
 * and p-curves are built with it. Images and maps declared through the setters take precedence, so
 * they must be set before anything that depends on them is made.
 */
#include "KELGeoTransformer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "KELBody.h"
#include "KELCircle.h"
#include "KELCone.h"
#include "KELCylinder.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELPCircle.h"
#include "KELPLine.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELPointOnEdgeCurve.h"
#include "KELPointOnSurface.h"
#include "KELSphere.h"
#include "KELSplineCurve.h"
#include "KELSplineSurface.h"
#include "KELTorus.h"
#include "KELVertex.h"
#include "KELVolume.h"

namespace {
// Relative defect allowed in the orthogonality of a similitude's matrix.
constexpr double KELSimilitudeEpsilon = 1.0e-9;

template <class T>
T* Refuse() {
  KELPYLNULL();
  return nullptr;
}

// The map is given by two parameters and their images, 0 to iShift and 1 to iRatio + iShift, which
// makes it w -> iRatio * w + iShift. Ratio 2 and shift 3 send 0 to 3 and 1 to 5.
KELMathTransformation1D MakeMap1D(double iRatio, double iShift) {
  return KELMathTransformation1D(0.0, iShift, 1.0, iRatio + iShift);
}

KELMathTransformation2D MakeScaling2D(double iU, double iV) {
  return KELMathTransformation2D(KELMath2x2Matrix(iU, iV), KELMathVector2D(0.0, 0.0));
}

short Sign(double iValue) { return iValue < 0.0 ? KELOrientationMinus : KELOrientationPlus; }

// The matrix of a 2D map as k R(phi), possibly followed by a mirror of V
// first; false when it is not a similitude.
bool SplitSimilitude2D(const KELMath2x2Matrix& iA, double& oRatio, double& oAngle, bool& oDirect) {
  // The columns (a, c) and (b, d) are the images of the U and V axes. A similitude gives them
  // equal lengths and a right angle, which the two tests check relative to the length.
  const double a = iA.GetCoef(0, 0), b = iA.GetCoef(0, 1), c = iA.GetCoef(1, 0), d = iA.GetCoef(1, 1);
  const double n0 = std::hypot(a, c), n1 = std::hypot(b, d);
  // Written as a negated comparison so that a NaN length is refused along with 0.
  if (!(n0 > 0.0) || !std::isfinite(n0) || std::fabs(n0 - n1) > KELSimilitudeEpsilon * n0 ||
      std::fabs(a * b + c * d) > KELSimilitudeEpsilon * n0 * n0)
    return false;
  oRatio = n0;
  // The angle is read from the image of U, which a mirror of V leaves alone. For a = 0, b = -2, c
  // = 2, d = 0 the ratio is 2, the angle pi/2 and the determinant 4, so direct. A direction at
  // angle t goes to angle + t when direct and to angle - t when mirrored.
  oAngle = std::atan2(c, a);
  oDirect = iA.Determinant() > 0.0;
  return true;
}

// Orientation values that flip with the normals under a mirror.
short Flipped(short iOrientation, bool iFlip) {
  if (!iFlip || (iOrientation != KELOrientationPlus && iOrientation != KELOrientationMinus)) return iOrientation;
  return static_cast<short>(-iOrientation);
}
}  // namespace

// For a matrix that is no usable similitude the ratio stays 0. The ratio is the length of the
// first column, as a similitude stretches all directions alike, and is never negative: a matrix of
// -2 times the identity gives ratio 2, _Q equal to minus the identity and _Direct false.
KELGeoTransformer::KELGeoTransformer(const KELMathTransformation& iTransformation, KELGeoFactory* iTarget)
    : _T(iTransformation), _Ratio(0.0), _Direct(true), _Target(iTarget) {
  const double det = _T.GetMatrix().Determinant();
  if (_T.IsSimilitude() && std::isfinite(det) && det != 0.0) {
    _Ratio = _T.GetMatrix().GetColumn(0).GetNorm();
    _Q = (1.0 / _Ratio) * _T.GetMatrix();
    _Direct = det > 0.0;
  }
}

// Declares an image made elsewhere, replacing an earlier one. The Make methods return it without
// building anything, so if its parameters do not follow the natural map, SetCurveMap or
// SetSurfaceMap must declare the right one.
void KELGeoTransformer::SetImage(const KELIPYLObject* iObject, KELIPYLObject* iImage) {
  if (iObject) _Images[iObject] = iImage;
}

// Null stands both for an object without an image and for one declared with a null image.
KELIPYLObject* KELGeoTransformer::GetImage(const KELIPYLObject* iObject) const {
  auto it = _Images.find(iObject);
  return it == _Images.end() ? nullptr : it->second;
}

void KELGeoTransformer::SetSurfaceMap(const KELSurface* iSurface, const KELMathTransformation2D& iMap) {
  if (iSurface) _SurfaceMaps[iSurface] = iMap;
}

void KELGeoTransformer::SetCurveMap(const KELCurve* iCurve, const KELMathTransformation1D& iMap) {
  if (iCurve) _CurveMaps[iCurve] = iMap;
}

// A declared map wins over the natural one. On false oMap has not been set, so callers must give
// up rather than use it.
bool KELGeoTransformer::GetSurfaceMap(const KELSurface* iSurface, KELMathTransformation2D& oMap) const {
  if (auto it = _SurfaceMaps.find(iSurface); it != _SurfaceMaps.end()) {
    oMap = it->second;
    return true;
  }
  return GetNaturalSurfaceMap(iSurface, oMap);
}

bool KELGeoTransformer::GetCurveMap(const KELCurve* iCurve, KELMathTransformation1D& oMap) const {
  if (auto it = _CurveMaps.find(iCurve); it != _CurveMaps.end()) {
    oMap = it->second;
    return true;
  }
  return GetNaturalCurveMap(iCurve, oMap);
}

// The map that holds for images built by MakeSurface. With ratio 2, the point (3, 4) of a plane
// goes to (6, 8), while (pi, 5) on a cone goes to (pi, 10). A cylinder scales in both because its
// U is radius times angle. Spline surfaces keep their knots, hence the identity.
bool KELGeoTransformer::GetNaturalSurfaceMap(const KELSurface* iSurface, KELMathTransformation2D& oMap) const {
  const double k = _Ratio;
  // Lengths scale with the motion, angles stay.
  if (dynamic_cast<const KELPlane*>(iSurface) || dynamic_cast<const KELCylinder*>(iSurface))
    oMap = MakeScaling2D(k, k);
  else if (dynamic_cast<const KELCone*>(iSurface))
    oMap = MakeScaling2D(1.0, k);
  else if (dynamic_cast<const KELSphere*>(iSurface) || dynamic_cast<const KELTorus*>(iSurface) ||
           dynamic_cast<const KELSplineSurface*>(iSurface))
    oMap = KELMathTransformation2D();
  else
    return false;
  return true;
}

// The map that holds for images built by MakeCurve and MapPCurve, so the formulas here must stay
// in step with those methods. A line's parameter is a length and scales; circles and splines keep
// theirs, since an angle or a knot does not change with size.
bool KELGeoTransformer::GetNaturalCurveMap(const KELCurve* iCurve, KELMathTransformation1D& oMap) const {
  if (dynamic_cast<const KELLine*>(iCurve)) {
    oMap = MakeMap1D(_Ratio, 0.0);
  } else if (dynamic_cast<const KELCircle*>(iCurve) || dynamic_cast<const KELSplineCurve*>(iCurve)) {
    oMap = KELMathTransformation1D();
  } else if (const auto* pcurve = dynamic_cast<const KELPCurve*>(iCurve)) {
    KELMathTransformation2D uv;
    // This asks for the surface's map including a declared one, so a surface replaced by the
    // caller also changes the maps of the p-curves on it.
    if (!GetSurfaceMap(pcurve->GetSurface(), uv)) return false;
    const KELMath2x2Matrix& a = uv.GetMatrix();
    if (const auto* pline = dynamic_cast<const KELPLine*>(pcurve)) {
      const KELCrvLimits limits = pline->GetLimits();
      const double length = (a * pline->GetDirection()).GetNorm();
      // The image line restarts at 0, so the map is length * (w - low). If the surface map doubles
      // lengths, limits 1 to 4 give w -> 2w - 2, sending 1 to 0 and 4 to 6. It depends on the
      // source's limits at the time of the call.
      oMap = MakeMap1D(length, -length * limits.GetLowValue());
    } else if (dynamic_cast<const KELPCircle*>(pcurve)) {
      double ratio = 0.0, angle = 0.0;
      bool direct = true;
      if (!SplitSimilitude2D(a, ratio, angle, direct)) return false;
      // A mirrored circle runs backwards, so its map has ratio -1. Sign picks this up later to
      // turn the orientation of edges and edge curve members.
      oMap = direct ? MakeMap1D(1.0, angle) : MakeMap1D(-1.0, angle);
    } else {
      oMap = KELMathTransformation1D();
    }
  } else if (const auto* edgeCurve = dynamic_cast<const KELEdgeCurve*>(iCurve)) {
    // An edge curve runs with its reference.
    return GetCurveMap(edgeCurve->GetReferenceCurve(), oMap);
  } else {
    return false;
  }
  return true;
}

// Builds the image of a p-curve on iSurface under the surface map iMap and gives the parameter
// change in oMap. Nothing is recorded in _Images here; MakeCurve does that for its own calls.
KELPCurve* KELGeoTransformer::MapPCurve(const KELPCurve* iPCurve, KELSurface* iSurface,
                                        const KELMathTransformation2D& iMap, KELMathTransformation1D& oMap) const {
  if (!iPCurve || !iSurface || !_Target) return Refuse<KELPCurve>();
  const KELMath2x2Matrix& a = iMap.GetMatrix();
  // A singular map would collapse the curve; the negated comparison refuses a NaN determinant too.
  if (!(std::fabs(a.Determinant()) > 0.0)) return Refuse<KELPCurve>();
  const KELCrvLimits limits = iPCurve->GetLimits();
  const double low = limits.GetLowValue(), high = limits.GetHighValue();
  if (const auto* pline = dynamic_cast<const KELPLine*>(iPCurve)) {
    // Made between the images of its ends: the parameter restarts at 0.
    const KELMathPoint2D start = iMap * (pline->GetOrigin() + low * pline->GetDirection());
    const KELMathPoint2D end = iMap * (pline->GetOrigin() + high * pline->GetDirection());
    const double length = (a * pline->GetDirection()).GetNorm();
    oMap = MakeMap1D(length, -length * low);
    return _Target->CreatePLine(iSurface, KELSurParam(start.GetX(), start.GetY()), KELSurParam(end.GetX(), end.GetY()));
  }
  if (const auto* pcircle = dynamic_cast<const KELPCircle*>(iPCurve)) {
    double ratio = 0.0, angle = 0.0;
    bool direct = true;
    // Only a similitude keeps a circle of the parameter plane a circle.
    if (!SplitSimilitude2D(a, ratio, angle, direct)) return Refuse<KELPCurve>();
    KELSurParam centre;
    pcircle->GetCenterParams(centre);
    const KELMathPoint2D c = iMap * KELMathPoint2D(centre.GetU(), centre.GetV());
    oMap = direct ? MakeMap1D(1.0, angle) : MakeMap1D(-1.0, angle);
    // The creation needs start below end, and a mirror swaps the ends. Limits 0 to pi/2 with angle
    // 0 become -pi/2 to 0, where the source's end is the image's start.
    const double start = direct ? low + angle : angle - high;
    const double end = direct ? high + angle : angle - low;
    return _Target->CreatePCircle(iSurface, KELSurParam(c.GetX(), c.GetY()), ratio * pcircle->GetRadius(), start, end);
  }
  std::vector<KELMathPoint2D> poles;
  std::vector<double> weights, knots;
  std::vector<int> mults;
  int degree = 0;
  if (!iPCurve->GetSplineData(poles, weights, knots, mults, degree)) return Refuse<KELPCurve>();
  // An affine map commutes with the spline's (rational) combination.
  for (KELMathPoint2D& pole : poles) pole = iMap * pole;
  KELPCurve* image = _Target->CreatePCurve(iSurface, poles, knots, mults, degree, weights, iPCurve->GetTypeCode());
  // CreatePCurve spans the whole knot range, so the source's trimming is put back. The knots are
  // unchanged, which makes the parameter map the identity.
  if (image && !image->SetLimits(KELCrvLimits(low, high, image))) return nullptr;
  oMap = KELMathTransformation1D();
  return image;
}

// The lookup comes before the tests on kind, so a cell or domain already carried with its body
// returns its image. One that was not gives null without the soft assertion.
KELIPYLObject* KELGeoTransformer::MakeImage(const KELIPYLObject* iObject) {
  if (!iObject || !_Target || !IsSimilitude()) return Refuse<KELIPYLObject>();
  if (auto it = _Images.find(iObject); it != _Images.end()) return it->second;
  if (const auto* body = dynamic_cast<const KELBody*>(iObject)) return MakeBody(body);
  // Cells and domains are carried with a body that holds them.
  if (dynamic_cast<const KELCell*>(iObject)) return nullptr;
  if (const auto* geometry = dynamic_cast<const KELGeometry*>(iObject)) return MakeGeometry(geometry);
  return nullptr;
}

KELGeometry* KELGeoTransformer::MakeGeometry(const KELGeometry* iGeometry) {
  if (!iGeometry) return nullptr;
  // An image declared with the wrong kind raises the soft assertion and gives null rather than
  // being rebuilt.
  if (auto it = _Images.find(iGeometry); it != _Images.end()) {
    auto* image = dynamic_cast<KELGeometry*>(it->second);
    if (!image) KELPYLNULL();
    return image;
  }
  KELGeometry* image = nullptr;
  if (const auto* curve = dynamic_cast<const KELCurve*>(iGeometry))
    image = MakeCurve(curve);
  else if (const auto* surface = dynamic_cast<const KELSurface*>(iGeometry))
    image = MakeSurface(surface);
  else
    image = MakePoint(iGeometry);
  // Failures are not recorded, so a later call tries again.
  if (image) _Images[iGeometry] = image;
  return image;
}

KELCurve* KELGeoTransformer::MakeCurve(const KELCurve* iCurve) {
  if (auto it = _Images.find(iCurve); it != _Images.end()) {
    auto* image = dynamic_cast<KELCurve*>(it->second);
    if (!image) KELPYLNULL();
    return image;
  }
  const double k = _Ratio;
  const KELCrvLimits limits = iCurve->GetLimits();
  KELCurve* image = nullptr;
  if (const auto* line = dynamic_cast<const KELLine*>(iCurve)) {
    // _Q keeps the direction's length at 1, so the stretch goes into the limits alone: with ratio
    // 2, limits 1 to 4 become 2 to 8.
    image = _Target->CreateLine(_T * line->GetOrigin(), _Q * KELMathVector(line->GetDirection()),
                                k * limits.GetLowValue(), k * limits.GetHighValue());
  } else if (const auto* circle = dynamic_cast<const KELCircle*>(iCurve)) {
    const KELMathAxis& axis = circle->GetAxis();
    const KELMathAxis frame(_T * axis.GetOrigin(), _Q * KELMathVector(axis.GetFirstDirection()),
                            _Q * KELMathVector(axis.GetSecondDirection()), _Q * KELMathVector(axis.GetThirdDirection()));
    // The limits are angles and stay as they are, even under a mirror, because the first two
    // directions moved with _Q. The third one passed in the frame has no effect, as CreateCircle
    // computes the normal itself.
    image = _Target->CreateCircle(frame, k * circle->GetRadius(), limits.GetLowValue(), limits.GetHighValue());
  } else if (const auto* spline = dynamic_cast<const KELSplineCurve*>(iCurve)) {
    std::vector<KELMathPoint> poles = spline->GetPoles();
    for (KELMathPoint& pole : poles) pole = _T * pole;
    KELSplineCurve* made = _Target->CreateSplineCurve(poles, spline->GetKnots(), spline->GetMultiplicities(),
                                                      spline->GetDegree(), spline->GetWeights());
    if (made && made->SetLimits(KELCrvLimits(limits.GetLowValue(), limits.GetHighValue(), made))) image = made;
  } else if (const auto* pcurve = dynamic_cast<const KELPCurve*>(iCurve)) {
    // The surface's image has to exist before its p-curve's. The parameter change w is dropped
    // here; callers ask GetCurveMap for it.
    auto* surface = dynamic_cast<KELSurface*>(MakeGeometry(pcurve->GetSurface()));
    KELMathTransformation2D uv;
    KELMathTransformation1D w;
    if (surface && GetSurfaceMap(pcurve->GetSurface(), uv)) image = MapPCurve(pcurve, surface, uv, w);
  } else if (const auto* edgeCurve = dynamic_cast<const KELEdgeCurve*>(iCurve)) {
    image = MakeEdgeCurve(edgeCurve);
  } else {
    KELPYLNULL();
  }
  if (image) _Images[iCurve] = image;
  return image;
}

// The members are made through MakeCurve, which records their images; MakePoint later looks them
// up there.
KELEdgeCurve* KELGeoTransformer::MakeEdgeCurve(const KELEdgeCurve* iCurve) {
  KELMathTransformation1D reference;
  if (!GetCurveMap(iCurve->GetReferenceCurve(), reference)) return Refuse<KELEdgeCurve>();
  std::vector<KELCurve*> curves;
  std::vector<KELCrvLimits> limits;
  std::vector<short> orientations;
  for (const KELEdgeCurve::Member& member : iCurve->GetMembers()) {
    KELCurve* image = MakeCurve(member.Curve);
    KELMathTransformation1D map;
    if (!image || !GetCurveMap(member.Curve, map)) return nullptr;
    // A reversing map puts the image of Low above that of High, so the pair is sorted again. For
    // the reference itself the two signs in the orientation below are equal and cancel, leaving
    // the value 1 that CreateMergedCurve asks of the first member.
    const double a = map(member.Low), b = map(member.High);
    curves.push_back(image);
    limits.emplace_back(std::min(a, b), std::max(a, b), image);
    // A member whose map reverses runs the other way against the reference.
    orientations.push_back(static_cast<short>(member.Orientation * Sign(map.GetRatio()) * Sign(reference.GetRatio())));
  }
  return _Target->CreateMergedCurve(curves, limits, orientations, 0.0);
}

KELSurface* KELGeoTransformer::MakeSurface(const KELSurface* iSurface) {
  if (auto it = _Images.find(iSurface); it != _Images.end()) {
    auto* image = dynamic_cast<KELSurface*>(it->second);
    if (!image) KELPYLNULL();
    return image;
  }
  const double k = _Ratio;
  const KELMathAxis& axis = iSurface->GetAxis();
  // The frame's directions follow the orthogonal part, so that every
  // parameter keeps its meaning (a mirror gives an indirect frame).
  const KELMathAxis frame(_T * axis.GetOrigin(), _Q * KELMathVector(axis.GetFirstDirection()),
                          _Q * KELMathVector(axis.GetSecondDirection()), _Q * KELMathVector(axis.GetThirdDirection()));
  // In creation order: for a cylinder or cone the first pair is axial and scales while the second
  // is angular and stays; for a sphere or torus all four are angles.
  double l[4] = {0.0, 0.0, 0.0, 0.0};
  KELSurface* image = nullptr;
  if (const auto* plane = dynamic_cast<const KELPlane*>(iSurface)) {
    const KELMathPlane& p = plane->GetMathPlane();
    const KELMathPlane moved(_T * p.GetOrigin(), _Q * KELMathVector(p.GetFirstDirection()),
                             _Q * KELMathVector(p.GetSecondDirection()));
    const KELSurLimits& s = plane->GetLimits();
    image = _Target->CreatePlane(moved, KELSurLimits(k * s.GetULow(), k * s.GetVLow(), k * s.GetUHigh(), k * s.GetVHigh()));
  } else if (const auto* cylinder = dynamic_cast<const KELCylinder*>(iSurface)) {
    cylinder->GetCreationLimits(l);
    // CreateCylinder multiplies the unchanged angles by the new radius, so U scales with the ratio
    // as GetNaturalSurfaceMap says. Radius 5, angle pi and ratio 2 take U from about 15.7 to 31.4.
    image = _Target->CreateCylinder(frame, k * cylinder->GetRadius(), k * l[0], k * l[1], l[2], l[3]);
  } else if (const auto* cone = dynamic_cast<const KELCone*>(iSurface)) {
    cone->GetCreationLimits(l);
    image = _Target->CreateCone(frame, k * cone->GetRadius(), 0.5 * std::numbers::pi - cone->GetHalfAngle(), k * l[0],
                                k * l[1], l[2], l[3]);
  } else if (const auto* sphere = dynamic_cast<const KELSphere*>(iSurface)) {
    sphere->GetCreationLimits(l);
    image = _Target->CreateSphere(frame, k * sphere->GetRadius(), l[0], l[1], l[2], l[3]);
  } else if (const auto* torus = dynamic_cast<const KELTorus*>(iSurface)) {
    torus->GetCreationLimits(l);
    image = _Target->CreateTorus(frame, k * torus->GetMajorRadius(), l[0], l[1], k * torus->GetMinorRadius(), l[2], l[3]);
  } else if (const auto* spline = dynamic_cast<const KELSplineSurface*>(iSurface)) {
    std::vector<KELMathPoint> poles = spline->GetPoles();
    for (KELMathPoint& pole : poles) pole = _T * pole;
    KELSplineSurface* made = _Target->CreateSplineSurface(
        poles, spline->GetNbUPoles(), spline->GetNbVPoles(), spline->GetUKnots(), spline->GetUMultiplicities(),
        spline->GetVKnots(), spline->GetVMultiplicities(), spline->GetUDegree(), spline->GetVDegree(),
        spline->GetWeights());
    // The limits carry over as they are, since the knots did not change. If they cannot be set,
    // image stays null and nothing is recorded.
    if (made && made->SetLimits(spline->GetLimits())) image = made;
  } else {
    KELPYLNULL();
  }
  if (image) _Images[iSurface] = image;
  return image;
}

KELGeometry* KELGeoTransformer::MakePoint(const KELGeometry* iPoint) {
  if (const auto* onCurve = dynamic_cast<const KELPointOnEdgeCurve*>(iPoint)) {
    KELEdgeCurve* edgeCurve = onCurve->GetEdgeCurve();
    // This has to run before the image of the member curve is looked up, as making the edge curve
    // is what records its members. When the edge curve's image was declared instead, the member's
    // image must be declared as well, or the point is refused.
    auto* image = dynamic_cast<KELEdgeCurve*>(MakeCurve(edgeCurve));
    const KELCrvParam& param = onCurve->GetParam();
    const KELCurve* curve = param.GetCurve() ? param.GetCurve() : edgeCurve;
    auto* curveImage = dynamic_cast<KELCurve*>(GetImage(curve));
    KELMathTransformation1D map;
    if (!image || !curveImage || !GetCurveMap(curve, map)) return Refuse<KELGeometry>();
    return _Target->CreatePointOnEdgeCurve(curveImage, KELCrvParam(map(param.GetParam()), curveImage), image);
  }
  if (const auto* onSurface = dynamic_cast<const KELPointOnSurface*>(iPoint)) {
    auto* image = dynamic_cast<KELSurface*>(MakeGeometry(onSurface->GetSurface()));
    KELMathTransformation2D map;
    if (!image || !GetSurfaceMap(onSurface->GetSurface(), map)) return Refuse<KELGeometry>();
    const KELSurParam& p = onSurface->GetParam();
    // The source parameters go through the surface's map, so the point stays at the matching place
    // on a declared surface too.
    const KELMathPoint2D uv = map * KELMathPoint2D(p.GetU(), p.GetV());
    return _Target->CreatePointOnSurface(image, KELSurParam(uv.GetX(), uv.GetY(), image));
  }
  const auto* point = dynamic_cast<const KELPoint*>(iPoint);
  if (!point) return Refuse<KELGeometry>();
  KELPoint* image = _Target->CreatePoint();
  KELMathPoint where;
  const bool located = point->GetMathPoint(where);
  // Coordinates are given only if the source had its own. A point placed through its
  // representations alone gets an image of the same sort.
  if (point->HasCoordinates()) image->SetCoordinates(_T * where);
  for (KELGeometry* representation : point->GetRepresentations()) {
    // A representation that cannot be carried is skipped and the point is still made.
    KELGeometry* moved = MakeGeometry(representation);
    if (!moved) continue;
    KELMathPoint at;
    if (const auto* c = dynamic_cast<const KELPointOnEdgeCurve*>(moved))
      c->GetMathPoint(at);
    else if (const auto* s = dynamic_cast<const KELPointOnSurface*>(moved))
      s->GetMathPoint(at);
    // A declared image that moved the support elsewhere no longer holds the
    // point: the representation is dropped rather than the point refused.
    if (located && at.DistanceTo(_T * where) <= _Target->GetResolution()) image->AddRepresentation(moved);
  }
  return image;
}

// Cells are carried first, then the body's own domains, which refer to the images of those cells.
// If anything fails, DropBody undoes this body's topology and null is returned.
KELBody* KELGeoTransformer::MakeBody(const KELBody* iBody) {
  KELBody* body = _Target->CreateBody(iBody->GetExplicitMode(), "Unknown");
  if (!body) return nullptr;
  // Marks where this body's cells start in _MappedCells, so that a failure undoes them and leaves
  // the cells of bodies carried earlier.
  const size_t firstMapped = _MappedCells.size();
  std::vector<KELCell*> cells;
  iBody->GetAllCells(-1, cells);
  bool done = true;
  // MakeCell looks up the images of bounding cells rather than making them, so this order relies
  // on vertices coming before their edges, edges before faces and faces before volumes.
  for (const KELCell* cell : cells)
    if (!MakeCell(body, cell)) {
      done = false;
      break;
    }
  for (int i = 1; done && i <= iBody->GetNbDomains(); ++i) {
    const KELDomain* domain = iBody->GetDomain(i);
    KELDomain* image = body->CreateDomain(domain->GetDimension(), domain->GetSecondDescriptor(),
                                          domain->GetThirdDescriptor());
    for (int j = 1; image && j <= domain->GetNbCells(); ++j) {
      short orientation = 0;
      KELCell* cell = domain->GetCell(j, &orientation);
      // Face sides in a domain of dimension 2 flip under a mirror, as they do for the shells in
      // MakeCell; other domains keep theirs.
      image->AddCell(static_cast<KELCell*>(GetImage(cell)), Flipped(orientation, !_Direct && domain->GetDimension() == 2));
    }
    done = image && body->AddDomain(image, 3);
    if (image) _Images[domain] = image;
  }
  if (!done) {
    DropBody(body, firstMapped);
    return Refuse<KELBody>();
  }
  if (iBody->IsCompleted()) body->Completed(true, "", 0);
  // Recorded last, so a body that failed leaves no image behind.
  _Images[iBody] = body;
  return body;
}

void KELGeoTransformer::DropBody(KELBody* ioBody, size_t iFirstMapped) {
  // The topology made goes, holders first; the geometry stays for the
  // factory's clean-up, as declared images may be among it.
  std::vector<KELIPYLObject*> made{ioBody};
  // Only cells made for this body are listed from iFirstMapped on. Their loops and shells are
  // gathered with them, and each cell's entry in _Images is erased so that no later lookup returns
  // a removed object.
  for (size_t i = iFirstMapped; i < _MappedCells.size(); ++i) {
    KELIPYLObject* image = GetImage(_MappedCells[i]);
    made.push_back(image);
    std::vector<KELIPYLObject*> parts;
    image->GetParts(parts);
    for (KELIPYLObject* part : parts)
      if (dynamic_cast<KELDomain*>(part)) made.push_back(part);
    _Images.erase(_MappedCells[i]);
  }
  for (int i = 1; i <= ioBody->GetNbDomains(); ++i) made.push_back(ioBody->GetDomain(i));
  // The entries of loops, shells and domains are found by their image instead of their source.
  // This must come before the removals, since the cast needs the objects to be alive.
  for (auto it = _Images.begin(); it != _Images.end();)
    it = dynamic_cast<KELDomain*>(it->second) && std::find(made.begin(), made.end(), it->second) != made.end()
             ? _Images.erase(it)
             : std::next(it);
  _MappedCells.resize(iFirstMapped);
  // An object may be refused while another still uses it, so the passes repeat until one removes
  // nothing. Each further pass follows at least one removal, which bounds the loop.
  for (bool progress = true; progress;) {
    progress = false;
    for (KELIPYLObject*& object : made)
      if (object && _Target->Remove(object, 0)) {
        object = nullptr;
        progress = true;
      }
  }
}

KELCell* KELGeoTransformer::MakeCell(KELBody* ioBody, const KELCell* iCell) {
  // A cell shared with a body carried before keeps one image.
  if (auto* image = dynamic_cast<KELCell*>(GetImage(iCell))) return ioBody->AddCell(image) ? image : nullptr;
  // Gives null for a cell not carried yet; bounding cells must therefore have been made before the
  // cell that uses them.
  auto imageOf = [this](const KELCell* iSource) { return static_cast<KELCell*>(GetImage(iSource)); };
  KELCell* image = nullptr;
  if (const auto* vertex = dynamic_cast<const KELVertex*>(iCell)) {
    KELGeometry* point = vertex->GetPoint() ? MakeGeometry(vertex->GetPoint()) : nullptr;
    if (vertex->GetPoint() && !point) return nullptr;
    image = ioBody->CreateVertex(point);
  } else if (const auto* edge = dynamic_cast<const KELEdge*>(iCell)) {
    short orientation = KELOrientationPlus;
    KELGeometry* curve = edge->GetCurve(&orientation);
    // Stays the identity for an edge without a curve, which then keeps its parameters and
    // orientation.
    KELMathTransformation1D map;
    KELGeometry* curveImage = nullptr;
    if (curve) {
      curveImage = MakeGeometry(curve);
      const auto* asCurve = dynamic_cast<const KELCurve*>(curve);
      if (!curveImage || (asCurve && !GetCurveMap(asCurve, map))) return nullptr;
    }
    auto* made = ioBody->CreateEdge();
    made->SetGeometry(curveImage, static_cast<short>(orientation * Sign(map.GetRatio())));
    // The parameters are set before the vertices are added, as AddVertex is given the image's own
    // start and end values. Start remains start even when the map reverses; the orientation set
    // above carries the reversal.
    made->SetParams(map(edge->GetStartParam()), map(edge->GetEndParam()));
    if (edge->GetStartVertex())
      made->AddVertex(static_cast<KELVertex*>(imageOf(edge->GetStartVertex())), KELEdgeStartSide, made->GetStartParam());
    if (edge->GetEndVertex())
      made->AddVertex(static_cast<KELVertex*>(imageOf(edge->GetEndVertex())), KELEdgeEndSide, made->GetEndParam());
    image = made;
  } else if (const auto* face = dynamic_cast<const KELFace*>(iCell)) {
    short orientation = KELOrientationPlus;
    KELGeometry* surface = face->GetSurface(&orientation);
    KELGeometry* surfaceImage = surface ? MakeGeometry(surface) : nullptr;
    if (surface && !surfaceImage) return nullptr;
    auto* made = ioBody->CreateFace();
    made->SetSurface(surfaceImage, orientation);
    for (int i = 1; i <= face->GetNbLoops(); ++i) {
      short kind = KELLoopOuter;
      const KELDomain* loop = face->GetLoop(i, &kind);
      KELDomain* loopImage = ioBody->CreateLoop(kind);
      made->AddLoop(loopImage);
      for (int j = 1; j <= loop->GetNbCells(); ++j) {
        short side = 0;
        KELCell* member = loop->GetCell(j, &side);
        // Edge sides in a loop are copied as they are, mirror or not; the flip is made where faces
        // are used, in shells and in domains of dimension 2.
        made->AddEdge(loopImage, static_cast<KELEdge*>(imageOf(member)), side, nullptr);
      }
      _Images[loop] = loopImage;
    }
    for (const KELCell* lying : face->GetLyingCells()) made->AddLyingCell(imageOf(lying));
    image = made;
    // Comes last, when the face's image has its edges and lying cells.
    MapPCurvesOfFace(face, made);
  } else if (const auto* volume = dynamic_cast<const KELVolume*>(iCell)) {
    auto* made = ioBody->CreateVolume();
    for (int i = 1; i <= volume->GetNbShells(); ++i) {
      const KELDomain* shell = volume->GetShell(i);
      KELDomain* shellImage = ioBody->CreateShell(shell->GetSecondDescriptor());
      made->AddShell(shellImage);
      for (int j = 1; j <= shell->GetNbCells(); ++j) {
        short side = 0;
        KELCell* member = shell->GetCell(j, &side);
        // A mirror turns the face normals inwards: the sides follow.
        made->AddFace(shellImage, static_cast<KELFace*>(imageOf(member)), Flipped(side, !_Direct));
      }
      _Images[shell] = shellImage;
    }
    for (const KELCell* lying : volume->GetLyingCells()) made->AddLyingCell(imageOf(lying));
    image = made;
  }
  // A cell of another kind, or one that could not be made, gives null, and MakeBody then drops the
  // whole body.
  if (!image) return nullptr;
  _Images[iCell] = image;
  // A cell shared with an earlier body returned at the top and is not listed, so DropBody will not
  // remove it.
  _MappedCells.push_back(iCell);
  return image;
}

// Gives the edge images their p-curves on the face's image. The edges come from the loops and from
// the lying cells, and their images must already exist.
void KELGeoTransformer::MapPCurvesOfFace(const KELCell* iFace, KELCell* iImage) {
  const auto* face = static_cast<const KELFace*>(iFace);
  auto* image = static_cast<KELFace*>(iImage);
  std::vector<const KELEdge*> edges;
  for (int i = 1; i <= face->GetNbLoops(); ++i) {
    const KELDomain* loop = face->GetLoop(i);
    for (int j = 1; j <= loop->GetNbCells(); ++j)
      if (const auto* edge = dynamic_cast<const KELEdge*>(loop->GetCell(j))) edges.push_back(edge);
  }
  for (const KELCell* lying : face->GetLyingCells())
    if (const auto* edge = dynamic_cast<const KELEdge*>(lying)) edges.push_back(edge);
  std::set<const KELEdge*> seen;
  for (const KELEdge* edge : edges) {
    // A seam edge occurs twice in its face's loops. One visit is enough, because the loop over
    // sides below fetches the p-curves of both.
    if (!seen.insert(edge).second) continue;
    auto* edgeImage = static_cast<KELEdge*>(GetImage(edge));
    bool found = false;
    for (short side : {KELOrientationMinus, KELOrientationPlus, KELOrientationNone}) {
      KELGeometry* pcurve = edge->GetPCurve(face, side);
      if (!pcurve) continue;
      found = true;
      KELGeometry* pcurveImage = MakeGeometry(pcurve);
      edgeImage->SetPCurve(image, side, pcurveImage);
      // A degenerate edge's parameters are its p-curves': they move with them.
      KELMathTransformation1D map;
      // The new values are computed from the source edge's parameters, so a second p-curve on
      // another side does not apply the map twice.
      if (edge->IsDegenerate() && pcurveImage && GetCurveMap(static_cast<const KELCurve*>(pcurve), map))
        edgeImage->SetParams(map(edge->GetStartParam()), map(edge->GetEndParam()));
    }
    // Side 0 is asked for only when none of the sides above gave a p-curve.
    if (KELGeometry* pcurve = found ? nullptr : edge->GetPCurve(face, 0))
      edgeImage->SetPCurve(image, 0, MakeGeometry(pcurve));
  }
}
