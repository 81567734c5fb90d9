// The runtime's fatal-error and check-failure reports, each behind one
// process-wide hook that tests replace through the RAII guards below. The
// default fatal hook prints and aborts; the default check hook prints and returns.
#pragma once

#include <string>
#include <vector>

typedef void (*KELFatalHook)(const char* iMessage, const char* iSource, int iLine);
typedef void (*KELCheckFailureHook)(const char* iMessage, const char* iSource, int iLine);

// Never returns: when the hook returns, the process aborts.
[[noreturn]] void KELFatalError(const char* iMessage, const char* iSource = "", int iLine = 0);
// Returns after reporting.
void KELSysCheckFailure(const char* iMessage, const char* iSource = "", int iLine = 0);

KELFatalHook KELSetFatalHook(KELFatalHook iHook);  // returns the previous hook
KELCheckFailureHook KELSetCheckFailureHook(KELCheckFailureHook iHook);

// What the guards' hooks throw and record.
struct KELFatalErrorException {
  std::string Message;
  std::string Source;
  int Line;
};

// While alive, KELFatalError throws KELFatalErrorException instead of
// aborting. Restores the previous hook on destruction.
class KELFatalThrowGuard {
 public:
  KELFatalThrowGuard();
  ~KELFatalThrowGuard();
  KELFatalThrowGuard(const KELFatalThrowGuard&) = delete;
  KELFatalThrowGuard& operator=(const KELFatalThrowGuard&) = delete;

 private:
  KELFatalHook _Previous;
};

// One check failure as reported.
struct KELCheckFailureRecord {
  std::string Message;
  std::string Source;
  int Line;
};

// While alive, check failures are recorded (and not printed). Recorders
// nest: each live one records every failure.
class KELCheckFailureRecorder {
 public:
  KELCheckFailureRecorder();
  ~KELCheckFailureRecorder();
  KELCheckFailureRecorder(const KELCheckFailureRecorder&) = delete;
  KELCheckFailureRecorder& operator=(const KELCheckFailureRecorder&) = delete;

  const std::vector<KELCheckFailureRecord>& Failures() const { return _Failures; }
  // The messages alone, in report order.
  std::vector<std::string> Messages() const;

 private:
  KELCheckFailureHook _Previous;
  KELCheckFailureRecorder* _Outer;  // the recorder this one nests in
  std::vector<KELCheckFailureRecord> _Failures;
  friend void KELCheckFailureRecorderHook(const char*, const char*, int);
};
