// Intersections and projections on canonical cases and a spline case.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "KELCircle.h"
#include "KELCylinder.h"
#include "KELEdgeCurve.h"
#include "KELError.h"
#include "KELOperatorsTestSupport.h"
#include "KELGeoFactory.h"
#include "KELIntersection.h"
#include "KELLine.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELPCurve.h"
#include "KELPLine.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELProjection.h"
#include "KELSoftwareConfiguration.h"
#include "KELSphere.h"
#include "KELSplineCurve.h"
#include "KELSplineSurface.h"
#include "KELTolerance.h"

namespace {
struct OperatorRemove {
  void operator()(KELGeometricOperator* o) const { o->Remove(); }
};
template <class T>
using Op = std::unique_ptr<T, OperatorRemove>;

class GeomOpIntersection : public KELOperatorsTest {
 protected:
  ~GeomOpIntersection() override { _Config->Release(); }
  KELGeoFactory* F() { return _Factory; }
  KELPlane* Plane(const KELMathPoint& iOrigin, const KELMathVector& iU, const KELMathVector& iV) {
    return F()->CreatePlane(KELMathPlane(iOrigin, iU, iV));
  }
  KELCylinder* ZCylinder(double iRadius) {
    return F()->CreateCylinder(KELMathAxis(), iRadius, -10.0, 10.0, 0.0, 2.0 * std::numbers::pi);
  }
  KELLine* ZLine() { return F()->CreateLine(KELMathPoint(), KELMathVector(0, 0, 1), 0.0, 1.0); }
  KELSoftwareConfiguration* _Config = new KELSoftwareConfiguration();
};

TEST_F(GeomOpIntersection, PlanePlaneRunsBetweenItsStartPointsInTheAskedDirection) {
  KELPlane* xy = Plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  KELPlane* xz = Plane({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
  // Start points (2,0,0) then (5,0,0) on both planes; N1 ^ N2 = z ^ -y = +x.
  KELSetOfSurParams on1, on2;
  on1.SetNumberOfPoints(2);
  on2.SetNumberOfPoints(2);
  on1.SetPoint(KELSurParam(2, 0), 1);
  on1.SetPoint(KELSurParam(5, 0), 2);
  on2.SetPoint(KELSurParam(2, 0), 1);
  on2.SetPoint(KELSurParam(5, 0), 2);
  struct Case {
    short Orientation;
    int Low, High;
  };
  for (Case c : {Case{1, 0, 1}, Case{-1, 1, 0}}) {
    Op<KELIntersection> op(KELCreateIntersection(F(), _Config, xy, xz, 1));
    ASSERT_TRUE(op);
    op->SetStartPoints(on1, on2);
    op->SetOrientations(c.Orientation, static_cast<short>(-c.Orientation));
    op->SetLimits(xy->GetLimits(), xz->GetLimits());
    ASSERT_EQ(op->Run(), 0);
    ASSERT_EQ(op->GetNumberOfCurves(), 1);
    int low = -2, high = -2;
    ASSERT_TRUE(op->GetCurveStatus(1, low, high));
    EXPECT_EQ(low, c.Low);
    EXPECT_EQ(high, c.High);
    KELEdgeCurve* curve = op->GetCurve(1);
    KELCrvLimits limits;
    curve->GetLimits(limits);
    EXPECT_NEAR(curve->GetLength(), 3.0, 1e-9);
    const double startX = c.Orientation > 0 ? 2.0 : 5.0;
    EXPECT_NEAR(curve->EvalPoint(limits.GetLowValue()).DistanceTo({startX, 0, 0}), 0.0, 1e-9);
    // The edge curve carries a p-line on each plane.
    EXPECT_TRUE(curve->GetPCurve(xy));
    EXPECT_TRUE(curve->GetPCurve(xz));
    EXPECT_TRUE(curve->GetPCurve(xy)->IsATypeOf(KELPYLTypeCode::PLine));
  }
}

TEST_F(GeomOpIntersection, PlanePlaneBadInput) {
  KELPlane* xy = Plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  KELPYLnullCounter soft;
  EXPECT_EQ(KELCreateIntersection(F(), _Config, xy, static_cast<KELSurface*>(nullptr), 1), nullptr);
  EXPECT_EQ(soft.Count(), 1);
  // Orientations that are not opposite cannot hold together.
  Op<KELIntersection> op(KELCreateIntersection(F(), _Config, xy, Plane({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), 1));
  op->SetOrientations(1, 1);
  EXPECT_THROW(op->Run(), KELError);
  // Parallel planes: coincident ones lie on each other, others do not meet.
  Op<KELIntersection> same(KELCreateIntersection(F(), _Config, xy, Plane({3, 4, 0}, {0, 1, 0}, {1, 0, 0}), 1));
  same->Run();
  EXPECT_TRUE(same->IsLyingOn());
  EXPECT_EQ(same->GetNumberOfCurves(), 0);
  Op<KELIntersection> apart(KELCreateIntersection(F(), _Config, xy, Plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 1));
  apart->Run();
  EXPECT_FALSE(apart->IsLyingOn());
  EXPECT_EQ(apart->GetNumberOfCurves(), 0);
}

TEST_F(GeomOpIntersection, PlaneCylinderGivesTheTwoRulings) {
  KELCylinder* cylinder = ZCylinder(2.0);
  KELPlane* plane = Plane({0, 0, 0}, {0, 0, 1}, {1, 0, 0});  // y = 0
  Op<KELIntersection> op(KELCreateIntersection(F(), _Config, plane, cylinder, 1));
  ASSERT_EQ(op->Run(), 0);
  ASSERT_EQ(op->GetNumberOfCurves(), 2);
  for (int i = 1; i <= 2; ++i) {
    KELEdgeCurve* curve = op->GetCurve(i);
    KELCrvLimits limits;
    curve->GetLimits(limits);
    const KELMathPoint mid = curve->EvalPoint(0.5 * (limits.GetLowValue() + limits.GetHighValue()));
    EXPECT_NEAR(std::fabs(mid.GetX()), 2.0, 1e-7);
    EXPECT_NEAR(mid.GetY(), 0.0, 1e-7);
    EXPECT_NEAR(curve->GetLength(), 20.0, 1e-6);
    // Its p-curve on the cylinder is a ruling: U constant.
    KELPCurve* onCylinder = curve->GetPCurve(cylinder);
    ASSERT_TRUE(onCylinder);
    KELSurParam a, b;
    onCylinder->EvalOnSurface(KELCrvParam(onCylinder->GetLimits().GetLowValue()), a);
    onCylinder->EvalOnSurface(KELCrvParam(onCylinder->GetLimits().GetHighValue()), b);
    EXPECT_NEAR(a.GetU(), b.GetU(), 1e-6);
  }
}

// A line against the canonical surfaces: the parameters where it enters and
// leaves, the same with the line moved along itself.
TEST_F(GeomOpIntersection, LineSurfaceTable) {
  struct Case {
    const char* Name;
    KELSurface* Surface;
    std::vector<double> Params;  // on the line through (-5,0,0.5) along +x
  };
  const std::vector<Case> cases = {
      {"plane x=1", Plane({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), {6.0}},
      {"cylinder r=2", ZCylinder(2.0), {3.0, 7.0}},
      {"sphere r=1", F()->CreateSphere(KELMathAxis(), 1.0, 0, 2 * std::numbers::pi, -std::numbers::pi / 2,
                                        std::numbers::pi / 2),
       {5.0 - std::sqrt(0.75), 5.0 + std::sqrt(0.75)}},
  };
  for (double shift : {0.0, 2.5}) {
    KELLine* line = F()->CreateLine(KELMathPoint(-5 + shift, 0, 0.5), KELMathVector(1, 0, 0), -shift, 20.0);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      Op<KELIntersection> op(KELCreateIntersection(F(), _Config, line, c.Surface, 1));
      ASSERT_EQ(op->Run(), 0);
      ASSERT_EQ(op->GetNumberOfPoints(), static_cast<int>(c.Params.size()));
      for (int i = 1; i <= op->GetNumberOfPoints(); ++i) {
        KELCrvParam t;
        KELSurParam uv;
        ASSERT_TRUE(op->GetPointParams(i, t, uv));
        EXPECT_NEAR(t.GetParam(), c.Params[static_cast<size_t>(i - 1)] - shift, 1e-7);
        EXPECT_NEAR(c.Surface->EvalPoint(uv.GetU(), uv.GetV()).DistanceTo(line->EvalPoint(t.GetParam())), 0.0, 1e-7);
      }
    }
  }
}

TEST_F(GeomOpIntersection, LineLimitsAndFaceLimitsCut) {
  KELPlane* plane = Plane({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  KELLine* line = F()->CreateLine(KELMathPoint(-5, 0, 0.5), KELMathVector(1, 0, 0), 0.0, 20.0);
  Op<KELIntersection> op(KELCreateIntersection(F(), _Config, line, plane, 1));
  op->SetLimits(KELCrvLimits(0.0, 5.0, line), plane->GetLimits());
  op->Run();
  EXPECT_EQ(op->GetNumberOfPoints(), 0);
  op->SetLimits(line->GetLimits(), KELSurLimits(1.0, 1.0, 2.0, 2.0));
  op->Run();
  EXPECT_EQ(op->GetNumberOfPoints(), 0);
}

TEST_F(GeomOpIntersection, CurveCurveAndLyingOn) {
  const KELMathAxis axis;
  KELCircle* circle = F()->CreateCircle(axis, 1.0, 0.0, 2 * std::numbers::pi);
  KELLine* line = F()->CreateLine(KELMathPoint(-3, 0.5, 0), KELMathVector(1, 0, 0), 0.0, 6.0);
  Op<KELIntersection> op(KELCreateIntersection(F(), _Config, static_cast<KELCurve*>(line), circle, 1));
  ASSERT_EQ(op->Run(), 0);
  ASSERT_EQ(op->GetNumberOfPoints(), 2);
  KELCrvParam t, s;
  op->GetPointParams(1, t, s);
  EXPECT_NEAR(t.GetParam(), 3.0 - std::sqrt(0.75), 1e-7);
  EXPECT_NEAR(s.GetParam(), std::numbers::pi - std::asin(0.5), 1e-7);
  // A circle lies on its cylinder and on itself.
  Op<KELIntersection> onCylinder(KELCreateIntersection(F(), _Config, circle, ZCylinder(1.0), 1));
  onCylinder->Run();
  EXPECT_TRUE(onCylinder->IsLyingOn());
  Op<KELIntersection> onItself(
      KELCreateIntersection(F(), _Config, circle, static_cast<KELCurve*>(F()->CreateCircle(axis, 1.0, 0.0, 3.0)), 1));
  onItself->Run();
  EXPECT_FALSE(onItself->IsLyingOn());  // the half circle does not cover the whole one
  Op<KELIntersection> lines(KELCreateIntersection(
      F(), _Config, static_cast<KELCurve*>(line),
      static_cast<KELCurve*>(F()->CreateLine(KELMathPoint(0, -1, 0), KELMathVector(0, 1, 0), 0.0, 3.0)), 1));
  lines->Run();
  ASSERT_EQ(lines->GetNumberOfPoints(), 1);
  lines->GetPointParams(1, t, s);
  EXPECT_NEAR(t.GetParam(), 3.0, 1e-12);
  EXPECT_NEAR(s.GetParam(), 1.5, 1e-12);
}

// Curve-curve rows: two curves in a frame, the overlaps and points expected
// (parameters on the first, and on the second, as closed forms in the unit
// frame; line parameters are lengths and scale with the frame).
struct CurveCurveRow {
  const char* Name;
  int Kind1, Kind2;  // 0 line along x from 0, 1 unit circle about z, 2 spline along x over [0, 1]
  double Low1, High1, Low2, High2;
  double Shift2;     // the second line starts there on x
  int Overlaps;
  double Overlap[4];  // low and high on the first, then on the second
  int Points;
  double Point[2];    // on the first and the second
};

const CurveCurveRow KELCurveCurveRows[] = {
    {"collinear overlap", 0, 0, 0.0, 4.0, 0.0, 4.0, 2.0, 1, {2.0, 4.0, 0.0, 2.0}, 0, {}},
    {"end to end", 0, 0, 0.0, 4.0, 0.0, 4.0, 4.0, 0, {}, 1, {4.0, 0.0}},
    {"parallel apart", 0, 0, 0.0, 4.0, 0.0, 4.0, 5.0, 0, {}, 0, {}},
    {"one inside the other", 0, 0, 0.0, 6.0, 0.0, 2.0, 1.0, 1, {1.0, 3.0, 0.0, 2.0}, 0, {}},
    {"coincident arcs", 1, 1, 0.0, std::numbers::pi, 0.5 * std::numbers::pi, 1.5 * std::numbers::pi, 0.0, 1,
     {0.5 * std::numbers::pi, std::numbers::pi, 0.5 * std::numbers::pi, std::numbers::pi}, 0, {}},
    {"arcs end to end", 1, 1, 0.0, 0.5 * std::numbers::pi, 0.5 * std::numbers::pi, std::numbers::pi, 0.0, 0, {}, 1,
     {0.5 * std::numbers::pi, 0.5 * std::numbers::pi}},
    {"spline on a line", 2, 0, 0.0, 1.0, 0.0, 4.0, 2.0, 1, {0.5, 1.0, 0.0, 2.0}, 0, {}},
    {"spline meeting a line", 2, 0, 0.0, 1.0, 0.0, 4.0, 4.0, 0, {}, 1, {1.0, 0.0}},
};

TEST_F(GeomOpIntersection, CurveCurveOverlapsAndEndContacts) {
  struct Frame {
    KELMathPoint Origin;
    KELMathVector X, Y, Z;
    double Scale;
  };
  const double c = std::cos(0.6), s = std::sin(0.6);
  const Frame frames[] = {{KELMathPoint(), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1), 1.0},
                          {KELMathPoint(1, -2, 3), KELMathVector(c, s, 0), KELMathVector(0, 0, 1),
                           KELMathVector(s, -c, 0), 2.5}};
  for (const Frame& f : frames) {
    auto at = [&](double x, double y) { return f.Origin + (f.Scale * x) * f.X + (f.Scale * y) * f.Y; };
    auto make = [&](int iKind, double iLow, double iHigh, double iShift) -> KELCurve* {
      if (iKind == 0) return F()->CreateLine(at(iShift, 0.0), f.X, f.Scale * iLow, f.Scale * iHigh);
      if (iKind == 1) return F()->CreateCircle(KELMathAxis(f.Origin, f.X, f.Y, f.Z), f.Scale, iLow, iHigh);
      return F()->CreateSplineCurve({at(0, 0), at(4.0 / 3, 0), at(8.0 / 3, 0), at(4, 0)}, {0.0, 1.0}, {4, 4}, 3, {});
    };
    for (const CurveCurveRow& row : KELCurveCurveRows) {
      SCOPED_TRACE(std::string(row.Name) + (f.Scale != 1.0 ? " moved" : ""));
      // Lengths scale, angles and spline parameters do not.
      auto k = [&](int iKind) { return iKind == 0 ? f.Scale : 1.0; };
      KELCurve* first = make(row.Kind1, row.Low1, row.High1, 0.0);
      KELCurve* second = make(row.Kind2, row.Low2, row.High2, row.Shift2);
      ASSERT_TRUE(first && second);
      Op<KELIntersection> op(KELCreateIntersection(F(), _Config, first, second, 1));
      ASSERT_EQ(op->Run(), 0);
      ASSERT_EQ(op->GetNumberOfOverlaps(), row.Overlaps);
      ASSERT_EQ(op->GetNumberOfPoints(), row.Points);
      KELCrvParam a, b, sa, sb;
      if (row.Overlaps) {
        ASSERT_TRUE(op->GetOverlap(1, a, b, sa, sb));
        EXPECT_NEAR(a.GetParam(), k(row.Kind1) * row.Overlap[0], 1e-7);
        EXPECT_NEAR(b.GetParam(), k(row.Kind1) * row.Overlap[1], 1e-7);
        EXPECT_NEAR(sa.GetParam(), k(row.Kind2) * row.Overlap[2], 1e-7);
        EXPECT_NEAR(sb.GetParam(), k(row.Kind2) * row.Overlap[3], 1e-7);
      }
      if (row.Points) {
        ASSERT_TRUE(op->GetPointParams(1, a, b));
        EXPECT_NEAR(a.GetParam(), k(row.Kind1) * row.Point[0], 1e-7);
        EXPECT_NEAR(b.GetParam(), k(row.Kind2) * row.Point[1], 1e-7);
      }
    }
  }
  KELPYLnullCounter asserts;
  Op<KELIntersection> none(KELCreateIntersection(F(), _Config, static_cast<KELCurve*>(ZLine()),
                                                 static_cast<KELCurve*>(ZLine()), 1));
  none->Run();
  KELCrvParam a, b, sa, sb;
  EXPECT_FALSE(none->GetOverlap(2, a, b, sa, sb)) << "out of range";
  EXPECT_EQ(asserts.Count(), 1);
}

TEST_F(GeomOpIntersection, SplineCrossesAPlane) {
  KELSplineCurve* spline = F()->CreateSplineCurve({{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 0.5, 0}, {4, 0, 0}});
  ASSERT_TRUE(spline);
  KELPlane* plane = Plane({0, 0, 0}, {1, 0, 0}, {0, 0, 1});  // y = 0
  Op<KELIntersection> op(KELCreateIntersection(F(), _Config, spline, plane, 1));
  ASSERT_EQ(op->Run(), 0);
  ASSERT_GE(op->GetNumberOfPoints(), 3);
  for (int i = 1; i <= op->GetNumberOfPoints(); ++i) {
    KELMathPoint p;
    op->GetPoint(i, p);
    EXPECT_NEAR(p.GetY(), 0.0, 1e-7);
  }
}

// Projection keeps to the surface's box and cuts at a periodic surface's
// seam: the stretches of the curve (closed forms) and, for each, a p-curve in
// the box's turn; in the unit frame and in a turned and scaled one.
TEST_F(GeomOpIntersection, ProjectionKeepsToTheBoxAndCutsAtSeams) {
  constexpr double pi = std::numbers::pi;
  struct Row {
    const char* Name;
    int Kind;                  // 0 line over a plane, 1 circle on a coaxial cylinder of radius 2
    double BoxU0, BoxU1;       // the box's U (a length on the cylinder), in the frame's unit
    double Start;              // the circle's first direction, as an angle
    std::vector<std::pair<double, double>> Stretches;  // on the curve, in its own parameter (unit frame)
  };
  const Row rows[] = {
      {"line across a plane's box", 0, 0.0, 3.0, 0.0, {{1.0, 4.0}}},
      {"circle round its cylinder", 1, 0.0, 4.0 * pi, 0.5 * pi, {{0.0, 1.5 * pi}, {1.5 * pi, 2.0 * pi}}},
      {"circle on half a cylinder", 1, 0.0, 2.0 * pi, 0.5 * pi, {{0.0, 0.5 * pi}, {1.5 * pi, 2.0 * pi}}},
      {"circle from the seam", 1, 0.0, 4.0 * pi, 0.0, {{0.0, 2.0 * pi}}},
  };
  const double c = std::cos(0.7), s = std::sin(0.7);
  for (const bool inFrame : {false, true}) {
    const double k = inFrame ? 2.0 : 1.0;
    const KELMathPoint o = inFrame ? KELMathPoint(1, -2, 0.5) : KELMathPoint();
    const KELMathVector x = inFrame ? KELMathVector(c, s, 0) : KELMathVector(1, 0, 0);
    const KELMathVector y = inFrame ? KELMathVector(0, 0, 1) : KELMathVector(0, 1, 0);
    const KELMathVector z = x ^ y;
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.Name) + (inFrame ? " moved" : ""));
      KELCurve* curve = nullptr;
      KELSurface* surface = nullptr;
      KELSurLimits box;
      double kCurve = 1.0;  // lengths scale, angles do not
      if (row.Kind == 0) {
        surface = Plane(o, x, y);
        curve = F()->CreateLine(o + (-1.0 * k) * x + k * y + k * z, x, 0.0, 6.0 * k);
        box = KELSurLimits(k * row.BoxU0, 0.0, k * row.BoxU1, 3.0 * k);
        kCurve = k;
      } else {
        surface = F()->CreateCylinder(KELMathAxis(o, x, y, z), 2.0 * k, -10.0 * k, 10.0 * k, 0.0, 2.0 * pi);
        const KELMathVector first = std::cos(row.Start) * x + std::sin(row.Start) * y;
        curve = F()->CreateCircle(KELMathAxis(o + (0.5 * k) * z, first, z ^ first, z), 2.0 * k, 0.0, 2.0 * pi);
        box = KELSurLimits(k * row.BoxU0, -10.0 * k, k * row.BoxU1, 10.0 * k);
      }
      ASSERT_TRUE(curve && surface);
      Op<KELProjection> op(KELCreateProjection(F(), _Config, curve, curve->GetLimits(), surface, box, nullptr, 1));
      op->SetTolerance(1e-7);
      ASSERT_EQ(op->Run(), 0);
      ASSERT_EQ(op->GetNumberOfResults(), static_cast<int>(row.Stretches.size()));
      for (int i = 1; i <= op->GetNumberOfResults(); ++i) {
        SCOPED_TRACE(i);
        KELCrvLimits onCurve, onResult;
        KELPCurve* result = op->GetResult(i, &onCurve, &onResult);
        ASSERT_NE(result, nullptr);
        EXPECT_NEAR(onCurve.GetLowValue(), kCurve * row.Stretches[static_cast<size_t>(i - 1)].first, 1e-6);
        EXPECT_NEAR(onCurve.GetHighValue(), kCurve * row.Stretches[static_cast<size_t>(i - 1)].second, 1e-6);
        for (double r : {0.0, 0.5, 1.0}) {
          const double t = onCurve.GetLowValue() + r * (onCurve.GetHighValue() - onCurve.GetLowValue());
          const double u = onResult.GetLowValue() + r * (onResult.GetHighValue() - onResult.GetLowValue());
          const KELMathPoint p = curve->EvalPoint(t);
          const KELMathPoint onPlane = p - ((p - o) * z) * z;
          EXPECT_LT(result->EvalPoint(u).DistanceTo(row.Kind == 0 ? onPlane : p), 1e-6);
          KELSurParam uv;
          ASSERT_TRUE(result->EvalOnSurface(KELCrvParam(u, result), uv));
          EXPECT_GE(uv.GetU(), box.GetULow() - 1e-6) << "in the box's turn";
          EXPECT_LE(uv.GetU(), box.GetUHigh() + 1e-6);
        }
      }
    }
  }
}

TEST_F(GeomOpIntersection, ProjectionTable) {
  KELPlane* xy = Plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  KELCylinder* cylinder = ZCylinder(2.0);
  const KELMathAxis raised(KELMathPoint(0, 0, 3), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                           KELMathVector(0, 0, 1));
  struct Case {
    const char* Name;
    KELCurve* Curve;
    KELSurface* Surface;
    unsigned int Kind;   // type of the p-curve made
    bool Valid;          // the curve lies on the surface
  };
  std::vector<Case> cases = {
      {"line above plane", F()->CreateLine(KELMathPoint(0, 0, 1), KELMathVector(1, 1, 0), 0.0, 2.0), xy,
       KELPYLTypeCode::PLine, false},
      {"circle in plane", F()->CreateCircle(KELMathAxis(), 1.5, 0.0, 2.0), xy, KELPYLTypeCode::PCircle, true},
      {"circle on coaxial cylinder", F()->CreateCircle(raised, 2.0, 0.5, 2.5), cylinder, KELPYLTypeCode::PLine, true},
      {"spline in plane", F()->CreateSplineCurve({{0, 0, 0}, {1, 2, 0}, {3, 1, 0}}), xy,
       KELPYLTypeCode::ProjectionPCurve, true},
  };
  // Edge curves whose line or circle is not their reference, so that its
  // parameter is shifted, reversed or scaled from the edge curve's: they
  // project as that line or circle.
  KELPlane* xz = Plane({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
  auto merged = [this](std::vector<KELCurve*> iCurves, std::vector<KELCrvLimits> iLimits, std::vector<short> iSides) {
    return static_cast<KELCurve*>(F()->CreateMergedCurve(iCurves, iLimits, iSides, 0.0));
  };
  KELPLine* onXZ = F()->CreatePLine(xz, KELSurParam(1, 0), KELSurParam(4, 0));  // (1,0,0) to (4,0,0)
  KELLine* shifted = F()->CreateLine(KELMathPoint(-6, 0, 0), KELMathVector(1, 0, 0), 7.0, 10.0);
  KELLine* reversed = F()->CreateLine(KELMathPoint(4, 0, 0), KELMathVector(-1, 0, 0), 0.0, 3.0);
  // The raised circle of radius 2 over [0.5, 2.5] under its p-line on the
  // cylinder (a length, twice the angle), given here in closed form.
  KELCircle* arc = F()->CreateCircle(raised, 2.0, 0.5, 2.5);
  Op<KELProjection> onCylinder(
      KELCreateProjection(F(), _Config, arc, arc->GetLimits(), cylinder, cylinder->GetLimits(), nullptr, 1));
  onCylinder->SetTolerance(1e-6);
  ASSERT_EQ(onCylinder->Run(), 0);
  KELCrvLimits arcOnCylinder;
  KELPCurve* arcPLine = onCylinder->GetResult(1, nullptr, &arcOnCylinder);
  ASSERT_TRUE(arcPLine);
  ASSERT_NEAR(arcOnCylinder.GetHighValue() - arcOnCylinder.GetLowValue(), 4.0, 1e-12);
  KELPlane* atThree = Plane({0, 0, 3}, {1, 0, 0}, {0, 1, 0});
  // The same arc the other way round (angle -2.5 to -0.5), on the plane
  // facing down.
  const KELMathAxis turned(KELMathPoint(0, 0, 3), KELMathVector(1, 0, 0), KELMathVector(0, -1, 0),
                           KELMathVector(0, 0, -1));
  KELCircle* backwards = F()->CreateCircle(turned, 2.0, -2.5, -0.5);
  KELPlane* underThree = Plane({0, 0, 3}, {1, 0, 0}, {0, -1, 0});
  const std::vector<Case> edgeCurveCases = {
      {"shifted line under an edge curve",
       merged({onXZ, shifted}, {onXZ->GetLimits(), shifted->GetLimits()}, {1, 1}), xy, KELPYLTypeCode::PLine, true},
      {"reversed line under an edge curve",
       merged({onXZ, reversed}, {onXZ->GetLimits(), reversed->GetLimits()}, {1, -1}), xy, KELPYLTypeCode::PLine,
       true},
      {"scaled circle under an edge curve", merged({arcPLine, arc}, {arcOnCylinder, arc->GetLimits()}, {1, 1}),
       atThree, KELPYLTypeCode::PCircle, true},
      // Turning against the edge curve, it is left to the fit.
      {"reversed circle under an edge curve",
       merged({arcPLine, backwards}, {arcOnCylinder, backwards->GetLimits()}, {1, -1}), underThree,
       KELPYLTypeCode::ProjectionPCurve, true},
  };
  cases.insert(cases.end(), edgeCurveCases.begin(), edgeCurveCases.end());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(c.Curve);
    const KELPYLnullCounter quiet;
    Op<KELProjection> op(KELCreateProjection(F(), _Config, c.Curve, c.Curve->GetLimits(), c.Surface,
                                             c.Surface->GetLimits(), nullptr, 1));
    op->SetMode(1);
    op->SetTolerance(1e-6);
    ASSERT_EQ(op->Run(), 0);
    ASSERT_EQ(op->GetNumberOfResults(), 1);
    EXPECT_EQ(op->IsValid(1), c.Valid);
    KELCrvLimits onCurve, onResult;
    KELPCurve* result = op->GetResult(1, &onCurve, &onResult);
    EXPECT_EQ(result->GetTypeCode(), c.Kind);
    // Each end and the middle of the stretch project where the result is.
    for (double r : {0.0, 0.5, 1.0}) {
      const KELMathPoint p = c.Curve->EvalPoint(onCurve.GetLowValue() + r * (onCurve.GetHighValue() - onCurve.GetLowValue()));
      const KELMathPoint q =
          result->EvalPoint(onResult.GetLowValue() + r * (onResult.GetHighValue() - onResult.GetLowValue()));
      if (c.Valid) EXPECT_NEAR(p.DistanceTo(q), 0.0, 1e-6);
      else EXPECT_NEAR(p.DistanceTo(q), 1.0, 1e-9);  // the line one above the plane
    }
    EXPECT_EQ(quiet.Count(), 0);
  }
  KELPYLnullCounter soft;
  const KELMathDirection down(0, 0, -1);
  EXPECT_EQ(KELCreateProjection(F(), _Config, nullptr, KELCrvLimits(), xy, xy->GetLimits(), nullptr, 1), nullptr);
  EXPECT_EQ(KELCreateProjection(F(), _Config, cases[0].Curve, cases[0].Curve->GetLimits(), xy, xy->GetLimits(), &down, 1),
            nullptr);
  EXPECT_EQ(soft.Count(), 2);
}
}  // namespace

namespace {
// A plane given as a plane and as the degree 1 spline patch over the same
// box with the same parameters: the first meets another plane in closed
// form, the second goes the general way (surface intersection, then the
// curve cut by sampling the boxes).
struct PlaneCase {
  KELMathPoint Origin;
  KELMathVector U, V;
  KELSurLimits Box;
};
struct PlanePairCase {
  const char* Name;
  PlaneCase First, Second;
  int Curves;                // 0 or 1
  KELMathPoint From, To;     // where the curve leaves the boxes, in either order
  KELMathVector FromOut, ToOut;  // how far beyond them per unit of tolerance
};

class PlanePairs : public GeomOpIntersection {
 protected:
  KELPlane* AsPlane(const PlaneCase& iCase) { return F()->CreatePlane(KELMathPlane(iCase.Origin, iCase.U, iCase.V), iCase.Box); }
  KELSurface* AsPatch(const PlaneCase& iCase) {
    const KELMathPlane plane(iCase.Origin, iCase.U, iCase.V);
    const KELSurLimits& b = iCase.Box;
    std::vector<KELMathPoint> poles;
    for (double u : {b.GetULow(), b.GetUHigh()})
      for (double v : {b.GetVLow(), b.GetVHigh()}) poles.push_back(plane.EvalPoint(u, v));
    KELSurface* patch = F()->CreateSplineSurface(poles, 2, 2, {b.GetULow(), b.GetUHigh()}, {2, 2},
                                                 {b.GetVLow(), b.GetVHigh()}, {2, 2}, 1, 1);
    // The same point at the same parameters, or the comparison means nothing.
    const double u = 0.3 * b.GetULow() + 0.7 * b.GetUHigh(), v = 0.6 * b.GetVLow() + 0.4 * b.GetVHigh();
    EXPECT_LT(patch->EvalPoint(u, v).DistanceTo(plane.EvalPoint(u, v)), 1e-12);
    return patch;
  }
  // The curves of the two surfaces within their limits, no start points.
  std::vector<std::pair<KELMathPoint, KELMathPoint>> Meet(KELSurface* iFirst, KELSurface* iSecond) {
    Op<KELIntersection> op(KELCreateIntersection(F(), _Config, iFirst, iSecond, 1));
    EXPECT_EQ(op->Run(), 0);
    _Tolerance = op->GetTolerance();
    std::vector<std::pair<KELMathPoint, KELMathPoint>> ends;
    for (int i = 1; i <= op->GetNumberOfCurves(); ++i) {
      KELCrvLimits limits;
      op->GetCurve(i)->GetLimits(limits);
      ends.push_back({op->GetCurve(i)->EvalPoint(limits.GetLowValue()), op->GetCurve(i)->EvalPoint(limits.GetHighValue())});
    }
    return ends;
  }
  double _Tolerance = 0.0;
};

bool SameEnds(const std::pair<KELMathPoint, KELMathPoint>& iEnds, const KELMathPoint& iA, const KELMathPoint& iB,
              double iSlack) {
  return (iEnds.first.DistanceTo(iA) <= iSlack && iEnds.second.DistanceTo(iB) <= iSlack) ||
         (iEnds.first.DistanceTo(iB) <= iSlack && iEnds.second.DistanceTo(iA) <= iSlack);
}

const double KELRoot2 = std::sqrt(2.0);
const PlanePairCase KELPlanePairs[] = {
    // z = 0 over [0,4]x[0,3] and x = 1 over y in [-1,2]: along y from 0 to 2.
    {"axis planes", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, KELSurLimits(0, 0, 4, 3)},
     {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, KELSurLimits(-1, -5, 2, 5)}, 1, {1, 0, 0}, {1, 2, 0}, {0, -1, 0}, {0, 1, 0}},
    // The second box holds the whole stretch of the first.
    {"axis planes, one box inside", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, KELSurLimits(0, 0, 4, 3)},
     {{2, 0, 0}, {0, 1, 0}, {0, 0, 1}, KELSurLimits(-10, -5, 10, 5)}, 1, {2, 0, 0}, {2, 3, 0}, {0, -1, 0}, {0, 1, 0}},
    // z = 0 and the plane x = z through (1,0,0)'s line y: the diagonal (u
    // along (1,0,1)/sqrt 2) reaches z = 0 at u = 0; y over [0.5, 2.5] cut
    // by the first box's y in [0, 2].
    {"skew planes", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, KELSurLimits(-3, 0, 3, 2)},
     {{1, 0, 0}, {1, 0, 1}, {0, 1, 0}, KELSurLimits(-1, 0.5, 1, 2.5)}, 1, {1, 0.5, 0}, {1, 2, 0}, {0, -1, 0}, {0, 1, 0}},
    // A plane across the diagonal of the xy rectangle, the line x = y, held
    // by x >= 0 (and y >= 0) and by y <= 1.
    {"diagonal cut", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, KELSurLimits(0, 0, 2, 1)},
     {{0, 0, -1}, {1 / KELRoot2, 1 / KELRoot2, 0}, {0, 0, 1}, KELSurLimits(-5, 0, 5, 2)}, 1, {0, 0, 0}, {1, 1, 0}, {-1, -1, 0}, {1, 1, 0}},
    // The line of the second plane passes beside the first box.
    {"boxes apart", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, KELSurLimits(0, 0, 1, 1)},
     {{5, 0, 0}, {0, 1, 0}, {0, 0, 1}, KELSurLimits(-5, -5, 5, 5)}, 0, {}, {}, {}, {}},
};

