// The direction and line builders of the snapping assistant: infinite lines
// through the previous point, the reference point or a computed point, each
// clipped to the view domain, and the common tangents of two circles.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "KELCell.h"
#include "KELEdge.h"
#include "KELMathBox.h"
#include "KELMathCircle.h"
#include "KELMathLine.h"
#include "KELMathLine2D.h"
#include "KELMathPoint2D.h"
#include "KELSurParam.h"
#include "KELZEBGeoCopilot2Ext.h"
#include "KELZEBGeoCopilot2MagnetImp.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

namespace {
using Magnet = KELZEBGeoCopilot2MagnetImp;

// These numbers have to agree with BucketOfMagnet, which files intersection results as 0 for
// points, 1 for segments, 5 for UV segments, 6 for circles and 7 for point lists.
constexpr int KELPointBucket = 0;
constexpr int KELSegmentBucket = 1;
constexpr int KELUVSegmentBucket = 5;
constexpr int KELCircleBucket = 6;
constexpr int KELPointListBucket = 7;

// Gives -1 for null and for geometry without a cell, so the builders' comparison with 0 or 1 also
// serves as their null test and must come before they use the pointer.
int DimensionOf(KELZEBGeometry* iGeometry) {
  KELCell* cell = iGeometry ? iGeometry->GetPYLCell() : nullptr;
  return cell ? cell->GetDimension() : -1;
}

// The line of a linear edge; false for any other cell.
bool EdgeLine(KELZEBGeometry* iGeometry, KELMathLine& oLine) {
  // The dimension is tested first to keep null and non-edges away from the later calls; the last
  // test refuses a line without direction.
  return DimensionOf(iGeometry) == 1 && KELZEBGeoIntUtilities::IsLinearEdge(iGeometry) &&
         KELZEBGeoIntUtilities::GetMathLine(iGeometry, oLine) && oLine.GetDirection().GetSquareNorm() > 0.0;
}

// The steady clock never runs backwards, so a change of the system time cannot disturb the poll
// intervals.
long long KELNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

KELMathVector Unit(const KELMathVector& iVector) {
  KELMathVector unit = iVector;
  unit.Normalize();
  return unit;
}
}  // namespace

// ---- support ----

bool KELZEBGeoCopilot2Ext::IsPreviousPointOnPlane() const {
  // Since this is false without a previous point, builders that call it first may read the point's
  // value without testing again.
  if (!_PreviousPoint._Set) return false;
  return !_RestrictingPlane._Set || _RestrictingPlane._Value.DistanceTo(_PreviousPoint._Value) < _TolConfusion;
}

// Called at the start of a builder that polls by time: the first poll then comes a full interval
// after the loop began, and an interruption noted by an earlier builder is cleared.
void KELZEBGeoCopilot2Ext::StartBuilderLoop() {
  _BuilderInterrupted = false;
  _LastBuilderPoll = KELNow();
}

bool KELZEBGeoCopilot2Ext::TimePollInterrupted() {
  // A negative interval switches these polls off.
  if (_TimePollNanoseconds < 0 || !_Interrupt) return false;
  const long long now = KELNow();
  // Keeps the host from being asked for every candidate. Example: with an interval of 50 ms, a
  // call 30 ms after the start returns at once, one at 60 ms polls, and the next poll cannot come
  // before 110 ms.
  if (now - _LastBuilderPoll < _TimePollNanoseconds) return false;
  _LastBuilderPoll = now;
  return PollInterrupt();
}

// Splits a builder's list at an interruption: the first iDone entries join the type's candidates,
// the others stay pending for the next run. Example: five entries with iDone 2 move 1 and 2 and
// keep 3 to 5.
void KELZEBGeoCopilot2Ext::KeepRestPending(int iType, const KELListPtrKELZEBGeometry& iCopy, int iDone) {
  const size_t t = static_cast<size_t>(iType);
  KELListPtrKELZEBGeometry rest;
  for (int i = 1; i <= iCopy.Size(); ++i) (i <= iDone ? _Candidates[t] : rest).Append(iCopy[i]);
  // The pending list is replaced, not extended; otherwise entries already handled would be built a
  // second time.
  _PendingAdditions[t] = rest;
  _BuilderInterrupted = true;
}

