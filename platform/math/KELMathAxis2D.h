// An axis system of a plane: an origin and two directions (made unit as
// given). Value class.
#pragma once

#include "KELMathDirection2D.h"
#include "KELMathPoint2D.h"

class KELMathAxis2D {
 public:
  // The canonical frame.
  KELMathAxis2D() : _Second(0.0, 1.0) {}
  KELMathAxis2D(const KELMathPoint2D& iOrigin, const KELMathVector2D& iFirst, const KELMathVector2D& iSecond)
      : _Origin(iOrigin), _First(iFirst), _Second(iSecond) {}

  void SetOrigin(const KELMathPoint2D& iOrigin) { _Origin = iOrigin; }
  void SetDirections(const KELMathVector2D& iFirst, const KELMathVector2D& iSecond) {
    _First = iFirst;
    _Second = iSecond;
  }

  const KELMathPoint2D& GetOrigin() const { return _Origin; }
  const KELMathDirection2D& GetFirstDirection() const { return _First; }
  const KELMathDirection2D& GetSecondDirection() const { return _Second; }

 private:
  KELMathPoint2D _Origin;      // where both directions start
  KELMathDirection2D _First;   // x of the frame
  KELMathDirection2D _Second;  // y of the frame
};
