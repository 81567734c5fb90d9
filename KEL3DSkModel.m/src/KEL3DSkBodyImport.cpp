// The sketch body's import from a modeller body: cells mirrored one to one,
// signed links, lying cells, loop and shell numbers, side words, planes.
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkVertex.h"
#include "KEL3DSkVolume.h"
#include "KELBody.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELMathPoint.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSurface.h"
#include "KELVertex.h"
#include "KELVolume.h"
#include "KELZEBSysUtilities.h"

namespace TC = KELPYLTypeCode;

namespace {
// The sides follow the order of an edge's ends: ImportCells hands the start vertex over with plus,
// so it lands on the positive side, and the end vertex with minus. Other orientations, none and
// lying among them, give the unknown side.
KEL3DSkSign SignOf(short iOrientation) {
  if (iOrientation == KELOrientationPlus) return KEL3DSkPositiveSide;
  if (iOrientation == KELOrientationMinus) return KEL3DSkNegativeSide;
  return KEL3DSkUnknownSide;
}

// The coordinates of a modeller vertex's point; false without one.
bool PointOf(KELCell* iCell, KELMathPoint& oPoint) {
  // The type test comes first because the cast below holds for modeller vertices only. A vertex
  // without a point, or a point that refuses its coordinates, gives false, and oPoint is then not
  // to be used.
  if (!iCell->IsATypeOf(TC::Vertex)) return false;
  KELGeometry* point = static_cast<KELVertex*>(iCell)->GetPoint();
  return point && point->IsATypeOf(TC::AnyPoint) && static_cast<KELPoint*>(point)->GetMathPoint(oPoint);
}

// Old modeller object kept, current one given up, not to be exported, the
// new one taken.
void Relink(KEL3DSkTopology* ioObject, KELIPYLObject* iNew) {
  // An object without a current modeller object keeps the old one it had, since the old one is
  // replaced only when there is a current one to put there.
  if (KELIPYLObject* current = ioObject->GetPYLObject()) {
    ioObject->SetOldPYLObject(current);
    ioObject->ReleasePYLObject();
  }
  ioObject->SetPYLTopologyToBeExported(0);
  ioObject->SetPYLObject(iNew);
}
}  // namespace

// Topology comes before geometry because ImportGeometry looks up the sketch face of each modeller
// face, and those faces exist only once ImportTopology has mirrored them. The way for a single
// vertex is tried first and, when it answers 1, replaces the rest, the counts at the end included.
void KEL3DSkBody::Import(KELBody* iBody) {
  if (!iBody) return KELPYLNULL();
  if (ImportSingleCell(iBody)) return;
  KEL3DSkContainer* container = GetContainerNoCheck();
  if (!container) return KELPYLNULL();
  container->ReverseLinkActivation();
  RemovePYLBody(iBody);
  ImportTopology(iBody);
  ImportGeometry(iBody);
  container->ReverseLinkDeactivation();
  // The counts are the sizes of the body's lists after both passes, so they are not limited to the
  // cells this call created.
  _NbImportedCells[KEL3DSkVertexDimension] = _Vertices.Size();
  _NbImportedCells[KEL3DSkEdgeDimension] = _Edges.Size();
  _NbImportedCells[KEL3DSkFaceDimension] = _Faces.Size();
  _NbImportedCells[KEL3DSkVolumeDimension] = _Volumes.Size();
}

