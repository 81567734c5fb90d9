/*
 * Builds the OCCT circle that the inherited KELPCurve evaluation works on, and keeps the centre
 * and radius beside it for the getters.
 */
#include "KELPCircle.h"

#include <Geom2d_Circle.hxx>
#include <gp_Ax2d.hxx>

#include <numbers>

#include "occt/KELOcctGeometry.h"

namespace {
std::unique_ptr<KELOcctCurve> MakePCircle(const KELMathPoint2D& iCenter, double iRadius) {
  auto curve = std::make_unique<KELOcctCurve>();
  // The axis along +U puts angle 0 there: centre (1, 2) and radius 0.5 start at (1.5, 2) and reach
  // (1, 2.5) at a quarter turn.
  curve->Curve2d = new Geom2d_Circle(gp_Ax2d(gp_Pnt2d(iCenter.GetX(), iCenter.GetY()), gp_Dir2d(1.0, 0.0)), iRadius);
  return curve;
}
}  // namespace

KELPCircle::KELPCircle(KELGeoFactory* iFactory, KELSurface* iSurface, const KELMathPoint2D& iCenter, double iRadius,
                       double iLow, double iHigh)
    : KELPCurve(iFactory, KELPYLTypeCode::PCircle, iSurface, MakePCircle(iCenter, iRadius), iLow, iHigh),
      _Center(iCenter),
      _Radius(iRadius) {}

KELPCircle::~KELPCircle() = default;

void KELPCircle::GetCenterParams(KELSurParam& oCenter) const {
  oCenter = KELSurParam(_Center.GetX(), _Center.GetY(), GetSurface());
}

double KELPCircle::GetPeriod() const { return 2.0 * std::numbers::pi; }
