// Interpolation of points: through the points, straight when they are,
// round when they lie on a circle, with the tangents asked, open or closed;
// in the unit frame and in a turned and scaled one.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "KELCrvQuinticInterpolation.h"
#include "KELCrvParam.h"
#include "KELCurve.h"
#include "KELMathPlane.h"
#include "KELPCurve.h"
#include "KELPlane.h"
#include "KELError.h"
#include "KELOperatorsTestSupport.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"

namespace {
struct OperatorRemove {
  void operator()(KELGeometricOperator* o) const { o->Remove(); }
};
using Interpolation = std::unique_ptr<KELCrvQuinticInterpolation, OperatorRemove>;

class GeomOpInterpolation : public KELOperatorsTest {
 protected:
  ~GeomOpInterpolation() override { _Config->Release(); }
  KELSoftwareConfiguration* _Config = new KELSoftwareConfiguration();
};

// The nearest distance from a point to the curve.
double DistanceToCurve(const KELCurve* iCurve, const KELMathPoint& iPoint) {
  KELCrvParam param;
  double distance = 1e300;
  EXPECT_TRUE(iCurve->Project(iPoint, param, &distance));
  return distance;
}

TEST_F(GeomOpInterpolation, ThroughThePointsOpenOrClosed) {
  for (const double k : {1.0, 3.0}) {
    SCOPED_TRACE(k);
    const double c = std::cos(0.9), s = std::sin(0.9);
    const KELMathPoint origin(k > 1.0 ? 2.0 : 0.0, -1.0 * (k - 1.0), 0.5 * (k - 1.0));
    const KELMathVector x = k > 1.0 ? KELMathVector(c, 0, s) : KELMathVector(1, 0, 0);
    const KELMathVector y = k > 1.0 ? KELMathVector(0, 1, 0) : KELMathVector(0, 1, 0);
    const KELMathVector z = x ^ y;
    auto at = [&](double a, double b) { return origin + (k * a) * x + (k * b) * y; };

    // Points on a line: a straight curve through them.
    KELMathSetOfPoints line;
    for (double a : {0.0, 1.0, 3.0, 3.5}) {
      const KELMathPoint p = at(a, 0.0);
      const double xyz[3] = {p.GetX(), p.GetY(), p.GetZ()};
      line.AddPoint(xyz);
    }
    Interpolation straight(KELCreateCrvQuinticInterpolation(_Factory, _Config, line, nullptr, nullptr, nullptr, nullptr, 1));
    ASSERT_EQ(straight->Run(), 0);
    const KELCurve* curve = straight->GetResult();
    ASSERT_NE(curve, nullptr);
    for (int i = 0; i < line.GetNumberOfPoints(); ++i) EXPECT_LT(DistanceToCurve(curve, line.GetMathPoint(i)), 1e-6);
    const double low = curve->GetLimits().GetLowValue(), high = curve->GetLimits().GetHighValue();
    for (int i = 0; i <= 10; ++i) {
      const KELMathVector off = curve->EvalPoint(low + (high - low) * i / 10) - origin;
      EXPECT_NEAR(off * y, 0.0, 1e-9);
      EXPECT_NEAR(off * z, 0.0, 1e-9);
    }

    // Eight points of a circle of radius 2, closed, with and without the
    // first point repeated at the end: a closed curve near the circle.
    for (const bool repeated : {false, true}) {
      SCOPED_TRACE(repeated ? "first point repeated" : "each point once");
      KELMathSetOfPoints round;
      for (int i = 0; i < (repeated ? 9 : 8); ++i) {
        const double angle = 2.0 * std::numbers::pi * (i % 8) / 8.0;
        const KELMathPoint p = at(2.0 * std::cos(angle), 2.0 * std::sin(angle));
        const double xyz[3] = {p.GetX(), p.GetY(), p.GetZ()};
        round.AddPoint(xyz);
      }
      Interpolation closed(KELCreateCrvQuinticInterpolation(_Factory, _Config, round, nullptr, nullptr, nullptr, nullptr, 1));
      closed->SetClosed(true);
      ASSERT_EQ(closed->Run(), 0);
      const KELCurve* loop = closed->GetResult();
      ASSERT_NE(loop, nullptr);
      EXPECT_TRUE(loop->IsClosed());
      for (int i = 0; i < 8; ++i) EXPECT_LT(DistanceToCurve(loop, round.GetMathPoint(i)), 1e-6);
      const double a = loop->GetLimits().GetLowValue(), b = loop->GetLimits().GetHighValue();
      for (int i = 0; i < 32; ++i)
        EXPECT_NEAR(loop->EvalPoint(a + (b - a) * (i + 0.5) / 32).DistanceTo(origin), 2.0 * k, 0.03 * k) << "a cubic through eight points strays about 1%";
      // Smooth across the closing point.
      EXPECT_LT(loop->EvalFirstDerivative(a).GetAngleTo(loop->EvalFirstDerivative(b)), 1e-6)
          << loop->EvalFirstDerivative(a).GetAngleTo(loop->EvalFirstDerivative(b));
    }

    // A tangent asked at the first point.
    KELMathSetOfPoints arch;
    for (const KELMathPoint& p : {at(0, 0), at(1, 1), at(2, 0)}) {
      const double xyz[3] = {p.GetX(), p.GetY(), p.GetZ()};
      arch.AddPoint(xyz);
    }
    const std::vector<KELMathVector> tangents = {y, KELMathVector(), KELMathVector()};
    const std::vector<int> flags = {1, 0, 0};
    Interpolation held(KELCreateCrvQuinticInterpolation(_Factory, _Config, arch, nullptr, &tangents, nullptr, &flags, 1));
    ASSERT_EQ(held->Run(), 0);
    const KELCurve* bent = held->GetResult();
    EXPECT_LT(bent->EvalFirstDerivative(bent->GetLimits().GetLowValue()).GetAngleTo(y), 1e-9);
  }
}

// g++ 12 at -O2 and above takes an inlined copy of the point sets for a
// write into an empty block: a false -Wstringop-overflow.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
TEST_F(GeomOpInterpolation, BadInputGivesNoOperator) {
  KELPYLnullCounter asserts;
  KELMathSetOfPoints one;
  const double p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0};
  one.AddPoint(p0);
  EXPECT_EQ(KELCreateCrvQuinticInterpolation(_Factory, _Config, one, nullptr, nullptr, nullptr, nullptr, 1), nullptr);
  KELMathSetOfPoints two;
  two.AddPoint(p0);
  two.AddPoint(p1);
  const std::vector<KELMathVector> shortTangents = {KELMathVector(1, 0, 0)};
  const std::vector<int> shortFlags = {1};
  EXPECT_EQ(KELCreateCrvQuinticInterpolation(_Factory, _Config, two, nullptr, &shortTangents, nullptr, &shortFlags, 1),
            nullptr);
  const std::vector<KELMathVector> zero = {KELMathVector(), KELMathVector(1, 0, 0)};
  const std::vector<int> flags = {1, 0};
  EXPECT_EQ(KELCreateCrvQuinticInterpolation(_Factory, _Config, two, nullptr, &zero, nullptr, &flags, 1), nullptr);
  EXPECT_EQ(asserts.Count(), 3);
  // Two points in a row at one place: the run fails, nothing is made.
  KELMathSetOfPoints doubled;
  doubled.AddPoint(p0);
  doubled.AddPoint(p0);
  doubled.AddPoint(p1);
  Interpolation op(KELCreateCrvQuinticInterpolation(_Factory, _Config, doubled, nullptr, nullptr, nullptr, nullptr, 1));
  const int objects = _Factory->GetNbObjects();
  EXPECT_THROW(op->Run(), KELError);
  EXPECT_EQ(op->GetResult(), nullptr);
  EXPECT_EQ(_Factory->GetNbObjects(), objects);
}
#pragma GCC diagnostic pop
}  // namespace

