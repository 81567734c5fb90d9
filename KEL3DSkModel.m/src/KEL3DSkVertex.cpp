/*
 * Keeps the position of a sketch vertex and carries it to the modeller on export. The vertex owns
 * its point, which may be absent until SetPoint gives it one. Export first creates the modeller
 * vertex and its point; the UpdatePYLVertex calls then add representations on edge curves and
 * surfaces to that point, and so need it to exist. Parameters found on surfaces are kept for reuse
 * while an evaluation scope is open, and moving the vertex discards them. Marking a vertex for
 * export can also mark the far ends of its edges.
 */
#include "KEL3DSkVertex.h"

#include <new>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkVORPoint.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELGeoFactory.h"
#include "KELInclusion.h"
#include "KELMathPoint.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELPointOnEdgeCurve.h"
#include "KELPointOnSurface.h"
#include "KELSurface.h"
#include "KELVertex.h"

namespace {
// Arguments of the modeller's point-on-surface inclusion.
constexpr int KELInclusionMode = 1;
constexpr int KELInclusionSkill = 1;

// The point of a modeller vertex when it is a point with representations.
KELPoint* PointWithRepresentations(KELVertex* iVertex) {
  if (!iVertex) return nullptr;
  KELGeometry* point = iVertex->GetPoint();
  if (!point || !point->IsATypeOf(KELPYLTypeCode::Point)) return nullptr;
  return static_cast<KELPoint*>(point);
}

KELVertex* AsPYLVertex(KELIPYLObject* iObject) {
  if (!iObject) return nullptr;
  // A null object is an ordinary answer and passes silently, while an object of another type is
  // reported before null is returned.
  if (!iObject->IsATypeOf(KELPYLTypeCode::Vertex)) return KELPYLNULL(), nullptr;
  return static_cast<KELVertex*>(iObject);
}

// Whether a vertex of a partly imported body is on the border of the import:
// its modeller vertex bounds, at any depth, a cell of the modeller body that
// was left out. Those cells keep the modeller vertex and the edges around it,
// so re-making them would leave the body with two of each.
bool IsOnPartialImportBorder(KEL3DSkVertex* iVertex, KEL3DSkBody* iBody) {
  if (!iBody->IsPartialImportExportActive()) return false;
  KEL3DSkContainer* container = iVertex->GetContainerNoCheck();
  // The current modeller body and cell are preferred, with the old ones used when there is none
  // yet.
  KELBody* pylBody = iBody->GetPYLBody() ? iBody->GetPYLBody() : iBody->GetOldPYLBody();
  KELCell* vertex = iVertex->GetPYLCell() ? iVertex->GetPYLCell() : iVertex->GetOldPYLCell();
  if (!container || !pylBody || !vertex) return false;
  std::vector<KELCell*> above;
  pylBody->GetBoundCells(vertex, above);
  // The vector serves as both work list and result. Its size is read again at each turn, so the
  // cells that GetBoundCells adds are visited too, leading from the edges on to whatever they
  // bound. Indexing stays valid when the vector grows, where an iterator would not.
  for (size_t i = 0; i < above.size(); ++i) {
    // One modeller cell without a sketch cell is enough to put the vertex on the border.
    if (!container->Get3DSkCell(above[i], iBody)) return true;
    pylBody->GetBoundCells(above[i], above);
  }
  return false;
}
}  // namespace

// Takes ownership of iPoint, which the destructor deletes, so it must come from new and must not
// be shared. The planes are ignored.
KEL3DSkVertex::KEL3DSkVertex(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KEL3DSkPlane*, KEL3DSkPlane*,
                             KEL3DSkPlane*, KELMathPoint* iPoint, KELIPYLObject* iPYLObject)
    : KEL3DSkCell(iContainer, iBody, iPYLObject), _Point(iPoint), _GeometryIsMoved(0) {}

KEL3DSkVertex::KEL3DSkVertex(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KELIPYLObject* iPYLObject)
    : KEL3DSkCell(iContainer, iBody, iPYLObject), _Point(nullptr), _GeometryIsMoved(0) {
  if (!iPYLObject || !iPYLObject->IsATypeOf(KELPYLTypeCode::Vertex)) return;
  KELGeometry* point = static_cast<KELVertex*>(iPYLObject)->GetPoint();
  KELMathPoint coordinates;
  // The coordinates are copied into a point of our own, so the vertex does not depend on the life
  // of the modeller point. If they cannot be read, _Point stays null.
  if (point && point->IsATypeOf(KELPYLTypeCode::AnyPoint) && static_cast<KELPoint*>(point)->GetMathPoint(coordinates))
    _Point = new KELMathPoint(coordinates);
}

