// Dynamic moves: rigid and size targets followed as far as the constraints allow,
// immovable targets, chirality through the collinear position, and rigid sets.
#include "KELVORDragProbe.h"
#include "SolverFixtures.h"

using namespace solvertest;

namespace {

// A link of length 1 about a fixed pivot, in a fixed plane.
struct Link {
  TPoint pivot{{0, 0, 0}}, tip{{1, 0, 0}};
  TPlane plane{{0, 0, 0}, {0, 0, 1}};
  TDistance length{1.0};
  KELCSCoincidence inPlane;
  KELConstraintSolver solver;
  Link() {
    solver.AddGeometry(&pivot);
    solver.FixGeometryToggle(&pivot);
    solver.AddGeometry(&plane);
    solver.FixGeometryToggle(&plane);
    solver.AddConstraint(&length, &pivot, &tip);
    solver.AddConstraint(&inPlane, &tip, &plane);
    solver.SetDynamicMoveMode(1);
  }
  void Drag(KELCSGeometry* g, const Vec& by) {
    const Motion m = Motion::Translation(by);
    solver.SetDynamicMove(g, m.R, m.t);
  }
};

TEST(SolverDynamic, DraggedPointStaysOnItsCircle) {
  Link link;
  link.Drag(&link.tip, {1.0, 1.0, 0.5});  // towards (2, 1, 0.5)
  EXPECT_EQ(link.solver.Run(), 0);
  const Vec p = link.tip.Now();
  EXPECT_NEAR(Len(p), 1.0, 1e-9);
  EXPECT_NEAR(p[2], 0.0, 1e-9);
  ExpectNear(p, Unit({2, 1, 0}), 1e-5);
  EXPECT_EQ(link.pivot.rec.applied + link.plane.rec.applied, 0);
}

// Pulls out of reach from every side of the circle (outside, inside, behind the pivot,
// out of the plane, and towards the centre's neighbourhood): the move ends at the exact
// nearest point, not wherever a slow approach happened to stop.
TEST(SolverDynamic, PullOutOfReachEndsAtTheNearestPoint) {
  const Vec targets[] = {{2, 1, 0.5}, {0.2, 0.3, 0}, {-1, 0.1, 0}, {0.6, -0.8, 3}, {30, 40, 0}, {0.01, 0.02, 0}};
  for (const Vec& target : targets) {
    SCOPED_TRACE(testing::Message() << target[0] << " " << target[1] << " " << target[2]);
    Link link;
    link.Drag(&link.tip, Sub(target, link.tip.p));
    EXPECT_EQ(link.solver.Run(), 0);
    ExpectNear(link.tip.Now(), Unit({target[0], target[1], 0}), 1e-9);
  }
}

TEST(SolverDynamic, FixedGeometryIsNotChanged) {
  Link link;
  link.Drag(&link.pivot, {1.0, 0.0, 0.0});
  link.solver.Run();
  EXPECT_EQ(link.solver.GetDiagnostic(), KELVORNotChanged);
  EXPECT_EQ(link.pivot.rec.applied + link.tip.rec.applied + link.plane.rec.applied, 0);
}

TEST(SolverDynamic, CylinderGrowsAgainstItsTangentWall) {
  TCylinder cyl({0, 0, 0}, {0, 0, 1}, 1.0);
  TPlane wall({1, 0, 0}, {1, 0, 0});
  KELCSTangency touch;
  KELConstraintSolver solver;
  solver.AddGeometry(&wall);
  solver.FixGeometryToggle(&wall);
  solver.AddConstraint(&touch, &wall, &cyl);
  solver.SetDynamicMoveMode(1);
  solver.SetDynamicMove(&cyl, 1.5, 0.0);
  EXPECT_EQ(solver.Run(), 0);
  EXPECT_NEAR(cyl.newR, 1.5, 1e-7);
  ASSERT_EQ(cyl.rec.applied, 1);
  ExpectNear({cyl.rec.motion.t[0], cyl.rec.motion.t[1], cyl.rec.motion.t[2]}, {-0.5, 0, 0}, 1e-7);
  EXPECT_EQ(wall.rec.applied, 0);
}

TEST(SolverDynamic, RigidSetMovesAsOneAndPullsItsNeighbour) {
  TPoint p1({0, 0, 0}), p2({1, 0, 0}), q({1, 1, 0});
  TRigidSet set;
  TDistance d(1.0);
  KELConstraintSolver solver;
  solver.AddRigidSet(&set);
  solver.MoveGeometryToRigidSet(&p1, &set);
  solver.MoveGeometryToRigidSet(&p2, &set);
  solver.AddConstraint(&d, &p2, &q);
  solver.SetDynamicMoveMode(1);
  const Motion m = Motion::Rotation({0, 0, 1}, 0.3, {0, 0, 0});
  solver.SetDynamicMove(&p1, m.R, m.t);  // drives its set
  EXPECT_EQ(solver.Run(), 0);
  ASSERT_EQ(p1.rec.applied, 1);
  ASSERT_EQ(p2.rec.applied, 1);
  ExpectNear(p2.Now(), m.Point(p2.p), 1e-6);
  EXPECT_NEAR(Len(Sub(p2.Now(), q.Now())), 1.0, 1e-9);
  EXPECT_GE(set.rec.applied, 1);
  // Taken out of the set, the point no longer follows.
  solver.MoveGeometryToRigidSet(&p2, nullptr);
  p2.rec = Record();
  solver.Run();
  EXPECT_EQ(p2.rec.applied, 0);
}

// Slider-crank: A fixed, B slides on a fixed line, C at sqrt(2) from both in a fixed
// plane; only C is held by the plane, A and B lie in it through their own constraints.
// C dragged down across AB.
struct SliderCrank {
  TPoint a{{0, 0, 0}}, b{{2, 0, 0}}, c{{1, 1, 0}};
  TLine slide{{0, 0, 0}, {1, 0, 0}};
  TPlane plane{{0, 0, 0}, {0, 0, 1}};
  TDistance ac{std::sqrt(2.0)}, bc{std::sqrt(2.0)};
  KELCSCoincidence bOn, cIn;
  KELConstraintSolver solver;
  explicit SliderCrank(bool chirality) {
    for (KELCSGeometryLeaf* g : std::initializer_list<KELCSGeometryLeaf*>{&a, &slide, &plane}) {
      solver.AddGeometry(g);
      solver.FixGeometryToggle(g);
    }
    solver.AddConstraint(&bOn, &b, &slide);
    solver.AddConstraint(&cIn, &c, &plane);
    solver.AddConstraint(&ac, &a, &c);
    solver.AddConstraint(&bc, &b, &c);
    solver.SetPreserveChiralityMode(chirality ? 1 : 0);
    solver.SetDynamicMoveMode(1);
    const Motion m = Motion::Translation({0, -2.0, 0});
    solver.SetDynamicMove(&c, m.R, m.t);
  }
};

// C is the crank pin (AC the crank, BC the rod): dragged across AB it takes the
// mechanism through its dead centre, as the user asked, with chirality kept or not;
// the slider stays on its side of the pin.
TEST(SolverDynamic, ADraggedCrankPinPassesItsDeadCentre) {
  for (const bool chirality : {true, false}) {
    SCOPED_TRACE(chirality);
    SliderCrank crank(chirality);
    EXPECT_EQ(crank.solver.Run(), 0);
    ExpectNear(crank.c.Now(), {1, -1, 0}, 1e-5);
    ExpectNear(crank.b.Now(), {2, 0, 0}, 1e-5);
    EXPECT_NEAR(Len(crank.c.Now()), std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(Len(Sub(crank.b.Now(), crank.c.Now())), std::sqrt(2.0), 1e-9);
  }
}

TEST(SolverDynamic, SameDragWhenMovedAndScaled) {
  auto run = [](const Motion& m, double k) {
    TPoint pivot(m.Point({0, 0, 0})), tip(m.Point({k, 0, 0}));
    TPlane plane(m.Point({0, 0, 0}), m.Dir({0, 0, 1}));
    TDistance length(k);
    KELCSCoincidence in;
    KELConstraintSolver solver;
    solver.AddGeometry(&pivot);
    solver.FixGeometryToggle(&pivot);
    solver.AddGeometry(&plane);
    solver.FixGeometryToggle(&plane);
    solver.AddConstraint(&length, &pivot, &tip);
    solver.AddConstraint(&in, &tip, &plane);
    solver.SetDynamicMoveMode(1);
    const Motion drag = Motion::Translation(m.Dir(Mul(k, {0.2, 0.5, 0.3})));
    solver.SetDynamicMove(&tip, drag.R, drag.t);
    solver.Run();
    return tip.Now();
  };
  const Vec base = run(Motion(), 1.0);
  Motion m = Motion::Rotation({1, 2, 3}, 0.8);
  m.t[0] = -4;
  m.t[2] = 9;
  const double k = 0.02;
  ExpectNear(run(m, k), m.Point(Mul(k, base)), 1e-6 * k);
}

// Frames of one drag: each frame starts from the last, like the host does.
TEST(SolverDynamic, SuccessiveFramesFollowTheCursor) {
  Link link;
  for (int f = 1; f <= 10; ++f) {
    const double ang = 0.15 * f;
    const Vec cursor{1.3 * std::cos(ang), 1.3 * std::sin(ang), 0};
    link.Drag(&link.tip, Sub(cursor, link.tip.p));
    link.solver.Run();
    link.tip.Commit();
    ExpectNear(link.tip.p, {std::cos(ang), std::sin(ang), 0}, 1e-5);
  }
}

}  // namespace

namespace {

// The cone grabbed through a circle on it: the circle's radius drives the opening,
// the axis stays on its fixed line.
TEST(SolverDynamic, ConeOpensWithItsCircle) {
  const double alpha = 0.3, h = 2.0;
  TCone cone({0, 0, 0}, {0, 0, 1}, alpha);
  TLine axis({0, 0, 0}, {0, 0, 1});
  TCircle ring({0, 0, h}, {0, 0, 1}, h * std::tan(alpha));
  KELCSCoaxiality coax;
  KELCSCoincidence on;
  KELConstraintSolver solver;
  solver.AddGeometry(&cone);
  solver.AddGeometry(&ring);
  solver.AddConstraint(&on, &cone, &ring);
  solver.AddGeometry(&axis);
  solver.AddConstraint(&coax, &cone, &axis);
  solver.FixGeometryToggle(&axis);
  solver.SetDynamicMoveMode(1);
  solver.SetDynamicMove(&ring, 1.0, 0.0);
  EXPECT_EQ(solver.Run(), 0);
  ASSERT_GT(cone.newAlpha, alpha);
  EXPECT_NEAR(ring.newR, 1.0, 1e-7);
  // The ring still lies on the cone, whose axis is still the line.
  const Vec apex = cone.rec.applied ? cone.rec.motion.Point(cone.a) : cone.a;
  const Vec centre = ring.rec.applied ? ring.rec.motion.Point(ring.c) : ring.c;
  EXPECT_NEAR(apex[0], 0.0, 1e-9);
  EXPECT_NEAR(apex[1], 0.0, 1e-9);
  EXPECT_NEAR(ring.newR * std::cos(cone.newAlpha), (centre[2] - apex[2]) * std::sin(cone.newAlpha), 1e-9);
  EXPECT_EQ(axis.rec.applied, 0);
}

// A sphere resized about its fixed centre; a torus keeps its minor radius when only the
// major one is driven.
TEST(SolverDynamic, SizesMoveAboutFixedCentres) {
  TSphere ball({1, 2, 3}, 1.0);
  TPoint centre({1, 2, 3});
  KELCSConcentricity same;
  TTorus ring({0, 0, 0}, {0, 0, 1}, 3.0, 0.5);
  TPoint hub({0, 0, 0});
  KELCSConcentricity sameHub;
  KELConstraintSolver solver;
  solver.AddGeometry(&ball);
  solver.AddGeometry(&centre);
  solver.FixGeometryToggle(&centre);
  solver.AddConstraint(&same, &ball, &centre);
  solver.AddGeometry(&ring);
  solver.AddGeometry(&hub);
  solver.FixGeometryToggle(&hub);
  solver.AddConstraint(&sameHub, &ring, &hub);
  solver.SetDynamicMoveMode(1);
  solver.SetDynamicMove(&ball, 2.0, 0.0);
  solver.SetDynamicMove(&ring, 4.0, 0.0);
  EXPECT_EQ(solver.Run(), 0);
  EXPECT_NEAR(ball.newR, 2.0, 1e-7);
  EXPECT_NEAR(ring.newMajor, 4.0, 1e-7);
  EXPECT_EQ(ring.newMinor, -1.0);
  if (ball.rec.applied) ExpectNear(ball.rec.motion.Point(ball.c), ball.c, 1e-9);
  EXPECT_EQ(centre.rec.applied + hub.rec.applied, 0);
}

}  // namespace

namespace {

// Bars (rigid sets of two points 1 apart) in a fixed plane, each hung by a distance of
// 0.6 from the end of its parent bar: the one before it in a chain, bar (i - 1) / 2 in a
// tree, whose two children fan out from it. The first is pinned at its start.
struct BarChain {
  std::vector<Vec> a, b;
  std::vector<int> parent;
  int followed = -1;  // parts of the last frame not reached outright
  explicit BarChain(int n, bool tree = false) {
    for (int i = 0; i < n; ++i) {
      const double ang = 0.3 * std::sin(0.7 * i + 0.5);
      parent.push_back(i == 0 ? -1 : tree ? (i - 1) / 2 : i - 1);
      const double fan = tree && i > 0 ? (i % 2 ? 0.5 : -0.5) : 0.0;
      const Vec o = i == 0 ? Vec{0, 0, 0} : Add(b[parent[i]], {0.6 * std::cos(fan), 0.6 * std::sin(fan), 0});
      const double dir = ang + 0.8 * fan;
      a.push_back(o);
      b.push_back(Add(o, {std::cos(dir), std::sin(dir), 0}));
    }
  }
  // One frame as a host runs it: a new solver, the last bar pulled by `by`, the moves
  // written back. True when the pull was met.
  bool Frame(const Vec& by) {
    const size_t n = a.size();
    std::vector<std::unique_ptr<TPoint>> pts;
    std::vector<std::unique_ptr<TRigidSet>> sets;
    std::vector<std::unique_ptr<KELCSGeomConstraint>> cons;
    TPlane plane({0, 0, 0}, {0, 0, 1});
    TPoint anchor({0, 0, 0});
    KELConstraintSolver s;
    s.AddGeometry(&plane);
    s.FixGeometryToggle(&plane);
    s.AddGeometry(&anchor);
    s.FixGeometryToggle(&anchor);
    for (size_t i = 0; i < n; ++i) {
      sets.push_back(std::make_unique<TRigidSet>());
      s.AddRigidSet(sets.back().get());
      for (const Vec& p : {a[i], b[i]}) {
        pts.push_back(std::make_unique<TPoint>(p));
        s.MoveGeometryToRigidSet(pts.back().get(), sets.back().get());
        cons.push_back(std::make_unique<KELCSCoincidence>());
        s.AddConstraint(cons.back().get(), pts.back().get(), &plane);
      }
      if (i == 0) {
        cons.push_back(std::make_unique<KELCSCoincidence>());
        s.AddConstraint(cons.back().get(), pts[0].get(), &anchor);
      } else {
        cons.push_back(std::make_unique<TDistance>(0.6));
        s.AddConstraint(cons.back().get(), pts[2 * parent[i] + 1].get(), pts[2 * i].get());
      }
    }
    s.SetPreserveChiralityMode(1);
    s.SetTolerances(1e-6, 1e-9);
    s.SetDynamicMoveMode(1);
    const Vec goal = Add(a.back(), by);
    const Motion m = Motion::Translation(by);
    s.SetDynamicMove(sets.back().get(), m.R, m.t);
    const int rc = s.Run();
    followed = KELVORDragProbe::Followed(s);
    if (rc != 0) return false;
    for (size_t i = 0; i < n; ++i) a[i] = pts[2 * i]->Now(), b[i] = pts[2 * i + 1]->Now();
    return Len(Sub(a.back(), goal)) < 1e-6;
  }
};

}  // namespace

// Pulls of two bar lengths a frame, up then down, on a chain that is nearly straight:
// the chain bends to meet the cursor every frame, and every link keeps its length.
TEST(SolverDynamic, LongPullsOnAChainAreMet) {
  BarChain chain(12);
  for (const double by : {2.0, -2.0, -2.0}) {
    SCOPED_TRACE(by);
    EXPECT_TRUE(chain.Frame({0, by, 0}));
    for (size_t i = 1; i < chain.a.size(); ++i) EXPECT_NEAR(Len(Sub(chain.a[i], chain.b[i - 1])), 0.6, 1e-6);
    for (size_t i = 0; i < chain.a.size(); ++i) EXPECT_NEAR(Len(Sub(chain.b[i], chain.a[i])), 1.0, 1e-9);
  }
}

// Pulls of two bar lengths a frame, the cursor swept back and forth within reach (5
// for the chains, 2 for the tree): every frame is reached along the way to its target,
// never followed step by step, and ends on it, the last bar moved without a turn,
// every bar and link at its length and every point on the plane. The chains are
// nearly straight across the pull, where the sub-steps meet the links only to second
// order; the shorter one comes near its full stretch.
TEST(SolverDynamic, LongPullsOnChainsAndTreesAreReachedOutright) {
  struct Case {
    int bars;
    bool tree;
    double step, reach;
    int frames;
  };
  for (const Case& c : {Case{50, false, 2.0, 5.0, 6}, Case{30, false, 2.0, 5.0, 6}, Case{50, true, 2.0, 2.0, 4}}) {
    SCOPED_TRACE(testing::Message() << c.bars << (c.tree ? " in a tree" : " in a chain"));
    BarChain bars(c.bars, c.tree);
    const double home = bars.a.back()[1];
    double cursor = home, sense = 1.0;
    for (int f = 0; f < c.frames; ++f) {
      SCOPED_TRACE(f);
      cursor += sense * c.step;
      if (std::fabs(cursor - home) > c.reach) sense = -sense, cursor += 2.0 * sense * c.step;
      const Vec start = bars.a.back(), along = Sub(bars.b.back(), bars.a.back());
      ASSERT_TRUE(bars.Frame({0, cursor - start[1], 0}));
      EXPECT_EQ(bars.followed, 0);
      ExpectNear(bars.a.back(), {start[0], cursor, 0}, 1e-9);
      ExpectNear(Sub(bars.b.back(), bars.a.back()), along, 1e-9);
      for (size_t i = 0; i < bars.a.size(); ++i) {
        EXPECT_NEAR(Len(Sub(bars.b[i], bars.a[i])), 1.0, 1e-9);
        EXPECT_NEAR(bars.a[i][2], 0.0, 1e-9);
        EXPECT_NEAR(bars.b[i][2], 0.0, 1e-9);
        if (i > 0) {
          EXPECT_NEAR(Len(Sub(bars.a[i], bars.b[bars.parent[i]])), 0.6, 1e-6);
        }
      }
    }
  }
  // A pull out of reach is followed, and counted once per Run.
  Link link;
  link.Drag(&link.tip, {1.0, 1.0, 0.5});
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(link.solver.Run(), 0);
    EXPECT_EQ(KELVORDragProbe::Followed(link.solver), 1);
  }
}

