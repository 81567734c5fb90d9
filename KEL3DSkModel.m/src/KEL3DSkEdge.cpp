#include "KEL3DSkEdge.h"

#include "KEL3DSkUtilities.h"
#include "KEL3DSkVertex.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"

KEL3DSkEdge::KEL3DSkEdge(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KELIPYLObject* iPYLObject)
    : KEL3DSkCell(iContainer, iBody, iPYLObject) {}

unsigned char KEL3DSkEdge::IsATypeOf(KEL3DSkObjectType iType) const {
  return iType == KEL3DSkEdgeType || iType == KEL3DSkCellType;
}

const char* KEL3DSkEdge::IsA() const { return "KEL3DSkEdge"; }

void KEL3DSkEdge::CreatePYLObject() {
  // The modeller edge and its curve are built by the edge export, which
  // comes with the edge's geometry work; nothing is made without it.
  if (!GetPYLObject()) KELPYLNULL();
}

void KEL3DSkEdge::CreateVORGeometry() {
  // The line, circle and curve adapters come with the solver adapters.
}

KEL3DSkVertex* KEL3DSkEdge::GetBoundaryVertex(KEL3DSkSign iSign) const {
  KELListPtrKEL3DSkCell cells;
  GetBoundaryCells(iSign, cells);
  if (cells.Size() == 0) return nullptr;
  if (cells.Size() > 1) return KELPYLNULL(), nullptr;
  KEL3DSkCell* cell = cells[1];
  return cell && cell->IsATypeOf(KEL3DSkVertexType) ? static_cast<KEL3DSkVertex*>(cell) : nullptr;
}

namespace {
// The kind of a modeller edge's curve, as the curve recognition gives it.
unsigned int CurveKind(KELIPYLObject* iEdge) {
  KELGeometry* curve = static_cast<KELEdge*>(iEdge)->GetCurve();
  if (curve && curve->IsATypeOf(KELPYLTypeCode::EdgeCurve))
    return KEL3DSkUtilities::GetEdgeCurveCanonicity(static_cast<KELEdgeCurve*>(curve), nullptr, nullptr);
  if (curve && curve->IsATypeOf(KELPYLTypeCode::Curve))
    return KEL3DSkUtilities::GetEdgeCurveCanonicity(static_cast<KELCurve*>(curve), nullptr, nullptr);
  return KEL3DSkUtilities::GetEdgeCurveCanonicity(static_cast<KELEdgeCurve*>(nullptr), nullptr, nullptr);
}
}  // namespace

bool KEL3DSkEdge::IsCanonical(unsigned int iCode) const {
  KELIPYLObject* current = GetPYLObject();
  if (!current) return true;
  if (!current->IsATypeOf(KELPYLTypeCode::Edge)) return KELPYLNULL(), true;
  return CurveKind(current) == iCode;
}

bool KEL3DSkEdge::IsCanonicalLine() const { return IsCanonical(KELPYLTypeCode::Line); }

bool KEL3DSkEdge::WasCanonical(unsigned int iCode) const {
  KELIPYLObject* old = GetOldPYLObject();
  if (!old || !old->IsATypeOf(KELPYLTypeCode::Edge)) return true;
  return CurveKind(old) == iCode;
}

bool KEL3DSkEdge::WasCanonicalLine() const { return WasCanonical(KELPYLTypeCode::Line); }

bool KEL3DSkEdge::IsOrWasCanonical(unsigned int iCode) const {
  if (KELIPYLObject* current = GetPYLObject()) {
    if (current->IsATypeOf(KELPYLTypeCode::Edge)) return IsCanonical(iCode);
    KELPYLNULL();
  }
  if (GetOldPYLObject()) return WasCanonical(iCode);
  return false;
}
