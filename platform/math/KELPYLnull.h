// The modeller's soft assertion: a broken expectation is reported and the
// caller goes on with a neutral value. The default hook counts silently (a
// trace line is written when the debug switch is on); tests observe it
// through KELPYLnullCounter.
#pragma once

typedef void (*KELPYLnullHook)(const char* iFile, int iLine);

void KELPYLnull(const char* iFile = nullptr, int iLine = 0);
// Soft assertions reported since the process started.
long KELPYLnullTotal();
KELPYLnullHook KELSetPYLnullHook(KELPYLnullHook iHook);

// Reports with the place of the call.
#define KELPYLNULL() KELPYLnull(__FILE__, __LINE__)

// Counts the soft assertions raised while it is alive (guards nest).
class KELPYLnullCounter {
 public:
  KELPYLnullCounter();
  ~KELPYLnullCounter();
  KELPYLnullCounter(const KELPYLnullCounter&) = delete;
  KELPYLnullCounter& operator=(const KELPYLnullCounter&) = delete;
  long Count() const;

 private:
  long _Start;  // process total when the guard was made
};
