// Plain solves: least motion, outputs only on moved leaves, sizes, variables and
// equations, angle units, bad input, decomposition, and the same problem moved and scaled.
#include "SolverFixtures.h"

using namespace solvertest;

namespace {

TEST(SolverSolve, DistanceIsRestoredWithLeastMotion) {
  TPoint a({0, 0, 0}), b({1.5, 0, 0});
  TDistance d(2.0);
  KELConstraintSolver solver;
  solver.AddGeometry(&a);
  solver.AddGeometry(&b);
  solver.FixGeometryToggle(&a);
  EXPECT_EQ(solver.IsGeometryFixed(&a), 1);
  solver.AddConstraint(&d, &a, &b);
  EXPECT_EQ(solver.Run(), 0);
  EXPECT_EQ(solver.GetDiagnostic(), KELVORSolved);
  EXPECT_EQ(a.rec.applied, 0);
  ASSERT_EQ(b.rec.applied, 1);
  ExpectNear(b.Now(), {2, 0, 0}, 1e-9);
  // A second run starts again from the leaves and replaces the motion.
  solver.Run();
  EXPECT_EQ(b.rec.applied, 2);
  ExpectNear(b.Now(), {2, 0, 0}, 1e-9);
}

TEST(SolverSolve, ConsistentPartsAreNeverTouched) {
  TPoint a({0, 0, 0}), b({1, 0, 0}), c({5, 5, 5}), e({6, 5, 5});
  TDistance dab(1.0), dce(2.0);
  KELConstraintSolver solver;
  solver.AddConstraint(&dab, &a, &b);
  solver.AddConstraint(&dce, &c, &e);
  solver.Run();
  EXPECT_EQ(solver.GetNbComponents(), 2);
  EXPECT_EQ(a.rec.applied + b.rec.applied, 0);
  EXPECT_EQ(c.rec.applied + e.rec.applied, 2);
  EXPECT_NEAR(Len(Sub(c.Now(), e.Now())), 2.0, 1e-9);
  // Symmetric least motion: both ends move by the same amount.
  EXPECT_NEAR(Len(Sub(c.Now(), c.p)), 0.5, 1e-6);
}

TEST(SolverSolve, NullAndSilentInputIsIgnored) {
  TPoint a({0, 0, 0});
  KELCSPoint mute;  // answers nothing
  TDistance d(1.0);
  KELCSCoincidence coin;
  KELConstraintSolver solver;
  EXPECT_NE(solver.AddGeometry(nullptr), 0);
  EXPECT_NE(solver.AddConstraint(nullptr, &a, &a), 0);
  EXPECT_NE(solver.AddConstraint(&d, nullptr, &a), 0);
  solver.AddConstraint(&d, &a, nullptr);  // one geometry short
  solver.AddConstraint(&coin, &a, &mute);
  EXPECT_NE(solver.SetDynamicMove(nullptr, 1.0, 0.0), 0);
  EXPECT_NE(solver.FixGeometryToggle(nullptr), 0);
  EXPECT_EQ(solver.IsGeometryFixed(nullptr), 0);
  EXPECT_EQ(solver.Run(), 0);
  EXPECT_EQ(a.rec.applied, 0);
}

TEST(SolverSolve, RadiusAndTangencyChangeSizes) {
  TCircle circle({0, 0, 0}, {0, 0, 1}, 1.0);
  TRadius radius(2.5);
  TCylinder cyl({0, 0, 0}, {0, 0, 1}, 1.0);
  TPlane wall({3, 0, 0}, {1, 0, 0});
  KELCSTangency touch;
  KELConstraintSolver solver;
  solver.AddGeometry(&circle);
  solver.AddConstraint(&radius, &circle);
  solver.AddGeometry(&wall);
  solver.FixGeometryToggle(&wall);
  solver.AddConstraint(&touch, &cyl, &wall);
  EXPECT_EQ(solver.Run(), 0);
  EXPECT_NEAR(circle.newR, 2.5, 1e-9);
  EXPECT_EQ(circle.rec.applied, 0);
  // The cylinder reaches the wall (by sliding: its radius gives way last), the wall stays.
  const double x = cyl.rec.applied ? cyl.rec.motion.t[0] : 0.0;
  const double r = cyl.newR > 0 ? cyl.newR : 1.0;
  EXPECT_NEAR(x + r, 3.0, 1e-9);
  EXPECT_EQ(wall.rec.applied, 0);
}

// Among the solutions of a plain solve, slides go first: a round keeps its
// radius and a plane its orientation while slides can meet the constraints.
TEST(SolverSolve, SizesAndTurnsOfPlanesGiveWayLast) {
  // A round tangent to a fixed wall 2 further away slides to it.
  TCylinder round({0, 0, 0}, {0, 0, 1}, 1.0);
  TPlane wall({3, 0, 0}, {1, 0, 0});
  KELCSTangency touch;
  KELConstraintSolver solver;
  solver.AddGeometry(&wall);
  solver.FixGeometryToggle(&wall);
  solver.AddConstraint(&touch, &round, &wall);
  EXPECT_EQ(solver.Run(), 0);
  EXPECT_EQ(round.rec.sizeCalls, 0);
  EXPECT_NEAR(round.rec.motion.t[0], 2.0, 1e-9);
  // Two parallel planes whose origins are not across each other: a turn about
  // an origin would change their distance too, yet both only slide.
  TPlane left({0, 0.5, 0.5}, {1, 0, 0}), right({1, 0.5, 0.375}, {1, 0, 0});
  TDistance width(2.0);
  KELConstraintSolver planes;
  planes.AddConstraint(&width, &left, &right);
  EXPECT_EQ(planes.Run(), 0);
  for (const TPlane* p : {&left, &right}) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(p->rec.motion.R[i][j], i == j ? 1.0 : 0.0, 1e-12);
    EXPECT_NEAR(std::fabs(p->rec.motion.t[0]), 0.5, 1e-9);
  }
  EXPECT_NEAR(right.rec.motion.t[0] - left.rec.motion.t[0], 1.0, 1e-9);
}

