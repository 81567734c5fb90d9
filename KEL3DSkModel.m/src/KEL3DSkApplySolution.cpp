/*
 * Carries the motions recorded by the solver's adapters over to the sketch cells, then exports the
 * bodies concerned. Run makes three passes whose order matters: planes, listed vertices and circle
 * followers move first; the vertices below moved faces and edges are then recomputed from the
 * planes as they now stand; the export comes last, since the export flags set on the way decide
 * which bodies it may pass over. _MovedCells is the worklist of the first two passes, and the
 * first one extends it. Planar faces and vertices get new geometry, while cylinders and circles
 * only have the motion in their adapter replaced.
 */
#include "KEL3DSkApplySolution.h"

#include <cmath>
#include <unordered_set>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkVORCircle.h"
#include "KEL3DSkVORCylinder.h"
#include "KEL3DSkVORPlane.h"
#include "KEL3DSkVORPoint.h"
#include "KEL3DSkVertex.h"
#include "KELBody.h"
#include "KELIPYLObject.h"
#include "KELMathLine.h"
#include "KELMathPlane.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBBody.h"
#include "KELZEBGeoIntUtilities.h"
#include "ListPOfKELZEBBody.h"
#include "KELZEBSysUtilities.h"

namespace {
// Solver type codes of the adapters the application reads.
constexpr int KELSolverPlaneType = 24;
// FollowCircle casts an adapter statically once its type equals this code, so the value must stay
// the one the circle adapter reports; the same holds for the plane and cylinder codes.
constexpr int KELSolverCircleType = 17;
constexpr int KELSolverCylinderType = 25;

// The vertices an edge holds, start and end, or the one vertex of a closed edge.
void AppendEdgeVertices(KEL3DSkCell* iEdge, KELListPtrKEL3DSkCell& ioVertices) {
  // Boundary cells and the lists used here count from 1 to their size inclusive.
  for (int i = 1; i <= iEdge->GetNbBoundaryCells(); ++i) {
    KEL3DSkCell* cell = iEdge->GetBoundaryCell(i);
    if (cell && cell->IsATypeOf(KEL3DSkVertexType)) ioVertices.Append(cell);
  }
}

// One set of answers serves the whole batch, so the export candidacy of a face shared by several
// vertices is kept from one vertex to the next. Propagation is on: far vertices can be flagged
// too.
void MarkForExport(KELListPtrKEL3DSkCell& iVertices) {
  KEL3DSkBody::CandidateAnswers answers;
  for (int i = 1; i <= iVertices.Size(); ++i)
    if (iVertices[i] && iVertices[i]->IsATypeOf(KEL3DSkVertexType))
      static_cast<KEL3DSkVertex*>(iVertices[i])->SetPYLVertexToBeExported(1, 1, &answers);
}

// Undoing the vector must leave nothing. A shift of (5, 0, 0) followed by (-5, 0, 0) is the
// identity, whereas a turn keeps its matrix and fails. The identity itself passes, and that is
// what an adapter resized but never moved holds.
bool IsTranslation(const KELMathTransformation& iT) {
  return (KELMathTransformation(-iT.GetVector()) * iT).IsIdentity();
}

// Nothing of the cell or below it is flagged for export or keeps an old
// modeller object: its export would reuse what it has.
bool IsSettled(const KEL3DSkCell* iCell) {
  if (iCell->GetPYLTopologyToBeExported() || !iCell->GetPYLObject() || iCell->GetOldPYLObject()) return false;
  // Recursion goes down through the boundary cells, so one flagged vertex is enough to unsettle
  // its edges, faces and volume. Null entries are ignored.
  for (int i = 1; i <= iCell->GetNbBoundaryCells(); ++i)
    if (const KEL3DSkCell* cell = iCell->GetBoundaryCell(i); cell && !IsSettled(cell)) return false;
  return true;
}

// The modeller bodies of the model's bodies, gathered once for a whole
// application: a search per body would walk the model for each.
class ModelBodies {
 public:
  explicit ModelBodies(KEL3DSkContainer* iContainer) : _Container(iContainer) {}
  bool Holds(const KELIPYLObject* iBody) {
    // Gathering waits for the first question and happens once, so the set is a snapshot: modeller
    // bodies that a later export adds are not in it. Without a geometric container it stays empty,
    // every answer is false and no body is passed over.
    if (!_Gathered) {
      _Gathered = true;
      if (KELZEBGeoContainer* geo = _Container->GetZEBGeoContainer()) {
        KELListPtrKELZEBBody bodies;
        KELZEBGeoIntUtilities::GetAllZEBBodies(geo, bodies, nullptr);
        for (int i = 1; i <= bodies.Size(); ++i)
          if (bodies[i] && bodies[i]->GetPYLBody()) _Bodies.insert(bodies[i]->GetPYLBody());
      }
    }
    return _Bodies.count(iBody) > 0;
  }

