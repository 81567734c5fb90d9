/*
 * Gives the geometric operators their point inversion, projection, p-curve fitting and curve
 * conversion on top of OCCT. Surface queries take a short arithmetic path on planes and the
 * general projector elsewhere, and parameters are divided by the surface's UScale and VScale on
 * the way out. Periodic geometry is handled by shifting solutions by whole periods, either next to
 * a given parameter or to the copies inside the limits. The inversion functions clear their output
 * list first, so an empty list is the answer for no solution.
 */
#include "occt/KELGeomOpOcct.h"

#include <ElSLib.hxx>
#include <Extrema_ExtPC.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Geom2dAPI_Interpolate.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>

#include <algorithm>
#include <cmath>

#include "KELCircle.h"
#include "KELCurve.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELMathAxis.h"
#include "KELMathPoint2D.h"
#include "KELPCurve.h"
#include "KELSplineCurve.h"
#include "KELSurface.h"
#include "occt/KELOcctCurveAdaptor.h"
#include "occt/KELOcctGeometry.h"

namespace {
// Samples of a first p-curve fit, and the most a fit may double to.
constexpr int KELFitFirstSamples = 16;
// Doubling from 16 reaches this value exactly, so a fit makes at most seven attempts: 16, 32, 64,
// 128, 256, 512 and 1024.
constexpr int KELFitMaxSamples = 1024;
// Relative gap under which two curve parameters are one solution.
constexpr double KELParamEpsilon = 1e-9;
// Parameters closer than this many epsilons are one solution.
constexpr double KELClusterRatio = 1e3;

// The epsilon grows with the range. Over [0, 9] it is 1e-9 * 10 = 1e-8, and the clustering gap,
// KELClusterRatio times that, is 1e-5.
double ParamEpsilon(double iLow, double iHigh) { return KELParamEpsilon * (1.0 + std::fabs(iHigh - iLow)); }

// The periodic copy of iValue nearest to iNear.
double NearestCopy(double iValue, double iNear, double iPeriod) {
  if (iPeriod <= 0.0) return iValue;
  // The difference is rounded to whole periods. With value 0.5, near 7 and period 2, 6.5 / 2 =
  // 3.25 rounds to 3, which gives 6.5.
  return iValue + iPeriod * std::round((iNear - iValue) / iPeriod);
}

// The copies of a value within [iLow, iHigh] slackened by iSlack, each held
// to the range, in increasing order; the value itself when not periodic.
template <class Body>
void ForEachCopy(double iValue, double iLow, double iHigh, double iSlack, double iPeriod, Body iBody) {
  // Without a period the value is handed on with no range check and no clamping, so the callback
  // has to test the range itself.
  if (!(iPeriod > 0.0)) {
    iBody(iValue);
    return;
  }
  // The nearest copy to iLow may lie above it, so the walk starts one period lower to miss none.
  // For value 0, period 4 and range [0, 4] it tries -4, 0 and 4, and reports 0 and 4, the two
  // sides of the seam.
  for (double copy = NearestCopy(iValue, iLow, iPeriod) - iPeriod; copy <= iHigh + iSlack; copy += iPeriod)
    if (copy >= iLow - iSlack) iBody(std::clamp(copy, iLow, iHigh));
}

// The OCCT plane of a surface evaluator, null for other surfaces. Told by
// its type: nothing derives from Geom_Plane here.
const Geom_Plane* PlaneOf(const Handle(Geom_Surface)& iSurface) {
  return !iSurface.IsNull() && iSurface->DynamicType() == STANDARD_TYPE(Geom_Plane)
             ? static_cast<const Geom_Plane*>(iSurface.get())
             : nullptr;
}

// The foot of a point on a plane and its distance: the one elementary
// solution the general projector comes to, without its set-up.
bool FootOnPlane(const Geom_Plane& iPlane, const KELMathPoint& iPoint, double& oU, double& oV, double& oDistance) {
  // Extrema_ExtPElS on a plane, by its arithmetic, without its set-up.
  const gp_Ax3& frame = iPlane.Position();
  const gp_Pnt point = KELToOcct(iPoint);
  const gp_Vec normal(frame.Direction());
  const double height = gp_Vec(frame.Location(), point).Dot(normal);
  const gp_Pnt foot = point.Translated(normal.Multiplied(-height));
  // The parameters can be taken from the point instead of its foot: the two differ only along the
  // normal, which changes neither in-plane coordinate.
  ElSLib::PlaneParameters(frame, point, oU, oV);
  oDistance = std::sqrt(foot.SquareDistance(point));
  return true;
}
}  // namespace

