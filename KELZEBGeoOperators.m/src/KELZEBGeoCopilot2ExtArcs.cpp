// The arc builders of the snapping assistant: the ends of tangent arcs, the
// fillet's middle tangent, the half circles over the chord and the tangents
// at the ends of circular arcs.
#include <cmath>
#include <unordered_set>
#include <vector>

#include "KELCell.h"
#include "KELEdge.h"
#include "KELMathCircle.h"
#include "KELMathLine.h"
#include "KELZEBGeoCopilot2Ext.h"
#include "KELZEBGeoCopilot2MagnetImp.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"

namespace {
using Magnet = KELZEBGeoCopilot2MagnetImp;

// Bucket numbers given to AddMagnet and AppendMagnet: magnets built from one point go to 0, those
// built from two end points to 1.
constexpr int KELPointBucket = 0;
constexpr int KELSegmentBucket = 1;

// A null geometry, or one without a cell, gives -1. The three predicates below are therefore false
// for null, and callers can test an end that has no geometry without a check of their own.
int DimensionOf(KELZEBGeometry* iGeometry) {
  KELCell* cell = iGeometry ? iGeometry->GetPYLCell() : nullptr;
  return cell ? cell->GetDimension() : -1;
}

bool IsVertex(KELZEBGeometry* iGeometry) { return DimensionOf(iGeometry) == 0; }
// The dimension is tested first, so the edge utility is asked only about cells of dimension 1.
bool IsLinear(KELZEBGeometry* iGeometry) {
  return DimensionOf(iGeometry) == 1 && KELZEBGeoIntUtilities::IsLinearEdge(iGeometry);
}
bool IsPlanar(KELZEBGeometry* iGeometry) {
  return DimensionOf(iGeometry) == 2 && KELZEBGeoIntUtilities::IsPlanarFace(iGeometry);
}

// What the walk reads of a linear edge: its ends in the order of its line,
// their vertices, its length and unit direction.
struct KELArcEdge {
  KELZEBGeometry* _Geometry = nullptr;
  KELVertex* _First = nullptr;
  KELVertex* _Second = nullptr;
  KELMathPoint _A, _B;
  double _Length = 0.0;
  KELMathVector _Unit;

  // Fills the edge and tells whether it can be used. On false some members may already be written,
  // so nothing may be read from them. PointAt divides by _Length and relies on this check.
  bool Read(KELZEBGeometry* iEdge) {
    _Geometry = iEdge;
    if (!KELZEBGeoIntUtilities::GetLineExtremities(iEdge, _A, _B) ||
        !KELZEBGeoIntUtilities::GetPYLVertices(iEdge, _First, _Second) || !_First || !_Second)
      return false;
    _Length = _A.DistanceTo(_B);
    // Written as a negated comparison so that a NaN length is refused together with zero.
    if (!(_Length > 0.0) || !std::isfinite(_Length)) return false;
    _Unit = (_B - _A) * (1.0 / _Length);
    return true;
  }
  bool Has(const KELVertex* iVertex) const { return iVertex && (iVertex == _First || iVertex == _Second); }
  // Any vertex other than _First gives _First, even one that is not on the edge, so Has must be
  // asked beforehand.
  KELVertex* Other(const KELVertex* iVertex) const { return iVertex == _First ? _Second : _First; }
  // The point at distance x from the end at iCorner; false when its
  // parameter lies beyond the edge by more than the tolerance.
  bool PointAt(const KELVertex* iCorner, double iDistance, double iTolerance, KELMathPoint& oPoint) const {
    // The parameter runs from 0 at _A to 1 at _B, so a distance from the second end is counted
    // backwards. On an edge of length 10, distance 3 from _Second gives t = 0.7, the point 7 away
    // from _A.
    const double t = iCorner == _First ? iDistance / _Length : 1.0 - iDistance / _Length;
    // The tolerance is a length. Divided by the edge's length it becomes a parameter and can be
    // compared with t.
    const double slack = iTolerance / _Length;
    if (!(t >= -slack && t <= 1.0 + slack)) return false;
    // t is not clamped: a point accepted within the tolerance may lie slightly beyond the end of
    // the edge.
    oPoint = _A + t * (_B - _A);
    return true;
  }
};

// A null list means no restriction, which is how the walk runs when there is no face to stay on.
// An empty list, by contrast, lets nothing through.
bool Contains(const KELListPtrKELZEBGeometry* iList, KELZEBGeometry* iGeometry) {
  if (!iList) return true;
  for (int i = 1; i <= iList->Size(); ++i)
    if ((*iList)[i] == iGeometry) return true;
  return false;
}
}  // namespace

