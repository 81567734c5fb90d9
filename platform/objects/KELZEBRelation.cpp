/*
 * Keeps an ordered list of handles with their roles and holds one reference per entry, so a handle
 * listed twice is counted twice. Atoms are also told which relations use them, through Link and
 * Unlink; a handle that is not itself an atom is held without such a link. Entries leave through
 * RemoveHandleAt, which CleanUp runs over the list.
 */
#include "KELZEBRelation.h"

#include "KELPYLnull.h"
#include "KELZEBAtom.h"
#include "KELZEBCopy.h"

KELImplementClass(KELZEBRelation, KELZEBObject, "ZEBSystem")

KELZEBRelation::KELZEBRelation(KELZEBContainer* iContainer)
    : KELZEBObject(iContainer), _Component(nullptr), _Listed(false) {}

KELZEBRelation::~KELZEBRelation() { CleanUp(1); }

void KELZEBRelation::Link(KELZEBHandle* iHandle, KELZEBRelation* iRelation) {
  if (iHandle->IsA(ZEBAtomType)) static_cast<KELZEBAtom*>(iHandle)->AddRelationLink(iRelation);
}

void KELZEBRelation::Unlink(KELZEBHandle* iHandle, KELZEBRelation* iRelation) {
  if (iHandle->IsA(ZEBAtomType)) static_cast<KELZEBAtom*>(iHandle)->RemoveRelationLink(iRelation);
}

bool KELZEBRelation::Holds(const KELZEBHandle* iHandle) const {
  for (const KELZEBRoleHandle& entry : _Handles)
    if (entry._Handle == iHandle) return true;
  return false;
}

int KELZEBRelation::AddHandle(KELZEBHandle* iHandle, int iRole) {
  if (!iHandle) {
    KELPYLNULL();
    return -1;
  }
  iHandle->AddRef();
  _Handles.push_back({iHandle, iRole});
  Link(iHandle, this);
  return 0;
}

KELZEBHandle* KELZEBRelation::GetHandle(int iPos) const {
  return iPos >= 1 && iPos <= GetNbHandles() ? _Handles[iPos - 1]._Handle : nullptr;
}

KELZEBHandle* KELZEBRelation::GetHandle(KELZEBObjectType iType, int iRank) const {
  int rank = 0;
  for (const KELZEBRoleHandle& entry : _Handles) {
    KELZEBAtom* atom = entry._Handle->GetAtom();
    // The rank starts at 1 and counts only handles whose atom is of the type. The type is tested
    // on the atom, but the handle that leads to it is returned.
    if (atom && atom->IsA(iType) && ++rank == iRank) return entry._Handle;
  }
  return nullptr;
}

int KELZEBRelation::GetRole(int iPos) const {
  return iPos >= 1 && iPos <= GetNbHandles() ? _Handles[iPos - 1]._Role : -1;
}

int KELZEBRelation::ReplaceHandle(KELZEBHandle* iNew, KELZEBHandle* iOld) {
  if (!iNew || !iOld) {
    KELPYLNULL();
    return -1;
  }
  if (iNew == iOld) return Holds(iOld) ? 1 : 0;
  int places = 0;
  for (KELZEBRoleHandle& entry : _Handles) {
    if (entry._Handle != iOld) continue;
    iNew->AddRef();
    entry._Handle = iNew;
    ++places;
  }
  if (places == 0) return 0;
  // If iOld filled two entries, iNew has gained two references by now, and iOld is unlinked once
  // and released twice. The releases come last because they may delete iOld.
  Link(iNew, this);
  Unlink(iOld, this);
  for (int i = 0; i < places; ++i) iOld->Release();
  return places;
}

void KELZEBRelation::DuplicateHandles(KELZEBRelation* iNewRelation, KELZEBCopy* iCopy) {
  if (!iNewRelation) {
    KELPYLNULL();
    return;
  }
  // Adding to the list being walked would invalidate the loop below, so a relation is not
  // duplicated onto itself.
  if (iNewRelation == this) return;
  for (const KELZEBRoleHandle& entry : _Handles) {
    KELZEBObject* image = iCopy ? iCopy->GetCopy(entry._Handle) : nullptr;
    KELZEBHandle* handle = image ? dynamic_cast<KELZEBHandle*>(image) : nullptr;
    // A handle without a copied image is shared with the new relation, under the same role.
    iNewRelation->AddHandle(handle ? handle : entry._Handle, entry._Role);
  }
}

void KELZEBRelation::RemoveHandleAt(size_t iIndex) {
  KELZEBHandle* handle = _Handles[iIndex]._Handle;
  _Handles.erase(_Handles.begin() + static_cast<std::ptrdiff_t>(iIndex));
  // The entry is already erased, so Holds sees only the others: the atom's link stays until the
  // last entry for that handle goes.
  if (!Holds(handle)) Unlink(handle, this);
  handle->Release();
}

void KELZEBRelation::CleanUp(unsigned char iFlag) {
  // Walking backwards means an erase shifts only entries already visited; three entries are taken
  // as 2, 1, 0, and an empty list ends at once.
  for (size_t i = _Handles.size(); i-- > 0;) {
    if (iFlag == 0) {
      KELZEBAtom* atom = _Handles[i]._Handle->GetAtom();
      // Flag 0 keeps the handles whose atom still belongs to a system; another flag removes them
      // all.
      if (atom && atom->GetSystem()) continue;
    }
    RemoveHandleAt(i);
  }
}

bool KELZEBRelation::HasCorrectHandles() { return true; }

bool KELZEBRelation::IsValidArgument(KELZEBHandle* iHandle, int) { return iHandle && iHandle->GetAtom(); }

void KELZEBRelation::ReleaseData() {
  CleanUp(1);
  KELZEBObject::ReleaseData();
}
