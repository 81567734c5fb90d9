// An axis system of 3D space: an origin and three directions (as given,
// made unit; the usual use is a right-handed orthonormal frame). Value class.
#pragma once

#include "KELMathDirection.h"
#include "KELMathPoint.h"

class KELMathAxis {
 public:
  // The canonical frame.
  KELMathAxis();
  KELMathAxis(const KELMathPoint& iOrigin, const KELMathVector& iFirst, const KELMathVector& iSecond,
              const KELMathVector& iThird);

  void SetOrigin(const KELMathPoint& iOrigin) { _Origin = iOrigin; }
  void SetDirections(const KELMathVector& iFirst, const KELMathVector& iSecond, const KELMathVector& iThird);
  void SetFirstDirection(const KELMathVector& iDir) { _First = iDir; }
  void SetSecondDirection(const KELMathVector& iDir) { _Second = iDir; }
  void SetThirdDirection(const KELMathVector& iDir) { _Third = iDir; }

  const KELMathPoint& GetOrigin() const { return _Origin; }
  void GetOrigin(KELMathPoint& oOrigin) const { oOrigin = _Origin; }
  const KELMathDirection& GetFirstDirection() const { return _First; }
  const KELMathDirection& GetSecondDirection() const { return _Second; }
  const KELMathDirection& GetThirdDirection() const { return _Third; }
  void GetDirections(KELMathVector& oFirst, KELMathVector& oSecond, KELMathVector& oThird) const;

 private:
  KELMathPoint _Origin;      // where the three directions start
  KELMathDirection _First;   // x of the frame
  KELMathDirection _Second;  // y of the frame
  KELMathDirection _Third;   // z of the frame
};