// ---- neighbourhoods ----

void KELZEBGeoCopilot2Ext::GetLinearEdgesOfFace(KELZEBGeometry* iFace, KELListPtrKELZEBGeometry& ioEdges) {
  // Edges are appended to what the list already holds, so a caller that wants one face's edges
  // passes a fresh list. Edges outside the domain are dropped here.
  if (!iFace) return;
  KELListPtrKELZEBGeometry edges;
  KELZEBGeoIntUtilities::GetNeighbours(iFace, 1, edges, true, false, 1);
  for (int i = 1; i <= edges.Size(); ++i)
    if (IsLinear(edges[i]) && IsInDomain(edges[i], true)) ioEdges.Append(edges[i]);
}

// Appends the linear neighbours of a cell, whichever end they touch, with no domain test. Callers
// sort out the end with KELArcEdge::Has.
void KELZEBGeoCopilot2Ext::GetAdjacentLinearEdges(KELZEBGeometry* iCell, KELListPtrKELZEBGeometry& ioEdges) {
  if (!iCell) return;
  ++_ArcNeighbourQueries;
  KELListPtrKELZEBGeometry cells;
  KELZEBGeoIntUtilities::GetNeighbours(iCell, -1, cells, true, false, 1);
  for (int i = 1; i <= cells.Size(); ++i)
    if (cells[i] != iCell && IsLinear(cells[i])) ioEdges.Append(cells[i]);
}

// ---- ExtremityForTangentArc ----

