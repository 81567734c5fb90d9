/*
 * Creates an angle object only for a given container and checks its handles through the tests for
 * geometries and a value.
 */
#include "KELZEBAngle.h"

#include "KELPYLnull.h"

KELZEBAngle* KELZEBAngle::Create(KELZEBContainer* iContainer) {
  if (!iContainer) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELZEBAngle(iContainer);
}

bool KELZEBAngle::HasCorrectHandles() { return HasTwoGeometriesAndValue(); }

bool KELZEBAngle::IsValidArgument(KELZEBHandle* iHandle, int iRole) { return IsGeometryOrValue(iHandle, iRole); }
