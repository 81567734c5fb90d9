/*
 * Counts each report in an atomic total, then calls the hook if one is set; the counter and the
 * guard each remember the value found at their construction.
 */
#include "KELPYLnull.h"

#include <atomic>

namespace {
std::atomic<long> gTotal{0};
std::atomic<KELPYLnullHook> gHook{nullptr};
}  // namespace

void KELPYLnull(const char* iFile, int iLine) {
  gTotal.fetch_add(1, std::memory_order_relaxed);
  // Loaded once, so a hook reset by another thread cannot become null between test and call.
  if (KELPYLnullHook hook = gHook.load()) hook(iFile, iLine);
}

long KELPYLnullTotal() { return gTotal.load(std::memory_order_relaxed); }

KELPYLnullHook KELSetPYLnullHook(KELPYLnullHook iHook) { return gHook.exchange(iHook); }

KELPYLnullCounter::KELPYLnullCounter() : _Start(KELPYLnullTotal()) {}

long KELPYLnullCounter::Count() const { return KELPYLnullTotal() - _Start; }

KELPYLnullHookGuard::KELPYLnullHookGuard(KELPYLnullHook iHook) : _Previous(KELSetPYLnullHook(iHook)) {}

KELPYLnullHookGuard::~KELPYLnullHookGuard() { KELSetPYLnullHook(_Previous); }
