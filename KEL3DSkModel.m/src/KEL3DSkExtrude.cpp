/*
 * Sweeps the cells added to the operator along direction times distance within one sketch body,
 * and collects the top cells and created cells in lists that callers read by position. Run first
 * lets IsValidSweep refuse bad input, then passes each domain through ExtrudeSingleDomain, which
 * gathers vertices and edges before building their swept copies. The first domain sets the top
 * cells and a reference sign, and JoinDomain attaches later domains to a single top cell. The body
 * is then exported, and cutting and merging follow only if that export was not refused. Cells must
 * be added before Run.
 */
#include "KEL3DSkExtrude.h"

#include <cmath>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkSubdivide.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkVertex.h"
#include "KELCell.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"

KEL3DSkExtrude::KEL3DSkExtrude(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody)
    : KEL3DSkOperator(iContainer, iBody),
      _Direction(1.0, 0.0, 0.0),
      _Distance(0.0),
      _SimplifyResult(0),
      _KeepFreeBorders(0),
      _ExportOnlyExtrusionBody(0),
      _IntersectResult(0),
      _LateralCellsComplete(1),
      _EraseCellToExtrude(0) {
  SetResult(iBody);
  if (!iContainer) {
    KELPYLNULL();
    return;
  }
  // The previous type is saved before it is overwritten, because the destructor puts it back. Two
  // of these operators alive on one container must therefore be destroyed in reverse order of
  // creation, or the wrong type stays set.
  SetSavedOperationType(iContainer->GetZEBGeoOpType());
  iContainer->SetZEBGeoOpType(KELZEBGeoOpExtrude);
}

KEL3DSkExtrude::~KEL3DSkExtrude() {
  if (KEL3DSkContainer* container = GetContainer())
    container->SetZEBGeoOpType(static_cast<KELZEBGeoOpType>(GetSavedOperationType()));
  else
    KELPYLNULL();
  DeleteJournalList();
}

// Null cells are dropped here, which is why IsValidSweep can dereference each entry without a
// test.
void KEL3DSkExtrude::AddCellToExtrude(KEL3DSkCell* iCell) {
  if (iCell) _CellsToExtrude.Append(iCell);
}

// Positions run from 1 to the list size; 0 or size + 1 gives null.
KEL3DSkCell* KEL3DSkExtrude::GetTopCell(int iPosition) const {
  return iPosition >= 1 && iPosition <= _TopCells.Size() ? _TopCells[iPosition] : nullptr;
}

KEL3DSkCell* KEL3DSkExtrude::GetCreatedCell(int iPosition) const {
  return iPosition >= 1 && iPosition <= _CreatedCells.Size() ? _CreatedCells[iPosition] : nullptr;
}

namespace {
KELMathPoint PointOf(KEL3DSkVertex* iVertex) {
  KELMathPoint point;
  if (iVertex) iVertex->EvaluateGeometry(point);
  return point;
}
}  // namespace

bool KEL3DSkExtrude::IsValidSweep() {
  KEL3DSkBody* body = GetBody();
  if (!GetContainer() || !body) return false;
  // Tested first because a NaN makes every <= comparison below false and would otherwise pass as a
  // valid sweep.
  if (!std::isfinite(_Distance) || !std::isfinite(_Direction.GetX()) || !std::isfinite(_Direction.GetY()) ||
      !std::isfinite(_Direction.GetZ()))
    return false;
  // The sketch tells lengths apart from the large epsilon up: a shorter
  // sweep (a null direction's too, the direction being used as given)
  // would put top cells on their bottom cells, or on the planes they
  // started from.
  const double shortest = GetLargeEpsgForLengthTest();
  // The direction is not normalised, so its length scales the sweep: direction (0,0,2) with
  // distance 3 shifts by 6. A negative distance is accepted, since only the norm is tested.
  const KELMathVector shift = _Distance * KELMathVector(_Direction);
  if (shift.GetNorm() <= shortest) return false;
  const double sine = std::sin(GetAngleTolerance());
  for (int i = 1; i <= _CellsToExtrude.Size(); ++i) {
    KEL3DSkCell* cell = _CellsToExtrude[i];
    // The lateral cells are made in the given body only.
    if (cell->GetCurrentBody() != body) return false;
    if (cell->IsATypeOf(KEL3DSkFaceType)) {
      // Swept within its own plane, or barely off it, a face gives flat
      // lateral faces.
      KEL3DSkPlane* plane = static_cast<KEL3DSkFace*>(cell)->Get3DSkPlane();
      KELMathPlane* math = plane ? plane->GetMathPlane() : nullptr;
      if (!math) continue;
      const KELMathVector normal = math->GetNormal();
      // Height of the shift above the face's plane. With normal (0,0,2) and shift (3,0,4), the
      // product 8 over 2 gives 4; against the shift's length 5 that is a sine of 0.8. Both limits
      // are needed: a very long sweep may rise far enough in length and still lie within the angle
      // tolerance of the plane.
      const double off = std::fabs(normal * shift) / normal.GetNorm();
      if (off <= shortest || off <= sine * shift.GetNorm()) return false;
    } else if (cell->IsATypeOf(KEL3DSkEdgeType)) {
      // Likewise a straight edge swept along itself.
      auto* edge = static_cast<KEL3DSkEdge*>(cell);
      KEL3DSkVertex* start = edge->GetBoundaryVertex(KEL3DSkPositiveSide);
      KEL3DSkVertex* end = edge->GetBoundaryVertex(KEL3DSkNegativeSide);
      if (!start || !end || !edge->IsCanonicalLine()) continue;
      const KELMathVector chord = PointOf(end) - PointOf(start);
      // Part of the shift perpendicular to the edge: chord (2,0,0) and shift (3,4,0) give a cross
      // product of norm 8, and 8 over 2 is 4. The two limits are the same as for a face.
      const double across = (chord ^ shift).GetNorm() / chord.GetNorm();
      if (across <= shortest || across <= sine * shift.GetNorm()) return false;
    }
  }
  return true;
}

