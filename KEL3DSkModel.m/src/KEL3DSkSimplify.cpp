/*
 * Removes queued cells from a sketch body by merging what lies on either side of them.
 * AddCellToSimplify fills three lists that share positions, and Run walks them by falling
 * dimension, handing each position to SimplifyCell. That either lets one of two bound cells absorb
 * the other or, for a single cell bound with unknown side, passes the boundary on through
 * MergeUnknownSide. Cells that are refused or cannot be merged are gathered once each in
 * _FailedCells.
 */
#include "KEL3DSkSimplify.h"

#include "KEL3DSkCell.h"
#include "KEL3DSkSign.h"
#include "KELError.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELRawCollint.h"
#include "KELZEBSysUtilities.h"

namespace {
// An unknown side fails this test, which keeps such links out of the two-cell merge.
bool IsSign(int iSign) { return iSign == KEL3DSkPositiveSide || iSign == KEL3DSkNegativeSide; }

// " <class> Tag= <tag>" for the traces.
struct Named {
  // Borrowed for the length of one output statement; it must not be null, since the operator below
  // dereferences it.
  const KEL3DSkObject* Object;
};
KELPYLOutput& operator<<(KELPYLOutput& ioOut, Named iNamed) {
  return ioOut << iNamed.Object->IsA() << " Tag= " << iNamed.Object->GetTag();
}

// The bound cells of the cell under consideration with their link signs and
// domain numbers, kept parallel while they are cut down.
struct BoundLinks {
  KELListPtrKEL3DSkCell Cells;
  KELRawCollint Signs, Domains;

  // Builds a copy first because both positions refer to the uncut lists. The order of the
  // arguments is kept: Keep(3, 1) puts the old third cell at position 1 and the old first at
  // position 2.
  void Keep(int iFirst, int iSecond) {
    BoundLinks kept;
    for (int pos : {iFirst, iSecond}) {
      kept.Cells.Append(Cells[pos]);
      kept.Signs.Append(Signs[pos]);
      kept.Domains.Append(Domains[pos]);
    }
    *this = kept;
  }
  void DropErased() {
    // Runs backwards so that a removal does not shift entries still to be visited. Null cells stay
    // and still count in the size.
    for (int i = Cells.Size(); i >= 1; --i)
      if (Cells[i] && Cells[i]->GetEraseMode()) {
        Cells.RemovePosition(i);
        Signs.RemovePosition(i);
        Domains.RemovePosition(i);
      }
  }
};

void MarkVerticesBelow(KEL3DSkCell* iCell) {
  KELListPtrKEL3DSkCell vertices;
  iCell->GetAllBoundaryCells(KEL3DSkVertexDimension, vertices, 0, 0);
  for (int v = 1; v <= vertices.Size(); ++v)
    if (vertices[v]) vertices[v]->SetPYLTopologyToBeExported(1);
}
}  // namespace

KEL3DSkSimplify::KEL3DSkSimplify(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody)
    : KEL3DSkOperator(iContainer, iBody) {
  // The body is edited in place, so the result is the input body itself from the start.
  SetResult(iBody);
}

// Either bound cell may be null, which leaves the choice to the links found when the cell is
// simplified. A null iCell is ignored.
void KEL3DSkSimplify::AddCellToSimplify(KEL3DSkCell* iCell, KEL3DSkCell* iFirst, KEL3DSkCell* iSecond) {
  if (!iCell) return;
  // A cell of another sketch is not this operator's to edit: refused, as a
  // cell that cannot be simplified.
  for (KEL3DSkCell* cell : {iCell, iFirst, iSecond})
    if (cell && cell->GetContainerNoCheck() != GetContainer()) {
      KELPYLNULL();
      if (!_FailedCells.Locate(iCell, 1)) _FailedCells.Append(iCell);
      return;
    }
  // All three lists grow together, nulls included, because SimplifyCell reads them at one common
  // position.
  _CellsToSimplify.Append(iCell);
  _FirstBoundCells.Append(iFirst);
  _SecondBoundCells.Append(iSecond);
}