KEL3DSkVertex::~KEL3DSkVertex() {
  delete _Point;
  _Point = nullptr;
}

unsigned char KEL3DSkVertex::IsATypeOf(KEL3DSkObjectType iType) const {
  return iType == KEL3DSkVertexType || iType == KEL3DSkCellType;
}

const char* KEL3DSkVertex::IsA() const { return "KEL3DSkVertex"; }

// Leaves oPoint untouched when the vertex has no point; KEL3DSkVORTools::VertexPoint relies on
// this.
void KEL3DSkVertex::EvaluateGeometry(KELMathPoint& oPoint) const {
  if (!_Point) {
    KELPYLNULL();
    return;
  }
  oPoint = *_Point;
}

// Gives the position and its parameters on the surface. The position is written first and stands
// even when no parameters are found; in that case oParam keeps the value the caller gave it.
void KEL3DSkVertex::EvaluateGeometry(KELSurface* iSurface, KELSurParam& oParam, KELMathPoint& oPoint) {
  if (!iSurface || !_Point) {
    KELPYLNULL();
    return;
  }
  oPoint = *_Point;
  // A kept answer avoids building and running an inclusion again for the same surface.
  if (const Evaluation* kept = FindEvaluation(iSurface)) {
    oParam = kept->Param;
    return;
  }
  KEL3DSkContainer* container = GetContainerNoCheck();
  KELGeoFactory* factory = container ? container->GetImplicitTargetGeoFactory() : nullptr;
  if (!factory) {
    KELPYLNULL();
    return;
  }
  KELInclusion* inclusion = KELCreateInclusion(factory, container->GetSoftwareConfiguration(), *_Point, iSurface,
                                               factory->GetResolution(0), KELInclusionMode, KELInclusionSkill);
  if (!inclusion) {
    KELPYLNULL();
    return;
  }
  inclusion->SetLimits(iSurface->GetLimits());
  inclusion->Run();
  KELSurParam param;
  // Exactly one solution is accepted. A point that gives two has no unambiguous parameters, so it
  // is reported and nothing is kept.
  if (inclusion->GetNumberOfSolutions() != 1 || !inclusion->IsIncluded() || !inclusion->GetSolution(1, param)) {
    KELPYLNULL();
  } else {
    oParam = param;
    KeepEvaluation(iSurface, param);
  }
  // Reached on success and failure alike, since the inclusion was created in the factory and would
  // otherwise stay there.
  inclusion->Remove();
}

namespace {
// The scope the kept parameters belong to; 0 while none is open. Sketch
// containers are used from one thread.
unsigned theEvaluationScope = 0;
// Never goes back when a scope closes, so parameters kept in an earlier scope cannot match a later
// one.
unsigned theLastEvaluationScope = 0;
// Number of scopes open at once; nested ones share the number of the outermost.
int theEvaluationDepth = 0;

// The comparison is exact on purpose: the inclusion was run within these limits, so any change to
// them makes its answer doubtful.
bool SameLimits(const KELSurLimits& iA, const KELSurLimits& iB) {
  return iA.GetULow() == iB.GetULow() && iA.GetVLow() == iB.GetVLow() && iA.GetUHigh() == iB.GetUHigh() &&
         iA.GetVHigh() == iB.GetVHigh();
}
}  // namespace

KEL3DSkVertex::EvaluationScope::EvaluationScope() {
  // The first scope opened gets number 1, and one nested in it raises the depth to 2 but keeps
  // number 1. After both close, the next outermost scope gets 2.
  if (theEvaluationDepth++ == 0) theEvaluationScope = ++theLastEvaluationScope;
}

KEL3DSkVertex::EvaluationScope::~EvaluationScope() {
  if (--theEvaluationDepth == 0) theEvaluationScope = 0;
}

// Matches the tag as well as the address, because a new surface may be allocated where a deleted
// one was. Without an open scope nothing is reused.
const KEL3DSkVertex::Evaluation* KEL3DSkVertex::FindEvaluation(const KELSurface* iSurface) const {
  if (theEvaluationScope == 0) return nullptr;
  for (const Evaluation& kept : _Evaluations)
    if (kept.Scope == theEvaluationScope && kept.Surface == iSurface && kept.Tag == iSurface->GetPersistentTag() &&
        SameLimits(kept.Limits, iSurface->GetLimits()))
      return &kept;
  return nullptr;
}

