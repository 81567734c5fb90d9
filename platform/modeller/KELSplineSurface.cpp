/*
 * Copies the data of an OCCT B-spline surface into plain members, then gives that surface to the
 * base class as its evaluator.
 */
#include "KELSplineSurface.h"

#include <Geom_BSplineSurface.hxx>

#include "occt/KELOcctGeometry.h"

KELSplineSurface::KELSplineSurface(KELGeoFactory* iFactory, std::unique_ptr<KELOcctSurface> iSurface,
                                   const KELSurLimits& iLimits)
    : KELSurface(iFactory, KELPYLTypeCode::SplineSurface, KELMathAxis(), iLimits, nullptr) {
  const Handle(Geom_BSplineSurface) spline = Handle(Geom_BSplineSurface)::DownCast(iSurface->Surface);
  _NbUPoles = spline->NbUPoles();
  _NbVPoles = spline->NbVPoles();
  // V runs fastest, which makes the row layout: with 4 V poles, OCCT pole (2, 3) lands at index 1
  // * 4 + 2 = 6.
  for (int i = 1; i <= _NbUPoles; ++i)
    for (int j = 1; j <= _NbVPoles; ++j) {
      _Poles.push_back(KELFromOcct(spline->Pole(i, j)));
      if (spline->IsURational() || spline->IsVRational()) _Weights.push_back(spline->Weight(i, j));
    }
  for (int i = 1; i <= spline->NbUKnots(); ++i) {
    _UKnots.push_back(spline->UKnot(i));
    _UMults.push_back(spline->UMultiplicity(i));
  }
  for (int j = 1; j <= spline->NbVKnots(); ++j) {
    _VKnots.push_back(spline->VKnot(j));
    _VMults.push_back(spline->VMultiplicity(j));
  }
  _UDegree = spline->UDegree();
  _VDegree = spline->VDegree();
  // This comes last because the move empties iSurface; until then the base has no evaluator.
  SetOcctSurface(std::move(iSurface));
}

KELSplineSurface::~KELSplineSurface() = default;
