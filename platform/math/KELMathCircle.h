// A circle of 3D space: centre, radius and an orthonormal pair of directions,
// with an affine parametrisation: parameter t is at angle scale * t + shift
// from the first direction towards the second. Value class.
#pragma once

#include <iosfwd>

#include "KELMathPlane.h"

class KELMathCircle {
 public:
  // The unit circle of the xy plane about the origin, t the angle.
  KELMathCircle();
  // See Set; a failed set-up leaves the unit circle.
  KELMathCircle(const KELMathPoint& iCentre, const KELMathVector& iFirst, const KELMathVector& iSecond,
                double iRadius, double iScale = 1.0, double iShift = 0.0);

  // The first direction is iFirst made unit, the second the unit part of
  // iSecond orthogonal to it. S_OK (0); E_FAIL with the soft assertion, the
  // circle untouched, for null or parallel directions, a radius not above 0
  // or a null scale.
  HRESULT Set(const KELMathPoint& iCentre, const KELMathVector& iFirst, const KELMathVector& iSecond,
              double iRadius, double iScale = 1.0, double iShift = 0.0);

  const KELMathPoint& GetCenter() const { return _Centre; }
  double GetRadius() const { return _Radius; }
  void GetDirections(KELMathVector& oFirst, KELMathVector& oSecond) const { _Plane.GetDirections(oFirst, oSecond); }
  const KELMathDirection& GetNormal() const { return _Plane.GetNormal(); }
  // The circle's plane, origin at the centre.
  const KELMathPlane& GetPlane() const { return _Plane; }
  double GetScale() const { return _Scale; }
  double GetShift() const { return _Shift; }

  // The whole turn: (0 - shift) / scale to (2 pi - shift) / scale, low first.
  void GetParamRange(double& oLow, double& oHigh) const;
  // Parameter length of a whole turn.
  double GetPeriod() const;

  KELMathPoint EvalPoint(double iParam) const;
  // Parameter of the point's projection, within the whole turn; false for a
  // point on the axis (no projection), oParam untouched.
  bool Project(const KELMathPoint& iPoint, double& oParam) const;
  // Minimum distance from the point to the arc [iLow, iHigh]; oParam receives
  // the nearest parameter.
  double DistanceTo(const KELMathPoint& iPoint, double iLow, double iHigh, double* oParam = nullptr) const;

  // Circle-line intersection, the line limited to [iLineLow, iLineHigh] and
  // the circle to [iLow, iHigh] (KELMathInfinite bounds for unbounded), at a
  // distance tolerance. Answers the number of points (0 to 2, by increasing
  // line parameter) and their parameters; a tangent line gives one point.
  int Intersect(const KELMathLine& iLine, double iLineLow, double iLineHigh, double iLow, double iHigh,
                double iTolerance, double oLineParams[2], double oCircleParams[2]) const;
  // Circle-circle intersection on whole turns: 0, 1 (tangent) or 2 points
  // with their parameters on each circle. Circles on each other have no
  // isolated point and answer 0.
  int Intersect(const KELMathCircle& iOther, double iTolerance, double oThisParams[2],
                double oOtherParams[2]) const;

  void Dump(std::ostream& ioStream) const;

 private:
  // Parameter of an angle, moved by whole turns into [iLow, iHigh] grown by
  // iSlack; false when no turn lands there.
  bool ParamInRange(double iAngle, double iLow, double iHigh, double iSlack, double& oParam) const;

  KELMathPoint _Centre;  // centre
  KELMathPlane _Plane;   // origin at the centre, first direction at angle 0
  double _Radius;        // above 0
  double _Scale;         // angle per unit of parameter, not 0
  double _Shift;         // angle at parameter 0
};
