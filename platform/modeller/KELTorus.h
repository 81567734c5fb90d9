// A torus surface of the modeller: U is the angle (radians) about the axis
// from the first direction, V the angle about the tube, from the outside.
// Owned by its factory.
#pragma once

#include "KELSurface.h"

class KELTorus : public KELSurface {
 public:
  double GetMajorRadius() const { return _Major; }
  double GetMinorRadius() const { return _Minor; }
  // The limits in the order of the factory's creation call: U start, U end
  // (with the major radius), V start, V end (with the minor one).
  void GetCreationLimits(double oLimits[4]) const;

 private:
  friend class KELGeoFactory;
  KELTorus(KELGeoFactory* iFactory, const KELMathAxis& iAxis, double iMajor, double iMinor,
           const KELSurLimits& iLimits);
  ~KELTorus() override;

  double _Major;  // radius of the centre circle of the tube
  double _Minor;  // radius of the tube, above 0
};
