// The modeller's extrapolation of a curve: its limits pushed out by a
// length beyond a parameter at its start (side 0) or its end (side 1), the
// curve changed in place. Owned by its maker (Remove).
#pragma once

#include "KELCrvParam.h"
#include "KELGeometricOperator.h"

class KELCurve;

class KELExtrapolation : public KELGeometricOperator {
 protected:
  int RunOperator() override;

 private:
  friend KELExtrapolation* KELCreateExtrapolation(KELGeoFactory*, KELCurve*, const KELCrvParam&, double, int,
                                                  KELSoftwareConfiguration*);
  KELExtrapolation(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration, KELCurve* iCurve,
                   double iParam, double iLength, int iSide);

  KELCurve* _Curve;
  double _Param;   // where the length is measured from
  double _Length;  // arc length added, not below 0
  int _Side;       // 0 start, 1 end
};

// Null with the soft assertion for a missing curve, a side other than 0 or
// 1, or a negative or non-finite length or parameter.
KELExtrapolation* KELCreateExtrapolation(KELGeoFactory* iFactory, KELCurve* iCurve, const KELCrvParam& iParam,
                                         double iLength, int iSide, KELSoftwareConfiguration* iConfiguration);
