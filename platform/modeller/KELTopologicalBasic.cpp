/*
 * Tells where a vertex lies on an edge or a face, which domain holds a cell, and whether a loop is
 * closed. The two vertex queries return the carrying geometry and write the parameters beside it,
 * and write none when they return null. On a face, parameters already stored with the point win
 * over a computed projection.
 */
#include "KELTopologicalBasic.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Standard_Failure.hxx>

#include <vector>

#include "KELBody.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELPYLTypeCode.h"
#include "KELPoint.h"
#include "KELPointOnSurface.h"
#include "KELSurParam.h"
#include "KELSurface.h"
#include "KELVertex.h"
#include "occt/KELOcctGeometry.h"

KELGeometry* TopologicalBasic::GetGeometryOn(const KELVertex* iVertex, const KELEdge* iEdge, double& oParam) {
  if (!iVertex || !iEdge) return nullptr;
  const short side = iEdge->GetVertexSide(iVertex);
  if (side == 0) return nullptr;
  oParam = side == KELEdgeStartSide ? iEdge->GetStartParam() : iEdge->GetEndParam();
  return iEdge->GetCurve();
}

KELGeometry* TopologicalBasic::GetGeometryOn(const KELVertex* iVertex, const KELFace* iFace, KELSurParam& oParams) {
  KELGeometry* geometry = iVertex ? iVertex->GetPoint() : nullptr;
  KELGeometry* surface = iFace ? iFace->GetSurface() : nullptr;
  if (!geometry || !geometry->IsATypeOf(KELPYLTypeCode::Point) || !surface || !surface->IsATypeOf(KELPYLTypeCode::Surface)) return nullptr;
  auto* point = static_cast<KELPoint*>(geometry);
  auto* on = static_cast<KELSurface*>(surface);
  if (KELPointOnSurface* represented = point->GetPointOnSurface(on)) {
    oParams = represented->GetParam();
    return surface;
  }
  const KELOcctSurface* occt = on->GetOcctSurface();
  if (!occt || occt->Surface.IsNull()) return nullptr;
  double u = 0.0, v = 0.0;
  // OCCT reports failures by throwing Standard_Failure; catching it here lets callers deal with a
  // null result only.
  try {
    KELMathPoint at;
    if (!point->GetMathPoint(at)) return nullptr;
    GeomAPI_ProjectPointOnSurf foot(KELToOcct(at), occt->Surface);
    // A projection can finish without finding a foot, and then there is no nearest one to ask for.
    if (!foot.IsDone() || foot.NbPoints() == 0) return nullptr;
    foot.LowerDistanceParameters(u, v);
  } catch (const Standard_Failure&) {
    return nullptr;
  }
  // The foot is in OCCT's parameters, so each is divided by its scale: with a UScale of 2, u = 6
  // becomes 3.
  oParams = KELSurParam(u / occt->UScale, v / occt->VScale, on);
  return surface;
}

KELDomain* TopologicalBasic::GetDomain(const KELBody* iBody, const KELCell* iCell, short* oOrientation) {
  return iBody ? iBody->GetDomainOf(iCell, oOrientation) : nullptr;
}

bool TopologicalBasic::Done(KELDomain* iLoop) {
  if (!iLoop || iLoop->GetDimension() != 1 || iLoop->GetNbCells() == 0) return false;
  // Closed chain: walking the edges in their orientations, each one starts
  // where the one before ends, and the last ends where the first starts.
  auto endOf = [](const KELEdge* e, short o, bool atEnd) {
    // A negative orientation swaps the ends: for o = -1 and atEnd true the test is false, which
    // gives the start vertex.
    return (o < 0) != atEnd ? e->GetEndVertex() : e->GetStartVertex();
  };
  const int n = iLoop->GetNbCells();
  for (int i = 1; i <= n; ++i) {
    short o = 0, next = 0;
    const KELEdge* e = static_cast<const KELEdge*>(iLoop->GetCell(i, &o));
    // The index wraps round: with n = 3, edge 3 is compared with edge 1. With n = 1 the edge is
    // compared with itself, so it must start and end at the same vertex.
    const KELEdge* f = static_cast<const KELEdge*>(iLoop->GetCell(i % n + 1, &next));
    const KELVertex* end = endOf(e, o, true);
    // Vertices are compared by address, so two distinct vertices at the same place do not close
    // the chain.
    if (!end || end != endOf(f, next, false)) return false;
  }
  return true;
}
