// The modeller's intersection operator: surface-surface (curves, as edge
// curves with their p-curves on both surfaces), curve-surface and
// curve-curve (points with their parameters, or the answer that the first
// lies on the second), within limits. Owned by its maker (Remove); the
// curves it makes are the factory's.
#pragma once

#include <vector>

#include "KELCrvLimits.h"
#include "KELGeometricOperator.h"
#include "KELMathPoint.h"
#include "KELSetOfSurParams.h"
#include "KELSurLimits.h"
#include "KELSurParam.h"

class KELCurve;
class KELEdgeCurve;
class KELPlane;
class KELSurface;

class KELIntersection : public KELGeometricOperator {
 public:
  // Limits of the two operands (each operand's own until set). A form that
  // does not match the operands: soft assertion, nothing set.
  void SetLimits(const KELSurLimits& iFirst, const KELSurLimits& iSecond);
  void SetLimits(const KELCrvLimits& iCurve, const KELSurLimits& iSurface);
  void SetLimits(const KELCrvLimits& iFirst, const KELCrvLimits& iSecond);
  // Surface-surface: the same points given on each surface (position k of
  // both sets is one point); a curve through two of them runs between them.
  void SetStartPoints(const KELSetOfSurParams& iOnFirst, const KELSetOfSurParams& iOnSecond);
  // Surface-surface: a curve runs along iFirst x (N1 ^ N2), which is also
  // iSecond x (N2 ^ N1): the pair must be opposite (+1, -1 or -1, +1).
  void SetOrientations(short iFirst, short iSecond);

  // The first operand lies on the second (coincident planes, a curve on a
  // surface or on a curve): no curve or point is given then.
  bool IsLyingOn() const { return _LyingOn; }

  int GetNumberOfCurves() const { return static_cast<int>(_Curves.size()); }
  // The curve of a position (1 first); null out of range.
  KELEdgeCurve* GetCurve(int iPos) const;
  // The positions (0 first) of the start points at the curve's low and high
  // ends; -1 where no start point lies. False out of range.
  bool GetCurveStatus(int iPos, int& oLow, int& oHigh) const;

  // Curve-curve: the stretches along which the curves overlap (the whole
  // first curve when it lies on the second), in the first's order, each with
  // its ends on the first and the parameters of those ends on the second.
  // Points are only given outside them.
  int GetNumberOfOverlaps() const { return static_cast<int>(_Overlaps.size()); }
  // An overlap of a position (1 first). False with the soft assertion out of
  // range.
  bool GetOverlap(int iPos, KELCrvParam& oLowOnFirst, KELCrvParam& oHighOnFirst, KELCrvParam& oLowOnSecond,
                  KELCrvParam& oHighOnSecond) const;

  int GetNumberOfPoints() const { return static_cast<int>(_Points.size()); }
  // A point of a position (1 first): its place and its parameters on the
  // operands. False with the soft assertion out of range or for the
  // parameters of the other form.
  bool GetPoint(int iPos, KELMathPoint& oPoint) const;
  bool GetPointParams(int iPos, KELCrvParam& oOnFirst, KELSurParam& oOnSurface) const;
  bool GetPointParams(int iPos, KELCrvParam& oOnFirst, KELCrvParam& oOnSecond) const;

 protected:
  int RunOperator() override;

 private:
  friend KELIntersection* KELCreateIntersection(KELGeoFactory*, KELSoftwareConfiguration*, KELSurface*, KELSurface*,
                                                int);
  friend KELIntersection* KELCreateIntersection(KELGeoFactory*, KELSoftwareConfiguration*, KELCurve*, KELSurface*,
                                                int);
  friend KELIntersection* KELCreateIntersection(KELGeoFactory*, KELSoftwareConfiguration*, KELCurve*, KELCurve*, int);
  KELIntersection(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration);

  void RunSurfaceSurface();
  // Two planes: their line in closed form, cut by the boxes exactly.
  void RunPlanePlane(const KELPlane& iPlane1, const KELPlane& iPlane2, const std::vector<KELMathPoint>& iStarts);
  // Merges a curve with its p-curves and keeps it with its start points' positions.
  void KeepCurve(const std::vector<KELCurve*>& iMembers, const std::vector<KELCrvLimits>& iLimits, int iLow, int iHigh);
  void RunCurveSurface();
  void RunCurveCurve();
  void AddPoint(const KELMathPoint& iPoint, double iOnFirst, double iU, double iV, double iOnSecond);
  void CrossCurves(double iLow1, double iHigh1, double iLow2, double iHigh2, double iTolerance);
  void FindOverlaps(double iTolerance);
  bool InOverlap(double iOnFirst, double iTolerance) const;

  struct Point {
    KELMathPoint Place;
    double OnFirst;      // parameter on the first (curve) operand
    double U, V;         // on the surface (curve-surface)
    double OnSecond;     // on the second curve (curve-curve)
  };
  struct Curve {
    KELEdgeCurve* Result;
    int Low, High;       // start point positions at the ends, -1 for none
  };

  KELCurve* _Curve1 = nullptr;      // first operand when a curve
  KELCurve* _Curve2 = nullptr;      // second operand when a curve
  KELSurface* _Surface1 = nullptr;  // first operand when a surface
  KELSurface* _Surface2 = nullptr;  // second operand when a surface
  KELCrvLimits _Limits1, _Limits2;  // curve operands' limits
  KELSurLimits _Box1, _Box2;        // surface operands' limits
  KELSetOfSurParams _Start1, _Start2;
  short _Orientation1 = 0, _Orientation2 = 0;  // 0: not given
  bool _LyingOn = false;
  std::vector<Curve> _Curves;
  std::vector<Point> _Points;
  struct Overlap {
    double Low1, High1;  // on the first curve
    double Low2, High2;  // on the second, at the first's low and high ends
  };
  std::vector<Overlap> _Overlaps;
};

// Surface-surface, curve-surface and curve-curve intersections; iSkill is
// the modeller's (1). Null with the soft assertion for a missing operand.
KELIntersection* KELCreateIntersection(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                       KELSurface* iFirst, KELSurface* iSecond, int iSkill);
KELIntersection* KELCreateIntersection(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                       KELCurve* iCurve, KELSurface* iSurface, int iSkill);
KELIntersection* KELCreateIntersection(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                       KELCurve* iFirst, KELCurve* iSecond, int iSkill);
