// Reads arbitrary bytes as labelled records from a file in which they start
// just before a boundary of the file store's block (the first two bytes of
// the input say how far before), so that records cross the boundary and
// the block is refilled mid-record; each record must read from the file as
// from memory: the same value, the same position, the same failure.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "KELFuzzInputFile.h"
#include "KELFuzzRecords.h"

namespace {
// The file store reads a block of this many bytes at a time.
constexpr uint64_t KELFileBlock = uint64_t{1} << 18;
// How far before the boundary the input starts, at most.
constexpr uint64_t KELReach = uint64_t{1} << 12;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  // No bytes, no record (and a hole alone makes no file of its length).
  if (iSize == 0) return 0;
  const std::vector<unsigned char> bytes(iData, iData + iSize);
  const uint64_t before = iSize >= 2 ? (bytes[0] | (uint64_t{bytes[1]} << 8)) % KELReach + 1 : 1;
  const uint64_t padding = KELFileBlock - before;
  // The padding is a hole of the file: zeros that cost no writing.
  const std::string& path = KELFuzzWriteInput("input.records", nullptr, 0);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file || std::fseek(file, static_cast<long>(padding), SEEK_SET) != 0 ||
      (iSize > 0 && std::fwrite(iData, 1, iSize, file) != iSize) || std::fclose(file) != 0)
    std::abort();
  {
    KELMathStream memory(new KELMathStreamImpl(bytes.data(), bytes.size()));
    KELMathStream stored(new KELMathStreamImpl(path.c_str(), false));
    if (stored.IsFailed() || !stored.GetImpl()->SkipBytes(padding)) std::abort();
    while (!memory.IsFailed() && memory.GetImpl()->GetRemaining() > 0) {
      const uint64_t at = memory.GetImpl()->Tell();
      std::string fromMemory, fromFile;
      if (!KELFuzzReadRecord(memory, bytes, at, fromMemory)) break;
      KELFuzzReadRecord(stored, bytes, at, fromFile);
      if (fromFile != fromMemory || stored.IsFailed() != memory.IsFailed() ||
          (!memory.IsFailed() && stored.GetImpl()->Tell() != padding + memory.GetImpl()->Tell()))
        std::abort();
    }
  }
  std::remove(path.c_str());
  return 0;
}
