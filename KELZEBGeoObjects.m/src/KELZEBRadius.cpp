/*
 * Builds a radius in a container, null being refused, that is complete with one geometry handle
 * and one value handle.
 */
#include "KELZEBRadius.h"

#include "KELPYLnull.h"

KELZEBRadius* KELZEBRadius::Create(KELZEBContainer* iContainer) {
  if (!iContainer) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELZEBRadius(iContainer);
}

bool KELZEBRadius::HasCorrectHandles() { return HasRoles({GeometryRole, ValueRole}); }

bool KELZEBRadius::IsValidArgument(KELZEBHandle* iHandle, int iRole) { return IsGeometryOrValue(iHandle, iRole); }
