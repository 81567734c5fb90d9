// The numeric core of the constraint solver: set-up of the scaled problem, residuals
// and Jacobians, least-motion and dynamic solves per component, degree-of-freedom analysis.
#include "KELVORSolverData.h"

#include <Eigen/Dense>
#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>
#include <Eigen/SparseQR>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <type_traits>

using namespace kelvor;
using Eigen::Matrix3d;
using Eigen::MatrixXd;
using Eigen::Vector3d;
using Eigen::VectorXd;
typedef Eigen::SparseMatrix<double> SpMat;
typedef Eigen::Triplet<double> Trip;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Size of the model step at which a dynamic move has converged, in characteristic lengths
// (radians for rotations).
const double kStepTolerance = 1e-10;
// Multiplier of a pull against the constraints above which their curvature is taken into
// the dynamic step (scaled units).
const double kCurvedPull = 1e-4;
// Pivot of a row, relative to its diagonal, below which it depends on the rows before it.
const double kDependentPivot = 1e-8;
// Tolerances below which rows are not asked to hold (scaled units), and the relative
// precision of equations.
const double kFloorTolerance = 1e-12;
const double kEquationTolerance = 1e-9;
// Normal of a triangle, relative to the product of two sides, below which it is flat.
const double kFlatTriangle = 1e-9;
// Gauss-Newton steps that try to meet the targets outright once the sub-steps are there,
// all the steps of one pull, and the weight that holds the driven unknowns to them.
const int kReachSteps = 10;
const int kReachBudget = 80;
const double kReachWeight = 1e8;
// Residual a sub-step of a pull may leave, relative to its length; the smallest part of
// the pull a sub-step may take; the residual (scaled) at which the pull has converged.
const double kReachLinear = 0.1;
const double kReachSmallest = 1e-4;
const double kReachResidual = 1e-12;
// Smallest radius of a rigid set that weighs its rotations (scaled).
const double kSmallestRadius = 1e-6;
// Rounds of alternate projections that start the nearest points of a pair.
const int kNearestSearch = 400;
// Samples over a closed geometry that choose where that search starts.
const int kStartSamples = 64;
// Weight of a bound variable against a free one when equations move them.
const double kBoundWeight = 1e6;

