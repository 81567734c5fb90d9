/*
 * Saves a container in two formats in a fresh temporary directory, reads each back and compares it
 * with the original. The compound file takes a detour: ReadCompoundStream unpacks the inner model
 * stream into memory, and the model is read from those bytes. Each format is tried whatever became
 * of the other, and the failures are counted. The containers read back are released here, while
 * the one passed in stays with the caller.
 */
#include "kel_example_files.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "KELPYLStream.h"
#include "KELStorage.h"
#include "KELZEBGeoCompare.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBStreamUtilities.h"

namespace {
// The model file inside a compound file's "ZEBStorage"/"ZEBStream".
std::vector<unsigned char> ReadCompoundStream(const std::string& iPath) {
  std::vector<unsigned char> bytes;
  KELStorage* root = nullptr;
  if (FAILED(KELStorage::OpenRootStg(iPath.c_str(), KELStorageRead, root, KELStorageShareExclusive))) return bytes;
  KELStorage* storage = nullptr;
  KELStream* stream = nullptr;
  // The stream is opened only if the storage was, and both pointers start null, so the releases
  // below can tell what was really opened.
  if (SUCCEEDED(root->OpenStorage(u"ZEBStorage", KELStorageRead, storage)) &&
      SUCCEEDED(storage->OpenStream(u"ZEBStream", KELStorageRead, stream))) {
    KELStreamStat stat;
    // Stays 0 if Stat fails, so the final resize leaves an empty vector; after a short read it
    // cuts off the unfilled tail.
    uint64_t read = 0;
    if (SUCCEEDED(stream->Stat(stat, 1))) {
      bytes.resize(stat._Size);
      stream->Read(bytes.data(), bytes.size(), &read);
    }
    bytes.resize(read);
  }
  if (stream) stream->Release();
  if (storage) storage->Release();
  root->Release();
  return bytes;
}

bool Report(const char* iWhat, KELZEBGeoContainer* iOriginal, KELZEBGeoContainer* iRead) {
  KELZEBGeoCompare* compare = KELZEBGeoCompare::Create(iOriginal, iRead);
  // A comparison that couldn't be created counts as different.
  const bool same = compare && compare->Run();
  delete compare;
  std::printf("  %s: %d systems read back of %d, %s\n", iWhat, iRead->GetNbSystems(), iOriginal->GetNbSystems(),
              same ? "equal" : "different");
  return same;
}
}  // namespace

int KELExampleFiles(KELZEBGeoContainer* iContainer) {
  if (!iContainer) return 1;
  std::string pattern = (std::filesystem::temp_directory_path() / "kel_example_files_XXXXXX").string();
  // mkdtemp writes the directory's real name over the six X characters, so from here on pattern is
  // the path itself.
  if (!mkdtemp(pattern.data())) return 1;
  const std::string model = pattern + "/model.kel";
  const std::string shape = pattern + "/model.shape";
  std::printf("Model files in %s\n", pattern.c_str());
  int failures = 0;

  KELZEBGeoContainer* read = nullptr;
  if (KELZEBStreamUtilities::Save(iContainer, model.c_str()) &&
      KELZEBStreamUtilities::Open(read, model.c_str(), false) && read) {
    failures += Report("model file", iContainer, read) ? 0 : 1;
    read->Release();
  } else {
    std::printf("  model file: not saved or not read\n");
    ++failures;
  }

  KELZEBGeoContainer* fromShape = nullptr;
  // A failed save gives an empty vector and so ends in the same branch as a failed read. The
  // vector is declared before the stream over its bytes and therefore outlives it.
  const std::vector<unsigned char> inner =
      KELZEBStreamUtilities::SaveAsKEL3DShape(iContainer, shape.c_str()) ? ReadCompoundStream(shape)
                                                                           : std::vector<unsigned char>();
  KELPYLStream stream(inner.data(), inner.size());
  if (!inner.empty() && KELZEBStreamUtilities::ReadZEBFile(fromShape, &stream, nullptr, false) && fromShape) {
    failures += Report("compound file", iContainer, fromShape) ? 0 : 1;
    fromShape->Release();
  } else {
    std::printf("  compound file: not saved or not read\n");
    ++failures;
  }

  // With an error code remove_all reports a failure instead of throwing, so a failed cleanup
  // doesn't change the result.
  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
  return failures == 0 ? 0 : 1;
}
