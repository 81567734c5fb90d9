// Type codes, evaluation of every curve and surface kind against closed
// forms, the cylinder's parameter ruling, and limits.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "KELCircle.h"
#include "KELEdgeCurve.h"
#include "KELCone.h"
#include "KELCylinder.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELMathPoint2D.h"
#include "KELPCircle.h"
#include "KELPCurve.h"
#include "KELPLine.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELSphere.h"
#include "KELSplineCurve.h"
#include "KELSplineSurface.h"
#include "KELTorus.h"

namespace {
constexpr double kPi = std::numbers::pi;
// This is an absolute bound on each coordinate, used for points and for surface derivatives. Curve
// derivatives are compared at 1e-7 and curve lengths at 1e-6.
constexpr double kTol = 1e-9;

// A factory is given up through Release, not delete. As the deleter of a unique_ptr this also runs
// when an ASSERT leaves the test early. The curves and surfaces a factory makes are held as raw
// pointers, and no test frees them.
struct FactoryReleaser {
  void operator()(KELGeoFactory* f) const { f->Release(); }
};
using FactoryPtr = std::unique_ptr<KELGeoFactory, FactoryReleaser>;
// Each call makes a new root container, so tests share no geometry and object counts start afresh:
// the bad-data test relies on this when it expects GetNbObjects to be 0.
FactoryPtr MakeFactory() {
  return FactoryPtr(PYLCreateRootContainer(nullptr, KELGeoFactory::ClassName(), KELToleranceDefaultCategory));
}

// The bound holds per coordinate, not for the distance. A tolerance of 0.0 asks for equal values,
// though 0.0 and -0.0 still agree, and a NaN in either vector fails because it compares false with
// any bound.
void ExpectNear(const KELMathVector& iA, const KELMathVector& iB, double iTol = kTol) {
  EXPECT_NEAR(iA.GetX(), iB.GetX(), iTol);
  EXPECT_NEAR(iA.GetY(), iB.GetY(), iTol);
  EXPECT_NEAR(iA.GetZ(), iB.GetZ(), iTol);
}
KELMathVector AsVector(const KELMathPoint& iP) { return iP - KELMathPoint(); }

// A tilted frame away from the origin, so that no closed form hides behind
// the canonical axes.
KELMathAxis TiltedAxis() {
  // The two are orthogonal, (1, 1, 0) . (-1, 1, 1) = 0, so z ^ x is already a unit vector and
  // completes a right-handed frame. Changing one of them alone would break that, and InFrame with
  // it.
  const KELMathVector x = KELMathDirection(1.0, 1.0, 0.0), z = KELMathDirection(-1.0, 1.0, 1.0);
  return KELMathAxis(KELMathPoint(1.0, 2.0, 3.0), x, z ^ x, z);
}
// The model point of frame coordinates (a vector when iPoint is false).
KELMathVector InFrame(const KELMathAxis& iAxis, double iX, double iY, double iZ, bool iPoint) {
  // Only a point gets the origin added; a derivative must not. With the tilted axis, coordinates
  // (0, 0, 0) give (1, 2, 3) as a point and the null vector as a derivative.
  const KELMathVector v = iX * iAxis.GetFirstDirection() + iY * iAxis.GetSecondDirection() + iZ * iAxis.GetThirdDirection();
  return iPoint ? AsVector(iAxis.GetOrigin()) + v : v;
}

TEST(GeometryTypeCodes, EveryCodeAgainstEveryKind) {
  using namespace KELPYLTypeCode;
  // Kinds has to name every ancestor, not just the nearest, because the test does not follow
  // chains through the table: MergedEdgeCurve lists both EdgeCurve and Curve.
  struct Row {
    unsigned int Code;
    std::vector<unsigned int> Kinds;  // what it is a kind of, itself excluded
  };
  const std::vector<Row> rows = {
      {AnyPoint, {}}, {Point, {AnyPoint}}, {PointOnEdgeCurve, {AnyPoint}}, {PointOnSurface, {AnyPoint}},
      {Curve, {}}, {Line, {Curve}}, {Circle, {Curve}}, {SplineCurve, {Curve}}, {EdgeCurve, {Curve}},
      {MergedEdgeCurve, {EdgeCurve, Curve}}, {PCurve, {Curve}}, {PCircle, {PCurve, Curve}},
      {PLine, {PCurve, Curve}}, {PlanarMarkerPCurve, {PCurve, Curve}}, {ProjectionPCurve, {PCurve, Curve}},
      {Surface, {}}, {Plane, {Surface}}, {Revolution, {Surface}}, {Cylinder, {Revolution, Surface}},
      {Sphere, {Revolution, Surface}}, {Cone, {Revolution, Surface}}, {Torus, {Revolution, Surface}},
      {AxialSurface, {Surface}}, {SplineSurface, {Surface}}, {ExtrudedSurface, {Surface}},
      {Body, {}}, {Cell, {}}, {Vertex, {Cell}}, {Edge, {Cell}}, {Face, {Cell}}, {Volume, {Cell}},
  };
  // Every ordered pair is tried, 31 x 31 = 961 of them, so the false answers are tested as well as
  // the true ones: Line is a kind of Curve, but Curve is not a kind of Line. A new code needs just
  // one new row.
  for (const Row& row : rows)
    for (const Row& other : rows) {
      // A code counts as a kind of itself, which is why the rows leave it out.
      bool expected = row.Code == other.Code;
      for (unsigned int kind : row.Kinds) expected = expected || kind == other.Code;
      EXPECT_EQ(IsATypeOf(row.Code, other.Code), expected) << std::hex << row.Code << " of " << other.Code;
    }
  EXPECT_STREQ(Name(SplineSurface), "KELSplineSurface");
  EXPECT_STREQ(Name(ProjectionPCurve), "KELProjectionPCurve");
}

// A curve kind, how to make it, and its closed form: derivative k (0 the
// point) at t, and its length over the limits.
struct CurveCase {
  const char* Name;
  unsigned int Code;
  // Make builds a new curve in the factory it is handed, so several tests can use the same table,
  // each with its own factory.
  std::function<KELCurve*(KELGeoFactory&)> Make;
  std::function<KELMathVector(double, int)> Exact;
  double Length;
};

// The order of the entries matters: the test of the point alone takes entry 3 as the p-line on the
// cylinder. New cases belong at the end.
std::vector<CurveCase> CurveCases() {
  const KELMathAxis axis = TiltedAxis();
  const double r = 2.0;
  // A p-line on a cylinder of radius r along the unit direction (a, b) is
  // a helix of unit speed, since U is a length.
  const double a = 0.6, b = 0.8, k = a / r;
  // The angle is u / r = a * t / r, so k = 0.6 / 2 = 0.3, and each derivative brings out one more
  // factor k. At order 1, rk = 2 * 0.3 = 0.6 = a, which gives the speed sqrt(0.6^2 + 0.8^2) = 1.
  // The axial part b * t is linear and vanishes from order 2 on.
  auto helix = [=](double t, int d) {
    const double c = std::cos(k * t), s = std::sin(k * t), rk = r * std::pow(k, d);
    switch (d) {
      case 0: return InFrame(axis, r * c, r * s, b * t, true);
      case 1: return InFrame(axis, -rk * s, rk * c, b, false);
      case 2: return InFrame(axis, -rk * c, -rk * s, 0.0, false);
      default: return InFrame(axis, rk * s, -rk * c, 0.0, false);
    }
  };
  // The parameter is the angle itself, so each derivative is a quarter turn of the one before and
  // keeps the length r. The arrays are indexed by the order, 0 to 3, and only order 0 carries the
  // origin.
  auto circle = [=](double t, int d) {
    const double c = std::cos(t), s = std::sin(t);
    const double x[4] = {c, -s, -c, s}, y[4] = {s, c, -s, -c};
    return InFrame(axis, r * x[d], r * y[d], 0.0, d == 0);
  };
  return {
      {"line", KELPYLTypeCode::Line,
       [](KELGeoFactory& f) { return f.CreateLine(KELMathPoint(1, 2, 3), KELMathPoint(4, 6, 3)); },
       [](double t, int d) {
         // The end points differ by (3, 4, 0), of length 5, so the unit direction is (0.6, 0.8,
         // 0). The parameter is the distance from the first point and runs from 0 to 5.
         const KELMathVector u(0.6, 0.8, 0.0);
         return d == 0 ? KELMathVector(1, 2, 3) + t * u : d == 1 ? u : KELMathVector();
       },
       5.0},
      {"circle", KELPYLTypeCode::Circle,
       [=](KELGeoFactory& f) { return f.CreateCircle(axis, r, 0.0, 1.5 * kPi); }, circle, 1.5 * kPi * r},
      {"spline", KELPYLTypeCode::SplineCurve,
       [](KELGeoFactory& f) {
         // The parabola (2t, 4t(1-t), 0) as a quadratic Bezier.
         return f.CreateSplineCurve({KELMathPoint(0, 0, 0), KELMathPoint(1, 2, 0), KELMathPoint(2, 0, 0)}, {0.0, 1.0},
                                    {3, 3}, 2);
       },
       [](double t, int d) {
         // The speed is sqrt(4 + (4 - 8t)^2). Substituting w = 4 - 8t turns its integral over 0 to
         // 1 into a quarter of the integral of sqrt(4 + w^2) from 0 to 4, which is the closed
         // length given below, about 2.958.
         const KELMathVector v[4] = {{2 * t, 4 * t * (1 - t), 0}, {2, 4 - 8 * t, 0}, {0, -8, 0}, {0, 0, 0}};
         return v[d];
       },
       0.5 * (std::sqrt(20.0) + std::log((4.0 + std::sqrt(20.0)) / 2.0))},
      {"p-line on cylinder", KELPYLTypeCode::PLine,
       [=](KELGeoFactory& f) -> KELCurve* {
         // The p-line ends at (1.8, 2.4), at distance 3 from its start. That is an angle of 1.8 /
         // 2 = 0.9 and a height of 2.4, well inside the limits of the cylinder.
         KELCylinder* cylinder = f.CreateCylinder(axis, r, -10.0, 10.0, 0.0, 2.0 * kPi);
         return f.CreatePLine(cylinder, KELSurParam(0, 0), KELSurParam(3.0 * a, 3.0 * b));
       },
       helix, 3.0},
      {"p-circle on plane", KELPYLTypeCode::PCircle,
       [=](KELGeoFactory& f) -> KELCurve* {
         // The plane takes the first two directions of the frame as its own, so its parameters are
         // the frame's x and y, and the closed form of the 3D circle serves unchanged.
         KELPlane* plane = f.CreatePlane(KELMathPlane(axis.GetOrigin(), axis.GetFirstDirection(), axis.GetSecondDirection()));
         return f.CreatePCircle(plane, KELSurParam(0, 0), r, 0.0, 1.5 * kPi);
       },
       circle, 1.5 * kPi * r},
      {"general p-curve on cylinder", KELPYLTypeCode::PCurve,
       [=](KELGeoFactory& f) -> KELCurve* {
         // The same helix as a degree-1 spline in the parameter plane.
         KELCylinder* cylinder = f.CreateCylinder(axis, r, -10.0, 10.0, 0.0, 2.0 * kPi);
         // The knots run to 3, the distance between the two poles, so that the parameter is again
         // the length and the helix form applies as it stands. With knots 0 to 1 the first
         // derivative would be three times as long.
         return f.CreatePCurve(cylinder, {KELMathPoint2D(0, 0), KELMathPoint2D(3.0 * a, 3.0 * b)}, {0.0, 3.0}, {2, 2}, 1);
       },
       helix, 3.0},
  };
}

TEST(GeometryCurves, EvaluationAgainstClosedForms) {
  FactoryPtr factory = MakeFactory();
  for (const CurveCase& c : CurveCases()) {
    SCOPED_TRACE(c.Name);
    KELCurve* curve = c.Make(*factory);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetTypeCode(), c.Code);
    const KELCrvLimits limits = curve->GetLimits();
    // The limits know the curve they lie on. SetParam below needs that, since it refuses two ends
    // on different curves.
    EXPECT_EQ(limits.GetLow().GetCurve(), curve);
    for (double ratio : {0.0, 0.3, 0.7, 1.0}) {
      KELCrvParam t;
      // The ratio is linear between the ends: 0 gives the low limit, 1 the high one, so both ends
      // of the curve are evaluated too.
      t.SetParam(ratio, limits.GetLow(), limits.GetHigh());
      KELMathPoint p;
      KELMathVector d[3];
      ASSERT_TRUE(curve->Eval(t, KELCrvEvalCommand::EvalAll, &p, &d[0], &d[1], &d[2]));
      ExpectNear(AsVector(p), c.Exact(t.GetParam(), 0));
      // d[0] holds the first derivative, hence k + 1 as the order in the closed form.
      for (int k = 0; k < 3; ++k) ExpectNear(d[k], c.Exact(t.GetParam(), k + 1), 1e-7);
    }
    EXPECT_NEAR(curve->GetLength(), c.Length, 1e-6);
  }
}

