#include "KEL3DSkCell.h"
#include "KEL3DSkUtilities.h"

void KEL3DSkUtilities::AddAdjacentCells(KEL3DSkBody*, KELListPtrKEL3DSkCell& ioCells) {
  // Cells appended here are not visited: only the neighbours of the given ones.
  const int given = ioCells.Size();
  KELListPtrKEL3DSkCell bound;
  for (int i = 1; i <= given; ++i) {
    KEL3DSkCell* cell = ioCells[i];
    if (!cell) continue;
    for (int j = 1; j <= cell->GetNbBoundaryCells(); ++j) {
      KEL3DSkCell* edge = cell->GetBoundaryCell(j);
      if (!edge || edge->GetDimension() != KEL3DSkEdgeDimension) continue;
      bound.RemoveAll(KELCollec::KeepAllocation);
      edge->GetBoundCells(bound);
      // One at a time: appending a list grows the storage to the exact
      // total, a copy of the whole list per edge.
      for (int k = 1; k <= bound.Size(); ++k) ioCells.Append(bound[k]);
    }
  }
  ioCells.RemoveNulls();
  ioCells.RemoveDuplicates(nullptr);
}
