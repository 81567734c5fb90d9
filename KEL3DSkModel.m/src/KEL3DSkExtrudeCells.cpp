// The cells of one swept domain: top vertices with their lateral edges, then
// the top edges, whose face creation closes the lateral faces and the top.
#include <algorithm>
#include <new>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkContext.h"
#include "KEL3DSkCreateEdge.h"
#include "KEL3DSkCreateFaces.h"
#include "KEL3DSkCylinder.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkExtrude.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkUtilities.h"
#include "KEL3DSkVertex.h"
#include "KELCrvLimits.h"
#include "KELCrvParam.h"
#include "KELCylinder.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELGeoFactoryProtected.h"
#include "KELListValKELMathPoint.h"
#include "KELMathPoint.h"
#include "KELMathTransformation.h"
#include "KELMathTransformation1D.h"
#include "KELMathTransformation2D.h"
#include "KELPCurve.h"
#include "KELProjection.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"

// Sweeps one chain of boundary cells, leaning on lists whose positions correspond.
// CreateNewVertices must run first: it fills the top vertex list in step with the bottom one,
// appends the lateral edges to the edge list and marks them in the container's context.
// CreateTopEdges sorts that same edge list by those marks, makes one top edge per step and passes
// the resulting faces to DispatchFace, which sorts them into top and lateral. Circular edges take
// a detour through PrepareCircles and GetInfoForExtrude, which supply the end parameters, the
// cylinder and the curve on it. The lists of created and non-manifold cells and the completeness
// flag outlive the domain, and Simplify reads the last two.
KEL3DSkCell* KEL3DSkExtrude::GetCellToExtrude(KEL3DSkVertex* iVertex) {
  if (!iVertex) return nullptr;
  KEL3DSkCell* found = nullptr;
  for (int i = 1; i <= _CellsToExtrude.Size(); ++i) {
    KEL3DSkCell* cell = _CellsToExtrude[i];
    // The same cell listed twice is no conflict, so a repeat of the one already found is passed
    // over.
    if (!cell || cell == found) continue;
    if (cell == iVertex || iVertex->IsBoundaryOf(cell, nullptr, nullptr, 1)) {
      // Two different swept cells touching the vertex leave no single answer, so the result is
      // null, as it is when none matches.
      if (found) return KELPYLNULL(), nullptr;
      found = cell;
    }
  }
  return found;
}

// Returns the top vertex recorded for an earlier domain, or null when the caller has to make one.
// It counts the cells at the vertex that also bound the swept cell: an ordinary corner of a face
// has two and never shares, while a point where two loops touch has four and does. On the first
// visit nothing is recorded yet, so the lookup gives 0 and null comes back.
KEL3DSkVertex* KEL3DSkExtrude::GetExtrusionVertex(KEL3DSkVertex* iVertex) {
  if (!iVertex || iVertex->GetNbBoundCells() < 3) return nullptr;
  KEL3DSkCell* cell = GetCellToExtrude(iVertex);
  if (!cell) return nullptr;
  KELListPtrKEL3DSkCell bound;
  iVertex->GetBoundCells(bound);
  int count = 0;
  for (int i = 1; i <= bound.Size(); ++i)
    if (bound[i] && bound[i]->IsBoundaryOf(cell, nullptr, nullptr, 0)) ++count;
  // Where loops of one face meet, the first domain's top vertex serves all.
  const int at = count >= 3 ? _ExtrudedVertices.Locate(iVertex, 1) : 0;
  return at ? _ExtrusionVertices[at] : nullptr;
}

// The two lists are parallel, because GetExtrusionVertex uses a position found in the first as an
// index into the second. A pair with a null in it is refused whole, which keeps them the same
// length.
void KEL3DSkExtrude::AddExtrusionVertex(KEL3DSkVertex* iBottom, KEL3DSkVertex* iTop) {
  if (!iBottom || !iTop) return KELPYLNULL();
  _ExtrudedVertices.Append(iBottom);
  _ExtrusionVertices.Append(iTop);
}

