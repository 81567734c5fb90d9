// The circle tangent system, and the tangent and radial points of snaps
// through their magnet's assistant.
#include <cmath>

#include "KELCopilotCircleTangentSystem.h"
#include "KELCopilotMagnetFixture.h"
#include "KELMathAxis.h"
#include "KELMathBox.h"
#include "KELPYLnull.h"
#include "KELTolerance.h"

namespace {
// Height of the tangent points seen from (2, 0, 0) on the unit circle: cos a = r / d = 1 / 2 puts
// them at x = 0.5, so y = ±sqrt(1 - 0.25), about ±0.866.
const double kHalfRoot3 = std::sqrt(3.0) / 2.0;

KELMathBox Box(const KELMathPoint& iLow, const KELMathPoint& iHigh) {
  KELMathBox box;
  box.AddInside(iLow);
  box.AddInside(iHigh);
  return box;
}
// The cube stays parallel to the axes even when the figure is turned, so its reach is the half
// diagonal: 0.52 for a half size of 0.3, well below the 1.73 between the two tangent points.
KELMathBox BoxAround(const KELMathPoint& iCentre, double iHalf) {
  return Box(iCentre - KELMathVector(iHalf, iHalf, iHalf), iCentre + KELMathVector(iHalf, iHalf, iHalf));
}

// Rotation about a unit axis through the origin (Rodrigues), then a shift.
struct Motion {
  // Must have length 1, as Turn does not normalise it and another length would distort the turned
  // vectors. (1, 2, 3) has length sqrt(14), hence the factor in the test's table.
  KELMathVector _Axis;
  double _Angle;
  KELMathVector _Shift;
  // Between vectors * is the dot product and ^ the cross product. Normals are turned here
  // directly, since Move would add the shift to them.
  KELMathVector Turn(const KELMathVector& v) const {
    const double c = std::cos(_Angle), s = std::sin(_Angle);
    return c * v + s * (_Axis ^ v) + ((1 - c) * (_Axis * v)) * _Axis;
  }
  KELMathPoint Move(const KELMathPoint& p) const {
    return KELMathPoint(0, 0, 0) + Turn(p - KELMathPoint(0, 0, 0)) + _Shift;
  }
};

// Solves one figure, the point (2, 0, 0) against the unit circle about the origin, in the place
// iMotion takes it to. The callers get just the points found inside iBox.
std::vector<KELMathPoint> Solve(const Motion& iMotion, const KELMathBox& iBox) {
  const KELTolerance tolerance(KELToleranceDefaultCategory);
  KELCopilotCircleTangentSystem system(iMotion.Move(KELMathPoint(2, 0, 0)), iMotion.Move(KELMathPoint(0, 0, 0)),
                                       iMotion.Turn(KELMathVector(0, 0, 1)), 1.0, tolerance);
  KELListValKELMathPoint points;
  // If the solver cleared the list, this entry would be lost, the loop below would drop a real
  // solution and the callers' size checks would fail.
  points.Append(KELMathPoint(-9, -9, -9));  // appended to
  EXPECT_EQ(system.Solve(iBox, points), 0);
  std::vector<KELMathPoint> out;
  // KEL lists count from 1, so 2 is the first entry after the placeholder.
  for (int i = 2; i <= points.Size(); ++i) out.push_back(points[i]);
  return out;
}

// Looks at every point, so the callers need not know which tangent point the solver finds first.
bool Holds(const std::vector<KELMathPoint>& iPoints, const KELMathPoint& iExpected) {
  for (const KELMathPoint& p : iPoints)
    if (p.DistanceTo(iExpected) < 1e-6) return true;
  return false;
}
}  // namespace

TEST(KELCopilotCircleTangentSystem, TangentPointsInBoxesAndMoved) {
  const Motion motions[] = {
      {KELMathVector(0, 0, 1), 0.0, KELMathVector(0, 0, 0)},
      {KELMathVector(1, 2, 3) * (1.0 / std::sqrt(14.0)), 0.7, KELMathVector(100, -40, 7)},
  };
  for (const Motion& m : motions) {
    SCOPED_TRACE(m._Angle);
    const KELMathPoint up = m.Move(KELMathPoint(0.5, kHalfRoot3, 0)), down = m.Move(KELMathPoint(0.5, -kHalfRoot3, 0));
    // A box holding the whole circle (flat in z when not turned).
    KELMathBox all;
    // Eight points at radius 1.5 are enough for any turn: the octagon's sides stay 1.5 *
    // cos(22.5°) = 1.39 from the centre, outside the unit circle.
    for (int i = 0; i < 8; ++i) {
      const double a = i * KELMathPI / 4;
      all.AddInside(m.Move(KELMathPoint(std::cos(a) * 1.5, std::sin(a) * 1.5, 0)));
    }
    std::vector<KELMathPoint> both = Solve(m, all);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_TRUE(Holds(both, up));
    EXPECT_TRUE(Holds(both, down));
    std::vector<KELMathPoint> one = Solve(m, BoxAround(up, 0.3));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(Holds(one, up));
    // (-1, 0, 0) is on the circle but no tangent point, since (x - P).(x - C) = (-3)(-1) = 3.
    // Solve must still return 0: finding nothing is not an error.
    EXPECT_TRUE(Solve(m, BoxAround(m.Move(KELMathPoint(-1, 0, 0)), 0.3)).empty());
  }
}

