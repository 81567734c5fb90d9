/*
 * Translates curves, p-curves and surfaces between the modeller and OCCT, in closed form for
 * lines, circles and the elementary surfaces and through B-splines for the rest. Towards OCCT,
 * Get3dCurve returns a curve with a linear map from our parameter to OCCT's, while MakeOcctPCurve
 * expects the map in the opposite direction. Towards the modeller, trims are stripped first, then
 * the type decides which factory call is made. A surface has to exist before its p-curves, because
 * MakePCurve reads the scales of the surface's evaluator. A Standard_Failure raised by a B-spline
 * conversion becomes a null or false result.
 */
#include "KELOcctGeometryBridge.h"

#include <BSplCLib.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Adaptor3d_CurveOnSurface.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <GeomAPI.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomLib.hxx>
#include <gp_Pln.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "KELCastByCode.h"
#include "KELCurve.h"
#include "KELEdgeCurve.h"
#include "KELGeoFactory.h"
#include "KELMathPlane.h"
#include "KELMathPoint2D.h"
#include "KELCircle.h"
#include "KELCone.h"
#include "KELCylinder.h"
#include "KELLine.h"
#include "KELPCircle.h"
#include "KELPCurve.h"
#include "KELPLine.h"
#include "KELPlane.h"
#include "KELSphere.h"
#include "KELSplineCurve.h"
#include "KELSplineSurface.h"
#include "KELTorus.h"
#include "KELSurLimits.h"
#include "KELSurParam.h"
#include "KELSurface.h"
#include "occt/KELOcctGeometry.h"

namespace {
// Relative slack under which a speed counts as 1 and two scales as equal.
constexpr double KELSameScale = 1.0e-12;

gp_Pnt2d Scaled(const gp_Pnt2d& iP, double iU, double iV) { return gp_Pnt2d(iU * iP.X(), iV * iP.Y()); }

// The slack is absolute up to |iB| = 1 and relative beyond: 1e-12 against 0.5, 1e-9 against 1000.
bool Near(double iA, double iB) { return std::fabs(iA - iB) <= KELSameScale * std::max(1.0, std::fabs(iB)); }

// The straight segment from iA at iFirst to iB at iLast.
Handle(Geom2d_Curve) Segment(const gp_Pnt2d& iA, const gp_Pnt2d& iB, double iFirst, double iLast) {
  // A degree 1 B-spline with two poles runs at the constant speed |iB - iA| / (iLast - iFirst),
  // which a Geom2d_Line, of unit speed by definition, cannot do. Knots must increase, so iFirst
  // has to lie below iLast.
  TColgp_Array1OfPnt2d poles(1, 2);
  poles.SetValue(1, iA);
  poles.SetValue(2, iB);
  TColStd_Array1OfReal knots(1, 2);
  knots.SetValue(1, iFirst);
  knots.SetValue(2, iLast);
  TColStd_Array1OfInteger mults(1, 2);
  mults.Init(2);
  return new Geom2d_BSplineCurve(poles, knots, mults, 1);
}

KELMathAxis AxisOf(const gp_Ax3& iFrame) { return KELFromOcctFrame(iFrame); }

template <class Array, class Value>
std::vector<Value> ToVector(const Array& iArray) {
  std::vector<Value> values;
  values.reserve(static_cast<size_t>(iArray.Length()));
  for (int i = iArray.Lower(); i <= iArray.Upper(); ++i) values.push_back(static_cast<Value>(iArray.Value(i)));
  return values;
}
}  // namespace

