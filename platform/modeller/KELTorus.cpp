/*
 * Builds the OCCT torus, hands it to the base surface and keeps the two radii.
 */
#include "KELTorus.h"

#include <Geom_ToroidalSurface.hxx>

#include "occt/KELOcctGeometry.h"

namespace {
// Called while the base is being initialised, before _Major and _Minor are set, so the radii come
// in as arguments.
std::unique_ptr<KELOcctSurface> MakeTorus(const KELMathAxis& iAxis, double iMajor, double iMinor) {
  gp_Ax3 frame;
  KELToOcctFrame(iAxis, frame);
  auto surface = std::make_unique<KELOcctSurface>();
  surface->Surface = new Geom_ToroidalSurface(frame, iMajor, iMinor);
  return surface;
}
}  // namespace

KELTorus::KELTorus(KELGeoFactory* iFactory, const KELMathAxis& iAxis, double iMajor, double iMinor,
                   const KELSurLimits& iLimits)
    : KELSurface(iFactory, KELPYLTypeCode::Torus, iAxis, iLimits, MakeTorus(iAxis, iMajor, iMinor)),
      _Major(iMajor),
      _Minor(iMinor) {}

KELTorus::~KELTorus() = default;

void KELTorus::GetCreationLimits(double oLimits[4]) const {
  // The slots are passed as 0, 2, 1, 3 so that both U limits come before the V limits.
  GetLimits().GetExtremities(oLimits[0], oLimits[2], oLimits[1], oLimits[3]);
}
