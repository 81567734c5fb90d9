/*
 * Mirrors an OCCT B-spline curve into plain arrays and can lengthen it at either end. The arrays
 * are derived from the OCCT curve, so ReadData has to run again whenever that curve is replaced.
 * Extend works on a copy and swaps it in only after its checks, so a refusal leaves the curve as
 * it was.
 */
#include "KELSplineCurve.h"

#include <GeomLib.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>

#include <cmath>

#include "occt/KELOcctGeometry.h"

KELSplineCurve::KELSplineCurve(KELGeoFactory* iFactory, std::unique_ptr<KELOcctCurve> iCurve)
    : KELCurve(iFactory, KELPYLTypeCode::SplineCurve, iCurve->Curve3d->FirstParameter(),
               iCurve->Curve3d->LastParameter()),
      _Degree(0) {
  // Moved in the body because the base constructor's arguments still read the parameter range
  // through iCurve.
  _Occt = std::move(iCurve);
  ReadData();
}

KELSplineCurve::~KELSplineCurve() = default;

void KELSplineCurve::ReadData() {
  const Handle(Geom_BSplineCurve) spline = Handle(Geom_BSplineCurve)::DownCast(_Occt->Curve3d);
  _Degree = spline->Degree();
  _Poles.clear();
  _Weights.clear();
  _Knots.clear();
  _Mults.clear();
  // OCCT counts poles and knots from 1, so pole i ends up at _Poles[i - 1].
  for (int i = 1; i <= spline->NbPoles(); ++i) {
    _Poles.push_back(KELFromOcct(spline->Pole(i)));
    if (spline->IsRational()) _Weights.push_back(spline->Weight(i));
  }
  for (int i = 1; i <= spline->NbKnots(); ++i) {
    _Knots.push_back(spline->Knot(i));
    _Mults.push_back(spline->Multiplicity(i));
  }
}

bool KELSplineCurve::Extend(double iLength, bool iAtEnd) {
  const Handle(Geom_BSplineCurve) spline = Handle(Geom_BSplineCurve)::DownCast(_Occt->Curve3d);
  if (spline.IsNull() || spline->IsPeriodic() || !std::isfinite(iLength) || !(iLength > 0.0)) return false;
  const double end = iAtEnd ? spline->LastParameter() : spline->FirstParameter();
  gp_Pnt at;
  gp_Vec tangent;
  spline->D1(end, at, tangent);
  if (!(tangent.Magnitude() > 0.0)) return false;
  // The tangent points towards growing parameters, so the step is reversed at the start: with
  // tangent (1, 0, 0) at the origin and a length of 5, the target is (-5, 0, 0).
  const gp_Pnt target = at.Translated((iAtEnd ? iLength : -iLength) * tangent.Normalized());
  Handle(Geom_BoundedCurve) extended = Handle(Geom_BSplineCurve)::DownCast(spline->Copy());
  try {
    GeomLib::ExtendCurveToPoint(extended, target, 2, iAtEnd);
  } catch (const Standard_Failure&) {
    return false;
  }
  const Handle(Geom_BSplineCurve) made = Handle(Geom_BSplineCurve)::DownCast(extended);
  if (made.IsNull()) return false;
  // The old stretch must keep its parameters.
  const double low = spline->FirstParameter(), high = spline->LastParameter();
  // Four samples stand for the whole old stretch: for a range of 0 to 10 they lie at 0, 3, 7 and
  // 10.
  for (double f : {0.0, 0.3, 0.7, 1.0}) {
    const double t = low + f * (high - low);
    if (made->Value(t).Distance(spline->Value(t)) > GetResolution()) return false;
  }
  KELCrvLimits limits;
  GetLimits(limits);
  _Occt->Curve3d = made;
  ReadData();
  // Only the limit on the extended side moves: limits 2 to 8 on a curve from 0 to 10, extended at
  // its end to 13, become 2 to 13.
  SetLimits(KELCrvLimits(iAtEnd ? limits.GetLowValue() : made->FirstParameter(),
                         iAtEnd ? made->LastParameter() : limits.GetHighValue(), this));
  return true;
}
