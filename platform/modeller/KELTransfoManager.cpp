/*
 * Extends the clone manager with a motion, passes the caller's parameter maps on to the
 * transformer and makes single images on request. The map setters and ComputeImage report a null
 * argument through KELPYLNULL and then return without doing anything more.
 */
#include "KELTransfoManager.h"

#include "KELGeoTransformer.h"
#include "KELPYLnull.h"

KELTransfoManager::KELTransfoManager(const KELMathTransformation& iTransformation, KELGeoFactory* iFactory, int iType,
                                     KELSoftwareConfiguration* iConfiguration)
    : KELTransfoManager(iTransformation, iFactory, iType, KELTopData(iConfiguration)) {}

KELTransfoManager::KELTransfoManager(const KELMathTransformation& iTransformation, KELGeoFactory* iFactory, int iType,
                                     const KELTopData& iTopData)
    : KELCloneManager(iTransformation, iFactory, iType, iTopData), _Transformation(iTransformation) {
  if (iType != KELTransfoManagerCopy && iType != KELTransfoManagerMove) KELPYLNULL();
}

KELTransfoManager::~KELTransfoManager() = default;

void KELTransfoManager::SetTransfoUV(KELSurface* iSurface, const KELMathTransformation2D& iMap) {
  if (!iSurface) {
    KELPYLNULL();
    return;
  }
  GetTransformer().SetSurfaceMap(iSurface, iMap);
}

void KELTransfoManager::SetTransfoW(KELCurve* iCurve, const KELMathTransformation1D& iMap) {
  if (!iCurve) {
    KELPYLNULL();
    return;
  }
  GetTransformer().SetCurveMap(iCurve, iMap);
}

KELIPYLObject* KELTransfoManager::ComputeImage(KELIPYLObject* iObject) {
  if (!iObject) {
    KELPYLNULL();
    return nullptr;
  }
  KELIPYLObject* image = MakeImage(iObject);
  // A failed image is reported here and still returned as null, so callers have to test the
  // result.
  if (!image) KELPYLNULL();
  return image;
}
