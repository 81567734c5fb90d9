// The propagation's shared rules: whether the user's move leaves a cell in place, whether a
// face touches the moved cells, the coincidences and tangencies that tie two cells, and the
// widening of the moved rigid set by smooth boundaries and sharp corners.
#include <cmath>

#include "KEL3DSkConstraintSolver.h"
#include "KEL3DSkUtilities.h"
#include "KEL3DSkVORCoincidence.h"
#include "KEL3DSkVORCurve.h"
#include "KEL3DSkVORRigidSet.h"
#include "KEL3DSkVORTangency.h"
#include "KELCone.h"
#include "KELCrvParam.h"
#include "KELCurve.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELMath3x3Matrix.h"
#include "KELMathAxis.h"
#include "KELMathLine.h"
#include "KELMathPlane.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELSharpness.h"
#include "KELSoftwareConfiguration.h"
#include "KELTolerance.h"
#include "KELTopData.h"
#include "KELTorus.h"
#include "KELVertex.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoConstraintManager.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoVORConcentricity.h"
#include "KELZEBGeometry.h"

namespace {

// The sine of half a degree: the bound on cross products of unit vectors.
constexpr double KELHalfDegreeSine = 0.0087265355;
// Its square, for squared cross products.
constexpr double KELHalfDegreeSineSquare = 7.615242183276025e-05;

// Spline surfaces are left out on purpose of this test: AddCoincidence treats them in a branch of
// their own.
bool IsReplaceable(KELZEBCanonicity iKind) {
  return iKind == KELZEBCanonicitySurface || iKind == KELZEBCanonicityAxialSurface;
}

bool Contains(const KELListPtrKELZEBGeometry& iList, KELZEBGeometry* iGeometry) {
  return iList.Locate(iGeometry, 1) != 0;
}

// The circle an edge lies on, or false.
bool EdgeCircle(KELZEBGeometry* iEdge, double& oRadius, KELMathPoint& oCentre, KELMathVector& oNormal) {
  // The result is true only with a unit normal, so callers can read the length of a cross product
  // with it as a sine. On false the outputs may be partly written and must not be used.
  KELEdge* edge = iEdge ? iEdge->GetPYLEdge() : nullptr;
  if (!edge) return false;
  auto* curve = dynamic_cast<KELCurve*>(edge->GetCurve());
  if (!curve) {
    KELPYLNULL();
    return false;
  }
  double cx = 0, cy = 0, cz = 0, nx = 0, ny = 0, nz = 0;
  if (!KEL3DSkUtilities::IsCircle(curve, oRadius, cx, cy, cz, nx, ny, nz, nullptr, nullptr)) return false;
  oCentre = KELMathPoint(cx, cy, cz);
  oNormal = KELMathVector(nx, ny, nz);
  return SUCCEEDED(oNormal.Normalize());
}

// False covers a null geometry, one that is not a vertex, and a vertex whose point cannot be read,
// so callers need no tests of their own.
bool VertexPoint(KELZEBGeometry* iVertex, KELMathPoint& oPoint) {
  KELVertex* vertex = iVertex ? iVertex->GetPYLVertex() : nullptr;
  auto* point = vertex ? dynamic_cast<KELPoint*>(vertex->GetPoint()) : nullptr;
  return point && point->GetMathPoint(oPoint);
}

}  // namespace

// The leaf is given the single user transformation as a matrix and a vector. Whether there is a
// user move at all is not checked here; the callers test _HasUserTransfo first.
void KELZEBGeoConstraintManager::FollowUser(KELCSGeometryLeaf* iLeaf) {
  if (!_Solver || !iLeaf) return KELPYLNULL();
  double matrix[3][3];
  double vector[3];
  KEL3DSkUtilities::ReadTransformation(_UserTransfo, matrix, vector);
  _Solver->SetDynamicMove(iLeaf, matrix, vector);
}

// ---- invariance and adjacency ----

