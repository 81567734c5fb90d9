#include "KELZEBSystem.h"

#include "KELPYLnull.h"

KELImplementClass(KELZEBSystem, KELZEBObject, "ZEBSystem")

KELZEBSystem::KELZEBSystem(KELZEBContainer* iContainer)
    : KELZEBObject(iContainer), _OwnerComponent(nullptr) {}

KELZEBSystem::~KELZEBSystem() = default;

int KELZEBSystem::IsA(KELZEBObjectType iType) const {
  return iType == ZEBSystemType ? 1 : KELZEBObject::IsA(iType);
}

bool KELZEBSystem::Compare(KELZEBSystem* iOther) {
  if (!iOther) {
    KELPYLNULL();
    return false;
  }
  return GetType() == iOther->GetType();
}
