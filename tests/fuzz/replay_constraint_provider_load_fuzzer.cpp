// Loads arbitrary bytes as the input record of a constraint provider (the
// container and the top data): damage must give no operator or one on a
// sound container, never a crash, hang or leak. A provider read back runs:
// it must propose nothing without a selection.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "KELPYLStream.h"
#include "KELZEBGeoConstraintProvider.h"
#include "KELZEBGeoContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  KELZEBGeoSessionScaleGuard scale;
  const std::vector<unsigned char> bytes(iData, iData + iSize);
  KELPYLStream in(bytes.data(), bytes.size());
  std::unique_ptr<KELZEBGeoConstraintProvider> provider(KELLoadKELZEBGeoConstraintProvider(in, 0, 1));
  if (provider && (provider->RunSafe() != S_OK || provider->GetNbProposedConstraints() != 0)) __builtin_trap();
  return 0;
}
