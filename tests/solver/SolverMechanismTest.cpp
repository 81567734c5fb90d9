// Mechanisms and sketches with known answers, each at the scales 1e-3, 1 and 1e4: values
// bound to dimensions, redundancy within tolerance, fixed pairs, failures that move
// nothing, a slider-crank, and each pair posed through running points or curve samples,
// checked against closed forms evaluated here on the moved geometry.
#include <functional>
#include <string>

#include "SolverFixtures.h"

using namespace solvertest;

namespace {

// A problem under construction: leaves and constraints owned here.
struct Problem {
  double k;  // scale of every length
  KELConstraintSolver solver;
  std::vector<std::unique_ptr<KELCSGeometry>> own;
  std::vector<std::unique_ptr<KELCSGeomConstraint>> cons;
  explicit Problem(double ik) : k(ik) { solver.SetTolerances(1e-7 * k, 1e-9); }
  template <class G>
  G* Free(G* g) {
    own.emplace_back(g);
    solver.AddGeometry(g);
    return g;
  }
  template <class G>
  G* Fixed(G* g) {
    Free(g);
    solver.FixGeometryToggle(g);
    return g;
  }
  template <class C>
  C* Con(C* c, KELCSGeometry* a, KELCSGeometry* b = nullptr, KELCSGeometry* e = nullptr) {
    cons.emplace_back(c);
    solver.AddConstraint(c, a, b, e);
    return c;
  }
  void Drag(KELCSGeometry* g, const Vec& by) {
    const Motion m = Motion::Translation(by);
    solver.SetDynamicMoveMode(1);
    solver.SetDynamicMove(g, m.R, m.t);
  }
  bool Failed(const KELCSEntity* e) const {
    for (int i = 0; i < solver.GetNbFailures(); ++i)
      if (solver.GetFailure(i) == e) return true;
    return false;
  }
};

// Where the solver left a leaf.
Vec At(const Record& r, const Vec& p) { return r.applied ? r.motion.Point(p) : p; }
Vec Along(const Record& r, const Vec& d) { return r.applied ? r.motion.Dir(d) : d; }

// Distance of q from the axis (o, u), and its coordinate along it.
double Radial(const Vec& q, const Vec& o, const Vec& u) { return Len(Cross(Sub(q, o), Unit(u))); }
double Axial(const Vec& q, const Vec& o, const Vec& u) { return Dot(Sub(q, o), Unit(u)); }

// Nearest distance from q to a curve, by dense sampling then bisection on the gap.
template <class F>
double CurveGap(const F& point, double s, double e, const Vec& q) {
  double best = s, bestD = 1e300;
  const int n = 4000;
  for (int i = 0; i <= n; ++i) {
    const double t = s + (e - s) * i / n;
    const double dd = Len(Sub(point(t), q));
    if (dd < bestD) bestD = dd, best = t;
  }
  double lo = std::max(s, best - (e - s) / n), hi = std::min(e, best + (e - s) / n);
  for (int it = 0; it < 200; ++it) {
    const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (Len(Sub(point(m1), q)) < Len(Sub(point(m2), q))) hi = m2;
    else lo = m1;
  }
  return Len(Sub(point(0.5 * (lo + hi)), q));
}

// Lowest value of a smooth function of one parameter, by dense sampling then a
// golden-section search around the best sample.
template <class F>
double Lowest(const F& f, double s, double e) {
  const int n = 4000;
  double best = s, bestV = 1e300;
  for (int i = 0; i <= n; ++i) {
    const double t = s + (e - s) * i / n, v = f(t);
    if (v < bestV) bestV = v, best = t;
  }
  double lo = std::max(s, best - (e - s) / n), hi = std::min(e, best + (e - s) / n);
  for (int it = 0; it < 200; ++it) {
    const double m1 = lo + 0.381966 * (hi - lo), m2 = hi - 0.381966 * (hi - lo);
    if (f(m1) < f(m2)) hi = m2;
    else lo = m1;
  }
  return std::min(bestV, f(0.5 * (lo + hi)));
}

struct Case {
  std::string name;
  std::function<void(double)> run;
};

std::vector<Case> Cases() {
  std::vector<Case> cs;
  // Two distances bound to one value, edited from 10 to 12: the geometry follows it.
  cs.push_back({"SharedValueIsKept", [](double k) {
    Problem P(k);
    P.Fixed(new TPoint({0, 0, 0}));
    auto* a = static_cast<TPoint*>(P.own.back().get());
    auto* plane = P.Fixed(new TPlane({0, 0, 0}, {0, 0, 1}));
    auto* b = P.Free(new TPoint({10 * k, 0, 0}));
    auto* c = P.Free(new TPoint({0, 10 * k, 0}));
    P.Con(new KELCSCoincidence, b, plane);
    P.Con(new KELCSCoincidence, c, plane);
    auto* ab = P.Con(new TDistance(10 * k), a, b);
    auto* ac = P.Con(new TDistance(10 * k), a, c);
    KELCSVariable v;
    v.SetValue(12 * k);
    P.solver.SetConstraintVariable(ab, &v);
    P.solver.SetConstraintVariable(ac, &v);
    EXPECT_EQ(P.solver.Run(), 0);
    EXPECT_EQ(P.solver.GetDiagnostic(), KELVORSolved);
    EXPECT_NEAR(v.GetValue(), 12 * k, 1e-12 * k);
    EXPECT_NEAR(Len(b->Now()), 12 * k, 1e-9 * k);
    EXPECT_NEAR(Len(c->Now()), 12 * k, 1e-9 * k);
  }});
  // The same value where the geometry cannot follow: nothing moves, the value stays.
  cs.push_back({"SharedValueTheGeometryCannotFollow", [](double k) {
    Problem P(k);
    auto* a = P.Fixed(new TPoint({0, 0, 0}));
    auto* b = P.Fixed(new TPoint({10 * k, 0, 0}));
    auto* c = P.Free(new TPoint({0, 10 * k, 0}));
    auto* ab = P.Con(new TDistance(10 * k), a, b);
    auto* ac = P.Con(new TDistance(10 * k), a, c);
    ab->SetName("ab");
    KELCSVariable v;
    v.SetValue(12 * k);
    P.solver.SetConstraintVariable(ab, &v);
    P.solver.SetConstraintVariable(ac, &v);
    P.solver.SetDiagnosticsMode(3);
    EXPECT_NE(P.solver.Run(), 0);
    EXPECT_EQ(P.solver.GetDiagnostic(), KELVORNotConsistent);
    EXPECT_EQ(c->rec.applied, 0);
    EXPECT_EQ(v.GetValue(), 12 * k);
    ASSERT_GE(P.solver.GetNbFailures(), 1);
    EXPECT_TRUE(P.Failed(ab));
    EXPECT_FALSE(P.Failed(ac));
    EXPECT_STREQ(P.solver.GetFailure(0)->GetName().CastToCharPtr(), "ab");
  }});
  // A vertex on four fixed planes that meet within 1e-7 (as B-rep faces do), with a
  // distance tolerance of 1e-3: the dragged point linked to it still follows.
  cs.push_back({"RedundancyWithinToleranceStillMoves", [](double k) {
    Problem P(k);
    P.solver.SetTolerances(1e-3 * k, 1e-9);
    P.solver.SetDiagnosticsMode(3);
    auto* v = P.Free(new TPoint({0, 0, 0}));
    const Vec normals[4] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    for (int i = 0; i < 4; ++i) {
      const Vec o = i < 3 ? Vec{0, 0, 0} : Mul(1e-7 * k, Unit(normals[3]));
      P.Con(new KELCSCoincidence, v, P.Fixed(new TPlane(o, normals[i])));
    }
    auto* q = P.Free(new TPoint({k, 0, 0}));
    P.Con(new TDistance(k), v, q);
    P.Drag(q, {0, k, 0});
    EXPECT_EQ(P.solver.Run(), 0);
    EXPECT_EQ(P.solver.GetDiagnostic(), KELVOROverConstrained);
    ExpectNear(q->Now(), {k / std::sqrt(2.0), k / std::sqrt(2.0), 0}, 1e-6 * k);
    EXPECT_EQ(v->rec.applied, 0);
  }});
  // A distance between two fixed points that holds is no redundancy: a free part still
  // reads solved, and a drag of a fixed point reads not changed.
  cs.push_back({"FixedPairThatHoldsMasksNothing", [](double k) {
    for (bool drag : {false, true}) {
      Problem P(k);
      P.solver.SetDiagnosticsMode(3);
      auto* a = P.Fixed(new TPoint({0, 0, 0}));
      auto* b = P.Fixed(new TPoint({k, 0, 0}));
      auto* c = P.Free(new TPoint({0, 1.5 * k, 0}));
      P.Con(new TDistance(k), a, b);
      P.Con(new TDistance(2 * k), a, c);
      if (drag) P.Drag(a, {k, 0, 0});
      P.solver.Run();
      EXPECT_EQ(P.solver.GetDiagnostic(), drag ? KELVORNotChanged : KELVORSolved) << drag;
      EXPECT_EQ(c->rec.applied, drag ? 0 : 1);
      EXPECT_EQ(a->rec.applied + b->rec.applied, 0);
    }
  }});
  // Fixed points apart from their distance: not consistent, named, nothing moves.
  cs.push_back({"FixedPairApartIsNamed", [](double k) {
    Problem P(k);
    auto* a = P.Fixed(new TPoint({0, 0, 0}));
    auto* b = P.Fixed(new TPoint({k, 0, 0}));
    auto* c = P.Free(new TPoint({0, 1.5 * k, 0}));
    auto* gap = P.Con(new TDistance(2 * k), a, b);
    gap->SetName("gap");
    P.Con(new TDistance(2 * k), a, c);
    EXPECT_NE(P.solver.Run(), 0);
    EXPECT_EQ(P.solver.GetDiagnostic(), KELVORNotConsistent);
    ASSERT_EQ(P.solver.GetNbFailures(), 1);
    EXPECT_EQ(P.solver.GetFailure(0), gap);
    EXPECT_STREQ(P.solver.GetFailure(0)->GetName().CastToCharPtr(), "gap");
    EXPECT_EQ(P.solver.GetFailure(1), nullptr);
    EXPECT_EQ(c->rec.applied, 0);
  }});
  // Two independent parts, one contradictory: the sound one is not moved either.
  cs.push_back({"OneContradictoryPartMovesNothing", [](double k) {
    Problem P(k);
    auto* a = P.Fixed(new TPoint({0, 0, 0}));
    auto* b = P.Free(new TPoint({1.5 * k, 0, 0}));
    auto* sound = P.Con(new TDistance(2 * k), a, b);
    auto* c = P.Fixed(new TPoint({10 * k, 0, 0}));
    auto* d = P.Free(new TPoint({11.5 * k, 0, 0}));
    auto* d1 = P.Con(new TDistance(k), c, d);
    auto* d2 = P.Con(new TDistance(2 * k), c, d);
    EXPECT_NE(P.solver.Run(), 0);
    EXPECT_EQ(P.solver.GetNbComponents(), 2);
    EXPECT_EQ(P.solver.GetDiagnostic(), KELVORNotConsistent);
    EXPECT_EQ(b->rec.applied + d->rec.applied, 0);
    EXPECT_FALSE(P.Failed(sound));
    EXPECT_TRUE(P.Failed(d1) || P.Failed(d2));
  }});
  // Slider-crank whose crank pin C is dragged across AB: it passes its dead centre as
  // asked, C stays on its circle about A and the slider B on its side of C.
  cs.push_back({"SliderCrankPassesItsDeadCentre", [](double k) {
    Problem P(k);
    auto* a = P.Fixed(new TPoint({0, 0, 0}));
    auto* slide = P.Fixed(new TLine({0, 0, 0}, {1, 0, 0}));
    auto* plane = P.Fixed(new TPlane({0, 0, 0}, {0, 0, 1}));
    auto* b = P.Free(new TPoint({2 * k, 0, 0}));
    auto* c = P.Free(new TPoint({k, k, 0}));
    P.Con(new KELCSCoincidence, b, slide);
    P.Con(new KELCSCoincidence, c, plane);
    P.Con(new TDistance(std::sqrt(2.0) * k), a, c);
    P.Con(new TDistance(std::sqrt(2.0) * k), b, c);
    P.solver.SetPreserveChiralityMode(1);
    P.Drag(c, {0, -2 * k, 0});
    EXPECT_EQ(P.solver.Run(), 0);
    ExpectNear(c->Now(), {k, -k, 0}, 1e-7 * k);
    EXPECT_NEAR(Len(c->Now()), std::sqrt(2.0) * k, 1e-7 * k);
    EXPECT_GT(b->Now()[0], c->Now()[0]);
    EXPECT_NEAR(Len(Sub(b->Now(), c->Now())), std::sqrt(2.0) * k, 1e-7 * k);
  }});
  // Pairs posed through running points: the solved gap against its closed form.
  cs.push_back({"PointToCurveDistance", [](double k) {
    Problem P(k);
    auto* helix = P.Fixed(new THelix(k, 0.2 * k));
    auto* p = P.Free(new TPoint({3 * k, 0.2 * k, 0.1 * k}));
    P.Con(new TDistance(1.5 * k), p, helix);
    EXPECT_EQ(P.solver.Run(), 0);
    const auto at = [&](double t) { return Vec{k * std::cos(t), k * std::sin(t), 0.2 * k * t}; };
    EXPECT_NEAR(CurveGap(at, -3.0, 3.0, p->Now()), 1.5 * k, 1e-7 * k);
  }});
  cs.push_back({"CircleToPlaneDistance", [](double k) {
    Problem P(k);
    auto* plane = P.Fixed(new TPlane({0, 0, 0}, {0, 0, 1}));
    auto* circle = P.Free(new TCircle({0, 0, 2 * k}, {1, 0, 1}, k));
    P.Con(new TRadius(k), circle);
    P.Con(new TDistance(0.5 * k), circle, plane);
    EXPECT_EQ(P.solver.Run(), 0);
    const Vec c = At(circle->rec, circle->c), n = Along(circle->rec, circle->n);
    // Lowest point of the circle: centre height less r sin(tilt).
    EXPECT_NEAR(c[2] - k * std::sqrt(1 - n[2] * n[2]), 0.5 * k, 1e-7 * k);
  }});
  cs.push_back({"CircleToCircleDistance", [](double k) {
    Problem P(k);
    auto* plane = P.Fixed(new TPlane({0, 0, 0}, {0, 0, 1}));
    auto* c1 = P.Fixed(new TCircle({0, 0, 0}, {0, 0, 1}, k));
    auto* c2 = P.Free(new TCircle({5 * k, 0, 0}, {0, 0, 1}, 2 * k));
    P.Con(new TRadius(2 * k), c2);
    P.Con(new KELCSCoincidence, c2, plane);
    P.Con(new TDistance(3 * k), c1, c2);
    EXPECT_EQ(P.solver.Run(), 0);
    EXPECT_NEAR(Len(At(c2->rec, c2->c)), 6 * k, 1e-7 * k);
  }});
  cs.push_back({"PlaneToTorusDistance", [](double k) {
    Problem P(k);
    const Vec axis = Unit({0.2, 0, 1});
    auto* torus = P.Fixed(new TTorus({0, 0, 3 * k}, axis, 2 * k, 0.5 * k));
    auto* plane = P.Free(new TPlane({0, 0, 0}, {0, 0, 1}));
    P.Con(new TDistance(k), plane, torus);
    EXPECT_EQ(P.solver.Run(), 0);
    const Vec o = At(plane->rec, plane->o), n = Along(plane->rec, plane->n);
    // Nearest point of the centre circle to the plane, less the tube.
    const double h = std::fabs(Dot(Sub(torus->c, o), n));
    EXPECT_NEAR(h - 2 * k * std::sqrt(1 - Dot(n, axis) * Dot(n, axis)) - 0.5 * k, k, 1e-7 * k);
  }});
  // Tangencies through a common running point.
  cs.push_back({"LineTouchesSphere", [](double k) {
    Problem P(k);
    auto* ball = P.Fixed(new TSphere({0, 0, 0}, k));
    auto* line = P.Free(new TLine({0, 2 * k, 0.3 * k}, {1, 0.1, 0}));
    P.Con(new KELCSTangency, line, ball);
    EXPECT_EQ(P.solver.Run(), 0);
    EXPECT_NEAR(Radial({0, 0, 0}, At(line->rec, line->o), Along(line->rec, line->d)), k, 1e-7 * k);
  }});
  cs.push_back({"SphereTouchesCone", [](double k) {
    Problem P(k);
    const double alpha = M_PI / 6;
    auto* cone = P.Fixed(new TCone({0, 0, 0}, {0, 0, 1}, alpha));
    auto* ball = P.Free(new TSphere({2 * k, 0, 2 * k}, 0.5 * k));
    P.Con(new TRadius(0.5 * k), ball);
    P.Con(new KELCSTangency, cone, ball);
    EXPECT_EQ(P.solver.Run(), 0);
    const Vec c = At(ball->rec, ball->c);
    const double ax = Axial(c, {0, 0, 0}, {0, 0, 1}), rad = Radial(c, {0, 0, 0}, {0, 0, 1});
    EXPECT_NEAR(std::fabs(rad * std::cos(alpha) - ax * std::sin(alpha)), 0.5 * k, 1e-7 * k);
  }});
  cs.push_back({"SphereTouchesTorus", [](double k) {
    Problem P(k);
    auto* torus = P.Fixed(new TTorus({0, 0, 0}, {0, 0, 1}, 3 * k, k));
    auto* ball = P.Free(new TSphere({3.2 * k, 0.4 * k, 2.5 * k}, k));
    P.Con(new TRadius(k), ball);
    P.Con(new KELCSTangency, ball, torus);
    EXPECT_EQ(P.solver.Run(), 0);
    const Vec c = At(ball->rec, ball->c);
    const double ax = Axial(c, {0, 0, 0}, {0, 0, 1}), rad = Radial(c, {0, 0, 0}, {0, 0, 1});
    EXPECT_NEAR(std::hypot(ax, rad - 3 * k), 2 * k, 1e-7 * k);
  }});
  cs.push_back({"CircleTouchesPlane", [](double k) {
    Problem P(k);
    auto* plane = P.Fixed(new TPlane({0, 0, 0}, {0, 0, 1}));
    auto* circle = P.Free(new TCircle({0, 0, 1.2 * k}, {1, 0, 1}, k));
    P.Con(new TRadius(k), circle);
    P.Con(new KELCSTangency, circle, plane);
    EXPECT_EQ(P.solver.Run(), 0);
    const Vec c = At(circle->rec, circle->c), n = Along(circle->rec, circle->n);
    EXPECT_NEAR(c[2], k * std::sqrt(1 - n[2] * n[2]), 1e-7 * k);
  }});
  // Coincidences of general curves, through samples.
  cs.push_back({"CurveLiesInPlane", [](double k) {
    Problem P(k);
    auto* plane = P.Fixed(new TPlane({0, 0, 0}, Unit({0.1, 0, 1})));
    auto* ellipse = P.Free(new TEllipse({0, 0, 0.3 * k}, 2 * k, k));
    P.Con(new KELCSCoincidence, ellipse, plane);
    EXPECT_EQ(P.solver.Run(), 0);
    for (double t = 0.1; t < 6.3; t += 0.7) {
      double q[3];
      ellipse->Evaluate(t, q, nullptr, nullptr, nullptr);
      EXPECT_NEAR(Dot(At(ellipse->rec, {q[0], q[1], q[2]}), plane->n), 0.0, 1e-7 * k) << t;
    }
  }});
  cs.push_back({"HelixLiesOnCylinder", [](double k) {
    Problem P(k);
    auto* cyl = P.Fixed(new TCylinder({0.2 * k, 0, 0}, {0, 0, 1}, k));
    auto* helix = P.Free(new THelix(k, 0.2 * k));
    P.Con(new KELCSCoincidence, helix, cyl);
    EXPECT_EQ(P.solver.Run(), 0);
    for (double t = -9.0; t < 9.5; t += 1.3) {
      double q[3];
      helix->Evaluate(t, q, nullptr, nullptr, nullptr);
      EXPECT_NEAR(Radial(At(helix->rec, {q[0], q[1], q[2]}), cyl->o, cyl->d), k, 1e-7 * k) << t;
    }
  }});
  cs.push_back({"HelixLiesOnHelix", [](double k) {
    Problem P(k);
    auto* fixedHelix = P.Fixed(new THelix(k, 0.2 * k));
    auto* helix = P.Free(new THelix(k, 0.2 * k, {0.05 * k, -0.03 * k, 0.1 * k}));
    P.Con(new KELCSCoincidence, helix, fixedHelix);
    EXPECT_EQ(P.solver.Run(), 0);
    for (double t = -8.0; t < 8.5; t += 1.9) {
      double q[3];
      helix->Evaluate(t, q, nullptr, nullptr, nullptr);
      const Vec x = At(helix->rec, {q[0], q[1], q[2]});
      const auto on = [&](double s) { return Vec{k * std::cos(s), k * std::sin(s), 0.2 * k * s}; };
      EXPECT_NEAR(CurveGap(on, -10.0, 10.0, x), 0.0, 1e-6 * k) << t;
    }
  }});
  cs.push_back({"CircleOnCurve", [](double k) {
    Problem P(k);
    auto* curve = P.Fixed(new TEllipse({0, 0, 0}, k, k));
    auto* circle = P.Free(new TCircle({0.1 * k, 0, 0.05 * k}, {0.1, 0, 1}, 0.9 * k));
    P.Con(new KELCSCoincidence, circle, curve);
    EXPECT_EQ(P.solver.Run(), 0);
    ExpectNear(At(circle->rec, circle->c), {0, 0, 0}, 1e-7 * k);
    EXPECT_NEAR(std::fabs(Along(circle->rec, circle->n)[2]), 1.0, 1e-9);
    EXPECT_NEAR(circle->newR, k, 1e-7 * k);
  }});
  cs.push_back({"LineOnStraightCurve", [](double k) {
    Problem P(k);
    auto* piece = P.Fixed(new TSegment({0, 0, 0}, {1, 1, 0}, 2 * k));
    auto* line = P.Free(new TLine({0, 0.1 * k, 0}, {1, 0.9, 0.1}));
    P.Con(new KELCSCoincidence, line, piece);
    EXPECT_EQ(P.solver.Run(), 0);
    for (double t : {0.0, k, 2 * k})
      EXPECT_NEAR(Radial(Mul(t, Unit({1, 1, 0})), At(line->rec, line->o), Along(line->rec, line->d)), 0.0, 1e-7 * k);
  }});
  cs.push_back({"LineIsAGeneratrix", [](double k) {
    Problem P(k);
    const double alpha = M_PI / 6;
    auto* cone = P.Fixed(new TCone({0, 0, 0}, {0, 0, 1}, alpha));
    auto* line = P.Free(new TLine({0.1 * k, 0, 0}, {std::sin(0.45), 0, std::cos(0.45)}));
    P.Con(new KELCSCoincidence, line, cone);
    EXPECT_EQ(P.solver.Run(), 0);
    const Vec d = Along(line->rec, line->d);
    EXPECT_NEAR(Radial({0, 0, 0}, At(line->rec, line->o), d), 0.0, 1e-7 * k);
    EXPECT_NEAR(std::acos(std::fabs(d[2])), alpha, 1e-9);
  }});
  // Tangencies of curved surfaces and of curves, checked on the moved geometry.
  cs.push_back({"CylinderTouchesConeAlongAGeneratrix", [](double k) {
    Problem P(k);
    const double alpha = M_PI / 6;
    const Vec g{std::sin(alpha), 0, std::cos(alpha)}, n{std::cos(alpha), 0, -std::sin(alpha)};
    auto* cone = P.Fixed(new TCone({0, 0, 0}, {0, 0, 1}, alpha));
    auto* along = P.Fixed(new TLine({0, 0, 0}, g));
    // Started parallel and across that generatrix: tilted or aside, the contact is a
    // double root of the rows (the cone's normal turns from the axis only to second order).
    auto* cyl = P.Free(new TCylinder(Add(Mul(0.6 * k, n), Mul(2 * k, g)), g, 0.4 * k));
    P.Con(new TRadius(0.5 * k), cyl);
    P.Con(new TAngle(0.0), cyl, along);
    P.Con(new KELCSTangency, cyl, cone);
    EXPECT_EQ(P.solver.Run(), 0);
    // The axis runs at the radius from the generatrix it is parallel to, outside the cone.
    const Vec o = At(cyl->rec, cyl->o);
    ExpectNear(Sub(o, Mul(Dot(o, g), g)), Mul(0.5 * k, n), 1e-7 * k);
  }});
  cs.push_back({"CylinderTouchesTorusEquator", [](double k) {
    Problem P(k);
    auto* torus = P.Fixed(new TTorus({0, 0, 0}, {0, 0, 1}, 3 * k, k));
    auto* up = P.Fixed(new TLine({0, 0, 0}, {0, 0, 1}));
    auto* cyl = P.Free(new TCylinder({4.7 * k, 0.3 * k, 0.5 * k}, {0.05, 0, 1}, 0.5 * k));
    P.Con(new TRadius(0.5 * k), cyl);
    P.Con(new TAngle(0.0), cyl, up);
    P.Con(new KELCSTangency, cyl, torus);
    EXPECT_EQ(P.solver.Run(), 0);
    EXPECT_NEAR(Radial(At(cyl->rec, cyl->o), {0, 0, 0}, {0, 0, 1}), 3 * k + k + 0.5 * k, 1e-7 * k);
  }});
  // Cones on one apex touch along a generatrix when their axes are the sum of their
  // half-angles apart.
  cs.push_back({"ConesOnOneApexTouch", [](double k) {
    Problem P(k);
    const double alpha = M_PI / 6;
    auto* a = P.Fixed(new TCone({0, 0, 0}, {0, 0, 1}, alpha));
    auto* apex = P.Fixed(new TPoint({0, 0, 0}));
    auto* b = P.Free(new TCone({0.05 * k, 0, 0.02 * k}, {std::sin(1.0), 0.1, std::cos(1.0)}, 0.4));
    P.Con(new KELCSConcentricity, b, apex);
    P.Con(new KELCSTangency, a, b);
    EXPECT_EQ(P.solver.Run(), 0);
    const double beta = b->newAlpha > 0 ? b->newAlpha : b->alpha;
    ExpectNear(At(b->rec, b->a), {0, 0, 0}, 1e-7 * k);
    EXPECT_NEAR(std::acos(Dot(Along(b->rec, b->d), {0, 0, 1})), alpha + beta, 1e-7);
  }});
  // Tori on parallel axes touch in the plane of the axes: their near tube circles meet.
  cs.push_back({"ToriOnParallelAxesTouch", [](double k) {
    Problem P(k);
    auto* a = P.Fixed(new TTorus({0, 0, 0}, {0, 0, 1}, 3 * k, k));
    auto* up = P.Fixed(new TLine({0, 0, 0}, {0, 0, 1}));
    auto* b = P.Free(new TTorus({7.2 * k, 0.4 * k, 0.6 * k}, {0.03, 0, 1}, 2 * k, 0.8 * k));
    P.Con(new TAngle(0.0), b, up);
    P.Con(new KELCSTangency, a, b);
    EXPECT_EQ(P.solver.Run(), 0);
    const double R = b->newMajor > 0 ? b->newMajor : b->R, r = b->newMinor > 0 ? b->newMinor : b->r;
    const Vec c = At(b->rec, b->c);
    EXPECT_NEAR(std::hypot(Radial(c, {0, 0, 0}, {0, 0, 1}) - R - 3 * k, c[2]), k + r, 1e-7 * k);
  }});
  cs.push_back({"HelixTouchesPlane", [](double k) {
    Problem P(k);
    auto* helix = P.Fixed(new THelix(k, 0.2 * k));
    auto* plane = P.Free(new TPlane({1.1 * k, 0, 0}, {1, 0.05, 0.02}));
    P.Con(new KELCSTangency, helix, plane);
    EXPECT_EQ(P.solver.Run(), 0);
    const Vec o = At(plane->rec, plane->o), n = Along(plane->rec, plane->n);
    // Somewhere the helix meets the plane with its tangent in it.
    const auto miss = [&](double t) {
      double q[3], d[3];
      helix->Evaluate(t, q, d, nullptr, nullptr);
      return std::hypot(Dot(Sub({q[0], q[1], q[2]}, o), n), k * Dot(Unit({d[0], d[1], d[2]}), n));
    };
    EXPECT_NEAR(Lowest(miss, -10.0, 10.0), 0.0, 1e-6 * k);
  }});
  cs.push_back({"EllipseTouchesLine", [](double k) {
    Problem P(k);
    auto* line = P.Fixed(new TLine({2.2 * k, 0, 0}, {0.1, 1, 0}));
    auto* ellipse = P.Free(new TEllipse({0, 0, 0.1 * k}, 2 * k, k));
    P.Con(new KELCSTangency, line, ellipse);
    EXPECT_EQ(P.solver.Run(), 0);
    // A point of the moved ellipse on the line, its tangent along it.
    const auto miss = [&](double t) {
      double q[3], d[3];
      ellipse->Evaluate(t, q, d, nullptr, nullptr);
      const Vec x = At(ellipse->rec, {q[0], q[1], q[2]}), u = Unit(Along(ellipse->rec, {d[0], d[1], d[2]}));
      return std::hypot(Len(Cross(Sub(x, line->o), line->d)), k * Len(Cross(u, line->d)));
    };
    EXPECT_NEAR(Lowest(miss, 0.0, 2 * M_PI), 0.0, 1e-6 * k);
  }});
  // A constraint that cannot be posed is listed, the rest is solved.
  cs.push_back({"UnposedConstraintIsListed", [](double k) {
    Problem P(k);
    auto* a = P.Fixed(new TPoint({0, 0, 0}));
    auto* b = P.Free(new TPoint({1.5 * k, 0, 0}));
    P.Con(new TDistance(2 * k), a, b);
    auto* nonsense = P.Con(new TAngle(30.0), a, b);
    auto* short1 = P.Con(new TDistance(k), b);
    EXPECT_EQ(P.solver.Run(), 0);
    EXPECT_EQ(P.solver.GetDiagnostic(), KELVORNotPosed);
    ASSERT_EQ(P.solver.GetNbUnposedConstraints(), 2);
    EXPECT_EQ(P.solver.GetUnposedConstraint(0), nonsense);
    EXPECT_EQ(P.solver.GetUnposedConstraint(1), short1);
    EXPECT_EQ(P.solver.GetUnposedConstraint(2), nullptr);
    EXPECT_NEAR(Len(b->Now()), 2 * k, 1e-9 * k);
  }});
  return cs;
}

// Test names in failure reports rather than the bytes of the case.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SolverMechanism : public ::testing::TestWithParam<std::tuple<Case, double>> {};

TEST_P(SolverMechanism, MeetsItsClosedForm) {
  const auto& [c, k] = GetParam();
  c.run(k);
}

INSTANTIATE_TEST_SUITE_P(Table, SolverMechanism, ::testing::Combine(::testing::ValuesIn(Cases()),
                                                                    ::testing::Values(1e-3, 1.0, 1e4)),
                         [](const auto& info) {
                           const double k = std::get<1>(info.param);
                           return std::get<0>(info.param).name + (k < 0.5 ? "_milli" : k > 2 ? "_1e4" : "_unit");
                         });

}  // namespace
