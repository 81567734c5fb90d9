// Images of every curve and surface kind under rigid motions, mirrors and
// scalings, checked through their parameter maps: T(C(t)) = C'(D(t)) and
// T(S(u, v)) = S'(M(u, v)); and the surfaces' invariance under translations.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "KELCircle.h"
#include "KELCone.h"
#include "KELCylinder.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELMathTransformation.h"
#include "KELMathTransformation1D.h"
#include "KELMathTransformation2D.h"
#include "KELPCircle.h"
#include "KELPCurve.h"
#include "KELPLine.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELSphere.h"
#include "KELSplineCurve.h"
#include "KELSplineSurface.h"
#include "KELTestFactory.h"
#include "KELTorus.h"

namespace {
constexpr double kPi = std::numbers::pi;
// Bound for directly compared numbers such as radii and parameters. Points in space get the looser
// 1e-7 of ExpectSamePoint.
constexpr double kTol = 1e-9;

// A rotation about a skew axis then a translation.
KELMathTransformation Rigid() {
  // Rotations about z and then x, since the right-hand factor acts first; together they turn about
  // an axis that is not a coordinate axis. A map that only works in an aligned frame would
  // therefore fail.
  const double c = std::cos(0.7), s = std::sin(0.7);
  const KELMath3x3Matrix rz(c, -s, 0.0, s, c, 0.0, 0.0, 0.0, 1.0);
  const KELMath3x3Matrix rx(1.0, 0.0, 0.0, 0.0, c, -s, 0.0, s, c);
  return KELMathTransformation(rx * rz, KELMathVector(1.0, -2.0, 0.5));
}
// A mirror in the plane x = 0.3 followed by the rigid motion.
KELMathTransformation Mirror() {
  // x goes to 0.6 - x: 0.3 stays where it is and 1 goes to -0.4. The determinant is -1, so this
  // motion reverses handedness, which the other two do not.
  const KELMathTransformation mirror(KELMath3x3Matrix(-1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0),
                                     KELMathVector(0.6, 0.0, 0.0));
  return Rigid() * mirror;
}
// Enlarges by 2.5 about a point away from the origin, then applies the rigid motion. The
// off-centre point adds a translation part of its own to the scaling.
KELMathTransformation Scaling() { return Rigid() * KELMathTransformation(KELMathPoint(0.2, 0.1, -0.3), 2.5); }

struct Motion {
  const char* Name;
  KELMathTransformation T;
};
// Returns a new list by value. The range-for loops over it keep the temporary alive until they
// end, so their references to its elements stay valid.
std::vector<Motion> Motions() { return {{"rigid", Rigid()}, {"mirror", Mirror()}, {"scaling", Scaling()}}; }

// Points compared here have gone through a motion, a parameter map and two evaluations, which is
// why the bound is wider than kTol. The text says which motion and kind failed.
void ExpectSamePoint(const KELMathPoint& iA, const KELMathPoint& iB, const std::string& iWhat) {
  EXPECT_NEAR(iA.DistanceTo(iB), 0.0, 1e-7) << iWhat;
}

class KELTransfoGeometryTest : public ::testing::Test {
 protected:
  // Two factories, so that an image can be seen to belong to the one passed in and not to the one
  // that owns the original.
  KELFactoryPtr _Source = KELMakeTestFactory();
  KELFactoryPtr _Target = KELMakeTestFactory();
  // The vectors are y, z and x, a right-handed frame. The last one, x, is the direction of
  // revolution: the translation test slides a cylinder on this frame along x.
  const KELMathAxis _Axis{KELMathPoint(0.5, -1.0, 2.0), KELMathVector(0.0, 1.0, 0.0), KELMathVector(0.0, 0.0, 1.0),
                          KELMathVector(1.0, 0.0, 0.0)};
};

TEST_F(KELTransfoGeometryTest, EverySurfaceKindFollowsItsParameterMap) {
  // Two knots of multiplicity 2 with degree 1 give 2 + 2 - 1 - 1 = 2 poles each way, hence the
  // four poles of the spline below. They do not lie in one plane: the first three fix z = 0.5x +
  // y, which is 1.5 at (1, 1), while the last pole has z = 2.
  const std::vector<double> knots{0.0, 1.0};
  const std::vector<int> mults{2, 2};
  struct Case {
    const char* Name;
    KELSurface* Surface;
  };
  const std::vector<Case> cases{
      {"plane", _Source->CreatePlane(KELMathPlane(KELMathPoint(1, 2, 3), KELMathVector(1, 1, 0), KELMathVector(0, 0, 1)))},
      {"cylinder", _Source->CreateCylinder(_Axis, 1.5, -1.0, 2.0, 0.0, 2.0 * kPi)},
      {"cone", _Source->CreateCone(_Axis, 1.0, 1.1, -0.5, 1.0, 0.0, 2.0 * kPi)},
      {"sphere", _Source->CreateSphere(_Axis, 2.0, 0.0, 2.0 * kPi, -0.5 * kPi, 0.5 * kPi)},
      {"torus", _Source->CreateTorus(_Axis, 3.0, 0.0, 2.0 * kPi, 1.0, 0.0, 2.0 * kPi)},
      {"spline", _Source->CreateSplineSurface({KELMathPoint(0, 0, 0), KELMathPoint(0, 1, 1), KELMathPoint(1, 0, 0.5),
                                               KELMathPoint(1, 1, 2)},
                                              2, 2, knots, mults, knots, mults, 1, 1)},
  };
  for (const Motion& motion : Motions())
    for (const Case& c : cases) {
      ASSERT_NE(c.Surface, nullptr) << c.Name;
      KELMathTransformation2D map;
      KELSurface* image = c.Surface->CreateTransformedSurface(motion.T, _Target.get(), map);
      ASSERT_NE(image, nullptr) << motion.Name << " " << c.Name;
      EXPECT_EQ(image->GetFactory(), _Target.get());
      // The image keeps its kind: a cylinder stays a cylinder and is not turned into a spline.
      EXPECT_EQ(image->GetTypeCode(), c.Surface->GetTypeCode());
      const KELSurLimits& box = c.Surface->GetLimits();
      for (double a : {0.1, 0.45, 0.9})
        for (double b : {0.2, 0.7}) {
          // Sample points are fractions of the surface's own limits, strictly inside them. For the
          // cylinder, whose V runs from -1 to 2, b = 0.2 gives v = -1 + 0.2 * 3 = -0.4.
          const double u = box.GetULow() + a * (box.GetUHigh() - box.GetULow());
          const double v = box.GetVLow() + b * (box.GetVHigh() - box.GetVLow());
          const KELMathPoint2D uv = map * KELMathPoint2D(u, v);
          ExpectSamePoint(motion.T * c.Surface->EvalPoint(u, v), image->EvalPoint(uv.GetX(), uv.GetY()),
                          std::string(motion.Name) + " " + c.Name);
        }
    }
}

TEST_F(KELTransfoGeometryTest, ScaledCylinderScalesItsArcLengthParameter) {
  // With radius 1, U equals the angle, so the upper corner is (pi, 3). On the image of radius 2
  // that corner is at U = 2 pi, and 2 pi / 2 is the same angle pi.
  KELCylinder* cylinder = _Source->CreateCylinder(_Axis, 1.0, 0.0, 3.0, 0.0, kPi);
  KELMathTransformation2D map;
  auto* image = dynamic_cast<KELCylinder*>(
      cylinder->CreateTransformedSurface(KELMathTransformation(KELMathPoint(0, 0, 0), 2.0), _Target.get(), map));
  // Covers both a refused transformation and an image that is no cylinder, since the cast gives
  // null for either.
  ASSERT_NE(image, nullptr);
  EXPECT_NEAR(image->GetRadius(), 2.0, kTol);
  // U = r x angle: both parameters double, the angle range stays.
  const KELMathPoint2D corner = map * KELMathPoint2D(kPi, 3.0);
  EXPECT_NEAR(corner.GetX(), 2.0 * kPi, kTol);
  EXPECT_NEAR(corner.GetY(), 6.0, kTol);
  EXPECT_NEAR(image->GetLimits().GetUHigh(), 2.0 * kPi, kTol);
  EXPECT_NEAR(image->GetLimits().GetVHigh(), 6.0, kTol);
}

TEST_F(KELTransfoGeometryTest, EveryCurveKindFollowsItsParameterMap) {
  // The p-curves below are defined in the parameters of a surface, so their supports have to exist
  // first.
  KELPlane* plane = _Source->CreatePlane(KELMathPlane());
  KELCylinder* cylinder = _Source->CreateCylinder(_Axis, 1.5, -1.0, 2.0, 0.0, 2.0 * kPi);
  struct Case {
    const char* Name;
    KELCurve* Curve;
  };
  // The p-curve has degree 2 and two knots of multiplicity 3, which gives 3 + 3 - 2 - 1 = 3 poles,
  // the number passed in.
  const std::vector<Case> cases{
      {"line", _Source->CreateLine(KELMathPoint(1, 0, 0), KELMathVector(0, 1, 1), -1.0, 2.0)},
      {"circle", _Source->CreateCircle(_Axis, 2.0, 0.5, 4.0)},
      {"spline", _Source->CreateSplineCurve({KELMathPoint(0, 0, 0), KELMathPoint(1, 2, 0), KELMathPoint(3, 1, 1)})},
      {"p-line", _Source->CreatePLine(cylinder, KELSurParam(0.2, -0.5), KELSurParam(3.0, 1.5))},
      {"p-circle", _Source->CreatePCircle(plane, KELSurParam(1.0, 2.0), 0.5, 0.3, 5.0)},
      {"p-curve", _Source->CreatePCurve(cylinder, {KELMathPoint2D(0, 0), KELMathPoint2D(1, 1), KELMathPoint2D(2, 0)},
                                        {0.0, 1.0}, {3, 3}, 2)},
  };
  for (const Motion& motion : Motions())
    for (const Case& c : cases) {
      ASSERT_NE(c.Curve, nullptr) << c.Name;
      KELMathTransformation1D map;
      KELCurve* image = c.Curve->CreateTransformedCurve(motion.T, _Target.get(), map);
      ASSERT_NE(image, nullptr) << motion.Name << " " << c.Name;
      EXPECT_EQ(image->GetTypeCode(), c.Curve->GetTypeCode());
      const KELCrvLimits limits = c.Curve->GetLimits();
      // Both ends are sampled as well as an inner point, so the map must carry the limits
      // correctly too. For the line from -1 to 2 the parameters are -1, -0.1 and 2.
      for (double a : {0.0, 0.3, 1.0}) {
        const double t = limits.GetLowValue() + a * (limits.GetHighValue() - limits.GetLowValue());
        ExpectSamePoint(motion.T * c.Curve->EvalPoint(t), image->EvalPoint(map(t)),
                        std::string(motion.Name) + " " + c.Name);
      }
    }
}

TEST_F(KELTransfoGeometryTest, PCurveFollowsAMapOfItsParameterPlane) {
  KELPlane* plane = _Source->CreatePlane(KELMathPlane());
  // The new support lies elsewhere in space and belongs to the other factory. That does not matter
  // to the checks, which compare parameters on the surfaces and not points in space.
  KELPlane* other = _Target->CreatePlane(KELMathPlane(KELMathPoint(0, 0, 5), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)));
  // A rotation by 90 degrees with a shift, then a mirror of it.
  const KELMathTransformation2D turn(KELMath2x2Matrix(0.0, -1.0, 1.0, 0.0), KELMathVector2D(3.0, 1.0));
  // Sends (u, v) to (v + 3, u + 1), so the circle's centre (1, 2) goes to (5, 2). The determinant
  // is -1, so the sense of travel is reversed, and the image and w must agree on it.
  const KELMathTransformation2D flip(KELMath2x2Matrix(0.0, 1.0, 1.0, 0.0), KELMathVector2D(3.0, 1.0));
  // Doubles u and keeps v, so lengths change by different factors in the two directions.
  const KELMathTransformation2D stretch(KELMath2x2Matrix(2.0, 1.0), KELMathVector2D(0.0, 0.0));
  // Both are held as KELPCurve* because the braced list in the loop below needs a single element
  // type.
  KELPCurve* circle = _Source->CreatePCircle(plane, KELSurParam(1.0, 2.0), 0.5, 0.3, 5.0);
  KELPCurve* line = _Source->CreatePLine(plane, KELSurParam(0.0, 0.0), KELSurParam(3.0, 4.0));
  for (const KELMathTransformation2D* map : {&turn, &flip, &stretch})
    for (KELPCurve* pcurve : {circle, line}) {
      // The stretch would turn the circle into an ellipse, so this pair is left for the refusal
      // check at the end. The line stays a line: it ends at (6, 4) instead of (3, 4).
      if (pcurve == circle && map == &stretch) continue;
      const KELMathTransformation2D& m = *map;
      KELMathTransformation1D w;
      KELPCurve* image = pcurve->CreateTransformedPCurve(other, m, w);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->GetSurface(), other);
      const KELCrvLimits limits = pcurve->GetLimits();
      for (double a : {0.0, 0.4, 1.0}) {
        const double t = limits.GetLowValue() + a * (limits.GetHighValue() - limits.GetLowValue());
        KELSurParam before, after;
        pcurve->EvalOnSurface(KELCrvParam(t, pcurve), before);
        // A curve parameter is tied to its curve, so w(t) is wrapped with the image and t with the
        // original.
        image->EvalOnSurface(KELCrvParam(w(t), image), after);
        const KELMathPoint2D expected = m * KELMathPoint2D(before.GetU(), before.GetV());
        EXPECT_NEAR(expected.DistanceTo(KELMathPoint2D(after.GetU(), after.GetV())), 0.0, kTol);
      }
    }
  // A circle of the parameter plane stays one only under a similitude.
  KELPYLnullCounter asserted;
  KELMathTransformation1D w;
  EXPECT_EQ(circle->CreateTransformedPCurve(other, stretch, w), nullptr);
  EXPECT_EQ(asserted.Count(), 1);
}