void KEL3DSkExtrude::Run() {
  // A refusal leaves before the journal is set up and before any list or the export diagnostic is
  // touched.
  if (!IsValidSweep()) return KELPYLNULL();
  if (_TopCells.Size() != 0) KELPYLNULL();
  KELPYLJournalList* journal = InitJournalList();
  if (!journal) KELPYLNULL();

  const int domains = GetNbDomainsToExtrude();
  KEL3DSkSign reference = KEL3DSkPositiveSide;
  for (int d = 0; d < domains; ++d) {
    KELListPtrKEL3DSkCell cells;
    KEL3DSkSign sign = KEL3DSkPositiveSide;
    ExtrudeSingleDomain(d, cells, sign);
    if (d == 0) {
      reference = sign;
      _TopCells.Append(cells);
    } else if (_TopCells.Size() == 1) {
      // The product tells whether this domain's top runs relative to its bottom as the first
      // domain's does: -1 with a reference of -1 gives +1, so the signs are kept, while +1 with -1
      // reverses them.
      JoinDomain(d, cells, static_cast<KEL3DSkSign>(sign * reference));
    }
  }
  _TopCells.RemoveDuplicates(nullptr);

  // An origin is recorded only for a single input cell. Top faces erased by JoinDomain have
  // already left _CreatedCells, so this loop does not reach them.
  if (_CellsToExtrude.Size() == 1)
    if (KELCell* origin = _CellsToExtrude[1]->GetPYLCell())
      for (int i = 1; i <= _CreatedCells.Size(); ++i)
        if (_CreatedCells[i]) _CreatedCells[i]->SetPYLJournalOriginCell(origin);

  KEL3DSkBody* result = GetResult();
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  KEL3DSkToolkit::Visualize(result, 0, journal, 1, _ExportOnlyExtrusionBody, 0, &diagnostic);
  SetResult(result);
  SetExportDiagnostic(diagnostic);
  // A refused export gave the body back to its previous modeller body: the
  // cells made here are gone, and there is nothing left to cut or merge.
  if (diagnostic != KEL3DSkExported && diagnostic != KEL3DSkNotExported) {
    for (KELListPtrKEL3DSkCell* made : {&_TopCells, &_CreatedCells, &_NonManifoldLateralCells})
      made->RemoveAll(KELCollec::KeepAllocation);
    _ExtrudedVertices.RemoveAll(KELCollec::KeepAllocation);
    _ExtrusionVertices.RemoveAll(KELCollec::KeepAllocation);
    return;
  }

  Intersect();
  Simplify(1);
}

// Attaches the top cells of an inner domain to the one outer top cell. A cell of equal dimension
// gives up its boundary and disappears; a lower one, such as an edge under a face, becomes a
// boundary itself.
void KEL3DSkExtrude::JoinDomain(int iDomain, KELListPtrKEL3DSkCell& ioDomainTopCells, KEL3DSkSign iFactor) {
  KEL3DSkCell* top = _TopCells[1];
  if (!top) return KELPYLNULL();
  for (int i = 1; i <= ioDomainTopCells.Size(); ++i) {
    KEL3DSkCell* cell = ioDomainTopCells[i];
    if (!cell) continue;
    if (cell->GetDimension() == top->GetDimension()) {
      // The inner loop's own top face hands its loop to the outer top face.
      for (int b = cell->GetNbBoundaryCells(); b >= 1; --b) {
        KEL3DSkSign sign = KEL3DSkUnknownSide;
        KEL3DSkCell* boundary = cell->GetBoundaryCell(b, &sign);
        if (boundary) top->AddBoundaryCell(boundary, static_cast<KEL3DSkSign>(sign * iFactor), iDomain);
      }
      // Emptied before the erase, because these boundary cells now bound the outer top cell.
      cell->RemoveAllBoundaryCells();
      // Must precede the erase: Run goes through _CreatedCells afterwards and would otherwise use
      // an erased cell.
      _CreatedCells.RemoveValue(cell);
      KEL3DSkToolkit::Erase(GetBody(), cell);
      ioDomainTopCells[i] = nullptr;
    } else if (cell->GetDimension() < top->GetDimension()) {
      // An embedded edge or vertex does not part inside from outside, hence the unknown side.
      top->AddBoundaryCell(cell, KEL3DSkUnknownSide, iDomain);
    } else {
      KELPYLNULL();
    }
  }
  // Its loops are numbered afresh when next asked.
  if (top->IsATypeOf(KEL3DSkFaceType)) static_cast<KEL3DSkFace*>(top)->SetInternalLoopsAreUpToDate(false);
}

