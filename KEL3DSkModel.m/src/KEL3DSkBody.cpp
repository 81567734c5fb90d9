/*
 * Keeps the vertices, edges, faces and volumes of a KEL3DSkBody in four 1-based lists and handles
 * their entry, removal, orientation and release. Cells enter through Append, which the Create
 * methods reach once the container has made the cell, and leave through Remove, which tidies the
 * boundary, clears the slot and drops the reference. A removed cell leaves a null in its slot, so
 * that the slots remembered by other cells stay right, and loops over the lists have to expect
 * nulls. _EdgeSides and _FaceSides run parallel to _Edges and _Faces, so both lists of a pair must
 * grow and be emptied together.
 */
#include "KEL3DSkBody.h"

#include "KEL3DSkContainer.h"
#include "KEL3DSkToolkit.h"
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
  // The static_cast below checks nothing itself, so this type test must stay in front of it. A
  // null object is an ordinary answer, while an object of another type goes through KELPYLNULL.
  if (!iObject->IsATypeOf(KELPYLTypeCode::Body)) return KELPYLNULL(), nullptr;
  return static_cast<KELBody*>(iObject);
}

// Slot of a cell in a list: the hint when it holds the cell, else a search.
template <class L, class T>
int SlotOf(const L& iList, T* iCell, int iHint) {
  // A negative hint marks a cell detached by Remove and gives 0, the answer for "not listed". A
  // hint of 0 means the place is unknown, and one that is out of range or names another cell is
  // stale: with 3 entries, a hint of 4 fails the range test and the cell is searched for.
  if (iHint < 0) return 0;
  if (iHint >= 1 && iHint <= iList.Size() && iList[iHint] == iCell) return iHint;
  return iList.Locate(iCell, 1);
}
}  // namespace

KEL3DSkBody::KEL3DSkBody(KEL3DSkContainer* iContainer, KELIPYLObject* iPYLBody)
    : KEL3DSkTopology(iContainer, iPYLBody),
      _PartialImportExport(0),
      _NonIsotopologicalExportMode(0),
      _ReuseAllGeometryExportMode(0),
      _NbImportedCells{0, 0, 0, 0} {}

KEL3DSkBody::~KEL3DSkBody() { ReleaseAllObjects(); }

unsigned char KEL3DSkBody::IsATypeOf(KEL3DSkObjectType iType) const { return iType == KEL3DSkBodyType; }

const char* KEL3DSkBody::IsA() const { return "KEL3DSkBody"; }

KELBody* KEL3DSkBody::GetPYLBody() const { return AsPYLBody(GetPYLObject()); }
KELBody* KEL3DSkBody::GetOldPYLBody() const { return AsPYLBody(GetOldPYLObject()); }

// Collects the cells of one dimension, either listed directly or found under higher cells. The
// integer buffer of a cell serves as its "already taken" mark, so the marks must be 0 on entry,
// and they are put back to 0 before returning.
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
  // Nothing lies below a vertex, so the vertex list can contribute just when vertices are asked
  // for.
  if (iDimension == KEL3DSkVertexDimension)
    for (int i = 1; i <= _Vertices.Size(); ++i) take(_Vertices[i]);
  // Clearing the marks matters to the next call: a cell left at 1 would be taken for one already
  // collected and be missing from its result.
  for (int i = 1; i <= oCells.Size(); ++i)
    if (oCells[i]) oCells[i]->SetIntegerBuffer(0);
}

int KEL3DSkBody::GetNbImportedCells(KEL3DSkCellDimension iDimension) const {
  // The dimension is used directly as an array index, so anything outside vertex to volume is
  // refused before the access.
  if (iDimension < KEL3DSkVertexDimension || iDimension > KEL3DSkVolumeDimension) return KELPYLNULL(), 0;
  return _NbImportedCells[iDimension];
}