Vector3d V(const double* a) { return Vector3d(a[0], a[1], a[2]); }
void Put(const Vector3d& v, double* a) {
  a[0] = v.x();
  a[1] = v.y();
  a[2] = v.z();
}
Matrix3d M(const double R[3][3]) {
  Matrix3d m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m(i, j) = R[i][j];
  return m;
}
void Put(const Matrix3d& m, double R[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) R[i][j] = m(i, j);
}
Matrix3d ExpMap(const Vector3d& w) {
  const double th = w.norm();
  if (th < 1e-300) return Matrix3d::Identity();
  return Eigen::AngleAxisd(th, w / th).toRotationMatrix();
}
Vector3d LogMap(const Matrix3d& R) {
  Eigen::AngleAxisd aa(R);
  return aa.angle() * aa.axis();
}
bool Finite(const double* a, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(a[i])) return false;
  return true;
}
template <class T>
T Seed(double v, int off) {
  T r(v);
  if constexpr (IsDual<T>::value) {
    if (off >= 0 && off < T::kWidth) r.g[off] = 1.0;
  }
  return r;
}
template <class T>
V3<T> Lift(const Vector3d& v) {
  return {T(v.x()), T(v.y()), T(v.z())};
}
bool Commutes(int kind) {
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

struct Engine {
  KELVORSolverData& d;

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

  bool EvalEq(const Eq& e, double& oValue, std::vector<double>* oGrad) {
    const int n = static_cast<int>(e.scalars.size());
    std::vector<double> x(n), g(n, 0.0);
    for (int i = 0; i < n; ++i) x[i] = d.scalars[e.scalars[i]].x * d.scalars[e.scalars[i]].scale;
    double v = kNaN;
    if (e.source->Eval(x.data(), v) != 0 || !std::isfinite(v)) return false;
    oValue = v * e.rowScale;
    if (oGrad) {
      std::vector<double> xg = x;
      if (e.source->EvalGradient(xg.data(), g.data()) != 0) return false;
      oGrad->resize(n);
      for (int i = 0; i < n; ++i) {
        (*oGrad)[i] = g[i] * d.scalars[e.scalars[i]].scale * e.rowScale;
        if (!std::isfinite((*oGrad)[i])) return false;
      }
    }
    return true;
  }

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
  bool Linearise(int ci, int mode, VectorXd& r, std::vector<Trip>* J) {
    Component& C = d.comps[ci];
    r.setZero(C.rows);
    if (J) J->clear();
    for (int k : C.cons) {
      Con& c = d.cons[k];
      c.ctx.mode = mode;
      if (J) {
        const bool ok = c.locals < 0 || c.locals > 14 ? LineariseCon<kMaxLocal>(c, ci, r, *J)
                        : c.locals > 8              ? LineariseCon<14>(c, ci, r, *J)
                                                    : LineariseCon<8>(c, ci, r, *J);
        if (!ok) return false;
      } else {
        double out[kMaxRows];
        if (EvalCon<double>(c, nullptr, out) != c.rows) return false;
        for (int i = 0; i < c.rows; ++i) r[c.row + i] = out[i];
      }
      c.ctx.mode = 0;
    }
    for (int k : C.eqs) {
      Eq& e = d.eqs[k];
      double v = 0.0;
      std::vector<double> g;
      if (!EvalEq(e, v, J ? &g : nullptr)) return false;
      r[e.row] = v;
      if (J)
        for (size_t i = 0; i < e.scalars.size(); ++i) {
          const Scalar& s = d.scalars[e.scalars[i]];
          if (s.comp == ci && s.col >= 0 && g[i] != 0.0) J->emplace_back(e.row, s.col, g[i]);
        }
    }
    return r.allFinite();
  }

  struct Saved {
    std::vector<Pose> poses;
    std::vector<double> xs;
    std::vector<Monitor> monitors;
  };
  Saved Save(int ci) {
    Saved s;
    for (int b : d.comps[ci].bodies) s.poses.push_back(d.bodies[b].pose);
    for (int k : d.comps[ci].scalars) s.xs.push_back(d.scalars[k].x);
    for (int k : d.comps[ci].monitors) s.monitors.push_back(d.monitors[k]);
    return s;
  }
  void Restore(int ci, const Saved& s) {
    const Component& C = d.comps[ci];
    for (size_t i = 0; i < C.bodies.size(); ++i) d.bodies[C.bodies[i]].pose = s.poses[i];
    for (size_t i = 0; i < C.scalars.size(); ++i) d.scalars[C.scalars[i]].x = s.xs[i];
    for (size_t i = 0; i < C.monitors.size(); ++i) d.monitors[C.monitors[i]] = s.monitors[i];
  }
  void Apply(int ci, const VectorXd& dx) {
    const Component& C = d.comps[ci];
    for (int bi : C.bodies) {
      Body& b = d.bodies[bi];
      const Vector3d w = dx.segment<3>(b.col), v = dx.segment<3>(b.col + 3);
      const Matrix3d E = ExpMap(w), R = M(b.pose.R);
      const Vector3d t = V(b.pose.t), c = R * V(b.c0) + t;
      Put(Matrix3d(E * R), b.pose.R);
      Put(Vector3d(E * (t - c) + c + v), b.pose.t);
    }
    for (int si : C.scalars) d.scalars[si].x += dx[d.scalars[si].col];
  }

  // Normal of the triangle, and the scale below which it counts as flat.
  Vector3d MonitorNormal(const Monitor& m, double& oFlat) {
    Vector3d p[3];
    for (int i = 0; i < 3; ++i) {
      const Geo& g = d.geos[m.p[i]];
      const Body& b = d.bodies[g.body];
      p[i] = M(b.pose.R) * V(g.p0) + V(b.pose.t);
    }
    const Vector3d e1 = p[1] - p[0], e2 = p[2] - p[0];
    oFlat = kFlatTriangle * e1.norm() * e2.norm();
    return e1.cross(e2);
  }
  // False when a triangle's normal reversed against the last one met away from flat;
  // otherwise those normals are brought up to date.
  bool ChiralityKept(int ci) {
    const std::vector<int>& ms = d.comps[ci].monitors;
    std::vector<Vector3d> now(ms.size());
    std::vector<char> flat(ms.size(), 0);
    for (size_t k = 0; k < ms.size(); ++k) {
      double tol = 0.0;
      now[k] = MonitorNormal(d.monitors[ms[k]], tol);
      flat[k] = now[k].norm() <= tol;
      if (!flat[k] && now[k].dot(V(d.monitors[ms[k]].n)) < 0.0) return false;
    }
    for (size_t k = 0; k < ms.size(); ++k)
      if (!flat[k]) Put(Vector3d(now[k].normalized()), d.monitors[ms[k]].n);
    return true;
  }

  // Error of the component's driven unknowns from their targets, in column terms.
  void TargetError(int ci, VectorXd& e, VectorXd& wgt) {
    const Component& C = d.comps[ci];
    e.setZero(C.cols);
    wgt.setZero(C.cols);
    for (const Target& t : d.targets) {
      auto it = d.bodyOf.find(t.geometry);
      if (t.rigid && it != d.bodyOf.end()) {
        const Body& b = d.bodies[it->second];
        if (b.comp == ci && b.col >= 0) {
          const Matrix3d R = M(b.pose.R), Rt = M(t.pose.R);
          const Vector3d tc = V(b.pose.t), tt = V(t.pose.t) / d.L;
          e.segment<3>(b.col) = LogMap(Rt * R.transpose());
          e.segment<3>(b.col + 3) = (Rt * V(b.c0) + tt) - (R * V(b.c0) + tc);
          wgt.segment<6>(b.col).setOnes();
        }
      }
      auto gt = d.geoOf.find(t.geometry);
      if (t.size && gt != d.geoOf.end()) {
        const Geo& g = d.geos[gt->second];
        const double v[2] = {t.v1, t.v2};
        const int s[2] = {g.sa, g.sb};
        for (int k = 0; k < 2; ++k) {
          if (s[k] < 0 || v[k] <= 0.0) continue;
          const Scalar& S = d.scalars[s[k]];
          if (S.comp != ci || S.col < 0) continue;
          e[S.col] = v[k] / S.scale - S.x;
          wgt[S.col] = 1.0;
        }
      }
    }
  }

  // The linearised constraints J dx = -r with the diagonal metric diag(1/D): factorised
  // once, it gives the least-motion step and projects onto the constraints' tangent space.
  struct Model {
    int n = 0, m = 0;
    VectorXd D;
    SpMat J, Jt;
    Eigen::SimplicialLDLT<SpMat> ldlt;
    // Inverse pivots of the factorisation, zero for rows that depend on rows before them:
    // such a row (a redundant constraint) is met through the others or not at all, and
    // its multiplier does not blow up when it holds only within tolerance.
    VectorXd dinv;
    int dependent = 0;
    VectorXd Factored(const VectorXd& b) const {
      VectorXd x = ldlt.permutationP() * b;
      ldlt.matrixL().solveInPlace(x);
      x = x.cwiseProduct(dinv);
      ldlt.matrixU().solveInPlace(x);
      return ldlt.permutationPinv() * x;
    }
    // x = D (v - J^T y) with J x = -r. The damping leaves J x + r = damping * y; with
    // iRefine that is solved once more, so that large multipliers (a pull out of reach)
    // do not leave a step floor across the constraints.
    bool Solve(const VectorXd& v, const VectorXd* r, VectorXd& x, VectorXd* y, bool iRefine = false) const {
      if (m == 0) {
        x = D.cwiseProduct(v);
        if (y) y->resize(0);
        return x.allFinite();
      }
      VectorXd rhs = J * D.cwiseProduct(v);
      if (r) rhs += *r;
      VectorXd yy = Factored(rhs);
      x = D.cwiseProduct(v - Jt * yy);
      if (iRefine) {
        VectorXd s = J * x;
        if (r) s += *r;
        yy += Factored(s);
        x = D.cwiseProduct(v - Jt * yy);
      }
      if (y) *y = yy;
      return x.allFinite();
    }
  };
  bool Build(int ci, const std::vector<Trip>& trips, const VectorXd& wgt, double mu, Model& md,
             const VectorXd* iMetric = nullptr) {
    const Component& C = d.comps[ci];
    md.n = C.cols;
    md.m = C.rows;
    md.D.resize(md.n);
    for (int j = 0; j < md.n; ++j) md.D[j] = 1.0 / (wgt[j] + mu * (iMetric ? (*iMetric)[j] : 1.0));
    if (md.m == 0) return true;
    md.J.resize(md.m, md.n);
    md.J.setFromTriplets(trips.begin(), trips.end());
    md.Jt = md.J.transpose();
    SpMat A = md.J * md.D.asDiagonal() * md.Jt;
    // Redundant rows make A singular: damp each row relative to its own scale, so that
    // rows on stiff (driven) unknowns are not swamped by rows on cheap ones.
    double dmax = 0.0;
    for (int i = 0; i < md.m; ++i) dmax = std::max(dmax, A.coeff(i, i));
    VectorXd diag(md.m);
    for (int i = 0; i < md.m; ++i) diag[i] = A.coeff(i, i);
    std::vector<Trip> damp;
    for (int i = 0; i < md.m; ++i) damp.emplace_back(i, i, 1e-10 * diag[i] + 1e-300 + 1e-20 * dmax);
    SpMat Dm(md.m, md.m);
    Dm.setFromTriplets(damp.begin(), damp.end());
    A += Dm;
    md.ldlt.compute(A);
    if (md.ldlt.info() != Eigen::Success) return false;
    const VectorXd pd = md.ldlt.permutationP() * diag;
    const VectorXd& piv = md.ldlt.vectorD();
    md.dinv.resize(md.m);
    md.dependent = 0;
    for (int k = 0; k < md.m; ++k) {
      const bool dep = !(pd[k] > 0.0 && piv[k] > kDependentPivot * pd[k] + 1e-18 * dmax);
      md.dinv[k] = dep ? 0.0 : 1.0 / piv[k];
      md.dependent += dep;
    }
    return true;
  }

  // Step of least weighted motion that meets the linearised constraints and follows
  // the weighted pull: min |W(dx - e)|^2 + mu |dx|^2 subject to J dx = -r.
  bool Step(int ci, const VectorXd& r, const std::vector<Trip>& trips, const VectorXd& e, const VectorXd& wgt,
            double mu, VectorXd& dx) {
    Model md;
    return Build(ci, trips, wgt, mu, md) && md.Solve(wgt.cwiseProduct(e), &r, dx, nullptr);
  }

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
  bool Curvature(int ci, const VectorXd& y, std::vector<Trip>& oTrips) {
    const Component& C = d.comps[ci];
    const double h = 1e-6;
    const double ymax = y.lpNorm<Eigen::Infinity>();
    oTrips.clear();
    for (int k : C.cons) {
      Con& c = d.cons[k];
      double yc = 0.0;
      for (int i = 0; i < c.rows; ++i) yc = std::max(yc, std::fabs(y[c.row + i]));
      if (!(yc > 1e-14 * ymax)) continue;
      const bool ok = c.locals < 0 || c.locals > 14 ? CurvatureCon<kMaxLocal>(c, ci, y, oTrips)
                      : c.locals > 8              ? CurvatureCon<14>(c, ci, y, oTrips)
                                                  : CurvatureCon<8>(c, ci, y, oTrips);
      if (!ok) return false;
    }
    for (int k : C.eqs) {
      const Eq& e = d.eqs[k];
      const double ye = y[e.row];
      if (!(std::fabs(ye) > 1e-14 * ymax)) continue;
      const int n = static_cast<int>(e.scalars.size());
      for (int a = 0; a < n; ++a) {
        Scalar& sa = d.scalars[e.scalars[a]];
        if (sa.comp != ci || sa.col < 0) continue;
        const double x = sa.x;
        double v = 0.0;
        std::vector<double> gp, gm;
        sa.x = x + h;
        const bool okp = EvalEq(e, v, &gp);
        sa.x = x - h;
        const bool okm = EvalEq(e, v, &gm);
        sa.x = x;
        if (!okp || !okm) return false;
        for (int b = 0; b < n; ++b) {
          const Scalar& sb = d.scalars[e.scalars[b]];
          const double hv = ye * (gp[b] - gm[b]) / (2.0 * h);
          if (sb.comp == ci && sb.col >= 0 && hv != 0.0 && std::isfinite(hv)) {
            oTrips.emplace_back(sa.col, sb.col, 0.5 * hv);
            oTrips.emplace_back(sb.col, sa.col, 0.5 * hv);
          }
        }
      }
    }
    return true;
  }

  // Newton step on the constrained problem: min 1/2 dx^T (W + mu + Cy) dx - g^T dx under
  // J dx = -r, by conjugate gradients in the tangent space of the constraints, preconditioned
  // by the least-motion metric (whose step is the start). False on negative curvature.
  bool Newton(int ci, const Model& md, const VectorXd& g, const VectorXd& y, const VectorXd& dx0, VectorXd& dx) {
    std::vector<Trip> ct;
    if (!Curvature(ci, y, ct) || ct.empty()) return false;
    SpMat Cy(md.n, md.n);
    Cy.setFromTriplets(ct.begin(), ct.end());
    auto H = [&](const VectorXd& p) { return VectorXd(p.cwiseQuotient(md.D) + Cy * p); };
    dx = dx0;
    VectorXd res = H(dx) - g, z, p, Hp, yy;
    // Each projection also takes the residual's part across the tangent space out of
    // it, so that the damping of redundant rows does not leak into the iterates.
    auto project = [&]() {
      if (!md.Solve(res, nullptr, z, &yy, true)) return false;
      if (md.m > 0) res -= md.Jt * yy;
      return true;
    };
    if (!project()) return false;
    double rz = res.dot(z);
    const double tol = 1e-20 * rz;
    p = -z;
    const int cap = std::min(md.n, 60);
    for (int k = 0; k < cap && rz > tol; ++k) {
      Hp = H(p);
      const double kappa = p.dot(Hp);
      if (!(kappa > 1e-12 * p.dot(p.cwiseQuotient(md.D)))) {
        if (k == 0) return false;
        break;
      }
      const double alpha = rz / kappa;
      dx += alpha * p;
      res += alpha * Hp;
      if (!project()) return false;
      const double rzn = res.dot(z);
      p = -z + (rzn / rz) * p;
      rz = rzn;
    }
    return dx.allFinite();
  }

  // Each row against the tolerance of its kind: lengths against the distance tolerance,
  // angles against the angle tolerance.
  bool Holds(const Con& c, const double* out, int n) const {
    for (int i = 0; i < n; ++i) {
      const double tol = (c.ctx.angular >> i & 1u) ? d.angleTolerance : d.distanceTolerance / d.L;
      if (!(std::fabs(out[i]) <= std::max(tol, kFloorTolerance))) return false;
    }
    return true;
  }
  // Equations hold to the precision of their values: they carry no modelling tolerance.
  bool Holds(const Eq& e, double v) const {
    double big = 1.0;
    for (int s : e.scalars) big = std::max(big, std::fabs(d.scalars[s].x));
    return std::fabs(v) <= kEquationTolerance * big;
  }
  // True when every row of the component holds; the failing ones are listed when asked.
  bool ComponentHolds(int ci, std::vector<KELCSEntity*>* oFailed = nullptr) {
    bool all = true;
    for (int k : d.comps[ci].cons) {
      Con& c = d.cons[k];
      double out[kMaxRows];
      const int n = EvalCon<double>(c, nullptr, out);
      if (n == c.rows && Holds(c, out, n)) continue;
      all = false;
      if (!oFailed) return false;
      oFailed->push_back(c.source);
    }
    for (int k : d.comps[ci].eqs) {
      double v = 0.0;
      if (EvalEq(d.eqs[k], v, nullptr) && Holds(d.eqs[k], v)) continue;
      all = false;
      if (!oFailed) return false;
      oFailed->push_back(d.eqs[k].source);
    }
    return all;
  }

  // Restores the constraints with least motion; true when they hold. With weights,
  // the weighted unknowns (the driven ones) are the last to give way.
  bool Polish(int ci, int& iters, int maxIt, const VectorXd* iWeights = nullptr, double iMu = 1.0) {
    VectorXd r, e, w, dx, rn;
    std::vector<Trip> trips;
    const Component& C = d.comps[ci];
    e.setZero(C.cols);
    w = iWeights ? *iWeights : VectorXd::Zero(C.cols);
    for (int it = 0; it < maxIt; ++it) {
      if (!Linearise(ci, 2, r, &trips)) return false;
      if (r.lpNorm<Eigen::Infinity>() <= 1e-14) return true;
      if (!Step(ci, r, trips, e, w, iMu, dx)) return false;
      const double big = dx.lpNorm<Eigen::Infinity>();
      // What is left is in rows met only within tolerance (redundant ones).
      if (big <= kStepTolerance) break;
      if (big > 0.5) dx *= 0.5 / big;
      ++iters;
      const Saved s = Save(ci);
      bool ok = false;
      for (int h = 0; h < 12 && !ok; ++h, dx *= 0.5) {
        Apply(ci, dx);
        if (Linearise(ci, 0, rn, nullptr) && rn.norm() < r.norm() && ChiralityKept(ci))
          ok = true;
        else
          Restore(ci, s);
      }
      if (!ok) break;
    }
    return ComponentHolds(ci);
  }

  // Metric of the motions: a rotation of a rigid set weighs as the motion of its members,
  // so the square of their mean distance from its centre per radian.
  VectorXd BodyMetric(int ci) const {
    const Component& C = d.comps[ci];
    VectorXd m = VectorXd::Ones(C.cols);
    for (int bi : C.bodies) {
      const Body& b = d.bodies[bi];
      if (b.geos.size() < 2) continue;
      double s = 0.0;
      for (int g : b.geos) s += (V(d.geos[g].p0) - V(b.c0)).squaredNorm();
      m.segment<3>(b.col).setConstant(std::max(s / static_cast<double>(b.geos.size()), kSmallestRadius * kSmallestRadius));
    }
    return m;
  }

  // The targets taken as constraints of their own: when they can be met with the others,
  // Gauss-Newton on both reaches them, the rest moving as little as it can. A long pull
  // goes in sub-steps along the way to the targets, one Gauss-Newton step each: a sub-step
  // is taken when the residual it leaves is small against its length (its linearisation
  // held), and the next one is sized from that ratio, which grows with the length. At the
  // targets, Gauss-Newton converges. False (state left for the caller to restore) when the
  // targets cannot be met that way: the linearised constraints keep the driven unknowns
  // from them, or the steps run out.
  bool Reach(int ci, int& iters) {
    VectorXd r, e, w, dx, rn, en, wn;
    std::vector<Trip> trips;
    const VectorXd metric = BodyMetric(ci);
    TargetError(ci, e, w);
    const VectorXd pull = w.cwiseProduct(e);
    const double whole = pull.lpNorm<Eigen::Infinity>();
    if (whole <= kStepTolerance && ComponentHolds(ci)) return true;
    double done = 0.0, part = 1.0;
    int corrections = 0;
    for (int step = 0; step < kReachBudget; ++step) {
      const bool predict = done < 1.0;
      const double next = predict ? std::min(1.0, done + part) : 1.0;
      const double length = (next - done) * whole;
      const VectorXd rest = (1.0 - next) * pull;
      if (!Linearise(ci, 2, r, &trips)) return false;
      TargetError(ci, e, w);
      e = w.cwiseProduct(e) - rest;
      const double rNow = r.lpNorm<Eigen::Infinity>(), eNow = e.lpNorm<Eigen::Infinity>();
      if (!predict && rNow <= kReachResidual && eNow <= kReachResidual) return ComponentHolds(ci);
      Model md;
      const VectorXd stiff = kReachWeight * w;
      if (!Build(ci, trips, stiff, 1.0, md, &metric) || !md.Solve(stiff.cwiseProduct(e), &r, dx, nullptr)) return false;
      ++iters;
      const Saved s = Save(ci);
      if (predict) {
        Apply(ci, dx);
        double rNew = std::numeric_limits<double>::infinity(), eNew = rNew;
        if (Linearise(ci, 0, rn, nullptr) && ChiralityKept(ci)) {
          TargetError(ci, en, wn);
          rNew = rn.lpNorm<Eigen::Infinity>();
          eNew = (wn.cwiseProduct(en) - rest).lpNorm<Eigen::Infinity>();
        }
        // The linearised constraints hold the driven unknowns back: out of reach here.
        if (std::isfinite(eNew) && eNew > 0.5 * eNow) return false;
        const double ratio = rNew / std::max(length, 1e-300);
        const double grow = ratio > 0.0 ? kReachLinear / ratio : 4.0;
        if (rNew <= std::max(0.5 * rNow, kReachLinear * length)) {
          done = next;
          part = std::min(1.0, part * std::clamp(0.7 * grow, 1.0, 2.0));
        } else {
          Restore(ci, s);
          part *= std::isfinite(grow) ? std::clamp(0.7 * grow, 0.1, 0.5) : 0.5;
          if (part < kReachSmallest) return false;
        }
        continue;
      }
      if (++corrections > kReachSteps) return false;
      const double now = r.squaredNorm() + e.squaredNorm();
      bool ok = false;
      for (int h = 0; h < 4 && !ok; ++h, dx *= 0.5) {
        Apply(ci, dx);
        if (Linearise(ci, 0, rn, nullptr)) {
          TargetError(ci, en, wn);
          ok = rn.squaredNorm() + wn.cwiseProduct(en).squaredNorm() < now && ChiralityKept(ci);
        }
        if (!ok) Restore(ci, s);
      }
      if (!ok) return false;
    }
    return false;
  }

  // Follows the targets as far as the constraints allow: each trial step is projected
  // back onto the constraints before it is compared, so the pull never trades accuracy.
  // Where the pull is out of reach the multipliers bend the constrained optimum: the step
  // is then the Newton step with the constraints' curvature. A frame stops at the KKT
  // point: constraints polished, and the model step (which is the projected gradient in
  // the step metric, divided by the curvature when that is taken) below kStepTolerance,
  // in characteristic lengths and radians.
  void Follow(int ci, int& iters) {
    VectorXd r, e, w, dx, en, wn, y;
    std::vector<Trip> trips;
    const double mu = 1e-6;
    double rho = 0.5;
    if (!Polish(ci, iters, 50)) return;
    for (int it = 0; it < 40; ++it) {
      if (!Linearise(ci, 2, r, &trips)) return;
      TargetError(ci, e, w);
      const VectorXd g = w.cwiseProduct(e);
      const double before = g.squaredNorm();
      if (before <= 1e-28) return;
      Model md;
      if (!Build(ci, trips, w, mu, md) || !md.Solve(g, &r, dx, &y, true)) return;
      // Gauss-Newton converges at about the rate |y| * curvature: only multipliers that
      // are not small call for the Newton step. Either step estimates the distance to
      // the KKT point (with a flat optimum far better than the projected gradient).
      if (md.m > 0 && y.lpNorm<Eigen::Infinity>() > kCurvedPull) {
        VectorXd nx;
        if (Newton(ci, md, g, y, dx, nx)) dx = nx;
      }
      const double full = dx.lpNorm<Eigen::Infinity>();
      if (full <= kStepTolerance) return;
      if (full > rho) dx *= rho / full;
      ++iters;
      const Saved s = Save(ci);
      bool ok = false;
      for (int h = 0; h < 12 && !ok; ++h) {
        Apply(ci, dx);
        if (Polish(ci, iters, 8, &w, mu) && ChiralityKept(ci)) {
          TargetError(ci, en, wn);
          // Rounding-level ties pass: the stop is decided by the step, not by the gain.
          ok = wn.cwiseProduct(en).squaredNorm() <= before * (1.0 + 1e-12);
        }
        if (!ok) {
          Restore(ci, s);
          dx *= 0.5;
        }
      }
      if (!ok) return;
      rho = std::min(1.0, rho * 2.0);
    }
  }

  bool Moved(const Body& b) const {
    const Matrix3d R = M(b.pose.R);
    if (LogMap(R).norm() > std::max(d.angleTolerance, 1e-12)) return true;
    double disp = (R * V(b.c0) + V(b.pose.t) - V(b.c0)).norm();
    for (int g : b.geos) disp = std::max(disp, (R * V(d.geos[g].p0) + V(b.pose.t) - V(d.geos[g].p0)).norm());
    return disp * d.L > d.distanceTolerance;
  }
  bool SizeChanged(const Geo& g, int s) const {
    const Scalar& S = d.scalars[s];
    const double tol = g.kind == KELVORConeType ? std::max(d.angleTolerance, 1e-12) : d.distanceTolerance;
    return std::fabs(S.x - S.x0) * S.scale > tol;
  }
};

// Leaf as read through its callbacks, unscaled; false when it answered nothing usable.
bool ReadLeaf(KELCSGeometryLeaf* leaf, Geo& g) {
  double p[3] = {kNaN, kNaN, kNaN}, n[3] = {0.0, 0.0, 1.0};
  double a = 0.0, b = 0.0;
  bool dir = true;
  g.kind = leaf->GetType();
  switch (g.kind) {
    case KELVORPointType:
      static_cast<KELCSPoint*>(leaf)->GetCoord(p[0], p[1], p[2]);
      dir = false;
      break;
    case KELVORLineType:
      n[0] = n[1] = n[2] = kNaN;
      static_cast<KELCSLine*>(leaf)->GetOrigin(p[0], p[1], p[2]);
      static_cast<KELCSLine*>(leaf)->GetDirection(n[0], n[1], n[2]);
      break;
    case KELVORCircleType: {
      auto* c = static_cast<KELCSCircle*>(leaf);
      n[0] = n[1] = n[2] = kNaN;
      c->GetCenter(p[0], p[1], p[2]);
      c->GetNormal(n[0], n[1], n[2]);
      a = c->GetRadius();
      if (!(a >= 0.0)) return false;
      break;
    }
    case KELVORCurveType: {
      auto* c = static_cast<KELCSCurve*>(leaf);
      double s = kNaN, e = kNaN;
      c->GetLimits(s, e);
      const double mid = std::isfinite(s) && std::isfinite(e) ? 0.5 * (s + e) : 0.0;
      c->Evaluate(mid, p, nullptr, nullptr);
      dir = false;
      break;
    }
    case KELVORPlaneType:
      n[0] = n[1] = n[2] = kNaN;
      static_cast<KELCSPlane*>(leaf)->GetOrigin(p[0], p[1], p[2]);
      static_cast<KELCSPlane*>(leaf)->GetNormal(n[0], n[1], n[2]);
      break;
    case KELVORCylinderType: {
      auto* c = static_cast<KELCSCylinder*>(leaf);
      n[0] = n[1] = n[2] = kNaN;
      c->GetAxisOrigin(p[0], p[1], p[2]);
      c->GetAxisDirection(n[0], n[1], n[2]);
      a = c->GetRadius();
      if (!(a >= 0.0)) return false;
      break;
    }
    case KELVORConeType: {
      auto* c = static_cast<KELCSCone*>(leaf);
      n[0] = n[1] = n[2] = kNaN;
      c->GetAxisOrigin(p[0], p[1], p[2]);
      c->GetAxisDirection(n[0], n[1], n[2]);
      a = c->GetAngle();
      if (!(a > 0.0 && a < 1.5707963267948966)) return false;
      break;
    }
    case KELVORSphereType: {
      auto* c = static_cast<KELCSSphere*>(leaf);
      c->GetCenter(p[0], p[1], p[2]);
      a = c->GetRadius();
      dir = false;
      if (!(a >= 0.0)) return false;
      break;
    }
    case KELVORTorusType: {
      auto* c = static_cast<KELCSTorus*>(leaf);
      n[0] = n[1] = n[2] = kNaN;
      c->GetCenter(p[0], p[1], p[2]);
      c->GetNormal(n[0], n[1], n[2]);
      a = c->GetMajorRadius();
      b = c->GetMinorRadius();
      if (!(a > 0.0) || !(b > 0.0)) return false;
      break;
    }
    default:
      return false;
  }
  if (!Finite(p, 3) || !Finite(n, 3) || !std::isfinite(a) || !std::isfinite(b)) return false;
  Vector3d nd = V(n);
  if (dir) {
    if (nd.norm() < 1e-300) return false;
    nd.normalize();
  }
  Put(V(p), g.p0);
  Put(nd, g.d0);
  // Any unit direction across the axis: the start of the angles round it.
  const Vector3d a0 = std::fabs(nd.x()) < 0.6 ? Vector3d::UnitX() : Vector3d::UnitY();
  Put(Vector3d(nd.cross(a0).normalized()), g.u0);
  g.a0 = a;
  g.b0 = b;
  return true;
}

bool IsLength(int kind) { return kind != KELVORConeType; }

// Nearest parameter of a curve to a point, by sampling then Newton steps.
double NearestParameter(KELCSCurve* c, const Vector3d& q) {
  double s = kNaN, e = kNaN;
  c->GetLimits(s, e);
  if (!std::isfinite(s) || !std::isfinite(e)) return 0.0;
  double best = s, bestD = std::numeric_limits<double>::infinity();
  for (int i = 0; i <= 64; ++i) {
    const double t = s + (e - s) * i / 64.0;
    double p[3] = {kNaN, kNaN, kNaN};
    c->Evaluate(t, p, nullptr, nullptr);
    if (!Finite(p, 3)) continue;
    const double dd = (V(p) - q).squaredNorm();
    if (dd < bestD) {
      bestD = dd;
      best = t;
    }
  }
  for (int k = 0; k < 8; ++k) {
    double p[3] = {kNaN, kNaN, kNaN}, d1[3] = {kNaN, kNaN, kNaN}, d2[3] = {0, 0, 0};
    c->Evaluate(best, p, d1, d2);
    if (!Finite(p, 3) || !Finite(d1, 3) || !Finite(d2, 3)) break;
    const Vector3d w = V(p) - q;
    const double f = w.dot(V(d1)), df = V(d1).squaredNorm() + w.dot(V(d2));
    if (std::fabs(df) < 1e-300) break;
    best = std::clamp(best - f / df, std::min(s, e), std::max(s, e));
  }
  return best;
}

int AddScalar(KELVORSolverData& d, ScalarKind kind, double x, double scale, KELCSVariable* v) {
  Scalar s;
  s.kind = kind;
  s.x = s.x0 = x;
  s.scale = scale;
  s.variable = v;
  d.scalars.push_back(s);
  return static_cast<int>(d.scalars.size()) - 1;
}

// Parameter unknown on a general curve at t, scaled so that a unit step moves about one
// characteristic length; -1 when the curve cannot be evaluated there.
int CurveParameter(KELVORSolverData& d, int gi, double t) {
  double p[3] = {kNaN, kNaN, kNaN}, d1[3] = {kNaN, kNaN, kNaN};
  static_cast<KELCSCurve*>(d.geos[gi].leaf)->Evaluate(t, p, d1, nullptr);
  if (!Finite(p, 3) || !Finite(d1, 3)) return -1;
  const double speed = V(d1).norm();
  const double scale = speed > 1e-300 ? d.L / speed : 1.0;
  return AddScalar(d, kParameter, t / scale, scale, nullptr);
}

// The point running over geometry gi at its parameters, scaled.
Vector3d RunningPoint(KELVORSolverData& d, int gi, const int* par) {
  Engine en{d};
  const Feat<double> f = en.MakeFeat<double>(gi, nullptr, par);
  V3<double> q, t[2], n;
  Running(f, q, t, n);
  return Vector3d(q.x, q.y, q.z);
}

// Sets the parameters on geometry gi of its point nearest to q (scaled, start pose).
void Nearest(KELVORSolverData& d, int gi, const Vector3d& q, const int* par) {
  const Geo& g = d.geos[gi];
  if (g.kind == KELVORCurveType) {
    if (par[0] >= 0)
      d.scalars[par[0]].x = NearestParameter(static_cast<KELCSCurve*>(g.leaf), q * d.L) / d.scalars[par[0]].scale;
    return;
  }
  const Vector3d p = V(g.p0), n = V(g.d0), e1 = V(g.u0), e2 = n.cross(e1), w = q - p;
  const double ang = std::atan2(w.dot(e2), w.dot(e1));
  const Vector3d rho = std::cos(ang) * e1 + std::sin(ang) * e2;
  double s[2] = {0.0, 0.0};
  switch (g.kind) {
    case KELVORLineType: s[0] = w.dot(n); break;
    case KELVORCircleType: s[0] = ang; break;
    case KELVORPlaneType: s[0] = w.dot(e1), s[1] = w.dot(e2); break;
    case KELVORCylinderType: s[0] = ang, s[1] = w.dot(n); break;
    case KELVORConeType: s[0] = ang, s[1] = w.dot(std::cos(g.a0) * n + std::sin(g.a0) * rho); break;
    case KELVORSphereType: s[0] = ang, s[1] = std::atan2(w.dot(n), w.dot(rho)); break;
    case KELVORTorusType: s[0] = ang, s[1] = std::atan2(w.dot(n), w.dot(rho) - g.a0); break;
    default: break;
  }
  for (int k = 0; k < 2; ++k)
    if (par[k] >= 0) d.scalars[par[k]].x = s[k];
}

bool Closed(int kind) {
  return kind == KELVORCircleType || kind == KELVORCurveType || kind == KELVORSphereType || kind == KELVORTorusType;
}

// Running points start as the nearest pair, found by alternate projections from the
// help point when the host gave one.
void StartRunning(KELVORSolverData& d, Con& c) {
  const int g0 = c.geo[0], g1 = c.geo[1];
  // Curve parameters search in their own units, then take their scale.
  for (int i = 0; i < 2; ++i)
    if (d.geos[c.geo[i]].kind == KELVORCurveType) d.scalars[c.par[i][0]].scale = 1.0;
  double help[3];
  Vector3d q = RunningPoint(d, g1, c.par[1]);
  if (c.source->GetHelpPoint(d.geos[g1].leaf, help) || c.source->GetHelpPoint(d.geos[g0].leaf, help)) {
    q = V(help) / d.L;
  } else {
    // Without help, the nearest of samples over a closed geometry (a circle, a curve,
    // a sphere or a torus) against their projections on the other.
    const int slot = Closed(d.geos[g0].kind) ? 0 : Closed(d.geos[g1].kind) ? 1 : -1;
    if (slot >= 0) {
      const int gs = c.geo[slot], go = c.geo[1 - slot];
      const int* ps = c.par[slot];
      const int* po = c.par[1 - slot];
      double lo = 0.0, hi = 2.0 * M_PI;
      if (d.geos[gs].kind == KELVORCurveType) {
        static_cast<KELCSCurve*>(d.geos[gs].leaf)->GetLimits(lo, hi);
        if (!std::isfinite(lo) || !std::isfinite(hi)) lo = -1.0, hi = 1.0;
      }
      const int n0 = kStartSamples, n1 = ps[1] >= 0 ? kStartSamples / 4 : 1;
      double best = std::numeric_limits<double>::infinity(), keep[4] = {0, 0, 0, 0};
      for (int i = 0; i < n0; ++i)
        for (int j = 0; j < n1; ++j) {
          d.scalars[ps[0]].x = lo + (hi - lo) * (i + 0.5) / n0;
          if (ps[1] >= 0) d.scalars[ps[1]].x = 2.0 * M_PI * j / n1;
          const Vector3d x = RunningPoint(d, gs, ps);
          Nearest(d, go, x, po);
          const double gap = (RunningPoint(d, go, po) - x).norm();
          if (!(gap < best)) continue;
          best = gap;
          for (int k = 0; k < 2; ++k) {
            keep[k] = ps[k] >= 0 ? d.scalars[ps[k]].x : 0.0;
            keep[2 + k] = po[k] >= 0 ? d.scalars[po[k]].x : 0.0;
          }
        }
      for (int k = 0; k < 2; ++k) {
        if (ps[k] >= 0) d.scalars[ps[k]].x = keep[k];
        if (po[k] >= 0) d.scalars[po[k]].x = keep[2 + k];
      }
      q = RunningPoint(d, g1, c.par[1]);
    }
  }
  for (int it = 0; it < kNearestSearch; ++it) {
    Nearest(d, g0, q, c.par[0]);
    Nearest(d, g1, RunningPoint(d, g0, c.par[0]), c.par[1]);
    const Vector3d next = RunningPoint(d, g1, c.par[1]);
    const bool still = (next - q).norm() <= 1e-15;
    q = next;
    if (still) break;
  }
  for (int i = 0; i < 2; ++i) {
    if (d.geos[c.geo[i]].kind != KELVORCurveType) continue;
    Scalar& S = d.scalars[c.par[i][0]];
    const double t = S.x;
    double p[3] = {kNaN, kNaN, kNaN}, d1[3] = {kNaN, kNaN, kNaN};
    static_cast<KELCSCurve*>(d.geos[c.geo[i]].leaf)->Evaluate(t, p, d1, nullptr);
    const double speed = Finite(d1, 3) ? V(d1).norm() : 0.0;
    S.scale = speed > 1e-300 ? d.L / speed : 1.0;
    S.x = S.x0 = t / S.scale;
  }
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 2; ++k)
      if (c.par[i][k] >= 0) d.scalars[c.par[i][k]].x0 = d.scalars[c.par[i][k]].x;
}