// The centre is off the origin and the normal off the axes so that a missing or swapped term
// shows. The equations are at most quadratic in x, where a central difference is exact but for
// rounding.
TEST(KELCopilotCircleTangentSystem, JacobianAgainstCentralDifferences) {
  const KELTolerance tolerance(KELToleranceDefaultCategory);
  KELCopilotCircleTangentSystem system(KELMathPoint(3, -1, 2), KELMathPoint(0.5, 0.25, -1),
                                       KELMathDirection(1, 1, 2), 1.5, tolerance);
  const double points[3][3] = {{0.1, 0.2, 0.3}, {-2, 1, 4}, {10, -3, 0.5}};
  for (const auto& x : points) {
    double jacobian[9];
    system.EvalJacobian(x, jacobian);
    for (int j = 0; j < 3; ++j) {
      // The step grows with the coordinate, 1e-5 at x = 10, so that it is not lost in rounding.
      const double h = 1e-6 * std::max(1.0, std::fabs(x[j]));
      double plus[3] = {x[0], x[1], x[2]}, minus[3] = {x[0], x[1], x[2]};
      plus[j] += h;
      minus[j] -= h;
      double fPlus[3], fMinus[3];
      system.Eval(plus, fPlus);
      system.Eval(minus, fMinus);
      // The Jacobian is stored by rows: entry 3 * i + j is the derivative of equation i by
      // coordinate j.
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(jacobian[3 * i + j], (fPlus[i] - fMinus[i]) / (2 * h), 1e-6) << i << "," << j;
    }
  }
}

TEST(KELCopilotCircleTangentSystem, ScalesAndNullArguments) {
  const KELTolerance tolerance(KELToleranceDefaultCategory);
  // The cases below are chosen around this length: a radius equal to it and a distance of half of
  // it.
  ASSERT_DOUBLE_EQ(tolerance.EpsgForLengthTest(), 0.001);
  const KELMathPoint centre(0, 0, 0), point(3, 4, 0);
  const KELMathVector z(0, 0, 1);
  // With r = 2 and |C - P| = 5 the scales are 1 / r = 0.5 and 1 / (r |C - P|) = 0.1.
  KELCopilotCircleTangentSystem normal(point, centre, z, 2.0, tolerance);
  EXPECT_DOUBLE_EQ(normal.GetFirstScale(), 0.5);
  EXPECT_DOUBLE_EQ(normal.GetSecondScale(), 0.1);
  EXPECT_EQ(normal.GetThirdScale(), 1.0);
  // A radius not above the tolerance is left out of the scales, which gives 1 and 1 / 5 and avoids
  // dividing by a tiny length.
  KELCopilotCircleTangentSystem tiny(point, centre, z, 0.001, tolerance);
  EXPECT_EQ(tiny.GetFirstScale(), 1.0);
  EXPECT_DOUBLE_EQ(tiny.GetSecondScale(), 0.2);
  // Here the distance 0.0005 is left out instead, and 1 / r remains.
  KELCopilotCircleTangentSystem onCentre(KELMathPoint(0.0005, 0, 0), centre, z, 2.0, tolerance);
  EXPECT_DOUBLE_EQ(onCentre.GetSecondScale(), 0.5);
  // The values at a point, by hand: x = (1, 1, 1).
  const double x[3] = {1, 1, 1};
  double f[3];
  normal.Eval(x, f);
  EXPECT_DOUBLE_EQ(f[0], 0.5);                            // (x - C).N / r
  EXPECT_DOUBLE_EQ(f[1], 0.1 * ((-2) * 1 + (-3) * 1 + 1));  // (x - P).(x - C) / (r |C - P|)
  EXPECT_DOUBLE_EQ(f[2], 3.0 - 4.0);

  KELPYLnullCounter reports;
  // The sevens show that a call with a null argument reports once and writes nothing to the other
  // array.
  double untouched[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
  normal.Eval(nullptr, untouched);
  normal.Eval(x, nullptr);
  normal.EvalJacobian(nullptr, untouched);
  normal.EvalJacobian(x, nullptr);
  EXPECT_EQ(reports.Count(), 4);
  for (double v : untouched) EXPECT_EQ(v, 7.0);
}

// ---- tangent and radial points of snaps, on the Circle under View B ----

class KELCopilotSnapArcTest : public KELCopilotMagnetTest {
 protected:
  // The base set-up comes first because _Factory and the model are used here. The view set at the
  // end also supplies the domain without which the tangent points cannot be clipped.
  void SetUp() override {
    KELCopilotMagnetTest::SetUp();
    KELZEBBody* circle = AddModelBody(KELFixtures::MakeSplitCircle(
        _Factory, KELMathAxis(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1)),
        1.0));
    _Arc = Atoms(circle, 1)[0];
    SetViewB();
  }
  // The tests pass temporaries that are gone after the call, so this relies on the assistant
  // keeping the point's value and not its address.
  void SetPrevious(const KELMathPoint& iPoint) { _Copilot->SetPreviousPoint(const_cast<KELMathPoint*>(&iPoint)); }
  KELZEBGeometry* _Arc = nullptr;
};

