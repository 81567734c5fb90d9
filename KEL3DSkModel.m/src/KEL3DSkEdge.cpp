/*
 * Ties a sketch edge to its end vertices, its modeller edge and the surfaces around it. Geometric
 * queries prefer the current modeller edge and fall back on the old one; a tangent can also come
 * from the chord between the vertices. Curve kinds are cached in three entries, for the current,
 * old and added curve, which one lookup shares. The edge owns the two added parameters but not the
 * added curve, apart from a merged edge curve, which it hands back to the factory when destroyed.
 */
#include "KEL3DSkEdge.h"

#include <new>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkContext.h"
#include "KEL3DSkCylinder.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkSurface.h"
#include "KEL3DSkUtilities.h"
#include "KEL3DSkVORCircle.h"
#include "KEL3DSkVORCurve.h"
#include "KEL3DSkVORLine.h"
#include "KEL3DSkVertex.h"
#include "KELCrvParam.h"
#include "KELCurve.h"
#include "KELCylinder.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELLocalAnalysis1D.h"
#include "KELMathDirection.h"
#include "KELMathPoint.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELSurface.h"
#include "KELTopologicalBasic.h"
#include "KELVertex.h"

namespace TC = KELPYLTypeCode;

// The null curve in each cache entry is paired with the general curve code, so a lookup of a null
// curve that meets an untouched entry is answered without classifying anything.
KEL3DSkEdge::KEL3DSkEdge(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KELIPYLObject* iPYLObject)
    : KEL3DSkCell(iContainer, iBody, iPYLObject),
      _AddedCurve(nullptr),
      _AddedStPar(nullptr),
      _AddedEnPar(nullptr),
      _ExtrudeEdge(nullptr),
      _ExtrudeSurface(nullptr),
      _NewPYLEdgeCurve(nullptr),
      _CurrentCanonicity{nullptr, TC::Curve},
      _OldCanonicity{nullptr, TC::Curve},
      _AddedCanonicity{nullptr, TC::Curve} {}

KEL3DSkEdge::~KEL3DSkEdge() {
  // The context is told first, while the edge is still whole, so that it keeps no pointer to a
  // deleted edge.
  if (KEL3DSkContainer* container = GetContainerNoCheck())
    if (KEL3DSkContext* context = container->GetContext()) context->Forget(this);
  // A merged edge curve made for this edge alone goes back to the factory.
  if (_AddedCurve && _AddedCurve->IsATypeOf(TC::MergedEdgeCurve)) {
    KEL3DSkContainer* container = GetContainerNoCheck();
    KELGeoFactory* factory = container ? container->GetImplicitTargetGeoFactory() : nullptr;
    if (factory)
      factory->Remove(_AddedCurve, 0);
    else
      KELPYLNULL();
  }
  _AddedCurve = nullptr;
  // TakeParam made this edge the owner of both parameters, so they end here.
  delete _AddedStPar;
  delete _AddedEnPar;
  _AddedStPar = _AddedEnPar = nullptr;
  _ExtrudeEdge = nullptr;
  _ExtrudeSurface = nullptr;
  _NewPYLEdgeCurve = nullptr;
}

unsigned char KEL3DSkEdge::IsATypeOf(KEL3DSkObjectType iType) const {
  return iType == KEL3DSkEdgeType || iType == KEL3DSkCellType;
}

const char* KEL3DSkEdge::IsA() const { return "KEL3DSkEdge"; }

void KEL3DSkEdge::CreateVORGeometry() {
  double r = 0, cx = 0, cy = 0, cz = 0, nx = 0, ny = 0, nz = 0;
  // IsCanonicalLine also answers true when there is no modeller object yet, so such an edge gets
  // line geometry and the circle test is not reached.
  if (IsCanonicalLine())
    SetVORGeometry(new (std::nothrow) KEL3DSkVORLine(this));
  else if (KEL3DSkUtilities::IsCircle(this, r, cx, cy, cz, nx, ny, nz, nullptr, nullptr, 0))
    SetVORGeometry(new (std::nothrow) KEL3DSkVORCircle(this));
  else
    SetVORGeometry(new (std::nothrow) KEL3DSkVORCurve(this));
}

