// Abstract dimensional constraint of the model (kind 23): a geometric
// constraint with a real value kept in a double handle. Owned by the
// component or container that lists it.
#pragma once

#include "KELZEBGeoConstraint.h"

class KELZEBGeoDimConstraint : public KELZEBGeoConstraint {
 public:
  int IsA(KELZEBObjectType iType) const override;
  // Sets the value of the existing double; nothing without one.
  virtual void SetValue(double iValue);

 protected:
  explicit KELZEBGeoDimConstraint(KELZEBContainer* iContainer);
  ~KELZEBGeoDimConstraint() override;
  // Two geometries then the value, as distances and angles take them.
  bool HasTwoGeometriesAndValue() const { return HasRoles({GeometryRole, GeometryRole, ValueRole}); }
  // A geometry as an operand, the double as the value.
  static bool IsGeometryOrValue(KELZEBHandle* iHandle, int iRole) {
    return iRole == GeometryRole ? IsGeometry(iHandle) : iRole == ValueRole && IsDouble(iHandle);
  }
};
