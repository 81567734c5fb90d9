#include "KEL3DSkBody.h"

#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkVertex.h"
#include "KEL3DSkVolume.h"
#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"

namespace {
KELBody* AsPYLBody(KELIPYLObject* iObject) {
  if (!iObject) return nullptr;
  if (!iObject->IsATypeOf(KELPYLTypeCode::Body)) return KELPYLNULL(), nullptr;
  return static_cast<KELBody*>(iObject);
}

// Slot of a cell in a list: the hint when it holds the cell, else a search.
template <class L, class T>
int SlotOf(const L& iList, T* iCell, int iHint) {
  if (iHint < 0) return 0;
  if (iHint >= 1 && iHint <= iList.Size() && iList[iHint] == iCell) return iHint;
  return iList.Locate(iCell, 1);
}
}  // namespace

KEL3DSkBody::KEL3DSkBody(KEL3DSkContainer* iContainer, KELIPYLObject* iPYLBody)
    : KEL3DSkTopology(iContainer, iPYLBody),
      _PartialImportExport(0),
      _NonIsotopologicalExportMode(0),
      _ReuseAllGeometryExportMode(0) {}

KEL3DSkBody::~KEL3DSkBody() { ReleaseAllObjects(); }

unsigned char KEL3DSkBody::IsATypeOf(KEL3DSkObjectType iType) const { return iType == KEL3DSkBodyType; }

const char* KEL3DSkBody::IsA() const { return "KEL3DSkBody"; }

void KEL3DSkBody::CreatePYLObject() {
  if (GetPYLObject()) return;
  KEL3DSkContainer* container = GetContainerNoCheck();
  KELGeoFactory* factory = container ? container->GetImplicitTargetGeoFactory() : nullptr;
  KELBody* body = factory ? factory->CreateBody() : nullptr;
  if (!body) {
    KELPYLNULL();
    return;
  }
  SetPYLObject(body);
}

void KEL3DSkBody::ExportPYL(unsigned char) {
  // The body export (cells, domains, old structure) comes with its own
  // work; until then a body is never written.
  KELPYLNULL();
}

KELBody* KEL3DSkBody::GetPYLBody() const { return AsPYLBody(GetPYLObject()); }
KELBody* KEL3DSkBody::GetOldPYLBody() const { return AsPYLBody(GetOldPYLObject()); }

void KEL3DSkBody::GetAllCells(KEL3DSkCellDimension iDimension, KELListPtrKEL3DSkCell& oCells) {
  oCells.RemoveAll(KELCollec::KeepAllocation);
  auto take = [&](KEL3DSkCell* iCell) {
    if (!iCell) return;
    if (iCell->GetDimension() == iDimension) {
      if (iCell->GetIntegerBuffer() == 0) {
        oCells.Append(iCell);
        iCell->SetIntegerBuffer(1);
      }
    } else {
      iCell->GetAllBoundaryCells(iDimension, oCells, 0, 1);
    }
  };
  for (int i = 1; i <= _Volumes.Size(); ++i) take(_Volumes[i]);
  for (int i = 1; i <= _Faces.Size(); ++i) take(_Faces[i]);
  for (int i = 1; i <= _Edges.Size(); ++i) take(_Edges[i]);
  if (iDimension == KEL3DSkVertexDimension)
    for (int i = 1; i <= _Vertices.Size(); ++i) take(_Vertices[i]);
  for (int i = 1; i <= oCells.Size(); ++i)
    if (oCells[i]) oCells[i]->SetIntegerBuffer(0);
}

void KEL3DSkBody::Append(KEL3DSkCell* iCell) {
  if (!iCell) {
    KELPYLNULL();
    return;
  }
  int slot = 0;
  if (iCell->IsATypeOf(KEL3DSkVertexType)) {
    _Vertices.Append(static_cast<KEL3DSkVertex*>(iCell));
    slot = _Vertices.Size();
  } else if (iCell->IsATypeOf(KEL3DSkEdgeType)) {
    _Edges.Append(static_cast<KEL3DSkEdge*>(iCell));
    _EdgeSides.Append(KEL3DSkNoSide);
    slot = _Edges.Size();
  } else if (iCell->IsATypeOf(KEL3DSkFaceType)) {
    _Faces.Append(static_cast<KEL3DSkFace*>(iCell));
    _FaceSides.Append(KEL3DSkNoSide);
    slot = _Faces.Size();
  } else if (iCell->IsATypeOf(KEL3DSkVolumeType)) {
    _Volumes.Append(static_cast<KEL3DSkVolume*>(iCell));
    slot = _Volumes.Size();
  } else {
    KELPYLNULL();
    return;
  }
  // A cell of unknown place learns its slot, so that its detachment does
  // not search the list (a detached one keeps -1, as its remover expects).
  if (iCell->GetBodyListIndex() == 0) iCell->SetBodyListIndex(slot);
  AddRef(iCell);
  if (iCell->GetCurrentBody() != this) iCell->SetCurrentBody(this);
}

namespace {
template <class T>
T* Listed(KEL3DSkBody* iBody, T* iCell) {
  if (!iCell) return KELPYLNULL(), nullptr;
  iBody->Append(iCell);
  return iCell;
}
}  // namespace

KEL3DSkVertex* KEL3DSkBody::CreateVertex(KEL3DSkPlane* iPlane1, KEL3DSkPlane* iPlane2, KEL3DSkPlane* iPlane3,
                                         KELMathPoint* iPoint) {
  KEL3DSkContainer* container = GetContainerNoCheck();
  if (!container) return KELPYLNULL(), nullptr;
  return Listed(this, container->CreateVertex(this, iPlane1, iPlane2, iPlane3, iPoint));
}

