// Degrees of freedom of small mechanisms with known answers, and the diagnostics of
// redundant and contradictory problems.
#include "SolverFixtures.h"

using namespace solvertest;

namespace {

// The outcome of one query. status and rows have no initialiser, so they hold only what the query
// writes; the tests assert rc and the counts before they read a row.
struct Dof {
  unsigned t = 0, r = 0, s = 0;
  KELVORDOFStatus status[6];
  // As the tests read them, a rotation or screw row holds a point of its axis in 0-2, the axis
  // direction in 3-5 and, for a screw, the pitch in 6. A translation row holds its direction in
  // 0-2.
  double rows[6][7];
  int rc = -1;
};

// Callers build geometry and constraints first, so the Reset here has to leave them in place. The
// mode is set on each call, before the degrees of freedom are asked for.
Dof Query(KELConstraintSolver& solver, KELCSGeometry* ref) {
  Dof d;
  solver.Reset();
  solver.SetDegreesOfFreedomMode(1);
  d.rc = solver.GetDegreesOfFreedom(ref, d.t, d.r, d.s, d.status, d.rows);
  return d;
}

// A point of the row's axis lies on the line through p along u.
void ExpectAxis(const double* row, const Vec& p, const Vec& u) {
  // Both checks are cross products with a unit vector: the first vanishes for parallel directions
  // of either sense, the second is the distance of q from the line. Any point along the axis
  // therefore passes.
  const Vec q{row[0], row[1], row[2]}, dir{row[3], row[4], row[5]};
  EXPECT_NEAR(Len(Cross(dir, Unit(u))), 0.0, 1e-6);
  EXPECT_NEAR(Len(Cross(Sub(q, p), Unit(u))), 0.0, 1e-6);
}

// Mechanisms: a moving body (rigid set) against fixed geometry.
struct Mechanism : ::testing::Test {
  KELConstraintSolver solver;
  TRigidSet body;
  // The solver is handed raw pointers, so own and cons keep the heap objects alive until the
  // fixture ends. Growth of the vectors moves the unique_ptrs, not the objects, so pointers
  // already given out stay valid.
  std::vector<std::unique_ptr<KELCSGeometryLeaf>> own;
  std::vector<std::unique_ptr<KELCSGeomConstraint>> cons;
  template <class G>
  G* Fixed(G* g) {
    own.emplace_back(g);
    solver.AddGeometry(g);
    solver.FixGeometryToggle(g);
    return g;
  }
  template <class G>
  G* Moving(G* g) {
    own.emplace_back(g);
    // Runs on each call, so a test that moves two geometries adds the same body twice.
    solver.AddRigidSet(&body);
    solver.MoveGeometryToRigidSet(g, &body);
    return g;
  }
  void Coincide(KELCSGeometry* a, KELCSGeometry* b) {
    cons.push_back(std::make_unique<KELCSCoincidence>());
    solver.AddConstraint(cons.back().get(), a, b);
  }
};

// Neither of unit length nor along a coordinate axis, hence the Unit calls in the checks. With
// kThrough away from the origin, a row that assumed an axis through the origin would fail.
const Vec kAxis{0.2, 0.3, 1.0};
const Vec kThrough{1.0, -2.0, 0.5};

TEST_F(Mechanism, HingeLeavesOneRotationAboutItsAxis) {
  Coincide(Moving(new TLine(kThrough, kAxis)), Fixed(new TLine(kThrough, kAxis)));
  // The offset is perpendicular to kAxis (0.2 * 1.0 - 0.2 * 1.0 = 0), so the point starts in the
  // plane. The lines alone would leave a slide and a turn; the plane takes the slide.
  Coincide(Moving(new TPoint(Add(kThrough, {1.0, 0.0, -0.2}))), Fixed(new TPlane(kThrough, kAxis)));
  const Dof d = Query(solver, &body);
  ASSERT_EQ(d.rc, 0);
  EXPECT_EQ(d.t, 0u);
  ASSERT_EQ(d.r, 1u);
  EXPECT_EQ(d.s, 0u);
  EXPECT_EQ(d.status[0], KELVORDOFRotation);
  ExpectAxis(d.rows[0], kThrough, kAxis);
  EXPECT_EQ(d.status[1], KELVORDOFNone);
}

TEST_F(Mechanism, SliderLeavesOneTranslation) {
  Coincide(Moving(new TLine(kThrough, kAxis)), Fixed(new TLine(kThrough, kAxis)));
  // Gives (0, 1, -0.3), perpendicular to kAxis, so the plane contains the line. Matching planes
  // block the turn and leave the slide.
  const Vec side = Cross(kAxis, {1, 0, 0});
  Coincide(Moving(new TPlane(kThrough, side)), Fixed(new TPlane(kThrough, side)));
  const Dof d = Query(solver, &body);
  ASSERT_EQ(d.rc, 0);
  ASSERT_EQ(d.t, 1u);
  EXPECT_EQ(d.r + d.s, 0u);
  EXPECT_EQ(d.status[0], KELVORDOFTranslation);
  EXPECT_NEAR(Len(Cross({d.rows[0][0], d.rows[0][1], d.rows[0][2]}, Unit(kAxis))), 0.0, 1e-6);
}

TEST_F(Mechanism, CylindricalPairTranslatesAndRotatesOnOneAxis) {
  Coincide(Moving(new TLine(kThrough, kAxis)), Fixed(new TLine(kThrough, kAxis)));
  const Dof d = Query(solver, &body);
  ASSERT_EQ(d.rc, 0);
  ASSERT_EQ(d.t, 1u);
  ASSERT_EQ(d.r, 1u);
  EXPECT_EQ(d.s, 0u);
  EXPECT_EQ(d.status[0], KELVORDOFTranslation);
  EXPECT_EQ(d.status[1], KELVORDOFRotation);
  EXPECT_NEAR(Len(Cross({d.rows[0][0], d.rows[0][1], d.rows[0][2]}, Unit(kAxis))), 0.0, 1e-6);
  ExpectAxis(d.rows[1], kThrough, kAxis);
}

TEST_F(Mechanism, HelicalPairIsOneScrewWithThePitch) {
  const double pitch = 0.25;
  Coincide(Moving(new TLine({0, 0, 0}, {0, 0, 1})), Fixed(new TLine({0, 0, 0}, {0, 0, 1})));
  auto* helix = Fixed(new THelix(1.1, pitch));
  // Starts on the helix at 0.7 radians, at height 0.25 * 0.7 = 0.175. Turn and slide are then tied
  // together, so they count as one screw and not as one of each.
  Coincide(Moving(new TPoint({1.1 * std::cos(0.7), 1.1 * std::sin(0.7), pitch * 0.7})), helix);
  const Dof d = Query(solver, &body);
  ASSERT_EQ(d.rc, 0);
  EXPECT_EQ(d.t + d.r, 0u);
  ASSERT_EQ(d.s, 1u);
  EXPECT_EQ(d.status[0], KELVORDOFScrew);
  ExpectAxis(d.rows[0], {0, 0, 0}, {0, 0, 1});
  // Pitch per radian about the reported direction.
  EXPECT_NEAR(d.rows[0][6] * d.rows[0][5], pitch, 1e-6);
}

// The helical pair over the hand of its thread, the sense of its axis line and the scale:
// one screw whose pitch has the sign of the hand (a turn either way about the axis
// advances by pitch per radian along that same way), whatever sense the axis was given.
TEST(SolverDof, HelicalPairOfEitherHandKeepsItsSignedPitch) {
  for (const double hand : {1.0, -1.0})
    for (const double sense : {1.0, -1.0})
      for (const double k : {1e-3, 1.0, 1e4}) {
        SCOPED_TRACE(testing::Message() << "hand " << hand << " sense " << sense << " scale " << k);
        const double pitch = 0.25 * hand * k;
        KELConstraintSolver solver;
        // The linear tolerance grows with the model while the angular one has no length in it and
        // stays. The expectations on lengths below scale by k for the same reason.
        solver.SetTolerances(1e-7 * k, 1e-9);
        TRigidSet body;
        TLine axis({0, 0, 0}, {0, 0, sense}), onAxis({0, 0, 0}, {0, 0, 1});
        THelix thread(1.1 * k, pitch);
        TPoint follower({1.1 * k * std::cos(0.7), 1.1 * k * std::sin(0.7), pitch * 0.7});
        KELCSCoincidence alongAxis, onThread;
        solver.AddRigidSet(&body);
        solver.MoveGeometryToRigidSet(&onAxis, &body);
        solver.MoveGeometryToRigidSet(&follower, &body);
        for (KELCSGeometryLeaf* g : std::initializer_list<KELCSGeometryLeaf*>{&axis, &thread}) {
          solver.AddGeometry(g);
          solver.FixGeometryToggle(g);
        }
        solver.AddConstraint(&alongAxis, &onAxis, &axis);
        solver.AddConstraint(&onThread, &follower, &thread);
        const Dof d = Query(solver, &body);
        ASSERT_EQ(d.rc, 0);
        EXPECT_EQ(d.t + d.r, 0u);
        ASSERT_EQ(d.s, 1u);
        EXPECT_EQ(d.status[0], KELVORDOFScrew);
        // The axis may be reported in either sense, so only its size along z is checked.
        EXPECT_NEAR(std::fabs(d.rows[0][5]), 1.0, 1e-9);
        EXPECT_NEAR(Len(Cross({d.rows[0][0], d.rows[0][1], d.rows[0][2]}, {0, 0, 1})), 0.0, 1e-6 * k);
        EXPECT_NEAR(d.rows[0][6], pitch, 1e-6 * k);
      }
}

TEST_F(Mechanism, SphericalJointRotatesAboutItsCentre) {
  const Vec centre{0.5, 0.5, -1.0};
  Coincide(Moving(new TPoint(centre)), Fixed(new TPoint(centre)));
  // Turning about the centre leaves the centre point where it is; this unconstrained line gives
  // the body something that such a turn does move.
  Moving(new TLine({2, 0, 0}, {1, 1, 0}));
  const Dof d = Query(solver, &body);
  ASSERT_EQ(d.rc, 0);
  EXPECT_EQ(d.t, 0u);
  ASSERT_EQ(d.r, 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(d.status[i], KELVORDOFRotation);
    // The row's own direction is passed as the expected one, so only the location is tested: any
    // three axes will do if they pass through the centre.
    ExpectAxis(d.rows[i], centre, {d.rows[i][3], d.rows[i][4], d.rows[i][5]});
  }
}

TEST_F(Mechanism, FixedBodyAndFreeBody) {
  Moving(new TPoint({1, 2, 3}));
  // A turn about the line through these two points moves neither, yet three rotations are
  // expected: the set counts as a full rigid body.
  Moving(new TPoint({2, 2, 3}));
  Dof d = Query(solver, &body);
  ASSERT_EQ(d.rc, 0);
  EXPECT_EQ(d.t, 3u);
  EXPECT_EQ(d.r, 3u);
  solver.FixGeometryToggle(&body);
  d = Query(solver, &body);
  ASSERT_EQ(d.rc, 0);
  EXPECT_EQ(d.t + d.r + d.s, 0u);
  EXPECT_EQ(d.status[0], KELVORDOFNone);
}

TEST_F(Mechanism, BodyHeldByAFreeLinkKeepsTheLinksFreedom) {
  // body point on a free link line, the link line through a fixed point: body keeps
  // what the link cannot take away.
  TLine link({0, 0, 0}, {1, 0, 0});
  solver.AddGeometry(&link);
  Coincide(Moving(new TPoint({2, 0, 0})), &link);
  Coincide(Fixed(new TPoint({0, 0, 0})), &link);
  const Dof d = Query(solver, &body);
  ASSERT_EQ(d.rc, 0);
  // Wherever the body point goes, a line through it and the origin exists. If it moves to (0, 2,
  // 0), the link turns onto the y axis, so the body loses nothing.
  EXPECT_EQ(d.t, 3u);
  EXPECT_EQ(d.r, 3u);
}

TEST(SolverDof, UnknownReferenceIsRefused) {
  KELConstraintSolver solver;
  TPoint p({0, 0, 0});
  // Nonzero starting values, so that the zero sum at the end shows that a refused query clears the
  // counts.
  unsigned t = 9, r = 9, s = 9;
  KELVORDOFStatus st[6];
  double rows[6][7];
  solver.SetDegreesOfFreedomMode(1);
  EXPECT_NE(solver.GetDegreesOfFreedom(&p, t, r, s, st, rows), 0);
  EXPECT_NE(solver.GetDegreesOfFreedom(nullptr, t, r, s, st, rows), 0);
  EXPECT_EQ(t + r + s, 0u);
}

TEST(SolverDiagnostics, RedundantTriangleIsOverConstrained) {
  TPoint a({0, 0, 0}), b({3, 0, 0}), c({0, 4, 0});
  TDistance ab(3.0), bc(5.0), ca(4.0);
  TRigidSet set;
  KELConstraintSolver solver;
  solver.AddRigidSet(&set);
  // One rigid set already fixes the 3-4-5 triangle, so the three distances hold but add nothing.
  // Run still returns 0, and only the diagnostic tells of the redundancy.
  for (TPoint* p : {&a, &b, &c}) solver.MoveGeometryToRigidSet(p, &set);
  solver.AddConstraint(&ab, &a, &b);
  solver.AddConstraint(&bc, &b, &c);
  solver.AddConstraint(&ca, &c, &a);
  solver.SetDiagnosticsMode(3);
  EXPECT_EQ(solver.Run(), 0);
  EXPECT_EQ(solver.GetDiagnostic(), KELVOROverConstrained);
  EXPECT_EQ(a.rec.applied + b.rec.applied + c.rec.applied, 0);
}

TEST(SolverDiagnostics, TwoPointsWithTheirDistanceTwiceIsOverConstrained) {
  TPoint a({0, 0, 0}), b({2, 0, 0});
  TDistance d1(2.0), d2(2.0);
  KELConstraintSolver solver;
  // The points are never added on their own; the constraint alone brings them in.
  solver.AddConstraint(&d1, &a, &b);
  solver.AddConstraint(&d2, &a, &b);
  solver.SetDiagnosticsMode(3);
  solver.Run();
  EXPECT_EQ(solver.GetDiagnostic(), KELVOROverConstrained);
}

TEST(SolverDiagnostics, ContradictoryDistancesAreNotConsistentAndMoveNothing) {
  // 1.5 lies midway between the two demanded distances, 0.5 off each. With a fixed, only b could
  // move, and a failed run must not leave it at a compromise.
  TPoint a({0, 0, 0}), b({1.5, 0, 0});
  TDistance d1(1.0), d2(2.0);
  KELConstraintSolver solver;
  solver.AddGeometry(&a);
  solver.FixGeometryToggle(&a);
  solver.AddConstraint(&d1, &a, &b);
  solver.AddConstraint(&d2, &a, &b);
  solver.SetDiagnosticsMode(3);
  EXPECT_NE(solver.Run(), 0);
  EXPECT_EQ(solver.GetDiagnostic(), KELVORNotConsistent);
  EXPECT_EQ(a.rec.applied + b.rec.applied, 0);
}

}  // namespace