// Returns null when the direction is null or the line has no usable piece inside the domain. A
// returned magnet has no snap and is in no bucket yet: the caller must add both.
KELZEBGeoCopilot2MagnetImp* KELZEBGeoCopilot2Ext::MakeLineMagnet(const KELMathPoint& iOrigin,
                                                                 const KELMathVector& iDirection) {
  // Written as a negation so that a NaN length is refused as well.
  if (!(iDirection.GetSquareNorm() > 0.0)) return nullptr;
  KELMathPoint a, b;
  if (!ClipLineByDomain(KELMathLine(iOrigin, iDirection), a, b)) return nullptr;
  return new Magnet(this, a, b, static_cast<unsigned char>(1));
}

// ---- reference directions ----

int KELZEBGeoCopilot2Ext::ComputeReferenceDirectionMagnets() {
  _BuilderInterrupted = false;
  const auto type = KELZEBSnapType_ReferenceDirection;
  // Here the pending list acts as a request: its size is tested, but the directions come from the
  // reference direction members.
  if (!_PreviousPoint._Set || _RectangleMode || _PendingAdditions[type].Size() == 0) return 0;
  if (!IsPreviousPointOnPlane()) return 0;
  const KELMathPoint& p = _PreviousPoint._Value;
  int made = 0;
  if (_RestrictingPlane._Set) {
    const KELMathPlane& plane = _RestrictingPlane._Value;
    for (const auto& held : _ReferenceDirections2D) {
      if (!held) continue;
      // Subtracting the image of (0,0) removes the plane's origin and leaves a pure direction.
      // Example: the held pair (3,4) becomes three times the plane's first direction plus four
      // times its second.
      const KELMathVector d = plane.EvalPoint(held->GetX(), held->GetY()) - plane.EvalPoint(0.0, 0.0);
      Magnet* magnet = MakeLineMagnet(p, d);
      if (!magnet) continue;
      magnet->AddSnap(type, *held);
      AppendMagnet(KELSegmentBucket, magnet);
      ++made;
    }
    // Under a restricting plane only the planar directions are used; the spatial ones below could
    // leave the plane.
    return made;
  }
  for (const auto& held : _ReferenceDirections) {
    if (!held) continue;
    Magnet* magnet = MakeLineMagnet(p, KELMathVector(*held));
    if (!magnet) continue;
    magnet->AddSnap(type, *held);
    AppendMagnet(KELSegmentBucket, magnet);
    ++made;
  }
  return made;
}

int KELZEBGeoCopilot2Ext::ComputeReferenceDirectionUVMagnets() {
  _BuilderInterrupted = false;
  const auto type = KELZEBSnapType_ReferenceDirectionUV;
  // UV lines are drawn on a face, so this builder needs one, and it makes nothing while a
  // restricting plane is set.
  if (!_PreviousPoint._Set || !_UVFace._Set || !_UVFace._Value || _RectangleMode || _RestrictingPlane._Set ||
      _PendingAdditions[type].Size() == 0)
    return 0;
  KELSurParam param;
  // The parameters of the projected previous point become the origin of the UV lines; if the
  // projection fails there is nothing to build.
  if (!ProjectPointOnFace(_PreviousPoint._Value, _UVFace._Value, &param, true)) return 0;
  double u = 0.0, v = 0.0;
  param.GetParams(u, v);
  int made = 0;
  for (const auto& held : _ReferenceDirectionsUV) {
    if (!held) continue;
    KELListValKELMathPoint2D pieces;
    ClipUVLineToFace(KELMathLine2D(KELMathPoint2D(u, v), *held), pieces);
    // The points come in pairs, one pair for each piece of the line on the face. Example: four
    // points make the segments 1-2 and 3-4. A last point without a partner is ignored.
    for (int i = 1; i + 1 <= pieces.Size(); i += 2) {
      auto* magnet = new Magnet(this, pieces[i], pieces[i + 1], _UVFace._Value);
      magnet->AddSnap(type, *held);
      AddMagnet(KELUVSegmentBucket, magnet);
      ++made;
    }
  }
  return made;
}

// ---- parallels ----

