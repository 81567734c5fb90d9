/*
 * Draws closed squares in a sketch, turns them into one planar face and sweeps that face up by 5,
 * once as a plain square and once with a square hole. MakePlate gets its edges from AddSquare and
 * hands the face, or null, to Sweep, which extrudes it, checks that it was exported and prints the
 * counts and the volume. Both bodies live in one sketch container, which is destroyed whether or
 * not the sweeps succeed.
 */
#include "kel_example_extrude.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkCreateEdge.h"
#include "KEL3DSkCreateFaces.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkVertex.h"
#include "KELBody.h"
#include "KELMathDirection.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELZEBGeoContainer.h"

namespace {
using Square = std::array<std::array<double, 2>, 4>;

// The edges of a square of z = 0, made without closing faces.
void AddSquare(KEL3DSkContainer* iSketch, KEL3DSkBody* iBody, const Square& iCorners,
               KELListPtrKEL3DSkEdge& ioEdges) {
  // Each corner is one vertex shared by two edges, so the outline is closed by topology and not
  // just by equal coordinates. The index wraps: edge 3 runs from v[3] back to v[0].
  std::array<KEL3DSkVertex*, 4> v{};
  for (int i = 0; i < 4; ++i)
    v[i] = static_cast<KEL3DSkVertex*>(KEL3DSkToolkit::CreateVertex(iBody, iCorners[i][0], iCorners[i][1], 0.0));
  for (int i = 0; i < 4; ++i) {
    KEL3DSkCreateEdge edge(iSketch, iBody);
    edge.SetStartVertex(v[i]);
    edge.SetEndVertex(v[(i + 1) % 4]);
    edge.SetAutomaticFaceCreationMode(0, nullptr);
    edge.Run();
    ioEdges.Append(edge.GetCreatedEdge());
  }
}

// The face on the first square, with the others as its holes.
KEL3DSkFace* MakePlate(KEL3DSkContainer* iSketch, KEL3DSkBody* iBody, const std::vector<Square>& iSquares) {
  KELListPtrKEL3DSkEdge edges;
  for (const Square& square : iSquares) AddSquare(iSketch, iBody, square, edges);
  KEL3DSkCreateFaces faces(iSketch, iBody);
  // The list counts from 1, so this is the first edge of the first square: the loop search starts
  // on the outer outline. The first square must therefore be the outer one, and there must be at
  // least one.
  faces.SetEdgeForClosedLoopDetection(edges[1]);
  faces.SetEdgesForPropagationRestriction(edges);
  faces.SetAllEdges(1);
  faces.Run();
  // Any count but one gives null, which Sweep reports as a failure.
  return faces.GetNbCreatedFaces() == 1 ? faces.GetCreatedFace(1) : nullptr;
}

// The volume the planar faces enclose: a third of the sum of each face's
// (point . normal) x signed area; the top face runs as the bottom one does,
// so it counts reversed.
double EnclosedVolume(KEL3DSkBody* iBody, KEL3DSkCell* iTop) {
  KELListPtrKEL3DSkCell faces;
  KEL3DSkToolkit::GetAllCells(iBody, KEL3DSkFaceDimension, faces);
  double sum = 0.0;
  for (int i = 1; i <= faces.Size(); ++i) {
    auto* face = static_cast<KEL3DSkFace*>(faces[i]);
    const KELMathPlane* plane = face->Get3DSkPlane() ? face->Get3DSkPlane()->GetMathPlane() : nullptr;
    // Without a plane the formula has no meaning; -1 can't be mistaken for a volume, which is
    // never negative here.
    if (!plane) return -1.0;
    // Distance of the plane from the origin times area. For the 10 x 10 x 5 block the faces
    // through the origin give 0 and those at x = 10, y = 10 and z = 5 give 500 each: 1500 / 3 =
    // 500.
    const double term = (plane->GetOrigin() - KELMathPoint(0, 0, 0)) * plane->GetNormal() *
                        face->ComputeSignedSurfaceArea();
    sum += face == iTop ? -term : term;
  }
  // The absolute value makes the result independent of whether the normals as a whole point in or
  // out.
  return std::fabs(sum) / 3.0;
}

// The index is the cell dimension: 0 for vertices, 1 for edges, 2 for faces.
std::array<int, 3> Counts(KEL3DSkBody* iBody) {
  std::array<int, 3> n{};
  for (int d = 0; d < 3; ++d) {
    KELListPtrKEL3DSkCell cells;
    KEL3DSkToolkit::GetAllCells(iBody, static_cast<KEL3DSkCellDimension>(d), cells);
    n[d] = cells.Size();
  }
  return n;
}

// Sweeps the face up by the height and reports; false when it failed.
bool Sweep(const char* iName, KEL3DSkBody* iBody, KEL3DSkCell* iFace, double iHeight) {
  if (!iFace) return false;
  KELMathDirection up(0, 0, 1);
  KELListPtrKEL3DSkCell tops, created;
  // Starts as not exported, so a call that leaves it untouched counts as a failure.
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  KEL3DSkToolkit::Extrude(iBody, iFace, iHeight, up, &tops, &created, 0, 0, 0, 0, nullptr, nullptr, &diagnostic);
  KELBody* model = KEL3DSkToolkit::GetPYLBody(iBody);
  // Exactly one top is required because EnclosedVolume reverses the sign of one face, tops[1].
  if (tops.Size() != 1 || diagnostic != KEL3DSkExported || !model) return false;
  const std::array<int, 3> n = Counts(iBody);
  std::printf("%-22s sketch %d vertices, %d edges, %d faces (%d made); model %d cells; volume %.3f\n", iName, n[0],
              n[1], n[2], created.Size(), model->GetNbCells(-1), EnclosedVolume(iBody, tops[1]));
  return true;
}
}  // namespace

int KELExampleExtrude(KELZEBGeoContainer* iContainer) {
  if (!iContainer) return 1;
  KEL3DSkContainer* sketch = KEL3DSkToolkit::CreateContainer(iContainer, iContainer->GetGeoFactory(), nullptr,
                                                             nullptr, nullptr, nullptr, nullptr, nullptr, 1);
  if (!sketch) return 1;
  const Square outer = {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
  // The hole takes 4 x 4 = 16 from the area of 100, so sweeping the plate by 5 should enclose 84 x
  // 5 = 420.
  const Square hole = {{{3, 3}, {7, 3}, {7, 7}, {3, 7}}};
  KEL3DSkBody* block = KEL3DSkToolkit::CreateBody(sketch);
  KEL3DSkBody* plate = KEL3DSkToolkit::CreateBody(sketch);
  const bool ok = block && plate && Sweep("block", block, MakePlate(sketch, block, {outer}), 5.0) &&
                  Sweep("block with a hole", plate, MakePlate(sketch, plate, {outer, hole}), 5.0);
  KEL3DSkToolkit::DestroyContainer(sketch);
  return ok ? 0 : 1;
}
