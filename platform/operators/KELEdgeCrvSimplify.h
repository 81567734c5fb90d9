// The modeller's edge-curve simplifier: a new edge curve over a stretch of
// a merged edge curve that keeps only the curves entered (dropping, say,
// p-curves on surfaces the edge no longer bounds). Made directly, owned by
// its maker; the result is the factory's.
#pragma once

#include <vector>

#include "KELGeometricOperator.h"

class KELCurve;
class KELEdgeCurve;
class KELPointOnEdgeCurve;
class KELSurface;

class KELEdgeCrvSimplify : public KELGeometricOperator {
 public:
  KELEdgeCrvSimplify(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration);

  // The edge curve and the points on it that bound the stretch kept.
  void AddMergedCurve(KELEdgeCurve* iEdgeCurve, KELPointOnEdgeCurve* iStart, KELPointOnEdgeCurve* iEnd);
  // A curve under the edge curve to keep, with the surface of a p-curve
  // (null for a 3D curve). The first entry is the result's reference.
  void AddEntry(KELCurve* iCurve, KELSurface* iSurface);
  // After a run: the simplified edge curve; null before.
  KELEdgeCurve* GetResult() const { return _Result; }

 protected:
  int RunOperator() override;

 private:
  KELEdgeCurve* _EdgeCurve = nullptr;
  KELPointOnEdgeCurve* _Start = nullptr;
  KELPointOnEdgeCurve* _End = nullptr;
  std::vector<KELCurve*> _Entries;
  KELEdgeCurve* _Result = nullptr;
};
