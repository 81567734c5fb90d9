// The model stream of a compound-file save ("ZEBStorage"/"ZEBStream"), read
// through the structured storage, with the names found on the way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KELStorage.h"

// Empty when the layout is not storage/stream.
inline std::vector<unsigned char> KELCompoundStream(const std::string& iPath, std::vector<std::string>& oRootNames,
                                                    std::vector<std::string>& oStorageNames) {
  std::vector<unsigned char> bytes;
  KELStorage* root = nullptr;
  if (FAILED(KELStorage::OpenRootStg(iPath.c_str(), KELStorageRead, root, 1))) return bytes;
  root->GetChildNames(oRootNames);
  KELStorage* storage = nullptr;
  if (SUCCEEDED(root->OpenStorage(u"ZEBStorage", KELStorageRead, storage))) {
    storage->GetChildNames(oStorageNames);
    KELStream* stream = nullptr;
    if (SUCCEEDED(storage->OpenStream(u"ZEBStream", KELStorageRead, stream))) {
      KELStreamStat stat;
      stream->Stat(stat, 1);
      bytes.resize(stat._Size);
      uint64_t read = 0;
      stream->Read(bytes.data(), bytes.size(), &read);
      bytes.resize(read);
      stream->Release();
    }
    storage->Release();
  }
  root->Release();
  return bytes;
}
