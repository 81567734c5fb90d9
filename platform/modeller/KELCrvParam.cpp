/*
 * Interpolates and orders parameters that share a curve; two unbound ones count as sharing it.
 */
#include "KELCrvParam.h"

#include "KELPYLnull.h"

void KELCrvParam::SetParam(double iRatio, const KELCrvParam& iLow, const KELCrvParam& iHigh) {
  if (iLow._Curve != iHigh._Curve) {
    KELPYLNULL();
    return;
  }
  // The ratio is not clamped: from 2 to 6, 0.25 gives 3 and 1.5 gives 8.
  _Value = iLow._Value + iRatio * (iHigh._Value - iLow._Value);
  _Curve = iLow._Curve;
}

bool KELCrvParam::operator>(const KELCrvParam& iOther) const {
  return _Curve == iOther._Curve && _Value > iOther._Value;
}