int KELZEBGeoCopilot2Ext::ContinueTangentArcWalk(KELMathPoint& ioCorner, const KELListPtrKELZEBGeometry* iFaceEdges,
                                                 KELZEBGeometry* iSnapGeometry, KELZEBGeometry* iEdge,
                                                 KELVertex* iFar, double iWalked, double iTangent, int iPhase) {
  // A recursive walk, one call per collinear edge, overflows the stack on a
  // long chain and goes round forever between twin edges: an explicit stack
  // of frames keeps the recursive order of results, and each edge is
  // entered once.
  struct Frame {
    KELArcEdge _Edge;
    // The vertex through which the walk leaves this edge; only neighbours that touch it carry the
    // walk on.
    KELVertex* _Far;
    // In phase 0 _Walked is the length from the start towards the corner and _Tangent is not yet
    // used. In phase 1 _Tangent holds the full length before the corner and _Walked the length
    // already covered after it. The arc's end lies where the two become equal.
    double _Walked, _Tangent;
    int _Phase;
    KELMathPoint _Corner;
    KELListPtrKELZEBGeometry _Next;
    int _Index = 0;
  };
  KELArcEdge first;
  if (!iFar || !first.Read(iEdge)) return 0;
  // The first edge and the snap geometry are marked at once, so the walk cannot turn back onto the
  // edge it came from.
  std::unordered_set<const KELZEBGeometry*> visited{iEdge, iSnapGeometry};
  std::vector<Frame> stack;
  auto enter = [&](const KELArcEdge& iArcEdge, KELVertex* iFarVertex, double iA, double iL, int iK,
                   const KELMathPoint& iQ) {
    // The neighbours are fetched once, when the edge is entered, and _Index remembers how far they
    // have been tried. push_back may move the frames in memory, which ends any reference to a
    // frame held by the loop.
    Frame frame{iArcEdge, iFarVertex, iA, iL, iK, iQ, {}, 0};
    GetAdjacentLinearEdges(iArcEdge._Geometry, frame._Next);
    stack.push_back(std::move(frame));
  };
  enter(first, iFar, iWalked, iTangent, iPhase, ioCorner);
  int made = 0;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f._Index >= f._Next.Size()) {
      // The caller's buffer holds the last corner turned, as it would
      // after the recursive walk.
      if (stack.size() == 1) ioCorner = f._Corner;
      stack.pop_back();
      continue;
    }
    // The list counts from 1 and _Index starts at 0, hence the increment before the read. It is
    // advanced before a deeper frame is pushed, so this frame resumes with its next neighbour.
    KELZEBGeometry* g = f._Next[++f._Index];
    if (visited.count(g) || !IsInDomain(g, true) || !Contains(iFaceEdges, g)) continue;
    KELArcEdge n;
    // The neighbours include edges at the near end as well; those without the far vertex would
    // lead backwards.
    if (!n.Read(g) || !n.Has(f._Far)) continue;
    // The cross product of two unit vectors has the sine of their angle as its norm. It is near 0
    // for opposite directions too, so it does not matter which way either edge's line runs.
    const bool collinear = (f._Edge._Unit ^ n._Unit).GetNorm() < _Epsilon;
    if (!collinear) {
      if (f._Phase != 0) continue;  // one corner only
      KELMathPoint corner;
      if (!GetVertexPoint(f._Far, corner)) continue;
      // The length walked so far becomes the tangent length, and counting restarts at the corner.
      // After 10 units of straight edges the end must lie 10 units beyond the corner. Control then
      // falls through to test this same edge for it.
      f._Tangent = f._Walked;
      f._Walked = 0.0;
      f._Phase = 1;
      f._Corner = corner;
    } else if (f._Phase == 0) {
      visited.insert(g);
      const KELMathPoint corner = f._Corner;
      const double walked = f._Walked + n._Length, tangent = f._Tangent;
      KELVertex* far = n.Other(f._Far);
      enter(n, far, walked, tangent, 0, corner);  // f is no longer valid
      continue;
    }
    // With a tangent length of 10 and a first edge of 4 after the corner, 4 is too short and the
    // walk goes on with 4 covered. A next edge of 8 reaches 12, so the end lies on it, 10 - 4 = 6
    // from the vertex where it was entered. The edge holding the end is not marked as visited.
    if (f._Walked + n._Length >= f._Tangent - _TolConfusion) {
      KELMathPoint x;
      if (!n.PointAt(f._Far, f._Tangent - f._Walked, _TolConfusion, x) || !IsPointInDomain(x)) continue;
      auto* magnet = new Magnet(this, x);
      magnet->AddSnap(KELZEBSnapType_ExtremityForTangentArc, iSnapGeometry);
      AddMagnet(KELPointBucket, magnet);
      // The four record lists grow together, one entry for each end found.
      // ComputeLineForTangentArcMagnets reads them by a common index, so an entry missing from one
      // would pair an end with the wrong corner or length.
      _TangentArcRecords._Edges.Append(g);
      _TangentArcRecords._TangentPoints.Append(x);
      _TangentArcRecords._CornerPoints.Append(f._Corner);
      _TangentArcRecords._TangentLengths.push_back(f._Tangent);
      ++made;
      continue;
    }
    visited.insert(g);
    const KELMathPoint corner = f._Corner;
    const double walked = f._Walked + n._Length, tangent = f._Tangent;
    KELVertex* far = n.Other(f._Far);
    enter(n, far, walked, tangent, 1, corner);
  }
  return made;
}

// Starts one walk along each linear edge at the vertex. The whole first edge counts as walked,
// because the arc begins at the vertex itself, and that edge is also the geometry the magnets snap
// to.
int KELZEBGeoCopilot2Ext::ComputeTangentArcExtremitiesFromVertex(const KELListPtrKELZEBGeometry* iFaceEdges,
                                                                 KELZEBGeometry* iVertex) {
  KELVertex* start = iVertex ? iVertex->GetPYLVertex() : nullptr;
  if (!start) return 0;
  KELListPtrKELZEBGeometry edges;
  GetAdjacentLinearEdges(iVertex, edges);
  int made = 0;
  for (int i = 1; i <= edges.Size(); ++i) {
    KELArcEdge e;
    if (!Contains(iFaceEdges, edges[i]) || !e.Read(edges[i]) || !e.Has(start)) continue;
    KELMathPoint corner;
    made += ContinueTangentArcWalk(corner, iFaceEdges, edges[i], edges[i], e.Other(start), e._Length, 0.0, 0);
  }
  return made;
}

