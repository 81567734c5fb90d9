/*
 * Judges how sketch edges and faces meet by passing their modeller counterparts to KELSharpness,
 * and searches for neighbours on that basis. The two edge searches share one walk around the end
 * vertices and differ only in which neighbours they keep. The face search spreads from face to
 * face over shared edges as long as AreFacesTangent agrees. Search results are added to what the
 * caller's list already holds, and angles are compared within the same half degree throughout.
 */
#include <cmath>

#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkUtilities.h"
#include "KEL3DSkVertex.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELMathPlane.h"
#include "KELPYLnull.h"
#include "KELSharpness.h"
#include "KELSurface.h"
#include "KELTopData.h"
#include "KELTopSharpness.h"
#include "KELVertex.h"
#include "KELZEBGeoIntUtilities.h"

namespace {
// Half a degree: the tolerance of the modeller's sharpness and of a flat vertex.
constexpr double KELHalfDegree = 0.0087266463;
constexpr double KELPi = 3.14159265358979323846;
// ComparePlanes' answer for one and the same plane.
constexpr int KELSamePlane = 2;

bool HasSurface(const KELFace* iFace) { return iFace && iFace->GetSurface() != nullptr; }

// The sharpness of the vertex between two modeller edges, with the angle between them.
bool VertexSharpness(KEL3DSkVertex* iVertex, KEL3DSkEdge* iEdge1, KEL3DSkEdge* iEdge2, short& oSharpness,
                     double& oAngle) {
  KELVertex* vertex = iVertex ? iVertex->GetPYLVertex() : nullptr;
  KELEdge* edge1 = iEdge1 ? iEdge1->GetPYLEdge() : nullptr;
  KELEdge* edge2 = iEdge2 ? iEdge2->GetPYLEdge() : nullptr;
  // GetVertexSide gives 0 for an edge that does not have this vertex, so the three must really
  // meet before the evaluation is tried.
  if (!vertex || !edge1 || !edge2 || !edge1->GetCurve() || !edge2->GetCurve() || !edge1->GetVertexSide(vertex) ||
      !edge2->GetVertexSide(vertex)) {
    KELPYLNULL();
    return false;
  }
  oAngle = 0.0;
  oSharpness = KELSharpness::EvalVertex(vertex, edge1, edge2, &oAngle, KELHalfDegree);
  return true;
}
}  // namespace

// Returns the basic surface under the face's surface, together with the orientation the face
// reports for it. On failure the result is null and oOrientation is left alone.
const KELSurface* KEL3DSkUtilities::GetSurfaceGeometricRep(KEL3DSkFace* iFace, short* oOrientation) {
  KELFace* face = iFace ? iFace->GetPYLFace() : nullptr;
  short orientation = 1;
  auto* surface = face ? dynamic_cast<KELSurface*>(face->GetSurface(&orientation)) : nullptr;
  if (!surface) {
    KELPYLNULL();
    return nullptr;
  }
  if (oOrientation) *oOrientation = orientation;
  return surface->GetBasicSurface();
}

// Both outputs are written only when the evaluation took place, so they must be initialised by a
// caller that wants to notice a refusal.
void KEL3DSkUtilities::EvalSharpness(KEL3DSkVertex* iVertex, KEL3DSkEdge* iEdge1, KEL3DSkEdge* iEdge2,
                                     short& oSharpness, unsigned char* oFlat) {
  double angle = 0.0;
  short sharpness = 0;
  if (!VertexSharpness(iVertex, iEdge1, iEdge2, sharpness, angle)) return;
  oSharpness = sharpness;
  // Flat means that the edges continue each other, at an angle of pi. An angle of 3.140 is 0.0016
  // away and counts as flat; 3.120 is 0.0216 away and does not.
  if (oFlat) *oFlat = std::fabs(angle - KELPi) < KELHalfDegree ? 1 : 0;
}

void KEL3DSkUtilities::GetGlobalSharpness(KEL3DSkEdge* iEdge, KELSoftwareConfiguration* iConfiguration,
                                          KEL3DSkFace* iFace1, KEL3DSkFace* iFace2, KELTopSharpness& oRecord,
                                          short* oSharpness) {
  KELEdge* edge = iEdge ? iEdge->GetPYLEdge() : nullptr;
  KELFace* face1 = iFace1 ? iFace1->GetPYLFace() : nullptr;
  KELFace* face2 = iFace2 ? iFace2->GetPYLFace() : nullptr;
  // The modeller throws on a face without surface: refuse it here.
  if (!edge || !HasSurface(face1) || !HasSurface(face2)) return KELPYLNULL();
  // An edge that does not bound both faces has no sharpness to evaluate: only the record is
  // filled, and oSharpness keeps its value.
  if (face1->GetEdgeSide(edge) == 0 || face2->GetEdgeSide(edge) == 0) {
    oRecord.Sharpness = 1;
    return;
  }
  KELTopData data(iConfiguration);
  KELSharpness::EvalEdge(&data, edge, face1, face2, oRecord, oSharpness, KELHalfDegree);
}

namespace {
// Calls iVisit(vertex, other edge) for every other edge at each of the two
// vertices of the edge; false, visiting nothing, for an edge without
// exactly two vertices (a closed edge has one).
template <class Visit>
bool VisitEdgesAtEnds(KEL3DSkEdge* iEdge, Visit iVisit) {
  if (!iEdge) {
    KELPYLNULL();
    return false;
  }
  KELListPtrKEL3DSkCell vertices;
  iEdge->GetAllBoundaryCells(KEL3DSkVertexDimension, vertices, 0, 0);
  if (vertices.Size() != 2) return false;
  for (int v = 1; v <= 2; ++v) {
    auto* vertex = static_cast<KEL3DSkVertex*>(vertices[v]);
    KELListPtrKEL3DSkCell bound;
    vertex->GetBoundCells(bound);
    for (int i = 1; i <= bound.Size(); ++i) {
      KEL3DSkCell* other = bound[i];
      // An edge that shares both vertices with iEdge is visited twice, once from each end. This is
      // why the callers remove duplicates afterwards.
      if (other && other != iEdge && other->IsATypeOf(KEL3DSkEdgeType)) iVisit(vertex, static_cast<KEL3DSkEdge*>(other));
    }
  }
  return true;
}
}  // namespace

