/*
 * Reads an environment variable, answering null for a null name without calling std::getenv.
 */
#include "KELEnv.h"

#include <cstdlib>

const char* KELGetEnv(const char* iName) { return iName ? std::getenv(iName) : nullptr; }
