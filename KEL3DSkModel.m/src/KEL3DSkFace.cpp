/*
 * Ties a sketch face to its support, its modeller face and its boundary cells, and keeps the loop
 * numbering that the export reads. The support in slot 1 is looked at first; the solver adapter
 * and the modeller face are used when it does not settle what the surface is. Loop numbers are
 * worked out on demand by ManageInternalLoops and written both in the face's domain table and on
 * the linked cells. Domain 0 is the outer loop, and higher numbers are inner loops or cells lying
 * inside. P-curves set after a solve are kept by boundary position, so they are valid only while
 * the boundary keeps its cells and their order.
 */
#include "KEL3DSkFace.h"

#include <algorithm>
#include <new>

#include "KEL3DSkCylinder.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkUtilities.h"
#include "KEL3DSkVertex.h"
#include "KEL3DSkVORCylinder.h"
#include "KEL3DSkVORPlane.h"
#include "KELCSGeometry.h"
#include "KELDomain.h"
#include "KELFace.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELSurface.h"

namespace {
// A null object is an ordinary answer here, as for a face with no modeller object yet. Only an
// object of another type goes through KELPYLNULL; both cases return null.
KELFace* AsPYLFace(KELIPYLObject* iObject) {
  if (!iObject) return nullptr;
  if (!iObject->IsATypeOf(KELPYLTypeCode::Face)) return KELPYLNULL(), nullptr;
  return static_cast<KELFace*>(iObject);
}
}  // namespace

KEL3DSkFace::KEL3DSkFace(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KELIPYLObject* iPYLObject)
    : KEL3DSkCell(iContainer, iBody, iPYLObject), _NbInnerLoops(0), _LoopsUpToDate(0), _NewPYLSurface(nullptr) {
  // A face always uses its one support slot, set when it is put on a
  // plane or a cylinder.
  InitSurfaceSlots(1);
}

KEL3DSkFace::~KEL3DSkFace() {
  // The pointer is only cleared: the surface itself is not deleted here.
  _NewPYLSurface = nullptr;
  _NewPYLPCurves.RemoveAll(KELCollec::ReleaseAllocation);
}

unsigned char KEL3DSkFace::IsATypeOf(KEL3DSkObjectType iType) const {
  return iType == KEL3DSkFaceType || iType == KEL3DSkCellType;
}

const char* KEL3DSkFace::IsA() const { return "KEL3DSkFace"; }

// A plane support is enough by itself to make an adapter. A cylinder is recognised from the
// modeller face's basic surface instead, so a face with a cylinder support but no modeller object
// gets no adapter here.
void KEL3DSkFace::CreateVORGeometry() {
  // Cone, sphere and torus adapters are never made here: the model-level
  // solve hands them over.
  if (Get3DSkPlane()) {
    SetVORGeometry(new (std::nothrow) KEL3DSkVORPlane(this));
    return;
  }
  if (!GetPYLObject()) return;
  const KELFace* face = GetPYLFace();
  const KELGeometry* surface = face ? face->GetSurface() : nullptr;
  if (!surface || !surface->IsATypeOf(KELPYLTypeCode::Surface)) return;
  const KELSurface* basic = static_cast<const KELSurface*>(surface)->GetBasicSurface();
  if (basic && basic->IsATypeOf(KELPYLTypeCode::Cylinder)) SetVORGeometry(new (std::nothrow) KEL3DSkVORCylinder(this));
}

KELFace* KEL3DSkFace::GetPYLFace() const { return AsPYLFace(GetPYLObject()); }
KELFace* KEL3DSkFace::GetOldPYLFace() const { return AsPYLFace(GetOldPYLObject()); }

// Slots count from 1. Null means either no support or a support of another type, so callers can
// test for a plane and a cylinder in turn.
KEL3DSkPlane* KEL3DSkFace::Get3DSkPlane() const {
  KEL3DSkSurface* support = GetNbSurfaces() >= 1 ? GetSurface(1) : nullptr;
  return support && support->IsATypeOf(KEL3DSkPlaneType) ? static_cast<KEL3DSkPlane*>(support) : nullptr;
}

KEL3DSkCylinder* KEL3DSkFace::Get3DSkCylinder() const {
  KEL3DSkSurface* support = GetNbSurfaces() >= 1 ? GetSurface(1) : nullptr;
  return support && support->IsATypeOf(KEL3DSkCylinderType) ? static_cast<KEL3DSkCylinder*>(support) : nullptr;
}