void KEL3DSkVertex::KeepEvaluation(const KELSurface* iSurface, const KELSurParam& iParam) {
  if (theEvaluationScope == 0) return;
  // The slots are used in a ring: the index wraps to 0 after the last one, so the oldest entry is
  // overwritten when all are taken. The returned pointer of FindEvaluation is therefore good only
  // until later entries replace its slot.
  Evaluation& slot = _Evaluations[_NextEvaluation];
  _NextEvaluation = (_NextEvaluation + 1) % KELNbEvaluations;
  slot = {iSurface, iSurface->GetPersistentTag(), iSurface->GetLimits(), iParam, theEvaluationScope};
}

void KEL3DSkVertex::SetPoint(KELMathPoint& iPoint) {
  // A vertex made on a modeller vertex without point gets one here: the
  // import relinks and the solve moves every vertex through this call.
  if (!_Point)
    _Point = new KELMathPoint(iPoint);
  else
    *_Point = iPoint;
  // Kept parameters belong to the old position. Scope 0 never matches, as open scopes are numbered
  // from 1.
  for (Evaluation& kept : _Evaluations) kept.Scope = 0;
}

KELVertex* KEL3DSkVertex::GetPYLVertex() const { return AsPYLVertex(GetPYLObject()); }
KELVertex* KEL3DSkVertex::GetOldPYLVertex() const { return AsPYLVertex(GetOldPYLObject()); }

void KEL3DSkVertex::CreateVORGeometry() { SetVORGeometry(new (std::nothrow) KEL3DSkVORPoint(this)); }

void KEL3DSkVertex::CreatePYLObject() {
  if (!GetPYLObject()) {
    KEL3DSkBody* body = GetCurrentBody();
    KELBody* pylBody = body ? body->GetPYLBody() : nullptr;
    KELVertex* vertex = pylBody ? pylBody->CreateVertex() : nullptr;
    if (!vertex)
      KELPYLNULL();
    else
      SetPYLObject(vertex);
  }
  // Called even when the modeller vertex already existed, so that pending geometry is still made
  // for it.
  CreatePendingPYLGeometry();
}

// Puts a point on the modeller vertex, either reused from the old vertex or newly created.
// CreatePYLObject must have linked the modeller vertex first, otherwise this is reported and no
// point is set.
void KEL3DSkVertex::CreatePYLGeometry() {
  KEL3DSkBody* body = GetCurrentBody();
  KELBody* pylBody = body ? body->GetPYLBody() : nullptr;
  KEL3DSkContainer* container = GetContainerNoCheck();
  KELGeoFactory* factory = container ? container->GetImplicitTargetGeoFactory() : nullptr;
  if (!body || !pylBody || !factory) {
    KELPYLNULL();
    return;
  }
  KELPoint* point = nullptr;
  // In reuse mode the old point is taken as it is when it lives in our factory, and is copied by
  // coordinates when it lives in another.
  if (body->GetReuseAllGeometryExportMode()) {
    point = PointWithRepresentations(GetOldPYLVertex());
    // A point of another factory (a body read from a file lives in the root
    // one) is not held by our vertex: it would go with the old body. Its
    // copy carries the coordinates, as the reused edges give it nothing.
    KELMathPoint at;
    if (point && point->GetFactory() != factory)
      point = point->GetMathPoint(at) ? factory->CreatePoint(at.GetX(), at.GetY(), at.GetZ()) : nullptr;
  } else {
    point = factory->CreatePoint();
  }
  KELVertex* vertex = GetPYLVertex();
  if (!point || !vertex) {
    KELPYLNULL();
    return;
  }
  vertex->SetPoint(point);
  // The edges of the body give the point its representations on export; an
  // isolated vertex carries its coordinates itself.
  KELListPtrKEL3DSkCell bound;
  // One bound cell of the same body is enough to leave the coordinates unset here. Cells of other
  // bodies do not count, since their export adds nothing to this point.
  GetBoundCells(bound);
  for (int i = 1; i <= bound.Size(); ++i)
    if (bound[i] && bound[i]->GetCurrentBody() == body) return;
  if (_Point) point->SetCoordinates(*_Point);
}

KELPointOnEdgeCurve* KEL3DSkVertex::UpdatePYLVertex(KELEdgeCurve* iEdgeCurve, KELCurve* iCurve, KELCrvParam& iParam) {
  KEL3DSkContainer* container = GetContainerNoCheck();
  KELGeoFactory* factory = container ? container->GetImplicitTargetGeoFactory() : nullptr;
  KEL3DSkBody* body = GetCurrentBody();
  KELBody* pylBody = body ? body->GetPYLBody() : nullptr;
  // The edge export runs after the vertices got their modeller vertices;
  // a vertex without one is refused rather than given an unlinked one.
  KELPoint* point = PointWithRepresentations(GetPYLVertex());
  if (!factory || !pylBody || !point) return KELPYLNULL(), nullptr;
  KELPointOnEdgeCurve* onCurve = factory->CreatePointOnEdgeCurve(iCurve, iParam, iEdgeCurve);
  // The new point on the curve is returned only once it has been attached as a representation of
  // the vertex's point.
  if (!onCurve || !point->AddRepresentation(onCurve)) return KELPYLNULL(), nullptr;
  return onCurve;
}

