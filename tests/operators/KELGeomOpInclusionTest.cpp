// Inclusion round trips, minimum distance, confusion, edge-curve services,
// extrapolation and local analysis.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "KELCircle.h"
#include "KELCylinder.h"
#include "KELDistanceMin.h"
#include "KELEdgeCrvSimplify.h"
#include "KELEdgeCurve.h"
#include "KELEdgeCurveComputation.h"
#include "KELError.h"
#include "KELOperatorsTestSupport.h"
#include "KELExtrapolation.h"
#include "KELGeoFactory.h"
#include "KELInclusion.h"
#include "KELLine.h"
#include "KELLocalAnalysis1D.h"
#include "KELMathAxis.h"
#include "KELMathConstants.h"
#include "KELMathPlane.h"
#include "KELPCircle.h"
#include "KELPCurve.h"
#include "KELPLine.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELPointOnEdgeCurve.h"
#include "KELSoftwareConfiguration.h"
#include "KELSphere.h"
#include "KELSplineCurve.h"
#include "KELSplineSurface.h"
#include "KELTolerance.h"
#include "KELTorus.h"
#include "KELTryConfusionCrvCrv.h"

namespace {
constexpr double Pi = std::numbers::pi;
// Lets unique_ptr end an operator by Remove(). Operators held by a plain unique_ptr or built on
// the stack in the tests below do not go through it.
struct OperatorRemove {
  void operator()(KELGeometricOperator* o) const { o->Remove(); }
};
template <class T>
using Op = std::unique_ptr<T, OperatorRemove>;

class GeomOpInclusion : public KELOperatorsTest {
 protected:
  // The operators are locals of the test bodies, so they are removed before this releases the
  // configuration they were given.
  ~GeomOpInclusion() override { _Config->Release(); }
  KELGeoFactory* F() { return _Factory; }
  // The factory's own resolution serves as the tolerance for inclusion and confusion, so the tests
  // follow the factory's setting and not a fixed number.
  double Tol() { return F()->GetResolution(0); }
  KELSoftwareConfiguration* _Config = new KELSoftwareConfiguration();
};

// A point evaluated on a curve is included at its own parameter.
TEST_F(GeomOpInclusion, CurveRoundTrips) {
  // The circle's plane is spanned by the global Y and Z here, so the round trip does not lean on
  // an axis system that matches the world's.
  const KELMathAxis tilted(KELMathPoint(1, 2, 3), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1),
                           KELMathVector(1, 0, 0));
  KELPlane* plane = F()->CreatePlane(KELMathPlane(KELMathPoint(), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)));
  // Param is read in two ways: below 1 it is a fraction of the curve's range, otherwise an offset
  // from its low limit.
  struct Case {
    const char* Name;
    KELCurve* Curve;
    double Param;
  };
  const std::vector<Case> cases = {
      {"line", F()->CreateLine(KELMathPoint(1, 1, 1), KELMathVector(1, 2, 2), -3.0, 4.0), 1.25},
      {"circle", F()->CreateCircle(tilted, 2.0, 0.0, 1.5 * Pi), 2.0},
      {"spline", F()->CreateSplineCurve({{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, 4, 2}}), 0.37},
      {"p-line", F()->CreatePLine(plane, KELSurParam(0, 0), KELSurParam(3, 4)), 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(c.Curve);
    const KELCrvLimits limits = c.Curve->GetLimits();
    // For Param of 1 or more the range cancels out, leaving low + Param: the line from -3 to 4 is
    // tested at -3 + 1.25 = -1.75. Below 1 the divisor is 1, so the spline is tested at 37 % of
    // its range, whatever its parameters are.
    const double t = limits.GetLowValue() + (limits.GetHighValue() - limits.GetLowValue()) * c.Param /
                                                (c.Param < 1.0 ? 1.0 : limits.GetHighValue() - limits.GetLowValue());
    Op<KELInclusion> op(KELCreateInclusion(F(), _Config, c.Curve->EvalPoint(t), c.Curve, Tol(), 1));
    ASSERT_EQ(op->Run(), 0);
    ASSERT_EQ(op->GetNumberOfSolutions(), 1);
    // Solutions are walked with a cursor: NextSolution has to move onto the first one before
    // GetParam can read it, and it returns false once the single solution is used up.
    ASSERT_TRUE(op->NextSolution());
    KELCrvParam found;
    ASSERT_TRUE(op->GetParam(found));
    EXPECT_NEAR(found.GetParam(), t, 1e-7);
    EXPECT_FALSE(op->NextSolution());
    // A point off the curve is not included.
    Op<KELInclusion> off(KELCreateInclusion(F(), _Config, c.Curve->EvalPoint(t) + KELMathVector(0, 0, 7), c.Curve,
                                            Tol(), 1));
    off->Run();
    EXPECT_FALSE(off->IsIncluded());
  }
}

