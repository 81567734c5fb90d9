/*
 * Creates, finds and deletes the sketch objects of one container: bodies, cells, planes, cylinders
 * and surfaces, with one list for each kind. The creators go through Register, which lists the
 * object and takes one use for the container. Release and CleanUp delete objects whose uses have
 * run out, which leaves null slots that CleanUp then closes up. Lookups from a modeller cell to
 * its sketch cell use a hash table while reverse links are active and scan the lists otherwise;
 * _ReverseLinkCounter decides between the two. List positions start at 1.
 */
#include "KEL3DSkContainer.h"

#include <algorithm>
#include <new>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkContext.h"
#include "KEL3DSkCylinder.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkPlaneLookup.h"
#include "KEL3DSkVertex.h"
#include "KEL3DSkVolume.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELVertex.h"
#include "KELVolume.h"
#include "KELFatal.h"
#include "KELGeoFactory.h"
#include "KELMathPlane.h"
#include "KELPYLHashTableWithAssoc.h"
#include "KELPYLOutput.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELSoftwareConfiguration.h"
#include "KELSurface.h"

namespace {
// Room the reverse-link table gets beyond the listed cells.
constexpr int KELReverseLinkExtraSize = 100;
// Resolution answered without a main factory.
constexpr double KELDefaultResolution = 0.001;
}  // namespace

// A counter of -1 means one activation is open but the link table is not built yet. The implicit
// and target factories stay null until DetermineFactories and SetTargetFactory fill them in.
KEL3DSkContainer::KEL3DSkContainer(KELZEBGeoContainer* iGeoContainer, KELGeoFactory* iFactory, KELZEBLog* iLog,
                                   KELVirtualInfraTool*)
    : _GeoContainer(iGeoContainer),
      _GeoFactory(iFactory),
      _ImplicitGeoFactory(nullptr),
      _TargetGeoFactory(nullptr),
      _Log(iLog),
      _SoftwareConfiguration(nullptr),
      _OpType(KELZEBGeoOpNone),
      _ReverseLinkHashTab(nullptr),
      _ReverseLinkCounter(-1),
      _ConstraintManager(nullptr),
      _Context(nullptr) {}

// The loop takes back each activation still open, whatever the sign: -1 needs one turn, 3 needs
// three. At 0 the link table is gone, so a DeleteReverseLink call made while cells are being
// deleted returns at once.
KEL3DSkContainer::~KEL3DSkContainer() {
  while (_ReverseLinkCounter != 0) ReverseLinkDeactivation();
  // Bodies included, leftovers checked, and objects released whether or not others use them.
  CleanUp(0, 1, 0);
  // What something outside still held is deleted all the same: an object
  // must not outlive the container it points to.
  ForceDelete(_Bodies);
  ForceDelete(_Volumes);
  ForceDelete(_Faces);
  ForceDelete(_Edges);
  ForceDelete(_Vertices);
  ForceDelete(_Planes);
  ForceDelete(_Cylinders);
  ForceDelete(_Surfaces);
  if (_SoftwareConfiguration) _SoftwareConfiguration->Release();
  _SoftwareConfiguration = nullptr;
  delete _Context;
  _Context = nullptr;
}

// ---- creation ----

template <class T, class L>
T* KEL3DSkContainer::Register(T* iObject, L& ioList) {
  // The use taken here is the container's own, the one CleanUpList later drops. An object with a
  // count of 1 is therefore held by its container alone.
  ioList.Append(iObject);
  iObject->AddRef();
  return iObject;
}

// Makes no search for a sketch body already on iBody; Import does that before it calls here.
KEL3DSkBody* KEL3DSkContainer::CreateBody(KELBody* iBody) {
  return Register(new KEL3DSkBody(this, iBody), _Bodies);
}

