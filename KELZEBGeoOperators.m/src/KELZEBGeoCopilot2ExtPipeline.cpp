// The magnet pipeline of the snapping assistant: the builders in their fixed
// order with the interrupt checks between them, the support point builders,
// the steps that make magnets from the geometric services, and the pending
// candidates made current.
#include <cmath>

#include "KELCell.h"
#include "KELMathCircle.h"
#include "KELMathConstants.h"
#include "KELMathLine.h"
#include "KELTimes.h"
#include "KELZEBGeoCopilot2Ext.h"
#include "KELZEBGeoCopilot2MagnetImp.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoMesh.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

namespace {
using Magnet = KELZEBGeoCopilot2MagnetImp;

// Indexes of the buckets that the builders hand to the append calls. A magnet must go into the
// bucket that fits its shape, so builders that can yield either a point or a segment choose the
// index together with the magnet.
constexpr int KELPointBucket = 0;
constexpr int KELSegmentBucket = 1;
constexpr int KELEdgeBucket = 2;
constexpr int KELFaceBucket = 3;
constexpr int KELPlaneBucket = 4;
constexpr int KELCircleBucket = 6;

// Gives -1 for a null geometry or one without a cell. Since -1 never equals 0, 1 or 2, callers
// that compare the result need no null test of their own.
int DimensionOf(KELZEBGeometry* iGeometry) {
  KELCell* cell = iGeometry ? iGeometry->GetPYLCell() : nullptr;
  return cell ? cell->GetDimension() : -1;
}

// This and the next four helpers share one signature so that they can be passed as function
// pointers to the generic builders. Each checks the dimension first, so a null or unsuitable
// geometry answers false before the geometric service is called.
bool VertexPoint(KELZEBGeometry* iGeometry, KELMathPoint& oPoint) {
  return DimensionOf(iGeometry) == 0 && KELZEBGeoIntUtilities::GetMathPoint(iGeometry, oPoint);
}
bool EdgeMiddle(KELZEBGeometry* iGeometry, KELMathPoint& oPoint) {
  return DimensionOf(iGeometry) == 1 && KELZEBGeoIntUtilities::GetMiddle(iGeometry, oPoint);
}
bool CircleCentre(KELZEBGeometry* iGeometry, KELMathPoint& oPoint) {
  return DimensionOf(iGeometry) == 1 && KELZEBGeoUtilities::GetCircleCenter(iGeometry, oPoint);
}
bool SphereCentre(KELZEBGeometry* iGeometry, KELMathPoint& oPoint) {
  return DimensionOf(iGeometry) == 2 && KELZEBGeoIntUtilities::GetSphereCenter(iGeometry, oPoint);
}
bool ConeApex(KELZEBGeometry* iGeometry, KELMathPoint& oPoint) {
  return DimensionOf(iGeometry) == 2 && KELZEBGeoIntUtilities::GetConeApex(iGeometry, oPoint);
}
bool FacePlane(KELZEBGeometry* iGeometry, KELMathPlane& oPlane) {
  // A curved face stops at the planarity test, so a plane is asked for only when the face has one.
  return DimensionOf(iGeometry) == 2 && KELZEBGeoIntUtilities::IsPlanarFace(iGeometry) &&
         KELZEBGeoIntUtilities::GetMathPlane(iGeometry, oPlane, nullptr);
}
}  // namespace

// ---- support ----

void KELZEBGeoCopilot2Ext::InterruptExit() {
  // Without this option an interrupted run ends with neither the mark set nor the magnets
  // intersected. With it, the magnets built so far are still intersected, so a partial run can
  // give intersections too.
  if (!_IntersectionAfterInterrupt) return;
  _Interrupted = true;
  IntersectMagnets();
}

// When this answers true the exit work is already done, so the caller must return at once and must
// not call InterruptExit again.
bool KELZEBGeoCopilot2Ext::PipelineInterrupted() {
  if (!PollInterrupt()) return false;
  InterruptExit();
  return true;
}

// Moves the pending candidates of the given types to the current lists. Call it only after the
// builders of those types have run, because they read the pending lists and would find them empty
// afterwards.
void KELZEBGeoCopilot2Ext::MakeCurrent(std::initializer_list<int> iTypes) {
  for (int t : iTypes) {
    // Meshes are held in lists of their own, so this type must not fall through to the indexed
    // lists below.
    if (t == KELZEBSnapType_GeoMeshPoint) {
      _MeshCandidates.Append(_PendingMeshAdditions);
      _PendingMeshAdditions.RemoveAll(KELCollec::KeepAllocation);
      continue;
    }
    const size_t i = static_cast<size_t>(t);
    _Candidates[i].Append(_PendingAdditions[i]);
    // Emptying the list after the append keeps a later run from building the same magnets again
    // and from listing the candidates twice. The allocation is kept for the next additions.
    _PendingAdditions[i].RemoveAll(KELCollec::KeepAllocation);
  }
}

