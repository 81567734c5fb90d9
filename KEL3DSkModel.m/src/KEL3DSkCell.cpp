/*
 * Holds a cell's links to lower and higher cells, its support surfaces, its solver geometry and
 * its modeller object, and keeps them in step. A link is stored twice: the higher cell has it in
 * three parallel lists (cell, sign, domain) and counts a use of the lower cell, which mirrors it
 * in three lists of its own without a use. Changing a link clears the frozen flag downwards, after
 * which UpdateSurfacesFromBoundFaces can gather the supports afresh. Export goes down through the
 * boundary cells and creates the modeller objects on the way back up.
 */
#include "KEL3DSkCell.h"

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkSurface.h"
#include "KEL3DSkVORCircle.h"
#include "KEL3DSkVORCurve.h"
#include "KEL3DSkVORCylinder.h"
#include "KEL3DSkVORLine.h"
#include "KEL3DSkVORPlane.h"
#include "KEL3DSkVORPoint.h"
#include "KELCSGeometry.h"
#include "KELCell.h"
#include "KELPYLJournalList.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"

namespace {
// Journal item of a cell whose modeller cell was re-made.
constexpr int KELJournalModification = 23;

// Accepts the whole range from negative to positive side, so the both-sides value 0 is a valid
// sign for a link.
bool IsSign(int iSign) { return iSign >= KEL3DSkNegativeSide && iSign <= KEL3DSkPositiveSide; }

// The sign rule of a link met again: +1 then -1 means both sides (0).
void MergeSign(int& ioStored, KEL3DSkSign iNew) {
  if (ioStored == KEL3DSkPositiveSide && iNew == KEL3DSkNegativeSide) ioStored = KEL3DSkUnknownSide;
}
}  // namespace

// A new cell starts with its surfaces frozen, so UpdateSurfacesFromBoundFaces does nothing until a
// link change or SwitchSurface unfreezes it. Its modeller geometry starts as pending.
KEL3DSkCell::KEL3DSkCell(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KELIPYLObject* iPYLObject)
    : KEL3DSkTopology(iContainer, iPYLObject),
      _VORGeometry(nullptr),
      _NbUsedSurfaces(0),
      _CurrentBody(iBody),
      _PYLJournalOriginCell(nullptr),
      _VORTouched(0),
      _BodyListIndex(0),
      _PYLGeometryPending(1),
      _SurfacesFrozen(1),
      _EraseMode(0) {}

KEL3DSkCell::~KEL3DSkCell() {
  // The uses of surfaces and boundary cells are given back first, while the lists that name them
  // still exist. The cell owns its solver geometry, so that is deleted next.
  ReleaseAllObjects();
  DeleteVORGeometry();
  _CurrentBody = nullptr;
  _PYLJournalOriginCell = nullptr;
  _VORTouched = 0;
  _BodyListIndex = 0;
  if (KEL3DSkContainer* container = GetContainerNoCheck()) container->DeleteReverseLink(this);
}

const char* KEL3DSkCell::IsA() const { return "KEL3DSkCell"; }

// Raising the pending flag again lets CreatePendingPYLGeometry rebuild the geometry after the
// object has gone.
void KEL3DSkCell::ReleasePYLObject() {
  KEL3DSkTopology::ReleasePYLObject();
  _PYLGeometryPending = 1;
}

// ---- boundary links ----

void KEL3DSkCell::CheckLengths(const KELListPtrKEL3DSkCell& iCells, const KELRawCollint& iSigns,
                               const KELRawCollint& iDomains) {
  // The three lists are read with one common position, so a difference in length would pair a cell
  // with the sign or domain of another.
  if (iCells.Size() != iSigns.Size() || iCells.Size() != iDomains.Size()) KELPYLNULL();
}

