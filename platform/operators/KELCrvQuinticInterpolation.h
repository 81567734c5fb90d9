// The modeller's smooth interpolation of points: a spline curve through
// them in order (parametrised by chord length), with a tangent imposed at
// the points whose flag is 1, open or closed. Points of dimension 2 are
// parameters of a support surface: the result is then a p-curve on it.
// Owned by its maker (Remove); its result curve is the factory's.
#pragma once

#include <vector>

#include "KELGeometricOperator.h"
#include "KELMathSetOfPoints.h"
#include "KELMathVector.h"

class KELCurve;
class KELSurface;

class KELCrvQuinticInterpolation : public KELGeometricOperator {
 public:
  // A closed curve, through the first point again (a last point on the
  // first is that point).
  void SetClosed(bool iClosed) { _Closed = iClosed; }
  // The surface whose parameters 2-D points are (of the same factory);
  // needed by them, unused by 3-D points.
  void SetSupport(KELSurface* iSurface) { _Support = iSurface; }
  // The 3D curve of the last successful run; null before.
  KELCurve* GetResult() const { return _Result; }

 protected:
  int RunOperator() override;

 private:
  friend KELCrvQuinticInterpolation* KELCreateCrvQuinticInterpolation(KELGeoFactory*, KELSoftwareConfiguration*,
                                                                      const KELMathSetOfPoints&,
                                                                      const std::vector<double>*,
                                                                      const std::vector<KELMathVector>*,
                                                                      const std::vector<KELMathVector>*,
                                                                      const std::vector<int>*, int);
  KELCrvQuinticInterpolation(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration);

  std::vector<KELMathPoint> _Points;
  std::vector<KELMathVector> _Tangents;  // one per point, or none
  std::vector<int> _Flags;               // 1 where the tangent holds
  bool _Closed = false;
  bool _Planar = false;                  // 2-D points: (u, v, 0)
  KELSurface* _Support = nullptr;        // not held
  KELCurve* _Result = nullptr;
};

// Parameters and second derivatives are not taken (they must be null);
// tangents and flags come together, one per point (of 2-D points, their
// first two components count). iSkill is the
// modeller's (1). Null with the soft assertion for fewer than two points,
// sizes that do not match, a flagged zero tangent or non-finite input.
KELCrvQuinticInterpolation* KELCreateCrvQuinticInterpolation(KELGeoFactory* iFactory,
                                                             KELSoftwareConfiguration* iConfiguration,
                                                             const KELMathSetOfPoints& iPoints,
                                                             const std::vector<double>* iParams,
                                                             const std::vector<KELMathVector>* iTangents,
                                                             const std::vector<KELMathVector>* iSecondDerivatives,
                                                             const std::vector<int>* iFlags, int iSkill);
