// The geometry creations of KELGeoFactory: they check their data, so that
// every curve and surface made here evaluates soundly.
#include <GeomAPI_Interpolate.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_HArray1OfInteger.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TColStd_Array2OfReal.hxx>

#include <cmath>
#include <limits>
#include <initializer_list>
#include <map>
#include <numbers>

#include "KELCircle.h"
#include "KELCone.h"
#include "KELCylinder.h"
#include "KELEdgeCurve.h"
#include "KELGeoFactory.h"
#include "KELLaw.h"
#include "KELLine.h"
#include "KELMathPoint2D.h"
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
#include "occt/KELOcctGeometry.h"

namespace {
// NaN and infinities both fail. The list form lets a caller test the loose coordinates of a point
// together with a radius; FiniteValues does the same for a whole vector.
bool AllFinite(std::initializer_list<double> iValues) {
  for (double value : iValues)
    if (!std::isfinite(value)) return false;
  return true;
}

// Soft assertion and null: the one answer to bad creation data.
template <class T>
T* Refuse() {
  KELPYLNULL();
  return nullptr;
}

// An interval that is finite and not empty.
bool IsInterval(double iLow, double iHigh) { return AllFinite({iLow, iHigh}) && iHigh > iLow; }

// A norm this close to 1 is a unit vector up to rounding: dividing by it
// again moves the last bits, so a direction read back after a save would
// not be the direction saved.
constexpr double KELUnitNormSlack = 4.0 * std::numeric_limits<double>::epsilon();
// The slack is about 8.9e-16: a norm of 1 + 4e-16 counts as unit and is left alone, one of 1 +
// 1e-12 does not and gets normalised. A NaN norm fails the comparison and so is not unit.
bool IsUnit(double iNorm) { return std::fabs(iNorm - 1.0) <= KELUnitNormSlack; }

// A vector that is already unit keeps its components as given through the AlreadyUnit constructor,
// so a line copied again and again does not drift. Callers refuse null vectors beforehand; nothing
// here tests for them.
KELMathDirection UnitOf(const KELMathVector& iDirection) {
  if (!IsUnit(iDirection.GetNorm())) return KELMathDirection(iDirection);
  return KELMathDirection(KELMathDirection::AlreadyUnit{}, iDirection.GetX(), iDirection.GetY(), iDirection.GetZ());
}

// The orthonormal frame of an axis system; false when degenerate.
bool MakeFrame(const KELMathAxis& iAxis, KELMathAxis& oFrame) {
  // The directions are not tested here: KELToOcctFrame judges them and its failure is passed on.
  // oFrame is written only on success, so callers must not use it after a false.
  if (!AllFinite({iAxis.GetOrigin().GetX(), iAxis.GetOrigin().GetY(), iAxis.GetOrigin().GetZ()})) return false;
  // gp_Ax3 can hold a left-handed frame, where gp_Ax2 is right-handed by construction. The
  // mirrored axis systems that KELGeoTransformer hands to the surface creations need this.
  gp_Ax3 frame;
  if (!KELToOcctFrame(iAxis, frame)) return false;
  oFrame = KELFromOcctFrame(frame);
  return true;
}

// The OCCT arrays filled here are indexed from 1 and the vectors from 0, so value 0 lands at index
// 1. The array must already have the vector's size.
template <class TArray, class TValue>
bool FillArray(TArray& oArray, const std::vector<TValue>& iValues) {
  for (size_t i = 0; i < iValues.size(); ++i) oArray.SetValue(static_cast<int>(i) + 1, iValues[i]);
  return true;
}

// An empty vector passes. The spline creations rely on it for the weights, where empty means a
// non-rational spline.
bool FiniteValues(const std::vector<double>& iValues) {
  for (double value : iValues)
    if (!std::isfinite(value)) return false;
  return true;
}

// A B-spline curve (Geom_BSplineCurve or Geom2d_BSplineCurve) from checked
// poles; OCCT checks the knots, multiplicities, degree and weights. Null
// when it refuses them.
template <class TCurve, class TPoles>
Handle(TCurve) MakeBSpline(const TPoles& iPoles, const std::vector<double>& iKnots, const std::vector<int>& iMults,
                           int iDegree, const std::vector<double>& iWeights) {
  // Callers have already made sure of at least two knots and of as many multiplicities as knots,
  // so neither array is built with an empty range.
  TColStd_Array1OfReal knots(1, static_cast<int>(iKnots.size()));
  TColStd_Array1OfInteger mults(1, static_cast<int>(iMults.size()));
  FillArray(knots, iKnots);
  FillArray(mults, iMults);
  // OCCT reports bad data by raising a Standard_Failure. For degree 3 and 4 poles, knots {0, 1}
  // with multiplicities {4, 4} sum to 8 = 4 + 3 + 1 and pass, while {4, 3} raises. Catching it
  // here turns the exception into a null handle, which the creations refuse like their other bad
  // data.
  try {
    if (iWeights.empty()) return new TCurve(iPoles, knots, mults, iDegree);
    TColStd_Array1OfReal weights(1, static_cast<int>(iWeights.size()));
    FillArray(weights, iWeights);
    return new TCurve(iPoles, weights, knots, mults, iDegree);
  } catch (const Standard_Failure&) {
    return Handle(TCurve)();
  }
}

// A full turn, the most an angular limit may span.
constexpr double KELFullTurn = 2.0 * std::numbers::pi;

// Copies through the public creations, keeping parameters; iCopies shares
// one copy of a surface between the p-curves of an edge curve.
KELGeometry* CopyGeometry(KELGeoFactory& ioFactory, const KELGeometry* iGeometry,
                          std::map<const KELGeometry*, KELGeometry*>& ioCopies) {
  // A curve or surface met before gives the copy already made, so p-curves that shared a surface
  // still share one afterwards. Failures are not entered in the map.
  if (auto it = ioCopies.find(iGeometry); it != ioCopies.end()) return it->second;
  KELGeometry* copy = nullptr;
  // Filled by GetCreationLimits in the order the matching creation takes them: axial pair then
  // angular pair for a cylinder or cone, U pair then V pair for a sphere or torus.
  double limits[4] = {0.0, 0.0, 0.0, 0.0};
  if (const auto* line = dynamic_cast<const KELLine*>(iGeometry)) {
    const KELCrvLimits l = line->GetLimits();
    copy = ioFactory.CreateLine(line->GetOrigin(), line->GetDirection(), l.GetLowValue(), l.GetHighValue());
  } else if (const auto* circle = dynamic_cast<const KELCircle*>(iGeometry)) {
    const KELCrvLimits l = circle->GetLimits();
    copy = ioFactory.CreateCircle(circle->GetAxis(), circle->GetRadius(), l.GetLowValue(), l.GetHighValue());
  } else if (const auto* spline = dynamic_cast<const KELSplineCurve*>(iGeometry)) {
    KELSplineCurve* made = ioFactory.CreateSplineCurve(spline->GetPoles(), spline->GetKnots(),
                                                       spline->GetMultiplicities(), spline->GetDegree(),
                                                       spline->GetWeights());
    // The creation gives the spline its own default limits, so a trimmed source needs its limits
    // put back afterwards. The knots are copied unchanged, which is why the same values still
    // apply.
    if (made) made->SetLimits(spline->GetLimits());
    copy = made;
  } else if (const auto* pcurve = dynamic_cast<const KELPCurve*>(iGeometry)) {
    // The surface has to be copied first, because the p-curve creations refuse a surface that is
    // not in their own factory. When it cannot be copied, made stays null and so does the copy of
    // the p-curve.
    auto* surface = static_cast<KELSurface*>(CopyGeometry(ioFactory, pcurve->GetSurface(), ioCopies));
    KELPCurve* made = nullptr;
    std::vector<KELMathPoint2D> poles;
    std::vector<double> weights, knots;
    std::vector<int> mults;
    int degree = 0;
    if (!surface) {
    } else if (const auto* pline = dynamic_cast<const KELPLine*>(pcurve)) {
      // The line is rebuilt from its origin to origin plus direction, which keeps the parameter's
      // zero and scale. Origin (1, 2) with unit direction (0, 1) gives the ends (1, 2) and (1, 3)
      // and limits 0 to 1; the source's own limits, say 2 to 5, are put back below.
      const KELMathPoint2D start = pline->GetOrigin(), end = start + pline->GetDirection();
      made = ioFactory.CreatePLine(surface, KELSurParam(start.GetX(), start.GetY()), KELSurParam(end.GetX(), end.GetY()));
    } else if (const auto* pcircle = dynamic_cast<const KELPCircle*>(pcurve)) {
      KELSurParam centre;
      pcircle->GetCenterParams(centre);
      // The full turn is only a valid interval to create with; the source's limits replace it
      // below.
      made = ioFactory.CreatePCircle(surface, centre, pcircle->GetRadius(), 0.0, KELFullTurn);
    } else if (pcurve->GetSplineData(poles, weights, knots, mults, degree)) {
      made = ioFactory.CreatePCurve(surface, poles, knots, mults, degree, weights, pcurve->GetTypeCode());
    }
    if (made) made->SetLimits(pcurve->GetLimits());
    copy = made;
  } else if (const auto* edgeCurve = dynamic_cast<const KELEdgeCurve*>(iGeometry)) {
    // Members are copied in order, since CreateMergedCurve takes the first one as the reference.
    // One member that cannot be copied abandons the whole edge curve.
    std::vector<KELCurve*> curves;
    std::vector<KELCrvLimits> memberLimits;
    std::vector<short> orientations;
    for (const KELEdgeCurve::Member& member : edgeCurve->GetMembers()) {
      curves.push_back(static_cast<KELCurve*>(CopyGeometry(ioFactory, member.Curve, ioCopies)));
      if (!curves.back()) return nullptr;
      // The limits are rebuilt to name the copied curve instead of the source's member.
      memberLimits.emplace_back(member.Low, member.High, curves.back());
      orientations.push_back(member.Orientation);
    }
    copy = ioFactory.CreateMergedCurve(curves, memberLimits, orientations, 0.0);
  } else if (const auto* plane = dynamic_cast<const KELPlane*>(iGeometry)) {
    copy = ioFactory.CreatePlane(plane->GetMathPlane(), plane->GetLimits());
  } else if (const auto* cylinder = dynamic_cast<const KELCylinder*>(iGeometry)) {
    cylinder->GetCreationLimits(limits);
    copy = ioFactory.CreateCylinder(cylinder->GetAxis(), cylinder->GetRadius(), limits[0], limits[1], limits[2],
                                    limits[3]);
  } else if (const auto* cone = dynamic_cast<const KELCone*>(iGeometry)) {
    cone->GetCreationLimits(limits);
    // CreateCone takes the complement of the half-angle and subtracts it from a quarter turn
    // again: a half-angle of pi/6 is passed as pi/3 and comes back as pi/6.
    copy = ioFactory.CreateCone(cone->GetAxis(), cone->GetRadius(), 0.5 * std::numbers::pi - cone->GetHalfAngle(),
                                limits[0], limits[1], limits[2], limits[3]);
  } else if (const auto* sphere = dynamic_cast<const KELSphere*>(iGeometry)) {
    sphere->GetCreationLimits(limits);
    copy = ioFactory.CreateSphere(sphere->GetAxis(), sphere->GetRadius(), limits[0], limits[1], limits[2], limits[3]);
  } else if (const auto* torus = dynamic_cast<const KELTorus*>(iGeometry)) {
    torus->GetCreationLimits(limits);
    copy = ioFactory.CreateTorus(torus->GetAxis(), torus->GetMajorRadius(), limits[0], limits[1],
                                 torus->GetMinorRadius(), limits[2], limits[3]);
  } else if (const auto* surface = dynamic_cast<const KELSplineSurface*>(iGeometry)) {
    KELSplineSurface* made = ioFactory.CreateSplineSurface(
        surface->GetPoles(), surface->GetNbUPoles(), surface->GetNbVPoles(), surface->GetUKnots(),
        surface->GetUMultiplicities(), surface->GetVKnots(), surface->GetVMultiplicities(), surface->GetUDegree(),
        surface->GetVDegree(), surface->GetWeights());
    if (made) made->SetLimits(surface->GetLimits());
    copy = made;
  }
  // A kind that matches no branch above arrives here as null, and CreateCopy then raises the soft
  // assertion.
  if (copy) ioCopies[iGeometry] = copy;
  return copy;
}
}  // namespace

