/*
 * Builds an OCCT spherical surface from the axis and radius and hands it to the base class as
 * evaluator.
 */
#include "KELSphere.h"

#include <Geom_SphericalSurface.hxx>

#include "occt/KELOcctGeometry.h"

namespace {
std::unique_ptr<KELOcctSurface> MakeSphere(const KELMathAxis& iAxis, double iRadius) {
  gp_Ax3 frame;
  KELToOcctFrame(iAxis, frame);
  auto surface = std::make_unique<KELOcctSurface>();
  surface->Surface = new Geom_SphericalSurface(frame, iRadius);
  return surface;
}
}  // namespace

KELSphere::KELSphere(KELGeoFactory* iFactory, const KELMathAxis& iAxis, double iRadius, const KELSurLimits& iLimits)
    : KELSurface(iFactory, KELPYLTypeCode::Sphere, iAxis, iLimits, MakeSphere(iAxis, iRadius)), _Radius(iRadius) {}

KELSphere::~KELSphere() = default;

void KELSphere::GetCreationLimits(double oLimits[4]) const {
  // GetExtremities yields both low values before the high ones, so the indices 0, 2, 1, 3 regroup
  // them by direction: a box (0, -1, 6, 1) comes out as 0, 6, -1, 1.
  GetLimits().GetExtremities(oLimits[0], oLimits[2], oLimits[1], oLimits[3]);
}