unsigned char KELZEBGeoConstraintManager::IsInvariantForUserTransformation(KELZEBGeometry* iCell) {
  if (!_Solver || !iCell) {
    KELPYLNULL();
    return 0;
  }
  // With several transformations there is no single direction to test against, so no cell is
  // declared in place.
  if (_MultipleUserTransfo) return 0;
  // An identity that comes with a delta is still a change, of a size and not of a position, and so
  // does not count as no move.
  if (_UserTransfo.IsIdentity() && _DeltaParameters.Size() == 0) return 1;
  // With constraints in the model the faces are propagated, never fixed.
  if (_NbModelConstraints != 0 || !_HasUserTransfo) return 0;

  if (_ParametricMove) {
    if (Contains(_UserMovedCells, iCell)) return 0;
    // The faces around the cell are reached through its edges. One cylinder among them is enough
    // to say that the cell may move.
    KELListPtrKELZEBGeometry edges, faces;
    KELZEBGeoIntUtilities::GetNeighbours(iCell, 1, edges, false, false, 1);
    KELZEBGeoIntUtilities::GetNeighbours(edges, 2, faces, false, false, 1);
    for (int i = 1; i <= faces.Size(); ++i)
      if (KELZEBGeoCellTools::GetCanonicity(faces[i]) == KELZEBCanonicityCylinder) return 0;
    KELMathPlane plane;
    if (!KELZEBGeoIntUtilities::GetMathPlane(iCell, plane, nullptr)) return 0;
    KELMathVector normal = plane.GetNormal();
    if (FAILED(normal.Normalize())) return 0;
    const KELMathVector axis(_AxisDirection[0], _AxisDirection[1], _AxisDirection[2]);
    // For unit vectors the length of the cross product is the sine of the angle between them,
    // whichever way each points. A normal 0.3 degrees off the axis gives about 0.0052 and the
    // plane stays in place; 1 degree gives about 0.0175 and it does not.
    return (normal ^ axis).GetNorm() < KELHalfDegreeSine ? 1 : 0;
  }

  KELZEBGeoContainer* container = GetZEBGeoContainer();
  if (!container) {
    KELPYLNULL();
    return 0;
  }
  // From here t is the direction of the move: the translation vector, or the axis direction once a
  // rotation is recognised. The origin matters for rotations alone.
  KELMathVector t = _UserTransfo.GetVector();
  KELMathPoint origin(0, 0, 0);
  double angle = 0.0;
  KELMathLine axisLine;
  const bool rotation = _UserTransfo.IsRotation(GetToleranceObject().GetResolution(), angle, axisLine);
  if (rotation) {
    t = axisLine.GetDirection();
    origin = axisLine.GetOrigin();
  } else if (!_UserTransfo.GetMatrix().IsIdentity(container->GetAngleTolerance())) {
    // A screw or a reflection turns what it moves: nothing is left in place.
    return 0;
  }
  // Written as a negated comparison, the test also turns away a length that is not a number. It
  // has to come before the normalisation, which needs a real direction.
  if (!(t.GetNorm() > GetEpsgForLengthTest())) return 0;
  if (FAILED(t.Normalize())) return 0;
  if (Contains(_UserMovedCells, iCell)) return 0;

  KELMathPlane plane;
  if (KELZEBGeoIntUtilities::GetMathPlane(iCell, plane, nullptr)) {
    KELMathVector normal = plane.GetNormal();
    if (FAILED(normal.Normalize())) return 0;
    // A plane square to the rotation axis turns within itself. For a rotation about z, the plane z
    // = 0 gives a cross product of 0 and stays, while x = 0 gives 1 and does not.
    if (rotation) return (t ^ normal).GetNorm() < KELHalfDegreeSine ? 1 : 0;
    // A plane that contains the direction of translation slides within itself. The product with
    // the normal is then near 0: for a move along x, the plane z = 0 gives 0 and stays, while x =
    // 0 gives 1 and moves.
    return std::fabs(normal * t) < KELHalfDegreeSine ? 1 : 0;
  }
  // An axis or a centre on the rotation axis: compared as a distance, with the model's
  // distance tolerance.
  const double distance = container->GetDistanceTolerance();
  const KELZEBCanonicity kind = KELZEBGeoCellTools::GetCanonicity(iCell);
  if (rotation) {
    KELMathPoint point;
    if (kind == KELZEBCanonicityCylinder || kind == KELZEBCanonicityCone || kind == KELZEBCanonicityTorus) {
      KELMathVector direction;
      if (!KELZEBGeoCellTools::GetAxis(iCell, point, direction) || FAILED(direction.Normalize())) return 0;
      // Two conditions are needed: the axes are parallel, and they coincide. As t is a unit
      // vector, the second cross product has the distance from the point to the rotation axis as
      // its length. With the axis along z through the origin, the point (3, 4, 10) gives 5 and (0,
      // 0, 10) gives 0.
      return (direction ^ t).GetNorm() < KELHalfDegreeSine && ((point - origin) ^ t).GetNorm() < distance ? 1 : 0;
    }
    // A sphere has no direction to compare: it is enough that its centre lies on the rotation
    // axis.
    if (kind == KELZEBCanonicitySphere) {
      if (!KELZEBGeoCellTools::GetOrigin(iCell, point)) return 0;
      return ((point - origin) ^ t).GetNorm() < distance ? 1 : 0;
    }
    return 0;
  }
  KELFace* face = iCell->GetPYLFace();
  if (!face) return 0;
  if (!face->GetSurface()) {
    KELPYLNULL();
    return 0;
  }
  // Among the faces that are not planes, a cylinder alone can slide along itself under a
  // translation.
  if (kind != KELZEBCanonicityCylinder) return 0;
  KELMathPoint point;
  KELMathVector direction;
  if (!KELZEBGeoCellTools::GetAxis(iCell, point, direction) || FAILED(direction.Normalize())) return 0;
  // The position of the axis plays no part here, because a cylinder moved along its own direction
  // falls back on itself wherever it stands.
  return (direction ^ t).GetNorm() < KELHalfDegreeSine ? 1 : 0;
}

