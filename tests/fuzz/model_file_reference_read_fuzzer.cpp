// Reads arbitrary bytes as a model file onto a product-structure reference,
// which dissolves the components read: a damaged file must answer false and
// leave the reference without a data container.
#include <cstdlib>

#include "KELFuzzModelFile.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  if (KELFuzzTooLong(iSize)) return 0;
  KELZEBGeoSessionScaleGuard scale;
  KELZEBPSContainer* ps = KELZEBPSContainer::CreateContainer(nullptr);
  KELZEBReference* reference = KELZEBReference::Create(ps);
  if (!ps || !reference) std::abort();
  KELZEBGeoContainer* container = nullptr;
  const bool read = KELFuzzReadModel(iData, iSize, container, reference);
  if (read != (container != nullptr)) std::abort();
  if (reference->GetDataContainer() != container) std::abort();
  reference->Release();
  ps->Release();
  return 0;
}
