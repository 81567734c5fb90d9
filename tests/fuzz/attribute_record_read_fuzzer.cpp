// Reads arbitrary bytes as one attribute record or attribute reference
// record of the object layer at a stream version: the first byte picks the
// record kind (colour, texture; colour, texture or image reference) and the
// version (1 to 9), the rest is the record. The container has read a
// colour, an image and a texture reference before (positions 1, 2, 3), for
// the record to name. Damage must fail the read, never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "KELPYLStream.h"
#include "KELZEBAttrRef.h"
#include "KELZEBAttribute.h"
#include "KELZEBAttributeType.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBSysStream.h"

namespace {
constexpr int KELKinds = 5;
constexpr int KELVersions = 9;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  if (iSize == 0) return 0;
  KELZEBGeoSessionScaleGuard scale;
  const int kind = iData[0] % KELKinds;
  const int version = 1 + (iData[0] / KELKinds) % KELVersions;
  const std::vector<unsigned char> bytes(iData + 1, iData + iSize);
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  KELZEBBody* owner = KELZEBBody::Create(container);
  if (!container || !owner) std::abort();
  container->AddSystem(owner, 0);
  owner->Release();
  for (KELZEBAttributeType type : {ZEBColorAttributeType, ZEBImageAttributeType, ZEBTextureAttributeType}) {
    KELZEBAttrRef* read = container->CreateAttrRefFromType(type);
    if (!read) std::abort();
    container->AddAttributeRef(read);
    container->AddAttributeRefReadInUnstream(read);
    read->Release();
  }
  {
    KELPYLStream in(bytes.data(), bytes.size());
    KELZEBSysStream stream(&in);
    stream.SetVersionNumber(version);
    stream.SetContainer(container);
    if (kind < 2) {
      KELZEBAttribute* attribute =
          owner->GetOrCreateAttribute(kind == 0 ? ZEBColorAttributeType : ZEBTextureAttributeType);
      if (!attribute) std::abort();
      attribute->Unstream(&stream, container);
    } else {
      const KELZEBAttributeType types[] = {ZEBColorAttributeType, ZEBTextureAttributeType, ZEBImageAttributeType};
      KELZEBAttrRef* reference = container->CreateAttrRefFromType(types[kind - 2]);
      if (!reference) std::abort();
      reference->Unstream(&stream, container);
      reference->Release();
    }
  }
  container->Release();
  return 0;
}
