// The triangles whose sense a preserved chirality watches.

#include "KELVORSetupStages.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace kelvor {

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

}  // namespace kelvor
