// The walk of the propagation over the problem, the dragged apex of a fan, and the vertex,
// edge and face rules that bring the cells around the move into the problem and tie them.
#include <cmath>
#include <vector>

#include "KEL3DSkConstraintSolver.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeometry.h"
#include "ListPOfKELGeometry.h"
#include "KELMathCircle.h"
#include "KELMathPlane.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELTopSharpness.h"
#include "KELVertex.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoConstraintManager.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"

// KELCylinder and KELCone appear below just as pointers filled by GetCylinder and GetCone, so
// naming them is enough and their headers are not needed.
class KELCone;
class KELCylinder;

namespace {

// The two kinds that PropagateEdge and PropagateFace hand to
// ReplaceNonCanonicalFaceByExternalLoopOfAdjacentEdges instead of tying the face itself. A spline
// surface goes to AddReplacedFace through a test of its own, so it must not be added here.
bool IsReplaceable(KELZEBCanonicity iKind) {
  return iKind == KELZEBCanonicitySurface || iKind == KELZEBCanonicityAxialSurface;
}

// A curve other than a line or a circle that bounds a face the solver cannot hold stays out:
// whether one of the edge's faces is such a face.
bool BoundsSplineFace(const KELListPtrKELZEBGeometry& faces) {
  for (int i = 1; i <= faces.Size(); ++i)
    if (faces[i] && KELZEBGeoCellTools::GetCanonicity(faces[i]) == KELZEBCanonicitySplineSurface) return true;
  return false;
}

// Answers false for a null geometry, for one that is no vertex and for a vertex whose point is no
// KELPoint, so oPoint may be read after a true answer alone.
bool PointOf(KELZEBGeometry* iVertex, KELMathPoint& oPoint) {
  KELVertex* vertex = iVertex ? iVertex->GetPYLVertex() : nullptr;
  auto* point = vertex ? dynamic_cast<KELPoint*>(vertex->GetPoint()) : nullptr;
  return point && point->GetMathPoint(oPoint);
}

}  // namespace

void KELZEBGeoConstraintManager::PropagateOld() {
  // Shared by the whole walk: a face tied as part of one tangent patch is noted here, so it does
  // not start a patch search of its own when the walk reaches it later.
  KELListPtrKELZEBGeometry tangentHandled;
  // When the fan of a dragged apex is recognised, its ties are complete and the general rules must
  // not add theirs on top.
  if (CheckPyramid()) return;
  // The size is read at every step: what the rules bring in is walked in turn.
  for (int i = 1; i <= _GeometriesInVOR.Size(); ++i) {
    KELZEBGeometry* g = _GeometriesInVOR[i];
    if (!g) continue;
    // Locate gives a 1-based position, 0 when absent. A moved vertex or edge pulls in the vertices
    // of its faces as well; one that the rules brought in does not, which keeps the walk from
    // spreading over the whole body.
    const bool userMoved = _UserMovedCells.Locate(g, 1) != 0;
    if (g->GetPYLVertex()) {
      // In extrude mode vertices and faces stay where they are in the list and get no rule here;
      // edges are still propagated.
      if (_ExtrudeMode) continue;
      PropagateVertex(g);
      if (userMoved) AddNeighbourVertices(g);
    } else if (g->GetPYLEdge()) {
      PropagateEdge(g);
      if (userMoved) AddNeighbourVertices(g);
    } else if (g->GetPYLFace()) {
      if (_ExtrudeMode) continue;
      // A face that the move leaves in place is fixed, and of the propagation it keeps just the
      // step that joins corners whose faces are all in the problem.
      if (IsInvariantForUserTransformation(g)) {
        FixGeometry(g);
        AddMissingVerticesForFixedFaces(g);
      } else {
        // The order matters: PropagateFaceToNMVertex asks what is already in the problem, so
        // whatever PropagateFace has joined counts in its answer.
        PropagateFace(g, tangentHandled);
        PropagateFaceToNMVertex(g);
        PropagateTangentEdges(g);
      }
    }
  }
}

