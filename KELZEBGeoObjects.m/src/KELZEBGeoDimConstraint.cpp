/*
 * Gives the base constraint its dimension type and writes a number through the object GetValue
 * returns, doing nothing when there is none.
 */
#include "KELZEBGeoDimConstraint.h"

#include "KELZEBDouble.h"

KELZEBGeoDimConstraint::KELZEBGeoDimConstraint(KELZEBContainer* iContainer) : KELZEBGeoConstraint(iContainer) {}

KELZEBGeoDimConstraint::~KELZEBGeoDimConstraint() = default;

int KELZEBGeoDimConstraint::IsA(KELZEBObjectType iType) const {
  return iType == ZEBDimConstraintType || KELZEBGeoConstraint::IsA(iType);
}

void KELZEBGeoDimConstraint::SetValue(double iValue) {
  if (KELZEBDouble* value = GetValue()) value->SetValue(iValue);
}
