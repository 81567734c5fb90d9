/*
 * Pulls the top face of a box upwards through a temporary sketch and checks that the model body
 * has followed. The face's geometry and cell are noted before the drag, because the check
 * afterwards compares the old state with the new one. The motions still open to the dragged face
 * are then computed and printed for information; the return value depends only on the drag and on
 * the check.
 */
#include "kel_example_drag.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "KEL3DSkBody.h"
#include "KEL3DSkConstraintManager.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkToolkit.h"
#include "KELBody.h"
#include "KELBodyMeasures.h"
#include "KELCell.h"
#include "KELMathDirection.h"
#include "KELMathPlane.h"
#include "KELZEBBody.h"
#include "KELZEBDoFImp.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "ListPOfKELZEBBody.h"

namespace {
constexpr double KELPull = 10.0;

// The face of the body on the plane z = iHeight facing up.
KEL3DSkFace* TopFace(KEL3DSkBody* iBody, double iHeight) {
  KELListPtrKEL3DSkCell faces;
  KEL3DSkToolkit::GetAllCells(iBody, KEL3DSkFaceDimension, faces);
  for (int i = 1; i <= faces.Size(); ++i) {
    auto* face = static_cast<KEL3DSkFace*>(faces[i]);
    const KELMathPlane* plane = face->Get3DSkPlane() ? face->Get3DSkPlane()->GetMathPlane() : nullptr;
    // Either sign of the normal is accepted, so the height alone tells the top from the bottom.
    // Testing the origin is enough, because all points of a horizontal plane have the same z.
    if (plane && std::fabs(std::fabs(plane->GetNormal().GetZ()) - 1.0) < 1e-9 &&
        std::fabs(plane->GetOrigin().GetZ() - iHeight) < 1e-9)
      return face;
  }
  return nullptr;
}

// The motions the sketch leaves to the face, as a drag computes them.
void PrintDoF(KEL3DSkContainer* iSketch, KEL3DSkCell* iFace) {
  KELListPtrKEL3DSkCell cells;
  cells.Append(iFace);
  KEL3DSkConstraintManager manager(iSketch);
  // The moved cells and the mode are set before the run, and the degrees of freedom are computed
  // after it and only then fetched. The unique_ptr deletes the fetched object on each way out.
  manager.SetUserMovedCells(cells);
  manager.SetMoveMode(KEL3DSkConstraintManager::KELDynamicMove);
  manager.Run();
  manager.ComputeDoF();
  std::unique_ptr<KELZEBDoFImp> dof(manager.GetDoF());
  if (!dof) {
    std::printf("drag: no degrees of freedom\n");
    return;
  }
  dof->PostProcess(cells);
  std::printf("drag: dragged face keeps %d translations, %d rotations, %d screws\n", dof->GetNbTranslations(),
              dof->GetNbRotations(), dof->GetNbScrews());
  const char* kinds[] = {"translation along", "rotation about", "screw about"};
  for (int k = 1; k <= dof->GetNbDoF(); ++k) {
    // Starts outside the range of kinds, so a type that is not filled in prints as \"?\" and does
    // not index the table.
    KELZEBDoFType type = -1;
    KELMathPoint point;
    KELMathVector vector;
    double value = 0.0;
    dof->GetDoF(k, type, point, vector, value);
    std::printf("drag:   %s (%g, %g, %g)", type >= 0 && type <= 2 ? kinds[type] : "?", vector.GetX(), vector.GetY(),
                vector.GetZ());
    // Type 0 is a translation, which has a direction but no axis, so no point is printed for it.
    if (type != 0) std::printf(" through (%g, %g, %g)", point.GetX(), point.GetY(), point.GetZ());
    std::printf("\n");
  }
}
}  // namespace

int KELExampleDrag(KELZEBGeoContainer* iContainer, KELBody* iBox, double iSize) {
  KELZEBBody* model = KELZEBGeoUtilities::CreateZEBBody(iContainer, iBox, nullptr, nullptr, nullptr);
  if (!model) return 1;
  std::printf("drag: model box of side %g, volume %g\n", iSize, KELBodyMeasures::GetVolume(model->GetPYLBody()));
  KELListPtrKELZEBBody bodies;
  bodies.Append(model);
  KEL3DSkContainer* sketch = KEL3DSkToolkit::CreateContainer(iContainer, iContainer->GetGeoFactory(), nullptr, nullptr,
                                                             nullptr, nullptr, &bodies, nullptr, 1);
  KEL3DSkBody* body = sketch ? sketch->Get3DSkBody(model->GetPYLBody()) : nullptr;
  KEL3DSkFace* top = body ? TopFace(body, iSize) : nullptr;
  if (!top) {
    KEL3DSkToolkit::DestroyContainer(sketch);
    return 1;
  }
  // Noted ahead of the drag: the geometry should survive it, while the cell beneath should be
  // replaced.
  KELZEBGeometry* topGeometry = model->FindGeometry(top->GetPYLCell());
  KELCell* before = top->GetPYLCell();

  KELMathDirection up(0, 0, 1);
  KEL3DSkCell* dragged = nullptr;
  KELListPtrKEL3DSkCell around;
  const unsigned char ok = KEL3DSkToolkit::Drag(body, top, up, KELPull, 0, &dragged, &around, 0);
  // One is taken off for the dragged face itself, which is not a neighbour.
  std::printf("drag: top face pulled up by %g: %s, %d neighbouring faces followed\n", KELPull,
              ok ? "done" : "refused", around.Size() - 1);
  // Four things must hold: model and sketch are on the same modeller body, the top had a geometry,
  // that geometry now sits on the face's present cell, and this cell is not the one from before.
  const bool follows = model->GetPYLBody() == body->GetPYLBody() && topGeometry &&
                       topGeometry->GetPYLGeometry() == top->GetPYLCell() && before != top->GetPYLCell();
  std::printf("drag: model body follows the export: %s\n", follows ? "yes" : "no");
  // A side of 2 would give 2 x 2 x (2 + 10) = 48. The figures are printed for comparison and do
  // not affect the result.
  std::printf("drag: new volume %g (expected %g)\n", KELBodyMeasures::GetVolume(model->GetPYLBody()),
              iSize * iSize * (iSize + KELPull));
  if (ok && dragged) PrintDoF(sketch, dragged);
  KEL3DSkToolkit::DestroyContainer(sketch);
  return ok && follows ? 0 : 1;
}