void KELZEBGeoCopilot2Ext::AppendHiddenMagnet(int iBucket, KELZEBGeoCopilot2MagnetImp* iMagnet) {
  // A refused magnet is released by the append: list only one it kept.
  const bool kept = iMagnet && iMagnet->IsFinite() && GetBucket(iBucket);
  // The kept flag has to be worked out before this call, since reading the magnet afterwards could
  // touch a released object.
  AppendMagnet(iBucket, iMagnet);
  if (kept) AddHiddenMagnet(iMagnet);
}

// ---- the pipeline ----

void KELZEBGeoCopilot2Ext::ComputeMagnets() {
  const unsigned int start = KELGetTimes();
  // Each step's candidates become current once the step is done, so that an
  // interrupt leaves the steps not reached pending for the next run.
  ComputeReferenceDirectionMagnets();
  // A type is made current even when its step made no magnet: a candidate that was tried and
  // rejected counts as done and is not tried again on the next run.
  MakeCurrent({0});
  // The four support builders take the candidate filter flag as their domain check, while most
  // later steps pass true or test the domain themselves.
  ComputeCoincidentEdgeSupportMagnets(_CandidateFilter);
  ComputeCoincidentVertexSupportMagnets(_CandidateFilter);
  ComputeCoincidentMiddleSupportMagnets(_CandidateFilter);
  ComputeCoincidentFaceSupportMagnets(_CandidateFilter);
  // The four types move together because no interrupt is polled between their builders. Adding a
  // poll among them would need a separate call for each type, or finished candidates would stay
  // pending and be built twice.
  MakeCurrent({12, 11, 16, 14});
  ComputeRestrictedDistanceCircle();
  MakeCurrent({44});
  // An exit here leaves types 0, 12, 11, 16, 14 and 44 current and the others pending. The next
  // run then finds empty lists for those six and soon reaches the work that is left.
  if (PipelineInterrupted()) return;
  ComputeReferenceDirectionUVMagnets();
  MakeCurrent({35});
  // The UV alignments need a face to work on. Without one the step is skipped, yet its candidates
  // are still made current below, so they do not wait for a face to be set later.
  if (_UVFace._Set && _UVFace._Value)
    ComputeAlignedPoints(39, 41, false, false, true, VertexPoint);
  MakeCurrent({39, 41});
  if (_UVFace._Set && _UVFace._Value)
    ComputeAlignedPoints(40, 42, true, false, true, EdgeMiddle);
  MakeCurrent({40, 42});
  if (PipelineInterrupted()) return;
  ComputeCentreMagnets(17, _CandidateFilter, CircleCentre);
  MakeCurrent({17});
  ComputeCoincidentEdgeLineSupportMagnets();
  MakeCurrent({13});
  if (PipelineInterrupted()) return;
  ComputeCoincidentFacePlaneSupportMagnets();
  ComputeCoincidentAxisSupportMagnets();
  MakeCurrent({15, 18});
  if (PipelineInterrupted()) return;
  ComputeCentreMagnets(29, true, SphereCentre);
  MakeCurrent({29});
  ComputeCentreMagnets(30, true, ConeApex);
  MakeCurrent({30});
  if (PipelineInterrupted()) return;
  if (PipelineInterrupted()) return;
  // A direction builder stopped by an interrupt made current what it walked
  // and ends the run, so that the rest stays pending.
  ComputeParallelEdgeDirectionMagnets();
  // This exit must come before MakeCurrent, which would also move the candidates the builder did
  // not reach and so lose them for the next run.
  if (GetBuilderInterrupted()) return InterruptExit();
  MakeCurrent({1, 2});
  // The perpendicular directions are built from a known point: the previous point for type 3 and
  // the reference point for type 48. If the point is not set, nothing is built but the type is
  // still made current.
  if (_PreviousPoint._Set) {
    ComputePerpendicularEdgeDirectionMagnets(KELZEBSnapType_PerpendicularEdgeDirection, _PendingAdditions[3],
                                             _PreviousPoint._Value);
    if (GetBuilderInterrupted()) return InterruptExit();
  }
  MakeCurrent({3});
  if (_RefPoint._Set) {
    ComputePerpendicularEdgeDirectionMagnets(KELZEBSnapType_PerpendicularInitEdgeDirection, _PendingAdditions[48],
                                             _RefPoint._Value);
    if (GetBuilderInterrupted()) return InterruptExit();
  }
  MakeCurrent({48});
  if (PipelineInterrupted()) return;
  ComputeParallelAxisDirectionMagnets();
  if (GetBuilderInterrupted()) return InterruptExit();
  MakeCurrent({22});
  ComputeCircleTangentDirectionMagnets();
  if (GetBuilderInterrupted()) return InterruptExit();
  MakeCurrent({23});
  // The interrupted mark also counts here.
  if (_Interrupt && _Interrupted) return InterruptExit();
  if (PipelineInterrupted()) return;
  if (_Interrupted) return InterruptExit();
  ComputeCircleRadialDirectionMagnets();
  if (GetBuilderInterrupted()) return InterruptExit();
  MakeCurrent({24});
  if (PipelineInterrupted()) return;
  ComputeExtremityForTangentArcMagnets();
  ComputeLineForTangentArcMagnets();
  MakeCurrent({25, 26});
  if (PipelineInterrupted()) return;
  ComputeLineForHalfCircleArcMagnets();
  MakeCurrent({27});
  if (PipelineInterrupted()) return;
  // The added edges join the alignment edges before the aligned steps that also work on edges.
  // Clearing the added list keeps the next run from appending them again, and an interrupt before
  // this line leaves them waiting there.
  _AlignmentEdges.Append(_AlignmentEdgesAdded);
  _AlignmentEdgesAdded.RemoveAll(KELCollec::KeepAllocation);
  ComputeReferencePlanePointMagnets();
  MakeCurrent({10});
  // From here the aligned steps run with the edge flag set and the UV flag clear, so each accepted
  // point gets both the plain aligned magnets and those on edges.
  ComputeAlignedPoints(4, 6, false, true, false, VertexPoint);
  MakeCurrent({4, 6});
  if (PipelineInterrupted()) return;
  ComputeAlignedPoints(5, 7, true, true, false, EdgeMiddle);
  MakeCurrent({5, 7});
  ComputeProjectedVertexPointMagnets();
  MakeCurrent({8});
  if (PipelineInterrupted()) return;
  ComputeProjectedMiddlePointMagnets();
  MakeCurrent({9});
  if (PipelineInterrupted()) return;
  ComputeAlignedPoints(19, 20, true, true, false, CircleCentre);
  MakeCurrent({19, 20});
  ComputeAlignedSphereCentres();
  ComputeAlignedOnArcTangentMagnets(_CandidateFilter);
  MakeCurrent({31, 43});
  if (PipelineInterrupted()) return;
  ComputeProjectedCircleCenterPointMagnets();
  ComputeProjectedSphereCenterPointMagnets();
  MakeCurrent({21, 32});
  if (PipelineInterrupted()) return;
  ComputeGeoMeshPointMagnets();
  MakeCurrent({33});
  ComputePlaneOrigin();
  MakeCurrent({46});
  ComputeDoubleCircleTangentDirectionMagnets();
  ComputeBisectorBetween2LinesMagnets();
  MakeCurrent({45, 47});
  ComputeLinePassingThrough2PointsMagnets();
  // This builder can also stop partway, so its exit too comes before MakeCurrent.
  if (GetBuilderInterrupted()) return InterruptExit();
  MakeCurrent({49});
  if (PipelineInterrupted()) return;
  // Sweeps up the types that have no step above. For types already moved the pending list is
  // normally empty, so the append adds nothing.
  for (int t = 0; t < KELZEBSnapTypeCount; ++t) MakeCurrent({t});
  // The time is taken before the intersections, so it covers the builders only. A run that ends
  // early does not reach this line and leaves the earlier value in place.
  _Timers[Pipeline] = KELGetTimes() - start;
  IntersectMagnets();
}

