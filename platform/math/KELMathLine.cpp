/*
 * Answers projection, distance and intersection queries on lines whose direction need not be unit,
 * so parameters come from dividing by the squared length of the direction. Projection feeds the
 * point distance, the degenerate branch of the line distance and the overlap case of the
 * intersection. The line distance also classifies the two lines, and the intersection branches on
 * that answer before it applies the caller's ranges.
 */
#include "KELMathLine.h"

#include <algorithm>

#include "KELPYLnull.h"

KELMathLine::KELMathLine() : _Direction(1.0, 0.0, 0.0) {}

// A null direction is accepted here; the queries test for it themselves.
KELMathLine::KELMathLine(const KELMathPoint& iOrigin, const KELMathVector& iDirection)
    : _Origin(iOrigin), _Direction(iDirection) {}

KELMathLine::KELMathLine(const KELMathPoint& iFirst, const KELMathPoint& iSecond)
    : _Origin(iFirst), _Direction(iSecond - iFirst) {}

void KELMathLine::Set(const KELMathPoint& iOrigin, const KELMathVector& iDirection) {
  _Origin = iOrigin;
  _Direction = iDirection;
}

void KELMathLine::Set(const KELMathPoint& iFirst, const KELMathPoint& iSecond) {
  _Origin = iFirst;
  _Direction = iSecond - iFirst;
}

KELMathPoint KELMathLine::Project(const KELMathPoint& iPoint, double* oParam) const {
  const double speed2 = _Direction.GetSquareNorm();
  // The negated comparison rejects a NaN length together with a zero one.
  if (!(speed2 > 0.0)) {
    KELPYLNULL();
    if (oParam) *oParam = 0.0;
    return _Origin;
  }
  // Dividing by the squared length gives a parameter, not a length: with origin 0, direction (2,
  // 0, 0) and point (3, 5, 0), t = 6 / 4 = 1.5, which evaluates to (3, 0, 0).
  const double t = ((iPoint - _Origin) * _Direction) / speed2;
  if (oParam) *oParam = t;
  return EvalPoint(t);
}

bool KELMathLine::GetParam(const KELMathPoint& iPoint, double& oParam, double iTolerance) const {
  const double speed2 = _Direction.GetSquareNorm();
  // A degenerate line is an ordinary negative answer here, whereas going through Project would
  // raise the assertion.
  if (!(speed2 > 0.0)) return false;
  const double t = ((iPoint - _Origin) * _Direction) / speed2;
  if (EvalPoint(t).DistanceTo(iPoint) > iTolerance) return false;
  oParam = t;
  return true;
}

double KELMathLine::DistanceTo(const KELMathPoint& iPoint) const {
  return Project(iPoint).DistanceTo(iPoint);
}

double KELMathLine::DistanceTo(const KELMathLine& iOther, double& oThisParam, double& oOtherParam,
                               KELMathLineDistanceDiagnostic& oDiagnostic,
                               const KELTolerance& iTolerance) const {
  // Set first, so that the degenerate and parallel-apart exits can return without touching it
  // again.
  oDiagnostic = KELMathLineDistanceNone;
  const double a = _Direction.GetSquareNorm();
  const double c = iOther._Direction.GetSquareNorm();
  if (!(a > 0.0) || !(c > 0.0)) {
    // Degenerate: the nearest pair from whichever line still has a direction.
    KELPYLNULL();
    // A line with a zero direction is a single point whatever its parameter, so that parameter is
    // set to 0 and the point is projected onto the other line.
    if (a > 0.0) {
      oOtherParam = 0.0;
      Project(iOther._Origin, &oThisParam);
    } else {
      oThisParam = 0.0;
      oOtherParam = 0.0;
      if (c > 0.0) iOther.Project(_Origin, &oOtherParam);
    }
    return EvalPoint(oThisParam).DistanceTo(iOther.EvalPoint(oOtherParam));
  }
  const KELMathVector w = _Origin - iOther._Origin;
  const double b = _Direction * iOther._Direction;
  const double d = _Direction * w;
  const double e = iOther._Direction * w;
  // This test must come before the division below: the denominator is a * c times the squared sine
  // of the angle between the lines, and vanishes when they are parallel.
  if (_Direction.IsParallel(iOther._Direction, iTolerance.GetAngleTolerance())) {
    oThisParam = 0.0;
    oOtherParam = e / c;
    const double distance = _Origin.DistanceTo(iOther.EvalPoint(oOtherParam));
    if (distance <= iTolerance.EpsgForLengthTest()) oDiagnostic = KELMathLineDistanceConfused;
    return distance;
  }
  const double denominator = a * c - b * b;
  // Both partial derivatives of the squared distance are zero at this pair. With this line the x
  // axis and the other from (2, -3, 5) along (0, 1, 0): a = c = 1, b = 0, d = -2, e = 3, giving
  // parameters 2 and 3, points (2, 0, 0) and (2, 0, 5), distance 5.
  oThisParam = (b * e - c * d) / denominator;
  oOtherParam = (a * e - b * d) / denominator;
  oDiagnostic = KELMathLineDistanceOnePair;
  return EvalPoint(oThisParam).DistanceTo(iOther.EvalPoint(oOtherParam));
}