// Accepts the modeller cells of a partial import once. The flag is raised when at least one list
// has a cell, and later calls are then refused. If all four lists are empty the flag stays 0, and
// a later call can still supply the cells.
void KEL3DSkBody::SetPYLCellsForPartialImportExport(KELListPtrKELCell& iVolumes, KELListPtrKELCell& iFaces,
                                                   KELListPtrKELCell& iEdges, KELListPtrKELCell& iVertices) {
  if (_PartialImportExport) return KELPYLNULL();
  _PartialCells[KEL3DSkVolumeDimension].Append(iVolumes);
  _PartialCells[KEL3DSkFaceDimension].Append(iFaces);
  _PartialCells[KEL3DSkEdgeDimension].Append(iEdges);
  _PartialCells[KEL3DSkVertexDimension].Append(iVertices);
  for (const KELListPtrKELCell& cells : _PartialCells)
    if (cells.Size() > 0) _PartialImportExport = 1;
}

// Appends to ioCells without emptying it and returns the partial flag, so a result of 0 tells the
// caller that nothing was added.
unsigned char KEL3DSkBody::GetPYLCellsForPartialImportExport(KEL3DSkCellDimension iDimension,
                                                            KELListPtrKELCell& ioCells) {
  if (iDimension < KEL3DSkVertexDimension || iDimension > KEL3DSkVolumeDimension) return KELPYLNULL(), 0;
  if (_PartialImportExport) ioCells.Append(_PartialCells[iDimension]);
  return _PartialImportExport;
}

// Finds the boundary cells met exactly once among the given cells. met and counts grow in step,
// the count of met[pos] being counts[pos]. Two four-edged faces sharing one edge give 7 distinct
// edges: the shared one counts 2 and is left out, the other 6 are appended to ioResult, which
// keeps what it already held.
void KEL3DSkBody::GetFreeBoundaryCells(KELListPtrKEL3DSkCell& iCells, KELListPtrKEL3DSkCell& ioResult) {
  KELListPtrKEL3DSkCell met;
  KELRawCollint counts;
  for (int i = 1; i <= iCells.Size(); ++i) {
    KEL3DSkCell* cell = iCells[i];
    if (!cell) continue;
    for (int j = 1; j <= cell->GetNbBoundaryCells(); ++j) {
      KEL3DSkCell* boundary = cell->GetBoundaryCell(j);
      const int pos = met.Locate(boundary, 1);
      if (pos) {
        ++counts[pos];
      } else {
        met.Append(boundary);
        counts.Append(1);
      }
    }
  }
  if (met.Size() != counts.Size()) return KELPYLNULL();
  for (int i = 1; i <= met.Size(); ++i)
    if (counts[i] == 1) ioResult.Append(met[i]);
}

void KEL3DSkBody::ReleaseAllPYLObjects() {
  for (int i = 1; i <= _Faces.Size(); ++i)
    if (_Faces[i]) _Faces[i]->ReleaseAllPYLObjects();
  for (int i = 1; i <= _Edges.Size(); ++i)
    if (_Edges[i]) _Edges[i]->ReleaseAllPYLObjects();
  for (int i = 1; i <= _Vertices.Size(); ++i)
    if (_Vertices[i]) _Vertices[i]->ReleaseAllPYLObjects();
  ReleasePYLObject();
}

// Puts the cell at the end of the list for its type, takes a reference that Remove or
// ReleaseAllObjects gives back, and makes this its current body. No earlier entry is looked for,
// so each successful call uses one more slot and one more reference.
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
    // An entry is added even though the side is not known yet: without it, the sides of later
    // edges would sit at the wrong index. The faces follow the same rule.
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
  // A cell the container could not create is not listed; the caller receives null.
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

// Gives the 1-based slot of the cell in the list of its type, or 0 when it is not there. oType is
// set even if the slot is 0, but stays untouched for a cell of none of the four types, so callers
// initialise it first.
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

namespace {
// The vertices under a cell: the cell itself for a vertex.
void VerticesOf(KEL3DSkCell* iCell, KELListPtrKEL3DSkCell& oVertices) {
  if (iCell->IsATypeOf(KEL3DSkVertexType))
    oVertices.Append(iCell);
  else
    iCell->GetAllBoundaryCells(KEL3DSkVertexDimension, oVertices, 0, 0);
}

// Whether a vertex is still needed in a cell it lay in: it meets two cells
// of which one other than the freed cell meets two cells itself.
bool StillNeeded(KEL3DSkCell* iVertex, KEL3DSkCell* iFreed) {
  // With fewer than two bound cells no second cell can need the vertex. The freed cell is skipped
  // below because it is about to go and must not keep its own vertices alive.
  if (iVertex->GetNbBoundCells() < 2) return false;
  KELListPtrKEL3DSkCell bound;
  iVertex->GetBoundCells(bound);
  for (int i = 1; i <= bound.Size(); ++i)
    if (bound[i] && bound[i] != iFreed && bound[i]->GetNbBoundCells() >= 2) return true;
  return false;
}
}  // namespace

