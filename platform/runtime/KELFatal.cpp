/*
 * Routes fatal errors and check failures through two process-wide hook pointers, which start at
 * hooks that print to stderr. Each guard installs its hook when built and puts the former one back
 * when destroyed, so guards must go in the reverse order of their making. Live recorders also form
 * a list from the innermost outwards, which lets one plain function serve them all.
 */
#include "KELFatal.h"

#include <cstdio>
#include <cstdlib>

namespace {
const char* OrEmpty(const char* iText) { return iText ? iText : ""; }

void KELDefaultFatalHook(const char* iMessage, const char* iSource, int iLine) {
  std::fprintf(stderr, "KELFatalError: %s (%s:%d)\n", OrEmpty(iMessage), OrEmpty(iSource),
               iLine);
  // Pushed out here because std::abort, which follows, need not flush open streams.
  std::fflush(stderr);
}

void KELDefaultCheckFailureHook(const char* iMessage, const char* iSource, int iLine) {
  std::fprintf(stderr, "KELSysCheckFailure: %s (%s:%d)\n", OrEmpty(iMessage),
               OrEmpty(iSource), iLine);
}

// Leaves KELFatalError by exception, so the abort there is not reached. The texts are copied into
// the exception and do not depend on the caller's buffers.
void KELThrowingFatalHook(const char* iMessage, const char* iSource, int iLine) {
  throw KELFatalErrorException{OrEmpty(iMessage), OrEmpty(iSource), iLine};
}

KELFatalHook CurrentFatalHook = KELDefaultFatalHook;
KELCheckFailureHook CurrentCheckFailureHook = KELDefaultCheckFailureHook;
// Innermost live recorder; each one links to the one it nests in.
KELCheckFailureRecorder* CurrentRecorder = nullptr;
}  // namespace

void KELFatalError(const char* iMessage, const char* iSource, int iLine) {
  CurrentFatalHook(iMessage, iSource, iLine);
  // The one place where the process stops: a hook that returns cannot go on.
  std::abort();
}

void KELSysCheckFailure(const char* iMessage, const char* iSource, int iLine) {
  CurrentCheckFailureHook(iMessage, iSource, iLine);
}

// A null hook puts the default one back.
KELFatalHook KELSetFatalHook(KELFatalHook iHook) {
  KELFatalHook previous = CurrentFatalHook;
  CurrentFatalHook = iHook ? iHook : KELDefaultFatalHook;
  return previous;
}

KELCheckFailureHook KELSetCheckFailureHook(KELCheckFailureHook iHook) {
  KELCheckFailureHook previous = CurrentCheckFailureHook;
  CurrentCheckFailureHook = iHook ? iHook : KELDefaultCheckFailureHook;
  return previous;
}

KELFatalThrowGuard::KELFatalThrowGuard() : _Previous(KELSetFatalHook(KELThrowingFatalHook)) {}

KELFatalThrowGuard::~KELFatalThrowGuard() { KELSetFatalHook(_Previous); }

// Every live recorder sees the failure, as each records while it is alive.
void KELCheckFailureRecorderHook(const char* iMessage, const char* iSource, int iLine) {
  // With recorder B nested in A, one failure is added to B and then to A. The hook that was there
  // before is not called, so it prints nothing.
  for (KELCheckFailureRecorder* recorder = CurrentRecorder; recorder;
       recorder = recorder->_Outer)
    recorder->_Failures.push_back({OrEmpty(iMessage), OrEmpty(iSource), iLine});
}

KELCheckFailureRecorder::KELCheckFailureRecorder()
    : _Previous(KELSetCheckFailureHook(KELCheckFailureRecorderHook)), _Outer(CurrentRecorder) {
  CurrentRecorder = this;
}

KELCheckFailureRecorder::~KELCheckFailureRecorder() {
  CurrentRecorder = _Outer;
  // For a nested recorder this puts the same recorder hook back; the hook from before them returns
  // when the outermost one goes.
  KELSetCheckFailureHook(_Previous);
}

std::vector<std::string> KELCheckFailureRecorder::Messages() const {
  std::vector<std::string> messages;
  messages.reserve(_Failures.size());
  for (const KELCheckFailureRecord& failure : _Failures) messages.push_back(failure.Message);
  return messages;
}