double KELMathLine::DistanceTo(const KELMathLine& iOther) const {
  double t1 = 0.0, t2 = 0.0;
  KELMathLineDistanceDiagnostic diagnostic;
  return DistanceTo(iOther, t1, t2, diagnostic);
}

int KELMathLine::Intersect(const KELMathLine& iOther, double iThisLow, double iThisHigh,
                           double iOtherLow, double iOtherHigh, double iTolerance,
                           double& oThisParam, double& oOtherParam) const {
  const double thisSpeed = GetScale();
  const double otherSpeed = iOther.GetScale();
  if (!(thisSpeed > 0.0) || !(otherSpeed > 0.0)) return 0;
  // The tolerance as parameter slack on each line.
  const double thisSlack = iTolerance / thisSpeed;
  // A tolerance of 0.01 on a line of scale 2 is a slack of 0.005 in parameter.
  const double otherSlack = iTolerance / otherSpeed;
  double t1 = 0.0, t2 = 0.0;
  KELMathLineDistanceDiagnostic diagnostic;
  // Results go to locals so that the caller's parameters stay untouched on a 0 answer. The
  // parallel test uses the default tolerance object, not iTolerance.
  const double distance = DistanceTo(iOther, t1, t2, diagnostic);
  if (diagnostic == KELMathLineDistanceOnePair) {
    if (distance > iTolerance) return 0;
    if (t1 < iThisLow - thisSlack || t1 > iThisHigh + thisSlack) return 0;
    if (t2 < iOtherLow - otherSlack || t2 > iOtherHigh + otherSlack) return 0;
    oThisParam = t1;
    oOtherParam = t2;
    return 1;
  }
  // The distance is compared with the caller's tolerance rather than the diagnostic, which was
  // decided with the default one.
  if (distance > iTolerance) return 0;
  // On each other: the other range mapped onto this line's parameters.
  // t(s) = t0 + s * ratio; unbounded ends stay unbounded.
  double t0 = 0.0;
  Project(iOther._Origin, &t0);
  // Other-line units are converted to this line's, negative when the directions oppose. With
  // direction (2, 0, 0) from 0 and the other (-1, 0, 0) from (4, 0, 0), t0 = 2 and the ratio is
  // -0.5, so the other range [0, 2] maps to 2 and 1, swapped below into [1, 2].
  const double ratio = (_Direction * iOther._Direction) / _Direction.GetSquareNorm();
  auto map = [&](double iS) {
    // An infinite bound keeps only its sign; scaling it would turn it into an ordinary finite
    // bound.
    if (std::fabs(iS) >= KELMathInfinite) return (iS * ratio > 0.0) ? KELMathInfinite : -KELMathInfinite;
    return t0 + iS * ratio;
  };
  double otherStart = map(iOtherLow), otherEnd = map(iOtherHigh);
  if (otherStart > otherEnd) std::swap(otherStart, otherEnd);
  const double low = std::max(iThisLow, otherStart);
  const double high = std::min(iThisHigh, otherEnd);
  if (low > high + thisSlack) return 0;
  // Parameter 0 is this origin, so clamping it gives the common point nearest to it. Ranges that
  // miss each other by less than the slack have low above high, and std::clamp requires ordered
  // bounds, hence the inner max.
  oThisParam = std::clamp(0.0, low, std::max(low, high));
  iOther.Project(EvalPoint(oThisParam), &oOtherParam);
  return 2;
}
