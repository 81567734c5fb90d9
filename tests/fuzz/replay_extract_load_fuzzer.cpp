// Loads arbitrary bytes as the input record of a replayed extraction:
// damage must give no operator or one that holds only live objects, never a
// crash, hang or leak. A loaded operator is run, so that what it holds is
// used, and its data released.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoExtract.h"
#include "KELZEBGeoExtractData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  KELZEBGeoSessionScaleGuard scale;
  KELPYLOutputCapture quiet;
  const std::vector<unsigned char> bytes(iData, iData + iSize);
  KELPYLStream in(bytes.data(), bytes.size());
  std::unique_ptr<KELZEBGeoExtract> extract(KELLoadKELZEBGeoExtract(in, 0, 1));
  if (extract && extract->RunSafe() == S_OK) KELZEBGeoExtractData::Release(extract->GetExtractData());
  return 0;
}
