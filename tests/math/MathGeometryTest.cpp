// Points, vectors, lines, planes, circles and boxes: the identities their
// callers rely on, and the neutral answers to degenerate input.
#include <gtest/gtest.h>

#include <cmath>

#include "KELMathBox.h"
#include "KELMathBox2D.h"
#include "KELMathCircle.h"
#include "KELMathLine2D.h"
#include "KELMathPlane.h"
#include "KELPYLnull.h"

namespace {
// Checks the geometry classes against identities and hand-worked values: points projected onto
// planes and circles must evaluate back from their parameters, and intersections must give the
// expected count. The tests share no state but this tolerance, so they run in any order. Where one
// check covers many shapes, a table of cases is walked and a trace names the failing one. Refused
// input is checked twice, by the returned code and by a counter of soft assertions that must be
// alive before the refused calls.
constexpr double Eps = 1e-9;
}

TEST(MathVector, DirectionsAndAngles) {
  // A zero vector has no direction to normalise, and the X axis is the agreed answer.
  EXPECT_EQ(KELMathDirection(KELMathVector()).GetX(), 1.0);
  EXPECT_NEAR(KELMathDirection(0, 3, 4).GetZ(), 0.8, 1e-15);
  static_assert(KELMathK.GetZ() == 1.0, "built at compile time");
  const KELMathVector x(1, 0, 0), y(0, 2, 0);
  // The lengths 1 and 2 play no part in the angle.
  EXPECT_NEAR(x.GetAngleTo(y), KELMathPI / 2, 1e-15);
  // Signed angles about an axis span [0, 2 pi): just below a whole turn stays there.
  EXPECT_NEAR(x.GetAngleTo(y, KELMathK), KELMathPI / 2, 1e-15);
  // Reversing the axis reverses the sense of turning, so a quarter turn reads as three quarters.
  EXPECT_NEAR(x.GetAngleTo(y, -KELMathK), 3 * KELMathPI / 2, 1e-15);
  // The tolerance is a thousand times finer than the 1e-9 offset, so an answer rounded to 0 or to
  // the whole turn fails.
  EXPECT_NEAR(x.GetAngleTo(KELMathVector(1, -1e-9, 0), KELMathK), KELMath2PI - 1e-9, 1e-12);
  // The zero vector counts as parallel to nothing, while opposite vectors do count as parallel.
  EXPECT_FALSE(KELMathVector().IsParallel(x));
  EXPECT_TRUE(x.IsParallel(KELMathVector(-3, 0, 0)));
}

TEST(MathPlane, ProjectionLiesInPlaneAlongNormal) {
  // The second plane has directions that are neither unit nor perpendicular, and the third is
  // built from three points far from the origin.
  const KELMathPlane planes[] = {
      KELMathPlane(),
      KELMathPlane(KELMathPoint(1, 2, 3), KELMathVector(1, 1, 0), KELMathVector(0, 1, 1)),
      KELMathPlane(KELMathPoint(100, -50, 7), KELMathPoint(101, -50, 9), KELMathPoint(100, -40, 7)),
  };
  const KELMathPoint points[] = {KELMathPoint(0, 0, 0), KELMathPoint(5, -7, 11), KELMathPoint(-300, 20, 1)};
  for (const KELMathPlane& plane : planes)
    for (const KELMathPoint& p : points) {
      double u = 0, v = 0;
      // Besides the foot q, Project returns its plane parameters, which EvalPoint must turn back
      // into q.
      const KELMathPoint q = plane.Project(p, &u, &v);
      EXPECT_NEAR(plane.DistanceTo(q), 0.0, Eps);
      // A zero cross product means p - q runs along the normal, and it also holds when p already
      // lies in the plane.
      EXPECT_NEAR(((p - q) ^ plane.GetNormal()).GetNorm(), 0.0, Eps);
      EXPECT_NEAR(plane.EvalPoint(u, v).DistanceTo(q), 0.0, Eps);
      // The distance is unsigned. The second plane has a normal along (1, -1, 1), with the point
      // (0, 0, 0) on one side and (5, -7, 11) on the other, yet both must give a positive length.
      EXPECT_NEAR(plane.DistanceTo(p), p.DistanceTo(q), Eps);
    }
  // The frame is orthonormal even from skew input.
  const KELMathPlane& skew = planes[1];
  // The input directions (1, 1, 0) and (0, 1, 1) have scalar product 1, so the constructor has to
  // straighten them.
  EXPECT_NEAR(skew.GetFirstDirection() * skew.GetSecondDirection(), 0.0, 1e-15);
}

