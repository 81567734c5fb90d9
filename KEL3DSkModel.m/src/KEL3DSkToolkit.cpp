/*
 * Wraps the sketch operators in single calls: a call builds a short-lived operator, sets it up,
 * runs it and copies out what the caller asked for. The container is passed in or taken from the
 * body. Planes carry vertices and vertices carry edges, so geometry is built in that order.
 * Visualize sends a body to the modeller and may erase it, and CollisionCheck reuses the test mode
 * of Subdivide. The attribute key is made once and kept for later calls.
 */
#include "KEL3DSkToolkit.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkCreateEdge.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkErase.h"
#include "KEL3DSkExtrude.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkSimplify.h"
#include "KEL3DSkSubdivide.h"
#include "KEL3DSkVertex.h"
#include "KELBody.h"
#include "KELIPYLObject.h"
#include "KELMathDirection.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELPYLJournalList.h"
#include "KELTolerance.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoIntUtilities.h"

#include "KELError.h"
#include "KELFailureSeam.h"
#include "KELPYLnull.h"

namespace {
// Coordinates a sketch cell can stand on: NaN or an infinity would spread
// through every plane and vertex made from them.
bool AllFinite(std::initializer_list<double> iValues) {
  for (double value : iValues)
    if (!std::isfinite(value)) return false;
  return true;
}
}  // namespace

KEL3DSkContainer* KEL3DSkToolkit::CreateContainer(KELZEBGeoContainer* iContainer, KELGeoFactory* iFactory,
                                                  KELVirtualInfraTool* iTool, KELZEBCopy* iCopy, KELZEBLog* iLog,
                                                  KELZEBGeoConstraintManager* iManager, KELListPtrKELZEBBody* iBodies,
                                                  KELListPtrKELZEBGeometry* iGeometries, int iDepth) {
  if (!iContainer) return KELPYLNULL(), nullptr;
  // Without factory and tool the caller only wants an empty container;
  // otherwise the sketch reads the model through the modeller, which may
  // fail.
  const bool imports = iFactory || iTool;
  if (imports && KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator)) return nullptr;
  KEL3DSkContainer* container = new KEL3DSkContainer(iContainer, iFactory, iLog, iTool);
  if (!imports) return container;
  container->SetConstraintManager(iManager);
  container->Import(iCopy, iBodies, iGeometries, iDepth);
  container->DetermineFactories();
  return container;
}

void KEL3DSkToolkit::DestroyContainer(KEL3DSkContainer* iContainer) { delete iContainer; }

KEL3DSkBody* KEL3DSkToolkit::Get3DSkBody(KEL3DSkContainer* iContainer, KELBody* iBody) {
  if (!iContainer) return KELPYLNULL(), nullptr;
  return iContainer->Get3DSkBody(iBody);
}

KEL3DSkCell* KEL3DSkToolkit::Get3DSkCell(KEL3DSkContainer* iContainer, KELCell* iCell) {
  if (!iContainer) return KELPYLNULL(), nullptr;
  return iContainer->Get3DSkCell(iCell);
}

void KEL3DSkToolkit::Subdivide(KEL3DSkBody* iBody, KELListPtrKEL3DSkCell& iCells, bool iCollisionTestMode,
                               unsigned char* oCollisionTestResult) {
  if (!iBody) return KELPYLNULL();
  KEL3DSkSubdivide subdivision(iBody->GetContainerNoCheck(), iBody, iCells);
  subdivision.SetCollisionTestMode(iCollisionTestMode ? 1 : 0);
  // On the stack: an error of the run deletes it on its way out.
  subdivision.Run();
  // The result is written only in test mode. Otherwise the caller's variable keeps its value, so
  // it must be set beforehand, as CollisionCheck does with 0.
  if (iCollisionTestMode && oCollisionTestResult) *oCollisionTestResult = subdivision.GetCollisionTestResult();
}

void KEL3DSkToolkit::Subdivide(KEL3DSkBody* iBody1, KEL3DSkBody* iBody2) {
  // A body subdivided with itself would be erased once it took the result.
  if (!iBody1 || !iBody2 || iBody1 == iBody2) return KELPYLNULL();
  KEL3DSkSubdivide subdivision(iBody1->GetContainerNoCheck(), iBody1, iBody2);
  subdivision.Run();
}

