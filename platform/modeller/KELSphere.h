// A sphere surface of the modeller: U is the longitude (radians) about the
// third direction from the first, V the latitude in [-pi/2, pi/2]. Owned by
// its factory.
#pragma once

#include "KELSurface.h"

class KELSphere : public KELSurface {
 public:
  double GetRadius() const { return _Radius; }
  const KELMathPoint& GetCenter() const { return GetAxis().GetOrigin(); }
  // The limits in the order of the factory's creation call: U start, U end,
  // V start, V end.
  void GetCreationLimits(double oLimits[4]) const;

 private:
  friend class KELGeoFactory;
  KELSphere(KELGeoFactory* iFactory, const KELMathAxis& iAxis, double iRadius, const KELSurLimits& iLimits);
  ~KELSphere() override;

  double _Radius;  // above 0
};
