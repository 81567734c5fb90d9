// Set-up of the scaled problem, stage by stage: the leaves read once and scaled, bodies,
// unknowns, the constraints posed (KELVORPose), the triangles watched (KELVORMonitors),
// components.

#include "KELVORSetupStages.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

using namespace kelvor;

namespace {

// Turns the host's leaves, sets, constraints and equations into indexed arrays of scaled unknowns
// and rows, split into components that can be solved one by one. Each stage reads what earlier
// ones stored: bodies need the scaled leaves, posing needs the variables, and the component split
// needs the full list of scalars. A union-find, whose Find shortens paths as it walks, joins the
// bodies and scalars that share a constraint or equation. Rows and columns are then numbered
// within each component, and the engine's later evaluations use those numbers.
int Find(std::vector<int>& parent, int i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

}  // namespace

// Solve passes whether dynamic mode is on, while the probes pass false. The flag marks components
// as driven by targets and is handed on to the monitors. The arrays refer to one another by index,
// so they are all emptied together before being refilled.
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
    // A leaf that cannot be read gets no index, so geoOf has no entry for it and later lookups
    // must allow for that.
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
    // Twice the largest distance from the mean point: two points 10 apart lie 5 from their centre
    // and give a span of 10.
    span = std::max(span, 2.0 * (V(g.p0) - centre).norm());
    if (IsLength(g.kind)) span = std::max(span, 2.0 * std::max(g.a0, g.b0));
  }
  // A lone point, or no leaf at all, has no span; L = 1 then keeps the divisions below defined.
  L = span > 1e-300 ? span : 1.0;
  for (Geo& g : geos) {
    Put(Vector3d(V(g.p0) / L), g.p0);
    g.a0 /= SizeScale(g.kind, L);
    g.b0 /= SizeScale(g.kind, L);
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
    // One fixed member fixes the whole set, since its members move as one body.
    for (int gi : b.geos)
      if (fixed.count(geos[gi].leaf)) b.fixed = true;
    if (b.geos.empty()) continue;
    bodyOf[s] = static_cast<int>(bodies.size());
    bodies.push_back(b);
  }
  for (size_t gi = 0; gi < geos.size(); ++gi) {
    auto it = membership.find(geos[gi].leaf);
    // A leaf whose set received no body above falls through and becomes a body of its own.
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
    // Leaves of fixed bodies get no size unknown, so their radii and angles stay constant too.
    if (bodies[g.body].fixed) continue;
    const double scale = SizeScale(g.kind, L);
    if (g.kind == KELVORCircleType || g.kind == KELVORCylinderType || g.kind == KELVORSphereType ||
        g.kind == KELVORConeType || g.kind == KELVORTorusType)
      g.sa = addScalar(kSize, g.a0, scale, nullptr);
    if (g.kind == KELVORTorusType) g.sb = addScalar(kSize, g.b0, scale, nullptr);
  }
  // Variables: those bound to dimensions take the unit of their dimension.
  std::unordered_map<KELCSVariable*, int> varOf;
  // One scalar per variable, however often it is mentioned. The first call decides the scale, so
  // bound dimensions must be visited before free variables and equations: with L = 10, a bound
  // length of 25 is stored as 2.5 and a later equation reuses that scalar.
  auto variable = [&](KELCSVariable* v, double scale) {
    auto it = varOf.find(v);
    if (it != varOf.end()) return it->second;
    // The variable still gets its scalar so that indices stay complete; Solve stops on a non-empty
    // refused list before anything moves.
    if (!std::isfinite(v->GetValue())) refused.push_back(v);
    const int s = addScalar(kVariable, v->GetValue() / scale, scale, v);
    varOf[v] = s;
    return s;
  };
  for (const ConDef& def : conDefs) {
    auto* dim = dynamic_cast<KELCSGeomDimConstraint*>(def.constraint);
    auto it = dim ? bound.find(dim) : bound.end();
    if (it != bound.end() && it->second)
      scalars[variable(it->second, BoundScale(def.constraint->GetType(), L))].bound = true;
  }
  for (KELCSVariable* v : freeVariables)
    if (v) variable(v, kFreeScale);
  for (KELCSEquation* e : equations)
    for (int i = 0; i < e->GetNbVariables(); ++i)
      if (e->GetVariable(i)) variable(e->GetVariable(i), kFreeScale);

  // Constraints with their rows and branches chosen at the start pose.
  for (const ConDef& def : conDefs)
    if (!PoseConstraint(*this, def, varOf)) unposed.push_back(def.constraint);
  for (KELCSEquation* e : equations) {
    Eq q;
    q.source = e;
    for (int i = 0; i < e->GetNbVariables(); ++i)
      if (e->GetVariable(i)) q.scalars.push_back(varOf[e->GetVariable(i)]);
    // An equation with a null variable comes up short in this count and is dropped, as is one
    // without variables; later code can then rely on scalars[0].
    if (q.scalars.size() != static_cast<size_t>(e->GetNbVariables()) || q.scalars.empty()) continue;
    Engine en{*this};
    double v = 0.0;
    std::vector<double> g;
    if (!en.EvalEq(q, v, &g)) continue;
    double n = 0.0;
    for (double x : g) n += x * x;
    // The inverse of the gradient's length at the start values: a gradient of (3, 4) gives 1/5. A
    // vanishing gradient keeps 1.
    q.rowScale = n > 1e-300 ? 1.0 / std::sqrt(n) : 1.0;
    eqs.push_back(q);
  }
  if (chirality) AddMonitors(*this, iWithTargets);
  // Components over the unknowns the constraints tie together.
  const int nb = static_cast<int>(bodies.size());
  // Nodes 0 to nb - 1 are bodies and scalar s is node nb + s. The size is taken here, so no scalar
  // may be added after this point.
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
      // A fixed body is no node; otherwise all parts resting on the same one would merge into a
      // single component.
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
  // Creates a component the first time its root is asked for. This may grow comps, so a reference
  // into comps must not be held across a call.
  auto comp = [&](int node) {
    const int root = Find(parent, node);
    auto it = compOf.find(root);
    if (it != compOf.end()) return it->second;
    compOf[root] = static_cast<int>(comps.size());
    comps.emplace_back();
    return static_cast<int>(comps.size()) - 1;
  };
  for (size_t k = 0; k < cons.size(); ++k) {
    // Without unknowns there is nothing to solve: the constraint keeps no component, and Solve
    // only checks that it holds.
    if (nodesOfCon[k].empty()) {
      staticCons.push_back(static_cast<int>(k));
      continue;
    }
    const int ci = comp(nodesOfCon[k][0]);
    Con& c = cons[k];
    c.comp = ci;
    // Rows count from zero within the component: after constraints of 2 and 1 rows, the next one
    // starts at row 3.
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
      // A dragged body that no constraint touches gets a component here, without rows, so this
      // must precede the column numbering.
      if (t.rigid && bt != bodyOf.end() && !bodies[bt->second].fixed) comps[comp(bt->second)].driven = true;
      auto gt = geoOf.find(t.geometry);
      if (t.size && gt != geoOf.end()) {
        if (geos[gt->second].sa >= 0) comps[comp(nb + geos[gt->second].sa)].driven = true;
        if (geos[gt->second].sb >= 0) comps[comp(nb + geos[gt->second].sb)].driven = true;
      }
    }
  for (int bi = 0; bi < nb; ++bi) {
    if (bodies[bi].fixed) continue;
    // Looks up without creating: a body that nothing constrains or drives stays outside the
    // components, and Solve does not write to it.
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
    // Scalars follow the bodies' blocks of six: with two bodies, the first scalar takes column 12.
    scalars[si].col = C.cols++;
    C.scalars.push_back(static_cast<int>(si));
  }
  for (size_t k = 0; k < monitors.size(); ++k) {
    Monitor& m = monitors[k];
    // The first of the three points whose body has a component decides; bodies must therefore have
    // theirs already.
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