 private:
  KEL3DSkContainer* _Container;
  bool _Gathered = false;
  // Compared by address only; the bodies are not held.
  std::unordered_set<const KELIPYLObject*> _Bodies;
};

// A body the solve left alone: its export would find nothing flagged, keep
// its modeller body and the model as they are, and only walk it. A body not
// settled so (new, emptied, partial, of another factory) is exported.
bool IsUntouched(KEL3DSkBody* iBody, KEL3DSkContainer* iContainer, ModelBodies& iModel) {
  KELIPYLObject* model = iBody->GetPYLObject();
  // The cheap tests on the body itself come before the walk over its cells, and the null test must
  // precede the calls on the modeller body.
  if (iBody->GetPYLTopologyToBeExported() || iBody->GetOldPYLObject() || iBody->IsPartialImportExportActive() ||
      !model || !model->IsATypeOf(KELPYLTypeCode::Body) || model->GetFactory() != iContainer->GetImplicitTargetGeoFactory())
    return false;
  int count = 0;
  for (int d = KEL3DSkVertexDimension; d <= KEL3DSkVolumeDimension; ++d) {
    KELListPtrKEL3DSkCell cells;
    iBody->GetAllCells(static_cast<KEL3DSkCellDimension>(d), cells);
    for (int i = 1; i <= cells.Size(); ++i)
      if (cells[i] && !IsSettled(cells[i])) return false;
    count += cells.Size();
  }
  // A body without cells has nothing unsettled, so the count is what sends it to export. The model
  // is asked last because the first question gathers all its bodies.
  return count > 0 && iModel.Holds(model);
}

// A cylinder or circle adapter's motion as the solver hands it over.
void Apply(KELCSGeometryLeaf* ioAdapter, const KELMathTransformation& iT) {
  // ApplyTransformation takes a bare matrix and vector, so the motion is unpacked first. It
  // replaces the adapter's recorded motion and marks the adapter as moved, which later IsMoved
  // tests will see.
  double matrix[3][3], vector[3];
  KEL3DSkUtilities::ReadTransformation(iT, matrix, vector);
  ioAdapter->ApplyTransformation(matrix, vector);
}
}  // namespace

KEL3DSkApplySolution::KEL3DSkApplySolution(KEL3DSkContainer* iContainer, KELPYLJournalList* iJournal)
    : KEL3DSkOperator(iContainer, nullptr), _CollisionTest(1) {
  SetJournalList(iJournal);
}

// The journal list is detached before the base operator's destructor runs.
KEL3DSkApplySolution::~KEL3DSkApplySolution() { SetJournalList(nullptr); }

void KEL3DSkApplySolution::Run() {
  MoveCells();
  ReplaceVertices();
  ExportBodies();
}

