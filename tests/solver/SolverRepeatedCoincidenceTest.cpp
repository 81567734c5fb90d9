// A problem that says the same contact twice, and a contact that two others imply, as the
// model-level propagation poses them: consistent, and solved as without the repetition.
#include "SolverFixtures.h"

using namespace solvertest;

namespace {

// A point on a free line lying in a fixed plane, the point dragged out of the plane.
struct PointOnLineInPlane {
  TPlane plane{{0, 0, 0}, {0, 0, 1}};
  TLine line{{0, 0, 0}, {0, 1, 0}};
  TPoint point{{0, 1, 0}};
  KELCSCoincidence lineInPlane, pointOnLine, pointOnLineAgain, pointInPlane;
  KELConstraintSolver solver;
  explicit PointOnLineInPlane(bool iRepeated) {
    solver.AddGeometry(&plane);
    solver.FixGeometryToggle(&plane);
    solver.AddConstraint(&lineInPlane, &line, &plane);
    solver.AddConstraint(&pointOnLine, &point, &line);
    if (iRepeated) {
      solver.AddConstraint(&pointOnLineAgain, &point, &line);
      solver.AddConstraint(&pointInPlane, &point, &plane);  // implied by the two above
    }
    solver.SetDiagnosticsMode(3);
    solver.SetDynamicMoveMode(1);
    const Motion m = Motion::Translation({1.0, 0.5, 0.7});
    solver.SetDynamicMove(&point, m.R, m.t);
  }
};

TEST(SolverRepeatedContacts, AreConsistentAndSolveAsWithoutTheRepetition) {
  PointOnLineInPlane plain(false), repeated(true);
  ASSERT_EQ(plain.solver.Run(), 0);
  ASSERT_EQ(repeated.solver.Run(), 0);
  EXPECT_NE(repeated.solver.GetDiagnostic(), KELVORNotConsistent);
  // The target (1, 1.5, 0.7) brought down onto the plane.
  ExpectNear(plain.point.Now(), {1.0, 1.5, 0.0}, 1e-6);
  ExpectNear(repeated.point.Now(), {1.0, 1.5, 0.0}, 1e-6);
  EXPECT_EQ(repeated.plane.rec.applied, 0);
}

}  // namespace
