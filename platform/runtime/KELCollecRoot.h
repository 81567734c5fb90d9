// Empty base of the runtime's collections; carries only the memory-handling
// mode that their RemoveAll takes.
#pragma once

class KELCollecRoot {
 public:
  virtual ~KELCollecRoot() = default;
};

namespace KELCollec {
// 0 keeps the storage, 1 frees it.
enum MemoryHandling { KeepAllocation = 0, ReleaseAllocation = 1 };
}  // namespace KELCollec
