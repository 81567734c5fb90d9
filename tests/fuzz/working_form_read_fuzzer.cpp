// Reads arbitrary bytes as a working form of a product structure, through
// the library loaded by name: damage must answer false and leave the
// product structure as it was (no root reference made, nothing listed, no
// system handed out), never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "KELFuzzInputFile.h"
#include "KELUnicodeString.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBStreamUtilities.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  KELZEBGeoSessionScaleGuard scale;
  const std::string& path = KELFuzzWriteInput("input.Tabry", iData, iSize);
  KELZEBPSContainer* ps = KELZEBPSContainer::CreateContainer(nullptr);
  if (!ps) std::abort();
  KELZEBSystem* system = nullptr;
  KEL3DRep* rep = nullptr;
  const bool read = KELZEBStreamUtilities::OpenTabryFile(KELUnicodeString(path.c_str()), ps, system, rep, nullptr,
                                                         nullptr, nullptr);
  if (!read && (system || ps->GetRootReference() || ps->GetNbSystems() != 0)) std::abort();
  ps->Release();
  std::remove(path.c_str());
  return 0;
}