// The source may live in another factory; the copy is made in this one. The map of copies lasts
// for one call, so sharing is kept within a geometry, while two calls on the same geometry make
// two separate copies.
KELGeometry* KELGeoFactory::CreateCopy(const KELGeometry* iGeometry) {
  if (!iGeometry) return Refuse<KELGeometry>();
  std::map<const KELGeometry*, KELGeometry*> copies;
  KELGeometry* copy = CopyGeometry(*this, iGeometry, copies);
  if (!copy) KELPYLNULL();
  return copy;
}

KELPoint* KELGeoFactory::CreatePoint(double iX, double iY, double iZ) {
  if (!AllFinite({iX, iY, iZ})) return Refuse<KELPoint>();
  KELPoint* point = new KELPoint(this);
  point->SetCoordinates(KELMathPoint(iX, iY, iZ));
  return point;
}

// A point without coordinates yet. KELGeoTransformer::MakePoint starts from one and then gives it
// coordinates, representations or both, as the source has them.
KELPoint* KELGeoFactory::CreatePoint() { return new KELPoint(this); }

KELPointOnEdgeCurve* KELGeoFactory::CreatePointOnEdgeCurve(KELCurve* iCurve, const KELCrvParam& iParam,
                                                            KELEdgeCurve* iEdgeCurve) {
  // The edge curve must be in this factory and hold iCurve, which ties iCurve to it without a
  // separate Contains test. The parameter has to be finite but is not compared with the curve's
  // limits.
  if (!iCurve || !iEdgeCurve || !Contains(iEdgeCurve) || !std::isfinite(iParam.GetParam()) ||
      !iEdgeCurve->Holds(iCurve))
    return Refuse<KELPointOnEdgeCurve>();
  // The parameter is bound to iCurve again, whatever curve iParam named.
  return new KELPointOnEdgeCurve(this, iEdgeCurve, KELCrvParam(iParam.GetParam(), iCurve));
}

