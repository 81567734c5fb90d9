// Loads arbitrary bytes as the input record of a replayed extrusion: from
// memory at version 1 (a container in the record), then as a record file
// beside the working form of a small product structure at versions 2 to 4,
// and runs what was rebuilt. Damage must give no operator or one that holds
// only live objects, never a crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "KELFnbSessionUndo.h"
#include "KELFuzzExtrudeForm.h"
#include "KELFuzzInputFile.h"
#include "KELPYLStream.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoExtrude.h"
#include "KELZEBSysUndoRedoFnb.h"

namespace {
void KELWriteForm(const KELUnicodeString& iRecord) {
  KELExtrudeForm form = KELMakeExtrudeForm();
  if (!KELZEBStreamUtilities::SaveTabryFile(iRecord, nullptr, form.PS, nullptr, nullptr, nullptr, nullptr))
    std::abort();
  form.Session->Release();
}

// A loaded operator runs its four runs, under the session undo its later
// runs take the earlier ones back with.
void KELRun(KELZEBGeoExtrude* iExtrude) {
  if (!iExtrude) return;
  KELFnbSessionUndo::Start();
  iExtrude->RunSafe();
  KELZEBSysUndoRedoFnb::Deactivate();
  KELFnbSessionUndo::Stop();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  KELZEBGeoSessionScaleGuard scale;
  const std::vector<unsigned char> bytes(iData, iData + iSize);
  {
    KELPYLStream in(bytes.data(), bytes.size());
    std::unique_ptr<KELZEBGeoExtrude> loaded(KELLoadKELZEBGeoExtrude(in, 0, 1));
    KELRun(loaded.get());
  }
  const std::string& path = KELFuzzWriteInput("input.rec", iData, iSize);
  const KELUnicodeString record(path.c_str());
  KELWriteForm(record);
  for (short version : {short(2), short(3), short(4)}) {
    KELPYLStream in(path.c_str(), KELPYLStreamRead);
    std::unique_ptr<KELZEBGeoExtrude> loaded(KELLoadKELZEBGeoExtrude(in, 0, version));
    KELRun(loaded.get());
  }
  std::remove(path.c_str());
  std::remove(KELZEBStreamUtilities::GetTabryPath(record, nullptr).ConvertToChar().c_str());
  return 0;
}