// A face that is itself moved does not count as adjacent. The neighbours are gathered on the first
// question and reused until SetUserMovedCells empties the lists.
unsigned char KELZEBGeoConstraintManager::IsFaceAdjacentToUserMovedCell(KELZEBGeometry* iFace) {
  if (!iFace) {
    KELPYLNULL();
    return 0;
  }
  if (Contains(_UserMovedCells, iFace)) return 0;
  // Three empty lists mean not yet filled. Moved cells with no neighbours at all look the same, so
  // for them the search runs again at each call.
  if (_NeighbourFaces.Size() == 0 && _NeighbourEdges.Size() == 0 && _NeighbourVertices.Size() == 0) {
    ++_NeighbourCacheFills;
    KELListPtrKELZEBGeometry neighbours;
    KELZEBGeoIntUtilities::GetNeighbours(_UserMovedCells, -1, neighbours, true, false, 1);
    for (int i = 1; i <= neighbours.Size(); ++i) {
      KELZEBGeometry* neighbour = neighbours[i];
      if (!neighbour) {
        KELPYLNULL();
        return 0;
      }
      if (neighbour->GetPYLFace()) _NeighbourFaces.Append(neighbour);
      else if (neighbour->GetPYLEdge()) _NeighbourEdges.Append(neighbour);
      else if (neighbour->GetPYLVertex()) _NeighbourVertices.Append(neighbour);
    }
  }
  return Contains(_NeighbourFaces, iFace) ? 1 : 0;
}

// ---- coincidence and tangency ----