// A point held on a plane and on a round tangent to it sits on their line of
// contact: each least-motion step goes only half the way to such a double
// root, yet the solve reaches it (to the square root of the rows' precision).
TEST(SolverSolve, APointOnTwoTangentShapesReachesTheirContact) {
  TPlane top({0, 0, 1}, {0, 0, 1});
  TCylinder round({0.85, 0, 0.75}, {0, 1, 0}, 0.25);
  TPoint corner({0.75, 0.5, 1.0});
  KELCSCoincidence onTop, onRound;
  KELConstraintSolver solver;
  solver.AddGeometry(&top);
  solver.AddGeometry(&round);
  solver.FixGeometryToggle(&top);
  solver.FixGeometryToggle(&round);
  solver.AddConstraint(&onTop, &corner, &top);
  solver.AddConstraint(&onRound, &corner, &round);
  EXPECT_EQ(solver.Run(), 0);
  ExpectNear(corner.Now(), {0.85, 0.5, 1.0}, 1e-6);
}

TEST(SolverSolve, BoundVariablesFollowTheirEquation) {
  TPoint a({0, 0, 0}), b({1, 0, 0}), c({0, 1, 0});
  TDistance dab(1.0), dac(1.0);
  KELCSVariable v1, v2;
  v1.SetValue(1.0);
  v2.SetValue(1.0);
  KELCSVariable* vs[2] = {&v1, &v2};
  TLinearEquation twice(vs, 1.0, -2.0, 0.0);  // v1 = 2 v2
  KELConstraintSolver solver;
  solver.AddGeometry(&a);
  solver.FixGeometryToggle(&a);
  solver.AddConstraint(&dab, &a, &b);
  solver.AddConstraint(&dac, &a, &c);
  solver.SetConstraintVariable(&dab, &v1);
  solver.SetConstraintVariable(&dac, &v2);
  solver.AddEquation(&twice);
  EXPECT_EQ(solver.Run(), 0);
  EXPECT_NEAR(v1.GetValue(), 2.0 * v2.GetValue(), 1e-9);
  EXPECT_NEAR(Len(b.Now()), v1.GetValue(), 1e-9);
  EXPECT_NEAR(Len(c.Now()), v2.GetValue(), 1e-9);
}

