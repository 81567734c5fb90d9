/*
 * Stores an origin and three directions; each vector written to a direction is made unit on
 * conversion to KELMathDirection, but nothing makes the three orthogonal or right-handed, so a
 * caller that needs such a frame must pass one.
 */
#include "KELMathAxis.h"

KELMathAxis::KELMathAxis() : _First(1.0, 0.0, 0.0), _Second(0.0, 1.0, 0.0), _Third(0.0, 0.0, 1.0) {}

KELMathAxis::KELMathAxis(const KELMathPoint& iOrigin, const KELMathVector& iFirst,
                         const KELMathVector& iSecond, const KELMathVector& iThird)
    : _Origin(iOrigin), _First(iFirst), _Second(iSecond), _Third(iThird) {}

void KELMathAxis::SetDirections(const KELMathVector& iFirst, const KELMathVector& iSecond,
                                const KELMathVector& iThird) {
  _First = iFirst;
  _Second = iSecond;
  _Third = iThird;
}

void KELMathAxis::GetDirections(KELMathVector& oFirst, KELMathVector& oSecond, KELMathVector& oThird) const {
  oFirst = _First;
  oSecond = _Second;
  oThird = _Third;
}