// Finds the bottom edge of a lateral face by its two end vertices, in either direction, and tells
// whether more than two cells meet there. The lateral face already exists and counts itself: swept
// face, neighbour and lateral face make three, so the answer is 1.
unsigned char KEL3DSkExtrude::CheckIfLateralFaceHasNonManifoldEdge(KEL3DSkFace* iFace, KEL3DSkVertex* iA,
                                                                  KEL3DSkVertex* iB) {
  if (!iFace || !iA || !iB) return KELPYLNULL(), 0;
  for (int i = 1; i <= iFace->GetNbBoundaryCells(); ++i) {
    KEL3DSkCell* cell = iFace->GetBoundaryCell(i);
    if (!cell || !cell->IsATypeOf(KEL3DSkEdgeType)) continue;
    auto* edge = static_cast<KEL3DSkEdge*>(cell);
    KEL3DSkVertex* start = edge->GetBoundaryVertex(KEL3DSkPositiveSide);
    KEL3DSkVertex* end = edge->GetBoundaryVertex(KEL3DSkNegativeSide);
    const bool joins = (start == iA && end == iB) || (start == iB && end == iA);
    if (joins && edge->GetNbBoundCells() > 2) return 1;
  }
  return 0;
}

// Makes the context on first need and links it with the container in both directions, so that
// CreateTopEdges, which only asks the container, finds the marks set while the vertices were made.
// Null means there is no container or no memory.
KEL3DSkContext* KEL3DSkExtrude::GetOrCreateContext() {
  KEL3DSkContainer* container = GetContainer();
  if (!container) return KELPYLNULL(), nullptr;
  KEL3DSkContext* context = container->GetContext();
  if (context) return context;
  context = new (std::nothrow) KEL3DSkContext();
  if (!context) return KELPYLNULL(), nullptr;
  context->SetContainer(container);
  container->SetContext(context);
  return context;
}

namespace {
// The edges of B that the vertex bounds.
bool BoundsSweptEdge(KEL3DSkVertex* iVertex, KELListPtrKEL3DSkCell& iB) {
  // An edge with fewer than two bound cells is a free border and does not count, so a vertex that
  // touches only such edges gives false, and so does an empty list.
  for (int i = 1; i <= iB.Size(); ++i)
    if (iB[i] && iB[i]->GetNbBoundCells() >= 2 && iVertex->IsBoundaryOf(iB[i], nullptr, nullptr, 0)) return true;
  return false;
}

// The one cell both vertices bound, when it is an edge.
KEL3DSkEdge* CommonEdge(KEL3DSkVertex* iA, KEL3DSkVertex* iB) {
  KELListPtrKEL3DSkCell bound;
  iA->GetBoundCells(bound);
  KELListPtrKEL3DSkCell common;
  for (int i = 1; i <= bound.Size(); ++i)
    if (bound[i] && iB->IsBoundaryOf(bound[i], nullptr, nullptr, 0)) common.Append(bound[i]);
  // Several common cells leave the choice open and give null, just as none does. The first entry
  // is read only once the size is known to be one.
  if (common.Size() != 1 || !common[1]->IsATypeOf(KEL3DSkEdgeType)) return nullptr;
  return static_cast<KEL3DSkEdge*>(common[1]);
}
}  // namespace