TEST(MathPlane, DegenerateFrameIsRefusedAndKept) {
  KELMathPlane plane(KELMathPoint(0, 0, 4), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  KELPYLnullCounter softAsserts;
  // The three refusals are opposite directions, coincident second and third points, and a zero
  // direction. Each must fail and raise one soft assertion.
  EXPECT_EQ(plane.Set(KELMathPoint(), KELMathVector(1, 0, 0), KELMathVector(-2, 0, 0)), E_FAIL);
  EXPECT_EQ(plane.Set(KELMathPoint(), KELMathPoint(1, 1, 1), KELMathPoint(1, 1, 1)), E_FAIL);
  EXPECT_EQ(plane.Set(KELMathPoint(), KELMathVector(), KELMathVector(0, 1, 0)), E_FAIL);
  EXPECT_EQ(softAsserts.Count(), 3);
  // Every refused call passed an origin at z = 0, so a height of 4 shows that the old plane was
  // kept.
  EXPECT_EQ(plane.GetOrigin().GetZ(), 4.0);
}

TEST(MathPlane, LineAndPlaneIntersections) {
  const KELMathPlane plane(KELMathPoint(0, 0, 2), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  double t = 99, u = 99, v = 99;
  // The line parameter counts in lengths of the vector as given: rising 4 per unit from z = 0, the
  // line meets z = 2 at t = 0.5.
  ASSERT_EQ(plane.Intersect(KELMathLine(KELMathPoint(1, 2, 0), KELMathVector(0, 0, 4)), t, u, v), 1);
  EXPECT_NEAR(t, 0.5, Eps);
  EXPECT_NEAR(u, 1.0, Eps);
  EXPECT_NEAR(v, 2.0, Eps);
  // The outputs are reset to a marker so that the next three calls can be shown to leave t alone.
  t = u = v = 99;
  // The answer 2 means the line lies in the plane. A parallel line beside the plane, or one with
  // no direction, gives 0.
  EXPECT_EQ(plane.Intersect(KELMathLine(KELMathPoint(0, 0, 2), KELMathVector(1, 1, 0)), t, u, v), 2);
  EXPECT_EQ(plane.Intersect(KELMathLine(KELMathPoint(0, 0, 3), KELMathVector(1, 1, 0)), t, u, v), 0);
  EXPECT_EQ(plane.Intersect(KELMathLine(KELMathPoint(0, 0, 3), KELMathVector()), t, u, v), 0);
  EXPECT_EQ(t, 99.0);

  KELMathLine common;
  // The wall is the plane x = 5, so the common line has x = 5 and z = 2 and must lie in both
  // planes at any parameter.
  const KELMathPlane wall(KELMathPoint(5, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1));
  ASSERT_EQ(plane.Intersect(wall, common), 1);
  EXPECT_NEAR(plane.DistanceTo(common.EvalPoint(3.0)), 0.0, Eps);
  EXPECT_NEAR(wall.DistanceTo(common.EvalPoint(-7.0)), 0.0, Eps);
  // This is the plane z = 2 again with its directions swapped, so its normal is reversed. It still
  // counts as the same plane.
  EXPECT_EQ(plane.Intersect(KELMathPlane(KELMathPoint(3, 3, 2), KELMathVector(0, 1, 0), KELMathVector(1, 0, 0)), common), 2);
  EXPECT_EQ(plane.Intersect(KELMathPlane(), common), 0);
}

TEST(MathLine, LineToLineDistance) {
  const KELMathLine xAxis(KELMathPoint(0, 0, 0), KELMathVector(2, 0, 0));
  // The diagnostic tells apart cases that the distance alone can't: crossing and confused lines
  // are both at distance 0. Parallel lines still report their distance, here 5 from the offsets 3
  // and 4.
  struct Case {
    const char* Name;
    KELMathLine Other;
    double Distance;
    KELMathLineDistanceDiagnostic Diagnostic;
  } cases[] = {
      {"skew", KELMathLine(KELMathPoint(3, 5, 4), KELMathVector(0, 1, 0)), 4.0, KELMathLineDistanceOnePair},
      {"crossing", KELMathLine(KELMathPoint(1, -1, 0), KELMathVector(0, 1, 0)), 0.0, KELMathLineDistanceOnePair},
      {"parallel", KELMathLine(KELMathPoint(0, 3, 4), KELMathVector(-1, 0, 0)), 5.0, KELMathLineDistanceNone},
      {"confused", KELMathLine(KELMathPoint(9, 0, 0), KELMathVector(1, 0, 0)), 0.0, KELMathLineDistanceConfused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    double t1 = 0, t2 = 0;
    KELMathLineDistanceDiagnostic diagnostic;
    EXPECT_NEAR(xAxis.DistanceTo(c.Other, t1, t2, diagnostic), c.Distance, Eps);
    EXPECT_EQ(diagnostic, c.Diagnostic);
    // The parameters must give a pair at the reported distance even for parallel lines, where the
    // nearest pair isn't unique.
    EXPECT_NEAR(xAxis.EvalPoint(t1).DistanceTo(c.Other.EvalPoint(t2)), c.Distance, Eps);
  }
  // Skew lines: the nearest pair's join is perpendicular to both.
  double t1 = 0, t2 = 0;
  KELMathLineDistanceDiagnostic diagnostic;
  const KELMathLine other(KELMathPoint(1, 2, 3), KELMathVector(1, 1, 1));
  xAxis.DistanceTo(other, t1, t2, diagnostic);
  // By hand, t1 = -0.75 and t2 = -2.5, which makes the join (0, -0.5, 0.5).
  const KELMathVector join = other.EvalPoint(t2) - xAxis.EvalPoint(t1);
  EXPECT_NEAR(join * xAxis.GetDirection(), 0.0, Eps);
  EXPECT_NEAR(join * other.GetDirection(), 0.0, Eps);
}

TEST(MathLine, IntersectionWithinRanges) {
  // A line built from two points runs from parameter 0 at the first to 1 at the second, so the
  // ranges 0 to 1 below stand for the segments.
  const KELMathLine a(KELMathPoint(0, 0, 0), KELMathPoint(10, 0, 0));
  const KELMathLine b(KELMathPoint(4, -1, 0), KELMathPoint(4, 1, 0));
  double t1 = -1, t2 = -1;
  ASSERT_EQ(a.Intersect(b, 0, 1, 0, 1, 1e-6, t1, t2), 1);
  EXPECT_NEAR(t1, 0.4, Eps);
  EXPECT_NEAR(t2, 0.5, Eps);
  // The crossing is at 0.4 on the first line, beyond the shortened range.
  EXPECT_EQ(a.Intersect(b, 0, 0.3, 0, 1, 1e-6, t1, t2), 0);
  // Overlapping collinear segments meet over a stretch.
  const KELMathLine c(KELMathPoint(12, 0, 0), KELMathPoint(5, 0, 0));
  // The segments share x from 5 to 10. The answer 2 marks a stretch, and t1 and t2 give one common
  // point of it.
  EXPECT_EQ(a.Intersect(c, 0, 1, 0, 1, 1e-6, t1, t2), 2);
  EXPECT_NEAR(a.EvalPoint(t1).DistanceTo(c.EvalPoint(t2)), 0.0, Eps);
  // Cut at 0.4 the first segment ends at x = 4, short of the other's end at x = 5, so collinear
  // lines alone aren't enough.
  EXPECT_EQ(a.Intersect(c, 0, 0.4, 0, 1, 1e-6, t1, t2), 0);
  EXPECT_EQ(a.Intersect(KELMathLine(KELMathPoint(), KELMathVector()), 0, 1, 0, 1, 1e-6, t1, t2), 0);
}

TEST(MathLine2D, Crossings) {
  const KELMathLine2D a(KELMathPoint2D(0, 0), KELMathPoint2D(2, 2));
  double t1 = 0, t2 = 0;
  ASSERT_EQ(a.Intersect(KELMathLine2D(KELMathPoint2D(0, 2), KELMathPoint2D(2, 0)), t1, t2), 1);
  EXPECT_NEAR(t1, 0.5, Eps);
  EXPECT_NEAR(t2, 0.5, Eps);
  // Parallel lines apart give 0, and the same line run backwards gives 2.
  EXPECT_EQ(a.Intersect(KELMathLine2D(KELMathPoint2D(1, 0), KELMathVector2D(1, 1)), t1, t2), 0);
  EXPECT_EQ(a.Intersect(KELMathLine2D(KELMathPoint2D(5, 5), KELMathVector2D(-1, -1)), t1, t2), 2);
}

TEST(MathCircle, PointsLieOnTheCircleAndProjectBack) {
  const KELMathCircle circles[] = {
      KELMathCircle(),
      KELMathCircle(KELMathPoint(1, 2, 3), KELMathVector(1, 1, 0), KELMathVector(0, 0, 2), 5.0, 1.0, 0.0),
      KELMathCircle(KELMathPoint(-4, 0, 9), KELMathVector(0, 1, 0), KELMathVector(1, 0, 1), 0.25, 2.0, 0.5),
      KELMathCircle(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), 3.0, -0.5, 1.0),
  };
  for (const KELMathCircle& circle : circles) {
    double low = 0, high = 0;
    circle.GetParamRange(low, high);
    // The angle is shift + scale t, so a full turn takes 2 pi / |scale|: pi for the scale 2 and 4
    // pi for -0.5.
    EXPECT_NEAR(high - low, circle.GetPeriod(), 1e-12);
    // The ratio 1 is left out because the end of the range is the same point as its start, and
    // Project could not tell which was meant.
    for (double ratio : {0.0, 0.1, 0.5, 0.9}) {
      const double t = low + ratio * (high - low);
      const KELMathPoint p = circle.EvalPoint(t);
      EXPECT_NEAR(p.DistanceTo(circle.GetCenter()), circle.GetRadius(), Eps);
      EXPECT_NEAR(circle.GetPlane().DistanceTo(p), 0.0, Eps);
      double back = 0;
      // Moving the point along the normal must not change its parameter, since only its place in
      // the plane counts.
      ASSERT_TRUE(circle.Project(p + 7.0 * circle.GetNormal(), back));
      EXPECT_NEAR(back, t, 1e-9);
    }
    // Angle shift + scale t: the first direction is at the parameter of angle 0.
    KELMathVector first, second;
    circle.GetDirections(first, second);
    EXPECT_NEAR(circle.EvalPoint(-circle.GetShift() / circle.GetScale())
                    .DistanceTo(circle.GetCenter() + circle.GetRadius() * first), 0.0, Eps);
    double dummy = 0;
    // A point on the axis is equally far from the whole circle, so there is no nearest parameter
    // to return.
    EXPECT_FALSE(circle.Project(circle.GetCenter() + circle.GetNormal(), dummy));
  }
  KELMathCircle kept;
  KELPYLnullCounter softAsserts;
  // A negative radius and parallel directions are each refused with one soft assertion, and the
  // default radius 1 stays.
  EXPECT_EQ(kept.Set(KELMathPoint(), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), -1.0), E_FAIL);
  EXPECT_EQ(kept.Set(KELMathPoint(), KELMathVector(1, 0, 0), KELMathVector(2, 0, 0), 1.0), E_FAIL);
  EXPECT_EQ(softAsserts.Count(), 2);
  EXPECT_EQ(kept.GetRadius(), 1.0);
}

TEST(MathCircle, DistanceOverAnArc) {
  const KELMathCircle circle;  // unit circle, t = angle
  double t = 0;
  // The nearest point is (1, 0, 0): 2 away within the plane and 4 in height.
  EXPECT_NEAR(circle.DistanceTo(KELMathPoint(3, 0, 4), -1, 1, &t), std::sqrt(4.0 + 16.0), Eps);
  EXPECT_NEAR(t, 0.0, Eps);
  // Off the arc: the nearer end.
  EXPECT_NEAR(circle.DistanceTo(KELMathPoint(-2, 0, 0), 0, KELMathPI / 2, &t), std::sqrt(5.0), Eps);
  // The nearest point of the full circle is at angle pi, outside the arc. Its ends are 3 and the
  // root of 5 away, so the second wins.
  EXPECT_NEAR(t, KELMathPI / 2, Eps);
}

TEST(MathCircle, LineIntersections) {
  const KELMathCircle circle(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), 2.0);
  const double inf = KELMathInfinite;
  // Count is the number of meetings left after both ranges are applied. The line y = 1 cuts at x =
  // ±1.73, but stopped at parameter 4 it ends at x = -1 and keeps just the first.
  struct Case {
    const char* Name;
    KELMathLine Line;
    double LineLow, LineHigh, Low, High;
    int Count;
  } cases[] = {
      {"secant", KELMathLine(KELMathPoint(-5, 1, 0), KELMathVector(1, 0, 0)), -inf, inf, -inf, inf, 2},
      {"tangent", KELMathLine(KELMathPoint(-5, 2, 0), KELMathVector(1, 0, 0)), -inf, inf, -inf, inf, 1},
      {"outside", KELMathLine(KELMathPoint(-5, 3, 0), KELMathVector(1, 0, 0)), -inf, inf, -inf, inf, 0},
      {"upper arc only", KELMathLine(KELMathPoint(0, -5, 0), KELMathVector(0, 1, 0)), -inf, inf, 0, KELMathPI, 1},
      {"line segment short", KELMathLine(KELMathPoint(-5, 1, 0), KELMathVector(1, 0, 0)), 0, 4, -inf, inf, 1},
      {"through the plane on the circle", KELMathLine(KELMathPoint(0, 2, -1), KELMathVector(0, 0, 1)), -inf, inf, -inf, inf, 1},
      {"through the plane inside", KELMathLine(KELMathPoint(0, 1, -1), KELMathVector(0, 0, 1)), -inf, inf, -inf, inf, 0},
      {"parallel above", KELMathLine(KELMathPoint(-5, 0, 1), KELMathVector(1, 0, 0)), -inf, inf, -inf, inf, 0},
      // Range across the seam of the parametrisation.
      {"arc over the seam", KELMathLine(KELMathPoint(1.9, -5, 0), KELMathVector(0, 1, 0)), -inf, inf, -0.5, 0.5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    double lineParams[2] = {0, 0}, circleParams[2] = {0, 0};
    const int n = circle.Intersect(c.Line, c.LineLow, c.LineHigh, c.Low, c.High, 1e-6, lineParams, circleParams);
    ASSERT_EQ(n, c.Count);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(c.Line.EvalPoint(lineParams[i]).DistanceTo(circle.EvalPoint(circleParams[i])), 0.0, 1e-5);
      // Unlimited cases have no bounds to check. Over the seam, the crossings at angles of about
      // ±0.318 must come back inside -0.5 to 0.5, not shifted by a turn.
      if (c.Low > -inf) {
        EXPECT_GE(circleParams[i], c.Low - 1e-6);
        EXPECT_LE(circleParams[i], c.High + 1e-6);
      }
    }
    if (n == 2) {
      // Two meetings come in increasing order along the line.
      EXPECT_LT(lineParams[0], lineParams[1]);
    }
  }
}