// Fifty values bound to distances (lengths that do not scale exactly by the model's
// size), fifty pairs of free variables held by equations that hold: one pair of points
// is off its value, so the run moves a point and writes its outputs. Each value the
// solve did not change comes back bit for bit.
TEST(SolverSolve, UnchangedValuesComeBackBitForBit) {
  const int n = 50;
  std::vector<std::unique_ptr<TPoint>> pts;
  std::vector<std::unique_ptr<TDistance>> ds;
  std::vector<std::unique_ptr<KELCSVariable>> bound, free;
  std::vector<std::unique_ptr<TLinearEquation>> eqs;
  KELConstraintSolver solver;
  for (int i = 0; i < n; ++i) {
    const double length = 0.1 + 0.37 * i / 7.0;
    const double off = i == n - 1 ? 0.5 : 0.0;
    pts.push_back(std::make_unique<TPoint>(Vec{3.1 * i, 0.3, 0}));
    pts.push_back(std::make_unique<TPoint>(Vec{3.1 * i + length + off, 0.3, 0}));
    solver.AddGeometry(pts[2 * i].get());
    solver.FixGeometryToggle(pts[2 * i].get());
    ds.push_back(std::make_unique<TDistance>(length));
    solver.AddConstraint(ds.back().get(), pts[2 * i].get(), pts[2 * i + 1].get());
    bound.push_back(std::make_unique<KELCSVariable>());
    bound.back()->SetValue(length);
    solver.SetConstraintVariable(ds.back().get(), bound.back().get());
    // w = 3 u - 0.7, holding at the start.
    KELCSVariable* pair[2] = {new KELCSVariable, new KELCSVariable};
    free.emplace_back(pair[0]);
    free.emplace_back(pair[1]);
    pair[1]->SetValue(0.3 + 0.11 * i);
    pair[0]->SetValue(3.0 * pair[1]->GetValue() - 0.7);
    eqs.push_back(std::make_unique<TLinearEquation>(pair, 1.0, -3.0, 0.7));
    solver.AddFreeVariable(pair[0]);
    solver.AddFreeVariable(pair[1]);
    solver.AddEquation(eqs.back().get());
  }
  std::vector<double> before;
  for (auto* vs : {&bound, &free})
    for (const auto& v : *vs) before.push_back(v->GetValue());
  // The bound values are constants of the geometry: the off point moves to its value.
  ASSERT_EQ(solver.Run(), 0);
  ASSERT_EQ(pts.back()->rec.applied, 1);
  EXPECT_NEAR(Len(Sub(pts.back()->Now(), pts[2 * n - 2]->p)), bound.back()->GetValue(), 1e-9);
  size_t k = 0;
  for (auto* vs : {&bound, &free})
    for (const auto& v : *vs) {
      EXPECT_EQ(v->GetValue(), before[k]) << k;
      ++k;
    }
}