int KELZEBGeoCopilot2Ext::ComputeParallelEdgeDirectionMagnets() {
  StartBuilderLoop();
  if (!IsPreviousPointOnPlane()) return 0;
  // Copies are walked because KeepRestPending rewrites the pending lists themselves.
  const KELListPtrKELZEBGeometry plain = _PendingAdditions[KELZEBSnapType_ParallelEdgeDirection];
  const KELListPtrKELZEBGeometry twin = _PendingAdditions[KELZEBSnapType_ParallelEdgeOnDemandDirection];
  // One counter runs through both lists, the plain candidates first and the on-demand ones after
  // them.
  const int count = plain.Size() + twin.Size();
  int made = 0;
  for (int k = 1; k <= count; ++k) {
    if (TimePollInterrupted()) {
      // At step k, k - 1 candidates are finished, and this count is shared out between the lists.
      // Example: with 3 plain and 4 on-demand entries and k = 6, all 3 plain and 2 on-demand ones
      // are done; with k = 2 it is 1 and 0.
      KeepRestPending(KELZEBSnapType_ParallelEdgeDirection, plain, std::min(k - 1, plain.Size()));
      KeepRestPending(KELZEBSnapType_ParallelEdgeOnDemandDirection, twin, std::max(0, k - 1 - plain.Size()));
      return made;
    }
    const bool isPlain = k <= plain.Size();
    KELZEBGeometry* g = isPlain ? plain[k] : twin[k - plain.Size()];
    KELMathLine line;
    // The dimension test comes first because it also refuses a null candidate, which the later
    // calls would dereference.
    if (DimensionOf(g) != 1 || !IsInDomain(g, true) || !IsCurveOnRestrictingPlane(g->GetPYLEdge()) ||
        !EdgeLine(g, line))
      continue;
    // The on-demand twin is wanted however small it looks.
    if (isPlain && !PassScreenLengthFilter(g)) continue;
    Magnet* magnet = MakeLineMagnet(_PreviousPoint._Value, line.GetDirection());
    if (!magnet) continue;
    magnet->AddSnap(isPlain ? KELZEBSnapType_ParallelEdgeDirection : KELZEBSnapType_ParallelEdgeOnDemandDirection, g);
    AddMagnet(KELSegmentBucket, magnet);
    ++made;
  }
  return made;
}

int KELZEBGeoCopilot2Ext::ComputeParallelAxisDirectionMagnets() {
  const auto type = KELZEBSnapType_ParallelAxisDirection;
  StartBuilderLoop();
  // Axis parallels are built in free space only, so the test on the previous point stands alone
  // here, without the plane.
  if (!_PreviousPoint._Set || _RestrictingPlane._Set) return 0;
  const KELListPtrKELZEBGeometry candidates = _PendingAdditions[type];
  int made = 0;
  for (int k = 1; k <= candidates.Size(); ++k) {
    if (TimePollInterrupted()) {
      KeepRestPending(type, candidates, k - 1);
      return made;
    }
    KELZEBGeometry* g = candidates[k];
    KELMathLine axis;
    // The null test and the axis test precede the size filter, so geometry without an axis costs
    // no projection.
    if (!g || !GetAxisLine(g, axis) || !IsInDomain(g, true) || !PassScreenLengthFilter(g)) continue;
    Magnet* magnet = MakeLineMagnet(_PreviousPoint._Value, axis.GetDirection());
    if (!magnet) continue;
    magnet->AddSnap(type, g);
    AddMagnet(KELSegmentBucket, magnet);
    ++made;
  }
  return made;
}

// ---- perpendiculars ----