TEST_F(GeomOpInclusion, SeamGivesBothEndsAndLimitsRestrict) {
  KELCircle* circle = F()->CreateCircle(KELMathAxis(), 1.0, 0.0, 2 * Pi);
  // On a full circle this point is both the start and the end, so parameters 0 and 2 Pi are both
  // right and both have to be reported.
  Op<KELInclusion> op(KELCreateInclusion(F(), _Config, KELMathPoint(1, 0, 0), circle, Tol(), 1));
  op->Run();
  ASSERT_EQ(op->GetNumberOfSolutions(), 2);
  KELCrvParam a, b;
  // GetSolution reads by index, counted from 1, and needs no NextSolution first. The low end is
  // expected before the high one.
  op->GetSolution(1, a);
  op->GetSolution(2, b);
  EXPECT_NEAR(a.GetParam(), 0.0, 1e-9);
  EXPECT_NEAR(b.GetParam(), 2 * Pi, 1e-9);
  // The same operator is run again. Neither 0 nor 2 Pi lies in [1, 3], so the count must fall to
  // 0, which also shows that a new run replaces the earlier solutions.
  op->SetLimits(KELCrvLimits(1.0, 3.0, circle));
  op->Run();
  EXPECT_EQ(op->GetNumberOfSolutions(), 0);
}

TEST_F(GeomOpInclusion, EdgeCurveSolutionsOnTheReference) {
  KELPlane* plane = F()->CreatePlane(KELMathPlane(KELMathPoint(), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)));
  KELLine* line = F()->CreateLine(KELMathPoint(0, 0, 0), KELMathPoint(4, 0, 0));
  KELPLine* pline = F()->CreatePLine(plane, KELSurParam(4, 0), KELSurParam(0, 0));  // runs against the line
  // The -1 states that the p-line runs against the line, so that the edge curve can map a
  // parameter on one member to the other.
  KELEdgeCurve* edgeCurve =
      F()->CreateMergedCurve({line, pline}, {line->GetLimits(), pline->GetLimits()}, {1, -1}, 0.0);
  ASSERT_TRUE(edgeCurve);
  // The reference chooses the curve on which the parameter is given. The point (1, 0, 0) is at 1
  // along the edge curve, but at 4 - 1 = 3 on the p-line, which starts from x = 4.
  for (KELCurve* reference : {static_cast<KELCurve*>(edgeCurve), static_cast<KELCurve*>(pline)}) {
    Op<KELInclusion> op(KELCreateInclusion(F(), _Config, KELMathPoint(1, 0, 0), edgeCurve, reference, Tol(), 1));
    op->Run();
    ASSERT_EQ(op->GetNumberOfSolutions(), 1);
    KELCrvParam p;
    op->GetSolution(1, p);
    EXPECT_EQ(p.GetCurve(), reference);
    EXPECT_NEAR(p.GetParam(), reference == pline ? 3.0 : 1.0, 1e-9);
  }
  // A surface point on the p-line.
  Op<KELInclusion> onPCurve(KELCreateInclusion(F(), _Config, KELSurParam(2.5, 0), pline, Tol(), 1));
  onPCurve->Run();
  ASSERT_EQ(onPCurve->GetNumberOfSolutions(), 1);
  KELCrvParam q;
  onPCurve->GetSolution(1, q);
  EXPECT_NEAR(q.GetParam(), 1.5, 1e-9);
  // A reference that is not under the edge curve is refused.
  KELPYLnullCounter soft;
  EXPECT_EQ(KELCreateInclusion(F(), _Config, KELMathPoint(), edgeCurve, F()->CreateLine(KELMathPoint(), KELMathPoint(1, 1, 1)),
                               Tol(), 1),
            nullptr);
  EXPECT_EQ(soft.Count(), 1);
}