// A general curve on another geometry: samples spread over its limits.
bool SampleCurve(KELVORSolverData& d, Con& c) {
  const int slot = d.geos[c.geo[0]].kind == KELVORCurveType ? 0 : 1, other = 1 - slot;
  auto* curve = static_cast<KELCSCurve*>(d.geos[c.geo[slot]].leaf);
  double s = kNaN, e = kNaN;
  curve->GetLimits(s, e);
  if (!std::isfinite(s) || !std::isfinite(e) || s == e) s = -1.0, e = 1.0;
  const bool onCurve = d.geos[c.geo[other]].kind == KELVORCurveType;
  c.sampledSlot = slot;
  c.nSamples = onCurve ? kMaxRows / 3 - 1 : kMaxSamples;
  for (int i = 0; i < c.nSamples; ++i) {
    c.sampleT[i] = s + (e - s) * (i + 0.5) / c.nSamples;
    if (!onCurve) continue;
    double p[3] = {kNaN, kNaN, kNaN};
    curve->Evaluate(c.sampleT[i], p, nullptr, nullptr);
    if (!Finite(p, 3)) return false;
    c.samplePar[i] = CurveParameter(d, c.geo[other], NearestParameter(static_cast<KELCSCurve*>(d.geos[c.geo[other]].leaf), V(p)));
    if (c.samplePar[i] < 0) return false;
  }
  return true;
}

