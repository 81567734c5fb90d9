// The modeller's projection of a curve onto a surface: the p-curves of the
// curve's normal projection within limits, one per stretch that falls in
// the surface's box and per turn of a periodic surface, with their limits on
// the curve and on the p-curve. Owned by its maker (Remove); the p-curves
// are the factory's.
#pragma once

#include <utility>
#include <vector>

#include "KELCrvLimits.h"
#include "KELGeometricOperator.h"
#include "KELSurLimits.h"

class KELCurve;
class KELMathDirection;
class KELPCurve;
class KELSurface;

class KELProjection : public KELGeometricOperator {
 public:
  // The modeller's projection mode; kept for the replay, the projection is
  // normal to the surface whatever it is.
  void SetMode(int iMode) { _Mode = iMode; }
  int GetMode() const { return _Mode; }

  int GetNumberOfResults() const { return static_cast<int>(_Results.size()); }
  // The p-curve of a position (1 first) with the stretch of the curve it
  // projects and its own limits over that stretch (both increasing, the
  // p-curve running along the curve). Null out of range.
  KELPCurve* GetResult(int iPos, KELCrvLimits* oOnCurve = nullptr, KELCrvLimits* oOnResult = nullptr) const;
  // The curve lies on the surface along the result (within tolerance), so
  // that the p-curve stands for the curve itself.
  bool IsValid(int iPos) const;

 protected:
  int RunOperator() override;

 private:
  friend KELProjection* KELCreateProjection(KELGeoFactory*, KELSoftwareConfiguration*, KELCurve*, const KELCrvLimits&,
                                            KELSurface*, const KELSurLimits&, const KELMathDirection*, int);
  KELProjection(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration, KELCurve* iCurve,
                const KELCrvLimits& iLimits, KELSurface* iSurface, const KELSurLimits& iBox);
  // Closed forms: a line onto a plane, a circle onto a plane parallel to it
  // or onto a cylinder about its axis. Null when none applies.
  KELPCurve* ProjectCanonical(double iLow, double iHigh, KELCrvLimits& oOnResult);
  // The stretches of the curve's limits whose projection falls in the box,
  // cut again where it crosses a seam of a periodic surface.
  std::vector<std::pair<double, double>> Stretches(double iLow, double iHigh) const;
  // The p-curve moved by whole periods into the box's turn (the old one
  // removed), its limits with it.
  KELPCurve* IntoBoxTurn(KELPCurve* iPCurve, KELCrvLimits& ioOnResult);

  struct Result {
    KELPCurve* PCurve;
    KELCrvLimits OnCurve, OnResult;
    bool Valid;
  };
  KELCurve* _Curve;
  KELCrvLimits _Limits;  // on the curve
  KELSurface* _Surface;
  KELSurLimits _Box;     // on the surface
  int _Mode = 0;
  std::vector<Result> _Results;
};

// The projection of a curve within limits onto a surface within limits;
// only the normal projection is made (iDirection must be null). Null with
// the soft assertion for missing operands or a direction.
KELProjection* KELCreateProjection(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration, KELCurve* iCurve,
                                   const KELCrvLimits& iCurveLimits, KELSurface* iSurface,
                                   const KELSurLimits& iSurfaceLimits, const KELMathDirection* iDirection, int iSkill);
