/*
 * Keeps the references and instances of a product structure in the system listing inherited from
 * the base container and finds them by scanning its 1-based positions. Both kinds share that
 * listing, so a system is tested with IsA before it is cast to an instance. The root reference is
 * held apart from the listing, with a count of its own that CleanUp gives back.
 */
#include "KELZEBPSContainer.h"

#include <cstring>
#include <string>

#include "KELZEBInstance.h"
#include "KELZEBReference.h"

KELImplementClass(KELZEBPSContainer, KELZEBContainer, "ZEBSystem")

KELZEBPSContainer* KELZEBPSContainer::CreateContainer(KELZEBReference* iReference) {
  return new KELZEBPSContainer(iReference);
}

KELZEBPSContainer::KELZEBPSContainer(KELZEBReference* iReference)
    : KELZEBContainer(iReference), _RootReference(nullptr) {}

KELZEBPSContainer::~KELZEBPSContainer() { CleanUp(); }

int KELZEBPSContainer::IsA(KELZEBObjectType iType) const {
  return iType == ZEBPSContainerType ? 1 : KELZEBContainer::IsA(iType);
}

KELZEBContainer* KELZEBPSContainer::CreateNewContainerOfSameType(KELZEBReference* iReference) {
  return CreateContainer(iReference);
}

void KELZEBPSContainer::SetRootReference(KELZEBReference* iReference) {
  if (iReference == _RootReference) return;
  // The new root is retained before the old one is released, in case the old one was all that kept
  // it alive.
  if (iReference) iReference->AddRef();
  if (_RootReference) _RootReference->Release();
  _RootReference = iReference;
}

void KELZEBPSContainer::GetAllContainers(std::vector<KELZEBContainer*>& oContainers) const {
  if (_RootReference && _RootReference->GetDataContainer())
    oContainers.push_back(_RootReference->GetDataContainer());
}

void KELZEBPSContainer::CleanUp() {
  SetRootReference(nullptr);
  KELZEBContainer::CleanUp();
}

bool KELZEBPSContainer::IsListed(const KELZEBSystem* iSystem) const {
  for (int i = 1; iSystem && i <= GetNbSystems(); ++i)
    if (GetSystem(i) == iSystem) return true;
  return false;
}

void KELZEBPSContainer::GetInstances(const KELZEBReference* iReference, bool iPlacedIn,
                                     std::vector<KELZEBInstance*>& ioInstances) const {
  for (int i = 1; iReference && i <= GetNbSystems(); ++i) {
    KELZEBSystem* system = GetSystem(i);
    if (!system || !system->IsA(ZEBInstanceType)) continue;
    auto* instance = static_cast<KELZEBInstance*>(system);
    // An instance of B placed in A is appended both by GetInstances(A, true) and by
    // GetInstances(B, false).
    if ((iPlacedIn ? instance->GetParentReference() : instance->GetZEBReference()) == iReference)
      ioInstances.push_back(instance);
  }
}

void KELZEBPSContainer::SetNamingForZEBInstances() {
  // The flag must be set before the loop, because NameInstance does nothing while it is off.
  _NamingForInstances = true;
  for (int i = 1; i <= GetNbSystems(); ++i)
    if (GetSystem(i)->IsA(ZEBInstanceType)) NameInstance(static_cast<KELZEBInstance*>(GetSystem(i)));
}

void KELZEBPSContainer::NameInstance(KELZEBInstance* iInstance) {
  // An instance with tag 7 becomes "Instance.7", or "Instance.7'" when a listed system already has
  // that name. A name set earlier is never replaced.
  if (!_NamingForInstances || !iInstance || *iInstance->GetName()) return;
  // Tags are unique in the container; a name taken already by hand moves on.
  std::string name = "Instance." + std::to_string(iInstance->GetTag());
  while (FindObjectFromName(name.c_str())) name += "'";
  iInstance->SetName(name.c_str());
}

KELZEBSystem* KELZEBPSContainer::FindObjectFromName(const char* iName) const {
  // Unnamed systems answer an empty name, so an empty search would otherwise match the first of
  // them.
  if (!iName || !*iName) return nullptr;
  for (int i = 1; i <= GetNbSystems(); ++i)
    if (std::strcmp(GetSystem(i)->GetName(), iName) == 0) return GetSystem(i);
  return nullptr;
}
