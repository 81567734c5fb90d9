// Cuts an area out of a sketch body into a new body of its own: the cells of
// the area and everything below them move to the new body, the free border
// of the area is sorted out, and the new body is exported as a modeller body
// without touching the model. Made, run once and deleted by its caller; owns
// its journal until a caller takes it.
#pragma once

#include "KEL3DSkOperator.h"
#include "ListPOfKEL3DSkCell.h"

class KEL3DSkTopoSplit : public KEL3DSkOperator {
 public:
  KEL3DSkTopoSplit(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody);
  // Deletes a journal no caller took.
  ~KEL3DSkTopoSplit() override;

  // A null cell is ignored.
  void AddCellToExtract(KEL3DSkCell* iCell);
  // From 1; null with a soft assertion outside the list.
  KEL3DSkCell* GetCellToExtract(int iPosition) const;
  int GetNbCellsToExtract() const { return _CellsToExtract.Size(); }
  // Each non-null cell once.
  void AddRemainingBaseCell(KEL3DSkCell* iCell);
  void AddFreeBoundaryCellOfExtractedArea(KEL3DSkCell* iCell);
  const KELListPtrKEL3DSkCell& GetRemainingBaseCells() const { return _RemainingBaseCells; }
  const KELListPtrKEL3DSkCell& GetFreeBoundaryCellsOfExtractedArea() const { return _FreeBoundaryCells; }

  // Errors of the body operations and of the export pass to the caller; an
  // export out of scale shows in the export diagnostic.
  void Run() override;

 private:
  // Appends every edge and vertex below the cells the list holds now.
  void AppendBoundaries(KELListPtrKEL3DSkCell& ioCells);
  // Takes the border edges that lay on an inner loop of a face left behind
  // out of that loop, and lists the border cells only the area bounds.
  void SortOutFreeBorder(KELListPtrKEL3DSkCell& ioMarking);
  void MoveCellsToResult(KEL3DSkBody* iResult);
  bool BoundsCellOfArea(KEL3DSkCell* iCell) const;
  static void MarkVerticesForExport(KELListPtrKEL3DSkCell& iMarking);

  KELListPtrKEL3DSkCell _CellsToExtract;      // the area, completed by the run; not owned
  KELListPtrKEL3DSkCell _RemainingBaseCells;  // faces left behind that lost an inner-loop edge
  KELListPtrKEL3DSkCell _FreeBoundaryCells;   // border cells bound by one cell only
};
