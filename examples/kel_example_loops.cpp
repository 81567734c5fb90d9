/*
 * Tries two operations on sketches drawn by hand on z = 0. Triangles draws a square with a
 * diagonal and asks for the loops through it; Merge joins two squares across their common edge and
 * passes the body to Show, which exports it and runs the modeller's checker on the result. The two
 * use separate sketches: the first has no factory, while the second works in the factory of a new
 * model because it exports. Small helpers turn coordinates into planes, vertices and edges.
 */
#include "kel_example_loops.h"

#include <cstdio>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkLoop.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkVertex.h"
#include "KELBody.h"
#include "KELBodyChecker.h"
#include "KELMathPlane.h"
#include "KELPYLJournalList.h"
#include "KELTopologyCheck.h"
#include "KELMathPoint.h"
#include "KELZEBGeoContainer.h"
#include "ListPOfKEL3DSkLoop.h"

namespace {
// The plane goes through the point and is spanned by the two directions. The KELMathPlane is
// handed to the sketch and not deleted here.
KEL3DSkPlane* PlaneThrough(KEL3DSkContainer* iSketch, const KELMathPoint& iPoint, const KELMathVector& iFirst,
                           const KELMathVector& iSecond) {
  KELMathPlane* plane = new KELMathPlane(iPoint, iFirst, iSecond);
  return iSketch->CreatePlane(plane, 1, nullptr, 1, nullptr, nullptr);
}

// A vertex on z = 0, on the three axis planes through it.
KEL3DSkVertex* VertexAt(KEL3DSkContainer* iSketch, KEL3DSkBody* iBody, double iX, double iY) {
  const KELMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  const KELMathPoint p(iX, iY, 0.0);
  // In this order the planes are z = 0, y = iY and x = iX, which meet in the vertex alone: for
  // (10, 0) they are z = 0, y = 0 and x = 10. New planes are made for each vertex, even where two
  // would coincide.
  return iBody->CreateVertex(PlaneThrough(iSketch, p, x, y), PlaneThrough(iSketch, p, x, z),
                             PlaneThrough(iSketch, p, y, z), new KELMathPoint(p));
}

// The positive side is the start and the negative side the end. Edges are joined by sharing the
// same vertex object, so callers must pass the same pointer and not a second vertex at the same
// place.
KEL3DSkEdge* EdgeFrom(KEL3DSkBody* iBody, KEL3DSkVertex* iStart, KEL3DSkVertex* iEnd) {
  KEL3DSkEdge* edge = iBody->CreateEdge(nullptr);
  edge->AddBoundaryCell(iStart, KEL3DSkPositiveSide, 0);
  edge->AddBoundaryCell(iEnd, KEL3DSkNegativeSide, 0);
  return edge;
}

void PrintLoop(KEL3DSkLoop* iLoop) {
  std::printf("  loop of %d edges:", iLoop->GetNbEdges());
  for (int i = 1; i <= iLoop->GetNbEdges(); ++i) {
    int sign = 0;
    // The sign tells whether the loop runs along the edge or against it.
    KEL3DSkEdge* edge = iLoop->GetEdge(i, &sign);
    std::printf(" %d%s", edge->GetTag(), sign > 0 ? "+" : "-");
  }
  std::printf("  signed area %.3f\n", iLoop->ComputeSignedArea());
}

// The square with a diagonal, searched from the diagonal.
bool Triangles(KEL3DSkContainer* iSketch) {
  KEL3DSkBody* body = iSketch->CreateBody(nullptr);
  KEL3DSkVertex* a = VertexAt(iSketch, body, 0, 0);
  KEL3DSkVertex* b = VertexAt(iSketch, body, 10, 0);
  KEL3DSkVertex* c = VertexAt(iSketch, body, 10, 10);
  KEL3DSkVertex* d = VertexAt(iSketch, body, 0, 10);
  EdgeFrom(body, a, b);
  EdgeFrom(body, b, c);
  EdgeFrom(body, c, d);
  EdgeFrom(body, d, a);
  KEL3DSkEdge* diagonal = EdgeFrom(body, a, c);
  KELListPtrKEL3DSkLoop loops;
  // The diagonal from a to c splits the square into the triangles abc and acd, each with an area
  // of 10 x 10 / 2 = 50. The outer square does not contain the diagonal, so two loops are
  // expected.
  body->FindLoops(diagonal, loops, nullptr, 0);
  std::printf("sketch wire loops      %d loops through the diagonal (edge %d)\n", loops.Size(), diagonal->GetTag());
  for (int i = 1; i <= loops.Size(); ++i) PrintLoop(loops[i]);
  const bool ok = loops.Size() == 2;
  // The loops found are the caller's to delete, which is done once they are printed and counted.
  for (int i = 1; i <= loops.Size(); ++i) delete loops[i];
  return ok;
}

// Declared ahead because Merge calls it and its definition follows below.
bool Show(KEL3DSkBody* iBody);

// Two unit squares side by side on z = 0, merged across their common edge.
bool Merge(KEL3DSkContainer* iSketch) {
  KEL3DSkBody* body = iSketch->CreateBody(nullptr);
  const KELMathVector x(1, 0, 0), y(0, 1, 0);
  KEL3DSkPlane* ground = PlaneThrough(iSketch, KELMathPoint(0, 0, 0), x, y);
  KEL3DSkVertex* v[6];
  // The squares have sides of 10. Corners 0 to 3 make the left one and 1, 4, 5, 2 the right one,
  // so six vertices are enough and 1 and 2 are shared.
  const double corners[6][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {20, 0}, {20, 10}};
  for (int i = 0; i < 6; ++i) v[i] = VertexAt(iSketch, body, corners[i][0], corners[i][1]);
  // Runs from corner 1 up to corner 2. The left face goes along it and takes it on the positive
  // side; the right face comes back down from 2 to 1 and takes it on the negative side.
  KEL3DSkEdge* common = EdgeFrom(body, v[1], v[2]);
  KEL3DSkFace* left = body->CreateFace(nullptr);
  // Both faces get the same plane object, so they are coplanar by construction.
  left->SwitchSurface(1, ground);
  left->AddBoundaryCell(EdgeFrom(body, v[0], v[1]), KEL3DSkPositiveSide, 0);
  left->AddBoundaryCell(common, KEL3DSkPositiveSide, 0);
  left->AddBoundaryCell(EdgeFrom(body, v[2], v[3]), KEL3DSkPositiveSide, 0);
  left->AddBoundaryCell(EdgeFrom(body, v[3], v[0]), KEL3DSkPositiveSide, 0);
  KEL3DSkFace* right = body->CreateFace(nullptr);
  right->SwitchSurface(1, ground);
  right->AddBoundaryCell(EdgeFrom(body, v[1], v[4]), KEL3DSkPositiveSide, 0);
  right->AddBoundaryCell(EdgeFrom(body, v[4], v[5]), KEL3DSkPositiveSide, 0);
  right->AddBoundaryCell(EdgeFrom(body, v[5], v[2]), KEL3DSkPositiveSide, 0);
  right->AddBoundaryCell(common, KEL3DSkNegativeSide, 0);
  if (!left->IsSimplifiableWith(right, common, KEL3DSkPositiveSide, KEL3DSkNegativeSide)) return false;
  // Taking the common edge out of both boundaries leaves 4 + 4 - 2 = 6 edges, and the areas add up
  // to 100 + 100 = 200. The absorbed face and the edge are still asked for their tags after this
  // call.
  if (!left->Absorb(right, common, KEL3DSkPositiveSide, KEL3DSkNegativeSide, 0, 0)) return false;
  std::printf("sketch faces merged    face %d absorbed face %d across edge %d: %d edges, %d loop, area %.1f\n",
              left->GetTag(), right->GetTag(), common->GetTag(), left->GetNbBoundaryCells(), left->GetNbLoops(),
              left->ComputeSignedSurfaceArea());
  return Show(body);
}

// The merged face exported to the model, and the modeller's checker run on
// the new modeller body.
bool Show(KEL3DSkBody* iBody) {
  KELPYLJournalList journal(nullptr);
  // Starts as not exported, so the failure message has a defined value to print even if the export
  // never sets it.
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  KEL3DSkBody* body = iBody;
  // The export counts as done when the call returns non-zero and the local pointer is still set
  // afterwards.
  const bool kept = KEL3DSkToolkit::Visualize(body, 0, &journal, 1, 0, 1, &diagnostic) != 0;
  KELBody* exported = kept && body ? KEL3DSkToolkit::GetPYLBody(body) : nullptr;
  if (!exported) {
    std::printf("merged face export     failed (diagnostic %d)\n", static_cast<int>(diagnostic));
    return false;
  }
  KELBodyChecker checker(exported->GetFactory(), nullptr, exported, nullptr);
  checker.Run();
  std::printf("merged face export     %d vertices, %d edges, %d face; body checker: %zu fault(s)\n",
              exported->GetNbCells(0), exported->GetNbCells(1), exported->GetNbCells(2), checker.GetFaults().size());
  for (const KELTopologyFault& fault : checker.GetFaults())
    std::printf("  %s: %s\n", fault.Check.c_str(), fault.Text.c_str());
  // A body without faults is not enough: two faces would mean that the merge did not reach the
  // model.
  return checker.GetFaults().empty() && exported->GetNbCells(2) == 1;
}
}  // namespace

int KELExampleLoops(KELZEBGeoContainer* iContainer) {
  // No factory: an empty sketch, without the model's bodies and their planes.
  KEL3DSkContainer* sketch =
      KEL3DSkToolkit::CreateContainer(iContainer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 2);
  if (!sketch) return 1;
  bool ok = Triangles(sketch);
  KEL3DSkToolkit::DestroyContainer(sketch);
  // The merge is exported: into a model of its own, whose factory the
  // sketch works in.
  KELZEBGeoContainer* model = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!model) return 1;
  KEL3DSkContainer* merging = KEL3DSkToolkit::CreateContainer(model, model->GetGeoFactory(), nullptr, nullptr,
                                                              nullptr, nullptr, nullptr, nullptr, 2);
  // Merge stands before ok so that it runs even when the triangles failed; it is skipped when the
  // sketch could not be made.
  ok = merging && Merge(merging) && ok;
  // The sketch works in the model's factory, so it has to go before the model is released.
  KEL3DSkToolkit::DestroyContainer(merging);
  model->Release();
  return ok ? 0 : 1;
}
