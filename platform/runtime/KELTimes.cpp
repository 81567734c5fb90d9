/*
 * Keeps one CPU clock start and reports the milliseconds used since.
 */
#include "KELTimes.h"

#include <ctime>

namespace {
constexpr std::clock_t KELMillisecondsPerSecond = 1000;
// CPU clock at the last reset.
std::clock_t TimesStart = 0;
}  // namespace

void KELResetTimes() { TimesStart = std::clock(); }

unsigned KELGetTimes() {
  const std::clock_t now = std::clock();
  // An unavailable clock, or one behind the start, gives 0.
  if (now == static_cast<std::clock_t>(-1) || now < TimesStart) return 0;
  return static_cast<unsigned>((now - TimesStart) * KELMillisecondsPerSecond / CLOCKS_PER_SEC);
}