void KEL3DSkCell::AddBoundaryCell(KEL3DSkCell* iCell, KEL3DSkSign iSign, int iDomain) {
  // A link the complex cannot hold is refused whole: no use, no entry.
  // Boundary cells are of lower dimension (which also keeps the complex
  // free of cycles); an edge's links are all in domain 0.
  if (!iCell || iCell == this || iCell->GetContainerNoCheck() != GetContainerNoCheck() || !IsSign(iSign) ||
      iDomain < 0 || iCell->GetDimension() >= GetDimension() ||
      (GetDimension() == KEL3DSkEdgeDimension && iDomain != 0)) {
    KELPYLNULL();
    return;
  }
  // Locate gives a position counted from 1, or 0 when the cell is not in the list. A link met
  // again takes no second use and no second entry: its sign is merged and its first domain stays.
  const int pos = _BoundaryCells.Locate(iCell, 1);
  if (pos) {
    int stored = _BoundarySigns[pos];
    // A differing domain is reported unless the stored sign is already 0 or the new domain is 0.
    // With domain 1 stored under sign +1, a new domain 2 is reported but a new domain 0 is not.
    if (_BoundaryDomains[pos] != iDomain && stored != KEL3DSkUnknownSide && iDomain != 0) KELPYLNULL();
    MergeSign(stored, iSign);
    _BoundarySigns[pos] = stored;
  } else {
    // The use is taken before the cell leaves its body below, so this link already counts when
    // RemoveFromBody runs.
    AddRef(iCell);
    _BoundaryCells.Append(iCell);
    _BoundarySigns.Append(iSign);
    _BoundaryDomains.Append(iDomain);
    // A boundary cell is no longer top-level in its body.
    iCell->RemoveFromBody(1);
    UnfreezeSurfaces();
    iCell->UnfreezeSurfaces();
  }
  CheckLengths(_BoundaryCells, _BoundarySigns, _BoundaryDomains);
  // Called for a new link and for a repeated one alike, so that the mirror in the lower cell goes
  // through the same merge and ends with the same sign and domain.
  iCell->AddBoundCell(this, iSign, iDomain);
}

void KEL3DSkCell::AddBoundCell(KEL3DSkCell* iCell, KEL3DSkSign iSign, int iDomain) {
  if (!iCell) {
    KELPYLNULL();
    return;
  }
  const int pos = _BoundCells.Locate(iCell, 1);
  if (pos) {
    int stored = _BoundSigns[pos];
    // The same rule as the boundary side, so that one mismatch is one report
    // per side and never more.
    if (_BoundDomains[pos] != iDomain && stored != KEL3DSkUnknownSide && iDomain != 0) KELPYLNULL();
    MergeSign(stored, iSign);
    _BoundSigns[pos] = stored;
  } else {
    _BoundCells.Append(iCell);
    _BoundSigns.Append(iSign);
    _BoundDomains.Append(iDomain);
  }
  CheckLengths(_BoundCells, _BoundSigns, _BoundDomains);
}

void KEL3DSkCell::RemoveBoundaryCell(KEL3DSkCell* iCell) {
  if (!iCell) {
    KELPYLNULL();
    return;
  }
  const int pos = _BoundaryCells.Locate(iCell, 1);
  if (!pos) return;
  CheckLengths(_BoundaryCells, _BoundarySigns, _BoundaryDomains);
  // The same position leaves all three lists before anything else is called, so the code that
  // follows sees them at equal length.
  _BoundaryCells.RemovePosition(pos);
  _BoundarySigns.RemovePosition(pos);
  _BoundaryDomains.RemovePosition(pos);
  UnfreezeSurfaces();
  // The cell is out of the list by now, so the recursive unfreeze of this cell no longer reaches
  // it and it needs a call of its own. Its supports may change as it loses a cell above.
  iCell->UnfreezeSurfaces();
  iCell->RemoveBoundCell(this);
  // Last: the release may let the container delete the cell.
  Release(iCell);
}

void KEL3DSkCell::RemoveBoundCell(KEL3DSkCell* iCell) {
  const int pos = _BoundCells.Locate(iCell, 1);
  if (!pos) return;
  CheckLengths(_BoundCells, _BoundSigns, _BoundDomains);
  _BoundCells.RemovePosition(pos);
  _BoundSigns.RemovePosition(pos);
  _BoundDomains.RemovePosition(pos);
}

