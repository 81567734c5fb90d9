// Reads arbitrary bytes as a container stream and as a model file in memory
// with the scan of old streams for free vertices on (it deletes them while
// reading): a damaged stream fails cleanly, the target as it was; one read
// as good is a model the scan can list again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "KELFuzzModelFile.h"
#include "KELPYLStream.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeoUtilities.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  if (KELFuzzTooLong(iSize)) return 0;
  KELZEBGeoSessionScaleGuard scale;
  const std::vector<unsigned char> bytes(iData, iData + iSize);
  KELZEBGeoContainer* target = KELZEBGeoContainer::CreateContainer(nullptr, nullptr);
  if (!target) std::abort();
  {
    KELPYLStream in(bytes.data(), bytes.size());
    KELZEBGeoStream stream(&in);
    const HRESULT result = target->UnStream(&stream, 0, 1);
    if (FAILED(result) != stream.IsFailed()) std::abort();
    if (FAILED(result) && (target->GetNbSystems() != 0 || target->IsUnStreamed())) std::abort();
    KELListPtrKELZEBGeometry free;
    if (SUCCEEDED(result) && KELZEBGeoUtilities::ScanIsolatedVertices(target, &free) != S_OK) std::abort();
  }
  target->Release();
  KELZEBGeoContainer* read = nullptr;
  std::vector<unsigned char> model(iData, iData + iSize);
  model.push_back(0);
  KELZEBStreamArea area(model.data(), static_cast<unsigned int>(iSize));
  if (KELZEBStreamUtilities::UnStream(read, &area, nullptr, true) != (read != nullptr)) std::abort();
  if (read) read->Release();
  return 0;
}