KELPointOnSurface* KELGeoFactory::CreatePointOnSurface(KELSurface* iSurface, const KELSurParam& iParam) {
  if (!iSurface || !Contains(iSurface) || !AllFinite({iParam.GetU(), iParam.GetV()}))
    return Refuse<KELPointOnSurface>();
  // As for a point on an edge curve, the parameters are bound to the surface given here, not to
  // one iParam may name.
  return new KELPointOnSurface(this, KELSurParam(iParam.GetU(), iParam.GetV(), iSurface));
}

KELLine* KELGeoFactory::CreateLine(const KELMathPoint& iStart, const KELMathPoint& iEnd) {
  // One test covers all six coordinates, since a NaN or infinite one makes the length non-finite.
  // From (0, 0, 0) to (3, 4, 0) the line gets the direction (0.6, 0.8, 0) and the limits 0 to 5,
  // so its parameter is the distance from iStart.
  const double length = iStart.DistanceTo(iEnd);
  if (!std::isfinite(length) || length <= GetResolution()) return Refuse<KELLine>();
  return new KELLine(this, iStart, KELMathDirection(iEnd - iStart), 0.0, length);
}

KELLine* KELGeoFactory::CreateLine(const KELMathPoint& iOrigin, const KELMathVector& iDirection, double iLow,
                                   double iHigh) {
  // The limits are distances along the unit direction, and the length of iDirection is dropped:
  // direction (0, 0, 2) with limits 0 to 10 ends 10 above the origin, not 20.
  if (!AllFinite({iOrigin.GetX(), iOrigin.GetY(), iOrigin.GetZ()}) ||
      !iDirection.IsDirection(_Tolerance.EpsgForNullVector()) || !IsInterval(iLow, iHigh))
    return Refuse<KELLine>();
  return new KELLine(this, iOrigin, UnitOf(iDirection), iLow, iHigh);
}