TEST_F(KELCopilotSnapArcTest, TangentAndRadialPointsOfSegmentMagnets) {
  SetPrevious(KELMathPoint(2, 0, 0));
  KELMagnetPtr tangent = KELMakeMagnet(_Owner, KELMathPoint(2, 0, 0), KELMathPoint(0.5, kHalfRoot3, 0), static_cast<unsigned char>(0));
  tangent->AddSnap(KELZEBSnapType_CircleTangentDirection, _Arc);
  KELZEBGeoCopilot2Snap* snap = Snaps(tangent.get())[0];
  KELListValKELMathPoint points;
  EXPECT_TRUE(snap->GetCircleTangentPoints(_Arc, points));
  ASSERT_GE(points.Size(), 1);
  // The number of points is left open, but each one must be the tangent point the segment ends at,
  // not its mirror image below the axis.
  for (int i = 1; i <= points.Size(); ++i) KELExpectPoint(points[i], KELMathPoint(0.5, kHalfRoot3, 0), 0.001);
  // Not a radial snap.
  const int count = points.Size();
  // A snap of the other type answers false and leaves the caller's list as it was.
  EXPECT_FALSE(snap->GetCircleRadialPoints(_Arc, points));
  EXPECT_EQ(points.Size(), count);

  // The segment stops at the centre, yet its line meets the circle at x = 1 and x = -1, and both
  // are expected.
  KELMagnetPtr radial = KELMakeMagnet(_Owner, KELMathPoint(3, 0, 0), KELMathPoint(0, 0, 0), static_cast<unsigned char>(0));
  radial->AddSnap(KELZEBSnapType_CircleRadialDirection, _Arc);
  KELZEBGeoCopilot2Snap* radialSnap = Snaps(radial.get())[0];
  KELListValKELMathPoint ends;
  EXPECT_TRUE(radialSnap->GetCircleRadialPoints(_Arc, ends));
  ASSERT_EQ(ends.Size(), 2);
  // The order of the two ends is not part of the contract, so the sign of x tells them apart.
  const bool firstIsPlus = ends[1].GetX() > 0;
  KELExpectPoint(ends[firstIsPlus ? 1 : 2], KELMathPoint(1, 0, 0), 0.001);
  KELExpectPoint(ends[firstIsPlus ? 2 : 1], KELMathPoint(-1, 0, 0), 0.001);
  KELListValKELMathPoint none;
  EXPECT_FALSE(radialSnap->GetCircleTangentPoints(_Arc, none));
  EXPECT_EQ(none.Size(), 0);
}

// A point magnet has no direction of its own, so the tangent is taken from the previous point.
// That point must exist and lie farther away than the tolerance: 0.0005 is refused, (2, 0, 0) is
// accepted.
TEST_F(KELCopilotSnapArcTest, TangentPointsOfPointMagnetsNeedAPreviousPointApart) {
  KELMagnetPtr point = KELMakeMagnet(_Owner, KELMathPoint(0.5, kHalfRoot3, 0));
  point->AddSnap(KELZEBSnapType_CircleTangentDirection, _Arc);
  KELZEBGeoCopilot2Snap* snap = Snaps(point.get())[0];
  KELListValKELMathPoint points;
  EXPECT_FALSE(snap->GetCircleTangentPoints(_Arc, points));  // no previous point
  EXPECT_EQ(points.Size(), 0);
  SetPrevious(KELMathPoint(0.5 + 0.0005, kHalfRoot3, 0));
  EXPECT_FALSE(snap->GetCircleTangentPoints(_Arc, points));
  EXPECT_EQ(points.Size(), 0);
  SetPrevious(KELMathPoint(2, 0, 0));
  EXPECT_TRUE(snap->GetCircleTangentPoints(_Arc, points));
  ASSERT_GE(points.Size(), 1);
  KELExpectPoint(points[1], KELMathPoint(0.5, kHalfRoot3, 0), 0.001);
  // Without a domain the clip fails.
  _Owner->SetDomain(nullptr, nullptr, nullptr);
  KELListValKELMathPoint after;
  EXPECT_FALSE(snap->GetCircleTangentPoints(_Arc, after));
  EXPECT_EQ(after.Size(), 0);
  // Without an owner.
  point->RemoveZEBData();
  EXPECT_FALSE(snap->GetCircleTangentPoints(_Arc, after));
}