// A wall pulled away with a round tangent to it and to a fixed top, and a point
// on each contact line: the contacts are double roots, where Gauss-Newton on the
// pull stalls. The round slides with the wall, keeps its radius, and the points
// end on the moved contact lines.
TEST(SolverDynamic, ARoundTangentToAPulledWallSlidesWithIt) {
  TPlane wall({1, 0, 0}, {1, 0, 0}), top({0, 0, 1}, {0, 0, 1});
  TCylinder round({0.75, 0, 0.75}, {0, 1, 0}, 0.25);
  TPoint onWall({1, 0.5, 0.75}), onTop({0.75, 0.5, 1});
  KELCSTangency toWall, toTop;
  KELCSCoincidence wallContact[2], topContact[2];
  KELConstraintSolver solver;
  solver.AddGeometry(&top);
  solver.FixGeometryToggle(&top);
  solver.AddConstraint(&toWall, &wall, &round);
  solver.AddConstraint(&toTop, &top, &round);
  solver.AddConstraint(&wallContact[0], &onWall, &wall);
  solver.AddConstraint(&wallContact[1], &onWall, &round);
  solver.AddConstraint(&topContact[0], &onTop, &top);
  solver.AddConstraint(&topContact[1], &onTop, &round);
  solver.SetDynamicMoveMode(1);
  const Motion m = Motion::Translation({10, 0, 0});
  solver.SetDynamicMove(&wall, m.R, m.t);
  EXPECT_EQ(solver.Run(), 0);
  EXPECT_EQ(round.rec.sizeCalls, 0);
  ASSERT_EQ(round.rec.applied, 1);
  ExpectNear(round.rec.motion.Point({0.75, 0.5, 0.75}), {10.75, 0.5, 0.75}, 1e-9);
  // Met to the square root of the precision, as a double root allows.
  ExpectNear(onWall.Now(), {11, 0.5, 0.75}, 1e-6);
  ExpectNear(onTop.Now(), {10.75, 0.5, 1}, 1e-6);
}

