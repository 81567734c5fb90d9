// The view domain of the snapping assistant: the six planes of the view box,
// the screen plane and thresholds, and the tests of points, segments and
// cells against them and against the restricting plane and extrusion.
#include <algorithm>
#include <cmath>
#include <vector>

#include "KELBodyMeasures.h"
#include "KELCastByCode.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELMathCircle.h"
#include "KELMathConstants.h"
#include "KELMathLine.h"
#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELVertex.h"
#include "KELZEBGeoCopilot2Ext.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"

namespace {
// Shares of the distance between the corners c1 and c2 below which a cell
// and an edge are too small on screen.
constexpr double KELCellThresholdFactor = 0.02;
// Example: with corners c1 and c2 200 apart, SetDomain derives a cell threshold of 4 and an edge
// threshold of 2. A straight edge 3 long is then dropped while its vertices stay; one 1 long also
// gets its vertices recorded as too small.
constexpr double KELEdgeThresholdFactor = 0.01;
// Tolerance factor of the eye point computation: the two side lines of a
// frustum drawn by the host meet only roughly.
constexpr double KELEyeToleranceFactor = 100.0;
constexpr int KELCornerCount = 8;
// A loop of edges, as the modeller's domain dimension tells it.
constexpr short KELEdgeLoopDimension = 1;

// A NaN coordinate must be stopped at the entrance: comparisons with it are false, so the
// half-space tests below would count such a point as inside.
bool KELAllFinite(const KELMathPoint& iP) {
  return std::isfinite(iP.GetX()) && std::isfinite(iP.GetY()) && std::isfinite(iP.GetZ());
}
}  // namespace

// Returns false for a null vertex, or when its point is of another kind or has no coordinates;
// oPoint is to be read only on true.
bool KELZEBGeoCopilot2Ext::GetVertexPoint(const KELVertex* iVertex, KELMathPoint& oPoint) {
  const KELPoint* point = iVertex ? KELCastByCode::As<KELPoint>(iVertex->GetPoint()) : nullptr;
  return point && point->GetMathPoint(oPoint);
}

// ---- set-up ----