// One constraint of the host as rows over the unknowns; false when it cannot be posed.
bool PoseConstraint(KELVORSolverData& d, const KELVORSolverData::ConDef& def,
                    std::unordered_map<KELCSVariable*, int>& varOf) {
  Con c;
  c.source = def.constraint;
  c.ctx.kind = def.constraint->GetType();
  c.ctx.keepBranches = d.chirality != 0;
  for (int i = 0; i < 3; ++i) {
    if (!def.g[i]) continue;
    auto it = d.geoOf.find(def.g[i]);
    if (it == d.geoOf.end()) return false;
    c.geo[i] = it->second;
  }
  if (c.geo[0] < 0) return false;
  if (Commutes(c.ctx.kind) && c.geo[1] >= 0 && d.geos[c.geo[1]].kind < d.geos[c.geo[0]].kind)
    std::swap(c.geo[0], c.geo[1]);
  auto* dim = dynamic_cast<KELCSGeomDimConstraint*>(def.constraint);
  auto bt = dim ? d.bound.find(dim) : d.bound.end();
  if (bt != d.bound.end() && bt->second) {
    c.valueScalar = varOf[bt->second];
  } else {
    double v = kNaN;
    int rc = 0;
    if (auto* x = dynamic_cast<KELCSDistance*>(def.constraint)) rc = x->GetDistance(v), v /= d.L;
    else if (auto* y = dynamic_cast<KELCSRadius*>(def.constraint)) rc = y->GetRadius(v), v /= d.L;
    else if (auto* z = dynamic_cast<KELCSAngle*>(def.constraint)) rc = z->GetAngle(v), v *= M_PI / 180.0;
    else v = 0.0;
    if (rc != 0 || !std::isfinite(v)) return false;
    c.ctx.target = v;
  }
  if (auto* a = dynamic_cast<KELCSAngle*>(def.constraint)) c.ctx.alignment = a->GetAlignment();
  if (auto* co = dynamic_cast<KELCSCoincidence*>(def.constraint))
    c.ctx.orientation = co->GetCircleTorusOrientation();
  // Unknowns made for this constraint go with it when it cannot be posed.
  const size_t mark = d.scalars.size();
  auto fail = [&] {
    d.scalars.resize(mark);
    return false;
  };
  const int k0 = d.geos[c.geo[0]].kind, k1 = c.geo[1] >= 0 ? d.geos[c.geo[1]].kind : KELVORUnknownType;
  if (c.ctx.kind == KELVORCoincidenceType && c.geo[1] >= 0 && (k0 == KELVORCurveType || k1 == KELVORCurveType)) {
    if (k0 == KELVORPointType) {
      // A point on a general curve solves for its parameter too.
      Geo& cg = d.geos[c.geo[1]];
      double t = 0.0;
      if (!def.constraint->GetHelpParameter(cg.leaf, t))
        t = NearestParameter(static_cast<KELCSCurve*>(cg.leaf), V(d.geos[c.geo[0]].p0) * d.L);
      c.par[1][0] = CurveParameter(d, c.geo[1], t);
      if (c.par[1][0] < 0) return fail();
    } else if (!SampleCurve(d, c)) {
      return fail();
    }
  }
  Engine en{d};
  c.ctx.mode = 1;
  double out[kMaxRows];
  c.rows = en.EvalCon<double>(c, nullptr, out);
  if (c.rows < 0 && (c.ctx.kind == KELVORDistanceType || c.ctx.kind == KELVORTangencyType) && c.geo[1] >= 0 &&
      c.geo[2] < 0 && NbParams(k0) >= 0 && NbParams(k1) >= 0) {
    c.ctx.running = true;
    for (int i = 0; i < 2; ++i)
      for (int k = 0; k < NbParams(d.geos[c.geo[i]].kind); ++k) c.par[i][k] = AddScalar(d, kParameter, 0.0, 1.0, nullptr);
    StartRunning(d, c);
    c.rows = en.EvalCon<double>(c, nullptr, out);
  }
  c.ctx.mode = 0;
  if (c.rows <= 0) return fail();
  d.cons.push_back(c);
  return true;
}