// The point alone (EvalPoint, and order 0 as edge curves ask their members)
// is, bit for bit, the point of the full evaluation: edges' ends and the
// members' checks are taken through it.
TEST(GeometryCurves, PointAloneIsThePointOfTheFullEvaluation) {
  FactoryPtr factory = MakeFactory();
  std::vector<std::pair<const char*, KELCurve*>> curves;
  for (const CurveCase& c : CurveCases()) curves.push_back({c.Name, c.Make(*factory)});
  // Surfaces whose point and derivatives are evaluated apart by OCCT.
  KELSphere* sphere = factory->CreateSphere(TiltedAxis(), 2.0, 0.0, 2.0 * kPi, -kPi / 2, kPi / 2);
  // The segment stays at latitudes -0.3 to 0.9, clear of the poles, where the derivative along U
  // vanishes.
  curves.push_back({"general p-curve on sphere",
                    factory->CreatePCurve(sphere, {KELMathPoint2D(0.1, -0.3), KELMathPoint2D(2.5, 0.9)}, {0.0, 1.0},
                                          {2, 2}, 1)});
  KELCurve* pline = curves[3].second;
  curves.push_back({"edge curve over a p-line", factory->CreateMergedCurve({pline}, {pline->GetLimits()}, {1}, 0.0)});
  for (const auto& [name, curve] : curves) {
    SCOPED_TRACE(name);
    ASSERT_NE(curve, nullptr);
    const KELCrvLimits limits = curve->GetLimits();
    for (double ratio : {0.0, 0.15, 0.7, 1.0}) {
      // The parameter is computed once and handed to both evaluations as the same double. The
      // comparisons below are exact, and a parameter one rounding apart could already break them.
      const double t = limits.GetLowValue() + ratio * (limits.GetHighValue() - limits.GetLowValue());
      KELMathPoint p;
      KELMathVector d[3];
      ASSERT_TRUE(curve->Eval(KELCrvParam(t), KELCrvEvalCommand::EvalAll, &p, &d[0], &d[1], &d[2]));
      const KELMathPoint alone = curve->EvalPoint(t);
      EXPECT_EQ(alone.GetX(), p.GetX());
      EXPECT_EQ(alone.GetY(), p.GetY());
      EXPECT_EQ(alone.GetZ(), p.GetZ());
    }
  }
  // The counter is made only now, after the evaluations that must succeed, so it counts the
  // refusal alone.
  KELPYLnullCounter soft;
  // EvalPoint returns the point and has no status to report. A refused parameter shows as one soft
  // assertion and a point at the origin, not as NaN coordinates.
  const KELMathPoint refused = curves[3].second->EvalPoint(std::nan(""));
  EXPECT_EQ(soft.Count(), 1);
  EXPECT_EQ(refused.DistanceTo(KELMathPoint()), 0.0);
}

