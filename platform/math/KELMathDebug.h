// The modeller's reader of debug environment variables and its availability
// switch. Static services; the switch is process-wide and owned here.
#pragma once

class KELMathDebug {
 public:
  // Integer value of a debug variable; 0 when unset or not a whole integer
  // (trailing text, overflow).
  static int _integerGetEnv(const char* iName);
  static int integerGetEnv(const char* iName) { return _integerGetEnv(iName); }
  // Text of a debug variable; null when unset or named by null.
  static const char* _stringGetEnv(const char* iName);
};

// Whether the modeller's debugging facilities may be used (on by default):
// debug variables are read only when it answers true.
bool KELPYLDebugAvailable();

// Sets the availability for its lifetime and restores it (tests).
class KELPYLDebugAvailableGuard {
 public:
  explicit KELPYLDebugAvailableGuard(bool iAvailable);
  ~KELPYLDebugAvailableGuard();
  KELPYLDebugAvailableGuard(const KELPYLDebugAvailableGuard&) = delete;
  KELPYLDebugAvailableGuard& operator=(const KELPYLDebugAvailableGuard&) = delete;

 private:
  bool _Previous;  // put back on destruction
};
