// The nearest point on a plane: the short way taken for planes must answer,
// bit for bit, what OCCT's general point projection answers on the same
// surface (edge curves and loop orientations are computed through it, and
// their bytes must not move), and the closed form on a unit plane.
#include <gtest/gtest.h>

#include <Extrema_ExtPC.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_Line.hxx>

#include <cmath>
#include <utility>
#include <vector>

#include "KELCylinder.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELOperatorsTestSupport.h"
#include "KELPlane.h"
#include "KELGeomOpOcct.h"
#include "KELSurLimits.h"
#include "KELSurface.h"
#include "occt/KELOcctGeometry.h"

namespace {
using GeomOpPlaneProjection = KELOperatorsTest;

struct PlaneRow {
  const char* Name;
  double Origin[3], First[3], Second[3];
};

// Takes the points up to 0.37 off the plane, leaves those 12.5 and more.
constexpr double KELInversionTolerance = 1.0;

const PlaneRow KELPlanes[] = {
    {"unit", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    {"moved and turned", {2, -1, 4}, {0.6, 0, -0.8}, {0, 1, 0}},
    {"skew, long first direction", {-3, 0.5, 7}, {2, 1, 0}, {0, 0.3, 3}},
    {"far away", {1e5, -2e5, 3e4}, {0, 0, 1}, {1, 1, 0}},
};

TEST_F(GeomOpPlaneProjection, AnswersWhatTheGeneralProjectionAnswers) {
  for (const PlaneRow& row : KELPlanes) {
    SCOPED_TRACE(row.Name);
    const KELMathPlane math(KELMathPoint(row.Origin[0], row.Origin[1], row.Origin[2]),
                            KELMathVector(row.First[0], row.First[1], row.First[2]),
                            KELMathVector(row.Second[0], row.Second[1], row.Second[2]));
    KELPlane* plane = _Factory->CreatePlane(math);
    ASSERT_NE(plane, nullptr);
    const KELOcctSurface* occt = plane->GetOcctSurface();
    ASSERT_NE(occt, nullptr);
    for (int i = -3; i <= 3; ++i)
      for (int j = -2; j <= 2; ++j)
        for (double h : {0.0, 1e-9, -0.37, 12.5, -4e3}) {
          const KELMathPoint p(row.Origin[0] + 1.3 * i + 0.1 * j, row.Origin[1] - 0.7 * j + h,
                               row.Origin[2] + 0.25 * i * j - h);
          KELSurParam uv;
          double distance = -1.0;
          ASSERT_TRUE(KELGeomOpOcct::NearestOnSurface(plane, p, uv, nullptr, &distance));
          GeomAPI_ProjectPointOnSurf general(KELToOcct(p), occt->Surface);
          ASSERT_TRUE(general.IsDone());
          ASSERT_GE(general.NbPoints(), 1);
          double u = 0.0, v = 0.0;
          general.LowerDistanceParameters(u, v);
          EXPECT_EQ(uv.GetU(), u / occt->UScale);
          EXPECT_EQ(uv.GetV(), v / occt->VScale);
          EXPECT_EQ(distance, general.LowerDistance());
          // The foot taken from the plane's frame, as the plane pairs take it.
          KELGeomOpOcct::PlaneFrame frame;
          ASSERT_TRUE(KELGeomOpOcct::GetPlaneFrame(plane, frame));
          double fu = 0.0, fv = 0.0;
          KELGeomOpOcct::PlaneFoot(frame, p, fu, fv);
          EXPECT_EQ(fu, u / occt->UScale);
          EXPECT_EQ(fv, v / occt->VScale);
          // The inversion within a tolerance keeps the solutions no farther.
          std::vector<KELSurParam> inverted;
          KELGeomOpOcct::InvertOnSurface(plane, p, KELSurLimits(-1e6, -1e6, 1e6, 1e6), KELInversionTolerance, inverted);
          std::vector<std::pair<double, double>> expected;
          for (int k = 1; k <= general.NbPoints(); ++k)
            if (general.Distance(k) <= KELInversionTolerance) {
              general.Parameters(k, u, v);
              expected.push_back({u / occt->UScale, v / occt->VScale});
            }
          ASSERT_EQ(inverted.size(), expected.size());
          for (size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(inverted[k].GetU(), expected[k].first);
            EXPECT_EQ(inverted[k].GetV(), expected[k].second);
          }
        }
  }
}

TEST_F(GeomOpPlaneProjection, OnlyPlanesHaveAPlaneFrame) {
  KELGeomOpOcct::PlaneFrame frame;
  EXPECT_FALSE(KELGeomOpOcct::GetPlaneFrame(nullptr, frame));
  KELSurface* cylinder = _Factory->CreateCylinder(KELMathAxis(), 2.0, 0.0, 1.0, 0.0, 3.0);
  ASSERT_NE(cylinder, nullptr);
  EXPECT_FALSE(KELGeomOpOcct::GetPlaneFrame(cylinder, frame));
}

// The foot of a point on a stretch of line: the short way must find what
// OCCT's point-curve extremum finds on the trimmed line, bit for bit (the
// ends of the edges of two planes are these parameters), and nothing where
// it finds nothing.
TEST_F(GeomOpPlaneProjection, FootOnALineIsTheExtremumOnTheTrimmedLine) {
  struct LineRow {
    const char* Name;
    double Origin[3], Direction[3], Low, High;
  } const lines[] = {
      {"x axis", {0, 0, 0}, {1, 0, 0}, -2.0, 5.0},
      {"skew, short stretch", {3, -1, 2}, {1, 2, -0.5}, 0.1, 0.3},
      {"far away, reversed", {1e4, -2e4, 5e3}, {-0.3, 0.1, 0.9}, -7.5, -1.25},
  };
  const double tolerances[] = {1e-6, 1e-3};
  // Along the line: inside, at the ends, within and beyond OCCT's confusion
  // (1e-7) of them, far beyond.
  const double alongs[] = {0.0, 0.5, 1.0, -0.4e-7, -1.6e-7, 1.0 + 0.6e-7, 1.0 + 3e-7, -2.0, 3.0};
  // Across it, in tolerances: on it, within, at the border, beyond.
  const double acrosses[] = {0.0, 0.5, 0.999999, 1.000001, 4.0};
  for (const LineRow& row : lines) {
    SCOPED_TRACE(row.Name);
    const gp_Lin line(gp_Pnt(row.Origin[0], row.Origin[1], row.Origin[2]),
                      gp_Dir(row.Direction[0], row.Direction[1], row.Direction[2]));
    // A unit direction across the line.
    const gp_Dir across = line.Direction().Crossed(std::fabs(line.Direction().Z()) < 0.9 ? gp::DZ() : gp::DX());
    Handle(Geom_Line) curve = new Geom_Line(line);
    for (double tolerance : tolerances)
      for (double along : alongs)
        for (double off : acrosses) {
          const double s = along >= 0.0 && along <= 1.0 ? row.Low + along * (row.High - row.Low)
                           : along < 0.0 ? row.Low + along : row.High + (along - 1.0);
          const gp_Pnt onLine = line.Location().Translated(s * gp_Vec(line.Direction()));
          const gp_Pnt point = onLine.Translated(off * tolerance * gp_Vec(across));
          SCOPED_TRACE(testing::Message() << "tolerance " << tolerance << " along " << along << " off " << off);
          GeomAdaptor_Curve adaptor(curve, row.Low, row.High);
          Extrema_ExtPC extrema(point, adaptor, 1e-12);
          bool expected = false;
          double expectedParam = 0.0;
          if (extrema.IsDone())
            for (int e = 1; e <= extrema.NbExt(); ++e)
              if (extrema.SquareDistance(e) <= tolerance * tolerance) {
                ASSERT_FALSE(expected) << "one foot only";
                expected = true;
                expectedParam = extrema.Point(e).Parameter();
              }
          double param = -1.0;
          ASSERT_EQ(KELGeomOpOcct::FootOnLine(line, row.Low, row.High, KELFromOcct(point), tolerance, param), expected);
          if (expected) {
            EXPECT_EQ(param, expectedParam);
          }
        }
  }
}

// On a closed surface a point near the seam is found on both sides of the
// box, the copy just outside the box (within the tolerance) held to its
// border: a cylinder of radius 2, U a length over [0, 4 pi].
TEST_F(GeomOpPlaneProjection, InversionNearASeamGivesBothCopiesHeldToTheBox) {
  const double r = 2.0, pi = 3.14159265358979323846;
  KELCylinder* cylinder = _Factory->CreateCylinder(KELMathAxis(), r, -5.0, 5.0, 0.0, 2.0 * pi);
  ASSERT_NE(cylinder, nullptr);
  const KELSurLimits box = cylinder->GetLimits();
  ASSERT_EQ(box.GetULow(), 0.0);
  const double angle = -1e-5;  // just before the seam, 2e-5 along U
  std::vector<KELSurParam> found;
  KELGeomOpOcct::InvertOnSurface(cylinder, KELMathPoint(r * std::cos(angle), r * std::sin(angle), 1.0), box, 1e-3,
                                 found);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].GetU(), box.GetULow()) << "the copy before the box is held to it";
  EXPECT_NEAR(found[1].GetU(), box.GetUHigh() + r * angle, 1e-12);
  for (const KELSurParam& uv : found) EXPECT_NEAR(uv.GetV(), 1.0, 1e-12);
}

TEST_F(GeomOpPlaneProjection, UnitPlaneClosedForm) {
  KELPlane* plane = _Factory->CreatePlane(KELMathPlane(KELMathPoint(), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)));
  KELSurParam uv;
  double distance = 0.0;
  ASSERT_TRUE(KELGeomOpOcct::NearestOnSurface(plane, KELMathPoint(1.5, -2.25, -3), uv, nullptr, &distance));
  EXPECT_NEAR(uv.GetU(), 1.5, 1e-15);
  EXPECT_NEAR(uv.GetV(), -2.25, 1e-15);
  EXPECT_NEAR(distance, 3.0, 1e-15);
}
}  // namespace
