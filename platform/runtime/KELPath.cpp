/*
 * Splits paths at the last '/' and joins them with one; the buffer version runs the string
 * version, then copies out both parts or neither.
 */
#include "KELPath.h"

#include <cstring>

namespace {
constexpr char KELPathSeparator = '/';

void Clear(char* oBuffer, size_t iSize) {
  if (oBuffer && iSize > 0) oBuffer[0] = '\0';
}

bool CopyInto(const std::string& iText, char* oBuffer, size_t iSize) {
  // The terminator needs room too: "abc" fits in 4 bytes, not in 3.
  if (iText.size() >= iSize) return false;
  std::memcpy(oBuffer, iText.c_str(), iText.size() + 1);
  return true;
}
}  // namespace

void KELSplitPath(const std::string& iPath, std::string& oDir, std::string& oName) {
  const size_t last = iPath.rfind(KELPathSeparator);
  if (last == std::string::npos) {
    oDir.clear();
    oName = iPath;
    return;
  }
  // "/a/b" gives "/a" and "b"; "/a" gives "/" and "a"; "a/" gives "a" and an empty name.
  oDir = last == 0 ? std::string(1, KELPathSeparator) : iPath.substr(0, last);
  oName = iPath.substr(last + 1);
}

bool KELSplitPath(const char* iPath, char* oDir, size_t iDirSize, char* oName,
                  size_t iNameSize) {
  Clear(oDir, iDirSize);
  Clear(oName, iNameSize);
  if (!iPath || !oDir || !oName) return false;
  std::string dir, name;
  KELSplitPath(std::string(iPath), dir, name);
  if (!CopyInto(dir, oDir, iDirSize) || !CopyInto(name, oName, iNameSize)) {
    // The directory may already be copied when the name does not fit, so both are emptied.
    Clear(oDir, iDirSize);
    Clear(oName, iNameSize);
    return false;
  }
  return true;
}

char* KELMakePath(const char* iDir, const char* iName) {
  std::string path = iDir ? iDir : "";
  if (!path.empty() && path.back() != KELPathSeparator) path += KELPathSeparator;
  path += iName ? iName : "";
  char* result = new char[path.size() + 1];
  std::memcpy(result, path.c_str(), path.size() + 1);
  return result;
}