void KEL3DSkSimplify::Run() {
  const int n = _CellsToSimplify.Size();
  const bool debug = KELZEBSysUtilities::Is_ZEB_Debug_Activated();
  // Higher dimensions go first, so a face is handled before the edges that bound it. SimplifyCell
  // reads the bound cells afresh, so a queued edge sees the links as the face merges left them.
  for (int d = KEL3DSkVolumeDimension; d >= KEL3DSkVertexDimension; --d) {
    if (debug) KELPYLOutput::GetOut() << " KEL3DSkSimplify::Run Dimension level " << d << "\n";
    for (int i = 1; i <= n; ++i) {
      KEL3DSkCell* cell = _CellsToSimplify[i];
      if (!cell || cell->GetDimension() != d) continue;
      if (SimplifyCell(i)) {
        // Clearing the slot keeps a later Run from touching the cell again; a failed cell keeps
        // its slot and would be tried again.
        _CellsToSimplify[i] = nullptr;
      } else {
        if (debug) KELPYLOutput::GetOut() << " KEL3DSkSimplify::Run Simplify KO for  " << Named{cell} << "\n";
        if (!_FailedCells.Locate(cell, 1)) _FailedCells.Append(cell);
      }
    }
  }
}

bool KEL3DSkSimplify::SimplifyCell(int iPosition) {
  KEL3DSkCell* cell = _CellsToSimplify[iPosition];
  BoundLinks bound;
  cell->GetBoundCells(bound.Cells, &bound.Signs, &bound.Domains);

  const bool debug = KELZEBSysUtilities::Is_ZEB_Debug_Activated();
  KELPYLOutput& out = KELPYLOutput::GetOut();
  if (debug) {
    out << "  Cell to simplify " << Named{cell} << " CellDim= " << cell->GetDimension()
        << " NbBoundCells= " << bound.Cells.Size() << "\n";
    for (int b = 1; b <= bound.Cells.Size(); ++b)
      if (bound.Cells[b])
        out << " KEL3DSkSimplify::Run  BoundCellList [" << b << "] " << Named{bound.Cells[b]}
            << " BoundSideList = " << bound.Signs[b] << "\n";
    for (int b = 1; b <= cell->GetNbBoundaryCells(); ++b)
      out << " KEL3DSkSimplify::Run  BoundaryCell [" << b << "] " << Named{cell->GetBoundaryCell(b)} << "\n";
  }

  KEL3DSkCell* first = _FirstBoundCells[iPosition];
  KEL3DSkCell* second = _SecondBoundCells[iPosition];
  // The requested pair counts only when both cells are given and found at different positions.
  // Otherwise the full list of bound cells is used, after the null report if both were given.
  if (first && second) {
    const int p1 = bound.Cells.Locate(first, 1);
    const int p2 = bound.Cells.Locate(second, 1);
    if (p1 && p2 && p1 != p2)
      bound.Keep(p1, p2);
    else
      KELPYLNULL();
  }
  // Comes after the choice of the pair, so a requested cell that is marked erased leaves one cell,
  // not a replacement from the other links.
  bound.DropErased();

  KEL3DSkCell* survivor = nullptr;
  if (bound.Cells.Size() == 2) {
    KEL3DSkCell* a = bound.Cells[1];
    KEL3DSkCell* b = bound.Cells[2];
    int sa = bound.Signs[1], sb = bound.Signs[2];
    int da = bound.Domains[1], db = bound.Domains[2];
    // At most one of the two links may have a non-zero domain, as only one cell can keep its outer
    // boundary. Protected cells may neither absorb nor be absorbed.
    if (!a || !b || !IsSign(sa) || !IsSign(sb) || (da != 0 && db != 0) || _ProtectedCells.Locate(a, 1) ||
        _ProtectedCells.Locate(b, 1))
      return false;
    // The first cell absorbs by default, so swapping changes the roles. Sign and domain must move
    // along with their cell.
    if (_RoleSwapCells.Locate(a, 1)) {
      std::swap(a, b);
      std::swap(sa, sb);
      std::swap(da, db);
    }
    // Asked before anything is changed, so a refusal leaves both cells as they were.
    if (!a->IsSimplifiableWith(b, cell, static_cast<KEL3DSkSign>(sa), static_cast<KEL3DSkSign>(sb))) return false;
    // A cell linked through an inner loop (non-zero domain) keeps its outer
    // boundary: it absorbs the other.
    KEL3DSkCell* absorbing = db != 0 ? b : a;
    KEL3DSkCell* absorbed = db != 0 ? a : b;
    const bool done = db != 0 ? b->Absorb(a, cell, static_cast<KEL3DSkSign>(sb), static_cast<KEL3DSkSign>(sa), db, da)
                              : a->Absorb(b, cell, static_cast<KEL3DSkSign>(sa), static_cast<KEL3DSkSign>(sb), da, 0);
    if (!done) {
      if (debug) out << " KEL3DSkSimplify::Run Absorb has failed \n";
      return false;
    }
    if (debug) {
      if (db != 0)
        out << " KEL3DSkSimplify::Run Absorb de " << Named{absorbed} << " by " << Named{absorbing} << "\n";
      else
        out << " KEL3DSkSimplify::Run Absorb by " << Named{absorbing} << " de " << Named{absorbed} << "\n";
    }
    survivor = absorbing;
  } else if (bound.Cells.Size() == 1 && bound.Cells[1] && bound.Signs[1] == KEL3DSkUnknownSide) {
    if (!MergeUnknownSide(cell, bound.Cells[1])) return false;
    survivor = bound.Cells[1];
  } else {
    // No bound cell, three or more, or a single one with a known side: there is no merge for
    // these.
    return false;
  }

  // Must precede RemoveAllBoundaryCells, after which the vertices can no longer be reached from
  // the cell. The survivor is marked too, since MergeUnknownSide has already moved boundaries over
  // to it.
  MarkVerticesBelow(cell);
  MarkVerticesBelow(survivor);
  cell->RemoveAllBoundaryCells();
  return true;
}

