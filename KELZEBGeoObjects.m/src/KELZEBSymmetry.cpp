/*
 * Builds a symmetry in a container, null being refused, from one geometry handle and two value
 * handles, which must themselves be geometry.
 */
#include "KELZEBSymmetry.h"

#include "KELPYLnull.h"

KELZEBSymmetry* KELZEBSymmetry::Create(KELZEBContainer* iContainer) {
  if (!iContainer) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELZEBSymmetry(iContainer);
}

bool KELZEBSymmetry::HasCorrectHandles() { return HasRoles({GeometryRole, ValueRole, ValueRole}); }

bool KELZEBSymmetry::IsValidArgument(KELZEBHandle* iHandle, int iRole) { return (iRole == GeometryRole || iRole == ValueRole) && IsGeometry(iHandle); }