int KELZEBGeoCopilot2Ext::ComputePerpendicularEdgeDirectionMagnets(KELZEBSnapType iType,
                                                                   const KELListPtrKELZEBGeometry& iCandidates,
                                                                   const KELMathPoint& iOrigin) {
  StartBuilderLoop();
  // The argument may be the pending list itself, which KeepRestPending rewrites, so a copy is
  // walked.
  const KELListPtrKELZEBGeometry candidates = iCandidates;
  // Only the pipeline's own list is split on an interrupt.
  const bool pending = &iCandidates == &_PendingAdditions[static_cast<size_t>(iType)];
  int made = 0;
  for (int k = 1; k <= candidates.Size(); ++k) {
    if (TimePollInterrupted()) {
      if (pending) KeepRestPending(iType, candidates, k - 1);
      _BuilderInterrupted = true;
      return made;
    }
    KELZEBGeometry* g = candidates[k];
    KELMathLine line;
    if (DimensionOf(g) != 1 || !IsInDomain(g, true)) continue;
    // A restricting plane settles in which plane the perpendicular lies. Without one, the plane
    // has to come from the faces at the edge or from the reference directions.
    if (_RestrictingPlane._Set) {
      if (!IsCurveOnRestrictingPlane(g->GetPYLEdge()) || !EdgeLine(g, line) || !PassScreenLengthFilter(g)) continue;
      made += ComputePerpendicularInPlaneMagnet(iType, _RestrictingPlane._Value, line, g, iOrigin);
      continue;
    }
    if (!EdgeLine(g, line) || !PassScreenLengthFilter(g)) continue;
    KELListPtrKELZEBGeometry faces;
    KELZEBGeoIntUtilities::GetCommonPlaneFaces(g, g, faces);
    if (faces.Size() == 0) {
      made += ComputePerpendicularToReferenceMagnet(iType, line, g, iOrigin);
      continue;
    }
    // An eye computed from the frustum does not count here: both points must have been passed to
    // SetDomain.
    const bool viewGiven = _EyeGiven && _TargetGiven;
    // Several faces and no view to choose by: no guess.
    if (faces.Size() > 1 && !viewGiven) continue;
    KELMathVector view(0.0, 0.0, 0.0);
    if (viewGiven) view = _Target - _Eye;
    // Eye and target at the same place give no view direction. A single face can still be used,
    // since it needs no comparison.
    if (view.GetSquareNorm() > 0.0) view.Normalize();
    else if (faces.Size() > 1) continue;
    KELMathPlane chosen;
    bool found = false;
    // Starting below zero lets a face seen edge-on, with a product of 0, still be chosen when
    // there is no better one.
    double best = -1.0;
    for (int i = 1; i <= faces.Size(); ++i) {
      KELMathPlane plane;
      if (!faces[i] || !KELZEBGeoIntUtilities::GetMathPlane(faces[i], plane, nullptr)) continue;
      // A later face wins a tie.
      const double facing = std::fabs(KELMathVector(plane.GetNormal()) * view);
      // The face turned most squarely to the view wins, whichever way its normal points. Example:
      // products 0.2, 0.9, 0.9 choose the third face.
      if (facing >= best) {
        best = facing;
        chosen = plane;
        found = true;
      }
    }
    if (found) made += ComputePerpendicularInPlaneMagnet(iType, chosen, line, g, iOrigin);
  }
  return made;
}

int KELZEBGeoCopilot2Ext::ComputePerpendicularInPlaneMagnet(KELZEBSnapType iType, const KELMathPlane& iPlane,
                                                            const KELMathLine& iLine, KELZEBGeometry* iCandidate,
                                                            const KELMathPoint& iOrigin) {
  // The product of normal and line direction lies in the plane and is perpendicular to the line.
  // Example: normal (0,0,1) and line (1,0,0) give (0,1,0).
  KELMathVector w = KELMathVector(iPlane.GetNormal()) ^ Unit(iLine.GetDirection());
  if (w.GetSquareNorm() > 0.0) w.Normalize();
  else w = KELMathVector(1.0, 0.0, 0.0);
  Magnet* magnet = MakeLineMagnet(iOrigin, w);
  if (!magnet) return 0;
  magnet->AddSnap(iType, iCandidate);
  AddMagnet(KELSegmentBucket, magnet);
  return 1;
}

int KELZEBGeoCopilot2Ext::ComputePerpendicularToReferenceMagnet(KELZEBSnapType iType, const KELMathLine& iLine,
                                                                KELZEBGeometry* iCandidate,
                                                                const KELMathPoint& iOrigin) {
  // The first and the third reference direction are both read below, so the builder gives up
  // unless both are held.
  if (_ReferenceDirections.size() < 3 || !_ReferenceDirections[0] || !_ReferenceDirections[2]) return 0;
  // The result is perpendicular to the edge and to the third reference direction. Example: edge
  // (1,0,0) with third direction (0,0,1) gives (0,-1,0).
  KELMathVector w = Unit(iLine.GetDirection()) ^ KELMathVector(*_ReferenceDirections[2]);
  // The edge runs along the third direction: the first one is taken.
  if (w.GetNorm() < _TolAngle) w = KELMathVector(*_ReferenceDirections[0]);
  Magnet* magnet = MakeLineMagnet(iOrigin, w);
  if (!magnet) return 0;
  magnet->AddSnap(iType, iCandidate);
  AddMagnet(KELSegmentBucket, magnet);
  return 1;
}

// ---- circle tangents and radials ----