// ---- what the creator gave ----

void KEL3DSkEdge::SetAddedCurve(KELCurve* iCurve) {
  if (_AddedCurve || !iCurve) KELPYLNULL();
  _AddedCurve = iCurve;
}

namespace {
// A parameter handed over: the old one is deleted (not left to no owner),
// and one of another curve than the added curve is reported.
void TakeParam(KELCrvParam*& ioSlot, KELCrvParam* iParam, KELCurve* iAddedCurve) {
  // A filled slot or a null parameter is reported, yet the slot still takes the new value, null
  // included.
  if (ioSlot || !iParam) KELPYLNULL();
  // The check works only if SetAddedCurve was called first; with no added curve there is nothing
  // to compare with.
  if (iParam && iAddedCurve && iParam->GetCurve() != iAddedCurve) KELPYLNULL();
  // Handing over the pointer already held must not delete it, or the slot would keep a dangling
  // pointer.
  if (ioSlot != iParam) delete ioSlot;
  ioSlot = iParam;
}
}  // namespace

void KEL3DSkEdge::SetAddedStPar(KELCrvParam* iParam) { TakeParam(_AddedStPar, iParam, _AddedCurve); }
void KEL3DSkEdge::SetAddedEnPar(KELCrvParam* iParam) { TakeParam(_AddedEnPar, iParam, _AddedCurve); }

void KEL3DSkEdge::SetExtrudeEdge(KEL3DSkEdge* iEdge) {
  if (_ExtrudeEdge || !iEdge) KELPYLNULL();
  _ExtrudeEdge = iEdge;
}

// ---- topology ----

KEL3DSkVertex* KEL3DSkEdge::GetBoundaryVertex(KEL3DSkSign iSign) const {
  KELListPtrKEL3DSkCell cells;
  GetBoundaryCells(iSign, cells);
  // No vertex on that side is an ordinary answer and gives null quietly; several on one side are
  // reported, as no single one can be chosen.
  if (cells.Size() == 0) return nullptr;
  if (cells.Size() > 1) return KELPYLNULL(), nullptr;
  KEL3DSkCell* cell = cells[1];
  return cell && cell->IsATypeOf(KEL3DSkVertexType) ? static_cast<KEL3DSkVertex*>(cell) : nullptr;
}

KEL3DSkVertex* KEL3DSkEdge::GetOtherVertex(KEL3DSkVertex* iVertex) const {
  // Needs an edge with two boundary cells, so a closed edge with a single vertex yields null.
  if (GetNbBoundaryCells() != 2) return KELPYLNULL(), nullptr;
  KEL3DSkCell* first = GetBoundaryCell(1);
  KEL3DSkCell* second = GetBoundaryCell(2);
  if (!first || !second) return KELPYLNULL(), nullptr;
  // A vertex that bounds neither end leaves other null and is caught by the next test.
  KEL3DSkCell* other = first == iVertex ? second : (second == iVertex ? first : nullptr);
  if (!other || !other->IsATypeOf(KEL3DSkVertexType)) return KELPYLNULL(), nullptr;
  return static_cast<KEL3DSkVertex*>(other);
}

void KEL3DSkEdge::GetEnds(KEL3DSkVertex*& oStart, KEL3DSkVertex*& oEnd) const {
  // The positive side is the start and the negative side the end; the tangent and curvature
  // methods rely on this convention.
  oStart = GetBoundaryVertex(KEL3DSkPositiveSide);
  oEnd = GetBoundaryVertex(KEL3DSkNegativeSide);
  if (oStart || oEnd || GetNbBoundaryCells() != 1) return;
  KEL3DSkSign sign = KEL3DSkPositiveSide;
  KEL3DSkCell* cell = GetBoundaryCell(1, &sign);
  // A closed edge has one vertex that belongs to neither side, so it stands for both ends.
  if (sign == KEL3DSkUnknownSide && cell && cell->IsATypeOf(KEL3DSkVertexType))
    oStart = oEnd = static_cast<KEL3DSkVertex*>(cell);
}

