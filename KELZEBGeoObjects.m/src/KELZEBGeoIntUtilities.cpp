#include "KELZEBGeoIntUtilities.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "KELBody.h"
#include "KELEnv.h"
#include "KELGeoFactory.h"
#include "KELIPYLObject.h"
#include "KELPYLOutput.h"
#include "KELPYLSpecialAccess.h"
#include "KELZEBSysUtilities.h"

int KELZEBGeoIntUtilities::_PYLFactoryScale = -1;

namespace {
// Decimal conversion of leading digits, 0 for no number, clamped to int
// instead of overflowing.
int KELToInt(const char* iText) {
  errno = 0;
  const long value = std::strtol(iText, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// State a modeller object takes once a model uses it.
constexpr int KELUsedByModelState = 7;
constexpr int KELForcedRemoval = 1;
constexpr int KELRemovalMode = 1;
// Sizes of the update marks: a state value, then three pointers.
constexpr int KELStateMarkSize = 4;
constexpr int KELPointerMarkSize = 8;
}  // namespace

int KELZEBGeoIntUtilities::GetPYLFactoryScaleVariable() {
  if (_PYLFactoryScale >= 0) return _PYLFactoryScale;
  if (const char* scale = KELGetEnv("ZEB_PYLFactory_Scale")) _PYLFactoryScale = KELToInt(scale);
  if (KELGetEnv("ZEB_StandardScaleForYKT")) {
    _PYLFactoryScale = 1;
    return 1;
  }
  if (_PYLFactoryScale < 0) _PYLFactoryScale = 0;
  return _PYLFactoryScale;
}

void KELZEBGeoIntUtilities::AddRefPYLGeometry(KELIPYLObject* iObject) {
  if (!iObject) return;
  const int count = KELPYLSpecialAccess::IncUseCount(iObject, 1);
  if (KELZEBSysUtilities::Is_ZEB_Debug_Activated())
    KELPYLOutput::GetOut() << " KELZEBGeoIntUtilities::AddRefPYLGeometry for " << iObject->GetTypeName()
                           << " Tag= " << iObject->GetPersistentTag() << " UseCount= " << count << "\n";
  const bool isBody = iObject->IsATypeOf(KELPYLTypeCode::Body);
  const int state = iObject->GetState();
  if (state != 0 && !isBody) {
    iObject->SetState(KELUsedByModelState);
    return;
  }
  if (state == 0 && count == 1 && isBody) static_cast<KELBody*>(iObject)->FirstUse();
}

void KELZEBGeoIntUtilities::ReleasePYLGeometry(KELIPYLObject* iObject, int iMode) {
  if (!iObject) return;
  const bool debug = KELZEBSysUtilities::Is_ZEB_Debug_Activated();
  if (debug)
    KELPYLOutput::GetOut() << " KELZEBGeoIntUtilities::ReleasePYLGeometry for " << iObject->GetTypeName()
                           << " Tag= " << iObject->GetPersistentTag();
  const int count = KELPYLSpecialAccess::DecUseCount(iObject, 1, false, nullptr);
  const bool removable = iMode == KELForcedRemoval || iObject->IsATypeOf(KELPYLTypeCode::Plane) ||
                         iObject->IsATypeOf(KELPYLTypeCode::Cylinder);
  bool removed = false;
  // The trace is written before the object may be freed.
  if (count == 0 && removable && iObject->GetFactory()) {
    if (debug) KELPYLOutput::GetOut() << " UseCount= " << count;
    removed = iObject->GetFactory()->Remove(iObject, KELRemovalMode);
    if (debug) KELPYLOutput::GetOut() << (removed ? " Removed" : " Kept") << "\n";
    return;
  }
  if (debug) KELPYLOutput::GetOut() << " UseCount= " << count << " Kept" << "\n";
}

int KELZEBGeoIntUtilities::ReadPYLToZEBLinkKey() {
  static const int key = KELGiveUniqueAttributeKey();
  return key;
}

void KELZEBGeoIntUtilities::GetUpdateKeys(int& oStateKey, int& oStateSize, int& oImageKey, int& oImageSize,
                                          int& oOwnerKey, int& oOwnerSize, int& oSourceKey, int& oSourceSize) {
  // Function statics: made once, thread-safely, on first use.
  static const int stateKey = KELGiveUniqueAttributeKey();
  static const int imageKey = KELGiveUniqueAttributeKey();
  static const int ownerKey = KELGiveUniqueAttributeKey();
  static const int sourceKey = KELGiveUniqueAttributeKey();
  oStateKey = stateKey;
  oStateSize = KELStateMarkSize;
  oImageKey = imageKey;
  oImageSize = KELPointerMarkSize;
  oOwnerKey = ownerKey;
  oOwnerSize = KELPointerMarkSize;
  oSourceKey = sourceKey;
  oSourceSize = KELPointerMarkSize;
}