// ---- steps of the pipeline itself ----

void KELZEBGeoCopilot2Ext::ComputeRestrictedDistanceCircle() {
  // Context-driven: made again only when its type was requeued.
  if (_PendingAdditions[KELZEBSnapType_OnRestrictedDistance].Size() == 0) return;
  // The circle needs all three inputs: the previous point as centre, the plane for its directions
  // and the distance as radius. If one is missing, no magnet is made.
  if (!_PreviousPoint._Set || !_RestrictingPlane._Set || !_RestrictingDistance._Set) return;
  KELMathVector first, second;
  _RestrictingPlane._Value.GetDirections(first, second);
  KELMathCircle circle;
  // A nonzero answer means that the circle could not be set, so the step ends before a magnet is
  // allocated.
  if (circle.Set(_PreviousPoint._Value, first, second, _RestrictingDistance._Value, 1.0, 0.0) != 0) return;
  auto* magnet = new Magnet(this, circle);
  magnet->AddSnap(KELZEBSnapType_OnRestrictedDistance, _RestrictingDistance._Value);
  AppendMagnet(KELCircleBucket, magnet);
}

// Generic builder for centre points: iCentre both recognises the geometry and computes its point,
// and iType selects the pending list as well as the snap recorded on the magnet.
void KELZEBGeoCopilot2Ext::ComputeCentreMagnets(int iType, bool iCheck,
                                                bool (*iCentre)(KELZEBGeometry*, KELMathPoint&)) {
  // The walk uses a copy, so its size and order hold even if the pending list changes while
  // magnets are being added. Most builders below do the same.
  const KELListPtrKELZEBGeometry candidates = _PendingAdditions[static_cast<size_t>(iType)];
  for (int k = 1; k <= candidates.Size(); ++k) {
    KELZEBGeometry* g = candidates[k];
    if (!g || !IsInDomain(g, iCheck) || !PassScreenLengthFilter(g)) continue;
    KELMathPoint centre;
    if (!iCentre(g, centre)) continue;
    // With a restricting plane, only centres lying in it within the tolerance are kept. The
    // negated comparison also drops a distance that is not a number, which a plain "greater or
    // equal" test would let through.
    if (_RestrictingPlane._Set && !(_RestrictingPlane._Value.DistanceTo(centre) < _TolConfusion)) continue;
    auto* magnet = new Magnet(this, centre);
    magnet->AddSnap(static_cast<KELZEBSnapType>(iType), g);
    AddMagnet(KELPointBucket, magnet);
  }
}