void KELZEBGeoCopilot2Ext::SetDomain(const KELListValKELMathPoint* iCorners, const KELMathPoint* iEye,
                                     const KELMathPoint* iTarget) {
  // Corners, eye and target are all checked before any member is written, so a rejected call
  // leaves the previous view whole.
  if (iCorners)
    for (int i = 1; i <= iCorners->Size(); ++i)
      if (!KELAllFinite((*iCorners)[i])) return KELPYLNULL(), void();
  if ((iEye && !KELAllFinite(*iEye)) || (iTarget && !KELAllFinite(*iTarget))) return KELPYLNULL(), void();

  // An alias, not a copy: after the loop below it reads the new corners, and without a new box the
  // ones held before.
  const KELMathPoint* c = _Corners;
  // Any other list size, or no list, switches the domain off.
  if (iCorners && iCorners->Size() == KELCornerCount) {
    for (int i = 0; i < KELCornerCount; ++i) _Corners[i] = (*iCorners)[i + 1];
    _DomainSet = true;
    _DomainChanged = true;
    _PlaneOrigins[0] = c[4];
    // The normals point into the box, which the sign tests rely on. They are not normalised, so
    // products with them give a side, not a distance. Example: c4 (0,0,0), c5 (1,0,0), c7 (0,1,0),
    // c0 (0,0,-1) give (0,1,0) here, towards c7. Corners in the mirrored order would turn the
    // normals outwards.
    _PlaneNormals[0] = (c[5] - c[4]) ^ (c[0] - c[4]);
    _PlaneOrigins[1] = c[7];
    _PlaneNormals[1] = (c[3] - c[7]) ^ (c[6] - c[7]);
    _PlaneOrigins[2] = c[5];
    _PlaneNormals[2] = (c[6] - c[5]) ^ (c[1] - c[5]);
    _PlaneOrigins[3] = c[4];
    _PlaneNormals[3] = (c[0] - c[4]) ^ (c[7] - c[4]);
    _PlaneOrigins[4] = c[0];
    // The planes through c0 and c4 share one direction with opposite signs, so the corner faces
    // 0-3 and 4-7 are taken as parallel.
    _PlaneNormals[4] = (c[5] - c[4]) ^ (c[7] - c[4]);
    _PlaneOrigins[5] = c[4];
    _PlaneNormals[5] = -_PlaneNormals[4];
  } else if (_DomainSet) {
    // Clearing a domain that is already off does not report a change.
    _DomainSet = false;
    _DomainChanged = true;
  }

  // Given and known are kept apart: the eye may become known below by computation, while the
  // perpendicular builder trusts a view direction only when eye and target were both passed in.
  _EyeGiven = iEye != nullptr;
  if (iEye) _Eye = *iEye;
  _TargetGiven = iTarget != nullptr;
  if (iTarget) _Target = *iTarget;
  _EyeKnown = _EyeGiven;
  if (!iEye && _DomainSet) {
    // The apex of a frustum; a parallel box has none and is projected
    // orthogonally.
    const KELMathLine first(c[4], c[0]), second(c[5], c[1]);
    double w1 = 0.0, w2 = 0.0;
    // The ranges are unbounded because the apex lies outside the edges c4-c0 and c5-c1 themselves.
    // A result other than one intersection, as for parallel sides, leaves the eye unknown.
    if (first.Intersect(second, -KELMathInfinite, KELMathInfinite, -KELMathInfinite, KELMathInfinite,
                        KELEyeToleranceFactor * _TolConfusion, w1, w2) == 1) {
      _Eye = first.EvalPoint(w1);
      _EyeKnown = true;
    }
  }
  if (_DomainSet) {
    // The screen plane passes through c0 and is spanned by the edges leaving c4, so it is parallel
    // to both corner faces.
    const KELMathVector u = c[5] - c[4], v = c[7] - c[4];
    // Degenerate corners keep the last screen plane rather than raise.
    if ((u ^ v).GetSquareNorm() > 0.0) _ScreenPlane.Set(c[0], u, v);
  }
  // A negative threshold means there is none; PassScreenLengthFilter then lets everything through.
  _CellThreshold = _EdgeThreshold = -1.0;
  if (_DomainSet) {
    const double d = c[1].DistanceTo(c[2]);
    _CellThreshold = KELCellThresholdFactor * d;
    _EdgeThreshold = KELEdgeThresholdFactor * d;
  }
  _ViewCentre = KELMathPoint((c[0].GetX() + c[1].GetX() + c[2].GetX() + c[3].GetX()) / 4.0,
                             (c[0].GetY() + c[1].GetY() + c[2].GetY() + c[3].GetY()) / 4.0,
                             (c[0].GetZ() + c[1].GetZ() + c[2].GetZ() + c[3].GetZ()) / 4.0);
}

// ---- points and segments ----

bool KELZEBGeoCopilot2Ext::IsPointInDomain(const KELMathPoint& iPoint) const {
  if (!_DomainSet) return true;
  // A point exactly on a plane gives a product of 0 and counts as inside.
  for (int i = 0; i < 6; ++i)
    if ((iPoint - _PlaneOrigins[i]) * _PlaneNormals[i] < 0.0) return false;
  return true;
}

// A segment is refused only when both ends lie behind the same plane, so one passing just outside
// an edge of the box can be accepted. Example: for a box from 0 to 10 in x and y, (-3,9) to (2,14)
// stays outside, yet its ends fail different planes and the answer is true.
bool KELZEBGeoCopilot2Ext::IsSegmentInDomain(const KELMathPoint& iA, const KELMathPoint& iB) const {
  if (!_DomainSet) return true;
  for (int i = 0; i < 6; ++i)
    if ((iA - _PlaneOrigins[i]) * _PlaneNormals[i] < 0.0 && (iB - _PlaneOrigins[i]) * _PlaneNormals[i] < 0.0)
      return false;
  return true;
}