int KELZEBGeoCopilot2Ext::ComputeCircleTangentDirectionMagnets() {
  StartBuilderLoop();
  if (!IsPreviousPointOnPlane()) return 0;
  const size_t type = KELZEBSnapType_CircleTangentDirection;
  const KELListPtrKELZEBGeometry candidates = _PendingAdditions[type];
  int made = 0;
  for (int k = 1; k <= candidates.Size(); ++k) {
    // Unlike the other loops here, this one polls at every candidate and does not wait for the
    // time interval.
    if (PollInterrupt()) {
      // This uses up the one interruption that PassInterrupted lets through, so the next one it
      // sees ends the intersection pass.
      if (_IntersectionAfterInterrupt) _Interrupted = true;
      // The candidates walked are done; the others wait for the next run.
      KeepRestPending(static_cast<int>(type), candidates, k - 1);
      return made;
    }
    KELZEBGeometry* g = candidates[k];
    KELListPtrKELZEBGeometry chain;
    // A candidate may be one piece of a longer arc, so all edges of the complete arc are tried.
    if (DimensionOf(g) != 1 || !KELZEBGeoUtilities::GetCompleteArcEdges(g, chain)) continue;
    // The snap refers to the candidate picked, not to the neighbouring arc that gave the tangent.
    for (int i = 1; i <= chain.Size(); ++i) made += AddCircleTangentMagnets(g, chain[i]);
  }
  return made;
}

int KELZEBGeoCopilot2Ext::AddCircleTangentMagnets(KELZEBGeometry* iCandidate, KELZEBGeometry* iArc) {
  KELMathCircle circle;
  if (!iArc || !_PreviousPoint._Set || !KELZEBGeoIntUtilities::GetMathCircle(iArc, circle, nullptr)) return 0;
  const KELMathPoint& p = _PreviousPoint._Value;
  // A point outside the circle's plane has no tangent to it in that plane.
  if (!IsPointInCirclePlane(p, circle)) return 0;
  KELMathBox box;
  // GetCellBox uses the geometry without testing it, hence the test in front.
  if (!iArc->GetPYLGeometry() || !GetCellBox(iArc, box)) return 0;
  KELListValKELMathPoint points;
  GetTangentPoints(p, circle, box, points);
  int counted = 0;
  for (int i = 1; i <= points.Size(); ++i) {
    const KELMathPoint& t = points[i];
    if (_RestrictingPlane._Set && !(_RestrictingPlane._Value.DistanceTo(t) < _TolConfusion)) continue;
    // Counted before the line is clipped: the result is the number of tangent points accepted,
    // which can exceed the number of magnets added.
    ++counted;
    KELMathVector d = t - p;
    const double square = d.GetSquareNorm();
    if (square == 0.0) d = KELMathVector(1.0, 0.0, 0.0);
    else if (square != 1.0) d.Normalize();
    Magnet* magnet = MakeLineMagnet(p, d);
    if (!magnet) continue;
    magnet->AddSnap(KELZEBSnapType_CircleTangentDirection, iCandidate);
    AddMagnet(KELSegmentBucket, magnet);
  }
  return counted;
}

int KELZEBGeoCopilot2Ext::ComputeCircleRadialDirectionMagnets() {
  const auto type = KELZEBSnapType_CircleRadialDirection;
  StartBuilderLoop();
  if (!IsPreviousPointOnPlane()) return 0;
  const KELMathPoint& p = _PreviousPoint._Value;
  const KELListPtrKELZEBGeometry candidates = _PendingAdditions[type];
  int made = 0;
  for (int k = 1; k <= candidates.Size(); ++k) {
    if (TimePollInterrupted()) {
      KeepRestPending(type, candidates, k - 1);
      return made;
    }
    KELZEBGeometry* g = candidates[k];
    KELMathCircle circle;
    if (DimensionOf(g) != 1 || !KELZEBGeoIntUtilities::GetMathCircle(g, circle, nullptr) ||
        !IsPointInCirclePlane(p, circle) || !PassScreenLengthFilter(g))
      continue;
    const KELMathPoint& c = circle.GetCenter();
    // The previous point is already known to be on the restricting plane; with the centre on it
    // too, the whole radial line is.
    if (_RestrictingPlane._Set && !(_RestrictingPlane._Value.DistanceTo(c) < _TolConfusion)) continue;
    const KELMathVector u = c - p;
    // Squares are compared, so the factor 10000 asks for a centre more than 100 tolerances away.
    // Closer than that, the direction towards it would be mostly rounding noise.
    if (!(u.GetSquareNorm() > 10000.0 * _TolConfusion2)) continue;
    Magnet* magnet = MakeLineMagnet(p, Unit(u));
    if (!magnet) continue;
    magnet->AddSnap(type, g);
    AddMagnet(KELSegmentBucket, magnet);
    ++made;
  }
  return made;
}

// ---- bisector and two points ----