// This vertex is defined by three planes and a point. It has no modeller cell yet, so no reverse
// link is set.
KEL3DSkVertex* KEL3DSkContainer::CreateVertex(KEL3DSkBody* iBody, KEL3DSkPlane* iPlane1, KEL3DSkPlane* iPlane2,
                                              KEL3DSkPlane* iPlane3, KELMathPoint* iPoint) {
  if (!iBody || !iPlane1 || !iPlane2 || !iPlane3 || !iPoint) return KELPYLNULL(), nullptr;
  return Register(new KEL3DSkVertex(this, iBody, iPlane1, iPlane2, iPlane3, iPoint), _Vertices);
}

// iVertex may be null for a vertex without a modeller cell; the reverse link is set only when
// there is one. The edge, face and volume creators follow the same pattern.
KEL3DSkVertex* KEL3DSkContainer::CreateVertex(KEL3DSkBody* iBody, KELVertex* iVertex) {
  if (!iBody) return KELPYLNULL(), nullptr;
  KEL3DSkVertex* vertex = Register(new KEL3DSkVertex(this, iBody, iVertex), _Vertices);
  if (iVertex) SetReverseLink(vertex);
  return vertex;
}

KEL3DSkEdge* KEL3DSkContainer::CreateEdge(KEL3DSkBody* iBody, KELEdge* iEdge) {
  if (!iBody) return KELPYLNULL(), nullptr;
  KEL3DSkEdge* edge = Register(new KEL3DSkEdge(this, iBody, iEdge), _Edges);
  if (iEdge) SetReverseLink(edge);
  return edge;
}

KEL3DSkFace* KEL3DSkContainer::CreateFace(KEL3DSkBody* iBody, KELFace* iFace) {
  if (!iBody) return KELPYLNULL(), nullptr;
  KEL3DSkFace* face = Register(new KEL3DSkFace(this, iBody, iFace), _Faces);
  if (iFace) SetReverseLink(face);
  return face;
}

KEL3DSkVolume* KEL3DSkContainer::CreateVolume(KEL3DSkBody* iBody, KELVolume* iVolume) {
  if (!iBody) return KELPYLNULL(), nullptr;
  KEL3DSkVolume* volume = Register(new KEL3DSkVolume(this, iBody, iVolume), _Volumes);
  if (iVolume) SetReverseLink(volume);
  return volume;
}

// Returns a matching plane if iReuse is set and one exists, otherwise a new one. The math plane
// must come from new, because both outcomes take it over: a match deletes it and nulls
// ioMathPlane, while a new plane keeps it. On the early null return it still belongs to the
// caller.
KEL3DSkPlane* KEL3DSkContainer::CreatePlane(KELMathPlane*& ioMathPlane, unsigned char iReuse, KELPlane* iPYLPlane,
                                            unsigned char iReuseEquivalent, KELSurface* iSurface,
                                            KELListValKELMathPoint* iPoints) {
  // A surface is accepted only together with the modeller plane it is based on, as
  // CreatePlaneFromPlanarSurface passes them.
  if (!ioMathPlane || (iSurface && !iPYLPlane)) return KELPYLNULL(), nullptr;
  if (iReuse) {
    KEL3DSkPlane* found = nullptr;
    // Only a modeller plane identifies a plane: planes without one are
    // matched by geometry, never by their common null.
    auto matches = [&](KEL3DSkPlane* iPlane) {
      return (iPYLPlane && iPlane->GetPYLPlane() == iPYLPlane) ||
             (iReuseEquivalent && iPlane->IsEquivalent(ioMathPlane, iPoints, nullptr));
    };
    // The first listed plane that matches, among those the tables name;
    // every plane when the math plane cannot be looked up.
    const KELMathVector& n = ioMathPlane->GetNormal();
    const KELMathPoint& o = ioMathPlane->GetOrigin();
    const double normal[3] = {n.GetX(), n.GetY(), n.GetZ()}, origin[3] = {o.GetX(), o.GetY(), o.GetZ()};
    std::vector<KEL3DSkPlane*> candidates;
    // False means the lookup cannot answer, and the whole list is scanned. True with no candidates
    // is a real answer: nothing matches, and a new plane is made.
    if (_PlaneLookup && _PlaneLookup->GetCandidates(iPYLPlane, iReuseEquivalent, normal, origin, candidates)) {
      for (KEL3DSkPlane* plane : candidates)
        if (matches(plane)) {
          found = plane;
          break;
        }
    } else {
      for (int i = 1; i <= _Planes.Size() && !found; ++i)
        if (KEL3DSkPlane* plane = _Planes[i]; plane && matches(plane)) found = plane;
    }
    // No further use is taken for a reused plane, so the caller gets it on the same terms as a new
    // one.
    if (found) {
      delete ioMathPlane;
      ioMathPlane = nullptr;
      return found;
    }
  }
  // The plane owns the math plane from here; the caller's pointer is
  // left as it was.
  KEL3DSkPlane* plane = iSurface && iSurface != iPYLPlane
                            ? new KEL3DSkPlane(this, ioMathPlane, iSurface, iPYLPlane)
                            : new KEL3DSkPlane(this, ioMathPlane, iPYLPlane, nullptr);
  Register(plane, _Planes);
  // The lookup is built with the first plane; until then PlaneGone and PlaneRelinked do nothing.
  // Each plane listed here must also be added to it, or a later reuse search would miss the plane
  // and make a duplicate.
  if (!_PlaneLookup) _PlaneLookup = std::make_unique<KEL3DSkPlaneLookup>(_GeoContainer);
  _PlaneLookup->Add(plane);
  return plane;
}