TEST(GeometryCurves, EvaluationRefusesMissingOutputAndNonFiniteParameter) {
  FactoryPtr factory = MakeFactory();
  KELLine* line = factory->CreateLine(KELMathPoint(0, 0, 0), KELMathPoint(1, 0, 0));
  KELPYLnullCounter soft;
  KELMathPoint p;
  // The command asks for a first derivative but no vector is passed to receive it. The next call
  // passes its output and fails on the NaN parameter instead, so each call has a single reason to
  // be refused.
  EXPECT_FALSE(line->Eval(KELCrvParam(0.5), KELCrvEvalCommand::EvalFirstDerivative, &p));
  EXPECT_FALSE(line->Eval(KELCrvParam(std::nan("")), KELCrvEvalCommand::EvalPoint, &p));
  EXPECT_EQ(soft.Count(), 2);
}

// A surface kind with its closed form in the tilted frame: point, Su, Sv
// at (u, v) as frame coordinates, and its periodicity.
struct SurfaceCase {
  const char* Name;
  unsigned int Code;
  std::function<KELSurface*(KELGeoFactory&)> Make;
  std::function<void(double, double, double[3][3])> Exact;  // rows: point, Su, Sv
  double PeriodU, PeriodV;  // 0 when not periodic
  // Periodic belongs to the kind of surface, closed to its present limits. The cone below has the
  // U period 2 * pi but covers only half a turn, so it is not closed.
  bool ClosedU, ClosedV;
};

