/*
 * Reads debug variables through KELGetEnv and keeps an atomic process-wide switch that guards set
 * and restore. The readers do not consult the switch, so callers check it.
 */
#include "KELMathDebug.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "KELEnv.h"

namespace {
std::atomic<bool> gDebugAvailable{true};
}  // namespace

int KELMathDebug::_integerGetEnv(const char* iName) {
  const char* text = KELGetEnv(iName);
  if (!text) return 0;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // The INT limits matter where long is wider than int.
  if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX) return 0;
  while (std::isspace(static_cast<unsigned char>(*end))) ++end;
  return *end == '\0' ? static_cast<int>(value) : 0;
}

const char* KELMathDebug::_stringGetEnv(const char* iName) { return KELGetEnv(iName); }

bool KELPYLDebugAvailable() { return gDebugAvailable.load(); }

// Nested guards must end in reverse order, as each restores the value it found.
KELPYLDebugAvailableGuard::KELPYLDebugAvailableGuard(bool iAvailable)
    : _Previous(gDebugAvailable.exchange(iAvailable)) {}

KELPYLDebugAvailableGuard::~KELPYLDebugAvailableGuard() { gDebugAvailable.store(_Previous); }
