// Reads arbitrary bytes as a bare modeller object block, once into a new
// factory and once into a target factory that already holds an object. A
// damaged block must fail the stream, hand out nothing and leave the target
// factory as it was; a block read back whole must write again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "KELFuzzBlock.h"
#include "KELGeoFactory.h"
#include "KELPYLStream.h"
#include "KELPoint.h"
#include "KELTolerance.h"

namespace {
void ReadOnce(const std::vector<unsigned char>& iBytes, KELGeoFactory* iTarget) {
  const unsigned int count = KELFuzzRootCount(iBytes);
  const int before = iTarget ? iTarget->GetNbObjects() : 0;
  std::vector<KELIPYLObject*> read(count + 1, nullptr);
  KELPYLStream in(iBytes.data(), iBytes.size());
  if (iTarget) in.SetFactory(iTarget);
  const HRESULT hr = in.ReadGeometryWz2(read.data(), count, nullptr);
  if (FAILED(hr) != in.IsFailed()) std::abort();
  if (FAILED(hr)) {
    for (KELIPYLObject* object : read)
      if (object) std::abort();
    if (iTarget ? in.GetFactory() != iTarget || iTarget->GetNbObjects() != before : in.GetFactory() != nullptr)
      std::abort();
    return;
  }
  for (unsigned int i = 0; i < count; ++i)
    if (!read[i] || read[i]->GetFactory() != in.GetFactory()) std::abort();
  // What was read writes again (its kinds and parts are those the block
  // holds).
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  if (FAILED(out.WriteGeometryWz2(read.data(), count, "again", KELPYLGeometryVersion))) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  const std::vector<unsigned char> bytes(iData, iData + iSize);
  ReadOnce(bytes, nullptr);
  KELGeoFactory* target = KELGeoFactory::CreateRoot(KELToleranceDefaultCategory);
  if (!target || !target->CreatePoint(1.0, 2.0, 3.0)) std::abort();
  ReadOnce(bytes, target);
  target->Release();
  return 0;
}