// Answers 1 when the import is done: the one modeller cell is a vertex and the sketch body holds
// exactly one vertex with no edge or face, so the two are linked directly and nothing is rebuilt.
// With 0, Import goes on the general way; that is also the answer, with a soft assertion, for a
// single cell that is no vertex.
unsigned char KEL3DSkBody::ImportSingleCell(KELBody* iBody) {
  std::vector<KELCell*> candidates;
  // A partial import counts as a single cell only if its lists hold one vertex and nothing of a
  // higher dimension. Otherwise the modeller body itself is asked for its cells.
  const bool onlyVertices = _PartialImportExport && _PartialCells[KEL3DSkEdgeDimension].Size() == 0 &&
                            _PartialCells[KEL3DSkFaceDimension].Size() == 0 &&
                            _PartialCells[KEL3DSkVolumeDimension].Size() == 0;
  if (onlyVertices && _PartialCells[KEL3DSkVertexDimension].Size() == 1)
    candidates.push_back(_PartialCells[KEL3DSkVertexDimension][1]);
  else
    iBody->GetAllCells(-1, candidates);
  if (candidates.size() != 1) return 0;
  KELCell* cell = candidates[0];
  if (!cell || !cell->IsATypeOf(TC::Vertex)) return KELPYLNULL(), 0;
  if (_Vertices.Size() != 1 || !_Vertices[1] || _Edges.Size() != 0 || _Faces.Size() != 0) return 0;
  KEL3DSkVertex* vertex = _Vertices[1];
  // The vertex already mirrors this cell. Relinking it would make the same cell both its old and
  // its current one.
  if (vertex->GetPYLObject() == cell) return 1;
  Relink(vertex, cell);
  if (GetPYLObject() != iBody) Relink(this, iBody);
  return 1;
}

// Dimensions go upwards because a cell's boundary is looked up among the sketch cells already
// made: edges need their vertices, faces their edges, volumes their faces. Loops, shells and body
// sides come last, since they work on the finished links.
void KEL3DSkBody::ImportTopology(KELBody* iBody) {
  KELListPtrKEL3DSkCell imported[4];
  for (int d = KEL3DSkVertexDimension; d <= KEL3DSkVolumeDimension; ++d)
    ImportCells(iBody, static_cast<KEL3DSkCellDimension>(d), imported[d]);
  // Lying links need a second pass: the holder is of a higher dimension than the cell lying on it,
  // so it has no sketch cell yet when the lower one is imported.
  if (!KELZEBSysUtilities::Is_PYL_FullModel_Activated())
    for (int d = KEL3DSkVertexDimension; d <= KEL3DSkFaceDimension; ++d)
      LinkLyingCellsToSupportCells(iBody, imported[d]);
  ManageInternalLoops(imported[KEL3DSkFaceDimension]);
  ManageInternalShells(imported[KEL3DSkVolumeDimension]);
  ManageBodySidesAndOrientations(iBody);
}

void KEL3DSkBody::Relist(KEL3DSkCell* iCell) {
  // The cell was the container's only: the body takes a use again.
  Append(iCell);
}