void KEL3DSkApplySolution::MoveCells() {
  // Cells the circle rule appends are moved in the same pass.
  for (int i = 1; i <= _MovedCells.Size(); ++i) {
    KEL3DSkCell* cell = _MovedCells[i];
    if (!cell) continue;
    if (cell->IsATypeOf(KEL3DSkFaceType)) {
      MoveFace(cell);
    } else if (cell->IsATypeOf(KEL3DSkEdgeType)) {
      KELListPtrKEL3DSkCell followers;
      FollowCircle(static_cast<KEL3DSkEdge*>(cell), followers);
      // An appended circle runs the same rule in its turn, so a motion can pass from one cylinder
      // to the next through the circle they share.
      _MovedCells.Append(followers);
      KELListPtrKEL3DSkCell vertices;
      AppendEdgeVertices(cell, vertices);
      MarkForExport(vertices);
    } else if (cell->IsATypeOf(KEL3DSkVertexType)) {
      MoveVertex(cell);
    }
  }
}

// Only a planar face gets a new support. For another surface, or without an adapter, the support
// stays as it is, but the vertices below are still flagged for export.
void KEL3DSkApplySolution::MoveFace(KEL3DSkCell* iFace) {
  KEL3DSkFace* face = static_cast<KEL3DSkFace*>(iFace);
  KELCSGeometryLeaf* adapter = face->GetVORGeometry();
  if (!adapter) {
    KELPYLNULL();
  } else if (adapter->GetType() == KELSolverPlaneType) {
    KEL3DSkPlane* support = face->Get3DSkPlane();
    if (support && support->GetMathPlane()) {
      KELMathTransformation t;
      static_cast<KEL3DSkVORPlane*>(adapter)->GetTransformation(t);
      // The motion yields a new math plane and leaves the support's own unchanged, so whatever
      // else lies on that support is not carried along.
      KELMathPlane* moved = new KELMathPlane(t * *support->GetMathPlane());
      KEL3DSkPlane* plane = GetContainer()->CreatePlane(moved, 1, nullptr, 0, nullptr, nullptr);
      if (plane) face->SwitchSurface(1, plane);
    }
  }
  KELListPtrKEL3DSkCell vertices;
  face->GetAllBoundaryCells(KEL3DSkVertexDimension, vertices, 0, 0);
  MarkForExport(vertices);
}

void KEL3DSkApplySolution::MoveVertex(KEL3DSkCell* iVertex) {
  KEL3DSkVertex* vertex = static_cast<KEL3DSkVertex*>(iVertex);
  auto* adapter = dynamic_cast<KEL3DSkVORPoint*>(vertex->GetVORGeometry());
  if (!adapter) {
    KELPYLNULL();
  } else {
    KELMathTransformation t;
    adapter->GetTransformation(t);
    KELMathPoint point;
    vertex->EvaluateGeometry(point);
    // The motion applies to the current point, so a vertex must be listed only once: a shift of 5
    // takes x = 2 to 7, and a second visit would take it to 12.
    KELMathPoint moved = t * point;
    vertex->SetPoint(moved);
  }
  // Both flags are set even when no point adapter was found and the point stayed where it was.
  vertex->SetGeometryIsMoved(1);
  vertex->SetPYLVertexToBeExported(1, 1);
}