// Decides which way CreatePYLObject goes for a face without a plane or cylinder support: true
// takes the solver result or old surface, false can only reuse the old face. The evidence is tried
// in order: support, adapter, modeller surface.
unsigned char KEL3DSkFace::IsCanonical() {
  if (Get3DSkPlane() || Get3DSkCylinder()) return 1;
  if (KELCSGeometryLeaf* geometry = ReadVORGeometry()) {
    const KELVORType type = geometry->GetType();
    return type == KELVORPlaneType || type == KELVORCylinderType || type == KELVORConeType ||
           type == KELVORSphereType || type == KELVORTorusType;
  }
  // The old object wins over the current one, and if it is not a face the answer is 0 without
  // trying the other.
  KELIPYLObject* object = GetOldPYLObject() ? GetOldPYLObject() : GetPYLObject();
  if (!object || !object->IsATypeOf(KELPYLTypeCode::Face)) return 0;
  KELGeometry* surface = static_cast<KELFace*>(object)->GetSurface();
  if (!surface || !surface->IsATypeOf(KELPYLTypeCode::Surface)) return 0;
  KELSurface* basic = static_cast<KELSurface*>(surface)->GetBasicSurface();
  if (!basic) return 0;
  // Only splines and extrusions are ruled out; every other basic surface counts as canonical.
  return !basic->IsATypeOf(KELPYLTypeCode::SplineSurface) && !basic->IsATypeOf(KELPYLTypeCode::ExtrudedSurface);
}

// ---- loops ----

int KEL3DSkFace::GetNbLoops() {
  ManageInternalLoops();
  // Loops are made of a boundary: a face without one has none.
  if (GetNbBoundaryCells() == 0) return 0;
  return _NbInnerLoops + 1;
}

namespace {
// Gives the link at a boundary position a domain number on both sides.
void Number(KEL3DSkCell* iCell, KELRawCollint& ioDomains, int iPos, int iDomain) {
  ioDomains[iPos] = iDomain;
  if (KEL3DSkCell* cell = iCell->GetBoundaryCell(iPos)) cell->SwitchDomainNumber(iCell, iDomain);
}
}  // namespace

// Does nothing while _LoopsUpToDate is set. With a modeller face the numbers are rebuilt from its
// loops; without one the numbers already in the table are kept and compacted.
void KEL3DSkFace::ManageInternalLoops() {
  if (_LoopsUpToDate) return;
  if (!GetContainerNoCheck() || !GetCurrentBody()) KELPYLNULL();
  KELFace* face = GetPYLFace();
  KELRawCollint& domains = GetBoundaryDomains();
  const int n = GetNbBoundaryCells();
  if (face) {
    domains.Size(n);
    int lastEdge = 0, lastVertex = 0, highest = 0;
    for (int i = 1; i <= n; ++i) {
      KEL3DSkSign sign = KEL3DSkUnknownSide;
      KEL3DSkCell* cell = GetBoundaryCell(i, &sign);
      int number = 0;
      // Cells with a known side start in domain 0. Lying edges and lying vertices get separate
      // numbers, the kind met first taking 1: edge, vertex, edge gives 1, 2, 1.
      if (sign == KEL3DSkUnknownSide && cell) {
        if (cell->IsATypeOf(KEL3DSkEdgeType)) {
          number = lastVertex == 1 ? 2 : 1;
          lastEdge = number;
        } else if (cell->IsATypeOf(KEL3DSkVertexType)) {
          number = lastEdge == 1 ? 2 : 1;
          lastVertex = number;
        }
      }
      if (number > highest) highest = number;
      Number(this, domains, i, number);
    }
    int inner = 0;
    for (int l = 1; l <= face->GetNbLoops(); ++l) {
      short kind = 0;
      KELDomain* loop = face->GetLoop(l, &kind);
      if (!loop || !loop->IsATypeOf(KELPYLTypeCode::Loop) || loop->GetSecondDescriptor() != KELLoopInner) continue;
      // Inner loops are numbered after the lying groups. With lying edges and vertices highest is
      // 2, so two inner loops become 3 and 4 and _NbInnerLoops ends at 4, lying groups included.
      const int number = highest + ++inner;
      for (int c = 1; c <= loop->GetNbCells(); ++c) {
        KELCell* pylEdge = loop->GetCell(c);
        int found = 0;
        for (int i = 1; i <= n; ++i) {
          KEL3DSkCell* cell = GetBoundaryCell(i);
          // Modeller edges are matched to sketch edges by pointer, and the match replaces the 0
          // given above.
          if (cell && cell->IsATypeOf(KEL3DSkEdgeType) && cell->GetPYLObject() == pylEdge) found = i;
        }
        if (found) Number(this, domains, found, number);
      }
    }
    _NbInnerLoops = inner + highest;
  } else {
    _NbInnerLoops = 0;
    // A table of the wrong size cannot be matched to the boundary, so every cell falls back to the
    // outer loop.
    if (domains.Size() != n) {
      domains.Size(n);
      for (int i = 1; i <= n; ++i) domains[i] = 0;
    } else {
      // One distinct value is set aside for the outer loop. Domains 0, 5, 5, 9 hold three values,
      // hence two inner loops, and are renumbered 0, 1, 1, 2.
      _NbInnerLoops = std::max(0, GetNbDifferentValues(domains) - 1);
      if (_NbInnerLoops > 0) {
        // Positive numbers become 1, 2, ... in order of first appearance.
        KELRawCollint seen;
        for (int i = 1; i <= n; ++i) {
          if (domains[i] <= 0) continue;
          int rank = seen.Locate(domains[i]);
          if (!rank) {
            seen.Append(domains[i]);
            rank = seen.Size();
          }
          Number(this, domains, i, rank);
        }
      }
      if (_NbInnerLoops < 0) _NbInnerLoops = 0;
    }
  }
  _LoopsUpToDate = 1;
}