std::vector<SurfaceCase> SurfaceCases() {
  const KELMathAxis axis = TiltedAxis();
  const double r = 2.0, major = 5.0, tanAlpha = std::tan(kPi / 6.0);
  // Fills the three rows in order, point, Su, Sv, three coordinates each. The list must hold nine
  // values, as the loop reads nine without looking for the end.
  auto set = [](double o[3][3], std::initializer_list<double> v) {
    auto it = v.begin();
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) o[i][j] = *it++;
  };
  return {
      {"plane", KELPYLTypeCode::Plane,
       [=](KELGeoFactory& f) -> KELSurface* {
         return f.CreatePlane(KELMathPlane(axis.GetOrigin(), axis.GetFirstDirection(), axis.GetSecondDirection()));
       },
       [=](double u, double v, double o[3][3]) { set(o, {u, v, 0, 1, 0, 0, 0, 1, 0}); }, 0, 0, false, false},
      {"cylinder", KELPYLTypeCode::Cylinder,
       [=](KELGeoFactory& f) -> KELSurface* { return f.CreateCylinder(axis, r, -1.0, 4.0, 0.0, 2.0 * kPi); },
       [=](double u, double v, double o[3][3]) {
         // U is a length, so the angle is u / r. The inner derivative 1 / r cancels the radius,
         // and Su = (-s, c, 0) is a unit vector, unlike on the cone, sphere and torus, where U is
         // an angle.
         const double c = std::cos(u / r), s = std::sin(u / r);
         set(o, {r * c, r * s, v, -s, c, 0, 0, 0, 1});
       },
       2.0 * kPi * r, 0, true, false},
      {"cone", KELPYLTypeCode::Cone,
       [=](KELGeoFactory& f) -> KELSurface* {
         // Half-angle pi/6: the creation angle is its complement.
         return f.CreateCone(axis, r, kPi / 3.0, 0.0, 3.0, 0.0, kPi);
       },
       [=](double u, double v, double o[3][3]) {
         // V is measured along the axis, not along the slanted ruling: at v = 3 the radius is 2 +
         // 3 * 0.577 = 3.73, and Sv has length 1 / cos(pi / 6) = 1.155, not 1.
         const double c = std::cos(u), s = std::sin(u), rho = r + v * tanAlpha;
         set(o, {rho * c, rho * s, v, -rho * s, rho * c, 0, tanAlpha * c, tanAlpha * s, 1});
       },
       2.0 * kPi, 0, false, false},
      {"sphere", KELPYLTypeCode::Sphere,
       [=](KELGeoFactory& f) -> KELSurface* { return f.CreateSphere(axis, r, 0.0, 2.0 * kPi, -kPi / 2, kPi / 2); },
       [=](double u, double v, double o[3][3]) {
         // Here v is the latitude. Su carries the factor cos(v) and shrinks to nothing at the
         // poles.
         const double cu = std::cos(u), su = std::sin(u), cv = std::cos(v), sv = std::sin(v);
         set(o, {r * cv * cu, r * cv * su, r * sv, -r * cv * su, r * cv * cu, 0, -r * sv * cu, -r * sv * su, r * cv});
       },
       2.0 * kPi, 0, true, false},
      {"torus", KELPYLTypeCode::Torus,
       [=](KELGeoFactory& f) -> KELSurface* {
         return f.CreateTorus(axis, major, 0.0, 2.0 * kPi, r, 0.0, 2.0 * kPi);
       },
       [=](double u, double v, double o[3][3]) {
         // The distance from the axis runs from 5 - 2 = 3 to 5 + 2 = 7. It never reaches 0, so the
         // normal exists everywhere.
         const double cu = std::cos(u), su = std::sin(u), cv = std::cos(v), sv = std::sin(v), rho = major + r * cv;
         set(o, {rho * cu, rho * su, r * sv, -rho * su, rho * cu, 0, -r * sv * cu, -r * sv * su, r * cv});
       },
       2.0 * kPi, 2.0 * kPi, true, true},
      {"spline surface", KELPYLTypeCode::SplineSurface,
       [=](KELGeoFactory& f) -> KELSurface* {
         // The bilinear patch (u, v, uv), poles given in the frame.
         std::vector<KELMathPoint> poles;
         // The V index runs fastest: the poles come as (0,0), (0,1), (1,0), (1,1), and only the
         // last is raised, by 1. Swapping the loops would exchange u and v in the surface and fail
         // against the closed form.
         for (double x : {0.0, 1.0})
           for (double y : {0.0, 1.0}) {
             const KELMathVector p = InFrame(axis, x, y, x * y, true);
             poles.emplace_back(p.GetX(), p.GetY(), p.GetZ());
           }
         return f.CreateSplineSurface(poles, 2, 2, {0.0, 1.0}, {2, 2}, {0.0, 1.0}, {2, 2}, 1, 1);
       },
       [=](double u, double v, double o[3][3]) { set(o, {u, v, u * v, 1, 0, v, 0, 1, u}); }, 0, 0, false, false},
  };
}

