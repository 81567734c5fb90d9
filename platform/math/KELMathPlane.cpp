/*
 * Builds an orthonormal frame from loose directions or points and answers projection and
 * intersection queries in it. Both constructors and the three-point setter go through one setter,
 * which commits a frame only when it is complete. The queries rely on the axes being unit and
 * orthogonal: dot products give plane parameters and signed distances directly, without any
 * division by lengths. Both line intersections share one helper and differ in where their
 * tolerances come from.
 */
#include "KELMathPlane.h"

#include <cmath>
#include <ostream>

#include "KELPYLnull.h"

namespace {
// Line-plane intersection with explicit tolerances (shared by both forms).
int IntersectLine(const KELMathPlane& iPlane, const KELMathLine& iLine, double iDistanceTolerance,
                  double iAngleTolerance, double& oLineParam, double& oU, double& oV) {
  const KELMathVector& direction = iLine.GetDirection();
  const double speed = direction.GetNorm();
  if (!(speed > 0.0)) return KELMathPlaneNoIntersection;
  const double along = direction * iPlane.GetNormal();
  const double height = iPlane.GetSignedDistance(iLine.GetOrigin());
  // The normal is unit but the line direction need not be, so along / speed is the sine of the
  // angle between line and plane. Leaving here also keeps a vanishing value out of the division
  // below.
  if (std::fabs(along) <= iAngleTolerance * speed) {
    return std::fabs(height) <= iDistanceTolerance ? KELMathPlaneConfused : KELMathPlaneNoIntersection;
  }
  // The signed distance varies along the line as height + t * along, and is zero at the crossing.
  // For the xy plane and a line from (1, 2, 6) along (0, 0, -2), t = 6 / 2 = 3, with u = 1 and v =
  // 2.
  oLineParam = -height / along;
  iPlane.Project(iLine.EvalPoint(oLineParam), &oU, &oV);
  return KELMathPlaneOneIntersection;
}
}  // namespace

KELMathPlane::KELMathPlane()
    : _First(1.0, 0.0, 0.0), _Second(0.0, 1.0, 0.0), _Normal(0.0, 0.0, 1.0) {}

// Delegating to the default constructor first means that a refused Set leaves a valid xy plane;
// the failure code is not passed on to the caller.
KELMathPlane::KELMathPlane(const KELMathPoint& iOrigin, const KELMathVector& iFirst,
                           const KELMathVector& iSecond)
    : KELMathPlane() {
  Set(iOrigin, iFirst, iSecond);
}

KELMathPlane::KELMathPlane(const KELMathPoint& iP1, const KELMathPoint& iP2, const KELMathPoint& iP3)
    : KELMathPlane() {
  Set(iP1, iP2, iP3);
}

HRESULT KELMathPlane::Set(const KELMathPoint& iOrigin, const KELMathVector& iFirst,
                          const KELMathVector& iSecond) {
  KELMathVector first = iFirst;
  // Works on a copy of the first direction, so that the members stay untouched if any check fails.
  if (!iFirst.IsDirection() || !iSecond.IsDirection() || FAILED(first.Normalize()) || iFirst.IsParallel(iSecond)) {
    KELPYLNULL();
    return E_FAIL;
  }
  // Removes the part of the second direction lying along the first. From (2, 0, 0) and (3, 4, 0),
  // first is (1, 0, 0) and the remainder (0, 4, 0), which gives second (0, 1, 0) and normal (0, 0,
  // 1).
  KELMathVector second = iSecond - (iSecond * first) * first;
  if (FAILED(second.Normalize())) {
    KELPYLNULL();
    return E_FAIL;
  }
  // Nothing can fail from here on, so the four members change together.
  _Origin = iOrigin;
  _First = first;
  _Second = second;
  _Normal = first ^ second;
  return S_OK;
}

HRESULT KELMathPlane::Set(const KELMathPoint& iP1, const KELMathPoint& iP2, const KELMathPoint& iP3) {
  return Set(iP1, iP2 - iP1, iP3 - iP1);
}

KELMathPoint KELMathPlane::Project(const KELMathPoint& iPoint, double* oU, double* oV) const {
  const KELMathVector offset = iPoint - _Origin;
  const double u = offset * _First;
  const double v = offset * _Second;
  if (oU) *oU = u;
  if (oV) *oV = v;
  // Rebuilding the point from u and v alone drops its component along the normal.
  return EvalPoint(u, v);
}

double KELMathPlane::DistanceTo(const KELMathPoint& iPoint) const {
  return std::fabs(GetSignedDistance(iPoint));
}

int KELMathPlane::Intersect(const KELMathLine& iLine, double& oLineParam, double& oU, double& oV,
                            const KELTolerance& iTolerance) const {
  return IntersectLine(*this, iLine, iTolerance.GetResolution(), iTolerance.GetAngleTolerance(),
                       oLineParam, oU, oV);
}

// This tolerance has no default, so a call that leaves it out takes the KELTolerance form.
int KELMathPlane::Intersect(const KELMathLine& iLine, double& oLineParam, double& oU, double& oV,
                            double iDistanceTolerance) const {
  return IntersectLine(*this, iLine, iDistanceTolerance, KELGetDefaultTolerance().GetAngleTolerance(),
                       oLineParam, oU, oV);
}

int KELMathPlane::Intersect(const KELMathPlane& iOther, KELMathLine& oLine,
                            const KELTolerance& iTolerance) const {
  const KELMathVector cross = _Normal ^ iOther._Normal;
  // Both normals are unit, so the norm is the sine of the angle between the planes; opposite
  // normals count as parallel too.
  if (cross.GetNorm() <= iTolerance.GetAngleTolerance()) {
    return iOther.DistanceTo(_Origin) <= iTolerance.GetResolution() ? KELMathPlaneConfused
                                                                     : KELMathPlaneNoIntersection;
  }
  // The point of the common line nearest this origin: this origin plus a
  // combination of both normals, measured from this origin against cancellation.
  const double cosine = _Normal * iOther._Normal;
  const double height = iOther.GetSignedDistance(_Origin);
  const double sine2 = 1.0 - cosine * cosine;
  // The weights solve two conditions: no move along this normal, and a move of -height along the
  // other. For the xy plane against x = 3 with normal (1, 0, 0), cosine = 0 and height = -3, so c1
  // = 0, c2 = 3 and the line passes through (3, 0, 0) along (0, 1, 0).
  const double c1 = height * cosine / sine2;
  const double c2 = -height / sine2;
  oLine.Set(_Origin + c1 * _Normal + c2 * iOther._Normal, KELMathDirection(cross));
  return KELMathPlaneOneIntersection;
}

void KELMathPlane::Dump(std::ostream& ioStream) const {
  ioStream << "KELMathPlane O=(" << _Origin.GetX() << ", " << _Origin.GetY() << ", " << _Origin.GetZ()
           << ") U=(" << _First.GetX() << ", " << _First.GetY() << ", " << _First.GetZ() << ") V=("
           << _Second.GetX() << ", " << _Second.GetY() << ", " << _Second.GetZ() << ") N=("
           << _Normal.GetX() << ", " << _Normal.GetY() << ", " << _Normal.GetZ() << ")\n";
}