// Finds or creates the sketch cell of each modeller cell, makes that modeller cell its current one
// and rebuilds its links downwards. Links upwards come from the later calls for the higher
// dimensions. oImported takes the sketch cells in the order of the modeller cells, nulls and
// failed creations left out.
void KEL3DSkBody::ImportCells(KELBody* iBody, KEL3DSkCellDimension iDimension, KELListPtrKEL3DSkCell& oImported) {
  KEL3DSkContainer* container = GetContainerNoCheck();
  if (!iBody || !container) return KELPYLNULL();
  std::vector<KELCell*> cells;
  if (_PartialImportExport) {
    const KELListPtrKELCell& partial = _PartialCells[iDimension];
    for (int i = 1; i <= partial.Size(); ++i) cells.push_back(partial[i]);
  } else {
    iBody->GetAllCells(iDimension, cells);
  }
  std::vector<KELCell::Link> links;
  for (KELCell* cell : cells) {
    if (!cell) continue;
    KEL3DSkCell* sketch = container->Get3DSkCell(cell, this);
    if (!sketch) {
      if (cell->IsATypeOf(TC::Vertex))
        sketch = CreateVertex(static_cast<KELVertex*>(cell));
      else if (cell->IsATypeOf(TC::Edge))
        sketch = CreateEdge(static_cast<KELEdge*>(cell));
      else if (cell->IsATypeOf(TC::Face))
        sketch = CreateFace(static_cast<KELFace*>(cell));
      else if (cell->IsATypeOf(TC::Volume))
        sketch = CreateVolume(static_cast<KELVolume*>(cell));
      if (!sketch) {
        KELPYLNULL();
        continue;
      }
    } else {
      Relist(sketch);
      // Imported again (an export given up): its links come back in domain
      // 0 from the cells below, so its loops or shells are numbered anew.
      // What the edit linked to it goes first: the modeller cell's links are
      // all it keeps.
      sketch->RemoveAllBoundaryCells();
      if (sketch->IsATypeOf(KEL3DSkFaceType))
        static_cast<KEL3DSkFace*>(sketch)->SetInternalLoopsAreUpToDate(false);
      else if (sketch->IsATypeOf(KEL3DSkVolumeType))
        static_cast<KEL3DSkVolume*>(sketch)->SetInternalShellsAreUpToDate(false);
    }
    if (sketch->GetPYLObject() != cell) {
      // The sketch cell was found through its old modeller cell, as after an export given up. The
      // exported cell is let go, the old one becomes current again and the old place is emptied.
      // If neither the current nor the old one is this cell, the links are left alone with a soft
      // assertion.
      if (sketch->GetOldPYLObject() == cell) {
        sketch->ReleasePYLObject();
        sketch->SetPYLObject(cell);
        sketch->SetOldPYLObject(nullptr);
        KELMathPoint point;
        // A vertex goes back to the modeller's coordinates: if an edit moved it from x = 0 to x =
        // 5 and the old modeller point still has x = 0, it is set to x = 0. PointOf is true for
        // modeller vertices only, which is what allows the cast.
        if (PointOf(cell, point)) static_cast<KEL3DSkVertex*>(sketch)->SetPoint(point);
      } else {
        KELPYLNULL();
      }
    }
    // The cells bound by this one are of higher dimensions and come later in the import; each adds
    // this cell to its boundary again. Clearing here, before they are treated, loses none of the
    // new links.
    sketch->RemoveAllBoundCells();
    oImported.Append(sketch);
    sketch->SetBodyListIndex(0);
    // The index is the cell's place in oImported, counted from 1: the third cell taken gets 3.
    sketch->SetBodyListIndex(oImported.Size());
    links.clear();
    if (cell->IsATypeOf(TC::Edge)) {
      // Both ends, so that a closed edge takes its vertex on both sides.
      auto* edge = static_cast<KELEdge*>(cell);
      if (edge->GetStartVertex()) links.push_back({edge->GetStartVertex(), KELOrientationPlus});
      if (edge->GetEndVertex()) links.push_back({edge->GetEndVertex(), KELOrientationMinus});
    } else {
      cell->GetLinks(links);
    }
    for (const KELCell::Link& link : links) {
      // Lying cells are linked from the cells they lie on, when asked.
      if (link.Orientation == KELOrientationLying) continue;
      // The boundary cell was mirrored by an earlier call, for a lower dimension. In a partial
      // import it must be in the partial lists or already have a sketch cell; otherwise the link
      // is left out with a soft assertion.
      KEL3DSkCell* boundary = link.Cell ? container->Get3DSkCell(link.Cell, this) : nullptr;
      if (!boundary) {
        KELPYLNULL();
        continue;
      }
      sketch->AddBoundaryCell(boundary, SignOf(link.Orientation), 0);
      // A link kept from an earlier import does not detach again.
      Remove(boundary, 0, 0, 1, nullptr, nullptr, nullptr, nullptr, 0);
    }
  }
}

// Goes from each cell up to its holders in the modeller body; orientations runs parallel to
// holders. A holder without a sketch cell is passed over quietly. The link gets the unknown side
// because a lying cell bounds neither side.
void KEL3DSkBody::LinkLyingCellsToSupportCells(KELBody* iBody, KELListPtrKEL3DSkCell& iCells) {
  KEL3DSkContainer* container = GetContainerNoCheck();
  if (!iBody || !container) return KELPYLNULL();
  std::vector<KELCell*> holders;
  std::vector<short> orientations;
  for (int i = 1; i <= iCells.Size(); ++i) {
    KEL3DSkCell* sketch = iCells[i];
    KELCell* cell = sketch ? sketch->GetPYLCell() : nullptr;
    if (!cell) continue;
    holders.clear();
    orientations.clear();
    iBody->GetBoundCells(cell, holders, &orientations);
    for (size_t h = 0; h < holders.size(); ++h) {
      if (orientations[h] != KELOrientationLying) continue;
      if (KEL3DSkCell* holder = container->Get3DSkCell(holders[h], this))
        holder->AddBoundaryCell(sketch, KEL3DSkUnknownSide, 0);
    }
  }
}

