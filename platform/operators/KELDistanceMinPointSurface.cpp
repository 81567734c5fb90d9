/*
 * Finds the point of a bounded surface nearest to a fixed point. A run compares the distance
 * extrema inside the parameter box with the nearest points on its four sides and the corners,
 * because the minimum may lie on the border where the surface's own extrema do not show it. The
 * search works in OCCT's parameters, and the winner is scaled back before it is stored. The two
 * parameter and point getters depend on a successful run, which a distance of zero or more marks.
 */
#include "KELDistanceMinPointSurface.h"

#include <Extrema_ExtPC.hxx>
#include <Extrema_ExtPS.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_Curve.hxx>
#include <Standard_Failure.hxx>

#include <cmath>

#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELSurface.h"
#include "occt/KELOcctGeometry.h"

KELDistanceMinPointSurface::KELDistanceMinPointSurface(KELGeoFactory* iFactory,
                                                       KELSoftwareConfiguration* iConfiguration,
                                                       const KELMathPoint& iPoint, KELSurface* iSurface)
    : KELGeometricOperator(iFactory, iConfiguration), _Point(iPoint), _Surface(iSurface) {
  iSurface->GetLimits(_Limits);
}

void KELDistanceMinPointSurface::SetLimits(const KELSurLimits& iLimits) {
  double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  iLimits.GetExtremities(u0, v0, u1, v1);
  // Infinite extents are refused as well as NaN, since the run builds its corners and sides from
  // these four numbers. A box of zero width or height is accepted.
  if (!std::isfinite(u0) || !std::isfinite(v0) || !std::isfinite(u1) || !std::isfinite(v1) || !(u1 >= u0) ||
      !(v1 >= v0)) {
    KELPYLNULL();
    return;
  }
  _Limits = iLimits;
}

bool KELDistanceMinPointSurface::GetParam(KELSurParam& oParam) const {
  if (_Distance < 0.0) {
    KELPYLNULL();
    return false;
  }
  oParam = KELSurParam(_U, _V, _Surface);
  return true;
}

bool KELDistanceMinPointSurface::GetNearestPoint(KELMathPoint& oPoint) const {
  if (_Distance < 0.0) {
    KELPYLNULL();
    return false;
  }
  // The point is evaluated again from the stored parameters, so the surface must still exist when
  // this is called.
  oPoint = _Surface->EvalPoint(_U, _V);
  return true;
}

int KELDistanceMinPointSurface::RunOperator() {
  _Distance = -1.0;
  const KELOcctSurface* occt = _Surface->GetOcctSurface();
  if (!occt || occt->Surface.IsNull()) ThrowInconsistent("the surface has no evaluator");
  double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  _Limits.GetExtremities(u0, v0, u1, v1);
  // In OCCT's parameters.
  const double su = occt->UScale, sv = occt->VScale;
  // A model parameter times its scale is OCCT's parameter: with a UScale of 2, a limit of 3
  // becomes 6, and a solution at 6 is stored as 3. The order of the limits holds for positive
  // scales.
  const gp_Pnt p = KELToOcct(_Point);
  double best = -1.0, bestU = 0.0, bestV = 0.0;
  auto consider = [&](double iU, double iV) {
    const double d = occt->Surface->Value(iU, iV).Distance(p);
    // The negative start lets the first candidate in whatever its distance. Later ones must be
    // strictly nearer, so a tie keeps the first.
    if (best < 0.0 || d < best) {
      best = d;
      bestU = iU;
      bestV = iV;
    }
  };
  try {
    // Inside the box: the extrema of the distance.
    GeomAdaptor_Surface adaptor(occt->Surface, su * u0, su * u1, sv * v0, sv * v1);
    Extrema_ExtPS inside(p, adaptor, 1e-10, 1e-10);
    if (inside.IsDone())
      for (int i = 1; i <= inside.NbExt(); ++i) {
        double u = 0.0, v = 0.0;
        inside.Point(i).Parameter(u, v);
        // An extremum outside the box is dropped rather than clamped, as the sides are searched
        // separately below.
        if (u >= su * u0 && u <= su * u1 && v >= sv * v0 && v <= sv * v1) consider(u, v);
      }
    // On the border: the nearest points of its four sides, corners included.
    for (int side = 0; side < 4; ++side) {
      // Sides 0 and 1 run along u at the low and high v; sides 2 and 3 run along v at the low and
      // high u.
      const bool alongU = side < 2;
      const double fixed = alongU ? (side == 0 ? sv * v0 : sv * v1) : (side == 2 ? su * u0 : su * u1);
      Handle(Geom_Curve) iso = alongU ? occt->Surface->VIso(fixed) : occt->Surface->UIso(fixed);
      const double low = alongU ? su * u0 : sv * v0, high = alongU ? su * u1 : sv * v1;
      auto place = [&](double t) { alongU ? consider(t, fixed) : consider(fixed, t); };
      place(low);
      place(high);
      // A side of no length is a single point, already measured by its ends, and gives no range to
      // search.
      if (!(high > low)) continue;
      GeomAdaptor_Curve curve(iso, low, high);
      Extrema_ExtPC onSide(p, curve, low, high, 1e-10);
      if (onSide.IsDone())
        for (int i = 1; i <= onSide.NbExt(); ++i) place(onSide.Point(i).Parameter());
    }
  } catch (const Standard_Failure&) {
    ThrowInconsistent("the distance to the surface could not be computed");
  }
  if (best < 0.0) ThrowInconsistent("no nearest point on the surface");
  _Distance = best;
  _U = bestU / su;
  _V = bestV / sv;
  return 0;
}

KELDistanceMinPointSurface* KELCreateDistanceMin(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                                 KELPoint* iPoint, KELSurface* iSurface, int) {
  KELMathPoint place;
  // The null tests come first so that the coordinates are asked of a real point. They are copied
  // into the operator, so moving the point afterwards does not affect a run.
  if (!iFactory || !iPoint || !iSurface || !iPoint->GetMathPoint(place)) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELDistanceMinPointSurface(iFactory, iConfiguration, place, iSurface);
}
