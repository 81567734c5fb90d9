// Constraint of the model: radius of one model geometry (kind 22), value in its double.
// Owned by the component or container that lists it.
#pragma once

#include "KELZEBGeoDimConstraint.h"

class KELZEBRadius : public KELZEBGeoDimConstraint {
 public:
  // A new constraint without handles; null (after a soft assertion) for a
  // null container. One reference, the caller's.
  static KELZEBRadius* Create(KELZEBContainer* iContainer);

  int IsA(KELZEBObjectType iType) const override { return iType == GetType() || KELZEBGeoDimConstraint::IsA(iType); }
  KELZEBObjectType GetType() const override { return ZEBRadiusType; }
  const char* GetTypeName() const override { return "ZEBRadius"; }
  KELZEBObject* CreateCopy(KELZEBCopy* iCopy) override { return CopyAs<KELZEBRadius>(iCopy); }
  bool HasCorrectHandles() override;
  bool IsValidArgument(KELZEBHandle* iHandle, int iRole) override;

 protected:
  explicit KELZEBRadius(KELZEBContainer* iContainer) : KELZEBGeoDimConstraint(iContainer) {}
};