// Angle targets come in degrees; a bound variable holds radians.
TEST(SolverSolve, AngleUnits) {
  struct Row {
    double degrees;
    double boundRadians;  // < 0: not bound
  } rows[] = {{90.0, -1.0}, {30.0, -1.0}, {30.0, M_PI / 3.0}, {30.0, M_PI / 4.0}};
  for (const Row& row : rows) {
    TLine fixedLine({0, 0, 0}, {1, 0, 0}), turning({0, 0, 0}, {1, 1, 0});
    TPlane plane({0, 0, 0}, {0, 0, 1});
    KELCSCoincidence inPlane;
    TAngle angle(row.degrees);
    KELCSVariable v;
    v.SetValue(row.boundRadians);
    KELConstraintSolver solver;
    solver.AddGeometry(&fixedLine);
    solver.FixGeometryToggle(&fixedLine);
    solver.AddGeometry(&plane);
    solver.FixGeometryToggle(&plane);
    solver.AddConstraint(&inPlane, &turning, &plane);
    solver.AddConstraint(&angle, &fixedLine, &turning);
    if (row.boundRadians >= 0) solver.SetConstraintVariable(&angle, &v);
    EXPECT_EQ(solver.Run(), 0);
    const Vec d = turning.rec.applied ? turning.rec.motion.Dir(turning.d) : turning.d;
    // A bound variable is an unknown of its own: the angle meets its solved value.
    const double expected = row.boundRadians >= 0 ? v.GetValue() * 180.0 / M_PI : row.degrees;
    EXPECT_NEAR(std::acos(std::fabs(Dot(d, fixedLine.d))) * 180.0 / M_PI, expected, 1e-7) << row.degrees;
    if (row.boundRadians >= 0) {
      EXPECT_GT(v.GetValue(), M_PI / 4.0 - 1e-9);
      EXPECT_LT(v.GetValue(), M_PI / 3.0 + 1e-9);
    }
  }
}

TEST(SolverSolve, PointOnCurveUsesTheHelpParameter) {
  THelix helix(1.0, 0.2);
  TPoint p({1.05, 0.02, 0.01});
  KELCSCoincidence on;
  on.UpdateHelpParameter(&helix, 0.0);
  KELConstraintSolver solver;
  solver.AddGeometry(&helix);
  solver.FixGeometryToggle(&helix);
  solver.AddConstraint(&on, &p, &helix);
  EXPECT_EQ(solver.Run(), 0);
  const Vec q = p.Now();
  EXPECT_NEAR(std::hypot(q[0], q[1]), 1.0, 1e-9);
  EXPECT_NEAR(std::atan2(q[1], q[0]) * 0.2, q[2], 1e-9);
  EXPECT_EQ(helix.rec.applied, 0);
}

// A recording tool sees every general curve between its begin and end.
TEST(SolverSolve, StreamToolRecordsCurves) {
  struct Tool : KELCSStreamTool {
    std::vector<std::string> calls;
    int BeginStream(const char*) override { return calls.push_back("begin"), 0; }
    unsigned Stream3DCurve(KELCSCurve*, unsigned& id) override { return calls.push_back("curve"), id = 1; }
    int EndStream() override { return calls.push_back("end"), 0; }
  } tool;
  THelix helix(1.0, 0.1);
  KELConstraintSolver solver;
  solver.AddGeometry(&helix);
  solver.SetStreamTool(&tool);
  solver.Run();
  EXPECT_EQ(tool.calls, (std::vector<std::string>{"begin", "curve", "end"}));
}

// Metamorphic: the same problem moved rigidly and scaled gives the moved, scaled answer.
struct Sketch {
  TPoint a, b, c;
  TCircle circle;
  TPlane plane;
  TDistance ab, bc;
  KELCSCoincidence cOnCircle, aIn, bIn, cIn;
  KELConstraintSolver solver;
  Sketch(const Motion& m, double k)
      : a(m.Point({0, 0, 0})),
        b(m.Point({k * 1.2, k * 0.1, 0})),
        c(m.Point({k * 1.5, k * 1.4, 0})),
        circle(m.Point({0, 0, 0}), m.Dir({0, 0, 1}), k * 2.0),
        plane(m.Point({0, 0, 0}), m.Dir({0, 0, 1})),
        ab(k * 1.0),
        bc(k * 1.0) {
    solver.AddGeometry(&a);
    solver.FixGeometryToggle(&a);
    solver.AddGeometry(&circle);
    solver.FixGeometryToggle(&circle);
    solver.AddGeometry(&plane);
    solver.FixGeometryToggle(&plane);
    solver.AddConstraint(&ab, &a, &b);
    solver.AddConstraint(&bc, &b, &c);
    solver.AddConstraint(&cOnCircle, &c, &circle);
    solver.AddConstraint(&bIn, &b, &plane);
    solver.AddConstraint(&cIn, &c, &plane);
    solver.SetPreserveChiralityMode(1);
  }
};