// Angles run from the first direction towards the second, so those two fix where each parameter
// lies. Recomputing the normal from them lets a mirrored axis system through without moving any
// point of the circle.
KELCircle* KELGeoFactory::CreateCircle(const KELMathAxis& iAxis, double iRadius, double iStart, double iEnd) {
  // The circle's normal is first x second, whatever the axis's third says.
  const KELMathVector normal = iAxis.GetFirstDirection() ^ iAxis.GetSecondDirection();
  KELMathAxis frame;
  // The angles themselves are free, so 3 pi to 4 pi is accepted; only their span is bounded. The
  // resolution added to the full turn lets through a closed circle whose span came out a rounding
  // error too long.
  if (!std::isfinite(iRadius) || iRadius <= GetResolution() || !IsInterval(iStart, iEnd) ||
      iEnd - iStart > KELFullTurn + GetResolution() ||
      !MakeFrame(KELMathAxis(iAxis.GetOrigin(), iAxis.GetFirstDirection(), iAxis.GetSecondDirection(), normal), frame))
    return Refuse<KELCircle>();
  return new KELCircle(this, frame, iRadius, iStart, iEnd);
}

KELSplineCurve* KELGeoFactory::CreateSplineCurve(const std::vector<KELMathPoint>& iPoles,
                                                 const std::vector<double>& iKnots, const std::vector<int>& iMults,
                                                 int iDegree, const std::vector<double>& iWeights) {
  // Sizes and finiteness are settled before any OCCT array is made, because the arrays are
  // dimensioned from these vectors. Whether knots, multiplicities and degree fit together is left
  // to MakeBSpline.
  if (iPoles.size() < 2 || iKnots.size() < 2 || iKnots.size() != iMults.size() ||
      (!iWeights.empty() && iWeights.size() != iPoles.size()) || !FiniteValues(iKnots) || !FiniteValues(iWeights))
    return Refuse<KELSplineCurve>();
  TColgp_Array1OfPnt poles(1, static_cast<int>(iPoles.size()));
  for (size_t i = 0; i < iPoles.size(); ++i) {
    if (!AllFinite({iPoles[i].GetX(), iPoles[i].GetY(), iPoles[i].GetZ()})) return Refuse<KELSplineCurve>();
    poles.SetValue(static_cast<int>(i) + 1, KELToOcct(iPoles[i]));
  }
  // The unique_ptr owns the OCCT curve until it is moved into the spline, so a refusal in between
  // frees it.
  auto curve = std::make_unique<KELOcctCurve>();
  curve->Curve3d = MakeBSpline<Geom_BSplineCurve>(poles, iKnots, iMults, iDegree, iWeights);
  if (curve->Curve3d.IsNull()) return Refuse<KELSplineCurve>();
  return new KELSplineCurve(this, std::move(curve));
}

