// The modeller's edge-curve computation: an edge curve completed by a
// p-curve that runs along it (within limits on both), giving the edge curve
// that holds both. Owned by its maker (delete or Remove); the result is the
// factory's.
#pragma once

#include "KELCrvLimits.h"
#include "KELGeometricOperator.h"

class KELEdgeCurve;
class KELPCurve;

class KELEdgeCurveComputation : public KELGeometricOperator {
 public:
  // The stretches that match: on the edge curve and on the p-curve (each
  // curve's own limits until set).
  void SetLimits(const KELCrvLimits& iOnEdgeCurve, const KELCrvLimits& iOnPCurve);
  // After a run: the edge curve itself when it holds the p-curve already,
  // else a new one holding both. Null before a run.
  KELEdgeCurve* GetResult() const { return _Result; }

 protected:
  int RunOperator() override;

 private:
  friend KELEdgeCurveComputation* KELCreateEdgeCurveComputation(KELGeoFactory*, KELSoftwareConfiguration*,
                                                                KELEdgeCurve*, KELPCurve*);
  KELEdgeCurveComputation(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                          KELEdgeCurve* iEdgeCurve, KELPCurve* iPCurve);

  KELEdgeCurve* _EdgeCurve;
  KELPCurve* _PCurve;
  KELCrvLimits _OnEdgeCurve, _OnPCurve;
  KELEdgeCurve* _Result = nullptr;
};

KELEdgeCurveComputation* KELCreateEdgeCurveComputation(KELGeoFactory* iFactory,
                                                       KELSoftwareConfiguration* iConfiguration,
                                                       KELEdgeCurve* iEdgeCurve, KELPCurve* iPCurve);