// Builds aligned magnets for two related types in one walk. The flags choose whether the domain
// test is made on the geometry before its point is computed or on the point itself, and which
// kinds of aligned magnet are added.
void KELZEBGeoCopilot2Ext::ComputeAlignedPoints(int iPlain, int iTwin, bool iCellTestFirst, bool iOnEdges,
                                                bool iUV, bool (*iPoint)(KELZEBGeometry*, KELMathPoint&)) {
  const KELListPtrKELZEBGeometry plain = _PendingAdditions[static_cast<size_t>(iPlain)];
  const KELListPtrKELZEBGeometry twin = _PendingAdditions[static_cast<size_t>(iTwin)];
  const int count = plain.Size() + twin.Size();
  for (int k = 1; k <= count; ++k) {
    const bool isPlain = k <= plain.Size();
    // The two lists are read as one sequence counted from 1. With 3 plain and 2 twin candidates, k
    // runs from 1 to 5, and k = 4 reads twin[1].
    KELZEBGeometry* g = isPlain ? plain[k] : twin[k - plain.Size()];
    if (!g) continue;
    if (iCellTestFirst && !IsInDomain(g, true)) continue;
    KELMathPoint point;
    if (!iPoint(g, point)) continue;
    if (!iCellTestFirst && _DomainSet && !IsPointInDomain(point)) continue;
    // The screen length filter applies to the plain list only; twin candidates are taken whatever
    // their length on screen.
    if (isPlain && !PassScreenLengthFilter(g)) continue;
    const auto type = static_cast<KELZEBSnapType>(isPlain ? iPlain : iTwin);
    if (iUV) {
      AddAlignedUVMagnets(type, g, point);
      // UV candidates stop here, so iOnEdges has no effect when iUV is set.
      continue;
    }
    AddAlignedMagnets(type, g, point);
    if (iOnEdges) AddAlignedOnEdgesMagnets(type, g, point);
  }
}

// Spheres have a single type without a twin list, hence a loop of its own instead of
// ComputeAlignedPoints.
void KELZEBGeoCopilot2Ext::ComputeAlignedSphereCentres() {
  const KELListPtrKELZEBGeometry candidates = _PendingAdditions[KELZEBSnapType_AlignedSphereCenterPoint];
  for (int k = 1; k <= candidates.Size(); ++k) {
    KELZEBGeometry* g = candidates[k];
    KELMathPoint centre;
    // The null test must stay first, because the calls after it receive the geometry.
    if (!g || !IsInDomain(g, true) || !SphereCentre(g, centre) || !PassScreenLengthFilter(g)) continue;
    AddAlignedMagnets(KELZEBSnapType_AlignedSphereCenterPoint, g, centre);
    AddAlignedOnEdgesMagnets(KELZEBSnapType_AlignedSphereCenterPoint, g, centre);
  }
}

void KELZEBGeoCopilot2Ext::ComputePlaneOrigin() {
  const KELListPtrKELZEBGeometry& candidates = _PendingAdditions[KELZEBSnapType_PlaneOrigin];
  // An origin is offered only when exactly one plane is pending. With none, or with two or more,
  // the step makes nothing.
  if (candidates.Size() != 1 || !candidates[1]) return;
  KELMathPlane plane;
  if (!KELZEBGeoIntUtilities::GetMathPlane(candidates[1], plane, nullptr)) return;
  auto* magnet = new Magnet(this, plane.GetOrigin());
  magnet->AddSnap(KELZEBSnapType_PlaneOrigin, candidates[1]);
  AddMagnet(KELPointBucket, magnet);
}