TEST(SolverSolve, SameAnswerWhenMovedAndScaled) {
  Sketch base(Motion(), 1.0);
  ASSERT_EQ(base.solver.Run(), 0);
  const double k = 7.5;
  Motion m = Motion::Rotation({0.3, -1.0, 0.4}, 1.1);
  for (int i = 0; i < 3; ++i) m.t[i] = 10.0 * (i + 1);
  Sketch moved(m, k);
  ASSERT_EQ(moved.solver.Run(), 0);
  for (auto [p, q] : {std::pair{&base.b, &moved.b}, std::pair{&base.c, &moved.c}}) {
    const Vec expect = m.Point(Mul(k, p->Now()));
    ExpectNear(q->Now(), expect, 1e-7 * k);
  }
}

TEST(SolverSolve, IndependentPairsAreSeparateComponents) {
  const int n = 12;
  std::vector<std::unique_ptr<TPoint>> pts;
  std::vector<std::unique_ptr<TDistance>> ds;
  KELConstraintSolver solver;
  for (int i = 0; i < n; ++i) {
    pts.push_back(std::make_unique<TPoint>(Vec{10.0 * i, 0, 0}));
    pts.push_back(std::make_unique<TPoint>(Vec{10.0 * i + 1, 0, 0}));
    ds.push_back(std::make_unique<TDistance>(1.5));
    solver.AddConstraint(ds.back().get(), pts[2 * i].get(), pts[2 * i + 1].get());
  }
  EXPECT_EQ(solver.Run(), 0);
  EXPECT_EQ(solver.GetNbComponents(), n);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(Len(Sub(pts[2 * i]->Now(), pts[2 * i + 1]->Now())), 1.5, 1e-9);
}

}  // namespace

