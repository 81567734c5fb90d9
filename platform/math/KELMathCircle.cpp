/*
 * Evaluates, projects onto and intersects circles held as a plane, a radius and an affine map from
 * parameter to angle. Points are brought into plane coordinates (u, v), where atan2(v, u) is the
 * angle, and ParamInRange turns that angle into a parameter of the wanted range. Set keeps the
 * radius positive and the scale non-zero, which the divisions elsewhere rely on. Circles in
 * non-parallel planes are each cut with the common line of the planes, and the hits are then
 * matched.
 */
#include "KELMathCircle.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "KELPYLnull.h"

namespace {
// One intersection point during the circle-line computation.
struct Hit {
  double LineParam;
  // Radians from the plane's first direction, before shift and scale are undone.
  double Angle;
};
}  // namespace

KELMathCircle::KELMathCircle() : _Radius(1.0), _Scale(1.0), _Shift(0.0) {}

KELMathCircle::KELMathCircle(const KELMathPoint& iCentre, const KELMathVector& iFirst,
                             const KELMathVector& iSecond, double iRadius, double iScale, double iShift)
    : KELMathCircle() {
  // The result is dropped here; a caller that must know of a failure calls Set itself.
  Set(iCentre, iFirst, iSecond, iRadius, iScale, iShift);
}

HRESULT KELMathCircle::Set(const KELMathPoint& iCentre, const KELMathVector& iFirst,
                           const KELMathVector& iSecond, double iRadius, double iScale, double iShift) {
  // The negated comparisons also refuse NaN, which fails every ordering test. A negative scale is
  // accepted and reverses the direction of travel.
  if (!(iRadius > 0.0) || !std::isfinite(iRadius) || !(std::fabs(iScale) > 0.0) || !std::isfinite(iScale) ||
      !std::isfinite(iShift)) {
    KELPYLNULL();
    return E_FAIL;
  }
  // Built aside so that a failure leaves the members as they were.
  KELMathPlane plane;
  if (FAILED(plane.Set(iCentre, iFirst, iSecond))) return E_FAIL;
  _Centre = iCentre;
  _Plane = plane;
  _Radius = iRadius;
  _Scale = iScale;
  _Shift = iShift;
  return S_OK;
}

void KELMathCircle::GetParamRange(double& oLow, double& oHigh) const {
  // A negative scale inverts the ends: scale -2 and shift 0 give a = 0 and b = -pi, so the range
  // is -pi to 0.
  const double a = (0.0 - _Shift) / _Scale;
  const double b = (KELMath2PI - _Shift) / _Scale;
  oLow = std::min(a, b);
  oHigh = std::max(a, b);
}

double KELMathCircle::GetPeriod() const { return KELMath2PI / std::fabs(_Scale); }

KELMathPoint KELMathCircle::EvalPoint(double iParam) const {
  const double angle = _Scale * iParam + _Shift;
  return _Plane.EvalPoint(_Radius * std::cos(angle), _Radius * std::sin(angle));
}

bool KELMathCircle::ParamInRange(double iAngle, double iLow, double iHigh, double iSlack,
                                 double& oParam) const {
  // A NaN bound would otherwise slip past the comparison with the high end and be reported as a
  // match.
  if (std::isnan(iLow) || std::isnan(iHigh)) return false;
  double t = (iAngle - _Shift) / _Scale;
  const double period = GetPeriod();
  if (iLow <= -KELMathInfinite || iHigh >= KELMathInfinite) {
    // Unbounded on one side at least: the turn of the whole range will do,
    // moved inside when the other side is bounded.
    double low = 0.0, high = 0.0;
    GetParamRange(low, high);
    t -= period * std::floor((t - low) / period);
    if (iLow > -KELMathInfinite && t < iLow) t += period * std::ceil((iLow - t) / period);
    if (iHigh < KELMathInfinite && t > iHigh) t -= period * std::ceil((t - iHigh) / period);
    oParam = t;
    return true;
  }
  const double start = iLow - iSlack;
  // Moves to the first equivalent parameter at or above the low end less the slack; if that passes
  // the high end, no turn fits. With period 2 pi, range 7 to 8 and t = 1, one turn is added and
  // 7.283 is accepted.
  t += period * std::ceil((start - t) / period);
  if (t > iHigh + iSlack) return false;
  oParam = t;
  return true;
}

