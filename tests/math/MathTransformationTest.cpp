// Transformations of 1, 2 and 3 dimensions: composition, inversion and the
// recognition of rotations, scalings and similitudes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KELMathTransformation.h"
#include "KELMathTransformation1D.h"
#include "KELMathTransformation2D.h"
#include "KELPYLnull.h"

namespace {

// Builds transformations whose effect is known and checks them mostly by what they do to points,
// not by their coefficients. The 3D tests draw on the helpers of this namespace: Rotation makes
// reference rotations independently of IsRotation, and Invertibles feeds both the inverse and the
// product tests. Refusals are checked together with the state they leave behind, so outputs are
// often preset to values that a success would overwrite. The 2D and 1D classes get the same
// treatment on a smaller scale.
constexpr double Eps = 1e-9;

void ExpectNear(const KELMathPoint& iA, const KELMathPoint& iB, double iEps = Eps) {
  EXPECT_NEAR(iA.DistanceTo(iB), 0.0, iEps) << "(" << iA.GetX() << "," << iA.GetY() << "," << iA.GetZ()
                                             << ") vs (" << iB.GetX() << "," << iB.GetY() << "," << iB.GetZ() << ")";
}

// Rotation of angle about the line through a point along a direction (Rodrigues).
KELMathTransformation Rotation(const KELMathPoint& iPoint, KELMathVector iAxis, double iAngle) {
  // The matrix below holds only for a unit axis, and callers pass directions such as (1, 1, 0).
  // The axis is taken by value, so the caller's vector keeps its length.
  iAxis.Normalize();
  const double c = std::cos(iAngle), s = std::sin(iAngle);
  const double x = iAxis.GetX(), y = iAxis.GetY(), z = iAxis.GetZ();
  const KELMath3x3Matrix m(c + x * x * (1 - c), x * y * (1 - c) - z * s, x * z * (1 - c) + y * s,
                           y * x * (1 - c) + z * s, c + y * y * (1 - c), y * z * (1 - c) - x * s,
                           z * x * (1 - c) - y * s, z * y * (1 - c) + x * s, c + z * z * (1 - c));
  const KELMathVector o = iPoint - KELMathPoint();
  // This translation makes the point o fixed, since m * o + (o - m * o) = o. For the half turn
  // about (0, 5, 0), m * o is (0, -5, 0) and the translation is (0, 10, 0).
  return KELMathTransformation(m, o - m * o);
}

struct NamedTransformation {
  const char* Name;
  KELMathTransformation T;
};

// Every entry must have an inverse, because the round trip test asserts it. The product test pairs
// each entry with each, itself included, so one new entry adds many combinations.
std::vector<NamedTransformation> Invertibles() {
  // The rows (2, 1, 0), (0, 3, 1), (1, 0, 4) have determinant 25, so this map can be inverted
  // although it keeps neither lengths nor angles.
  const double affine[12] = {2, 1, 0, 0, 3, 1, 1, 0, 4, 5, -6, 7};
  return {
      {"identity", KELMathTransformation()},
      {"translation", KELMathTransformation(KELMathVector(10, -20, 30))},
      {"rotation", Rotation(KELMathPoint(1, 2, 3), KELMathVector(1, 1, 0), 0.7)},
      {"half turn", Rotation(KELMathPoint(0, 5, 0), KELMathVector(0, 0, 1), KELMathPI)},
      {"scaling", KELMathTransformation(KELMathPoint(4, 4, 4), 2.5)},
      {"affine", KELMathTransformation(affine)},
  };
}

// The origin shows the translation part alone, while the far point magnifies errors in the matrix
// part.
const KELMathPoint Probes[] = {KELMathPoint(0, 0, 0), KELMathPoint(1, -2, 3), KELMathPoint(1000, 250, -75)};

}  // namespace

TEST(MathTransformation, InverseRoundTripsEveryKind) {
  for (const auto& [name, t] : Invertibles()) {
    SCOPED_TRACE(name);
    KELMathTransformation inverse;
    // A failed inversion leaves its output as it was, so going on would only test the identity.
    // The assertion ends the whole test, not just this kind.
    ASSERT_EQ(t.ComputeInverse(inverse), S_OK);
    EXPECT_TRUE((t * inverse).IsIdentity());
    EXPECT_TRUE((inverse * t).IsIdentity());
    // The tolerance grows with the distance from the origin: about 1e-9 for the first probe and
    // 1e-6 for the last, which lies some 1033 away.
    for (const KELMathPoint& p : Probes) ExpectNear(inverse * (t * p), p, 1e-9 * (1 + p.DistanceTo(KELMathPoint())));
  }
}