// Collects the start point of each edge in the direction the loop runs, so n edges give n points
// and the closing point is not repeated. After a false result oPoints may be partly filled;
// oHasLoop tells a missing loop from an unreadable one.
bool KELZEBGeoCopilot2Ext::GetFirstLoopPoints(KELFace* iFace, std::vector<KELMathPoint>& oPoints, bool* oHasLoop) {
  oPoints.clear();
  KELDomain* loop = iFace && iFace->GetNbLoops() > 0 ? iFace->GetLoop(1) : nullptr;
  if (oHasLoop) *oHasLoop = loop != nullptr;
  if (!loop) return false;
  for (int i = 1; i <= loop->GetNbCells(); ++i) {
    short orientation = KELOrientationPlus;
    const KELEdge* edge = KELCastByCode::As<KELEdge>(loop->GetCell(i, &orientation));
    if (!edge) return false;
    KELMathPoint point;
    // On an edge run backwards the loop enters at the edge's end vertex.
    if (!GetVertexPoint(orientation == KELOrientationMinus ? edge->GetEndVertex() : edge->GetStartVertex(), point))
      return false;
    oPoints.push_back(point);
  }
  return true;
}

bool KELZEBGeoCopilot2Ext::IsInDomain(KELZEBGeometry* iGeometry, bool iCheck) const {
  if (!iCheck) return true;
  if (!iGeometry || !iGeometry->GetPYLGeometry()) return false;
  if (KELVertex* vertex = iGeometry->GetPYLVertex()) {
    KELMathPoint point;
    return GetVertexPoint(vertex, point) && IsPointInDomain(point);
  }
  if (KELEdge* edge = iGeometry->GetPYLEdge()) {
    // The ends of a curved edge do not bound it, so it is accepted without a test; non-planar
    // faces and curved boundaries below are treated alike.
    if (!KELZEBGeoIntUtilities::IsLinearEdge(edge)) return true;
    KELMathPoint a, b;
    if (!GetVertexPoint(edge->GetStartVertex(), a) || !GetVertexPoint(edge->GetEndVertex(), b)) return false;
    return IsSegmentInDomain(a, b);
  }
  if (KELFace* face = iGeometry->GetPYLFace()) {
    if (!KELZEBGeoIntUtilities::IsPlanarFace(iGeometry)) return true;
    KELDomain* loop = face->GetNbLoops() > 0 ? face->GetLoop(1) : nullptr;
    if (!loop) return false;
    if (loop->GetDimension() != KELEdgeLoopDimension) return true;
    for (int i = 1; i <= loop->GetNbCells(); ++i)
      if (!KELZEBGeoIntUtilities::IsLinearEdge(KELCastByCode::As<KELEdge>(loop->GetCell(i)))) return true;
    std::vector<KELMathPoint> points;
    if (!GetFirstLoopPoints(face, points, nullptr) || points.empty()) return false;
    // The face is sampled by segments fanning out from its first loop point, and one accepted
    // segment is enough. A loop with a single point has no segment and is refused.
    for (size_t j = 1; j < points.size(); ++j)
      if (IsSegmentInDomain(points[0], points[j])) return true;
    return false;
  }
  return false;
}

// ---- clipping and projection ----