// Simplifies iCell in up to two runs. The first takes the cell itself and alone decides the
// answer: 0 when a cell failed or an argument is missing, 1 otherwise. The second tries the ends
// of an edge that went through, unless iOnlySelected is set.
unsigned char KEL3DSkToolkit::Simplify(KEL3DSkBody* iBody, KEL3DSkCell* iCell, KEL3DSkCell* iPartner1,
                                       KEL3DSkCell* iPartner2, KELListPtrKEL3DSkCell* iListA,
                                       KELListPtrKEL3DSkCell* iListB, unsigned char iOnlySelected) {
  KEL3DSkContainer* container = iBody ? iBody->GetContainerNoCheck() : nullptr;
  if (!container || !iCell) return KELPYLNULL(), 0;
  // The ends of an edge are noted before the edge goes: once it has merged
  // two cells, its vertices may separate two cells that can merge too.
  KEL3DSkVertex* start = nullptr;
  KEL3DSkVertex* end = nullptr;
  if (iCell->IsATypeOf(KEL3DSkEdgeType)) {
    start = static_cast<KEL3DSkEdge*>(iCell)->GetBoundaryVertex(KEL3DSkPositiveSide);
    end = static_cast<KEL3DSkEdge*>(iCell)->GetBoundaryVertex(KEL3DSkNegativeSide);
  }
  // Each run gets a fresh operator, so failures among the ends cannot mix with the count read
  // after the first run. The lists are handed over again because a new operator does not have
  // them.
  auto configured = [&] {
    auto simplify = std::make_unique<KEL3DSkSimplify>(container, iBody);
    if (iListA) simplify->AddRoleSwapCells(*iListA);
    if (iListB) simplify->AddProtectedCells(*iListB);
    return simplify;
  };
  auto first = configured();
  first->AddCellToSimplify(iCell, iPartner1, iPartner2);
  first->Run();
  if (first->GetNbFailedCells() > 0) return 0;
  if (!iOnlySelected && iCell->IsATypeOf(KEL3DSkEdgeType)) {
    // What the ends refuse does not change the answer.
    auto ends = configured();
    ends->AddCellToSimplify(start, nullptr, nullptr);
    ends->AddCellToSimplify(end, nullptr, nullptr);
    ends->Run();
  }
  return 1;
}

// ---- container and bodies ----

KEL3DSkBody* KEL3DSkToolkit::CreateBody(KEL3DSkContainer* iContainer) {
  if (!iContainer) return KELPYLNULL(), nullptr;
  return iContainer->CreateBody(nullptr);
}

void KEL3DSkToolkit::GetAllBodies(KEL3DSkContainer* iContainer, KELListPtrKEL3DSkBody& oBodies) {
  if (!iContainer) return KELPYLNULL();
  iContainer->GetAll3DSkBodies(oBodies);
}

void KEL3DSkToolkit::GetAllCells(KEL3DSkBody* iBody, KEL3DSkCellDimension iDimension, KELListPtrKEL3DSkCell& oCells) {
  if (!iBody) return KELPYLNULL();
  iBody->GetAllCells(iDimension, oCells);
}

void KEL3DSkToolkit::EraseBody(KEL3DSkBody* iBody, KEL3DSkContainer* iContainer, unsigned char iUpdateModel) {
  if (!iBody || !iBody->GetContainerNoCheck()) return KELPYLNULL();
  // The modeller body goes first, since it is found through the sketch body, which may be gone
  // after the release below.
  if (iUpdateModel) {
    KELBody* model = iBody->GetPYLBody();
    // With no current modeller body the old one is deleted in its place; with neither, the model
    // is left as it is.
    if (!model) model = iBody->GetOldPYLBody();
    if (model)
      KELZEBGeoDelete::DeleteZEBBody(iBody->GetContainer()->GetZEBGeoContainer(), model,
                                     iBody->GetContainer()->GetZEBLog());
  }
  // Without a container the sketch body is not released here. Visualize relies on this: it passes
  // null, then reads the use count itself and releases the body from its own container. With a
  // container, the body leaves it only once the count has come down to zero.
  if (iContainer) {
    iBody->Release(iBody);
    if (iBody->GetUseCount() <= 0) iContainer->Release(iBody, 0);
  }
}

