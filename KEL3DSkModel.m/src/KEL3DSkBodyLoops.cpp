// Loop finding on a sketch body: the searches on both sides of an edge,
// the overlap check between them, and the cylinder a loop may lie on.
#include <cmath>
#include <exception>
#include <numbers>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkContext.h"
#include "KEL3DSkCylinder.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkLoop.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkUtilities.h"
#include "KEL3DSkVertex.h"
#include "KELCrvParam.h"
#include "KELCurve.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELListValKELMathPoint.h"
#include "KELMathPoint.h"
#include "KELPYLOutput.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELSurface.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBSysUtilities.h"

namespace TC = KELPYLTypeCode;

namespace {
// Searches deeper than this stop with a soft assertion.
constexpr int KELMaxLoopDepth = 1000;

void Trace(const char* iText) {
  if (KELZEBSysUtilities::Is_ZEB_Debug_Activated()) KELPYLOutput::GetOut() << iText << "\n";
}

bool OnCylinder(KEL3DSkLoop* iLoop) {
  return iLoop->GetSurface() && iLoop->GetSurface()->IsATypeOf(KEL3DSkCylinderType);
}

// An edge the walk can follow: a vertex at each end (a closed edge has its
// one vertex, linked with unknown side, at both). Anything else, such as
// two vertices on one side, gives loops that face creation makes again
// and again.
bool HasBothEnds(const KEL3DSkEdge* iEdge) {
  // A single boundary cell passes only when linked with unknown side. Linked on a known side, it
  // falls through to the test below and fails there, since that asks for two.
  if (iEdge->GetNbBoundaryCells() == 1) {
    KEL3DSkSign sign = KEL3DSkPositiveSide;
    KEL3DSkCell* cell = iEdge->GetBoundaryCell(1, &sign);
    if (sign == KEL3DSkUnknownSide) return cell && cell->IsATypeOf(KEL3DSkVertexType);
  }
  return iEdge->GetNbBoundaryCells() == 2 && iEdge->GetBoundaryVertex(KEL3DSkPositiveSide) &&
         iEdge->GetBoundaryVertex(KEL3DSkNegativeSide);
}

// The loops belong to the list, so they go with it. Places already set to null do no harm, as
// deleting null does nothing.
void DeleteAll(KELListPtrKEL3DSkLoop& ioLoops) {
  for (int i = 1; i <= ioLoops.Size(); ++i) delete ioLoops[i];
  ioLoops.RemoveAll(KELCollec::KeepAllocation);
}

// Deletes the loops of a list left behind by an error thrown through.
class LoopsOnError {
 public:
  explicit LoopsOnError(KELListPtrKEL3DSkLoop& ioLoops) : _Loops(ioLoops) {}
  ~LoopsOnError() {
    // Compares with the count taken at construction, so only an error raised during the guard's
    // life deletes the loops. A guard made while another error is unwinding starts at 1 and acts
    // at 2. On a normal exit the counts are equal and the loops stay with whoever took them over.
    if (std::uncaught_exceptions() > _Pending) DeleteAll(_Loops);
  }
  LoopsOnError(const LoopsOnError&) = delete;
  LoopsOnError& operator=(const LoopsOnError&) = delete;

 private:
  KELListPtrKEL3DSkLoop& _Loops;
  int _Pending = std::uncaught_exceptions();
};
}  // namespace

