// Loads arbitrary bytes as the input record of a replayed rectangle creation, at
// every record version its loader reads: damage must give no operator or
// one that holds only live objects, never a crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "KELPYLStream.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateRectangle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  KELZEBGeoSessionScaleGuard scale;
  const std::vector<unsigned char> bytes(iData, iData + iSize);
  for (short version : {short(1), short(2)}) {
    KELPYLStream in(bytes.data(), bytes.size());
    std::unique_ptr<KELZEBGeoCreateRectangle> loaded(KELLoadKELZEBGeoCreateRectangle(in, 0, version));
  }
  return 0;
}