namespace KELGeomOpOcct {
// Uses the curve's own OCCT geometry when it has one and otherwise adapts the KELCurve itself, so
// callers can run OCCT algorithms on either kind. iCurve must not be null, as it is read at once.
Handle(Adaptor3d_Curve) CurveAdaptor(const KELCurve* iCurve, double iLow, double iHigh) {
  const KELOcctCurve* occt = iCurve->GetOcctCurve();
  if (occt && !occt->Curve3d.IsNull()) return new GeomAdaptor_Curve(occt->Curve3d, iLow, iHigh);
  return new KELOcctCurveAdaptor(iCurve, iLow, iHigh);
}

// Gathers candidates from the extrema, the range ends and the period shifts, then sorts and merges
// them, so oParams comes out in increasing order with close repeats removed.
void InvertOnCurve(const KELCurve* iCurve, const KELMathPoint& iPoint, double iLow, double iHigh, double iTolerance,
                   std::vector<double>& oParams) {
  oParams.clear();
  // Written as a negation so that a NaN limit is refused along with a reversed range. Equal limits
  // are let through.
  if (!(iHigh >= iLow)) return;
  std::vector<double> found;
  try {
    Handle(Adaptor3d_Curve) adaptor = CurveAdaptor(iCurve, iLow, iHigh);
    Extrema_ExtPC extrema(KELToOcct(iPoint), *adaptor, iLow, iHigh, 1e-12);
    if (extrema.IsDone())
      for (int i = 1; i <= extrema.NbExt(); ++i)
        if (extrema.SquareDistance(i) <= iTolerance * iTolerance) found.push_back(extrema.Point(i).Parameter());
  } catch (const Standard_Failure&) {
    // The ends below still answer.
  }
  // An end of the range can be within tolerance without being an extremum of the distance, so both
  // ends are tested directly. This also gives an answer when the extrema computation threw.
  for (double end : {iLow, iHigh})
    if (iCurve->EvalPoint(end).DistanceTo(iPoint) <= iTolerance) found.push_back(end);
  // On a closed periodic stretch the seam is reached at both ends.
  const double period = iCurve->GetPeriod();
  if (iCurve->IsPeriodic() && period > 0.0) {
    // The count is fixed before the loop because the loop appends to the same vector; shifted
    // copies must not be shifted again. With period 6 on [0, 6], a solution at 0 adds one at 6,
    // and one at 6 adds 0.
    const size_t count = found.size();
    for (size_t i = 0; i < count; ++i)
      for (double shifted : {found[i] - period, found[i] + period})
        if (shifted >= iLow - ParamEpsilon(iLow, iHigh) && shifted <= iHigh + ParamEpsilon(iLow, iHigh))
          found.push_back(std::clamp(shifted, iLow, iHigh));
  }
  std::sort(found.begin(), found.end());
  // Extrema near a solution may repeat it: one parameter per cluster, the
  // nearest point's.
  for (double t : found) {
    // The list is sorted, so comparing with the last kept parameter is enough. On [0, 9] the gap
    // is 1e-5: 2.0 and 2.000004 become one solution, 2.0 and 2.1 stay two.
    if (!oParams.empty() && t - oParams.back() <= KELClusterRatio * ParamEpsilon(iLow, iHigh)) {
      if (iCurve->EvalPoint(t).DistanceTo(iPoint) < iCurve->EvalPoint(oParams.back()).DistanceTo(iPoint))
        oParams.back() = t;
      continue;
    }
    oParams.push_back(t);
  }
}

// Finds the closest surface point with no tolerance or limits applied; a caller that cares reads
// oDistance. On failure neither oParam nor oDistance is written.
bool NearestOnSurface(const KELSurface* iSurface, const KELMathPoint& iPoint, KELSurParam& oParam,
                      const KELSurParam* iNear, double* oDistance) {
  const KELOcctSurface* occt = iSurface ? iSurface->GetOcctSurface() : nullptr;
  if (!occt || occt->Surface.IsNull()) return false;
  double u = 0.0, v = 0.0, distance = 0.0;
  try {
    if (const Geom_Plane* plane = PlaneOf(occt->Surface)) {
      if (!FootOnPlane(*plane, iPoint, u, v, distance)) return false;
    } else {
      GeomAPI_ProjectPointOnSurf projector(KELToOcct(iPoint), occt->Surface);
      if (!projector.IsDone() || projector.NbPoints() == 0) return false;
      projector.LowerDistanceParameters(u, v);
      distance = projector.LowerDistance();
    }
  } catch (const Standard_Failure&) {
    return false;
  }
  // Scaling comes before the periodic shift, because iNear and the periods are in the surface's
  // own parameters and not OCCT's. With a UScale of 2, an OCCT u of 6 becomes 3.
  u /= occt->UScale;
  v /= occt->VScale;
  if (iNear) {
    if (iSurface->IsPeriodicU()) u = NearestCopy(u, iNear->GetU(), iSurface->GetPeriodU());
    if (iSurface->IsPeriodicV()) v = NearestCopy(v, iNear->GetV(), iSurface->GetPeriodV());
  }
  oParam = KELSurParam(u, v, const_cast<KELSurface*>(iSurface));
  if (oDistance) *oDistance = distance;
  return true;
}

// Prepares the plane's transformation once so that PlaneFoot can be applied to many points
// cheaply. It returns false and leaves oFrame alone when the surface is not an OCCT plane.
bool GetPlaneFrame(const KELSurface* iSurface, PlaneFrame& oFrame) {
  const KELOcctSurface* occt = iSurface ? iSurface->GetOcctSurface() : nullptr;
  if (!occt) return false;
  const Geom_Plane* plane = PlaneOf(occt->Surface);
  if (!plane) return false;
  // What ElSLib::PlaneParameters makes for every point.
  oFrame.ToFrame.SetTransformation(plane->Position());
  oFrame.UScale = occt->UScale;
  oFrame.VScale = occt->VScale;
  return true;
}

// Needs a frame filled by a successful GetPlaneFrame. The local Z, the signed height above the
// plane, is dropped, so a caller that needs the distance must measure it separately.
void PlaneFoot(const PlaneFrame& iPlane, const KELMathPoint& iPoint, double& oU, double& oV) {
  // The parameters Extrema_ExtPElS gives on a plane (ElSLib::PlaneParameters:
  // the point in the plane's frame).
  const gp_Pnt local = KELToOcct(iPoint).Transformed(iPlane.ToFrame);
  oU = local.X() / iPlane.UScale;
  oV = local.Y() / iPlane.VScale;
}

bool FootOnLine(const gp_Lin& iLine, double iLow, double iHigh, const KELMathPoint& iPoint, double iTolerance,
                double& oParam) {
  // Extrema_ExtPElC on a line, then Extrema_ExtPC's check of the stretch
  // (a line's parametric resolution is the 3D one).
  const double confusion = Precision::Confusion();
  const gp_Pnt point = KELToOcct(iPoint);
  const gp_Vec along(iLine.Direction());
  // The direction of a gp_Lin has unit length, so this dot product is directly the line parameter.
  // For a line along X from the origin and the point (3, 0.001, 0), t is 3 and the gap tested
  // below is 0.001.
  const double t = along.Dot(gp_Vec(iLine.Location(), point));
  // The stretch is widened by the confusion distance but t is not clamped, so oParam may lie that
  // little outside [iLow, iHigh].
  if (!(t >= iLow - confusion && t <= iHigh + confusion)) return false;
  if (point.SquareDistance(iLine.Location().Translated(t * along)) > iTolerance * iTolerance) return false;
  oParam = t;
  return true;
}

// A gp_Lin counts its parameter from its location along a unit direction, so the limits pass
// through unchanged. An empty, reversed or NaN range gives null.
KELLine* MakeLine(KELGeoFactory* iFactory, const gp_Lin& iLine, double iLow, double iHigh) {
  if (!iFactory || !(iHigh > iLow)) return nullptr;
  const gp_Ax1& axis = iLine.Position();
  return iFactory->CreateLine(KELFromOcct(axis.Location()), KELFromOcct(gp_Vec(axis.Direction())), iLow, iHigh);
}

// Collects the solutions within tolerance and inside the limits, not just the closest one, with a
// periodic solution repeated for each copy that falls in the box.
void InvertOnSurface(const KELSurface* iSurface, const KELMathPoint& iPoint, const KELSurLimits& iLimits,
                     double iTolerance, std::vector<KELSurParam>& oParams) {
  oParams.clear();
  const KELOcctSurface* occt = iSurface ? iSurface->GetOcctSurface() : nullptr;
  if (!occt || occt->Surface.IsNull()) return;
  auto* surface = const_cast<KELSurface*>(iSurface);
  // The solutions found: on a plane the one foot, else the projector's.
  std::vector<KELSurParam> found;
  KELSurParam foot;
  bool footFound = false;
  const Geom_Plane* plane = PlaneOf(occt->Surface);
  try {
    if (plane) {
      // The general projector's one solution on a plane, as NearestOnSurface.
      double u = 0.0, v = 0.0, distance = 0.0;
      // A plane has a single foot; when it is farther than the tolerance, footFound stays false
      // and oParams stays empty.
      footFound = FootOnPlane(*plane, iPoint, u, v, distance) && distance <= iTolerance;
      if (footFound) foot = KELSurParam(u / occt->UScale, v / occt->VScale, surface);
    } else {
      GeomAPI_ProjectPointOnSurf projector(KELToOcct(iPoint), occt->Surface);
      if (projector.IsDone())
        for (int i = 1; i <= projector.NbPoints(); ++i) {
          if (projector.Distance(i) > iTolerance) continue;
          double u = 0.0, v = 0.0;
          projector.Parameters(i, u, v);
          found.emplace_back(u / occt->UScale, v / occt->VScale, surface);
        }
    }
  } catch (const Standard_Failure&) {
    return;
  }
  double ulow = 0.0, vlow = 0.0, uhigh = 0.0, vhigh = 0.0;
  iLimits.GetExtremities(ulow, vlow, uhigh, vhigh);
  // A period of 0 tells ForEachCopy that the direction is not periodic.
  const double periodU = iSurface->IsPeriodicU() ? iSurface->GetPeriodU() : 0.0;
  const double periodV = iSurface->IsPeriodicV() ? iSurface->GetPeriodV() : 0.0;
  auto keep = [&](const KELSurParam& iParam) {
    // The box is slackened by the tolerance measured along each direction.
    KELMathVector du, dv;
    KELMathPoint point;
    iSurface->Eval(iParam, &point, &du, &dv);
    // Divides the 3D tolerance by the derivative's length to get a parameter slack: 0.001 with a
    // derivative of length 10 gives 0.0001. Where the derivative vanishes, as at a sphere's pole,
    // the slack is 0 to avoid dividing by zero.
    const double su = du.GetNorm() > 0.0 ? iTolerance / du.GetNorm() : 0.0;
    const double sv = dv.GetNorm() > 0.0 ? iTolerance / dv.GetNorm() : 0.0;
    // The nested walks combine the copies of both directions, so a point on the seam in u and in v
    // can give four solutions, one per corner of the box.
    ForEachCopy(iParam.GetU(), ulow, uhigh, su, periodU, [&](double u) {
      ForEachCopy(iParam.GetV(), vlow, vhigh, sv, periodV, [&](double v) {
        // Needed for directions without a period, whose value arrives unchecked. Such a value may
        // be kept slightly outside the limits, by no more than the slack.
        if (u < ulow - su || u > uhigh + su || v < vlow - sv || v > vhigh + sv) return;
        // Solutions that agree within the slack in both directions count as one and the first is
        // kept. The extra 1e-12 still catches repeats when the slack is 0.
        const bool known = std::any_of(oParams.begin(), oParams.end(), [&](const KELSurParam& p) {
          return std::fabs(p.GetU() - u) <= su + 1e-12 && std::fabs(p.GetV() - v) <= sv + 1e-12;
        });
        if (!known) oParams.emplace_back(u, v, surface);
      });
    });
  };
  if (footFound) keep(foot);
  for (const KELSurParam& param : found) keep(param);
}

// Projects curve samples onto the surface, interpolates them in parameter space and doubles the
// sample count while the midpoint gap exceeds the tolerance and the cap allows another round. A
// failed projection or interpolation gives null.
KELPCurve* FitPCurve(KELGeoFactory* iFactory, KELSurface* iSurface, const KELCurve* iCurve, double iLow, double iHigh,
                     double iTolerance, unsigned int iTypeCode) {
  if (!iFactory || !iSurface || !iCurve || !(iHigh > iLow)) return nullptr;
  for (int samples = KELFitFirstSamples; samples <= KELFitMaxSamples; samples *= 2) {
    Handle(TColgp_HArray1OfPnt2d) points = new TColgp_HArray1OfPnt2d(1, samples + 1);
    Handle(TColStd_HArray1OfReal) params = new TColStd_HArray1OfReal(1, samples + 1);
    KELSurParam previous;
    for (int i = 0; i <= samples; ++i) {
      const double t = iLow + (iHigh - iLow) * i / samples;
      KELSurParam uv;
      // Each sample after the first is placed next to the one before, so the points do not jump at
      // a seam. With period 6, a raw u of 0.1 following 5.9 becomes 6.1.
      if (!NearestOnSurface(iSurface, iCurve->EvalPoint(t), uv, i ? &previous : nullptr)) return nullptr;
      points->SetValue(i + 1, gp_Pnt2d(uv.GetU(), uv.GetV()));
      // The curve's own parameters serve as interpolation parameters, so the p-curve at t
      // corresponds to the 3D curve at the same t.
      params->SetValue(i + 1, t);
      previous = uv;
    }
    Handle(Geom2d_BSplineCurve) fitted;
    try {
      Geom2dAPI_Interpolate interpolate(points, params, Standard_False, 1e-12);
      interpolate.Perform();
      if (!interpolate.IsDone()) return nullptr;
      fitted = interpolate.Curve();
    } catch (const Standard_Failure&) {
      return nullptr;
    }
    // The fit holds when the midpoints stay on the projection.
    double worst = 0.0;
    // Interpolation passes through the samples, so the error is looked for halfway between them.
    // On [0, 16] with 16 samples, the fit uses 0, 1, 2 and so on, and the check uses 0.5, 1.5 and
    // so on.
    for (int i = 0; i < samples; ++i) {
      const double t = iLow + (iHigh - iLow) * (i + 0.5) / samples;
      const gp_Pnt2d uv = fitted->Value(t);
      KELSurParam onSurface;
      double unused = 0.0;
      // No near parameter is needed here: the gap is measured between 3D surface points, and
      // periodic copies evaluate to the same point.
      if (!NearestOnSurface(iSurface, iCurve->EvalPoint(t), onSurface, nullptr, &unused)) return nullptr;
      worst = std::max(worst, iSurface->EvalPoint(uv.X(), uv.Y()).DistanceTo(
                                  iSurface->EvalPoint(onSurface.GetU(), onSurface.GetV())));
    }
    if (worst > iTolerance && samples * 2 <= KELFitMaxSamples) continue;
    std::vector<KELMathPoint2D> poles;
    std::vector<double> knots;
    std::vector<int> mults;
    for (int i = 1; i <= fitted->NbPoles(); ++i) poles.emplace_back(fitted->Pole(i).X(), fitted->Pole(i).Y());
    for (int i = 1; i <= fitted->NbKnots(); ++i) {
      knots.push_back(fitted->Knot(i));
      mults.push_back(fitted->Multiplicity(i));
    }
    return iFactory->CreatePCurve(iSurface, poles, knots, mults, fitted->Degree(), {}, iTypeCode);
  }
  return nullptr;
}

KELCurve* MakeCurve(KELGeoFactory* iFactory, const Handle(Geom_Curve)& iCurve, double iLow, double iHigh) {
  if (!iFactory || iCurve.IsNull() || !(iHigh > iLow)) return nullptr;
  // Trims are peeled off, nested ones included, so that the type tests below see the underlying
  // curve. The bounds of the result come from iLow and iHigh alone.
  Handle(Geom_Curve) basis = iCurve;
  while (basis->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) basis = Handle(Geom_TrimmedCurve)::DownCast(basis)->BasisCurve();
  if (auto line = Handle(Geom_Line)::DownCast(basis); !line.IsNull()) return MakeLine(iFactory, line->Lin(), iLow, iHigh);
  // Lines and circles keep their analytic form and parameters; other curve types are converted to
  // a spline.
  if (auto circle = Handle(Geom_Circle)::DownCast(basis); !circle.IsNull()) {
    const gp_Ax2& frame = circle->Position();
    const KELMathAxis axis(KELFromOcct(frame.Location()), KELFromOcct(gp_Vec(frame.XDirection())),
                           KELFromOcct(gp_Vec(frame.YDirection())), KELFromOcct(gp_Vec(frame.Direction())));
    return iFactory->CreateCircle(axis, circle->Radius(), iLow, iHigh);
  }
  Handle(Geom_BSplineCurve) spline;
  try {
    // Trimming first confines the spline to [iLow, iHigh], as the poles and knots copied below
    // carry no separate limits.
    spline = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(basis, iLow, iHigh));
  } catch (const Standard_Failure&) {
    return nullptr;
  }
  if (spline.IsNull()) return nullptr;
  std::vector<KELMathPoint> poles;
  std::vector<double> knots, weights;
  std::vector<int> mults;
  for (int i = 1; i <= spline->NbPoles(); ++i) {
    poles.push_back(KELFromOcct(spline->Pole(i)));
    // The weights stay empty for a non-rational spline; for a rational one there is one per pole.
    if (spline->IsRational()) weights.push_back(spline->Weight(i));
  }
  for (int i = 1; i <= spline->NbKnots(); ++i) {
    knots.push_back(spline->Knot(i));
    mults.push_back(spline->Multiplicity(i));
  }
  return iFactory->CreateSplineCurve(poles, knots, mults, spline->Degree(), weights);
}

// Takes the largest distance at iSamples + 1 evenly spaced parameters, ends included, so a gap
// between samples can be larger. The second curve is read at iRatio * t + iShift: with ratio 2 and
// shift 1, t = 4 is compared with 9. iSamples must be at least 1, as it is a divisor.
double SampledGap(const KELCurve* iCurve1, const KELCurve* iCurve2, double iLow, double iHigh, double iRatio,
                  double iShift, int iSamples) {
  double worst = 0.0;
  for (int i = 0; i <= iSamples; ++i) {
    const double t = iLow + (iHigh - iLow) * i / iSamples;
    worst = std::max(worst, iCurve1->EvalPoint(t).DistanceTo(iCurve2->EvalPoint(iRatio * t + iShift)));
  }
  return worst;
}
}  // namespace KELGeomOpOcct
