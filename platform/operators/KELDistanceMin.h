// The modeller's minimum distance between two curves within limits (a line
// may be given unbounded limits): the nearest points and their parameters.
// Owned by its maker (Remove); the point it makes on the second curve is
// the factory's, for the caller to remove.
#pragma once

#include "KELCrvLimits.h"
#include "KELGeometricOperator.h"

class KELCurve;
class KELPoint;

class KELDistanceMin : public KELGeometricOperator {
 public:
  void SetLimits(const KELCrvLimits& iFirst, const KELCrvLimits& iSecond);

  // After a run: the distance, the parameters of the nearest points and
  // the nearest point of the second curve (a point with its place on it
  // when it is an edge curve). Null / false before a successful run.
  double GetDistance() const { return _Distance; }
  bool GetParams(KELCrvParam& oOnFirst, KELCrvParam& oOnSecond) const;
  KELPoint* GetPoint() const { return _Point; }

 protected:
  int RunOperator() override;

 private:
  friend KELDistanceMin* KELCreateDistanceMin(KELGeoFactory*, KELSoftwareConfiguration*, KELCurve*, KELCurve*, int);
  KELDistanceMin(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration, KELCurve* iFirst,
                 KELCurve* iSecond);

  KELCurve* _First;
  KELCurve* _Second;
  KELCrvLimits _Limits1, _Limits2;
  double _Distance = -1.0;
  double _OnFirst = 0.0, _OnSecond = 0.0;
  KELPoint* _Point = nullptr;  // made by the last run, the factory's
};

// iSkill is the modeller's (1). Null with the soft assertion for a missing
// curve.
KELDistanceMin* KELCreateDistanceMin(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                     KELCurve* iFirst, KELCurve* iSecond, int iSkill);
