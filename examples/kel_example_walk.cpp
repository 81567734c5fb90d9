/*
 * Drags one face of a unit box while a distance constraint holds the opposite face at 1 from it,
 * and checks that both moved by the same amount. The faces are found by their x position, tied
 * together by a distance relation in the model, and handed to the constraint manager with one of
 * them marked as moved by the user. The manager's transformation for each face is then applied to
 * that face's centre and compared with the expected point. Status starts as failure and turns to 0
 * when that comparison passes.
 */
#include "kel_example_walk.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELMathPoint.h"
#include "KELMathTransformation.h"
#include "KELPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBDistance.h"
#include "KELZEBDouble.h"
#include "KELZEBGeoConstraintManager.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeometry.h"
#include "kel_example_cube.h"

namespace {
// The face of the body whose vertices all lie on the plane x = value.
KELZEBGeometry* FaceAtX(KELZEBBody* iBody, double iX) {
  // Side faces of the box have vertices at both x = 0 and x = 1 and so fail the test, which leaves
  // the face lying in the plane. A face without vertices is rejected, since the flag starts false
  // for it.
  std::vector<KELCell*> faces;
  iBody->GetPYLBody()->GetAllCells(2, faces);
  for (KELCell* face : faces) {
    std::vector<KELCell*> vertices;
    face->GetBoundaryCells(0, vertices);
    bool on = !vertices.empty();
    for (KELCell* v : vertices) {
      KELMathPoint p;
      auto* point = dynamic_cast<KELPoint*>(static_cast<KELVertex*>(v)->GetPoint());
      // Once the flag is false the rest is skipped, and p is read after GetMathPoint has succeeded
      // in filling it.
      on = on && point && point->GetMathPoint(p) && std::fabs(p.GetX() - iX) < 1e-9;
    }
    if (on) return iBody->FindGeometry(face);
  }
  return nullptr;
}
}  // namespace

int KELExampleWalk() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  int status = 1;
  KELZEBBody* box = KELExampleCube(container, 1.0);
  KELZEBGeometry* left = box ? FaceAtX(box, 0.0) : nullptr;
  KELZEBGeometry* right = box ? FaceAtX(box, 1.0) : nullptr;
  if (left && right) {
    KELZEBComponent* component = KELZEBComponent::Create(container);
    container->AddSystem(component, 0);
    // Gives up the creation reference; the component is still used below and lives on through the
    // container it was added to.
    component->Release();
    KELZEBDouble* value = KELZEBDouble::Create(container);
    // The value equals the present gap between the two faces, so the constraint already holds
    // before the drag.
    value->SetValue(1.0);
    component->AddAtomW(value, nullptr);
    value->Release();
    KELZEBDistance* distance = KELZEBDistance::Create(container);
    distance->AddHandle(left, 0);
    distance->AddHandle(right, 0);
    distance->AddHandle(value, 1);
    container->AddRelation(distance);
    distance->Release();

    auto* configuration = new KELSoftwareConfiguration();
    KELTopData topData(configuration, nullptr);
    {
      auto* manager = new KELZEBGeoConstraintManager(container, &topData);
      KELListPtrKELZEBGeometry cells;
      // The right face alone is listed as moved; the left one can follow through the distance
      // relation and nothing else here.
      cells.Append(right);
      manager->SetUserMovedCells(cells);
      KELMathTransformation move(KELMathVector(0.5, 0, 0));
      manager->SetUserTransfo(move, 0.0);
      manager->SetVORMode(KELZEBGeoConstraintManager::KELVORUserMove);
      manager->Run();
      // Maps each face's starting centre: (0, 0.5, 0.5) should go to (0.5, 0.5, 0.5) and (1, 0.5,
      // 0.5) to (1.5, 0.5, 0.5).
      const KELMathPoint l = manager->GetTransfoLists(left) * KELMathPoint(0, 0.5, 0.5);
      const KELMathPoint r = manager->GetTransfoLists(right) * KELMathPoint(1, 0.5, 0.5);
      std::printf("constrained drag: face x = 1 pulled by (0.5, 0, 0) 1 from face x = 0: centres at (%.6g, %.6g, %.6g) "
                  "and (%.6g, %.6g, %.6g)\n",
                  l.GetX(), l.GetY(), l.GetZ(), r.GetX(), r.GetY(), r.GetZ());
      // The sum of all six coordinate errors. A left face that stayed put would give 0.5 and fail,
      // and a result that is not a number fails too, because the comparison below is then false.
      const double error = std::fabs(l.GetX() - 0.5) + std::fabs(l.GetY() - 0.5) + std::fabs(l.GetZ() - 0.5) +
                           std::fabs(r.GetX() - 1.5) + std::fabs(r.GetY() - 0.5) + std::fabs(r.GetZ() - 0.5);
      status = error < 1e-6 ? 0 : 1;
      delete manager;
    }
    configuration->Release();
  }
  container->Release();
  return status;
}
