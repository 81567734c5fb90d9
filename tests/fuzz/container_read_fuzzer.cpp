// Reads arbitrary bytes as a container stream: a damaged stream must fail
// cleanly (E_FAIL, target left empty), never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "KELZEBGeoContainer.h"
#include "KELZEBGeoStream.h"
#include "KELZEBStreamArea.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  // The area takes a 32-bit length; larger inputs say nothing new.
  if (iSize > 0xFFFFFFFFu) return 0;
  // Every input starts from an unset session scale, so that a run replays.
  KELZEBGeoSessionScaleGuard scale;
  // The area wants a writable block; an exact-size copy keeps a read past
  // the end inside ASan's redzone.
  std::vector<unsigned char> bytes(iData, iData + iSize);
  KELZEBGeoContainer* target = KELZEBGeoContainer::CreateContainer(nullptr, nullptr);
  if (!target) std::abort();
  {
    KELZEBStreamArea area(bytes.data(), static_cast<unsigned int>(bytes.size()));
    KELZEBGeoStream stream(area.GetStream());
    const HRESULT result = target->UnStream(&stream, 0, 0);
    // A failure the stream does not know of, or the reverse, is a finding.
    if (FAILED(result) != stream.IsFailed()) std::abort();
    // A failed read leaves the target as it was made.
    if (FAILED(result) &&
        (target->GetNbSystems() != 0 || target->GetGeoFactory() != nullptr || target->IsUnStreamed()))
      std::abort();
  }
  target->Release();
  return 0;
}
