// The engine shared by the solver's stages: the constants, the local unknowns of a
// constraint and the working calls over one KELVORSolverData. Internal to the solver.
#pragma once

#include <Eigen/Dense>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>
#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "KELVORSolverData.h"

namespace kelvor {

using Eigen::Matrix3d;
using Eigen::MatrixXd;
using Eigen::Vector3d;
using Eigen::VectorXd;
typedef Eigen::SparseMatrix<double> SpMat;
typedef Eigen::Triplet<double> Trip;

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Size of the model step at which a dynamic move has converged, in characteristic lengths
// (radians for rotations).
inline constexpr double kStepTolerance = 1e-10;
// Multiplier of a pull against the constraints above which their curvature is taken into
// the dynamic step (scaled units).
inline constexpr double kCurvedPull = 1e-4;
// Pivot of a row, relative to its diagonal, below which it depends on the rows before it.
inline constexpr double kDependentPivot = 1e-8;
// Tolerances below which rows are not asked to hold (scaled units), and the relative
// precision of equations.
inline constexpr double kFloorTolerance = 1e-12;
inline constexpr double kEquationTolerance = 1e-9;
// Normal of a triangle, relative to the product of two sides, below which it is flat.
inline constexpr double kFlatTriangle = 1e-9;
// Gauss-Newton steps that try to meet the targets outright once the sub-steps are there,
// all the steps of one pull, and the weight that holds the driven unknowns to them.
inline constexpr int kReachSteps = 10;
inline constexpr int kReachBudget = 200;
// The bend, in characteristic lengths and radians, that takes a stretched mechanism off
// its singular position.
inline constexpr double kReachBend = 1e-3;
inline constexpr double kReachWeight = 1e8;
// Residual a sub-step of a pull may leave, relative to its length; the smallest part of
// the pull a sub-step may take; the residual (scaled) at which the pull has converged.
inline constexpr double kReachLinear = 0.1;
inline constexpr double kReachSmallest = 1e-4;
inline constexpr double kReachResidual = 1e-12;
// Residual, relative to its length, to which Gauss-Newton steps at the end of a sub-step
// take what it left (at most kReachCorrections of them), and the largest residual they
// are tried on.
inline constexpr double kReachCorrectedGoal = 0.01;
inline constexpr double kReachCorrectable = 2.0;
inline constexpr int kReachCorrections = 4;
// Gauss-Newton steps at the targets after which a residual still above this part of
// the pull takes the last sub-step again in halves, at most kReachBackoffs times.
inline constexpr int kReachStall = 3;
inline constexpr double kReachStallResidual = 1e-3;
inline constexpr int kReachBackoffs = 2;
// Part of the residual a polish step may leave before it is taken as slow
// (half-way steps towards a double root).
inline constexpr double kSlowStep = 0.1;
// Smallest radius of a rigid set that weighs its rotations (scaled).
inline constexpr double kSmallestRadius = 1e-6;
// Patterns whose analyses a solve keeps at once.
inline constexpr size_t kKeptPatterns = 8;
// Rounds of alternate projections that start the nearest points of a pair.
inline constexpr int kNearestSearch = 400;
// Samples over a closed geometry that choose where that search starts.
inline constexpr int kStartSamples = 64;
// Largest departure of a target matrix from orthonormal that is taken as a rotation:
// hosts compose their matrices, and rounding leaves them that far off.
inline constexpr double kRotationTolerance = 1e-9;
// Weight of a bound variable against a free one when equations move them, per model
// unit of each (the bound one's column weight is this times its scale squared).
inline constexpr double kBoundWeight = 1e6;
// Longest polish step, in scaled units (radians for turns). Over values alone the step
// is measured against the size of the values, and grows while full steps hold.
inline constexpr double kPolishStep = 0.5;

inline Vector3d V(const double* a) { return Vector3d(a[0], a[1], a[2]); }
inline void Put(const Vector3d& v, double* a) {
  a[0] = v.x();
  a[1] = v.y();
  a[2] = v.z();
}
inline Matrix3d M(const double R[3][3]) {
  Matrix3d m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m(i, j) = R[i][j];
  return m;
}
inline void Put(const Matrix3d& m, double R[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) R[i][j] = m(i, j);
}
inline Matrix3d ExpMap(const Vector3d& w) {
  const double th = w.norm();
  if (th < 1e-300) return Matrix3d::Identity();
  return Eigen::AngleAxisd(th, w / th).toRotationMatrix();
}
inline Vector3d LogMap(const Matrix3d& R) {
  Eigen::AngleAxisd aa(R);
  return aa.angle() * aa.axis();
}
inline bool Finite(const double* a, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(a[i])) return false;
  return true;
}
template <class T>
inline T Seed(double v, int off) {
  T r(v);
  if constexpr (IsDual<T>::value) {
    if (off >= 0 && off < T::kWidth) r.g[off] = 1.0;
  }
  return r;
}
template <class T>
inline V3<T> Lift(const Vector3d& v) {
  return {T(v.x()), T(v.y()), T(v.z())};
}
inline bool Commutes(int kind) {
  return kind == KELVORCoincidenceType || kind == KELVORDistanceType || kind == KELVORAngleType ||
         kind == KELVORTangencyType;
}