int KELZEBGeoCopilot2Ext::ComputeExtremityForTangentArcMagnets() {
  if (!_ArcSet || _ArcCount != 1 || !_ArcGeometries[0]) return 0;
  // Without a pending geometry for this snap type no neighbour is queried.
  if (_PendingAdditions[KELZEBSnapType_ExtremityForTangentArc].Size() == 0) return 0;
  KELZEBGeometry* start = _ArcGeometries[0];
  KELListPtrKELZEBGeometry faces;
  KELZEBGeoIntUtilities::GetCommonPlaneFaces(start, start, faces);
  int made = 0;
  if (IsVertex(start)) {
    for (int i = 1; i <= faces.Size(); ++i) {
      KELListPtrKELZEBGeometry faceEdges;
      GetLinearEdgesOfFace(faces[i], faceEdges);
      made += ComputeTangentArcExtremitiesFromVertex(&faceEdges, start);
    }
    // A vertex with no face found still gets its walk, with the null list that leaves the edges
    // unrestricted.
    if (faces.Size() == 0) made += ComputeTangentArcExtremitiesFromVertex(nullptr, start);
    return made;
  }
  KELArcEdge g1;
  if (!IsLinear(start) || !g1.Read(start)) return 0;
  const KELMathLine line(g1._A, g1._B);
  double t = 0.0;
  line.Project(_ArcPoints[0], &t);
  // The distances from the picked point to the two ends of its edge, each being the tangent length
  // if the corner is at that end. On an edge of length 10 with t = 0.3 they are 3 and 7.
  const double lengths[2] = {t * g1._Length, (1.0 - t) * g1._Length};
  KELVertex* corners[2] = {g1._First, g1._Second};
  KELListPtrKELZEBGeometry around;
  GetAdjacentLinearEdges(start, around);
  // At least one pass, so that an edge without faces is still handled, with edges left null.
  const int passes = faces.Size() > 0 ? faces.Size() : 1;
  for (int p = 1; p <= passes; ++p) {
    KELListPtrKELZEBGeometry faceEdges;
    const KELListPtrKELZEBGeometry* edges = nullptr;
    if (faces.Size() > 0) {
      GetLinearEdgesOfFace(faces[p], faceEdges);
      edges = &faceEdges;
    }
    for (int c = 0; c < 2; ++c) {
      const double d = lengths[c];
      KELMathPoint q;
      if (!GetVertexPoint(corners[c], q)) continue;
      for (int i = 1; i <= around.Size(); ++i) {
        KELZEBGeometry* g = around[i];
        KELArcEdge e;
        if (!IsInDomain(g, true) || !Contains(edges, g) || !e.Read(g) || !e.Has(corners[c])) continue;
        KELVertex* far = e.Other(corners[c]);
        // The neighbour only prolongs the starting edge, so the corner is still ahead. Its length
        // is added to the distance and the walk starts in phase 0.
        if ((g1._Unit ^ e._Unit).GetNorm() < _Epsilon) {
          // The walk writes the last corner back into its argument. A copy keeps q intact for the
          // other neighbours at this end.
          KELMathPoint corner = q;
          made += ContinueTangentArcWalk(corner, edges, start, g, far, d + e._Length, 0.0, 0);
          continue;
        }
        // The corner is here. For d = 3 a neighbour of length 5 holds the end, 3 from the corner.
        // For d = 7 it is too short, and the walk continues past it in phase 1 with 5 covered and
        // 2 to go.
        if (e._Length >= d - _TolConfusion) {
          KELMathPoint x;
          if (!e.PointAt(corners[c], d, _TolConfusion, x) || !IsPointInDomain(x)) continue;
          auto* magnet = new Magnet(this, x);
          magnet->AddSnap(KELZEBSnapType_ExtremityForTangentArc, start);
          AddMagnet(KELPointBucket, magnet);
          _TangentArcRecords._Edges.Append(g);
          _TangentArcRecords._TangentPoints.Append(x);
          _TangentArcRecords._CornerPoints.Append(q);
          _TangentArcRecords._TangentLengths.push_back(d);
          ++made;
        } else {
          KELMathPoint corner = q;
          made += ContinueTangentArcWalk(corner, edges, start, g, far, e._Length, d, 1);
        }
      }
    }
  }
  return made;
}

// ---- LineForTangentArc ----