// ---- support point builders ----

int KELZEBGeoCopilot2Ext::ComputeCoincidentVertexSupportMagnets(bool iCheck) {
  const KELListPtrKELZEBGeometry candidates = _PendingAdditions[KELZEBSnapType_CoincidentVertexSupport];
  const bool restricted = _RestrictingPlane._Set;
  int made = 0;
  for (int k = 1; k <= candidates.Size(); ++k) {
    KELZEBGeometry* g = candidates[k];
    KELMathPoint p;
    if (!VertexPoint(g, p) || !IsInDomain(g, iCheck)) continue;
    if (restricted && !(_RestrictingPlane._Value.DistanceTo(p) < _TolConfusion)) continue;
    if (!PassScreenLengthFilter(g)) continue;
    auto* magnet = new Magnet(this, p);
    magnet->AddSnap(KELZEBSnapType_CoincidentVertexSupport, g);
    // A point found in the restricting plane goes through AddMagnet, while an unrestricted one is
    // appended directly.
    restricted ? AddMagnet(KELPointBucket, magnet) : AppendMagnet(KELPointBucket, magnet);
    ++made;
  }
  return made;
}

int KELZEBGeoCopilot2Ext::ComputeCoincidentMiddleSupportMagnets(bool iCheck) {
  const KELListPtrKELZEBGeometry candidates = _PendingAdditions[KELZEBSnapType_CoincidentMiddleSupport];
  const bool restricted = _RestrictingPlane._Set;
  int made = 0;
  for (int k = 1; k <= candidates.Size(); ++k) {
    KELZEBGeometry* g = candidates[k];
    if (DimensionOf(g) != 1 || !IsInDomain(g, iCheck) || !PassScreenLengthFilter(g)) continue;
    KELMathPoint m;
    // The middle is computed after the cheaper rejections, and an edge for which no middle can be
    // found is skipped.
    if (!EdgeMiddle(g, m)) continue;
    if (restricted && !(_RestrictingPlane._Value.DistanceTo(m) < _TolConfusion)) continue;
    auto* magnet = new Magnet(this, m);
    magnet->AddSnap(KELZEBSnapType_CoincidentMiddleSupport, g);
    restricted ? AddMagnet(KELPointBucket, magnet) : AppendMagnet(KELPointBucket, magnet);
    ++made;
  }
  return made;
}

// Without a restricting plane the whole edge becomes a magnet. With one, only what the edge shares
// with the plane does: crossing points, or the whole edge when it lies in the plane. Restricted
// edges that are neither linear nor circular give nothing.
int KELZEBGeoCopilot2Ext::ComputeCoincidentEdgeSupportMagnets(bool iCheck) {
  const KELListPtrKELZEBGeometry candidates = _PendingAdditions[KELZEBSnapType_CoincidentEdgeSupport];
  const auto type = KELZEBSnapType_CoincidentEdgeSupport;
  // The reference is bound even when no plane is set, so it may be read only after the _Set test
  // in the loop.
  const KELMathPlane& plane = _RestrictingPlane._Value;
  int made = 0;
  auto edgeMagnet = [&](KELZEBGeometry* g) {
    auto* magnet = new Magnet(this, g, static_cast<unsigned char>(1));
    magnet->AddSnap(type, g);
    AppendMagnet(KELEdgeBucket, magnet);
    ++made;
  };
  auto pointMagnet = [&](KELZEBGeometry* g, const KELMathPoint& p) {
    auto* magnet = new Magnet(this, p);
    magnet->AddSnap(type, g);
    AddMagnet(KELPointBucket, magnet);
    ++made;
  };
  for (int k = 1; k <= candidates.Size(); ++k) {
    KELZEBGeometry* g = candidates[k];
    if (DimensionOf(g) != 1 || !IsInDomain(g, iCheck) || !PassScreenLengthFilter(g) ||
        !IsCompatibleWithExtrudeDirection(g))
      continue;
    if (!_RestrictingPlane._Set) {
      edgeMagnet(g);
      continue;
    }
    KELMathPoint a, b;
    KELMathCircle circle;
    double range[2] = {0.0, 0.0};
    if (KELZEBGeoIntUtilities::IsLinearEdge(g) && KELZEBGeoIntUtilities::GetLineExtremities(g, a, b)) {
      KELMathPoint crossing;
      // Answer 1 gives a single crossing and answer 2 keeps the whole edge. Other answers make no
      // magnet.
      const int answer = IntersectSegmentWithPlane(a, b, plane, crossing);
      if (answer == 1) pointMagnet(g, crossing);
      else if (answer == 2) edgeMagnet(g);
    } else if (KELZEBGeoIntUtilities::GetMathCircle(g, circle, range)) {
      KELMathLine line;
      // A circular edge is handled through its own plane: if that is the restricting plane the
      // whole edge fits, and if the two planes cross, their common line is intersected with the
      // circle. Planes that do neither give nothing.
      const int answer = circle.GetPlane().Intersect(plane, line);
      if (answer == KELMathPlaneConfused) {
        edgeMagnet(g);
      } else if (answer == KELMathPlaneOneIntersection) {
        double lineParams[2], circleParams[2];
        const int count = circle.Intersect(line, -KELMathInfinite, KELMathInfinite, range[0], range[1],
                                           _TolConfusion, lineParams, circleParams);
        for (int i = 0; i < count; ++i) {
          const KELMathPoint p = line.EvalPoint(lineParams[i]);
          // The domain test on the edge does not place every crossing inside the domain, so each
          // point is tested again.
          if (IsPointInDomain(p)) pointMagnet(g, p);
        }
      }
    }
  }
  return made;
}