int KELZEBGeoCopilot2Ext::ComputeBisectorBetween2LinesMagnets() {
  _BuilderInterrupted = false;
  const auto type = KELZEBSnapType_BisectorBetween2Lines;
  const KELListPtrKELZEBGeometry candidates = _PendingAdditions[type];
  // The bisector needs exactly two edges; with one, or with three, nothing is built.
  if (candidates.Size() != 2) return 0;
  KELZEBGeometry* e1 = candidates[1];
  KELZEBGeometry* e2 = candidates[2];
  KELMathLine l1, l2;
  KELMathPoint a1, b1, a2, b2;
  if (!EdgeLine(e1, l1) || !EdgeLine(e2, l2) || !KELZEBGeoIntUtilities::GetLineExtremities(e1, a1, b1) ||
      !KELZEBGeoIntUtilities::GetLineExtremities(e2, a2, b2))
    return 0;
  double t1 = 0.0, t2 = 0.0;
  KELMathLineDistanceDiagnostic diagnostic = KELMathLineDistanceNone;
  const double distance = l1.DistanceTo(l2, t1, t2, diagnostic, GetToleranceObject());
  // Lines in space may pass without meeting, so the smallest distance between them has to be
  // within tolerance.
  if (diagnostic == KELMathLineDistanceNone || !(distance <= _TolConfusion)) return 0;
  auto snapped = [&](Magnet* iMagnet) {
    iMagnet->AddSnap(type, e1);
    iMagnet->AddSnap(type, e2);
    AppendMagnet(KELSegmentBucket, iMagnet);
    return 1;
  };
  // On coinciding lines the bisector is the line itself, shown as the first edge from end to end
  // without clipping.
  if (diagnostic == KELMathLineDistanceConfused) return snapped(new Magnet(this, a1, b1, static_cast<unsigned char>(1)));
  const KELMathPoint i = l1.EvalPoint(t1);
  // Each arm runs from the corner to the edge's far end.
  auto farEnd = [&](const KELMathPoint& iA, const KELMathPoint& iB, KELMathPoint& oEnd) {
    // The corner must be an end of the edge. Edges that cross in mid-length, or whose extensions
    // meet beyond their ends, give no bisector.
    if (i.DistanceTo(iA) < _TolConfusion) return oEnd = iB, true;
    if (i.DistanceTo(iB) < _TolConfusion) return oEnd = iA, true;
    return false;
  };
  KELMathPoint end1, end2;
  if (!farEnd(a1, b1, end1) || !farEnd(a2, b2, end2)) return 0;
  // Unit vectors keep a longer edge from pulling the bisector to its side. Example: arms along
  // (1,0,0) and (0,1,0) put m at (0.5,0.5,0) from the corner, whatever their lengths.
  const KELMathPoint m = i + 0.5 * (Unit(end1 - i) + Unit(end2 - i));
  Magnet* magnet = MakeLineMagnet(i, m - i);
  return magnet ? snapped(magnet) : 0;
}

int KELZEBGeoCopilot2Ext::ComputeLinePassingThrough2PointsMagnets() {
  const auto type = KELZEBSnapType_LinePassingThrough2Points;
  StartBuilderLoop();
  const KELListPtrKELZEBGeometry candidates = _PendingAdditions[type];
  int made = 0;
  // Candidates are read in pairs, 1 with 2, 3 with 4; a last one without a partner is not used.
  for (int k = 1; k + 1 <= candidates.Size(); k += 2) {
    if (TimePollInterrupted()) {
      // As k is odd, k - 1 is even and a pair is never torn apart. Example: an interruption at k =
      // 3 of 6 finishes 1 and 2 and keeps 3 to 6.
      KeepRestPending(type, candidates, k - 1);
      return made;
    }
    KELZEBGeometry* ga = candidates[k];
    KELZEBGeometry* gb = candidates[k + 1];
    KELMathPoint a, b;
    // Two points within tolerance of each other define no line.
    if (DimensionOf(ga) != 0 || DimensionOf(gb) != 0 || !KELZEBGeoIntUtilities::GetMathPoint(ga, a) ||
        !KELZEBGeoIntUtilities::GetMathPoint(gb, b) || !(a.DistanceTo(b) > _TolConfusion))
      continue;
    Magnet* magnet = MakeLineMagnet(a, b - a);
    if (!magnet) continue;
    magnet->AddSnap(type, ga);
    magnet->AddSnap(type, gb);
    AddMagnet(KELSegmentBucket, magnet);
    ++made;
  }
  return made;
}

// ---- common tangents of two circles ----