int KELZEBGeoCopilot2Ext::ComputeLineForTangentArcMagnets() {
  // Works from the records of ComputeExtremityForTangentArcMagnets, which must have been filled
  // for the present first end. If none matches the second end, no line is made.
  if (!_ArcSet || _ArcCount != 2) return 0;
  if (_PendingAdditions[KELZEBSnapType_LineForTangentArc].Size() == 0) return 0;
  KELZEBGeometry* g1 = _ArcGeometries[0];
  KELZEBGeometry* g2 = _ArcGeometries[1];
  if (!g1 || !g2 || g1 == g2) return 0;
  const KELCopilotTangentArcRecords& records = _TangentArcRecords;
  int k = 0;
  KELMathPoint q2;
  // A second end on a vertex is matched by position alone, since the records name edges, not
  // vertices. An end on an edge must match both the recorded edge and the point.
  const bool vertexEnd = IsVertex(g2) && KELZEBGeoIntUtilities::GetMathPoint(g2, q2);
  for (int i = 1; i <= records.Size() && k == 0; ++i) {
    if (vertexEnd) {
      if (records._TangentPoints[i].DistanceTo(q2) <= _TolConfusion) k = i;
    } else if (records._Edges[i] == g2 && records._TangentPoints[i].DistanceTo(_ArcPoints[1]) <= _TolConfusion) {
      k = i;
    }
  }
  if (k == 0) return 0;
  // The foot on each end's geometry; an end on anything else has none and
  // the line would be built from the origin: nothing then.
  KELMathPoint feet[2];
  KELZEBGeometry* ends[2] = {g1, g2};
  for (int i = 0; i < 2; ++i) {
    KELMathPoint a, b;
    if (IsVertex(ends[i])) {
      if (!KELZEBGeoIntUtilities::GetMathPoint(ends[i], feet[i])) return 0;
    } else if (IsLinear(ends[i]) && KELZEBGeoIntUtilities::GetLineExtremities(ends[i], a, b) &&
               a.DistanceTo(b) > 0.0) {
      feet[i] = KELMathLine(a, b).Project(_ArcPoints[i]);
    } else {
      return 0;
    }
  }
  // k counts from 1 as the lists do, while the tangent lengths are in a vector that counts from 0.
  const KELMathPoint& q = records._CornerPoints[k];
  const double l = records._TangentLengths[static_cast<size_t>(k - 1)];
  const KELMathPoint m = feet[0] + 0.5 * (feet[1] - feet[0]);
  const double h = m.DistanceTo(q);
  // In the right triangle of corner, tangent point and arc centre, h is the projection of the
  // tangent length l on the bisector, so the centre lies at l * l / h from the corner. For a right
  // angle with l = 10, h is about 7.07 and rho about 14.14. The other branch avoids dividing by a
  // vanishing h.
  const double rho = h > _Resolution ? l * l / h : l * l;
  double square = rho * rho - l * l;
  // The corner farther from the chord's middle than the tangent length:
  // no fillet, beyond rounding.
  if (square < 0.0) {
    if (-square > _Resolution * l) return 0;
    square = 0.0;
  }
  // The fillet's radius, by Pythagoras from the centre's distance and the tangent length: 10 in
  // the right-angle example.
  const double r = std::sqrt(square);
  const KELMathVector toMiddle = m - q;
  if (!(h > 0.0)) return 0;
  // The arc's middle is the point of the circle nearest the corner, rho - r along the bisector,
  // about 4.14 in the example. Its tangent is parallel to the chord, so the chord gives the line's
  // direction.
  const KELMathPoint s = q + ((rho - r) / h) * toMiddle;
  const KELMathVector chord = feet[1] - feet[0];
  const double length = chord.GetNorm();
  if (!(length > _Resolution)) return 0;
  KELMathPoint a, b;
  if (!ClipLineByDomain(KELMathLine(s, chord * (1.0 / length)), a, b)) return 0;
  auto* magnet = new Magnet(this, a, b, static_cast<unsigned char>(1));
  magnet->AddSnap(KELZEBSnapType_LineForTangentArc, g1);
  AppendMagnet(KELSegmentBucket, magnet);
  return 1;
}

// ---- LineForHalfCircleArc ----