// Walks from the edge twice, once for each side, then thins out what both searches found. Loops
// appended to ioLoops belong to the caller from then on. The answer tells whether ioLoops holds
// anything at the end, loops it held before the call included. A null or empty restriction leaves
// every edge open to the walk.
unsigned char KEL3DSkBody::FindLoops(KEL3DSkEdge* iEdge, KELListPtrKEL3DSkLoop& ioLoops,
                                     KELListPtrKEL3DSkEdge* iRestriction, unsigned char iSkipCovered) {
  if (!iEdge || !HasBothEnds(iEdge)) return KELPYLNULL(), 0;
  KELListPtrKEL3DSkLoop left, right;
  // An error of the right search must not leak the loops of the left one.
  LoopsOnError leftGuard(left), rightGuard(right);
  {
    KELListPtrKEL3DSkEdge candidates;
    candidates.Append(iEdge);
    int depth = 0;
    FindLoops(candidates, left, depth, iRestriction, nullptr, KEL3DSkPositiveSide);
  }
  {
    KELListPtrKEL3DSkEdge candidates;
    candidates.Append(iEdge);
    int depth = 0;
    FindLoops(candidates, right, depth, iRestriction, nullptr, KEL3DSkNegativeSide);
  }

  // A region found from both sides is kept once: of two loops on one plane
  // whose areas have opposite signs the greater one goes, and of two equal
  // ones with the same edges the right one.
  const double epsilon = GetLargeEpsgForLengthTest();
  const bool debug = KELZEBSysUtilities::Is_ZEB_Debug_Activated();
  // The lists count from 1, hence the extra place. Loops are only marked during the comparison and
  // deleted after it: a left loop beaten by the first right loop must still be there to be
  // compared with the second.
  std::vector<bool> dropLeft(static_cast<size_t>(left.Size()) + 1, false);
  std::vector<bool> dropRight(static_cast<size_t>(right.Size()) + 1, false);
  for (int a = 1; a <= left.Size(); ++a) {
    KEL3DSkLoop* A = left[a];
    if (!A) continue;
    // Loops without a surface or on a cylinder are dropped from the left search at once, while
    // cylinder loops of the right search are kept uncompared. A cylinder region found from both
    // sides therefore comes out once.
    if (!A->GetSurface() || OnCylinder(A)) {
      delete A;
      left[a] = nullptr;
      continue;
    }
    KEL3DSkPlane* plane = A->GetCommonPlane();
    for (int b = 1; b <= right.Size(); ++b) {
      KEL3DSkLoop* B = right[b];
      if (!B || OnCylinder(B)) continue;
      KEL3DSkPlane* other = plane ? B->GetCommonPlane() : nullptr;
      if (!plane || !other || !plane->IsEquivalent(other, nullptr)) {
        Trace("  KEL3DSkBody::FindLoops() Loop Overlap Check : planes are not equal ");
        continue;
      }
      const double areaA = A->ComputeSignedArea(), areaB = B->ComputeSignedArea();
      if (debug)
        KELPYLOutput::GetOut() << " KEL3DSkBody::FindLoops() Loop Overlap Check " << " left surface= " << areaA
                               << " right surface= " << areaB << " product= " << areaA * areaB << " check if < "
                               << epsilon << "\n";
      // Areas of the same sign with a product at or above the tolerance do not compete. For 10 on
      // the left and -4 on the right the product is -40 and d is 6, so the left loop goes; for 4
      // and -10, d is -6 and the right one goes. For 6 and -6, d is 0 and the edges decide.
      if (areaA * areaB >= epsilon) continue;
      const double d = std::fabs(areaA) - std::fabs(areaB);
      if (d > epsilon) {
        dropLeft[static_cast<size_t>(a)] = true;
        Trace(" KEL3DSkBody::FindLoops() Loop Overlap Check : delete greatest LeftSurface ");
      } else if (d < -epsilon) {
        dropRight[static_cast<size_t>(b)] = true;
        Trace("  KEL3DSkBody::FindLoops() Loop Overlap Check : delete greatest RightSurface ");
      } else if (A->GetNbEdges() != B->GetNbEdges()) {
        Trace("  KEL3DSkBody::FindLoops() Loop Overlap Check : nbEdges not equal ");
      } else if (A->HasSameEdges(B, 0)) {
        dropRight[static_cast<size_t>(b)] = true;
        Trace("  KEL3DSkBody::FindLoops() Loop Overlap Check : delete right surface identical edges ");
      } else {
        Trace("  KEL3DSkBody::FindLoops() Loop Overlap Check : Edges are not the same ");
      }
    }
  }
  for (int a = 1; a <= left.Size(); ++a)
    if (dropLeft[static_cast<size_t>(a)]) {
      delete left[a];
      left[a] = nullptr;
    }
  for (int b = 1; b <= right.Size(); ++b)
    if (dropRight[static_cast<size_t>(b)]) {
      delete right[b];
      right[b] = nullptr;
    }
  // Covered loops go only after the overlap check, so a covered loop can still knock out its
  // counterpart on the other side before it is deleted itself.
  if (iSkipCovered)
    for (KELListPtrKEL3DSkLoop* side : {&left, &right})
      for (int i = 1; i <= side->Size(); ++i) {
        KEL3DSkLoop* loop = (*side)[i];
        if (loop && loop->IsCoveredByFaces(iEdge)) {
          delete loop;
          (*side)[i] = nullptr;
        }
      }
  left.RemoveNulls();
  right.RemoveNulls();
  ioLoops.Append(left);
  ioLoops.Append(right);
  return ioLoops.Size() > 0 ? 1 : 0;
}