// Recognises a single dragged vertex whose faces are planar and each have their remaining vertices
// on one line, as the sides of a pyramid do. It answers 1 when it has made the ties itself.
// Everything is checked before the first AddCoincidence, so an answer of 0 leaves the problem as
// it was for the general walk.
unsigned char KELZEBGeoConstraintManager::CheckPyramid() {
  if (_GeometriesInVOR.Size() == 0) return 0;
  KELZEBGeometry* apex = _GeometriesInVOR[1];
  if (!apex) {
    KELPYLNULL();
    return 0;
  }
  // With a second cell in the list the drag is no longer that of an apex alone, and the general
  // rules decide.
  if (!apex->GetPYLVertex() || _GeometriesInVOR.Size() > 1) return 0;
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  if (!container) {
    KELPYLNULL();
    return 0;
  }
  const double distance = container->GetDistanceTolerance();
  const double angle = container->GetAngleTolerance();
  KELListPtrKELZEBGeometry faces, accepted, firstBase, secondBase;
  // The second argument selects the dimension of the neighbours: 0 for vertices, 1 for edges, 2
  // for faces. Elsewhere -1 is passed and the caller sorts the mixed cells by kind.
  WalkNeighbours(apex, 2, faces);
  for (int i = 1; i <= faces.Size(); ++i) {
    KELZEBGeometry* face = faces[i];
    KELMathPlane plane;
    if (!face || !KELZEBGeoIntUtilities::GetMathPlane(face, plane, nullptr)) return 0;
    KELListPtrKELZEBGeometry vertices;
    WalkNeighbours(face, 0, vertices);
    if (vertices.Size() < 3) return 0;
    // Each face keeps its own two base points: a face that gives other than two is no
    // triangle of a fan, and pairing by position would then shift onto the next face.
    KELListPtrKELZEBGeometry base;
    // In a triangle the base is whatever is not the apex. Should the apex not be among the three,
    // base gets three entries and the size test below refuses the fan.
    if (vertices.Size() == 3) {
      for (int k = 1; k <= 3; ++k)
        if (vertices[k] != apex) base.Append(vertices[k]);
    } else {
      KELMathPoint a, b;
      // A side may carry extra vertices along its base. The first two points farther apart than
      // the distance tolerance become A and B: with points at 0, 0 and 10 along the base, the
      // second is passed over and B is the one at 10, so the line through A and B has a sure
      // direction.
      for (int k = 1; k <= vertices.Size() && base.Size() < 2; ++k) {
        KELZEBGeometry* w = vertices[k];
        if (w == apex) continue;
        KELMathPoint p;
        if (!PointOf(w, p)) {
          KELPYLNULL();
          return 0;
        }
        if (base.Size() == 0) {
          a = p;
          base.Append(w);
        } else if (p.DistanceTo(a) > distance) {
          b = p;
          base.Append(w);
        }
      }
      // The remaining vertices must lie on the line through A and B, or the face could not turn
      // about it. This needs both points, hence a second pass over the same list.
      if (base.Size() == 2) {
        for (int k = 1; k <= vertices.Size(); ++k) {
          KELZEBGeometry* w = vertices[k];
          if (w == apex) continue;
          KELMathPoint p;
          if (!PointOf(w, p)) {
            KELPYLNULL();
            return 0;
          }
          KELMathVector u = p - a, v = p - b;
          // A point on A or on B is on the line.
          if (FAILED(u.Normalize()) || FAILED(v.Normalize())) continue;
          // The cross product is the sine of the angle between the two directions, so a point
          // between A and B passes as well as one beyond them. With A (0,0) and B (10,0), the
          // point (5,0) gives 0, while (5,1) gives about 0.38 and refuses the fan for a smaller
          // tolerance.
          if ((u ^ v).GetNorm() > angle) return 0;
        }
      }
    }
    if (base.Size() != 2) return 0;
    // The three lists grow together, so one index names a face and its two base points in the loop
    // that makes the ties.
    accepted.Append(face);
    firstBase.Append(base[1]);
    secondBase.Append(base[2]);
  }
  // Each face has to hold the moving apex and its two fixed base points, which leaves it free to
  // turn about its base line. Neighbouring faces share base points: a pyramid with four sides
  // makes eight FixGeometry calls on four vertices, so a repeated call must stay acceptable.
  for (int k = 1; k <= accepted.Size(); ++k) {
    AddCoincidence(apex, accepted[k]);
    AddCoincidence(accepted[k], firstBase[k]);
    AddCoincidence(accepted[k], secondBase[k]);
    FixGeometry(firstBase[k]);
    FixGeometry(secondBase[k]);
  }
  return 1;
}

// ---- vertices and edges ----