// Passes a curve through the points in order. Neighbours closer than the resolution are refused
// first, as GeomAPI_Interpolate cannot give them distinct parameters; equal points that are not
// neighbours are allowed.
KELSplineCurve* KELGeoFactory::CreateSplineCurve(const std::vector<KELMathPoint>& iPoints) {
  if (iPoints.size() < 2) return Refuse<KELSplineCurve>();
  Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, static_cast<int>(iPoints.size()));
  for (size_t i = 0; i < iPoints.size(); ++i) {
    if (!AllFinite({iPoints[i].GetX(), iPoints[i].GetY(), iPoints[i].GetZ()}) ||
        (i > 0 && iPoints[i].DistanceTo(iPoints[i - 1]) <= GetResolution()))
      return Refuse<KELSplineCurve>();
    points->SetValue(static_cast<int>(i) + 1, KELToOcct(iPoints[i]));
  }
  auto curve = std::make_unique<KELOcctCurve>();
  try {
    // Standard_False asks for a curve that is not periodic, so a first point repeated at the end
    // closes it in position only.
    GeomAPI_Interpolate interpolation(points, Standard_False, GetResolution());
    interpolation.Perform();
    if (!interpolation.IsDone()) return Refuse<KELSplineCurve>();
    curve->Curve3d = interpolation.Curve();
  } catch (const Standard_Failure&) {
    return Refuse<KELSplineCurve>();
  }
  return new KELSplineCurve(this, std::move(curve));
}

// The norm of iDirection becomes the line's length: (3, 4) gives the unit vector (0.6, 0.8) and
// the limits 0 to 5, so the line ends at origin plus iDirection. A direction that is already unit
// is not divided again, for the reason given at KELUnitNormSlack.
KELPLine* KELGeoFactory::CreatePLine(KELSurface* iSurface, const KELMathPoint2D& iOrigin,
                                     const KELMathVector2D& iDirection) {
  if (!iSurface || !Contains(iSurface) || !AllFinite({iOrigin.GetX(), iOrigin.GetY()}) ||
      !iDirection.IsDirection(_Tolerance.EpsgForNullVector()))
    return Refuse<KELPLine>();
  const double length = iDirection.GetNorm();
  const KELMathVector2D unit = IsUnit(length) ? iDirection : (1.0 / length) * iDirection;
  return new KELPLine(this, iSurface, iOrigin, unit, 0.0, length);
}

// The parameter is the distance from iStart in the surface's parameter plane, starting at 0.
// KELGeoTransformer::MapPCurve counts on that restart when it works out its parameter map.
KELPLine* KELGeoFactory::CreatePLine(KELSurface* iSurface, const KELSurParam& iStart, const KELSurParam& iEnd) {
  const KELMathPoint2D start(iStart.GetU(), iStart.GetV()), end(iEnd.GetU(), iEnd.GetV());
  const double length = start.DistanceTo(end);
  // A direction shorter than the model tells apart has no sound unit
  // vector (a subnormal one not even a finite one).
  if (!iSurface || !Contains(iSurface) || !AllFinite({start.GetX(), start.GetY()}) ||
      !(end - start).IsDirection(_Tolerance.EpsgForNullVector()))
    return Refuse<KELPLine>();
  return new KELPLine(this, iSurface, start, (1.0 / length) * (end - start), 0.0, length);
}

KELPCircle* KELGeoFactory::CreatePCircle(KELSurface* iSurface, const KELSurParam& iCenter, double iRadius,
                                         double iStart, double iEnd) {
  // The radius is measured in the surface's parameters, which may be angles, so it is only asked
  // to be positive and is not compared with the model's resolution as a circle's radius is.
  if (!iSurface || !Contains(iSurface) || !AllFinite({iCenter.GetU(), iCenter.GetV(), iRadius}) || iRadius <= 0.0 ||
      !IsInterval(iStart, iEnd) || iEnd - iStart > KELFullTurn + GetResolution())
    return Refuse<KELPCircle>();
  return new KELPCircle(this, iSurface, KELMathPoint2D(iCenter.GetU(), iCenter.GetV()), iRadius, iStart, iEnd);
}

