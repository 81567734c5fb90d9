#include "KELPlane.h"

#include <Geom_Plane.hxx>

#include "occt/KELOcctGeometry.h"

namespace {
KELMathAxis PlaneAxis(const KELMathPlane& iPlane) {
  return KELMathAxis(iPlane.GetOrigin(), iPlane.GetFirstDirection(), iPlane.GetSecondDirection(), iPlane.GetNormal());
}

std::unique_ptr<KELOcctSurface> MakePlane(const KELMathPlane& iPlane) {
  gp_Ax3 frame;
  KELToOcctFrame(PlaneAxis(iPlane), frame);
  auto surface = std::make_unique<KELOcctSurface>();
  surface->Surface = new Geom_Plane(frame);
  return surface;
}
}  // namespace

KELPlane::KELPlane(KELGeoFactory* iFactory, const KELMathPlane& iPlane, const KELSurLimits& iLimits)
    : KELSurface(iFactory, KELPYLTypeCode::Plane, PlaneAxis(iPlane), iLimits, MakePlane(iPlane)), _Plane(iPlane) {}

KELPlane::~KELPlane() = default;
