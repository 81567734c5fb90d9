/*
 * Fits, inverts and composes affine maps of the real line, each held as a ratio and a shift.
 */
#include "KELMathTransformation1D.h"

#include <cmath>

#include "KELMathConstants.h"
#include "KELPYLnull.h"

KELMathTransformation1D::KELMathTransformation1D(double iA0, double iB0, double iA1, double iB1) {
  const double span = iA1 - iA0;
  // The negated test also catches a NaN span. _Ratio keeps its default of 1 here.
  if (!(std::fabs(span) > 0.0)) {
    KELPYLNULL();
    _Shift = iB0 - iA0;
    return;
  }
  _Ratio = (iB1 - iB0) / span;
  // Sending 2 to 10 and 4 to 16 gives ratio 3 and shift 10 - 3 * 2 = 4.
  _Shift = iB0 - _Ratio * iA0;
}

bool KELMathTransformation1D::IsIdentity() const {
  return std::fabs(_Ratio - 1.0) <= KELMathRoundOffEpsilon && std::fabs(_Shift) <= KELMathRoundOffEpsilon;
}

HRESULT KELMathTransformation1D::ComputeInverse(KELMathTransformation1D& oInverse) const {
  if (!(std::fabs(_Ratio) > 0.0)) return E_FAIL;
  KELMathTransformation1D inverse;
  inverse._Ratio = 1.0 / _Ratio;
  // Solves x' = r x + s for x, giving x'/r - s/r.
  inverse._Shift = -_Shift / _Ratio;
  oInverse = inverse;
  return S_OK;
}

KELMathTransformation1D operator*(const KELMathTransformation1D& iA, const KELMathTransformation1D& iB) {
  KELMathTransformation1D product;
  product._Ratio = iA._Ratio * iB._Ratio;
  product._Shift = iA._Ratio * iB._Shift + iA._Shift;
  return product;
}
