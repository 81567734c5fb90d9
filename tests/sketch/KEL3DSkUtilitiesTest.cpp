/*
 * Checks how KEL3DSkUtilities recognises lines, circles and iso-parametric p-curves from the
 * curves an edge curve is made of. The fixture's factory creates the leaves, and Edge merges them
 * in order into the edge curve that is questioned. Expected values follow from simple closed
 * forms, such as a cylinder of radius 1 about the z axis. The first tests use one leaf per edge
 * curve; the last one merges two, where their order and the reference surface change the answer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <vector>

#include "KEL3DSkUtilities.h"
#include "KELCircle.h"
#include "KELCone.h"
#include "KELCrvLimits.h"
#include "KELCylinder.h"
#include "KELEdgeCurve.h"
#include "KELLine.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELPCircle.h"
#include "KELPLine.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELSphere.h"
#include "KELSplineCurve.h"
#include "KELSurParam.h"
#include "KELTestFactory.h"

namespace {

namespace TC = KELPYLTypeCode;
constexpr double KELTurn = 2.0 * std::numbers::pi;
const KELMathAxis KELWorld(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                           KELMathVector(0, 0, 1));

// Receives the eight numbers IsCircle writes: radius, centre, normal. The radius starts at -1,
// which no circle has, so a result that was not filled in stands out.
struct Circle {
  double R = -1, Cx = 0, Cy = 0, Cz = 0, Nx = 0, Ny = 0, Nz = 0;
};

class SkUtilitiesTest : public ::testing::Test {
 protected:
  // An edge curve of the curves in order, each over its own limits.
  KELEdgeCurve* Edge(const std::vector<KELCurve*>& iCurves) {
    // The limits, the curves and the vector of ones passed to the merge are parallel: entry i of
    // each describes leaf i, so all three must have the same length.
    std::vector<KELCrvLimits> limits;
    for (KELCurve* c : iCurves) limits.push_back(c->GetLimits());
    KELEdgeCurve* edge = _Factory->CreateMergedCurve(iCurves, limits, std::vector<short>(iCurves.size(), 1), 1e-6);
    // EXPECT rather than ASSERT, because googletest's ASSERT macros return without a value and
    // cannot be used in a function that returns one.
    EXPECT_NE(edge, nullptr);
    return edge;
  }
  // The segment is straight in (u, v), not necessarily in space: what curve it becomes depends on
  // the surface.
  KELPLine* PLine(KELSurface* iSurface, double iU0, double iV0, double iU1, double iV1) {
    return _Factory->CreatePLine(iSurface, KELSurParam(iU0, iV0, iSurface), KELSurParam(iU1, iV1, iSurface));
  }
  // IsCircle with no reference surface.
  static bool Recognise(KELEdgeCurve* iCurve, Circle& oCircle, KELCurve** oLeaf = nullptr) {
    return KEL3DSkUtilities::IsCircle(iCurve, oCircle.R, oCircle.Cx, oCircle.Cy, oCircle.Cz, oCircle.Nx, oCircle.Ny,
                                      oCircle.Nz, oLeaf, static_cast<KELSurface*>(nullptr));
  }
  static KELMathPoint Centre(const Circle& iCircle) { return KELMathPoint(iCircle.Cx, iCircle.Cy, iCircle.Cz); }
  // U is the angle over a full turn and V the height from 0 to 2. Constant U therefore gives a
  // straight generatrix, constant V a circular parallel.
  KELCylinder* Cylinder() { return _Factory->CreateCylinder(KELWorld, 1.0, 0.0, 2.0, 0.0, KELTurn); }

  KELFactoryPtr _Factory = KELMakeTestFactory();
};

TEST_F(SkUtilitiesTest, LineAndCanonicityOfEachKindOfLeaf) {
  struct Case {
    const char* Name;
    std::function<KELCurve*()> Leaf;
    bool Line;
    unsigned int Canonicity;
  };
  KELCylinder* cylinder = Cylinder();
  KELCone* cone = _Factory->CreateCone(KELWorld, 2.0, 1.0, 0.0, 1.0, 0.0, KELTurn);
  KELSphere* sphere = _Factory->CreateSphere(KELWorld, 3.0, 0.0, KELTurn, -1.0, 1.0);
  KELPlane* plane = _Factory->CreatePlane(KELMathPlane(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0),
                                                       KELMathVector(0, 1, 0)));
  // A plane maps any straight (u, v) segment to a straight line, so the slanted one counts as a
  // line. On the cylinder, U fixed at 1 with V from 0 to 2 is a line, while V fixed at 1 with U
  // from 0 to 3 is a circle, although it covers less than a full turn.
  const Case cases[] = {
      {"line", [&] { return _Factory->CreateLine(KELMathPoint(0, 0, 0), KELMathPoint(1, 0, 0)); }, true, TC::Line},
      {"circle", [&] { return _Factory->CreateCircle(KELWorld, 2.0, 0.0, KELTurn); }, false, TC::Circle},
      {"slanted p-line on a plane", [&] { return PLine(plane, 0, 0, 1, 1); }, true, TC::Line},
      {"generatrix of a cylinder", [&] { return PLine(cylinder, 1, 0, 1, 2); }, true, TC::Line},
      {"parallel of a cylinder", [&] { return PLine(cylinder, 0, 1, 3, 1); }, false, TC::Circle},
      {"generatrix of a cone", [&] { return PLine(cone, 1, 0, 1, 1); }, true, TC::Line},
      {"parallel of a sphere", [&] { return PLine(sphere, 0, 0.5, 3, 0.5); }, false, TC::Circle},
      {"free-form curve",
       [&] {
         return _Factory->CreateSplineCurve(
             {KELMathPoint(0, 0, 0), KELMathPoint(1, 2, 0), KELMathPoint(3, 1, 0), KELMathPoint(4, 3, 1)});
       },
       false, TC::Curve},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KELEdgeCurve* edge = Edge({c.Leaf()});
    // Starts at 1 so that the 0 expected below can only come from the call.
    unsigned char onClosure = 1;
    EXPECT_EQ(KEL3DSkUtilities::IsCanonicalLine(edge, &onClosure) != 0, c.Line);
    EXPECT_EQ(onClosure, 0) << "never set by the recognition";
    EXPECT_EQ(KEL3DSkUtilities::GetEdgeCurveCanonicity(edge, nullptr, nullptr), c.Canonicity);
  }
  // A null edge curve is answered, not refused: no line, and the general code TC::Curve, the same
  // as for a free-form leaf.
  EXPECT_FALSE(KEL3DSkUtilities::IsCanonicalLine(static_cast<KELEdgeCurve*>(nullptr), nullptr));
  EXPECT_EQ(KEL3DSkUtilities::GetEdgeCurveCanonicity(static_cast<KELEdgeCurve*>(nullptr), nullptr, nullptr),
            TC::Curve);
}

TEST_F(SkUtilitiesTest, CircleDataOfALeafAndOfACylinderParallel) {
  Circle c;
  KELCurve* leaf = nullptr;
  // The frame's third direction is the world x axis, so the circle lies in the plane x = 1 and its
  // normal must come out along x.
  const KELMathAxis tilted(KELMathPoint(1, 2, 3), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1),
                           KELMathVector(1, 0, 0));
  KELCircle* circle = _Factory->CreateCircle(tilted, 2.5, 0.0, KELTurn);
  ASSERT_TRUE(Recognise(Edge({circle}), c, &leaf));
  EXPECT_EQ(leaf, circle);
  EXPECT_DOUBLE_EQ(c.R, 2.5);
  EXPECT_NEAR(Centre(c).DistanceTo(KELMathPoint(1, 2, 3)), 0.0, 1e-12);
  // The sign of the normal is left open; only its direction along the axis is checked.
  EXPECT_NEAR(std::fabs(c.Nx), 1.0, 1e-12);

  // A parallel of the cylinder: its radius, its axis, centred at its height.
  KELCylinder* cylinder = Cylinder();
  KELPLine* parallel = PLine(cylinder, 0, 1.5, 3, 1.5);
  ASSERT_TRUE(Recognise(Edge({parallel}), c, &leaf));
  EXPECT_EQ(leaf, parallel);
  EXPECT_DOUBLE_EQ(c.R, 1.0);
  // The centre is the axis point at V = 1.5, not the origin of the cylinder's frame.
  EXPECT_NEAR(Centre(c).DistanceTo(KELMathPoint(0, 0, 1.5)), 0.0, 1e-12);
  EXPECT_NEAR(std::fabs(c.Nz), 1.0, 1e-12);

  // Straight curves are never circles.
  EXPECT_FALSE(Recognise(Edge({PLine(cylinder, 1, 0, 1, 2)}), c));
  EXPECT_FALSE(Recognise(static_cast<KELEdgeCurve*>(nullptr), c));
}

TEST_F(SkUtilitiesTest, PlanarCircleRadiusInModelLength) {
  // The plane's parameters follow its directions: a p-circle of parameter
  // radius 2 on a plane whose first direction has length 1 has radius 2.
  KELPlane* plane = _Factory->CreatePlane(KELMathPlane(KELMathPoint(0, 0, 5), KELMathVector(1, 0, 0),
                                                       KELMathVector(0, 1, 0)));
  KELPCircle* pcircle = _Factory->CreatePCircle(plane, KELSurParam(1, 1, plane), 2.0, 0.0, KELTurn);
  ASSERT_NE(pcircle, nullptr);
  Circle c;
  ASSERT_TRUE(Recognise(Edge({pcircle}), c));
  EXPECT_NEAR(c.R, 2.0, 1e-12);
  // Parameters (1, 1) map to (0, 0, 5) + 1 * (1, 0, 0) + 1 * (0, 1, 0) = (1, 1, 5).
  EXPECT_NEAR(Centre(c).DistanceTo(KELMathPoint(1, 1, 5)), 0.0, 1e-12);
  EXPECT_EQ(KEL3DSkUtilities::GetEdgeCurveCanonicity(Edge({pcircle}), nullptr, nullptr), TC::Circle);
}

TEST_F(SkUtilitiesTest, IsoParameterOfPCurves) {
  KELCylinder* cylinder = Cylinder();
  struct Case {
    const char* Name;
    KELPLine* Curve;
    bool Iso;
    KELIsoParameter Kind;
    double Param;
  };
  const Case cases[] = {
      {"U constant", PLine(cylinder, 1.25, 0, 1.25, 2), true, KELIsoU, 1.25},
      {"V constant", PLine(cylinder, 0, 0.75, 3, 0.75), true, KELIsoV, 0.75},
      {"slanted", PLine(cylinder, 0, 0, 1, 1), false, KELIsoNone, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both outputs start with values the slanted row does not expect, so that row shows that a
    // negative answer still writes KELIsoNone and 0.
    KELIsoParameter kind = KELIsoV;
    double param = 9.0;
    EXPECT_EQ(KEL3DSkUtilities::IsIsoParam(c.Curve, kind, param), c.Iso);
    EXPECT_EQ(kind, c.Kind);
    EXPECT_DOUBLE_EQ(param, c.Param);
  }
  // Counts from here on, so the one assertion expected belongs to the null call. Unlike the
  // slanted curve, a null one leaves both outputs as they were.
  KELPYLnullCounter soft;
  KELIsoParameter kind = KELIsoV;
  double param = 9.0;
  EXPECT_FALSE(KEL3DSkUtilities::IsIsoParam(nullptr, kind, param));
  EXPECT_EQ(soft.Count(), 1);
  EXPECT_EQ(kind, KELIsoV) << "outputs untouched for a null p-curve";
  EXPECT_EQ(param, 9.0);
}

// A half circle of the plane z = 0 seen with a second representation: the
// reference surface decides whether the circle leaf settles the answer.
TEST_F(SkUtilitiesTest, ReferenceSurfaceAndLeafOrder) {
  const KELMathVector x(1, 0, 0), y(0, 1, 0);
  KELPlane* plane = _Factory->CreatePlane(KELMathPlane(KELMathPoint(0, 0, 0), x, y));
  // Spanned by x and z, this is the plane y = 0; neither leaf of the edge curve is a p-curve on
  // it.
  KELPlane* other = _Factory->CreatePlane(KELMathPlane(KELMathPoint(0, 0, 0), x, KELMathVector(0, 0, 1)));
  KELCircle* arc = _Factory->CreateCircle(KELWorld, 1.0, 0.0, std::numbers::pi);
  // Straight across the plane between the arc's ends: an iso p-line.
  KELEdgeCurve* withIso = Edge({arc, PLine(plane, 1, 0, -1, 0)});
  struct Case {
    const char* Name;
    KELSurface* Reference;
    bool Circle;
  };
  // The circle leaf settles the answer unless the reference is the surface that carries the iso
  // p-line; then that p-line turns the answer to no.
  const Case cases[] = {
      {"no reference", nullptr, true},
      {"the iso p-line's plane", plane, false},
      {"another plane", other, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Circle data;
    EXPECT_EQ(KEL3DSkUtilities::IsCircle(withIso, data.R, data.Cx, data.Cy, data.Cz, data.Nx, data.Ny, data.Nz,
                                         nullptr, c.Reference) != 0,
              c.Circle);
    // Callers must go by the return value: a filled radius does not mean that a circle was
    // recognised. The data start afresh in each row, so the 1.0 was written by this call.
    EXPECT_DOUBLE_EQ(data.R, 1.0) << "the circle's data are written whatever the answer";
  }
  // A line leaf first: no circle, whatever follows.
  KELEdgeCurve* lineFirst =
      Edge({_Factory->CreateLine(KELMathPoint(1, 0, 0), KELMathPoint(-1, 0, 0)),
            _Factory->CreateCircle(KELWorld, 1.0, 0.0, std::numbers::pi)});
  Circle data;
  // The same arc was accepted above as the first leaf; behind a line it is not, and the other two
  // queries also answer for the line.
  EXPECT_FALSE(Recognise(lineFirst, data));
  EXPECT_EQ(KEL3DSkUtilities::GetEdgeCurveCanonicity(lineFirst, nullptr, nullptr), TC::Line);
  EXPECT_TRUE(KEL3DSkUtilities::IsCanonicalLine(lineFirst, nullptr));
}

}  // namespace
