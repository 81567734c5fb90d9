// File paths of the runtime: split into directory and file name, and join.
// KELMakePath's result belongs to the caller, who frees it with delete[].
#pragma once

#include <cstddef>
#include <string>

// Directory (without the last separator; "/" for the root) and file name.
// A path without separator has an empty directory.
void KELSplitPath(const std::string& iPath, std::string& oDir, std::string& oName);
// Into the caller's buffers of the given sizes; false (and empty outputs)
// when a buffer is too small or an argument is null.
bool KELSplitPath(const char* iPath, char* oDir, size_t iDirSize, char* oName,
                  size_t iNameSize);

// Directory and name joined by one separator; a null or empty directory gives
// the name alone. New string of new[].
char* KELMakePath(const char* iDir, const char* iName);
