// Loads arbitrary bytes as the input record of an isolation: from memory (no
// file name: no operator), then as a record file beside the working form of
// a small product structure, and runs what was rebuilt. Damage must give no
// operator or one that holds only live objects, never a crash, hang or
// leak.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "KELFuzzInputFile.h"
#include "KELFuzzStructureForm.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELZEBGeoIsolate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  KELZEBGeoSessionScaleGuard scale;
  const std::vector<unsigned char> bytes(iData, iData + iSize);
  {
    KELPYLStream in(bytes.data(), bytes.size());
    std::unique_ptr<KELZEBGeoIsolate> loaded(KELLoadKELZEBGeoIsolate(in, 0, 1));
    if (loaded) std::abort();
  }
  const std::string& path = KELFuzzWriteInput("input.rec", iData, iSize);
  const KELUnicodeString record(path.c_str());
  KELWriteFuzzStructureForm(record);
  {
    KELPYLStream in(path.c_str(), KELPYLStreamRead);
    std::unique_ptr<KELZEBGeoIsolate> loaded(KELLoadKELZEBGeoIsolate(in, 0, 1));
    if (loaded) loaded->RunSafe();
  }
  std::remove(path.c_str());
  std::remove(KELZEBStreamUtilities::GetTabryPath(record, nullptr).ConvertToChar().c_str());
  return 0;
}