// Each bottom vertex either reuses a recorded top vertex or gets a translated one, and is then
// joined to it by a lateral edge. The edge list is input and output at once: the edge operator
// receives it for its automatic faces, and every lateral edge made here is added to it for the
// following steps.
void KEL3DSkExtrude::CreateNewVertices(KELListPtrKEL3DSkVertex& iV, KELListPtrKEL3DSkEdge& ioE,
                                       KELListPtrKEL3DSkCell& iB, KELListPtrKEL3DSkVertex& oT) {
  KEL3DSkContext* context = GetOrCreateContext();
  KEL3DSkBody* body = GetBody();
  for (int i = 1; i <= iV.Size(); ++i) {
    KEL3DSkVertex* v = iV[i];
    if (!v) {
      KELPYLNULL();
      continue;
    }
    if (KEL3DSkVertex* shared = GetExtrusionVertex(v)) {
      oT.Append(shared);
      // A reused top vertex normally has its lateral edge from the earlier domain. It is looked up
      // and added to this domain's list, since CreateTopEdges expects one lateral edge per vertex
      // in circle mode.
      if (KEL3DSkEdge* lateral = CommonEdge(v, shared)) {
        ioE.Append(lateral);
        if (context && !context->IsTransversal(lateral)) context->AddTransversal(lateral);
      }
      continue;
    }
    KEL3DSkVertex* w = CreateTranslatedVertex(body, v, _Distance, _Direction);
    // Appended before the null test below, so a failed translation still takes up its position.
    // CreateTopEdges then skips the steps that would use it.
    oT.Append(w);
    AddExtrusionVertex(v, w);
    // Keeping free borders, a vertex only on free borders stays unswept.
    const bool wanted = !_KeepFreeBorders || BoundsSweptEdge(v, iB);
    if (!wanted) {
      // The top vertex exists but no lateral edge leads to it. Simplify reads this flag and no
      // longer lets a low count of bound cells stop the removal of the swept cell.
      _LateralCellsComplete = 0;
      continue;
    }
    if (!w) continue;
    KEL3DSkCreateEdge op(GetContainer(), body);
    op.SetStartVertex(v);
    op.SetEndVertex(w);
    op.SetAutomaticFaceCreationMode(1, &ioE);
    op.Run();
    if (KEL3DSkEdge* lateral = op.GetCreatedEdge()) {
      ioE.Append(lateral);
      // The mark is what later tells lateral edges from the edges to extrude within the one shared
      // list.
      if (context)
        context->AddTransversal(lateral);
      else
        KELPYLNULL();
    }
  }
}

// Files one face made along with a top edge. The order of the tests matters: first the face that
// closes the top, then one standing on a free border, and what remains is lateral. The kind is 2
// for a closed loop and 1 for an open chain, and the face count is that of the current step, where
// 2 means a closing face came along with the lateral one.
void KEL3DSkExtrude::DispatchFace(KEL3DSkFace* iFace, int iNbFaces, KEL3DSkEdge* iPreviousTop, int iKind,
                                  KELListPtrKEL3DSkCell& iB, KEL3DSkVertex* iBs, KEL3DSkVertex* iBe,
                                  KELListPtrKEL3DSkCell& oTopCells) {
  if (!iFace) return KELPYLNULL();
  KEL3DSkBody* body = GetBody();
  // The top face is the one that the previous top edge bounds too.
  if ((iNbFaces == 2 || _KeepFreeBorders) && iPreviousTop && iPreviousTop->IsBoundaryOf(iFace, nullptr, nullptr, 0)) {
    if (iKind == 2) {
      oTopCells.Append(iFace);
      _CreatedCells.Append(iFace);
    } else if (iKind == 1 && iNbFaces == 2) {
      // An open chain has no top face, even when it closes on itself.
      KEL3DSkToolkit::Erase(body, iFace);
    }
    // A face that holds the previous top edge leaves here whatever the kind, so it is never listed
    // as lateral.
    return;
  }
  if (_KeepFreeBorders) {
    for (int i = 1; i <= iFace->GetNbBoundaryCells(); ++i) {
      KEL3DSkCell* edge = iFace->GetBoundaryCell(i);
      // The new lateral face is already one of the two cells counted, so the edge had a single one
      // before the sweep. A shared edge would now show three.
      if (edge && iB.Locate(edge, 1) && edge->GetNbBoundCells() == 2) {
        // Standing on a free border of the bottom.
        if (body) body->Remove(iFace, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, 1);
        _LateralCellsComplete = 0;
        return;
      }
    }
  }
  // Recorded before the end vertices are checked, so missing ends cost only the non-manifold test
  // and not the face itself.
  _CreatedCells.Append(iFace);
  if (!iBs || !iBe) return KELPYLNULL();
  if (CheckIfLateralFaceHasNonManifoldEdge(iFace, iBs, iBe)) _NonManifoldLateralCells.Append(iFace);
}