// Must run before the plane's memory is freed: CreatePlane dereferences the candidates the lookup
// hands out.
void KEL3DSkContainer::PlaneGone(KEL3DSkPlane* iPlane) {
  if (_PlaneLookup) _PlaneLookup->Remove(iPlane);
}

void KEL3DSkContainer::PlaneRelinked(KEL3DSkPlane* iPlane) {
  if (_PlaneLookup) _PlaneLookup->Relinked(iPlane);
}

// The math plane is a fresh copy. The main overload deletes it on reuse or gives it to the new
// plane, so nothing is left to free here.
KEL3DSkPlane* KEL3DSkContainer::CreatePlane(KELPlane* iPYLPlane, unsigned char iReuse,
                                            unsigned char iReuseEquivalent) {
  if (!iPYLPlane) return KELPYLNULL(), nullptr;
  KELMathPlane* mathPlane = new KELMathPlane(iPYLPlane->GetMathPlane());
  return CreatePlane(mathPlane, iReuse, iPYLPlane, iReuseEquivalent, nullptr, nullptr);
}

// A surface with another kind of basis gives null without KELPYLNULL(), unlike a null iSurface. If
// the basis is iSurface itself, the main overload builds an ordinary plane with no separate
// surface.
KEL3DSkPlane* KEL3DSkContainer::CreatePlaneFromPlanarSurface(KELSurface* iSurface, unsigned char iReuse,
                                                             unsigned char iReuseEquivalent) {
  if (!iSurface) return KELPYLNULL(), nullptr;
  KELSurface* basis = iSurface->GetBasicSurface();
  if (!basis || !basis->IsATypeOf(KELPYLTypeCode::Plane)) return nullptr;
  KELPlane* plane = static_cast<KELPlane*>(basis);
  KELMathPlane* mathPlane = new KELMathPlane(plane->GetMathPlane());
  return CreatePlane(mathPlane, iReuse, plane, iReuseEquivalent, iSurface, nullptr);
}

KEL3DSkCylinder* KEL3DSkContainer::CreateCylinder(KELMathPoint& iOrigin, KELMathVector& iDirection, double iRadius) {
  return Register(new KEL3DSkCylinder(this, iOrigin, iDirection, iRadius), _Cylinders);
}

// The cylinder is built on the basis, not on iSurface. Each call makes a new one, since only
// planes are searched for reuse.
KEL3DSkCylinder* KEL3DSkContainer::CreateCylinder(KELSurface* iSurface) {
  if (!iSurface) return KELPYLNULL(), nullptr;
  KELSurface* basis = iSurface->GetBasicSurface();
  if (!basis || !basis->IsATypeOf(KELPYLTypeCode::Cylinder)) return nullptr;
  return Register(new KEL3DSkCylinder(this, basis), _Cylinders);
}