// Local unknowns of one constraint while its derivatives are taken.
struct Local {
  const std::vector<Body>* bodies = nullptr;
  const std::vector<Scalar>* scalars = nullptr;
  int comp = -1;
  int n = 0;
  int cap = kMaxLocal;  // width of the derivatives
  int cols[kMaxLocal];
  int bodyId[4], bodyOff[4], nb = 0;
  int scalarId[12], scalarOff[12], ns = 0;
  // Values of the local unknowns when the derivatives are taken away from the current
  // state (curvature by differences of exact Jacobians); null at the current state.
  const double* shift = nullptr;
  double Shift(int off) const { return shift && off >= 0 ? shift[off] : 0.0; }
  int BodyOff(int b) {
    const kelvor::Body& B = (*bodies)[b];
    if (B.fixed || B.comp != comp || B.col < 0) return -1;
    for (int i = 0; i < nb; ++i)
      if (bodyId[i] == b) return bodyOff[i];
    if (nb == 4 || n + 6 > cap) return -1;
    bodyId[nb] = b;
    bodyOff[nb] = n;
    for (int k = 0; k < 6; ++k) cols[n + k] = B.col + k;
    n += 6;
    return bodyOff[nb++];
  }
  int ScalarOff(int s) {
    if (s < 0) return -1;
    const kelvor::Scalar& S = (*scalars)[s];
    if (S.comp != comp || S.col < 0) return -1;
    for (int i = 0; i < ns; ++i)
      if (scalarId[i] == s) return scalarOff[i];
    if (ns == 12 || n + 1 > cap) return -1;
    scalarId[ns] = s;
    scalarOff[ns] = n;
    cols[n] = S.col;
    ++n;
    return scalarOff[ns++];
  }
};

// Factorisations kept for the next matrices of their pattern. The ordering and symbolic
// analysis are the dearest part of factorising the small systems of a solve, whose steps
// repeat one pattern: each kept LDLT was analysed once and is refactorised in place,
// through Eigen's public calls only. One still held by a model is not handed out again.
class KELVORLDLTPool {
 public:
  using Solver = Eigen::SimplicialLDLT<SpMat>;
  // iA factorised by a kept solver of its pattern that no one holds, or by a new one
  // analysed for it (and kept).
  std::shared_ptr<const Solver> Factorise(const SpMat& iA);

 private:
  struct Kept {
    std::vector<SpMat::StorageIndex> outer, inner;  // the pattern the analysis is for
    std::shared_ptr<Solver> solver;
  };
  static bool SamePattern(const Kept& iKept, const SpMat& iA);
  std::vector<Kept> _Kept;
};

struct Engine {
  explicit Engine(KELVORSolverData& iData) : d(iData) {}

  KELVORSolverData& d;
  // The analyses of Build, for the next matrices of their patterns.
  KELVORLDLTPool analysed;

