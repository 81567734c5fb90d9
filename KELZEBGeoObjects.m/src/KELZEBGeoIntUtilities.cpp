#include "KELZEBGeoIntUtilities.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "KELEnv.h"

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
