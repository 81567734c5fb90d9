// Reads arbitrary bytes as a model file through a memory area: a damaged
// file must answer false and hand back no container, never crash, hang or
// leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "KELZEBGeoContainer.h"
#include "KELZEBStreamArea.h"
#include "KELZEBStreamUtilities.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  if (iSize > 0xFFFFFFFFu) return 0;
  KELZEBGeoSessionScaleGuard scale;
  // An exact-size copy keeps a read past the end inside ASan's redzone; one
  // byte more so that an empty input still has a block.
  std::vector<unsigned char> bytes(iData, iData + iSize);
  bytes.push_back(0);
  KELZEBStreamArea area(bytes.data(), static_cast<unsigned int>(iSize));
  KELZEBGeoContainer* container = nullptr;
  const bool read = KELZEBStreamUtilities::UnStream(container, &area, nullptr, false);
  // False with a container, or true without one, is a finding.
  if (read != (container != nullptr)) std::abort();
  if (container) container->Release();
  return 0;
}