// A point evaluated on a surface is included at its parameters; on a
// closed direction the seam gives one solution per side.
TEST_F(GeomOpInclusion, SurfaceRoundTrips) {
  struct Case {
    const char* Name;
    KELSurface* Surface;
    double U, V;
    int Solutions;
  };
  // The spline patch is bilinear and its four corners are not in one plane, so it is a curved
  // surface and not a second plane case. The two cylinder rows differ in U alone: 0 is on the seam
  // and gives two solutions.
  const std::vector<Case> cases = {
      {"plane", F()->CreatePlane(KELMathPlane(KELMathPoint(1, 2, 3), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1))),
       2.5, -1.0, 1},
      {"cylinder", F()->CreateCylinder(KELMathAxis(), 2.0, -5, 5, 0, 2 * Pi), 3.0, 1.5, 1},
      {"cylinder seam", F()->CreateCylinder(KELMathAxis(), 2.0, -5, 5, 0, 2 * Pi), 0.0, 1.5, 2},
      {"sphere", F()->CreateSphere(KELMathAxis(), 3.0, 0, 2 * Pi, -Pi / 2, Pi / 2), 1.0, 0.4, 1},
      {"torus", F()->CreateTorus(KELMathAxis(), 5.0, 0, 2 * Pi, 1.0, 0, 2 * Pi), 2.0, 1.0, 1},
      {"spline", F()->CreateSplineSurface({{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 0}}, 2, 2, {0, 1}, {2, 2}, {0, 1},
                                          {2, 2}, 1, 1),
       0.3, 0.6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(c.Surface);
    Op<KELInclusion> op(KELCreateInclusion(F(), _Config, c.Surface->EvalPoint(c.U, c.V), c.Surface, Tol(), 1, 1));
    ASSERT_EQ(op->Run(), 0);
    ASSERT_EQ(op->GetNumberOfSolutions(), c.Solutions);
    KELSurParam found;
    // For the seam row this also fixes the order: the solution on the low side, U = 0, has to come
    // first.
    op->GetSolution(1, found);
    EXPECT_NEAR(found.GetU(), c.U, 1e-7);
    EXPECT_NEAR(found.GetV(), c.V, 1e-7);
  }
  // Face limits leave the point out.
  Op<KELInclusion> op(KELCreateInclusion(F(), _Config, cases[1].Surface->EvalPoint(3.0, 1.5), cases[1].Surface, Tol(), 1, 1));
  // The limits are U in [0, 1] and V in [2, 3]. The point, at U = 3 and V = 1.5, is outside both,
  // though it is on the cylinder itself.
  op->SetLimits(KELSurLimits(0.0, 2.0, 1.0, 3.0));
  op->Run();
  EXPECT_EQ(op->GetNumberOfSolutions(), 0);
  KELPYLnullCounter soft;
  EXPECT_EQ(KELCreateInclusion(F(), _Config, KELMathPoint(), static_cast<KELSurface*>(nullptr), Tol(), 1, 1), nullptr);
  // A NaN coordinate is refused at creation just as a null surface is. Comparisons with NaN are
  // false, so no distance from it could be measured against the tolerance.
  EXPECT_EQ(KELCreateInclusion(F(), _Config, KELMathPoint(NAN, 0, 0), cases[0].Surface, Tol(), 1, 1), nullptr);
  EXPECT_EQ(soft.Count(), 2);
}

