// The modeller's inclusion operator: the parameters at which a point lies
// on a curve, an edge curve (expressed on one of its curves), a p-curve (a
// surface point) or a surface, within limits and a tolerance. Owned by its
// maker (Remove); it makes no modeller object.
#pragma once

#include <vector>

#include "KELCrvLimits.h"
#include "KELGeometricOperator.h"
#include "KELMathPoint.h"
#include "KELSurLimits.h"
#include "KELSurParam.h"

class KELCurve;
class KELEdgeCurve;
class KELPCurve;
class KELSurface;

class KELInclusion : public KELGeometricOperator {
 public:
  // Restricts the search on the curve (limits of another curve: soft
  // assertion, unchanged); the curve's own limits until set.
  void SetLimits(const KELCrvLimits& iLimits);
  // Restricts the search on the surface; its own limits until set.
  void SetLimits(const KELSurLimits& iLimits);

  // After a run: whether the point lies on the geometry, and its solutions
  // in increasing parameter order (a point on a seam has one per side).
  bool IsIncluded() const { return !_CurveSolutions.empty() || !_SurfaceSolutions.empty(); }
  int GetNumberOfSolutions() const;
  // Walks the solutions from the first; false after the last.
  bool NextSolution();
  // The parameter of the current solution (after NextSolution) or of a
  // position (1 first); false, with the soft assertion, when there is none
  // or when it is of the other kind (curve / surface).
  bool GetParam(KELCrvParam& oParam) const;
  bool GetParam(KELSurParam& oParam) const;
  bool GetSolution(int iPos, KELCrvParam& oParam) const;
  bool GetSolution(int iPos, KELSurParam& oParam) const;

 protected:
  int RunOperator() override;

 private:
  friend KELInclusion* KELCreateInclusion(KELGeoFactory*, KELSoftwareConfiguration*, const KELMathPoint&, KELCurve*,
                                          double, int);
  friend KELInclusion* KELCreateInclusion(KELGeoFactory*, KELSoftwareConfiguration*, const KELMathPoint&,
                                          KELEdgeCurve*, KELCurve*, double, int);
  friend KELInclusion* KELCreateInclusion(KELGeoFactory*, KELSoftwareConfiguration*, const KELSurParam&, KELPCurve*,
                                          double, int);
  friend KELInclusion* KELCreateInclusion(KELGeoFactory*, KELSoftwareConfiguration*, const KELMathPoint&, KELSurface*,
                                          double, int, int);
  KELInclusion(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration, const KELMathPoint& iPoint,
               double iTolerance);

  KELMathPoint _Point;               // the point to include
  KELCurve* _Curve = nullptr;        // searched curve, or null for a surface
  KELCurve* _Reference = nullptr;    // curve the solutions are expressed on
  KELCrvLimits _CurveLimits;         // on _Curve
  KELSurface* _Surface = nullptr;    // searched surface, or null for a curve
  KELSurLimits _SurfaceLimits;       // on _Surface
  std::vector<KELCrvParam> _CurveSolutions;
  std::vector<KELSurParam> _SurfaceSolutions;
  int _Current = 0;                  // position of NextSolution, 0 before the first
};

// A point on a curve within the curve's limits and a tolerance.
KELInclusion* KELCreateInclusion(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                 const KELMathPoint& iPoint, KELCurve* iCurve, double iTolerance, int iSkill = 1);
// A point on an edge curve, the solutions expressed on iReference (the
// edge curve itself or one of the curves under it).
KELInclusion* KELCreateInclusion(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                 const KELMathPoint& iPoint, KELEdgeCurve* iEdgeCurve, KELCurve* iReference,
                                 double iTolerance, int iSkill);
// A surface point (parameters on the p-curve's surface) on a p-curve.
KELInclusion* KELCreateInclusion(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                 const KELSurParam& iPoint, KELPCurve* iPCurve, double iTolerance, int iSkill = 1);
// A point on a surface within the surface's limits; iMode and iSkill are
// the modeller's (1, 1).
KELInclusion* KELCreateInclusion(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                 const KELMathPoint& iPoint, KELSurface* iSurface, double iTolerance, int iMode,
                                 int iSkill);
