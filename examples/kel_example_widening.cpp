/*
 * Pulls the top face of a rounded box up through the constraint manager and checks which smooth
 * boundaries the manager reports as joining the move. The top face and the tangent edge are
 * located on the modeller body by a point on each, then translated to model geometries, the form
 * in which the manager takes and returns cells. Success means that exactly one geometry joined and
 * that it is the tangent edge.
 */
#include "kel_example_widening.h"

#include <cstdio>

#include "KELBody.h"
#include "KELCell.h"
#include "KELGeoFactory.h"
#include "KELMathTransformation.h"
#include "KELModellerFixtures.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoConstraintManager.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

// The unit box with its edge x = 1, z = 1 rounded by radius 0.25: its top
// face pulled up by 0.3 takes the round's tangent line x = 0.75 along.
int KELExampleWidening() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  int status = 1;
  KELBody* body = KELFixtures::MakeFilletBox(container->GetImplicitGeoFactory(), 0.25);
  KELZEBBody* box = KELZEBGeoUtilities::CreateZEBBody(container, body, nullptr, nullptr, nullptr);
  // With a radius of 0.25 the flat top runs from x = 0 to x = 0.75, so its middle is at x = 0.375
  // and the tangent line lies at x = 0.75. The second argument is the cell dimension, 2 for the
  // face and 1 for the edge.
  KELCell* topCell = box ? KELFixtures::CellAt(body, 2, {0.375, 0.5, 1}) : nullptr;
  KELCell* tangentCell = box ? KELFixtures::CellAt(body, 1, {0.75, 0.5, 1}) : nullptr;
  KELZEBGeometry* top = topCell ? box->FindGeometry(topCell) : nullptr;
  KELZEBGeometry* tangent = tangentCell ? box->FindGeometry(tangentCell) : nullptr;
  // If either geometry was not found, the run is skipped and status keeps its failing value.
  if (top && tangent) {
    auto* configuration = new KELSoftwareConfiguration();
    KELTopData topData(configuration, nullptr);
    {
      auto* manager = new KELZEBGeoConstraintManager(container, &topData);
      KELListPtrKELZEBGeometry cells;
      cells.Append(top);
      manager->SetUserMovedCells(cells);
      KELMathTransformation up(KELMathVector(0, 0, 0.3));
      manager->SetUserTransfo(up, 0.0);
      manager->SetVORMode(KELZEBGeoConstraintManager::KELVORUserMove);
      manager->Run();
      KELListPtrKELZEBGeometry joined;
      // The smooth boundaries are read after Run and while the manager still exists.
      manager->GetSmoothBoundaries(joined);
      // This count of one-dimensional cells serves the message; the status compares the list
      // itself, so an extra joined cell of another dimension also fails.
      int edges = 0;
      for (int i = 1; i <= joined.Size(); ++i)
        if (joined[i] && joined[i]->GetPYLCell() && joined[i]->GetPYLCell()->GetDimension() == 1) ++edges;
      std::printf("widening: top face of the rounded box pulled up by 0.3: %d smooth boundary edge%s the moved "
                  "rigid set%s\n",
                  edges, edges == 1 ? " joins" : "s join",
                  joined.Size() == 1 && joined[1] == tangent ? " (the round's tangent line on the top)" : "");
      status = joined.Size() == 1 && joined[1] == tangent ? 0 : 1;
      delete manager;
    }
    configuration->Release();
  }
  container->Release();
  return status;
}