void KELZEBGeoConstraintManager::PropagateVertex(KELZEBGeometry* iVertex) {
  if (!_Solver) return KELPYLNULL();
  if (!iVertex) return;
  // GetVORGeometry is asked first so that a vertex which already has its counterpart in the
  // problem does not get a second one.
  if (!iVertex->GetPYLGeometry()) KELPYLNULL();
  else if (!GetVORGeometry(iVertex, 0)) CreateVORGeometry(iVertex);
  KELListPtrKELZEBGeometry neighbours, edges;
  WalkNeighbours(iVertex, -1, neighbours);
  // Faces are tied at once, edges are set aside, so the edges join after the vertex has been tied
  // to its faces.
  for (int i = 1; i <= neighbours.Size(); ++i) {
    KELZEBGeometry* n = neighbours[i];
    if (!n) continue;
    if (n->GetPYLFace()) AddCoincidence(iVertex, n);
    else if (n->GetPYLEdge()) edges.Append(n);
  }
  // Curved edges follow their vertex; a line is held by its vertices already.
  for (int i = 1; i <= edges.Size(); ++i) {
    KELZEBGeometry* edge = edges[i];
    const KELZEBCanonicity kind = KELZEBGeoCellTools::GetCanonicity(edge);
    if (kind == KELZEBCanonicityLine) continue;
    // A general curve is left out as soon as one of its faces is a spline surface. A circle is not
    // put to that test and joins whatever its faces are.
    if (kind == KELZEBCanonicityCurve) {
      KELListPtrKELZEBGeometry faces;
      WalkNeighbours(edge, 2, faces);
      if (BoundsSplineFace(faces)) continue;
    }
    JoinProblem(edge);
  }
}

// Ties the edge to its vertices, lets a free circle bring in its tangent edges, then treats each
// face by its canonicity. The face list is read once and serves both the circle test and the last
// loop.
void KELZEBGeoConstraintManager::PropagateEdge(KELZEBGeometry* iEdge) {
  if (!_Solver) return KELPYLNULL();
  if (!iEdge) return;
  if (!iEdge->GetPYLGeometry()) KELPYLNULL();
  else if (!GetVORGeometry(iEdge, 0)) CreateVORGeometry(iEdge);
  KELListPtrKELZEBGeometry vertices, faces;
  WalkNeighbours(iEdge, 0, vertices);
  for (int i = 1; i <= vertices.Size(); ++i) AddCoincidence(iEdge, vertices[i]);
  WalkNeighbours(iEdge, 2, faces);
  KELMathCircle circle;
  if (KELZEBGeoIntUtilities::GetMathCircle(iEdge, circle, nullptr)) {
    // A cylinder or a cone around the circle holds it; only a free circle pulls in what
    // continues it.
    bool held = false;
    for (int i = 1; i <= faces.Size() && !held; ++i) {
      KELCylinder* cylinder = nullptr;
      KELCone* cone = nullptr;
      held = faces[i] && (KELZEBGeoIntUtilities::GetCylinder(faces[i], cylinder, nullptr) ||
                          KELZEBGeoIntUtilities::GetCone(faces[i], cone));
    }
    if (!held) {
      KELListPtrKELZEBGeometry tangents;
      KELZEBGeoIntUtilities::FindTangentEdge(iEdge, tangents);
      // Tangent edges of other kinds than line and circle are passed over, so the chain does not
      // go on through general curves.
      for (int i = 1; i <= tangents.Size(); ++i) {
        const KELZEBCanonicity kind = KELZEBGeoCellTools::GetCanonicity(tangents[i]);
        if (kind == KELZEBCanonicityLine || kind == KELZEBCanonicityCircle) JoinProblem(tangents[i]);
      }
    }
  }
  // Two points of a line in a plane put the whole line in it, so a line needs no tie to a planar
  // face beyond those of its ends. A circle bounding the same face does get one.
  const bool line = KELZEBGeoCellTools::GetCanonicity(iEdge) == KELZEBCanonicityLine;
  for (int i = 1; i <= faces.Size(); ++i) {
    KELZEBGeometry* face = faces[i];
    if (!face) continue;
    const KELZEBCanonicity kind = KELZEBGeoCellTools::GetCanonicity(face);
    if (IsReplaceable(kind)) ReplaceNonCanonicalFaceByExternalLoopOfAdjacentEdges(face, nullptr);
    else if (kind == KELZEBCanonicitySplineSurface) AddReplacedFace(face, nullptr);
    else if (kind == KELZEBCanonicityPlane && line) continue;
    else AddCoincidence(iEdge, face);
  }
}

