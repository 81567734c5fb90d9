// The candidate cells of the snapping assistant: the cells of bodies in the
// view domain, nearest to the view centre first, up to a count.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <cmath>
#include <vector>

#include "KELEdge.h"
#include "KELMathCircle.h"
#include "KELMathConstants.h"
#include "KELTimes.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCopilot2Ext.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

namespace {
// Kinds of candidate entry.
enum KELEntryKind { KELEntryCell = 0, KELEntryMiddle = 1, KELEntryCentre = 2, KELEntryCircle = 3 };
// The distance range is ranked in this many bins.
constexpr int KELBinCount = 10;
// Distance of a cell that is no vertex, edge or face.
constexpr double KELOtherCellDistance = 1.0;
// Index cells beyond this many pitches from the origin are merged.
constexpr double KELLastIndexCell = 1e15;
// Mixes the three cell numbers of a key.
constexpr size_t KELHashMultiplier = 1000003u;

bool KELIsInfinite(double iDistance) { return !(iDistance < KELMathInfinite); }

// The circle entries, found by their circle's centre: equivalent circles
// have centres within the distance tolerance on each axis, so they lie in
// the same cell of a grid of that pitch or in a neighbouring one. Only the
// entries found there go to the equivalence lookup, so that a circle is not
// compared with every entry before it.
class KELCircleIndex {
 public:
  explicit KELCircleIndex(double iDistance) : _Pitch(std::max(iDistance, KELMathRoundOffEpsilon)) {}

  bool HasEquivalent(KELMathCircle& iCircle) {
    const Key at = KeyOf(iCircle.GetCenter());
    _Near.RemoveAll(KELCollec::KeepAllocation);
    _NearKinds.Size(0);
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy)
        for (int64_t dz = -1; dz <= 1; ++dz) {
          auto found = _Cells.find(Key{at[0] + dx, at[1] + dy, at[2] + dz});
          if (found == _Cells.end()) continue;
          for (KELZEBGeometry* g : found->second) {
            _Near.Append(g);
            _NearKinds.Append(KELEntryCircle);
          }
        }
    return _Near.Size() > 0 && KELZEBGeoIntUtilities::LocateEquivalent(iCircle, _Near, _NearKinds) != -1;
  }
  void Add(KELZEBGeometry* iGeometry, const KELMathCircle& iCircle) {
    _Cells[KeyOf(iCircle.GetCenter())].push_back(iGeometry);
  }

 private:
  using Key = std::array<int64_t, 3>;
  struct KeyHash {
    size_t operator()(const Key& iKey) const {
      size_t h = 0;
      for (int64_t v : iKey) h = h * KELHashMultiplier ^ std::hash<int64_t>()(v);
      return h;
    }
  };
  Key KeyOf(const KELMathPoint& iPoint) const {
    // Far beyond the model every circle shares the last cell: still found.
    auto cell = [&](double iValue) {
      return static_cast<int64_t>(std::clamp(std::floor(iValue / _Pitch), -KELLastIndexCell, KELLastIndexCell));
    };
    return Key{cell(iPoint.GetX()), cell(iPoint.GetY()), cell(iPoint.GetZ())};
  }

  double _Pitch;
  std::unordered_map<Key, std::vector<KELZEBGeometry*>, KeyHash> _Cells;
  KELListPtrKELZEBGeometry _Near;  // the lookup's entries, reused
  KELRawCollint _NearKinds;
};
}  // namespace

double KELZEBGeoCopilot2Ext::GetDistanceToViewCentre(KELZEBGeometry* iGeometry) const {
  if (!iGeometry || !iGeometry->GetPYLGeometry()) return 0.0;
  KELMathPoint point;
  if (KELVertex* vertex = iGeometry->GetPYLVertex()) return GetVertexPoint(vertex, point) ? point.DistanceTo(_ViewCentre) : 0.0;
  if (KELEdge* edge = iGeometry->GetPYLEdge()) {
    KELMathPoint a, b;
    if (!GetVertexPoint(edge->GetStartVertex(), a) || !GetVertexPoint(edge->GetEndVertex(), b)) return 0.0;
    return std::min(a.DistanceTo(_ViewCentre), b.DistanceTo(_ViewCentre));
  }
  if (KELFace* face = iGeometry->GetPYLFace()) {
    std::vector<KELMathPoint> points;
    if (!GetFirstLoopPoints(face, points, nullptr)) return 0.0;
    double nearest = KELMathInfinite;
    for (const KELMathPoint& p : points) nearest = std::min(nearest, p.DistanceTo(_ViewCentre));
    return nearest;
  }
  return KELOtherCellDistance;
}

