// The toolkit's doors to the sketch drag and the sketch update.
#include <memory>

#include "KEL3DSkBody.h"
#include "KEL3DSkDrag.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkUpdate.h"
#include "KELMathDirection.h"
#include "KELPYLnull.h"
#include "KELZEBDoFImp.h"

namespace {
// A solve that failed moved nothing: the drag did not happen.
bool SolveFailed(const KEL3DSkDrag& iDrag) {
  return iDrag.GetSolverDiagnostic() == KELVOROverConstrained || iDrag.GetSolverDiagnostic() == KELVORNotConsistent;
}

// Runs the configured drag; true when its solve and check passed and the
// model stayed in scale.
unsigned char RunDrag(KEL3DSkDrag& ioDrag, KELMathDirection& iDirection, double iDistance,
                      unsigned char iDragForExtrusion) {
  ioDrag.SetDragDirection(iDirection);
  ioDrag.SetDragDistance(iDistance);
  if (iDragForExtrusion) ioDrag.SetDragForExtrudeMode(1);
  // The toolkit hands no degrees of freedom back.
  ioDrag.SetComputeDoF(0);
  ioDrag.Run();
  return ioDrag.IsCheckOK() && ioDrag.GetExportDiagnostic() != KEL3DSkOutOfScale && !SolveFailed(ioDrag);
}
}  // namespace

unsigned char KEL3DSkToolkit::Drag(KEL3DSkBody* iBody, KELListPtrKEL3DSkCell& iCells, KELMathDirection& iDirection,
                                   double iDistance, unsigned char iDragForExtrusion) {
  if (!iBody || !iBody->GetContainerNoCheck()) return KELPYLNULL(), 0;
  KEL3DSkDrag drag(iBody->GetContainer(), iBody);
  drag.SetUserMovedCells(iCells);
  return RunDrag(drag, iDirection, iDistance, iDragForExtrusion);
}

unsigned char KEL3DSkToolkit::Drag(KEL3DSkBody* iBody, KEL3DSkCell* iCell, KELMathDirection& iDirection,
                                   double iDistance, unsigned char iCreateStep, KEL3DSkCell** oDraggedCell,
                                   KELListPtrKEL3DSkCell* oCellsToIntersect, unsigned char iDragForExtrusion) {
  if (!iBody || !iCell || !iBody->GetContainerNoCheck()) return KELPYLNULL(), 0;
  KEL3DSkDrag drag(iBody->GetContainer(), iBody);
  KELListPtrKEL3DSkCell cells;
  cells.Append(iCell);
  drag.SetUserMovedCells(cells);
  if (iCreateStep) drag.SetCreateStep(1);
  const unsigned char result = RunDrag(drag, iDirection, iDistance, iDragForExtrusion);
  if (oDraggedCell) *oDraggedCell = drag.GetCellToDrag(1);
  if (oCellsToIntersect) drag.GetCellsToIntersect(*oCellsToIntersect);
  return result;
}

void KEL3DSkToolkit::Update(KEL3DSkContainer* iContainer, KELListPtrKEL3DSkCell*) {
  if (!iContainer) {
    KELPYLNULL();
    return;
  }
  KEL3DSkUpdate update(iContainer);
  update.Run();
}