void KEL3DSkCell::RemoveAllBoundaryCells() {
  // Runs backwards so that a removal does not shift the entries still to come. A release may set
  // off further removals, hence the fresh size test on each turn. Null entries, such as
  // ReleaseAllObjects leaves, hold no use and are just dropped.
  for (int i = _BoundaryCells.Size(); i >= 1; --i) {
    if (i > _BoundaryCells.Size()) continue;
    KEL3DSkCell* cell = _BoundaryCells[i];
    if (cell) {
      RemoveBoundaryCell(cell);
    } else {
      _BoundaryCells.RemovePosition(i);
      _BoundarySigns.RemovePosition(i);
      _BoundaryDomains.RemovePosition(i);
    }
  }
}

void KEL3DSkCell::RemoveAllBoundCells() {
  // Clears the upward mirror alone. The cells above are not told and keep this cell, with its use,
  // in their boundary lists.
  _BoundCells.RemoveAll(KELCollec::KeepAllocation);
  _BoundSigns.RemoveAll(KELCollec::KeepAllocation);
  _BoundDomains.RemoveAll(KELCollec::KeepAllocation);
}

void KEL3DSkCell::SwitchSideOfDomain(int iDomain, KEL3DSkSign iSign) {
  if (!IsSign(iSign)) {
    KELPYLNULL();
    return;
  }
  for (int i = 1; i <= _BoundaryCells.Size(); ++i) {
    if (_BoundaryDomains[i] != iDomain || _BoundarySigns[i] == iSign) continue;
    KEL3DSkCell* cell = _BoundaryCells[i];
    if (!cell) {
      KELPYLNULL();
      continue;
    }
    _BoundarySigns[i] = iSign;
    // The sign is held on both sides of the link, so the copy in the boundary cell is changed
    // along with it.
    for (int j = 1; j <= cell->_BoundCells.Size(); ++j)
      if (cell->_BoundCells[j] == this) cell->_BoundSigns[j] = iSign;
  }
}

void KEL3DSkCell::SwitchDomainNumber(KEL3DSkCell* iBoundCell, int iDomain) {
  if (!iBoundCell || iDomain < 0) {
    KELPYLNULL();
    return;
  }
  // Changes the upward copy alone; the entry in iBoundCell's own boundary list keeps its number,
  // so a caller renumbering a domain has to treat both sides.
  if (const int pos = _BoundCells.Locate(iBoundCell, 1)) _BoundDomains[pos] = iDomain;
}

void KEL3DSkCell::RemoveFromBody(unsigned char iDetachOnly) {
  KEL3DSkBody* body = GetCurrentBody();
  if (!body) {
    KELPYLNULL();
    return;
  }
  body->Remove(this, 0, 0, iDetachOnly, nullptr, nullptr, nullptr, nullptr, 1);
}

void KEL3DSkCell::ReleaseAllObjects() {
  ReleaseAllSurfaces();
  for (int i = 1; i <= _BoundaryCells.Size(); ++i) {
    KEL3DSkCell* cell = _BoundaryCells[i];
    if (!cell) continue;
    // The back link goes and the slot is emptied before the release, since the release may end the
    // cell's life. Slots are set to null rather than removed, so the lists keep their length and
    // the loop its positions.
    cell->RemoveBoundCell(this);
    _BoundaryCells[i] = nullptr;
    Release(cell);
  }
}

// ---- queries ----

KEL3DSkCell* KEL3DSkCell::GetBoundaryCell(int iPos, KEL3DSkSign* oSign, int* oDomain) const {
  // Positions count from 1. Outside the range the outputs are left untouched, and inside it the
  // result can still be null for an emptied slot.
  if (iPos < 1 || iPos > _BoundaryCells.Size()) return KELPYLNULL(), nullptr;
  if (oSign) *oSign = static_cast<KEL3DSkSign>(_BoundarySigns[iPos]);
  if (oDomain) *oDomain = _BoundaryDomains[iPos];
  return _BoundaryCells[iPos];
}

void KEL3DSkCell::GetBoundaryCells(KEL3DSkSign iSign, KELListPtrKEL3DSkCell& oCells) const {
  for (int i = 1; i <= _BoundaryCells.Size(); ++i)
    if (_BoundarySigns[i] == iSign) oCells.Append(_BoundaryCells[i]);
}