TEST(GeometrySurfaces, EvaluationAgainstClosedForms) {
  FactoryPtr factory = MakeFactory();
  const KELMathAxis axis = TiltedAxis();
  for (const SurfaceCase& c : SurfaceCases()) {
    SCOPED_TRACE(c.Name);
    KELSurface* surface = c.Make(*factory);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetTypeCode(), c.Code);
    EXPECT_EQ(surface->GetBasicSurface(), surface);
    double u0, v0, u1, v1;
    surface->GetLimits().GetExtremities(u0, v0, u1, v1);
    // The ratios stay strictly inside the limits, which keeps the samples off the poles of the
    // sphere, where there is no normal to compare.
    for (double ru : {0.1, 0.5, 0.9})
      for (double rv : {0.2, 0.6}) {
        const double u = u0 + ru * (u1 - u0), v = v0 + rv * (v1 - v0);
        double exact[3][3];
        c.Exact(u, v, exact);
        KELMathPoint p;
        KELMathVector du, dv;
        ASSERT_TRUE(surface->Eval(KELSurParam(u, v), &p, &du, &dv));
        ExpectNear(AsVector(p), InFrame(axis, exact[0][0], exact[0][1], exact[0][2], true));
        ExpectNear(du, InFrame(axis, exact[1][0], exact[1][1], exact[1][2], false));
        ExpectNear(dv, InFrame(axis, exact[2][0], exact[2][1], exact[2][2], false));
        KELMathDirection normal;
        ASSERT_TRUE(surface->EvalNormal(KELSurParam(u, v), normal));
        // The order of the product fixes the side the normal points to. On the cylinder (-s, c, 0)
        // ^ (0, 0, 1) = (c, s, 0), away from the axis.
        ExpectNear(normal, KELMathDirection(du ^ dv));
      }
    EXPECT_EQ(surface->IsPeriodicU(), c.PeriodU > 0);
    EXPECT_EQ(surface->IsPeriodicV(), c.PeriodV > 0);
    EXPECT_NEAR(surface->GetPeriodU(), c.PeriodU, kTol);
    EXPECT_NEAR(surface->GetPeriodV(), c.PeriodV, kTol);
    EXPECT_EQ(surface->IsClosedU(), c.ClosedU);
    EXPECT_EQ(surface->IsClosedV(), c.ClosedV);
  }
}

TEST(GeometrySurfaces, SphereNormalIsUndefinedAtItsPole) {
  FactoryPtr factory = MakeFactory();
  KELSphere* sphere = factory->CreateSphere(KELMathAxis(), 1.0, 0.0, 2.0 * kPi, -kPi / 2, kPi / 2);
  KELMathDirection normal;
  // In doubles cos(kPi / 2) is about 6e-17, not 0, so Su is tiny here rather than exactly null,
  // and the evaluation still has to return false.
  EXPECT_FALSE(sphere->EvalNormal(KELSurParam(0.3, kPi / 2), normal));
  ExpectNear(AsVector(sphere->GetCenter()), KELMathVector());
}

TEST(GeometrySurfaces, CylinderUIsArcLengthAndVAxialLength) {
  FactoryPtr factory = MakeFactory();
  const double r = 2.0;
  // The axial limits come before the angles in the creation call. The angles 0.25 * pi and pi
  // become U limits of 1.571 and 6.283 with r = 2, where a full turn would be 4 * pi.
  KELCylinder* cylinder = factory->CreateCylinder(TiltedAxis(), r, 1.0, 6.0, 0.25 * kPi, kPi);
  ASSERT_NE(cylinder, nullptr);
  double u0, v0, u1, v1;
  cylinder->GetLimits().GetExtremities(u0, v0, u1, v1);
  EXPECT_NEAR(u0, r * 0.25 * kPi, kTol);
  EXPECT_NEAR(u1, r * kPi, kTol);
  EXPECT_NEAR(v0, 1.0, kTol);
  EXPECT_NEAR(v1, 6.0, kTol);
  double creation[4];
  // The creation limits come back in the order and units of the creation call, axial first and
  // angles in radians, so the division of U by the radius has to undo the multiplication.
  cylinder->GetCreationLimits(creation);
  const double expected[4] = {1.0, 6.0, 0.25 * kPi, kPi};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(creation[i], expected[i], kTol);
  EXPECT_FALSE(cylinder->IsClosedU());  // three eighths of a turn
  // Iso kind 1 (U constant) is a ruling; kind 2 a circle arc. Both have
  // the 3D length of their parameter length.
  KELPLine* ruling = factory->CreatePLine(cylinder, KELSurParam(u0, v0), KELSurParam(u0, v1));
  KELPLine* arc = factory->CreatePLine(cylinder, KELSurParam(u0, v0), KELSurParam(u1, v0));
  double constant = 0.0;
  // The constant handed back is the value of the parameter that stays fixed: u0 for the ruling, v0
  // for the arc.
  EXPECT_EQ(ruling->GetIsoKind(&constant), 1);
  EXPECT_NEAR(constant, u0, kTol);
  EXPECT_EQ(arc->GetIsoKind(&constant), 2);
  EXPECT_NEAR(constant, v0, kTol);
  EXPECT_NEAR(ruling->GetLength(), 5.0, 1e-7);
  EXPECT_NEAR(arc->GetLength(), r * 0.75 * kPi, 1e-7);
}

