/*
 * Moves a set of cells out of a body into a new body and exports the new one. Run first adds the
 * edges and vertices below the listed cells, then sorts out the border while the area still
 * belongs to the old body, moves the cells, and flags vertices before the export. Faces left
 * behind that lose an inner edge are noted as remaining base cells, and border cells that bound a
 * single cell as free boundary.
 */
#include "KEL3DSkTopoSplit.h"

#include "KEL3DSkBody.h"
#include "KEL3DSkCell.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkToolkit.h"
#include "KELPYLnull.h"
#include "KELRawCollint.h"

namespace {
// Skips null cells and cells already listed.
void AppendOnce(KELListPtrKEL3DSkCell& ioList, KEL3DSkCell* iCell) {
  if (iCell && !ioList.Locate(iCell, 1)) ioList.Append(iCell);
}
}  // namespace

KEL3DSkTopoSplit::KEL3DSkTopoSplit(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody)
    : KEL3DSkOperator(iContainer, iBody) {}

KEL3DSkTopoSplit::~KEL3DSkTopoSplit() { DeleteJournalList(); }

void KEL3DSkTopoSplit::AddCellToExtract(KEL3DSkCell* iCell) {
  if (iCell) _CellsToExtract.Append(iCell);
}

KEL3DSkCell* KEL3DSkTopoSplit::GetCellToExtract(int iPosition) const {
  if (iPosition < 1 || iPosition > _CellsToExtract.Size()) return KELPYLNULL(), nullptr;
  return _CellsToExtract[iPosition];
}

void KEL3DSkTopoSplit::AddRemainingBaseCell(KEL3DSkCell* iCell) { AppendOnce(_RemainingBaseCells, iCell); }

void KEL3DSkTopoSplit::AddFreeBoundaryCellOfExtractedArea(KEL3DSkCell* iCell) {
  AppendOnce(_FreeBoundaryCells, iCell);
}

void KEL3DSkTopoSplit::AppendBoundaries(KELListPtrKEL3DSkCell& ioCells) {
  // The count is taken before the loop, so appended cells are not walked themselves: a face
  // already brings in both its edges and its vertices, an edge its vertices.
  const int present = ioCells.Size();
  for (int i = 1; i <= present; ++i) {
    KEL3DSkCell* cell = ioCells[i];
    if (!cell) continue;
    KELListPtrKEL3DSkCell below;
    for (KEL3DSkCellDimension d : {KEL3DSkEdgeDimension, KEL3DSkVertexDimension})
      if (cell->GetDimension() > d) cell->GetAllBoundaryCells(d, below, 0, 0);
    for (int k = 1; k <= below.Size(); ++k) AppendOnce(ioCells, below[k]);
  }
}

void KEL3DSkTopoSplit::Run() {
  if (!InitJournalList()) KELPYLNULL();
  KEL3DSkBody* result = KEL3DSkToolkit::CreateBody(GetContainer());
  if (!result) KELPYLNULL();
  SetResult(result);

  AppendBoundaries(_CellsToExtract);
  KELListPtrKEL3DSkCell marking;
  // A copy, so that remaining faces can be added to it for the vertex marking without being moved
  // to the result.
  marking.Append(_CellsToExtract);
  SortOutFreeBorder(marking);
  if (result) MoveCellsToResult(result);
  MarkVerticesForExport(marking);

  if (!result) return;
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  KEL3DSkToolkit::Visualize(result, 0, GetJournalList(0), 0, 0, 0, &diagnostic);
  // An export that would be empty took the body away.
  SetResult(result);
  SetExportDiagnostic(diagnostic);
}

void KEL3DSkTopoSplit::SortOutFreeBorder(KELListPtrKEL3DSkCell& ioMarking) {
  KEL3DSkBody* base = GetBody();
  if (!base) return KELPYLNULL();
  KELListPtrKEL3DSkCell border;
  base->GetFreeBoundaryCells(_CellsToExtract, border);
  for (int i = 1; i <= border.Size(); ++i) {
    KEL3DSkCell* x = border[i];
    if (!x) continue;
    KELListPtrKEL3DSkCell bound;
    KELRawCollint signs, domains;
    x->GetBoundCells(bound, &signs, &domains);
    if (bound.Size() == 1) {
      AddFreeBoundaryCellOfExtractedArea(x);
      continue;
    }
    if (bound.Size() != 2) continue;
    // Of the two cells that x bounds, one outside the area means that x lies between the area and
    // what remains. If that cell is a face and gives up the edge from its inner loop, its vertices
    // are marked too.
    for (int k = 1; k <= 2; ++k) {
      KEL3DSkCell* y = bound[k];
      if (!y || _CellsToExtract.Locate(y, 1)) continue;
      if (domains[k] <= 0 || !y->IsATypeOf(KEL3DSkFaceType) || !x->IsATypeOf(KEL3DSkEdgeType)) continue;
      if (!static_cast<KEL3DSkFace*>(y)->RemoveEdgeFromInnerLoop(static_cast<KEL3DSkEdge*>(x), domains[k])) continue;
      ioMarking.Append(y);
      AddRemainingBaseCell(y);
    }
  }
}

void KEL3DSkTopoSplit::MoveCellsToResult(KEL3DSkBody* iResult) {
  KEL3DSkBody* base = GetBody();
  // The whole area leaves the base body before the first cell joins the result.
  for (int i = 1; i <= _CellsToExtract.Size(); ++i)
    if (KEL3DSkCell* cell = _CellsToExtract[i]; cell && base)
      base->Remove(cell, 0, 0, 1, nullptr, nullptr, nullptr, nullptr, 1);
  // The new body lists only the cells of the area that bound no other cell
  // of it; the ones below join it through their current body.
  for (int i = 1; i <= _CellsToExtract.Size(); ++i) {
    KEL3DSkCell* cell = _CellsToExtract[i];
    if (!cell) continue;
    if (BoundsCellOfArea(cell)) cell->SetCurrentBody(iResult);
    else iResult->Append(cell);
  }
}

bool KEL3DSkTopoSplit::BoundsCellOfArea(KEL3DSkCell* iCell) const {
  KELListPtrKEL3DSkCell bound;
  iCell->GetBoundCells(bound);
  for (int i = 1; i <= bound.Size(); ++i)
    if (bound[i] && _CellsToExtract.Locate(bound[i], 1)) return true;
  return false;
}

// Flags vertices only, not the edges or faces above them. Flagging makes a vertex give up its
// modeller object and remember it as the old one, so this has to come before the export in Run.
void KEL3DSkTopoSplit::MarkVerticesForExport(KELListPtrKEL3DSkCell& iMarking) {
  KELListPtrKEL3DSkCell noted;
  for (int i = 1; i <= iMarking.Size(); ++i) {
    KEL3DSkCell* cell = iMarking[i];
    if (!cell) continue;
    if (cell->IsATypeOf(KEL3DSkVertexType)) {
      cell->SetPYLTopologyToBeExported(1);
      continue;
    }
    KELListPtrKEL3DSkCell vertices;
    cell->GetAllBoundaryCells(KEL3DSkVertexDimension, vertices, 0, 0);
    for (int k = 1; k <= vertices.Size(); ++k) {
      if (!vertices[k]) continue;
      vertices[k]->SetPYLTopologyToBeExported(1);
      AppendOnce(noted, vertices[k]);
    }
  }
  for (int i = 1; i <= noted.Size(); ++i) noted[i]->SetPYLTopologyToBeExported(1);
}
