// A cone surface of the modeller: U is the angle (radians) about the axis
// from the first direction, V the axial height along the third direction;
// the radius at height 0 is the reference radius. Owned by its factory.
#pragma once

#include "KELSurface.h"

class KELCone : public KELSurface {
 public:
  // Radius of the circle at height 0 (0 when the apex is the origin).
  double GetRadius() const { return _Radius; }
  // Angle between the axis and a generatrix, in (0, pi/2).
  double GetHalfAngle() const { return _HalfAngle; }
  // The point where the radius vanishes.
  KELMathPoint GetApex() const;
  // Radius of the circle at an axial height (negative past the apex).
  double GetRadiusAt(double iHeight) const;
  // The limits in the order of the factory's creation call: axial start,
  // axial end, angle start, angle end.
  void GetCreationLimits(double oLimits[4]) const;

 private:
  friend class KELGeoFactory;
  KELCone(KELGeoFactory* iFactory, const KELMathAxis& iAxis, double iRadius, double iHalfAngle,
          const KELSurLimits& iLimits);
  ~KELCone() override;

  double _Radius;     // at height 0, not below 0
  double _HalfAngle;  // radians
};