TEST(GeometrySurfaces, ConeApexRadiusAndCreationLimits) {
  FactoryPtr factory = MakeFactory();
  const KELMathAxis axis = TiltedAxis();
  KELCone* cone = factory->CreateCone(axis, 2.0, kPi / 3.0, -1.0, 3.0, 0.5, 2.5);
  ASSERT_NE(cone, nullptr);
  EXPECT_NEAR(cone->GetHalfAngle(), kPi / 6.0, kTol);
  // The radius 2 + h * tan(pi / 6) is 0 at h = -3.464. That lies below the low limit of -1, so
  // neither the apex nor GetRadiusAt is bound to the limits of the cone.
  const double height = -2.0 / std::tan(kPi / 6.0);
  ExpectNear(AsVector(cone->GetApex()), InFrame(axis, 0, 0, height, true));
  EXPECT_NEAR(cone->GetRadiusAt(height), 0.0, kTol);
  double creation[4];
  cone->GetCreationLimits(creation);
  const double expected[4] = {-1.0, 3.0, 0.5, 2.5};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(creation[i], expected[i], kTol);
}

TEST(GeometryLimits, CurveAndSurfaceLimitsRefuseBadIntervals) {
  FactoryPtr factory = MakeFactory();
  KELSplineCurve* spline =
      factory->CreateSplineCurve({KELMathPoint(0, 0, 0), KELMathPoint(1, 2, 0), KELMathPoint(2, 0, 0)}, {0.0, 1.0}, {3, 3}, 2);
  KELCircle* circle = factory->CreateCircle(KELMathAxis(), 1.0, 0.0, kPi);
  KELPYLnullCounter soft;
  EXPECT_FALSE(spline->SetLimits(KELCrvLimits(0.6, 0.4)));
  EXPECT_FALSE(spline->SetLimits(KELCrvLimits(0.0, 1.5)));  // beyond the knots
  EXPECT_FALSE(spline->SetLimits(KELCrvLimits(std::nan(""), 0.5)));
  EXPECT_FALSE(circle->SetLimits(KELCrvLimits(0.0, 3.0 * kPi)));  // more than a turn
  // One soft assertion for each refusal so far. The same counter goes on through the sphere below,
  // where two more refusals make 6, so the accepted limits in between must add none.
  EXPECT_EQ(soft.Count(), 4);
  EXPECT_TRUE(spline->SetLimits(KELCrvLimits(0.25, 0.75)));
  EXPECT_TRUE(circle->SetLimits(KELCrvLimits(5.0, 5.0 + kPi)));  // anywhere on the period
  // A tolerance of 0.0 makes this exact: the limit is stored as given. The piece from 0.25 to 0.75
  // runs from (0.5, 0.75) to (1.5, 0.75), so it is open.
  EXPECT_NEAR(spline->GetLimits().GetLowValue(), 0.25, 0.0);
  EXPECT_FALSE(spline->IsClosed());
  EXPECT_TRUE(circle->SetLimits(KELCrvLimits(0.0, 2.0 * kPi)));
  EXPECT_TRUE(circle->IsClosed());

  KELSphere* sphere = factory->CreateSphere(KELMathAxis(), 1.0, 0.0, kPi, -0.5, 0.5);
  // The arguments are low U, low V, high U, high V. A V of -2.0 lies beyond -pi / 2 = -1.571,
  // while the accepted limits further down start at a negative U, which the period allows.
  EXPECT_FALSE(sphere->SetLimits(KELSurLimits(0.0, -2.0, 1.0, 0.0)));  // below the pole
  EXPECT_FALSE(sphere->SetLimits(KELSurLimits(1.0, 0.0, 0.5, 0.5)));   // inverted
  EXPECT_TRUE(sphere->SetLimits(KELSurLimits(-1.0, -1.0, 1.0, 1.0)));
  EXPECT_EQ(soft.Count(), 6);
}

