/*
 * Builds the OCCT cylinder and converts between the modeller's arc length U and OCCT's angle.
 */
#include "KELCylinder.h"

#include <Geom_CylindricalSurface.hxx>

#include "occt/KELOcctGeometry.h"

namespace {
std::unique_ptr<KELOcctSurface> MakeCylinder(const KELMathAxis& iAxis, double iRadius) {
  gp_Ax3 frame;
  KELToOcctFrame(iAxis, frame);
  auto surface = std::make_unique<KELOcctSurface>();
  surface->Surface = new Geom_CylindricalSurface(frame, iRadius);
  // OCCT's u is an angle, so U is divided by the radius: with radius 5, a U of 10 is 2 radians.
  surface->UScale = 1.0 / iRadius;
  return surface;
}
}  // namespace

KELCylinder::KELCylinder(KELGeoFactory* iFactory, const KELMathAxis& iAxis, double iRadius,
                         const KELSurLimits& iLimits)
    : KELSurface(iFactory, KELPYLTypeCode::Cylinder, iAxis, iLimits, MakeCylinder(iAxis, iRadius)),
      _Radius(iRadius) {}

KELCylinder::~KELCylinder() = default;

void KELCylinder::GetCreationLimits(double oLimits[4]) const {
  const KELSurLimits& limits = GetLimits();
  oLimits[0] = limits.GetVLow();
  oLimits[1] = limits.GetVHigh();
  // Stored U limits are arc lengths; the creation call takes angles, hence the division.
  oLimits[2] = limits.GetULow() / _Radius;
  oLimits[3] = limits.GetUHigh() / _Radius;
}
