/*
 * Ties a reference to the parent reference it is placed in, holding one reference on each. Whether
 * the instance belongs to the structure is not stored but asked of the container's listing, so
 * ownership and the ring of sibling instances follow removal and undo by themselves.
 */
#include "KELZEBInstance.h"

#include <vector>

#include "KELPYLnull.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"

KELImplementClass(KELZEBInstance, KELZEBSystem, "ZEBSystem")

KELZEBInstance* KELZEBInstance::Create(KELZEBPSContainer* iPSContainer, KELZEBReference* iReference) {
  if (!iReference) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELZEBInstance(iPSContainer, iReference, nullptr);
}

KELZEBInstance* KELZEBInstance::Create(KELZEBPSContainer* iPSContainer, KELZEBReference* iReference,
                                       KELZEBReference* iParent) {
  if (!iPSContainer || !iReference || !iParent || iReference->GetPSContainer() != iPSContainer ||
      iParent->GetPSContainer() != iPSContainer) {
    KELPYLNULL();
    return nullptr;
  }
  auto* instance = new KELZEBInstance(iPSContainer, iReference, iParent);
  // Listing comes before naming, so the container names an instance it already holds. The caller
  // keeps the creation's reference besides the container's.
  iPSContainer->AddSystem(instance, 0);
  iPSContainer->NameInstance(instance);
  return instance;
}

KELZEBInstance::KELZEBInstance(KELZEBPSContainer* iPSContainer, KELZEBReference* iReference,
                               KELZEBReference* iParent)
    : KELZEBSystem(iPSContainer), _Reference(iReference), _Parent(iParent) {
  _Reference->AddRef();
  if (_Parent) _Parent->AddRef();
}

KELZEBInstance::~KELZEBInstance() {
  if (_Parent) _Parent->Release();
  _Reference->Release();
}

int KELZEBInstance::IsA(KELZEBObjectType iType) const {
  return iType == ZEBInstanceType ? 1 : KELZEBSystem::IsA(iType);
}

KELZEBReference* KELZEBInstance::GetOwnerReference() const {
  auto* ps = static_cast<KELZEBPSContainer*>(GetContainer());
  return _Parent && ps && ps->IsListed(this) ? _Parent : nullptr;
}

// With instances a, b, c listed in that order, c is at index 2 and (2 + 1) % 3 gives 0, so its
// next is a. Starting at a and passing a as iStop visits b and c, then gets null, which ends the
// walk.
KELZEBInstance* KELZEBInstance::GetNextZEBInstance(KELZEBInstance* iStop) const {
  auto* ps = static_cast<KELZEBPSContainer*>(GetContainer());
  if (!ps || !ps->IsListed(this)) return nullptr;
  std::vector<KELZEBInstance*> chain;
  ps->GetInstances(_Reference, false, chain);
  for (size_t i = 0; i < chain.size(); ++i) {
    if (chain[i] != this) continue;
    KELZEBInstance* next = chain[(i + 1) % chain.size()];
    return next == this || next == iStop ? nullptr : next;
  }
  return nullptr;
}

int KELZEBInstance::AddToSystemChain(KELZEBReference* iReference) {
  if (!iReference || iReference->GetPSContainer() != GetContainer()) return -1;
  // Taken before the old one is released, since both may be the same reference. The chain needs no
  // other update: it is read from _Reference on demand.
  iReference->AddRef();
  _Reference->Release();
  _Reference = iReference;
  return 0;
}

void KELZEBInstance::SetParentReference(KELZEBReference* iParent) {
  // An instance placed under a parent can thus move but not be made parentless here.
  if (!iParent) return KELPYLNULL();
  iParent->AddRef();
  if (_Parent) _Parent->Release();
  _Parent = iParent;
}