namespace {

// Points in a fixed plane with distances between them, one of them driven by a rigid
// motion each frame from where the last frame left it, as the host drives a drag.
struct Planar {
  TPlane plane{{0, 0, 0}, {0, 0, 1}};
  std::vector<std::unique_ptr<TPoint>> pts;
  std::vector<bool> fixed;
  struct Link {
    int a, b;
    double length;
  };
  std::vector<Link> links;
  int Point(const Vec& p, bool isFixed) {
    pts.push_back(std::make_unique<TPoint>(p));
    fixed.push_back(isFixed);
    return static_cast<int>(pts.size()) - 1;
  }
  // One frame: the driven point moved by m; false when the run failed.
  bool Frame(int driven, const Motion& m) {
    KELConstraintSolver s;
    std::vector<std::unique_ptr<KELCSGeomConstraint>> cons;
    s.AddGeometry(&plane);
    s.FixGeometryToggle(&plane);
    for (size_t i = 0; i < pts.size(); ++i) {
      s.AddGeometry(pts[i].get());
      if (fixed[i]) s.FixGeometryToggle(pts[i].get());
      cons.push_back(std::make_unique<KELCSCoincidence>());
      s.AddConstraint(cons.back().get(), pts[i].get(), &plane);
    }
    for (const Link& l : links) {
      cons.push_back(std::make_unique<TDistance>(l.length));
      s.AddConstraint(cons.back().get(), pts[l.a].get(), pts[l.b].get());
    }
    s.SetPreserveChiralityMode(1);
    s.SetTolerances(1e-9, 1e-9);
    s.SetDynamicMoveMode(1);
    s.SetDynamicMove(pts[driven].get(), m.R, m.t);
    const bool ok = s.Run() == 0;
    for (auto& p : pts) p->Commit();
    return ok;
  }
  double Gap(const Link& l) const { return Len(Sub(pts[l.a]->p, pts[l.b]->p)); }
};

// Side of c from the line a -> b in the plane.
double Side(const Vec& a, const Vec& b, const Vec& c) { return Cross(Sub(b, a), Sub(c, a))[2]; }

// A crank-rocker (crank AB = 1, coupler BC = 4, rocker CD = 2, ground AD = 4) driven at
// the crank in frames of 15 degrees: the crank turns a full circle through the toggle
// where A, B and C line up (|AC| = 5), and the rocker never flips across BD.
TEST(SolverDynamic, ACrankRockerTurnsItsCrankThroughTheToggle) {
  Planar m;
  const int a = m.Point({0, 0, 0}, true), d = m.Point({4, 0, 0}, true);
  const int b = m.Point({1, 0, 0}, false), c = m.Point({4.5, std::sqrt(3.75), 0}, false);
  m.links = {{a, b, 1.0}, {b, c, 4.0}, {c, d, 2.0}};
  const double step = M_PI / 12;
  for (int f = 1; f <= 24; ++f) {
    SCOPED_TRACE(f);
    ASSERT_TRUE(m.Frame(b, Motion::Rotation({0, 0, 1}, step)));
    const double turn = f * step;
    ExpectNear(m.pts[b]->p, {std::cos(turn), std::sin(turn), 0}, 1e-7);
    for (const auto& l : m.links) EXPECT_NEAR(m.Gap(l), l.length, 1e-8);
    EXPECT_GT(Side(m.pts[b]->p, m.pts[d]->p, m.pts[c]->p), 0.0);
  }
}

// An elbow (A fixed, AB = BC = 1, bent to |AC| = 1) whose hand C is pulled from the far
// side of A to 1.99 of its reach of 2: the straight pull folds it through A, yet the
// elbow B ends on the side of AC it started on, where its two lengths place it.
TEST(SolverDynamic, AStretchedElbowKeepsItsSide) {
  for (const double sense : {1.0, -1.0}) {
    SCOPED_TRACE(sense);
    const double turn = 3.0, h = std::sqrt(0.75);
    const Vec hand{std::cos(turn), std::sin(turn), 0};
    const Vec elbow = Add(Mul(0.5, hand), Mul(sense * h, {-hand[1], hand[0], 0}));
    Planar m;
    const int a = m.Point({0, 0, 0}, true), b = m.Point(elbow, false), c = m.Point(hand, false);
    m.links = {{a, b, 1.0}, {b, c, 1.0}};
    ASSERT_TRUE(m.Frame(c, Motion::Translation(Sub({1.99, 0, 0}, hand))));
    ExpectNear(m.pts[c]->p, {1.99, 0, 0}, 1e-7);
    ExpectNear(m.pts[b]->p, {0.995, sense * std::sqrt(1 - 0.995 * 0.995), 0}, 1e-7);
  }
}

}  // namespace

