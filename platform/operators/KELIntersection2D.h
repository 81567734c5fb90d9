// The modeller's intersection in a surface's parameter space: a p-curve
// (its own 2D geometry) against a 2D segment, answering the segment
// parameters (0 at its start, 1 at its end) of the crossings and of the
// stretches where the two overlap. Owned by its maker (Remove).
#pragma once

#include <vector>

#include "KELCrvLimits.h"
#include "KELGeometricOperator.h"
#include "KELMathPoint2D.h"

class KELPCurve;

class KELIntersection2D : public KELGeometricOperator {
 public:
  // The p-curve's own limits until set.
  void SetLimits(const KELCrvLimits& iCurve) { _Limits = iCurve; }

  int GetNumberOfPoints() const { return static_cast<int>(_Points.size()); }
  // Of a position (1 first); 0 with the soft assertion out of range.
  double GetSegmentParam(int iPos) const;
  double GetCurveParam(int iPos) const;
  int GetNumberOfOverlaps() const { return static_cast<int>(_Overlaps.size()); }
  // The overlap's ends on the segment, low first. False with the soft
  // assertion out of range.
  bool GetOverlap(int iPos, double& oLow, double& oHigh) const;

 protected:
  int RunOperator() override;

 private:
  friend KELIntersection2D* KELCreateIntersection(KELGeoFactory*, KELSoftwareConfiguration*, KELPCurve*,
                                                  const KELMathPoint2D&, const KELMathPoint2D&, int);
  KELIntersection2D(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration, KELPCurve* iCurve,
                    const KELMathPoint2D& iA, const KELMathPoint2D& iB);

  struct Point {
    double OnSegment, OnCurve;
  };
  KELPCurve* _Curve;
  KELCrvLimits _Limits;
  KELMathPoint2D _A, _B;
  std::vector<Point> _Points;
  std::vector<std::pair<double, double>> _Overlaps;  // on the segment, low first
};

// Null with the soft assertion for a missing factory or p-curve, or a
// segment with a non-finite end or no length.
KELIntersection2D* KELCreateIntersection(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                         KELPCurve* iCurve, const KELMathPoint2D& iA, const KELMathPoint2D& iB,
                                         int iSkill);