namespace {
KELEdge* AsPYLEdge(KELIPYLObject* iObject) {
  if (!iObject) return nullptr;
  // A null object passes quietly as null, while an object of another type is reported. This makes
  // the cast below valid.
  if (!iObject->IsATypeOf(TC::Edge)) return KELPYLNULL(), nullptr;
  return static_cast<KELEdge*>(iObject);
}

// The curve of a vertex on a modeller edge as a curve, with its parameter.
KELCurve* CurveAt(KELEdge* iEdge, bool iAtStart, double& oParam) {
  // The parameter is that of the vertex on the edge's own curve, so the caller can evaluate the
  // curve with it directly. Null comes back if the vertex or a proper curve is absent.
  KELVertex* vertex = iAtStart ? iEdge->GetStartVertex() : iEdge->GetEndVertex();
  KELGeometry* curve = vertex ? TopologicalBasic::GetGeometryOn(vertex, iEdge, oParam) : nullptr;
  return curve && curve->IsATypeOf(TC::Curve) ? static_cast<KELCurve*>(curve) : nullptr;
}
}  // namespace

KELEdge* KEL3DSkEdge::GetPYLEdge() const { return AsPYLEdge(GetPYLObject()); }
KELEdge* KEL3DSkEdge::GetOldPYLEdge() const { return AsPYLEdge(GetOldPYLObject()); }

// ---- geometry ----

void KEL3DSkEdge::GetTangent(KEL3DSkVertex* iVertex, KELMathDirection& oTangent, short iOrientation) {
  if (!iVertex) KELPYLNULL();
  KEL3DSkVertex *start = nullptr, *end = nullptr;
  GetEnds(start, end);
  // On a closed edge the same vertex is start and end; it counts as the start, so atEnd stays
  // false.
  const bool atStart = iVertex && iVertex == start;
  const bool atEnd = !atStart && iVertex && iVertex == end;
  if (!atStart && !atEnd) {
    KELPYLNULL();
    KELPYLNULL();
  }
  if (!GetContainerNoCheck()) KELPYLNULL();
  KELIPYLObject* old = GetOldPYLObject();
  // A modeller edge, current or old, gives the true derivative. Without one, the chord has to do,
  // and it is the same at both ends.
  if (GetPYLCell() || (old && old->IsATypeOf(TC::Edge)))
    GetExactTangent(atStart ? 1 : 0, oTangent);
  else
    GetApproxTangent(oTangent);
  // Both tangents run from start to end. An orientation of 1 turns them to point from the vertex
  // into the edge, and -1 out of it: an edge from (0,0,0) to (1,0,0) gives (1,0,0) at the start
  // and (-1,0,0) at the end for 1. Other values leave the direction alone.
  if ((atStart && iOrientation == -1) || (atEnd && iOrientation == 1)) oTangent = -oTangent;
}

void KEL3DSkEdge::GetExactTangent(unsigned char iAtStart, KELMathDirection& oTangent) {
  KELEdge* edge = GetPYLCell() ? GetPYLEdge() : GetOldPYLEdge();
  if (!edge) {
    KELPYLNULL();
    // On this path and the next one oTangent is left as the caller passed it.
    return;
  }
  double param = 0.0;
  KELCurve* curve = CurveAt(edge, iAtStart != 0, param);
  if (!curve) {
    KELPYLNULL();
    return;
  }
  short orientation = 1;
  edge->GetCurve(&orientation);
  KELMathVector derivative = curve->EvalFirstDerivative(param);
  // The curve may run against its edge, so the derivative is reversed to follow the edge from
  // start to end.
  if (orientation == -1) derivative = -derivative;
  // A derivative of zero length cannot be made a direction, so the default one is given.
  oTangent = derivative.GetSquareNorm() > 0.0 ? KELMathDirection(derivative) : KELMathDirection();
}