// Points in a plane's parameters give a p-curve on the plane; the plane's
// parametrisation being an isometry, its 3-D image is the interpolant of
// the image points, open or closed, with a tangent held or not.
TEST_F(GeomOpInterpolation, InAPlanesParametersTheImageIsThe3DInterpolant) {
  const double c = std::cos(0.7), s = std::sin(0.7);
  const KELMathPoint origin(1.0, -2.0, 3.0);
  const KELMathVector u(c, 0.0, s), v(0.0, 1.0, 0.0);
  KELPlane* plane = _Factory->CreatePlane(KELMathPlane(origin, u, v));
  ASSERT_NE(plane, nullptr);
  const std::vector<std::pair<double, double>> uv = {{0, 0}, {2, 1}, {3, 3}, {1, 4}, {-1, 2}};
  for (const bool closed : {false, true})
    for (const bool tangent : {false, true}) {
      SCOPED_TRACE(testing::Message() << (closed ? "closed" : "open") << (tangent ? " with a tangent" : ""));
      KELMathSetOfPoints flat(2), space(3);
      for (const auto& [a, b] : uv) {
        const double ab[2] = {a, b};
        flat.AddPoint(ab);
        const KELMathPoint p = origin + a * u + b * v;
        const double xyz[3] = {p.GetX(), p.GetY(), p.GetZ()};
        space.AddPoint(xyz);
      }
      // The tangent (1, -1) in the plane is u - v in space.
      const std::vector<KELMathVector> flatTangents = {KELMathVector(), KELMathVector(), KELMathVector(1, -1, 0),
                                                       KELMathVector(), KELMathVector()};
      const std::vector<KELMathVector> spaceTangents = {KELMathVector(), KELMathVector(), u - v, KELMathVector(),
                                                        KELMathVector()};
      const std::vector<int> flags = {0, 0, tangent ? 1 : 0, 0, 0};
      Interpolation onPlane(KELCreateCrvQuinticInterpolation(_Factory, _Config, flat, nullptr, &flatTangents, nullptr,
                                                             &flags, 1));
      Interpolation inSpace(KELCreateCrvQuinticInterpolation(_Factory, _Config, space, nullptr, &spaceTangents,
                                                             nullptr, &flags, 1));
      ASSERT_NE(onPlane, nullptr);
      onPlane->SetSupport(plane);
      onPlane->SetClosed(closed);
      inSpace->SetClosed(closed);
      ASSERT_EQ(onPlane->Run(), 0);
      ASSERT_EQ(inSpace->Run(), 0);
      auto* pcurve = dynamic_cast<KELPCurve*>(onPlane->GetResult());
      ASSERT_NE(pcurve, nullptr);
      EXPECT_EQ(pcurve->GetSurface(), plane);
      const KELCurve* curve = inSpace->GetResult();
      const double low = pcurve->GetLimits().GetLowValue(), high = pcurve->GetLimits().GetHighValue();
      EXPECT_NEAR(low, curve->GetLimits().GetLowValue(), 1e-9);
      EXPECT_NEAR(high, curve->GetLimits().GetHighValue(), 1e-9);
      for (int i = 0; i <= 40; ++i) {
        const double t = low + (high - low) * i / 40.0;
        EXPECT_LT(pcurve->EvalPoint(t).DistanceTo(curve->EvalPoint(t)), 1e-9) << t;
      }
      EXPECT_EQ(pcurve->IsClosed(), closed);
    }
  // Parameters without their surface: no curve.
  KELMathSetOfPoints flat(2);
  for (const auto& [a, b] : uv) {
    const double ab[2] = {a, b};
    flat.AddPoint(ab);
  }
  Interpolation alone(KELCreateCrvQuinticInterpolation(_Factory, _Config, flat, nullptr, nullptr, nullptr, nullptr, 1));
  EXPECT_THROW(alone->Run(), KELError);
  EXPECT_EQ(alone->GetResult(), nullptr);
}