bool KELMathCircle::Project(const KELMathPoint& iPoint, double& oParam) const {
  double u = 0.0, v = 0.0;
  _Plane.Project(iPoint, &u, &v);
  // Close to the axis the angle would be mere round-off. The limit grows with the radius: 1e-9 for
  // a radius of 1000.
  if (!(std::hypot(u, v) > KELMathRoundOffEpsilon * _Radius)) return false;
  double low = 0.0, high = 0.0;
  GetParamRange(low, high);
  return ParamInRange(std::atan2(v, u), low, high, 0.0, oParam);
}

double KELMathCircle::DistanceTo(const KELMathPoint& iPoint, double iLow, double iHigh, double* oParam) const {
  if (iLow > iHigh) std::swap(iLow, iHigh);
  double best = iLow;
  double t = 0.0;
  // Project answers within the base turn, so its parameter goes back to an angle and is sought
  // again within the arc.
  if (Project(iPoint, t) && ParamInRange(_Scale * t + _Shift, iLow, iHigh, 0.0, t)) {
    best = t;
  } else if (std::fabs(iHigh) < KELMathInfinite && std::fabs(iLow) < KELMathInfinite) {
    // Off the arc (or on the axis): the nearer end.
    best = EvalPoint(iHigh).DistanceTo(iPoint) < EvalPoint(iLow).DistanceTo(iPoint) ? iHigh : iLow;
  } else {
    // For a point on the axis the whole circle is equally far, so the distance does not depend on
    // the parameter chosen.
    GetParamRange(best, t);
  }
  if (oParam) *oParam = best;
  return EvalPoint(best).DistanceTo(iPoint);
}

int KELMathCircle::Intersect(const KELMathLine& iLine, double iLineLow, double iLineHigh, double iLow,
                             double iHigh, double iTolerance, double oLineParams[2],
                             double oCircleParams[2]) const {
  const KELMathVector& d = iLine.GetDirection();
  const double speed = d.GetNorm();
  if (!(speed > 0.0) || !oLineParams || !oCircleParams) {
    KELPYLNULL();
    return 0;
  }
  if (iLow > iHigh) std::swap(iLow, iHigh);
  std::vector<Hit> hits;
  const double along = d * _Plane.GetNormal();
  const double height = _Plane.GetSignedDistance(iLine.GetOrigin());
  // along / speed is the sine of the angle between line and plane; below the tolerance the
  // division by along further down would be unreliable.
  if (std::fabs(along) <= KELGetDefaultTolerance().GetAngleTolerance() * speed) {
    if (std::fabs(height) > iTolerance) return 0;
    // In the plane: |origin + t d - centre| = r in plane coordinates.
    double u0 = 0.0, v0 = 0.0;
    _Plane.Project(iLine.GetOrigin(), &u0, &v0);
    const double du = d * _Plane.GetFirstDirection(), dv = d * _Plane.GetSecondDirection();
    const double a = du * du + dv * dv;
    // Line parameter of the point nearest the centre.
    const double foot = -(u0 * du + v0 * dv) / a;
    const double fu = u0 + foot * du, fv = v0 + foot * dv;
    const double footDistance = std::hypot(fu, fv);
    if (footDistance > _Radius + iTolerance) return 0;
    // A foot within tolerance of the radius counts as tangent, even slightly outside the circle,
    // where the square root below would take a negative number.
    if (footDistance >= _Radius - iTolerance) {
      hits.push_back({foot, std::atan2(fv, fu)});
    } else {
      // Half the chord in line parameter: radius 5, foot distance 3 and a unit direction give 4.
      // Pushing foot - half first keeps the hits in increasing line order.
      const double half = std::sqrt((_Radius * _Radius - footDistance * footDistance) / a);
      for (double t : {foot - half, foot + half})
        hits.push_back({t, std::atan2(v0 + t * dv, u0 + t * du)});
    }
  } else {
    // Solves height + t * along = 0: height 2 and along -0.5 give t = 4.
    const double t = -height / along;
    double u = 0.0, v = 0.0;
    _Plane.Project(iLine.EvalPoint(t), &u, &v);
    if (std::fabs(std::hypot(u, v) - _Radius) > iTolerance) return 0;
    hits.push_back({t, std::atan2(v, u)});
  }
  // Both slacks turn the distance tolerance into parameter units: 0.01 becomes 0.005 on a line of
  // speed 2, and 0.002 on a circle of radius 10 and scale 0.5.
  const double lineSlack = iTolerance / speed;
  const double circleSlack = iTolerance / (_Radius * std::fabs(_Scale));
  int count = 0;
  for (const Hit& hit : hits) {
    if (hit.LineParam < iLineLow - lineSlack || hit.LineParam > iLineHigh + lineSlack) continue;
    double param = 0.0;
    if (!ParamInRange(hit.Angle, iLow, iHigh, circleSlack, param)) continue;
    oLineParams[count] = hit.LineParam;
    oCircleParams[count] = param;
    ++count;
  }
  return count;
}