// Surfaces based on a plane or cylinder are turned away with null, as those have creators of their
// own. A surface without a basis is accepted.
KEL3DSkSurface* KEL3DSkContainer::CreateSurface(KELSurface* iSurface) {
  if (!iSurface) return KELPYLNULL(), nullptr;
  KELSurface* basis = iSurface->GetBasicSurface();
  if (basis && (basis->IsATypeOf(KELPYLTypeCode::Plane) || basis->IsATypeOf(KELPYLTypeCode::Cylinder)))
    return nullptr;
  return Register(new KEL3DSkSurface(this, iSurface), _Surfaces);
}

// ---- lookups ----

KEL3DSkBody* KEL3DSkContainer::Get3DSkBody(KELBody* iBody) const {
  if (!iBody) return nullptr;
  KEL3DSkBody* found = nullptr;
  for (int i = 1; i <= _Bodies.Size(); ++i) {
    KEL3DSkBody* body = _Bodies[i];
    if (!body || body->GetPYLObject() != iBody) continue;
    // The scan goes on after a hit so that a second one is noticed: two sketch bodies on one
    // modeller body give null, not the first of them.
    if (found) return KELPYLNULL(), nullptr;
    found = body;
  }
  return found;
}

template <class T, class L>
T* KEL3DSkContainer::SearchByPYL(const L& iList, KELCell* iCell, KEL3DSkBody* iBody) const {
  // Reads the whole list to detect ambiguity. With iBody null, a modeller cell shared by sketch
  // cells of two bodies matches twice and gives null; naming the body settles which one is meant.
  T* found = nullptr;
  for (int i = 1; i <= iList.Size(); ++i) {
    T* cell = iList[i];
    if (!cell || cell->GetPYLObject() != iCell) continue;
    if (iBody && cell->GetCurrentBody() != iBody) continue;
    if (found) return KELPYLNULL(), nullptr;
    found = cell;
  }
  return found;
}

KEL3DSkCell* KEL3DSkContainer::Get3DSkCell(KELCell* iCell, KEL3DSkBody* iBody) const {
  if (!iCell) return nullptr;
  // At 0 there is no table, so the list of the cell's kind is scanned. The two ways differ when
  // two sketch cells share a modeller cell: the scan gives null, the table gives the one
  // registered last.
  if (_ReverseLinkCounter == 0) {
    namespace TC = KELPYLTypeCode;
    if (iCell->IsATypeOf(TC::Vertex)) return SearchByPYL<KEL3DSkVertex>(_Vertices, iCell, iBody);
    if (iCell->IsATypeOf(TC::Edge)) return SearchByPYL<KEL3DSkEdge>(_Edges, iCell, iBody);
    if (iCell->IsATypeOf(TC::Face)) return SearchByPYL<KEL3DSkFace>(_Faces, iCell, iBody);
    if (iCell->IsATypeOf(TC::Volume)) return SearchByPYL<KEL3DSkVolume>(_Volumes, iCell, iBody);
    return KELPYLNULL(), nullptr;
  }
  // Links are active but no cell has been registered yet, so there is nothing to find.
  if (!_ReverseLinkHashTab) return nullptr;
  KEL3DSkCell* cell = static_cast<KEL3DSkCell*>(_ReverseLinkHashTab->LocateAssoc(iCell));
  // Also reached for a key whose cell was removed: DeleteReverseLink keeps the key and nulls its
  // value.
  if (!cell) return nullptr;
  if (iBody && cell->GetCurrentBody() != iBody) return nullptr;
  // A link through the old modeller cell still counts as two-way. For any other mismatch a message
  // is written and the cell is returned all the same.
  if (cell->GetPYLObject() != iCell && cell->GetOldPYLObject() != iCell)
    KELPYLOutput::GetOut() << "KEL3DSkContainer::Get3DSkCell : One-way PYL->3DSk link!!!!" << "\n";
  return cell;
}