  // iPar: the constraint's two parameter unknowns on this geometry, or null; iFixedT: a
  // fixed parameter of a general curve (a sample), or null.
  template <class T>
  Feat<T> MakeFeat(int gi, Local* loc, const int* iPar, const double* iFixedT = nullptr) {
    const Geo& g = d.geos[gi];
    const Body& b = d.bodies[g.body];
    const Matrix3d R = M(b.pose.R);
    const Vector3d t = V(b.pose.t);
    Vector3d p = R * V(g.p0), dir = R * V(g.d0), ref = R * V(g.u0), tan = Vector3d::Zero(),
             curv = Vector3d::Zero();
    p += t;
    int toff = -1;
    double tscale = 1.0;
    const bool second = loc && loc->shift;
    const int par0 = iPar ? iPar[0] : -1;
    if (g.kind == KELVORCurveType && (iFixedT || par0 >= 0)) {
      const double tt = iFixedT ? *iFixedT : d.scalars[par0].x * d.scalars[par0].scale;
      double c0[3] = {kNaN, kNaN, kNaN}, c1[3] = {0.0, 0.0, 0.0}, c2[3] = {0.0, 0.0, 0.0};
      static_cast<KELCSCurve*>(g.leaf)->Evaluate(tt, c0, c1, c2);
      if (!Finite(c0, 3) || !Finite(c1, 3) || !Finite(c2, 3)) {
        c0[0] = c0[1] = c0[2] = 0.0;
        c1[0] = c1[1] = c1[2] = 0.0;
        c2[0] = c2[1] = c2[2] = 0.0;
      }
      p = R * (V(c0) / d.L) + t;
      tan = R * (V(c1) / d.L);
      curv = R * (V(c2) / d.L);
      dir = tan;
      if (!iFixedT) {
        tscale = d.scalars[par0].scale;
        if (loc) toff = loc->ScalarOff(par0);
      }
    }
    auto seed = [&](double x, int off) { return Seed<T>(x + (loc ? loc->Shift(off) : 0.0), off); };
    Feat<T> f;
    f.kind = g.kind;
    f.p = Lift<T>(p);
    f.d = Lift<T>(dir);
    f.u = Lift<T>(ref);
    if (g.kind != KELVORCurveType && iPar)
      for (int k = 0; k < 2; ++k)
        if (iPar[k] >= 0) f.s[k] = seed(d.scalars[iPar[k]].x, loc ? loc->ScalarOff(iPar[k]) : -1);
    if (loc) {
      // Point relative to the body centre, moved along the curve first.
      const Vector3d c = R * V(b.c0) + t;
      V3<T> q = Lift<T>(p - c);
      if (toff >= 0) {
        const T dt = seed(0.0, toff) * tscale;
        V3<T> along = dt * Lift<T>(tan);
        if (second) along = along + (0.5 * dt * dt) * Lift<T>(curv);
        f.p = f.p + along;
        f.d = f.d + dt * Lift<T>(curv);
        q = q + along;
      }
      const int o = loc->BodyOff(g.body);
      if constexpr (IsDual<T>::value) {
        // Plain Jacobian: the twist's derivatives are -[q]x and I, written directly.
        if (o >= 0 && !second && toff < 0) {
          const Vector3d qv = p - c;
          T* P[3] = {&f.p.x, &f.p.y, &f.p.z};
          T* Q[3] = {&f.d.x, &f.d.y, &f.d.z};
          T* U[3] = {&f.u.x, &f.u.y, &f.u.z};
          for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3, k = (i + 2) % 3;
            P[i]->g[o + j] += qv[k];
            P[i]->g[o + k] -= qv[j];
            P[i]->g[o + 3 + i] += 1.0;
            Q[i]->g[o + j] += dir[k];
            Q[i]->g[o + k] -= dir[j];
            U[i]->g[o + j] += ref[k];
            U[i]->g[o + k] -= ref[j];
          }
          f.a = g.sa >= 0 ? seed(d.scalars[g.sa].x, loc->ScalarOff(g.sa)) : T(g.a0);
          f.b = g.sb >= 0 ? seed(d.scalars[g.sb].x, loc->ScalarOff(g.sb)) : T(g.b0);
          return f;
        }
      }
      if (o >= 0) {
        const V3<T> w{seed(0.0, o), seed(0.0, o + 1), seed(0.0, o + 2)};
        const V3<T> v{seed(0.0, o + 3), seed(0.0, o + 4), seed(0.0, o + 5)};
        const V3<T> wq = Cross(w, q), wd = Cross(w, Lift<T>(dir)), wu = Cross(w, Lift<T>(ref));
        f.p = f.p + wq + v;
        f.d = f.d + wd;
        f.u = f.u + wu;
        // The exponential update to second order, so that differences of Jacobians give
        // the curvature in the coordinates the steps are applied in.
        if (second) {
          f.p = f.p + 0.5 * Cross(w, wq);
          f.d = f.d + 0.5 * Cross(w, wd);
          f.u = f.u + 0.5 * Cross(w, wu);
        }
      }
    }
    f.a = g.sa >= 0 ? seed(d.scalars[g.sa].x, loc ? loc->ScalarOff(g.sa) : -1) : T(g.a0);
    f.b = g.sb >= 0 ? seed(d.scalars[g.sb].x, loc ? loc->ScalarOff(g.sb) : -1) : T(g.b0);
    return f;
  }

  // A coincidence of a general curve: each sample of it lies on the other geometry.
  template <class T>
  int EvalSampled(Con& c, Local* loc, T* out) {
    const int other = 1 - c.sampledSlot;
    const bool onCurve = d.geos[c.geo[other]].kind == KELVORCurveType;
    Feat<T> h;
    if (!onCurve) h = MakeFeat<T>(c.geo[other], loc, c.par[other]);
    c.ctx.nextFrame = 0;
    c.ctx.nextSide = 0;
    c.ctx.angular = 0;
    c.ctx.rowBase = out;
    int n = 0;
    for (int i = 0; i < c.nSamples; ++i) {
      Feat<T> q = MakeFeat<T>(c.geo[c.sampledSlot], loc, nullptr, &c.sampleT[i]);
      q.kind = KELVORPointType;
      if (onCurve) {
        const int par[2] = {c.samplePar[i], -1};
        const V3<T> w = q.p - MakeFeat<T>(c.geo[other], loc, par).p;
        out[n] = w.x, out[n + 1] = w.y, out[n + 2] = w.z;
        n += 3;
        continue;
      }
      const int k = Coincidence(c.ctx, q, h, out + n);
      if (k < 0) return -1;
      n += k;
    }
    return n;
  }

  template <class T>
  int EvalCon(Con& c, Local* loc, T* out) {
    const int n = EvalRows(c, loc, out);
    c.ctx.rowBase = nullptr;  // the rows' storage is the caller's
    return n;
  }

  template <class T>
  int EvalRows(Con& c, Local* loc, T* out) {
    if (c.nSamples > 0) return EvalSampled(c, loc, out);
    Feat<T> f[3];
    const Feat<T>* p[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i)
      if (c.geo[i] >= 0) {
        f[i] = MakeFeat<T>(c.geo[i], loc, c.par[i]);
        p[i] = &f[i];
      }
    if (!p[0]) return -1;
    const int voff = c.valueScalar >= 0 && loc ? loc->ScalarOff(c.valueScalar) : -1;
    const T value = c.valueScalar >= 0 ? Seed<T>(d.scalars[c.valueScalar].x + (loc ? loc->Shift(voff) : 0.0), voff)
                                       : T(c.ctx.target);
    return Evaluate(c.ctx, p[0], p[1], p[2], value, out);
  }

  bool EvalEq(const Eq& e, double& oValue, std::vector<double>* oGrad);

  // Rows of one constraint with their derivatives over its N local unknowns. The first
  // evaluation, at the widest, counts them: the next ones take the narrowest width that holds them.
  template <int N>
  bool LineariseCon(Con& c, int ci, VectorXd& r, std::vector<Trip>& J) {
    Local loc;
    loc.bodies = &d.bodies;
    loc.scalars = &d.scalars;
    loc.comp = ci;
    loc.cap = N;
    DualN<N> out[kMaxRows];
    if (EvalCon<DualN<N>>(c, &loc, out) != c.rows) return false;
    c.locals = loc.n;
    for (int i = 0; i < c.rows; ++i) {
      r[c.row + i] = out[i].v;
      for (int j = 0; j < loc.n; ++j)
        if (out[i].g[j] != 0.0) J.emplace_back(c.row + i, loc.cols[j], out[i].g[j]);
    }
    return true;
  }

  // Residuals of a component, with its Jacobian when asked; mode 2 refreezes frames.
  bool Linearise(int ci, int mode, VectorXd& r, std::vector<Trip>* J);

  struct Saved {
    std::vector<Pose> poses;
    std::vector<double> xs;
    std::vector<Monitor> monitors;
  };

  Saved Save(int ci);

  void Restore(int ci, const Saved& s);

  void Apply(int ci, const VectorXd& dx);

  // Normal of the triangle, and the scale below which it counts as flat.
  Vector3d MonitorNormal(const Monitor& m, double& oFlat);

  // False when a triangle's normal reversed against the last one met away from flat;
  // otherwise those normals are brought up to date.
  bool ChiralityKept(int ci);

  // Error of the component's driven unknowns from their targets, in column terms.
  void TargetError(int ci, VectorXd& e, VectorXd& wgt);

  // The linearised constraints J dx = -r with the diagonal metric diag(1/D): factorised
  // once, it gives the least-motion step and projects onto the constraints' tangent space.
  struct Model {
    int n = 0, m = 0;
    VectorXd D;
    SpMat J, Jt;
    std::shared_ptr<const KELVORLDLTPool::Solver> ldlt;
    // Inverse pivots of the factorisation, zero for rows that depend on rows before them:
    // such a row (a redundant constraint) is met through the others or not at all, and
    // its multiplier does not blow up when it holds only within tolerance.
    VectorXd dinv;
    int dependent = 0;
    VectorXd Factored(const VectorXd& b) const;
    // x = D (v - J^T y) with J x = -r. The damping leaves J x + r = damping * y; with
    // iRefine that is solved once more, so that large multipliers (a pull out of reach)
    // do not leave a step floor across the constraints.
    bool Solve(const VectorXd& v, const VectorXd* r, VectorXd& x, VectorXd* y, bool iRefine = false) const;
  };

  bool Build(int ci, const std::vector<Trip>& trips, const VectorXd& wgt, double mu, Model& md,
             const VectorXd* iMetric = nullptr);

  // Step of least weighted motion that meets the linearised constraints and follows
  // the weighted pull: min |W(dx - e)|^2 + mu |dx|^2 subject to J dx = -r.
  bool Step(int ci, const VectorXd& r, const std::vector<Trip>& trips, const VectorXd& e, const VectorXd& wgt,
            double mu, VectorXd& dx, const VectorXd* iMetric = nullptr);

  // Curvature of one constraint's rows under their multipliers, over its local unknowns.
  template <int N>
  bool CurvatureCon(Con& c, int ci, const VectorXd& y, std::vector<Trip>& oTrips) {
    const double h = 1e-6;
    double shift[kMaxLocal] = {};
    DualN<N> plus[kMaxRows], minus[kMaxRows];
    Local loc;
    loc.bodies = &d.bodies;
    loc.scalars = &d.scalars;
    loc.comp = ci;
    loc.cap = N;
    loc.shift = shift;
    if (EvalCon<DualN<N>>(c, &loc, plus) != c.rows) return false;
    const int n = loc.n;
    double H[kMaxLocal][kMaxLocal];
    for (int a = 0; a < n; ++a) {
      Local lp = loc, lm = loc;
      lp.n = lm.n = lp.nb = lm.nb = lp.ns = lm.ns = 0;
      shift[a] = h;
      if (EvalCon<DualN<N>>(c, &lp, plus) != c.rows) return false;
      shift[a] = -h;
      if (EvalCon<DualN<N>>(c, &lm, minus) != c.rows) return false;
      shift[a] = 0.0;
      for (int b = 0; b < n; ++b) {
        double v = 0.0;
        for (int i = 0; i < c.rows; ++i) v += y[c.row + i] * (plus[i].g[b] - minus[i].g[b]);
        H[b][a] = v / (2.0 * h);
      }
    }
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b) {
        const double v = 0.5 * (H[a][b] + H[b][a]);
        if (v != 0.0 && std::isfinite(v)) oTrips.emplace_back(loc.cols[a], loc.cols[b], v);
      }
    return true;
  }

  // Curvature of the constraints under the multipliers y, sum y_i Hess(c_i), in the step
  // coordinates: central differences of the exact Jacobians of each constraint over its
  // own unknowns.
  bool Curvature(int ci, const VectorXd& y, std::vector<Trip>& oTrips);

  // Newton step on the constrained problem: min 1/2 dx^T (W + mu + Cy) dx - g^T dx under
  // J dx = -r, by conjugate gradients in the tangent space of the constraints, preconditioned
  // by the least-motion metric (whose step is the start). False on negative curvature.
  bool Newton(int ci, const Model& md, const VectorXd& g, const VectorXd& y, const VectorXd& dx0, VectorXd& dx);

  // Each row against the tolerance of its kind: lengths against the distance tolerance,
  // angles against the angle tolerance.
  bool Holds(const Con& c, const double* out, int n) const;

  // Equations hold to the precision of their values: they carry no modelling tolerance.
  bool Holds(const Eq& e, double v) const;

  // True when every row of the component holds; the failing ones are listed when asked.
  bool ComponentHolds(int ci, std::vector<KELCSEntity*>* oFailed = nullptr);

  // A damped least-squares step over every row, for when the least-motion step raised
  // the residual (rows dropped as dependent that do not hold through the others).
  bool LeastSquaresStep(int ci, const VectorXd& r, const std::vector<Trip>& trips, const VectorXd& wgt, double mu,
                        const VectorXd* iMetric, VectorXd& oTaken);

  // Restores the constraints with least motion; true when they hold. With weights,
  // the weighted unknowns (the driven ones) are the last to give way; an infinite
  // metric keeps its unknowns where they are.
  bool Bend(int ci, int& iters, const Saved& iStart);
  bool Polish(int ci, int& iters, int maxIt, const VectorXd* iWeights = nullptr, double iMu = 1.0,
              const VectorXd* iMetric = nullptr);

  // Metric of the motions: a rotation of a rigid set weighs as the motion of its members,
  // so the square of their mean distance from its centre per radian.
  VectorXd BodyMetric(int ci) const;

  // The targets taken as constraints of their own, met in sub-steps along the way to
  // them (KELVORDynamic.cpp tells how). False (state left for the caller to restore)
  // when the targets cannot be met that way.
  bool Reach(int ci, int& iters);

  // Slides first: a metric that holds the sizes and the turns of the bodies that hold
  // a plane (turned about its origin, a plane moves its far points without bound).
  VectorXd SlideMetric(int ci) const;

  // Free values first: a metric that holds the values bound to dimensions.
  VectorXd BoundMetric(int ci) const;

  // The end of a pull whose Gauss-Newton steps stalled at a contact of tangent shapes
  // (a double root): the driven unknowns are put on their targets and held there while
  // the rest slides onto the constraints, then gives way in full. False (state restored)
  // when the constraints cannot be met around the targets.
  bool Settle(int ci, int& iters, const Saved& iStart);

  // Follows the targets as far as the constraints allow: each trial step is projected
  // back onto the constraints before it is compared, so the pull never trades accuracy.
  // Where the pull is out of reach the multipliers bend the constrained optimum: the step
  // is then the Newton step with the constraints' curvature. A frame stops at the KKT
  // point: constraints polished, and the model step (which is the projected gradient in
  // the step metric, divided by the curvature when that is taken) below kStepTolerance,
  // in characteristic lengths and radians.
  void Follow(int ci, int& iters);

  bool Moved(const Body& b) const;

  bool SizeChanged(const Geo& g, int s) const;
};

}  // namespace kelvor
