// A body whose modeller cells live in another factory of the target's
// family (a model read from a file or built by the host lives in the root
// factory; the export writes into the implicit one): its cells are exported
// anew there, as moved cells are, since a modeller body holds cells of its
// own factory only.
#include "KEL3DSkBody.h"
#include "KEL3DSkCell.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkCylinder.h"
#include "KEL3DSkSurface.h"
#include "KELGeoFactory.h"
#include "KELIPYLObject.h"

namespace {
bool IsForeign(const KELIPYLObject* iObject, const KELGeoFactory* iTarget) {
  return iObject && iObject->GetFactory() != iTarget;
}
}  // namespace

void KEL3DSkBody::FlagCellsOfAnotherFactory() {
  KEL3DSkContainer* container = GetContainerNoCheck();
  KELGeoFactory* target = container ? container->GetImplicitTargetGeoFactory() : nullptr;
  // A body flagged whole has already moved its modeller body to the old one.
  KELIPYLObject* current = GetPYLObject() ? GetPYLObject() : GetOldPYLObject();
  // Cells of an unrelated factory are no model of ours: that export stays
  // refused.
  if (!target || !IsForeign(current, target) || current->GetFactory()->GetRootFactory() != target->GetRootFactory())
    return;
  for (int d = KEL3DSkVertexDimension; d <= KEL3DSkVolumeDimension; ++d) {
    KELListPtrKEL3DSkCell cells;
    GetAllCells(static_cast<KEL3DSkCellDimension>(d), cells);
    for (int i = 1; i <= cells.Size(); ++i) {
      KEL3DSkCell* cell = cells[i];
      if (!cell || !IsForeign(cell->GetPYLObject(), target)) continue;
      // Its supports are made again in the target factory too.
      for (int s = 1; s <= cell->GetNbSurfaces(); ++s) {
        KEL3DSkSurface* surface = cell->GetSurface(s);
        if (!surface || !IsForeign(surface->GetPYLObject(), target)) continue;
        surface->ReleasePYLObject();
        if (surface->IsATypeOf(KEL3DSkCylinderType)) static_cast<KEL3DSkCylinder*>(surface)->ForgetPYLCylinder();
      }
      cell->SetPYLTopologyToBeExported(1);
    }
  }
}