bool KEL3DSkSimplify::MergeUnknownSide(KEL3DSkCell* iCell, KEL3DSkCell* iHolder) {
  KEL3DSkSign sign = KEL3DSkUnknownSide;
  int domain = 0;
  // Sign and domain are read while the link still exists; the boundaries handed over below take
  // them on.
  iCell->IsBoundaryOf(iHolder, &sign, &domain, 0);
  const bool debug = KELZEBSysUtilities::Is_ZEB_Debug_Activated();
  KELPYLOutput& out = KELPYLOutput::GetOut();
  // The cell leaves its holder's boundary first: that link may hold its
  // last use but the container's.
  KEL3DSkBody* body = GetBody();
  if (body) body->AddRef(iCell);
  try {
    iHolder->RemoveBoundaryCell(iCell);
    KELListPtrKEL3DSkCell handed;
    for (int i = 1; i <= iCell->GetNbBoundaryCells(); ++i) {
      KEL3DSkCell* boundary = iCell->GetBoundaryCell(i);
      // A boundary the holder already has is not linked twice. It stays with the cell until
      // SimplifyCell removes all its boundaries.
      if (!boundary || boundary->IsBoundaryOf(iHolder, nullptr, nullptr, 1)) continue;
      if (debug) out << " KEL3DSkSimplify::Run KEL3DSkUnknownSide Absorb by " << Named{boundary} << "\n";
      iHolder->AddBoundaryCell(boundary, sign, domain);
      handed.Append(boundary);
    }
    // Detached only after the loop, so the positions read there do not shift and each boundary
    // gains its new link before it loses the old one.
    for (int i = handed.Size(); i >= 1; --i) iCell->RemoveBoundaryCell(handed[i]);
    if (debug) out << " KEL3DSkSimplify::Run KEL3DSkUnknownSide Absorb by " << Named{iHolder} << "\n";
  } catch (const KELError&) {
    if (body) body->Release(iCell);
    throw;
  }
  if (body) body->Release(iCell);
  return true;
}