// The table mixes vertices, edges, faces and volumes, so the type is checked before the cast. In a
// scan the list itself fixes the type. The three lookups below work alike.
KEL3DSkVertex* KEL3DSkContainer::Get3DSkVertex(KELVertex* iVertex, KEL3DSkBody* iBody) const {
  if (_ReverseLinkCounter != 0) {
    KEL3DSkCell* cell = Get3DSkCell(iVertex, iBody);
    return cell && cell->IsATypeOf(KEL3DSkVertexType) ? static_cast<KEL3DSkVertex*>(cell) : nullptr;
  }
  return iVertex ? SearchByPYL<KEL3DSkVertex>(_Vertices, iVertex, iBody) : nullptr;
}

KEL3DSkEdge* KEL3DSkContainer::Get3DSkEdge(KELEdge* iEdge, KEL3DSkBody* iBody) const {
  if (_ReverseLinkCounter != 0) {
    KEL3DSkCell* cell = Get3DSkCell(iEdge, iBody);
    return cell && cell->IsATypeOf(KEL3DSkEdgeType) ? static_cast<KEL3DSkEdge*>(cell) : nullptr;
  }
  return iEdge ? SearchByPYL<KEL3DSkEdge>(_Edges, iEdge, iBody) : nullptr;
}

KEL3DSkFace* KEL3DSkContainer::Get3DSkFace(KELFace* iFace, KEL3DSkBody* iBody) const {
  if (_ReverseLinkCounter != 0) {
    KEL3DSkCell* cell = Get3DSkCell(iFace, iBody);
    return cell && cell->IsATypeOf(KEL3DSkFaceType) ? static_cast<KEL3DSkFace*>(cell) : nullptr;
  }
  return iFace ? SearchByPYL<KEL3DSkFace>(_Faces, iFace, iBody) : nullptr;
}

KEL3DSkVolume* KEL3DSkContainer::Get3DSkVolume(KELVolume* iVolume, KEL3DSkBody* iBody) const {
  if (_ReverseLinkCounter != 0) {
    KEL3DSkCell* cell = Get3DSkCell(iVolume, iBody);
    return cell && cell->IsATypeOf(KEL3DSkVolumeType) ? static_cast<KEL3DSkVolume*>(cell) : nullptr;
  }
  return iVolume ? SearchByPYL<KEL3DSkVolume>(_Volumes, iVolume, iBody) : nullptr;
}

void KEL3DSkContainer::GetAll3DSkBodies(KELListPtrKEL3DSkBody& ioBodies) const { ioBodies.Append(_Bodies); }

// Appends from volumes down to vertices and skips the null slots that deletions leave until the
// next CleanUp.
void KEL3DSkContainer::GetAll3DSkCells(KELListPtrKEL3DSkCell& ioCells) const {
  for (int i = 1; i <= _Volumes.Size(); ++i)
    if (_Volumes[i]) ioCells.Append(_Volumes[i]);
  for (int i = 1; i <= _Faces.Size(); ++i)
    if (_Faces[i]) ioCells.Append(_Faces[i]);
  for (int i = 1; i <= _Edges.Size(); ++i)
    if (_Edges[i]) ioCells.Append(_Edges[i]);
  for (int i = 1; i <= _Vertices.Size(); ++i)
    if (_Vertices[i]) ioCells.Append(_Vertices[i]);
}

namespace {
template <class L>
auto EntryAt(const L& iList, int iPos) -> decltype(iList[1]) {
  // Valid positions run from 1 to Size(). A slot in range can also be null after a deletion, so a
  // null result does not prove a wrong position.
  if (iPos < 1 || iPos > iList.Size()) return KELPYLNULL(), nullptr;
  return iList[iPos];
}
}  // namespace

