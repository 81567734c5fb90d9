// Constraint of the model: fixed model geometry (kind 14).
// Owned by the component or container that lists it.
#pragma once

#include "KELZEBGeoConstraint.h"

class KELZEBFix : public KELZEBGeoConstraint {
 public:
  // A new constraint without handles; null (after a soft assertion) for a
  // null container. One reference, the caller's.
  static KELZEBFix* Create(KELZEBContainer* iContainer);

  int IsA(KELZEBObjectType iType) const override { return iType == GetType() || KELZEBGeoConstraint::IsA(iType); }
  KELZEBObjectType GetType() const override { return ZEBFixType; }
  const char* GetTypeName() const override { return "ZEBFix"; }
  KELZEBObject* CreateCopy(KELZEBCopy* iCopy) override { return CopyAs<KELZEBFix>(iCopy); }
  bool HasCorrectHandles() override;
  bool IsValidArgument(KELZEBHandle* iHandle, int iRole) override;

 protected:
  explicit KELZEBFix(KELZEBContainer* iContainer) : KELZEBGeoConstraint(iContainer) {}
};
