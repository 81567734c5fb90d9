// Loads arbitrary bytes as the input record of an edit in place (the
// container and the topological data): damage must give no operator or one
// without container, never a crash, hang or leak. What is rebuilt has
// neither container nor path: its run must change nothing and answer
// failure.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "KELPYLStream.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoEditInPlace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  KELZEBGeoSessionScaleGuard scale;
  const std::vector<unsigned char> bytes(iData, iData + iSize);
  KELPYLStream in(bytes.data(), bytes.size());
  std::unique_ptr<KELZEBGeoEditInPlace> edit(KELLoadKELZEBGeoEditInPlace(in, 0, 1));
  if (edit && (edit->GetEditInPlaceExt()->GetZEBGeoContainer() || edit->RunSafe() == S_OK)) __builtin_trap();
  return 0;
}
