// Constraint of the model: symmetry of model geometries (kind 15): one geometry, then two of the second kind.
// Owned by the component or container that lists it.
#pragma once

#include "KELZEBGeoConstraint.h"

class KELZEBSymmetry : public KELZEBGeoConstraint {
 public:
  // A new constraint without handles; null (after a soft assertion) for a
  // null container. One reference, the caller's.
  static KELZEBSymmetry* Create(KELZEBContainer* iContainer);

  int IsA(KELZEBObjectType iType) const override { return iType == GetType() || KELZEBGeoConstraint::IsA(iType); }
  KELZEBObjectType GetType() const override { return ZEBSymmetryType; }
  const char* GetTypeName() const override { return "ZEBSymmetry"; }
  KELZEBObject* CreateCopy(KELZEBCopy* iCopy) override { return CopyAs<KELZEBSymmetry>(iCopy); }
  bool HasCorrectHandles() override;
  bool IsValidArgument(KELZEBHandle* iHandle, int iRole) override;

 protected:
  explicit KELZEBSymmetry(KELZEBContainer* iContainer) : KELZEBGeoConstraint(iContainer) {}
};