int Find(std::vector<int>& parent, int i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

}  // namespace

void KELVORSolverData::Setup(bool iWithTargets) {
  geos.clear();
  bodies.clear();
  scalars.clear();
  cons.clear();
  eqs.clear();
  monitors.clear();
  comps.clear();
  staticCons.clear();
  bodyOf.clear();
  geoOf.clear();
  unposed.clear();

  // Read every leaf once, unscaled.
  for (KELCSGeometryLeaf* leaf : leaves) {
    Geo g;
    g.leaf = leaf;
    if (!ReadLeaf(leaf, g)) continue;
    geoOf[leaf] = static_cast<int>(geos.size());
    geos.push_back(g);
  }
  // Characteristic length: invariant under rigid motions, proportional under scaling.
  Vector3d centre = Vector3d::Zero();
  for (const Geo& g : geos) centre += V(g.p0);
  if (!geos.empty()) centre /= static_cast<double>(geos.size());
  double span = 0.0;
  for (const Geo& g : geos) {
    span = std::max(span, 2.0 * (V(g.p0) - centre).norm());
    if (IsLength(g.kind)) span = std::max(span, 2.0 * std::max(g.a0, g.b0));
  }
  L = span > 1e-300 ? span : 1.0;
  for (Geo& g : geos) {
    Put(Vector3d(V(g.p0) / L), g.p0);
    if (IsLength(g.kind)) {
      g.a0 /= L;
      g.b0 /= L;
    }
  }
  // Bodies: one per rigid set with members, one per leaf outside sets.
  std::unordered_map<const KELCSRigidSet*, std::vector<int>> members;
  for (size_t gi = 0; gi < geos.size(); ++gi) {
    auto it = membership.find(geos[gi].leaf);
    if (it != membership.end()) members[it->second].push_back(static_cast<int>(gi));
  }
  for (KELCSRigidSet* s : sets) {
    Body b;
    b.owner = s;
    b.fixed = fixed.count(s) > 0;
    b.geos = members[s];
    for (int gi : b.geos)
      if (fixed.count(geos[gi].leaf)) b.fixed = true;
    if (b.geos.empty()) continue;
    bodyOf[s] = static_cast<int>(bodies.size());
    bodies.push_back(b);
  }
  for (size_t gi = 0; gi < geos.size(); ++gi) {
    auto it = membership.find(geos[gi].leaf);
    if (it != membership.end() && bodyOf.count(it->second)) {
      bodyOf[geos[gi].leaf] = bodyOf[it->second];
      continue;
    }
    Body b;
    b.owner = geos[gi].leaf;
    b.fixed = fixed.count(geos[gi].leaf) > 0;
    b.geos.push_back(static_cast<int>(gi));
    bodyOf[geos[gi].leaf] = static_cast<int>(bodies.size());
    bodies.push_back(b);
  }
  for (size_t bi = 0; bi < bodies.size(); ++bi) {
    Body& b = bodies[bi];
    Vector3d c = Vector3d::Zero();
    for (int g : b.geos) {
      geos[g].body = static_cast<int>(bi);
      c += V(geos[g].p0);
    }
    Put(Vector3d(c / static_cast<double>(b.geos.size())), b.c0);
  }
  // Size unknowns of free leaves.
  auto addScalar = [&](ScalarKind kind, double x, double scale, KELCSVariable* v) {
    return AddScalar(*this, kind, x, scale, v);
  };
  for (Geo& g : geos) {
    if (bodies[g.body].fixed) continue;
    const double scale = IsLength(g.kind) ? L : 1.0;
    if (g.kind == KELVORCircleType || g.kind == KELVORCylinderType || g.kind == KELVORSphereType ||
        g.kind == KELVORConeType || g.kind == KELVORTorusType)
      g.sa = addScalar(kSize, g.a0, scale, nullptr);
    if (g.kind == KELVORTorusType) g.sb = addScalar(kSize, g.b0, scale, nullptr);
  }
  // Variables: those bound to dimensions take the unit of their dimension.
  std::unordered_map<KELCSVariable*, int> varOf;
  auto variable = [&](KELCSVariable* v, double scale) {
    auto it = varOf.find(v);
    if (it != varOf.end()) return it->second;
    const int s = addScalar(kVariable, v->GetValue() / scale, scale, v);
    varOf[v] = s;
    return s;
  };
  for (const ConDef& def : conDefs) {
    auto* dim = dynamic_cast<KELCSGeomDimConstraint*>(def.constraint);
    auto it = dim ? bound.find(dim) : bound.end();
    if (it != bound.end() && it->second)
      scalars[variable(it->second, def.constraint->GetType() == KELVORAngleType ? 1.0 : L)].bound = true;
  }
  for (KELCSVariable* v : freeVariables)
    if (v) variable(v, 1.0);
  for (KELCSEquation* e : equations)
    for (int i = 0; i < e->GetNbVariables(); ++i)
      if (e->GetVariable(i)) variable(e->GetVariable(i), 1.0);

  // Constraints with their rows and branches chosen at the start pose.
  for (const ConDef& def : conDefs)
    if (!PoseConstraint(*this, def, varOf)) unposed.push_back(def.constraint);
  for (KELCSEquation* e : equations) {
    Eq q;
    q.source = e;
    for (int i = 0; i < e->GetNbVariables(); ++i)
      if (e->GetVariable(i)) q.scalars.push_back(varOf[e->GetVariable(i)]);
    if (q.scalars.size() != static_cast<size_t>(e->GetNbVariables()) || q.scalars.empty()) continue;
    Engine en{*this};
    double v = 0.0;
    std::vector<double> g;
    if (!en.EvalEq(q, v, &g)) continue;
    double n = 0.0;
    for (double x : g) n += x * x;
    q.rowScale = n > 1e-300 ? 1.0 / std::sqrt(n) : 1.0;
    eqs.push_back(q);
  }
  // Triangles of distances: points with two distances to other points. A triangle
  // inside one rigid body cannot flip and is left out.
  if (chirality) {
    std::unordered_map<int, std::vector<int>> linked;
    for (const Con& c : cons) {
      if (c.ctx.kind != KELVORDistanceType || c.geo[1] < 0) continue;
      if (geos[c.geo[0]].kind != KELVORPointType || geos[c.geo[1]].kind != KELVORPointType) continue;
      linked[c.geo[0]].push_back(c.geo[1]);
      linked[c.geo[1]].push_back(c.geo[0]);
    }
    Engine en{*this};
    for (auto& [i, nb] : linked) {
      std::sort(nb.begin(), nb.end());
      nb.erase(std::unique(nb.begin(), nb.end()), nb.end());
      for (size_t a = 0; a < nb.size(); ++a)
        for (size_t b = a + 1; b < nb.size(); ++b) {
          Monitor m;
          m.p[0] = i;
          m.p[1] = nb[a];
          m.p[2] = nb[b];
          if (geos[i].body == geos[nb[a]].body && geos[i].body == geos[nb[b]].body) continue;
          double flat = 0.0;
          const Vector3d n = en.MonitorNormal(m, flat);
          if (n.norm() <= flat) continue;
          Put(Vector3d(n.normalized()), m.n);
          monitors.push_back(m);
        }
    }
  }
  // Components over the unknowns the constraints tie together.
  const int nb = static_cast<int>(bodies.size());
  std::vector<int> parent(nb + scalars.size());
  std::iota(parent.begin(), parent.end(), 0);
  auto unite = [&](int a, int b) { parent[Find(parent, a)] = Find(parent, b); };
  std::vector<std::vector<int>> nodesOfCon(cons.size());
  for (size_t k = 0; k < cons.size(); ++k) {
    std::vector<int>& nodes = nodesOfCon[k];
    const Con& c = cons[k];
    for (int i = 0; i < 3; ++i) {
      if (c.geo[i] < 0) continue;
      const Geo& g = geos[c.geo[i]];
      if (!bodies[g.body].fixed) nodes.push_back(g.body);
      if (g.sa >= 0) nodes.push_back(nb + g.sa);
      if (g.sb >= 0) nodes.push_back(nb + g.sb);
    }
    // A bound value is a constant of the geometry: the equations over the variables are
    // solved first, and the geometry follows the values they leave.
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 2; ++k)
        if (c.par[i][k] >= 0) nodes.push_back(nb + c.par[i][k]);
    for (int i = 0; i < c.nSamples; ++i)
      if (c.samplePar[i] >= 0) nodes.push_back(nb + c.samplePar[i]);
    for (size_t i = 1; i < nodes.size(); ++i) unite(nodes[0], nodes[i]);
  }
  for (const Eq& e : eqs)
    for (size_t i = 1; i < e.scalars.size(); ++i) unite(nb + e.scalars[0], nb + e.scalars[i]);
  std::unordered_map<int, int> compOf;
  auto comp = [&](int node) {
    const int root = Find(parent, node);
    auto it = compOf.find(root);
    if (it != compOf.end()) return it->second;
    compOf[root] = static_cast<int>(comps.size());
    comps.emplace_back();
    return static_cast<int>(comps.size()) - 1;
  };
  for (size_t k = 0; k < cons.size(); ++k) {
    if (nodesOfCon[k].empty()) {
      staticCons.push_back(static_cast<int>(k));
      continue;
    }
    const int ci = comp(nodesOfCon[k][0]);
    Con& c = cons[k];
    c.comp = ci;
    c.row = comps[ci].rows;
    comps[ci].rows += c.rows;
    comps[ci].cons.push_back(static_cast<int>(k));
  }
  for (size_t k = 0; k < eqs.size(); ++k) {
    const int ci = comp(nb + eqs[k].scalars[0]);
    comps[ci].variablesOnly = true;
    eqs[k].comp = ci;
    eqs[k].row = comps[ci].rows++;
    comps[ci].eqs.push_back(static_cast<int>(k));
  }
  if (iWithTargets)
    for (const Target& t : targets) {
      auto bt = bodyOf.find(t.geometry);
      if (t.rigid && bt != bodyOf.end() && !bodies[bt->second].fixed) comps[comp(bt->second)].driven = true;
      auto gt = geoOf.find(t.geometry);
      if (t.size && gt != geoOf.end()) {
        if (geos[gt->second].sa >= 0) comps[comp(nb + geos[gt->second].sa)].driven = true;
        if (geos[gt->second].sb >= 0) comps[comp(nb + geos[gt->second].sb)].driven = true;
      }
    }
  for (int bi = 0; bi < nb; ++bi) {
    if (bodies[bi].fixed) continue;
    auto it = compOf.find(Find(parent, bi));
    if (it == compOf.end()) continue;
    Component& C = comps[it->second];
    bodies[bi].comp = it->second;
    bodies[bi].col = C.cols;
    C.cols += 6;
    C.bodies.push_back(bi);
  }
  for (size_t si = 0; si < scalars.size(); ++si) {
    auto it = compOf.find(Find(parent, nb + static_cast<int>(si)));
    if (it == compOf.end()) continue;
    Component& C = comps[it->second];
    scalars[si].comp = it->second;
    scalars[si].col = C.cols++;
    C.scalars.push_back(static_cast<int>(si));
  }
  for (size_t k = 0; k < monitors.size(); ++k) {
    Monitor& m = monitors[k];
    for (int i = 0; i < 3 && m.comp < 0; ++i) m.comp = bodies[geos[m.p[i]].body].comp;
    if (m.comp >= 0) comps[m.comp].monitors.push_back(static_cast<int>(k));
  }
  nbComponents = static_cast<int>(comps.size());
}

