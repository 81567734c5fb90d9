// The modeller's minimum distance from a point to a surface within limits:
// the nearest point of the bounded surface (inside it or on its border) and
// its parameters. Owned by its maker (Remove).
#pragma once

#include "KELGeometricOperator.h"
#include "KELMathPoint.h"
#include "KELSurLimits.h"
#include "KELSurParam.h"

class KELPoint;
class KELSurface;

class KELDistanceMinPointSurface : public KELGeometricOperator {
 public:
  // The surface's limits until set; an empty or non-finite box: soft
  // assertion, unchanged.
  void SetLimits(const KELSurLimits& iLimits);

  // After a run: the distance, the nearest point and its parameters. A
  // negative distance / false (with the soft assertion) before a
  // successful run.
  double GetDistance() const { return _Distance; }
  bool GetParam(KELSurParam& oParam) const;
  bool GetNearestPoint(KELMathPoint& oPoint) const;

 protected:
  int RunOperator() override;

 private:
  friend KELDistanceMinPointSurface* KELCreateDistanceMin(KELGeoFactory*, KELSoftwareConfiguration*, KELPoint*,
                                                          KELSurface*, int);
  KELDistanceMinPointSurface(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                             const KELMathPoint& iPoint, KELSurface* iSurface);

  KELMathPoint _Point;
  KELSurface* _Surface;
  KELSurLimits _Limits;
  double _Distance = -1.0;
  double _U = 0.0, _V = 0.0;
};

// iSkill is the modeller's (1). Null with the soft assertion for a missing
// point or surface, or a point without coordinates.
KELDistanceMinPointSurface* KELCreateDistanceMin(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                                 KELPoint* iPoint, KELSurface* iSurface, int iSkill);