KEL3DSkVertex* KEL3DSkContainer::GetVertex(int iPos) const { return EntryAt(_Vertices, iPos); }
KEL3DSkEdge* KEL3DSkContainer::GetEdge(int iPos) const { return EntryAt(_Edges, iPos); }
KEL3DSkFace* KEL3DSkContainer::GetFace(int iPos) const { return EntryAt(_Faces, iPos); }
KEL3DSkVolume* KEL3DSkContainer::GetVolume(int iPos) const { return EntryAt(_Volumes, iPos); }
KEL3DSkPlane* KEL3DSkContainer::GetPlane(int iPos) const { return EntryAt(_Planes, iPos); }
KEL3DSkCylinder* KEL3DSkContainer::GetCylinder(int iPos) const { return EntryAt(_Cylinders, iPos); }
KEL3DSkSurface* KEL3DSkContainer::GetSurface(int iPos) const { return EntryAt(_Surfaces, iPos); }
KEL3DSkBody* KEL3DSkContainer::GetBody(int iPos) const { return EntryAt(_Bodies, iPos); }

// ---- use counts ----

template <class L>
void KEL3DSkContainer::DeleteAt(L& ioList, KEL3DSkObject* iObject, int iPosition) {
  // A position below 1 means unknown and starts a search. A given position saves the search, but
  // its slot must hold iObject or nothing is deleted.
  int position = iPosition;
  if (position < 1) {
    for (int i = 1; i <= ioList.Size() && position < 1; ++i)
      if (ioList[i] == iObject) position = i;
    // Not listed here: never delete what the container does not own.
    if (position < 1) return KELPYLNULL();
  }
  auto*& slot = ioList[position];
  if (slot != iObject) return KELPYLNULL();
  // The slot is emptied, not removed, so the other positions stay valid for CleanUpList, which may
  // be walking this list. Emptying it before the delete keeps the dying object from being found
  // through the list.
  slot = nullptr;
  delete iObject;
}

// Does nothing while the object still has uses. The object's type picks the list to delete from;
// an object of none of these types is left alone.
void KEL3DSkContainer::Release(KEL3DSkObject* iObject, int iPosition) {
  if (!iObject || iObject->GetUseCount() != 0) return;
  if (iObject->IsATypeOf(KEL3DSkPlaneType)) return DeleteAt(_Planes, iObject, iPosition);
  if (iObject->IsATypeOf(KEL3DSkCylinderType)) return DeleteAt(_Cylinders, iObject, iPosition);
  if (iObject->IsATypeOf(KEL3DSkSurfaceType)) return DeleteAt(_Surfaces, iObject, iPosition);
  if (iObject->IsATypeOf(KEL3DSkVertexType)) return DeleteAt(_Vertices, iObject, iPosition);
  if (iObject->IsATypeOf(KEL3DSkEdgeType)) return DeleteAt(_Edges, iObject, iPosition);
  if (iObject->IsATypeOf(KEL3DSkFaceType)) return DeleteAt(_Faces, iObject, iPosition);
  if (iObject->IsATypeOf(KEL3DSkVolumeType)) return DeleteAt(_Volumes, iObject, iPosition);
  if (iObject->IsATypeOf(KEL3DSkBodyType)) return DeleteAt(_Bodies, iObject, iPosition);
  KELPYLNULL();
}

// Bodies are kept, but planes, cylinders and surfaces held by the container alone go too, not just
// cells.
void KEL3DSkContainer::RemoveUnusedCells() { CleanUp(1, 0, 1); }

template <class L>
void KEL3DSkContainer::CleanUpList(L& ioList, unsigned char iCheckDeletion, unsigned char iUnusedOnly) {
  for (int i = 1; i <= ioList.Size(); ++i) {
    KEL3DSkObject* object = ioList[i];
    if (!object) continue;
    // A count of 1 is the container's own use, so the object is deleted below. With a count of 3
    // it is skipped here if iUnusedOnly is set; otherwise it drops to 2 and stays listed.
    if (iUnusedOnly && object->GetUseCount() != 1) continue;
    object->Release(object);
    Release(object, i);
    // A slot still filled means some other use kept the object alive.
    if (iCheckDeletion && i <= ioList.Size() && ioList[i]) KELPYLNULL();
  }
}

