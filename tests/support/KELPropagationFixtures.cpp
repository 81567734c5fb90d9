#include "KELPropagationFixtures.h"

#include "KELBody.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELMathPoint.h"
#include "KELSplineSurface.h"
#include "KELModellerFixtures.h"

namespace KELFixtures {

void RemoveSurfaces(KELBody* iBody, const std::vector<std::array<double, 3>>& iCentres) {
  for (const std::array<double, 3>& centre : iCentres)
    if (auto* face = static_cast<KELFace*>(CellAt(iBody, 2, centre))) face->SetSurface(nullptr, 1);
}

KELBody* MakeFreeFormStrip(KELGeoFactory* iFactory) {
  KELBody* body = MakeStripOfSquares(iFactory, 3, false);
  RemoveSurfaces(body, {{0.5, 0.5, 0}, {1.5, 0.5, 0}, {2.5, 0.5, 0}});
  body->Completed(true, "", 0);
  return body;
}

KELBody* MakeFreeFormRing(KELGeoFactory* iFactory) {
  KELBody* body = MakeOpenBox(iFactory, false);
  RemoveSurfaces(body, {{0.5, 0, 0.5}, {0.5, 1, 0.5}, {0, 0.5, 0.5}, {1, 0.5, 0.5}});
  body->Completed(true, "", 0);
  return body;
}

KELBody* MakeBoxWithSplineTop(KELGeoFactory* iFactory) {
  KELBody* body = MakeUnitBox(iFactory, false);
  auto* top = static_cast<KELFace*>(CellAt(body, 2, {0.5, 0.5, 1}));
  short orientation = 1;
  top->GetSurface(&orientation);
  const std::vector<KELMathPoint> poles = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  top->SetSurface(iFactory->CreateSplineSurface(poles, 2, 2, {0, 1}, {2, 2}, {0, 1}, {2, 2}, 1, 1), orientation);
  body->Completed(true, "", 0);
  return body;
}

}  // namespace KELFixtures
