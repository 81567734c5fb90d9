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

void LetSupportGo(KEL3DSkSurface* iSurface) {
  iSurface->ReleasePYLObject();
  if (iSurface->IsATypeOf(KEL3DSkCylinderType)) static_cast<KEL3DSkCylinder*>(iSurface)->ForgetPYLCylinder();
}
}  // namespace

void KEL3DSkBody::ReleaseForeignSupportsOfNewCells(KELGeoFactory* iTarget) {
  for (int d = KEL3DSkVertexDimension; d <= KEL3DSkVolumeDimension; ++d) {
    KELListPtrKEL3DSkCell cells;
    GetAllCells(static_cast<KEL3DSkCellDimension>(d), cells);
    for (int i = 1; i <= cells.Size(); ++i) {
      if (!cells[i] || cells[i]->GetPYLObject()) continue;
      for (int s = 1; s <= cells[i]->GetNbSurfaces(); ++s) {
        KEL3DSkSurface* surface = cells[i]->GetSurface(s);
        // Of another family, it is no model of ours: left for the export to refuse.
        if (surface && IsForeign(surface->GetPYLObject(), iTarget) &&
            surface->GetPYLObject()->GetFactory()->GetRootFactory() == iTarget->GetRootFactory())
          LetSupportGo(surface);
      }
    }
  }
}

void KEL3DSkBody::FlagCellsOfAnotherFactory() {
  KEL3DSkContainer* container = GetContainerNoCheck();
  KELGeoFactory* target = container ? container->GetImplicitTargetGeoFactory() : nullptr;
  if (!target) return;
  // A body flagged whole has already moved its modeller body to the old one.
  KELIPYLObject* current = GetPYLObject() ? GetPYLObject() : GetOldPYLObject();
  if (!IsForeign(current, target)) {
    // New cells may sit on supports a body of another factory brought in
    // (a new box against a model read from a file): they get supports of
    // the target's own.
    ReleaseForeignSupportsOfNewCells(target);
    return;
  }
  // Cells of an unrelated factory are no model of ours: that export stays
  // refused.
  if (current->GetFactory()->GetRootFactory() != target->GetRootFactory()) return;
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
        LetSupportGo(surface);
      }
      cell->SetPYLTopologyToBeExported(1);
    }
  }
}