TEST_F(KELTransfoGeometryTest, NonSimilitudeIsRefused) {
  KELCurve* line = _Source->CreateLine(KELMathPoint(0, 0, 0), KELMathPoint(1, 0, 0));
  // The 0.5 off the diagonal tilts a right angle, so the matrix is not a rotation or mirror times
  // one scale factor.
  const KELMathTransformation shear(KELMath3x3Matrix(1.0, 0.5, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0), KELMathVector());
  KELPYLnullCounter asserted;
  KELMathTransformation1D map;
  EXPECT_EQ(line->CreateTransformedCurve(shear, _Target.get(), map), nullptr);
  // The second refusal comes from the null target factory. Each call returns null and adds one to
  // the counter, which makes 2.
  EXPECT_EQ(line->CreateTransformedCurve(KELMathTransformation(), nullptr, map), nullptr);
  EXPECT_EQ(asserted.Count(), 2);
}

TEST_F(KELTransfoGeometryTest, InvarianceUnderTranslation) {
  KELPlane* plane = _Source->CreatePlane(KELMathPlane(KELMathPoint(0, 0, 1), KELMathVector(0, 1, 0), KELMathVector(1, 0, 0)));
  KELCylinder* cylinder = _Source->CreateCylinder(_Axis, 1.5, -1.0, 2.0, 0.0, 2.0 * kPi);
  KELSphere* sphere = _Source->CreateSphere(_Axis, 2.0, 0.0, 2.0 * kPi, -0.5 * kPi, 0.5 * kPi);
  struct Case {
    const char* Name;
    KELSurface* Surface;
    KELMathVector Translation;
    bool Invariant;
  };
  // The plane's axes are y and x, so (2, 3, 0) is 3 along one and 2 along the other and stays in
  // the plane. For the cylinder along x, a part of 0.01 across the axis is enough to break
  // invariance. The sphere accepts only the zero translation.
  const std::vector<Case> cases{
      {"plane along itself", plane, KELMathVector(2, 3, 0), true},
      {"plane off itself", plane, KELMathVector(0, 0, 0.1), false},
      {"cylinder along its axis", cylinder, KELMathVector(-4, 0, 0), true},
      {"cylinder sideways", cylinder, KELMathVector(1, 0.01, 0), false},
      {"sphere moved", sphere, KELMathVector(1, 0, 0), false},
      {"sphere still", sphere, KELMathVector(0, 0, 0), true},
  };
  for (const Case& c : cases) {
    // Starts as a shift by (7, 7), so a call that returns true without writing the map is caught
    // below. The still sphere needs this most, as its map has to leave points where they are.
    KELMathTransformation2D map(KELMathVector2D(7.0, 7.0));
    ASSERT_EQ(c.Surface->IsInvariantByTranslation(c.Translation, map), c.Invariant) << c.Name;
    // The map is used only after a positive answer.
    if (!c.Invariant) continue;
    // The induced map lands every point on its translate.
    for (double u : {0.3, 1.2})
      for (double v : {-0.5, 0.8}) {
        // The mapped parameters may leave the surface's limits. For the cylinder moved by -4 along
        // its axis, v = -0.5 becomes -4.5 while V starts at -1, so EvalPoint has to work beyond
        // the limits.
        const KELMathPoint2D uv = map * KELMathPoint2D(u, v);
        ExpectSamePoint(c.Surface->EvalPoint(u, v) + c.Translation, c.Surface->EvalPoint(uv.GetX(), uv.GetY()), c.Name);
      }
  }
}
}  // namespace
