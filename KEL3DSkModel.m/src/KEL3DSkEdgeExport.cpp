// The modeller edge of a sketch edge: its curve (the old one reused, or made
// afresh from its planes), its orientation and its two bound vertices.
#include <cmath>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkSurface.h"
#include "KEL3DSkUtilities.h"
#include "KEL3DSkVORCircle.h"
#include "KEL3DSkVORCurve.h"
#include "KEL3DSkVORLine.h"
#include "KEL3DSkVertex.h"
#include "KELBody.h"
#include "KELCrvLimits.h"
#include "KELCurve.h"
#include "KELEdge.h"
#include "KELEdgeCrvSimplify.h"
#include "KELEdgeCurve.h"
#include "KELEdgeCurveIterator.h"
#include "KELError.h"
#include "KELExtrapolation.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELIntersection.h"
#include "KELLine.h"
#include "KELPLine.h"
#include "KELPlane.h"
#include "KELSoftwareConfiguration.h"
#include "KELMathPlane.h"
#include "KELMathTransformation.h"
#include "KELPCurve.h"
#include "KELPYLOutput.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELPointOnEdgeCurve.h"
#include "KELProjection.h"
#include "KELSetOfSurParams.h"
#include "KELSurParam.h"
#include "KELSurface.h"
#include "KELTopologicalBasic.h"
#include "KELTryConfusionCrvCrv.h"
#include "KELVertex.h"

namespace TC = KELPYLTypeCode;

namespace {
// Both casts below go by the type code and let null through, so a caller can wrap a getter
// directly and test the result once. Null means either that there was nothing or that it was of
// another kind.
KELCurve* AsCurve(KELGeometry* iGeometry) {
  return iGeometry && iGeometry->IsATypeOf(TC::Curve) ? static_cast<KELCurve*>(iGeometry) : nullptr;
}

// Null also stands for a plain curve here. Much of the code below branches on that: a plain curve
// has no curves under it to convert parameters between or to iterate over.
KELEdgeCurve* AsEdgeCurve(KELCurve* iCurve) {
  return iCurve && iCurve->IsATypeOf(TC::EdgeCurve) ? static_cast<KELEdgeCurve*>(iCurve) : nullptr;
}

// Two surface objects built over one basic surface count as the same, so a p-curve is still found
// when the face refers to its plane through another object. A null on either side never matches.
bool SameSurface(const KELSurface* iA, const KELSurface* iB) {
  return iA && iB && (iA == iB || iA->GetBasicSurface() == iB->GetBasicSurface());
}

// The p-curve of a curve on a surface. An edge curve holds its p-curves;
// a plain curve reused from the old edge has them on that edge, one per
// face. oMember tells which: only a member follows the edge curve's
// parameter and its stretching.
KELPCurve* PCurveOn(KELCurve* iCurve, KELSurface* iSurface, KELEdge* iOldEdge, bool* oMember = nullptr) {
  // Cleared before the first return, so the caller reads false on each path but the one that finds
  // the p-curve under the edge curve itself.
  if (oMember) *oMember = false;
  if (!iCurve || !iSurface) return nullptr;
  if (KELEdgeCurve* edgeCurve = AsEdgeCurve(iCurve)) {
    KELPCurve* pcurve = edgeCurve->GetPCurve(iSurface);
    // The edge curve may hold its p-curve under the basic surface rather than under the surface
    // asked for, so a second lookup is made when the two differ.
    if (!pcurve && iSurface->GetBasicSurface() && iSurface->GetBasicSurface() != iSurface)
      pcurve = edgeCurve->GetPCurve(iSurface->GetBasicSurface());
    if (pcurve) {
      if (oMember) *oMember = true;
      return pcurve;
    }
  }
  // The p-curves listed on an old edge describe that edge's own curve only. For another curve they
  // would give a false match, hence the comparison before the list is read.
  if (!iOldEdge || iOldEdge->GetCurve() != iCurve) return nullptr;
  for (const KELEdge::PCurveOnFace& on : iOldEdge->GetPCurves()) {
    KELGeometry* geometry = on.PCurve;
    // An entry that is not a p-curve proper is passed over, since the cast below would not be
    // valid for it.
    if (!geometry || !geometry->IsATypeOf(TC::PCurve)) continue;
    auto* pcurve = static_cast<KELPCurve*>(geometry);
    if (SameSurface(pcurve->GetSurface(), iSurface)) return pcurve;
  }
  return nullptr;
}

// A parameter carried from one curve to another of the same edge curve;
// the value as it is when they are not both under it.
KELCrvParam Convert(KELCurve* iEdgeCurve, const KELCrvParam& iParam, KELCurve* iTarget) {
  // The fallback is built first: the same number, now attached to the target. Each early return
  // and a failed conversion hand this back, so a caller cannot tell from the result whether a
  // conversion took place.
  KELCrvParam result(iParam.GetParam(), iTarget);
  KELEdgeCurve* edgeCurve = AsEdgeCurve(iEdgeCurve);
  // A parameter that names no curve is read as lying on the edge curve.
  KELCurve* from = iParam.GetCurve() ? iParam.GetCurve() : iEdgeCurve;
  if (from == iTarget || !edgeCurve || !iTarget) return result;
  if (!edgeCurve->Holds(from) || !edgeCurve->Holds(iTarget)) return result;
  KELCrvParam converted;
  if (edgeCurve->ConvertParam(KELCrvParam(iParam.GetParam(), from), iTarget, converted, 1))
    result.SetParam(converted.GetParam());
  return result;
}

// The orientation of a curve under an edge curve against it (1 for the
// edge curve itself, 0 when not found).
short OrientationIn(KELCurve* iEdgeCurve, KELCurve* iCurve) {
  // A null curve also gives 1, so a caller that has no separate parameter curve gets the edge
  // curve's own direction.
  if (!iCurve || iCurve == iEdgeCurve) return 1;
  KELEdgeCurve* edgeCurve = AsEdgeCurve(iEdgeCurve);
  if (!edgeCurve) return 0;
  KELEdgeCurveIterator leaves(edgeCurve);
  leaves.SetLeafScan(1);
  short orientation = 1;
  // The iterator writes the orientation along with each leaf, so the value returned belongs to the
  // leaf just matched.
  while (KELCurve* leaf = leaves.Next(&orientation))
    if (leaf == iCurve) return orientation;
  return 0;
}

KELMathVector Unit(const KELMathVector& iVector) {
  // A zero vector gives the x axis instead of a division by zero, so the result has length 1 but
  // may be an arbitrary direction. Where direction matters the length has to be tested first, as
  // ComputeIntersection does. Example: (0, 3, 4) has norm 5 and gives (0, 0.6, 0.8).
  const double norm = iVector.GetNorm();
  return norm > 0.0 ? (1.0 / norm) * iVector : KELMathVector(1.0, 0.0, 0.0);
}

// Removes an intermediate curve the record no longer uses.
void Drop(KELGeoFactory* iFactory, KELIPYLObject* iCurve, int iMode) {
  if (iFactory && iCurve) iFactory->Remove(iCurve, iMode);
}

// A copy in the implicit factory of the plain curve of an old edge of
// another factory of its family: the new edge cannot hold the old curve
// itself (a hold is counted in its own factory only, and the old body goes
// with the model update), yet it is to run on the same curve as it would
// on a body of the implicit factory. Null for an edge curve (its p-curves
// are on the old supports) or an unrelated factory.
KELCurve* LendCurve(KELGeoFactory* iImplicit, KELEdge* iOld, KELCurve* iOldCurve) {
  KELGeoFactory* factory = iOld ? iOld->GetFactory() : nullptr;
  // An old edge already in the implicit factory gives null too, as its curve can be used without a
  // copy. The copy belongs to the caller, and UseOldGeometry removes it again when the edge ends
  // up on another curve.
  if (!iImplicit || !factory || factory == iImplicit || !iOldCurve || AsEdgeCurve(iOldCurve) ||
      factory->GetRootFactory() != iImplicit->GetRootFactory())
    return nullptr;
  return AsCurve(iImplicit->CreateCopy(iOldCurve));
}

// Whether the old edge's stretch of a curve lies in a plane (its ends and
// its middle): a lent curve has no p-curve on the new supports yet, the
// face projects it there.
bool RunsInPlane(const KELCurve* iCurve, const KELEdge* iOld, const KELSurface* iSurface, double iTolerance) {
  if (!iCurve || !iOld || !iSurface || !iSurface->IsATypeOf(TC::Plane)) return false;
  KELMathPoint origin;
  KELMathVector first, second, normal;
  iSurface->GetAxis(origin, first, second, normal);
  // The normal need not have length 1, so the tolerance is scaled by its norm instead. With a
  // normal of length 2 and a tolerance of 0.001, a point 0.0008 off the plane gives 0.0016, which
  // is within 0.002.
  const double norm = normal.GetNorm();
  if (!(norm > 0.0)) return false;
  // The bounds come from the old edge but are evaluated on the curve passed in, so that curve must
  // have the same parameters as the edge's own, as a copy of it does.
  const double a = iOld->GetStartParam(), b = iOld->GetEndParam();
  for (double t : {a, 0.5 * (a + b), b})
    if (std::fabs((iCurve->EvalPoint(t) - origin) * normal) > iTolerance * norm) return false;
  return true;
}
}  // namespace

