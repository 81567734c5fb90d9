#include "KELZEBComponent.h"

KELImplementClass(KELZEBComponent, KELZEBSystem, "ZEBSystem")

KELZEBComponent* KELZEBComponent::Create(KELZEBContainer* iContainer) {
  return new KELZEBComponent(iContainer);
}

KELZEBComponent::KELZEBComponent(KELZEBContainer* iContainer)
    : KELZEBSystem(iContainer), _Relations(this), _Systems("KELZEBComponent", this) {}

// Relations first: they hold atoms of the systems.
KELZEBComponent::~KELZEBComponent() {
  _Relations.Clear();
  _Systems.Clear();
}

int KELZEBComponent::IsA(KELZEBObjectType iType) const {
  return iType == ZEBComponentType ? 1 : KELZEBSystem::IsA(iType);
}

int KELZEBComponent::AddSystem(KELZEBSystem* iSystem, int) { return _Systems.Add(iSystem); }

int KELZEBComponent::RemoveSystem(KELZEBSystem* iSystem) { return _Systems.Remove(iSystem); }

bool KELZEBComponent::Compare(KELZEBObject* iOther) {
  if (!KELZEBSystem::Compare(iOther)) return false;
  return _Systems.Compare(static_cast<KELZEBComponent*>(iOther)->_Systems);
}

void KELZEBComponent::GetAllRelations(KELListPtrKELZEBRelation& ioList, bool iRecursive) const {
  _Relations.AppendTo(ioList);
  if (!iRecursive) return;
  for (int i = 1; i <= GetNbSystems(); ++i) {
    KELZEBSystem* system = GetSystem(i);
    if (system && system->IsA(ZEBComponentType))
      static_cast<KELZEBComponent*>(system)->GetAllRelations(ioList, true);
  }
}