bool KELOcctGeometryBridge::Get3dCurve(const KELGeometry* iCurve, Handle(Geom_Curve)& oCurve, double& oRatio,
                                       double& oShift) {
  if (const auto* edgeCurve = KELEdgeCurve::Of(iCurve)) {
    for (const KELEdgeCurve::Member& member : edgeCurve->GetMembers()) {
      double ratio = 1.0, shift = 0.0;
      // An edge curve listed among its own members would recurse without end, so it is passed
      // over. The map goes into locals, which leaves oRatio and oShift untouched when a member has
      // no 3D curve.
      if (member.Curve == iCurve || !Get3dCurve(member.Curve, oCurve, ratio, shift)) continue;
      // Two linear maps are chained, ours to the member's and the member's to OCCT's. With member
      // ratio 3 and shift 4, then ratio 2 and shift 1, the result is 6 and 9: our 1 is the
      // member's 7 and OCCT's 15.
      oRatio = ratio * member.Ratio;
      oShift = ratio * member.Shift + shift;
      return true;
    }
    return false;
  }
  const KELCurve* curve = KELCastByCode::As<KELCurve>(iCurve);
  if (!curve || !curve->GetOcctCurve()) return false;
  // Without a 3D curve only a p-curve can still answer. The plane comes first since its image is
  // exact; the approximation does not exclude planes itself and would otherwise take them too.
  if (curve->GetOcctCurve()->Curve3d.IsNull())
    return GetPlanarPCurve3d(curve, oCurve, oRatio, oShift) || GetPCurveImage3d(curve, oCurve, oRatio, oShift);
  oCurve = curve->GetOcctCurve()->Curve3d;
  oRatio = 1.0;
  oShift = 0.0;
  return true;
}

// A p-curve on a plane is a curve in space too: its image by the plane, of
// the same parameter (the plane's parameters are lengths).
bool KELOcctGeometryBridge::GetPlanarPCurve3d(const KELCurve* iCurve, Handle(Geom_Curve)& oCurve, double& oRatio,
                                              double& oShift) {
  const KELPCurve* pcurve = KELCastByCode::As<KELPCurve>(iCurve);
  const KELOcctSurface* surface = pcurve ? GetSurface(pcurve->GetSurface()) : nullptr;
  if (!surface || surface->Surface.IsNull()) return false;
  Handle(Geom_Surface) basis = surface->Surface;
  if (auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(basis); !trimmed.IsNull())
    basis = trimmed->BasisSurface();
  const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(basis);
  if (plane.IsNull()) return false;
  const KELCrvLimits limits = pcurve->GetLimits();
  bool exact = true;
  const Handle(Geom2d_Curve) flat =
      MakeOcctPCurve(pcurve, *surface, 1.0, 0.0, limits.GetLowValue(), limits.GetHighValue(), exact);
  // An inexact p-curve is refused because the ratio 1 and shift 0 returned below promise the
  // p-curve's own parameter.
  if (flat.IsNull() || !exact) return false;
  oCurve = GeomAPI::To3d(flat, plane->Pln());
  if (oCurve.IsNull()) return false;
  oRatio = 1.0;
  oShift = 0.0;
  return true;
}

// On another surface the image has no closed form: a B-spline of the same
// parameter, within a tolerance far below the model's (a line across a
// cylinder is the helix it draws there).
bool KELOcctGeometryBridge::GetPCurveImage3d(const KELCurve* iCurve, Handle(Geom_Curve)& oCurve, double& oRatio,
                                             double& oShift) {
  constexpr double KELImageTolerance = 1.0e-8;
  const KELPCurve* pcurve = KELCastByCode::As<KELPCurve>(iCurve);
  const KELOcctSurface* surface = pcurve ? GetSurface(pcurve->GetSurface()) : nullptr;
  if (!surface || surface->Surface.IsNull()) return false;
  const KELCrvLimits limits = pcurve->GetLimits();
  const double low = limits.GetLowValue(), high = limits.GetHighValue();
  // Written as a negation so that a NaN limit is refused along with an empty or reversed range.
  if (!(high > low)) return false;
  bool exact = true;
  const Handle(Geom2d_Curve) flat = MakeOcctPCurve(pcurve, *surface, 1.0, 0.0, low, high, exact);
  if (flat.IsNull() || !exact) return false;
  try {
    Adaptor3d_CurveOnSurface onSurface(new Geom2dAdaptor_Curve(flat, low, high),
                                       new GeomAdaptor_Surface(surface->Surface));
    double maxDeviation = 0.0, averageDeviation = 0.0;
    Handle(Geom_Curve) image;
    GeomLib::BuildCurve3d(KELImageTolerance, onSurface, low, high, image, maxDeviation, averageDeviation, GeomAbs_C2);
    // The tolerance asked for steers the approximation; the result is still accepted up to 1000
    // times that, 1e-5, and refused beyond it or when the deviation is NaN.
    if (image.IsNull() || !(maxDeviation <= 1.0e3 * KELImageTolerance)) return false;
    oCurve = image;
  } catch (const Standard_Failure&) {
    return false;
  }
  oRatio = 1.0;
  oShift = 0.0;
  return true;
}

