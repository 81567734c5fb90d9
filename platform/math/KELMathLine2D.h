// An infinite line of a plane: an origin and a direction vector (parameter t
// gives origin + t * direction; a two-point line spans [0, 1]). Value class.
#pragma once

#include "KELMathDirection2D.h"
#include "KELMathPoint2D.h"

class KELMathLine2D {
 public:
  // The x axis.
  KELMathLine2D();
  KELMathLine2D(const KELMathPoint2D& iOrigin, const KELMathVector2D& iDirection);
  KELMathLine2D(const KELMathPoint2D& iFirst, const KELMathPoint2D& iSecond);

  void Set(const KELMathPoint2D& iOrigin, const KELMathVector2D& iDirection);
  void Set(const KELMathPoint2D& iFirst, const KELMathPoint2D& iSecond);

  const KELMathPoint2D& GetOrigin() const { return _Origin; }
  const KELMathVector2D& GetDirection() const { return _Direction; }
  void GetOrigin(KELMathPoint2D& oOrigin) const { oOrigin = _Origin; }
  void GetDirection(KELMathVector2D& oDirection) const { oDirection = _Direction; }

  KELMathPoint2D EvalPoint(double iParam) const { return _Origin + iParam * _Direction; }
  // Orthogonal projection; a degenerate line raises the soft assertion and
  // answers its origin (parameter 0).
  KELMathPoint2D Project(const KELMathPoint2D& iPoint, double* oParam = nullptr) const;
  double DistanceTo(const KELMathPoint2D& iPoint) const;

  // Answers 1 with both parameters for one crossing; 2 when the lines lie on
  // each other within iDistanceTolerance, 0 when parallel apart or degenerate
  // (parameters untouched for 0 and 2).
  int Intersect(const KELMathLine2D& iOther, double& oThisParam, double& oOtherParam,
                double iDistanceTolerance = 0.0,
                double iAngleTolerance = KELMathDefaultAngleTolerance) const;

 private:
  KELMathPoint2D _Origin;      // point at parameter 0
  KELMathVector2D _Direction;  // parameter speed, kept unnormalised
};