void KELZEBGeoConstraintManager::AddCoincidence(KELZEBGeometry* iA, KELZEBGeometry* iB) {
  if (!_Solver) return KELPYLNULL();
  if (!iA || !iB) return;
  KELZEBGeometry* representative = nullptr;
  // A replaced face is represented by edges held in a rigid set, so no constraint is posed on the
  // face itself.
  if (IsReplacedFace(iA, representative) || IsReplacedFace(iB, representative)) return;
  const KELZEBCanonicity kindA = KELZEBGeoCellTools::GetCanonicity(iA);
  const KELZEBCanonicity kindB = KELZEBGeoCellTools::GetCanonicity(iB);
  if (IsReplaceable(kindA)) {
    // Such a face is replaced before it could be a rule's first cell.
    KELPYLOutput::GetOut() << "KELZEBGeoConstraintManager::AddCoincidence: first cell is a non-canonical face"
                           << std::endl;
    return KELPYLNULL();
  }
  // A spline surface is just marked as replaced, with no representative. None of its edges joins a
  // rigid set, and later calls stop at the test above.
  if (kindB == KELZEBCanonicitySplineSurface) return AddReplacedFace(iB, nullptr);
  // With no set given, the replacement makes a new rigid set for the loop edges it finds.
  if (IsReplaceable(kindB)) return ReplaceNonCanonicalFaceByExternalLoopOfAdjacentEdges(iB, nullptr);

  KELCSGeometryLeaf* leafA = GetVORGeometry(iA, 1);
  KELCSGeometryLeaf* leafB = GetVORGeometry(iB, 1);
  // A constraint on a missing leaf poses nothing: none is made.
  if (!leafA || !leafB) return KELPYLNULL();

  // Without a container the tolerances are 0. The strict comparisons below then fail, and none of
  // the special cases is chosen.
  const double distance = GetZEBGeoContainer() ? GetZEBGeoContainer()->GetDistanceTolerance() : 0.0;
  const double angular = GetZEBGeoContainer() ? GetZEBGeoContainer()->GetAngleTolerance() : 0.0;
  KELZEBGeometry* special = nullptr;  // the cone, torus or sphere cell of the path
  KELZEBGeometry* other = nullptr;
  KELZEBCanonicity path = KELZEBCanonicityNone;
  const bool deltas = _DeltaParameters.Size() > 0;
  // Order decides when both cells qualify. Cones and torus faces come before spheres, and iA
  // before iB: a moved sphere against a cone takes the cone's path. A sphere counts only if the
  // user moved it and gave a delta, since otherwise its radius is not being changed.
  if (kindA == KELZEBCanonicityCone || kindA == KELZEBCanonicityTorus) {
    path = kindA;
    special = iA;
    other = iB;
  } else if (kindB == KELZEBCanonicityCone || kindB == KELZEBCanonicityTorus) {
    path = kindB;
    special = iB;
    other = iA;
  } else if (kindA == KELZEBCanonicitySphere && deltas && Contains(_UserMovedCells, iA)) {
    path = kindA;
    special = iA;
    other = iB;
  } else if (kindB == KELZEBCanonicitySphere && deltas && Contains(_UserMovedCells, iB)) {
    path = kindB;
    special = iB;
    other = iA;
  }

  KELVORTorusOrientation orientation = KELVORTorusOrientationUnset;
  KELCSGeometryLeaf* sizedCircle = nullptr;
  double circleValue = 0.0;
  if (path == KELZEBCanonicityCone && other->GetPYLVertex()) {
    KELCone* cone = nullptr;
    KELMathPoint point;
    if (!KELZEBGeoIntUtilities::GetCone(special, cone) || !cone) {
      // Squared values are compared, so the tolerance is squared too. With a tolerance of 0.001, a
      // vertex 0.0005 from the apex gives 0.00000025 against 0.000001 and is taken as the apex.
      KELPYLNULL();
    } else if (VertexPoint(other, point) && point.SquareDistanceTo(cone->GetApex()) < distance * distance) {
      // A vertex at the apex is held on the cone's apex, not on its surface.
      KELCSGeometryLeaf* vertexLeaf = JoinProblem(other);
      KELCSGeometryLeaf* coneLeaf = JoinProblem(special);
      if (!vertexLeaf || !coneLeaf) return KELPYLNULL();
      auto* concentricity = new KELZEBGeoVORConcentricity();
      _VORConstraints.Append(static_cast<KELCSGeomConstraint*>(concentricity));
      // The cone is passed first whichever way round the cells came in. The return that follows
      // keeps the ordinary coincidence from being added on top.
      _Solver->AddConstraint(concentricity, coneLeaf, vertexLeaf, nullptr);
      return;
    }
  } else if (path == KELZEBCanonicityTorus && other->GetPYLEdge()) {
    double radius = 0.0;
    KELMathPoint centre;
    KELMathVector normal;
    KELTorus* torus = nullptr;
    if (EdgeCircle(other, radius, centre, normal)) {
      if (!KELZEBGeoIntUtilities::GetTorus(special, torus) || !torus) {
        KELPYLNULL();
      } else {
        const KELMathVector axis = torus->GetAxis().GetThirdDirection();
        // A circle whose normal follows the torus axis runs around that axis; any other is taken
        // as a section of the tube. For a torus about z, a circle with normal z gives 0 and is
        // parallel, and one with normal x gives 1 and is a tube circle.
        orientation = (axis ^ normal).GetNorm() < angular ? KELVORTorusOrientationParallel : KELVORTorusOrientationTube;
      }
    }
  } else if (path == KELZEBCanonicitySphere && other->GetPYLEdge()) {
    double radius = 0.0, sphereRadius = 0.0;
    KELMathPoint centre, sphereCentre;
    KELMathVector normal;
    // The edge is a great circle when its centre is the sphere's centre and the two radii agree,
    // both within the distance tolerance. A smaller circle on the sphere fails the radius test and
    // gets no new size.
    if (EdgeCircle(other, radius, centre, normal) && KELZEBGeoCellTools::GetOrigin(special, sphereCentre) &&
        KELZEBGeoCellTools::GetRadius(special, sphereRadius) && centre.DistanceTo(sphereCentre) < distance &&
        std::fabs(sphereRadius - radius) < distance) {
      // A great circle follows the sphere's new radius.
      sizedCircle = other == iA ? leafA : leafB;
      // A circle of radius 10 with a first delta of 2 is sent to the solver with 12. The list
      // cannot be empty here, because the sphere path is chosen only when there are deltas.
      circleValue = radius + _DeltaParameters[1];
    }
  }

  // Only iB is joined here. The caller must have iA in the problem already, and iB has to be there
  // before the constraint that refers to it is added.
  JoinProblem(iB);
  auto* coincidence = new KEL3DSkVORCoincidence();
  if (orientation != KELVORTorusOrientationUnset) coincidence->SetCircleTorusOrientation(orientation);
  if (sizedCircle) _Solver->SetDynamicMove(sizedCircle, circleValue, 0.0);
  KELZEBGeometry* vertex = nullptr;
  KELZEBGeometry* edge = nullptr;
  if (iA->GetPYLVertex() && iB->GetPYLEdge()) {
    vertex = iA;
    edge = iB;
  } else if (iB->GetPYLVertex() && iA->GetPYLEdge()) {
    vertex = iB;
    edge = iA;
  }
  // When the pair is not a vertex and an edge, edge is null and this falls back to leafB. The
  // value is then unused, as the next test asks for the edge first.
  KELCSGeometryLeaf* edgeLeaf = edge == iA ? leafA : leafB;
  if (edge && edgeLeaf->GetType() == KELVORCurveType) {
    // On a general curve the solver starts from the vertex's parameter.
    KELCurve* curve = static_cast<KEL3DSkVORCurve*>(edgeLeaf)->GetPYLCurve();
    KELEdge* pylEdge = edge->GetPYLEdge();
    KELVertex* pylVertex = vertex->GetPYLVertex();
    KELMathPoint point;
    if (!curve) {
      KELPYLNULL();
    } else if (pylVertex == pylEdge->GetStartVertex()) {
      coincidence->UpdateHelpParameter(edgeLeaf, pylEdge->GetStartParam());
    } else if (pylVertex == pylEdge->GetEndVertex()) {
      coincidence->UpdateHelpParameter(edgeLeaf, pylEdge->GetEndParam());
    } else if (!VertexPoint(vertex, point)) {
      KELPYLNULL();
    } else {
      KELCrvParam param;
      if (curve->Project(point, param)) coincidence->UpdateHelpParameter(edgeLeaf, param.GetParam());
    }
  }
  _Solver->AddConstraint(coincidence, leafA, leafB, nullptr);
  _VORConstraints.Append(static_cast<KELCSGeomConstraint*>(coincidence));
}

