// Reads arbitrary bytes as a container stream, as a model file and as a
// bare modeller object block: whatever one of them reads as good must write,
// read back and write the same bytes again; a model that reads but cannot
// be saved, or saves what its own reader refuses, is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "KELFuzzBlock.h"
#include "KELFuzzModelFile.h"
#include "KELGeoFactory.h"
#include "KELPYLStream.h"
#include "KELZEBGeoStream.h"

namespace {
using Bytes = std::vector<unsigned char>;

Bytes BytesOf(const KELPYLStream& iStream) {
  const KELMathStreamImpl* impl = iStream.GetImpl();
  return Bytes(impl->GetData(), impl->GetData() + impl->GetLength());
}

// The container stream of a model; aborts when a model read as good does
// not write.
Bytes WriteContainer(KELZEBGeoContainer* iContainer) {
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  KELZEBGeoStream stream(&out);
  if (iContainer->Stream(&stream, 0) != S_OK) std::abort();
  return BytesOf(out);
}

// A new container read from the bytes; null when refused.
KELZEBGeoContainer* ReadContainer(const Bytes& iBytes) {
  KELZEBGeoContainer* target = KELZEBGeoContainer::CreateContainer(nullptr, nullptr);
  if (!target) std::abort();
  KELPYLStream in(iBytes.data(), iBytes.size());
  KELZEBGeoStream stream(&in);
  if (SUCCEEDED(target->UnStream(&stream, 0, 0))) return target;
  target->Release();
  return nullptr;
}

// Written, read back and written again: the two writes agree.
void RoundTrip(KELZEBGeoContainer* iRead) {
  const Bytes first = WriteContainer(iRead);
  KELZEBGeoContainer* back = ReadContainer(first);
  if (!back) std::abort();
  const Bytes second = WriteContainer(back);
  back->Release();
  if (second != first) std::abort();
}

void AsContainerStream(const Bytes& iBytes) {
  if (KELZEBGeoContainer* read = ReadContainer(iBytes)) {
    RoundTrip(read);
    read->Release();
  }
}

void AsModelFile(const uint8_t* iData, size_t iSize) {
  KELZEBGeoContainer* read = nullptr;
  if (!KELFuzzReadModel(iData, iSize, read, nullptr)) return;
  // The model file frames the same container stream.
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  if (!KELZEBStreamUtilities::WriteZEBFile(read, &out, nullptr, false, false)) std::abort();
  const Bytes file = BytesOf(out);
  KELZEBGeoContainer* back = nullptr;
  if (!KELFuzzReadModel(file.data(), file.size(), back, nullptr)) std::abort();
  KELPYLStream again(nullptr, KELPYLStreamWrite);
  if (!KELZEBStreamUtilities::WriteZEBFile(back, &again, nullptr, false, false) || BytesOf(again) != file)
    std::abort();
  back->Release();
  RoundTrip(read);
  read->Release();
}

// A block read whole writes, reads back and writes alike.
void AsBlock(const Bytes& iBytes) {
  const unsigned int count = KELFuzzRootCount(iBytes);
  std::vector<KELIPYLObject*> read;
  KELPYLStream in(iBytes.data(), iBytes.size());
  if (count == 0 || FAILED(in.ReadGeometryWz2(read, count, nullptr))) return;
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  if (FAILED(out.WriteGeometryWz2(read.data(), count, "again", KELPYLGeometryVersion))) std::abort();
  const Bytes first = BytesOf(out);
  std::vector<KELIPYLObject*> back;
  KELPYLStream reread(first.data(), first.size());
  if (FAILED(reread.ReadGeometryWz2(back, count, "again"))) std::abort();
  KELPYLStream again(nullptr, KELPYLStreamWrite);
  if (FAILED(again.WriteGeometryWz2(back.data(), count, "again", KELPYLGeometryVersion)) || BytesOf(again) != first)
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  if (KELFuzzTooLong(iSize)) return 0;
  KELZEBGeoSessionScaleGuard scale;
  // An exact-size copy keeps a read past the end inside ASan's redzone.
  const Bytes bytes(iData, iData + iSize);
  AsContainerStream(bytes);
  AsModelFile(iData, iSize);
  AsBlock(bytes);
  return 0;
}