void KEL3DSkEdge::GetApproxTangent(KELMathDirection& oTangent) {
  KEL3DSkVertex *start = nullptr, *end = nullptr;
  GetEnds(start, end);
  if (!start || !end) {
    KELPYLNULL();
    return;
  }
  KELMathPoint a, b;
  start->EvaluateGeometry(a);
  end->EvaluateGeometry(b);
  const KELMathVector chord = b - a;
  // A very short chord is reported, but the tangent is still computed from it.
  if (chord.GetNorm() < GetLargeEpsgForLengthTest()) KELPYLNULL();
  // A chord of no length has no direction: the default one stands.
  oTangent = chord.GetSquareNorm() > 0.0 ? KELMathDirection(chord) : KELMathDirection();
}

void KEL3DSkEdge::ComputeCurvatureVector(KEL3DSkVertex* iVertex, KELMathVector& oCurvature) {
  if (!iVertex) KELPYLNULL();
  KEL3DSkVertex *start = nullptr, *end = nullptr;
  GetEnds(start, end);
  // The start wins on a closed edge, as in GetTangent.
  const bool atEnd = iVertex && iVertex == end && iVertex != start;
  if (!atEnd && (!iVertex || iVertex != start)) KELPYLNULL();
  // Set before the early returns, so each of them hands back a zero vector.
  oCurvature = KELMathVector(0.0, 0.0, 0.0);
  KELIPYLObject* current = GetPYLObject();
  KELEdge* edge = nullptr;
  if (current) {
    if (current->IsATypeOf(TC::Edge))
      edge = static_cast<KELEdge*>(current);
    else
      KELPYLNULL();
  }
  // The old edge is used when the current object is absent or is not an edge.
  if (!edge) {
    KELIPYLObject* old = GetOldPYLObject();
    if (old && old->IsATypeOf(TC::Edge)) edge = static_cast<KELEdge*>(old);
  }
  if (!edge) return;
  KEL3DSkContainer* container = GetContainerNoCheck();
  if (!container) {
    KELPYLNULL();
    return;
  }
  double param = 0.0;
  KELCurve* curve = CurveAt(edge, !atEnd, param);
  if (!curve) return;
  KELLocalAnalysis1D analysis(container->GetSoftwareConfiguration(), curve, KELCrvParam(param, curve));
  const double curvature = analysis.GetCurvature();
  KELMathVector normal(0.0, 0.0, 0.0);
  // The normal is preset to zero, so a failure to find one leaves a zero product below rather than
  // stopping the caller.
  try {
    normal = analysis.GetMainNormal();
  } catch (KELError&) {
    // A straight stretch has no main normal: the curvature vector is zero.
  }
  // A circle of radius 5 has curvature 0.2, which scales the main normal.
  oCurvature = curvature * normal;
}

// ---- canonicity ----

namespace {
unsigned int Classify(KELGeometry* iCurve) {
  if (iCurve && iCurve->IsATypeOf(TC::Curve))
    return KEL3DSkUtilities::GetEdgeCurveCanonicity(static_cast<KELCurve*>(iCurve), nullptr, nullptr);
  // The cast picks the edge curve overload; a bare nullptr would fit both pointer types.
  return KEL3DSkUtilities::GetEdgeCurveCanonicity(static_cast<KELEdgeCurve*>(nullptr), nullptr, nullptr);
}
}  // namespace

bool KEL3DSkEdge::Lookup(KELGeometry* iCurve, unsigned int iCode, Canonicity& ioEntry) {
  // All three entries are searched by curve address, so a curve shared by the current and the old
  // edge is classified once. On a miss only the caller's own entry is overwritten, which leaves
  // the other two usable.
  for (const Canonicity* entry : {&_CurrentCanonicity, &_OldCanonicity, &_AddedCanonicity})
    if (entry->Curve == iCurve) return entry->Code == iCode;
  ioEntry = {iCurve, Classify(iCurve)};
  return ioEntry.Code == iCode;
}

bool KEL3DSkEdge::IsCanonical(unsigned int iCode) {
  KELIPYLObject* current = GetPYLObject();
  // With no modeller object, or one that is not an edge, every code is answered with true. Callers
  // who need a real answer must check for the object first, as IsOrWasCanonical does.
  if (!current) return true;
  if (!current->IsATypeOf(TC::Edge)) return KELPYLNULL(), true;
  return Lookup(static_cast<KELEdge*>(current)->GetCurve(), iCode, _CurrentCanonicity);
}

