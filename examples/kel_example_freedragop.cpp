/*
 * Builds a unit box in a new container, pushes its top face along z with three runs of one drag
 * operator, then undoes once and prints the top height after each run and after the undo. The undo
 * session and the container's undo support start before the box is made and stop in reverse order
 * once the drag is over. The operators live inside DragTop, so they are gone before the
 * configuration and the container are released. The face to drag and the resulting heights are
 * both found from vertex coordinates.
 */
#include "kel_example_freedragop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

#include "KELBody.h"
#include "KELCell.h"
#include "KELEdge.h"
#include "KELVertex.h"
#include "KELFnbSessionUndo.h"
#include "KELMathPoint.h"
#include "KELMathVector.h"
#include "KELPYLOutput.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeoFreeDrag.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeometry.h"
#include "KELZEBSysUndoRedoFnb.h"

namespace {
// The pointer's moves of the gesture, one per run.
constexpr std::array<double, 3> KELMoves = {0.2, 0.1, -0.05};

// The face whose outer loop lies at the height z.
KELZEBGeometry* FaceAtHeight(KELZEBBody* iBody, double iZ) {
  std::vector<KELCell*> faces;
  iBody->GetPYLBody()->GetAllCells(2, faces);
  for (KELCell* face : faces) {
    KELListPtrKELCell edges;
    KELRawCollint sides;
    KELDomain* loop = nullptr;
    KELZEBGeoIntUtilities::GetExtEdgesOffset(face, edges, sides, loop, 1);
    // A face without edges must not match, so the flag starts false on an empty list. The edge
    // list counts from 1.
    bool all = edges.Size() > 0;
    for (int k = 1; k <= edges.Size(); ++k) {
      KELMathPoint point;
      KELZEBGeoIntUtilities::GetMathPoint(static_cast<KELEdge*>(edges[k])->GetStartVertex(), point);
      // For z = 1 a side face of the box fails here, because its bottom edge starts at z = 0.
      all = all && std::abs(point.GetZ() - iZ) < 1e-9;
    }
    if (all) return iBody->FindGeometry(face);
  }
  return nullptr;
}

// The height of the box's top: the highest of its vertices.
double TopOf(KELZEBGeoContainer* iContainer) {
  KELListPtrKELZEBBody bodies;
  KELZEBGeoIntUtilities::GetAllZEBBodies(iContainer, bodies, nullptr);
  // A printed height of -1 means that the container did not hold exactly one body, or that the
  // body had no vertices.
  if (bodies.Size() != 1) return -1.0;
  std::vector<KELCell*> vertices;
  bodies[1]->GetPYLBody()->GetAllCells(0, vertices);
  double top = -1.0;
  for (KELCell* vertex : vertices) {
    KELMathPoint point;
    KELZEBGeoIntUtilities::GetMathPoint(static_cast<KELVertex*>(vertex), point);
    top = std::max(top, point.GetZ());
  }
  return top;
}

int DragTop(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  KELZEBBody* box = nullptr;
  {
    std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(iContainer, iTopData));
    if (!cube) return 1;
    KELMathPoint low(0.0, 0.0, 0.0), high(1.0, 1.0, 1.0);
    cube->SetPoints(low, high);
    cube->SetVolumeCreationMode(true);
    // The body is fetched before the block ends and deletes the operator; the pointer is used
    // after that.
    if (cube->RunSafe() != S_OK || !(box = cube->GetResultingZEBBody())) return 1;
  }
  // Closes the box's creation as an action of its own, so that the single Undo below takes back
  // the drag and not the box.
  KELZEBSysUndoRedoFnb::EndAction();
  KELZEBGeometry* top = FaceAtHeight(box, 1.0);
  std::unique_ptr<KELZEBGeoFreeDrag> drag(KELZEBGeoFreeDrag::Create(iContainer, iTopData));
  if (!top || !drag) return 1;
  double tops[KELMoves.size()] = {};
  for (size_t i = 0; i < KELMoves.size(); ++i) {
    // Must be set before the run it applies to: with three moves that is the run with i = 2. The
    // same operator and the same face serve all the runs.
    if (i + 1 == KELMoves.size()) drag->SetLastRunMode(1, 1);
    KELMathVector move(0.0, 0.0, KELMoves[i]);
    drag->AddCell(top, move);
    if (drag->RunSafe() != S_OK) return 1;
    tops[i] = TopOf(iContainer);
  }
  if (KELZEBSysUndoRedoFnb::Undo() != S_OK) return 1;
  const double undone = TopOf(iContainer);
  std::printf("free drag: top of the unit box at z = %.6f %.6f %.6f, after undo %.6f\n", tops[0], tops[1], tops[2],
              undone);
  return 0;
}
}  // namespace

int KELExampleFreeDragOperator() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  // Each run takes the previous one back through the undo of the model.
  KELFnbSessionUndo::Start();
  KELZEBGeoUndoRedoFnb::Activate(container);
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  int result = 1;
  {
    // The operator's traces are for debugging, not for the host's user.
    KELPYLOutputCapture quiet;
    result = DragTop(container, &topData);
  }
  configuration->Release();
  KELZEBGeoUndoRedoFnb::Deactivate();
  KELFnbSessionUndo::Stop();
  container->Release();
  return result;
}