TEST(MathCircle, CircleIntersections) {
  const KELMathCircle a(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), 2.0);
  // Coincident circles give 0 here, unlike coincident lines and planes, which give 2. The circle
  // in the crossed plane passes z = 0 at x = 2 and x = 4, and x = 2 alone is on the first circle;
  // the linked ring passes at -1 and 3, both off it.
  struct Case {
    const char* Name;
    KELMathCircle B;
    int Count;
  } cases[] = {
      {"two", KELMathCircle(KELMathPoint(3, 0, 0), KELMathVector(0, 1, 0), KELMathVector(1, 0, 0), 2.0), 2},
      {"outer tangent", KELMathCircle(KELMathPoint(3, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), 1.0), 1},
      {"inner tangent", KELMathCircle(KELMathPoint(1, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), 1.0), 1},
      {"apart", KELMathCircle(KELMathPoint(9, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), 1.0), 0},
      {"same", a, 0},
      {"crossed planes", KELMathCircle(KELMathPoint(3, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 0, 1), 1.0), 1},
      {"linked rings", KELMathCircle(KELMathPoint(1, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 0, 1), 2.0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    double pa[2], pb[2];
    const int n = a.Intersect(c.B, 1e-6, pa, pb);
    ASSERT_EQ(n, c.Count);
    // Just the first n entries are read, as the arrays start unset.
    for (int i = 0; i < n; ++i) EXPECT_NEAR(a.EvalPoint(pa[i]).DistanceTo(c.B.EvalPoint(pb[i])), 0.0, 1e-5);
  }
}

TEST(MathBox, UnionIntersectionAndEmptiness) {
  KELMathBox empty;
  EXPECT_TRUE(empty.IsEmpty());
  // Even a huge tolerance must not make an empty box contain a point.
  EXPECT_FALSE(empty.IsContaining(KELMathPoint(), 1e9));
  const KELMathBox a(KELMathPoint(2, 2, 2), KELMathPoint(0, 0, 0));  // corners in any order
  const KELMathBox b(KELMathPoint(1, 1, 1), KELMathPoint(3, 4, 5));
  const KELMathBox common = a.Intersection(b);
  ASSERT_FALSE(common.IsEmpty());
  // A tolerance of zero asks for exact corners, since they are picked from the input and not
  // computed.
  EXPECT_NEAR(common.GetLow().DistanceTo(KELMathPoint(1, 1, 1)), 0.0, 0.0);
  EXPECT_NEAR(common.GetHigh().DistanceTo(KELMathPoint(2, 2, 2)), 0.0, 0.0);
  const KELMathBox all = a.Union(b);
  EXPECT_NEAR(all.GetHigh().DistanceTo(KELMathPoint(3, 4, 5)), 0.0, 0.0);
  // The empty box leaves a union unchanged and makes any intersection empty.
  EXPECT_TRUE(a.Union(empty).IsContaining(KELMathPoint(2, 2, 2)));
  EXPECT_TRUE(a.Intersection(empty).IsEmpty());
  EXPECT_TRUE(a.Intersection(KELMathBox(KELMathPoint(5, 5, 5), KELMathPoint(6, 6, 6))).IsEmpty());
  // Containment with a tolerance grows the box on every side.
  EXPECT_FALSE(a.IsContaining(KELMathPoint(2.001, 1, 1)));
  EXPECT_TRUE(a.IsContaining(KELMathPoint(2.001, 1, -0.001), 0.002));
  KELPYLnullCounter softAsserts;
  // An empty box has no corner, so asking for one gives the neutral 0 and a soft assertion.
  EXPECT_EQ(empty.GetLow().GetX(), 0.0);
  EXPECT_EQ(softAsserts.Count(), 1);

  KELMathBox2D face(-1, -1, 1, 1);
  // The corners are given high first and must be put in order, so the lower x becomes 0.
  KELMathBox2D cell(1, 1, 0, 0);
  EXPECT_EQ(cell.GetXMin(), 0.0);
  const KELMathBox2D both = face.Intersection(cell);
  EXPECT_EQ(both.GetXMax(), 1.0);
  EXPECT_TRUE(face.Intersection(KELMathBox2D(2, 2, 3, 3)).IsEmpty());
  // The point (2.5, -1) is in neither box, but the union is the box around both, from -1 to 3 each
  // way.
  EXPECT_TRUE(face.Union(KELMathBox2D(2, 2, 3, 3)).IsContaining(KELMathPoint2D(2.5, -1)));
}