KELPCurve* KELGeoFactory::CreatePCurve(KELSurface* iSurface, const std::vector<KELMathPoint2D>& iPoles,
                                       const std::vector<double>& iKnots, const std::vector<int>& iMults,
                                       int iDegree, const std::vector<double>& iWeights, unsigned int iTypeCode) {
  // A type code of 0 stands for a plain p-curve. Other codes must derive from it, and the line and
  // circle codes are refused because those kinds have creations of their own and hold no spline.
  const unsigned int code = iTypeCode ? iTypeCode : KELPYLTypeCode::PCurve;
  if (!iSurface || !Contains(iSurface) || !KELPYLTypeCode::IsATypeOf(code, KELPYLTypeCode::PCurve) ||
      code == KELPYLTypeCode::PLine || code == KELPYLTypeCode::PCircle || iPoles.size() < 2 || iKnots.size() < 2 ||
      iKnots.size() != iMults.size() || (!iWeights.empty() && iWeights.size() != iPoles.size()) ||
      !FiniteValues(iKnots) || !FiniteValues(iWeights))
    return Refuse<KELPCurve>();
  TColgp_Array1OfPnt2d poles(1, static_cast<int>(iPoles.size()));
  for (size_t i = 0; i < iPoles.size(); ++i) {
    if (!AllFinite({iPoles[i].GetX(), iPoles[i].GetY()})) return Refuse<KELPCurve>();
    poles.SetValue(static_cast<int>(i) + 1, gp_Pnt2d(iPoles[i].GetX(), iPoles[i].GetY()));
  }
  auto curve = std::make_unique<KELOcctCurve>();
  curve->Curve2d = MakeBSpline<Geom2d_BSplineCurve>(poles, iKnots, iMults, iDegree, iWeights);
  if (curve->Curve2d.IsNull()) return Refuse<KELPCurve>();
  // The new curve spans its whole knot range. A caller that copies a trimmed p-curve narrows it
  // with SetLimits afterwards.
  const double low = curve->Curve2d->FirstParameter(), high = curve->Curve2d->LastParameter();
  return new KELPCurve(this, code, iSurface, std::move(curve), low, high);
}

// The first curve is the reference: it must have orientation 1, and the edge curve is built on it.
// The others are added one at a time with their orientation against it. A single curve is enough,
// which is how CreateSimCurve uses this.
KELEdgeCurve* KELGeoFactory::CreateMergedCurve(const std::vector<KELCurve*>& iCurves,
                                               const std::vector<KELCrvLimits>& iLimits,
                                               const std::vector<short>& iOrientations, double iTolerance) {
  if (iCurves.empty() || iCurves.size() != iLimits.size() || iCurves.size() != iOrientations.size() ||
      !std::isfinite(iTolerance) || iTolerance < 0.0)
    return Refuse<KELEdgeCurve>();
  KELCurve* reference = iCurves.front();
  const KELCrvLimits& limits = iLimits.front();
  if (!reference || !Contains(reference) || iOrientations.front() != 1 ||
      !IsInterval(limits.GetLowValue(), limits.GetHighValue()))
    return Refuse<KELEdgeCurve>();
  KELEdgeCurve* edgeCurve = new KELEdgeCurve(this, reference, limits, iCurves.size());
  for (size_t i = 1; i < iCurves.size(); ++i) {
    KELCurve* curve = iCurves[i];
    // The null and Contains tests come first so that AddCurve is never called with a curve that is
    // missing or foreign. On failure the partly built edge curve is removed; the curves themselves
    // stay in the factory.
    if (!curve || !Contains(curve) ||
        !edgeCurve->AddCurve(curve, KELCrvLimits(iLimits[i].GetLowValue(), iLimits[i].GetHighValue(), curve),
                             iOrientations[i], iTolerance)) {
      // AddCurve has raised the soft assertion for what it refused.
      Remove(edgeCurve);
      if (!curve || !Contains(curve)) KELPYLNULL();
      return nullptr;
    }
  }
  return edgeCurve;
}

KELPlane* KELGeoFactory::CreatePlane(const KELMathPlane& iPlane) {
  const double size = GetModelSize();
  // KELSurLimits takes the low corner and then the high one: U low, V low, U high, V high. The
  // default plane is therefore a square of twice the model size centred on its origin.
  return CreatePlane(iPlane, KELSurLimits(-size, -size, size, size));
}

KELPlane* KELGeoFactory::CreatePlane(const KELMathPlane& iPlane, const KELSurLimits& iLimits) {
  const KELMathPoint& origin = iPlane.GetOrigin();
  const KELMathVector& normal = iPlane.GetNormal();
  if (!AllFinite({origin.GetX(), origin.GetY(), origin.GetZ(), normal.GetX(), normal.GetY(), normal.GetZ()}) ||
      !IsInterval(iLimits.GetULow(), iLimits.GetUHigh()) || !IsInterval(iLimits.GetVLow(), iLimits.GetVHigh()))
    return Refuse<KELPlane>();
  return new KELPlane(this, iPlane, iLimits);
}

