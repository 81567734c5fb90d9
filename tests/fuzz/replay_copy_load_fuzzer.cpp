// Loads arbitrary bytes as the input record of a replayed copy at both
// record versions: damage must give no operator or one that holds only
// live objects, never a crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "KELPYLStream.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  KELZEBGeoSessionScaleGuard scale;
  const std::vector<unsigned char> bytes(iData, iData + iSize);
  for (short version : {1, 2}) {
    KELPYLStream in(bytes.data(), bytes.size());
    std::unique_ptr<KELZEBGeoCopy> copy(KELLoadKELZEBGeoCopy(in, 0, version));
    if (!copy) continue;
    // Every object the record named is one the operator can reach.
    const KELListPtrKELZEBObject& objects = copy->GetCopyExt()->GetObjectList();
    for (int i = 1; i <= objects.Size(); ++i)
      if (objects[i]->GetType() == ZEBNoType) return 0;
    if (KELZEBComponent* host = copy->GetCopyExt()->GetHostComponent()) (void)host->GetTag();
  }
  return 0;
}