// ---- the modeller edge ----

void KEL3DSkEdge::CreatePYLObject() {
  // Makes the edge once; a second call finds the object and returns. The curve comes from
  // UseOldGeometry or, failing that, from ComputeGeometry, and BindVertices then ties the edge to
  // its ends. The modeller vertices of both ends must exist before the call.
  if (GetPYLObject()) return;
  KEL3DSkBody* body = GetCurrentBody();
  KELBody* pylBody = body ? body->GetPYLBody() : nullptr;
  // The last tag has to be read before CreateEdge. It divides what the factory already had from
  // what this export adds, and AbandonPYLEdge clears only on the newer side of it.
  KELGeoFactory* mark = pylBody ? pylBody->GetFactory() : nullptr;
  const int tagMark = mark ? mark->GetLastTag() : 0;
  KELEdge* edge = pylBody ? pylBody->CreateEdge() : nullptr;
  if (!edge) {
    KELPYLNULL();
    return;
  }
  // The edge is registered before its geometry is known, so each way out by failure has to go
  // through AbandonPYLEdge, which lets go of it again.
  SetPYLObject(edge);
  KEL3DSkContainer* container = GetContainerNoCheck();
  KEL3DSkVertex *start = nullptr, *end = nullptr;
  GetEnds(start, end);
  // This test does not end the method. UseOldGeometry and ComputeGeometry meet the same gaps and
  // return without a curve, and the check after the try block then abandons the edge and throws.
  if (!container || !container->GetImplicitTargetGeoFactory() || !start || !end || !start->GetPYLVertex() ||
      !end->GetPYLVertex())
    KELPYLNULL();
  Geometry geometry;
  try {
    // False does not always mean an empty record: with Keep set, the old curve is in it and
    // ComputeGeometry only has to complete it. An added curve overrules Keep there.
    if (!UseOldGeometry(geometry)) ComputeGeometry(geometry, geometry.Keep, _AddedCurve != nullptr);
  } catch (KELError&) {
    AbandonPYLEdge(edge, tagMark);
    throw;
  }
  if (!geometry.EdgeCurve || !start || !end || !start->GetPYLVertex() || !end->GetPYLVertex()) {
    // An edge without curve or ends would make a corrupt body: the export
    // fails instead.
    KELPYLNULL();
    AbandonPYLEdge(edge, tagMark);
    KELThrow(KELError("KEL3DSkEdge", "CreatePYLObject", 1));
  }
  // The record uses 2 for an orientation not yet known. The edge is given 1 or -1 only, so
  // anything else becomes 1 here.
  if (geometry.Orientation != 1 && geometry.Orientation != -1) {
    KELPYLNULL();
    geometry.Orientation = 1;
  }
  FlattenEdgeCurve(container ? container->GetImplicitTargetGeoFactory() : nullptr, geometry);
  // Binding comes last because it reads the curve, the orientation and the end parameters in their
  // final state.
  BindVertices(edge, geometry);
}

void KEL3DSkEdge::AbandonPYLEdge(KELEdge* iEdge, int iTagMark) {
  // The order matters: the edge leaves the body, then this object lets go of it, and only then is
  // the factory swept. While the edge still held its curve, that curve would count as used and
  // would survive the sweep.
  KELBody* pylBody = GetCurrentBody() ? GetCurrentBody()->GetPYLBody() : nullptr;
  if (pylBody) pylBody->RemoveCell(iEdge);
  // Let go first: a cell nothing holds leaves its factory on release.
  ReleasePYLObject();
  // The curves, points and operators made for it since the mark go too.
  if (pylBody) pylBody->GetFactory()->RemoveUnusedNewerThan(iTagMark, false);
}

// Works in three steps: the two end parameters, then a merged curve if a vertex has to move, then
// the edge's geometry and vertices. The parameters come first because paramOf compares the
// record's curve with the old one, and the merge replaces the record's curve.
void KEL3DSkEdge::BindVertices(KELEdge* iEdge, Geometry& ioGeometry) {
  KEL3DSkContainer* container = GetContainerNoCheck();
  KELGeoFactory* factory = container ? container->GetImplicitTargetGeoFactory() : nullptr;
  KEL3DSkVertex *start = nullptr, *end = nullptr;
  GetEnds(start, end);
  KELEdge* old = ioGeometry.OldEdge;
  KELCurve* oldCurve = old ? ioGeometry.OldCurve : nullptr;
  KELEdgeCurve* edgeCurve = AsEdgeCurve(ioGeometry.EdgeCurve);
  // The parameter of an end on the edge curve: where the vertex sat on the
  // old curve when it stays on it, else the record's carried over.
  auto paramOf = [&](KEL3DSkVertex* iVertex, short iSide, bool iUpdate, const KELCrvParam& iParam) {
    // For an end that stays on the unchanged old curve, the old edge's own bound is taken as it
    // is, without conversion or projection. Going by side rather than by vertex gives a closed
    // edge its two different parameters.
    if (!iUpdate && old && ioGeometry.EdgeCurve == oldCurve) {
      // The end of the old edge on that side (a closed edge has its one
      // vertex at both).
      KELVertex* there = old->GetVertex(iSide);
      if (there && (there == iVertex->GetPYLVertex() || there == iVertex->GetOldPYLVertex()))
        return iSide == KELEdgeStartSide ? old->GetStartParam() : old->GetEndParam();
      KELPYLNULL();
    }
    // A parameter without a curve of its own is taken to lie on the record's ParamCurve. If that
    // is null as well, Convert reads the number as one on the edge curve.
    KELCurve* on = iParam.GetCurve() ? iParam.GetCurve() : ioGeometry.ParamCurve;
    if (!on || on == ioGeometry.EdgeCurve || (edgeCurve && edgeCurve->Holds(on)))
      return Convert(ioGeometry.EdgeCurve, KELCrvParam(iParam.GetParam(), on), ioGeometry.EdgeCurve).GetParam();
    // A parameter on a p-curve outside the edge curve: the vertex's point
    // placed on the curve instead.
    KELMathPoint point;
    iVertex->EvaluateGeometry(point);
    KELCrvParam projected;
    if (!ioGeometry.EdgeCurve->Project(point, projected)) KELPYLNULL();
    return projected.GetParam();
  };
  const double startParam = paramOf(start, KELEdgeStartSide, ioGeometry.UpdateStart, ioGeometry.Start);
  const double endParam = paramOf(end, KELEdgeEndSide, ioGeometry.UpdateEnd, ioGeometry.End);
  // A vertex gets its new point as a point on an edge curve: a plain old
  // curve is merged into one of its own first (same parameter).
  if ((ioGeometry.UpdateStart || ioGeometry.UpdateEnd) && !edgeCurve && factory) {
    KELCurve* plain = ioGeometry.EdgeCurve;
    edgeCurve = MergeOldPCurves(factory, old, plain);
    // The second choice is a merge of the one curve over its full limits with orientation 1, which
    // leaves the parameters computed above valid on the new edge curve.
    if (!edgeCurve) edgeCurve = factory->CreateMergedCurve({plain}, {plain->GetLimits()}, {1}, 0.0);
    if (edgeCurve)
      ioGeometry.EdgeCurve = edgeCurve;
    else
      KELPYLNULL();
  }
  iEdge->SetGeometry(ioGeometry.EdgeCurve, ioGeometry.Orientation);
  // Side 1 is the start and -1 the end. On a closed edge both turns can meet the same vertex,
  // which is then added twice, once for each side with its own parameter.
  for (int side : {1, -1}) {
    KEL3DSkVertex* vertex = side == 1 ? start : end;
    const bool update = side == 1 ? ioGeometry.UpdateStart : ioGeometry.UpdateEnd;
    // The parameter is tied to the curve as it stands after a possible merge, not to the one it
    // was computed on.
    KELCrvParam at(side == 1 ? startParam : endParam, ioGeometry.EdgeCurve);
    if (update && edgeCurve) vertex->UpdatePYLVertex(edgeCurve, edgeCurve, at);
    // Read after the update, so that the vertex bound to the edge is the one the update leaves in
    // place.
    KELVertex* pylVertex = vertex->GetPYLVertex();
    if (!pylVertex) {
      KELPYLNULL();
      continue;
    }
    iEdge->AddVertex(pylVertex, static_cast<short>(side), at.GetParam());
  }
}

