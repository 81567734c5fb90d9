#include "KELTopOperator.h"

#include "KELGeoFactory.h"
#include "KELIPYLObject.h"

namespace {
// Mark 0: every object has a greater tag.
constexpr int KELAllObjects = 0;

int KELCleanAfter(KELIPYLObject* iMarker, bool iAlsoExplicit) {
  if (!iMarker || !iMarker->GetFactory()) return 0;
  return iMarker->GetFactory()->RemoveUnusedNewerThan(iMarker->GetPersistentTag(), iAlsoExplicit);
}
}  // namespace

int KELTopOperator::CleanNewerUnused(KELGeoFactory* iFactory) {
  return iFactory ? iFactory->RemoveUnusedNewerThan(KELAllObjects, false) : 0;
}

int KELTopOperator::CleanAnyNewerUnused(KELGeoFactory* iFactory) {
  return iFactory ? iFactory->RemoveUnusedNewerThan(KELAllObjects, true) : 0;
}

int KELTopOperator::CleanNewerUnused(KELIPYLObject* iMarker) { return KELCleanAfter(iMarker, false); }

int KELTopOperator::CleanAnyNewerUnused(KELIPYLObject* iMarker) { return KELCleanAfter(iMarker, true); }
