// Loads arbitrary bytes as the input record of a replayed delete: from
// memory at both record versions of a delete on a container, then as a
// record file beside the working form of a small product structure (version
// 102: a root with an empty model and an instance "A" of a part placed in
// it). Damage must give no operator or one that holds only live objects,
// never a crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "KELFuzzInputFile.h"
#include "KELPYLStream.h"
#include "KELUnicodeString.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBInstance.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBStreamUtilities.h"

namespace {
// g++ 12 at -O2 and above takes the inlined copy of a one-character
// literal into a string for an overlapping copy: a false -Wrestrict.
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
  for (short version : {short(1), short(2)}) {
    KELPYLStream in(bytes.data(), bytes.size());
    std::unique_ptr<KELZEBGeoDelete> remover(KELLoadKELZEBGeoDelete(in, 0, version));
  }
  const std::string& path = KELFuzzWriteInput("input.rec", iData, iSize);
  const KELUnicodeString record(path.c_str());
  KELWriteForm(record);
  {
    KELPYLStream in(path.c_str(), KELPYLStreamRead);
    std::unique_ptr<KELZEBGeoDelete> remover(KELLoadKELZEBGeoDelete(in, 0, 102));
  }
  std::remove(path.c_str());
  std::remove(KELZEBStreamUtilities::GetTabryPath(record, nullptr).ConvertToChar().c_str());
  return 0;
}