// Makes a face magnet when no plane restricts the work or when the face lies in the restricting
// plane. Otherwise a planar face is cut by that plane and gives segments; a curved face gives
// nothing under restriction.
int KELZEBGeoCopilot2Ext::ComputeCoincidentFaceSupportMagnets(bool iCheck) {
  const KELListPtrKELZEBGeometry candidates = _PendingAdditions[KELZEBSnapType_CoincidentFaceSupport];
  const auto type = KELZEBSnapType_CoincidentFaceSupport;
  int made = 0;
  for (int k = 1; k <= candidates.Size(); ++k) {
    KELZEBGeometry* g = candidates[k];
    if (DimensionOf(g) != 2 || !IsCompatibleWithExtrudeDirection(g) || !IsInDomain(g, iCheck) ||
        !PassScreenLengthFilter(g))
      continue;
    if (!_RestrictingPlane._Set) {
      auto* magnet = new Magnet(this, g, static_cast<unsigned char>(0));
      magnet->AddSnap(type, g);
      AppendMagnet(KELFaceBucket, magnet);
      ++made;
      continue;
    }
    KELMathPlane facePlane;
    if (!FacePlane(g, facePlane)) continue;
    KELMathLine line;
    const int answer = _RestrictingPlane._Value.Intersect(facePlane, line);
    if (answer == KELMathPlaneConfused) {
      auto* magnet = new Magnet(this, g, static_cast<unsigned char>(0));
      magnet->AddSnap(type, g);
      AppendMagnet(KELFaceBucket, magnet);
      ++made;
      continue;
    }
    if (answer != KELMathPlaneOneIntersection) continue;
    KELMathPoint a, b;
    // The common line of two planes has no ends, so it is first cut to the domain. A line that
    // misses the domain ends this candidate.
    if (!ClipLineByDomain(line, a, b)) continue;
    KELListValKELMathPoint pieces;
    IntersectSegmentWithFace(a, b, g, pieces);
    // The points are read in pairs, each pair bounding one piece of the line inside the face. Four
    // points, as when the line crosses a hole, give segments 1-2 and 3-4 with the gap left out.
    // The loop condition keeps an unpaired last point from being read past the end.
    for (int i = 1; i + 1 <= pieces.Size(); i += 2) {
      auto* magnet = new Magnet(this, pieces[i], pieces[i + 1], static_cast<unsigned char>(0));
      magnet->AddSnap(type, g);
      AppendMagnet(KELSegmentBucket, magnet);
      ++made;
    }
  }
  return made;
}

