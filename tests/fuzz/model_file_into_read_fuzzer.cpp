// Reads arbitrary bytes as a model file into the caller's empty container,
// which has its own factory: a damaged file must answer false and leave the
// container as it was given (empty, its factory and what the factory holds).
#include <cstdlib>

#include "KELFuzzModelFile.h"
#include "KELGeoFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  if (KELFuzzTooLong(iSize)) return 0;
  KELZEBGeoSessionScaleGuard scale;
  KELZEBGeoContainer* target = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!target || !target->GetGeoFactory()) std::abort();
  KELGeoFactory* factory = target->GetGeoFactory();
  factory->AddRef();
  const int objects = factory->GetNbObjects();
  KELZEBGeoContainer* given = target;
  const bool read = KELFuzzReadModel(iData, iSize, given, nullptr);
  if (given != target) std::abort();
  if (!read && (target->GetNbSystems() != 0 || target->GetGeoFactory() != factory ||
                factory->GetNbObjects() != objects))
    std::abort();
  factory->Release();
  target->Release();
  return 0;
}
