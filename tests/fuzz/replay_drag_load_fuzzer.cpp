// Loads arbitrary bytes as the input record of a replayed drag: from memory
// at every record version (1 to 9), then as a record file beside the
// working form of a small product structure at versions 6 and 9 (a root
// whose model holds a unit box, and an instance "A" of an empty part placed
// in it). Damage must give no operator or one that holds only live objects,
// never a crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "KELFuzzInputFile.h"
#include "KELGeoFactory.h"
#include "../support/KELModellerFixtures.cpp"
#include "KELPYLStream.h"
#include "KELUnicodeString.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDrag.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBInstance.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBStreamUtilities.h"

extern "C" KELZEBGeoDrag* KELLoadKELZEBGeoDrag(KELPYLStream& ioStream, short, short iVersion);

namespace {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
void KELWriteForm(const KELUnicodeString& iRecord) {
  KELZEBPSContainer* ps = nullptr;
  KELZEBReference* root = nullptr;
  KELZEBGeoContainer* container = nullptr;
  KELZEBSession* session = KELZEBGeoUtilities::CreateSession(&ps, &root, &container);
  if (!session) std::abort();
  KELZEBGeoUtilities::CreateZEBBody(container, KELFixtures::MakeUnitBox(container->GetImplicitGeoFactory()), nullptr,
                                    nullptr, nullptr);
  KELZEBReference* part = KELZEBReference::Create(ps);
  KELZEBInstance* instance = KELZEBInstance::Create(ps, part, root);
  instance->SetName("A");
  if (!KELZEBStreamUtilities::SaveTabryFile(iRecord, nullptr, ps, nullptr, nullptr, nullptr, nullptr)) std::abort();
  instance->Release();
  part->Release();
  session->Release();
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  KELZEBGeoSessionScaleGuard scale;
  const std::vector<unsigned char> bytes(iData, iData + iSize);
  for (short version = 1; version <= 9; ++version) {
    KELPYLStream in(bytes.data(), bytes.size());
    std::unique_ptr<KELZEBGeoDrag> drag(KELLoadKELZEBGeoDrag(in, 0, version));
  }
  const std::string& path = KELFuzzWriteInput("input.rec", iData, iSize);
  const KELUnicodeString record(path.c_str());
  KELWriteForm(record);
  for (short version : {short(6), short(9)}) {
    KELPYLStream in(path.c_str(), KELPYLStreamRead);
    std::unique_ptr<KELZEBGeoDrag> drag(KELLoadKELZEBGeoDrag(in, 0, version));
  }
  std::remove(path.c_str());
  std::remove(KELZEBStreamUtilities::GetTabryPath(record, nullptr).ConvertToChar().c_str());
  return 0;
}