// Takes a cell out of the body. With iDetachOnly the slot is cleared and the reference dropped,
// and the boundary is left alone. Otherwise each boundary cell is first sorted by who else uses
// it: another cell that it bounds on a side, cells it merely lies in (the holders), or nobody.
// From this follows whether it is kept, removed in turn, or proposed for simplification.
void KEL3DSkBody::Remove(KEL3DSkCell* iCell, unsigned char iKeepFreeBoundaryCells, unsigned char iFlagVertices,
                         unsigned char iDetachOnly, KELListPtrKEL3DSkCell* iListA, KELListPtrKEL3DSkCell* iListB,
                         KELListPtrKEL3DSkCell*, unsigned char* oSimplified, unsigned char iSimplify) {
  if (!iCell) {
    KELPYLNULL();
    return;
  }
  KEL3DSkObjectType type = KEL3DSkBodyType;
  // Slot 0 means the cell is not in this body or was detached before, so a repeated removal ends
  // here without a second Release.
  if (!FindSlot(iCell, type)) return;
  if (!iDetachOnly) {
    KELListPtrKEL3DSkCell boundary;
    // The boundary is copied first, because the loop below changes the links between cells, and
    // because the copy later serves as the stop list of InvertOrientations.
    for (int i = 1; i <= iCell->GetNbBoundaryCells(); ++i) boundary.Append(iCell->GetBoundaryCell(i));
    KELListPtrKEL3DSkCell toReorient, candidates;
    for (int i = 1; i <= boundary.Size(); ++i) {
      KEL3DSkCell* b = boundary[i];
      if (!b) continue;
      KELListPtrKEL3DSkCell bound;
      KELRawCollint signs, domains;
      b->GetBoundCells(bound, &signs, &domains);
      bool stillBounding = false;
      KELListPtrKEL3DSkCell holders;
      KELRawCollint holderDomains;
      for (int j = 1; j <= bound.Size() && !stillBounding; ++j) {
        if (!bound[j] || bound[j] == iCell) continue;
        // A positive or negative side means a real boundary. With any other sign, the cell just
        // lies inside the other one and cannot justify keeping it.
        if (signs[j] == KEL3DSkPositiveSide || signs[j] == KEL3DSkNegativeSide) {
          stillBounding = true;
        } else {
          holders.Append(bound[j]);
          holderDomains.Append(domains[j]);
        }
      }
      const bool free = !stillBounding;
      const bool letGo = free && holders.Size() > 0;
      if (free) {
        if (iKeepFreeBoundaryCells) {
          // The boundary cell loses its last real user but is to survive, so it enters the body as
          // a cell of its own.
          Append(b);
        } else if (letGo) {
          for (int h = 1; h <= holders.Size(); ++h) {
            KEL3DSkCell* holder = holders[h];
            // Each holder must let go of the cell before the cell itself is removed. Vertices that
            // the holder would lose along with it are linked back one by one if StillNeeded says
            // so, under the domain the removed cell had in that holder.
            holder->RemoveBoundaryCell(b);
            holder->SetPYLTopologyToBeExported(1);
            KELListPtrKEL3DSkCell vertices;
            if (!b->IsATypeOf(KEL3DSkVertexType)) b->GetAllBoundaryCells(KEL3DSkVertexDimension, vertices, 0, 0);
            for (int v = 1; v <= vertices.Size(); ++v) {
              KEL3DSkCell* vertex = vertices[v];
              if (!vertex || vertex->IsBoundaryOf(holder, nullptr, nullptr, 1)) continue;
              if (StillNeeded(vertex, b))
                holder->AddBoundaryCell(vertex, KEL3DSkUnknownSide, holderDomains[h]);
            }
          }
          // The removal goes on downwards: the freed cell has its own boundary examined by the
          // same rules, with simplification on and free cells not kept.
          Remove(b, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 1);
        }
      }
      // This has to precede RemoveAllBoundaryCells, after which the vertices could no longer be
      // reached through the cell.
      if (iFlagVertices && !letGo) {
        KELListPtrKEL3DSkCell vertices;
        VerticesOf(b, vertices);
        for (int v = 1; v <= vertices.Size(); ++v)
          if (vertices[v]) static_cast<KEL3DSkVertex*>(vertices[v])->SetPYLVertexToBeExported(1, 0);
      }
      if (free && !iKeepFreeBoundaryCells) b->RemoveAllBoundaryCells();
      if (holders.Size() == 0) {
        // Three users including the leaving cell means that two remain, and these should see the
        // shared cell from opposite sides. Sides 1 and -1 give the product -1 and need nothing; 1
        // and 1, or -1 and -1, give 1, and the second remaining cell is noted for reversal.
        if (bound.Size() == 3) {
          int product = 1, others = 0;
          for (int j = 1; j <= bound.Size(); ++j) {
            if (bound[j] == iCell) continue;
            product *= signs[j];
            if (++others == 2 && product == 1) toReorient.Append(bound[j]);
          }
        }
        // A cell that still bounds something has one user less and may now be superfluous, so it
        // is offered to Simplify once the leaving cell is unlinked.
        if (stillBounding && !iKeepFreeBoundaryCells && !candidates.Locate(b, 1)) candidates.Append(b);
      }
    }
    if (toReorient.Size() > 0) {
      KELListPtrKEL3DSkCell touched;
      // Reversal starts from the first noted cell. The boundary of the leaving cell stops it,
      // which also keeps it from reaching the leaving cell, since that is linked to the others
      // through those very cells.
      InvertOrientations(toReorient[1], boundary, touched);
      // InvertOrientations returns at once on a touched cell, so the marks must be cleared or a
      // later reversal would pass these cells by.
      for (int i = touched.Size(); i >= 1; --i) touched[i]->SetVORTouched(0);
    }
    // Unlinking comes before simplification, so that Simplify no longer finds the leaving cell
    // among the users of a candidate.
    iCell->RemoveAllBoundaryCells();
    SetPYLTopologyToBeExported(1);
    if (iSimplify)
      for (int i = 1; i <= candidates.Size(); ++i)
        if (KEL3DSkToolkit::Simplify(this, candidates[i], nullptr, nullptr, iListA, iListB, 0) && oSimplified)
          *oSimplified = 1;
  }
  // The slot again: the tidying may have appended cells, never moved one.
  const int slot = FindSlot(iCell, type);
  if (!slot) return;
  // The -1 makes later FindSlot calls answer 0 without a search. The slot is then nulled, not
  // erased, as erasing would shift the following cells away from their remembered slots and from
  // their sides.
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

// Reverses the side of an edge or face and spreads to its neighbours, crossing a boundary cell if
// it joins exactly two cells, both with a known side, and is not a stop cell. In a strip of faces
// A, B, C with the edge between B and C as a stop cell, starting at A reverses A and B. The
// touched mark ends the recursion on closed shapes; the caller resets it through ioTouchedCells.
void KEL3DSkBody::InvertOrientations(KEL3DSkCell* iCell, KELListPtrKEL3DSkCell& iStopCells,
                                     KELListPtrKEL3DSkCell& ioTouchedCells) {
  if (!iCell) return KELPYLNULL();
  if (iCell->GetVORTouched()) return;
  KEL3DSkObjectType type = KEL3DSkBodyType;
  const int slot = FindSlot(iCell, type);
  if (!slot || (type != KEL3DSkEdgeType && type != KEL3DSkFaceType)) return;
  KELRawCollint& sides = type == KEL3DSkEdgeType ? _EdgeSides : _FaceSides;
  // "No side" has no opposite: it stays as it is.
  if (sides[slot] != KEL3DSkNoSide) sides[slot] = -sides[slot];
  iCell->SetVORTouched(1);
  ioTouchedCells.Append(iCell);
  for (int i = 1; i <= iCell->GetNbBoundaryCells(); ++i) {
    KEL3DSkCell* b = iCell->GetBoundaryCell(i);
    if (!b || iStopCells.Locate(b, 1)) continue;
    KELListPtrKEL3DSkCell bound;
    KELRawCollint signs;
    b->GetBoundCells(bound, &signs);
    if (bound.Size() != 2 || signs[1] == KEL3DSkUnknownSide || signs[2] == KEL3DSkUnknownSide) continue;
    for (int j = 1; j <= 2; ++j)
      if (bound[j] != iCell) InvertOrientations(bound[j], iStopCells, ioTouchedCells);
  }
}

// Tells whether a canonical face can be exported as such. Each edge passes if it is or was a
// circle, or was a line and still is one. Any other edge passes if the neighbour across it is
// canonical too, or if no other face uses it.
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
    // The search runs from the end and stops at the first other face, so an edge shared by more
    // than two faces is judged by the last of them alone.
    for (int j = bound.Size(); j >= 1; --j) {
      KEL3DSkCell* other = bound[j];
      if (!other || other == iFace || !other->IsATypeOf(KEL3DSkFaceType)) continue;
      if (!static_cast<KEL3DSkFace*>(other)->IsCanonical()) return 0;
      break;
    }
  }
  return 1;
}