// Exports the body to the modeller and returns what the export reports. The answer is also 0 when
// the body has no container, the container has no geometry factory, or the body would come out
// empty. In the last case the body is erased and ioBody becomes null, so callers must read the
// pointer again before using it.
unsigned char KEL3DSkToolkit::Visualize(KEL3DSkBody*& ioBody, unsigned char iReleasePYLObjects,
                                        KELPYLJournalList* ioJournal, unsigned char iUpdateModel,
                                        unsigned char iFullExport, unsigned char iCheckCollisions,
                                        KEL3DSkExportDiagnostic* oDiagnostic) {
  KEL3DSkBody* body = ioBody;
  if (!body) return KELPYLNULL(), 0;
  // The private journal goes on every way out, an error's too.
  std::unique_ptr<KELPYLJournalList> local;
  if (!ioJournal) {
    local.reset(new (std::nothrow) KELPYLJournalList(nullptr));
    if (!local) return KELPYLNULL(), 0;
  }
  KELPYLJournalList* journal = ioJournal ? ioJournal : local.get();
  unsigned char exported = 0;
  if (KEL3DSkContainer* container = body->GetContainerNoCheck()) {
    const unsigned char partial = body->IsPartialImportExportActive() && body->GetNonIsotopologicalExportMode();
    // Unused cells go before the emptiness test, so the test sees the body without them. A partial
    // export keeps them at this point and drops them here only when the body turns out empty.
    if (!partial) container->RemoveUnusedCells();
    if (body->CheckIfExportedPYLBodyWillBeEmpty(iFullExport)) {
      if (partial) container->RemoveUnusedCells();
      EraseBody(body, nullptr, iUpdateModel);
      if (body->GetUseCount() <= 0) container->Release(body, 0);
      ioBody = nullptr;
    } else if (container->GetGeoFactory()) {
      // Reached only with something to export and a factory at hand, so modeller objects are not
      // given up for a body that is about to be erased.
      if (iReleasePYLObjects) body->ReleaseAllPYLObjects();
      exported = body->Visualize(journal, iUpdateModel, iFullExport, iCheckCollisions, partial, oDiagnostic);
    }
  }
  return exported;
}

// ---- planes, vertices, edges ----

KEL3DSkPlane* KEL3DSkToolkit::CreatePlane(KEL3DSkContainer* iContainer, double& iX, double& iY, double& iZ,
                                          double& iNX, double& iNY, double& iNZ) {
  KELMathPoint point(iX, iY, iZ);
  KELMathVector normal(iNX, iNY, iNZ);
  return CreatePlane(iContainer, point, normal);
}

KEL3DSkPlane* KEL3DSkToolkit::CreatePlane(KEL3DSkContainer* iContainer, KELMathPoint& iPoint, KELMathVector& iNormal) {
  if (!iContainer) return KELPYLNULL(), nullptr;
  // The normal need not have unit length, only a length above the null-vector tolerance: a zero
  // one would give the plane no directions.
  if (!AllFinite({iPoint.GetX(), iPoint.GetY(), iPoint.GetZ(), iNormal.GetX(), iNormal.GetY(), iNormal.GetZ()}) ||
      iNormal.GetNorm() <= KELTolerance().EpsgForNullVector())
    return KELPYLNULL(), nullptr;
  // Two directions across the normal, the first one off its largest axis.
  KELMathVector first = std::fabs(iNormal.GetX()) < 0.9 * iNormal.GetNorm() ? KELMathVector(1, 0, 0)
                                                                          : KELMathVector(0, 1, 0);
  // Crossing twice gives two directions square to the normal and to each other. For the normal (0,
  // 0, 2) the start is the X axis, second becomes (0, 2, 0) and first (4, 0, 0); first crossed
  // with second points along the normal again, so the plane keeps its side. For (1, 0, 0) the
  // start is the Y axis, because X crossed with X would be the null vector.
  KELMathVector second = iNormal ^ first;
  first = second ^ iNormal;
  KELMathPlane* plane = new KELMathPlane(iPoint, first, second);
  // Without a modeller plane only the equivalence test finds a listed plane.
  return iContainer->CreatePlane(plane, 1, nullptr, 1, nullptr, nullptr);
}

