/*
 * Looks up stream versions by name or number in a constant table and keeps the current number in
 * one atomic shared by the whole process. The guard switches that number for a scope.
 */
#include "KELZEBVersionDefinition.h"

#include <atomic>
#include <cstring>

namespace {
// Names are written in streams: never change one, only add.
constexpr KELZEBStreamVersion kVersions[] = {
    {"ZEBStreamVersion0", 0}, {"ZEBStreamVersion1", 1}, {"ZEBStreamVersion2", 2}, {"ZEBStreamVersion3", 3},
    {"ZEBStreamVersion4", 4}, {"ZEBStreamVersion5", 5}, {"ZEBStreamVersion6", 6}, {"ZEBStreamVersion7", 7},
    {"ZEBStreamVersion8", 8}, {"ZEBStreamVersion9", 9},
};
// Checks only the length; GetVersion uses the number as an index, so entries must also stay in
// number order.
static_assert(sizeof(kVersions) / sizeof(kVersions[0]) == KELZEBVersionDefinition::LastVersionNumber + 1);

std::atomic<int> gCurrent{KELZEBVersionDefinition::LastVersionNumber};
}  // namespace

const KELZEBStreamVersion* KELZEBVersionDefinition::GetCurrentVersion() { return GetVersion(gCurrent.load()); }

const KELZEBStreamVersion* KELZEBVersionDefinition::QueryVersionDefinition(const char* iName) {
  if (!iName) return nullptr;
  for (const KELZEBStreamVersion& version : kVersions)
    if (std::strcmp(version.GetName(), iName) == 0) return &version;
  return nullptr;
}

const KELZEBStreamVersion* KELZEBVersionDefinition::GetVersion(int iNumber) {
  if (iNumber < 0 || iNumber > LastVersionNumber) return nullptr;
  return &kVersions[iNumber];
}

void KELZEBVersionDefinition::CleanAtExit() {}

int KELZEBVersionDefinition::SetCurrentVersion(int iNumber) {
  if (!GetVersion(iNumber)) return -1;
  return gCurrent.exchange(iNumber);
}

KELZEBCurrentVersionGuard::KELZEBCurrentVersionGuard(int iNumber)
    : _Previous(KELZEBVersionDefinition::SetCurrentVersion(iNumber)) {}

// A refused number left -1 in _Previous and changed nothing, so nothing is put back. Nested guards
// must end in reverse order to restore the right number.
KELZEBCurrentVersionGuard::~KELZEBCurrentVersionGuard() {
  if (_Previous >= 0) KELZEBVersionDefinition::SetCurrentVersion(_Previous);
}