// Joins the vertices of the faces that touch a moved cell, because those faces change with it. For
// a corner of a box this visits three faces of four vertices, twelve visits for seven different
// vertices, so JoinProblem has to cope with a cell that is already in.
void KELZEBGeoConstraintManager::AddNeighbourVertices(KELZEBGeometry* iCell) {
  if (!_Solver) return KELPYLNULL();
  if (!iCell) return;
  KELListPtrKELZEBGeometry faces;
  WalkNeighbours(iCell, 2, faces);
  for (int i = 1; i <= faces.Size(); ++i) {
    // A face the move leaves in place brings in no vertices here; PropagateOld fixes it when the
    // walk reaches it.
    if (!faces[i] || IsInvariantForUserTransformation(faces[i])) continue;
    KELListPtrKELZEBGeometry around;
    WalkNeighbours(faces[i], -1, around);
    for (int k = 1; k <= around.Size(); ++k)
      if (around[k] && around[k]->GetPYLVertex()) JoinProblem(around[k]);
  }
}

// ---- faces ----

void KELZEBGeoConstraintManager::PropagateFace(KELZEBGeometry* iFace, KELListPtrKELZEBGeometry& ioTangentHandled) {
  if (!_Solver) return KELPYLNULL();
  if (!iFace) return;
  const KELZEBCanonicity kind = KELZEBGeoCellTools::GetCanonicity(iFace);
  // The replacement stands for the face, so neither the tangent patch nor the neighbours below are
  // handled for it; the spline case on the next line ends the same way.
  if (IsReplaceable(kind)) return ReplaceNonCanonicalFaceByExternalLoopOfAdjacentEdges(iFace, nullptr);
  if (kind == KELZEBCanonicitySplineSurface) return AddReplacedFace(iFace, nullptr);

  // A face touching a moved cell does not search for a patch, and neither does one already tied as
  // part of a patch.
  if (!IsFaceAdjacentToUserMovedCell(iFace) && !ioTangentHandled.Locate(iFace, 1)) {
    auto* configuration = new KELSoftwareConfiguration();
    KELTopData topData(configuration, nullptr);
    KELListPtrKELZEBGeometry patch, notTangent, visited;
    KELZEBGeoIntUtilities::GetTangentFaces(
        topData, iFace, patch, notTangent, visited, true,
        [this](KELZEBGeometry* iCell, int iDimension, KELListPtrKELZEBGeometry& oCells) {
          WalkNeighbours(iCell, iDimension, oCells);
        });
    configuration->Release();
    // The loop below starts at 2 and counts on the first entry of patch being iFace itself, so a
    // patch of one has nothing to tie.
    if (patch.Size() > 1) {
      ioTangentHandled.Append(iFace);
      KELListPtrKELZEBGeometry faceVertices;
      WalkNeighbours(iFace, 0, faceVertices);
      KELZEBGeoContainer* container = GetZEBGeoContainer();
      const double angle = container ? container->GetAngleTolerance() : 0.0;
      for (int i = 2; i <= patch.Size(); ++i) {
        KELZEBGeometry* other = patch[i];
        if (!other) continue;
        if (IsFaceAdjacentToUserMovedCell(other)) {
          KELFace* a = iFace->GetPYLFace();
          KELFace* b = other->GetPYLFace();
          // A face that folds with a face the move drags is left to fold.
          if (!a || !b || KELZEBGeoIntUtilities::IsFoldable(a, b, angle)) continue;
        }
        KELListPtrKELZEBGeometry otherVertices, common;
        WalkNeighbours(other, 0, otherVertices);
        // Patch faces that share no vertex with iFace are neither tied nor noted. In a strip A, B,
        // C of tangent faces away from the move, A ties B and skips C; when the walk comes to C,
        // it finds its own patch and ties B in turn.
        KELListPtrKELZEBGeometry::Intersection(faceVertices, otherVertices, common);
        if (common.Size() == 0) continue;
        AddCoincidence(iFace, other);
        ioTangentHandled.Append(other);
      }
    }
  }

  KELListPtrKELZEBGeometry neighbours;
  WalkNeighbours(iFace, -1, neighbours);
  for (int i = 1; i <= neighbours.Size(); ++i) {
    KELZEBGeometry* n = neighbours[i];
    if (!n) continue;
    if (n->GetPYLEdge()) {
      // The line is held in the plane through its end vertices, as in PropagateEdge.
      if (kind == KELZEBCanonicityPlane && KELZEBGeoCellTools::GetCanonicity(n) == KELZEBCanonicityLine) continue;
      JoinProblem(n);
    } else if (n->GetPYLVertex()) {
      // The corner itself is decided by PropagateFaceToNMVertex; its curved edges join.
      KELListPtrKELZEBGeometry around;
      // These edges meet the face at a corner and need not bound it; they pass the same filter as
      // in PropagateVertex, so both routes let in the same curves.
      WalkNeighbours(n, -1, around);
      for (int k = 1; k <= around.Size(); ++k) {
        KELZEBGeometry* edge = around[k];
        if (!edge || !edge->GetPYLEdge()) continue;
        const KELZEBCanonicity edgeKind = KELZEBGeoCellTools::GetCanonicity(edge);
        if (edgeKind == KELZEBCanonicityLine) continue;
        if (edgeKind == KELZEBCanonicityCurve) {
          KELListPtrKELZEBGeometry faces;
          WalkNeighbours(edge, 2, faces);
          if (BoundsSplineFace(faces)) continue;
        }
        JoinProblem(edge);
      }
    }
  }
}

