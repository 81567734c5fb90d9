// The sketch utilities' common cells, unique surfaces, equivalent planes,
// the point of three planes and a vertex's parameters on a plane.
#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkSurface.h"
#include "KEL3DSkUtilities.h"
#include "KELMathLine.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELPointOnSurface.h"
#include "KELSurParam.h"
#include "KELTolerance.h"
#include "KELVertex.h"
#include "KELZEBGeoIntUtilities.h"

namespace TC = KELPYLTypeCode;

// Follows each sketch cell through its container to the matching geometry. A link missing on the
// way is reported and that cell skipped, so the result can be shorter than iCells and positions in
// the two lists do not correspond.
void KEL3DSkUtilities::FindZEBCells(KELListPtrKEL3DSkCell& iCells, KELListPtrKELZEBGeometry& ioGeometries) {
  for (int i = 1; i <= iCells.Size(); ++i) {
    KEL3DSkCell* cell = iCells[i];
    KEL3DSkContainer* container = cell ? cell->GetContainerNoCheck() : nullptr;
    KELZEBGeoContainer* geo = container ? container->GetZEBGeoContainer() : nullptr;
    KELCell* pylCell = cell ? cell->GetPYLCell() : nullptr;
    KELZEBGeometry* geometry = geo && pylCell ? KELZEBGeoIntUtilities::FindZEBGeometry(geo, pylCell, nullptr) : nullptr;
    if (!geometry) {
      KELPYLNULL();
      continue;
    }
    // Locate returns a position counted from 1, or 0 when absent, so it serves as a test.
    // Geometries the caller already had in the list are not added again.
    if (!ioGeometries.Locate(geometry, 1)) ioGeometries.Append(geometry);
  }
}

// Intersects the two vertex lists by pointer. A null face gives no vertices and, unlike in
// GetCommonBoundCells, no report.
void KEL3DSkUtilities::FindCommonVertex(KEL3DSkFace* iFace1, KEL3DSkFace* iFace2, KELListPtrKEL3DSkCell& ioVertices) {
  if (!iFace1 || !iFace2) return;
  KELListPtrKEL3DSkCell first, second;
  iFace1->GetAllBoundaryCells(KEL3DSkVertexDimension, first, 0, 0);
  iFace2->GetAllBoundaryCells(KEL3DSkVertexDimension, second, 0, 0);
  for (int i = 1; i <= first.Size(); ++i)
    if (second.Locate(first[i], 1) && !ioVertices.Locate(first[i], 1)) ioVertices.Append(first[i]);
}

// Intersects the cells that each of the two cells bounds, and appends to what ioCells already
// holds.
void KEL3DSkUtilities::GetCommonBoundCells(KEL3DSkCell* iCell1, KEL3DSkCell* iCell2, KELListPtrKEL3DSkCell& ioCells) {
  if (!iCell1 || !iCell2) return KELPYLNULL();
  KELListPtrKEL3DSkCell first, second;
  iCell1->GetBoundCells(first);
  iCell2->GetBoundCells(second);
  // A cell of the second list matched once is out of the match.
  for (int i = 1; i <= first.Size(); ++i) {
    const int at = second.Locate(first[i], 1);
    if (!at) continue;
    // The entry is blanked rather than removed, so the other positions in the list do not shift.
    second[at] = nullptr;
    if (!ioCells.Locate(first[i], 1)) ioCells.Append(first[i]);
  }
}

void KEL3DSkUtilities::GetCommonEdges(KEL3DSkFace* iFace1, KEL3DSkFace* iFace2, KELListPtrKEL3DSkEdge& oEdges) {
  // Emptied before the null check, so a refused call leaves no edges of an earlier one behind.
  oEdges.RemoveAll(KELCollec::KeepAllocation);
  if (!iFace1 || !iFace2) return KELPYLNULL();
  for (int i = 1; i <= iFace2->GetNbBoundaryCells(); ++i) {
    KEL3DSkCell* cell = iFace2->GetBoundaryCell(i);
    if (!cell || !cell->IsATypeOf(KEL3DSkEdgeType)) {
      KELPYLNULL();
      continue;
    }
    // The boundary of the second face is walked and each edge asked whether it bounds the first.
    // There is no check for duplicates: an edge listed twice in that boundary is appended twice.
    if (cell->IsBoundaryOf(iFace1, nullptr, nullptr, 0)) oEdges.Append(static_cast<KEL3DSkEdge*>(cell));
  }
}