void KELVORSolverData::Solve() {
  iterations = 0;
  diagnostic = KELVORSolved;
  Setup(dynamicMode != 0);
  if (tool) {
    tool->BeginStream("KELVORRecord");
    for (const Geo& g : geos)
      if (g.kind == KELVORCurveType) {
        unsigned id = 0;
        tool->Stream3DCurve(static_cast<KELCSCurve*>(g.leaf), id);
      }
    tool->EndStream();
  }
  Engine en{*this};
  failures.clear();
  bool inconsistent = false, redundant = false, anyDriven = false, drivenMoved = false;
  // Constraints between fixed geometries only: checked, never redundant.
  for (int k : staticCons) {
    double out[kMaxRows];
    const int n = en.EvalCon<double>(cons[k], nullptr, out);
    if (n != cons[k].rows || !en.Holds(cons[k], out, n)) {
      inconsistent = true;
      failures.push_back(cons[k].source);
    }
  }
  for (const Target& t : targets)
    if (dynamicMode && ((t.rigid && bodyOf.count(t.geometry)) || (t.size && geoOf.count(t.geometry))))
      anyDriven = true;
  // The equations over the variables first: the values the geometry then takes as given.
  for (int pass = 0; pass < 2; ++pass)
    for (int ci = 0; ci < static_cast<int>(comps.size()); ++ci) {
      Component& C = comps[ci];
      if (C.variablesOnly != (pass == 0)) continue;
      const bool solved = !C.driven && en.ComponentHolds(ci);
      if (!solved) {
        bool ok = false;
        if (C.variablesOnly) {
          // Values the user set give way last: free variables move first.
          VectorXd w = VectorXd::Zero(C.cols);
          for (int si : C.scalars)
            if (scalars[si].bound) w[scalars[si].col] = kBoundWeight;
          ok = en.Polish(ci, iterations, 50, &w);
        } else {
          if (C.driven) {
            const auto start = en.Save(ci);
            if (!en.Reach(ci, iterations)) {
              en.Restore(ci, start);
              en.Follow(ci, iterations);
            }
          }
          ok = en.Polish(ci, iterations, 50);
        }
        if (!ok) {
          inconsistent = true;
          const size_t before = failures.size();
          en.ComponentHolds(ci, &failures);
          if (failures.size() == before)
            for (int k : C.cons) failures.push_back(cons[k].source);
          continue;
        }
      }
      if (C.driven) {
        for (int b : C.bodies)
          if (en.Moved(bodies[b])) drivenMoved = true;
        for (int s : C.scalars)
          if (scalars[s].kind == kSize && std::fabs(scalars[s].x - scalars[s].x0) * scalars[s].scale > distanceTolerance)
            drivenMoved = true;
      }
      if (diagnosticsMode && C.rows > 0) {
        VectorXd r;
        std::vector<Trip> trips;
        Engine::Model md;
        if (en.Linearise(ci, 2, r, &trips) && en.Build(ci, trips, VectorXd::Zero(C.cols), 1.0, md) &&
            md.dependent > 0)
          redundant = true;
      }
    }
  // A failed run moves nothing: the outputs are written only when every part holds.
  if (inconsistent) {
    diagnostic = KELVORNotConsistent;
    return;
  }
  if (anyDriven && !drivenMoved) {
    diagnostic = KELVORNotChanged;
    return;
  }
  // Outputs: absolute motions of the bodies that moved, and the changed sizes.
  for (Body& b : bodies) {
    if (b.fixed || b.comp < 0 || !en.Moved(b)) continue;
    const double t[3] = {b.pose.t[0] * L, b.pose.t[1] * L, b.pose.t[2] * L};
    for (int g : b.geos) geos[g].leaf->ApplyTransformation(b.pose.R, t);
    if (b.owner && b.owner->GetType() == KELVORRigidSetType) b.owner->ApplyTransformation(b.pose.R, t);
  }
  for (const Geo& g : geos) {
    if (g.sa >= 0 && en.SizeChanged(g, g.sa)) {
      const double v = scalars[g.sa].x * scalars[g.sa].scale;
      switch (g.kind) {
        case KELVORCircleType: static_cast<KELCSCircle*>(g.leaf)->SetRadius(v); break;
        case KELVORCylinderType: static_cast<KELCSCylinder*>(g.leaf)->SetRadius(v); break;
        case KELVORSphereType: static_cast<KELCSSphere*>(g.leaf)->SetRadius(v); break;
        case KELVORConeType: static_cast<KELCSCone*>(g.leaf)->SetAngle(v); break;
        case KELVORTorusType: static_cast<KELCSTorus*>(g.leaf)->SetMajorRadius(v); break;
        default: break;
      }
    }
    if (g.sb >= 0 && en.SizeChanged(g, g.sb))
      static_cast<KELCSTorus*>(g.leaf)->SetMinorRadius(scalars[g.sb].x * scalars[g.sb].scale);
  }
  for (const Scalar& s : scalars)
    if (s.kind == kVariable && s.variable) s.variable->SetValue(s.x * s.scale);
  if (redundant) diagnostic = KELVOROverConstrained;
  else if (!unposed.empty()) diagnostic = KELVORNotPosed;
  else diagnostic = KELVORSolved;
}

