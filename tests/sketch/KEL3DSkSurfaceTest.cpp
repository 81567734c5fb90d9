/*
 * Checks how sketch planes compare with each other and how a sketch cylinder becomes a modeller
 * cylinder. A cylinder first collects limit and reference points, or is given a modeller cylinder;
 * CreatePYLObject then settles which one it stands on, and the tests read back its creation limits
 * and axis. The points must therefore be added before that call. Assertion counters are opened
 * just before the calls they watch, so that earlier setup does not count.
 */
#include <cmath>
#include <numbers>

#include "KEL3DSkCylinder.h"
#include "KEL3DSkFixture.h"
#include "KELCylinder.h"
#include "KELGeoFactory.h"
#include "KELListValKELMathPoint.h"
#include "KELMathAxis.h"
#include "KELPlane.h"

namespace {

constexpr double KELPi = std::numbers::pi;

// Helpers shared by the surface tests. They work on the fixture's _Sketch, so the sketch must
// exist before a cylinder is made or the margin is read.
class SurfaceTest : public SketchTest {
 protected:
  // The limits the modeller cylinder was made with: axial start, end,
  // angle start, end.
  std::array<double, 4> Limits(KEL3DSkCylinder* iCylinder) {
    // Starts at zero because the null check below is not fatal: with no modeller cylinder the test
    // is marked failed and the caller still gets four defined numbers.
    std::array<double, 4> limits{};
    KELCylinder* made = iCylinder->GetPYLCylinder();
    EXPECT_NE(made, nullptr);
    if (made) made->GetCreationLimits(limits.data());
    return limits;
  }
  // The amount by which computed axial limits are expected to reach beyond the points at both
  // ends. It is derived from the factory's resolution, so the expected values follow that setting.
  double Margin() const { return _Sketch->GetImplicitGeoFactory()->GetResolution(0) / 100.0; }
  KEL3DSkCylinder* ZCylinder(double iRadius) {
    KELMathPoint origin(0, 0, 0);
    KELMathVector axis(0, 0, 3);  // normalised by the cylinder
    return _Sketch->CreateCylinder(origin, axis, iRadius);
  }
  // A point at radius r, angle a from the x axis and height h.
  static KELMathPoint At(double iR, double iA, double iH) {
    return KELMathPoint(iR * std::cos(iA), iR * std::sin(iA), iH);
  }
  static KELListValKELMathPoint Points(std::initializer_list<KELMathPoint> iPoints) {
    KELListValKELMathPoint list;
    for (const KELMathPoint& p : iPoints) list.Append(p);
    return list;
  }
};

TEST_F(SurfaceTest, PlaneEquivalenceAndParallelism) {
  KEL3DSkPlane* z0 = Plane(KELMathPoint(0, 0, 0), {0, 0, 1});
  // The first direction cross the second, x cross y, gives +z. This plane thus faces the same way
  // as z0, one unit above it: parallel with orientation 1, but not equivalent.
  KELMathPlane* z1Math = new KELMathPlane(KELMathPoint(0, 0, 1), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  KEL3DSkPlane* z1 = _Sketch->CreatePlane(z1Math, 0, nullptr, 0, nullptr, nullptr);
  KEL3DSkPlane* x0 = Plane(KELMathPoint(0, 0, 0), {1, 0, 0});
  KEL3DSkCylinder* cylinder = ZCylinder(1.0);
  // Comparing different kinds of surface, or passing no orientation pointer, must give a plain
  // answer without raising an assertion.
  KELPYLnullCounter asserts;
  EXPECT_TRUE(z0->IsEquivalent(z0, nullptr));
  EXPECT_FALSE(z0->IsEquivalent(cylinder, nullptr));
  EXPECT_FALSE(cylinder->IsEquivalent(z0, nullptr));
  EXPECT_TRUE(cylinder->IsEquivalent(cylinder, nullptr));
  short orientation = 0;
  EXPECT_TRUE(z0->IsParallel(z1, &orientation));
  EXPECT_EQ(orientation, 1);
  EXPECT_FALSE(z0->IsEquivalent(z1, nullptr)) << "a distance above the tolerance";
  EXPECT_FALSE(z0->IsParallel(x0, nullptr));
  EXPECT_EQ(asserts.Count(), 0);
  // Flipped, the same plane answers the opposite orientation.
  KELMathPlane flipped(KELMathPoint(3, 4, 0), KELMathVector(0, 1, 0), KELMathVector(1, 0, 0));
  EXPECT_TRUE(z0->IsEquivalent(&flipped, nullptr, &orientation));
  EXPECT_EQ(orientation, -1);
  // Two planes on one modeller plane are equivalent whatever their maths.
  KELPlane* pyl = _Sketch->GetImplicitGeoFactory()->CreatePlane(KELMathPlane());
  KELMathPlane* a = new KELMathPlane(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  // This one has normal x cross z = -y and an origin at height 9, so by its maths it is neither
  // parallel to the first nor in the same place. Equivalence must come from the shared modeller
  // plane, while parallelism still goes by the maths.
  KELMathPlane* b = new KELMathPlane(KELMathPoint(0, 0, 9), KELMathVector(1, 0, 0), KELMathVector(0, 0, 1));
  KEL3DSkPlane* onA = _Sketch->CreatePlane(a, 0, pyl, 0, nullptr, nullptr);
  KEL3DSkPlane* onB = _Sketch->CreatePlane(b, 0, pyl, 0, nullptr, nullptr);
  EXPECT_TRUE(onA->IsEquivalent(onB, nullptr));
  EXPECT_FALSE(onA->IsParallel(onB, nullptr));
  // One use for each of the two sketch planes standing on it.
  EXPECT_EQ(pyl->GetUseCount(), 2);
  EXPECT_EQ(Check(), "");
}

// Without limit points no limits are computed: the modeller is handed an
// empty cylinder (all four limits 0), which the stand-in refuses.
TEST_F(SurfaceTest, CylinderWithoutLimitPointsIsHandedZeroLimits) {
  KEL3DSkCylinder* cylinder = ZCylinder(2.0);
  KELPYLnullCounter asserts;
  cylinder->CreatePYLObject();
  EXPECT_EQ(cylinder->GetPYLCylinder(), nullptr);
  EXPECT_GE(asserts.Count(), 1);
  // One limit point is enough for the computed limits.
  cylinder->AddLimitPoints(Points({At(2.0, 0.0, 1.0)}));
  cylinder->AddReferencePoints(Points({At(2.0, KELPi, 0)}));
  // The refused attempt left the cylinder without a modeller object, so the same sketch cylinder
  // can be tried again once it has points.
  cylinder->CreatePYLObject();
  ASSERT_NE(cylinder->GetPYLCylinder(), nullptr);
  EXPECT_EQ(cylinder->GetPYLCylinder()->GetRadius(), 2.0);
  EXPECT_EQ(Check(), "");
}

TEST_F(SurfaceTest, CylinderLimitsFromPointsAgainstClosedForms) {
  // Reference point opposite the x axis: the angular reference is +x, the
  // second direction +y.
  struct Case {
    const char* What;
    std::vector<KELMathPoint> Limit;
    // AngleMid is compared with the start angle, so it holds the mean angle of the limit points
    // plus pi. The axial values are given before the margin. The first height h opens the range
    // from -|h| to |h| and later points only widen it: 5 then 8 gives -5 to 8, while -3 then -1
    // stays at -3 to 3.
    double AxialLow, AxialHigh, AngleMid;
  };
  const double r = 2.0;
  const Case cases[] = {
      {"one point at height 5", {At(r, 0.5, 5)}, -5, 5, 0.5 + KELPi},
      {"heights 5 then 8", {At(r, 0.5, 5), At(r, 0.5, 8)}, -5, 8, 0.5 + KELPi},
      {"angles 0.2 and 1.0", {At(r, 0.2, 1), At(r, 1.0, 1)}, -1, 1, 0.6 + KELPi},
      {"below the origin", {At(r, 0.4, -3), At(r, 0.4, -1)}, -3, 3, 0.4 + KELPi},
      // Past pi the angle is measured round from the reference.
      {"angles 3.5 and 4.5", {At(r, 3.5, 1), At(r, 4.5, 1)}, -1, 1, 4.0 + KELPi - 2 * KELPi},
  };
  for (const Case& c : cases) {
    KEL3DSkCylinder* cylinder = ZCylinder(r);
    KELListValKELMathPoint limit;
    for (const KELMathPoint& p : c.Limit) limit.Append(p);
    cylinder->AddLimitPoints(limit);
    cylinder->AddReferencePoints(Points({At(r, KELPi, 0)}));
    cylinder->CreatePYLObject();
    const std::array<double, 4> l = Limits(cylinder);
    EXPECT_NEAR(l[0], c.AxialLow - Margin(), 1e-12) << c.What;
    EXPECT_NEAR(l[1], c.AxialHigh + Margin(), 1e-12) << c.What;
    EXPECT_NEAR(l[2], c.AngleMid, 1e-9) << c.What;
    // The limits span a full turn that begins and ends opposite the mean of the limit points,
    // which keeps the seam away from them. For 0.2 and 1.0 the mean is 0.6 and the seam lies at
    // 0.6 + pi.
    EXPECT_NEAR(l[3], c.AngleMid + 2 * KELPi, 1e-9) << c.What;
    const KELMathAxis& axis = cylinder->GetPYLCylinder()->GetAxis();
    EXPECT_NEAR(axis.GetFirstDirection().GetX(), 1.0, 1e-12) << c.What;
    EXPECT_NEAR(axis.GetSecondDirection().GetY(), 1.0, 1e-12) << c.What;
  }
  EXPECT_EQ(Check(), "");
}

TEST_F(SurfaceTest, CylinderReferenceFollowsTheMeanOfItsPoints) {
  // Reference points around +y: the reference is -y; limit points on the
  // far side of it.
  KEL3DSkCylinder* cylinder = ZCylinder(1.0);
  cylinder->AddReferencePoints(Points({At(1, KELPi / 2 - 0.3, 0), At(1, KELPi / 2 + 0.3, 0)}));
  // Measured from -y, these points are at angles 0 and 0.4. Their mean of 0.2 puts the start at
  // 0.2 + pi, and the greater height of 2 sets the upper end.
  cylinder->AddLimitPoints(Points({At(1, -KELPi / 2, 0), At(1, -KELPi / 2 + 0.4, 2)}));
  cylinder->CreatePYLObject();
  const KELMathAxis& axis = cylinder->GetPYLCylinder()->GetAxis();
  EXPECT_NEAR(axis.GetFirstDirection().GetY(), -1.0, 1e-12);
  EXPECT_NEAR(axis.GetSecondDirection().GetX(), 1.0, 1e-12) << "axis x reference";
  const std::array<double, 4> l = Limits(cylinder);
  EXPECT_NEAR(l[2], 0.2 + KELPi, 1e-9);
  EXPECT_NEAR(l[1], 2.0 + Margin(), 1e-12);
}

// With no reference points there is no mean to take a direction from. An assertion is expected,
// yet a usable cylinder must still come out.
TEST_F(SurfaceTest, CylinderWithoutReferencePointsStaysFinite) {
  KEL3DSkCylinder* cylinder = ZCylinder(1.0);
  cylinder->AddLimitPoints(Points({At(1, 0.3, 1), At(1, 0.9, 2)}));
  KELPYLnullCounter asserts;
  cylinder->CreatePYLObject();
  EXPECT_GE(asserts.Count(), 1);
  ASSERT_NE(cylinder->GetPYLCylinder(), nullptr) << "a NaN axis would refuse the cylinder";
  for (double limit : Limits(cylinder)) EXPECT_TRUE(std::isfinite(limit));
}

TEST_F(SurfaceTest, CylinderAdoptsAModellerCylinderAndIgnoresItsPoints) {
  KELGeoFactory* factory = _Sketch->GetImplicitGeoFactory();
  KELCylinder* given = factory->CreateCylinder(KELMathAxis(KELMathPoint(0, 0, 0), {1, 0, 0}, {0, 1, 0}, {0, 0, 1}),
                                               1.0, 0.0, 1.0, 0.0, 2 * KELPi);
  KEL3DSkCylinder* cylinder = ZCylinder(1.0);
  // Height 7 lies outside the given cylinder's axial range of 0 to 1; the adopted cylinder must be
  // kept all the same, not replaced by one computed from this point.
  cylinder->AddLimitPoints(Points({At(1, 0.3, 7)}));
  cylinder->SetPYLCylinder(given);
  cylinder->CreatePYLObject();
  EXPECT_EQ(cylinder->GetPYLCylinder(), given);
  EXPECT_EQ(given->GetUseCount(), 1);
  // Opened after the first adoption, so the single assertion counted belongs to the repeated one,
  // even though it passes the same cylinder.
  KELPYLnullCounter asserts;
  cylinder->SetPYLCylinder(given);
  EXPECT_EQ(asserts.Count(), 1) << "a second adoption";
}

TEST_F(SurfaceTest, CylinderOnAModellerCylinderReadsItsData) {
  KELGeoFactory* factory = _Sketch->GetImplicitGeoFactory();
  KELCylinder* given = factory->CreateCylinder(KELMathAxis(KELMathPoint(1, 2, 3), {0, 1, 0}, {0, 0, 1}, {1, 0, 0}),
                                               0.5, -1.0, 4.0, 0.25, 2.0);
  KEL3DSkCylinder* cylinder = _Sketch->CreateCylinder(given);
  cylinder->CreatePYLObject();
  EXPECT_EQ(cylinder->GetPYLCylinder(), given) << "already linked, not re-made";
  KELPYLnullCounter asserts;
  KELMathPoint origin(0, 0, 0);
  // Direction vectors need not have unit length, as the axis of length 3 in ZCylinder shows, but
  // one this short gives no reliable direction and must raise an assertion.
  KELMathVector tiny(1e-12, 0, 0);
  KEL3DSkCylinder* degenerate = _Sketch->CreateCylinder(origin, tiny, 1.0);
  EXPECT_GE(asserts.Count(), 1) << "an axis shorter than the length epsilon";
  (void)degenerate;
}

}  // namespace