// ---- reuse of the old curve ----

KELSurface* KEL3DSkEdge::GetOldPYLPlanarSurface(KEL3DSkPlane* iPlane) {
  // Looks through the faces of this edge that lie on the given plane and returns the planar
  // surface their old modeller faces had. Faces without an old face are passed over. The result is
  // null when none is found, when a bound face is null or when two faces disagree.
  KELListPtrKEL3DSkFace faces;
  GetBoundFaces(faces);
  KELSurface* found = nullptr;
  for (int i = 1; i <= faces.Size(); ++i) {
    KEL3DSkFace* face = faces[i];
    if (!face) return KELPYLNULL(), nullptr;
    if (face->Get3DSkPlane() != iPlane) continue;
    KELFace* old = face->GetOldPYLFace();
    KELGeometry* geometry = old ? old->GetSurface() : nullptr;
    if (!geometry || !geometry->IsATypeOf(TC::Surface)) continue;
    auto* surface = static_cast<KELSurface*>(geometry);
    const bool planar = surface->IsATypeOf(TC::Plane) ||
                        (surface->GetBasicSurface() && surface->GetBasicSurface()->IsATypeOf(TC::Plane));
    if (!planar) continue;
    // Several faces may share one old surface, but two different ones leave no single answer as to
    // which old p-curve to look up.
    if (found && found != surface) return KELPYLNULL(), nullptr;
    found = surface;
  }
  return found;
}

