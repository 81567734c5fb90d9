// Reading of the process environment. The returned text belongs to the
// environment and stays valid until the variable changes.
#pragma once

// Value of the variable; null when it is not set (or the name is null).
const char* KELGetEnv(const char* iName);
