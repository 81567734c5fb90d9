// Reads arbitrary bytes as a labelled binary stream, each record with the
// reader its kind byte names (any label), until the stream fails or ends: a
// damaged record must fail the stream and give zero values, never crash,
// hang, leak or allocate what the bytes cannot hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <string>

#include "KELFuzzRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  // An exact-size copy keeps a read past the end inside ASan's redzone.
  const std::vector<unsigned char> bytes(iData, iData + iSize);
  KELMathStream stream(new KELMathStreamImpl(bytes.data(), bytes.size()));
  while (!stream.IsFailed() && stream.GetImpl()->GetRemaining() > 0) {
    const uint64_t before = stream.GetImpl()->Tell();
    std::string values;
    if (!KELFuzzReadRecord(stream, bytes, stream.GetImpl()->Tell(), values)) break;
    // A good record moves the stream on.
    if (!stream.IsFailed() && stream.GetImpl()->Tell() <= before) std::abort();
  }
  // A failed stream gives zero values.
  double value = 1.0;
  if (stream.IsFailed() && (stream.ReadDouble(value) || value != 0.0)) std::abort();
  return 0;
}