TEST_F(GeomOpInclusion, DistanceMinFromAnUnboundedLine) {
  struct Case {
    const char* Name;
    KELCurve* Curve;
    double Distance;
    KELMathPoint Nearest;
  };
  // The picking line: x = 0, z = 2, along y.
  const std::vector<Case> cases = {
      {"line", F()->CreateLine(KELMathPoint(-3, 5, 0), KELMathPoint(3, 5, 0)), 2.0, {0, 5, 0}},
      {"circle", F()->CreateCircle(KELMathAxis(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 0, 1),
                                               KELMathVector(0, -1, 0)),
                                   1.0, 0.0, 2 * Pi),
       1.0, {0, 0, 1}},
      {"spline", F()->CreateSplineCurve({{-1, 3, 0}, {0, 3, 1}, {1, 3, 0}}), 1.0, {0, 3, 1}},
  };
  KELLine* picking = F()->CreateLine(KELMathPoint(0, 0, 2), KELMathVector(0, 1, 0), -KELMathInfinite, KELMathInfinite);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(c.Curve);
    Op<KELDistanceMin> op(KELCreateDistanceMin(F(), _Config, picking, c.Curve, 1));
    // The limits come in the order of the curves at creation. The picking line keeps its infinite
    // range, so the search must cope with limits that have no finite middle or length.
    op->SetLimits(KELCrvLimits(-KELMathInfinite, KELMathInfinite, picking), c.Curve->GetLimits());
    ASSERT_EQ(op->Run(), 0);
    EXPECT_NEAR(op->GetDistance(), c.Distance, 1e-7);
    KELMathPoint nearest;
    ASSERT_TRUE(op->GetPoint());
    ASSERT_TRUE(op->GetPoint()->GetMathPoint(nearest));
    EXPECT_NEAR(nearest.DistanceTo(c.Nearest), 0.0, 1e-6);
    // The nearest point is an object in the factory, not a plain value, so the test removes it
    // there. This has to follow the last use of the point.
    EXPECT_TRUE(F()->Remove(op->GetPoint(), 1));
  }
}

TEST_F(GeomOpInclusion, ConfusionOfALineAndAPLineMakesOneEdgeCurve) {
  KELPlane* plane = F()->CreatePlane(KELMathPlane(KELMathPoint(), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)));
  KELLine* line = F()->CreateLine(KELMathPoint(0, 0, 0), KELMathPoint(4, 0, 0));
  KELPLine* pline = F()->CreatePLine(plane, KELSurParam(6, 0), KELSurParam(1, 0));  // overlaps [1,4], reversed
  // This operator is held by a plain unique_ptr and so ends by delete, unlike those held in Op.
  std::unique_ptr<KELTryConfusionCrvCrv> op(
      KELCreateTryConfusionCrvCrv(F(), _Config, line, line->GetLimits(), pline, pline->GetLimits(), Tol()));
  ASSERT_EQ(op->Run(), 0);
  // Confusions are walked like solutions: the first call moves onto the shared stretch,
  // GetEdgeCurve then reads it, and the second call finds no more.
  ASSERT_TRUE(op->NextConfusion());
  KELEdgeCurve* merged = op->GetEdgeCurve();
  ASSERT_TRUE(merged);
  EXPECT_FALSE(op->NextConfusion());
  // The line covers x from 0 to 4 and the p-line x from 1 to 6, so the shared part is [1, 4], of
  // length 3.
  EXPECT_NEAR(merged->GetLength(), 3.0, 1e-6);
  // Starts at 0, which is neither direction, so the check for -1 cannot pass unless GetPCurve
  // writes the value.
  short orientation = 0;
  EXPECT_EQ(merged->GetPCurve(plane, 1, &orientation), pline);
  EXPECT_EQ(orientation, -1);
  // Disjoint curves do not confuse.
  KELLine* far = F()->CreateLine(KELMathPoint(0, 1, 0), KELMathPoint(4, 1, 0));
  std::unique_ptr<KELTryConfusionCrvCrv> none(
      KELCreateTryConfusionCrvCrv(F(), _Config, line, line->GetLimits(), far, far->GetLimits(), Tol()));
  none->Run();
  EXPECT_FALSE(none->NextConfusion());
}

