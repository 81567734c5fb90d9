// Loads arbitrary bytes as the input record of a replayed boundary offset,
// at the record version the loader reads: damage must give no operator or
// one that holds only live objects, never a crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "KELPYLStream.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoOffset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  KELZEBGeoSessionScaleGuard scale;
  const std::vector<unsigned char> bytes(iData, iData + iSize);
  KELPYLStream in(bytes.data(), bytes.size());
  std::unique_ptr<KELZEBGeoOffset> offset(KELLoadKELZEBGeoOffset(in, 0, 1));
  return 0;
}
