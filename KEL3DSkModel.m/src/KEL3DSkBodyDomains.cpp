// The domains of a newly exported modeller body: lumps, shells, wires (with
// the edges lying in faces) and vertex domains, rebuilt from the exported
// cells or copied from the previous modeller body of a partial import.
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkVertex.h"
#include "KEL3DSkVolume.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELTopologicalBasic.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBSysUtilities.h"

namespace {
// Orientation of a cell with none in its domain.
constexpr short KELNoOrientation = 2;

// Whether a cell bounds (or lies in) a cell of the body.
bool BoundsCellOf(KEL3DSkCell* iCell, KEL3DSkBody* iBody) {
  KELListPtrKEL3DSkCell bound;
  iCell->GetBoundCells(bound);
  for (int i = 1; i <= bound.Size(); ++i)
    if (bound[i] && bound[i]->GetCurrentBody() == iBody) return true;
  return false;
}

KELBody* AsBody(KELIPYLObject* iObject) {
  if (!iObject || !iObject->IsATypeOf(KELPYLTypeCode::Body)) return KELPYLNULL(), nullptr;
  return static_cast<KELBody*>(iObject);
}
}  // namespace

// Tells whether the domains can be copied from the old modeller body as a whole. The Create
// methods for domains then build nothing from their lists, and SmartDuplicateAllDomains does the
// work at the end of the export.
bool KEL3DSkBody::IsDomainCopyCase(unsigned char iExportOnlyNewObjects) const {
  return _PartialImportExport && !_NonIsotopologicalExportMode && !iExportOnlyNewObjects;
}

// Hands the collected cells to ExportDomains, together with what must be carried over from the old
// body. Orientations are useful just as a parallel list, so one of a different length is emptied.
void KEL3DSkBody::BuildDomains(int iDimension, unsigned char iExportOnlyNewObjects, KELListPtrKELCell& ioCells,
                               KELRawCollint* ioOrientations, bool iUnreliable) {
  if (ioOrientations && ioOrientations->Size() != ioCells.Size())
    ioOrientations->RemoveAll(KELCollec::KeepAllocation);
  // When the topology of a partial import has changed, the old domains cannot be copied whole, but
  // their cells that were not imported must not get lost. With 3 exported faces and 2 such old
  // ones, ExportDomains receives 5 cells and 5 orientations.
  const bool carryOver = _PartialImportExport && _NonIsotopologicalExportMode && !iExportOnlyNewObjects;
  if (carryOver) {
    KELListPtrKELCell extraCells;
    KELRawCollint extraOrientations;
    SmartDuplicateAllDomains(iDimension, 1, &extraCells, ioOrientations ? &extraOrientations : nullptr);
    if (ioOrientations && extraCells.Size() != extraOrientations.Size()) KELPYLNULL();
    ioCells.Append(extraCells);
    if (ioOrientations) ioOrientations->Append(extraOrientations);
  }
  KELZEBGeoIntUtilities::ExportDomains(AsBody(GetPYLObject()), ioCells, ioOrientations, iUnreliable);
}

void KEL3DSkBody::CreateLumps(unsigned char iExportOnlyNewObjects) {
  if (IsDomainCopyCase(iExportOnlyNewObjects)) return;
  KELListPtrKELCell cells;
  for (int i = 1; i <= _Volumes.Size(); ++i) {
    KEL3DSkVolume* volume = _Volumes[i];
    // A volume bound to another cell is no lump of its own, and one without a modeller volume has
    // nothing to put in a domain.
    if (volume && volume->GetPYLVolume() && volume->GetNbBoundCells() == 0) cells.Append(volume->GetPYLCell());
  }
  BuildDomains(KEL3DSkVolumeDimension, iExportOnlyNewObjects, cells, nullptr, true);
}

