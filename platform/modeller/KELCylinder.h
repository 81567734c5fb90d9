// A cylinder surface of the modeller: U is the arc length r x angle about
// the axis from the first direction, V the axial length along the third.
// Owned by its factory.
#pragma once

#include "KELSurface.h"

class KELCylinder : public KELSurface {
 public:
  double GetRadius() const { return _Radius; }
  // The limits in the order of the factory's creation call: axial start,
  // axial end, angle start, angle end (radians).
  void GetCreationLimits(double oLimits[4]) const;

 private:
  friend class KELGeoFactory;
  KELCylinder(KELGeoFactory* iFactory, const KELMathAxis& iAxis, double iRadius, const KELSurLimits& iLimits);
  ~KELCylinder() override;

  double _Radius;  // above 0
};