const KELOcctSurface* KELOcctGeometryBridge::GetSurface(const KELGeometry* iSurface) {
  const KELSurface* surface = KELCastByCode::As<KELSurface>(iSurface);
  return surface ? surface->GetOcctSurface() : nullptr;
}

Handle(Geom2d_Curve) KELOcctGeometryBridge::MakeOcctPCurve(const KELPCurve* iPCurve, const KELOcctSurface& iSurface,
                                                           double iRatio, double iShift, double iFirst, double iLast,
                                                           bool& oExact) {
  oExact = true;
  if (!iPCurve || !iPCurve->GetOcctCurve() || iPCurve->GetOcctCurve()->Curve2d.IsNull()) return nullptr;
  Handle(Geom2d_Curve) ours = iPCurve->GetOcctCurve()->Curve2d;
  const double su = iSurface.UScale, sv = iSurface.VScale;
  if (auto line = Handle(Geom2d_Line)::DownCast(ours)) {
    // d(t) = A (o + (a t + b) dir): a line again, of speed |a A dir|.
    const gp_Pnt2d o = line->Location();
    const gp_Dir2d dir = line->Direction();
    const gp_Pnt2d start = Scaled(gp_Pnt2d(o.X() + iShift * dir.X(), o.Y() + iShift * dir.Y()), su, sv);
    const gp_Vec2d speed(iRatio * su * dir.X(), iRatio * sv * dir.Y());
    // With su = 2 and dir = (1, 0), iRatio = 0.5 gives speed 1 and a plain line, iRatio = 1 gives
    // speed 2. The second needs the segment, which, unlike the line, exists only over [iFirst,
    // iLast].
    if (Near(speed.Magnitude(), 1.0)) return new Geom2d_Line(start, gp_Dir2d(speed));
    return Segment(start.Translated(iFirst * speed), start.Translated(iLast * speed), iFirst, iLast);
  }
  // Unequal scales would turn the circle into an ellipse, and a ratio other than 1 or -1 would
  // change its angular speed, so both are left to the B-spline case.
  if (auto circle = Handle(Geom2d_Circle)::DownCast(ours); !circle.IsNull() && Near(su, sv) && Near(std::fabs(iRatio), 1.0)) {
    // c(a t + b) with a = +-1 is the circle turned by b, run one way or the other.
    gp_Pnt2d p0;
    gp_Vec2d d0;
    // The point and tangent at t = 0 give the new X and Y axes, the tangent turned round for a
    // negative ratio. With iShift = pi/2 and iRatio = -1 on a unit circle in standard axes, X is
    // (0, 1) and Y is (1, 0); t = pi/2 then gives (1, 0), the old circle's point at 0.
    circle->D1(iShift, p0, d0);
    const gp_Pnt2d centre = circle->Location();
    const gp_Dir2d x(p0.X() - centre.X(), p0.Y() - centre.Y());
    const gp_Dir2d y(iRatio * d0.X(), iRatio * d0.Y());
    return new Geom2d_Circle(gp_Ax22d(Scaled(centre, su, sv), x, y), su * circle->Radius());
  }
  // General case: as a B-spline, reparametrised and scaled. Exact for
  // B-spline input; conics change their parametrisation on conversion.
  const double s0 = iRatio * iFirst + iShift, s1 = iRatio * iLast + iShift;
  Handle(Geom2d_BSplineCurve) spline = Handle(Geom2d_BSplineCurve)::DownCast(ours);
  // Judged on the curve before conversion, as afterwards everything is a B-spline.
  oExact = !spline.IsNull();
  try {
    // A negative ratio makes s0 the larger end, hence the ordering here and the reversal after.
    // With iRatio = -1, iShift = 5 and t over [1, 3], s runs from 4 to 2: the stretch [2, 4] is
    // cut, reversed, and its knots are then moved to [1, 3].
    spline = Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(ours, std::min(s0, s1), std::max(s0, s1)));
    if (iRatio < 0.0) spline->Reverse();
    TColStd_Array1OfReal knots(1, spline->NbKnots());
    spline->Knots(knots);
    BSplCLib::Reparametrize(iFirst, iLast, knots);
    spline->SetKnots(knots);
    // Scaling the poles scales the curve itself, rational or not, so the weights stay as they are.
    for (int i = 1; i <= spline->NbPoles(); ++i) spline->SetPole(i, Scaled(spline->Pole(i), su, sv));
  } catch (const Standard_Failure&) {
    return nullptr;
  }
  return spline;
}

