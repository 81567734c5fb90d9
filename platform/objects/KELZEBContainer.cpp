/*
 * Holds the contents of one model: systems, relations and shared attribute references, with one
 * counted reference on each attribute reference. Changes to the list of systems are noted on both
 * the container and the system. While a stream is read, a second, uncounted list records the
 * attribute references by position, so that attributes can name them by number. CleanUp empties
 * everything, relations before the systems whose atoms they hold.
 */
#include "KELZEBContainer.h"

#include <algorithm>

#include "KELPYLnull.h"
#include "KELZEBAttrRef.h"
#include "KELZEBComponent.h"

KELImplementClass(KELZEBContainer, KELZEBObject, "ZEBSystem")

KELZEBContainer::KELZEBContainer(KELZEBReference* iReference)
    : KELZEBObject(nullptr),
      _Relations(nullptr),
      _Systems("KELZEBContainer", nullptr),
      _TagCounter(0),
      _ReuseComponent(nullptr),
      _ReferenceTable(nullptr),
      _Reference(iReference),
      _Dirty(false) {
  // The base was built without a container; a container is its own, which is possible to say only
  // once the object exists.
  SetContainer(this);
}

// A virtual call from a destructor stays in this class: an override of CleanUp in a derived class
// does not run here, as the derived part is already gone.
KELZEBContainer::~KELZEBContainer() { CleanUp(); }

KELZEBContainer* KELZEBContainer::GetContainer() const {
  return const_cast<KELZEBContainer*>(this);
}

KELZEBObject* KELZEBContainer::CreateObjectfromType(int iType) {
  if (iType == ZEBComponentType) return KELZEBComponent::Create(this);
  return nullptr;
}

KELZEBAttrRef* KELZEBContainer::CreateAttrRefFromType(unsigned int) { return nullptr; }

// The listing and the system itself are what the undo recorder looks at.
int KELZEBContainer::AddSystem(KELZEBSystem* iSystem, int) { return InsertSystem(iSystem, GetNbSystems() + 1); }

int KELZEBContainer::InsertSystem(KELZEBSystem* iSystem, int iPos) {
  const int result = _Systems.Insert(iSystem, iPos);
  // Noted only after the list accepted the system, so a null or already listed one leaves no trace
  // of a change.
  if (result == 0) {
    NoteChange();
    iSystem->NoteChange();
  }
  return result;
}

int KELZEBContainer::RemoveSystem(KELZEBSystem* iSystem) {
  if (!_Systems.Contains(iSystem)) return -1;
  // Both changes are noted before the removal, because the list may hold the last reference and
  // the system could be gone afterwards.
  NoteChange();
  iSystem->NoteChange();
  return _Systems.Remove(iSystem);
}

void KELZEBContainer::AddAttributeRef(KELZEBAttrRef* iRef) {
  if (!iRef) {
    KELPYLNULL();
    return;
  }
  // Listing the same reference again would take a second count, while RemoveAttributeRef erases
  // and releases just one entry.
  if (std::find(_AttrRefs.begin(), _AttrRefs.end(), iRef) != _AttrRefs.end()) return;
  _AttrRefs.push_back(iRef);
  iRef->AddRef();
}

int KELZEBContainer::RemoveAttributeRef(KELZEBAttrRef* iRef) {
  auto it = std::find(_AttrRefs.begin(), _AttrRefs.end(), iRef);
  if (it == _AttrRefs.end()) return -1;
  _AttrRefs.erase(it);
  // The read list holds no count, so its entries for this reference must go before the release, or
  // they could dangle. Later read positions move down when this happens.
  std::erase(_AttrRefsRead, iRef);
  iRef->Release();
  return 0;
}

void KELZEBContainer::GetAllRelations(KELListPtrKELZEBRelation& ioList, bool iRecursive) const {
  _Relations.AppendTo(ioList);
  for (int i = 1; i <= GetNbSystems(); ++i) {
    KELZEBSystem* system = GetSystem(i);
    if (system && system->IsA(ZEBComponentType))
      static_cast<KELZEBComponent*>(system)->GetAllRelations(ioList, iRecursive);
  }
}

