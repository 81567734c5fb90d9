/*
 * Builds a box of side 10, draws a disc of radius 2 merged into its top face, then finds that disc
 * among the box's faces and prints its area. KELExampleCircle sets up the container and top data,
 * and releases its references once DrawDisc is done. DrawDisc identifies the disc by the edges the
 * circle operator reports, not by its position.
 */
#include "kel_example_circle.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELMathPoint.h"
#include "KELMathVector.h"
#include "KELPlanarMeasures.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateCircle.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeometry.h"

namespace {
constexpr double KELBoxSize = 10.0;
constexpr double KELDiscRadius = 2.0;

// The disc of radius 2 centred on the top face of the box, merged with it;
// prints the box's face count and the disc's area.
int DrawDisc(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  // Kept outside the block because the box is used long after the operator that made it has been
  // destroyed.
  KELZEBBody* box = nullptr;
  {
    std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(iContainer, iTopData));
    if (!cube) return 1;
    KELMathPoint low(0.0, 0.0, 0.0), high(KELBoxSize, KELBoxSize, KELBoxSize);
    cube->SetPoints(low, high);
    cube->SetVolumeCreationMode(true);
    if (cube->RunSafe() != S_OK || !(box = cube->GetResultingZEBBody())) return 1;
  }
  std::unique_ptr<KELZEBGeoCreateCircle> circle(KELZEBGeoCreateCircle::Create(iContainer, iTopData));
  if (!circle) return 1;
  circle->SetType(KELZEBCircleFromCenter);
  // The centre is (5,5,10), in the plane of the top face, and the normal points out of the box.
  circle->SetCenter(KELMathPoint(0.5 * KELBoxSize, 0.5 * KELBoxSize, KELBoxSize));
  circle->SetNormal(KELMathVector(0.0, 0.0, 1.0));
  circle->SetRadius(KELDiscRadius);
  circle->SetSurfacic(1);
  KELListPtrKELZEBBody bodies;
  bodies.Append(box);
  circle->SetBodiesToMerge(bodies);
  // Merging must change the box itself. A different resulting body counts as a failure, since the
  // faces are read from the box below.
  if (circle->RunSafe() != S_OK || circle->GetResultingZEBBody() != box || !box->GetPYLBody()) return 1;
  // The disc is the face the circle's edges bound alone.
  KELListPtrKELZEBGeometry edges, ends;
  circle->GetPertinentResultingZEBGeometries(edges, ends);
  // The circle is expected as two edges, and the boundary count of 2 tested below relies on that.
  if (edges.Size() != 2) return 1;
  std::vector<KELCell*> faces;
  box->GetPYLBody()->GetAllCells(2, faces);
  double disc = 0.0;
  for (KELCell* cell : faces) {
    auto* face = static_cast<KELFace*>(cell);
    double area = 0.0;
    // The rest of the top face has the disc as a hole, so it has two loops and drops out here,
    // although it borders the same edges.
    if (face->GetNbLoops() != 1 || !KELPlanarMeasures::GetFaceArea(face, area)) continue;
    bool bounded = true;
    // The box's other faces also have one loop; they drop out because the circle's edges don't
    // bound them.
    for (int i = 1; i <= edges.Size(); ++i)
      bounded = bounded && face->GetEdgeSide(static_cast<KELEdge*>(edges[i]->GetPYLCell())) != 0;
    std::vector<KELCell*> around;
    face->GetBoundaryCells(1, around);
    // The measured area may be negative, so its size is kept: about 12.566371 for radius 2. With
    // no match it stays 0 and the function returns 1.
    if (bounded && around.size() == 2) disc = area < 0.0 ? -area : area;
  }
  std::printf("circle: disc on the box   %d faces, disc area %.6f\n", box->GetPYLBody()->GetNbCells(2), disc);
  return disc > 0.0 ? 0 : 1;
}
}  // namespace

int KELExampleCircle() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  const int result = DrawDisc(container, &topData);
  configuration->Release();
  container->Release();
  return result;
}