// There are three outcomes. True means that the record has a usable curve. False with Keep set
// means that the curve stays but ComputeGeometry must complete it. False without Keep means that
// nothing is reused and the curve is made afresh.
bool KEL3DSkEdge::UseOldGeometry(Geometry& ioGeometry) {
  ioGeometry = Geometry();
  KEL3DSkContainer* container = GetContainerNoCheck();
  KELGeoFactory* implicit = container ? container->GetImplicitGeoFactory() : nullptr;
  KEL3DSkVertex *start = nullptr, *end = nullptr;
  GetEnds(start, end);
  if (!implicit || !start || !end || !start->GetPYLVertex() || !end->GetPYLVertex()) return KELPYLNULL(), false;
  KELIPYLObject* oldObject = GetOldPYLObject();
  KELEdge* old = oldObject && oldObject->IsATypeOf(TC::Edge) ? static_cast<KELEdge*>(oldObject) : nullptr;
  ioGeometry.OldEdge = old;
  KEL3DSkBody* body = GetCurrentBody();
  if (!body) return KELPYLNULL(), false;
  bool result = false;
  KELCurve* first = nullptr;
  unsigned char transformed = 0;
  KELMathTransformation transformation;
  KELPCurve* planePCurve = nullptr;
  KEL3DSkPlane* planeSupport = nullptr;
  // GetCurve overwrites this with the old edge's orientation; 2 remains as the mark for unknown
  // when there is no old edge.
  short oldOrientation = 2;
  KELCurve* oldCurve = old ? AsCurve(old->GetCurve(&oldOrientation)) : nullptr;
  // From here on oldCurve is either the old edge's own curve or the copy, and the record keeps
  // whichever it is. A null copy skips the whole reuse block below.
  if (old && old->GetFactory() != implicit && implicit == container->GetImplicitTargetGeoFactory()) {
    oldCurve = LendCurve(implicit, old, oldCurve);
    ioGeometry.Lent = oldCurve != nullptr;
  }
  ioGeometry.OldCurve = oldCurve;
  const bool lent = ioGeometry.Lent;
  // Another old edge of another factory lends nothing.
  if (old && oldCurve && implicit == container->GetImplicitTargetGeoFactory() &&
      (old->GetFactory() == implicit || lent)) {
    // An end stays when its vertex is not to be exported anew, has not changed its modeller object
    // and bounds the old edge. In the mode that reuses all geometry, both ends count as staying
    // without further tests.
    auto stays = [&](KEL3DSkVertex* iVertex) {
      if (body->GetReuseAllGeometryExportMode()) return true;
      KELVertex* vertex = iVertex->GetPYLVertex();
      KELIPYLObject* previous = iVertex->GetOldPYLObject();
      return !iVertex->GetPYLTopologyToBeExported() && (!previous || previous == vertex) && vertex &&
             old->GetVertexSide(vertex) != 0;
    };
    auto takeOld = [&]() {
      ioGeometry.EdgeCurve = oldCurve;
      ioGeometry.Orientation = oldOrientation;
    };
    // One staying end is enough to reuse the old curve, since the curve can be stretched to reach
    // the other. Only the staying end has its update flag cleared.
    if (stays(start)) {
      result = true;
      ioGeometry.UpdateStart = false;
      takeOld();
    }
    if (stays(end)) {
      result = true;
      ioGeometry.UpdateEnd = false;
      takeOld();
    }
    const bool vor = UseVORResultAndOldGeometry(old, ioGeometry.EdgeCurve, ioGeometry.Orientation, transformed,
                                                transformation);
    // Remembers the curve as this step left it, so that it can be removed later if the edge ends
    // up on a different one.
    first = ioGeometry.EdgeCurve;
    if (vor) {
      result = true;
    } else if (!WasCanonicalLine()) {
      // An old curve that was not a line is taken whether or not its ends moved, because the
      // planes alone would not give its shape back.
      result = true;
      takeOld();
    } else {
      // A line can be made again from its planes, so it is reused only for the sake of a
      // neighbouring face that is not a canonical plane: one that is canonical, or any such face
      // when neither end has moved. The loop does not run if a staying end has already settled the
      // matter.
      KELListPtrKEL3DSkFace faces;
      GetBoundFaces(faces);
      for (int i = 1; i <= faces.Size() && !result; ++i) {
        KEL3DSkFace* face = faces[i];
        if (!face || face->IsCanonicalPlane()) continue;
        if (face->IsCanonical() || (!start->GetGeometryIsMoved() && !end->GetGeometryIsMoved())) {
          result = true;
          takeOld();
        }
      }
    }
    if (result && !ioGeometry.EdgeCurve) takeOld();
    // A line is only stretched along itself: an end moved off it (next to
    // an end that stays) leaves nothing of the old line to reuse.
    if (result && !vor && WasCanonicalLine() && ioGeometry.EdgeCurve == oldCurve) {
      const double resolution = implicit->GetResolution(0);
      const KELCrvLimits limits = oldCurve->GetLimits();
      const KELMathPoint a = oldCurve->EvalPoint(limits.GetLowValue());
      const KELMathVector along = oldCurve->EvalPoint(limits.GetHighValue()) - a;
      for (KEL3DSkVertex* vertex : {ioGeometry.UpdateStart ? start : nullptr, ioGeometry.UpdateEnd ? end : nullptr}) {
        KELMathPoint point;
        if (!vertex) continue;
        vertex->EvaluateGeometry(point);
        // Distance to the line beyond its limits too: stretching reaches there.
        const double norm = along.GetNorm();
        // The cross product divided by the line's length is the distance to the endless line. For
        // a line from (0,0,0) to (10,0,0), the point (15,0.3,0) gives 3 / 10 = 0.3 and is refused,
        // while (15,0,0) gives 0 and passes though it lies beyond the end. The length is tested
        // first, as it is the divisor.
        if (norm <= resolution || ((point - a) ^ along).GetNorm() / norm > resolution) result = false;
      }
    }
    // Every support must carry a p-curve of the curve, else it is kept and
    // completed by the caller.
    bool planeFound = false;
    for (int i = 1; result && ioGeometry.EdgeCurve && i <= GetNbSurfaces(); ++i) {
      KEL3DSkSurface* support = GetSurface(i);
      KELSurface* surface = support ? support->GetPYLSurface() : nullptr;
      bool member = false;
      KELPCurve* pcurve = lent ? nullptr : PCurveOn(ioGeometry.EdgeCurve, surface, old, &member);
      if (lent) {
        // Nothing to complete a lent curve with: off its supports it goes.
        if (!RunsInPlane(ioGeometry.EdgeCurve, old, surface, implicit->GetResolution(0))) result = false;
      } else if (!pcurve) {
        // Clearing result also ends the loop, so supports after this one are not looked at;
        // CompleteOnSurfaces goes through the surfaces again.
        result = false;
        ioGeometry.Keep = true;
      } else if (!planeFound && support->IsATypeOf(KEL3DSkPlaneType)) {
        // Set even when the p-curve is not a member, so only the first plane with a p-curve is
        // considered. If that one does not qualify, UpdateEnds works on the curve in space instead
        // of on a p-curve.
        planeFound = true;
        // Only a p-curve under the edge curve follows its stretching.
        if (member) {
          planePCurve = pcurve;
          planeSupport = static_cast<KEL3DSkPlane*>(support);
        }
      }
    }
    KELListPtrKEL3DSkCell bound;
    GetBoundCells(bound);
    // More bound cells than surfaces calls for a look at the cells themselves. A cell with no old
    // object is new to this edge, so the old curve cannot already account for it.
    if (result && GetNbSurfaces() < bound.Size())
      for (int i = 1; i <= bound.Size() && result; ++i)
        if (bound[i] && !bound[i]->GetOldPYLObject()) {
          result = false;
          ioGeometry.Keep = !lent;
        }
    if (!result && !ioGeometry.Keep) {
      // The plane p-curve is cleared together with the curve, because it belongs to the curve that
      // is being given up.
      ioGeometry.EdgeCurve = nullptr;
      ioGeometry.Orientation = 2;
      planePCurve = nullptr;
      planeSupport = nullptr;
    }
  }
  KELGeoFactory* target = container->GetImplicitTargetGeoFactory();
  // A lent curve the edge did not take goes back (one it took, or a curve
  // made of it, holds it).
  auto giveBackLent = [&]() {
    // The test on lent matters: without it, the old edge's own curve would be removed whenever the
    // new edge ran on another.
    if (lent && ioGeometry.EdgeCurve != oldCurve) Drop(implicit, oldCurve, 0);
  };
  if (!result && !ioGeometry.Keep) {
    if (first && first != oldCurve) Drop(target, first, 0);
    giveBackLent();
    // The copy may have just been removed, so the record must not go on pointing at it.
    ioGeometry.OldCurve = nullptr;
    ioGeometry.Lent = false;
    return false;
  }
  KELCurve* beforeSimplification = ioGeometry.EdgeCurve;
  KELPCurve* firstKept = nullptr;
  // Strips the edge curve of p-curves on surfaces that no longer bound this edge. A curve that is
  // being kept for completion is left as it is, and so is the curve in the mode that reuses all
  // geometry.
  if (result && !body->GetReuseAllGeometryExportMode()) {
    KELListPtrKELSurface surfaces;
    GetBoundSurfaces(surfaces, 0);
    if (!ioGeometry.EdgeCurve) return KELPYLNULL(), false;
    if (KELEdgeCurve* edgeCurve = AsEdgeCurve(ioGeometry.EdgeCurve)) {
      const KELCrvLimits limits = edgeCurve->GetLimits();
      // These two points only mark the ends of the stretch for the simplification, and both are
      // dropped once it is over.
      KELPointOnEdgeCurve* low = implicit->CreatePointOnEdgeCurve(edgeCurve, limits.GetLow(), edgeCurve);
      KELPointOnEdgeCurve* high = implicit->CreatePointOnEdgeCurve(edgeCurve, limits.GetHigh(), edgeCurve);
      KELEdgeCrvSimplify simplify(implicit, container->GetSoftwareConfiguration());
      simplify.AddMergedCurve(edgeCurve, low, high);
      KELEdgeCurveIterator leaves(edgeCurve);
      leaves.SetTargetType(TC::Curve);
      leaves.SetLeafScan(1);
      leaves.SetRepetitions(0);
      bool kept = false, dropped = false;
      short keptOrientation = 1, orientation = 1;
      while (KELCurve* leaf = leaves.Next(&orientation)) {
        // Circles go in without a surface and do not count as kept. Leaves that are neither
        // circles nor p-curves are not passed on, and they do not count as dropped either.
        if (leaf->IsATypeOf(TC::Circle)) {
          simplify.AddEntry(leaf, nullptr);
        } else if (leaf->IsATypeOf(TC::PCurve)) {
          KELSurface* on = static_cast<KELPCurve*>(leaf)->GetSurface();
          if (surfaces.Locate(on, 1)) {
            simplify.AddEntry(leaf, on);
            // The first p-curve kept serves as the common reference: it lies under the curve both
            // before and after, so it can be used to compare directions here and to carry
            // parameters over in UpdateEnds.
            if (!kept) {
              firstKept = static_cast<KELPCurve*>(leaf);
              keptOrientation = orientation;
            }
            kept = true;
          } else {
            dropped = true;
          }
        }
      }
      // With p-curves on A, B and C and only A and C still bound, both flags are set and the
      // simplification runs. If nothing was dropped there is nothing to strip, and if nothing was
      // kept the edge would have no p-curve left to run on.
      if (kept && dropped) {
        simplify.Run();
        KELEdgeCurve* simplified = simplify.GetResult();
        if (simplified && simplified != edgeCurve) {
          // The simplified curve may run against the former one. If the reference had orientation
          // 1 before and has -1 now, the edge's orientation changes sign so that the edge still
          // runs from its start to its end.
          if (OrientationIn(simplified, firstKept) != keptOrientation)
            ioGeometry.Orientation = static_cast<short>(-ioGeometry.Orientation);
          ioGeometry.ParamCurve = simplified;
          ioGeometry.EdgeCurve = simplified;
          // Recorded so that UpdateEnds can remove the new curve if it fails with an exception.
          if (!first) first = simplified;
        }
      }
      Drop(implicit, low, 0);
      Drop(implicit, high, 0);
    }
  }
  if (!UpdateEnds(ioGeometry, beforeSimplification, firstKept, planePCurve, planeSupport, transformed, transformation,
                  first)) {
    giveBackLent();
    return false;
  }
  // An intermediate curve goes once the edge has settled on another. The old curve is exempt, as
  // the old edge still runs on it or giveBackLent deals with it.
  if (first && first != ioGeometry.EdgeCurve && first != oldCurve) Drop(target, first, 0);
  giveBackLent();
  return result;
}