int KELZEBGeoCopilot2Ext::ComputeDoubleCircleTangentDirectionMagnets() {
  _BuilderInterrupted = false;
  const auto type = KELZEBSnapType_DoubleCircleTangentDirection;
  const KELListPtrKELZEBGeometry candidates = _PendingAdditions[type];
  const int n = candidates.Size();
  // When more than two circles are pending, the last two are taken.
  if (n < 2) return 0;
  KELZEBGeometry* ga = candidates[n - 1];
  KELZEBGeometry* gb = candidates[n];
  KELMathCircle ca, cb;
  if (DimensionOf(ga) != 1 || DimensionOf(gb) != 1 || !KELZEBGeoIntUtilities::GetMathCircle(ga, ca, nullptr) ||
      !KELZEBGeoIntUtilities::GetMathCircle(gb, cb, nullptr) || !IsCurveOnRestrictingPlane(ga->GetPYLEdge()) ||
      !IsCurveOnRestrictingPlane(gb->GetPYLEdge()))
    return 0;
  // Equal radii: Ga's circle counts as the larger.
  const bool aLarger = ca.GetRadius() >= cb.GetRadius();
  // From here on the circles are ordered by size, so the differences of radii below are not
  // negative; ga and gb keep their order for the snaps.
  const double bigR = aLarger ? ca.GetRadius() : cb.GetRadius();
  const double smallR = aLarger ? cb.GetRadius() : ca.GetRadius();
  const KELMathPoint cBig = aLarger ? ca.GetCenter() : cb.GetCenter();
  const KELMathPoint cSmall = aLarger ? cb.GetCenter() : ca.GetCenter();
  KELMathVector u, v;
  // The directions of ga's circle span the plane in which all tangents are computed.
  ca.GetDirections(u, v);
  if (!(smallR >= _TolConfusion)) return 0;
  const double tol = _TolConfusion;
  const double d = cBig.DistanceTo(cSmall);
  // Concentric circles have no centre line: e only when the centres part.
  KELMathVector e(0.0, 0.0, 0.0), eTurned(0.0, 0.0, 0.0);
  if (d >= tol) {
    // A unit vector from the larger circle's centre to the smaller one's. eTurned is this vector
    // turned by a quarter in the circle's plane: for e equal to u it is v.
    e = (1.0 / d) * (cSmall - cBig);
    eTurned = (e * u) * v - (e * v) * u;
  }
  int made = 0;
  // For circles that touch in one point: adds that point and, if it can be clipped, the shared
  // tangent through it, at right angles to the centre line.
  auto touching = [&](const KELMathPoint& iPoint) {
    auto* point = new Magnet(this, iPoint);
    point->AddSnap(type, ga);
    point->AddSnap(type, gb);
    AddMagnet(KELPointBucket, point);
    ++made;
    if (Magnet* line = MakeLineMagnet(iPoint, eTurned)) {
      line->AddSnap(type, ga);
      line->AddSnap(type, gb);
      AppendMagnet(KELSegmentBucket, line);
      ++made;
    }
  };
  // Negative when the smaller circle lies inside the larger without touching, which leaves no
  // common tangent. Example with radii 5 and 2: distance 1 gives -2 and nothing, distance 3 gives
  // 0 and contact from inside, distance 10 gives 7.
  const double t = d - bigR + smallR;
  if (t < -tol) return 0;
  if (std::fabs(t) < tol) {
    // A null t together with a null centre distance means equal radii too, so there is no single
    // contact point and the whole circle becomes the magnet.
    if (d < tol) {
      auto* circle = new Magnet(this, ca);
      circle->AddSnap(type, ga);
      circle->AddSnap(type, gb);
      AddMagnet(KELCircleBucket, circle);
      return 1;
    }
    touching(cBig + bigR * e);
    return made;
  }
  // Outer common tangents.
  if (std::fabs(bigR - smallR) < tol) {
    // A centre line leaving Ga's plane has no turned direction (as for
    // unequal radii): the circles share no tangent line.
    if (std::fabs(e * u) < tol && std::fabs(e * v) < tol) return 0;
    // With equal radii the outer tangents run parallel to the centre line, so the contact points
    // lie a quarter turn from it on either side.
    made += AddDoubleCircleTangentMagnets(ga, gb, bigR, smallR, cBig, cSmall, eTurned, false);
    made += AddDoubleCircleTangentMagnets(ga, gb, bigR, smallR, cBig, cSmall, -1.0 * eTurned, false);
  } else {
    // The direction w from a centre to its contact point has the component s along e, which makes
    // the line through both contacts perpendicular to w. Example: radii 5 and 2 at distance 10
    // give s = 0.3 and c of about 0.954.
    const double s = (bigR - smallR) / d;
    // The clamp keeps rounding from handing a negative number to the square root.
    const double c = std::sqrt(std::max(0.0, 1.0 - s * s));
    for (const double sign : {1.0, -1.0}) {
      KELMathVector w;
      if (ComputeTangentDirectionInCirclePlane(s, sign * c, e, u, v, w))
        made += AddDoubleCircleTangentMagnets(ga, gb, bigR, smallR, cBig, cSmall, w, false);
    }
  }
  // Tells whether the circles are apart. Example with radii 5 and 2: distance 6 gives -1, the
  // circles cross and only the outer tangents exist; distance 7 gives 0 and one contact point;
  // distance 10 gives 3 and inner tangents as well.
  const double gap = d - bigR - smallR;
  if (gap < -tol) return made;
  if (std::fabs(gap) < tol) {
    touching(cBig + bigR * e);
    return made;
  }
  // Inner common tangents.
  const double s = (bigR + smallR) / d;
  // The inner tangents use the sum of the radii. Example: 5 and 2 at distance 10 give s = 0.7 and
  // c of about 0.714.
  const double c = std::sqrt(std::max(0.0, 1.0 - s * s));
  // The two signs of the cosine give the two tangents, mirrored in the centre line.
  for (const double sign : {1.0, -1.0}) {
    KELMathVector w;
    if (ComputeTangentDirectionInCirclePlane(s, sign * c, e, u, v, w))
      made += AddDoubleCircleTangentMagnets(ga, gb, bigR, smallR, cBig, cSmall, w, true);
  }
  return made;
}