void KEL3DSkCell::GetBoundCells(KELListPtrKEL3DSkCell& oCells, KELRawCollint* oSigns, KELRawCollint* oDomains) const {
  // Appends to what the caller's lists already hold, so they must come in empty, or equally long,
  // for their positions to match.
  oCells.Append(_BoundCells);
  if (oSigns) oSigns->Append(_BoundSigns);
  if (oDomains) oDomains->Append(_BoundDomains);
}

unsigned char KEL3DSkCell::IsBoundaryOf(KEL3DSkCell* iCell, KEL3DSkSign* oSign, int* oDomain, unsigned char iDeep) {
  if (!iCell) return KELPYLNULL(), 0;
  // The gap in dimension picks the search. A vertex against a face has gap 2: with iDeep the
  // face's edges are searched for it, otherwise just the direct links are looked at. With gap 0 or
  // less nothing can be found.
  const int gap = iCell->GetDimension() - GetDimension();
  int found = 0;
  if (gap >= 2 && iDeep) {
    for (int i = iCell->_BoundaryCells.Size(); i >= 1 && !found; --i) {
      KEL3DSkCell* cell = iCell->_BoundaryCells[i];
      if (cell == this || (cell && IsBoundaryOf(cell, nullptr, nullptr, iDeep))) found = i;
    }
  } else if (gap >= 1) {
    found = iCell->_BoundaryCells.Locate(this, 1);
  }
  // After a deep search the sign and domain are those of iCell's own boundary entry through which
  // this cell was reached. For a vertex found in a face they describe the edge, not the vertex.
  if (oSign) *oSign = found ? static_cast<KEL3DSkSign>(iCell->_BoundarySigns[found]) : KEL3DSkUnknownSide;
  if (oDomain) *oDomain = found ? iCell->_BoundaryDomains[found] : 0;
  return found ? 1 : 0;
}

void KEL3DSkCell::GetAllBoundaryCells(KEL3DSkCellDimension iDimension, KELListPtrKEL3DSkCell& ioCells,
                                      unsigned char iWithIntermediate, int iDepth) {
  for (int i = 1; i <= _BoundaryCells.Size(); ++i) {
    KEL3DSkCell* cell = _BoundaryCells[i];
    if (!cell) continue;
    const int dimension = cell->GetDimension();
    if (dimension == iDimension) {
      // The integer buffer serves as an "already listed" mark, so a vertex shared by two edges is
      // appended once. Buffers must be 0 on entry: a cell with another value would be left out.
      if (cell->GetIntegerBuffer() == 0) {
        ioCells.Append(cell);
        cell->SetIntegerBuffer(1);
      }
    } else if (dimension > iDimension) {
      if (iWithIntermediate && cell->GetIntegerBuffer() == 0) {
        ioCells.Append(cell);
        cell->SetIntegerBuffer(1);
      }
      cell->GetAllBoundaryCells(iDimension, ioCells, iWithIntermediate, iDepth + 1);
    }
  }
  // The marks have to last through the whole recursion, so the outermost call, at depth 0, is the
  // one that clears them. Callers must therefore start with depth 0.
  if (iDepth == 0)
    for (int i = 1; i <= ioCells.Size(); ++i)
      if (ioCells[i]) ioCells[i]->SetIntegerBuffer(0);
}

void KEL3DSkCell::GetBoundFaces(KELListPtrKEL3DSkFace& ioFaces, KELListPtrKEL3DSkEdge* ioEdges) const {
  for (int i = 1; i <= _BoundCells.Size(); ++i) {
    KEL3DSkCell* cell = _BoundCells[i];
    if (!cell) continue;
    if (cell->IsATypeOf(KEL3DSkFaceType)) {
      ioFaces.Append(static_cast<KEL3DSkFace*>(cell));
    } else if (cell->IsATypeOf(KEL3DSkEdgeType)) {
      // For a vertex the faces are found one step higher, through its edges. Two edges of one face
      // both lead to it, hence the search before appending; a face bound directly has a single
      // entry in the list.
      for (int j = 1; j <= cell->_BoundCells.Size(); ++j) {
        KEL3DSkCell* above = cell->_BoundCells[j];
        if (!above || !above->IsATypeOf(KEL3DSkFaceType)) continue;
        KEL3DSkFace* face = static_cast<KEL3DSkFace*>(above);
        if (!ioFaces.Locate(face, 1)) ioFaces.Append(face);
      }
      KEL3DSkEdge* edge = static_cast<KEL3DSkEdge*>(cell);
      if (ioEdges && !ioEdges->Locate(edge, 1)) ioEdges->Append(edge);
    }
  }
}