KELCurve* KELOcctGeometryBridge::MakeCurve(KELGeoFactory* iFactory, const Handle(Geom_Curve)& iCurve, double iFirst,
                                           double iLast, bool& oSameParam) {
  oSameParam = true;
  Handle(Geom_Curve) curve = iCurve;
  while (auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve)) curve = trimmed->BasisCurve();
  if (auto line = Handle(Geom_Line)::DownCast(curve)) {
    const gp_Ax1& axis = line->Position();
    return iFactory->CreateLine(KELFromOcct(axis.Location()), KELFromOcct(gp_Vec(axis.Direction())), iFirst, iLast);
  }
  if (auto circle = Handle(Geom_Circle)::DownCast(curve)) {
    const gp_Ax2& frame = circle->Position();
    const KELMathAxis axis(KELFromOcct(frame.Location()), KELFromOcct(gp_Vec(frame.XDirection())),
                           KELFromOcct(gp_Vec(frame.YDirection())), KELFromOcct(gp_Vec(frame.Direction())));
    return iFactory->CreateCircle(axis, circle->Radius(), iFirst, iLast);
  }
  Handle(Geom_BSplineCurve) spline = Handle(Geom_BSplineCurve)::DownCast(curve);
  try {
    if (spline.IsNull()) {
      // The conversion does not keep the parameter of a general curve, and its result covers only
      // [iFirst, iLast].
      oSameParam = false;
      spline = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(curve, iFirst, iLast));
    } else if (spline->IsPeriodic()) {
      // SetNotPeriodic changes the spline in place, and the handle is still shared with the
      // caller's curve, so a copy is opened instead.
      spline = Handle(Geom_BSplineCurve)::DownCast(spline->Copy());
      spline->SetNotPeriodic();
    }
  } catch (const Standard_Failure&) {
    return nullptr;
  }
  std::vector<KELMathPoint> poles;
  for (int i = 1; i <= spline->NbPoles(); ++i) poles.push_back(KELFromOcct(spline->Pole(i)));
  std::vector<double> weights;
  if (spline->IsRational())
    for (int i = 1; i <= spline->NbPoles(); ++i) weights.push_back(spline->Weight(i));
  KELCurve* result = iFactory->CreateSplineCurve(poles, ToVector<TColStd_Array1OfReal, double>(spline->Knots()),
                                                 ToVector<TColStd_Array1OfInteger, int>(spline->Multiplicities()),
                                                 spline->Degree(), weights);
  // Limits are set only when they cut something off: on a spline over [0, 10], the range [2, 5]
  // sets them and [0, 10] does not. A converted curve is skipped, since iFirst and iLast need not
  // be values of its parameter.
  if (result && oSameParam && iFirst < iLast && (iFirst > spline->FirstParameter() || iLast < spline->LastParameter()))
    result->SetLimits(KELCrvLimits(iFirst, iLast, result));
  return result;
}

