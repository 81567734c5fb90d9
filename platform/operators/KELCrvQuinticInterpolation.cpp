/*
 * Builds a spline through given points with OCCT's interpolation and hands its poles, knots and
 * multiplicities to the factory, as a 3D curve or as a p-curve on a support surface. The maker
 * checks and copies the input. Closing and support are set on the operator afterwards, so what
 * depends on them is checked only in the run. The run works on copies of the points and tangents,
 * which leaves the operator's input as it was for another run.
 */
#include "KELCrvQuinticInterpolation.h"

#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_HArray1OfBoolean.hxx>
#include <TColgp_Array1OfVec.hxx>
#include <TColgp_HArray1OfPnt.hxx>

#include <cmath>

#include "KELGeoFactory.h"
#include "KELMathPoint2D.h"
#include "KELPCurve.h"
#include "KELPYLnull.h"
#include "KELSplineCurve.h"
#include "occt/KELOcctGeometry.h"

KELCrvQuinticInterpolation::KELCrvQuinticInterpolation(KELGeoFactory* iFactory,
                                                       KELSoftwareConfiguration* iConfiguration)
    : KELGeometricOperator(iFactory, iConfiguration) {}

int KELCrvQuinticInterpolation::RunOperator() {
  // Cleared first, so that a run that throws does not leave the curve of an earlier one.
  _Result = nullptr;
  std::vector<KELMathPoint> points = _Points;
  std::vector<KELMathVector> tangents = _Tangents;
  std::vector<int> flags = _Flags;
  const double tolerance = GetTolerance();
  // A closed curve passes the first point once.
  if (_Closed && points.size() > 2 && points.back().DistanceTo(points.front()) <= tolerance) {
    // OCCT's periodic interpolation closes the curve by itself and wants no repeated end: A, B, C,
    // A goes in as A, B, C. The tangent and flag of the dropped point go with it, which keeps the
    // arrays equally long; the first point's tangent holds there.
    points.pop_back();
    if (!tangents.empty()) {
      tangents.pop_back();
      flags.pop_back();
    }
  }
  // Chord-length parameters would coincide for two neighbours at one place. Only neighbours are
  // compared, so the curve may come back to a place later on.
  for (size_t i = 1; i < points.size(); ++i)
    if (points[i].DistanceTo(points[i - 1]) <= tolerance) ThrowInconsistent("two points in a row are one");
  if (_Planar && !_Support) ThrowInconsistent("parameters without their surface");
  // Parameters are interpolated as the points (u, v, 0): the interpolation
  // does not depend on the frame, so that the image of the p-curve through
  // an isometric parametrisation is the interpolant of the image points.
  if (_Planar)
    for (size_t i = 0; i < tangents.size(); ++i)
      if (flags[i] == 1 && !(std::hypot(tangents[i].GetX(), tangents[i].GetY()) > 0.0))
        ThrowInconsistent("a tangent across the plane");
  const int n = static_cast<int>(points.size());
  Handle(TColgp_HArray1OfPnt) occt = new TColgp_HArray1OfPnt(1, n);
  for (int i = 0; i < n; ++i) {
    const KELMathPoint& p = points[static_cast<size_t>(i)];
    occt->SetValue(i + 1, _Planar ? gp_Pnt(p.GetX(), p.GetY(), 0.0) : KELToOcct(p));
  }
  Handle(Geom_BSplineCurve) curve;
  try {
    GeomAPI_Interpolate interpolation(occt, _Closed && n > 2, tolerance);
    bool anyTangent = false;
    // Without any flag set nothing is loaded and the tangents stay free. This also covers empty
    // flags, so the indexing below only happens with one entry per point.
    for (int flag : flags) anyTangent = anyTangent || flag == 1;
    if (anyTangent) {
      TColgp_Array1OfVec vectors(1, n);
      Handle(TColStd_HArray1OfBoolean) held = new TColStd_HArray1OfBoolean(1, n);
      for (int i = 0; i < n; ++i) {
        const bool on = flags[static_cast<size_t>(i)] == 1;
        const KELMathVector& t = tangents[static_cast<size_t>(i)];
        gp_Vec direction = _Planar ? gp_Vec(t.GetX(), t.GetY(), 0.0) : KELToOcct(t);
        // Unit, as the curve's speed under chord-length parameters: the
        // interpolation's own scaling depends on the frame.
        if (on) direction.Normalize();
        // An unflagged point gets a filler vector, which its false entry in held keeps out of the
        // interpolation. Its own tangent was never checked and may be zero, which Normalize would
        // reject with an exception.
        vectors.SetValue(i + 1, on ? direction : gp_Vec(1, 0, 0));
        held->SetValue(i + 1, on);
      }
      // The last argument turns off OCCT's rescaling, so the unit vectors are imposed as they are.
      interpolation.Load(vectors, held, false);
    }
    interpolation.Perform();
    if (!interpolation.IsDone()) ThrowInconsistent("the points could not be interpolated");
    // The copy lets the next step change the curve without touching the one the interpolation
    // holds. Unrolling a periodic curve gives its end knots full multiplicity, as an ordinary
    // spline has: a cubic with multiplicities 4, 1, 1, 4 has 10 - 4 = 6 poles.
    curve = Handle(Geom_BSplineCurve)::DownCast(interpolation.Curve()->Copy());
    if (curve->IsPeriodic()) curve->SetNotPeriodic();
  } catch (const Standard_Failure&) {
    ThrowInconsistent("the points could not be interpolated");
  }
  std::vector<KELMathPoint> poles;
  std::vector<double> knots, weights;
  std::vector<int> mults;
  for (int i = 1; i <= curve->NbPoles(); ++i) {
    poles.push_back(KELFromOcct(curve->Pole(i)));
    // OCCT counts poles and knots from 1. The weights stay empty for a curve that is not rational.
    if (curve->IsRational()) weights.push_back(curve->Weight(i));
  }
  for (int i = 1; i <= curve->NbKnots(); ++i) {
    knots.push_back(curve->Knot(i));
    mults.push_back(curve->Multiplicity(i));
  }
  if (_Planar) {
    // Points and tangents all had z = 0, so the poles have it too and dropping it loses nothing.
    std::vector<KELMathPoint2D> flat;
    for (const KELMathPoint& pole : poles) flat.emplace_back(pole.GetX(), pole.GetY());
    _Result = GetFactory()->CreatePCurve(_Support, flat, knots, mults, curve->Degree(), weights);
  } else {
    _Result = GetFactory()->CreateSplineCurve(poles, knots, mults, curve->Degree(), weights);
  }
  if (!_Result) ThrowInconsistent("the interpolating curve was refused");
  return 0;
}

