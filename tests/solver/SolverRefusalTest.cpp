// Requests the solver cannot carry out: non-finite values and targets, matrices that are
// not proper rotations, translations beyond the precision of the model. Each is refused
// before anything moves and named among the failures; near-rotations are still taken.
#include <functional>
#include <limits>
#include <string>

#include "SolverFixtures.h"

using namespace solvertest;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A tip 1 from a fixed pivot in a fixed plane, a radius on a free circle, a distance
// bound to a variable and an equation over two free variables: every kind of value the
// host hands over, all holding at the start.
struct Problem {
  TPoint pivot{{0, 0, 0}}, tip{{1, 0, 0}}, far{{0, 3, 0}};
  TPlane plane{{0, 0, 0}, {0, 0, 1}};
  TCircle circle{{5, 0, 0}, {0, 0, 1}, 0.5};
  TDistance length{1.0}, reach{3.0};
  TRadius radius{0.5};
  KELCSCoincidence inPlane;
  KELCSVariable bound, u, w;
  KELCSVariable* pair[2] = {&w, &u};
  TLinearEquation same{pair, 1.0, -1.0, 0.0};  // w = u
  KELConstraintSolver solver;
  Problem() {
    for (KELCSGeometryLeaf* g : std::initializer_list<KELCSGeometryLeaf*>{&pivot, &plane}) {
      solver.AddGeometry(g);
      solver.FixGeometryToggle(g);
    }
    solver.AddConstraint(&length, &pivot, &tip);
    solver.AddConstraint(&inPlane, &tip, &plane);
    solver.AddConstraint(&radius, &circle);
    solver.AddConstraint(&reach, &pivot, &far);
    bound.SetValue(3.0);
    solver.SetConstraintVariable(&reach, &bound);
    u.SetValue(2.0);
    w.SetValue(2.0);
    solver.AddFreeVariable(&u);
    solver.AddFreeVariable(&w);
    solver.AddEquation(&same);
    solver.SetDynamicMoveMode(1);
  }
  int Applied() const {
    return tip.rec.applied + far.rec.applied + circle.rec.applied + circle.rec.sizeCalls + pivot.rec.applied;
  }
  bool Failed(const KELCSEntity* e) const {
    for (int i = 0; i < solver.GetNbFailures(); ++i)
      if (solver.GetFailure(i) == e) return true;
    return false;
  }
};

struct Hostile {
  std::string name;
  // Makes the request; answers the entity the refusal names.
  std::function<const KELCSEntity*(Problem&)> ask;
};

// A rigid target on the tip with the matrix and vector given.
const KELCSEntity* Rigid(Problem& p, const double R[3][3], const Vec& t) {
  const double v[3] = {t[0], t[1], t[2]};
  p.solver.SetDynamicMove(&p.tip, R, v);
  return &p.tip;
}

const double kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

std::vector<Hostile> Requests() {
  std::vector<Hostile> hs;
  hs.push_back({"zero matrix", [](Problem& p) {
                  const double R[3][3] = {};
                  return Rigid(p, R, {0, 0.3, 0});
                }});
  hs.push_back({"twice the identity", [](Problem& p) {
                  const double R[3][3] = {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
                  return Rigid(p, R, {0, 0, 0});
                }});
  hs.push_back({"a reflection", [](Problem& p) {
                  const double R[3][3] = {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
                  return Rigid(p, R, {0, 0.3, 0});
                }});
  hs.push_back({"a shear", [](Problem& p) {
                  const double R[3][3] = {{1, 0.1, 0}, {0, 1, 0}, {0, 0, 1}};
                  return Rigid(p, R, {0, 0, 0});
                }});
  hs.push_back({"a NaN in the matrix", [](Problem& p) {
                  const double R[3][3] = {{1, 0, 0}, {0, kNaN, 0}, {0, 0, 1}};
                  return Rigid(p, R, {0, 0.3, 0});
                }});
  hs.push_back({"a translation of 1e300", [](Problem& p) { return Rigid(p, kIdentity, {0, 1e300, 0}); }});
  hs.push_back({"an infinite translation", [](Problem& p) { return Rigid(p, kIdentity, {0, kInf, 0}); }});
  hs.push_back({"a NaN size", [](Problem& p) {
                  p.solver.SetDynamicMove(&p.circle, kNaN, 0.0);
                  return &p.circle;
                }});
  hs.push_back({"an infinite size", [](Problem& p) {
                  p.solver.SetDynamicMove(&p.circle, kInf, 0.0);
                  return &p.circle;
                }});
  hs.push_back({"a NaN distance", [](Problem& p) {
                  p.length.v = kNaN;
                  return &p.length;
                }});
  hs.push_back({"an infinite radius", [](Problem& p) {
                  p.radius.v = kInf;
                  return &p.radius;
                }});
  hs.push_back({"a NaN bound value", [](Problem& p) {
                  p.bound.SetValue(kNaN);
                  return &p.bound;
                }});
  hs.push_back({"an infinite free variable", [](Problem& p) {
                  p.u.SetValue(kInf);
                  return &p.u;
                }});
  return hs;
}

TEST(SolverRefusal, HostileRequestsAreRefusedBeforeAnythingMoves) {
  for (const Hostile& h : Requests()) {
    SCOPED_TRACE(h.name);
    Problem p;
    // A sound pull as well: the refusal is not a run that ignored the bad part.
    const Motion up = Motion::Translation({0, 0.3, 0});
    p.solver.SetDynamicMove(&p.far, up.R, up.t);
    const KELCSEntity* named = h.ask(p);
    EXPECT_NE(p.solver.Run(), 0);
    EXPECT_EQ(p.solver.GetDiagnostic(), KELVORRefused);
    EXPECT_EQ(p.Applied(), 0);
    EXPECT_TRUE(p.Failed(named));
  }
}

// Matrices a rounding away from a rotation are taken, as hosts compose them: the pull
// is met.
TEST(SolverRefusal, NearRotationsAreTaken) {
  for (const double off : {1e-15, 1e-12, 1e-10}) {
    SCOPED_TRACE(off);
    Problem p;
    Motion m = Motion::Rotation({0, 0, 1}, 0.5);
    m.R[0][1] += off;
    m.R[2][2] -= off;
    p.solver.SetDynamicMove(&p.tip, m.R, m.t);
    EXPECT_EQ(p.solver.Run(), 0);
    EXPECT_EQ(p.solver.GetDiagnostic(), KELVORSolved);
    ExpectNear(p.tip.Now(), {std::cos(0.5), std::sin(0.5), 0}, 1e-8);
  }
}

// A sound request after a refused one on the same geometry replaces it.
TEST(SolverRefusal, ASoundRequestReplacesARefusedOne) {
  Problem p;
  const double R[3][3] = {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
  Rigid(p, R, {0, 0.3, 0});
  const Motion m = Motion::Rotation({0, 0, 1}, 0.5);
  p.solver.SetDynamicMove(&p.tip, m.R, m.t);
  EXPECT_EQ(p.solver.Run(), 0);
  EXPECT_EQ(p.solver.GetDiagnostic(), KELVORSolved);
  ExpectNear(p.tip.Now(), {std::cos(0.5), std::sin(0.5), 0}, 1e-8);
}

}  // namespace
