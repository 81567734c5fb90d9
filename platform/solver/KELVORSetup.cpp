// Set-up of the scaled problem: the leaves read once, bodies, unknowns, the constraints
// posed as rows (running points and samples where they need them), components.

#include "KELVOREngine.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

using namespace kelvor;

namespace {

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
  s.external0 = v ? v->GetValue() : x * scale;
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

// Triangles whose sense a drag could flip without being asked: one rigid by its own
// three distances, or a dyad whose apex nothing but its two distances places (a lone
// point, not driven, otherwise only on fixed geometry). A driven point turns its
// triangles as the user asks, and a point of a rigid set is placed by its set: such
// triangles pass through flat, as a mechanism through its toggle.
void AddMonitors(KELVORSolverData& d, bool iWithTargets) {
  std::unordered_map<int, std::vector<int>> linked;
  std::unordered_map<int, int> others;  // constraints on a point besides its distances
  auto isPoint = [&](int g) { return g >= 0 && d.geos[g].kind == KELVORPointType; };
  for (const Con& c : d.cons) {
    if (c.ctx.kind == KELVORDistanceType && c.geo[2] < 0 && isPoint(c.geo[0]) && isPoint(c.geo[1])) {
      linked[c.geo[0]].push_back(c.geo[1]);
      linked[c.geo[1]].push_back(c.geo[0]);
      continue;
    }
    for (int i = 0; i < 3; ++i) {
      if (!isPoint(c.geo[i])) continue;
      // On fixed geometry a point keeps the freedom its distances leave it.
      bool onFixed = c.ctx.kind == KELVORCoincidenceType;
      for (int j = 0; j < 3 && onFixed; ++j)
        if (j != i && c.geo[j] >= 0 && !d.bodies[d.geos[c.geo[j]].body].fixed) onFixed = false;
      if (!onFixed) ++others[c.geo[i]];
    }
  }
  std::unordered_set<int> driven;
  if (iWithTargets)
    for (const Target& t : d.targets) {
      auto bt = d.bodyOf.find(t.geometry);
      if (t.rigid && bt != d.bodyOf.end()) driven.insert(bt->second);
    }
  auto link = [&](int p, int q) {
    const std::vector<int>& nb = linked[p];
    return std::find(nb.begin(), nb.end(), q) != nb.end();
  };
  Engine en{d};
  for (auto& [i, nb] : linked) {
    std::sort(nb.begin(), nb.end());
    nb.erase(std::unique(nb.begin(), nb.end()), nb.end());
    const Body& bi = d.bodies[d.geos[i].body];
    const bool dyad = nb.size() == 2 && bi.geos.size() == 1 && !others.count(i) && !driven.count(d.geos[i].body);
    for (size_t a = 0; a < nb.size(); ++a)
      for (size_t b = a + 1; b < nb.size(); ++b) {
        // A rigid triangle is watched once, from its first point.
        const bool rigid = link(nb[a], nb[b]) && i < nb[a];
        if (!rigid && !dyad) continue;
        Monitor m;
        m.p[0] = i;
        m.p[1] = nb[a];
        m.p[2] = nb[b];
        if (d.geos[i].body == d.geos[nb[a]].body && d.geos[i].body == d.geos[nb[b]].body) continue;
        double flat = 0.0;
        const Vector3d n = en.MonitorNormal(m, flat);
        if (n.norm() <= flat) continue;
        Put(Vector3d(n.normalized()), m.n);
        d.monitors.push_back(m);
      }
  }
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
  refused.clear();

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
    if (!std::isfinite(v->GetValue())) refused.push_back(v);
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
  if (chirality) AddMonitors(*this, iWithTargets);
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
  // Each constraint's local unknowns, counted once here: its first Jacobian
  // then takes the narrowest width that holds them, as the later ones do.
  Engine en{*this};
  for (Con& c : cons) {
    if (c.comp < 0) continue;
    Local loc;
    loc.bodies = &bodies;
    loc.scalars = &scalars;
    loc.comp = c.comp;
    double out[kMaxRows];
    if (en.EvalCon<double>(c, &loc, out) == c.rows) c.locals = loc.n;
  }
  nbComponents = static_cast<int>(comps.size());
}
