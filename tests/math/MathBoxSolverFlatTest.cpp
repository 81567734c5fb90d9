// The box solver on a box of zero width in one variable, as the box of a
// planar arc is: the roots lying in that plane are found.
#include <gtest/gtest.h>

#include <cmath>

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
