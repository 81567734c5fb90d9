// How the parameter of an edge's curve maps to the parameter of one of its
// p-curves: s = Ratio * t + Shift. A plain value computed on demand by the
// bridge and the body checker, which must agree on it.
#pragma once

class KELCurve;
class KELEdge;

struct KELEdgeParamMap {
  double Ratio = 1.0;
  double Shift = 0.0;

  double Map(double iEdgeParam) const { return Ratio * iEdgeParam + Shift; }

  // The map of a p-curve of the edge: through the edge curve when the
  // p-curve is one of its members, otherwise the affine map that sends the
  // edge's ends to the p-curve's limits, in the direction that fits; the
  // identity for a degenerate edge. False for another edge without curve or
  // with equal extremity parameters.
  bool Compute(const KELEdge* iEdge, const KELCurve* iPCurve);
};
