/*
 * Relates two geometries and a value, leaves its handle checks to shared tests, and is not created
 * without a container.
 */
#include "KELZEBDistance.h"

#include "KELPYLnull.h"

KELZEBDistance* KELZEBDistance::Create(KELZEBContainer* iContainer) {
  if (!iContainer) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELZEBDistance(iContainer);
}

bool KELZEBDistance::HasCorrectHandles() { return HasTwoGeometriesAndValue(); }

bool KELZEBDistance::IsValidArgument(KELZEBHandle* iHandle, int iRole) { return IsGeometryOrValue(iHandle, iRole); }