int KELVORSolverData::DegreesOfFreedom(KELCSGeometry* iRef, unsigned& oT, unsigned& oR, unsigned& oS,
                                       KELVORDOFStatus oStatus[6], double oRows[6][7]) {
  oT = oR = oS = 0;
  for (int i = 0; i < 6; ++i) {
    oStatus[i] = KELVORDOFNone;
    for (int j = 0; j < 7; ++j) oRows[i][j] = 0.0;
  }
  Setup(false);
  auto it = bodyOf.find(iRef);
  if (!iRef || it == bodyOf.end()) return 1;
  const Body& b = bodies[it->second];
  if (b.fixed) return 0;
  Engine en{*this};
  MatrixXd Mr(0, 6);
  if (b.comp >= 0) {
    const Component& C = comps[b.comp];
    VectorXd r;
    std::vector<Trip> trips;
    if (!en.Linearise(b.comp, 2, r, &trips)) return 2;
    // Motions of the reference that the rest of the problem cannot absorb.
    std::vector<Trip> ref, other;
    for (const Trip& t : trips) {
      if (t.col() >= b.col && t.col() < b.col + 6) ref.emplace_back(t.row(), t.col() - b.col, t.value());
      else other.emplace_back(t.row(), t.col() < b.col ? t.col() : t.col() - 6, t.value());
    }
    MatrixXd Jr = MatrixXd::Zero(C.rows, 6);
    for (const Trip& t : ref) Jr(t.row(), t.col()) += t.value();
    Mr = Jr;
    if (C.cols > 6 && C.rows > 0) {
      SpMat Jo(C.rows, C.cols - 6);
      Jo.setFromTriplets(other.begin(), other.end());
      Jo.makeCompressed();
      Eigen::SparseQR<SpMat, Eigen::COLAMDOrdering<int>> qr;
      qr.setPivotThreshold(1e-9);
      qr.compute(Jo);
      if (qr.info() != Eigen::Success) return 2;
      for (int k = 0; k < 6; ++k) {
        const VectorXd col = Jr.col(k);
        const VectorXd x = qr.solve(col);
        Mr.col(k) = col - Jo * x;
      }
    }
  }
  // Null space of the reference's motions, then its translations, rotations and screws.
  MatrixXd B;
  if (Mr.rows() == 0) {
    B = MatrixXd::Identity(6, 6);
  } else {
    Eigen::JacobiSVD<MatrixXd> svd(Mr, Eigen::ComputeFullV);
    const VectorXd sv = svd.singularValues();
    const double thr = 1e-7 * std::max(1.0, sv.size() ? sv[0] : 0.0);
    int rank = 0;
    for (int i = 0; i < sv.size(); ++i)
      if (sv[i] > thr) ++rank;
    B = svd.matrixV().rightCols(6 - rank);
  }
  const int q = static_cast<int>(B.cols());
  if (q == 0) return 0;
  const Matrix3d R = M(b.pose.R);
  const Vector3d c = (R * V(b.c0) + V(b.pose.t)) * L;  // reference point, world units
  const MatrixXd W = B.topRows(3);
  Eigen::JacobiSVD<MatrixXd> ws(W, Eigen::ComputeFullU | Eigen::ComputeFullV);
  const VectorXd wsv = ws.singularValues();
  int rw = 0;
  for (int i = 0; i < wsv.size(); ++i)
    if (wsv[i] > 1e-7) ++rw;
  // Pure translations: combinations without rotation.
  MatrixXd Tdir(3, 0);
  if (q - rw > 0) {
    const MatrixXd Y = ws.matrixV().rightCols(q - rw);
    const MatrixXd Tv = B.bottomRows(3) * Y;
    Eigen::JacobiSVD<MatrixXd> ts(Tv, Eigen::ComputeFullU);
    int rt = 0;
    for (int i = 0; i < ts.singularValues().size(); ++i)
      if (ts.singularValues()[i] > 1e-7) ++rt;
    Tdir = ts.matrixU().leftCols(rt);
  }
  const Matrix3d PT = Tdir.cols() ? Matrix3d(Tdir * Tdir.transpose()) : Matrix3d(Matrix3d::Zero());
  int row = 0;
  for (int i = 0; i < Tdir.cols() && row < 6; ++i, ++row) {
    oStatus[row] = KELVORDOFTranslation;
    for (int k = 0; k < 3; ++k) oRows[row][k] = Tdir(k, i);
    ++oT;
  }
  struct Axis {
    Vector3d p, u;
    double pitch;
  };
  std::vector<Axis> rots, screws;
  for (int i = 0; i < rw; ++i) {
    const Vector3d u = ws.matrixU().col(i);
    // The twist of the null space whose rotation is u.
    const VectorXd y = ws.matrixV().col(i) / wsv[i];
    const VectorXd tw = B * y;
    Vector3d vc = tw.tail<3>() * L;  // velocity of the reference point
    vc -= PT * vc;
    const double pitch = u.dot(vc);
    const Vector3d p = c + u.cross(vc - pitch * u);
    if (std::fabs(pitch) * 1.0 <= distanceTolerance) rots.push_back({p, u, 0.0});
    else screws.push_back({p, u, pitch});
  }
  for (const Axis& a : rots) {
    if (row >= 6) break;
    oStatus[row] = KELVORDOFRotation;
    for (int k = 0; k < 3; ++k) {
      oRows[row][k] = a.p[k];
      oRows[row][3 + k] = a.u[k];
    }
    ++row;
    ++oR;
  }
  for (const Axis& a : screws) {
    if (row >= 6) break;
    oStatus[row] = KELVORDOFScrew;
    for (int k = 0; k < 3; ++k) {
      oRows[row][k] = a.p[k];
      oRows[row][3 + k] = a.u[k];
    }
    oRows[row][6] = a.pitch;
    ++row;
    ++oS;
  }
  return 0;
}