// As in AddCoincidence, iA must already be in the problem and iB is joined here. No face is
// replaced from this method: one that has no leaf ends the call with a report. The help point is
// optional, and the same point is given to both leaves.
void KELZEBGeoConstraintManager::AddTangency(KELZEBGeometry* iA, KELZEBGeometry* iB, double* iHelpPoint) {
  if (!_Solver) return KELPYLNULL();
  if (!iA || !iB) return;
  KELZEBGeometry* representative = nullptr;
  if (IsReplacedFace(iA, representative) || IsReplacedFace(iB, representative)) return;
  KELCSGeometryLeaf* leafA = GetVORGeometry(iA, 1);
  KELCSGeometryLeaf* leafB = GetVORGeometry(iB, 1);
  if (!leafA || !leafB) return KELPYLNULL();
  auto* tangency = new KEL3DSkVORTangency();
  JoinProblem(iB);
  if (iHelpPoint) {
    tangency->UpdateHelpPoint(leafA, iHelpPoint);
    tangency->UpdateHelpPoint(leafB, iHelpPoint);
  }
  _Solver->AddConstraint(tangency, leafA, leafB, nullptr);
  _VORConstraints.Append(static_cast<KELCSGeomConstraint*>(tangency));
}

// ---- widening of the moved rigid set ----

