#include "KELExtrapolation.h"

#include <cmath>

#include "KELCircle.h"
#include "KELCurve.h"
#include "KELEdgeCurve.h"
#include "KELLine.h"
#include "KELPYLnull.h"

KELExtrapolation::KELExtrapolation(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration, KELCurve* iCurve,
                                   double iParam, double iLength, int iSide)
    : KELGeometricOperator(iFactory, iConfiguration), _Curve(iCurve), _Param(iParam), _Length(iLength), _Side(iSide) {}

int KELExtrapolation::RunOperator() {
  if (dynamic_cast<KELEdgeCurve*>(_Curve))
    ThrowInconsistent("an edge curve's members cannot be extended in place");
  // Parameter step for the length: exact for lines and circles, else at
  // the speed at the parameter.
  double step = 0.0;
  if (dynamic_cast<KELLine*>(_Curve)) {
    step = _Length;
  } else if (auto* circle = dynamic_cast<KELCircle*>(_Curve)) {
    step = _Length / circle->GetRadius();
  } else {
    const double speed = _Curve->EvalFirstDerivative(_Param).GetNorm();
    if (!(speed > 0.0)) ThrowInconsistent("the curve has no speed where it is extended");
    step = _Length / speed;
  }
  KELCrvLimits limits;
  _Curve->GetLimits(limits);
  double low = limits.GetLowValue(), high = limits.GetHighValue();
  if (_Side == 0)
    low = std::fmin(low, _Param - step);
  else
    high = std::fmax(high, _Param + step);
  if (_Curve->IsPeriodic() && high - low > _Curve->GetPeriod()) ThrowInconsistent("the extension passes a whole turn");
  if (!_Curve->SetLimits(KELCrvLimits(low, high, _Curve))) ThrowInconsistent("the curve cannot be extended so far");
  return 0;
}

KELExtrapolation* KELCreateExtrapolation(KELGeoFactory* iFactory, KELCurve* iCurve, const KELCrvParam& iParam,
                                         double iLength, int iSide, KELSoftwareConfiguration* iConfiguration) {
  if (!iFactory || !iCurve || (iSide != 0 && iSide != 1) || !std::isfinite(iLength) || iLength < 0.0 ||
      !std::isfinite(iParam.GetParam())) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELExtrapolation(iFactory, iConfiguration, iCurve, iParam.GetParam(), iLength, iSide);
}