int KELZEBGeoCopilot2Ext::ComputeHalfCircleMagnetsOnPlane(const KELMathVector& iNormal) {
  if (!_ArcSet || _ArcCount != 2) return 0;
  // The two tangents parallel to the chord touch the half circles at half the chord's length from
  // its middle. The normal must be perpendicular to the chord: otherwise the cross product below
  // is shorter than 1 and the lines come too near.
  const KELMathVector d = _ArcPoints[1] - _ArcPoints[0];
  const double length = d.GetNorm();
  if (!(length >= _Resolution) || !(iNormal.GetNorm() > 0.0)) return 0;
  const KELMathVector unit = d * (1.0 / length);
  const KELMathVector normal = iNormal * (1.0 / iNormal.GetNorm());
  const KELMathPoint m = _ArcPoints[0] + 0.5 * d;
  // For ends (0,0,0) and (10,0,0) and normal (0,0,1), w is (0,-5,0), and the half circles' tops
  // are (5,-5,0) and (5,5,0).
  const KELMathVector w = (0.5 * length) * (unit ^ normal);
  int made = 0;
  for (const KELMathPoint& apex : {m + w, m - w}) {
    KELMathPoint a, b;
    // A side whose line misses the domain is skipped without giving up the other.
    if (!ClipLineByDomain(KELMathLine(apex, unit), a, b)) continue;
    auto* magnet = new Magnet(this, a, b, static_cast<unsigned char>(1));
    magnet->AddSnap(KELZEBSnapType_LineForHalfCircleArc, _ArcGeometries[0]);
    AddMagnet(KELSegmentBucket, magnet);
    ++made;
  }
  return made;
}

namespace {
// The viewing direction the half-circle choices compare against: from the
// eye to the target, else to the chord's middle; null without an eye.
KELMathVector KELViewDirection(const KELMathPoint& iEye, const KELMathPoint* iTarget, const KELMathPoint& iMiddle) {
  const KELMathVector v = (iTarget ? *iTarget : iMiddle) - iEye;
  const double norm = v.GetNorm();
  // With a null vector the callers' products are all 0, and their >= comparison then settles on
  // the last direction.
  return norm > 0.0 ? v * (1.0 / norm) : KELMathVector(0, 0, 0);
}
}  // namespace

int KELZEBGeoCopilot2Ext::ComputeHalfCircleMagnetsOnReferencePlanes() {
  if (!_ArcSet || _ArcCount != 2 || _RestrictingPlane._Set) return 0;
  const KELMathVector d = _ArcPoints[1] - _ArcPoints[0];
  const double length = d.GetNorm();
  if (!(length > 0.0)) return 0;
  const KELMathVector unit = d * (1.0 / length);
  // A plane can contain the chord only if its normal is perpendicular to it. For a chord along x,
  // reference directions y and z qualify and x does not.
  std::vector<KELMathVector> perpendicular;
  for (const auto& r : _ReferenceDirections)
    if (r && std::fabs(unit * *r) < _Epsilon) perpendicular.push_back(*r);
  const bool allPlanes = GetDebugSwitches()._HalfCircleAllPlanes;
  if (!allPlanes && _EyeKnown && perpendicular.size() >= 2) {
    const KELMathPoint m = _ArcPoints[0] + 0.5 * d;
    const KELMathVector v = KELViewDirection(_Eye, _TargetGiven ? &_Target : nullptr, m);
    // Takes the plane seen most nearly face on. The absolute value ignores which side the normal
    // points to: products 0.2 and -0.9 select the second. Equal products select the later one.
    size_t best = 0;
    for (size_t i = 1; i < perpendicular.size(); ++i)
      if (std::fabs(perpendicular[i] * v) >= std::fabs(perpendicular[best] * v)) best = i;
    return ComputeHalfCircleMagnetsOnPlane(perpendicular[best]);
  }
  int made = 0;
  for (const KELMathVector& r : perpendicular) made += ComputeHalfCircleMagnetsOnPlane(r);
  return made;
}

int KELZEBGeoCopilot2Ext::ComputeHalfCircleMagnetsOnCommonPlanes() {
  if (!_ArcSet || _ArcCount != 2) return 0;
  KELListPtrKELZEBGeometry faces;
  KELZEBGeoIntUtilities::GetCommonPlaneFaces(_ArcGeometries[0], _ArcGeometries[1], faces);
  std::vector<KELMathVector> normals;
  for (int i = 1; i <= faces.Size(); ++i) {
    KELMathPlane plane;
    if (KELZEBGeoIntUtilities::GetMathPlane(faces[i], plane, nullptr)) normals.push_back(plane.GetNormal());
  }
  // The test is on the faces, not the normals: the reference planes serve only when no common face
  // exists, not when a face's plane could not be read.
  if (faces.Size() == 0) return ComputeHalfCircleMagnetsOnReferencePlanes();
  int made = 0;
  if (GetDebugSwitches()._HalfCircleAllPlanes || !_EyeKnown || normals.size() == 1) {
    for (const KELMathVector& n : normals) made += ComputeHalfCircleMagnetsOnPlane(n);
    return made;
  }
  if (normals.empty()) return 0;
  const KELMathPoint m = _ArcPoints[0] + 0.5 * (_ArcPoints[1] - _ArcPoints[0]);
  const KELMathVector v = KELViewDirection(_Eye, _TargetGiven ? &_Target : nullptr, m);
  size_t best = 0;
  for (size_t i = 1; i < normals.size(); ++i)
    if (std::fabs(normals[i] * v) >= std::fabs(normals[best] * v)) best = i;
  return ComputeHalfCircleMagnetsOnPlane(normals[best]);
}