// One step of a depth-first walk. AddEdgesToLoops puts a candidate on a loop; if that loop is
// still open, the edges at its last vertex become the candidates of the next level. The first call
// comes with depth 0, an empty loop list and no vertex. Only at depth 0 are the finished loops
// sorted out, so the answer of the inner levels is 0 and is not read.
unsigned char KEL3DSkBody::FindLoops(KELListPtrKEL3DSkEdge& ioCandidates, KELListPtrKEL3DSkLoop& ioLoops, int& ioDepth,
                                     KELListPtrKEL3DSkEdge* iRestriction, KEL3DSkVertex* iVertex, KEL3DSkSign iSign) {
  // At the limit the candidates are left untouched. The level above sees that its list has not
  // shrunk and gives that way up; loops left open by this are deleted at depth 0.
  if (ioDepth > KELMaxLoopDepth) return KELPYLNULL(), 0;
  KEL3DSkLoop* loop = AddEdgesToLoops(ioCandidates, ioLoops, iVertex, iSign);
  if (loop && !loop->IsClosed()) {
    KEL3DSkVertex* vertex = loop->GetLastVertex();
    if (!vertex) return KELPYLNULL(), 0;
    // The edge the walk arrived by is kept out of the candidates, or the loop could turn straight
    // back along it.
    KEL3DSkEdge* last = loop->GetEdge(loop->GetNbEdges());
    const bool restricted = iRestriction && iRestriction->Size() > 0;
    KELListPtrKEL3DSkEdge next;
    KELListPtrKEL3DSkCell bound;
    vertex->GetBoundCells(bound);
    for (int i = 1; i <= bound.Size(); ++i) {
      KEL3DSkCell* cell = bound[i];
      if (!cell || !cell->IsATypeOf(KEL3DSkEdgeType) || cell == last) continue;
      auto* edge = static_cast<KEL3DSkEdge*>(cell);
      if (restricted && !iRestriction->Locate(edge, 1)) continue;
      next.Append(edge);
    }
    // Each turn hands down the candidates still left at this vertex, so one way on is followed to
    // its end before the next is tried. With edges b and c left, the first turn may follow b; the
    // second comes back with c to branch off there.
    while (next.Size() > 0) {
      const int before = next.Size();
      ++ioDepth;
      FindLoops(next, ioLoops, ioDepth, iRestriction, vertex, iSign);
      --ioDepth;
      // A step that took no candidate (the depth limit) would come back
      // here for ever: that way on is given up.
      if (next.Size() >= before) next.RemoveAll(KELCollec::KeepAllocation);
    }
  }
  // Inner levels leave open loops in the list, because the levels above may still extend them or
  // branch from them.
  if (ioDepth != 0) return 0;
  for (int i = 1; i <= ioLoops.Size(); ++i) {
    KEL3DSkLoop* found = ioLoops[i];
    if (!found) continue;
    bool drop = !found->IsClosed() || found->ClosesEarly();
    if (!drop && found->GetNbEdges() == 2) {
      KEL3DSkEdge* e1 = found->GetEdge(1);
      KEL3DSkEdge* e2 = found->GetEdge(2);
      if (!e1 || !e2) return KELPYLNULL(), 0;
      // Two straight edges between the same two vertices bound nothing. An
      // edge waiting for its export has let its modeller edge go and counts
      // as straight: the circle test asks its previous one too.
      double r, cx, cy, cz, nx, ny, nz;
      // The loop goes only if both edges pass as lines and neither as a circle. A line and an arc
      // between the same two vertices enclose an area and stay.
      drop = e1->IsCanonicalLine() && e2->IsCanonicalLine() &&
             !KEL3DSkUtilities::IsCircle(e1, r, cx, cy, cz, nx, ny, nz, nullptr, nullptr, 1) &&
             !KEL3DSkUtilities::IsCircle(e2, r, cx, cy, cz, nx, ny, nz, nullptr, nullptr, 1);
    }
    if (drop) {
      delete found;
      ioLoops[i] = nullptr;
    }
  }
  ioLoops.RemoveNulls();
  return ioLoops.Size() > 0 ? 1 : 0;
}

