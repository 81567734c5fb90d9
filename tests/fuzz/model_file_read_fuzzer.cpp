// Reads arbitrary bytes as a model file through a memory area: a damaged
// file must answer false and hand back no container, never crash, hang or
// leak.
#include <cstdlib>

#include "KELFuzzModelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  if (KELFuzzTooLong(iSize)) return 0;
  KELZEBGeoSessionScaleGuard scale;
  KELZEBGeoContainer* container = nullptr;
  const bool read = KELFuzzReadModel(iData, iSize, container, nullptr);
  // False with a container, or true without one, is a finding.
  if (read != (container != nullptr)) std::abort();
  if (container) container->Release();
  return 0;
}
