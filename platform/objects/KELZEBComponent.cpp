#include "KELZEBComponent.h"

KELImplementClass(KELZEBComponent, KELZEBSystem, "ZEBSystem")

KELZEBComponent* KELZEBComponent::Create(KELZEBContainer* iContainer) {
  return new KELZEBComponent(iContainer);
}

KELZEBComponent::KELZEBComponent(KELZEBContainer* iContainer)
    : KELZEBSystem(iContainer), _Systems("KELZEBComponent", this) {}

KELZEBComponent::~KELZEBComponent() = default;

int KELZEBComponent::IsA(KELZEBObjectType iType) const {
  return iType == ZEBComponentType ? 1 : KELZEBSystem::IsA(iType);
}

int KELZEBComponent::AddSystem(KELZEBSystem* iSystem, int) { return _Systems.Add(iSystem); }

int KELZEBComponent::RemoveSystem(KELZEBSystem* iSystem) { return _Systems.Remove(iSystem); }

bool KELZEBComponent::Compare(KELZEBSystem* iOther) {
  if (!KELZEBSystem::Compare(iOther)) return false;
  return _Systems.Compare(static_cast<KELZEBComponent*>(iOther)->_Systems);
}