int KELMathCircle::Intersect(const KELMathCircle& iOther, double iTolerance, double oThisParams[2],
                             double oOtherParams[2]) const {
  if (!oThisParams || !oOtherParams) {
    KELPYLNULL();
    return 0;
  }
  std::vector<KELMathPoint> points;
  const bool parallel = GetNormal().IsParallel(iOther.GetNormal(), KELGetDefaultTolerance().GetAngleTolerance());
  if (parallel) {
    if (_Plane.DistanceTo(iOther._Centre) > iTolerance) return 0;
    // Coplanar: the radical line of the two circles.
    const KELMathVector join = _Plane.Project(iOther._Centre) - _Centre;
    const double d = join.GetNorm();
    const double r1 = _Radius, r2 = iOther._Radius;
    if (d <= iTolerance) return 0;  // concentric: on each other or apart
    // Radii 5 and 2 meet only for centres 3 to 7 apart, give or take the tolerance; otherwise they
    // are separate or nested.
    if (d > r1 + r2 + iTolerance || d < std::fabs(r1 - r2) - iTolerance) return 0;
    const KELMathVector e = join / d;
    const KELMathVector across = _Plane.GetNormal() ^ e;
    // Signed distance from this centre to the common chord: radii 3 and 4 with d = 5 give a = 1.8
    // and h = 2.4. The clamp matters when the tolerance lets through circles that just miss each
    // other.
    const double a = std::clamp((d * d + r1 * r1 - r2 * r2) / (2.0 * d), -r1, r1);
    const bool tangent = std::fabs(d - (r1 + r2)) <= iTolerance || std::fabs(d - std::fabs(r1 - r2)) <= iTolerance;
    if (tangent) {
      points.push_back(_Centre + a * e);
    } else {
      const double h = std::sqrt(std::max(0.0, r1 * r1 - a * a));
      points.push_back(_Centre + a * e - h * across);
      points.push_back(_Centre + a * e + h * across);
    }
  } else {
    KELMathLine common;
    if (_Plane.Intersect(iOther._Plane, common) != KELMathPlaneOneIntersection) return 0;
    double lineThis[2], paramThis[2], lineOther[2], paramOther[2];
    const int nThis = Intersect(common, -KELMathInfinite, KELMathInfinite, -KELMathInfinite, KELMathInfinite,
                                iTolerance, lineThis, paramThis);
    const int nOther = iOther.Intersect(common, -KELMathInfinite, KELMathInfinite, -KELMathInfinite,
                                        KELMathInfinite, iTolerance, lineOther, paramOther);
    for (int i = 0; i < nThis; ++i)
      for (int j = 0; j < nOther; ++j) {
        const KELMathPoint p = common.EvalPoint(lineThis[i]), q = common.EvalPoint(lineOther[j]);
        // A shared point needs a hit of each circle at nearly the same place on the line; the
        // midpoint splits the difference.
        if (p.DistanceTo(q) <= iTolerance) points.push_back(p + 0.5 * (q - p));
      }
  }
  int count = 0;
  for (const KELMathPoint& p : points) {
    // Up to four pairs can match under a large tolerance, but the output arrays hold two.
    if (count == 2) break;
    // A refused projection leaves count alone, so the next point reuses the slot.
    if (!Project(p, oThisParams[count]) || !iOther.Project(p, oOtherParams[count])) continue;
    ++count;
  }
  return count;
}

void KELMathCircle::Dump(std::ostream& ioStream) const {
  KELMathVector first, second;
  GetDirections(first, second);
  ioStream << "KELMathCircle R=" << _Radius << " C=(" << _Centre.GetX() << ", " << _Centre.GetY() << ", "
           << _Centre.GetZ() << ") e1=(" << first.GetX() << ", " << first.GetY() << ", " << first.GetZ()
           << ") e2=(" << second.GetX() << ", " << second.GetY() << ", " << second.GetZ() << ") scale="
           << _Scale << " shift=" << _Shift << "\n";
}
