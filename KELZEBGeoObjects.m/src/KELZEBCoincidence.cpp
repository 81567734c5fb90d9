/*
 * Accepts handles only as geometries in the geometry role, asks for two such roles, and is not
 * created without a container.
 */
#include "KELZEBCoincidence.h"

#include "KELPYLnull.h"

KELZEBCoincidence* KELZEBCoincidence::Create(KELZEBContainer* iContainer) {
  if (!iContainer) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELZEBCoincidence(iContainer);
}

bool KELZEBCoincidence::HasCorrectHandles() { return HasRoles({GeometryRole, GeometryRole}); }

bool KELZEBCoincidence::IsValidArgument(KELZEBHandle* iHandle, int iRole) { return iRole == GeometryRole && IsGeometry(iHandle); }