// Reads _NbInnerLoops as it stands, so the loops must have been numbered before. The side of the
// whole domain is switched while the edge is still linked, and only then is the edge removed.
bool KEL3DSkFace::RemoveEdgeFromInnerLoop(KEL3DSkEdge* iEdge, int iDomain) {
  if (_NbInnerLoops == 0) return false;
  SwitchSideOfDomain(iDomain, KEL3DSkUnknownSide);
  RemoveBoundaryCell(iEdge);
  return true;
}

// Walks from edge to edge through shared vertices, starting at the first boundary cell, which must
// be an edge. For a square, step 1 adds both ends of the first edge and steps 2 and 3 add one
// vertex each, giving four.
void KEL3DSkFace::GetOuterVertices(KELListPtrKEL3DSkVertex& ioVertices) {
  const int n = GetNbBoundaryCells();
  if (n < 2) return;
  KEL3DSkCell* first = GetBoundaryCell(1);
  if (!first || !first->IsATypeOf(KEL3DSkEdgeType)) {
    KELPYLNULL();
    return;
  }
  KEL3DSkEdge* e0 = static_cast<KEL3DSkEdge*>(first);
  KEL3DSkEdge* edge = e0;
  KEL3DSkVertex* reached = nullptr;
  for (int step = 1; step <= n - 1; ++step) {
    KEL3DSkVertex* a = edge->GetBoundaryVertex(KEL3DSkPositiveSide);
    KEL3DSkVertex* b = edge->GetBoundaryVertex(KEL3DSkNegativeSide);
    KEL3DSkVertex* next = nullptr;
    if (step == 1) {
      if (a) ioVertices.Append(a);
      next = b;
    } else if (reached == a) {
      next = b;
    } else if (reached == b) {
      next = a;
    } else {
      KELPYLNULL();
      next = reached;
    }
    if (!next) break;
    KELListPtrKEL3DSkCell bound;
    next->GetBoundCells(bound);
    KEL3DSkEdge* following = nullptr;
    for (int i = 1; i <= bound.Size(); ++i) {
      KEL3DSkCell* cell = bound[i];
      if (!cell || cell == edge || !cell->IsATypeOf(KEL3DSkEdgeType)) continue;
      KEL3DSkSign sign;
      // Edges of neighbouring faces also meet at this vertex and must not lead the walk away.
      if (!cell->IsBoundaryOf(this, &sign, nullptr, 0)) continue;
      if (following) {
        KELPYLNULL();
        continue;
      }
      following = static_cast<KEL3DSkEdge*>(cell);
    }
    // A vertex with no further edge ends the walk before it is added, so an open chain leaves out
    // its last end.
    if (!following) break;
    if (!ioVertices.Locate(next, 1)) ioVertices.Append(next);
    reached = next;
    edge = following;
    // The boundary count also includes inner loops and lying cells, so the walk has to stop once
    // it is back at the first edge.
    if (edge == e0) break;
  }
}

// ---- geometry after a solve ----

KELPCurve* KEL3DSkFace::GetNewPYLPCurveOnEdge(KEL3DSkEdge* iEdge) const {
  int pos = 0;
  for (int i = 1; iEdge && i <= GetNbBoundaryCells() && !pos; ++i)
    if (GetBoundaryCell(i) == iEdge) pos = i;
  // The list has one entry per boundary cell; a different size means it does not fit the present
  // boundary, and null is returned.
  if (!pos || _NewPYLPCurves.Size() != GetNbBoundaryCells()) return KELPYLNULL(), nullptr;
  return _NewPYLPCurves[pos];
}

void KEL3DSkFace::SetNewPYLPCurveOnEdge(KEL3DSkEdge* iEdge, KELPCurve* iPCurve) {
  int pos = 0;
  for (int i = 1; iEdge && i <= GetNbBoundaryCells() && !pos; ++i)
    if (GetBoundaryCell(i) == iEdge) pos = i;
  if (!pos) return KELPYLNULL();
  // The list is sized on the first call. If the number of boundary cells changes afterwards, later
  // calls store nothing.
  if (_NewPYLPCurves.Size() == 0) _NewPYLPCurves.Size(GetNbBoundaryCells());
  if (_NewPYLPCurves.Size() != GetNbBoundaryCells()) return KELPYLNULL();
  _NewPYLPCurves[pos] = iPCurve;
}
