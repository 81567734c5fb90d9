/*
 * Runs the delete operator on two models, each in its own container. The first is a sheet of three
 * squares built cell by cell, whose middle face is deleted, then brought back by undo and removed
 * again by redo, with the bodies listed after each step. The second is two boxes merged into one
 * body, from which the face between them is removed. A failure in the first model is noted in the
 * result and the run goes on, so the undo session is closed and the containers are released on the
 * common way out.
 */
#include "kel_example_delete.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELBodyMeasures.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELFnbSessionUndo.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELPYLOutput.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoMerge.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUtilities.h"

namespace {
// The strip [0,3]x[0,1] of z = 0 as three unit squares side by side, in one
// shell; answers the middle square through oMiddle.
KELBody* BuildStrip(KELGeoFactory& ioFactory, KELFace*& oMiddle) {
  KELBody* body = ioFactory.CreateBody(1, "Unknown");
  std::vector<KELVertex*> low, high;
  // Four columns of two points bound three squares: 8 vertices, and later 4 upright and 6
  // lengthwise edges.
  for (int k = 0; k <= 3; ++k) {
    low.push_back(body->CreateVertex(ioFactory.CreatePoint(k, 0, 0)));
    high.push_back(body->CreateVertex(ioFactory.CreatePoint(k, 1, 0)));
  }
  // The edge runs from parameter 0 at its first vertex to the distance between the points at its
  // second, so the points passed must be the positions of the vertices.
  auto line = [&](KELVertex* iA, const KELMathPoint& iPa, KELVertex* iB, const KELMathPoint& iPb) {
    KELEdge* edge = body->CreateEdge();
    edge->SetGeometry(ioFactory.CreateLine(iPa, iPb), 1);
    edge->AddVertex(iA, 1, 0.0);
    edge->AddVertex(iB, -1, iPa.DistanceTo(iPb));
    return edge;
  };
  std::vector<KELEdge*> across;
  // The upright edges are made once, ahead of the faces, so that neighbouring squares share them.
  // Separate edges at the same place would leave the squares unconnected.
  for (int k = 0; k <= 3; ++k) across.push_back(line(low[k], KELMathPoint(k, 0, 0), high[k], KELMathPoint(k, 1, 0)));
  KELPlane* plane = ioFactory.CreatePlane(KELMathPlane(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)));
  KELDomain* shell = body->CreateShell();
  for (int k = 0; k < 3; ++k) {
    KELFace* face = body->CreateFace();
    face->SetSurface(plane, 1);
    // Each loop runs counter-clockwise; for k = 1 it goes (1,0), (2,0), (2,1), (1,1) and back. The
    // right-hand upright is used forwards and the left-hand one backwards, so across[1] has sense
    // 1 in the first square and -1 in the second.
    KELDomain* loop = body->CreateLoop(KELLoopOuter);
    face->AddLoop(loop);
    face->AddEdge(loop, line(low[k], KELMathPoint(k, 0, 0), low[k + 1], KELMathPoint(k + 1, 0, 0)), 1, nullptr);
    face->AddEdge(loop, across[k + 1], 1, nullptr);
    face->AddEdge(loop, line(high[k + 1], KELMathPoint(k + 1, 1, 0), high[k], KELMathPoint(k, 1, 0)), 1, nullptr);
    face->AddEdge(loop, across[k], -1, nullptr);
    shell->AddCell(face, 1);
    if (k == 1) oMiddle = face;
  }
  body->AddDomain(shell, 3);
  body->Completed(true, "", 0);
  return body;
}

// Lists the container's bodies afresh at each call, because deletion, undo and redo may change
// which bodies there are. The list counts from 1, and a model body without a modeller body is
// printed with zero cells.
void ReportBodies(KELZEBGeoContainer* iContainer, const char* iWhen) {
  KELListPtrKELZEBBody bodies;
  KELZEBGeoIntUtilities::GetAllZEBBodies(iContainer, bodies, nullptr);
  std::printf("delete: %-22s %d bodies\n", iWhen, bodies.Size());
  for (int i = 1; i <= bodies.Size(); ++i) {
    KELBody* pyl = bodies[i]->GetPYLBody();
    std::printf("delete:   body %d               %d faces, %d edges, %d vertices, %d atoms\n", i,
                pyl ? pyl->GetNbCells(2) : 0, pyl ? pyl->GetNbCells(1) : 0, pyl ? pyl->GetNbCells(0) : 0,
                bodies[i]->GetNbAtoms());
  }
}
// Runs the cube creation with its volume between two corners. Null means that the operator could
// not be made or that its run failed.
KELZEBBody* MakeCube(KELZEBGeoContainer* iContainer, KELTopData* iTopData, const KELMathPoint& iLow,
                     const KELMathPoint& iHigh) {
  std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(iContainer, iTopData));
  if (!cube) return nullptr;
  KELMathPoint low = iLow, high = iHigh;
  cube->SetPoints(low, high);
  cube->SetVolumeCreationMode(true);
  return cube->RunSafe() == S_OK ? cube->GetResultingZEBBody() : nullptr;
}

