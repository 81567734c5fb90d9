// Run-time loading of entry points of libraries that are not linked, looked
// up by library and entry name. Static service; the libraries it opens stay
// loaded for the process so that the addresses it gave stay valid.
#pragma once

// What to load: a plain library name (no path, no extension: "KELZEBInterop"
// is the file libKELZEBInterop.so, looked for next to the platform's
// libraries and nowhere else), the entry's symbol name, and
// a reserved field (0).
struct KELPYLDynamicEntry {
  const char* LibraryName;
  const char* EntryName;
  int Reserved;
};

class KELPYLDynamic {
 public:
  // The entry's address; null when the library or the entry is missing, or
  // when a name is not a plain name (a path, "..", empty, odd characters):
  // only the file the name stands for may ever be opened.
  static void* Load(const KELPYLDynamicEntry& iEntry);
};