KELSurface* KELOcctGeometryBridge::MakeSurface(KELGeoFactory* iFactory, const Handle(Geom_Surface)& iSurface,
                                               double iU0, double iU1, double iV0, double iV1, bool& oSameParam,
                                               gp_Trsf2d& oParamMap) {
  oSameParam = true;
  oParamMap = gp_Trsf2d();
  Handle(Geom_Surface) surface = iSurface;
  while (auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface)) surface = trimmed->BasisSurface();
  KELSurface* result = nullptr;
  if (auto plane = Handle(Geom_Plane)::DownCast(surface)) {
    const gp_Ax3& frame = plane->Position();
    const KELMathPlane math(KELFromOcct(frame.Location()), KELFromOcct(gp_Vec(frame.XDirection())),
                            KELFromOcct(gp_Vec(frame.YDirection())));
    const double size = iFactory->GetModelSize();
    // The plane reaches at least the model size on each side of its origin and further where the
    // box does: with size 1000 and u over [-20, 1500], u runs from -1000 to 1500.
    result = iFactory->CreatePlane(math, KELSurLimits(std::min(iU0, -size), std::min(iV0, -size),
                                                      std::max(iU1, size), std::max(iV1, size)));
  } else if (auto cylinder = Handle(Geom_CylindricalSurface)::DownCast(surface)) {
    result = iFactory->CreateCylinder(AxisOf(cylinder->Position()), cylinder->Radius(), iV0, iV1, iU0, iU1);
  } else if (auto cone = Handle(Geom_ConicalSurface)::DownCast(surface); !cone.IsNull() && cone->SemiAngle() > 0.0) {
    // OCCT measures v along the slanted generator and the half angle from the axis; the factory
    // gets heights along the axis and the complement of the angle. A half angle of pi/6 is passed
    // as pi/3, and v = 2 as height 2 cos(pi/6), about 1.73.
    const double c = std::cos(cone->SemiAngle());
    result = iFactory->CreateCone(AxisOf(cone->Position()), cone->RefRadius(), 0.5 * std::numbers::pi - cone->SemiAngle(),
                                  c * iV0, c * iV1, iU0, iU1);
  } else if (!cone.IsNull() && cone->SemiAngle() < 0.0) {
    // Our cones widen along their axis: the axis turns over (Y with it, to
    // keep the frame direct), which sends (u, v) to (2 pi - u, -v).
    gp_Ax3 frame = cone->Position();
    frame.YReverse();
    frame.ZReverse();
    const double c = std::cos(cone->SemiAngle());
    // Negation reverses the order of the limits, so each pair is swapped: u over [0, pi/2] becomes
    // [3 pi/2, 2 pi], and v over [1, 3] becomes heights from -3c to -c. The half angle is negative
    // here, so adding it again gives the complement.
    result = iFactory->CreateCone(AxisOf(frame), cone->RefRadius(), 0.5 * std::numbers::pi + cone->SemiAngle(),
                                  -c * iV1, -c * iV0, 2.0 * std::numbers::pi - iU1, 2.0 * std::numbers::pi - iU0);
    // A mirror through the point (pi, 0) is that same map: (pi/2, 3) goes to (3 pi/2, -3).
    oParamMap.SetMirror(gp_Pnt2d(std::numbers::pi, 0.0));
  } else if (auto sphere = Handle(Geom_SphericalSurface)::DownCast(surface)) {
    result = iFactory->CreateSphere(AxisOf(sphere->Position()), sphere->Radius(), iU0, iU1, iV0, iV1);
  } else if (auto torus = Handle(Geom_ToroidalSurface)::DownCast(surface)) {
    result = iFactory->CreateTorus(AxisOf(torus->Position()), torus->MajorRadius(), iU0, iU1, torus->MinorRadius(),
                                   iV0, iV1);
  }
  if (result) {
    // Our frame must give OCCT's parametrisation back; if not, the p-curves
    // are recomputed by the caller.
    const KELOcctSurface* occt = result->GetOcctSurface();
    // One sample at the middle of the box decides. OCCT's point at (u, v) and our evaluator's
    // point at the mapped parameters must agree within the factory's resolution; a surface without
    // an evaluator counts as different.
    const double u = 0.5 * (iU0 + iU1), v = 0.5 * (iV0 + iV1);
    const gp_Pnt2d ours = gp_Pnt2d(u, v).Transformed(oParamMap);
    oSameParam = occt && occt->Surface->Value(ours.X(), ours.Y()).Distance(iSurface->Value(u, v)) <=
                             iFactory->GetResolution();
    return result;
  }
  Handle(Geom_BSplineSurface) spline = Handle(Geom_BSplineSurface)::DownCast(surface);
  try {
    if (spline.IsNull()) {
      oSameParam = false;
      spline = GeomConvert::SurfaceToBSplineSurface(new Geom_RectangularTrimmedSurface(surface, iU0, iU1, iV0, iV1));
    } else if (spline->IsUPeriodic() || spline->IsVPeriodic()) {
      spline = Handle(Geom_BSplineSurface)::DownCast(spline->Copy());
      if (spline->IsUPeriodic()) spline->SetUNotPeriodic();
      if (spline->IsVPeriodic()) spline->SetVNotPeriodic();
    }
  } catch (const Standard_Failure&) {
    return nullptr;
  }
  std::vector<KELMathPoint> poles;
  std::vector<double> weights;
  // Poles go out with v running fastest: with 4 poles in v, pole (2, 3) lands at index 6.
  for (int i = 1; i <= spline->NbUPoles(); ++i)
    for (int j = 1; j <= spline->NbVPoles(); ++j) {
      poles.push_back(KELFromOcct(spline->Pole(i, j)));
      if (spline->IsURational() || spline->IsVRational()) weights.push_back(spline->Weight(i, j));
    }
  return iFactory->CreateSplineSurface(poles, spline->NbUPoles(), spline->NbVPoles(),
                                       ToVector<TColStd_Array1OfReal, double>(spline->UKnots()),
                                       ToVector<TColStd_Array1OfInteger, int>(spline->UMultiplicities()),
                                       ToVector<TColStd_Array1OfReal, double>(spline->VKnots()),
                                       ToVector<TColStd_Array1OfInteger, int>(spline->VMultiplicities()),
                                       spline->UDegree(), spline->VDegree(), weights);
}

