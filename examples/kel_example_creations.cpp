/*
 * Draws a box in a container of its own, finds the face at its top, runs the rectangle creation on
 * that face and then joins two of the corners it gives back with the edge creation. Each step
 * starts only if the one before left its result in a local pointer, so the status stays 1 until
 * the last step has made exactly one edge. The operators share one topData, and each is destroyed
 * at the end of its own block, before the configuration and the container are released.
 */
#include "kel_example_creations.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELFace.h"
#include "KELMathPoint.h"
#include "KELMathVector.h"
#include "KELPlanarMeasures.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeoCreateEdge.h"
#include "KELZEBGeoCreateRectangle.h"
#include "KELZEBGeometry.h"

namespace {
constexpr double KELBoxSize = 10.0;
constexpr double KELOnTop = 1e-9;

// The areas of the box's faces in its top plane.
std::vector<double> TopAreas(KELZEBBody* iBody) {
  std::vector<double> areas;
  std::vector<KELCell*> faces;
  iBody->GetPYLBody()->GetAllCells(2, faces);
  for (KELCell* cell : faces) {
    KELZEBGeometry* face = iBody->FindGeometry(cell);
    KELMathPoint centre;
    double area = 0.0;
    // The centres of the side faces lie at z = 5 and that of the bottom at z = 0, so only pieces
    // at z = 10 get through. The face test comes first because a cell may have no geometry in the
    // model body.
    if (face && KELZEBGeoCellTools::GetCenter(face, centre) && std::fabs(centre.GetZ() - KELBoxSize) < KELOnTop &&
        KELPlanarMeasures::GetFaceArea(static_cast<KELFace*>(cell), area))
      areas.push_back(area);
  }
  return areas;
}

void PrintTop(const char* iStep, KELZEBBody* iBody) {
  std::printf("%-22s %d faces, top pieces:", iStep, iBody->GetPYLBody()->GetNbCells(2));
  for (double area : TopAreas(iBody)) std::printf(" %g", area);
  std::printf("\n");
}
}  // namespace

int KELExampleCreations() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  int status = 1;
  KELZEBBody* box = nullptr;
  {
    std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(container, &topData));
    KELMathPoint low(0, 0, 0), high(KELBoxSize, KELBoxSize, KELBoxSize);
    cube->SetPoints(low, high);
    if (cube->RunSafe() == S_OK) box = cube->GetResultingZEBBody();
  }
  KELZEBGeometry* top = nullptr;
  if (box) {
    std::vector<KELCell*> faces;
    box->GetPYLBody()->GetAllCells(2, faces);
    for (KELCell* cell : faces) {
      KELZEBGeometry* face = box->FindGeometry(cell);
      KELMathPoint centre;
      if (face && KELZEBGeoCellTools::GetCenter(face, centre) && std::fabs(centre.GetZ() - KELBoxSize) < KELOnTop)
        top = face;
    }
  }
  // Starts as all nulls, so the test before the diagonal also fails when the rectangle was skipped
  // or refused.
  KELZEBGeometry* corners[KELZEBGeoCreateRectangleExt::KELCornerCount] = {};
  if (top) {
    // Picked on the top: from (2, 2) to (6, 5), sides along X.
    std::unique_ptr<KELZEBGeoCreateRectangle> rectangle(KELZEBGeoCreateRectangle::Create(container, &topData));
    KELMathPoint start(2, 2, KELBoxSize), end(6, 5, KELBoxSize);
    KELMathVector along(1, 0, 0);
    // Only the start point names the face; the end point is given without one.
    rectangle->SetStartPoint(start, top);
    rectangle->SetEndPoint(end, nullptr);
    rectangle->SetVector(along);
    if (rectangle->RunSafe() == S_OK) {
      rectangle->GetVertices(corners);
      PrintTop("rectangle on the top", box);
    }
  }
  if (corners[0] && corners[2]) {
    std::unique_ptr<KELZEBGeoCreateEdge> diagonal(KELZEBGeoCreateEdge::Create(container, &topData));
    diagonal->SetStartVertex(corners[0]);
    diagonal->SetEndVertex(corners[2]);
    // The rectangle covers 4 x 3 = 12, so its diagonal cuts it into two halves of 6.
    if (diagonal->RunSafe() == S_OK && diagonal->GetNbCreatedEdges() == 1) {
      PrintTop("its diagonal", box);
      status = 0;
    }
  }
  configuration->Release();
  container->Release();
  return status;
}
