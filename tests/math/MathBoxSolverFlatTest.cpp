// The box solver on a box of zero width in one variable, as the box of a
// planar arc is: the roots lying in that plane are found.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "KELMathSetOfPoints.h"
#include "KELMathSystem.h"

namespace {
// x^2 + y^2 = 1, x = y / 2 ... as the unit circle meeting a line, and
// z = c: the roots are (±1/√5, ±2/√5, c).
class CircleLineInPlane : public KELMathSystem {
 public:
  explicit CircleLineInPlane(double iZ) : KELMathSystem(3, KELTolerance()), _Z(iZ) {}
  void Eval(const double* x, double* f) override {
    f[0] = x[0] * x[0] + x[1] * x[1] - 1.0;
    f[1] = 2.0 * x[0] - x[1];
    f[2] = x[2] - _Z;
  }
  void EvalJacobian(const double* x, double* j) override {
    const double rows[9] = {2 * x[0], 2 * x[1], 0, 2, -1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) j[i] = rows[i];
  }

 private:
  double _Z;
};
}  // namespace

TEST(MathBoxSolverFlat, FindsRootsInABoxFlatInOneVariable) {
  const double s = 1.0 / std::sqrt(5.0);
  for (double z : {0.0, 7.25}) {
    SCOPED_TRACE(z);
    CircleLineInPlane system(z);
    KELMathAttributeList easy;
    easy.Add("EasySolver", 1);
    const double low[3] = {-2, -2, z}, high[3] = {2, 2, z};
    KELMathSetOfPoints roots(3);
    EXPECT_EQ(system.Solve(low, high, roots, &easy), 0);
    ASSERT_EQ(roots.GetNumberOfPoints(), 2);
    // In increasing order of the first variable.
    EXPECT_NEAR(roots.GetPoint(0)[0], -s, 1e-9);
    EXPECT_NEAR(roots.GetPoint(0)[1], -2 * s, 1e-9);
    EXPECT_NEAR(roots.GetPoint(1)[0], s, 1e-9);
    EXPECT_NEAR(roots.GetPoint(1)[1], 2 * s, 1e-9);
    EXPECT_EQ(roots.GetPoint(1)[2], z);
    // The flat box beside the plane holds none.
    const double lowAbove[3] = {-2, -2, z + 1}, highAbove[3] = {2, 2, z + 1};
    KELMathSetOfPoints none(3);
    EXPECT_EQ(system.Solve(lowAbove, highAbove, none, &easy), 0);
    EXPECT_EQ(none.GetNumberOfPoints(), 0);
  }
}

namespace {
// Two equations in (x, y) given as functions, for the table below.
class Plane2 : public KELMathSystem {
 public:
  using Equations = void (*)(const double* x, double* f, double* j);
  explicit Plane2(Equations iEquations) : KELMathSystem(2, KELTolerance()), _Equations(iEquations) {}
  void Eval(const double* x, double* f) override {
    double j[4];
    _Equations(x, f, j);
  }
  void EvalJacobian(const double* x, double* j) override {
    double f[2];
    _Equations(x, f, j);
  }

 private:
  Equations _Equations;
};

// x^2 = 1/4, y = x^2: simple roots (-1/2, 1/4) and (1/2, 1/4).
void TwoSimple(const double* x, double* f, double* j) {
  f[0] = x[0] * x[0] - 0.25, f[1] = x[1] - x[0] * x[0];
  j[0] = 2 * x[0], j[1] = 0, j[2] = -2 * x[0], j[3] = 1;
}
// The unit circle and its tangent y = 1: one double root (0, 1).
void Tangent(const double* x, double* f, double* j) {
  f[0] = x[0] * x[0] + x[1] * x[1] - 1.0, f[1] = x[1] - 1.0;
  j[0] = 2 * x[0], j[1] = 2 * x[1], j[2] = 0, j[3] = 1;
}
// (x - 1/2)^2 = 0, y = -x: a double root (1/2, -1/2) with a Jacobian
// singular there.
void Double(const double* x, double* f, double* j) {
  f[0] = (x[0] - 0.5) * (x[0] - 0.5), f[1] = x[1] + x[0];
  j[0] = 2 * (x[0] - 0.5), j[1] = 0, j[2] = 1, j[3] = 1;
}
// (x - 0.3)(x - 0.5) = 0, y = 0: two roots a tenth of the box apart.
void Close(const double* x, double* f, double* j) {
  f[0] = (x[0] - 0.3) * (x[0] - 0.5), f[1] = x[1];
  j[0] = 2 * x[0] - 0.8, j[1] = 0, j[2] = 0, j[3] = 1;
}
// (x - 0.28)(x - 0.42) = 0 on the line through (0.28, 0) and (0.42, 0.1):
// two roots in one coarse box, the first on its side.
void CloseOnASide(const double* x, double* f, double* j) {
  const double slope = 0.1 / 0.14;
  f[0] = (x[0] - 0.28) * (x[0] - 0.42), f[1] = x[1] - slope * (x[0] - 0.28);
  j[0] = 2 * x[0] - 0.7, j[1] = 0, j[2] = -slope, j[3] = 1;
}
}  // namespace