int KELZEBGeoCopilot2Ext::ComputeLineForHalfCircleArcMagnets() {
  if (!_ArcSet || _ArcCount != 2) return 0;
  if (_PendingAdditions[KELZEBSnapType_LineForHalfCircleArc].Size() == 0) return 0;
  KELZEBGeometry* g1 = _ArcGeometries[0];
  KELZEBGeometry* g2 = _ArcGeometries[1];
  // Vertices and linear edges are treated alike, because the half circle is built on the picked
  // points and not on the cells.
  auto pointLike = [](KELZEBGeometry* g) { return IsVertex(g) || IsLinear(g); };
  auto facePlaneLines = [&](KELZEBGeometry* iFace) {
    KELMathPlane plane;
    if (!KELZEBGeoIntUtilities::GetMathPlane(iFace, plane, nullptr)) return 0;
    return ComputeHalfCircleMagnetsOnPlane(plane.GetNormal());
  };
  if (pointLike(g1)) {
    if (pointLike(g2)) return ComputeHalfCircleMagnetsOnCommonPlanes();
    // An end on a point or edge combined with one on a planar face needs the two cells to be
    // adjacent; the face's own plane then carries the half circles.
    if (IsPlanar(g2) && KELZEBGeoIntUtilities::AdjacentCells(g1, g2)) return facePlaneLines(g2);
    return 0;
  }
  if (IsPlanar(g1)) {
    if (pointLike(g2)) return KELZEBGeoIntUtilities::AdjacentCells(g1, g2) ? facePlaneLines(g1) : 0;
    if (IsPlanar(g2) && g2 == g1) return facePlaneLines(g1);
    return 0;
  }
  // Both ends are free points, so no cell suggests a plane. One free end with one on a cell gives
  // nothing.
  if (!g1 && !g2) return ComputeHalfCircleMagnetsOnReferencePlanes();
  return 0;
}

// ---- AlignedOnArcTangent ----

int KELZEBGeoCopilot2Ext::ComputeAlignedOnArcTangentMagnets(bool iCheck) {
  const KELListPtrKELZEBGeometry candidates = _PendingAdditions[KELZEBSnapType_AlignedOnArcTangent];
  int made = 0;
  for (int k = 1; k <= candidates.Size(); ++k) {
    KELZEBGeometry* g = candidates[k];
    KELMathCircle circle;
    double range[2] = {0.0, 0.0};
    if (!g || !IsInDomain(g, iCheck) || !PassScreenLengthFilter(g) ||
        !KELZEBGeoIntUtilities::GetMathCircle(g, circle, range))
      continue;
    const KELMathPoint ends[2] = {circle.EvalPoint(range[0]), circle.EvalPoint(range[1])};
    KELMathVector u, v;
    circle.GetDirections(u, v);
    const KELMathVector normal = u ^ v;
    // The ends of a full circle coincide, and the second tangent would repeat the first. Squared
    // distance is compared with the squared tolerance.
    const bool full = ends[0].SquareDistanceTo(ends[1]) < _TolConfusion2;
    for (int i = 0; i < (full ? 1 : 2); ++i) {
      // The tangent is perpendicular to both the normal and the radius. With normal (0,0,1) and an
      // end at (5,0,0) from the centre it is (0,5,0); its length is that of the radius, not 1.
      const KELMathVector t = normal ^ (ends[i] - circle.GetCenter());
      // A circle of zero radius has no tangent direction to build a line from.
      if (!(t.GetNorm() > 0.0)) continue;
      KELMathPoint a, b;
      if (!ClipLineByDomain(KELMathLine(ends[i], t), a, b)) continue;
      auto* magnet = new Magnet(this, a, b, static_cast<unsigned char>(1));
      magnet->AddSnap(KELZEBSnapType_AlignedOnArcTangent, g);
      AppendMagnet(KELSegmentBucket, magnet);
      ++made;
    }
  }
  return made;
}
