// Loads arbitrary bytes as the input record of a replayed mesh creation and
// runs what was rebuilt: damage must give no operator or one that holds only
// live objects, never a crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "KELPYLStream.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateGeoMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  KELZEBGeoSessionScaleGuard scale;
  const std::vector<unsigned char> bytes(iData, iData + iSize);
  KELPYLStream in(bytes.data(), bytes.size());
  std::unique_ptr<KELZEBGeoCreateGeoMesh> creation(KELLoadKELZEBGeoCreateGeoMesh(in, 0, 1));
  if (creation) creation->RunSafe();
  return 0;
}