// Hands the motion of a moved circle to the cylinders it bounds and to their other circles, so
// that they move together. Only adapters change here; the cells touched are returned for the
// caller to list.
void KEL3DSkApplySolution::FollowCircle(KEL3DSkEdge* iEdge, KELListPtrKEL3DSkCell& oFollowers) {
  KELCSGeometryLeaf* leaf = iEdge->GetVORGeometry();
  if (!leaf) {
    KELPYLNULL();
    return;
  }
  if (leaf->GetType() != KELSolverCircleType) return;
  auto* circle = static_cast<KEL3DSkVORCircle*>(leaf);
  if (!circle->IsMoved()) return;
  KELMathTransformation t;
  circle->GetTransformation(t);
  const bool rotation = t.IsRotation(0.0);
  const bool translation = !rotation && IsTranslation(t);
  // A motion that is neither a plain turn nor a plain slide is not handed on.
  if (!rotation && !translation) return;

  KELListPtrKEL3DSkCell bound;
  iEdge->GetBoundCells(bound);
  for (int i = 1; i <= bound.Size(); ++i) {
    KEL3DSkCell* face = bound[i];
    if (!face || !face->IsATypeOf(KEL3DSkFaceType)) continue;
    KELCSGeometryLeaf* faceLeaf = face->GetVORGeometry();
    if (!faceLeaf || faceLeaf->GetType() != KELSolverCylinderType) continue;
    auto* cylinder = static_cast<KEL3DSkVORCylinder*>(faceLeaf);
    // Case A: the circle turned, the cylinder did not or only slid; case B:
    // the circle slid where the solver turned the cylinder.
    bool caseA = false, caseB = false;
    if (!cylinder->IsMoved()) {
      caseA = rotation;
    } else {
      KELMathTransformation tf;
      cylinder->GetTransformation(tf);
      if (translation && tf.IsRotation(0.0))
        caseB = true;
      else if (IsTranslation(tf))
        caseA = rotation;
    }
    if (!caseA && !caseB) continue;
    // The circle's motion replaces the cylinder's and is not combined with it: a cylinder that
    // slid by 5 under a turned circle ends with the turn alone.
    Apply(cylinder, t);
    oFollowers.Append(face);
    for (int j = 1; j <= face->GetNbBoundaryCells(); ++j) {
      KEL3DSkCell* other = face->GetBoundaryCell(j);
      if (!other || other == iEdge || !other->IsATypeOf(KEL3DSkEdgeType)) continue;
      KELCSGeometryLeaf* otherLeaf = other->GetVORGeometry();
      if (!otherLeaf) {
        KELPYLNULL();
        continue;
      }
      if (otherLeaf->GetType() != KELSolverCircleType) continue;
      auto* otherCircle = static_cast<KEL3DSkVORCircle*>(otherLeaf);
      bool takes = !otherCircle->IsMoved();
      if (!takes) {
        KELMathTransformation te;
        otherCircle->GetTransformation(te);
        // Another circle follows only if it did not move or its motion is of the kind being
        // overruled: a slide in case A, a turn in case B. Otherwise it keeps its own.
        takes = caseA ? IsTranslation(te) : te.IsRotation(0.0);
      }
      if (!takes) continue;
      Apply(otherCircle, t);
      oFollowers.Append(other);
    }
  }
}

// Vertices below a listed face are skipped when listed themselves, since MoveVertex has already
// placed them. Those of a listed edge are taken in either case.
void KEL3DSkApplySolution::ReplaceVertices() {
  KELListPtrKEL3DSkCell vertices;
  for (int i = 1; i <= _MovedCells.Size(); ++i) {
    KEL3DSkCell* cell = _MovedCells[i];
    if (!cell) continue;
    if (cell->IsATypeOf(KEL3DSkFaceType)) {
      KELListPtrKEL3DSkCell below;
      cell->GetAllBoundaryCells(KEL3DSkVertexDimension, below, 0, 0);
      for (int j = 1; j <= below.Size(); ++j)
        if (!_MovedCells.Locate(below[j], 1)) vertices.Append(below[j]);
    } else if (cell->IsATypeOf(KEL3DSkEdgeType)) {
      AppendEdgeVertices(cell, vertices);
    }
  }
  // Neighbouring cells share vertices; each needs placing only once.
  vertices.RemoveDuplicates(nullptr);
  for (int i = 1; i <= vertices.Size(); ++i)
    if (vertices[i] && vertices[i]->IsATypeOf(KEL3DSkVertexType))
      ReplaceVertex(static_cast<KEL3DSkVertex*>(vertices[i]));
}