TEST(MathTransformation, ProductAppliesRightFactorFirst) {
  const auto all = Invertibles();
  for (const auto& a : all)
    for (const auto& b : all) {
      SCOPED_TRACE(std::string(a.Name) + " * " + b.Name);
      for (const KELMathPoint& p : Probes) ExpectNear((a.T * b.T) * p, a.T * (b.T * p), 1e-8);
    }
}

TEST(MathTransformation, CoefficientsAreMatrixRowsThenTranslation) {
  const double coefs[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const KELMathTransformation t(coefs);
  // The point (1, 0, 0) picks out the first matrix column, 1, 4, 7, and gives (11, 15, 19).
  // Coefficients read column by column would give (11, 13, 15) instead.
  ExpectNear(t * KELMathPoint(1, 0, 0), KELMathPoint(1 + 10, 4 + 11, 7 + 12));
  double back[12];
  t.GetCoef(back);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(back[i], coefs[i]);
  // The cast gives the null pointer the type of the coefficient constructor, which takes null as
  // the identity.
  EXPECT_TRUE(KELMathTransformation(static_cast<const double*>(nullptr)).IsIdentity());
}

TEST(MathTransformation, SingularMatrixHasNoInverse) {
  // The third matrix row is zero, so every point lands on z = 3 and points that differ only in z
  // can't be told apart again.
  const double flat[12] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 3};
  const KELMathTransformation t(flat);
  // Preset to a translation that is easy to recognise, so that any write by the failing call would
  // show.
  KELMathTransformation untouched(KELMathVector(7, 7, 7));
  EXPECT_EQ(t.ComputeInverse(untouched), E_FAIL);
  ExpectNear(untouched * KELMathPoint(), KELMathPoint(7, 7, 7));
}

TEST(MathTransformation, RotationAxisAndAngleAreRecovered) {
  // The angles close to 0 and pi are the delicate ones. Near pi the sine vanishes, and with it the
  // antisymmetric part of the matrix that otherwise gives the axis; at 1e-6, 1 - cos is only about
  // 5e-13.
  struct Case {
    KELMathPoint Point;
    KELMathVector Axis;
    double Angle;
  } cases[] = {
      {KELMathPoint(0, 0, 0), KELMathVector(0, 0, 1), 0.3},
      {KELMathPoint(1, 2, 3), KELMathVector(1, 1, 1), 2.0},
      {KELMathPoint(-5, 0, 2), KELMathVector(0, 1, 0), KELMathPI},
      {KELMathPoint(3, 3, 0), KELMathVector(1, -2, 0.5), KELMathPI - 1e-7},
      {KELMathPoint(0, 7, 0), KELMathVector(1, 0, 0), 1e-6},
      // An angle beyond pi is found as the opposite rotation.
      {KELMathPoint(2, 0, 0), KELMathVector(0, 0, 1), 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Angle);
    const KELMathTransformation t = Rotation(c.Point, c.Axis, c.Angle);
    double angle = 0.0;
    // The origin found may differ from c.Point, as any point of the axis describes the same line.
    // For the point (1, 2, 3) and axis (1, 1, 1) it is (-1, 0, 1).
    KELMathLine axis;
    ASSERT_TRUE(t.IsRotation(0.0, angle, axis));
    // The found axis is a fixed line and the found rotation is t itself.
    ExpectNear(t * axis.GetOrigin(), axis.GetOrigin(), 1e-8);
    // Axis and angle are not compared with the input directly, because two pairs can describe one
    // rotation: 4.0 about z comes back as about 2.283 about -z, and at pi both directions are
    // right.
    ExpectNear(Rotation(axis.GetOrigin(), axis.GetDirection(), angle) * KELMathPoint(1, 1, 1),
               t * KELMathPoint(1, 1, 1), 1e-8);
    EXPECT_GT(angle, 0.0);
    EXPECT_LE(angle, KELMathPI);
    EXPECT_NEAR(axis.GetDirection().GetNorm(), 1.0, 1e-12);
    // Its point is the fixed point nearest the origin.
    EXPECT_NEAR((axis.GetOrigin() - KELMathPoint()) * axis.GetDirection(), 0.0, 1e-8);
  }
}

TEST(MathTransformation, NonRotationsAreRefused) {
  // This keeps all lengths just as a rotation does; only its determinant of -1 tells it apart.
  const double reflection[12] = {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0};
  const NamedTransformation cases[] = {
      {"identity", KELMathTransformation()},
      {"translation", KELMathTransformation(KELMathVector(1, 0, 0))},
      {"scaling", KELMathTransformation(KELMathPoint(), 2.0)},
      {"reflection", KELMathTransformation(reflection)},
      // A screw: the translation along the axis leaves no fixed point.
      {"screw", KELMathTransformation(KELMathVector(0, 0, 0.5)) * Rotation(KELMathPoint(), KELMathK, 1.0)},
  };
  for (const auto& [name, t] : cases) EXPECT_FALSE(t.IsRotation(1e-3)) << name;
  // Within the tolerance the screw counts as a rotation.
  EXPECT_TRUE((KELMathTransformation(KELMathVector(0, 0, 1e-4)) * Rotation(KELMathPoint(), KELMathK, 1.0))
                  .IsRotation(1e-3));
}

