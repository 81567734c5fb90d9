// What an extrusion leaves redundant: the swept cell when its boundary
// allows, the lateral faces listed for removal, and the cells around the
// sweep, merged with their neighbours in five passes.
#include <memory>
#include <new>

#include "KEL3DSkBody.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkExtrude.h"
#include "KEL3DSkSimplify.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkVertex.h"
#include "KELPYLnull.h"
#include "KELZEBSysUtilities.h"

namespace {
// Cleans up around a single swept cell in three stages: it sorts the surrounding cells into lists,
// removes what is no longer needed, and hands the lists one by one to a fresh simplification
// operator. The sorting has to be finished before anything is removed, because it goes by how many
// cells meet at an edge or vertex, and removal changes those counts. Between the two,
// CheckPotentialTransversalEdges picks out faces that must be kept while others go. The lists of
// top and non-manifold lateral cells and the completeness flag come from the sweep itself.
template <class L, class T>
void AppendOnce(L& ioList, T* iItem) {
  if (!ioList.Locate(iItem, 1)) ioList.Append(iItem);
}

// Whether the vertex bounds one of the cells, directly or deeper, or is one.
bool BoundsSomeCell(KEL3DSkVertex* iVertex, const KELListPtrKEL3DSkCell& iCells) {
  for (int i = 1; i <= iCells.Size(); ++i) {
    KEL3DSkCell* cell = iCells[i];
    if (cell && (cell == iVertex || (cell->GetDimension() > 0 && iVertex->IsBoundaryOf(cell, nullptr, nullptr, 1))))
      return true;
  }
  return false;
}
}  // namespace

void KEL3DSkExtrude::Simplify(unsigned char iExport) {
  if (!_SimplifyResult || _CellsToExtrude.Size() != 1) return;
  KEL3DSkCell* c = _CellsToExtrude[1];
  if (!c) return;
  KELListPtrKEL3DSkCell A, Bv, C, F, R, G, J, K, H;
  KELListPtrKEL3DSkEdge D;
  KELListPtrKEL3DSkVertex P, visited;

  if (GetEraseCellToExtrude()) C.Append(c);
  // Carries over from one boundary cell to the next: cells are gathered in A while it is set, and
  // its last value decides whether the swept cell goes.
  bool removal = true;
  for (int i = 1; i <= c->GetNbBoundaryCells(); ++i) {
    KEL3DSkSign sign = KEL3DSkUnknownSide;
    KEL3DSkCell* b = c->GetBoundaryCell(i, &sign);
    if (!b) continue;
    const int n = b->GetNbBoundCells();
    // With a known side three cells are expected: swept cell, lateral face and neighbour. With n =
    // 2 the flag drops, unless the test below finds that the other cell is a non-manifold lateral
    // or a top cell and sets it again.
    if ((sign != KEL3DSkUnknownSide ? n < 3 : n < 2) && _LateralCellsComplete) removal = false;
    if (n == 2) {
      KELListPtrKEL3DSkCell bound;
      b->GetBoundCells(bound);
      KEL3DSkCell* other = bound[1] == c ? bound[2] : bound[1];
      if (_NonManifoldLateralCells.Locate(other, 1)) {
        removal = true;
        C.Append(other);
      } else if (_TopCells.Locate(other, 1)) {
        removal = true;
      }
    }
    if (removal) {
      A.Append(b);
      if (b->IsATypeOf(KEL3DSkEdgeType)) {
        auto* edge = static_cast<KEL3DSkEdge*>(b);
        for (KEL3DSkSign side : {KEL3DSkPositiveSide, KEL3DSkNegativeSide})
          if (KEL3DSkVertex* v = edge->GetBoundaryVertex(side)) AppendOnce(Bv, static_cast<KEL3DSkCell*>(v));
      }
    }
    if (!b->IsATypeOf(KEL3DSkEdgeType)) continue;
    auto* edge = static_cast<KEL3DSkEdge*>(b);
    for (KEL3DSkSign side : {KEL3DSkPositiveSide, KEL3DSkNegativeSide}) {
      KEL3DSkVertex* u = edge->GetBoundaryVertex(side);
      if (!u) {
        KELPYLNULL();
        continue;
      }
      // Neighbouring boundary edges share a corner, which must be handled once only or its edges
      // would be listed twice.
      if (visited.Locate(u, 1)) continue;
      visited.Append(u);
      KELListPtrKEL3DSkCell around;
      u->GetBoundCells(around);
      for (int k = 1; k <= around.Size(); ++k) {
        KEL3DSkCell* cell = around[k];
        if (!cell || !cell->IsATypeOf(KEL3DSkEdgeType) || cell->IsBoundaryOf(c, nullptr, nullptr, 0)) continue;
        auto* y = static_cast<KEL3DSkEdge*>(cell);
        // P and D grow together, since CheckPotentialTransversalEdges pairs them by position. This
        // happens before the test for the top, so edges that do not lead there are checked too.
        P.Append(u);
        D.Append(y);
        KEL3DSkVertex* w = y->GetOtherVertex(u);
        if (!w) continue;
        // An edge running up to the top: the sweep's lateral edge.
        if (!BoundsSomeCell(w, _TopCells)) continue;
        // At a corner of a face, three means the two boundary edges and this lateral edge. Busier
        // corners go to J, with the vertex at the same position in K for a second look in pass 3.
        if (u->GetNbBoundCells() == 3) {
          R.Append(y);
          G.Append(y);
        } else {
          J.Append(y);
          K.Append(u);
        }
        AppendOnce(H, static_cast<KEL3DSkCell*>(w));
      }
    }
  }

  // Has to run while the cells listed in C are still in place, as it compares the counts with and
  // without them.
  CheckPotentialTransversalEdges(c, C, D, P, F);

  KEL3DSkBody* body = GetResult();
  if (removal) {
    R.Append(_TopCells);
    if (body)
      body->Remove(c, 0, 0, 0, &_NonManifoldLateralCells, &R, nullptr, nullptr, 1);
    else
      KELPYLNULL();
  }
  for (int i = 1; i <= C.Size(); ++i) {
    KEL3DSkCell* x = C[i];
    if (!x) continue;
    KELListPtrKEL3DSkCell kept;
    kept.Append(_TopCells);
    kept.Append(F);
    // Cells still waiting in C are kept for now, so that each is removed in its own turn.
    for (int j = i + 1; j <= C.Size(); ++j)
      if (C[j] && C[j] != x) kept.Append(C[j]);
    if (body) body->Remove(x, 0, 0, 0, nullptr, &kept, nullptr, nullptr, 1);
  }

  // The passes: boundary of the swept cell, lateral edges at simple
  // corners, lateral edges at busier corners, the bottom vertices, the top
  // vertices.
  int handed = 0;
  for (int pass = 1; pass <= 5; ++pass) {
    const KELListPtrKEL3DSkCell* items = pass == 1 ? &A : pass == 2 ? &G : pass == 3 ? &J : pass == 4 ? &Bv : &H;
    const int count = pass == 3 ? (K.Size() == J.Size() ? J.Size() : 0) : items->Size();
    if (count == 0) continue;
    handed += count;
    // An error of a pass goes on to the caller, the operator deleted; what
    // the passes before merged stays merged.
    std::unique_ptr<KEL3DSkSimplify> op(new (std::nothrow) KEL3DSkSimplify(GetContainer(), body));
    if (!op) {
      KELPYLNULL();
      continue;
    }
    for (int i = 1; i <= count; ++i) {
      KEL3DSkCell* item = (*items)[i];
      // The count is read again here because passes 1 and 2 may have changed it. A vertex without
      // exactly four bound cells joins H and waits for pass 5, whose size is read only when that
      // pass begins.
      if (pass == 3 && K[i]->GetNbBoundCells() != 4) {
        AppendOnce(H, K[i]);
        continue;
      }
      // A cell that no longer bounds anything after the earlier steps is left out.
      if (item && item->GetNbBoundCells() >= 1) op->AddCellToSimplify(item, nullptr, nullptr);
    }
    op->AddRoleSwapCells(_NonManifoldLateralCells);
    op->Run();
  }

  if (handed > 0 && iExport && KELZEBSysUtilities::Is_CollisionInhibitor_Activated()) {
    KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
    KEL3DSkBody* result = body;
    KEL3DSkToolkit::Visualize(result, 0, nullptr, 1, 0, 0, &diagnostic);
    SetResult(result);
    SetExportDiagnostic(diagnostic);
  }
}