// Only a single face is swept loop by loop, so a face with one hole gives domains 0 and 1. Any
// other input is handled in one pass as domain 0.
int KEL3DSkExtrude::GetNbDomainsToExtrude() {
  if (_CellsToExtrude.Size() == 1 && _CellsToExtrude[1] && _CellsToExtrude[1]->IsATypeOf(KEL3DSkFaceType))
    return static_cast<KEL3DSkFace*>(_CellsToExtrude[1])->GetNbLoops();
  return 1;
}

namespace {
// The factor of an edge against two consecutive vertices: +1 when it runs
// from the first to the second, -1 the other way, 0 otherwise.
int RunFactor(KEL3DSkEdge* iEdge, KEL3DSkVertex* iFirst, KEL3DSkVertex* iSecond) {
  KEL3DSkVertex* start = iEdge->GetBoundaryVertex(KEL3DSkPositiveSide);
  KEL3DSkVertex* end = iEdge->GetBoundaryVertex(KEL3DSkNegativeSide);
  if (start == iFirst && end == iSecond) return 1;
  if (start == iSecond && end == iFirst) return -1;
  return 0;
}
}  // namespace

void KEL3DSkExtrude::ExtrudeSingleDomain(int iDomain, KELListPtrKEL3DSkCell& oTopCells, KEL3DSkSign& oSign) {
  oSign = KEL3DSkPositiveSide;
  KELListPtrKEL3DSkVertex V, T;
  KELListPtrKEL3DSkEdge E;
  int kind = 0;
  KEL3DSkCell* cell = nullptr;
  GetVerticesAndEdgesToExtrude(iDomain, V, E, kind, cell);
  KELListPtrKEL3DSkCell B;
  // B keeps the bottom edges alone, because E is later read beyond them.
  for (int i = 1; i <= E.Size(); ++i) B.Append(E[i]);
  CreateNewVertices(V, E, B, T);
  CreateTopEdges(V, E, B, T, kind, oTopCells, cell);

  const int nv = V.Size(), nb = B.Size();
  if (nv >= 2 && nb >= 1 && oTopCells.Size() == 1 && E.Size() >= nv + nb + 1 && cell && oTopCells[1]) {
    // The bottom edge between the first two vertices: the first one listed
    // is not, when the loop's links run against its chain (the vertices
    // then come in by the front).
    auto* bottom = static_cast<KEL3DSkEdge*>(B[1]);
    for (int i = 1; i <= nb; ++i) {
      auto* edge = static_cast<KEL3DSkEdge*>(B[i]);
      if (edge && RunFactor(edge, V[1], V[2]) != 0) {
        bottom = edge;
        break;
      }
    }
    // E is read as nb bottom edges, then nv entries, then the top edges. With 4 vertices and 4
    // bottom edges, the first top edge is E[9].
    KEL3DSkEdge* top = E[nv + nb + 1];
    KEL3DSkSign sb = KEL3DSkUnknownSide, st = KEL3DSkUnknownSide;
    if (bottom && top && bottom->IsBoundaryOf(cell, &sb, nullptr, 0) &&
        top->IsBoundaryOf(oTopCells[1], &st, nullptr, 0)) {
      // Compares how bottom and top edges run along matching vertices, then corrects for the side
      // each has in its cell. A bottom running from V[1] to V[2] and a top from T[2] to T[1] give
      // -1; if their sides also differ, the result returns to +1.
      int sign = RunFactor(bottom, V[1], V[2]) * RunFactor(top, T[1], T[2]);
      if (sb != st) sign = -sign;
      oSign = static_cast<KEL3DSkSign>(sign);
    }
  }
  for (int i = 1; i <= nv; ++i)
    if (V[i]) V[i]->SetPYLTopologyToBeExported(1);
}

