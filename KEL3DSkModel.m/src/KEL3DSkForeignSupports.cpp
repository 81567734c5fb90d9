/*
 * Remembers which modeller objects a body's surfaces hold outside the target factory, though under
 * the same root factory, so that Restore can put them back after other code has changed them.
 */
#include "KEL3DSkForeignSupports.h"

#include <unordered_set>

#include "KEL3DSkBody.h"
#include "KEL3DSkCell.h"
#include "KEL3DSkSurface.h"
#include "KELGeoFactory.h"
#include "KELIPYLObject.h"

KEL3DSkForeignSupports::KEL3DSkForeignSupports(KEL3DSkBody* iBody, KELGeoFactory* iTarget) {
  if (!iBody || !iTarget) return;
  std::unordered_set<KEL3DSkSurface*> seen;
  for (int d = KEL3DSkVertexDimension; d <= KEL3DSkVolumeDimension; ++d) {
    KELListPtrKEL3DSkCell cells;
    iBody->GetAllCells(static_cast<KEL3DSkCellDimension>(d), cells);
    for (int i = 1; i <= cells.Size(); ++i)
      for (int s = 1; cells[i] && s <= cells[i]->GetNbSurfaces(); ++s) {
        KEL3DSkSurface* surface = cells[i]->GetSurface(s);
        KELIPYLObject* object = surface ? surface->GetPYLObject() : nullptr;
        // The insertion into seen comes last, so a surface shared by several cells is recorded
        // once and rejected ones are not marked.
        if (!object || object->GetFactory() == iTarget ||
            object->GetFactory()->GetRootFactory() != iTarget->GetRootFactory() || !seen.insert(surface).second)
          continue;
        _Links.emplace_back(surface, object);
      }
  }
}

void KEL3DSkForeignSupports::Restore() {
  for (const auto& [surface, object] : _Links) {
    if (surface->GetPYLObject() == object) continue;
    // SetPYLObject refuses a surface that still holds an object, so the present one goes first.
    if (surface->GetPYLObject()) surface->ReleasePYLObject();
    surface->SetPYLObject(object);
  }
}