TEST_F(GeomOpInclusion, EdgeCurveComputationAndSimplification) {
  KELPlane* plane = F()->CreatePlane(KELMathPlane(KELMathPoint(), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)));
  KELPlane* other = F()->CreatePlane(KELMathPlane(KELMathPoint(), KELMathVector(1, 0, 0), KELMathVector(0, 0, 1)));
  KELLine* line = F()->CreateLine(KELMathPoint(0, 0, 0), KELMathPoint(4, 0, 0));
  KELEdgeCurve* edgeCurve = F()->CreateMergedCurve({line}, {line->GetLimits()}, {1}, 0.0);
  KELPLine* onPlane = F()->CreatePLine(plane, KELSurParam(0, 0), KELSurParam(4, 0));
  KELPLine* onOther = F()->CreatePLine(other, KELSurParam(4, 0), KELSurParam(0, 0));
  KELEdgeCurve* current = edgeCurve;
  // The result of the first pass is the input of the second, so the final edge curve has to carry
  // the line and both p-lines. The second p-line runs against the line and no orientation is
  // passed: the operator has to find it.
  for (KELPLine* pline : {onPlane, onOther}) {
    Op<KELEdgeCurveComputation> op(KELCreateEdgeCurveComputation(F(), _Config, current, pline));
    op->SetLimits(current->GetLimits(), pline->GetLimits());
    ASSERT_EQ(op->Run(), 0);
    ASSERT_TRUE(op->GetResult());
    current = op->GetResult();
  }
  EXPECT_TRUE(current->GetPCurve(plane));
  EXPECT_TRUE(current->GetPCurve(other));
  // A p-curve that does not run along it is refused.
  KELPLine* skew = F()->CreatePLine(plane, KELSurParam(0, 1), KELSurParam(4, 1));
  Op<KELEdgeCurveComputation> bad(KELCreateEdgeCurveComputation(F(), _Config, current, skew));
  // The operator is created without complaint; the mismatch shows up in Run, as an exception and
  // not as a return code.
  EXPECT_THROW(bad->Run(), KELError);

  // Keeping the line and the p-line on the first plane drops the other.
  KELPointOnEdgeCurve* start = F()->CreatePointOnEdgeCurve(current, KELCrvParam(1.0, current), current);
  KELPointOnEdgeCurve* end = F()->CreatePointOnEdgeCurve(current, KELCrvParam(3.0, current), current);
  KELEdgeCrvSimplify simplify(F(), _Config);
  // The two points cut the result to the stretch from 1 to 3, which is why the simplified curve is
  // 2 long and not 4.
  simplify.AddMergedCurve(current, start, end);
  // An entry names a curve to keep together with its surface. The line is a curve in space and has
  // none, hence the null.
  simplify.AddEntry(line, nullptr);
  simplify.AddEntry(onPlane, plane);
  ASSERT_EQ(simplify.Run(), 0);
  KELEdgeCurve* simplified = simplify.GetResult();
  ASSERT_TRUE(simplified);
  EXPECT_TRUE(simplified->GetPCurve(plane));
  EXPECT_FALSE(simplified->GetPCurve(other));
  EXPECT_NEAR(simplified->GetLength(), 2.0, 1e-9);
  // With no merged curve and no entry there is nothing to build from, and Run throws.
  KELEdgeCrvSimplify empty(F(), _Config);
  EXPECT_THROW(empty.Run(), KELError);
}

