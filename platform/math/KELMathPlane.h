// An infinite plane: an origin and an orthonormal pair of directions, the
// normal being their cross product. Value class.
#pragma once

#include <iosfwd>

#include "KELMathLine.h"

// Answers of the plane intersections.
enum KELMathPlaneIntersection {
  KELMathPlaneNoIntersection = 0,  // parallel apart
  KELMathPlaneOneIntersection = 1,  // one point (with a line) or one line (with a plane)
  KELMathPlaneConfused = 2          // the line lies in the plane, or the same plane
};

class KELMathPlane {
 public:
  // The xy plane.
  KELMathPlane();
  // From an origin and two directions (see Set).
  KELMathPlane(const KELMathPoint& iOrigin, const KELMathVector& iFirst, const KELMathVector& iSecond);
  // Through three points (see Set).
  KELMathPlane(const KELMathPoint& iP1, const KELMathPoint& iP2, const KELMathPoint& iP3);

  // The first direction is iFirst made unit; the second is the unit part of
  // iSecond orthogonal to it. Null or parallel directions raise the soft
  // assertion, leave the plane as it was and answer E_FAIL.
  HRESULT Set(const KELMathPoint& iOrigin, const KELMathVector& iFirst, const KELMathVector& iSecond);
  // Origin iP1, first direction towards iP2, iP3 on the positive side of the
  // second. Coincident or aligned points: as above.
  HRESULT Set(const KELMathPoint& iP1, const KELMathPoint& iP2, const KELMathPoint& iP3);
  void SetOrigin(const KELMathPoint& iOrigin) { _Origin = iOrigin; }

  const KELMathPoint& GetOrigin() const { return _Origin; }
  void GetOrigin(KELMathPoint& oOrigin) const { oOrigin = _Origin; }
  const KELMathDirection& GetFirstDirection() const { return _First; }
  const KELMathDirection& GetSecondDirection() const { return _Second; }
  void GetDirections(KELMathVector& oFirst, KELMathVector& oSecond) const {
    oFirst = _First;
    oSecond = _Second;
  }
  const KELMathDirection& GetNormal() const { return _Normal; }
  void GetNormal(KELMathVector& oNormal) const { oNormal = _Normal; }

  KELMathPoint EvalPoint(double iU, double iV) const { return _Origin + iU * _First + iV * _Second; }
  // Orthogonal projection; oU and oV receive its plane parameters.
  KELMathPoint Project(const KELMathPoint& iPoint, double* oU = nullptr, double* oV = nullptr) const;
  // Signed distance along the normal.
  double GetSignedDistance(const KELMathPoint& iPoint) const { return (iPoint - _Origin) * _Normal; }
  double DistanceTo(const KELMathPoint& iPoint) const;

  // Line-plane intersection: 1 with the line parameter and the plane
  // parameters of the point; 2 when the line lies in the plane (within the
  // distance tolerance; outputs untouched); 0 when parallel apart or the
  // line is degenerate. The line counts as parallel when its drift over the
  // model size stays below the resolution.
  int Intersect(const KELMathLine& iLine, double& oLineParam, double& oU, double& oV,
                const KELTolerance& iTolerance = KELGetDefaultTolerance()) const;
  // The same with a bare distance tolerance (angle tolerance of the default
  // tolerance object).
  int Intersect(const KELMathLine& iLine, double& oLineParam, double& oU, double& oV,
                double iDistanceTolerance) const;
  // Plane-plane intersection: 1 with the common line (unit direction
  // this normal x other normal), 2 the same plane, 0 parallel apart.
  int Intersect(const KELMathPlane& iOther, KELMathLine& oLine,
                const KELTolerance& iTolerance = KELGetDefaultTolerance()) const;

  void Dump(std::ostream& ioStream) const;

 private:
  KELMathPoint _Origin;       // point at (0, 0)
  KELMathDirection _First;    // unit u direction
  KELMathDirection _Second;   // unit v direction, orthogonal to the first
  KELMathDirection _Normal;   // first x second, kept to spare the cross product
};