TEST(GeometryLimits, ParametersOnCurves) {
  FactoryPtr factory = MakeFactory();
  KELLine* a = factory->CreateLine(KELMathPoint(0, 0, 0), KELMathPoint(4, 0, 0));
  KELLine* b = factory->CreateLine(KELMathPoint(0, 0, 0), KELMathPoint(0, 4, 0));
  KELCrvParam mid;
  // 0 + 0.25 * (4 - 0) = 1. All these values are exact in binary, so the result can be compared
  // with EXPECT_EQ.
  mid.SetParam(0.25, KELCrvParam(0.0, a), KELCrvParam(4.0, a));
  EXPECT_EQ(mid.GetParam(), 1.0);
  EXPECT_EQ(mid.GetCurve(), a);
  EXPECT_TRUE(KELCrvParam(2.0, a) > mid);
  EXPECT_FALSE(KELCrvParam(2.0, b) > mid);  // other curve: not ordered
  KELPYLnullCounter soft;
  // With its ends on two curves the call is refused and mid keeps its former value, 1.0.
  mid.SetParam(0.5, KELCrvParam(0.0, a), KELCrvParam(4.0, b));
  EXPECT_EQ(soft.Count(), 1);
  EXPECT_EQ(mid.GetParam(), 1.0);
}

TEST(GeometryCreation, BadDataGivesSoftAssertionAndNull) {
  FactoryPtr factory = MakeFactory();
  const KELMathPoint o;
  const double nan = std::nan("");
  // The third direction repeats the first, so the three do not span space and make no frame.
  KELMathAxis flat(o, KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), KELMathVector(1, 0, 0));
  KELPYLnullCounter soft;
  // Each case is meant to be wrong in one way. The less obvious ones: cubic knots whose
  // multiplicities add up to 2 where two poles need 2 + 3 + 1 = 6, a cone whose creation angle pi
  // / 2 leaves a half-angle of 0, a latitude below -pi / 2, and three poles for a 2 x 2 net. The
  // lambdas capture by reference, so they must run inside this test.
  const std::vector<std::function<void*()>> cases = {
      [&] { return factory->CreateLine(o, o); },
      [&] { return factory->CreateLine(o, KELMathVector(), 0.0, 1.0); },
      [&] { return factory->CreateCircle(KELMathAxis(), 0.0, 0.0, 1.0); },
      [&] { return factory->CreateCircle(KELMathAxis(), 1.0, 1.0, 0.0); },
      [&] { return factory->CreateSplineCurve({o, KELMathPoint(1, 0, 0)}, {0.0, 1.0}, {1, 1}, 3); },
      [&] { return factory->CreateSplineCurve({o}); },
      [&] { return factory->CreatePLine(nullptr, KELSurParam(0, 0), KELSurParam(1, 1)); },
      [&] { return factory->CreateCylinder(flat, 1.0, 0.0, 1.0, 0.0, 1.0); },
      [&] { return factory->CreateCylinder(KELMathAxis(), nan, 0.0, 1.0, 0.0, 1.0); },
      [&] { return factory->CreateCone(KELMathAxis(), 1.0, kPi / 2, 0.0, 1.0, 0.0, 1.0); },
      [&] { return factory->CreateSphere(KELMathAxis(), 1.0, 0.0, 1.0, -2.0, 0.0); },
      [&] { return factory->CreateTorus(KELMathAxis(), 3.0, 0.0, 1.0, -1.0, 0.0, 1.0); },
      [&] { return factory->CreateSplineSurface({o, o, o}, 2, 2, {0, 1}, {2, 2}, {0, 1}, {2, 2}, 1, 1); },
  };
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i](), nullptr) << "case " << i;
  EXPECT_EQ(soft.Count(), static_cast<long>(cases.size()));
  // A refused creation leaves nothing behind in the factory, not even a partly built object.
  EXPECT_EQ(factory->GetNbObjects(), 0);
}
}  // namespace

namespace {
// Directions the model cannot tell from none: a subnormal one (its inverse
// length is infinite), one whose squared components are subnormal (it
// cannot be made unit exactly), one shorter than the factory's null vector,
// and non-finite ones.
std::vector<KELMathVector2D> NoDirections2D(const KELGeoFactory& iFactory) {
  // The third entry depends on the factory's own tolerance, hence the parameter. As for the
  // others, 1 / 3.04e-319 exceeds the largest double, about 1.8e308, and 1e-160 squared is 1e-320,
  // a subnormal with only a few significant bits.
  const double null = iFactory.GetTolerance().EpsgForNullVector();
  return {{0.0, 3.04e-319}, {1e-160, 1e-160}, {0.5 * null, 0.0}, {std::nan(""), 1.0}, {INFINITY, 0.0}};
}
}  // namespace