KEL3DSkCell* KEL3DSkToolkit::CreateVertex(KEL3DSkBody* iBody, double iX, double iY, double iZ) {
  KEL3DSkContainer* container = iBody ? iBody->GetContainerNoCheck() : nullptr;
  if (!container || !AllFinite({iX, iY, iZ})) return KELPYLNULL(), nullptr;
  KELMathPoint point(iX, iY, iZ);
  // The vertex is held by three planes that meet in its point, one across each axis. For (1, 2, 3)
  // they are z = 3, y = 2 and x = 1, in this order.
  KELMathVector normals[3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
  KEL3DSkPlane* planes[3];
  for (int i = 0; i < 3; ++i) planes[i] = CreatePlane(container, point, normals[i]);
  return iBody->CreateVertex(planes[0], planes[1], planes[2], new KELMathPoint(point));
}

KEL3DSkCell* KEL3DSkToolkit::CreateVertex(KEL3DSkBody* iBody, double iU, double iV, KEL3DSkPlane* iPlane) {
  KEL3DSkContainer* container = iBody ? iBody->GetContainerNoCheck() : nullptr;
  KELMathPlane* math = iPlane ? iPlane->GetMathPlane() : nullptr;
  if (!container || !math || !AllFinite({iU, iV})) return KELPYLNULL(), nullptr;
  KELMathPoint point = math->EvalPoint(iU, iV);
  const KELMathVector normal = math->GetNormal();
  // The plane spanned by a direction and the normal has their cross product as normal.
  KELMathVector across1 = KELMathVector(math->GetFirstDirection()) ^ normal;
  // With the directions X and Y and the normal Z, the two products are -Y and X. Together with Z
  // they are three independent normals, so the planes meet in a single point.
  KELMathVector across2 = KELMathVector(math->GetSecondDirection()) ^ normal;
  KEL3DSkPlane* plane2 = CreatePlane(container, point, across1);
  KEL3DSkPlane* plane3 = CreatePlane(container, point, across2);
  // The caller's plane itself is the first support, so the vertex is made on that very object and
  // not on an equal plane made anew.
  return iBody->CreateVertex(iPlane, plane2, plane3, new KELMathPoint(point));
}

// Copies a vertex into iBody by position alone: the new one is made on three axis planes, whatever
// planes hold the source, which may belong to another body. oXYZ needs room for three values and
// is written only when the vertex was made.
KEL3DSkCell* KEL3DSkToolkit::CreateVertex(KEL3DSkBody* iBody, KEL3DSkCell* iVertex, double* oXYZ) {
  if (!iVertex || !iVertex->IsATypeOf(KEL3DSkVertexType)) return KELPYLNULL(), nullptr;
  KELMathPoint point;
  static_cast<KEL3DSkVertex*>(iVertex)->EvaluateGeometry(point);
  KEL3DSkCell* made = CreateVertex(iBody, point.GetX(), point.GetY(), point.GetZ());
  if (made && oXYZ) {
    oXYZ[0] = point.GetX();
    oXYZ[1] = point.GetY();
    oXYZ[2] = point.GetZ();
  }
  return made;
}

KEL3DSkCell* KEL3DSkToolkit::CreateEdge(KEL3DSkBody* iBody, KEL3DSkCell* iStart, KEL3DSkCell* iEnd,
                                        KEL3DSkPlane* iPlane) {
  KEL3DSkContainer* container = iBody ? iBody->GetContainerNoCheck() : nullptr;
  if (!container || !iStart || !iEnd || !iStart->IsATypeOf(KEL3DSkVertexType) || !iEnd->IsATypeOf(KEL3DSkVertexType))
    return KELPYLNULL(), nullptr;
  // A straight edge needs two ends apart: a zero-length edge would corrupt the model.
  KELMathPoint start, end;
  static_cast<KEL3DSkVertex*>(iStart)->EvaluateGeometry(start);
  static_cast<KEL3DSkVertex*>(iEnd)->EvaluateGeometry(end);
  // Two different vertices in the same place are refused like one vertex given twice. The limit
  // itself counts as too close: a distance equal to the tolerance makes no edge.
  if (iStart == iEnd || start.DistanceTo(end) <= iBody->GetDistanceTolerance()) return KELPYLNULL(), nullptr;
  // Vertices of two bodies: the caller merges the bodies first.
  if (iStart->GetCurrentBody() != iBody || iEnd->GetCurrentBody() != iBody) return KELPYLNULL(), nullptr;
  KEL3DSkCreateEdge op(container, iBody);
  op.SetStartVertex(static_cast<KEL3DSkVertex*>(iStart));
  op.SetEndVertex(static_cast<KEL3DSkVertex*>(iEnd));
  op.SetAutomaticFaceCreationMode(1, nullptr);
  if (iPlane) op.SetPlane(iPlane);
  op.Run();
  return op.GetCreatedEdge();
}

// ---- lookups ----

KEL3DSkBody* KEL3DSkToolkit::Get3DSkBody(KEL3DSkContainer*, KEL3DSkCell* iCell) {
  if (!iCell) return KELPYLNULL(), nullptr;
  return iCell->GetCurrentBody();
}

KELBody* KEL3DSkToolkit::GetPYLBody(KEL3DSkBody* iBody) { return iBody ? iBody->GetPYLBody() : nullptr; }

KELCell* KEL3DSkToolkit::GetPYLCell(KEL3DSkCell* iCell) { return iCell ? iCell->GetPYLCell() : nullptr; }

KEL3DSkPlane* KEL3DSkToolkit::GetPlane(KEL3DSkCell* iCell) {
  if (!iCell || !iCell->IsATypeOf(KEL3DSkFaceType)) return KELPYLNULL(), nullptr;
  return static_cast<KEL3DSkFace*>(iCell)->Get3DSkPlane();
}

void KEL3DSkToolkit::GetNormal(KEL3DSkPlane* iPlane, KELMathDirection& oNormal) {
  KELMathPlane* math = iPlane ? iPlane->GetMathPlane() : nullptr;
  if (!math) return KELPYLNULL();
  KELMathVector normal;
  math->GetNormal(normal);
  const double length = normal.GetNorm();
  if (length < iPlane->GetLargeEpsgForLengthTest()) KELPYLNULL();
  oNormal = KELMathDirection(normal / length);
}

// Averages the positions of the cell's vertices. An edge from (0, 0, 0) to (4, 2, 0) gives (2, 1,
// 0), the middle of the chord even if the edge is curved. For a face this need not be the centre
// of the area: extra vertices along one side pull the point towards them.
void KEL3DSkToolkit::GetMiddlePoint(KEL3DSkCell* iCell, KELMathPoint& oPoint) {
  if (!iCell) return;
  KELListPtrKEL3DSkCell vertices;
  if (iCell->IsATypeOf(KEL3DSkVertexType)) {
    vertices.Append(iCell);
  } else if (iCell->IsATypeOf(KEL3DSkEdgeType)) {
    auto* edge = static_cast<KEL3DSkEdge*>(iCell);
    for (KEL3DSkSign sign : {KEL3DSkPositiveSide, KEL3DSkNegativeSide})
      if (KEL3DSkVertex* v = edge->GetBoundaryVertex(sign)) vertices.Append(v);
  } else if (iCell->IsATypeOf(KEL3DSkFaceType)) {
    iCell->GetAllBoundaryCells(KEL3DSkVertexDimension, vertices, 0, 0);
  }
  // With no vertex found, as for a cell of another type, oPoint keeps its value, and the division
  // by the count below cannot meet zero.
  if (vertices.Size() == 0) return;
  double sum[3] = {0, 0, 0};
  for (int i = 1; i <= vertices.Size(); ++i) {
    KELMathPoint p;
    static_cast<KEL3DSkVertex*>(vertices[i])->EvaluateGeometry(p);
    sum[0] += p.GetX();
    sum[1] += p.GetY();
    sum[2] += p.GetZ();
  }
  const double n = vertices.Size();
  oPoint = KELMathPoint(sum[0] / n, sum[1] / n, sum[2] / n);
}

int KEL3DSkToolkit::PYLTo3DSkAttributeKey(int& oSize) {
  static std::once_flag once;
  static int key = 0;
  // call_once keeps two threads that arrive together from asking for a key each. Later calls
  // return the stored one, so the key stays the same while the program runs.
  std::call_once(once, [] { key = KELGiveUniqueAttributeKey(); });
  oSize = 8;
  return key;
}

// ---- erase and sweep ----

void KEL3DSkToolkit::Erase(KEL3DSkBody* iBody, KEL3DSkCell* iCell) {
  KEL3DSkContainer* container = iBody ? iBody->GetContainerNoCheck() : nullptr;
  if (!container) return KELPYLNULL();
  KEL3DSkErase erase(container, iBody);
  erase.EraseCell(iCell);
}

void KEL3DSkToolkit::Extrude(KEL3DSkBody* iBody, KELListPtrKEL3DSkCell& iCells, double iDistance,
                             KELMathDirection& iDirection, KELListPtrKEL3DSkCell* oTopCells,
                             KELListPtrKEL3DSkCell* oCreatedCells, unsigned char iSimplify,
                             unsigned char iKeepFreeBorders, unsigned char iIntersect,
                             unsigned char iExportOnlyExtrusionBody, KELListPtrKEL3DSkCell* oNonManifoldLateralCells,
                             KELPYLJournalList** oJournal, KEL3DSkExportDiagnostic* oDiagnostic) {
  KEL3DSkContainer* container = iBody ? iBody->GetContainerNoCheck() : nullptr;
  // Nothing to sweep in: the outputs stay as they are.
  if (!container) return KELPYLNULL();
  KEL3DSkExtrude op(container, iBody);
  // The cells and settings must be in place before Run, and the results are read after it, while
  // the operator, a local, still lives.
  for (int i = 1; i <= iCells.Size(); ++i) op.AddCellToExtrude(iCells[i]);
  op.SetExtrudeDirection(iDirection);
  op.SetExtrudeDistance(iDistance);
  op.SetSimplifyResult(iSimplify);
  op.SetKeepFreeBorders(iKeepFreeBorders);
  op.SetIntersectResult(iIntersect);
  op.SetExportOnlyExtrusionBody(iExportOnlyExtrusionBody);
  op.Run();
  // Top and created cells are appended without clearing the lists, so entries the caller already
  // had stay in front.
  if (oTopCells)
    for (int i = 1; i <= op.GetNbTopCells(); ++i) oTopCells->Append(op.GetTopCell(i));
  if (oCreatedCells)
    for (int i = 1; i <= op.GetNbCreatedCells(); ++i) oCreatedCells->Append(op.GetCreatedCell(i));
  if (oNonManifoldLateralCells) op.GetNonManifoldLateralCellList(*oNonManifoldLateralCells);
  if (oJournal) *oJournal = op.GetJournalList(1);
  if (oDiagnostic) *oDiagnostic = op.GetExportDiagnostic();
}

void KEL3DSkToolkit::Extrude(KEL3DSkBody* iBody, KEL3DSkCell* iCell, double iDistance, KELMathDirection& iDirection,
                             KELListPtrKEL3DSkCell* oTopCells, KELListPtrKEL3DSkCell* oCreatedCells,
                             unsigned char iSimplify, unsigned char iKeepFreeBorders, unsigned char iIntersect,
                             unsigned char iExportOnlyExtrusionBody, KELListPtrKEL3DSkCell* oNonManifoldLateralCells,
                             KELPYLJournalList** oJournal, KEL3DSkExportDiagnostic* oDiagnostic) {
  if (!iCell) KELPYLNULL();
  KELListPtrKEL3DSkCell cells;
  cells.Append(iCell);
  Extrude(iBody, cells, iDistance, iDirection, oTopCells, oCreatedCells, iSimplify, iKeepFreeBorders, iIntersect,
          iExportOnlyExtrusionBody, oNonManifoldLateralCells, oJournal, oDiagnostic);
}


// Returns 1 when no collision is found and 0 at the first one, the reverse of the flag Subdivide
// fills. A null container or an empty list leaves nothing to test and also answers 1.
unsigned char KEL3DSkToolkit::CollisionCheck(KEL3DSkContainer* iContainer, KELListPtrKEL3DSkCell& iCells) {
  if (!iContainer || iCells.Size() == 0) return 1;
  // Runs of consecutive cells of one body, each tested on its body; a null
  // cell belongs to no body.
  std::vector<KEL3DSkBody*> bodies;
  // The bodies are noted before the first test, so the runs do not depend on what a test does to
  // the cells.
  for (int i = 1; i <= iCells.Size(); ++i) bodies.push_back(iCells[i] ? iCells[i]->GetCurrentBody() : (KELPYLNULL(), nullptr));
  int start = 1;
  while (start <= iCells.Size()) {
    // The list counts from 1 and the vector from 0: bodies[start - 1] belongs to cell start,
    // bodies[end] to the cell after end. Bodies A, A, B, A give the runs 1 to 2, 3, and 4, so A is
    // tested twice.
    KEL3DSkBody* body = bodies[start - 1];
    int end = start;
    while (end < iCells.Size() && bodies[end] == body) ++end;
    if (body) {
      KELListPtrKEL3DSkCell run;
      for (int i = start; i <= end; ++i) run.Append(iCells[i]);
      unsigned char collision = 0;
      Subdivide(body, run, true, &collision);
      if (collision) return 0;
    }
    start = end + 1;
  }
  return 1;
}