namespace {
KELCell* AsPYLCell(KELIPYLObject* iObject) {
  if (!iObject) return nullptr;
  // A null object is an ordinary answer and passes quietly, while an object of another kind raises
  // the assertion before it gives null.
  if (!iObject->IsATypeOf(KELPYLTypeCode::Cell)) return KELPYLNULL(), nullptr;
  return static_cast<KELCell*>(iObject);
}
}  // namespace

KELCell* KEL3DSkCell::GetPYLCell() const { return AsPYLCell(GetPYLObject()); }
KELCell* KEL3DSkCell::GetOldPYLCell() const { return AsPYLCell(GetOldPYLObject()); }

void KEL3DSkCell::GetOldPYLCells(KELListPtrKELCell& oCells) const {
  // Replaces the caller's list, unlike GetBoundCells. The cells listed are those that Absorb
  // recorded.
  oCells.RemoveAll(KELCollec::KeepAllocation);
  oCells.Append(_OldPYLCells);
}

// ---- support surfaces ----

KEL3DSkSurface* KEL3DSkCell::GetSurface(int iPos) const {
  // Both bounds are tested because the used count can run ahead of the list:
  // UpdateSurfacesFromBoundFaces raises it before SwitchSurface makes the slot.
  if (iPos < 1 || iPos > _NbUsedSurfaces || iPos > _Surfaces.Size()) return KELPYLNULL(), nullptr;
  return _Surfaces[iPos];
}

void KEL3DSkCell::GetPlaneList(KELListPtrKEL3DSkPlane& oPlanes) const {
  oPlanes.RemoveAll(KELCollec::KeepAllocation);
  for (int i = 1; i <= _NbUsedSurfaces && i <= _Surfaces.Size(); ++i) {
    KEL3DSkSurface* surface = _Surfaces[i];
    if (surface && surface->IsATypeOf(KEL3DSkPlaneType)) oPlanes.Append(static_cast<KEL3DSkPlane*>(surface));
  }
}

void KEL3DSkCell::SwitchSurface(int iPos, KEL3DSkSurface* iSurface) {
  if (iPos < 1 || iPos > _NbUsedSurfaces) {
    KELPYLNULL();
    return;
  }
  if (iSurface && iSurface->GetContainerNoCheck() != GetContainerNoCheck()) {
    KELPYLNULL();
    return;
  }
  // The position may be within the used count and yet beyond the list, which then grows to hold
  // it. A null surface is accepted and empties the slot.
  if (_Surfaces.Size() < iPos) _Surfaces.Size(iPos);
  KEL3DSkSurface* previous = _Surfaces[iPos];
  // The new use first: the same surface switched in must not go.
  if (iSurface) AddRef(iSurface);
  _Surfaces[iPos] = iSurface;
  if (previous) Release(previous);
  UnfreezeSurfaces();
}

void KEL3DSkCell::GetCommonSurfacesOnCell(KEL3DSkCell* iOther, KELListPtrKEL3DSkSurface& ioSurfaces) const {
  if (!iOther) {
    KELPYLNULL();
    return;
  }
  for (int i = 1; i <= _NbUsedSurfaces && i <= _Surfaces.Size(); ++i) {
    KEL3DSkSurface* surface = _Surfaces[i];
    if (!surface) continue;
    for (int j = 1; j <= iOther->_NbUsedSurfaces && j <= iOther->_Surfaces.Size(); ++j)
      if (iOther->_Surfaces[j] == surface && !ioSurfaces.Locate(surface, 1)) ioSurfaces.Append(surface);
  }
}