void KEL3DSkBody::CreateShells(unsigned char iExportOnlyNewObjects) {
  if (IsDomainCopyCase(iExportOnlyNewObjects)) return;
  KELListPtrKELCell cells;
  KELRawCollint orientations;
  bool unreliable = false;
  for (int i = 1; i <= _Faces.Size(); ++i) {
    KEL3DSkFace* face = _Faces[i];
    // The slot of a removed face says nothing of the others' sides.
    if (!face) continue;
    // Deferred faces have no new modeller face at this stage; ExportNonCanonicalFaces receives
    // them after the domains are built. A face recovered by TakeBackOldFace has lost its export
    // flag, so it is not deferred here and joins the shells.
    if (IsDeferred(face) || !face->GetPYLFace()) continue;
    KELListPtrKEL3DSkCell bound;
    face->GetBoundCells(bound);
    bool inVolume = false;
    for (int j = 1; j <= bound.Size() && !inVolume; ++j)
      inVolume = bound[j] && bound[j]->IsATypeOf(KEL3DSkVolumeType);
    // A face of a volume is already covered by the lump, so shells take the remaining ones.
    if (inVolume) continue;
    cells.Append(face->GetPYLCell());
    orientations.Append(_FaceSides[i]);
    // A single face of unknown side makes the orientations of the whole set unreliable, and
    // ExportDomains is told so.
    if (_FaceSides[i] == KEL3DSkNoSide) unreliable = true;
  }
  BuildDomains(KEL3DSkFaceDimension, iExportOnlyNewObjects, cells, &orientations, unreliable);
}

// Builds wires from two sources: edges that bound no cell of this body, and edges that lie inside
// a face. The first are skipped in the copy case; the second are collected in both cases, unless
// the full model is active.
void KEL3DSkBody::CreateWires(unsigned char iExportOnlyNewObjects) {
  KELListPtrKELCell cells;
  KELRawCollint orientations;
  const bool copy = IsDomainCopyCase(iExportOnlyNewObjects);
  if (!copy) {
    bool unreliable = false;
    for (int i = 1; i <= _Edges.Size(); ++i) {
      KEL3DSkEdge* edge = _Edges[i];
      if (!edge) continue;
      if (!edge->GetPYLEdge() || BoundsCellOf(edge, this)) continue;
      cells.Append(edge->GetPYLCell());
      orientations.Append(_EdgeSides[i]);
      if (_EdgeSides[i] == KEL3DSkNoSide) unreliable = true;
    }
    BuildDomains(KEL3DSkEdgeDimension, iExportOnlyNewObjects, cells, &orientations, unreliable);
  }
  if (KELZEBSysUtilities::Is_PYL_FullModel_Activated()) return;
  // Edges lying inside faces become wires of their own.
  KELListPtrKELCell lying;
  for (int i = 1; i <= _Faces.Size(); ++i) {
    KEL3DSkFace* face = _Faces[i];
    if (!face) continue;
    for (int j = 1; j <= face->GetNbBoundaryCells(); ++j) {
      KEL3DSkSign sign = KEL3DSkUnknownSide;
      KEL3DSkCell* cell = face->GetBoundaryCell(j, &sign);
      if (!cell || sign != KEL3DSkUnknownSide || !cell->IsATypeOf(KEL3DSkEdgeType)) continue;
      KELListPtrKEL3DSkCell bound;
      KELRawCollint signs;
      cell->GetBoundCells(bound, &signs);
      // The edge is taken if this face is its sole user, or if it merely lies in all of them. An
      // edge lying in one face and bounding another has one known sign among its signs and is left
      // out, since it already belongs to a loop.
      bool take = bound.Size() == 1;
      if (bound.Size() > 1) {
        take = true;
        for (int k = 1; k <= signs.Size() && take; ++k) take = signs[k] == KEL3DSkUnknownSide;
      }
      if (!take || !face->GetPYLFace()) continue;
      KELCell* edge = cell->GetPYLCell();
      if (!edge) {
        KELPYLNULL();
        continue;
      }
      // An edge collected as a free one above is already in a wire and must not enter a second.
      if (bound.Size() > 1 && cells.Locate(edge, 1)) continue;
      // A seam also links with no side, yet it bounds the face in a loop.
      if (edge->IsATypeOf(KELPYLTypeCode::Edge) && face->GetPYLFace()->GetEdgeSide(static_cast<KELEdge*>(edge)) != 0)
        continue;
      lying.Append(edge);
    }
  }
  KELZEBGeoIntUtilities::ExportDomains(AsBody(GetPYLObject()), lying, nullptr, true);
}

void KEL3DSkBody::CreateVertexDomains(unsigned char iExportOnlyNewObjects) {
  if (IsDomainCopyCase(iExportOnlyNewObjects)) return;
  KELListPtrKELCell cells;
  for (int i = 1; i <= _Vertices.Size(); ++i) {
    KEL3DSkVertex* vertex = _Vertices[i];
    // Vertices that bound or lie in a cell of the body are reached through that cell, so just the
    // isolated ones need a domain.
    if (vertex && vertex->GetPYLCell() && vertex->GetPYLCell()->IsATypeOf(KELPYLTypeCode::Vertex) &&
        !BoundsCellOf(vertex, this))
      cells.Append(vertex->GetPYLCell());
  }
  BuildDomains(KEL3DSkVertexDimension, iExportOnlyNewObjects, cells, nullptr, true);
}

