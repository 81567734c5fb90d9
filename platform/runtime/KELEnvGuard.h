// Sets (or, given null, unsets) one environment variable for its lifetime and
// restores the former state on destruction. Made on the stack by tests.
#pragma once

#include <optional>
#include <string>

class KELEnvGuard {
 public:
  KELEnvGuard(const char* iName, const char* iValue);
  ~KELEnvGuard();
  KELEnvGuard(const KELEnvGuard&) = delete;
  KELEnvGuard& operator=(const KELEnvGuard&) = delete;

 private:
  std::string _Name;
  // Copied: the environment's own text changes with the variable.
  std::optional<std::string> _Previous;
};