void KELZEBGeoConstraintManager::AddSmoothBoundariesToMovedRS() {
  if (!_Solver) return KELPYLNULL();
  KELMathVector t = _UserTransfo.GetVector();
  // Only a move with a translation part can widen the set, because the faces are chosen by
  // comparing their normals with its direction.
  if (!(t.GetNorm() > GetEpsgForLengthTest())) return;
  if (FAILED(t.Normalize())) return;
  // The early returns all come before this line and the loops leave by continue, so the Release at
  // the end is reached. A return added inside the loops would skip it.
  auto* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration, nullptr);
  for (int i = 1; i <= _UserMovedCells.Size(); ++i) {
    KELZEBGeometry* cell = _UserMovedCells[i];
    if (!cell) {
      KELPYLNULL();
      continue;
    }
    KELFace* face = cell->GetPYLFace();
    KELMathPlane plane;
    if (!face || !KELZEBGeoIntUtilities::GetMathPlane(cell, plane, nullptr)) continue;
    KELMathVector normal = plane.GetNormal();
    // Kept are the planar faces pushed along their own normal. The length is squared, and so is
    // the bound: 0.3 degrees gives about 0.000027 against 0.000076 and passes. Faces that slide or
    // move at a slant are left out.
    if (FAILED(normal.Normalize()) || !((normal ^ t).GetSquareNorm() < KELHalfDegreeSineSquare)) continue;
    KELListPtrKELZEBGeometry edges;
    KELZEBGeoIntUtilities::GetNeighbours(cell, 1, edges, false, false, 1);
    for (int j = 1; j <= edges.Size(); ++j) {
      KELZEBGeometry* edge = edges[j];
      if (!edge) {
        KELPYLNULL();
        continue;
      }
      if (Contains(_UserMovedCells, edge)) continue;
      KELListPtrKELZEBGeometry faces;
      KELZEBGeoIntUtilities::GetNeighbours(edge, 2, faces, false, false, 1);
      // Smoothness is a matter between two faces, so a free edge or one shared by three or more is
      // passed over.
      if (faces.Size() != 2) continue;
      KELZEBGeometry* other = faces[1] == cell ? faces[2] : faces[1];
      if (!other) {
        KELPYLNULL();
        continue;
      }
      // If the face across the edge moves as well, the edge is no boundary between what moves and
      // what stays.
      if (Contains(_UserMovedCells, other)) continue;
      KELEdge* pylEdge = edge->GetPYLEdge();
      KELFace* otherFace = other->GetPYLFace();
      if (!pylEdge || !otherFace || !face->GetEdgeSide(pylEdge) || !otherFace->GetEdgeSide(pylEdge)) continue;
      // The sharpness needs both normals and the edge's curve.
      if (!otherFace->GetSurface()) {
        KELPYLNULL();
        continue;
      }
      if (!pylEdge->GetCurve()) continue;
      KELTopSharpness record;
      short sharpness = 0;
      KELSharpness::EvalEdge(&topData, pylEdge, face, otherFace, record, &sharpness,
                             KELZEBGeoIntUtilities::SharpnessTolerance);
      if (sharpness != KELSharpnessSmooth) continue;
      // The edge joins the problem before it is put in the moved set, as the solver must know the
      // leaf first.
      KELCSGeometryLeaf* leaf = JoinProblem(edge);
      if (!leaf) continue;
      _Solver->MoveGeometryToRigidSet(leaf, _MovedRigidSet);
      if (_HasUserTransfo) FollowUser(leaf);
      // This record is what lets RemoveSmoothBoundariesFromMovedRS take the edge out of the set
      // when Propagate runs again.
      _SmoothBoundaries.Append(edge);
    }
  }
  configuration->Release();
}

