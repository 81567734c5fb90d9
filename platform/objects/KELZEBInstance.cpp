#include "KELZEBInstance.h"

#include "KELPYLnull.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"

KELImplementClass(KELZEBInstance, KELZEBObject, "ZEBSystem")

KELZEBInstance* KELZEBInstance::Create(KELZEBPSContainer* iPSContainer, KELZEBReference* iReference) {
  if (!iReference) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELZEBInstance(iPSContainer, iReference);
}

KELZEBInstance::KELZEBInstance(KELZEBPSContainer* iPSContainer, KELZEBReference* iReference)
    : KELZEBObject(iPSContainer), _Reference(iReference) {
  _Reference->AddRef();
}

KELZEBInstance::~KELZEBInstance() { _Reference->Release(); }

int KELZEBInstance::IsA(KELZEBObjectType iType) const {
  return iType == ZEBInstanceType ? 1 : KELZEBObject::IsA(iType);
}