bool KELVORSolverData::Probe(int& oRows, int& oCols, std::vector<double>& oJ, std::vector<double>& oFD,
                             double iStep) {
  Setup(false);
  Engine en{*this};
  int rows = 0, cols = 0;
  std::vector<int> r0, c0;
  for (const Component& C : comps) {
    r0.push_back(rows);
    c0.push_back(cols);
    rows += C.rows;
    cols += C.cols;
  }
  oRows = rows;
  oCols = cols;
  oJ.assign(static_cast<size_t>(rows) * cols, 0.0);
  oFD.assign(static_cast<size_t>(rows) * cols, 0.0);
  for (int ci = 0; ci < static_cast<int>(comps.size()); ++ci) {
    const Component& C = comps[ci];
    VectorXd r, rp, rm;
    std::vector<Trip> trips;
    if (!en.Linearise(ci, 2, r, &trips)) return false;
    for (const Trip& t : trips) oJ[static_cast<size_t>(r0[ci] + t.row()) * cols + c0[ci] + t.col()] += t.value();
    for (int j = 0; j < C.cols; ++j) {
      double x = 0.0;
      for (int s : C.scalars)
        if (scalars[s].col == j) x = scalars[s].x;
      const double h = iStep * std::max(1.0, std::fabs(x));
      const auto saved = en.Save(ci);
      VectorXd dx = VectorXd::Zero(C.cols);
      dx[j] = h;
      en.Apply(ci, dx);
      const bool okp = en.Linearise(ci, 0, rp, nullptr);
      en.Restore(ci, saved);
      dx[j] = -h;
      en.Apply(ci, dx);
      const bool okm = en.Linearise(ci, 0, rm, nullptr);
      en.Restore(ci, saved);
      if (!okp || !okm) return false;
      for (int i = 0; i < C.rows; ++i)
        oFD[static_cast<size_t>(r0[ci] + i) * cols + c0[ci] + j] = (rp[i] - rm[i]) / (2.0 * h);
    }
  }
  return true;
}

bool KELVORSolverData::ProbeColumns(std::vector<std::vector<KELVORProbe::Column>>& oColumns) {
  Setup(false);
  oColumns.clear();
  int cols = 0;
  std::vector<int> c0;
  for (const Component& C : comps) c0.push_back(cols), cols += C.cols;
  oColumns.resize(cols);
  for (const Body& b : bodies) {
    if (b.comp < 0 || b.col < 0) continue;
    const Vector3d c = (M(b.pose.R) * V(b.c0) + V(b.pose.t)) * L;
    for (int k = 0; k < 6; ++k)
      for (int g : b.geos) {
        KELVORProbe::Column col;
        col.leaf = geos[g].leaf;
        col.what = k;
        Put(c, col.centre);
        col.unit = k < 3 ? 1.0 : L;
        oColumns[c0[b.comp] + b.col + k].push_back(col);
      }
  }
  for (const Geo& g : geos)
    for (int k = 0; k < 2; ++k) {
      const int si = k ? g.sb : g.sa;
      if (si < 0 || scalars[si].comp < 0) continue;
      KELVORProbe::Column col;
      col.leaf = g.leaf;
      col.what = 6 + k;
      col.unit = scalars[si].scale;
      oColumns[c0[scalars[si].comp] + scalars[si].col].push_back(col);
    }
  return true;
}
