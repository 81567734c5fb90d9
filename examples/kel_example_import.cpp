/*
 * Mirrors a modeller body as a model body, imports that into a sketch container and prints what
 * arrived: cells per kind, side words, planes, loops and shells. The sketch body is looked up by
 * the original modeller body, and the report just reads it. The sketch container is destroyed
 * before returning, whether or not the body was found, while the model body stays in the caller's
 * container.
 */
#include "kel_example_import.h"

#include <cstdio>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkUtilities.h"
#include "KEL3DSkVertex.h"
#include "KEL3DSkVolume.h"
#include "KELMathPlane.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "ListPOfKELZEBBody.h"

namespace {
const char* const KELKindNames[4] = {"vertices", "edges", "faces", "volumes"};

// The body's own lists may hold null entries, so Size() alone would count too many: a list of 6
// with 2 nulls gives 4.
template <class L>
int NonNull(const L& iList) {
  int n = 0;
  for (int i = 1; i <= iList.Size(); ++i) n += iList[i] ? 1 : 0;
  return n;
}

void ReportSketchBody(KEL3DSkContainer* iSketch, KEL3DSkBody* iBody) {
  // The order must match KELKindNames and the dimensions 0 to 3, since one index d runs over all
  // three below.
  const int top[4] = {NonNull(iBody->GetVertices()), NonNull(iBody->GetEdges()), NonNull(iBody->GetFaces()),
                      NonNull(iBody->GetVolumes())};
  KELListPtrKEL3DSkCell cells;
  for (int d = 0; d < 4; ++d) {
    iBody->GetAllCells(static_cast<KEL3DSkCellDimension>(d), cells);
    std::printf("sketch %-8s         %d, %d at top level\n", KELKindNames[d], cells.Size(), top[d]);
  }
  std::printf("side words             faces");
  // Null entries are skipped but keep their place: the side word is read with the same index as
  // the face, so the two stay paired. The edges below work the same way.
  for (int i = 1; i <= iBody->GetFaces().Size(); ++i)
    if (iBody->GetFaces()[i]) std::printf(" %d", iBody->GetFaceSide(i));
  std::printf(", edges");
  for (int i = 1; i <= iBody->GetEdges().Size(); ++i)
    if (iBody->GetEdges()[i]) std::printf(" %d", iBody->GetEdgeSide(i));
  std::printf("\n");
  // Planes: one per face; an edge shares two with each of its ends.
  std::printf("sketch planes          %d\n", iSketch->GetNbPlanes());
  iBody->GetAllCells(KEL3DSkEdgeDimension, cells);
  int sharedWithEnds = 0;
  for (int i = 1; i <= cells.Size(); ++i) {
    auto* edge = static_cast<KEL3DSkEdge*>(cells[i]);
    // Both lists are made anew for each edge, so that planes found for one edge are not counted
    // again for the next.
    KELListPtrKEL3DSkCell pair;
    pair.Append(edge);
    pair.Append(edge->GetBoundaryVertex(KEL3DSkPositiveSide));
    KELListPtrKEL3DSkPlane planes;
    GetCommonPlanes(pair, planes);
    // With two planes shared per edge, a box of 12 edges adds up to 24.
    sharedWithEnds += planes.Size();
  }
  std::printf("planes edge and start  %d over %d edges\n", sharedWithEnds, cells.Size());
  iBody->GetAllCells(KEL3DSkFaceDimension, cells);
  std::printf("loops per face        ");
  for (int i = 1; i <= cells.Size(); ++i) std::printf(" %d", static_cast<KEL3DSkFace*>(cells[i])->GetNbLoops());
  std::printf("\n");
  iBody->GetAllCells(KEL3DSkVolumeDimension, cells);
  std::printf("shells per volume     ");
  for (int i = 1; i <= cells.Size(); ++i) std::printf(" %d", static_cast<KEL3DSkVolume*>(cells[i])->GetNbShells());
  std::printf("\n");
}
}  // namespace

int KELExampleSketchImport(KELZEBGeoContainer* iContainer, KELBody* iBody) {
  KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(iContainer, iBody, nullptr, nullptr, nullptr);
  if (!body) return 1;
  KELListPtrKELZEBBody bodies;
  // The import is told which bodies to take through this list, so the model body has to exist
  // before the sketch container is created.
  bodies.Append(body);
  KEL3DSkContainer* sketch = KEL3DSkToolkit::CreateContainer(iContainer, iContainer->GetGeoFactory(), nullptr,
                                                             nullptr, nullptr, nullptr, &bodies, nullptr, 1);
  if (!sketch) return 1;
  KEL3DSkBody* sketchBody = KEL3DSkToolkit::Get3DSkBody(sketch, iBody);
  const int result = sketchBody ? 0 : 1;
  // The report must come before DestroyContainer, as the sketch body lives in that container.
  if (sketchBody) ReportSketchBody(sketch, sketchBody);
  KEL3DSkToolkit::DestroyContainer(sketch);
  return result;
}
