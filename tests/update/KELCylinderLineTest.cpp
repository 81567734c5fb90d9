/*
 * Checks two solvers against roots worked out by hand: the crossings of a line with a limited
 * cylinder, and the box solver for a system of equations. The cylinder cases come from a table and
 * are checked twice, through the points returned and through the parameter pairs, which are mapped
 * back onto the cylinder. The box solver is given a small system through its Eval and EvalJacobian
 * overrides, and is run on several boxes and on invalid arguments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "KELCopilotCylinderLineIntersection.h"
#include "KELMathAxis.h"
#include "KELMathLine.h"
#include "KELMathSetOfPoints.h"
#include "KELTolerance.h"

namespace {
constexpr double KELPi = std::numbers::pi;
constexpr double KELPointTolerance = 1.0e-7;

struct CrossingCase {
  const char* Name;
  double Radius;
  // The first two are held in radians; the test multiplies them by Radius to get the lengths
  // passed to Solve. With radius 2, 0 to pi becomes 0 to 2 pi.
  double Limits[4];  // angular as lengths, then heights
  KELMathPoint Origin;
  KELMathVector Direction;
  int Count;
  KELMathPoint Points[2];  // in increasing angle
};

// The cylinder about z through the origin; closed forms of each crossing.
const CrossingCase KELCrossingCases[] = {
    {"parallel to the axis inside", 1.0, {0.0, 2.0 * KELPi, 0.0, 2.0}, {0.5, 0.0, 0.0}, {0.0, 0.0, 1.0}, 0, {}},
    {"through the axis", 1.0, {0.0, 2.0 * KELPi, 0.0, 2.0}, {-3.0, 0.0, 1.0}, {1.0, 0.0, 0.0}, 2,
     {{1.0, 0.0, 1.0}, {-1.0, 0.0, 1.0}}},
    {"through the axis, half the angles", 2.0, {0.0, KELPi, 0.0, 2.0}, {0.0, -3.0, 1.5}, {0.0, 1.0, 0.0}, 1,
     {{0.0, 2.0, 1.5}}},
    {"through the seam", 1.0, {0.0, 2.0 * KELPi, 0.0, 2.0}, {3.0, 0.0, 1.0}, {-1.0, 0.0, 0.0}, 2,
     {{1.0, 0.0, 1.0}, {-1.0, 0.0, 1.0}}},
    {"tangent", 1.0, {0.0, 2.0 * KELPi, 0.0, 2.0}, {-3.0, 1.0, 1.0}, {1.0, 0.0, 0.0}, 1, {{0.0, 1.0, 1.0}}},
    {"above the height limits", 1.0, {0.0, 2.0 * KELPi, 0.0, 2.0}, {-3.0, 0.0, 5.0}, {1.0, 0.0, 0.0}, 0, {}},
    {"oblique, scaled direction", 1.0, {0.0, 2.0 * KELPi, -5.0, 5.0}, {0.0, 0.0, 0.0}, {3.0, 0.0, 3.0}, 2,
     {{1.0, 0.0, 1.0}, {-1.0, 0.0, -1.0}}},
};

// A crossing on the seam, which has both angle 0 and angle 2 pi, and a tangent one must each come
// back once.
TEST(CylinderLineTest, CrossingsMatchClosedForms) {
  const KELTolerance tolerance;
  for (const CrossingCase& c : KELCrossingCases) {
    SCOPED_TRACE(c.Name);
    KELMathAxis axis;
    KELMathLine line(c.Origin, c.Direction);
    double limits[4] = {c.Limits[0] * c.Radius, c.Limits[1] * c.Radius, c.Limits[2], c.Limits[3]};
    KELCopilotCylinderLineIntersection system(axis, c.Radius, line, tolerance);
    double range[2] = {-1.0e20, 1.0e20};
    KELListValKELMathPoint points;
    // With no crossing Solve must set this to null; otherwise it returns an array that the caller
    // frees with delete[].
    double* parameters = reinterpret_cast<double*>(&points);  // must be replaced
    EXPECT_EQ(system.Solve(limits, range, points, parameters), 0);
    ASSERT_EQ(points.Size(), c.Count);
    if (c.Count == 0) {
      EXPECT_EQ(parameters, nullptr);
      continue;
    }
    ASSERT_NE(parameters, nullptr);
    for (int k = 0; k < c.Count; ++k) {
      // The point list counts from 1, the expected points and the parameters from 0.
      EXPECT_LT((points[k + 1] - c.Points[k]).GetNorm(), 1.0e-5) << k;
      // (r u, v) gives the same point on the cylinder.
      const double u = parameters[2 * k] / c.Radius, v = parameters[2 * k + 1];
      // In the radius 2 case the first parameter is 2 times pi/2, so u is pi/2 and the point is
      // (0, 2, 1.5).
      const KELMathPoint onCylinder(c.Radius * std::cos(u), c.Radius * std::sin(u), v);
      EXPECT_LT((onCylinder - c.Points[k]).GetNorm(), 1.0e-5) << k;
      EXPECT_GE(parameters[2 * k], limits[0] - KELPointTolerance);
      EXPECT_LE(parameters[2 * k], limits[1] + KELPointTolerance);
    }
    delete[] parameters;
  }
}

TEST(CylinderLineTest, ACylinderThinnerThanTheEpsilonIsNotSolved) {
  const KELTolerance tolerance;
  KELMathAxis axis;
  // The line meets the axis, so an empty answer comes from the radius and not from a miss.
  KELMathLine line(KELMathPoint(-3.0, 0.0, 0.0), KELMathVector(1.0, 0.0, 0.0));
  const double radius = 0.1 * tolerance.EpsgForLengthTest();
  KELCopilotCylinderLineIntersection system(axis, radius, line, tolerance);
  double limits[4] = {0.0, 2.0 * KELPi * radius, -1.0, 1.0}, range[2] = {-10.0, 10.0};
  KELListValKELMathPoint points;
  double sentinel = 0.0;
  // A stack address, so it must not be freed here. Unlike a solved case with no crossing, this one
  // leaves the pointer alone.
  double* parameters = &sentinel;
  EXPECT_EQ(system.Solve(limits, range, points, parameters), 0);
  EXPECT_EQ(points.Size(), 0);
  EXPECT_EQ(parameters, &sentinel) << "the array is not touched";
}

// The unit circle against the parabola y = x^2: two roots, at +-x.
class ParabolaCircle : public KELMathSystem {
 public:
  ParabolaCircle() : KELMathSystem(2, KELTolerance()) {}
  void Eval(const double* x, double* f) override {
    f[0] = x[0] * x[0] + x[1] * x[1] - 1.0;
    f[1] = x[1] - x[0] * x[0];
  }
  // Stored row by row: the derivatives of f[0] by x[0] and x[1], then those of f[1].
  void EvalJacobian(const double* x, double* j) override {
    j[0] = 2.0 * x[0], j[1] = 2.0 * x[1];
    j[2] = -2.0 * x[0], j[3] = 1.0;
  }
};

TEST(BoxSolverTest, FindsEveryRootInTheBoxOnce) {
  ParabolaCircle system;
  // Putting x^2 = y in the circle gives y^2 + y - 1 = 0, whose positive root is about 0.618; x is
  // then about 0.786 on either side.
  const double y = 0.5 * (std::sqrt(5.0) - 1.0), x = std::sqrt(y);
  // The full box holds both roots, the right half one, and the part with y up to 0 none.
  struct {
    double Low[2], High[2];
    int Count;
  } boxes[] = {{{-2.0, -2.0}, {2.0, 2.0}, 2}, {{0.0, -2.0}, {2.0, 2.0}, 1}, {{-2.0, -2.0}, {2.0, 0.0}, 0}};
  for (const auto& b : boxes) {
    KELMathSetOfPoints roots(2);
    EXPECT_EQ(system.Solve(b.Low, b.High, roots), 0);
    ASSERT_EQ(roots.GetNumberOfPoints(), b.Count);
    for (int k = 0; k < b.Count; ++k) {
      // The order of the two roots is left open, so only the size of x is compared.
      EXPECT_NEAR(std::fabs(roots.GetPoint(k)[0]), x, 1.0e-9);
      EXPECT_NEAR(roots.GetPoint(k)[1], y, 1.0e-9);
    }
  }
  const double bad[2] = {1.0, 0.0}, high[2] = {0.0, 1.0};
  KELMathSetOfPoints roots(2), wrong(3);
  EXPECT_EQ(system.Solve(bad, high, roots), 1) << "reversed limits";
  EXPECT_EQ(system.Solve(high, high, wrong), 1) << "a set of another dimension";
}
}  // namespace