TEST(MathTransformation, ScalingCentreAndFactor) {
  // Preset to values that are not the answer, so that a match proves they were written.
  KELMathPoint centre(9, 9, 9);
  double factor = 7.0;
  // Scaling by f about c has the translation (1 - f) * c, here (0.5, -1, 1.5), from which the
  // centre follows on division by 0.5. With factor 1 that division has no answer.
  ASSERT_TRUE(KELMathTransformation(KELMathPoint(1, -2, 3), 0.5).IsScaling(centre, factor));
  ExpectNear(centre, KELMathPoint(1, -2, 3));
  EXPECT_NEAR(factor, 0.5, 1e-15);
  // The identity is the scaling of factor 1 and leaves the outputs alone.
  centre = KELMathPoint(9, 9, 9);
  factor = 7.0;
  EXPECT_TRUE(KELMathTransformation().IsScaling(centre, factor));
  EXPECT_EQ(factor, 7.0);
  // The matrix is that of factor 1, but a translation moves every point and so has no centre.
  EXPECT_FALSE(KELMathTransformation(KELMathVector(1, 0, 0)).IsScaling(centre, factor));
  EXPECT_FALSE(Rotation(KELMathPoint(), KELMathK, 1.0).IsScaling(centre, factor));
}

TEST(MathTransformation, SimilitudesKeepAngles) {
  // Sends the y direction to (1, 1, 0) and leaves x alone, so a right angle becomes 45 degrees.
  const double shear[12] = {1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_TRUE((KELMathTransformation(KELMathPoint(1, 1, 1), 3.0) * Rotation(KELMathPoint(), KELMathVector(1, 2, 3), 1.1))
                  .IsSimilitude());
  EXPECT_FALSE(KELMathTransformation(shear).IsSimilitude());
  // Factor 0 draws everything into one point, where no angle is left to keep.
  EXPECT_FALSE(KELMathTransformation(KELMathPoint(), 0.0).IsSimilitude());
}

TEST(MathTransformation, FrameOntoFrame) {
  const KELMathAxis from(KELMathPoint(1, 2, 3), KELMathVector(0, 1, 0), KELMathVector(-1, 0, 0), KELMathVector(0, 0, 1));
  const KELMathAxis to(KELMathPoint(-4, 0, 8), KELMathVector(0, 0, 1), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  KELMathTransformation t;
  ASSERT_EQ(t.Set(from, to), S_OK);
  ExpectNear(t * from.GetOrigin(), to.GetOrigin());
  // In numbers, (1, 3, 3) must go to (-4, 0, 9).
  ExpectNear(t * (from.GetOrigin() + from.GetFirstDirection()), to.GetOrigin() + to.GetFirstDirection());
  ExpectNear(t * (from.GetOrigin() + from.GetThirdDirection()), to.GetOrigin() + to.GetThirdDirection());
  // The first two directions coincide, and no map can send one vector to two different directions
  // of the target frame.
  const KELMathAxis flat(KELMathPoint(), KELMathVector(1, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 0, 1));
  EXPECT_EQ(t.Set(flat, to), E_FAIL);
}

TEST(MathTransformation, ImagesOfLinesAndPlanes) {
  const KELMathTransformation t = Rotation(KELMathPoint(0, 0, 1), KELMathVector(1, 0, 0), KELMathPI / 2);
  const KELMathPlane image = t * KELMathPlane();
  // The xy plane turned about the line y = 0, z = 1 is the plane y = 1... through (0, 1, 1).
  EXPECT_NEAR(image.DistanceTo(KELMathPoint(5, 1, -3)), 0.0, Eps);
  // The sign of the normal is left open; only the direction of its line matters here.
  EXPECT_NEAR(std::fabs(image.GetNormal().GetY()), 1.0, Eps);
  const KELMathLine line = t * KELMathLine(KELMathPoint(0, 0, 0), KELMathPoint(0, 2, 0));
  // The parameter survives the transformation: 1.0 is the second defining point, at distance 2
  // from the first, so the direction isn't reduced to unit length.
  ExpectNear(line.EvalPoint(1.0), t * KELMathPoint(0, 2, 0));
  // A flattening image keeps the old frame at the image origin and reports it.
  const double flat[12] = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 5};
  // Must be alive before the product is formed, as it counts the soft asserts raised from here on.
  // The matrix drops y, so the image of the xy plane is only a line.
  KELPYLnullCounter softAsserts;
  const KELMathPlane degenerate = KELMathTransformation(flat) * KELMathPlane();
  EXPECT_EQ(softAsserts.Count(), 1);
  ExpectNear(degenerate.GetOrigin(), KELMathPoint(0, 0, 5));
}

TEST(MathTransformation2D, ThreePointPairsAndInverse) {
  const KELMathPoint2D source[3] = {{0, 0}, {1, 0}, {0, 1}};
  const KELMathPoint2D target[3] = {{5, 5}, {7, 6}, {4, 8}};
  // Three pairs fix the six coefficients: the image of (0, 0) is the translation (5, 5), and the
  // differences to it give the columns (2, 1) and (-1, 3). So x' = 2x - y + 5 and y' = x + 3y + 5.
  const KELMathTransformation2D t(source, target);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR((t * source[i]).DistanceTo(target[i]), 0.0, Eps);
  KELMathTransformation2D inverse;
  ASSERT_EQ(t.ComputeInverse(inverse), S_OK);
  EXPECT_TRUE((inverse * t).IsIdentity());
  // RightMultiply changes its object, and t is still needed for the coefficients below.
  KELMathTransformation2D right = t;
  right.RightMultiply(inverse);
  EXPECT_TRUE(right.IsIdentity());
  // Coefficients a, b, c, d, e, f: x' = a x + b y + e, y' = c x + d y + f.
  double c[6];
  t.GetCoef(c);
  const KELMathPoint2D p(2, 3);
  // With p = (2, 3) the image is (6, 16).
  EXPECT_NEAR((t * p).GetX(), c[0] * 2 + c[1] * 3 + c[4], Eps);
  EXPECT_NEAR((t * p).GetY(), c[2] * 2 + c[3] * 3 + c[5], Eps);

  // Points on one line fix no transformation of the plane. Here the third image would have to be
  // (9, 7), but the target says (4, 8).
  const KELMathPoint2D aligned[3] = {{0, 0}, {1, 1}, {2, 2}};
  KELMathTransformation2D untouched(KELMathVector2D(1, 0));
  KELPYLnullCounter softAsserts;
  EXPECT_EQ(untouched.Set(aligned, target), E_FAIL);
  EXPECT_EQ(softAsserts.Count(), 1);
  // The earlier translation by (1, 0) must still be there exactly, hence the tolerance of zero.
  EXPECT_NEAR((untouched * KELMathPoint2D()).GetX(), 1.0, 0.0);
}

TEST(MathTransformation2D, AxesDiagonalAndSimilitude) {
  const KELMathAxis2D from(KELMathPoint2D(1, 1), KELMathVector2D(1, 0), KELMathVector2D(0, 1));
  const KELMathAxis2D to(KELMathPoint2D(0, 3), KELMathVector2D(0, 1), KELMathVector2D(-1, 0));
  const KELMathTransformation2D t(from, to);
  // The point is the first frame's origin plus its first direction, so it must land on (0, 3) +
  // (0, 1).
  EXPECT_NEAR((t * KELMathPoint2D(2, 1)).DistanceTo(KELMathPoint2D(0, 4)), 0.0, Eps);
  EXPECT_TRUE(t.IsSimilitude());
  // Two numbers make a diagonal matrix: (1, 1) goes to (2, 3) and then, with the translation, to
  // (3, 4). Unequal factors bend angles.
  const KELMathTransformation2D stretch(KELMath2x2Matrix(2.0, 3.0), KELMathVector2D(1, 1));
  EXPECT_FALSE(stretch.IsSimilitude());
  EXPECT_NEAR((stretch * KELMathPoint2D(1, 1)).DistanceTo(KELMathPoint2D(3, 4)), 0.0, Eps);
}

TEST(MathTransformation1D, TwoPairsAndComposition) {
  // The arguments are source, target, source, target. The slope is (20 - 10) / (3 - 1) = 5 and the
  // offset 5.
  const KELMathTransformation1D t(1.0, 10.0, 3.0, 20.0);
  EXPECT_DOUBLE_EQ(t(1.0), 10.0);
  EXPECT_DOUBLE_EQ(t(3.0), 20.0);
  KELMathTransformation1D inverse;
  ASSERT_EQ(t.ComputeInverse(inverse), S_OK);
  EXPECT_TRUE((inverse * t).IsIdentity());
  KELPYLnullCounter softAsserts;
  // Equal sources would mean a slope divided by zero. A constructor has no result to return, so
  // the failure shows as a soft assert, and the first pair is still honoured.
  const KELMathTransformation1D degenerate(2.0, 5.0, 2.0, 9.0);
  EXPECT_EQ(softAsserts.Count(), 1);
  EXPECT_DOUBLE_EQ(degenerate(2.0), 5.0);
}