// Every creation from a direction refuses one the model cannot tell from
// none, so that no geometry holds a non-finite or non-unit direction; a
// direction just longer than the null vector is made unit.
TEST(GeometryCreation, DirectionsTooShortToTellApartAreRefused) {
  FactoryPtr factory = MakeFactory();
  const double null = factory->GetTolerance().EpsgForNullVector();
  KELPlane* plane = factory->CreatePlane(KELMathPlane());
  ASSERT_NE(plane, nullptr);
  // The plane is already in the factory, so the count after the refusals is compared with this
  // one, not with 0.
  const long objects = factory->GetNbObjects();
  const KELSurParam start(1.0, 2.0);
  for (const KELMathVector2D& d : NoDirections2D(*factory)) {
    SCOPED_TRACE(std::to_string(d.GetX()) + ", " + std::to_string(d.GetY()));
    KELPYLnullCounter soft;
    // This overload takes an end point, so the tiniest components are lost in the sum: 2.0 +
    // 3.04e-319 is exactly 2.0 and the two points coincide. The line below is given the direction
    // itself, so there the subnormal values arrive intact.
    EXPECT_EQ(factory->CreatePLine(plane, start, KELSurParam(1.0 + d.GetX(), 2.0 + d.GetY())), nullptr);
    const KELMathVector d3(d.GetY(), 0.0, d.GetX());
    EXPECT_EQ(factory->CreateLine(KELMathPoint(1, 2, 3), d3, 0.0, 1.0), nullptr);
    EXPECT_EQ(soft.Count(), 2);
  }
  EXPECT_EQ(factory->GetNbObjects(), objects);
  // Just above the null vector: a unit direction along it.
  KELPLine* pline = factory->CreatePLine(plane, KELSurParam(0.0, 0.0), KELSurParam(0.0, 2.0 * null));
  ASSERT_NE(pline, nullptr);
  EXPECT_EQ(pline->GetDirection().GetX(), 0.0);
  EXPECT_DOUBLE_EQ(pline->GetDirection().GetY(), 1.0);
  KELLine* line = factory->CreateLine(KELMathPoint(), KELMathVector(0.0, 0.0, -2.0 * null), 0.0, 1.0);
  ASSERT_NE(line, nullptr);
  ExpectNear(line->GetDirection(), KELMathVector(0.0, 0.0, -1.0), 0.0);
}

// A line or a p-line made along the direction of one made before keeps that
// direction bit for bit (a read model writes the bytes it read), while a
// direction off unit by more than rounding is made unit.
TEST(GeometryCreation, ADirectionUnitToRoundingIsKeptBitForBit) {
  FactoryPtr factory = MakeFactory();
  KELPlane* plane = factory->CreatePlane(KELMathPlane());
  ASSERT_NE(plane, nullptr);
  for (const KELMathVector2D& d : {KELMathVector2D(3.0, 7.0), KELMathVector2D(-0.1, 0.35), KELMathVector2D(1.0, 1e-3)}) {
    KELPLine* first = factory->CreatePLine(plane, KELMathPoint2D(0.25, -4.0), d);
    ASSERT_NE(first, nullptr);
    const KELMathVector2D unit = first->GetDirection();
    EXPECT_NEAR(unit.GetNorm(), 1.0, 1e-15);
    // The cross product of the two vectors is 0 when they are parallel. For (3, 7) the unit vector
    // is about (0.394, 0.919), and 0.394 * 7 - 0.919 * 3 vanishes up to rounding.
    EXPECT_NEAR(unit.GetX() * d.GetY() - unit.GetY() * d.GetX(), 0.0, 1e-15) << "along the direction given";
    // The norm of a rounded unit vector may itself differ from 1 in the last bits, so dividing by
    // it again could shift a coordinate. The exact comparisons hold only if such a direction is
    // taken over untouched.
    KELPLine* again = factory->CreatePLine(plane, KELMathPoint2D(0.25, -4.0), unit);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetDirection().GetX(), unit.GetX());
    EXPECT_EQ(again->GetDirection().GetY(), unit.GetY());

    const KELMathVector d3(d.GetX(), -2.0 * d.GetY(), 0.5);
    KELLine* line = factory->CreateLine(KELMathPoint(1, 2, 3), d3, 0.0, 1.0);
    ASSERT_NE(line, nullptr);
    const KELMathVector unit3 = line->GetDirection();
    KELLine* lineAgain = factory->CreateLine(KELMathPoint(1, 2, 3), unit3, 0.0, 1.0);
    ASSERT_NE(lineAgain, nullptr);
    EXPECT_EQ(lineAgain->GetDirection().GetX(), unit3.GetX());
    EXPECT_EQ(lineAgain->GetDirection().GetY(), unit3.GetY());
    EXPECT_EQ(lineAgain->GetDirection().GetZ(), unit3.GetZ());
  }
  // Off unit by a few thousand ulps: made unit.
  KELPLine* off = factory->CreatePLine(plane, KELMathPoint2D(0.0, 0.0), KELMathVector2D(1.0 + 1e-12, 0.0));
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(off->GetDirection().GetX(), 1.0);
}

// A plane or an axis system made from directions that cannot be made unit
// exactly is refused, not made of a nearly unit or a default direction.
TEST(GeometryCreation, FramesOfUnusableDirectionsAreRefused) {
  KELMathPlane plane;
  for (const KELMathVector& d : {KELMathVector(0.0, 3.04e-319, 0.0), KELMathVector(1e-160, 1e-160, 0.0),
                                 KELMathVector(std::nan(""), 0.0, 1.0)}) {
    KELPYLnullCounter soft;
    // The bad direction is tried in the first place and then in the second, with (0, 0, 1) in the
    // other. The two tiny directions are perpendicular to it, so their length is the only reason
    // to refuse them.
    EXPECT_EQ(plane.Set(KELMathPoint(), d, KELMathVector(0.0, 0.0, 1.0)), E_FAIL);
    EXPECT_EQ(plane.Set(KELMathPoint(), KELMathVector(0.0, 0.0, 1.0), d), E_FAIL);
    EXPECT_EQ(soft.Count(), 2);
  }
  // All six refused calls worked on this one plane, so a Set that wrote some of its members before
  // failing would show here, in the default normal.
  EXPECT_EQ(plane.GetNormal().GetZ(), 1.0) << "the plane stays as it was";
}
