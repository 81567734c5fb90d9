// The modeller's transformation manager: makes the images of bodies, curves
// (edge curves with their p-curves), surfaces and points under a similitude
// in a factory, honouring the images and parameter maps the caller
// declares. Owned by its maker; the images belong to the factory.
#pragma once

#include "KELCloneManager.h"
#include "KELMathTransformation.h"
#include "KELMathTransformation1D.h"
#include "KELMathTransformation2D.h"

class KELCurve;
class KELSurface;

// The kinds of manager callers ask for; both make new images.
enum KELTransfoManagerType { KELTransfoManagerCopy = 10, KELTransfoManagerMove = 50 };

class KELTransfoManager : public KELCloneManager {
 public:
  KELTransfoManager(const KELMathTransformation& iTransformation, KELGeoFactory* iFactory, int iType,
                    KELSoftwareConfiguration* iConfiguration);
  KELTransfoManager(const KELMathTransformation& iTransformation, KELGeoFactory* iFactory, int iType,
                    const KELTopData& iTopData);
  ~KELTransfoManager() override;

  const KELMathTransformation& GetTransformation() const { return _Transformation; }

  // The map from a surface's parameters to its image's, used for the
  // p-curves on it in place of the one the motion implies.
  void SetTransfoUV(KELSurface* iSurface, const KELMathTransformation2D& iMap);
  // The map from a curve's parameter to its image's, used for limits and
  // parameters on it (edge-curve members, edge ends, points).
  void SetTransfoW(KELCurve* iCurve, const KELMathTransformation1D& iMap);

  // The image of an object, made now when the run did not make it; null
  // (soft assertion) when it cannot be made. Run and this raise a
  // KELTopOpInError when the transformation is not an invertible similitude.
  KELIPYLObject* ComputeImage(KELIPYLObject* iObject);

 private:
  KELMathTransformation _Transformation;  // the motion
};