// Returns the loop the walk is to go on with, or null when this step opens no way on. The first
// edge starts a loop; later candidates extend an existing loop or, failing that, branch off one at
// iVertex. With a positive or negative sign, loops on the same surface compete and one of them is
// kept; with unknown side, candidates are taken one per call. ioLoops owns the loops, and a branch
// not put there is deleted here.
KEL3DSkLoop* KEL3DSkBody::AddEdgesToLoops(KELListPtrKEL3DSkEdge& ioCandidates, KELListPtrKEL3DSkLoop& ioLoops,
                                          KEL3DSkVertex* iVertex, KEL3DSkSign iSign) {
  if (ioCandidates.Size() == 0 || ioCandidates.Locate(nullptr, 1)) return KELPYLNULL(), nullptr;
  const unsigned char multi = iSign == KEL3DSkPositiveSide || iSign == KEL3DSkNegativeSide;
  KEL3DSkLoop* result = nullptr;
  bool keepCandidates = false;
  if (ioLoops.Size() == 0) {
    // An empty list means the start of a search, which begins from exactly one edge.
    if (ioCandidates.Size() != 1) return KELPYLNULL(), nullptr;
    result = new KEL3DSkLoop(this, nullptr);
    ioLoops.Append(result);
    result->AddEdge(ioCandidates[1], multi ? iSign : KEL3DSkPositiveSide, 0);
  } else {
    for (int j = 1; j <= ioLoops.Size() && ioCandidates.Size() > 0 && !result; ++j) {
      KEL3DSkLoop* loop = ioLoops[j];
      if (!loop) continue;
      if (loop->Extend(ioCandidates, iVertex, multi)) {
        result = loop;
        // An earlier loop on the same surface goes on first.
        for (int k = 1; k < j && multi && result; ++k)
          if (ioLoops[k] && ioLoops[k]->GetSurface() == loop->GetSurface()) result = nullptr;
        continue;
      }
      KEL3DSkLoop* branch = nullptr;
      int pos = 0;
      try {
        branch = loop->Branch(ioCandidates, iVertex, multi, pos);
      } catch (KELError&) {
        // The list is emptied as well as its loops deleted, so the guard in the calling FindLoops
        // finds nothing left to delete a second time.
        DeleteAll(ioLoops);
        throw;
      }
      // The new branch is held against the loops from the newest to the oldest, and the first
      // match settles it. It is appended as a loop of its own only if no loop has the same edges
      // and, when sides count, none lies on the same surface.
      for (int k = ioLoops.Size(); k >= 1 && branch; --k) {
        KEL3DSkLoop* other = ioLoops[k];
        if (!other) continue;
        if (other->HasSameEdges(branch, 1)) {
          delete branch;
          branch = nullptr;
          break;
        }
        if (!multi || other->GetSurface() != branch->GetSurface()) continue;
        // Two chains leaving one vertex on one plane: the one turning more
        // to the left is kept.
        KEL3DSkSurface* surface = branch->GetSurface();
        int signN = 0, signK = 0;
        KEL3DSkEdge* before = pos > 1 ? branch->GetEdge(pos - 1, &signN) : nullptr;
        // The turn can be judged only if both chains reach the fork by the same edge in the same
        // direction. With pos = 3, edge 2 of both loops must be the same edge with the same sign.
        // If not, or if the surface is no plane, the older loop stays and the branch is deleted.
        if (before && pos <= branch->GetNbEdges() && pos <= other->GetNbEdges() && surface &&
            surface->IsATypeOf(KEL3DSkPlaneType) && other->GetEdge(pos - 1, &signK) == before && signK == signN) {
          KEL3DSkEdge* mine = branch->GetEdge(pos);
          KEL3DSkEdge* best = KEL3DSkUtilities::GetBestEdge(
              before, static_cast<KEL3DSkSign>(branch->GetRelativeSign(pos - 1) * signN), iVertex,
              static_cast<KEL3DSkPlane*>(surface), mine, other->GetEdge(pos));
          if (best && best == mine) {
            delete other;
            // The winner takes the loser's place, so the positions of the other loops do not
            // shift, and the walk goes on from it.
            ioLoops[k] = branch;
            result = branch;
            branch = nullptr;
            break;
          }
        }
        // If the branch's edge is no longer among the candidates, one has been used up, and the
        // rest are kept for the caller's next turn. If it is still there, nothing was used, and
        // the list may be emptied below so that the caller does not offer the same edges again.
        if (!ioCandidates.Locate(branch->GetEdge(pos), 1)) keepCandidates = true;
        delete branch;
        branch = nullptr;
        break;
      }
      if (branch && !result) {
        result = branch;
        ioLoops.Append(branch);
      } else if (branch) {
        delete branch;
      }
    }
  }
  if (!multi) {
    // The first candidate goes whether or not it found a loop, so the caller's list shrinks with
    // each call and its loop ends.
    if (ioCandidates.Size() > 0) ioCandidates.RemovePosition(1);
  } else if (!result && !keepCandidates) {
    ioCandidates.RemoveAll(KELCollec::KeepAllocation);
  }
  return result;
}