void KEL3DSkCell::UnfreezeSurfaces() {
  _SurfacesFrozen = 0;
  // Goes down the whole boundary, since the supports of lower cells are drawn from the faces above
  // them.
  for (int i = 1; i <= _BoundaryCells.Size(); ++i)
    if (KEL3DSkCell* cell = _BoundaryCells[i]) cell->UnfreezeSurfaces();
}

void KEL3DSkCell::ReleaseAllSurfaces() {
  for (int i = 1; i <= _NbUsedSurfaces && i <= _Surfaces.Size(); ++i) {
    KEL3DSkSurface* surface = _Surfaces[i];
    // Each slot is emptied before its use is given back, so no pointer to a surface that may be
    // gone stays behind. The count and the list length do not change here.
    _Surfaces[i] = nullptr;
    if (surface) Release(surface);
  }
}

void KEL3DSkCell::InitSurfaceSlots(int iCount) {
  _NbUsedSurfaces = iCount;
  _Surfaces.Size(iCount);
}

void KEL3DSkCell::UpdateSurfacesFromBoundFaces() {
  if (_SurfacesFrozen) return;
  ReleaseAllSurfaces();
  _NbUsedSurfaces = 0;
  _Surfaces.RemoveAll(KELCollec::KeepAllocation);
  KELListPtrKEL3DSkFace faces;
  GetBoundFaces(faces);
  // Takes the first surface of each face above, once. An edge between two faces on the same
  // surface ends with 1 slot, and with 2 when the surfaces differ.
  for (int i = 1; i <= faces.Size(); ++i) {
    KEL3DSkFace* face = faces[i];
    if (!face || face->GetNbSurfaces() < 1) continue;
    KEL3DSkSurface* support = face->GetSurface(1);
    if (!support || _Surfaces.Locate(support, 1)) continue;
    // The count goes up first because SwitchSurface refuses a position above it: from 0 used
    // surfaces, position 1 would be rejected.
    ++_NbUsedSurfaces;
    SwitchSurface(_NbUsedSurfaces, support);
  }
  // Must come last, since SwitchSurface clears the frozen flag each time it stores a support.
  FreezeSurfaces();
}

// ---- flags and marks ----

int KEL3DSkCell::SetVORTouched(int iMark) {
  const int previous = _VORTouched;
  _VORTouched = iMark;
  return previous;
}

void KEL3DSkCell::SetBodyListIndex(int iIndex) {
  // Giving a positive index to a cell that still has one is reported, though the new index is
  // stored. Setting 0 first, as Absorb does, marks the old place as given up.
  if (_BodyListIndex != 0 && iIndex > 0) KELPYLNULL();
  _BodyListIndex = iIndex;
}

void KEL3DSkCell::SetPYLJournalOriginCell(KELCell* iCell) {
  if (_PYLJournalOriginCell) KELPYLNULL();
  _PYLJournalOriginCell = iCell;
}

// ---- solver geometry ----

KELCSGeometryLeaf* KEL3DSkCell::GetVORGeometry() {
  if (!_VORGeometry) CreateVORGeometry();
  return _VORGeometry;
}

void KEL3DSkCell::SetVORGeometry(KELCSGeometryLeaf* iGeometry) {
  // Null makes the cell forget its geometry without deleting it; DeleteVORGeometry is the call
  // that frees it. A different geometry is refused while one is held.
  if (!iGeometry) {
    _VORGeometry = nullptr;
    return;
  }
  if (_VORGeometry && _VORGeometry != iGeometry) {
    KELPYLNULL();
    return;
  }
  _VORGeometry = iGeometry;
}

void KEL3DSkCell::DeleteVORGeometry() {
  delete _VORGeometry;
  _VORGeometry = nullptr;
}

// ---- modeller objects and export ----

void KEL3DSkCell::CreatePYLGeometry() { _PYLGeometryPending = 0; }

void KEL3DSkCell::CreatePendingPYLGeometry() {
  // Does the work once, until the flag is raised again as ReleasePYLObject does.
  if (_PYLGeometryPending) CreatePYLGeometry();
  _PYLGeometryPending = 0;
}