bool KEL3DSkEdge::UpdateEnds(Geometry& ioGeometry, KELCurve* iBeforeSimplification, KELPCurve* iFirstKept,
                             KELPCurve* iPlanePCurve, KEL3DSkPlane* iPlaneSupport, unsigned char iTransformed,
                             const KELMathTransformation& iTransformation, KELCurve* iFirstCurve) {
  // For each end to be updated, this stretches the curve toward the vertex's new point and then
  // computes the parameter of that point on it. The results go into Start and End of the record,
  // with ParamCurve naming the curve they are measured on.
  KELEdge* old = ioGeometry.OldEdge;
  KELCurve* oldCurve = old ? ioGeometry.OldCurve : nullptr;
  // On another curve than the old one, or on one still to be completed, the old edge's bounds
  // cannot be relied on, so both ends are worked out again even if their vertices stay.
  const bool forced = ioGeometry.Keep || ioGeometry.EdgeCurve != oldCurve;
  if (forced) ioGeometry.UpdateStart = ioGeometry.UpdateEnd = true;
  if (!ioGeometry.UpdateStart && !ioGeometry.UpdateEnd) return true;
  if (!oldCurve || !ioGeometry.EdgeCurve) return KELPYLNULL(), false;
  KEL3DSkContainer* container = GetContainerNoCheck();
  KELGeoFactory* implicit = container->GetImplicitGeoFactory();
  KELGeoFactory* factory = container->GetImplicitTargetGeoFactory();
  KELSoftwareConfiguration* configuration = container->GetSoftwareConfiguration();
  const double resolution = factory->GetResolution(0);
  const double epsilon = GetLargeEpsgForLengthTest();
  KEL3DSkVertex *start = nullptr, *end = nullptr;
  GetEnds(start, end);
  KELSurface* planeSurface = iPlaneSupport ? iPlaneSupport->GetPYLSurface() : nullptr;
  // Without a surface for the plane there are no surface parameters to place the vertex by, so the
  // work is done on the curve in space.
  if (!planeSurface) iPlanePCurve = nullptr;
  const KELCrvLimits oldLimits = oldCurve->GetLimits();
  KELCurve* before = iBeforeSimplification ? iBeforeSimplification : ioGeometry.EdgeCurve;
  const KELCrvLimits beforeLimits = before->GetLimits();
  const double a0 = oldLimits.GetLowValue(), a1 = oldLimits.GetHighValue();
  const double b0 = beforeLimits.GetLowValue(), b1 = beforeLimits.GetHighValue();
  auto dropFirst = [&]() {
    if (iFirstCurve && iFirstCurve != oldCurve) Drop(factory, iFirstCurve, 1);
  };
  for (int index = 0; index < 2; ++index) {
    if (!(index == 0 ? ioGeometry.UpdateStart : ioGeometry.UpdateEnd)) continue;
    KEL3DSkVertex* vertex = index == 0 ? start : end;
    if (!vertex) return KELPYLNULL(), false;
    KELMathPoint p;
    KELSurParam uv;
    if (iPlanePCurve)
      vertex->EvaluateGeometry(planeSurface, uv, p);
    else
      vertex->EvaluateGeometry(p);
    KELVertex* here = old->GetVertex(index == 0 ? KELEdgeStartSide : KELEdgeEndSide);
    KELVertex* there = old->GetVertex(index == 0 ? KELEdgeEndSide : KELEdgeStartSide);
    if (!here || !there) return KELPYLNULL(), false;
    // By side, as a closed edge has its one vertex at both ends.
    const double q = index == 0 ? old->GetStartParam() : old->GetEndParam();
    const double r = index == 0 ? old->GetEndParam() : old->GetStartParam();
    KELMathPoint a = oldCurve->EvalPoint(q), b = oldCurve->EvalPoint(r);
    if (iTransformed) {
      a = iTransformation * a;
      b = iTransformation * b;
    }
    // The length to stretch by is how far the end has moved: from (10,0,0) to (13,0,0) it is 3. If
    // the end has hardly moved, the distance between the two old ends is used, and for a closed
    // edge, where that is zero as well, 1.0.
    double length = (a - p).GetNorm();
    if (!(length > epsilon)) length = (a - b).GetNorm();
    if (!(length > epsilon)) length = 1.0;
    // The sign turns when the vertex has crossed to the far side of the opposite end. With b at
    // (0,0,0), a at (10,0,0) and p at (-4,0,0), the unit vectors are opposed, their product is -1
    // and the edge now runs the other way. An unknown orientation of 2 is left alone.
    if (Unit(a - b) * Unit(p - b) < 0.0 && ioGeometry.Orientation != 2)
      ioGeometry.Orientation = static_cast<short>(-ioGeometry.Orientation);
    KELCrvParam c1(q, oldCurve);
    if (iPlanePCurve) {
      KELSurface* oldPlanar = GetOldPYLPlanarSurface(iPlaneSupport);
      bool member = false;
      KELPCurve* oldPCurve = PCurveOn(oldCurve, oldPlanar, old, &member);
      if (!oldPCurve) return KELPYLNULL(), false;
      c1 = member ? Convert(oldCurve, c1, oldPCurve) : KELCrvParam(q, oldPCurve);
    }
    // Carries q by proportion from the old limits to those of the curve before simplification.
    // With q = 2 in 0 to 10 and new limits of 0 to 5, orientation 1 gives 1 and the reverse gives
    // 4. An empty old range would divide by zero, so q then stays as it is.
    double transferred = q;
    if (a1 - a0 > 0.0) {
      const double s = (q - a0) / (a1 - a0);
      transferred = ioGeometry.Orientation == 1 ? b0 * (1.0 - s) + b1 * s : b1 * (1.0 - s) + b0 * s;
    }
    KELCrvParam c2(c1.GetParam(), iPlanePCurve);
    KELCrvParam c3(transferred, ioGeometry.EdgeCurve);
    // The simplified curve may have parameters of its own. The value therefore goes down to the
    // kept p-curve through the former edge curve, and up again through the simplified one.
    if (ioGeometry.EdgeCurve != before && iFirstKept) {
      const KELCrvParam onKept = Convert(before, KELCrvParam(transferred, before), iFirstKept);
      c3 = Convert(ioGeometry.EdgeCurve, onKept, ioGeometry.EdgeCurve);
    }
    if (iPlanePCurve) c2 = Convert(ioGeometry.EdgeCurve, c3, iPlanePCurve);
    // Where the stretching starts. On the unchanged old curve q is already right; on any other it
    // is computed anew from the old end point a.
    KELCrvParam c6(q, ioGeometry.EdgeCurve);
    if (forced) {
      try {
        KEL3DSkUtilities::ComputeParamOnCurve(configuration, implicit, resolution, ioGeometry.EdgeCurve, a, c6, c3);
      } catch (KELError&) {
        dropFirst();
        throw;
      }
    }
    // Side 0 is the low end of the curve and 1 the high end. On a reversed edge the start sits at
    // the high end, so index 0 becomes side 1.
    int side = index;
    if (ioGeometry.Orientation == -1) side = 1 - side;
    KELExtrapolation* extrapolation =
        KELCreateExtrapolation(implicit, ioGeometry.EdgeCurve, c6, length, side, configuration);
    if (!extrapolation) return KELPYLNULL(), false;
    try {
      extrapolation->Run();
    } catch (KELError&) {
      // The curve stays as it was.
    }
    extrapolation->Remove();
    KELCrvParam& param = index == 0 ? ioGeometry.Start : ioGeometry.End;
    try {
      // On a plane, the vertex is located by its surface parameters on the p-curve, otherwise by
      // its point on the curve in space. BindVertices later converts a p-curve parameter to the
      // edge curve.
      if (iPlanePCurve) {
        KEL3DSkUtilities::ComputeParamOnPCurve(configuration, factory, resolution, iPlanePCurve, uv, param, c2);
        param.SetCurve(iPlanePCurve);
        ioGeometry.ParamCurve = iPlanePCurve;
      } else {
        KEL3DSkUtilities::ComputeParamOnCurve(configuration, factory, resolution, ioGeometry.EdgeCurve, p, param, c3);
        param.SetCurve(ioGeometry.EdgeCurve);
        ioGeometry.ParamCurve = ioGeometry.EdgeCurve;
      }
    } catch (KELError&) {
      dropFirst();
      throw;
    }
  }
  // With both ends known on one curve, their order settles the orientation and replaces the signs
  // turned above. Start 7 and end 2 on a curve that runs with the edge curve give -1; if that
  // curve runs against it, they give 1. With one end updated there is no such pair to compare.
  if (ioGeometry.ParamCurve && ioGeometry.EdgeCurve && ioGeometry.UpdateStart && ioGeometry.UpdateEnd) {
    const short o = OrientationIn(ioGeometry.EdgeCurve, ioGeometry.ParamCurve);
    const bool rising = !(ioGeometry.Start.GetParam() > ioGeometry.End.GetParam());
    ioGeometry.Orientation = (o == 1) == rising ? 1 : -1;
  }
  return true;
}