// ---- cylinder support ----

namespace {
// What the edges looked at so far agree on. A negative radius means no circle yet. SampleRadius is
// the radius of the first circle that was sampled and sets the spacing of the samples for the
// later ones. LimitPoints takes the ends of straight edges, ReferencePoints the points sampled on
// circles.
struct CylinderSearch {
  bool Failed = false;
  bool HasAxis = false;
  KELMathVector Axis{0.0, 0.0, 0.0};
  double Radius = -1.0;
  double SampleRadius = -1.0;
  KELMathPoint Centre;
  KELListValKELMathPoint LimitPoints;
  KELListValKELMathPoint ReferencePoints;
};

// The axis found so far, or the first direction given it.
bool TakeAxis(CylinderSearch& ioSearch, KELMathVector iDirection, KELZEBGeoContainer* iGeo) {
  // The first direction is taken as it comes and later ones are only checked against it. After a
  // line along (0, 0, 1), a circle with normal (1, 0, 0) is refused.
  if (!ioSearch.HasAxis) {
    ioSearch.Axis = iDirection;
    ioSearch.HasAxis = true;
    return true;
  }
  return KELZEBGeoIntUtilities::AreColinear(iDirection, ioSearch.Axis, iGeo);
}

// The curve of an edge: its modeller edge's, else the added curve.
KELGeometry* CurveOf(KEL3DSkEdge* iEdge) {
  KELEdge* edge = iEdge->GetPYLEdge();
  return edge ? edge->GetCurve() : iEdge->GetAddedCurve();
}

bool IsLine(KELGeometry* iCurve) {
  if (!iCurve) return false;
  if (iCurve->IsATypeOf(TC::EdgeCurve))
    return KEL3DSkUtilities::IsCanonicalLine(static_cast<KELEdgeCurve*>(iCurve), nullptr);
  if (iCurve->IsATypeOf(TC::Curve)) return KEL3DSkUtilities::IsCanonicalLine(static_cast<KELCurve*>(iCurve), nullptr);
  return false;
}

// False (with a soft assertion when the topology is wrong) when the edge
// does not fit the cylinder gathered so far.
bool Examine(KEL3DSkEdge* iEdge, CylinderSearch& ioSearch, KELZEBGeoContainer* iGeo, double iEpsilon) {
  KELGeometry* curve = CurveOf(iEdge);
  KELEdge* pyl = iEdge->GetPYLEdge();
  KELCurve* added = iEdge->GetAddedCurve();
  // An edge without a modeller edge counts as straight between its vertices, unless its added
  // curve is a merged edge curve. An edge without any curve is therefore treated as a line too.
  if (IsLine(curve) || (!pyl && !(added && added->IsATypeOf(TC::MergedEdgeCurve)))) {
    KEL3DSkVertex* start = iEdge->GetBoundaryVertex(KEL3DSkPositiveSide);
    KEL3DSkVertex* end = iEdge->GetBoundaryVertex(KEL3DSkNegativeSide);
    if (iEdge->GetNbBoundaryCells() != 2 || !start || !end) return KELPYLNULL(), false;
    KELMathPoint p1, p2;
    start->EvaluateGeometry(p1);
    end->EvaluateGeometry(p2);
    KELMathVector direction = p2 - p1;
    // Ends closer than the tolerance give no usable direction, and normalizing such a vector would
    // divide by almost nothing.
    if (direction.GetNorm() <= iEpsilon) return false;
    direction.Normalize();
    if (!TakeAxis(ioSearch, direction, iGeo)) return false;
    ioSearch.LimitPoints.Append(p1);
    ioSearch.LimitPoints.Append(p2);
    return true;
  }
  double r = 0, cx = 0, cy = 0, cz = 0, nx = 0, ny = 0, nz = 0;
  if (!KEL3DSkUtilities::IsCircle(iEdge, r, cx, cy, cz, nx, ny, nz, nullptr, nullptr, 0)) return true;
  if (ioSearch.Radius < 0.0) {
    // The first circle fixes radius and centre for the search. After a radius of 10, one of 12
    // makes the edge a misfit.
    ioSearch.Radius = r;
    ioSearch.Centre = KELMathPoint(cx, cy, cz);
  } else if (std::fabs(r - ioSearch.Radius) > iEpsilon) {
    return false;
  }
  if (pyl && curve && curve->IsATypeOf(TC::Curve)) {
    if (ioSearch.SampleRadius < 0.0) ioSearch.SampleRadius = r;
    auto* c = static_cast<KELCurve*>(curve);
    const double t0 = pyl->GetStartParam(), t1 = pyl->GetEndParam();
    const double length = std::fabs(c->GetLength(KELCrvParam(t0, c), KELCrvParam(t1, c)));
    // About 20 points to a full turn of the first sampled radius. An arc of length 5 at radius 5
    // gives 5 * 20 / 31.4 + 1 = 4.18, so 4 points, at 0, 1/3, 2/3 and 1 of the parameter range.
    // The minimum of 2 keeps n - 1 above zero in the next line and takes in both ends of a short
    // arc.
    const int n = std::max(2, static_cast<int>(length * 20.0 / (2.0 * std::numbers::pi * ioSearch.SampleRadius) + 1.0));
    for (int k = 0; k < n; ++k) ioSearch.ReferencePoints.Append(c->EvalPoint(t0 + (t1 - t0) * k / (n - 1)));
  }
  return TakeAxis(ioSearch, KELMathVector(nx, ny, nz), iGeo);
}
}  // namespace