// Makes the top edges of one domain. Kind 0 is a lone vertex, whose top is a vertex; kind 1 walks
// the edges of an open chain; kind 2 walks the vertices as a ring. Circle mode matches each step
// with its own bottom and lateral edges, while the plain mode leaves the face search to the whole
// edge list.
void KEL3DSkExtrude::CreateTopEdges(KELListPtrKEL3DSkVertex& iV, KELListPtrKEL3DSkEdge& ioE,
                                    KELListPtrKEL3DSkCell& iB, KELListPtrKEL3DSkVertex& iT, int& iKind,
                                    KELListPtrKEL3DSkCell& oTopCells, KEL3DSkCell* iCell) {
  const int n = iT.Size();
  const int m = ioE.Size();
  KEL3DSkContainer* container = GetContainer();
  KEL3DSkContext* context = container ? container->GetContext() : nullptr;
  if (!context) KELPYLNULL();
  KEL3DSkFace* face = iCell && iCell->IsATypeOf(KEL3DSkFaceType) ? static_cast<KEL3DSkFace*>(iCell) : nullptr;

  KELListPtrKEL3DSkEdge L, X;
  // Keeps the order of the shared list. The lateral edges were appended vertex by vertex, so entry
  // k of L belongs to top vertex k, which circle mode relies on when it indexes L.
  for (int i = 1; context && i <= m; ++i) {
    if (context->IsTransversal(ioE[i])) L.Append(ioE[i]);
    if (context->IsToExtrude(ioE[i])) X.Append(ioE[i]);
  }
  const bool circle = PrepareCircles(X, face);
  // Every vertex needs its lateral edge, and the number of edges must fit the kind: a closed loop
  // of 4 vertices has 4 edges, an open chain of 4 vertices has 3.
  const bool circleMode =
      circle && L.Size() == n && ((iKind == 2 && X.Size() == n) || (iKind == 1 && X.Size() < n));

  if (iKind == 0) {
    for (int i = 1; i <= n; ++i) oTopCells.Append(iT[i]);
    return;
  }

  KEL3DSkBody* body = GetBody();
  // Fixed before the loop because the edge list grows with each top edge. For an open chain m
  // counts the lateral edges too, but the upper end of such an edge is not among the bottom
  // vertices, so its te stays null and the step is skipped.
  const int steps = iKind == 1 ? m : n;
  KELListPtrKEL3DSkEdge tops;
  KEL3DSkEdge* previousTop = nullptr;
  KEL3DSkEdge* secondCandidate = nullptr;
  for (int i = 1; i <= steps; ++i) {
    KEL3DSkVertex *bs = nullptr, *be = nullptr, *ts = nullptr, *te = nullptr;
    if (iKind == 1) {
      KEL3DSkEdge* e = ioE[i];
      bs = e ? e->GetBoundaryVertex(KEL3DSkPositiveSide) : nullptr;
      be = e ? e->GetBoundaryVertex(KEL3DSkNegativeSide) : nullptr;
      const int at = bs ? iV.Locate(bs, 1) : 0;
      const int to = be ? iV.Locate(be, 1) : 0;
      ts = at ? iT[at] : nullptr;
      te = to ? iT[to] : nullptr;
    } else {
      // Wraps round the ring: with n = 4, step 1 leads to 2 and step 4 back to 1.
      const int next = i % n + 1;
      bs = iV[i];
      ts = iT[i];
      be = iV[next];
      te = iT[next];
    }
    // Besides missing vertices this catches a loop with a single vertex, where next is again 1 and
    // both ends are the same.
    if (!ts || !te || ts == te) continue;

    KEL3DSkEdge* x = nullptr;
    KEL3DSkEdge *ls = nullptr, *le = nullptr;
    // In a loop of two vertices both arcs join the same pair. Step 1 finds both, uses the first
    // and keeps the second; step 2 takes it here without searching, as a search would return the
    // first arc again.
    if (secondCandidate) {
      if (!(i == 2 && n == 2)) KELPYLNULL();
      x = secondCandidate;
      secondCandidate = nullptr;
    } else if (circleMode) {
      const int at = iT.Locate(ts, 1), to = iT.Locate(te, 1);
      ls = at ? L[at] : nullptr;
      le = to ? L[to] : nullptr;
      if (!ls || !le) {
        KELPYLNULL();
      } else {
        KEL3DSkVertex* fs = ls->GetOtherVertex(ts);
        KEL3DSkVertex* fe = le->GetOtherVertex(te);
        if (fs != iV[at] || fe != iV[to]) KELPYLNULL();
        for (int k = 1; k <= X.Size(); ++k) {
          KEL3DSkEdge* candidate = X[k];
          KEL3DSkVertex* a = candidate->GetBoundaryVertex(KEL3DSkPositiveSide);
          KEL3DSkVertex* b = candidate->GetBoundaryVertex(KEL3DSkNegativeSide);
          if (!a || !b) KELPYLNULL();
          // An edge need not run in the direction of the loop, so its ends are compared both ways
          // round.
          if (!((a == fs && b == fe) || (a == fe && b == fs))) continue;
          if (!x) {
            x = candidate;
          } else if (!secondCandidate) {
            if (n != 2) KELPYLNULL();
            secondCandidate = candidate;
          } else {
            KELPYLNULL();
          }
        }
      }
    }
    if (circleMode && !ls && x) {
      // The kept candidate of a two-vertex loop: its lateral edges again.
      ls = L[iT.Locate(ts, 1)];
      le = L[iT.Locate(te, 1)];
    }

    KEL3DSkCreateEdge op(container, body);
    KELListPtrKEL3DSkEdge restriction;
    if (circleMode) {
      // Bottom edge and two lateral edges are three sides of the lateral face, and the new top
      // edge is the fourth. With only these on offer a step should yield exactly one face, which
      // is checked after the run.
      restriction.Append(x);
      restriction.Append(ls);
      restriction.Append(le);
      op.SetAutomaticFaceCreationMode(1, &restriction);
    } else {
      op.SetAutomaticFaceCreationMode(1, &ioE);
    }
    // Only circle mode ever sets x, so a straight domain takes none of this and its top edge gets
    // no added curve.
    if (x) {
      op.SetExtrudeEdge(x);
      KELCurve* curve = nullptr;
      KELCrvParam *start = nullptr, *end = nullptr;
      KEL3DSkSurface* surface = nullptr;
      GetInfoForExtrude(x, iCell, curve, start, end, surface);
      if ((start && !curve) || (!start != !end)) KELPYLNULL();
      if (circleMode && surface) op.SetExtrudeSurface(surface);
      if (curve) op.SetAddedCurve(curve);
      // The parameters come from new. A full pair goes to the operator and is not deleted here; a
      // lone one is of no use and is released.
      if (start && end) {
        op.SetAddedStPar(start);
        op.SetAddedEnPar(end);
      } else {
        delete start;
        delete end;
      }
    }
    op.SetStartVertex(ts);
    op.SetEndVertex(te);
    op.Run();
    KEL3DSkEdge* t = op.GetCreatedEdge();
    if (!t) {
      KELPYLNULL();
      continue;
    }
    KELListPtrKEL3DSkFace faces;
    for (int f = 1; f <= op.GetNbCreatedFaces(); ++f) faces.Append(op.GetCreatedFace(f));
    if (circleMode && faces.Size() != 1) KELPYLNULL();
    if (circleMode && i == n) {
      // A loop of arcs closes its top on the top edges alone.
      KEL3DSkCreateFaces top(container, body);
      // With its faces restricted to the four sides, the edge operator cannot close the top by
      // itself. At this point tops holds the earlier top edges only; the search starts from t,
      // which joins the list afterwards.
      top.SetEdgeForClosedLoopDetection(t);
      top.SetEdgesForPropagationRestriction(tops);
      top.Run();
      if (top.GetNbCreatedFaces() != 1) KELPYLNULL();
      KEL3DSkFace* made = top.GetCreatedFace(1);
      if (made && made->IsATypeOf(KEL3DSkFaceType))
        faces.Append(made);
      else
        KELPYLNULL();
    }
    tops.Append(t);
    const int k = faces.Size();
    // The previous top edge must still be the one from the step before, so it is updated only
    // after this loop. It is null in the first step, where no face can therefore pass for the top.
    for (int f = 1; f <= k; ++f) DispatchFace(faces[f], k, previousTop, iKind, iB, bs, be, oTopCells);
    previousTop = t;
    // Later steps outside circle mode need the finished top edges in the list they search for
    // closed faces.
    ioE.Append(t);
    if (iKind == 1) oTopCells.Append(t);
  }
}

