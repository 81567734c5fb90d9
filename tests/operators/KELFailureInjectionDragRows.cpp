// The drag's rows of the failure-injection table: a face pulled through the
// model-level solve and a body moved whole. (An instance's new placement
// takes no step the table can fail.) The drag opens no undo action of its own: the host's takes back
// what a failed run changed.
#include <memory>

#include "KELCell.h"
#include "KELFailureInjectionRows.h"
#include "KELMathTransformation.h"
#include "KELMathVector.h"
#include "KELZEBGeoDrag.h"
#include "KELZEBSysUtilities.h"

namespace {

// The drag answers a move it could not make with its checks failed: to the
// host that is the failure.
HRESULT RunDrag(KELZEBGeoDrag* iDrag) {
  const HRESULT result = iDrag->RunSafe();
  return result == S_OK && !iDrag->AreAllChecksOK() ? E_FAIL : result;
}

KELZEBGeoDrag* MakeDrag(KELInjectionModel& ioModel, std::unique_ptr<KELZEBGeoOperator>& oOperator) {
  KELZEBGeoDrag* drag = KELZEBGeoDrag::Create(ioModel._Container, &ioModel._TopData);
  oOperator.reset(drag);
  return drag;
}

const bool kDragRowsRegistered = [] {
  KELInjectionRow cells;
  cells._Name = "DragCells";
  cells._KeepsChanges = true;
  cells._Prepare = [](KELInjectionModel& ioModel, std::unique_ptr<KELZEBGeoOperator>& oOperator) -> KELRun {
    KELZEBBody* box = ioModel.AddBox(0, 0, 0, 1);
    KELCell* face = KELFixtures::CellAt(box->GetPYLBody(), 2, {1, 0.5, 0.5});
    KELZEBGeoDrag* drag = MakeDrag(ioModel, oOperator);
    KELListPtrKELZEBGeometry list;
    list.Append(box->FindGeometry(face));
    KELListPtrKELZEBBody none;
    drag->SetCells(list, none, 0);
    KELMathTransformation move(KELMathVector(0.5, 0, 0));
    drag->SetTransformation(move, 0.0);
    return [drag] {
      KELZEBSysSwitchGuard partial(KELZEBSwitch::PartialImportExport, 1);
      return RunDrag(drag);
    };
  };
  KELAddInjectionRow(cells);

  KELInjectionRow bodies;
  bodies._Name = "DragBodies";
  bodies._KeepsChanges = true;
  bodies._Prepare = [](KELInjectionModel& ioModel, std::unique_ptr<KELZEBGeoOperator>& oOperator) -> KELRun {
    KELZEBBody* box = ioModel.AddBox(0, 0, 0, 1);
    KELZEBGeoDrag* drag = MakeDrag(ioModel, oOperator);
    KELListPtrKELZEBObject objects;
    objects.Append(box);
    drag->SetObjects(objects, 0);
    KELMathTransformation move(KELMathVector(0, 0, 2));
    drag->SetTransformation(move, 0.0);
    return [drag] { return RunDrag(drag); };
  };
  KELAddInjectionRow(bodies);

  return true;
}();

}  // namespace