void KELZEBGeoCopilot2Ext::ComputeCandidateCells(const KELListPtrKELZEBBody& iBodies, int iMaxCount, int iMaxScanned,
                                                 KELListPtrKELZEBGeometry& oVertices, KELListPtrKELZEBGeometry& oEdges,
                                                 KELListPtrKELZEBGeometry& oFaces, KELListPtrKELZEBGeometry* oMiddles,
                                                 KELListPtrKELZEBGeometry* oCentres,
                                                 KELListPtrKELZEBGeometry* oCircles) {
  const unsigned int start = KELGetTimes();
  oVertices.RemoveAll(KELCollec::KeepAllocation);
  oEdges.RemoveAll(KELCollec::KeepAllocation);
  oFaces.RemoveAll(KELCollec::KeepAllocation);
  InitTolerancesLazily();
  // Only 0 and positive limits mean something: a negative one is none.
  int maxCount = std::max(iMaxCount, 0), maxScanned = std::max(iMaxScanned, 0);
  if (GetDebugSwitches()._NoLimit) maxCount = maxScanned = 0;

  // The entries, as parallel lists, and the circle entries by centre.
  KELListPtrKELZEBGeometry geometries;
  KELRawCollint kinds;
  KELCircleIndex circles(_Resolution);
  std::vector<double> distances;
  double smallest = KELMathInfinite, largest = 0.0;
  auto add = [&](KELZEBGeometry* iGeometry, double iDistance, int iKind) {
    geometries.Append(iGeometry);
    kinds.Append(iKind);
    distances.push_back(iDistance);
    // An infinite distance (a face whose loop has no vertex) ranks last and
    // stays out of the range.
    if (KELIsInfinite(iDistance)) return;
    smallest = std::min(smallest, iDistance);
    largest = std::max(largest, iDistance);
  };

  int scanned = 0;
  bool stop = false;
  for (int b = 1; b <= iBodies.Size() && !stop; ++b) {
    KELZEBBody* body = iBodies[b];
    if (!body || body->GetNbAtoms() == 1) continue;
    for (KELZEBAtom* atom = body->GetNextAtom(nullptr, ZEBGeometryType); atom;
         atom = body->GetNextAtom(atom, ZEBGeometryType)) {
      KELZEBGeometry* g = static_cast<KELZEBGeometry*>(atom);
      KELMathPoint point;
      if (oMiddles && KELZEBGeoIntUtilities::GetMiddle(g, point) && IsPointInDomain(point))
        add(g, point.DistanceTo(_ViewCentre), KELEntryMiddle);
      if (oCentres && KELZEBGeoUtilities::GetCircleCenter(g, point) && IsPointInDomain(point))
        add(g, point.DistanceTo(_ViewCentre), KELEntryCentre);
      KELMathCircle circle;
      if (oCircles && KELZEBGeoIntUtilities::GetMathCircle(g, circle, nullptr) && IsInDomain(g, true) &&
          !circles.HasEquivalent(circle)) {
        circles.Add(g, circle);
        add(g, GetDistanceToViewCentre(g), KELEntryCircle);
      }
      const bool vertexOutside = g->GetPYLVertex() && KELZEBGeoIntUtilities::GetMathPoint(g, point) &&
                                 !IsPointInDomain(point);
      if (!vertexOutside) add(g, GetDistanceToViewCentre(g), KELEntryCell);
      ++scanned;
      if (maxScanned > 0 && scanned >= maxScanned) {
        stop = true;
        break;
      }
    }
  }

  auto dispatch = [&](int iEntry) {
    KELZEBGeometry* g = geometries[iEntry + 1];
    switch (kinds[iEntry + 1]) {
      case KELEntryMiddle:
        if (oMiddles) oMiddles->Append(g);
        return;
      case KELEntryCentre:
        if (oCentres) oCentres->Append(g);
        return;
      case KELEntryCircle:
        if (oCircles) oCircles->Append(g);
        return;
      default:
        break;
    }
    if (!g->GetPYLGeometry()) return;
    if (g->GetPYLVertex())
      oVertices.Append(g);
    else if (g->GetPYLEdge())
      oEdges.Append(g);
    else if (g->GetPYLFace())
      oFaces.Append(g);
  };

  const int count = static_cast<int>(distances.size());
  if (maxCount == 0 || count <= maxCount) {
    for (int i = 0; i < count; ++i) dispatch(i);
  } else {
    const double w = (largest - smallest) / KELBinCount;
    std::vector<std::vector<int>> bins(KELBinCount);
    for (int i = 0; i < count; ++i) {
      int bin = KELBinCount - 1;
      if (!KELIsInfinite(distances[static_cast<size_t>(i)])) {
        double value = distances[static_cast<size_t>(i)] - smallest;
        if (w > _Resolution) value /= w;
        bin = std::clamp(static_cast<int>(value), 0, KELBinCount - 1);
      }
      bins[static_cast<size_t>(bin)].push_back(i);
    }
    int walked = 0;
    for (const std::vector<int>& bin : bins) {
      for (int entry : bin) {
        dispatch(entry);
        if (++walked >= maxCount) break;
      }
      if (walked >= maxCount) break;
    }
  }
  _CandidateFilter = false;
  _Timers[CandidateComputation] = KELGetTimes() - start;
}