namespace {
// The edge's end parameters on a curve it lies on: its own curve, or one
// under its edge curve. False when the edge's curve does not hold it.
bool EdgeParamsOn(KELEdge* iEdge, KELCurve* iTarget, double& oStart, double& oEnd) {
  KELGeometry* own = iEdge ? iEdge->GetCurve() : nullptr;
  if (!own || !iTarget) return false;
  // The outputs are written before the curve is checked, so they mean something only when the
  // result is true.
  oStart = iEdge->GetStartParam();
  oEnd = iEdge->GetEndParam();
  if (own == iTarget) return true;
  if (!own->IsATypeOf(KELPYLTypeCode::EdgeCurve)) return false;
  auto* curve = static_cast<KELEdgeCurve*>(own);
  // Both ends are converted into locals first, so a failure on the second never leaves one
  // converted value beside an unconverted one.
  KELCrvParam start, end;
  if (!curve->ConvertParam(KELCrvParam(oStart, curve), iTarget, start) ||
      !curve->ConvertParam(KELCrvParam(oEnd, curve), iTarget, end))
    return false;
  oStart = start.GetParam();
  oEnd = end.GetParam();
  return true;
}

// The modeller cylinder the sweep runs along: the one surface of the faces
// around the edge that is a cylinder carried onto itself by the sweep; none
// when two different cylinders meet there.
KELSurface* AdoptedCylinder(KEL3DSkEdge* iEdge, const KELMathVector& iShift) {
  KELListPtrKEL3DSkFace faces;
  iEdge->GetBoundFaces(faces);
  KELSurface* adopted = nullptr;
  for (int i = 1; i <= faces.Size(); ++i) {
    KELFace* face = faces[i] ? faces[i]->GetPYLFace() : nullptr;
    if (!face) {
      if (faces[i] && faces[i]->GetPYLObject()) KELPYLNULL();
      continue;
    }
    KELGeometry* surface = face->GetSurface();
    if (!surface || !surface->IsATypeOf(KELPYLTypeCode::Cylinder)) continue;
    auto* cylinder = static_cast<KELSurface*>(surface);
    // The same cylinder reached through two faces is no conflict; only a different surface is.
    if (adopted && adopted != cylinder) return nullptr;
    KELMathTransformation2D map;
    // A cylinder is carried onto itself when the shift runs along its axis, so one lying across
    // the sweep is not adopted.
    if (!adopted && cylinder->IsInvariantByTranslation(iShift, map)) adopted = cylinder;
  }
  return adopted;
}

// The stand-in modeller's B-rep wants a 3D curve on every edge: the circle
// carried by the sweep joins the p-curve on top, over the same stretch.
void AddSweptCircle(KELGeoFactory* iFactory, KELEdgeCurve* ioTop, KELCurve* iCircle, const KELMathVector& iShift) {
  KELMathTransformation1D map;
  KELCurve* moved = iCircle->CreateTransformedCurve(KELMathTransformation(iShift), iFactory, map);
  if (!moved) return KELPYLNULL();
  const KELCrvLimits range = ioTop->GetLimits();
  // The limits cannot be copied from the top curve, whose parameters are its own. Its two end
  // points are projected onto the moved circle to get values there.
  KELCrvParam low, high;
  if (!moved->Project(ioTop->EvalPoint(range.GetLowValue()), low) ||
      !moved->Project(ioTop->EvalPoint(range.GetHighValue()), high)) {
    iFactory->Remove(moved);
    return KELPYLNULL();
  }
  // Limits must ascend, so the direction is kept apart: ends projected at 2.0 and 0.5 give limits
  // 0.5 to 2.0 with orientation -1.
  const short orientation = low.GetParam() <= high.GetParam() ? 1 : -1;
  const KELCrvLimits limits(std::min(low.GetParam(), high.GetParam()), std::max(low.GetParam(), high.GetParam()),
                            moved);
  // A moved circle that the edge curve does not take up is removed again, so that it does not stay
  // in the factory unused.
  if (!ioTop->AddCurve(moved, limits, orientation)) iFactory->Remove(moved);
}
}  // namespace