// Puts the vertex back on the planes of its faces, using the first three independent ones in list
// order. Fewer planes leave it some freedom, and it then goes to the nearest point that satisfies
// them.
void KEL3DSkApplySolution::ReplaceVertex(KEL3DSkVertex* iVertex) {
  if (!iVertex) {
    KELPYLNULL();
    return;
  }
  // The plane list must reflect the supports MoveFace has just switched, so it is refreshed before
  // being read.
  iVertex->UpdateSurfaces();
  KELListPtrKEL3DSkPlane planes;
  iVertex->GetPlaneList(planes);
  const double tol = GetDistanceTolerance();
  const KELMathPlane* chosen[3] = {nullptr, nullptr, nullptr};
  int count = 0;
  for (int i = 1; i <= planes.Size() && count < 3; ++i) {
    const KELMathPlane* plane = planes[i] ? planes[i]->GetMathPlane() : nullptr;
    if (!plane) {
      KELPYLNULL();
      continue;
    }
    const KELMathVector n1 = count ? KELMathVector(chosen[0]->GetNormal()) : KELMathVector();
    if (count == 0) {
      chosen[count++] = plane;
    } else if (count == 1) {
      // Parallel planes have both directions square to the first normal. With normal (0, 0, 1),
      // directions (1, 0, 0) and (0, 1, 0) give 0 and 0, so the plane adds nothing; a direction
      // (0, 0, 1) gives 1 and it is kept.
      if (std::fabs(n1 * plane->GetFirstDirection()) > tol || std::fabs(n1 * plane->GetSecondDirection()) > tol)
        chosen[count++] = plane;
    } else {
      const KELMathVector n2(chosen[1]->GetNormal()), n3(plane->GetNormal());
      // The triple product vanishes when the third normal lies in the plane of the first two, as
      // for three planes through one line, which would fix no single point.
      if (std::fabs((n1 ^ n2) * n3) > tol) chosen[count++] = plane;
    }
  }
  KELMathPoint point;
  iVertex->EvaluateGeometry(point);
  // The current point remains the answer when there is no usable plane or an intersection fails.
  KELMathPoint placed = point;
  if (count == 1) {
    placed = chosen[0]->Project(point);
  } else if (count == 2) {
    KELMathLine line;
    // For planes x = 3 and y = 4, a vertex at (0, 0, 7) goes to (3, 4, 7): its position along the
    // common line is kept.
    if (chosen[0]->Intersect(*chosen[1], line) == 1) placed = line.Project(point);
  } else if (count == 3) {
    KELMathLine line;
    double param = 0.0, u = 0.0, v = 0.0;
    // Planes two and three give a line, and plane one cuts it: with x = 3, y = 4 and z = 5 the
    // line y = 4, z = 5 is met at (3, 4, 5), wherever the vertex was.
    if (chosen[1]->Intersect(*chosen[2], line) == 1 && chosen[0]->Intersect(line, param, u, v) == 1)
      placed = line.EvalPoint(param);
  }
  iVertex->SetPoint(placed);
}

void KEL3DSkApplySolution::ExportBodies() {
  SetExportDiagnostic(KEL3DSkExported);
  KELListPtrKEL3DSkBody bodies;
  KEL3DSkToolkit::GetAllBodies(GetContainer(), bodies);
  // Needs both the operator's own switch, on by default, and the system's state; read once so that
  // all bodies are exported under the same setting.
  const unsigned char collisions = _CollisionTest && KELZEBSysUtilities::Is_CollisionInhibitor_Activated();
  // Each export first takes the cells left unused out of the container; a
  // body passed over does that much only when something may have left some
  // since (the moves before the first export, an export since).
  bool unusedLeft = true;
  ModelBodies model(GetContainer());
  for (int i = 1; i <= bodies.Size(); ++i) {
    KEL3DSkBody* body = bodies[i];
    if (!body) continue;
    if (IsUntouched(body, GetContainer(), model)) {
      if (unusedLeft) GetContainer()->RemoveUnusedCells();
      unusedLeft = false;
      continue;
    }
    // If the export leaves this start value, the diagnostic recorded so far stays.
    KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
    const unsigned char exported =
        KEL3DSkToolkit::Visualize(body, 0, GetJournalList(0), 1, 0, collisions, &diagnostic);
    unusedLeft = true;
    // Bodies passed over above are not listed as exported.
    if (exported && body) AddExportedBody(body);
    if (diagnostic != KEL3DSkNotExported && diagnostic != GetExportDiagnostic()) SetExportDiagnostic(diagnostic);
  }
  // A refused export went back to the old cells: the planes the solve made
  // for them, with their modeller planes, must not outlive it.
  if (GetExportDiagnostic() != KEL3DSkExported) GetContainer()->RemoveUnusedCells();
}