// Decides for each corner of the face that is not yet in the problem whether it needs a place of
// its own or can be left to the planes that meet there.
void KELZEBGeoConstraintManager::PropagateFaceToNMVertex(KELZEBGeometry* iFace) {
  if (!_Solver) return KELPYLNULL();
  if (!iFace) return;
  const bool userMoved = _UserMovedCells.Locate(iFace, 1) != 0;
  // Near the move the answer from the normals is enough; farther away MustPropagateVertex also
  // wants four different planes before it says yes.
  const unsigned char nearMove = userMoved || IsFaceAdjacentToUserMovedCell(iFace) ? 1 : 0;
  KELListPtrKELZEBGeometry vertices;
  WalkNeighbours(iFace, 0, vertices);
  vertices.RemoveDuplicates(nullptr);
  for (int i = 1; i <= vertices.Size(); ++i) {
    KELZEBGeometry* v = vertices[i];
    if (!v || IsInProblem(v) || !MustPropagateVertex(v, nearMove)) continue;
    JoinProblem(v);
    // Just a moved face goes further: the other faces around the joined corner bring in the
    // vertices of their first loop, except those that are moved themselves or that the move leaves
    // in place.
    if (!userMoved) continue;
    KELListPtrKELZEBGeometry faces;
    WalkNeighbours(v, 2, faces);
    for (int k = 1; k <= faces.Size(); ++k) {
      KELZEBGeometry* other = faces[k];
      if (!other || _UserMovedCells.Locate(other, 1) || IsInvariantForUserTransformation(other)) continue;
      AddExternalLoopVerticesOfAdjacentFace(other);
    }
  }
}

unsigned char KELZEBGeoConstraintManager::MustPropagateVertex(KELZEBGeometry* iVertex, unsigned char iNearMove) {
  if (!iVertex) return 0;
  KELListPtrKELZEBGeometry faces;
  WalkNeighbours(iVertex, 2, faces);
  // With fewer than two faces this shortcut is not taken and the normals decide.
  if (faces.Size() >= 2) {
    // Every face around it already in the problem: the corner follows them.
    bool all = true;
    for (int i = 1; i <= faces.Size() && all; ++i) {
      KELZEBGeometry* face = faces[i];
      if (face && !face->GetPYLGeometry()) KELPYLNULL();
      all = face && face->GetPYLGeometry() && GetVORGeometry(face, 0);
    }
    if (all) return 1;
  }
  unsigned char answer = MustPropagateVertex(iVertex, faces);
  // Away from the move a yes has to be confirmed. A corner of three faces, one of them a cylinder,
  // gets 1 from the normals and then 0 here, since three faces cannot give four planes.
  if (!iNearMove && answer) answer = MustPropagateVertexFromNonAdjacentFace(iVertex, faces);
  return answer;
}