// oKind ends as 0 for vertices alone, 1 for an edge or for boundary edges of unknown side, and 2
// for an oriented loop. oCell is the last cell visited. The lists are appended to, not emptied, so
// callers pass empty ones.
void KEL3DSkExtrude::GetVerticesAndEdgesToExtrude(int iDomain, KELListPtrKEL3DSkVertex& oVertices,
                                                  KELListPtrKEL3DSkEdge& oEdges, int& oKind, KEL3DSkCell*& oCell) {
  oKind = 0;
  for (int c = 1; c <= _CellsToExtrude.Size(); ++c) {
    KEL3DSkCell* cell = _CellsToExtrude[c];
    oCell = cell;
    if (!cell) continue;
    if (cell->IsATypeOf(KEL3DSkFaceType)) {
      oKind = 2;
      bool first = true;
      for (int i = 1; i <= cell->GetNbBoundaryCells(); ++i) {
        KEL3DSkSign sign = KEL3DSkUnknownSide;
        int domain = -1;
        KEL3DSkCell* boundary = cell->GetBoundaryCell(i, &sign, &domain);
        if (!boundary || domain != iDomain) continue;
        int local = 0;
        if (boundary->IsATypeOf(KEL3DSkEdgeType)) {
          auto* edge = static_cast<KEL3DSkEdge*>(boundary);
          KEL3DSkVertex* start = edge->GetBoundaryVertex(KEL3DSkPositiveSide);
          KEL3DSkVertex* end = edge->GetBoundaryVertex(KEL3DSkNegativeSide);
          const bool startMissing = start && !oVertices.Locate(start, 1);
          const bool endMissing = end && !oVertices.Locate(end, 1);
          // Past the first edge, each one is expected to touch a vertex already collected; a break
          // in the chain is reported, but collection goes on.
          if (startMissing && endMissing && oEdges.Size() > 0) KELPYLNULL();
          oEdges.Append(edge);
          if (sign == KEL3DSkUnknownSide) {
            local = 1;
            if (startMissing) oVertices.Append(start);
            if (endMissing && end != start) oVertices.Append(end);
          } else {
            // The loop's order: the vertex the edge leaves comes before the
            // one it reaches.
            local = 2;
            KEL3DSkVertex* leaves = sign == KEL3DSkPositiveSide ? start : end;
            KEL3DSkVertex* reaches = sign == KEL3DSkPositiveSide ? end : start;
            const bool leavesMissing = sign == KEL3DSkPositiveSide ? startMissing : endMissing;
            const bool reachesMissing = sign == KEL3DSkPositiveSide ? endMissing : startMissing;
            // Inserting at the front keeps the chain when links are listed backwards. Edge A to B
            // gives A, B; if C to A comes next, C goes first, giving C, A, B. The first listed
            // edge then no longer joins the first two vertices, which ExtrudeSingleDomain allows
            // for.
            if (leavesMissing) oVertices.InsertAt(1, leaves);
            if (reachesMissing && reaches != leaves) oVertices.Append(reaches);
          }
        } else if (boundary->IsATypeOf(KEL3DSkVertexType)) {
          oVertices.Append(static_cast<KEL3DSkVertex*>(boundary));
        }
        if (first)
          oKind = local;
        else if (local != oKind)
          KELPYLNULL();
        first = false;
      }
    } else if (cell->IsATypeOf(KEL3DSkEdgeType)) {
      oKind = 1;
      auto* edge = static_cast<KEL3DSkEdge*>(cell);
      if (KEL3DSkVertex* start = edge->GetBoundaryVertex(KEL3DSkPositiveSide)) oVertices.Append(start);
      if (KEL3DSkVertex* end = edge->GetBoundaryVertex(KEL3DSkNegativeSide)) oVertices.Append(end);
      oEdges.Append(edge);
    } else if (cell->IsATypeOf(KEL3DSkVertexType)) {
      oVertices.Append(static_cast<KEL3DSkVertex*>(cell));
    } else {
      KELPYLNULL();
    }
  }
  // Adjoining input cells share vertices: edges A-B and B-C collect A, B, B, C, and B must be
  // swept only once.
  oVertices.RemoveDuplicates(nullptr);
  oEdges.RemoveDuplicates(nullptr);
}

void KEL3DSkExtrude::Intersect() {
  if (!_IntersectResult) return;
  KEL3DSkContainer* container = GetContainer();
  if (!container) return KELPYLNULL();
  KEL3DSkSubdivide subdivision(container, GetResult(), _CreatedCells);
  subdivision.Run();
  // Every result list names what its cells became.
  for (KELListPtrKEL3DSkCell* list : {&_TopCells, &_CreatedCells, &_CellsToExtrude, &_NonManifoldLateralCells}) {
    KELListPtrKEL3DSkCell images;
    subdivision.GetNewObjects(*list, images);
    *list = images;
  }
}
