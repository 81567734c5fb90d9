// Residuals of a component with their Jacobian, the state its steps move and restore,
// the checks that its rows hold and that triangles keep their sense.

#include "KELVOREngine.h"

#include <algorithm>

namespace kelvor {

bool Engine::EvalEq(const Eq& e, double& oValue, std::vector<double>* oGrad) {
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

// Residuals of a component, with its Jacobian when asked; mode 2 refreezes frames.
bool Engine::Linearise(int ci, int mode, VectorXd& r, std::vector<Trip>* J) {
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

Engine::Saved Engine::Save(int ci) {
  Saved s;
  for (int b : d.comps[ci].bodies) s.poses.push_back(d.bodies[b].pose);
  for (int k : d.comps[ci].scalars) s.xs.push_back(d.scalars[k].x);
  for (int k : d.comps[ci].monitors) s.monitors.push_back(d.monitors[k]);
  return s;
}

void Engine::Restore(int ci, const Saved& s) {
  const Component& C = d.comps[ci];
  for (size_t i = 0; i < C.bodies.size(); ++i) d.bodies[C.bodies[i]].pose = s.poses[i];
  for (size_t i = 0; i < C.scalars.size(); ++i) d.scalars[C.scalars[i]].x = s.xs[i];
  for (size_t i = 0; i < C.monitors.size(); ++i) d.monitors[C.monitors[i]] = s.monitors[i];
}

void Engine::Apply(int ci, const VectorXd& dx) {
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
Vector3d Engine::MonitorNormal(const Monitor& m, double& oFlat) {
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
bool Engine::ChiralityKept(int ci) {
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

// Each row against the tolerance of its kind: lengths against the distance tolerance,
// angles against the angle tolerance.
bool Engine::Holds(const Con& c, const double* out, int n) const {
  for (int i = 0; i < n; ++i) {
    const double tol = (c.ctx.angular >> i & 1u) ? d.angleTolerance : d.distanceTolerance / d.L;
    if (!(std::fabs(out[i]) <= std::max(tol, kFloorTolerance))) return false;
  }
  return true;
}

// Equations hold to the precision of their values: they carry no modelling tolerance.
bool Engine::Holds(const Eq& e, double v) const {
  double big = 1.0;
  for (int s : e.scalars) big = std::max(big, std::fabs(d.scalars[s].x));
  return std::fabs(v) <= kEquationTolerance * big;
}

// True when every row of the component holds; the failing ones are listed when asked.
bool Engine::ComponentHolds(int ci, std::vector<KELCSEntity*>* oFailed) {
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

}  // namespace kelvor
