// Small leaves and constraints for the solver tests: each leaf answers stored values and
// records what the solver applied, like the host's adapters. Owned by each test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "KELConstraintSolver.h"

namespace solvertest {

using Vec = std::array<double, 3>;

inline Vec Add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec Mul(double s, const Vec& a) { return {s * a[0], s * a[1], s * a[2]}; }
inline double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double Len(const Vec& a) { return std::sqrt(Dot(a, a)); }
// Needs a vector of nonzero length: 1/0 is infinite, and infinity times a zero component gives
// NaN.
inline Vec Unit(const Vec& a) { return Mul(1.0 / Len(a), a); }

// A rigid motion p -> R p + t.
struct Motion {
  // Row i, column j, applied to column vectors; the defaults make the identity motion, so a fresh
  // Motion leaves points where they are.
  double R[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  double t[3] = {0, 0, 0};
  Vec Point(const Vec& p) const {
    Vec r;
    for (int i = 0; i < 3; ++i) r[i] = R[i][0] * p[0] + R[i][1] * p[1] + R[i][2] * p[2] + t[i];
    return r;
  }
  Vec Dir(const Vec& d) const {
    Vec r;
    for (int i = 0; i < 3; ++i) r[i] = R[i][0] * d[0] + R[i][1] * d[1] + R[i][2] * d[2];
    return r;
  }
  // Builds R by Rodrigues' formula for a turn by angle, in radians and right-handed about axis,
  // which may have any nonzero length because it is made unit first.
  static Motion Rotation(const Vec& axis, double angle, const Vec& through = {0, 0, 0}) {
    Motion m;
    const Vec u = Unit(axis);
    const double c = std::cos(angle), s = std::sin(angle), C = 1 - c;
    const double x = u[0], y = u[1], z = u[2];
    const double R[3][3] = {{c + x * x * C, x * y * C - z * s, x * z * C + y * s},
                            {y * x * C + z * s, c + y * y * C, y * z * C - x * s},
                            {z * x * C - y * s, z * y * C + x * s, c + z * z * C}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m.R[i][j] = R[i][j];
    // Choosing t = through - R through keeps that point in place. A quarter turn about z through
    // (1, 0, 0) sends it to (0, 1, 0), so t is (1, -1, 0) and Point gives (1, 0, 0) back.
    const Vec rp = m.Dir(through);
    for (int i = 0; i < 3; ++i) m.t[i] = through[i] - rp[i];
    return m;
  }
  static Motion Translation(const Vec& v) {
    Motion m;
    for (int i = 0; i < 3; ++i) m.t[i] = v[i];
    return m;
  }
};

// What the solver wrote back to a leaf.
struct Record {
  // Zero means that no motion arrived; the tests use it to show that a leaf was left alone, which
  // an identity motion by itself could not tell.
  int applied = 0;
  // Holds the last motion only: a further call overwrites it rather than composing it with the one
  // before.
  Motion motion;
  int sizeCalls = 0;
};

// Gives each leaf its own rec and the override that fills it. The leaf's stored geometry stays at
// the starting pose, so the getters keep answering the old values after a solve, and the moved
// shape is had by putting the stored one through rec.motion.
#define KELVOR_TEST_RECORD                                                     \
  Record rec;                                                                  \
  void ApplyTransformation(const double m[3][3], const double v[3]) override { \
    ++rec.applied;                                                             \
    for (int i = 0; i < 3; ++i) {                                              \
      rec.motion.t[i] = v[i];                                                  \
      for (int j = 0; j < 3; ++j) rec.motion.R[i][j] = m[i][j];                \
    }                                                                          \
  }

struct TPoint : KELCSPoint {
  Vec p;
  explicit TPoint(Vec ip) : p(ip) {}
  void GetCoord(double& x, double& y, double& z) override { x = p[0], y = p[1], z = p[2]; }
  Vec Now() const { return rec.applied ? rec.motion.Point(p) : p; }
  // The order matters: Now() reads rec, so the moved point must be stored before rec is cleared;
  // the other way round p would keep its old value.
  void Commit() { p = Now(), rec = Record(); }
  KELVOR_TEST_RECORD
};
struct TLine : KELCSLine {
  Vec o, d;
  TLine(Vec io, Vec id) : o(io), d(Unit(id)) {}
  void GetOrigin(double& x, double& y, double& z) override { x = o[0], y = o[1], z = o[2]; }
  void GetDirection(double& x, double& y, double& z) override { x = d[0], y = d[1], z = d[2]; }
  KELVOR_TEST_RECORD
};
struct TPlane : KELCSPlane {
  Vec o, n;
  TPlane(Vec io, Vec in) : o(io), n(Unit(in)) {}
  void GetOrigin(double& x, double& y, double& z) override { x = o[0], y = o[1], z = o[2]; }
  void GetNormal(double& x, double& y, double& z) override { x = n[0], y = n[1], z = n[2]; }
  KELVOR_TEST_RECORD
};
struct TCircle : KELCSCircle {
  Vec c, n;
  // A negative newR means that no radius was written back. SetRadius fills newR and leaves r
  // alone, so the starting and the solved size can both be read afterwards.
  double r, newR = -1.0;
  TCircle(Vec ic, Vec in, double ir) : c(ic), n(Unit(in)), r(ir) {}
  void GetCenter(double& x, double& y, double& z) override { x = c[0], y = c[1], z = c[2]; }
  void GetNormal(double& x, double& y, double& z) override { x = n[0], y = n[1], z = n[2]; }
  double GetRadius() override { return r; }
  void SetRadius(double v) override { newR = v, ++rec.sizeCalls; }
  KELVOR_TEST_RECORD
};
struct TCylinder : KELCSCylinder {
  Vec o, d;
  double r, newR = -1.0;
  TCylinder(Vec io, Vec id, double ir) : o(io), d(Unit(id)), r(ir) {}
  void GetAxisOrigin(double& x, double& y, double& z) override { x = o[0], y = o[1], z = o[2]; }
  void GetAxisDirection(double& x, double& y, double& z) override { x = d[0], y = d[1], z = d[2]; }
  double GetRadius() override { return r; }
  void SetRadius(double v) override { newR = v, ++rec.sizeCalls; }
  KELVOR_TEST_RECORD
};
struct TCone : KELCSCone {
  Vec a, d;
  // The angle between the axis and a generatrix, in radians. A test can take newAlpha when it is
  // positive and fall back on alpha otherwise, hence a start value that no half-angle has.
  double alpha, newAlpha = -1.0;
  TCone(Vec ia, Vec id, double ial) : a(ia), d(Unit(id)), alpha(ial) {}
  void GetAxisOrigin(double& x, double& y, double& z) override { x = a[0], y = a[1], z = a[2]; }
  void GetAxisDirection(double& x, double& y, double& z) override { x = d[0], y = d[1], z = d[2]; }
  double GetAngle() override { return alpha; }
  void SetAngle(double v) override { newAlpha = v, ++rec.sizeCalls; }
  KELVOR_TEST_RECORD
};
struct TSphere : KELCSSphere {
  Vec c;
  double r, newR = -1.0;
  TSphere(Vec ic, double ir) : c(ic), r(ir) {}
  void GetCenter(double& x, double& y, double& z) override { x = c[0], y = c[1], z = c[2]; }
  double GetRadius() override { return r; }
  void SetRadius(double v) override { newR = v, ++rec.sizeCalls; }
  KELVOR_TEST_RECORD
};
struct TTorus : KELCSTorus {
  Vec c, n;
  double R, r, newMajor = -1.0, newMinor = -1.0;
  TTorus(Vec ic, Vec in, double iR, double ir) : c(ic), n(Unit(in)), R(iR), r(ir) {}
  void GetCenter(double& x, double& y, double& z) override { x = c[0], y = c[1], z = c[2]; }
  void GetNormal(double& x, double& y, double& z) override { x = n[0], y = n[1], z = n[2]; }
  double GetMajorRadius() override { return R; }
  double GetMinorRadius() override { return r; }
  // Both setters raise the same sizeCalls, so a write of both radii counts two.
  void SetMajorRadius(double v) override { newMajor = v, ++rec.sizeCalls; }
  void SetMinorRadius(double v) override { newMinor = v, ++rec.sizeCalls; }
  KELVOR_TEST_RECORD
};
// A helix about the z axis through o: o + (r cos t, r sin t, b t), t in [-10, 10].
struct THelix : KELCSCurve {
  double r, b;
  Vec o{0, 0, 0};
  THelix(double ir, double ib, Vec io = {0, 0, 0}) : r(ir), b(ib), o(io) {}
  KELVORParamType GetLimits(double& s, double& e) override { return s = -10.0, e = 10.0, KELVORParamBounded; }
  // Any output pointer may be null and is then skipped. The height b t is linear, so it adds b to
  // the first derivative and nothing to the higher ones.
  void Evaluate(double t, double* p, double* d1, double* d2, double* d3) override {
    const double c = std::cos(t), s = std::sin(t);
    // The commas keep all three assignments under the one if; with semicolons the last two would
    // run on a null p.
    if (p) p[0] = o[0] + r * c, p[1] = o[1] + r * s, p[2] = o[2] + b * t;
    if (d1) d1[0] = -r * s, d1[1] = r * c, d1[2] = b;
    if (d2) d2[0] = -r * c, d2[1] = -r * s, d2[2] = 0.0;
    if (d3) d3[0] = r * s, d3[1] = -r * c, d3[2] = 0.0;
  }
  KELVOR_TEST_RECORD
};
// A planar ellipse (a cos t, b sin t, 0) about c, t in [0, 2 pi).
struct TEllipse : KELCSCurve {
  Vec c;
  double a, b;
  TEllipse(Vec ic, double ia, double ib) : c(ic), a(ia), b(ib) {}
  // Periodic: e gives the same point as s, so the curve closes, unlike the helix and the segment,
  // which end at their limits.
  KELVORParamType GetLimits(double& s, double& e) override { return s = 0.0, e = 2.0 * M_PI, KELVORParamPeriodic; }
  void Evaluate(double t, double* p, double* d1, double* d2, double* d3) override {
    const double co = std::cos(t), si = std::sin(t);
    if (p) p[0] = c[0] + a * co, p[1] = c[1] + b * si, p[2] = c[2];
    if (d1) d1[0] = -a * si, d1[1] = b * co, d1[2] = 0.0;
    if (d2) d2[0] = -a * co, d2[1] = -b * si, d2[2] = 0.0;
    if (d3) d3[0] = a * si, d3[1] = -b * co, d3[2] = 0.0;
  }
  KELVOR_TEST_RECORD
};
// A straight piece o + t u, t in [0, len].
struct TSegment : KELCSCurve {
  Vec o, u;
  double len;
  // With u made unit, t is arc length and len a true length: direction (1, 1, 0) with len 2 ends
  // at about (1.414, 1.414, 0), not at (2, 2, 0).
  TSegment(Vec io, Vec iu, double il) : o(io), u(Unit(iu)), len(il) {}
  KELVORParamType GetLimits(double& s, double& e) override { return s = 0.0, e = len, KELVORParamBounded; }
  void Evaluate(double t, double* p, double* d1, double* d2, double* d3) override {
    for (int i = 0; i < 3; ++i) {
      if (p) p[i] = o[i] + t * u[i];
      if (d1) d1[i] = u[i];
      if (d2) d2[i] = 0.0;
      if (d3) d3[i] = 0.0;
    }
  }
  KELVOR_TEST_RECORD
};
// Holds no shape of its own, only the motion recorded for the set.
struct TRigidSet : KELCSRigidSet {
  KELVOR_TEST_RECORD
};

struct TDistance : KELCSDistance {
  double v;
  explicit TDistance(double iv) : v(iv) {}
  int GetDistance(double& o) override { return o = v, 0; }
};
struct TAngle : KELCSAngle {
  double deg;
  explicit TAngle(double id) : deg(id) {}
  int GetAngle(double& o) override { return o = deg, 0; }
};
struct TRadius : KELCSRadius {
  double v;
  explicit TRadius(double iv) : v(iv) {}
  int GetRadius(double& o) override { return o = v, 0; }
};

// a*x0 + b*x1 + c = 0.
struct TLinearEquation : KELCSEquation {
  double a, b, c;
  // The base is told of two variables, so v must point to at least two entries; Eval and
  // EvalGradient use indices 0 and 1 in that order.
  TLinearEquation(KELCSVariable** v, double ia, double ib, double ic) : KELCSEquation(2, v), a(ia), b(ib), c(ic) {}
  int Eval(double* x, double& o) override { return o = a * x[0] + b * x[1] + c, 0; }
  int EvalGradient(double*, double* g) override { return g[0] = a, g[1] = b, 0; }
};

// Checks each coordinate by itself, so the points may lie up to sqrt(3) tol apart and still pass.
inline void ExpectNear(const Vec& a, const Vec& b, double tol) {
  EXPECT_NEAR(a[0], b[0], tol);
  EXPECT_NEAR(a[1], b[1], tol);
  EXPECT_NEAR(a[2], b[2], tol);
}

}  // namespace solvertest
