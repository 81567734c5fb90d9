#include "KELTopologicalBasic.h"

#include <vector>

#include "KELBody.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELVertex.h"

KELGeometry* TopologicalBasic::GetGeometryOn(const KELVertex* iVertex, const KELEdge* iEdge, double& oParam) {
  if (!iVertex || !iEdge) return nullptr;
  const short side = iEdge->GetVertexSide(iVertex);
  if (side == 0) return nullptr;
  oParam = side == KELEdgeStartSide ? iEdge->GetStartParam() : iEdge->GetEndParam();
  return iEdge->GetCurve();
}

KELDomain* TopologicalBasic::GetDomain(const KELBody* iBody, const KELCell* iCell, short* oOrientation) {
  return iBody ? iBody->GetDomainOf(iCell, oOrientation) : nullptr;
}

bool TopologicalBasic::Done(KELDomain* iLoop) {
  if (!iLoop || iLoop->GetDimension() != 1 || iLoop->GetNbCells() == 0) return false;
  // Closed chain: walking the edges in their orientations, each one starts
  // where the one before ends, and the last ends where the first starts.
  auto endOf = [](const KELEdge* e, short o, bool atEnd) {
    return (o < 0) != atEnd ? e->GetEndVertex() : e->GetStartVertex();
  };
  const int n = iLoop->GetNbCells();
  for (int i = 1; i <= n; ++i) {
    short o = 0, next = 0;
    const KELEdge* e = static_cast<const KELEdge*>(iLoop->GetCell(i, &o));
    const KELEdge* f = static_cast<const KELEdge*>(iLoop->GetCell(i % n + 1, &next));
    const KELVertex* end = endOf(e, o, true);
    if (!end || end != endOf(f, next, false)) return false;
  }
  return true;
}