// Faces get their planes first; edges and then vertices update their surfaces afterwards. A face
// whose surface yields no plane keeps the support it has.
void KEL3DSkBody::ImportGeometry(KELBody* iBody) {
  KEL3DSkContainer* container = GetContainerNoCheck();
  if (!iBody || !container) return KELPYLNULL();
  std::vector<KELCell*> faces;
  iBody->GetAllCells(KEL3DSkFaceDimension, faces);
  for (KELCell* cell : faces) {
    KEL3DSkFace* face = container->Get3DSkFace(static_cast<KELFace*>(cell), this);
    if (!face) {
      // The walk covers the faces of the whole modeller body, so in a partial import a face
      // without a sketch face is expected and raises no assertion.
      if (!_PartialImportExport) KELPYLNULL();
      continue;
    }
    KELGeometry* surface = static_cast<KELFace*>(cell)->GetSurface();
    KEL3DSkPlane* plane = nullptr;
    if (surface && surface->IsATypeOf(TC::Plane))
      plane = container->CreatePlane(static_cast<KELPlane*>(surface), 1, 0);
    else if (surface && surface->IsATypeOf(TC::Surface))
      plane = container->CreatePlaneFromPlanarSurface(static_cast<KELSurface*>(surface), 1, 0);
    if (plane) face->SwitchSurface(1, plane);
  }
  KELListPtrKEL3DSkCell cells;
  for (KEL3DSkCellDimension d : {KEL3DSkEdgeDimension, KEL3DSkVertexDimension}) {
    GetAllCells(d, cells);
    for (int i = 1; i <= cells.Size(); ++i)
      if (cells[i]) cells[i]->UpdateSurfaces();
  }
}

void KEL3DSkBody::ManageInternalLoops(KELListPtrKEL3DSkCell& iFaces) {
  for (int i = 1; i <= iFaces.Size(); ++i)
    if (iFaces[i]) static_cast<KEL3DSkFace*>(iFaces[i])->ManageInternalLoops();
}

void KEL3DSkBody::ManageInternalShells(KELListPtrKEL3DSkCell& iVolumes) {
  for (int i = 1; i <= iVolumes.Size(); ++i)
    if (iVolumes[i]) static_cast<KEL3DSkVolume*>(iVolumes[i])->ManageInternalShells();
}

// Copies the orientation each face has in a shell, and each edge in a wire, into the body's side
// words; other domains are passed over. The word sits at the cell's slot: a face in slot 3 that
// its shell holds with minus sets _FaceSides[3] to minus.
void KEL3DSkBody::ManageBodySidesAndOrientations(KELBody* iBody) {
  KEL3DSkContainer* container = GetContainerNoCheck();
  if (!iBody || !container) return KELPYLNULL();
  for (int i = 1; i <= iBody->GetNbDomains(); ++i) {
    KELDomain* domain = iBody->GetDomain(i);
    if (!domain) continue;
    const bool shell = domain->IsATypeOf(TC::Shell);
    if (!shell && !domain->IsATypeOf(TC::Wire)) continue;
    for (int j = 1; j <= domain->GetNbCells(); ++j) {
      short orientation = KELOrientationNone;
      KELCell* cell = domain->GetCell(j, &orientation);
      KEL3DSkCell* sketch = cell ? container->Get3DSkCell(cell, this) : nullptr;
      const KEL3DSkObjectType kind = shell ? KEL3DSkFaceType : KEL3DSkEdgeType;
      if (!sketch || !sketch->IsATypeOf(kind)) {
        if (!_PartialImportExport) KELPYLNULL();
        continue;
      }
      KEL3DSkObjectType type = KEL3DSkBodyType;
      const int slot = FindSlot(sketch, type);
      // Slot 0 means the cell has no place in the body's lists, so there is no side word to set.
      if (!slot) continue;
      (shell ? _FaceSides : _EdgeSides)[slot] = orientation;
    }
  }
}