KELPCurve* KELOcctGeometryBridge::MakePCurve(KELGeoFactory* iFactory, KELSurface* iSurface,
                                             const Handle(Geom2d_Curve)& iCurve, double iFirst, double iLast) {
  const KELOcctSurface* occt = iSurface ? iSurface->GetOcctSurface() : nullptr;
  if (!occt || iCurve.IsNull()) return nullptr;
  // The reverse of the scaling in MakeOcctPCurve: OCCT's (u, v) divided by the scales gives the
  // surface's own parameters.
  const double su = 1.0 / occt->UScale, sv = 1.0 / occt->VScale;
  Handle(Geom2d_Curve) curve = iCurve;
  while (auto trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(curve)) curve = trimmed->BasisCurve();
  if (Handle(Geom2d_Line)::DownCast(curve)) {
    const gp_Pnt2d a = Scaled(curve->Value(iFirst), su, sv), b = Scaled(curve->Value(iLast), su, sv);
    return iFactory->CreatePLine(iSurface, KELSurParam(a.X(), a.Y(), iSurface), KELSurParam(b.X(), b.Y(), iSurface));
  }
  if (auto circle = Handle(Geom2d_Circle)::DownCast(curve); !circle.IsNull() && Near(su, sv)) {
    const gp_Ax22d& frame = circle->Position();
    const double phase = std::atan2(frame.XDirection().Y(), frame.XDirection().X());
    const bool direct = frame.XDirection().Crossed(frame.YDirection()) > 0.0;
    // At t the angle is phase + t on a direct circle and phase - t on a reversed one, so there the
    // ends swap to keep low below high: with phase pi/2 and t over [0, 1], the range is [pi/2 - 1,
    // pi/2].
    const double low = direct ? phase + iFirst : phase - iLast, high = direct ? phase + iLast : phase - iFirst;
    const gp_Pnt2d centre = Scaled(circle->Location(), su, sv);
    return iFactory->CreatePCircle(iSurface, KELSurParam(centre.X(), centre.Y(), iSurface), su * circle->Radius(), low,
                                   high);
  }
  Handle(Geom2d_BSplineCurve) spline = Handle(Geom2d_BSplineCurve)::DownCast(curve);
  bool sameParam = true;
  try {
    if (spline.IsNull()) {
      sameParam = false;
      spline = Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(curve, iFirst, iLast));
    } else if (spline->IsPeriodic()) {
      spline = Handle(Geom2d_BSplineCurve)::DownCast(spline->Copy());
      spline->SetNotPeriodic();
    }
  } catch (const Standard_Failure&) {
    return nullptr;
  }
  std::vector<KELMathPoint2D> poles;
  std::vector<double> weights;
  for (int i = 1; i <= spline->NbPoles(); ++i) {
    const gp_Pnt2d p = Scaled(spline->Pole(i), su, sv);
    poles.emplace_back(p.X(), p.Y());
    if (spline->IsRational()) weights.push_back(spline->Weight(i));
  }
  KELPCurve* result = iFactory->CreatePCurve(iSurface, poles, ToVector<TColStd_Array1OfReal, double>(spline->Knots()),
                                             ToVector<TColStd_Array1OfInteger, int>(spline->Multiplicities()),
                                             spline->Degree(), weights);
  // As in MakeCurve, limits are set only on a spline that kept its parameter and reaches beyond
  // the stretch.
  if (result && sameParam && iFirst < iLast && (iFirst > spline->FirstParameter() || iLast < spline->LastParameter()))
    result->SetLimits(KELCrvLimits(iFirst, iLast, result));
  return result;
}
