/*
 * Lengthens a curve in place by a given length, measured from a parameter towards its low or high
 * side. A run turns the length into a parameter step suited to the kind of curve, widens the
 * current limits by it and applies them. A spline is first grown if it is too short, and an edge
 * curve is widened through its own extension call.
 */
#include "KELExtrapolation.h"

#include <GCPnts_AbscissaPoint.hxx>

#include <cmath>

#include "KELCircle.h"
#include "KELCurve.h"
#include "KELEdgeCurve.h"
#include "KELLine.h"
#include "KELPYLnull.h"
#include "KELSplineCurve.h"
#include "occt/KELGeomOpOcct.h"

KELExtrapolation::KELExtrapolation(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration, KELCurve* iCurve,
                                   double iParam, double iLength, int iSide)
    : KELGeometricOperator(iFactory, iConfiguration), _Curve(iCurve), _Param(iParam), _Length(iLength), _Side(iSide) {}

int KELExtrapolation::RunOperator() {
  auto* spline = dynamic_cast<KELSplineCurve*>(_Curve);
  // Parameter step for the length: exact for lines and circles (and edge
  // curves on them, whose speed is constant), along the arc for splines.
  const double speed = _Curve->EvalFirstDerivative(_Param).GetNorm();
  // Tested before the division below, and also refuses a NaN speed.
  if (!(speed > 0.0)) ThrowInconsistent("the curve has no speed where it is extended");
  double step = _Length / speed;
  // A circle's parameter is its angle, so a length of 6 on a radius of 2 is a step of 3 radians.
  if (auto* circle = dynamic_cast<KELCircle*>(_Curve)) step = _Length / circle->GetRadius();
  if (dynamic_cast<KELLine*>(_Curve)) step = _Length;
  KELCrvLimits limits;
  _Curve->GetLimits(limits);
  double low = limits.GetLowValue(), high = limits.GetHighValue();
  if (spline) {
    // A spline grows past its end first, then the limit is found along it.
    double maxLow = 0.0, maxHigh = 0.0;
    spline->GetMaxLimits(maxLow, maxHigh);
    const double end = _Side == 0 ? maxLow : maxHigh;
    // What remains of the spline up to its end is used first. With a length of 10 and 4 remaining,
    // 6 is missing and the spline grows by 6.01 plus the tolerance, a margin that keeps the wanted
    // point inside it.
    const double beyond = _Length - spline->GetLength(KELCrvParam(_Param), KELCrvParam(end));
    if (beyond > 0.0 && !spline->Extend(beyond + _Length * 1e-3 + GetTolerance(), _Side == 1))
      ThrowInconsistent("the spline cannot be extended");
    // Read again because the extension may have moved the ends, and the search along the arc must
    // cover the new part.
    spline->GetMaxLimits(maxLow, maxHigh);
    Handle(Adaptor3d_Curve) adaptor = KELGeomOpOcct::CurveAdaptor(spline, maxLow, maxHigh);
    // A negative length makes the search go towards lower parameters.
    GCPnts_AbscissaPoint along(*adaptor, _Side == 0 ? -_Length : _Length, _Param);
    if (!along.IsDone()) ThrowInconsistent("no point at that length along the spline");
    step = std::fabs(along.Parameter() - _Param);
  }
  if (_Side == 0)
    low = std::fmin(low, _Param - step);
  else
    high = std::fmax(high, _Param + step);
  // More than one period would make the curve cover itself; a full turn is still accepted.
  if (_Curve->IsPeriodic() && high - low > _Curve->GetPeriod() + GetTolerance())
    ThrowInconsistent("the extension passes a whole turn");
  if (auto* edgeCurve = dynamic_cast<KELEdgeCurve*>(_Curve)) {
    if (!edgeCurve->Extend(low, high)) ThrowInconsistent("the edge curve cannot be extended so far");
    return 0;
  }
  if (!_Curve->SetLimits(KELCrvLimits(low, high, _Curve))) ThrowInconsistent("the curve cannot be extended so far");
  return 0;
}

KELExtrapolation* KELCreateExtrapolation(KELGeoFactory* iFactory, KELCurve* iCurve, const KELCrvParam& iParam,
                                         double iLength, int iSide, KELSoftwareConfiguration* iConfiguration) {
  // Side 0 is the low end and side 1 the high end. A length of zero is accepted, and the separate
  // finite test is needed because NaN would pass the comparison with zero.
  if (!iFactory || !iCurve || (iSide != 0 && iSide != 1) || !std::isfinite(iLength) || iLength < 0.0 ||
      !std::isfinite(iParam.GetParam())) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELExtrapolation(iFactory, iConfiguration, iCurve, iParam.GetParam(), iLength, iSide);
}