void KELZEBGeoConstraintManager::AddInternalSharpVertexToMovedRS() {
  if (!_Solver) return KELPYLNULL();
  // The loop walks a copy, because it appends vertices to _SmoothBoundaries as it goes. It must
  // run after AddSmoothBoundariesToMovedRS so that the smooth edges are included.
  KELListPtrKELZEBGeometry moved(_UserMovedCells);
  moved.Append(_SmoothBoundaries);
  for (int i = 1; i <= moved.Size(); ++i) {
    KELZEBGeometry* edge = moved[i];
    if (!edge) {
      KELPYLNULL();
      continue;
    }
    if (!edge->GetPYLEdge()) continue;
    const bool general = KELZEBGeoCellTools::GetCanonicity(edge) == KELZEBCanonicityCurve;
    KELListPtrKELZEBGeometry vertices;
    KELZEBGeoIntUtilities::GetNeighbours(edge, 0, vertices, false, false, 1);
    for (int j = 1; j <= vertices.Size(); ++j) {
      KELZEBGeometry* vertex = vertices[j];
      if (!vertex) {
        KELPYLNULL();
        continue;
      }
      bool curve = false, smooth = false, sharp = false;
      KELListPtrKELZEBGeometry around;
      KELZEBGeoIntUtilities::GetNeighbours(vertex, 1, around, false, false, 1);
      for (int k = 1; k <= around.Size(); ++k) {
        KELZEBGeometry* second = around[k];
        // Only a second moved edge at the vertex counts. A vertex that ends a single moved edge is
        // not inside the moved set and is left free.
        if (!second || second == edge || !Contains(moved, second)) continue;
        // When the first edge is a general curve, any second moved edge is enough to take the
        // vertex, whether they meet smoothly or not.
        if (general) curve = true;
        short sharpness = 0;
        KELZEBGeoIntUtilities::EvalSharpness(vertex, edge, second, sharpness, nullptr);
        if (sharpness == KELSharpnessSmooth) smooth = true;
        else sharp = true;
      }
      // Between other edges the vertex is taken when each meeting is sharp: one sharp and one
      // smooth meeting leave it out. An inner vertex is met from each of its moved edges, and the
      // problem test keeps it from being handled again.
      if (!((sharp && !smooth) || curve) || IsInProblem(vertex)) continue;
      KELCSGeometryLeaf* leaf = JoinProblem(vertex);
      if (!leaf) continue;
      _Solver->MoveGeometryToRigidSet(leaf, _MovedRigidSet);
      if (_HasUserTransfo) FollowUser(leaf);
      // Vertices share the list with the smooth edges, so the same undoing covers both.
      _SmoothBoundaries.Append(vertex);
    }
  }
}