// A closed p-curve meets its edge curve at both ends alike: it joins the way
// it runs, along or against.
TEST_F(GeomOpInclusion, AClosedPCurveJoinsItsEdgeCurveTheWayItRuns) {
  struct Case {
    const char* Name;
    double Y;  // the plane's second direction: +1 along the circle, -1 against
    short Orientation;
  } cases[] = {{"along", 1.0, 1}, {"against", -1.0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KELCircle* circle = F()->CreateCircle(KELMathAxis(), 2.0, 0.0, 2.0 * Pi);
    KELEdgeCurve* edgeCurve = F()->CreateMergedCurve({circle}, {circle->GetLimits()}, {1}, 0.0);
    // With c.Y at -1 the plane's second direction is turned over, so a p-circle that runs by
    // rising angle in the plane goes round the other way in space.
    KELPlane* plane = F()->CreatePlane(KELMathPlane(KELMathPoint(), KELMathVector(1, 0, 0), KELMathVector(0, c.Y, 0)));
    KELPCurve* pcircle = F()->CreatePCircle(plane, KELSurParam(0, 0, plane), 2.0, 0.0, 2.0 * Pi);
    Op<KELEdgeCurveComputation> op(KELCreateEdgeCurveComputation(F(), _Config, edgeCurve, pcircle));
    op->SetLimits(edgeCurve->GetLimits(), pcircle->GetLimits());
    ASSERT_EQ(op->Run(), 0);
    KELEdgeCurve* merged = op->GetResult();
    ASSERT_TRUE(merged);
    // Set to 0 so that a value left unwritten matches neither 1 nor -1.
    short orientation = 0;
    EXPECT_EQ(merged->GetPCurve(plane, 1, &orientation), pcircle);
    EXPECT_EQ(orientation, c.Orientation);
    // A quarter turn on the circle, (0, 2, 0), is a quarter turn on the p-curve.
    KELCrvParam onPCurve;
    // Comparing points lets one check serve both rows. Along, a quarter turn is at angle Pi / 2 on
    // the p-circle; against, it is at 3 Pi / 2, where (2 cos t, -2 sin t) gives (0, 2).
    ASSERT_TRUE(merged->ConvertParam(KELCrvParam(Pi / 2.0, merged), pcircle, onPCurve, 1));
    EXPECT_LT(pcircle->EvalPoint(onPCurve.GetParam()).DistanceTo(KELMathPoint(0, 2, 0)), 1e-9);
  }
}

TEST_F(GeomOpInclusion, ExtrapolationOfLinesAndCircles) {
  struct Case {
    const char* Name;
    KELCurve* Curve;
    int Side;
    double Length;
    double Low, High;  // limits after
  };
  // Length is measured along the curve, while a circle's limits are angles. At radius 2, a length
  // of 1 adds 0.5 rad, taking the end from 1 to 1.5; a length of 2 takes the start from 0 to -1.
  // On a line the two measures agree.
  const std::vector<Case> cases = {
      {"line start", F()->CreateLine(KELMathPoint(0, 0, 0), KELMathPoint(2, 0, 0)), 0, 1.5, -1.5, 2.0},
      {"line end", F()->CreateLine(KELMathPoint(0, 0, 0), KELMathPoint(2, 0, 0)), 1, 0.5, 0.0, 2.5},
      {"circle end", F()->CreateCircle(KELMathAxis(), 2.0, 0.0, 1.0), 1, 1.0, 0.0, 1.5},
      {"circle start", F()->CreateCircle(KELMathAxis(), 2.0, 0.0, 1.0), 0, 2.0, -1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const KELCrvLimits before = c.Curve->GetLimits();
    // Side 0 grows the low end and side 1 the high end, and the starting parameter has to be the
    // limit on that same side.
    const KELCrvParam at(c.Side ? before.GetHighValue() : before.GetLowValue(), c.Curve);
    Op<KELExtrapolation> op(KELCreateExtrapolation(F(), c.Curve, at, c.Length, c.Side, _Config));
    ASSERT_EQ(op->Run(), 0);
    // The operator changes the curve in place, so the new limits are read from the curve itself
    // and not from a result object.
    EXPECT_NEAR(c.Curve->GetLimits().GetLowValue(), c.Low, 1e-12);
    EXPECT_NEAR(c.Curve->GetLimits().GetHighValue(), c.High, 1e-12);
  }
  // More than a turn of a circle cannot be had.
  KELCircle* circle = F()->CreateCircle(KELMathAxis(), 1.0, 0.0, 6.0);
  // At radius 1, a length of 1 would take the end to 7, past 2 Pi (about 6.28), so the arc would
  // overlap itself.
  Op<KELExtrapolation> op(KELCreateExtrapolation(F(), circle, KELCrvParam(6.0, circle), 1.0, 1, _Config));
  EXPECT_THROW(op->Run(), KELError);
  // A tolerance of 0 asks for exactly the old limit: the failed run must leave the circle as it
  // was.
  EXPECT_NEAR(circle->GetLimits().GetHighValue(), 6.0, 0.0);
  KELPYLnullCounter soft;
  // The side has to be 0 or 1, so 2 is refused at creation. With the null curve below, that makes
  // the two counted asserts.
  EXPECT_EQ(KELCreateExtrapolation(F(), circle, KELCrvParam(0.0), 1.0, 2, _Config), nullptr);
  EXPECT_EQ(KELCreateExtrapolation(F(), nullptr, KELCrvParam(0.0), 1.0, 0, _Config), nullptr);
  EXPECT_EQ(soft.Count(), 2);
}

// Splines grow past their ends (the stretch they had unchanged, the new
// stretch as long as asked and tangent to the old); edge curves on lines and
// circles take their members along. In the unit frame and a scaled one.
TEST_F(GeomOpInclusion, ExtrapolationOfSplinesAndEdgeCurves) {
  for (const double k : {1.0, 2.5}) {
    SCOPED_TRACE(k);
    // The two directions are perpendicular and both of length k, so they carry the scale as well
    // as the turn: at(4, 0) is 4 k away from at(0, 0).
    const KELMathVector dx(0.6 * k, 0.8 * k, 0.0), dy(-0.8 * k, 0.6 * k, 0.0);
    auto at = [&](double x, double y) { return KELMathPoint(1, 2, 3) + x * dx + y * dy; };
    struct Case {
      const char* Name;
      std::vector<KELMathPoint> Poles;
      int Side;
      double Length;  // in the frame's unit
    };
    // The straight cases space their poles evenly, which gives constant speed along the line. A
    // Length of 0 is no real length but marks the case that is handled apart in the loop.
    const Case cases[] = {
        {"straight spline end", {at(0, 0), at(4.0 / 3, 0), at(8.0 / 3, 0), at(4, 0)}, 1, 2.0},
        {"straight spline start", {at(0, 0), at(4.0 / 3, 0), at(8.0 / 3, 0), at(4, 0)}, 0, 1.0},
        {"bent spline end", {at(0, 0), at(1, 1), at(2, 1), at(3, 0)}, 1, 1.5},
        {"bent spline start", {at(0, 0), at(1, 1), at(2, 1), at(3, 0)}, 0, 0.5},
        {"inside its knots", {at(0, 0), at(1, 1), at(2, 1), at(3, 0)}, 1, 0.0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      // One cubic piece on [0, 1]: four poles, with both end knots repeated 4 times, so the curve
      // starts at the first pole and ends at the last.
      KELSplineCurve* spline = F()->CreateSplineCurve(c.Poles, {0.0, 1.0}, {4, 4}, 3, {});
      ASSERT_NE(spline, nullptr);
      KELCrvParam from(c.Side ? 1.0 : 0.0, spline);
      if (c.Length == 0.0) {
        // Limited to [0, 0.5] first: the extension stays inside the knots.
        ASSERT_TRUE(spline->SetLimits(KELCrvLimits(0.0, 0.5, spline)));
        from = KELCrvParam(0.5, spline);
      }
      // These values are taken before Run because the spline is changed in place. Parameter 0.3
      // lies within the limits of all five cases, [0, 0.5] included.
      const KELMathPoint oldEnd = spline->EvalPoint(from.GetParam());
      const KELMathVector oldTangent = spline->EvalFirstDerivative(from.GetParam());
      const KELMathPoint inside = spline->EvalPoint(0.3);
      const double length = c.Length == 0.0 ? 0.2 * k : c.Length * k;
      Op<KELExtrapolation> op(KELCreateExtrapolation(F(), spline, from, length, c.Side, _Config));
      ASSERT_EQ(op->Run(), 0);
      const KELCrvLimits after = spline->GetLimits();
      const double end = c.Side ? after.GetHighValue() : after.GetLowValue();
      // The new stretch is measured as arc length from the old end to the new one. For side 0 the
      // new end lies below the starting parameter, and the length is still expected to be
      // positive.
      EXPECT_NEAR(spline->GetLength(from, KELCrvParam(end)), length, 1e-6) << "as long as asked";
      EXPECT_NEAR(spline->EvalPoint(0.3).DistanceTo(inside), 0.0, 1e-9) << "the old stretch kept";
      EXPECT_NEAR(spline->EvalPoint(from.GetParam()).DistanceTo(oldEnd), 0.0, 1e-9);
      // Compares directions alone, so the speed may change where the old and new stretches meet.
      EXPECT_LT(spline->EvalFirstDerivative(from.GetParam()).GetAngleTo(oldTangent), 1e-6) << "tangent";
      // The second pole tells the straight splines from the bent ones, whose second pole is at(1,
      // 1).
      if (c.Poles[1].DistanceTo(at(4.0 / 3, 0)) < 1e-12) {
        // A straight spline goes on straight.
        const KELMathPoint expected = c.Side ? at(4.0 + c.Length, 0) : at(-c.Length, 0);
        EXPECT_NEAR(spline->EvalPoint(end).DistanceTo(expected), 0.0, 1e-6);
      }
    }

    // A line with its p-line on a plane, the p-line against it.
    KELPlane* plane = F()->CreatePlane(KELMathPlane(at(0, 0), dx, dy));
    KELLine* line = F()->CreateLine(at(0, 0), at(4, 0));
    // Plane parameters are true lengths, although dx is k long, so the end at(4, 0) has U = 4 k. A
    // plain 4 would match the line in the unit frame alone.
    KELPLine* pline = F()->CreatePLine(plane, KELSurParam(4 * k, 0), KELSurParam(0, 0));
    KELEdgeCurve* edgeCurve =
        F()->CreateMergedCurve({line, pline}, {line->GetLimits(), pline->GetLimits()}, {1, -1}, 0.0);
    ASSERT_NE(edgeCurve, nullptr);
    // The high limit is read and not assumed, since the growth has to start from exactly the edge
    // curve's end.
    const double high = edgeCurve->GetLimits().GetHighValue();
    Op<KELExtrapolation> onEdge(KELCreateExtrapolation(F(), edgeCurve, KELCrvParam(high, edgeCurve), 2.0 * k, 1, _Config));
    ASSERT_EQ(onEdge->Run(), 0);
    const double grown = edgeCurve->GetLimits().GetHighValue();
    EXPECT_NEAR(edgeCurve->EvalPoint(grown).DistanceTo(at(6, 0)), 0.0, 1e-9);
    KELCrvParam onPLine;
    ASSERT_TRUE(edgeCurve->ConvertParam(KELCrvParam(grown, edgeCurve), pline, onPLine));
    EXPECT_NEAR(pline->EvalPoint(onPLine.GetParam()).DistanceTo(at(6, 0)), 0.0, 1e-9) << "the member follows";
    // The p-line runs against the line, so the edge curve's high end is the p-line's low end.
    // Growing by 2 k has to move that low limit from 0 to -2 k and leave the other end alone.
    EXPECT_NEAR(pline->GetLimits().GetLowValue(), onPLine.GetParam(), 1e-9);

    // An edge curve over a spline cannot keep its maps: refused, unchanged.
    KELSplineCurve* spline = F()->CreateSplineCurve({at(0, 0), at(1, 1), at(2, 1), at(3, 0)}, {0.0, 1.0}, {4, 4}, 3, {});
    KELEdgeCurve* onSpline = F()->CreateMergedCurve({spline}, {spline->GetLimits()}, {1}, 0.0);
    ASSERT_NE(onSpline, nullptr);
    Op<KELExtrapolation> refused(KELCreateExtrapolation(F(), onSpline, KELCrvParam(1.0, onSpline), 1.0, 1, _Config));
    EXPECT_THROW(refused->Run(), KELError);
    // Both the edge curve and the spline under it are compared exactly: a refusal must not leave
    // one of them grown and the other not.
    EXPECT_EQ(onSpline->GetLimits().GetHighValue(), 1.0);
    EXPECT_EQ(spline->GetLimits().GetHighValue(), 1.0);
  }
}

TEST_F(GeomOpInclusion, LocalAnalysis) {
  KELCircle* circle = F()->CreateCircle(KELMathAxis(), 4.0, 0.0, 2 * Pi);
  // The analysis is built directly at a parameter, with no creation function and no Run. Pi / 2 on
  // this circle is the point (0, 4, 0), and a radius of 4 gives curvature 1 / 4.
  const KELLocalAnalysis1D onCircle(_Config, circle, KELCrvParam(Pi / 2, circle));
  EXPECT_NEAR(onCircle.GetCurvature(), 0.25, 1e-12);
  const KELMathDirection normal = onCircle.GetMainNormal();
  EXPECT_NEAR(normal.GetY(), -1.0, 1e-12);  // towards the centre from (0, 4, 0)
  KELLine* line = F()->CreateLine(KELMathPoint(), KELMathPoint(1, 1, 0));
  const KELLocalAnalysis1D onLine(_Config, line, KELCrvParam(0.5, line));
  EXPECT_EQ(onLine.GetCurvature(), 0.0);
  // With zero curvature there is no side to which the curve bends, so asking for the main normal
  // throws, while the curvature itself is a valid answer of 0.
  EXPECT_THROW(onLine.GetMainNormal(), KELError);
}
}  // namespace
