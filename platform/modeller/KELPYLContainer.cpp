/*
 * Opens a root factory for the scale category derived from a resolution, or answers null when that
 * category is not allowed; closing ignores null.
 */
#include "KELPYLContainer.h"

#include "KELGeoFactory.h"
#include "KELTolerance.h"

KELGeoFactory* KELCreatePYLContainer(double iResolution) {
  double scale = iResolution / KELToleranceResolutionRatio;
  const int category = KELTolerance::ConvertScaleToScaleCategory(scale);
  if (!IsKELPYLScaleCategoryAllowed(category)) return nullptr;
  return KELGeoFactory::CreateRoot(category);
}

void KELClosePYLContainer(KELGeoFactory* iFactory) {
  if (iFactory) iFactory->Release();
}