// Tells whether the first iPos edges and the candidate can lie on one cylinder. The answer 1 with
// a null oCylinder means that nothing speaks against it but no radius is known yet; callers must
// test the pointer as well as the answer. Ready cylinders are tried first: the candidate's extrude
// surface, then a common modeller surface. Only then are the edges measured.
unsigned char KEL3DSkLoop::FindCylinderSupport(int iPos, KEL3DSkEdge* iCandidate, KEL3DSkSurface*& oCylinder) {
  oCylinder = nullptr;
  KEL3DSkContainer* container = GetContainerNoCheck();
  if (!container) return KELPYLNULL(), 0;
  KEL3DSkContext* context = container->GetContext();
  // Without the activation, only an extrusion may look for cylinders. The candidate's extrude
  // surface is taken if it is one; if not, the search goes on below as with the activation.
  if (!KELZEBSysUtilities::Is_ZEB_LoopCyl_Activated()) {
    if (!context || !context->IsExtrude()) return 0;
    KEL3DSkSurface* surface = iCandidate ? iCandidate->GetExtrudeSurface() : nullptr;
    if (surface && surface->IsATypeOf(KEL3DSkCylinderType)) {
      oCylinder = surface;
      return 1;
    }
  }
  KELListPtrKEL3DSkEdge edges;
  if (iCandidate) edges.Append(iCandidate);
  for (int i = 1; i <= iPos; ++i) {
    KEL3DSkEdge* edge = GetEdge(i);
    if (!edge) return KELPYLNULL(), 0;
    // A candidate already among the first iPos edges is listed once. It stands first in the list,
    // so it is the first to give the axis and radius the others are checked against.
    if (!edges.Locate(edge, 1)) edges.Append(edge);
  }
  if (edges.Size() < 2) return KELPYLNULL(), 0;
  const bool extrude = context && context->IsExtrude();
  const bool simplify = context && context->IsSimplify();

  if (simplify) {
    KELListPtrKELSurface surfaces;
    KEL3DSkUtilities::GetCommonPYLSurface(edges, surfaces);
    // Only a single common surface that is a cylinder settles the matter. With none, several or
    // one of another type, the edges are measured below.
    if (surfaces.Size() == 1) {
      KELSurface* surface = surfaces[1];
      if (!surface) return KELPYLNULL(), 0;
      if (surface->IsATypeOf(TC::Cylinder)) {
        // Placeholder geometry until the modeller cylinder gives its own.
        KELMathPoint origin(0.0, 0.0, 0.0);
        KELMathVector direction(0.77, 0.77, 0.77);
        KEL3DSkCylinder* cylinder = container->CreateCylinder(origin, direction, -1.0);
        if (!cylinder) return KELPYLNULL(), 0;
        cylinder->SetPYLCylinder(surface);
        oCylinder = cylinder;
        return 1;
      }
    }
  }

  KELZEBGeoContainer* geo = container->GetZEBGeoContainer();
  const double epsilon = GetLargeEpsgForLengthTest();
  CylinderSearch search;
  // Stops at the first edge that does not fit, so what the search has gathered is then incomplete
  // and is not used.
  for (int i = 1; i <= edges.Size() && !search.Failed; ++i)
    if (!Examine(edges[i], search, geo, epsilon)) search.Failed = true;

  KELSurface* common = nullptr;
  if (!search.Failed && extrude && !simplify && search.Radius > 0.0) {
    KELListPtrKEL3DSkEdge extrusions, toExtrude, transversal;
    for (int i = 1; i <= edges.Size(); ++i) {
      KEL3DSkEdge* edge = edges[i];
      if (edge->GetExtrudeEdge() && !extrusions.Locate(edge->GetExtrudeEdge(), 1))
        extrusions.Append(edge->GetExtrudeEdge());
      if (context->IsToExtrude(edge)) toExtrude.Append(edge);
      if (context->IsTransversal(edge)) transversal.Append(edge);
    }
    const int nx = toExtrude.Size(), nt = extrusions.Size(), nr = transversal.Size();
    // The loop must be part of a face swept from one edge: at most one edge to extrude, one
    // extrude edge and two transversal edges, and the first two must be the same edge if both
    // occur. Four edges need the complete set, 1, 1 and 2; five or more fail. An arc to extrude
    // with one transversal line passes as a loop still growing.
    if (edges.Size() > 4 || nx > 1 || nt > 1 || nr > 2 || (nx == 1 && nt == 1 && toExtrude[1] != extrusions[1]) ||
        (edges.Size() == 4 && !(nx == 1 && nt == 1 && nr == 2)))
      search.Failed = true;
    if (!search.Failed && nx == 1) {
      KELListPtrKEL3DSkFace faces;
      // Looks for a modeller cylinder to share among the faces around the edge to extrude. Two
      // faces on the same surface object give it; two on different cylinders give none, and the
      // new cylinder is then made from the measured values alone.
      toExtrude[1]->GetBoundFaces(faces);
      bool conflict = false;
      for (int f = 1; f <= faces.Size(); ++f) {
        KELFace* face = faces[f] ? faces[f]->GetPYLFace() : nullptr;
        KELGeometry* surface = face ? face->GetSurface() : nullptr;
        if (!surface) return KELPYLNULL(), 0;
        if (!surface->IsATypeOf(TC::Cylinder)) continue;
        if (!common)
          common = static_cast<KELSurface*>(surface);
        else if (common != static_cast<KELSurface*>(surface))
          conflict = true;
      }
      if (conflict) common = nullptr;
    }
  }

  if (search.Failed || !search.HasAxis) return 0;
  // Only parallel lines so far, perhaps with edges that gave no measure: a cylinder remains
  // possible, but a radius has to come from a later edge.
  if (search.Radius <= 0.0) return 1;
  // The centre and radius come from the first circle, but the axis from the first edge that gave a
  // direction, which may be a line.
  KEL3DSkCylinder* cylinder = container->CreateCylinder(search.Centre, search.Axis, search.Radius);
  if (!cylinder) return KELPYLNULL(), 0;
  cylinder->AddLimitPoints(search.LimitPoints);
  cylinder->AddReferencePoints(search.ReferencePoints);
  if (common) cylinder->SetPYLCylinder(common);
  oCylinder = cylinder;
  return 1;
}
