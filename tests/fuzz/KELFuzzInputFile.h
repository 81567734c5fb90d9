// Readers that take a path read the fuzz input from a file: one file per
// process, in a folder of its own that goes at exit.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace KELFuzzDetail {
inline std::string& Folder() {
  static std::string folder;
  return folder;
}
inline void RemoveFolder() { rmdir(Folder().c_str()); }
}  // namespace KELFuzzDetail

// Writes the input to the process's file of that name (made once) and
// answers its path; the caller removes the file after the read.
inline const std::string& KELFuzzWriteInput(const char* iName, const uint8_t* iData, size_t iSize) {
  static const std::string path = [iName] {
    char folder[] = "/tmp/kel-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    KELFuzzDetail::Folder() = folder;
    std::atexit(KELFuzzDetail::RemoveFolder);
    return std::string(folder) + "/" + iName;
  }();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file || (iSize > 0 && std::fwrite(iData, 1, iSize, file) != iSize) || std::fclose(file) != 0) std::abort();
  return path;
}
