// Reads arbitrary bytes as a model file and inserts what was read into
// another model: a refused insertion must leave the target as it was (its
// systems and what its factory holds).
#include <cstdlib>

#include "KELFuzzModelFile.h"
#include "KELGeoFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  if (KELFuzzTooLong(iSize)) return 0;
  KELZEBGeoSessionScaleGuard scale;
  KELZEBGeoContainer* source = nullptr;
  if (!KELFuzzReadModel(iData, iSize, source, nullptr)) return 0;
  KELZEBGeoContainer* target = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!target || !target->GetGeoFactory()) std::abort();
  const int objects = target->GetGeoFactory()->GetNbObjects();
  const bool inserted = KELZEBStreamUtilities::Insert(target, source, nullptr);
  if (inserted ? target->GetNbSystems() != 1
               : target->GetNbSystems() != 0 || target->GetGeoFactory()->GetNbObjects() != objects)
    std::abort();
  target->Release();
  source->Release();
  return 0;
}
