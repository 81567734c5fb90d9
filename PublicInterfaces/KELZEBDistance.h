// Constraint of the model: distance between two model geometries (kind 11), value in its double.
// Owned by the component or container that lists it.
#pragma once

#include "KELZEBGeoDimConstraint.h"

class KELZEBDistance : public KELZEBGeoDimConstraint {
 public:
  // A new constraint without handles; null (after a soft assertion) for a
  // null container. One reference, the caller's.
  static KELZEBDistance* Create(KELZEBContainer* iContainer);

  int IsA(KELZEBObjectType iType) const override { return iType == GetType() || KELZEBGeoDimConstraint::IsA(iType); }
  KELZEBObjectType GetType() const override { return ZEBDistanceType; }
  const char* GetTypeName() const override { return "ZEBDistance"; }
  KELZEBObject* CreateCopy(KELZEBCopy* iCopy) override { return CopyAs<KELZEBDistance>(iCopy); }
  bool HasCorrectHandles() override;
  bool IsValidArgument(KELZEBHandle* iHandle, int iRole) override;

 protected:
  explicit KELZEBDistance(KELZEBContainer* iContainer) : KELZEBGeoDimConstraint(iContainer) {}
};
