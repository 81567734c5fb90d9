// Loads arbitrary bytes as the input record of a replayed loop point
// projection: damage must give no operator or one that holds only live
// objects, never a crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "KELPYLStream.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoLoopPointProjection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  KELZEBGeoSessionScaleGuard scale;
  const std::vector<unsigned char> bytes(iData, iData + iSize);
  KELPYLStream in(bytes.data(), bytes.size());
  std::unique_ptr<KELZEBGeoLoopPointProjection> projection(KELLoadKELZEBGeoLoopPointProjection(in, 0, 1));
  return 0;
}
