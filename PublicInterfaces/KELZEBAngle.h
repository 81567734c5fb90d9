// Constraint of the model: angle between two model geometries (kind 12), degrees in its double.
// Owned by the component or container that lists it.
#pragma once

#include "KELZEBGeoDimConstraint.h"

class KELZEBAngle : public KELZEBGeoDimConstraint {
 public:
  // A new constraint without handles; null (after a soft assertion) for a
  // null container. One reference, the caller's.
  static KELZEBAngle* Create(KELZEBContainer* iContainer);

  int IsA(KELZEBObjectType iType) const override { return iType == GetType() || KELZEBGeoDimConstraint::IsA(iType); }
  KELZEBObjectType GetType() const override { return ZEBAngleType; }
  const char* GetTypeName() const override { return "ZEBAngle"; }
  KELZEBObject* CreateCopy(KELZEBCopy* iCopy) override { return CopyAs<KELZEBAngle>(iCopy); }
  bool HasCorrectHandles() override;
  bool IsValidArgument(KELZEBHandle* iHandle, int iRole) override;

 protected:
  explicit KELZEBAngle(KELZEBContainer* iContainer) : KELZEBGeoDimConstraint(iContainer) {}
};