// Turns the sine and cosine into a direction in the plane of iU and iV, measured from the centre
// line iE. A false result leaves oW unset.
bool KELZEBGeoCopilot2Ext::ComputeTangentDirectionInCirclePlane(double iSine, double iCosine, const KELMathVector& iE,
                                                                const KELMathVector& iU, const KELMathVector& iV,
                                                                KELMathVector& oW) const {
  // The components of the centre line along the circle's directions; both null means it is
  // perpendicular to the circle's plane.
  const double a = iE * iU, b = iE * iV;
  const double tol = _TolConfusion;
  const bool aNull = std::fabs(a) < tol, bNull = std::fabs(b) < tol;
  // The centre line leaves the circle's plane.
  if (aNull && bNull) return false;
  // The centre line runs along iV here. Example: b = 1, sine 0.3 and cosine 0.954 give 0.3 iV -
  // 0.954 iU, the same as the general formula further down.
  if (aNull) oW = (iSine / b) * iV - (iCosine / b) * iU;
  else if (bNull) oW = (iSine / a) * iU + (iCosine / a) * iV;
  else oW = iSine * iE + iCosine * (a * iV - b * iU);
  return true;
}

// Adds the two contact points as one magnet and the tangent through them as a second. It returns 1
// or 2, as the line may be missing.
int KELZEBGeoCopilot2Ext::AddDoubleCircleTangentMagnets(KELZEBGeometry* iGa, KELZEBGeometry* iGb, double iR,
                                                        double iRr, const KELMathPoint& iCb, const KELMathPoint& iCs,
                                                        const KELMathVector& iW, bool iInner) {
  const auto type = KELZEBSnapType_DoubleCircleTangentDirection;
  const KELMathPoint t1 = iCb + iR * iW;
  // On an outer tangent both contacts lie on the same side of their centres, on an inner one on
  // opposite sides. Inner example: radii 5 and 2, centres (0,0,0) and (10,0,0), iW (0.7,0.714,0)
  // give about (3.5,3.57,0) and (8.6,-1.43,0).
  const KELMathPoint t2 = iInner ? iCs - iRr * iW : iCs + iRr * iW;
  KELListValKELMathPoint points;
  points.Append(t1);
  points.Append(t2);
  auto* list = new Magnet(this, points);
  list->AddSnap(type, iGa);
  list->AddSnap(type, iGb);
  AddMagnet(KELPointListBucket, list);
  int made = 1;
  // Points closer than the tolerance give no line.
  if (!(t1.DistanceTo(t2) > _TolConfusion)) return made;
  // The line is clipped to the domain, so it reaches beyond the contact points where the view
  // allows.
  if (Magnet* line = MakeLineMagnet(t1, t2 - t1)) {
    line->AddSnap(type, iGa);
    line->AddSnap(type, iGb);
    AppendMagnet(KELSegmentBucket, line);
    ++made;
  }
  return made;
}