bool KEL3DSkEdge::IsCanonicalLine() { return IsCanonical(TC::Line); }

bool KEL3DSkEdge::WasCanonical(unsigned int iCode) {
  KELIPYLObject* old = GetOldPYLObject();
  // Like IsCanonical, this answers true when there is no old edge to judge, but reports nothing.
  if (!old || !old->IsATypeOf(TC::Edge)) return true;
  return Lookup(static_cast<KELEdge*>(old)->GetCurve(), iCode, _OldCanonicity);
}

bool KEL3DSkEdge::WasCanonicalLine() { return WasCanonical(TC::Line); }

bool KEL3DSkEdge::IsOrWasCanonical(unsigned int iCode) {
  // The order matters: a current edge decides alone, then the added curve of an extruded edge,
  // then the old object. With none of them the answer is false, where IsCanonical would say true.
  if (KELIPYLObject* current = GetPYLObject()) {
    if (current->IsATypeOf(TC::Edge)) return IsCanonical(iCode);
    KELPYLNULL();
  }
  if (_ExtrudeEdge && _AddedCurve && _AddedCurve->IsATypeOf(TC::EdgeCurve))
    return Lookup(_AddedCurve, iCode, _AddedCanonicity);
  if (GetOldPYLObject()) return WasCanonical(iCode);
  return false;
}

// ---- surfaces ----

int KEL3DSkEdge::GetBoundSurfaces(KELListPtrKELSurface& ioSurfaces, unsigned char iCanonicalOnly) {
  KELListPtrKEL3DSkFace faces;
  GetBoundFaces(faces);
  int planes = 0;
  for (int i = 1; i <= faces.Size(); ++i) {
    KEL3DSkFace* face = faces[i];
    if (!face || face->IsCanonicalPlane()) {
      // Planes are only counted here; they are left out of the returned number. Null faces are
      // counted with them.
      ++planes;
      continue;
    }
    // A skipped face still counts in the result, so the return value can exceed the number of
    // surfaces appended for faces.
    if (iCanonicalOnly && !face->IsCanonical()) continue;
    KELSurface* surface = face->GetNewPYLSurface();
    if (!surface) {
      // A sketch cylinder may not have its modeller surface yet, so it is created now and then
      // read back.
      if (KEL3DSkCylinder* cylinder = face->Get3DSkCylinder()) {
        cylinder->CreatePYLObject();
        surface = cylinder->GetPYLCylinder();
      }
    }
    if (!surface) {
      // The last source is the surface under the modeller face, the current one before the old
      // one.
      KELIPYLObject* object = face->GetPYLObject() ? face->GetPYLObject() : face->GetOldPYLObject();
      if (object && object->IsATypeOf(TC::Face)) {
        KELGeometry* geometry = static_cast<KELFace*>(object)->GetSurface();
        if (geometry && geometry->IsATypeOf(TC::Surface)) surface = static_cast<KELSurface*>(geometry);
      }
      // Unmoved by a solve, the face will take it over as it is.
      if (surface && !face->ReadVORGeometry()) surface = face->TakeSurfaceIntoTarget(surface);
    }
    // The 0 returned here signals failure, but surfaces appended for earlier faces stay in the
    // caller's list.
    if (!surface) return KELPYLNULL(), 0;
    ioSurfaces.Append(surface);
  }
  // The edge's own supporting planes are appended as well, without being counted in the result.
  for (int i = 1; i <= GetNbSurfaces(); ++i) {
    KEL3DSkSurface* support = GetSurface(i);
    if (!support || !support->IsATypeOf(KEL3DSkPlaneType)) continue;
    if (KELSurface* surface = support->GetPYLSurface()) ioSurfaces.Append(surface);
  }
  // Three bound faces of which one is a plane give 2, whatever the support loop has added.
  return faces.Size() - planes;
}