KELZEBAttrRef* KELZEBContainer::GetAttrRefFromID(const KELUnicodeString& iID) const {
  for (KELZEBAttrRef* r : _AttrRefs)
    if (r->GetID() == iID) return r;
  return nullptr;
}

KELZEBAttrRef* KELZEBContainer::GetSameZEBAttrRef(const KELZEBAttrRef* iRef) const {
  if (!iRef) return nullptr;
  for (KELZEBAttrRef* r : _AttrRefs)
    if (r->IsEqualTo(iRef)) return r;
  return nullptr;
}

void KELZEBContainer::AddAttributeRefReadInUnstream(KELZEBAttrRef* iRef) {
  if (!iRef) {
    KELPYLNULL();
    return;
  }
  // Duplicates are kept on purpose: two equal records may lead to the same reference, and each
  // must still take up its own position.
  _AttrRefsRead.push_back(iRef);
}

KELZEBAttrRef* KELZEBContainer::GetAttributeRefFromPosInUnstream(unsigned long iPos) const {
  if (iPos == 0 || iPos > _AttrRefsRead.size()) {
    KELPYLNULL();
    return nullptr;
  }
  return _AttrRefsRead[iPos - 1];
}

void KELZEBContainer::ReorderAttributes(int iFrom, int iReadOrder) {
  if (!iReadOrder || iFrom < 0 || static_cast<size_t>(iFrom) >= _AttrRefs.size()) return;
  // Example: with A B C D listed, iFrom 1 and D, B read, the tail B C D is set aside and A stays.
  // D and B are appended in read order, then the leftover C, giving A D B C. No counts change, as
  // entries only move.
  std::vector<KELZEBAttrRef*> rest(_AttrRefs.begin() + iFrom, _AttrRefs.end());
  _AttrRefs.resize(static_cast<size_t>(iFrom));
  // A reference read twice (two equal records) moves once.
  for (KELZEBAttrRef* r : _AttrRefsRead) {
    auto it = std::find(rest.begin(), rest.end(), r);
    if (it == rest.end()) continue;
    rest.erase(it);
    _AttrRefs.push_back(r);
  }
  _AttrRefs.insert(_AttrRefs.end(), rest.begin(), rest.end());
}

HRESULT KELZEBContainer::SetReuseComponent(KELZEBComponent*) { return E_FAIL; }

void KELZEBContainer::CleanUp() {
  // Relations first: they hold atoms of the systems.
  _Relations.Clear();
  _Systems.Clear();
  _AttrRefsRead.clear();
  while (!_AttrRefs.empty()) {
    KELZEBAttrRef* r = _AttrRefs.back();
    // Taken off the list before the release, so nothing that runs during the release can find a
    // dying entry there.
    _AttrRefs.pop_back();
    r->Release();
  }
}

void KELZEBContainer::Dump(std::ostream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return;
  }
  *iStream << GetTypeName() << " Tag counter= " << _TagCounter
           << " Systems= " << GetNbSystems() << "\n";
  for (int i = 1; i <= GetNbSystems(); ++i) GetSystem(i)->Dump(iStream);
}

namespace {
KELZEBSystem* KELFindSystemOfTag(KELZEBSystem* iSystem, int iTag) {
  // The system itself is tested before its children, so the search goes depth first in list order
  // and the first match wins.
  if (iSystem->GetTag() == iTag) return iSystem;
  auto* component = dynamic_cast<KELZEBComponent*>(iSystem);
  for (int i = 1; component && i <= component->GetNbSystems(); ++i)
    if (KELZEBSystem* found = KELFindSystemOfTag(component->GetSystem(i), iTag)) return found;
  return nullptr;
}
}  // namespace

KELZEBSystem* KELZEBContainer::FindObjectFromTag(int iTag) const {
  // The counter starts at 0 and is raised before use, so the first tag is 1, and zero or less is
  // answered without a walk.
  if (iTag <= 0) return nullptr;
  for (int i = 1; i <= GetNbSystems(); ++i)
    if (KELZEBSystem* found = KELFindSystemOfTag(GetSystem(i), iTag)) return found;
  return nullptr;
}
