// Removes cells from a sketch body and keeps the rest a clean complex: a
// cell between two cells that can merge is absorbed instead of leaving a
// seam, cells that only existed through the erased one go with it, and a
// cell that merely loses an inner boundary lives on with that side unknown.
// Each erased cell is journalled. Made, run and deleted by its caller; owns
// its journal until taken.
#pragma once

#include "KEL3DSkOperator.h"
#include "ListPOfKEL3DSkCell.h"

class KEL3DSkCell;

class KEL3DSkErase : public KEL3DSkOperator {
 public:
  KEL3DSkErase(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody);
  ~KEL3DSkErase() override;

  // Null is ignored; the cell's erase mode keeps it from being taken as a
  // partner by the simplifications of its neighbours.
  void AddCellToErase(KEL3DSkCell* iCell);
  // From 1; null (soft assertion) outside the list.
  KEL3DSkCell* GetCellToErase(int iPosition) const;
  void SetEraseOnlySelectedCells(unsigned char iOnly) { _EraseOnlySelectedCells = iOnly; }
  void SetSimplifyBoundaryOfFaces(unsigned char iSimplify) { _SimplifyBoundaryOfFaces = iSimplify; }
  // Whether the export may still reuse all old geometry.
  unsigned char GetReuseAllGeometryExportMode() const { return _ReuseAllGeometryExportMode; }

  // Erases one cell without export.
  void EraseCell(KEL3DSkCell* iCell);
  // Erases the listed cells, then exports the body when visualisation is on.
  void Run() override;

 private:
  // Merges pairs of the cells the erased cell bounds across it; the
  // absorbed ones (and a lone survivor) leave the list.
  void MergePairs(KEL3DSkCell* iCell, KELListPtrKEL3DSkCell& ioBound);
  // Simplifies the cells that bounded an absorbed cell and still part two
  // cells.
  void SimplifyLeftBoundary(KELListPtrKEL3DSkCell& iBoundary);
  // Detaches the erased cell from a cell it bounds, or erases that cell.
  void Detach(KEL3DSkCell* iCell, KEL3DSkCell* iBound, int iDomain, int iNbDefining);

  KELListPtrKEL3DSkCell _CellsToErase;        // input, in order; not owned
  unsigned char _EraseOnlySelectedCells;      // handed to the simplifications and the removal
  unsigned char _ReuseAllGeometryExportMode;  // cleared once a simplification changed the body
  unsigned char _SimplifyBoundaryOfFaces;     // handed to the removal
  bool _Erased;                               // a cell was journalled, so the journal exists
};
