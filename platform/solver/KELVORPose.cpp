// Posing the host's constraints as rows over the unknowns: targets in scaled units,
// points running over both geometries of a pair, samples of general curves.

#include "KELVORSetupStages.h"

#include <algorithm>
#include <limits>

namespace kelvor {

int AddScalar(KELVORSolverData& d, ScalarKind kind, double x, double scale, KELCSVariable* v) {
  Scalar s;
  s.kind = kind;
  s.x = s.x0 = x;
  s.scale = scale;
  s.external0 = v ? v->GetValue() : x * scale;
  s.variable = v;
  d.scalars.push_back(s);
  return static_cast<int>(d.scalars.size()) - 1;
}

namespace {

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

// Parameter unknown on a general curve at t, scaled so that a unit step moves about one
// characteristic length; -1 when the curve cannot be evaluated there.
int CurveParameter(KELVORSolverData& d, int gi, double t) {
  double p[3] = {kNaN, kNaN, kNaN}, d1[3] = {kNaN, kNaN, kNaN};
  static_cast<KELCSCurve*>(d.geos[gi].leaf)->Evaluate(t, p, d1, nullptr);
  if (!Finite(p, 3) || !Finite(d1, 3)) return -1;
  const double scale = CurveParameterScale(V(d1).norm(), d.L);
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
    S.scale = CurveParameterScale(Finite(d1, 3) ? V(d1).norm() : 0.0, d.L);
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

}  // namespace

// One constraint of the host as rows over the unknowns; false when it cannot be posed.
// A constraint whose value is refused is listed as such and answers true.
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
    if (rc != 0) return false;
    // A value that is not a number is refused, not left out: the run would answer
    // without the dimension it was asked to hold.
    if (!std::isfinite(v)) {
      d.refused.push_back(def.constraint);
      return true;
    }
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

}  // namespace kelvor