// Works on the full line carrying a linear edge, cut to the domain, instead of on the edge alone.
int KELZEBGeoCopilot2Ext::ComputeCoincidentEdgeLineSupportMagnets() {
  const KELListPtrKELZEBGeometry candidates = _PendingAdditions[KELZEBSnapType_CoincidentEdgeLineSupport];
  const auto type = KELZEBSnapType_CoincidentEdgeLineSupport;
  int made = 0;
  for (int k = 1; k <= candidates.Size(); ++k) {
    KELZEBGeometry* g = candidates[k];
    KELMathPoint a, b;
    if (DimensionOf(g) != 1 || !IsCompatibleWithExtrudeDirection(g) || !IsInDomain(g, true) ||
        !KELZEBGeoIntUtilities::IsLinearEdge(g) || !KELZEBGeoIntUtilities::GetLineExtremities(g, a, b) ||
        !PassScreenLengthFilter(g))
      continue;
    KELMathPoint clipA, clipB;
    if (!ClipLineByDomain(KELMathLine(a, b), clipA, clipB)) continue;
    Magnet* magnet = nullptr;
    int bucket = KELSegmentBucket;
    if (_RestrictingPlane._Set) {
      KELMathPoint crossing;
      // The crossing is sought on the clipped line, so it may lie off the edge. An edge from z = 1
      // to z = 2 still gives a point on the plane z = 0 if the domain reaches that far.
      const int answer = IntersectSegmentWithPlane(clipA, clipB, _RestrictingPlane._Value, crossing);
      if (answer == 1) {
        magnet = new Magnet(this, crossing);
        bucket = KELPointBucket;
      } else if (answer == 2) {
        magnet = new Magnet(this, clipA, clipB, static_cast<unsigned char>(1));
      }
    } else {
      magnet = new Magnet(this, clipA, clipB, static_cast<unsigned char>(1));
    }
    // The magnet stays null when the line does not meet the restricting plane, and the candidate
    // is then dropped without being counted.
    if (!magnet) continue;
    magnet->AddSnap(type, g);
    AppendMagnet(bucket, magnet);
    ++made;
  }
  return made;
}

// The plane of the face is offered here, not the face itself. Unrestricted, it becomes a hidden
// magnet; restricted, it is reduced to the line it shares with the restricting plane.
int KELZEBGeoCopilot2Ext::ComputeCoincidentFacePlaneSupportMagnets() {
  const KELListPtrKELZEBGeometry candidates = _PendingAdditions[KELZEBSnapType_CoincidentFacePlaneSupport];
  const auto type = KELZEBSnapType_CoincidentFacePlaneSupport;
  int made = 0;
  for (int k = 1; k <= candidates.Size(); ++k) {
    KELZEBGeometry* g = candidates[k];
    KELMathPlane facePlane;
    if (DimensionOf(g) != 2 || !IsCompatibleWithExtrudeDirection(g) || !IsInDomain(g, true) ||
        !FacePlane(g, facePlane) || !PassScreenLengthFilter(g))
      continue;
    if (!_RestrictingPlane._Set) {
      auto* magnet = new Magnet(this, g);
      magnet->AddSnap(type, g);
      AppendHiddenMagnet(KELFaceBucket, magnet);
      ++made;
      continue;
    }
    KELMathLine line;
    // A face plane equal to the restricting plane is dropped here along with parallel ones, unlike
    // in the face support builder, which keeps the face in that case.
    if (_RestrictingPlane._Value.Intersect(facePlane, line) != KELMathPlaneOneIntersection) continue;
    KELMathPoint a, b;
    if (!ClipLineByDomain(line, a, b)) continue;
    auto* magnet = new Magnet(this, a, b, static_cast<unsigned char>(1));
    magnet->AddSnap(type, g);
    AppendMagnet(KELSegmentBucket, magnet);
    ++made;
  }
  return made;
}

// Follows the same path as the edge line builder, but the line comes from the axis of the
// geometry. No dimension is tested, so the explicit null test is needed.
int KELZEBGeoCopilot2Ext::ComputeCoincidentAxisSupportMagnets() {
  const KELListPtrKELZEBGeometry candidates = _PendingAdditions[KELZEBSnapType_CoincidentAxisSupport];
  const auto type = KELZEBSnapType_CoincidentAxisSupport;
  int made = 0;
  for (int k = 1; k <= candidates.Size(); ++k) {
    KELZEBGeometry* g = candidates[k];
    KELMathLine axis;
    if (!g || !GetAxisLine(g, axis) || !IsInDomain(g, true) || !PassScreenLengthFilter(g)) continue;
    KELMathPoint a, b;
    if (!ClipLineByDomain(axis, a, b)) continue;
    Magnet* magnet = nullptr;
    int bucket = KELSegmentBucket;
    if (_RestrictingPlane._Set) {
      KELMathPoint crossing;
      const int answer = IntersectSegmentWithPlane(a, b, _RestrictingPlane._Value, crossing);
      if (answer == 1) {
        magnet = new Magnet(this, crossing);
        bucket = KELPointBucket;
      } else if (answer == 2) {
        magnet = new Magnet(this, a, b, static_cast<unsigned char>(1));
      }
    } else {
      magnet = new Magnet(this, a, b, static_cast<unsigned char>(1));
    }
    if (!magnet) continue;
    magnet->AddSnap(type, g);
    AddMagnet(bucket, magnet);
    ++made;
  }
  return made;
}