// Short chains swept by two bar lengths a frame, past their full stretch and back: a
// frame whose target lies within the stretch, (n - 1) * 1.6 from the pin, is reached
// outright, also when the frame before left the chain straight towards a target out of
// reach; one out of reach is followed. Every bar and link keeps its length.
TEST(SolverDynamic, ShortChainsNearTheirFullStretchAreReachedOutright) {
  int afterStraight = 0;
  for (const int n : {6}) {
    SCOPED_TRACE(n);
    BarChain bars(n);
    const double home = bars.a.back()[1], stretch = 1.6 * (n - 1);
    double cursor = home, sense = 1.0;
    bool straight = false;
    for (int f = 0; f < 4; ++f) {
      SCOPED_TRACE(f);
      cursor += sense * 2.0;
      if (std::fabs(cursor - home) > 5.0) sense = -sense, cursor += 4.0 * sense;
      const Vec start = bars.a.back();
      const double away = std::hypot(start[0], cursor);
      const bool met = bars.Frame({0, cursor - start[1], 0});
      if (away < stretch - 1e-3) {
        EXPECT_TRUE(met);
        EXPECT_EQ(bars.followed, 0);
        ExpectNear(bars.a.back(), {start[0], cursor, 0}, 1e-9);
        if (straight) ++afterStraight;
      } else if (away > stretch + 1e-3) {
        EXPECT_FALSE(met);
        EXPECT_EQ(bars.followed, 1);
      }
      straight = away > stretch + 1e-3;
      for (size_t i = 0; i < bars.a.size(); ++i) {
        EXPECT_NEAR(Len(Sub(bars.b[i], bars.a[i])), 1.0, 1e-9);
        if (i > 0) {
          EXPECT_NEAR(Len(Sub(bars.a[i], bars.b[i - 1])), 0.6, 1e-6);
        }
      }
    }
  }
  // The sweep does start from straight chains.
  EXPECT_GT(afterStraight, 0);
}
