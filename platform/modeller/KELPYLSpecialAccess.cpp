/*
 * Keeps the use count stored in each modeller object and passes tag, reserve and cone requests on
 * to the factory. Both count changes tell the factory when an object turns used or unused, and a
 * drop can also remove it.
 */
#include "KELPYLSpecialAccess.h"

#include "KELCone.h"
#include "KELGeoFactory.h"
#include "KELIPYLObject.h"
#include "KELPYLnull.h"

int KELPYLSpecialAccess::IncUseCount(KELIPYLObject* iObject, int iCount) {
  if (!iObject) {
    KELPYLNULL();
    return 0;
  }
  const bool wasUnused = iObject->_UseCount <= 0;
  iObject->_UseCount += iCount;
  // Only a crossing is reported: going from 0 to 1 calls UpdateUnused, from 1 to 2 does not.
  if (wasUnused != (iObject->_UseCount <= 0) && iObject->GetFactory()) iObject->GetFactory()->UpdateUnused(iObject);
  return iObject->_UseCount;
}

int KELPYLSpecialAccess::DecUseCount(KELIPYLObject* iObject, int iCount, bool iRemoveWhenUnused, bool* oRemoved,
                                     int iRemoveMode) {
  if (oRemoved) *oRemoved = false;
  if (!iObject) {
    KELPYLNULL();
    return 0;
  }
  const bool wasUnused = iObject->_UseCount <= 0;
  // More releases than uses is a holder's fault: report it, keep 0.
  if (iCount > iObject->_UseCount) {
    // With 2 uses, dropping 3 lands here and leaves 0, not -1.
    KELPYLNULL();
    iObject->_UseCount = 0;
  } else {
    iObject->_UseCount -= iCount;
  }
  // Copied now so that the return value needs no read of the object after Remove.
  const int count = iObject->_UseCount;
  if (wasUnused != (count <= 0) && iObject->GetFactory()) iObject->GetFactory()->UpdateUnused(iObject);
  // Tests the count, not the crossing: an object already at 0 is removed too.
  if (count == 0 && iRemoveWhenUnused && iObject->GetFactory()) {
    const bool removed = iObject->GetFactory()->Remove(iObject, iRemoveMode);
    if (oRemoved) *oRemoved = removed;
  }
  return count;
}

bool KELPYLSpecialAccess::SetPersistentTag(KELIPYLObject* iObject, int iTag) {
  if (!iObject || iTag <= 0 || !iObject->GetFactory()) return false;
  return iObject->GetFactory()->Retag(iObject, iTag);
}

void KELPYLSpecialAccess::ReserveObjects(KELGeoFactory& ioFactory, size_t iCount) { ioFactory.Reserve(iCount); }

int KELPYLSpecialAccess::GetUseCount(const KELIPYLObject* iObject) { return iObject ? iObject->_UseCount : 0; }

KELCone* KELPYLSpecialAccess::CreateCone(KELGeoFactory& ioFactory, const KELMathAxis& iAxis, double iRadius,
                                         double iHalfAngle, const double iLimits[4]) {
  return ioFactory.CreateConeOfHalfAngle(iAxis, iRadius, iHalfAngle, iLimits[0], iLimits[1], iLimits[2], iLimits[3]);
}
