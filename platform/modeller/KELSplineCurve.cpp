#include "KELSplineCurve.h"

#include <Geom_BSplineCurve.hxx>

#include "occt/KELOcctGeometry.h"

KELSplineCurve::KELSplineCurve(KELGeoFactory* iFactory, std::unique_ptr<KELOcctCurve> iCurve)
    : KELCurve(iFactory, KELPYLTypeCode::SplineCurve, iCurve->Curve3d->FirstParameter(),
               iCurve->Curve3d->LastParameter()),
      _Degree(0) {
  const Handle(Geom_BSplineCurve) spline = Handle(Geom_BSplineCurve)::DownCast(iCurve->Curve3d);
  _Degree = spline->Degree();
  for (int i = 1; i <= spline->NbPoles(); ++i) {
    _Poles.push_back(KELFromOcct(spline->Pole(i)));
    if (spline->IsRational()) _Weights.push_back(spline->Weight(i));
  }
  for (int i = 1; i <= spline->NbKnots(); ++i) {
    _Knots.push_back(spline->Knot(i));
    _Mults.push_back(spline->Multiplicity(i));
  }
  _Occt = std::move(iCurve);
}

KELSplineCurve::~KELSplineCurve() = default;
