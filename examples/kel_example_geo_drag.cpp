/*
 * Runs the drag operator in three containers, each with a box of size 1: a free pull of the face x
 * = 1, the same pull against two relations, and a move of the whole body. The three cases share
 * one configuration and one switch setting, both kept until the last case is over. Their statuses
 * are or-ed together, so a failing case does not stop the later ones but still makes the result 1.
 * In each case the drag operator is destroyed before its container is released.
 */
#include "kel_example_geo_drag.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELBodyMeasures.h"
#include "KELCell.h"
#include "KELMathBox.h"
#include "KELMathPoint.h"
#include "KELMathTransformation.h"
#include "KELPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBDistance.h"
#include "KELZEBDoFImp.h"
#include "KELZEBDouble.h"
#include "KELZEBFix.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDrag.h"
#include "KELZEBGeometry.h"
#include "KELZEBSysUtilities.h"
#include "kel_example_cube.h"

namespace {
// The face of the body whose vertices all lie on the plane x = value.
KELZEBGeometry* FaceOnX(KELZEBBody* iBody, double iX) {
  std::vector<KELCell*> faces;
  iBody->GetPYLBody()->GetAllCells(2, faces);
  for (KELCell* face : faces) {
    std::vector<KELCell*> vertices;
    face->GetBoundaryCells(0, vertices);
    // A face with no vertices must not count as lying on the plane.
    bool on = !vertices.empty();
    for (KELCell* v : vertices) {
      KELMathPoint p;
      auto* point = dynamic_cast<KELPoint*>(static_cast<KELVertex*>(v)->GetPoint());
      // One vertex off the plane settles the answer, and the later ones are not measured. A vertex
      // whose point is not a KELPoint gives null from the cast and rules the face out.
      on = on && point && point->GetMathPoint(p) && std::fabs(p.GetX() - iX) < 1e-9;
    }
    if (on) return iBody->FindGeometry(face);
  }
  return nullptr;
}

// Drags the face x = 1 of a unit box by (0.5, 0, 0); with iHeld, a fix on
// x = 0 and a distance of 1 between the two faces first.
int PullFace(KELTopData& ioTopData, bool iHeld) {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  int status = 1;
  KELZEBBody* box = KELExampleCube(container, 1.0);
  // If the box could not be made, both faces stay null, the drag is skipped and the status stays
  // 1.
  KELZEBGeometry* left = box ? FaceOnX(box, 0.0) : nullptr;
  KELZEBGeometry* right = box ? FaceOnX(box, 1.0) : nullptr;
  if (left && right) {
    if (iHeld) {
      // Fixing the left face leaves the distance nothing to give way with: the right face could
      // otherwise take the left one along.
      KELZEBFix* fix = KELZEBFix::Create(container);
      fix->AddHandle(left, 0);
      container->AddRelation(fix);
      // The creator's reference is given back after the container has taken the relation. The same
      // order is kept for the component, the value and the distance below.
      fix->Release();
      KELZEBComponent* component = KELZEBComponent::Create(container);
      container->AddSystem(component, 0);
      component->Release();
      KELZEBDouble* value = KELZEBDouble::Create(container);
      // The faces start at x = 0 and x = 1, so the distance already holds before the drag.
      value->SetValue(1.0);
      component->AddAtomW(value, nullptr);
      value->Release();
      KELZEBDistance* distance = KELZEBDistance::Create(container);
      distance->AddHandle(left, 0);
      distance->AddHandle(right, 0);
      // The value is used here after its Release above, so by now it is the component that keeps
      // it alive. The second argument is 0 for the faces and 1 for the value.
      distance->AddHandle(value, 1);
      container->AddRelation(distance);
      distance->Release();
    }
    std::unique_ptr<KELZEBGeoDrag> drag(KELZEBGeoDrag::Create(container, &ioTopData));
    if (drag) {
      KELListPtrKELZEBGeometry cells;
      cells.Append(right);
      KELListPtrKELZEBBody none;
      // A face is dragged through the first list with the body list empty; MoveBody does the
      // reverse.
      drag->SetCells(cells, none, 0);
      KELMathTransformation move(KELMathVector(0.5, 0, 0));
      KELRawColldouble deltas;
      drag->SetTransformation(move, deltas);
      const int result = drag->Run();
      // Pulled the whole way, the box measures 1.5 x 1 x 1 and its volume is 1.5. With the fix and
      // the distance kept, the width stays 1 and so does the volume. The checks are printed but do
      // not enter the status, which follows Run alone.
      std::printf("drag operator: face x = 1 pulled by (0.5, 0, 0)%s: volume %.6g, checks %s\n",
                  iHeld ? " against a fix and a distance of 1" : "", KELBodyMeasures::GetVolume(box->GetPYLBody()),
                  drag->AreAllChecksOK() ? "passed" : "failed");
      if (iHeld) {
        auto* dof = static_cast<KELZEBDoFImp*>(drag->GetDoF());
        if (dof)
          std::printf("drag operator: left to the face: %d translations, %d rotation\n", dof->GetNbTranslations(),
                      dof->GetNbRotations());
        // The object returned by GetDoF is the caller's to delete; deleting null does nothing.
        delete dof;
      }
      status = result == 0 ? 0 : 1;
    }
  }
  container->Release();
  return status;
}

// The unit box moved whole by (0, 0, 2).
int MoveBody(KELTopData& ioTopData) {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  int status = 1;
  if (KELZEBBody* box = KELExampleCube(container, 1.0)) {
    std::unique_ptr<KELZEBGeoDrag> drag(KELZEBGeoDrag::Create(container, &ioTopData));
    KELListPtrKELZEBGeometry cells;
    KELListPtrKELZEBBody bodies;
    bodies.Append(box);
    drag->SetCells(cells, bodies, 0);
    KELMathTransformation up(KELMathVector(0, 0, 2));
    drag->SetTransformation(up, 0.0);
    if (drag->Run() == 0) {
      KELMathBox extent;
      // Measured on the modeller body after the run. A translation keeps the size, so the two
      // heights printed still differ by 1.
      KELBodyMeasures::AddBoundingBox(box->GetPYLBody(), extent);
      std::printf("drag operator: box moved whole by (0, 0, 2): z from %.6g to %.6g\n", extent.GetLow().GetZ(),
                  extent.GetHigh().GetZ());
      status = 0;
    }
  }
  container->Release();
  return status;
}
}  // namespace

int KELExampleGeoDrag() {
  // The model-level solve feeds the sketch drag.
  KELZEBSysSwitchGuard partial(KELZEBSwitch::PartialImportExport, 1);
  auto* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration, nullptr);
  int status = PullFace(topData, false);
  status |= PullFace(topData, true);
  status |= MoveBody(topData);
  configuration->Release();
  return status;
}