// The face of the body whose vertices' mean is the point; null if none.
KELFace* FaceAround(KELBody* iBody, const KELMathPoint& iCentre) {
  std::vector<KELCell*> faces;
  iBody->GetAllCells(2, faces);
  for (KELCell* cell : faces) {
    std::vector<KELCell*> vertices;
    cell->GetBoundaryCells(0, vertices);
    // A face without vertices has no mean, and skipping it also avoids dividing by zero below.
    if (vertices.empty()) continue;
    double x = 0, y = 0, z = 0;
    for (KELCell* vertex : vertices) {
      KELMathPoint p;
      KELZEBGeoIntUtilities::GetMathPoint(static_cast<KELVertex*>(vertex), p);
      x += p.GetX(), y += p.GetY(), z += p.GetZ();
    }
    const double n = static_cast<double>(vertices.size());
    // The mean picks out one face of a box: the corners (1,0,0), (1,1,0), (1,1,1) and (1,0,1) give
    // (1, 0.5, 0.5).
    if (KELMathPoint(x / n, y / n, z / n).DistanceTo(iCentre) < 1e-9) return static_cast<KELFace*>(cell);
  }
  return nullptr;
}

// Two unit boxes side by side merged into one body of two volumes; deleting
// the face between them leaves one box of volume 2.
int DeleteTheSharedFace(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  KELZEBBody* left = MakeCube(iContainer, iTopData, KELMathPoint(0, 0, 0), KELMathPoint(1, 1, 1));
  KELZEBBody* right = MakeCube(iContainer, iTopData, KELMathPoint(1, 0, 0), KELMathPoint(2, 1, 1));
  if (!left || !right) return 1;
  {
    std::unique_ptr<KELZEBGeoMerge> merge(KELZEBGeoMerge::Create(iContainer, iTopData));
    merge->Set(left, right);
    merge->SetBooleanType(KELZEBGeoMerge::CompatibleBoolean);
    // Lives to the end of this block, so it covers the run and is gone before the report is
    // printed.
    KELPYLOutputCapture quiet;
    if (merge->RunSafe() != S_OK) return 1;
  }
  // The merged result is read through the left body, which was the first operand, and its modeller
  // body is fetched only after the merge has run.
  KELBody* merged = left->GetPYLBody();
  // With the two touching faces made one, 6 + 6 - 1 = 11 faces are left around two volumes.
  std::printf("delete: two boxes merged  %d faces, %d volumes, volume %.3f\n", merged->GetNbCells(2),
              merged->GetNbCells(3), KELBodyMeasures::GetVolume(merged));
  KELFace* shared = FaceAround(merged, KELMathPoint(1.0, 0.5, 0.5));
  if (!shared) return 1;
  {
    std::unique_ptr<KELZEBGeoDelete> remover(KELZEBGeoDelete::Create(iContainer, iTopData));
    remover->AddCell(left->FindGeometry(shared));
    KELPYLOutputCapture quiet;
    if (remover->RunSafe() != S_OK) return 1;
  }
  KELListPtrKELZEBBody bodies;
  // Success is judged on the whole container: exactly one model body may remain, so this function
  // needs a container holding nothing but its two boxes.
  KELZEBGeoIntUtilities::GetAllZEBBodies(iContainer, bodies, nullptr);
  for (int i = 1; i <= bodies.Size(); ++i) {
    KELBody* pyl = bodies[i]->GetPYLBody();
    if (!pyl) continue;
    std::printf("delete: shared face gone  %d faces, %d edges, %d vertices, %d volumes, volume %.3f\n",
                pyl->GetNbCells(2), pyl->GetNbCells(1), pyl->GetNbCells(0), pyl->GetNbCells(3),
                KELBodyMeasures::GetVolume(pyl));
  }
  return bodies.Size() == 1 ? 0 : 1;
}
}  // namespace

int KELExampleDelete() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  // Bodies that fall apart become one body per piece.
  KELZEBSysSwitchGuard connexity(KELZEBSwitch::BodyConnexity, 1);
  KELFace* middle = nullptr;
  KELBody* strip = BuildStrip(*container->GetImplicitGeoFactory(), middle);
  KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(container, strip, nullptr, nullptr, nullptr);
  int result = body ? 0 : 1;
  // The undo session starts once the strip already has its model body, so the step undone below is
  // the deletion and not the making of the strip.
  KELFnbSessionUndo::Start();
  KELZEBGeoUndoRedoFnb::Activate(container);
  if (body) {
    ReportBodies(container, "a strip of three faces");
    KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
    KELTopData topData(configuration);
    {
      std::unique_ptr<KELZEBGeoDelete> remover(KELZEBGeoDelete::Create(container, &topData));
      // BuildStrip answers a modeller face, while the operator takes the model's geometry, so the
      // face is looked up in the model body first.
      remover->AddCell(body->FindGeometry(middle));
      // The operator's traces are for debugging, not for the host's user.
      KELPYLOutputCapture quiet;
      if (remover->RunSafe() != S_OK) result = 1;
    }
    configuration->Release();
    // The two outer squares have no edge or vertex in common, so without the middle one they are
    // separate pieces of one face, four edges and four vertices each.
    ReportBodies(container, "middle face deleted");
    if (KELZEBSysUndoRedoFnb::Undo() != S_OK) result = 1;
    ReportBodies(container, "delete undone");
    // The redo gives the two bodies back with their atoms.
    if (KELZEBSysUndoRedoFnb::Redo() != S_OK) result = 1;
    ReportBodies(container, "delete redone");
  }
  // The boxes get a container of their own, since the strip's bodies would spoil the count that
  // DeleteTheSharedFace checks.
  KELZEBGeoContainer* boxes = KELZEBGeoContainer::CreateContainer(nullptr);
  if (boxes) {
    KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
    KELTopData topData(configuration);
    if (DeleteTheSharedFace(boxes, &topData) != 0) result = 1;
    configuration->Release();
    boxes->Release();
  }
  // Taken down in the reverse order of the start, and before the container that was activated is
  // released.
  KELZEBGeoUndoRedoFnb::Deactivate();
  KELFnbSessionUndo::Stop();
  container->Release();
  return result;
}
