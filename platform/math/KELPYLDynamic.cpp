#include "KELPYLDynamic.h"

#include <dlfcn.h>

#include <cctype>
#include <cstring>
#include <string>

namespace {
// Longest name accepted; the loader's own limits are far above.
constexpr size_t MaxNameLength = 200;

// Letters, digits and _ . + - only, no leading dot: never a path.
bool IsPlainLibraryName(const char* iName) {
  if (!iName || !*iName || *iName == '.' || std::strlen(iName) > MaxNameLength) return false;
  for (const char* c = iName; *c; ++c) {
    const unsigned char ch = static_cast<unsigned char>(*c);
    if (!std::isalnum(ch) && ch != '_' && ch != '.' && ch != '+' && ch != '-') return false;
  }
  return std::strstr(iName, "..") == nullptr;
}

bool IsSymbolName(const char* iName) {
  if (!iName || !*iName || std::strlen(iName) > MaxNameLength) return false;
  for (const char* c = iName; *c; ++c) {
    const unsigned char ch = static_cast<unsigned char>(*c);
    if (!std::isalnum(ch) && ch != '_') return false;
  }
  return true;
}
// The platform's libraries sit side by side: only the directory of this one
// is trusted (a bare name would let the loader's search path, which the
// environment can change, pick the file).
std::string OwnDirectory() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&KELPYLDynamic::Load), &info) || !info.dli_fname) return std::string();
  const std::string self = info.dli_fname;
  const size_t slash = self.rfind('/');
  return slash == std::string::npos ? std::string() : self.substr(0, slash);
}
}  // namespace

void* KELPYLDynamic::Load(const KELPYLDynamicEntry& iEntry) {
  if (!IsPlainLibraryName(iEntry.LibraryName) || !IsSymbolName(iEntry.EntryName)) return nullptr;
  const std::string file = std::string("lib") + iEntry.LibraryName + ".so";
  // Never closed: callers keep the addresses for the whole process.
  void* library = nullptr;
  const std::string here = OwnDirectory();
  if (!here.empty()) library = dlopen((here + "/" + file).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  dlerror();
  return dlsym(library, iEntry.EntryName);
}