KELCrvQuinticInterpolation* KELCreateCrvQuinticInterpolation(KELGeoFactory* iFactory,
                                                             KELSoftwareConfiguration* iConfiguration,
                                                             const KELMathSetOfPoints& iPoints,
                                                             const std::vector<double>* iParams,
                                                             const std::vector<KELMathVector>* iTangents,
                                                             const std::vector<KELMathVector>* iSecondDerivatives,
                                                             const std::vector<int>* iFlags, int) {
  const size_t n = static_cast<size_t>(iPoints.GetNumberOfPoints());
  // Either of the two makes tangents expected, so that one given without the other is refused.
  const bool tangents = iTangents || iFlags;
  bool bad = !iFactory || n < 2 || iParams || iSecondDerivatives || iPoints.GetDimension() < 2 ||
             iPoints.GetDimension() > 3 ||
             (tangents && (!iTangents || !iFlags || iTangents->size() != n || iFlags->size() != n));
  std::vector<KELMathPoint> points;
  // Both loops stop at the first bad value, and neither starts when the sizes were wrong, so no
  // index runs past the arrays.
  for (size_t i = 0; i < n && !bad; ++i) {
    const KELMathPoint p = iPoints.GetMathPoint(static_cast<int>(i));
    bad = !std::isfinite(p.GetX()) || !std::isfinite(p.GetY()) || !std::isfinite(p.GetZ());
    points.push_back(p);
  }
  for (size_t i = 0; tangents && i < n && !bad; ++i) {
    const KELMathVector& v = (*iTangents)[i];
    // Written as a negated comparison so that a NaN norm counts as bad. The norm takes all three
    // components: a flagged (0, 0, 1) on 2-D points passes here and is refused in the run, where
    // only the first two count.
    bad = (*iFlags)[i] == 1 && !(v.GetNorm() > 0.0 && std::isfinite(v.GetNorm()));
  }
  if (bad) {
    KELPYLNULL();
    return nullptr;
  }
  auto* interpolation = new KELCrvQuinticInterpolation(iFactory, iConfiguration);
  interpolation->_Points = std::move(points);
  interpolation->_Planar = iPoints.GetDimension() == 2;
  if (tangents) {
    interpolation->_Tangents = *iTangents;
    interpolation->_Flags = *iFlags;
  }
  return interpolation;
}