// Answers 0 when the corner follows well enough from its planes, and 1 when it needs a place of
// its own: more than three faces, a face that is not planar, or normals too close to each other or
// to one common plane.
unsigned char KELZEBGeoConstraintManager::MustPropagateVertex(KELZEBGeometry* iVertex,
                                                              KELListPtrKELZEBGeometry& iFaces) {
  if (!iVertex) return 0;
  const int n = iFaces.Size();
  if (n > 3) return 1;
  KELMathVector normals[3];
  for (int i = 1; i <= n; ++i) {
    if (!iFaces[i]) continue;  // a zero normal
    KELMathPlane plane;
    if (!KELZEBGeoIntUtilities::GetMathPlane(iFaces[i], plane, nullptr)) return 1;
    normals[i - 1] = plane.GetNormal();
    if (FAILED(normals[i - 1].Normalize())) normals[i - 1] = KELMathVector(0, 0, 0);
  }
  // The cosine of 30 degrees. Normals 20 degrees apart give 0.94 and count as nearly parallel,
  // normals 45 degrees apart give 0.71 and do not; the absolute value treats opposite normals
  // alike.
  const double nearlyParallel = std::sqrt(3.0) / 2.0;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (std::fabs(normals[i] * normals[j]) > nearlyParallel) return 1;
  if (n < 3) return 0;
  KELMathVector c = normals[0] ^ normals[1];
  // A missing face leaves the corner undetermined, never a NaN.
  if (FAILED(c.Normalize())) return 1;
  // The vector c runs along the line where the first two planes meet, and the third must cut it
  // steeply, with its normal within 60 degrees of c. A box corner gives 1 and answers 0. With the
  // first two normals along x and y, a third leaning 70 degrees from z midway between them passes
  // the pair test at 0.66 but gives 0.34 here, so the corner is joined.
  return std::fabs(normals[2] * c) < 0.5 ? 1 : 0;
}

// Counts the different planes around the corner, since several faces may lie on one plane. Five
// faces of which two are coplanar give four planes and answer 1; four faces of which two are
// coplanar give three and answer 0.
unsigned char KELZEBGeoConstraintManager::MustPropagateVertexFromNonAdjacentFace(KELZEBGeometry* iVertex,
                                                                                 KELListPtrKELZEBGeometry& iFaces) {
  (void)iVertex;
  if (iFaces.Size() < 4) return 0;
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  std::vector<KELMathPlane> planes;
  planes.reserve(iFaces.Size());
  KELListPtrKELGeometry surfaces;
  for (int i = 1; i <= iFaces.Size(); ++i) {
    KELZEBGeometry* face = iFaces[i];
    if (!face) continue;
    KELFace* pylFace = face->GetPYLFace();
    if (!pylFace) {
      KELPYLNULL();
      return 0;
    }
    KELMathPlane plane;
    KELPlane* surface = nullptr;
    // A face that is not planar does not count and does not refuse the corner either.
    if (!KELZEBGeoIntUtilities::GetMathPlane(pylFace, plane, &surface, nullptr)) continue;
    if (!surface) {
      KELPYLNULL();
      return 0;
    }
    KELGeometry* asGeometry = surface;
    // Faces on the same surface object are dropped by pointer; LocateEquivalent then drops planes
    // that are equal but belong to different surfaces, 0 meaning none was found.
    if (surfaces.Locate(asGeometry, 1)) continue;
    surfaces.Append(asGeometry);
    if (KELZEBGeoIntUtilities::LocateEquivalent(plane, static_cast<int>(planes.size()), planes.data(), container) == 0)
      planes.push_back(plane);
  }
  return planes.size() >= 4 ? 1 : 0;
}

