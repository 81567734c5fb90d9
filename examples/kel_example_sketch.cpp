/*
 * Builds a square of side 10 at z = 5 by hand in a temporary sketch container, then prints the
 * container's counts and every cell it lists. Vertices come first, each made from three planes,
 * then the face with its surface, then the edges, which are linked down to their vertices and up
 * to the face. The links carry the signs that the printout shows. The container is destroyed last,
 * after the final read of its cells and body.
 */
#include "kel_example_sketch.h"

#include <cstdio>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkVertex.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELZEBGeoContainer.h"

namespace {
// A plane of the sketch through a point, reused when an equivalent one is
// listed already.
KEL3DSkPlane* PlaneThrough(KEL3DSkContainer* iSketch, const KELMathPoint& iPoint, const KELMathVector& iFirst,
                           const KELMathVector& iSecond) {
  // Corners and face together ask for a plane thirteen times, but geometrically there are five: z
  // = 5, x = 0, x = 10, y = 0 and y = 10. The plane count printed later shows the reuse.
  KELMathPlane* plane = new KELMathPlane(iPoint, iFirst, iSecond);
  return iSketch->CreatePlane(plane, 1, nullptr, 1, nullptr, nullptr);
}

// Each result is two characters wide, so the link columns line up. A sign that is neither positive
// nor negative prints as 0.
const char* SignName(KEL3DSkSign iSign) {
  return iSign == KEL3DSkPositiveSide ? "+1" : iSign == KEL3DSkNegativeSide ? "-1" : " 0";
}

void PrintCell(KEL3DSkCell* iCell) {
  std::printf("  %-13s tag %-3d uses %d", iCell->IsA(), iCell->GetTag(), iCell->GetUseCount());
  // Boundary cells are numbered from 1. Sign and domain are reset for each link before the call
  // fills them in, and a null boundary prints as tag 0.
  for (int i = 1; i <= iCell->GetNbBoundaryCells(); ++i) {
    KEL3DSkSign sign = KEL3DSkUnknownSide;
    int domain = 0;
    KEL3DSkCell* boundary = iCell->GetBoundaryCell(i, &sign, &domain);
    std::printf("  [%d %s d%d]", boundary ? boundary->GetTag() : 0, SignName(sign), domain);
  }
  std::printf("\n");
}
}  // namespace

int KELExampleSketch(KELZEBGeoContainer* iContainer) {
  KEL3DSkContainer* sketch = KEL3DSkToolkit::CreateContainer(iContainer, iContainer->GetGeoFactory(), nullptr,
                                                             nullptr, nullptr, nullptr, nullptr, nullptr, 2);
  if (!sketch) return 1;
  KEL3DSkBody* body = sketch->CreateBody(nullptr);
  const KELMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  // Corners on z = 5, each on the three axis planes through it.
  const double corners[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  KEL3DSkVertex* vertices[4];
  for (int i = 0; i < 4; ++i) {
    const KELMathPoint p(corners[i][0], corners[i][1], 5.0);
    // The three planes meet in the corner itself: for (10, 0, 5) they are z = 5, y = 0 and x = 10.
    vertices[i] = body->CreateVertex(PlaneThrough(sketch, p, x, y), PlaneThrough(sketch, p, x, z),
                                     PlaneThrough(sketch, p, y, z), new KELMathPoint(p));
  }
  KEL3DSkFace* face = body->CreateFace(nullptr);
  face->SwitchSurface(1, PlaneThrough(sketch, KELMathPoint(0, 0, 5.0), x, y));
  for (int i = 0; i < 4; ++i) {
    // Each edge runs from its +1 vertex to its -1 vertex, round the face.
    KEL3DSkEdge* edge = body->CreateEdge(nullptr);
    edge->AddBoundaryCell(vertices[i], KEL3DSkPositiveSide, 0);
    // The modulo closes the loop: edge 3 runs from vertex 3 at (0, 10) back to vertex 0 at (0, 0).
    // Every vertex thus bounds two edges, as the start of one and the end of the other.
    edge->AddBoundaryCell(vertices[(i + 1) % 4], KEL3DSkNegativeSide, 0);
    face->AddBoundaryCell(edge, KEL3DSkPositiveSide, 0);
  }
  std::printf("sketch square          %d vertices, %d edges, %d faces, %d planes, %d bodies\n",
              sketch->GetNbVertices(), sketch->GetNbEdges(), sketch->GetNbFaces(), sketch->GetNbPlanes(),
              sketch->GetNbBodies());
  KELListPtrKEL3DSkCell cells;
  sketch->GetAll3DSkCells(cells);
  for (int i = 1; i <= cells.Size(); ++i) PrintCell(cells[i]);
  int topLevel = 0;
  // Counts the non-null entries of the 1-based list instead of trusting its size.
  for (int i = 1; i <= body->GetFaces().Size(); ++i) topLevel += body->GetFaces()[i] != nullptr;
  std::printf("  body top level: %d face; the rest is reached through its links\n", topLevel);
  KEL3DSkToolkit::DestroyContainer(sketch);
  std::printf("sketch closed\n");
  return 0;
}
