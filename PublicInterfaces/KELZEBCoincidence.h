// Constraint of the model: coincidence of two model geometries (kind 13).
// Owned by the component or container that lists it.
#pragma once

#include "KELZEBGeoConstraint.h"

class KELZEBCoincidence : public KELZEBGeoConstraint {
 public:
  // A new constraint without handles; null (after a soft assertion) for a
  // null container. One reference, the caller's.
  static KELZEBCoincidence* Create(KELZEBContainer* iContainer);

  int IsA(KELZEBObjectType iType) const override { return iType == GetType() || KELZEBGeoConstraint::IsA(iType); }
  KELZEBObjectType GetType() const override { return ZEBCoincidenceType; }
  const char* GetTypeName() const override { return "ZEBCoincidence"; }
  KELZEBObject* CreateCopy(KELZEBCopy* iCopy) override { return CopyAs<KELZEBCoincidence>(iCopy); }
  bool HasCorrectHandles() override;
  bool IsValidArgument(KELZEBHandle* iHandle, int iRole) override;

 protected:
  explicit KELZEBCoincidence(KELZEBContainer* iContainer) : KELZEBGeoConstraint(iContainer) {}
};
