#include "KEL3DSkErase.h"

#include "KEL3DSkBody.h"
#include "KEL3DSkCell.h"
#include "KEL3DSkToolkit.h"
#include "KELCell.h"
#include "KELPYLJournalItem.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "KELRawCollint.h"

KEL3DSkErase::KEL3DSkErase(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody)
    : KEL3DSkOperator(iContainer, iBody),
      _EraseOnlySelectedCells(0),
      _ReuseAllGeometryExportMode(1),
      _SimplifyBoundaryOfFaces(1),
      _Erased(false) {
  SetResult(iBody);
}

KEL3DSkErase::~KEL3DSkErase() { DeleteJournalList(); }

void KEL3DSkErase::AddCellToErase(KEL3DSkCell* iCell) {
  if (!iCell) return;
  _CellsToErase.Append(iCell);
  iCell->SetEraseMode(true);
}

KEL3DSkCell* KEL3DSkErase::GetCellToErase(int iPosition) const {
  if (iPosition < 1 || iPosition > _CellsToErase.Size()) return KELPYLNULL(), nullptr;
  return _CellsToErase[iPosition];
}

void KEL3DSkErase::EraseCell(KEL3DSkCell* iCell) {
  KEL3DSkBody* body = GetResult();
  if (!body || !iCell) return KELPYLNULL();
  // Its neighbours would merge in the body that holds it, behind the back
  // of the one erased from.
  if (iCell->GetCurrentBody() != body) return KELPYLNULL();
  if (KELPYLJournalList* journal = InitJournalList()) {
    // A cell made in the sketch has no modeller cell to name.
    if (KELCell* cell = iCell->GetPYLCell()) journal->Report(KELPYLJournalDeletion, {cell}, {}, nullptr);
    _Erased = true;
  }

  // Its boundary is noted first: a face that merged two volumes leaves edges
  // that may part two faces of one plane.
  KELListPtrKEL3DSkCell boundary;
  if (iCell->IsATypeOf(KEL3DSkFaceType))
    for (int i = 1; i <= iCell->GetNbBoundaryCells(); ++i) boundary.Append(iCell->GetBoundaryCell(i));
  // Absorbed by a neighbour: nothing else to do but tidy that boundary.
  if (KEL3DSkToolkit::Simplify(body, iCell, nullptr, nullptr, nullptr, nullptr, _EraseOnlySelectedCells)) {
    _ReuseAllGeometryExportMode = 0;
    if (!_EraseOnlySelectedCells && _SimplifyBoundaryOfFaces) SimplifyLeftBoundary(boundary);
    return;
  }

  KELListPtrKEL3DSkCell bound;
  KELRawCollint signs, domains;
  iCell->GetBoundCells(bound, &signs, &domains);
  // The links that define the cells above (not a mere inner boundary).
  int defining = 0;
  for (int i = 1; i <= bound.Size(); ++i)
    if (domains[i] > 0 || signs[i] == KEL3DSkUnknownSide) ++defining;
  if (defining != 1) MergePairs(iCell, bound);

  for (int i = 1; i <= bound.Size(); ++i)
    if (bound[i] && signs[i] != KEL3DSkUnknownSide) Detach(iCell, bound[i], domains[i], defining);

  KELListPtrKEL3DSkCell still;
  iCell->GetBoundCells(still);
  if (still.Size() == 1 &&
      KEL3DSkToolkit::Simplify(body, iCell, nullptr, nullptr, nullptr, nullptr, _EraseOnlySelectedCells))
    _ReuseAllGeometryExportMode = 0;
  iCell->SetBodyListIndex(0);
  unsigned char changed = 0;
  body->Remove(iCell, _EraseOnlySelectedCells, 1, 0, nullptr, nullptr, nullptr, &changed, _SimplifyBoundaryOfFaces);
  if (changed) _ReuseAllGeometryExportMode = 0;
}

