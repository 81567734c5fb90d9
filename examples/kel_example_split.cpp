/*
 * Draws a square face and an edge across it as two model bodies, then runs the merge operator on
 * them in three ways: split by a cell of the other body, two-body merge, and split by the face's
 * own edges. Each body is drawn in a sketch that is destroyed once the model body has been found.
 * The steps share one model and build on each other, so their order matters: the last split works
 * on the face that the merge has cut. The first split is expected to fail, and the status is 0
 * when it does and the other two succeed.
 */
#include "kel_example_split.h"

#include <cstdio>
#include <memory>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkToolkit.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELPYLJournalList.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBAtom.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoMerge.h"
#include "KELZEBGeometry.h"

namespace {
// A model body drawn in a temporary sketch: a closed chain of points gives a
// face, an open one a wire.
KELZEBBody* Draw(KELZEBGeoContainer* iModel, const double (*iPoints)[2], int iCount, bool iClosed) {
  KEL3DSkContainer* sketch = KEL3DSkToolkit::CreateContainer(iModel, iModel->GetGeoFactory(), nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr, 2);
  KEL3DSkBody* body = KEL3DSkToolkit::CreateBody(sketch);
  // Room for four points; a larger count clears ok below, so neither loop writes past the array.
  KEL3DSkCell* vertices[4] = {};
  bool ok = body != nullptr && iCount <= 4;
  // Testing ok in each loop condition stops at the first failed creation and skips the later
  // steps, while the function still reaches DestroyContainer.
  for (int i = 0; ok && i < iCount; ++i) {
    vertices[i] = KEL3DSkToolkit::CreateVertex(body, iPoints[i][0], iPoints[i][1], 0.0);
    ok = vertices[i] != nullptr;
  }
  // A closed chain has as many edges as points, an open one has one fewer. The square gets 4, the
  // last from point 3 back to point 0; the two-point line gets 1, and its modulo never wraps.
  const int edges = iClosed ? iCount : iCount - 1;
  for (int i = 0; ok && i < edges; ++i)
    ok = KEL3DSkToolkit::CreateEdge(body, vertices[i], vertices[(i + 1) % iCount], nullptr) != nullptr;
  KELPYLJournalList journal(nullptr);
  KELZEBBody* made = nullptr;
  // The model body is looked up through the sketch body, so this must come before the sketch is
  // destroyed. If an earlier step or Visualize fails, made stays null and the caller sees the
  // failure.
  if (ok && KEL3DSkToolkit::Visualize(body, 0, &journal, 1, 0, 1, nullptr))
    made = KELZEBGeoIntUtilities::FindZEBBody(iModel, KEL3DSkToolkit::GetPYLBody(body), nullptr);
  KEL3DSkToolkit::DestroyContainer(sketch);
  return made;
}

void PrintCells(const char* iWhen, KELZEBGeoContainer* iModel) {
  KELListPtrKELZEBBody bodies;
  KELZEBGeoIntUtilities::GetAllZEBBodies(iModel, bodies, nullptr);
  std::printf("%-22s %d model bod%s:", iWhen, bodies.Size(), bodies.Size() == 1 ? "y" : "ies");
  for (int i = 1; i <= bodies.Size(); ++i) {
    KELBody* body = bodies[i]->GetPYLBody();
    // A model body without a modeller body is still listed, with zero counts.
    std::printf("  [%d vertices, %d edges, %d faces]", body ? body->GetNbCells(0) : 0, body ? body->GetNbCells(1) : 0,
                body ? body->GetNbCells(2) : 0);
  }
  std::printf("\n");
}

// The model geometries of a body whose modeller cells have the dimension.
void AppendCells(KELZEBBody* iBody, int iDimension, KELListPtrKELZEBGeometry& ioCells) {
  // Passing null starts the walk and passing the last atom continues it. The geometry type filter
  // is what makes the static casts below valid.
  for (KELZEBAtom* atom = iBody->GetNextAtom(nullptr, ZEBGeometryType); atom;
       atom = iBody->GetNextAtom(atom, ZEBGeometryType)) {
    KELCell* cell = static_cast<KELZEBGeometry*>(atom)->GetPYLCell();
    if (cell && cell->GetDimension() == iDimension) ioCells.Append(static_cast<KELZEBGeometry*>(atom));
  }
}

// Turns the answer into 0 for S_OK and 1 for anything else, so a nonzero result means refused or
// failed. Each call runs an operator of its own, which is gone on return.
int RunSplit(KELZEBGeoContainer* iModel, KELTopData& iTopData, KELZEBBody* iBody, KELListPtrKELZEBGeometry& iCells) {
  std::unique_ptr<KELZEBGeoMerge> split(KELZEBGeoMerge::Create(iModel, &iTopData));
  split->Set(iBody, iCells);
  return split->RunSafe() == S_OK ? 0 : 1;
}
}  // namespace

int KELExampleSplit() {
  KELZEBGeoContainer* model = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!model) return 1;
  const double square[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  // Runs along x = 2 from the bottom side to the top one, so it crosses the whole square and parts
  // it into two halves of 2 by 4.
  const double across[2][2] = {{2, 0}, {2, 4}};
  KELZEBBody* face = Draw(model, square, 4, true);
  KELZEBBody* edge = Draw(model, across, 2, false);
  int status = face && edge ? 0 : 1;
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  if (status == 0) {
    PrintCells("face and edge", model);
    // The split form takes cells of its own body only: the edge of the
    // other body is refused.
    KELListPtrKELZEBGeometry cells;
    AppendCells(edge, 1, cells);
    const int refused = RunSplit(model, topData, face, cells);
    std::printf("split by a foreign edge %s\n", refused ? "refused" : "accepted");
    PrintCells("after the refusal", model);
    // The two-body form cuts the face by the edge.
    std::unique_ptr<KELZEBGeoMerge> merge(KELZEBGeoMerge::Create(model, &topData));
    merge->Set(face, edge);
    merge->SetBooleanType(KELZEBGeoMerge::CompatibleBoolean);
    const bool merged = merge->RunSafe() == S_OK;
    // Destroys the merge operator before the cells are printed and the next operator is created on
    // the same body.
    merge.reset();
    PrintCells(merged ? "face cut by the edge" : "merge failed", model);
    // The split form by the cells of the cut face: it answers success and
    // leaves the cells as they are.
    KELListPtrKELZEBGeometry own;
    // Collected after the merge, because the edges of the face may differ from those it had before
    // the cut.
    AppendCells(face, 1, own);
    const int split = RunSplit(model, topData, face, own);
    std::printf("split by its own edges %s\n", split ? "failed" : "done");
    PrintCells("after the split", model);
    // Here a nonzero refused is the wanted outcome, while a nonzero split is a failure.
    if (!refused || !merged || split) status = 1;
  }
  configuration->Release();
  model->Release();
  return status;
}