// Looks for edges that are non-manifold only because of cells about to be removed, and adds the
// two remaining faces to the output when a neighbour across the bottom shares the geometry of
// both. Simplify keeps these faces while it removes the listed cells.
void KEL3DSkExtrude::CheckPotentialTransversalEdges(KEL3DSkCell* iCell, KELListPtrKEL3DSkCell& iL,
                                                    KELListPtrKEL3DSkEdge& iD, KELListPtrKEL3DSkVertex& iP,
                                                    KELListPtrKEL3DSkCell& oF) {
  if (iD.Size() != iP.Size()) KELPYLNULL();
  for (int i = 1; i <= iD.Size(); ++i) {
    KEL3DSkEdge* x = iD[i];
    KEL3DSkVertex* v = i <= iP.Size() ? iP[i] : nullptr;
    if (!x || !v) continue;
    KELListPtrKEL3DSkCell N;
    x->GetBoundCells(N);
    if (N.Size() <= 2) continue;
    KELListPtrKEL3DSkCell rest;
    for (int k = 1; k <= N.Size(); ++k)
      if (!iL.Locate(N[k], 1)) rest.Append(N[k]);
    // Only when the cells to remove are what makes the edge non-manifold.
    if (rest.Size() == N.Size() || rest.Size() != 2) continue;
    // With three cells at the edge and one of them listed for removal, two remain and are
    // examined; with four and one listed, three remain and the edge is passed over.
    KEL3DSkCell* f1 = rest[1];
    KEL3DSkCell* f2 = rest[2];
    if (!f1 || !f2) continue;
    KELListPtrKEL3DSkCell around;
    v->GetBoundCells(around);
    for (int k = 1; k <= around.Size(); ++k) {
      KEL3DSkCell* y = around[k];
      if (!y || y == x || !y->IsBoundaryOf(iCell, nullptr, nullptr, 0)) continue;
      const bool on1 = y->IsBoundaryOf(f1, nullptr, nullptr, 0) != 0;
      const bool on2 = y->IsBoundaryOf(f2, nullptr, nullptr, 0) != 0;
      // The boundary edge must belong to exactly one of the two faces, which makes that face fa
      // and the other fb.
      if (on1 == on2) continue;
      KEL3DSkCell* fa = on1 ? f1 : f2;
      KEL3DSkCell* fb = on1 ? f2 : f1;
      KELListPtrKEL3DSkCell beside;
      y->GetBoundCells(beside);
      bool found = false;
      for (int z = 1; z <= beside.Size() && !found; ++z) {
        KEL3DSkCell* cell = beside[z];
        // The swept cell and fa are known to meet here; what is sought is a further cell on the
        // other side of the edge.
        if (!cell || cell == iCell || cell == fa) continue;
        if (cell->HasSameGeometryAs(fa) && cell->HasSameGeometryAs(fb)) found = true;
      }
      if (found) {
        oF.Append(f1);
        oF.Append(f2);
        break;
      }
    }
  }
}