void GetUniqueSurfaces(KELListPtrKEL3DSkCell& iCells, KELListPtrKEL3DSkSurface& ioSurfaces) {
  // What is there already stays and joins the result.
  if (ioSurfaces.Size() != 0) KELPYLNULL();
  for (int i = 1; i <= iCells.Size(); ++i) {
    KEL3DSkCell* cell = iCells[i];
    if (!cell) continue;
    for (int j = 1; j <= cell->GetNbSurfaces(); ++j)
      if (KEL3DSkSurface* surface = cell->GetSurface(j)) ioSurfaces.Append(surface);
  }
  // Runs over the whole list, so duplicates among the surfaces passed in go too.
  ioSurfaces.RemoveDuplicates(nullptr);
}

// Returns the position of the first equivalent plane, counted from 1; 0 means none, or a null
// iPlane. Null entries are skipped but still counted: in a list of null, A, B a plane equivalent
// to B only gives 3.
int LocateEquivalent(KEL3DSkPlane* iPlane, KELListPtrKEL3DSkPlane& iPlanes) {
  if (!iPlane) return KELPYLNULL(), 0;
  for (int i = 1; i <= iPlanes.Size(); ++i)
    if (iPlanes[i] && iPlanes[i]->IsEquivalent(iPlane, nullptr)) return i;
  return 0;
}

// Cuts the second plane with the third into a line, then that line with the first plane. For x =
// 1, y = 2 and z = 3 the line is y = 2, z = 3, and it meets x = 1 at (1, 2, 3). When either cut is
// not a single intersection, as with parallel planes, this is reported and oPoint keeps its value.
void ComputePointFromPlanes(KEL3DSkPlane* iPlane1, KEL3DSkPlane* iPlane2, KEL3DSkPlane* iPlane3,
                            KELMathPoint& oPoint) {
  KELMathPlane* first = iPlane1 ? iPlane1->GetMathPlane() : nullptr;
  KELMathPlane* second = iPlane2 ? iPlane2->GetMathPlane() : nullptr;
  KELMathPlane* third = iPlane3 ? iPlane3->GetMathPlane() : nullptr;
  if (!first || !second || !third) return KELPYLNULL();
  KELMathLine line;
  // Only t, the parameter on the line, is used afterwards.
  double t = 0, u = 0, v = 0;
  if (second->Intersect(*third, line) != KELMathPlaneOneIntersection ||
      first->Intersect(line, t, u, v, KELGetDefaultTolerance().EpsgForNullVector()) != KELMathPlaneOneIntersection)
    return KELPYLNULL();
  oPoint = line.EvalPoint(t);
}

void GetGeometryOn(KELVertex* iVertex, KELPlane* iPlane, KELSurParam& oParams) {
  if (!iVertex || !iPlane) return KELPYLNULL();
  KELGeometry* geometry = iVertex->GetPoint();
  if (!geometry || !geometry->IsATypeOf(TC::Point)) return KELPYLNULL();
  // The point's representations in the modeller's order: the first on the
  // plane gives the parameters.
  for (KELGeometry* on : static_cast<KELPoint*>(geometry)->GetRepresentations()) {
    if (!on || !on->IsATypeOf(TC::PointOnSurface)) continue;
    auto* point = static_cast<KELPointOnSurface*>(on);
    // The plane is matched by pointer: a representation on another plane object does not count,
    // even if both planes coincide. When none matches, oParams stays as it was and nothing is
    // reported, so the caller cannot tell from the return.
    if (point->GetSurface() != iPlane) continue;
    oParams = point->GetParam();
    return;
  }
}
