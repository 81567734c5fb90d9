/*
 * Counts references from one held by the creator, deletes the operator at zero, and gives the
 * optional virtuals empty defaults.
 */
#include "KELExtGeoOperator.h"

KELExtGeoOperator::KELExtGeoOperator() : _RefCount(1) {}

KELExtGeoOperator::~KELExtGeoOperator() = default;

ULONG KELExtGeoOperator::AddRef() { return ++_RefCount; }

ULONG KELExtGeoOperator::Release() {
  // The count is kept in a local because the member is gone after the delete.
  const ULONG count = --_RefCount;
  if (count == 0) delete this;
  return count;
}

const char* KELExtGeoOperator::GetOperatorId() { return "KELExtGeoOperator"; }

void KELExtGeoOperator::WriteInput(KELPYLStream&) {}

void KELExtGeoOperator::Dump(KELPYLOutput&) {}

int KELExtGeoOperator::CheckOutput(KELPYLOutput&) { return 0; }
