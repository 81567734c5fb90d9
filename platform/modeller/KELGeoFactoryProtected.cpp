/*
 * Wraps one curve into an edge curve with a single member: a curve from elsewhere is first copied
 * with CreateCopy, then CreateMergedCurve checks the limits and builds the result.
 */
#include "KELGeoFactoryProtected.h"

#include "KELEdgeCurve.h"
#include "KELGeoFactory.h"
#include "KELPYLnull.h"

KELEdgeCurve* KELGeoFactoryProtected::CreateSimCurve(KELGeoFactory* iFactory, KELCurve* iCurve,
                                                     const KELCrvLimits* iLimits) {
  if (!iFactory || !iCurve) {
    KELPYLNULL();
    return nullptr;
  }
  KELCurve* curve = iCurve;
  if (!iFactory->Contains(iCurve)) {
    curve = static_cast<KELCurve*>(iFactory->CreateCopy(iCurve));
    if (!curve) return nullptr;
  }
  KELCrvLimits limits = iLimits ? *iLimits : iCurve->GetLimits();
  // The limits may still name the source curve, so they are bound to the one used.
  limits.SetCurve(curve);
  return iFactory->CreateMergedCurve({curve}, {limits}, {1}, 0.0);
}
