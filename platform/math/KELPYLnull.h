// The modeller's soft assertion: a broken expectation is reported and the
// caller goes on with a neutral value. Process-wide counter and hook, owned here.
#pragma once

typedef void (*KELPYLnullHook)(const char* iFile, int iLine);

// Counts the report, then calls the hook when one is set (none by default:
// the default behaviour is to count and go on).
void KELPYLnull(const char* iFile = nullptr, int iLine = 0);
// Soft assertions reported since the process started, whatever the hook.
long KELPYLnullTotal();
// Returns the previous hook; null restores the default.
KELPYLnullHook KELSetPYLnullHook(KELPYLnullHook iHook);

// Reports with the place of the call.
#define KELPYLNULL() KELPYLnull(__FILE__, __LINE__)

// Counts the soft assertions raised while it is alive (guards nest).
class KELPYLnullCounter {
 public:
  KELPYLnullCounter();
  ~KELPYLnullCounter() = default;
  KELPYLnullCounter(const KELPYLnullCounter&) = delete;
  KELPYLnullCounter& operator=(const KELPYLnullCounter&) = delete;
  long Count() const;

 private:
  long _Start;  // process total when the guard was made
};

// Sets a hook for its lifetime and restores the previous one.
class KELPYLnullHookGuard {
 public:
  explicit KELPYLnullHookGuard(KELPYLnullHook iHook);
  ~KELPYLnullHookGuard();
  KELPYLnullHookGuard(const KELPYLnullHookGuard&) = delete;
  KELPYLnullHookGuard& operator=(const KELPYLnullHookGuard&) = delete;

 private:
  KELPYLnullHook _Previous;  // put back on destruction
};