// Walks the domains of the old modeller body, for one dimension or for all with -1, and either
// copies them into the new body or, with iCollectOnly, gathers the cells unknown to this body.
// Take an old shell with F1, not imported, and F2, exported anew as F3: the copy holds F1 with its
// old orientation and F3 with its side from _FaceSides, while collecting yields F1 alone.
void KEL3DSkBody::SmartDuplicateAllDomains(int iDimension, unsigned char iCollectOnly, KELListPtrKELCell* oCells,
                                           KELRawCollint* oOrientations) {
  KEL3DSkContainer* container = GetContainerNoCheck();
  if (!container) return KELPYLNULL();
  KELBody* newBody = AsBody(GetPYLObject());
  KELBody* oldBody = AsBody(GetOldPYLObject());
  if (!newBody || !oldBody) return;
  // A new body that already has domains is left as it is, since copying would list its cells
  // twice. Collecting changes nothing in the new body and may go on.
  if (newBody->GetNbDomains() > 0 && !iCollectOnly) return;
  for (int i = 1; i <= oldBody->GetNbDomains(); ++i) {
    KELDomain* domain = oldBody->GetDomain(i);
    if (!domain || (iDimension != -1 && iDimension != domain->GetDimension())) continue;
    KELDomain* copy = nullptr;
    if (!iCollectOnly) {
      copy = newBody->CreateDomain(domain->GetDimension(), domain->GetSecondDescriptor(),
                                   domain->GetThirdDescriptor());
      if (!copy) KELPYLNULL();
    }
    for (int j = 1; j <= domain->GetNbCells(); ++j) {
      short orientation = KELNoOrientation;
      KELCell* cell = domain->GetCell(j, &orientation);
      KEL3DSkCell* sketch = container->Get3DSkCell(cell, this);
      if (!sketch) {
        if (oCells) oCells->Append(cell);
        if (oOrientations) oOrientations->Append(orientation);
      } else if (sketch->GetOldPYLCell() == cell && sketch->GetPYLCell() && sketch->GetPYLCell() != cell) {
        cell = sketch->GetPYLCell();
        const int slot = sketch->GetBodyListIndex();
        if (sketch->IsATypeOf(KEL3DSkFaceType)) {
          // The stored slot is used without a search and may be 0 or -1, so it is checked against
          // the side list first. Vertices and volumes have no side list and keep the orientation
          // read from the old domain.
          if (slot >= 1 && slot <= _FaceSides.Size())
            orientation = static_cast<short>(_FaceSides[slot]);
          else
            KELPYLNULL();
        } else if (sketch->IsATypeOf(KEL3DSkEdgeType)) {
          if (slot >= 1 && slot <= _EdgeSides.Size())
            orientation = static_cast<short>(_EdgeSides[slot]);
          else
            KELPYLNULL();
        }
      }
      if (copy) copy->AddCell(cell, orientation);
    }
    // Added once filled, so that the body enters the cells it holds.
    if (copy) newBody->AddDomain(copy, 3);
  }
}

// Exchanges a cell inside the domain that holds it. If no domain holds the old cell nothing is
// changed, and if the new cell is null the old one is just taken out.
void KEL3DSkBody::ReplacePYLCell(KELCell* iOldCell, KELCell* iNewCell, short iOrientation) {
  if (!iOldCell || !iNewCell) KELPYLNULL();
  KELBody* body = AsBody(GetPYLObject());
  short orientation = KELNoOrientation;
  KELDomain* domain = TopologicalBasic::GetDomain(body, iOldCell, &orientation);
  if (!domain) return;
  short used = iOrientation;
  if (iOldCell == iNewCell) {
    if (iOrientation != orientation) KELPYLNULL();
    // When a cell replaces itself, it is taken out and put back without an orientation, whatever
    // the caller passed.
    used = KELNoOrientation;
  }
  domain->RemoveCell(iOldCell);
  if (iOrientation == KELNoOrientation && iNewCell && !iNewCell->IsATypeOf(KELPYLTypeCode::Vertex)) KELPYLNULL();
  if (!iNewCell) return;
  domain->AddCell(iNewCell, used);
  // The domain gets the cell first, then the body is told of it as well, since the domain was
  // already part of the body before the exchange.
  if (body) body->AddCell(iNewCell);
}
