// Reads arbitrary bytes as a compound file: every storage and stream it
// names is opened and read, and the model file stream of a saved model
// ("ZEBStorage"/"ZEBStream") is read as a model. Damage must be refused,
// never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "KELFuzzInputFile.h"
#include "KELPYLStream.h"
#include "KELStorage.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBStreamUtilities.h"

namespace {
// Storages nest no deeper than this here: the file format allows more, but
// it says nothing new.
constexpr int KELMaxDepth = 8;
// A stream is read in pieces of this size, up to this much.
constexpr uint64_t KELPiece = 1 << 16;
constexpr uint64_t KELMaxStream = 1 << 24;

// Child names are UTF-8; only plain ASCII ones are asked for here.
bool ToName(const std::string& iName, std::u16string& oName) {
  oName.clear();
  for (unsigned char c : iName) {
    if (c >= 0x80) return false;
    oName.push_back(c);
  }
  return true;
}

void ReadStream(KELStream* iStream, bool iModel) {
  KELStreamStat stat;
  iStream->Stat(stat, 1);
  std::vector<unsigned char> bytes;
  unsigned char piece[KELPiece];
  uint64_t read = 0;
  while (bytes.size() < KELMaxStream && SUCCEEDED(iStream->Read(piece, sizeof piece, &read)) && read > 0)
    bytes.insert(bytes.end(), piece, piece + read);
  if (!iModel) return;
  KELPYLStream model(bytes.data(), bytes.size());
  KELZEBGeoContainer* container = nullptr;
  if (KELZEBStreamUtilities::ReadZEBFile(container, &model, nullptr, false) != (container != nullptr)) std::abort();
  if (container) container->Release();
}

void Walk(KELStorage* iStorage, int iDepth, bool iModelStorage) {
  std::vector<std::string> names;
  if (FAILED(iStorage->GetChildNames(names))) return;
  for (const std::string& name : names) {
    std::u16string wide;
    if (!ToName(name, wide)) continue;
    KELStorage* storage = nullptr;
    if (iDepth < KELMaxDepth && SUCCEEDED(iStorage->OpenStorage(wide.c_str(), KELStorageRead, storage)) && storage) {
      Walk(storage, iDepth + 1, iDepth == 0 && name == "ZEBStorage");
      storage->Release();
      continue;
    }
    KELStream* stream = nullptr;
    if (SUCCEEDED(iStorage->OpenStream(wide.c_str(), KELStorageRead, stream)) && stream) {
      ReadStream(stream, iModelStorage && name == "ZEBStream");
      stream->Release();
    }
  }
}
}  // namespace

// The compound-file library drops the directory entry it refuses (a damaged
// file naming one entry twice) without freeing it; that leak is the
// library's, inside its open, not ours to mend. Only that open is excused;
// full stacks are needed to see it through glib, which has no frame pointers.
extern "C" const char* __lsan_default_suppressions() { return "leak:gsf_infile_msole_new\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  KELZEBGeoSessionScaleGuard scale;
  const std::string& path = KELFuzzWriteInput("input.shape", iData, iSize);
  KELStorage* root = nullptr;
  if (SUCCEEDED(KELStorage::OpenRootStg(path.c_str(), KELStorageRead, root, KELStorageShareExclusive)) && root) {
    Walk(root, 0, false);
    root->Release();
  } else if (root) {
    std::abort();
  }
  std::remove(path.c_str());
  return 0;
}
