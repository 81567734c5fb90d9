/*
 * Joins a p-curve to an edge curve when the two run along each other over given stretches. A run
 * settles whether they go the same way, builds the linear map between their parameters, checks the
 * gap at samples, and then has the factory merge them. An edge curve that already holds the
 * p-curve is returned as it is, without using the limits.
 */
#include "KELEdgeCurveComputation.h"

#include <cmath>

#include "KELEdgeCurve.h"
#include "KELGeoFactory.h"
#include "KELPCurve.h"
#include "KELPYLnull.h"
#include "occt/KELGeomOpOcct.h"

namespace {
// Samples at which the p-curve must follow the edge curve.
constexpr int KELFollowSamples = 16;
}  // namespace

KELEdgeCurveComputation::KELEdgeCurveComputation(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                                 KELEdgeCurve* iEdgeCurve, KELPCurve* iPCurve)
    : KELGeometricOperator(iFactory, iConfiguration), _EdgeCurve(iEdgeCurve), _PCurve(iPCurve) {
  iEdgeCurve->GetLimits(_OnEdgeCurve);
  iPCurve->GetLimits(_OnPCurve);
}

void KELEdgeCurveComputation::SetLimits(const KELCrvLimits& iOnEdgeCurve, const KELCrvLimits& iOnPCurve) {
  // Equal limits are refused here, because the run divides by the length of the edge curve's
  // stretch.
  if (!(iOnEdgeCurve.GetHighValue() > iOnEdgeCurve.GetLowValue()) ||
      !(iOnPCurve.GetHighValue() > iOnPCurve.GetLowValue())) {
    KELPYLNULL();
    return;
  }
  _OnEdgeCurve = iOnEdgeCurve;
  _OnPCurve = iOnPCurve;
}

int KELEdgeCurveComputation::RunOperator() {
  _Result = nullptr;
  if (_EdgeCurve->Holds(_PCurve)) {
    _Result = _EdgeCurve;
    return 0;
  }
  const double a = _OnEdgeCurve.GetLowValue(), b = _OnEdgeCurve.GetHighValue();
  const double c = _OnPCurve.GetLowValue(), d = _OnPCurve.GetHighValue();
  // Along or against: the p-curve's ends on the edge curve's.
  const double along = _EdgeCurve->EvalPoint(a).DistanceTo(_PCurve->EvalPoint(c)) +
                       _EdgeCurve->EvalPoint(b).DistanceTo(_PCurve->EvalPoint(d));
  const double against = _EdgeCurve->EvalPoint(a).DistanceTo(_PCurve->EvalPoint(d)) +
                         _EdgeCurve->EvalPoint(b).DistanceTo(_PCurve->EvalPoint(c));
  // The pairing of ends with the smaller total distance gives the direction, and a tie counts as
  // the same way.
  short orientation = along <= against ? 1 : -1;
  // Closed stretches meet at their ends: a point a quarter in tells.
  if (std::fabs(along - against) <= GetTolerance()) {
    // The middle would not help, since it is the same point of the stretch from either end. A
    // quarter from the low end and a quarter from the high end are different places.
    const KELMathPoint quarter = _EdgeCurve->EvalPoint(a + (b - a) / 4.0);
    orientation = quarter.DistanceTo(_PCurve->EvalPoint(c + (d - c) / 4.0)) <=
                          quarter.DistanceTo(_PCurve->EvalPoint(d - (d - c) / 4.0))
                      ? 1
                      : -1;
  }
  // The map is ratio * t + shift. An edge stretch of 0 to 10 against a p-curve of 2 to 7 running
  // backwards gives a ratio of -0.5 and a shift of 7, so 0 goes to 7 and 10 goes to 2.
  const double ratio = orientation > 0 ? (d - c) / (b - a) : (c - d) / (b - a);
  const double shift = (orientation > 0 ? c : d) - ratio * a;
  // The ends alone do not show that the curves agree between them, so this is tested before
  // anything is made.
  if (KELGeomOpOcct::SampledGap(_EdgeCurve, _PCurve, a, b, ratio, shift, KELFollowSamples) > GetTolerance())
    ThrowInconsistent("the p-curve does not run along the edge curve");
  // The edge curve comes first with orientation 1, and the p-curve's orientation is relative to
  // it.
  _Result = GetFactory()->CreateMergedCurve({_EdgeCurve, _PCurve}, {_OnEdgeCurve, _OnPCurve}, {1, orientation},
                                            GetTolerance());
  if (!_Result) ThrowInconsistent("the p-curve could not join the edge curve");
  return 0;
}

KELEdgeCurveComputation* KELCreateEdgeCurveComputation(KELGeoFactory* iFactory,
                                                       KELSoftwareConfiguration* iConfiguration,
                                                       KELEdgeCurve* iEdgeCurve, KELPCurve* iPCurve) {
  if (!iFactory || !iEdgeCurve || !iPCurve) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELEdgeCurveComputation(iFactory, iConfiguration, iEdgeCurve, iPCurve);
}