bool KELZEBGeoCopilot2Ext::ClipLineByDomain(const KELMathLine& iLine, KELMathPoint& oA, KELMathPoint& oB) const {
  // Without a domain there is nothing to clip against, so MakeLineMagnet builds no line either.
  if (!_DomainSet) return false;
  const KELMathPoint* c = _Corners;
  // Three corners for each side of the box. The planes are unbounded, so a crossing may lie
  // outside the box and has to be sorted out below.
  const int faces[6][3] = {{0, 1, 2}, {1, 5, 4}, {5, 6, 2}, {7, 6, 2}, {3, 7, 4}, {4, 5, 6}};
  std::vector<double> params;
  for (const auto& face : faces) {
    const KELMathPoint &p1 = c[face[0]], &p2 = c[face[1]], &p3 = c[face[2]];
    // Coincident or aligned corners bound nothing.
    if (((p2 - p1) ^ (p3 - p1)).GetSquareNorm() <= 0.0) continue;
    const KELMathPlane plane(p1, p2, p3);
    double w = 0.0, u = 0.0, v = 0.0;
    if (plane.Intersect(iLine, w, u, v, _TolConfusion) == KELMathPlaneOneIntersection) params.push_back(w);
  }
  // With the line's origin inside the convex box, the nearest crossing on either side bounds the
  // piece. Example: parameters -3, -1, 2, 7 give -1 to 2.
  if (IsPointInDomain(iLine.EvalPoint(0.0))) {
    bool hasLow = false, hasHigh = false;
    double low = 0.0, high = 0.0;
    for (double w : params) {
      if (w <= 0.0 && (!hasLow || w > low)) low = w, hasLow = true;
      if (w > 0.0 && (!hasHigh || w < high)) high = w, hasHigh = true;
    }
    if (!hasLow || !hasHigh) return false;
    oA = iLine.EvalPoint(low);
    oB = iLine.EvalPoint(high);
    // The ends are written before this test, so callers may use them only on true.
    return oA.SquareDistanceTo(oB) > _TolConfusion2;
  }
  if (params.size() < 2) return false;
  std::sort(params.begin(), params.end());
  for (size_t i = 0; i + 1 < params.size(); ++i) {
    // With the origin outside, the midpoint of two neighbouring crossings tells whether the
    // stretch between them is inside. Example: crossings 2, 4, 6, 9 with the box from 4 to 6 are
    // tried at 3, then at 5, which succeeds.
    if (!IsPointInDomain(iLine.EvalPoint((params[i] + params[i + 1]) / 2.0))) continue;
    const KELMathPoint a = iLine.EvalPoint(params[i]), b = iLine.EvalPoint(params[i + 1]);
    // Nearly equal crossings, as where the line meets an edge of the box, give a piece without
    // length; the search goes on.
    if (a.SquareDistanceTo(b) > _TolConfusion2) {
      oA = a;
      oB = b;
      return true;
    }
  }
  return false;
}

void KELZEBGeoCopilot2Ext::ProjectOnScreenPlane(const KELMathPoint& iPoint, KELMathPoint& oPoint) const {
  if (!_EyeKnown) {
    oPoint = _ScreenPlane.Project(iPoint);
    return;
  }
  // Central projection along the ray from the eye. If the ray does not cross the plane in one
  // point, oPoint keeps the caller's value.
  const KELMathLine ray(_Eye, iPoint);
  double w = 0.0, u = 0.0, v = 0.0;
  if (_ScreenPlane.Intersect(ray, w, u, v, _TolConfusion) == KELMathPlaneOneIntersection)
    oPoint = _ScreenPlane.EvalPoint(u, v);
}

// ---- screen-length filter ----

bool KELZEBGeoCopilot2Ext::GetCellBox(KELZEBGeometry* iGeometry, KELMathBox& oBox) {
  KELGeometry* cell = iGeometry->GetPYLGeometry();
  // Boxes are cached by persistent tag, so a cell is measured once. A failed measure is not stored
  // and is tried again on the next call. The geometry must be non-null; callers test that first.
  const int tag = cell->GetPersistentTag();
  auto found = _CellBoxes.find(tag);
  if (found == _CellBoxes.end()) {
    KELMathBox box;
    if (!KELBodyMeasures::AddBoundingBox(cell, box) || box.IsEmpty()) return false;
    found = _CellBoxes.emplace(tag, box).first;
  }
  oBox = found->second;
  return true;
}