void KEL3DSkErase::SimplifyLeftBoundary(KELListPtrKEL3DSkCell& iBoundary) {
  KEL3DSkBody* body = GetResult();
  // Each held while the merges run: the one that holds it may go.
  for (int i = 1; i <= iBoundary.Size(); ++i)
    if (iBoundary[i]) body->AddRef(iBoundary[i]);
  for (int i = 1; i <= iBoundary.Size(); ++i)
    if (KEL3DSkCell* cell = iBoundary[i])
      if (cell->GetNbBoundCells() == 2 && KEL3DSkToolkit::Simplify(body, cell, nullptr, nullptr, nullptr, nullptr, 0))
        _ReuseAllGeometryExportMode = 0;
  for (int i = 1; i <= iBoundary.Size(); ++i)
    if (iBoundary[i]) body->Release(iBoundary[i]);
}

void KEL3DSkErase::MergePairs(KEL3DSkCell* iCell, KELListPtrKEL3DSkCell& ioBound) {
  KEL3DSkBody* body = GetResult();
  KELListPtrKEL3DSkCell survivors;
  for (int x = 1; x <= ioBound.Size(); ++x) {
    KEL3DSkCell* first = ioBound[x];
    if (!first || first->GetNbBoundCells() > 1) continue;
    KELListPtrKEL3DSkCell above;
    first->GetBoundCells(above);
    for (int y = x + 1; y <= ioBound.Size(); ++y) {
      KEL3DSkCell* second = ioBound[y];
      if (!second || second == first) continue;
      // Both free, or both in the one same cell.
      if (second->GetNbBoundCells() != above.Size()) continue;
      if (above.Size() == 1) {
        KELListPtrKEL3DSkCell secondAbove;
        second->GetBoundCells(secondAbove);
        if (secondAbove[1] != above[1]) continue;
      }
      if (!KEL3DSkToolkit::Simplify(body, iCell, first, second, nullptr, nullptr, 0)) continue;
      _ReuseAllGeometryExportMode = 0;
      KEL3DSkCell* absorbed = first->GetNbBoundaryCells() == 0    ? first
                              : second->GetNbBoundaryCells() == 0 ? second
                                                                  : nullptr;
      if (!absorbed) {
        KELPYLNULL();
        break;
      }
      if (const int pos = ioBound.Locate(absorbed, 1))
        ioBound[pos] = nullptr;
      else
        KELPYLNULL();
      survivors.Append(absorbed == first ? second : first);
      break;
    }
  }
  if (survivors.Size() == 1)
    if (const int pos = ioBound.Locate(survivors[1], 1)) ioBound[pos] = nullptr;
}

void KEL3DSkErase::Detach(KEL3DSkCell* iCell, KEL3DSkCell* iBound, int iDomain, int iNbDefining) {
  if (iNbDefining > 1 || iDomain == 0) {
    // The cell above cannot live without this one.
    const unsigned char saved = _EraseOnlySelectedCells;
    // A volume goes alone: its faces are the caller's to erase or keep.
    if (!saved && iBound->IsATypeOf(KEL3DSkVolumeType)) _EraseOnlySelectedCells = 1;
    EraseCell(iBound);
    _EraseOnlySelectedCells = saved;
    return;
  }
  // Only an inner boundary is lost: the rest of that loop is of unknown side.
  iBound->RemoveBoundaryCell(iCell);
  iBound->SwitchSideOfDomain(iDomain, KEL3DSkUnknownSide);
  if (KEL3DSkBody* body = GetResult()) body->Append(iCell);
  iBound->SetPYLTopologyToBeExported(1);
}

void KEL3DSkErase::Run() {
  const int n = _CellsToErase.Size();
  for (int i = 1; i <= n; ++i) {
    if (i > _CellsToErase.Size()) {
      KELPYLNULL();
      break;
    }
    if (KEL3DSkCell* cell = _CellsToErase[i]) EraseCell(cell);
  }
  KEL3DSkBody* body = GetResult();
  if (!body) return KELPYLNULL();
  body->SetNonIsotopologicalExportMode(1);
  body->SetReuseAllGeometryExportMode(_ReuseAllGeometryExportMode);
  if (!GetVisualizationMode()) return;
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  KEL3DSkToolkit::Visualize(body, 0, _Erased ? GetJournalList(0) : nullptr, 1, 0, 0, &diagnostic);
  SetExportDiagnostic(diagnostic);
}
