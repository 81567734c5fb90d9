/*
 * Works out the linear relation between an edge's parameter and a p-curve's. Compute asks the edge
 * curve for the two end parameters when it holds the p-curve. Failing that, it fits the p-curve's
 * limits to the edge's ends both ways and lets Deviation choose.
 */
#include "KELEdgeParamMap.h"

#include <algorithm>
#include <cmath>

#include "KELCastByCode.h"
#include "KELCrvParam.h"
#include "KELCurve.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"

namespace {
// Fractions of the edge where the two candidate directions are compared: a
// quarter tells the directions apart even on a closed edge.
constexpr double KELSampleFractions[] = {0.0, 0.25, 0.5, 1.0};

double Deviation(const KELCurve* iCurve, const KELCurve* iPCurve, double iT0, double iT1, const KELEdgeParamMap& iMap) {
  double worst = 0.0;
  for (double f : KELSampleFractions) {
    const double t = iT0 + f * (iT1 - iT0);
    worst = std::max(worst, iCurve->EvalPoint(t).DistanceTo(iPCurve->EvalPoint(iMap.Map(t))));
  }
  return worst;
}
}  // namespace

bool KELEdgeParamMap::Compute(const KELEdge* iEdge, const KELCurve* iPCurve) {
  // Tested before the curve is fetched, so a degenerate edge needs none; the reset drops values
  // from an earlier call.
  if (iEdge && iPCurve && iEdge->IsDegenerate()) {
    // Its parameters are its p-curves'.
    *this = KELEdgeParamMap();
    return true;
  }
  const KELCurve* curve = iEdge ? KELCastByCode::As<KELCurve>(iEdge->GetCurve()) : nullptr;
  if (!curve || !iPCurve) return false;
  const double t0 = iEdge->GetStartParam(), t1 = iEdge->GetEndParam();
  // The length divides below; the negated test also turns away NaN.
  if (!(std::fabs(t1 - t0) > 0.0)) return false;
  const KELEdgeCurve* edgeCurve = KELEdgeCurve::Of(curve);
  if (edgeCurve && iPCurve != curve && edgeCurve->Holds(iPCurve)) {
    KELCrvParam s0, s1;
    KELCurve* target = const_cast<KELCurve*>(iPCurve);
    KELCurve* self = const_cast<KELEdgeCurve*>(edgeCurve);
    if (edgeCurve->ConvertParam(KELCrvParam(t0, self), target, s0) &&
        edgeCurve->ConvertParam(KELCrvParam(t1, self), target, s1)) {
      // Edge ends 0 and 2 converted to 5 and 1 give Ratio -2 and Shift 5, so 1 maps to 3.
      Ratio = (s1.GetParam() - s0.GetParam()) / (t1 - t0);
      Shift = s0.GetParam() - Ratio * t0;
      return true;
    }
  }
  const double low = iPCurve->GetLimits().GetLowValue(), high = iPCurve->GetLimits().GetHighValue();
  // For edge ends 2 and 4 and limits 0 to 1, along is 0.5 t - 1 and against is -0.5 t + 2, which
  // sends 2 to 1 and 4 to 0. A tie goes to along.
  KELEdgeParamMap along, against;
  along.Ratio = (high - low) / (t1 - t0);
  along.Shift = low - along.Ratio * t0;
  against.Ratio = -along.Ratio;
  against.Shift = high - against.Ratio * t0;
  // The direction whose samples stay nearer the edge's curve.
  *this = Deviation(curve, iPCurve, t0, t1, along) <= Deviation(curve, iPCurve, t0, t1, against) ? along : against;
  return true;
}