KEL3DSkVertex* KEL3DSkBody::CreateVertex(KELVertex* iVertex) {
  KEL3DSkContainer* container = GetContainerNoCheck();
  if (!container) return KELPYLNULL(), nullptr;
  return Listed(this, container->CreateVertex(this, iVertex));
}

KEL3DSkEdge* KEL3DSkBody::CreateEdge(KELEdge* iEdge) {
  KEL3DSkContainer* container = GetContainerNoCheck();
  if (!container) return KELPYLNULL(), nullptr;
  return Listed(this, container->CreateEdge(this, iEdge));
}

KEL3DSkFace* KEL3DSkBody::CreateFace(KELFace* iFace) {
  KEL3DSkContainer* container = GetContainerNoCheck();
  if (!container) return KELPYLNULL(), nullptr;
  return Listed(this, container->CreateFace(this, iFace));
}

KEL3DSkVolume* KEL3DSkBody::CreateVolume(KELVolume* iVolume) {
  KEL3DSkContainer* container = GetContainerNoCheck();
  if (!container) return KELPYLNULL(), nullptr;
  return Listed(this, container->CreateVolume(this, iVolume));
}

int KEL3DSkBody::FindSlot(KEL3DSkCell* iCell, KEL3DSkObjectType& oType) {
  const int hint = iCell->GetBodyListIndex();
  if (iCell->IsATypeOf(KEL3DSkVertexType)) {
    oType = KEL3DSkVertexType;
    return SlotOf(_Vertices, static_cast<KEL3DSkVertex*>(iCell), hint);
  }
  if (iCell->IsATypeOf(KEL3DSkEdgeType)) {
    oType = KEL3DSkEdgeType;
    return SlotOf(_Edges, static_cast<KEL3DSkEdge*>(iCell), hint);
  }
  if (iCell->IsATypeOf(KEL3DSkFaceType)) {
    oType = KEL3DSkFaceType;
    return SlotOf(_Faces, static_cast<KEL3DSkFace*>(iCell), hint);
  }
  if (iCell->IsATypeOf(KEL3DSkVolumeType)) {
    oType = KEL3DSkVolumeType;
    return SlotOf(_Volumes, static_cast<KEL3DSkVolume*>(iCell), hint);
  }
  return 0;
}

void KEL3DSkBody::Remove(KEL3DSkCell* iCell, unsigned char, unsigned char, unsigned char iDetachOnly,
                         KELListPtrKEL3DSkCell*, KELListPtrKEL3DSkCell*, KELListPtrKEL3DSkCell*, unsigned char*,
                         unsigned char) {
  if (!iCell) {
    KELPYLNULL();
    return;
  }
  KEL3DSkObjectType type = KEL3DSkBodyType;
  const int slot = FindSlot(iCell, type);
  if (!slot) return;
  if (!iDetachOnly) {
    // The removal that tidies the cells around comes with the body's own
    // work; refusing keeps the body as it was.
    KELPYLNULL();
    return;
  }
  iCell->SetBodyListIndex(-1);
  switch (type) {
    case KEL3DSkVertexType: _Vertices[slot] = nullptr; break;
    case KEL3DSkEdgeType: _Edges[slot] = nullptr; break;
    case KEL3DSkFaceType: _Faces[slot] = nullptr; break;
    default: _Volumes[slot] = nullptr; break;
  }
  // Last: the container may delete the cell once nothing holds it.
  Release(iCell);
}

unsigned char KEL3DSkBody::IsCanonicalExportCandidate(KEL3DSkFace* iFace) {
  if (!iFace) return KELPYLNULL(), 0;
  if (!iFace->IsCanonical()) return 0;
  KELListPtrKEL3DSkCell edges;
  iFace->GetAllBoundaryCells(KEL3DSkEdgeDimension, edges, 0, 0);
  for (int i = 1; i <= edges.Size(); ++i) {
    KEL3DSkCell* cell = edges[i];
    if (!cell || !cell->IsATypeOf(KEL3DSkEdgeType)) continue;
    KEL3DSkEdge* edge = static_cast<KEL3DSkEdge*>(cell);
    if (edge->IsOrWasCanonical(KELPYLTypeCode::Circle) || (edge->WasCanonicalLine() && edge->IsCanonicalLine()))
      continue;
    KELListPtrKEL3DSkCell bound;
    edge->GetBoundCells(bound);
    for (int j = bound.Size(); j >= 1; --j) {
      KEL3DSkCell* other = bound[j];
      if (!other || other == iFace || !other->IsATypeOf(KEL3DSkFaceType)) continue;
      if (!static_cast<KEL3DSkFace*>(other)->IsCanonical()) return 0;
      break;
    }
  }
  return 1;
}

void KEL3DSkBody::AddNewPYLCell(KEL3DSkCell* iCell) {
  if (iCell && iCell->GetPYLCell()) _NewPYLCells.Append(iCell->GetPYLCell());
}

void KEL3DSkBody::AddNewPYLVertex(KEL3DSkCell* iCell) {
  if (iCell && iCell->GetPYLCell()) _NewPYLVertices.Append(iCell->GetPYLCell());
}

void KEL3DSkBody::ReleaseAllObjects() {
  auto release = [this](auto& ioList) {
    for (int i = 1; i <= ioList.Size(); ++i) {
      KEL3DSkCell* cell = ioList[i];
      if (!cell) continue;
      ioList[i] = nullptr;
      Release(cell);
    }
  };
  release(_Volumes);
  release(_Faces);
  release(_Edges);
  release(_Vertices);
}