template <class L>
void KEL3DSkContainer::ForceDelete(L& ioList) {
  // Ignores use counts, so it fits only the end of the container: pointers held elsewhere dangle
  // afterwards.
  for (int i = 1; i <= ioList.Size(); ++i) {
    KEL3DSkObject* object = ioList[i];
    if (!object) continue;
    ioList[i] = nullptr;
    delete object;
  }
  ioList.RemoveAll(KELCollec::ReleaseAllocation);
}

namespace {
// Moves the remaining entries down over the null slots, in one pass.
template <class L>
void Compact(L& ioList) {
  // kept never passes i, so a write only reaches slots already read. For example A, null, B, null,
  // C becomes A, B, C and the size drops from 5 to 3.
  int kept = 0;
  for (int i = 1; i <= ioList.Size(); ++i)
    if (auto* entry = ioList[i]) ioList[++kept] = entry;
  ioList.Size(kept);
}
}  // namespace

// Goes from bodies down to geometry. If deleting an object gives up its uses of lower ones, their
// counts have already fallen when their own lists are reached.
void KEL3DSkContainer::CleanUp(unsigned char iSkipBodies, unsigned char iCheckDeletion, unsigned char iUnusedOnly) {
  if (!iSkipBodies) CleanUpList(_Bodies, iCheckDeletion, iUnusedOnly);
  CleanUpList(_Volumes, iCheckDeletion, iUnusedOnly);
  CleanUpList(_Faces, iCheckDeletion, iUnusedOnly);
  CleanUpList(_Edges, iCheckDeletion, iUnusedOnly);
  CleanUpList(_Vertices, iCheckDeletion, iUnusedOnly);
  CleanUpList(_Planes, iCheckDeletion, iUnusedOnly);
  CleanUpList(_Cylinders, iCheckDeletion, iUnusedOnly);
  CleanUpList(_Surfaces, iCheckDeletion, iUnusedOnly);
  // Compaction waits until each list has been swept, since a deletion in one may empty slots in
  // another. Positions obtained before this point may now name other objects.
  if (!iSkipBodies) Compact(_Bodies);
  Compact(_Volumes);
  Compact(_Faces);
  Compact(_Edges);
  Compact(_Vertices);
  Compact(_Planes);
  Compact(_Cylinders);
  Compact(_Surfaces);
}

// ---- reverse links ----

void KEL3DSkContainer::ReverseLinkActivation() {
  // The size of the counter is the number of open activations; its sign tells whether the table
  // exists, negative before and positive after. From 0 it goes to -1, and cells made while it was
  // 0 are not added to the table later.
  if (_ReverseLinkCounter < 1)
    --_ReverseLinkCounter;
  else
    ++_ReverseLinkCounter;
}

// Returns 1 while activations remain and 0 once links are off. For example, -1 becomes -2 on
// activation and 2 when the first link builds the table; one call then leaves 1, and the next
// deletes the table and returns 0.
unsigned char KEL3DSkContainer::ReverseLinkDeactivation() {
  if (_ReverseLinkCounter < 0) return ++_ReverseLinkCounter != 0;
  if (_ReverseLinkCounter > 1) {
    --_ReverseLinkCounter;
    return 1;
  }
  if (_ReverseLinkCounter == 1) {
    _ReverseLinkCounter = 0;
    delete _ReverseLinkHashTab;
    _ReverseLinkHashTab = nullptr;
    _ReverseLinkKeys.clear();
  }
  return 0;
}