namespace {

// w - v1 - v2 = 0.
struct TSumEquation : KELCSEquation {
  explicit TSumEquation(KELCSVariable** v) : KELCSEquation(3, v) {}
  int Eval(double* x, double& o) override { return o = x[0] - x[1] - x[2], 0; }
  int EvalGradient(double*, double* g) override { return g[0] = 1.0, g[1] = -1.0, g[2] = -1.0, 0; }
};

// Two distances from a fixed point, of 2 and 3 at scale k, bound to values the user set.
struct SetLengths {
  TPoint a{{0, 0, 0}}, b, c;
  TDistance ab, ac;
  KELCSVariable v1, v2;
  KELConstraintSolver solver;
  explicit SetLengths(double k) : b({2 * k, 0, 0}), c({0, 3 * k, 0}), ab(2 * k), ac(3 * k) {
    v1.SetValue(2 * k);
    v2.SetValue(3 * k);
    solver.SetTolerances(1e-7 * k, 1e-9);
    solver.AddGeometry(&a);
    solver.FixGeometryToggle(&a);
    solver.AddConstraint(&ab, &a, &b);
    solver.AddConstraint(&ac, &a, &c);
    solver.SetConstraintVariable(&ab, &v1);
    solver.SetConstraintVariable(&ac, &v2);
  }
};

// w = v1 + v2 with v1 and v2 the values of two distances the user set and w free: at
// every scale of the model the free value takes the change and the set ones hold.
TEST(SolverSolve, SetValuesGiveWayLastAtEveryScale) {
  for (const double k : {1e-3, 1.0, 10.0, 100.0, 1e3, 1e4}) {
    SCOPED_TRACE(k);
    SetLengths P(k);
    KELCSVariable w;
    w.SetValue(9 * k);
    KELCSVariable* vs[3] = {&w, &P.v1, &P.v2};
    TSumEquation sum(vs);
    P.solver.AddFreeVariable(&w);
    P.solver.AddEquation(&sum);
    EXPECT_EQ(P.solver.Run(), 0);
    EXPECT_NEAR(P.v1.GetValue(), 2 * k, 1e-7 * k);
    EXPECT_NEAR(P.v2.GetValue(), 3 * k, 1e-7 * k);
    EXPECT_NEAR(w.GetValue(), 5 * k, 1e-7 * k);
    EXPECT_EQ(P.b.rec.applied + P.c.rec.applied, 0);
  }
}

// v1 + v2 = 4 with v1 and v2 set to 2 and 3, and u = v1 free: the set values must give
// way, and share the change as the same weight in model units at every scale; the free
// value follows v1 without holding it back.
TEST(SolverSolve, SetValuesThatMustGiveWayShareTheChangeAtEveryScale) {
  for (const double k : {1e-3, 1.0, 1e3}) {
    SCOPED_TRACE(k);
    SetLengths P(k);
    KELCSVariable& v1 = P.v1;
    KELCSVariable& v2 = P.v2;
    KELCSVariable u;
    u.SetValue(2 * k);
    KELCSVariable* both[2] = {&v1, &v2};
    KELCSVariable* follow[2] = {&u, &v1};
    TLinearEquation total(both, 1.0, 1.0, -4 * k), same(follow, 1.0, -1.0, 0.0);
    P.solver.AddFreeVariable(&u);
    P.solver.AddEquation(&total);
    P.solver.AddEquation(&same);
    EXPECT_EQ(P.solver.Run(), 0);
    // Least motion with the set values a million times dearer than the free one:
    // v1 moves by -W/(2W + 1), v2 by -(W + 1)/(2W + 1), W = 1e6.
    EXPECT_NEAR(v1.GetValue(), 1.5 * k, 1e-5 * k);
    EXPECT_NEAR(v2.GetValue(), 2.5 * k, 1e-5 * k);
    EXPECT_NEAR(u.GetValue(), v1.GetValue(), 1e-9 * k);
    EXPECT_NEAR(Len(P.b.Now()), v1.GetValue(), 1e-7 * k);
    EXPECT_NEAR(Len(P.c.Now()), v2.GetValue(), 1e-7 * k);
  }
}

// w = u + offset, both free, a gap off it, at the scales of the model: one beside the
// other, on both sides of nought, or both at nought and the gap in the offset. Solved,
// each moving half.
TEST(SolverSolve, FarFreeValuesMeetAtEveryScale) {
  for (const double k : {1e-3, 1.0, 1e3})
    for (const double gap : {1.0, 10.0, 60.0, 200.0, 1e3, 1e4})
      for (const double from : {0.25, -0.5 * gap, 0.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << k << " gap " << gap << " from " << from);
        // A link of the model's size beside the values: the scale of the problem.
        TPoint a({0, 0, 0}), b({1.5 * k, 0, 0});
        TDistance ab(k);
        KELCSVariable u, w;
        const double offset = from == 0.0 ? -gap : 0.0;
        u.SetValue(from * k);
        w.SetValue(from == 0.0 ? 0.0 : (from + gap) * k);
        KELCSVariable* vs[2] = {&w, &u};
        TLinearEquation same(vs, 1.0, -1.0, offset * k);
        KELConstraintSolver solver;
        solver.SetTolerances(1e-7 * k, 1e-9);
        solver.AddGeometry(&a);
        solver.FixGeometryToggle(&a);
        solver.AddConstraint(&ab, &a, &b);
        solver.AddFreeVariable(&u);
        solver.AddFreeVariable(&w);
        solver.AddEquation(&same);
        EXPECT_EQ(solver.Run(), 0);
        EXPECT_NEAR(w.GetValue() - u.GetValue(), -offset * k, 1e-9 * gap * k);
        EXPECT_NEAR(u.GetValue(), (from == 0.0 ? -0.5 * gap : from + 0.5 * gap) * k, 1e-9 * gap * k);
        EXPECT_NEAR(Len(b.Now()), k, 1e-7 * k);
      }
}

}  // namespace