// Keeps a straight border edge in line with the edge it smoothly continues, when that second edge
// is shared with a moved face. Without the tie the two could break apart at their common end.
void KELZEBGeoConstraintManager::PropagateTangentEdges(KELZEBGeometry* iFace) {
  if (!iFace || !_Solver) return KELPYLNULL();
  // Filled at the first call and reused for the following faces. Once it has entries, a change of
  // _UserMovedCells is not seen, so whoever changes the moved cells must empty this list too.
  if (_UserMovedFaceEdges.Size() == 0) {
    for (int i = 1; i <= _UserMovedCells.Size(); ++i) {
      KELZEBGeometry* cell = _UserMovedCells[i];
      if (!cell || !cell->GetPYLFace()) continue;
      KELListPtrKELZEBGeometry edges;
      WalkNeighbours(cell, 1, edges);
      _UserMovedFaceEdges.Append(edges);
    }
    _UserMovedFaceEdges.RemoveDuplicates(nullptr);
  }
  if (!iFace->GetPYLFace() || _UserMovedCells.Locate(iFace, 1)) return;
  KELListPtrKELZEBGeometry edges, shared;
  WalkNeighbours(iFace, 1, edges);
  KELListPtrKELZEBGeometry::Intersection(_UserMovedFaceEdges, edges, shared);
  if (shared.Size() == 0) return;
  for (int i = 1; i <= edges.Size(); ++i) {
    KELZEBGeometry* e = edges[i];
    if (!e || KELZEBGeoCellTools::GetCanonicity(e) != KELZEBCanonicityLine) continue;
    KELListPtrKELZEBGeometry faces;
    WalkNeighbours(e, 2, faces);
    faces.RemoveDuplicates(nullptr);
    // One single face means a border edge. The duplicates are removed first so that an edge listed
    // twice under the same face still counts as one.
    if (faces.Size() != 1) continue;
    KELListPtrKELZEBGeometry ends;
    WalkNeighbours(e, 0, ends);
    for (int k = 1; k <= shared.Size(); ++k) {
      KELZEBGeometry* x = shared[k];
      if (!x || x == e || KELZEBGeoCellTools::GetCanonicity(x) != KELZEBCanonicityLine) continue;
      KELListPtrKELZEBGeometry xEnds, common;
      WalkNeighbours(x, 0, xEnds);
      KELListPtrKELZEBGeometry::Intersection(ends, xEnds, common);
      common.RemoveDuplicates(nullptr);
      // The edges must meet at exactly one vertex, where the sharpness is then measured. A border
      // line from (5,0) to (9,0) and a shared line from (0,0) to (5,0) meet at (5,0) and are
      // smooth there, so they are tied; at a right angle they are not.
      if (common.Size() != 1) continue;
      short sharpness = 0;
      KELZEBGeoIntUtilities::EvalSharpness(common[1], e, x, sharpness, nullptr);
      if (sharpness != KELSharpnessSmooth) continue;
      JoinProblem(e);
      AddCoincidence(e, x);
    }
  }
}

void KELZEBGeoConstraintManager::AddExternalLoopVerticesOfAdjacentFace(KELZEBGeometry* iFace) {
  if (!iFace || !_Solver) return KELPYLNULL();
  KELFace* face = iFace->GetPYLFace();
  if (!face || face->GetNbLoops() == 0) return;
  // Loop 1 is the one that is read, so vertices on further loops, such as those of holes, are not
  // brought in.
  KELDomain* loop = face->GetLoop(1);
  if (!loop || loop->GetDimension() != 1) return;
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  for (int i = 1; i <= loop->GetNbCells(); ++i) {
    auto* edge = dynamic_cast<KELEdge*>(loop->GetCell(i));
    if (!edge) continue;
    // Consecutive edges share a vertex, so a rectangle makes eight JoinProblem calls for four
    // vertices. An edge without end vertices adds nothing.
    for (KELVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()}) {
      if (!vertex) continue;
      KELZEBGeometry* geometry = KELZEBGeoIntUtilities::FindZEBGeometry(container, vertex, nullptr);
      if (!geometry) {
        KELPYLNULL();
        continue;
      }
      JoinProblem(geometry);
    }
  }
}

// The same rule as the first step of MustPropagateVertex, at least two faces and all of them in
// the problem, but with no look at the normals afterwards: a fixed face does not pull in corners
// for any other reason.
void KELZEBGeoConstraintManager::AddMissingVerticesForFixedFaces(KELZEBGeometry* iFace) {
  if (!iFace) return;
  KELListPtrKELZEBGeometry vertices;
  WalkNeighbours(iFace, 0, vertices);
  for (int i = 1; i <= vertices.Size(); ++i) {
    KELZEBGeometry* v = vertices[i];
    if (!v || IsInProblem(v)) continue;
    KELListPtrKELZEBGeometry faces;
    WalkNeighbours(v, 2, faces);
    if (faces.Size() < 2) continue;
    bool all = true;
    for (int k = 1; k <= faces.Size() && all; ++k)
      all = faces[k] && faces[k]->GetPYLGeometry() && GetVORGeometry(faces[k], 0);
    if (all) JoinProblem(v);
  }
}
