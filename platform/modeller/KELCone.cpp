/*
 * Builds the OCCT cone behind the surface and answers apex, radius and limits from the reference
 * radius and half angle. MakeCone runs while the base is being constructed, before _Radius and
 * _HalfAngle are set, so it works from the constructor's arguments.
 */
#include "KELCone.h"

#include <Geom_ConicalSurface.hxx>

#include <cmath>

#include "occt/KELOcctGeometry.h"

namespace {
std::unique_ptr<KELOcctSurface> MakeCone(const KELMathAxis& iAxis, double iRadius, double iHalfAngle) {
  gp_Ax3 frame;
  KELToOcctFrame(iAxis, frame);
  auto surface = std::make_unique<KELOcctSurface>();
  surface->Surface = new Geom_ConicalSurface(frame, iHalfAngle, iRadius);
  // OCCT's v runs along the generatrix; ours is the height along the axis.
  surface->VScale = 1.0 / std::cos(iHalfAngle);
  return surface;
}
}  // namespace

KELCone::KELCone(KELGeoFactory* iFactory, const KELMathAxis& iAxis, double iRadius, double iHalfAngle,
                 const KELSurLimits& iLimits)
    : KELSurface(iFactory, KELPYLTypeCode::Cone, iAxis, iLimits, MakeCone(iAxis, iRadius, iHalfAngle)),
      _Radius(iRadius),
      _HalfAngle(iHalfAngle) {}

KELCone::~KELCone() = default;

KELMathPoint KELCone::GetApex() const {
  // Solves GetRadiusAt(h) = 0, so h = -radius / tan(half angle): with radius 10 and tan 1 the apex
  // lies 10 below the origin, and GetRadiusAt(5) is 15.
  return GetAxis().GetOrigin() - (_Radius / std::tan(_HalfAngle)) * GetAxis().GetThirdDirection();
}

double KELCone::GetRadiusAt(double iHeight) const { return _Radius + iHeight * std::tan(_HalfAngle); }

void KELCone::GetCreationLimits(double oLimits[4]) const {
  const KELSurLimits& limits = GetLimits();
  oLimits[0] = limits.GetVLow();
  oLimits[1] = limits.GetVHigh();
  oLimits[2] = limits.GetULow();
  oLimits[3] = limits.GetUHigh();
}
