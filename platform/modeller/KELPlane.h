// A plane surface of the modeller: U and V are lengths along the plane's
// first and second directions from its origin. Owned by its factory.
#pragma once

#include "KELMathPlane.h"
#include "KELMathTransformation1D.h"
#include "KELSurface.h"

class KELPlane : public KELSurface {
 public:
  void GetMathPlane(KELMathPlane& oPlane) const { oPlane = _Plane; }
  const KELMathPlane& GetMathPlane() const { return _Plane; }
  // The map from parameter length to model length (the identity here).
  void GetParamToLength(KELMathTransformation1D& oMap) const { oMap = KELMathTransformation1D(); }

 private:
  friend class KELGeoFactory;
  KELPlane(KELGeoFactory* iFactory, const KELMathPlane& iPlane, const KELSurLimits& iLimits);
  ~KELPlane() override;

  KELMathPlane _Plane;  // origin at (0, 0), orthonormal directions
};
