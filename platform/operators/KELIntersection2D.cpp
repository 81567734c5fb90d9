/*
 * Intersects a p-curve, kept to a parameter range, with the straight segment from A to B in the
 * same parameter plane. KELCreateIntersection turns away unusable input before an operator exists;
 * the run then rebuilds both inputs as trimmed Open CASCADE curves, intersects them and stores the
 * crossings and overlaps. The getters read those lists by position, so they have nothing to give
 * before a run or after a failed one.
 */
#include "KELIntersection2D.h"

#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2dInt_GInter.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <IntRes2d_IntersectionPoint.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>

#include "KELPCurve.h"
#include "KELPYLnull.h"
#include "occt/KELOcctGeometry.h"

KELIntersection2D::KELIntersection2D(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                     KELPCurve* iCurve, const KELMathPoint2D& iA, const KELMathPoint2D& iB)
    : KELGeometricOperator(iFactory, iConfiguration), _Curve(iCurve), _A(iA), _B(iB) {
  iCurve->GetLimits(_Limits);
}

double KELIntersection2D::GetSegmentParam(int iPos) const {
  // The 0.0 returned out of range is also the segment's start, so callers must check the position
  // against GetNumberOfPoints first.
  if (iPos < 1 || iPos > GetNumberOfPoints()) return KELPYLNULL(), 0.0;
  return _Points[static_cast<size_t>(iPos - 1)].OnSegment;
}

double KELIntersection2D::GetCurveParam(int iPos) const {
  if (iPos < 1 || iPos > GetNumberOfPoints()) return KELPYLNULL(), 0.0;
  return _Points[static_cast<size_t>(iPos - 1)].OnCurve;
}

bool KELIntersection2D::GetOverlap(int iPos, double& oLow, double& oHigh) const {
  if (iPos < 1 || iPos > GetNumberOfOverlaps()) return KELPYLNULL(), false;
  oLow = _Overlaps[static_cast<size_t>(iPos - 1)].first;
  oHigh = _Overlaps[static_cast<size_t>(iPos - 1)].second;
  return true;
}

int KELIntersection2D::RunOperator() {
  _Points.clear();
  _Overlaps.clear();
  const KELOcctCurve* occt = _Curve->GetOcctCurve();
  const double low = _Limits.GetLowValue(), high = _Limits.GetHighValue();
  // Negating the comparison also refuses a NaN limit, along with an empty or reversed range.
  if (!occt || occt->Curve2d.IsNull() || !(high > low)) return 1;
  const double dx = _B.GetX() - _A.GetX(), dy = _B.GetY() - _A.GetY();
  // Greater than 0, because KELCreateIntersection required a positive squared length; the
  // direction and the divisions below depend on it.
  const double length = std::sqrt(dx * dx + dy * dy);
  try {
    // The segment by arc length, its parameters brought back to 0 to 1.
    Handle(Geom2d_TrimmedCurve) segment = new Geom2d_TrimmedCurve(
        new Geom2d_Line(gp_Pnt2d(_A.GetX(), _A.GetY()), gp_Dir2d(dx, dy)), 0.0, length);
    Handle(Geom2d_TrimmedCurve) curve = new Geom2d_TrimmedCurve(occt->Curve2d, low, high);
    Geom2dAPI_InterCurveCurve intersection(segment, curve, GetTolerance());
    for (int i = 1; i <= intersection.NbPoints(); ++i) {
      const IntRes2d_IntersectionPoint& point = intersection.Intersector().Point(i);
      // From (0, 0) to (3, 4) the length is 5, so a crossing 2.5 along the line is stored as 0.5.
      _Points.push_back({point.ParamOnFirst() / length, point.ParamOnSecond()});
    }
    for (int i = 1; i <= intersection.NbSegments(); ++i) {
      Handle(Geom2d_Curve) onSegment, onCurve;
      intersection.Segment(i, onSegment, onCurve);
      if (onSegment.IsNull()) continue;
      const double a = onSegment->FirstParameter() / length, b = onSegment->LastParameter() / length;
      _Overlaps.emplace_back(std::min(a, b), std::max(a, b));
    }
  } catch (const Standard_Failure&) {
    // The exception may come after some results were stored; a failed run must not leave a partial
    // list.
    _Points.clear();
    _Overlaps.clear();
    return 1;
  }
  return 0;
}

KELIntersection2D* KELCreateIntersection(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                         KELPCurve* iCurve, const KELMathPoint2D& iA, const KELMathPoint2D& iB,
                                         int) {
  const double dx = iB.GetX() - iA.GetX(), dy = iB.GetY() - iA.GetY();
  // An infinite or NaN coordinate at either end makes its difference non-finite, so testing dx and
  // dy covers both points.
  if (!iFactory || !iCurve || !std::isfinite(dx) || !std::isfinite(dy) || !(dx * dx + dy * dy > 0.0)) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELIntersection2D(iFactory, iConfiguration, iCurve, iA, iB);
}
