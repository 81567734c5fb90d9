/*
 * Finds the smallest distance between two curves by gathering pairs of parameters, one on each
 * curve, and keeping the pair whose points are closest. A run bounds an unlimited first line,
 * collects interior solutions from a line formula or from OCCT's extrema, then adds the ends of
 * each curve matched against the other. Every pair passes through one lambda that brings it inside
 * the limits and measures it there. Limits are set between creation and the run. The result stays
 * in the object, with a negative distance standing for no answer.
 */
#include "KELDistanceMin.h"

#include <Extrema_ExtCC.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "KELCurve.h"
#include "KELEdgeCurve.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELPointOnEdgeCurve.h"
#include "occt/KELGeomOpOcct.h"

namespace {
// Limits at or beyond this are unbounded.
constexpr double KELUnboundedLimit = 1.0e15;
// Samples of the second curve that bound an unbounded line.
constexpr int KELBoundSamples = 32;
// Sine under which two lines are parallel.
constexpr double KELParallelSine = 1e-12;
}  // namespace

KELDistanceMin::KELDistanceMin(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration, KELCurve* iFirst,
                               KELCurve* iSecond)
    : KELGeometricOperator(iFactory, iConfiguration), _First(iFirst), _Second(iSecond) {
  iFirst->GetLimits(_Limits1);
  iSecond->GetLimits(_Limits2);
}

void KELDistanceMin::SetLimits(const KELCrvLimits& iFirst, const KELCrvLimits& iSecond) {
  // The negated comparisons also refuse NaN limits. Equal limits pass, so a curve may shrink to
  // one point. Both pairs are tested before either is stored, so a refused call changes nothing.
  if (!(iFirst.GetHighValue() >= iFirst.GetLowValue()) || !(iSecond.GetHighValue() >= iSecond.GetLowValue())) {
    KELPYLNULL();
    return;
  }
  _Limits1 = iFirst;
  _Limits2 = iSecond;
}

bool KELDistanceMin::GetParams(KELCrvParam& oOnFirst, KELCrvParam& oOnSecond) const {
  // A measured distance cannot be negative, so the -1 that each run starts with tells that there
  // is no answer to give.
  if (_Distance < 0.0) {
    KELPYLNULL();
    return false;
  }
  oOnFirst = KELCrvParam(_OnFirst, _First);
  oOnSecond = KELCrvParam(_OnSecond, _Second);
  return true;
}

