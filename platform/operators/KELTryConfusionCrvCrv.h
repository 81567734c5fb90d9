// The modeller's confusion of two curves: the stretches where two curves
// within limits are the same curve (within a tolerance), each made into an
// edge curve holding both. Owned by its maker (delete or Remove); the edge
// curves are the factory's.
#pragma once

#include <vector>

#include "KELCrvLimits.h"
#include "KELGeometricOperator.h"

class KELCurve;
class KELEdgeCurve;

class KELTryConfusionCrvCrv : public KELGeometricOperator {
 public:
  int GetNumberOfConfusions() const { return static_cast<int>(_Confusions.size()); }
  // Walks the confusions from the first; false after the last.
  bool NextConfusion();
  // The edge curve of the current confusion: the first curve's stretch as
  // reference, the second's as member. Null before NextConfusion.
  KELEdgeCurve* GetEdgeCurve() const;

 protected:
  int RunOperator() override;

 private:
  friend KELTryConfusionCrvCrv* KELCreateTryConfusionCrvCrv(KELGeoFactory*, KELSoftwareConfiguration*, KELCurve*,
                                                            const KELCrvLimits&, KELCurve*, const KELCrvLimits&,
                                                            double);
  KELTryConfusionCrvCrv(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration, KELCurve* iFirst,
                        const KELCrvLimits& iFirstLimits, KELCurve* iSecond, const KELCrvLimits& iSecondLimits);
  // The parameter on the second curve of a point of the first, the one
  // nearest to iNear when several; false when the point is not on it.
  bool OnSecond(double iOnFirst, double iNear, double& oOnSecond) const;

  KELCurve* _First;
  KELCurve* _Second;
  KELCrvLimits _Limits1, _Limits2;
  std::vector<KELEdgeCurve*> _Confusions;
  int _Current = 0;  // position of NextConfusion, 0 before the first
};

KELTryConfusionCrvCrv* KELCreateTryConfusionCrvCrv(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                                   KELCurve* iFirst, const KELCrvLimits& iFirstLimits,
                                                   KELCurve* iSecond, const KELCrvLimits& iSecondLimits,
                                                   double iTolerance);