// Remembers answers by face pointer, so the edges of a face are examined once per CandidateAnswers
// object. An answer is not refreshed: if the face or its neighbours change, a new object is
// needed. A null face is passed on but not stored.
unsigned char KEL3DSkBody::CandidateAnswers::Of(KEL3DSkBody* iBody, KEL3DSkFace* iFace) {
  for (const auto& [face, answer] : _Known)
    if (face == iFace) return answer;
  const unsigned char answer = iBody->IsCanonicalExportCandidate(iFace);
  if (iFace) _Known.emplace_back(iFace, answer);
  return answer;
}

void KEL3DSkBody::AddNewPYLCell(KEL3DSkCell* iCell) {
  if (iCell && iCell->GetPYLCell()) _NewPYLCells.Append(iCell->GetPYLCell());
}

void KEL3DSkBody::AddNewPYLVertex(KEL3DSkCell* iCell) {
  if (iCell && iCell->GetPYLCell()) _NewPYLVertices.Append(iCell->GetPYLCell());
}

// Releases the cells from volumes down to vertices, so that a cell goes before those that bound
// it. The lists keep their length and hold nulls afterwards, which makes a second call harmless.
void KEL3DSkBody::ReleaseAllObjects() {
  auto release = [this](auto& ioList) {
    for (int i = 1; i <= ioList.Size(); ++i) {
      KEL3DSkCell* cell = ioList[i];
      if (!cell) continue;
      // The slot is emptied first because the container may delete the cell during Release, and
      // the list would then hold a dangling pointer.
      ioList[i] = nullptr;
      Release(cell);
    }
  };
  release(_Volumes);
  for (int i = 1; i <= _Faces.Size(); ++i)
    if (_Faces[i]) _Faces[i]->SetNewPYLSurface(nullptr);
  release(_Faces);
  release(_Edges);
  release(_Vertices);
}

// Links the body to iBody, dropping a different modeller object if there is one, and then empties
// it of cells. Unlike ReleaseAllObjects alone, this also shortens the lists, so slots count from 1
// again; the side lists are emptied with them to stay parallel.
void KEL3DSkBody::RemovePYLBody(KELBody* iBody) {
  if (iBody != GetPYLObject()) {
    if (GetPYLObject()) ReleasePYLObject();
    SetPYLObject(iBody);
  }
  ReleaseAllObjects();
  _Vertices.RemoveAll(KELCollec::KeepAllocation);
  _Edges.RemoveAll(KELCollec::KeepAllocation);
  _Faces.RemoveAll(KELCollec::KeepAllocation);
  _Volumes.RemoveAll(KELCollec::KeepAllocation);
  _EdgeSides.RemoveAll(KELCollec::KeepAllocation);
  _FaceSides.RemoveAll(KELCollec::KeepAllocation);
}
