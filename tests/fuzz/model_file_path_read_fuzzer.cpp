// Reads arbitrary bytes as a model file on disk through the readers that
// take a path: the read into a new container, the open with the scan of old
// streams for free vertices, and the insertion into another model. A
// damaged file answers false and hands back nothing; a refused insertion
// leaves its target as it was.
#include <cstdio>
#include <cstdlib>

#include "KELFuzzInputFile.h"
#include "KELGeoFactory.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBStreamUtilities.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  KELZEBGeoSessionScaleGuard scale;
  const std::string& path = KELFuzzWriteInput("input.kel", iData, iSize);
  for (bool scan : {false, true}) {
    KELZEBGeoContainer* read = nullptr;
    const bool ok = scan ? KELZEBStreamUtilities::Open(read, path.c_str(), true)
                         : KELZEBStreamUtilities::ReadZEBFile(read, path.c_str(), nullptr, false);
    if (ok != (read != nullptr)) std::abort();
    if (read) read->Release();
  }
  KELZEBGeoContainer* target = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!target || !target->GetGeoFactory()) std::abort();
  const int objects = target->GetGeoFactory()->GetNbObjects();
  const bool inserted = KELZEBStreamUtilities::Insert(target, path.c_str(), nullptr);
  if (inserted ? target->GetNbSystems() != 1
               : target->GetNbSystems() != 0 || target->GetGeoFactory()->GetNbObjects() != objects)
    std::abort();
  target->Release();
  std::remove(path.c_str());
  return 0;
}
