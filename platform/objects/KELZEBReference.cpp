/*
 * Joins an entry of the product structure to the container that holds its data. The link runs both
 * ways: the reference holds a count on the data container, which points back through SetReference,
 * and SetDataContainer updates both ends. Questions about instances are passed to the
 * product-structure container, so they have no answer for a reference created without one.
 */
#include "KELZEBReference.h"

#include <vector>

#include "KELZEBContainer.h"
#include "KELZEBInstance.h"
#include "KELZEBPSContainer.h"

KELImplementClass(KELZEBReference, KELZEBSystem, "ZEBSystem")

KELZEBReference* KELZEBReference::Create(KELZEBPSContainer* iPSContainer) {
  auto* reference = new KELZEBReference(iPSContainer);
  // The listing takes its own reference, so the one from new remains the caller's.
  if (iPSContainer) iPSContainer->AddSystem(reference, 0);
  return reference;
}

KELZEBReference::KELZEBReference(KELZEBPSContainer* iPSContainer)
    : KELZEBSystem(iPSContainer), _DataContainer(nullptr), _Systems("KELZEBReference", nullptr) {}

KELZEBReference::~KELZEBReference() { SetDataContainer(nullptr); }

int KELZEBReference::IsA(KELZEBObjectType iType) const {
  return iType == ZEBReferenceType ? 1 : KELZEBSystem::IsA(iType);
}

void KELZEBReference::SetDataContainer(KELZEBContainer* iContainer) {
  if (iContainer == _DataContainer) return;
  // The listed systems came from the previous data container, so they are let go before it is
  // released.
  _Systems.Clear();
  KELZEBContainer* previous = _DataContainer;
  _DataContainer = iContainer;
  if (iContainer) {
    iContainer->AddRef();
    iContainer->SetReference(this);
  }
  if (previous) {
    // The back pointer is cleared only if it still names this reference; another reference may
    // have taken the container over since.
    if (previous->GetReference() == this) previous->SetReference(nullptr);
    previous->Release();
  }
}

int KELZEBReference::AddSystem(KELZEBSystem* iSystem, int) { return _Systems.Add(iSystem); }

KELZEBPSContainer* KELZEBReference::GetPSContainer() const {
  return static_cast<KELZEBPSContainer*>(GetContainer());
}

int KELZEBReference::GetNbGeoReps() const {
  int count = 0;
  for (int i = 1; _DataContainer && i <= _DataContainer->GetNbSystems(); ++i)
    if (_DataContainer->GetSystem(i)->IsA(ZEBRepType)) ++count;
  return count;
}

bool KELZEBReference::IsRootReference() const {
  KELZEBPSContainer* ps = GetPSContainer();
  return ps && ps->GetRootReference() == this;
}

unsigned int KELZEBReference::Hash(void* iReference) {
  auto* ref = static_cast<KELZEBReference*>(iReference);
  // Tags can coincide between containers, so two references may share a hash value; SimpleCompare
  // then tells them apart by address.
  return ref ? static_cast<unsigned int>(ref->GetTag()) : 0u;
}

int KELZEBReference::SimpleCompare(void* iRef1, void* iRef2) {
  // 0 means equal, as the hash tables expect.
  return iRef1 == iRef2 ? 0 : 1;
}

KELZEBInstance* KELZEBReference::GetAccessInstance() const {
  KELZEBPSContainer* ps = GetPSContainer();
  if (!ps) return nullptr;
  std::vector<KELZEBInstance*> instances;
  ps->GetInstances(this, false, instances);
  return instances.empty() ? nullptr : instances.front();
}

HRESULT KELZEBReference::TransferTo(KELZEBPSContainer* iTarget, KELListPtrKELZEBObject& oMoved) {
  KELZEBPSContainer* from = GetPSContainer();
  // Every refusal comes before the first change, so a failed transfer leaves both containers as
  // they were.
  if (!iTarget || !from || from == iTarget || !from->IsListed(this)) return E_FAIL;
  std::vector<KELZEBInstance*> placed;
  from->GetInstances(this, true, placed);
  if (!placed.empty()) return E_FAIL;
  // Held across the move: the old listing's reference goes first.
  AddRef();
  from->RemoveSystem(this);
  // Container and tag change while neither container lists the reference, so the target lists it
  // under the tag it will keep.
  SetContainer(iTarget);
  SetTag(iTarget->GetNewTag());
  iTarget->AddSystem(this, 0);
  Release();
  oMoved.Append(this);
  return S_OK;
}