unsigned char KEL3DSkCell::PropagateExportFlags() {
  unsigned char flag = GetPYLTopologyToBeExported();
  // Every boundary cell is visited even when the flag is already 1, because the call also sets the
  // flags further down. Stopping at the first 1 would leave the rest unset.
  for (int i = 1; i <= _BoundaryCells.Size(); ++i)
    if (KEL3DSkCell* cell = _BoundaryCells[i])
      if (cell->PropagateExportFlags()) flag = 1;
  SetPYLTopologyToBeExported(flag);
  return flag;
}

void KEL3DSkCell::ExportPYL(unsigned char) {
  // The order matters: supports are brought up to date and given their objects, then the boundary
  // cells are exported, and this cell's own object is created last, when those below it exist.
  UpdateSurfaces();
  for (int i = 1; i <= _NbUsedSurfaces && i <= _Surfaces.Size(); ++i)
    if (KEL3DSkSurface* surface = _Surfaces[i]) surface->CreatePYLObject();
  for (int i = 1; i <= _BoundaryCells.Size(); ++i) {
    KEL3DSkCell* cell = _BoundaryCells[i];
    if (!cell) continue;
    // The journal is lent for the length of the boundary cell's export and taken back afterwards,
    // so that no lower cell keeps a pointer to it.
    cell->SetJournalList(GetJournalList());
    cell->Export(0);
    cell->SetJournalList(nullptr);
  }
  CreatePYLObject();
  if (KEL3DSkContainer* container = GetContainerNoCheck())
    container->SetReverseLink(this);
  else
    KELPYLNULL();
  KELPYLJournalList* journal = GetJournalList();
  KELIPYLObject* current = GetPYLObject();
  if (journal && current) {
    if (!current->IsATypeOf(KELPYLTypeCode::Cell)) {
      KELPYLNULL();
    } else {
      KELIPYLObject* old = GetOldPYLObject();
      // The cell's former object is preferred as origin, and the origin set by
      // SetPYLJournalOriginCell stands in when there is none of cell kind. Nothing is reported
      // without an origin or when the object has not changed.
      KELIPYLObject* origin = old && old->IsATypeOf(KELPYLTypeCode::Cell) ? old : static_cast<KELIPYLObject*>(_PYLJournalOriginCell);
      if (origin && origin != current) journal->Report(KELJournalModification, {origin}, {current}, nullptr);
    }
  }
  ResetVORMovedState();
}

void KEL3DSkCell::ReleaseAllPYLObjects() {
  for (int i = 1; i <= _BoundaryCells.Size(); ++i)
    if (KEL3DSkCell* cell = _BoundaryCells[i]) cell->ReleaseAllPYLObjects();
  ReleasePYLObject();
}

void KEL3DSkCell::RemoveOldPYLObjects() {
  for (int i = 1; i <= _BoundaryCells.Size(); ++i)
    if (KEL3DSkCell* cell = _BoundaryCells[i]) cell->RemoveOldPYLObjects();
  SetOldPYLObject(nullptr);
  // Those taken over by absorption too: once the model is updated they may
  // have left their factory with the old body.
  _OldPYLCells.RemoveAll(KELCollec::KeepAllocation);
}

void KEL3DSkCell::ResetVORMovedState() {
  // Cone, sphere and torus adapters keep theirs: they belong to the
  // model-level solve.
  if (!_VORGeometry) return;
  // The type code alone decides the cast, so a geometry given to SetVORGeometry must be of the
  // adapter class that belongs to its code.
  switch (_VORGeometry->GetType()) {
    case KELVORPointType: static_cast<KEL3DSkVORPoint*>(_VORGeometry)->ResetTransformation(); break;
    case KELVORLineType: static_cast<KEL3DSkVORLine*>(_VORGeometry)->ResetTransformation(); break;
    case KELVORCircleType: static_cast<KEL3DSkVORCircle*>(_VORGeometry)->ResetTransformation(); break;
    case KELVORCurveType: static_cast<KEL3DSkVORCurve*>(_VORGeometry)->ResetTransformation(); break;
    case KELVORPlaneType: static_cast<KEL3DSkVORPlane*>(_VORGeometry)->ResetTransformation(); break;
    case KELVORCylinderType: static_cast<KEL3DSkVORCylinder*>(_VORGeometry)->ResetTransformation(); break;
    default: break;
  }
}
