/*
 * Base for representation objects in a geometric container, adding a 3D representation to the
 * general system object. Copying and releasing both go through Set3DRep, which here returns S_OK
 * without storing its argument.
 */
#include "KELZEBGeoRep.h"

#include "KELPYLnull.h"
#include "KELZEBGeoContainer.h"

KELImplementClass(KELZEBGeoRep, KELZEBSystem, "KELZEBGeoObjects")

KELZEBGeoRep::KELZEBGeoRep(KELZEBGeoContainer* iContainer) : KELZEBSystem(iContainer), _3DRep(nullptr) {}

KELZEBGeoRep::~KELZEBGeoRep() { _3DRep = nullptr; }

int KELZEBGeoRep::IsA(KELZEBObjectType iType) const {
  return iType == ZEBRepType ? 1 : KELZEBSystem::IsA(iType);
}

void KELZEBGeoRep::ReleaseData() {
  Set3DRep(nullptr);
  KELZEBSystem::ReleaseData();
}

void KELZEBGeoRep::CopyAllData(KELZEBObject* iOther, KELZEBCopy* iCopy, int iMode) {
  if (!iOther || !iOther->IsA(ZEBRepType)) {
    KELPYLNULL();
    return;
  }
  KELZEBSystem::CopyAllData(iOther, iCopy, iMode);
  Set3DRep(static_cast<KELZEBGeoRep*>(iOther)->Get3DRep());
}

void KELZEBGeoRep::IdenticalDataCopy(KELZEBObject* iOther) {
  // An unsuitable source is skipped quietly here, whereas CopyAllData reports it.
  if (!iOther || !iOther->IsA(ZEBRepType)) return;
  KELZEBSystem::IdenticalDataCopy(iOther);
  Set3DRep(static_cast<KELZEBGeoRep*>(iOther)->Get3DRep());
}

HRESULT KELZEBGeoRep::Set3DRep(KEL3DRep*) { return S_OK; }

KELZEBGeoContainer* KELZEBGeoRep::GetZEBGeoContainer() const {
  KELZEBContainer* container = GetContainer();
  // GetContainer returns the general container type, so the kind is tested before the downcast; a
  // missing container and one of another kind both give null.
  if (!container || !container->IsA(ZEBGeoContainerType)) {
    KELPYLNULL();
    return nullptr;
  }
  return static_cast<KELZEBGeoContainer*>(container);
}

void KELZEBGeoRep::LocalDataCopy(KELZEBGeoRep* iOther) {
  if (iOther) Set3DRep(iOther->Get3DRep());
}