TEST_F(PlanePairs, TwoPlanesMeetInClosedFormAsTheGeneralPathFinds) {
  for (const PlanePairCase& c : KELPlanePairs) {
    SCOPED_TRACE(c.Name);
    const auto exact = Meet(AsPlane(c.First), AsPlane(c.Second));
    const auto general = Meet(AsPatch(c.First), AsPatch(c.Second));
    ASSERT_EQ(exact.size(), static_cast<size_t>(c.Curves));
    ASSERT_EQ(general.size(), static_cast<size_t>(c.Curves));
    if (!c.Curves) continue;
    // The general path runs the curve of the trimmed surfaces, which ends at
    // their borders; the cut by the boxes holds their borders within the
    // tolerance, so the closed form ends that much beyond them.
    EXPECT_TRUE(SameEnds(general[0], c.From, c.To, 1e-6));
    EXPECT_TRUE(SameEnds(exact[0], c.From + _Tolerance * c.FromOut, c.To + _Tolerance * c.ToOut, 1e-12));
  }
}

// The start points bound the curve of two planes where they lie on its
// stretch within the tolerance: z = 0 over x in [0, 4] and y = 0 over x in
// [-1, 3] meet along x over [-tol, 3 + tol] (each box is held within the
// tolerance). Start points off the line by less than the tolerance bound it
// at their feet, those a little beyond its ends at its ends; a start point
// farther beyond, or the same point twice, leaves the whole stretch.
TEST_F(PlanePairs, StartPointsBoundTheStretchWithinTheTolerance) {
  KELPlane* xy = AsPlane({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, KELSurLimits(0, -1, 4, 1)});
  KELPlane* xz = AsPlane({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, KELSurLimits(-1, -1, 3, 1)});
  Op<KELIntersection> probe(KELCreateIntersection(F(), _Config, xy, xz, 1));
  const double tol = probe->GetTolerance();
  ASSERT_GT(tol, 1e-6) << "the cases below take OCCT's 1e-7 slack as smaller than a tolerance";
  struct Case {
    const char* Name;
    double X1, Off1, X2, Off2;  // start points (x, off * tol, 0) on z = 0, (x, 0, 0) on y = 0
    short Orientation;
    int Low, High;              // expected status
    double From, To;            // expected x of the curve's low and high ends
  } const cases[] = {
      {"along", 1, 0, 2, 0, 1, 0, 1, 1, 2},
      {"against", 1, 0, 2, 0, -1, 1, 0, 2, 1},
      {"off within the tolerance", 1, -0.7, 2, 0.5, 1, 0, 1, 1, 2},
      {"before the start, within", -0.5 * tol, 0, 2, 0, 1, 0, 1, -0.5 * tol, 2},
      {"before the start, held to it", -1.5 * tol, 0, 2, 0, 1, 0, 1, -tol, 2},
      {"beyond the end, held to it, against", 3 + 1.5 * tol, 0, 1, 0, -1, 0, 1, 3 + tol, 1},
      {"too far before the start", -3 * tol, 0, 2, 0, 1, -1, -1, -tol, 3 + tol},
      {"one point twice", 1, 0, 1, 0, 1, -1, -1, -tol, 3 + tol},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KELSetOfSurParams on1, on2;
    on1.SetNumberOfPoints(2);
    on2.SetNumberOfPoints(2);
    on1.SetPoint(KELSurParam(c.X1, c.Off1 * tol), 1);
    on1.SetPoint(KELSurParam(c.X2, c.Off2 * tol), 2);
    on2.SetPoint(KELSurParam(c.X1, 0), 1);
    on2.SetPoint(KELSurParam(c.X2, 0), 2);
    Op<KELIntersection> op(KELCreateIntersection(F(), _Config, xy, xz, 1));
    op->SetStartPoints(on1, on2);
    op->SetOrientations(c.Orientation, static_cast<short>(-c.Orientation));
    ASSERT_EQ(op->Run(), 0);
    ASSERT_EQ(op->GetNumberOfCurves(), 1);
    int low = -2, high = -2;
    ASSERT_TRUE(op->GetCurveStatus(1, low, high));
    EXPECT_EQ(low, c.Low);
    EXPECT_EQ(high, c.High);
    KELEdgeCurve* curve = op->GetCurve(1);
    KELCrvLimits limits;
    curve->GetLimits(limits);
    const KELMathPoint from = curve->EvalPoint(limits.GetLowValue()), to = curve->EvalPoint(limits.GetHighValue());
    EXPECT_NEAR(from.DistanceTo({c.From, 0, 0}), 0.0, 1e-14);
    EXPECT_NEAR(to.DistanceTo({c.To, 0, 0}), 0.0, 1e-14);
    // A parameter of the line is a length along it, signed by the orientation.
    EXPECT_NEAR(limits.GetHighValue() - limits.GetLowValue(), std::fabs(c.To - c.From), 1e-14);
    // The p-line on each plane runs between the same ends: x is u on both.
    for (KELPlane* plane : {xy, xz}) {
      KELPCurve* pline = curve->GetPCurve(plane);
      ASSERT_TRUE(pline);
      ASSERT_TRUE(pline->IsATypeOf(KELPYLTypeCode::PLine));
      short orientation = 0;
      curve->GetPCurve(plane, 1, &orientation);
      EXPECT_EQ(orientation, 1);
      KELSurParam a, b;
      pline->EvalOnSurface(KELCrvParam(pline->GetLimits().GetLowValue()), a);
      pline->EvalOnSurface(KELCrvParam(pline->GetLimits().GetHighValue()), b);
      EXPECT_NEAR(a.GetU(), c.From, 1e-14);
      EXPECT_NEAR(a.GetV(), 0.0, 1e-14);
      EXPECT_NEAR(b.GetU(), c.To, 1e-14);
      EXPECT_NEAR(b.GetV(), 0.0, 1e-14);
    }
  }
}

// Planes within 1e-10 of parallel give no curve: beside each other they do
// not meet, through each other they lie on each other.
TEST_F(PlanePairs, NearlyParallelPlanesAreRefused) {
  KELPlane* xy = Plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  struct Case {
    double Height, Tilt;
    bool Lying;
  } cases[] = {{0.0, 1e-11, true}, {1.0, 1e-11, false}, {0.0, 0.0, true}};
  for (const Case& c : cases) {
    Op<KELIntersection> op(KELCreateIntersection(F(), _Config, xy, Plane({0, 0, c.Height}, {1, 0, c.Tilt}, {0, 1, 0}), 1));
    ASSERT_EQ(op->Run(), 0);
    EXPECT_EQ(op->IsLyingOn(), c.Lying);
    EXPECT_EQ(op->GetNumberOfCurves(), 0);
  }
  Op<KELIntersection> tilted(KELCreateIntersection(F(), _Config, xy, Plane({0, 0, 0}, {1, 0, 1e-6}, {0, 1, 0}), 1));
  ASSERT_EQ(tilted->Run(), 0);
  EXPECT_EQ(tilted->GetNumberOfCurves(), 1) << "a slope of 1e-6 is no longer parallel";
}
}  // namespace