// Returns whether the ends could be visited, not whether a tangent edge was found: true with
// nothing added is a normal answer. A neighbour whose sharpness cannot be evaluated is left out
// and the search goes on.
bool KEL3DSkUtilities::FindTangentEdge(KEL3DSkEdge* iEdge, KELListPtrKEL3DSkEdge& ioEdges) {
  const bool done = VisitEdgesAtEnds(iEdge, [&](KEL3DSkVertex* iVertex, KEL3DSkEdge* iOther) {
    short sharpness = 0;
    double angle = 0.0;
    if (!VertexSharpness(iVertex, iOther, iEdge, sharpness, angle)) return;
    // Either criterion is enough: the modeller's verdict of smooth, or an angle within half a
    // degree of pi.
    if (sharpness == KELSharpnessSmooth || std::fabs(angle - KELPi) < KELHalfDegree) ioEdges.Append(iOther);
  });
  if (done) ioEdges.RemoveDuplicates(nullptr);
  return done;
}

// Same walk and same return value as FindTangentEdge, but every neighbour is kept, whatever its
// angle.
bool KEL3DSkUtilities::FindAdjacentEdge(KEL3DSkEdge* iEdge, KELListPtrKEL3DSkEdge& ioEdges) {
  const bool done = VisitEdgesAtEnds(iEdge, [&](KEL3DSkVertex*, KEL3DSkEdge* iOther) { ioEdges.Append(iOther); });
  if (done) ioEdges.RemoveDuplicates(nullptr);
  return done;
}

namespace {
// What a face lies on for the same-support test: its sketch plane's math
// plane, else its modeller surface. False with a soft assertion when neither.
bool SupportOf(KEL3DSkFace* iFace, KELMathPlane*& oPlane, KELGeometry*& oSurface) {
  oPlane = nullptr;
  oSurface = nullptr;
  // A sketch plane takes precedence for good: if it has no math plane the answer is false, without
  // trying the modeller surface.
  if (KEL3DSkPlane* plane = iFace->Get3DSkPlane()) {
    oPlane = plane->GetMathPlane();
    if (!oPlane) KELPYLNULL();
    return oPlane != nullptr;
  }
  KELFace* face = iFace->GetPYLFace();
  oSurface = face ? face->GetSurface() : nullptr;
  if (!oSurface) KELPYLNULL();
  return oSurface != nullptr;
}
}  // namespace

// True when both faces lie on the same support: one shared surface object, or two planes that
// ComparePlanes finds to be the same. A cylinder running smoothly into a plane therefore gives
// false, and so does a face with a sketch plane against one with only a modeller surface.
bool KEL3DSkUtilities::AreFacesTangent(KEL3DSkFace* iFace1, KEL3DSkFace* iFace2) {
  if (!iFace1 || !iFace2) {
    KELPYLNULL();
    return false;
  }
  KELMathPlane *plane1, *plane2;
  KELGeometry *surface1, *surface2;
  if (!SupportOf(iFace1, plane1, surface1) || !SupportOf(iFace2, plane2, surface2)) return false;
  // Two faces on sketch planes both have a null surface; without the first test they would pass as
  // sharing one.
  if (surface1 && surface1 == surface2) return true;
  if (!plane1 || !plane2) return false;
  KEL3DSkContainer* container = iFace1->GetContainerNoCheck();
  KELZEBGeoContainer* geo = container ? container->GetZEBGeoContainer() : nullptr;
  if (!geo) {
    KELPYLNULL();
    return false;
  }
  return KELZEBGeoIntUtilities::ComparePlanes(*plane1, *plane2, geo, nullptr, nullptr, nullptr) == KELSamePlane;
}

// Collects the connected faces on one support by recursion. ioFaces is both the result and the
// record of visited faces: a face already in it on entry is neither added again nor searched from,
// except iFace itself, which is appended unchecked.
void KEL3DSkUtilities::GetTangentFaces(KEL3DSkFace* iFace, KELListPtrKEL3DSkFace& ioFaces) {
  if (!iFace) return KELPYLNULL();
  // Must come before the recursion, or two neighbours would call each other without end.
  ioFaces.Append(iFace);
  KELListPtrKEL3DSkCell edges;
  iFace->GetAllBoundaryCells(KEL3DSkEdgeDimension, edges, 0, 0);
  for (int e = 1; e <= edges.Size(); ++e) {
    KELListPtrKEL3DSkCell bound;
    edges[e]->GetBoundCells(bound);
    for (int i = 1; i <= bound.Size(); ++i) {
      KEL3DSkCell* cell = bound[i];
      if (!cell || cell == iFace || !cell->IsATypeOf(KEL3DSkFaceType)) continue;
      auto* other = static_cast<KEL3DSkFace*>(cell);
      if (ioFaces.Locate(other, 1)) continue;
      // Each neighbour is compared with the current face, not with the first one. For a coplanar
      // chain A, B, C, A finds B, then B skips A and finds C.
      if (AreFacesTangent(iFace, other)) GetTangentFaces(other, ioFaces);
    }
  }
}
