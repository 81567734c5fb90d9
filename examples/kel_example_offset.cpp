/*
 * Makes a box, finds its top face by height and runs one offset operator on it three times: with
 * the value 2, with the value 1, and in last-run mode to keep the outcome. The length of the
 * resulting edges is then summed from their curves. The undo session and its container hook must
 * be active around all the runs, because each pass takes back the one before it.
 */
#include "kel_example_offset.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "KELBody.h"
#include "KELCell.h"
#include "KELCrvParam.h"
#include "KELCurve.h"
#include "KELEdge.h"
#include "KELFnbSessionUndo.h"
#include "KELMathPoint.h"
#include "KELPYLOutput.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoOffset.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeometry.h"

namespace {
constexpr double KELBoxSize = 10.0;
// If the inward increments add up, 2 and then 1 leave a square of side 10 - 2 * 3 = 4, whose four
// edges total 16.
constexpr double KELFirstIncrement = 2.0;
constexpr double KELSecondIncrement = 1.0;

// The face of the box whose outer loop lies at the height z.
KELZEBGeometry* FaceAtHeight(KELZEBBody* iBody, double iZ) {
  std::vector<KELCell*> faces;
  iBody->GetPYLBody()->GetAllCells(2, faces);
  for (KELCell* face : faces) {
    KELListPtrKELCell edges;
    KELRawCollint sides;
    KELDomain* loop = nullptr;
    KELZEBGeoIntUtilities::GetExtEdgesOffset(face, edges, sides, loop, 1);
    // A face without outer edges never matches. For the height 10, the top passes with every start
    // vertex at z = 10, while a side face fails on its bottom edge, which starts at z = 0.
    bool all = edges.Size() > 0;
    for (int k = 1; k <= edges.Size(); ++k) {
      KELMathPoint point;
      KELZEBGeoIntUtilities::GetMathPoint(static_cast<KELEdge*>(edges[k])->GetStartVertex(), point);
      all = all && std::abs(point.GetZ() - iZ) < 1e-9;
    }
    if (all) return iBody->FindGeometry(face);
  }
  return nullptr;
}

// Offsets the top by 2 inward, then by 1 more, keeps it and prints the
// offset cells' total length.
int OffsetTop(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  // Declared outside the block because the body is used after the cube operator is destroyed.
  KELZEBBody* box = nullptr;
  {
    std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(iContainer, iTopData));
    if (!cube) return 1;
    KELMathPoint low(0.0, 0.0, 0.0), high(KELBoxSize, KELBoxSize, KELBoxSize);
    cube->SetPoints(low, high);
    cube->SetVolumeCreationMode(true);
    // The resulting body is asked for only when the run returned S_OK; a null body also counts as
    // failure.
    if (cube->RunSafe() != S_OK || !(box = cube->GetResultingZEBBody())) return 1;
  }
  KELZEBGeometry* top = FaceAtHeight(box, KELBoxSize);
  std::unique_ptr<KELZEBGeoOffset> offset(KELZEBGeoOffset::Create(iContainer, iTopData));
  if (!top || !offset) return 1;
  // The face is given once; the later passes change only the value or the run mode of this same
  // operator.
  offset->AddCellForBoundaryOffset(top);
  double increment = KELFirstIncrement;
  offset->SetOffsetValue(increment);
  if (offset->RunSafe() != S_OK) return 1;
  increment = KELSecondIncrement;
  offset->SetOffsetValue(increment);
  if (offset->RunSafe() != S_OK) return 1;
  // Set after both increments have been run, so that the third run ends the interaction rather
  // than starting it.
  offset->SetLastRunMode(1, 1);
  if (offset->RunSafe() != S_OK) return 1;
  KELListPtrKELZEBGeometry cells;
  offset->GetOffsetCells(cells);
  double length = 0.0;
  for (int i = 1; i <= cells.Size(); ++i) {
    KELEdge* edge = cells[i] ? cells[i]->GetPYLEdge() : nullptr;
    if (!edge) return 1;
    auto* curve = static_cast<KELCurve*>(edge->GetCurve());
    // Measures between the edge's own end parameters, so only the part of the curve that the edge
    // covers is counted.
    length += curve->GetLength(KELCrvParam(edge->GetStartParam(), curve), KELCrvParam(edge->GetEndParam(), curve));
  }
  std::printf("offset: top of the box    %d offset edges, total length %.6f\n", cells.Size(), length);
  return cells.Size() > 0 ? 0 : 1;
}
}  // namespace

int KELExampleOffset() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  // Each pass takes the previous one back through the undo of the model.
  KELFnbSessionUndo::Start();
  // The session undo starts before the container is hooked to it, and the two are taken down in
  // the opposite order.
  KELZEBGeoUndoRedoFnb::Activate(container);
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  int result = 1;
  {
    // The operator's traces are for debugging, not for the host's user.
    KELPYLOutputCapture quiet;
    result = OffsetTop(container, &topData);
  }
  // OffsetTop has returned by now, so its operators, which were given the top data, are already
  // destroyed.
  configuration->Release();
  KELZEBGeoUndoRedoFnb::Deactivate();
  KELFnbSessionUndo::Stop();
  container->Release();
  return result;
}