// Gives each circular bottom edge a new edge curve on its circle, with matching end parameters.
// The result is true as soon as one edge is a circle, even if its curve could not be prepared, and
// CreateTopEdges uses it to choose circle mode.
bool KEL3DSkExtrude::PrepareCircles(KELListPtrKEL3DSkEdge& iToExtrude, KEL3DSkFace* iFace) {
  bool found = false;
  KEL3DSkContainer* container = GetContainer();
  KELGeoFactory* factory = container ? container->GetImplicitTargetGeoFactory() : nullptr;
  for (int i = 1; i <= iToExtrude.Size(); ++i) {
    KEL3DSkEdge* edge = iToExtrude[i];
    double r = 0, cx = 0, cy = 0, cz = 0, nx = 0, ny = 0, nz = 0;
    KELCurve* circle = nullptr;
    if (!edge || !KEL3DSkUtilities::IsCircle(edge, r, cx, cy, cz, nx, ny, nz, &circle, iFace, 0)) continue;
    found = true;
    KELEdge* pylEdge = edge->GetPYLEdge();
    if (!pylEdge || !circle) {
      KELPYLNULL();
      continue;
    }
    // The bottom edge keeps its circle through the export that follows.
    KELEdgeCurve* copy = KELGeoFactoryProtected::CreateSimCurve(factory, circle);
    double start = 0, end = 0;
    if (!copy || !EdgeParamsOn(pylEdge, circle, start, end)) {
      KELPYLNULL();
      continue;
    }
    edge->SetAddedCurve(copy);
    // The values were measured on the circle and are used unchanged on the curve built from it
    // alone. The new objects go to the edge and are not deleted here.
    edge->SetAddedStPar(new KELCrvParam(start, copy));
    edge->SetAddedEnPar(new KELCrvParam(end, copy));
  }
  return found;
}

