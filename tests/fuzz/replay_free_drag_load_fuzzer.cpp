// Loads arbitrary bytes as the input record of a replayed free drag, read
// as each record version: damage must give no operator or one that holds
// only live objects, never a crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "KELPYLStream.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoFreeDrag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  KELZEBGeoSessionScaleGuard scale;
  const std::vector<unsigned char> bytes(iData, iData + iSize);
  for (short version = 1; version <= 3; ++version) {
    KELPYLStream in(bytes.data(), bytes.size());
    std::unique_ptr<KELZEBGeoFreeDrag> drag(KELLoadKELZEBGeoFreeDrag(in, 0, version));
  }
  return 0;
}