void KEL3DSkContainer::SetReverseLink(KEL3DSkCell* iCell) {
  if (!iCell || _ReverseLinkCounter == 0) return;
  KELCell* pylCell = iCell->GetPYLCell();
  if (!pylCell) return;
  // The first link builds the table and turns the counter positive. With 1 volume, 6 faces, 12
  // edges and 8 vertices listed, it is sized for 127 entries.
  if (!_ReverseLinkHashTab) {
    _ReverseLinkCounter = -_ReverseLinkCounter;
    _ReverseLinkHashTab = new (std::nothrow) KELPYLHashTableWithAssoc(
        _Volumes.Size() + _Faces.Size() + _Edges.Size() + _Vertices.Size() + KELReverseLinkExtraSize);
    if (!_ReverseLinkHashTab) {
      // The sign goes back, because a positive counter promises a table.
      _ReverseLinkCounter = -_ReverseLinkCounter;
      KELSysCheckFailure("ExpressionCheck:NULL!=_ReverseLinkHashTab", "KEL3DSkContainer", 1131);
      KELPYLNULL();
      return;
    }
  }
  // A key already present now leads to iCell: the last registration wins.
  _ReverseLinkHashTab->Replace(pylCell, iCell);
  // Records each key once, because the cell itself can name only its current and its old modeller
  // cell.
  std::vector<KELCell*>& keys = _ReverseLinkKeys[iCell];
  if (std::find(keys.begin(), keys.end(), pylCell) == keys.end()) keys.push_back(pylCell);
}

void KEL3DSkContainer::DeleteReverseLink(KEL3DSkCell* iCell) {
  if (!_ReverseLinkHashTab || !iCell) return;
  auto clear = [&](void* iKey) {
    const int position = iKey ? _ReverseLinkHashTab->Locate(iKey) : 0;
    // The entry is cleared only if it still leads to iCell; another sketch cell may have taken
    // over the key through Replace and must keep it.
    if (position && _ReverseLinkHashTab->GetAssoc(position) == iCell) _ReverseLinkHashTab->SetAssoc(position, nullptr);
  };
  clear(iCell->GetPYLObject());
  clear(iCell->GetOldPYLObject());
  // The keys of earlier exports too: the modeller cells they name may
  // outlive this cell.
  auto registered = _ReverseLinkKeys.find(iCell);
  if (registered == _ReverseLinkKeys.end()) return;
  for (KELCell* key : registered->second) clear(key);
  // The record is keyed by address, so one left behind would pass to a later cell allocated at the
  // same place.
  _ReverseLinkKeys.erase(registered);
}

// ---- factories and settings ----

void KEL3DSkContainer::DetermineFactories() {
  if (_ImplicitGeoFactory) return;
  if (!_GeoFactory) return KELPYLNULL();
  _ImplicitGeoFactory = _GeoFactory->GetImplicitFactory();
}

void KEL3DSkContainer::SetTargetFactory(KELGeoFactory* iFactory) {
  if (!iFactory) return KELPYLNULL();
  KELGeoFactory* implicit = iFactory->GetImplicitFactory();
  // The first call fixes the target, stored as the implicit factory. Later calls must name that
  // factory or one sharing it; any other leaves the target unchanged.
  if (!_TargetGeoFactory) {
    _TargetGeoFactory = implicit;
    return;
  }
  if (iFactory == _TargetGeoFactory || implicit == _TargetGeoFactory) return;
  KELPYLNULL();
}

KELGeoFactory* KEL3DSkContainer::GetImplicitTargetGeoFactory() const {
  // Null until SetTargetFactory or DetermineFactories has run.
  return _TargetGeoFactory ? _TargetGeoFactory : _ImplicitGeoFactory;
}

double KEL3DSkContainer::GetResolution() const {
  return _GeoFactory ? _GeoFactory->GetResolution(0) : KELDefaultResolution;
}

KELSoftwareConfiguration* KEL3DSkContainer::GetSoftwareConfiguration() {
  // Made on first request. The pointer returned carries no reference for the caller; the
  // destructor releases the one held here.
  if (!_SoftwareConfiguration) _SoftwareConfiguration = new KELSoftwareConfiguration();
  return _SoftwareConfiguration;
}

void KEL3DSkContainer::SetContext(KEL3DSkContext* iContext) {
  // Passing the context already held is harmless to it, as the delete below is skipped for the
  // same pointer.
  if (!iContext || _Context) KELPYLNULL();
  // The context held is the container's: one replaced is deleted, not lost.
  if (_Context && _Context != iContext) delete _Context;
  _Context = iContext;
}
