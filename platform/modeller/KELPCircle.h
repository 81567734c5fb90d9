// A circle in the parameter space of a modeller surface (a p-circle):
// centre parameters and a radius in parameter units; the curve parameter is
// the angle from the U direction towards V. Owned by its factory.
#pragma once

#include "KELPCurve.h"

class KELPCircle : public KELPCurve {
 public:
  void GetCenterParams(KELSurParam& oCenter) const;
  double GetRadius() const { return _Radius; }
  bool IsPeriodic() const override { return true; }
  double GetPeriod() const override;

 private:
  friend class KELGeoFactory;
  KELPCircle(KELGeoFactory* iFactory, KELSurface* iSurface, const KELMathPoint2D& iCenter, double iRadius,
             double iLow, double iHigh);
  ~KELPCircle() override;

  KELMathPoint2D _Center;  // (u, v) of the centre
  double _Radius;          // in parameter units, above 0
};