// The axial limits come before the angular ones in the arguments, yet the axial direction is V and
// the angle gives U. With radius 10 a full turn runs U from 0 to about 62.83.
KELCylinder* KELGeoFactory::CreateCylinder(const KELMathAxis& iAxis, double iRadius, double iAxialStart,
                                           double iAxialEnd, double iAngleStart, double iAngleEnd) {
  KELMathAxis frame;
  if (!MakeFrame(iAxis, frame) || !std::isfinite(iRadius) || iRadius <= GetResolution() ||
      !IsInterval(iAxialStart, iAxialEnd) || !IsInterval(iAngleStart, iAngleEnd) ||
      iAngleEnd - iAngleStart > KELFullTurn + GetResolution())
    return Refuse<KELCylinder>();
  // U is a length on the cylinder: r times the angle.
  return new KELCylinder(this, frame, iRadius,
                         KELSurLimits(iRadius * iAngleStart, iAxialStart, iRadius * iAngleEnd, iAxialEnd));
}

// iAngle is the complement of the half-angle, so pi/3 here makes a cone of half-angle pi/6. The
// checks are those of CreateConeOfHalfAngle.
KELCone* KELGeoFactory::CreateCone(const KELMathAxis& iAxis, double iRadius, double iAngle, double iAxialStart,
                                   double iAxialEnd, double iAngleStart, double iAngleEnd) {
  return CreateConeOfHalfAngle(iAxis, iRadius, 0.5 * std::numbers::pi - iAngle, iAxialStart, iAxialEnd, iAngleStart,
                               iAngleEnd);
}

KELCone* KELGeoFactory::CreateConeOfHalfAngle(const KELMathAxis& iAxis, double iRadius, double iHalfAngle,
                                              double iAxialStart, double iAxialEnd, double iAngleStart,
                                              double iAngleEnd) {
  KELMathAxis frame;
  // OCCT's own bound on a cone's half-angle.
  const double angleSlack = 1e-9;
  // A radius of 0 is accepted, unlike for a cylinder: the section at the origin is then the apex.
  // The half-angle must lie strictly between the two bounds, which keeps out the degenerate line
  // or cylinder and the flat disc.
  if (!MakeFrame(iAxis, frame) || !std::isfinite(iRadius) || iRadius < 0.0 || !std::isfinite(iHalfAngle) ||
      iHalfAngle <= angleSlack || iHalfAngle >= 0.5 * std::numbers::pi - angleSlack ||
      !IsInterval(iAxialStart, iAxialEnd) || !IsInterval(iAngleStart, iAngleEnd) ||
      iAngleEnd - iAngleStart > KELFullTurn + GetResolution())
    return Refuse<KELCone>();
  // U stays an angle here, where a cylinder stores a length, because the radius of a cone changes
  // along V.
  return new KELCone(this, frame, iRadius, iHalfAngle,
                     KELSurLimits(iAngleStart, iAxialStart, iAngleEnd, iAxialEnd));
}

KELSphere* KELGeoFactory::CreateSphere(const KELMathAxis& iAxis, double iRadius, double iUStart, double iUEnd,
                                       double iVStart, double iVEnd) {
  KELMathAxis frame;
  const double pole = 0.5 * std::numbers::pi;
  if (!MakeFrame(iAxis, frame) || !std::isfinite(iRadius) || iRadius <= GetResolution() ||
      !IsInterval(iUStart, iUEnd) || iUEnd - iUStart > KELFullTurn + GetResolution() || !IsInterval(iVStart, iVEnd) ||
      iVStart < -pole - GetResolution() || iVEnd > pole + GetResolution())
    return Refuse<KELSphere>();
  // The test above lets V pass a pole by up to the resolution; the clamp then brings it back to
  // exactly pi/2 or -pi/2, so no stored limit lies beyond a pole.
  return new KELSphere(this, frame, iRadius,
                       KELSurLimits(iUStart, std::fmax(iVStart, -pole), iUEnd, std::fmin(iVEnd, pole)));
}

// The arguments pair each radius with its own angular range: the major radius with U around the
// axis, the minor one with V around the tube. Both ranges may span a full turn.
KELTorus* KELGeoFactory::CreateTorus(const KELMathAxis& iAxis, double iMajorRadius, double iUStart, double iUEnd,
                                     double iMinorRadius, double iVStart, double iVEnd) {
  KELMathAxis frame;
  if (!MakeFrame(iAxis, frame) || !AllFinite({iMajorRadius, iMinorRadius}) || iMinorRadius <= GetResolution() ||
      iMajorRadius <= GetResolution() || !IsInterval(iUStart, iUEnd) ||
      iUEnd - iUStart > KELFullTurn + GetResolution() || !IsInterval(iVStart, iVEnd) ||
      iVEnd - iVStart > KELFullTurn + GetResolution())
    return Refuse<KELTorus>();
  return new KELTorus(this, frame, iMajorRadius, iMinorRadius, KELSurLimits(iUStart, iVStart, iUEnd, iVEnd));
}