// Works out the curve, end parameters and cylinder for the top edge over a circular bottom edge.
// The bottom arc is projected onto the cylinder, carried up by the sweep and wrapped as an edge
// curve. The outputs are cleared first and filled only at the very end, so a caller gets all four
// or none.
void KEL3DSkExtrude::GetInfoForExtrude(KEL3DSkEdge* iEdge, KEL3DSkCell* iCell, KELCurve*& oCurve,
                                       KELCrvParam*& oStart, KELCrvParam*& oEnd, KEL3DSkSurface*& oSurface) {
  oCurve = nullptr;
  oStart = oEnd = nullptr;
  oSurface = nullptr;
  KEL3DSkFace* face = iCell && iCell->IsATypeOf(KEL3DSkFaceType) ? static_cast<KEL3DSkFace*>(iCell) : nullptr;
  double r = 0, cx = 0, cy = 0, cz = 0, nx = 0, ny = 0, nz = 0;
  KELCurve* circle = nullptr;
  // An edge that is not a circle is an ordinary case and returns quietly, unlike the failures
  // further down.
  if (!iEdge || !KEL3DSkUtilities::IsCircle(iEdge, r, cx, cy, cz, nx, ny, nz, &circle, face, 0)) return;
  KEL3DSkContainer* container = GetContainer();
  KELGeoFactory* factory = container ? container->GetImplicitTargetGeoFactory() : nullptr;
  KELSoftwareConfiguration* configuration = container ? container->GetSoftwareConfiguration() : nullptr;
  KELEdge* pylEdge = iEdge->GetPYLEdge();
  KELGeometry* edgeCurve = pylEdge ? pylEdge->GetCurve() : nullptr;
  if (!factory || !configuration || !edgeCurve || !circle) return KELPYLNULL();
  const KELMathVector shift = _Distance * KELMathVector(_Direction);

  KELSurface* adopted = AdoptedCylinder(iEdge, shift);
  KELMathPoint centre(cx, cy, cz);
  KELMathVector axis(nx, ny, nz);
  KEL3DSkCylinder* cylinder = container->CreateCylinder(centre, axis, r);
  if (!cylinder) return KELPYLNULL();
  // Must come before the modeller object is created below. With an adopted surface the lateral
  // face can lie on the same cylinder as its neighbour.
  if (adopted) cylinder->SetPYLCylinder(adopted);

  KEL3DSkVertex* start = iEdge->GetBoundaryVertex(KEL3DSkPositiveSide);
  KEL3DSkVertex* end = iEdge->GetBoundaryVertex(KEL3DSkNegativeSide);
  if (!start || !end) return KELPYLNULL();
  KELListValKELMathPoint limits, references;
  KELMathPoint a, b;
  start->EvaluateGeometry(a);
  end->EvaluateGeometry(b);
  // Modeller cylinders are bounded: the ends carried by the sweep make the
  // cylinder span the whole lateral face (the first point's height bounds
  // it on both sides of the bottom), at the ends' own angles.
  limits.Append(a + shift);
  limits.Append(b + shift);
  cylinder->AddLimitPoints(limits);
  // The curve at its ends and thirds fixes where the angles start.
  const double t0 = pylEdge->GetStartParam(), t1 = pylEdge->GetEndParam();
  auto* curve = static_cast<KELCurve*>(edgeCurve);
  // Two end points alone fit both arcs of a circle, and the inner points tell which one is meant.
  // For parameters 0 to 3 the samples lie at 0, 1, 2 and 3.
  for (double f : {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0}) references.Append(curve->EvalPoint(t0 + f * (t1 - t0)));
  cylinder->AddReferencePoints(references);

  cylinder->CreatePYLObject();
  KELCylinder* pylCylinder = cylinder->GetPYLCylinder();
  if (!pylCylinder) return KELPYLNULL();
  KELMathTransformation2D onCylinder;
  if (!pylCylinder->IsInvariantByTranslation(shift, onCylinder)) return KELPYLNULL();

  // The bottom arc on the cylinder: a p-curve the sweep can carry upwards.
  double s = 0, e = 0;
  if (!EdgeParamsOn(pylEdge, circle, s, e)) return KELPYLNULL();
  // The range must ascend even if the edge runs against its circle: s = 3 and e = 1 are passed as
  // 1 to 3.
  KELProjection* projection =
      KELCreateProjection(factory, configuration, circle, KELCrvLimits(std::min(s, e), std::max(s, e), circle),
                          pylCylinder, pylCylinder->GetLimits(), nullptr, 1);
  if (!projection) return KELPYLNULL();
  projection->Run();
  // Anything but one valid result is refused, since a single edge curve has to carry the whole
  // arc. The result is fetched before the projection is removed.
  KELPCurve* result = projection->GetNumberOfResults() == 1 && projection->IsValid(1) ? projection->GetResult(1)
                                                                                     : nullptr;
  projection->Remove();
  if (!result) return KELPYLNULL();
  KELCrvParam onStart, onEnd;
  // Locating the two vertices on the p-curve keeps start and end apart, whichever way the
  // projected curve runs.
  if (!result->Project(a, onStart) || !result->Project(b, onEnd)) return KELPYLNULL();

  KELMathTransformation1D along;
  KELPCurve* image = result->CreateTransformedPCurve(pylCylinder, onCylinder, along);
  if (!image) return KELPYLNULL();
  KELEdgeCurve* top = KELGeoFactoryProtected::CreateSimCurve(factory, image);
  if (!top) return KELPYLNULL();
  // The transformation may hand back the curve it was given. In that case it now carries the top
  // edge and must not be removed.
  if (result != image) factory->Remove(result);
  AddSweptCircle(factory, top, circle, shift);
  oCurve = top;
  // The map from the transformation turns parameters on the bottom p-curve into those on its
  // image, so the ends stay matched.
  oStart = new KELCrvParam(along(onStart.GetParam()), top);
  oEnd = new KELCrvParam(along(onEnd.GetParam()), top);
  oSurface = cylinder;
}
