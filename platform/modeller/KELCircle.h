// A circle curve of the modeller: centre, radius and a frame of its plane;
// the parameter is the angle from the first direction towards the second.
// Owned by its factory.
#pragma once

#include "KELCurve.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"

class KELCircle : public KELCurve {
 public:
  const KELMathPoint& GetCenter() const { return _Axis.GetOrigin(); }
  double GetRadius() const { return _Radius; }
  // Centre, first direction, second direction, normal (first x second).
  const KELMathAxis& GetAxis() const { return _Axis; }
  const KELMathDirection& GetNormal() const { return _Axis.GetThirdDirection(); }
  // The plane of the circle, origin at the centre.
  void GetPlane(KELMathPlane& oPlane) const;

  bool IsPeriodic() const override { return true; }
  double GetPeriod() const override;
  using KELCurve::GetLength;
  double GetLength(const KELCrvParam& iFrom, const KELCrvParam& iTo) const override;

 private:
  friend class KELGeoFactory;
  KELCircle(KELGeoFactory* iFactory, const KELMathAxis& iAxis, double iRadius, double iLow, double iHigh);
  ~KELCircle() override;

  KELMathAxis _Axis;  // orthonormal, right-handed: the normal is first x second
  double _Radius;     // above 0
};
