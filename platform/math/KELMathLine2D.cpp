/*
 * Plane counterpart of the 3D line, with projection, point distance and line crossing. Directions
 * keep their length, so each query divides it out, and degenerate lines are tested before any
 * division. The crossing works from cross products alone and knows no parameter ranges, so a
 * caller with bounded segments has to check the returned parameters.
 */
#include "KELMathLine2D.h"

#include "KELPYLnull.h"

KELMathLine2D::KELMathLine2D() : _Direction(1.0, 0.0) {}

KELMathLine2D::KELMathLine2D(const KELMathPoint2D& iOrigin, const KELMathVector2D& iDirection)
    : _Origin(iOrigin), _Direction(iDirection) {}

KELMathLine2D::KELMathLine2D(const KELMathPoint2D& iFirst, const KELMathPoint2D& iSecond)
    : _Origin(iFirst), _Direction(iSecond - iFirst) {}

void KELMathLine2D::Set(const KELMathPoint2D& iOrigin, const KELMathVector2D& iDirection) {
  _Origin = iOrigin;
  _Direction = iDirection;
}

void KELMathLine2D::Set(const KELMathPoint2D& iFirst, const KELMathPoint2D& iSecond) {
  _Origin = iFirst;
  _Direction = iSecond - iFirst;
}

KELMathPoint2D KELMathLine2D::Project(const KELMathPoint2D& iPoint, double* oParam) const {
  const double speed2 = _Direction.GetSquareNorm();
  // Also true for a NaN length, which a plain comparison with zero would let through.
  if (!(speed2 > 0.0)) {
    KELPYLNULL();
    if (oParam) *oParam = 0.0;
    return _Origin;
  }
  const double t = ((iPoint - _Origin) * _Direction) / speed2;
  if (oParam) *oParam = t;
  return EvalPoint(t);
}

double KELMathLine2D::DistanceTo(const KELMathPoint2D& iPoint) const {
  return Project(iPoint).DistanceTo(iPoint);
}

int KELMathLine2D::Intersect(const KELMathLine2D& iOther, double& oThisParam, double& oOtherParam,
                             double iDistanceTolerance, double iAngleTolerance) const {
  const double thisSpeed = _Direction.GetNorm();
  const double otherSpeed = iOther._Direction.GetNorm();
  if (!(thisSpeed > 0.0) || !(otherSpeed > 0.0)) return 0;
  const double cross = _Direction ^ iOther._Direction;
  const KELMathVector2D offset = iOther._Origin - _Origin;
  // The cross product is both lengths times the sine of the angle, so scaling the tolerance by the
  // lengths compares sines. It also keeps a zero cross product away from the divisions below.
  if (std::fabs(cross) <= iAngleTolerance * thisSpeed * otherSpeed) {
    // Distance of the other origin from this line. With the default tolerance of 0, the answer 2
    // needs an exact match.
    const double apart = std::fabs(_Direction ^ offset) / thisSpeed;
    return apart <= iDistanceTolerance ? 2 : 0;
  }
  // Cramer's rule on origin + t d = other origin + s e.
  oThisParam = (offset ^ iOther._Direction) / cross;
  // With d = (2, 0), e = (0, 1) and offset (4, -3), cross = 2, t = 4 / 2 = 2 and s = 6 / 2 = 3;
  // both lines then evaluate to the same point.
  oOtherParam = (offset ^ _Direction) / cross;
  return 1;
}
