#include "KELEnvGuard.h"

#include <cstdlib>

#include "KELError.h"
#include "KELEnv.h"

namespace {
constexpr const char* KELEnvCatalog = "KELRuntime";
constexpr int KELOverwrite = 1;  // setenv replaces an existing value

void SetOrUnset(const std::string& iName, const char* iValue) {
  const int rc = iValue ? ::setenv(iName.c_str(), iValue, KELOverwrite) : ::unsetenv(iName.c_str());
  if (rc != 0) throw KELError(KELEnvCatalog, "EnvironmentUpdateFailed");
}
}  // namespace

KELEnvGuard::KELEnvGuard(const char* iName, const char* iValue) : _Name(iName ? iName : "") {
  if (_Name.empty()) throw KELError(KELEnvCatalog, "EnvironmentNameMissing");
  if (const char* previous = KELGetEnv(_Name.c_str())) _Previous = previous;
  SetOrUnset(_Name, iValue);
}

KELEnvGuard::~KELEnvGuard() {
  const char* previous = _Previous ? _Previous->c_str() : nullptr;
  // Never throws from a destructor: a failed restore leaves the variable as set.
  if (previous)
    ::setenv(_Name.c_str(), previous, KELOverwrite);
  else
    ::unsetenv(_Name.c_str());
}