// ---- the curve afresh ----

namespace {
// The ascending limits between two parameters of one curve.
KELCrvLimits Between(const KELCrvParam& iA, const KELCrvParam& iB, KELCurve* iCurve) {
  // The curves the two parameters name are not looked at, so both must already be on iCurve. On a
  // reversed edge with start 8 and end 3, the limits are 3 to 8.
  const double a = iA.GetParam(), b = iB.GetParam();
  return KELCrvLimits(std::fmin(a, b), std::fmax(a, b), iCurve);
}
}  // namespace

namespace {
// The stand-in modeller draws an edge from a 3D curve: a curve made of
// p-lines gets the straight line between its vertices as well, over the
// same stretch (a plane's parameters are lengths).
void AddStraightLine(KELGeoFactory* iFactory, KEL3DSkVertex* iStart, KEL3DSkVertex* iEnd,
                     std::vector<KELCurve*>& ioCurves, std::vector<KELCrvLimits>& ioLimits,
                     std::vector<short>& ioOrientations) {
  // The first curve's limits set the length of the line's own, so an empty list leaves nothing to
  // go by.
  if (ioCurves.empty()) return;
  KELMathPoint a, b;
  iStart->EvaluateGeometry(a);
  iEnd->EvaluateGeometry(b);
  KELLine* line = iFactory->CreateLine(a, b);
  if (!line) return;
  const KELCrvLimits& first = ioLimits.front();
  ioCurves.push_back(line);
  ioLimits.push_back(KELCrvLimits(0.0, first.GetHighValue() - first.GetLowValue(), line));
  ioOrientations.push_back(1);
}
}  // namespace

void KEL3DSkEdge::ComputeGeometry(Geometry& ioGeometry, bool iKeep, bool iHasAddedCurve) {
  // The number of planes decides how the curve is made: two crossing planes are intersected, more
  // planes get a p-line each, and fewer get a single p-line or a straight line. CompleteOnSurfaces
  // then adds the remaining surfaces. An added curve overrules a kept one.
  bool keep = iKeep && !iHasAddedCurve;
  KEL3DSkContainer* container = GetContainerNoCheck();
  KELGeoFactory* factory = container ? container->GetImplicitTargetGeoFactory() : nullptr;
  KEL3DSkVertex *start = nullptr, *end = nullptr;
  GetEnds(start, end);
  if (!factory || !start || !end) {
    KELPYLNULL();
    return;
  }
  KELListPtrKEL3DSkPlane planes;
  GetPlaneList(planes);
  const int nbPlanes = planes.Size();
  KELListPtrKELSurface surfaces;
  const int curved = GetBoundSurfaces(surfaces, 1);
  const bool wasLine = WasCanonicalLine();
  // An edge that was not a line, on one plane and no other surface, has its shape from the old
  // curve alone. It is held apart so that the straight line below does not replace a curve that is
  // already in the record.
  const bool curvedOnOnePlane = !wasLine && nbPlanes == 1 && curved == 0;
  bool fresh = false;
  if (nbPlanes == 2 && curved == 0 && planes[1] && planes[2] && !planes[1]->IsParallel(planes[2], nullptr)) {
    // The intersection replaces whatever curve the record had, even a kept one. If it yields
    // nothing, the curve is null and the p-line branch below can take over for a former line.
    ioGeometry.EdgeCurve = nullptr;
    ioGeometry.Orientation = 1;
    ComputeIntersection(factory, planes[1], planes[2], start, end, ioGeometry);
    if (ioGeometry.EdgeCurve) {
      ioGeometry.ParamCurve = ioGeometry.EdgeCurve;
      fresh = true;
    } else {
      KELPlane* first = planes[1]->GetPYLPlane();
      KELPlane* second = planes[2]->GetPYLPlane();
      KELPYLOutput::GetOut() << " KEL3DSkEdge::ComputeGeometry bad detection of parallelism for planes Tag1= "
                             << (first ? first->GetPersistentTag() : 0)
                             << " Tag2= " << (second ? second->GetPersistentTag() : 0)
                             << " check for nbcurves==2 is wrong " << "\n";
    }
  }
  auto surfaceParams = [&](KELSurface* iSurface, KELSurParam& oStart, KELSurParam& oEnd) {
    KELMathPoint point;
    start->EvaluateGeometry(iSurface, oStart, point);
    end->EvaluateGeometry(iSurface, oEnd, point);
  };
  if ((!ioGeometry.EdgeCurve || !keep) && (nbPlanes > 2 || (nbPlanes == 2 && !ioGeometry.EdgeCurve && wasLine))) {
    // One p-line is made on each plane, between the two vertices as placed on that plane. All of
    // them run from start to end, hence orientation 1 throughout, with the start at the low limit
    // and the end at the high one.
    ioGeometry.EdgeCurve = nullptr;
    std::vector<KELCurve*> curves;
    std::vector<KELCrvLimits> limits;
    std::vector<short> orientations;
    for (int i = 1; i <= nbPlanes; ++i) {
      KELSurface* surface = planes[i] ? planes[i]->GetPYLSurface() : nullptr;
      if (!surface) continue;
      KELSurParam uv1, uv2;
      surfaceParams(surface, uv1, uv2);
      KELPLine* pline = factory->CreatePLine(surface, uv1, uv2);
      if (!pline) {
        KELPYLNULL();
        continue;
      }
      // The three vectors are read side by side by CreateMergedCurve, so each curve must come with
      // its limits and its orientation at the same index. A plane that gives no p-line adds to
      // none of them.
      curves.push_back(pline);
      limits.push_back(curves.back()->GetLimits());
      orientations.push_back(1);
    }
    AddStraightLine(factory, start, end, curves, limits, orientations);
    KELEdgeCurve* merged = curves.empty() ? nullptr : factory->CreateMergedCurve(curves, limits, orientations, 0.0);
    if (!merged) {
      KELPYLNULL();
    } else {
      ioGeometry.EdgeCurve = merged;
      ioGeometry.Orientation = 1;
      const KELCrvLimits range = merged->GetLimits();
      ioGeometry.Start = KELCrvParam(range.GetLowValue(), merged);
      ioGeometry.End = KELCrvParam(range.GetHighValue(), merged);
      ioGeometry.ParamCurve = merged;
      fresh = curved == 0;
    }
  } else if ((nbPlanes < 2 && (curved == 0 || !keep) && !curvedOnOnePlane) ||
             (curvedOnOnePlane && !ioGeometry.EdgeCurve)) {
    // A curved edge on one plane whose old curve was not kept has nothing
    // else to start from than the straight line.
    ioGeometry.ParamCurve = nullptr;
    ioGeometry.EdgeCurve = nullptr;
    KELCurve* curve = nullptr;
    if (nbPlanes == 1 && planes[1] && planes[1]->GetPYLSurface()) {
      KELSurParam uv1, uv2;
      surfaceParams(planes[1]->GetPYLSurface(), uv1, uv2);
      curve = factory->CreatePLine(planes[1]->GetPYLSurface(), uv1, uv2);
      if (!curve) KELPYLNULL();
    }
    // Reached without a plane, or when the p-line could not be made: the edge then runs on the
    // line through its two vertices.
    if (!curve) {
      KELMathPoint a, b;
      start->EvaluateGeometry(a);
      end->EvaluateGeometry(b);
      curve = factory->CreateLine(a, b);
      if (!curve) KELPYLNULL();
    }
    std::vector<KELCurve*> curves;
    std::vector<KELCrvLimits> limits;
    std::vector<short> orientations;
    if (curve) {
      curves.push_back(curve);
      limits.push_back(curve->GetLimits());
      orientations.push_back(1);
      if (!curve->IsATypeOf(TC::Line)) AddStraightLine(factory, start, end, curves, limits, orientations);
    }
    KELEdgeCurve* merged = curve ? factory->CreateMergedCurve(curves, limits, orientations, 0.0) : nullptr;
    if (curve && !merged) KELPYLNULL();
    if (merged) {
      ioGeometry.EdgeCurve = merged;
      ioGeometry.Orientation = 1;
      // The parameters are those of the single curve, not of the merged one, and ParamCurve says
      // so. CompleteOnSurfaces and BindVertices rely on it to convert them.
      const KELCrvLimits range = curve->GetLimits();
      ioGeometry.Start = KELCrvParam(range.GetLowValue(), curve);
      ioGeometry.End = KELCrvParam(range.GetHighValue(), curve);
      ioGeometry.ParamCurve = curve;
    }
  }
  // A former line with no further surface is complete at this point. Everything else goes on,
  // including a kept curve and the added curve, which enters the record only in that call.
  if (!(curved == 0 && wasLine)) {
    if (fresh) KELPYLNULL();
    CompleteOnSurfaces(factory, ioGeometry, keep, iHasAddedCurve, surfaces);
  }
  if (!ioGeometry.EdgeCurve) KELPYLNULL();
}

