// Removes cells that only separate two cells able to merge (an edge between
// coplanar faces, a vertex between collinear edges, a face between two
// volumes), or that lie on an unknown side of a single cell. Run through the
// toolkit's Simplify only; exports nothing and makes no journal. Made, run
// and deleted by its caller; the cells stay the sketch container's.
#pragma once

#include "KEL3DSkOperator.h"
#include "ListPOfKEL3DSkCell.h"

class KEL3DSkCell;

class KEL3DSkSimplify : public KEL3DSkOperator {
 public:
  KEL3DSkSimplify(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody);
  ~KEL3DSkSimplify() override = default;

  // The cell with the two cells it should let merge (both null: any two).
  // A null cell is ignored.
  void AddCellToSimplify(KEL3DSkCell* iCell, KEL3DSkCell* iFirst, KEL3DSkCell* iSecond);
  // A first partner listed here trades places with the second.
  void AddRoleSwapCells(KELListPtrKEL3DSkCell& iCells) { _RoleSwapCells.Append(iCells); }
  // A cell whose partner is listed here is left as it is.
  void AddProtectedCells(KELListPtrKEL3DSkCell& iCells) { _ProtectedCells.Append(iCells); }
  int GetNbFailedCells() const { return _FailedCells.Size(); }

  // Highest dimension first, so that a face merge can free the edges and
  // vertices listed after it.
  void Run() override;

 private:
  // One input cell; true when it was simplified.
  bool SimplifyCell(int iPosition);
  // The lying cell goes into the one cell it lies in; true when done.
  bool MergeUnknownSide(KEL3DSkCell* iCell, KEL3DSkCell* iHolder);

  KELListPtrKEL3DSkCell _CellsToSimplify;   // input; entries cleared once simplified
  KELListPtrKEL3DSkCell _FirstBoundCells;   // parallel to the input, nulls kept
  KELListPtrKEL3DSkCell _SecondBoundCells;  // parallel to the input, nulls kept
  KELListPtrKEL3DSkCell _FailedCells;       // each once
  KELListPtrKEL3DSkCell _RoleSwapCells;     // not owned
  KELListPtrKEL3DSkCell _ProtectedCells;    // not owned
};