KELSplineSurface* KELGeoFactory::CreateSplineSurface(const std::vector<KELMathPoint>& iPoles, int iNbU, int iNbV,
                                                     const std::vector<double>& iUKnots,
                                                     const std::vector<int>& iUMults,
                                                     const std::vector<double>& iVKnots,
                                                     const std::vector<int>& iVMults, int iUDegree, int iVDegree,
                                                     const std::vector<double>& iWeights) {
  // The count of poles is multiplied as size_t, so large values of iNbU and iNbV do not overflow
  // an int before the comparison.
  if (iNbU < 2 || iNbV < 2 || iPoles.size() != static_cast<size_t>(iNbU) * static_cast<size_t>(iNbV) ||
      (!iWeights.empty() && iWeights.size() != iPoles.size()) || iUKnots.size() < 2 || iVKnots.size() < 2 ||
      iUKnots.size() != iUMults.size() || iVKnots.size() != iVMults.size() || !FiniteValues(iUKnots) ||
      !FiniteValues(iVKnots) || !FiniteValues(iWeights))
    return Refuse<KELSplineSurface>();
  TColgp_Array2OfPnt poles(1, iNbU, 1, iNbV);
  TColStd_Array2OfReal weights(1, iNbU, 1, iNbV);
  for (int i = 0; i < iNbU; ++i)
    for (int j = 0; j < iNbV; ++j) {
      // Poles and weights are listed with V running fastest. With 3 by 4 poles, i = 1 and j = 2
      // give k = 6, which goes to row 2, column 3 of the OCCT table.
      const size_t k = static_cast<size_t>(i) * static_cast<size_t>(iNbV) + static_cast<size_t>(j);
      if (!AllFinite({iPoles[k].GetX(), iPoles[k].GetY(), iPoles[k].GetZ()})) return Refuse<KELSplineSurface>();
      poles.SetValue(i + 1, j + 1, KELToOcct(iPoles[k]));
      // The ones keep the table fully set for a surface without weights; that case takes the
      // constructor without weights below.
      weights.SetValue(i + 1, j + 1, iWeights.empty() ? 1.0 : iWeights[k]);
    }
  TColStd_Array1OfReal uKnots(1, static_cast<int>(iUKnots.size())), vKnots(1, static_cast<int>(iVKnots.size()));
  TColStd_Array1OfInteger uMults(1, static_cast<int>(iUMults.size())), vMults(1, static_cast<int>(iVMults.size()));
  FillArray(uKnots, iUKnots);
  FillArray(vKnots, iVKnots);
  FillArray(uMults, iUMults);
  FillArray(vMults, iVMults);
  auto surface = std::make_unique<KELOcctSurface>();
  try {
    if (iWeights.empty())
      surface->Surface = new Geom_BSplineSurface(poles, uKnots, vKnots, uMults, vMults, iUDegree, iVDegree);
    else
      surface->Surface = new Geom_BSplineSurface(poles, weights, uKnots, vKnots, uMults, vMults, iUDegree, iVDegree);
  } catch (const Standard_Failure&) {
    return Refuse<KELSplineSurface>();
  }
  double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
  // Bounds returns both U values and then both V values, while KELSurLimits wants the low corner
  // first, hence the different order on the next line.
  surface->Surface->Bounds(u0, u1, v0, v1);
  return new KELSplineSurface(this, std::move(surface), KELSurLimits(u0, v0, u1, v1));
}

KELConstantLaw* KELGeoFactory::CreateConstantLaw(double iValue, double iLow, double iHigh) {
  if (!AllFinite({iValue}) || !IsInterval(iLow, iHigh)) return Refuse<KELConstantLaw>();
  return new KELConstantLaw(this, iValue, iLow, iHigh);
}

// Needs one break more than there are pieces. With two pieces and breaks {0, 1, 3}, the first must
// be defined over 0 to 1 and the second over 1 to 3. A piece may extend past its stretch, but the
// comparisons have no tolerance, so one that falls short by a rounding error is refused.
KELCompositeLaw* KELGeoFactory::CreateCompositeLaw(const std::vector<KELLaw*>& iPieces,
                                                   const std::vector<double>& iBreaks) {
  if (iPieces.empty() || iBreaks.size() != iPieces.size() + 1 || !FiniteValues(iBreaks))
    return Refuse<KELCompositeLaw>();
  for (size_t i = 0; i < iPieces.size(); ++i) {
    const KELLaw* piece = iPieces[i];
    // Each piece covers its stretch, which is not empty.
    if (!piece || !Contains(piece) || !(iBreaks[i + 1] > iBreaks[i]) || piece->GetLow() > iBreaks[i] ||
        piece->GetHigh() < iBreaks[i + 1])
      return Refuse<KELCompositeLaw>();
  }
  return new KELCompositeLaw(this, iPieces, iBreaks);
}