void KEL3DSkEdge::CompleteOnSurfaces(KELGeoFactory* iFactory, Geometry& ioGeometry, bool iKeep, bool iHasAddedCurve,
                                     KELListPtrKELSurface& iSurfaces) {
  // For each surface without a p-curve, the edge curve is projected onto it and the result is
  // merged with the edge curve into a new one. Curve, end parameters and orientation must move on
  // together at each turn, because the next surface starts from them.
  KEL3DSkContainer* container = GetContainerNoCheck();
  KELSoftwareConfiguration* configuration = container->GetSoftwareConfiguration();
  const double resolution = iFactory->GetResolution(0);
  // Taken before an added curve can replace the record's curve. An added curve brings parameters
  // of its own, so none need converting for it.
  const bool mustConvert = !iHasAddedCurve && ioGeometry.ParamCurve != ioGeometry.EdgeCurve;
  bool converted = false;
  if (iKeep) {
    KELEdge* old = GetOldPYLEdge();
    if (!old || !ioGeometry.EdgeCurve || AsCurve(old->GetCurve()) != ioGeometry.EdgeCurve) KELPYLNULL();
  } else if (iHasAddedCurve) {
    if (!_AddedCurve || !_AddedStPar || !_AddedEnPar || !_AddedCurve->IsATypeOf(TC::EdgeCurve)) {
      KELPYLNULL();
    } else {
      // The curve computed earlier is removed before the added one takes its place, unless they
      // are the same object.
      if (ioGeometry.EdgeCurve && ioGeometry.EdgeCurve != _AddedCurve) Drop(iFactory, ioGeometry.EdgeCurve, 1);
      ioGeometry.EdgeCurve = _AddedCurve;
      ioGeometry.Start = *_AddedStPar;
      ioGeometry.End = *_AddedEnPar;
    }
  }
  if (!ioGeometry.EdgeCurve) {
    KELPYLNULL();
    return;
  }
  KEL3DSkVertex *start = nullptr, *end = nullptr;
  GetEnds(start, end);
  for (int i = 1; i <= iSurfaces.Size(); ++i) {
    KELSurface* surface = iSurfaces[i];
    // No old edge is passed, so only p-curves under the edge curve itself count. A plain curve
    // that was kept therefore gets its p-curves by projection here.
    if (!surface || PCurveOn(ioGeometry.EdgeCurve, surface, nullptr)) continue;
    // Done once, and only if a surface does lack its p-curve, because the limits below need both
    // parameters on the edge curve.
    if (mustConvert && !converted) {
      ioGeometry.Start = Convert(ioGeometry.EdgeCurve, ioGeometry.Start, ioGeometry.EdgeCurve);
      ioGeometry.End = Convert(ioGeometry.EdgeCurve, ioGeometry.End, ioGeometry.EdgeCurve);
      converted = true;
    }
    const KELCrvLimits limits = Between(ioGeometry.Start, ioGeometry.End, ioGeometry.EdgeCurve);
    KELProjection* projection = KELCreateProjection(iFactory, configuration, ioGeometry.EdgeCurve, limits, surface,
                                                    surface->GetLimits(), nullptr, 1);
    if (!projection) {
      KELPYLNULL();
      continue;
    }
    projection->SetMode(1);
    projection->SetTolerance(GetDistanceTolerance());
    try {
      projection->Run();
    } catch (KELError&) {
      // The operator has to be removed on this path as well, since the exception goes past the
      // regular removal below.
      projection->Remove();
      throw;
    }
    KELCurve* pcurve = nullptr;
    KELCrvLimits onCurve, onPCurve;
    const int results = projection->GetNumberOfResults();
    if (results == 1) {
      pcurve = projection->GetResult(1, &onCurve, &onPCurve);
    } else if (results == 2) {
      KELCrvLimits onCurve2, onPCurve2;
      KELPCurve* first = projection->GetResult(1, &onCurve, &onPCurve);
      KELPCurve* second = projection->GetResult(2, &onCurve2, &onPCurve2);
      if (!first || !second) {
        KELPYLNULL();
      } else {
        KELTryConfusionCrvCrv* fusion = KELCreateTryConfusionCrvCrv(iFactory, configuration, first, onPCurve, second,
                                                                    onPCurve2, resolution);
        KELEdgeCurve* fused = nullptr;
        if (fusion) {
          fusion->Run();
          if (fusion->GetNumberOfConfusions() > 1) KELPYLNULL();
          while (fusion->NextConfusion()) fused = fusion->GetEdgeCurve();
          fusion->Remove();
        }
        if (fused) {
          // The limits were measured on the first piece and are carried to the fused curve, which
          // is the one used from here on.
          onPCurve = KELCrvLimits(Convert(fused, onPCurve.GetLow(), fused), Convert(fused, onPCurve.GetHigh(), fused));
          pcurve = fused;
        }
      }
    } else {
      KELPYLNULL();
    }
    projection->Remove();
    if (!pcurve) {
      KELPYLNULL();
      continue;
    }
    KELTryConfusionCrvCrv* confusion = KELCreateTryConfusionCrvCrv(iFactory, configuration, ioGeometry.EdgeCurve,
                                                                   onCurve, pcurve, onPCurve, resolution);
    KELEdgeCurve* merged = nullptr;
    if (confusion) {
      confusion->Run();
      // Only a single overlap between the curve and its projection is accepted. With none or
      // several, the record stays as it was for this surface.
      if (confusion->GetNumberOfConfusions() == 1 && confusion->NextConfusion()) merged = confusion->GetEdgeCurve();
      confusion->Remove();
    }
    if (!merged) {
      if (results == 1) iFactory->Remove(pcurve, 0);
      KELPYLNULL();
      continue;
    }
    // The parameters are still numbers on the former curve, so they are converted through the
    // merged one before the record's curve is replaced.
    KELCurve* previous = ioGeometry.EdgeCurve;
    ioGeometry.Start = Convert(merged, KELCrvParam(ioGeometry.Start.GetParam(), previous), merged);
    ioGeometry.End = Convert(merged, KELCrvParam(ioGeometry.End.GetParam(), previous), merged);
    if (iHasAddedCurve) {
      KELMathPoint a, b;
      start->EvaluateGeometry(a);
      end->EvaluateGeometry(b);
      // For an added curve the order of its two parameters may not match the vertices. The points
      // at both parameters are compared with the vertices, and the parameters are swapped if
      // either is off by more than the resolution.
      auto off = [&]() {
        return merged->EvalPoint(ioGeometry.Start.GetParam()).DistanceTo(a) > resolution ||
               merged->EvalPoint(ioGeometry.End.GetParam()).DistanceTo(b) > resolution;
      };
      if (off()) {
        std::swap(ioGeometry.Start, ioGeometry.End);
        if (off()) KELPYLNULL();
      }
      // After the swap test the order gives the direction: start 6 and end 1 mean that the edge
      // runs against the curve.
      ioGeometry.Orientation = ioGeometry.Start.GetParam() > ioGeometry.End.GetParam() ? -1 : 1;
    } else if (OrientationIn(merged, previous) < 0) {
      ioGeometry.Orientation = static_cast<short>(-ioGeometry.Orientation);
    }
    ioGeometry.EdgeCurve = merged;
    ioGeometry.ParamCurve = merged;
  }
  if (converted && ioGeometry.ParamCurve != ioGeometry.EdgeCurve) KELPYLNULL();
}