KELPointOnSurface* KEL3DSkVertex::UpdatePYLVertex(KELSurface* iSurface) {
  KELPoint* point = PointWithRepresentations(GetPYLVertex());
  if (!iSurface || !point) return KELPYLNULL(), nullptr;
  // Null here is not a failure: the point already has a representation on this surface, and a
  // second one is not added.
  if (point->GetPointOnSurface(iSurface)) return nullptr;
  KELSurParam param;
  KELMathPoint position;
  EvaluateGeometry(iSurface, param, position);
  KEL3DSkContainer* container = GetContainerNoCheck();
  KELGeoFactory* factory = container ? container->GetImplicitTargetGeoFactory() : nullptr;
  if (!factory) return KELPYLNULL(), nullptr;
  KELPointOnSurface* onSurface = factory->CreatePointOnSurface(iSurface, param);
  if (!onSurface || !point->AddRepresentation(onSurface)) return KELPYLNULL(), nullptr;
  return onSurface;
}

// Flags this vertex and, when asked to propagate, the far vertex of each accepted edge. An edge is
// accepted according to its faces: which of them are canonical export candidates, and whether the
// candidates' planes are parallel. The far vertex is flagged directly, without propagation, so the
// effect reaches one edge away and no further.
void KEL3DSkVertex::SetPYLVertexToBeExported(unsigned char iFlag, unsigned char iPropagate,
                                             KEL3DSkBody::CandidateAnswers* ioAnswers) {
  SetPYLTopologyToBeExported(iFlag);
  if (!iPropagate) return;
  KEL3DSkBody* body = GetCurrentBody();
  if (!body) {
    KELPYLNULL();
    return;
  }
  KELListPtrKEL3DSkCell bound;
  GetBoundCells(bound);
  for (int i = 1; i <= bound.Size(); ++i) {
    KEL3DSkCell* cell = bound[i];
    if (!cell || !cell->IsATypeOf(KEL3DSkEdgeType)) continue;
    KEL3DSkEdge* edge = static_cast<KEL3DSkEdge*>(cell);
    KELListPtrKEL3DSkFace faces;
    edge->GetBoundFaces(faces);
    const int n = faces.Size();
    int candidates = 0, compared = 0;
    KEL3DSkPlane* reference = nullptr;
    bool parallel = true;
    // Faces are taken from last to first, and the first candidate plane met becomes the reference.
    // One plane not parallel to it settles the matter, so the loop stops.
    for (int j = n; j >= 1 && parallel; --j) {
      KEL3DSkFace* face = faces[j];
      if (!face || !(ioAnswers ? ioAnswers->Of(body, face) : body->IsCanonicalExportCandidate(face))) continue;
      ++candidates;
      KEL3DSkPlane* plane = face->Get3DSkPlane();
      // A candidate without a plane is counted but not compared, and the acceptance test below
      // depends on that difference.
      if (!plane) continue;
      if (!reference) {
        reference = plane;
        compared = 1;
      } else {
        ++compared;
        if (!plane->IsParallel(reference, nullptr)) parallel = false;
      }
    }
    if (!parallel) continue;
    // Three cases pass: every candidate has a plane and there is at least one; the edge has no
    // faces; or some candidate lacks a plane but all faces are candidates. With 3 faces, 2 planar
    // candidates pass (2 compared of 2). If one of those 2 has no plane, 1 differs from 2 and 3
    // from 2, so the edge is refused. Two faces without any candidate are refused as well.
    const bool accepted = (compared == candidates && compared >= 1) || (candidates == 0 && n == 0) ||
                          (compared != candidates && n == candidates);
    if (!accepted) continue;
    KEL3DSkVertex* start = edge->GetBoundaryVertex(KEL3DSkPositiveSide);
    KEL3DSkVertex* end = edge->GetBoundaryVertex(KEL3DSkNegativeSide);
    // On a closed edge both ends are this vertex, so far equals this and the next test leaves it
    // out.
    KEL3DSkVertex* far = end == this ? start : (start == this ? end : nullptr);
    // The far vertex receives 1 whatever iFlag is, so clearing the flag here does not clear it
    // there.
    if (far && far != this && !IsOnPartialImportBorder(far, body)) far->SetPYLTopologyToBeExported(1);
  }
}
