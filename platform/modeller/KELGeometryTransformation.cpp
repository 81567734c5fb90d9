// The transformation calls of the modeller's curves and surfaces: images
// under a similitude and the parameter maps they imply, made through the
// transformer the managers use.
#include <cmath>

#include "KELCylinder.h"
#include "KELGeoFactory.h"
#include "KELGeoTransformer.h"
#include "KELPCurve.h"
#include "KELPYLnull.h"
#include "KELPlane.h"

// Each call builds a short-lived transformer for one motion and target, so images made by one call
// are not shared with the next. The curve and surface versions refuse a null factory or a motion
// that is no invertible similitude before making anything, and fill oMap only when they return an
// image.
KELCurve* KELCurve::CreateTransformedCurve(const KELMathTransformation& iTransformation, KELGeoFactory* iFactory,
                                           KELMathTransformation1D& oMap) const {
  KELGeoTransformer transformer(iTransformation, iFactory);
  if (!iFactory || !transformer.IsSimilitude()) {
    KELPYLNULL();
    return nullptr;
  }
  auto* image = dynamic_cast<KELCurve*>(transformer.MakeImage(this));
  if (image) transformer.GetCurveMap(this, oMap);
  return image;
}

KELPCurve* KELPCurve::CreateTransformedPCurve(KELSurface* iSurface, const KELMathTransformation2D& iMap,
                                              KELMathTransformation1D& oMap) const {
  if (!iSurface) {
    KELPYLNULL();
    return nullptr;
  }
  // The motion is left at identity because the change comes in through iMap; the target is the
  // factory of iSurface.
  const KELGeoTransformer transformer(KELMathTransformation(), iSurface->GetFactory());
  return transformer.MapPCurve(this, iSurface, iMap, oMap);
}

KELSurface* KELSurface::CreateTransformedSurface(const KELMathTransformation& iTransformation,
                                                 KELGeoFactory* iFactory, KELMathTransformation2D& oMap) const {
  KELGeoTransformer transformer(iTransformation, iFactory);
  if (!iFactory || !transformer.IsSimilitude()) {
    KELPYLNULL();
    return nullptr;
  }
  auto* image = dynamic_cast<KELSurface*>(transformer.MakeImage(this));
  if (image) transformer.GetSurfaceMap(this, oMap);
  return image;
}

bool KELSurface::IsInvariantByTranslation(const KELMathVector& iTranslation, KELMathTransformation2D& oMap) const {
  const double resolution = GetResolution();
  // Must come first: a NaN fails every comparison below, so it would pass the plane's rejection
  // test and return true with a NaN map.
  if (!std::isfinite(iTranslation.GetNorm())) {
    KELPYLNULL();
    return false;
  }
  // A negligible translation leaves a surface of any kind in place, hence the identity map.
  if (iTranslation.GetNorm() <= resolution) {
    oMap = KELMathTransformation2D();
    return true;
  }
  if (const auto* plane = dynamic_cast<const KELPlane*>(this)) {
    const KELMathPlane& p = plane->GetMathPlane();
    if (std::fabs(iTranslation * KELMathVector(p.GetNormal())) > resolution) return false;
    // With directions X and Y, translation (3, 4, 0) shifts the parameters by (3, 4).
    oMap = KELMathTransformation2D(KELMathVector2D(iTranslation * KELMathVector(p.GetFirstDirection()),
                                                   iTranslation * KELMathVector(p.GetSecondDirection())));
    return true;
  }
  if (dynamic_cast<const KELCylinder*>(this)) {
    const KELMathVector axis(GetAxis().GetThirdDirection());
    const double along = iTranslation * axis;
    if ((iTranslation - along * axis).GetNorm() > resolution) return false;
    // Sliding along the axis changes only the second parameter: axis Z and translation (0, 0, 5)
    // give (0, 5).
    oMap = KELMathTransformation2D(KELMathVector2D(0.0, along));
    return true;
  }
  return false;
}
