// What the model-level constraint manager relies on of the solver, against closed forms,
// and the probe's listing of a posed problem.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "KELVORProbe.h"
#include "SolverFixtures.h"

using namespace solvertest;

namespace {

// A cylinder coaxial with a fixed line keeps its axis while its radius is driven; a
// non-positive or non-finite radius is not driven.
TEST(SolverContract, ACylinderOnAFixedAxisTakesTheRadiusDriven) {
  struct Row {
    double Value;
    double Expected;  // -1: not driven
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Row& row : {Row{1.25, 1.25}, Row{0.0, -1.0}, Row{-2.0, -1.0}, Row{nan, -1.0}}) {
    SCOPED_TRACE(row.Value);
    TCylinder cylinder({0, 0, 0}, {0, 0, 1}, 1.0);
    TLine axis({0, 0, 0}, {0, 0, 1});
    KELCSCoaxiality coaxial;
    KELConstraintSolver solver;
    solver.AddGeometry(&cylinder);
    solver.AddGeometry(&axis);
    solver.FixGeometryToggle(&axis);
    solver.AddConstraint(&coaxial, &cylinder, &axis);
    solver.SetDynamicMoveMode(1);
    solver.SetDynamicMove(&cylinder, row.Value, 0.0);
    solver.Run();
    EXPECT_EQ(cylinder.newR, row.Expected);
    if (cylinder.rec.applied) {
      const Vec o = cylinder.rec.motion.Point({0, 0, 0}), d = cylinder.rec.motion.Dir({0, 0, 1});
      EXPECT_NEAR(Len(Cross(o, {0, 0, 1})), 0.0, 1e-9) << "the axis stays on the line";
      EXPECT_NEAR(Len(Cross(d, {0, 0, 1})), 0.0, 1e-9);
    }
  }
}

// A circle concentric with a fixed point: its radius is driven, its centre stays.
TEST(SolverContract, ACircleOnAFixedCentreTakesTheRadiusDriven) {
  TCircle circle({1, 0, 0}, {0, 0, 1}, 2.0);
  TPoint centre({1, 0, 0});
  KELCSConcentricity same;
  KELConstraintSolver solver;
  solver.AddGeometry(&circle);
  solver.AddGeometry(&centre);
  solver.FixGeometryToggle(&centre);
  solver.AddConstraint(&same, &circle, &centre);
  solver.SetDynamicMoveMode(1);
  solver.SetDynamicMove(&circle, 2.5, 0.0);
  EXPECT_EQ(solver.Run(), 0);
  EXPECT_NEAR(circle.newR, 2.5, 1e-7);
  if (circle.rec.applied) ExpectNear(circle.rec.motion.Point({1, 0, 0}), {1, 0, 0}, 1e-9);
  EXPECT_EQ(KELVORProbe::RunCount(solver), 1);
}

// A rigid move that is not finite drives nothing: the call answers non-zero and the run
// moves nothing.
TEST(SolverContract, ANonFiniteRigidMoveIsRefused) {
  TPoint p({0, 0, 0});
  KELConstraintSolver solver;
  solver.AddGeometry(&p);
  const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const double bad[3] = {std::numeric_limits<double>::infinity(), 0, 0};
  solver.SetDynamicMoveMode(1);
  EXPECT_NE(solver.SetDynamicMove(&p, identity, bad), 0);
  solver.Run();
  EXPECT_EQ(p.rec.applied, 0);
}

// The degrees of freedom of a leaf: a free point translates three ways (turns about
// itself are its body's and move nothing).
TEST(SolverContract, ALeafServesAsTheDegreeOfFreedomReference) {
  TPoint p({1, 2, 3});
  KELConstraintSolver solver;
  solver.AddGeometry(&p);
  solver.SetDegreesOfFreedomMode(1);
  unsigned t = 0, r = 0, s = 0;
  KELVORDOFStatus statuses[6];
  double rows[6][7];
  EXPECT_EQ(solver.GetDegreesOfFreedom(&p, t, r, s, statuses, rows), 0);
  EXPECT_EQ(t, 3u);
  for (unsigned k = 0; k < t; ++k) EXPECT_EQ(statuses[k], KELVORDOFTranslation);
}

// The same distance twice between the same points (the propagation may make both) is
// met, not reported as a contradiction.
TEST(SolverContract, TwoIdenticalConstraintsAreConsistent) {
  TPoint a({0, 0, 0}), b({3, 4, 0});
  TDistance first(10.0), second(10.0);
  KELConstraintSolver solver;
  solver.AddGeometry(&a);
  solver.FixGeometryToggle(&a);
  solver.AddGeometry(&b);
  solver.AddConstraint(&first, &a, &b);
  solver.AddConstraint(&second, &a, &b);
  EXPECT_EQ(solver.Run(), 0);
  ExpectNear(b.rec.motion.Point(b.p), {6, 8, 0}, 1e-7);
}

// The listing: leaves in order with set, fix and moves; constraints with their leaves,
// orientation and help data; nothing of it changes the problem.
TEST(SolverProbe, TheListingIsTheProblemAsHandedOver) {
  TPoint a({0, 0, 0}), b({1, 0, 0});
  TCircle c({0, 0, 0}, {0, 0, 1}, 1.0);
  TRigidSet set;
  TDistance d(2.0);
  KELCSCoincidence on;
  on.SetCircleTorusOrientation(KELVORTorusOrientationTube);
  const double help[3] = {1, 2, 3};
  on.UpdateHelpPoint(&c, help);
  on.UpdateHelpParameter(&a, 0.5);
  KELConstraintSolver solver;
  solver.AddGeometry(&a);
  solver.MoveGeometryToRigidSet(&b, &set);
  solver.AddGeometry(&c);
  solver.FixGeometryToggle(&a);
  solver.AddConstraint(&d, &a, &b);
  solver.AddConstraint(&on, &a, &c);
  const double turn[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, shift[3] = {0, 0, 5};
  solver.SetDynamicMove(&set, turn, shift);
  solver.SetDynamicMove(&c, 3.0, 0.0);
  solver.SetDynamicMoveMode(1);
  KELVORProbe::Listing listing;
  KELVORProbe::Problem(solver, listing);
  ASSERT_EQ(listing.geometries.size(), 3u);
  EXPECT_EQ(listing.geometries[0].leaf, &a);
  EXPECT_TRUE(listing.geometries[0].fixed);
  EXPECT_EQ(listing.geometries[1].leaf, &b);
  EXPECT_EQ(listing.geometries[1].set, &set);
  EXPECT_EQ(listing.geometries[2].kind, KELVORCircleType);
  EXPECT_TRUE(listing.geometries[2].move.size);
  EXPECT_EQ(listing.geometries[2].move.value1, 3.0);
  ASSERT_EQ(listing.sets.size(), 1u);
  EXPECT_TRUE(listing.sets[0].move.rigid);
  EXPECT_EQ(listing.sets[0].move.vector[2], 5.0);
  ASSERT_EQ(listing.constraints.size(), 2u);
  EXPECT_EQ(listing.constraints[0].kind, KELVORDistanceType);
  EXPECT_EQ(listing.constraints[1].orientation, KELVORTorusOrientationTube);
  EXPECT_TRUE(listing.constraints[1].hasHelpParameter[0]);
  EXPECT_EQ(listing.constraints[1].helpParameter[0], 0.5);
  EXPECT_TRUE(listing.constraints[1].hasHelpPoint[1]);
  EXPECT_EQ(listing.constraints[1].helpPoint[1][2], 3.0);
  EXPECT_EQ(listing.dynamicMode, 1);
  EXPECT_EQ(KELVORProbe::RunCount(solver), 0);
}

}  // namespace