bool KELZEBGeoCopilot2Ext::PassScreenLengthFilter(KELZEBGeometry* iGeometry) {
  if (!_ScreenLengthOptimization || _CellThreshold < 0.0) return true;
  if (!iGeometry || !iGeometry->GetPYLGeometry()) return false;
  KELEdge* edge = iGeometry->GetPYLEdge();
  if (!edge && !iGeometry->GetPYLFace()) {
    KELVertex* vertex = iGeometry->GetPYLVertex();
    // A vertex is dropped only if a short edge recorded it earlier, so edges have to pass through
    // this filter before their vertices.
    return !vertex || _ShortEdgeVertices.Locate(vertex, 1) == 0;
  }
  double l1 = 0.0, l2 = 0.0;
  KELMathPoint a, b;
  if (KELZEBGeoIntUtilities::GetLineExtremities(iGeometry, a, b)) {
    KELMathPoint pa, pb;
    ProjectOnScreenPlane(a, pa);
    ProjectOnScreenPlane(b, pb);
    l1 = pa.DistanceTo(pb);
  } else {
    KELMathBox box;
    // A cell whose size cannot be read is not dropped on a guess.
    if (!GetCellBox(iGeometry, box)) return true;
    // Two opposite diagonals of the box are projected because one may point along the view.
    // Example: for a cube of side 10 seen orthogonally along (1,1,1), the first shrinks to 0 and
    // the second still measures about 16.3.
    const KELMathPoint low = box.GetLow(), high = box.GetHigh();
    KELMathPoint p0, p1, p2, p3;
    ProjectOnScreenPlane(low, p0);
    ProjectOnScreenPlane(high, p1);
    ProjectOnScreenPlane(KELMathPoint(high.GetX(), low.GetY(), low.GetZ()), p2);
    ProjectOnScreenPlane(KELMathPoint(low.GetX(), high.GetY(), high.GetZ()), p3);
    l1 = p0.DistanceTo(p1);
    l2 = p2.DistanceTo(p3);
  }
  if (edge && _EdgeThreshold >= 0.0 && l1 < _EdgeThreshold) {
    _ShortEdgeVertices.Append(edge->GetStartVertex());
    _ShortEdgeVertices.Append(edge->GetEndVertex());
  }
  return std::max(l1, l2) >= _CellThreshold;
}

// ---- restricting plane and extrusion ----

bool KELZEBGeoCopilot2Ext::IsParallelToRestrictingPlane(const KELMathVector& iVector) const {
  if (!_RestrictingPlane._Set) return true;
  // Dividing by the length would give the sine of the angle to the plane; multiplying the
  // tolerance instead avoids a division, and the strict test refuses a null vector.
  return std::fabs(iVector * _RestrictingPlane._Value.GetNormal()) < _TolAngle * iVector.GetNorm();
}

bool KELZEBGeoCopilot2Ext::IsCurveOnRestrictingPlane(KELEdge* iEdge) const {
  if (!_RestrictingPlane._Set) return true;
  if (!iEdge) return false;
  const KELMathPlane& plane = _RestrictingPlane._Value;
  // Two ends on the plane are enough for a straight edge. Of the other curves, only circles can
  // qualify.
  if (KELZEBGeoIntUtilities::IsLinearEdge(iEdge)) {
    KELMathPoint a, b;
    return GetVertexPoint(iEdge->GetStartVertex(), a) && GetVertexPoint(iEdge->GetEndVertex(), b) &&
           plane.DistanceTo(a) < _TolConfusion && plane.DistanceTo(b) < _TolConfusion;
  }
  KELMathCircle circle;
  if (!KELZEBGeoIntUtilities::GetMathCircle(iEdge, circle, nullptr)) return false;
  KELMathVector u, v;
  circle.GetDirections(u, v);
  // Both directions are needed: a circle tilted about one of them still has that one parallel to
  // the plane.
  return plane.DistanceTo(circle.GetCenter()) < _TolConfusion && IsParallelToRestrictingPlane(u) &&
         IsParallelToRestrictingPlane(v);
}

bool KELZEBGeoCopilot2Ext::IsCompatibleWithExtrudeDirection(KELZEBGeometry* iGeometry) const {
  if (!_ExtrudeDirection._Set) return true;
  const KELMathVector& e = _ExtrudeDirection._Value;
  KELMathLine line;
  if (KELZEBGeoIntUtilities::GetMathLine(iGeometry, line)) {
    KELMathDirection direction;
    line.GetDirection(direction);
    // A line fits when it is perpendicular to the extrusion, a plane below when its normal runs
    // along it. Other geometry is not restricted.
    return std::fabs(direction * e) <= _TolAngle;
  }
  KELMathPlane plane;
  if (KELZEBGeoIntUtilities::IsPlanarFace(iGeometry) && KELZEBGeoIntUtilities::GetMathPlane(iGeometry, plane, nullptr))
    return (plane.GetNormal() ^ e).GetNorm() <= _TolAngle;
  return true;
}