// Shared by the four projected types. iPoint must accept a null geometry, as the loop does not
// test for one; the helpers passed here do so through DimensionOf.
int KELZEBGeoCopilot2Ext::ComputeProjectedPoints(int iType, bool (*iPoint)(KELZEBGeometry*, KELMathPoint&)) {
  if (!_RestrictingPlane._Set) return 0;
  const KELMathPlane& plane = _RestrictingPlane._Value;
  const KELListPtrKELZEBGeometry candidates = _PendingAdditions[static_cast<size_t>(iType)];
  int made = 0;
  for (int k = 1; k <= candidates.Size(); ++k) {
    KELZEBGeometry* g = candidates[k];
    KELMathPoint p;
    // A point already in the plane is skipped because its projection would be the point itself.
    // For the plane z = 0, a vertex at (2, 3, 5) gives a magnet at (2, 3, 0), while a vertex at
    // (2, 3, 0) gives none.
    if (!iPoint(g, p) || plane.DistanceTo(p) < _TolConfusion || !PassScreenLengthFilter(g)) continue;
    auto* magnet = new Magnet(this, plane.Project(p));
    magnet->AddSnap(static_cast<KELZEBSnapType>(iType), g);
    AddMagnet(KELPointBucket, magnet);
    ++made;
  }
  return made;
}

int KELZEBGeoCopilot2Ext::ComputeProjectedVertexPointMagnets() {
  return ComputeProjectedPoints(KELZEBSnapType_ProjectedVertexPoint, VertexPoint);
}
int KELZEBGeoCopilot2Ext::ComputeProjectedMiddlePointMagnets() {
  return ComputeProjectedPoints(KELZEBSnapType_ProjectedMiddlePoint, EdgeMiddle);
}
int KELZEBGeoCopilot2Ext::ComputeProjectedCircleCenterPointMagnets() {
  return ComputeProjectedPoints(KELZEBSnapType_ProjectedCircleCenterPoint, CircleCentre);
}
int KELZEBGeoCopilot2Ext::ComputeProjectedSphereCenterPointMagnets() {
  return ComputeProjectedPoints(KELZEBSnapType_ProjectedSphereCenterPoint, SphereCentre);
}

// Makes at most one magnet, from the first mesh whose point lies in the domain, and none when a
// restricting plane is set. The return value is therefore 0 or 1.
int KELZEBGeoCopilot2Ext::ComputeGeoMeshPointMagnets() {
  if (_RestrictingPlane._Set) return 0;
  const KELListPtrKELZEBGeoMesh meshes = _PendingMeshAdditions;
  for (int k = 1; k <= meshes.Size(); ++k) {
    KELZEBGeoMesh* mesh = meshes[k];
    if (!mesh) continue;
    KELMathPoint first, second;
    // For corners (0, 0, 0) and (10, 4, 6) the point is (5, 2, 0): x and y are averaged and z
    // comes from the first corner.
    mesh->GetBoundingBox(first, second);
    // The bottom of the box, not its centre.
    const KELMathPoint p(0.5 * (first.GetX() + second.GetX()), 0.5 * (first.GetY() + second.GetY()), first.GetZ());
    if (!IsPointInDomain(p)) continue;
    auto* magnet = new Magnet(this, p);
    magnet->AddSnap(KELZEBSnapType_GeoMeshPoint, mesh);
    AddMagnet(KELPointBucket, magnet);
    return 1;
  }
  return 0;
}

int KELZEBGeoCopilot2Ext::ComputeReferencePlanePointMagnets() {
  // The pending list only tells whether the step is due. The planes themselves come from
  // _ReferencePlanes, and all of them are walked again each time the type is pending.
  if (_PendingAdditions[KELZEBSnapType_ReferencePlanePoint].Size() == 0) return 0;
  const auto type = KELZEBSnapType_ReferencePlanePoint;
  int made = 0;
  for (const auto& held : _ReferencePlanes) {
    if (!held) continue;
    const KELMathPlane& reference = *held;
    if (!_RestrictingPlane._Set) {
      auto* magnet = new Magnet(this, reference);
      magnet->AddSnap(type, reference);
      // An unrestricted reference plane is stored as a hidden magnet, as the face planes are.
      AppendHiddenMagnet(KELPlaneBucket, magnet);
      ++made;
      continue;
    }
    KELMathLine line;
    // Only a plane that crosses the restricting plane in a line gives a segment; parallel or equal
    // planes are passed over.
    if (_RestrictingPlane._Value.Intersect(reference, line) != KELMathPlaneOneIntersection) continue;
    KELMathPoint a, b;
    if (!ClipLineByDomain(line, a, b)) continue;
    auto* magnet = new Magnet(this, a, b, static_cast<unsigned char>(1));
    magnet->AddSnap(type, reference);
    AppendMagnet(KELSegmentBucket, magnet);
    ++made;
  }
  return made;
}