void KEL3DSkEdge::ComputeIntersection(KELGeoFactory* iFactory, KEL3DSkPlane* iPlane1, KEL3DSkPlane* iPlane2,
                                      KEL3DSkVertex* iStart, KEL3DSkVertex* iEnd, Geometry& ioGeometry) {
  // Leaves the curve null when the planes or the vertices give no clear direction, and the caller
  // then turns to other ways. Only a failed run of the intersection throws.
  ioGeometry.EdgeCurve = nullptr;
  ioGeometry.Orientation = 1;
  if (!iFactory || !iPlane1 || !iPlane2 || !iStart || !iEnd) {
    KELPYLNULL();
    return;
  }
  KELSurface* s1 = iPlane1->GetPYLSurface();
  KELSurface* s2 = iPlane2->GetPYLSurface();
  if (!s1 || !s2) {
    KELPYLNULL();
    return;
  }
  KELSurParam start1, end1, start2, end2;
  KELMathPoint a, b;
  iStart->EvaluateGeometry(s1, start1, a);
  iEnd->EvaluateGeometry(s1, end1, b);
  iStart->EvaluateGeometry(s2, start2, a);
  iEnd->EvaluateGeometry(s2, end2, b);
  if (!iPlane1->GetMathPlane() || !iPlane2->GetMathPlane()) {
    KELPYLNULL();
    return;
  }
  const KELMathVector n1 = iPlane1->GetMathPlane()->GetNormal();
  const KELMathVector n2 = iPlane2->GetMathPlane()->GetNormal();
  const KELMathVector chord = b - a;
  const double epsilon = GetLargeEpsgForLengthTest();
  // Unit would turn a vector of no length into the x axis and so give a false direction below.
  // Written as a negated comparison, the test also catches values that are not numbers.
  if (!(n1.GetNorm() > epsilon) || !(n2.GetNorm() > epsilon) || !(chord.GetNorm() > epsilon)) return;
  // Tells whether the chord runs with or against the crossing line. Normals (0,0,1) and (1,0,0)
  // cross to (0,1,0), so a chord of (0,5,0) gives 1 and the reverse -1. A chord of (3,0,0) gives
  // 0: it does not follow the crossing line, and no curve is made.
  const double t = (Unit(n1) ^ Unit(n2)) * Unit(chord);
  short sense = 0;
  if (t > epsilon)
    sense = 1;
  else if (t < -epsilon)
    sense = -1;
  else
    return;
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  KELIntersection* intersection = KELCreateIntersection(iFactory, configuration, s1, s2, 1);
  // The local reference is given up as soon as the operator has been made, so none of the ways out
  // below has to release it.
  configuration->Release();
  if (!intersection) {
    KELPYLNULL();
    return;
  }
  KELSetOfSurParams on1, on2;
  on1.SetNumberOfPoints(2);
  on2.SetNumberOfPoints(2);
  // Point 1 is the start and point 2 the end in both sets, so that the two surfaces describe the
  // same pair of vertices.
  on1.SetPoint(start1, 1);
  on1.SetPoint(end1, 2);
  on2.SetPoint(start2, 1);
  on2.SetPoint(end2, 2);
  intersection->SetStartPoints(on1, on2);
  intersection->SetOrientations(sense, static_cast<short>(-sense));
  intersection->SetLimits(s1->GetLimits(), s2->GetLimits());
  try {
    intersection->Run();
  } catch (KELError&) {
    intersection->Remove();
    throw;
  }
  if (intersection->GetNumberOfCurves() == 1) {
    KELEdgeCurve* curve = intersection->GetCurve(1);
    int low = -1, high = -1;
    // The status tells which vertex lies at each end of the curve: 0 and 1 mean that it runs from
    // start to end, 1 and 0 the reverse. A curve that does not join the two vertices is removed.
    intersection->GetCurveStatus(1, low, high);
    if (curve && low == 0 && high == 1) {
      ioGeometry.EdgeCurve = curve;
      ioGeometry.Orientation = 1;
    } else if (curve && low == 1 && high == 0) {
      ioGeometry.EdgeCurve = curve;
      ioGeometry.Orientation = -1;
    } else if (curve) {
      iFactory->Remove(curve, 1);
    }
  }
  intersection->Remove();
  if (!ioGeometry.EdgeCurve) return;
  const KELCrvLimits range = ioGeometry.EdgeCurve->GetLimits();
  KELCurve* curve = ioGeometry.EdgeCurve;
  // Start and End follow the edge rather than the curve. For limits of 0 to 5 and orientation -1,
  // the start is at 5 and the end at 0.
  ioGeometry.Start = KELCrvParam(ioGeometry.Orientation == 1 ? range.GetLowValue() : range.GetHighValue(), curve);
  ioGeometry.End = KELCrvParam(ioGeometry.Orientation == 1 ? range.GetHighValue() : range.GetLowValue(), curve);
}
