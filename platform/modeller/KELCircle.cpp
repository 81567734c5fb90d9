/*
 * Pairs the circle's own axis and radius with an Open CASCADE circle built from the same values,
 * and measures length from the angles alone.
 */
#include "KELCircle.h"

#include <Geom_Circle.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <numbers>

#include "occt/KELOcctGeometry.h"

KELCircle::KELCircle(KELGeoFactory* iFactory, const KELMathAxis& iAxis, double iRadius, double iLow, double iHigh)
    : KELCurve(iFactory, KELPYLTypeCode::Circle, iLow, iHigh), _Axis(iAxis), _Radius(iRadius) {
  // gp_Ax2 takes the normal first, then the X direction, and derives Y as normal x X, which is the
  // axis's second direction.
  const gp_Ax2 frame(KELToOcct(_Axis.GetOrigin()), gp_Dir(KELToOcct(_Axis.GetThirdDirection())),
                     gp_Dir(KELToOcct(_Axis.GetFirstDirection())));
  _Occt = std::make_unique<KELOcctCurve>();
  _Occt->Curve3d = new Geom_Circle(frame, _Radius);
}

KELCircle::~KELCircle() = default;

void KELCircle::GetPlane(KELMathPlane& oPlane) const {
  oPlane.Set(_Axis.GetOrigin(), _Axis.GetFirstDirection(), _Axis.GetSecondDirection());
}

double KELCircle::GetPeriod() const { return 2.0 * std::numbers::pi; }

double KELCircle::GetLength(const KELCrvParam& iFrom, const KELCrvParam& iTo) const {
  // Radius times angle: radius 2 from 0 to pi/2 gives pi, in either direction.
  return _Radius * std::fabs(iTo.GetParam() - iFrom.GetParam());
}