int KELDistanceMin::RunOperator() {
  // Cleared before anything can throw, so a failed run does not show the last answer. An earlier
  // point is forgotten here, not removed.
  _Distance = -1.0;
  _Point = nullptr;
  double low1 = _Limits1.GetLowValue(), high1 = _Limits1.GetHighValue();
  const double low2 = _Limits2.GetLowValue(), high2 = _Limits2.GetHighValue();
  if (std::fabs(low2) >= KELUnboundedLimit || std::fabs(high2) >= KELUnboundedLimit)
    ThrowInconsistent("the second curve must be bounded");
  auto* line = dynamic_cast<KELLine*>(_First);
  if (std::fabs(low1) >= KELUnboundedLimit || std::fabs(high1) >= KELUnboundedLimit) {
    if (!line) ThrowInconsistent("only a line may be unbounded");
    // The stretch of the line facing the second curve, one length wider.
    double tmin = KELUnboundedLimit, tmax = -KELUnboundedLimit;
    // The samples, both ends included, are projected on the line as dot products, which are its
    // parameters for a unit direction. Projections from 2 to 5 give a pad of 4 and a window from
    // -2 to 9. The pad leaves room for what the curve does between samples.
    for (int i = 0; i <= KELBoundSamples; ++i) {
      const KELMathPoint p = _Second->EvalPoint(low2 + (high2 - low2) * i / KELBoundSamples);
      const double t = (p - line->GetOrigin()) * line->GetDirection();
      tmin = std::min(tmin, t);
      tmax = std::max(tmax, t);
    }
    const double pad = tmax - tmin + 1.0;
    // A limit of the line that is already tighter than the window is kept, so a line unbounded on
    // one side keeps its finite end.
    low1 = std::max(low1, tmin - pad);
    high1 = std::min(high1, tmax + pad);
    if (!(high1 >= low1)) ThrowInconsistent("the line's limits miss the second curve");
  }
  struct Candidate {
    double T1, T2, Distance;
  };
  std::vector<Candidate> candidates;
  auto consider = [&](double t1, double t2) {
    // Solutions may fall outside the limits. The distance is measured after clamping, so it
    // belongs to the pair that is stored.
    t1 = std::clamp(t1, low1, high1);
    t2 = std::clamp(t2, low2, high2);
    candidates.push_back({t1, t2, _First->EvalPoint(t1).DistanceTo(_Second->EvalPoint(t2))});
  };
  auto* line2 = dynamic_cast<KELLine*>(_Second);
  if (line && line2) {
    // Closed form for two lines; parallel ones from the second's start.
    const KELMathVector d1 = line->GetDirection(), d2 = line2->GetDirection();
    const KELMathVector w = line->GetOrigin() - line2->GetOrigin();
    const double b = d1 * d2, det = 1.0 - b * b;
    // These parameters make the joining segment perpendicular to both lines. A line along x from
    // (0,0,0) and one along y from (3,-2,5) give b = 0, det = 1 and parameters 3 and 2: points
    // (3,0,0) and (3,0,5), distance 5. Parallel lines would divide by almost zero, so they rely on
    // the end candidates.
    if (det > KELParallelSine) consider((b * (d2 * w) - d1 * w) / det, (d2 * w - b * (d1 * w)) / det);
  } else {
    try {
      Handle(Adaptor3d_Curve) a1 = KELGeomOpOcct::CurveAdaptor(_First, low1, high1);
      Handle(Adaptor3d_Curve) a2 = KELGeomOpOcct::CurveAdaptor(_Second, low2, high2);
      Extrema_ExtCC extrema(*a1, *a2, low1, high1, low2, high2, 1e-12, 1e-12);
      // Parallel curves have no separate extrema to list, so they too are left to the ends. The
      // list counts from 1 and may hold maxima, which lose in the final comparison.
      if (extrema.IsDone() && !extrema.IsParallel())
        for (int i = 1; i <= extrema.NbExt(); ++i) {
          Extrema_POnCurv p1, p2;
          extrema.Points(i, p1, p2);
          consider(p1.Parameter(), p2.Parameter());
        }
    } catch (const Standard_Failure&) {
      // The ends below still answer.
    }
  }
  // The ends of either curve against the other.
  for (double t : {low1, high1}) {
    // An end of the first curve that cannot be projected adds no candidate, and the search goes on
    // with the others.
    KELCrvParam s;
    KELCurve* second = _Second;
    if (second->Project(_First->EvalPoint(t), s)) consider(t, s.GetParam());
  }
  for (double s : {low2, high2}) {
    const KELMathPoint p = _Second->EvalPoint(s);
    if (line) {
      // The foot of the perpendicular on a line needs no projection call. It also cannot fail, so
      // a first curve that is a line always has candidates.
      consider((p - line->GetOrigin()) * line->GetDirection(), s);
    } else {
      KELCrvParam t;
      if (_First->Project(p, t)) consider(t.GetParam(), s);
    }
  }
  // On equal distances the earliest candidate wins, so an interior solution is preferred to an
  // end.
  const auto best = std::min_element(candidates.begin(), candidates.end(),
                                     [](const Candidate& a, const Candidate& b) { return a.Distance < b.Distance; });
  if (best == candidates.end()) ThrowInconsistent("no distance between the curves");
  _Distance = best->Distance;
  _OnFirst = best->T1;
  _OnSecond = best->T2;
  const KELMathPoint place = _Second->EvalPoint(_OnSecond);
  _Point = GetFactory()->CreatePoint(place.GetX(), place.GetY(), place.GetZ());
  // On an edge curve the point also receives its place on that curve, so that it is known by
  // parameter as well as by coordinates.
  if (auto* edgeCurve = dynamic_cast<KELEdgeCurve*>(_Second); _Point && edgeCurve) {
    KELPointOnEdgeCurve* onCurve =
        GetFactory()->CreatePointOnEdgeCurve(edgeCurve, KELCrvParam(_OnSecond, edgeCurve), edgeCurve);
    if (onCurve) _Point->AddRepresentation(onCurve);
  }
  return 0;
}

KELDistanceMin* KELCreateDistanceMin(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                     KELCurve* iFirst, KELCurve* iSecond, int) {
  if (!iFactory || !iFirst || !iSecond) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELDistanceMin(iFactory, iConfiguration, iFirst, iSecond);
}
