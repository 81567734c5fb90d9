/*
 * Stores the tags of two edges as one attribute on a vertex and reads them back, with a single
 * switch that gates the storing. The activation guard turns the switch on and puts back the value
 * it found, so guards can nest. Reading does not consult the switch, so a pair stored under a
 * guard is still found after the guard has ended.
 */
#include "KELTopHiddenSeamCellDecorator.h"

#include <cstring>

#include "KELEdge.h"
#include "KELGeoFactory.h"
#include "KELIPYLObject.h"
#include "KELVertex.h"

namespace {
bool KELHiddenSeamActive = false;

// The attribute key of the declaration: the two edges' tags.
int KELHiddenSeamKey() {
  static const int key = KELGiveUniqueAttributeKey();
  return key;
}
}  // namespace

bool KELTopHiddenSeamCellDecorator::IsActive(const KELGeoFactory* iFactory) {
  // The factory is only tested for null; the switch is shared by all factories.
  return iFactory && KELHiddenSeamActive;
}

bool KELTopHiddenSeamCellDecorator::SetHiddenSeamCell(KELVertex* iVertex, KELEdge* iFirst, KELEdge* iSecond,
                                                      KELSoftwareConfiguration*) {
  if (!iVertex || !iFirst || !iSecond || !IsActive(iVertex->GetFactory())) return false;
  if (iFirst->GetVertexSide(iVertex) == 0 || iSecond->GetVertexSide(iVertex) == 0) return false;
  const int tags[2] = {iFirst->GetPersistentTag(), iSecond->GetPersistentTag()};
  return iVertex->PutAttribute(KELHiddenSeamKey(), tags, sizeof tags);
}

bool KELTopHiddenSeamCellDecorator::GetHiddenSeamCell(const KELVertex* iVertex, int& oFirstTag, int& oSecondTag) {
  int size = 0;
  const void* data = iVertex ? iVertex->GetAttribute(KELHiddenSeamKey(), &size) : nullptr;
  int tags[2] = {0, 0};
  // The size must match before the copy, and on failure both outputs keep their old values.
  if (!data || size != static_cast<int>(sizeof tags)) return false;
  std::memcpy(tags, data, sizeof tags);
  oFirstTag = tags[0];
  oSecondTag = tags[1];
  return true;
}

KELTopHiddenSeamActivationGuard::KELTopHiddenSeamActivationGuard() : _Previous(KELHiddenSeamActive) {
  KELHiddenSeamActive = true;
}

KELTopHiddenSeamActivationGuard::~KELTopHiddenSeamActivationGuard() { KELHiddenSeamActive = _Previous; }