TEST(MathBoxSolverRoots, RootsOnAndNearTheSidesAndDoubleRoots) {
  const double a = 1e-7, b = 1e-6;
  struct Case {
    const char* Name;
    Plane2::Equations Equations;
    double Low[2], High[2];
    std::vector<std::pair<double, double>> Roots;  // in increasing x
  } cases[] = {
      {"both", TwoSimple, {-2, -2}, {2, 2}, {{-0.5, 0.25}, {0.5, 0.25}}},
      {"on the low side", TwoSimple, {0.5, -2}, {2, 2}, {{0.5, 0.25}}},
      {"on the high side", TwoSimple, {-2, -2}, {-0.5, 2}, {{-0.5, 0.25}}},
      {"at a corner", TwoSimple, {0.5, 0.25}, {2, 2}, {{0.5, 0.25}}},
      {"both near corners", TwoSimple, {-0.5 - a, 0}, {0.5 + a, 0.25 + a}, {{-0.5, 0.25}, {0.5, 0.25}}},
      {"just outside in x", TwoSimple, {0.5 + b, -2}, {2, 2}, {}},
      {"just outside in y", TwoSimple, {-2, 0.25 + b}, {2, 2}, {}},
      {"on the first cut", TwoSimple, {-1.5, -2}, {2.5, 2}, {{-0.5, 0.25}, {0.5, 0.25}}},
      {"in a tiny box", TwoSimple, {0.5 - 1e-4, 0.25 - 1e-4}, {0.5 + 1e-4, 0.25 + 1e-4}, {{0.5, 0.25}}},
      {"flat in y through a root", TwoSimple, {-2, 0.25}, {2, 0.25}, {{-0.5, 0.25}, {0.5, 0.25}}},
      {"tangent", Tangent, {-2, -2}, {2, 2}, {{0.0, 1.0}}},
      {"tangent on the side", Tangent, {-2, 1}, {2, 2}, {{0.0, 1.0}}},
      {"beside the tangent", Tangent, {0.1, -2}, {2, 2}, {}},
      {"double", Double, {-2, -2}, {2, 2}, {{0.5, -0.5}}},
      {"double on the side", Double, {0.5, -2}, {2, 2}, {{0.5, -0.5}}},
      {"close", Close, {-1, -1}, {1, 1}, {{0.3, 0.0}, {0.5, 0.0}}},
      {"close, one on a side", CloseOnASide, {-1, -1}, {1, 1}, {{0.28, 0.0}, {0.42, 0.1}}},
  };
  KELMathAttributeList easy;
  easy.Add("EasySolver", 1);
  for (const Case& c : cases) {
    const KELMathAttributeList* const settings[] = {nullptr, &easy};
    for (const KELMathAttributeList* attributes : settings) {
      SCOPED_TRACE(std::string(c.Name) + (attributes ? " (easy)" : ""));
      Plane2 system(c.Equations);
      KELMathSetOfPoints roots(2);
      EXPECT_EQ(system.Solve(c.Low, c.High, roots, attributes), 0);
      ASSERT_EQ(roots.GetNumberOfPoints(), static_cast<int>(c.Roots.size()));
      for (size_t k = 0; k < c.Roots.size(); ++k) {
        const double* p = roots.GetPoint(static_cast<int>(k));
        EXPECT_NEAR(p[0], c.Roots[k].first, 1e-7);
        EXPECT_NEAR(p[1], c.Roots[k].second, 1e-7);
        EXPECT_TRUE(p[0] >= c.Low[0] && p[0] <= c.High[0] && p[1] >= c.Low[1] && p[1] <= c.High[1]);
      }
    }
  }
}
