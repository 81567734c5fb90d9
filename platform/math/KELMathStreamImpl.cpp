/*
 * Stores the bytes under the typed stream: a growing memory block for writing, a caller's memory
 * for reading, or a file passed through one fixed block. Written bytes gather in the block, and
 * for a file Flush moves them out while _Flushed counts what has gone. Reads copy from a window
 * that Fill moves along the file, while _Position stays absolute. Errors meet in one failure flag,
 * which later reads and writes test before doing anything, so a caller may run many operations and
 * check once.
 */
#include "KELMathStreamImpl.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
// A file's block; memory starts smaller and doubles.
constexpr uint64_t KELFileBlockBytes = uint64_t{1} << 18;
// Least size of the first allocation: a first write of 10 bytes gets 4096, one of 10000 bytes gets
// 10000.
constexpr uint64_t KELFirstMemoryBytes = uint64_t{1} << 12;
}  // namespace

// The base state is an empty memory stream for writing, with no block yet. The other constructors
// delegate to it and then change what differs.
KELMathStreamImpl::KELMathStreamImpl()
    : _Writing(true),
      _Failed(false),
      _Capacity(0),
      _Room(0),
      _Used(0),
      _Flushed(0),
      _View(nullptr),
      _ViewStart(0),
      _ViewSize(0),
      _FileAt(0),
      _File(nullptr),
      _Length(0),
      _Position(0) {}

// The bytes are viewed, not copied, so they must outlive the stream. Null data counts as length 0,
// whatever iLength says.
KELMathStreamImpl::KELMathStreamImpl(const void* iData, uint64_t iLength) : KELMathStreamImpl() {
  _Writing = false;
  _View = static_cast<const unsigned char*>(iData);
  _Length = _ViewSize = iData ? iLength : 0;
}

KELMathStreamImpl::KELMathStreamImpl(const char* iPath, bool iWrite) : KELMathStreamImpl() {
  _Writing = iWrite;
  if (!iPath || !*iPath) {
    SetFailed();
    return;
  }
  _Path = iPath;
  _File = std::fopen(iPath, iWrite ? "wb" : "rb");
  if (!_File) {
    SetFailed();
    return;
  }
  // The block is the only buffer: the C library's would copy each byte
  // once more.
  std::setvbuf(_File, nullptr, _IONBF, 0);
  _Block.reset(static_cast<unsigned char*>(std::malloc(KELFileBlockBytes)));
  if (!_Block) {
    SetFailed();
    return;
  }
  _Capacity = KELFileBlockBytes;
  if (iWrite) {
    // Only a writer gets room; a reader uses the same block as its window on the file.
    _Room = _Capacity;
    return;
  }
  // The size bounds every read, so a corrupt count never reaches past it.
  if (std::fseek(_File, 0, SEEK_END) != 0) {
    SetFailed();
    return;
  }
  // The file must be seekable, since its length is found by going to the end and back.
  const long size = std::ftell(_File);
  if (size < 0 || std::fseek(_File, 0, SEEK_SET) != 0) {
    SetFailed();
    return;
  }
  _Length = static_cast<uint64_t>(size);
  // _ViewSize is still 0, so the first read finds the window empty and calls Fill.
  _View = _Block.get();
}

KELMathStreamImpl::~KELMathStreamImpl() {
  if (!_File) return;
  // The result is lost here. A caller that must know whether the last bytes reached the file has
  // to call Flush before destruction.
  Flush();
  std::fclose(_File);
}

// True means that the bytes cannot be had, and the stream is then already failed. Comparing with
// what is left, and not adding iSize to _Position, keeps a huge size from wrapping.
bool KELMathStreamImpl::Short(uint64_t iSize) {
  if (_Failed || _Writing || iSize > _Length - _Position) {
    SetFailed();
    return true;
  }
  return false;
}

bool KELMathStreamImpl::Flush() {
  if (!_File || !_Writing) return !_Failed;
  // What a failed stream still holds is dropped: its bytes are no model.
  if (!_Failed && _Used && std::fwrite(_Block.get(), 1, _Used, _File) != _Used) SetFailed();
  if (!_Failed && std::fflush(_File) != 0) SetFailed();
  if (_Failed) return false;
  // _Flushed is the stream position of the block's first byte. It grows by exactly what _Used
  // loses, so positions handed out earlier stay valid for PatchBytes.
  _Flushed += _Used;
  _Used = 0;
  return true;
}

void KELMathStreamImpl::WriteBytesSlow(const void* iData, uint64_t iSize) {
  if (_Failed || !_Writing) {
    SetFailed();
    return;
  }
  // Comes before the null test because empty labels and strings arrive as null with size 0.
  if (iSize == 0) return;
  if (!iData) {
    SetFailed();
    return;
  }
  if (_File) {
    // Held bytes go out first, or a large write made directly to the file would overtake them.
    if (!Flush()) return;
    // Up to 262144 bytes start the emptied block again. Anything larger goes straight to the file
    // and is counted in _Flushed at once.
    if (iSize <= _Capacity) {
      std::memcpy(_Block.get(), iData, iSize);
      _Used = iSize;
    } else if (std::fwrite(iData, 1, iSize, _File) == iSize) {
      _Flushed += iSize;
    } else {
      SetFailed();
    }
    return;
  }
  if (iSize > std::numeric_limits<uint64_t>::max() / 4 - _Used) {
    SetFailed();
    return;
  }
  // Doubling keeps many small writes cheap. A full block of 4096 grows to 8192 for 10 more bytes,
  // but to 24096 for 20000 more.
  const uint64_t capacity = std::max({KELFirstMemoryBytes, 2 * _Capacity, _Used + iSize});
  auto* block = static_cast<unsigned char*>(std::realloc(_Block.get(), capacity));
  // When realloc fails the old block is intact and still owned. When it succeeds the old pointer
  // is no longer valid, so _Block must release it before taking the new one, or it would be freed
  // twice.
  if (!block) {
    SetFailed();
    return;
  }
  (void)_Block.release();
  _Block.reset(block);
  std::memcpy(block + _Used, iData, iSize);
  _Capacity = _Room = capacity;
  _Used += iSize;
}

bool KELMathStreamImpl::Fill() {
  if (!_File) {
    SetFailed();
    return false;
  }
  // The last block of a file is usually shorter. Getting fewer bytes than this is a failure, as
  // when the file was cut after opening.
  const uint64_t size = std::min(_Capacity, _Length - _Position);
  if ((_FileAt != _Position && std::fseek(_File, static_cast<long>(_Position), SEEK_SET) != 0) ||
      std::fread(_Block.get(), 1, size, _File) != size) {
    SetFailed();
    return false;
  }
  // Where the C file now stands. Reads in sequence find it equal to _Position and need no seek;
  // after a skip past the window they differ.
  _FileAt = _Position + size;
  _ViewStart = _Position;
  _ViewSize = size;
  return true;
}

bool KELMathStreamImpl::ReadBytesSlow(void* oData, uint64_t iSize) {
  // The whole size is tested before any copy, and a failed read leaves zeros in the target.
  if (Short(iSize)) {
    if (oData && iSize) std::memset(oData, 0, iSize);
    return false;
  }
  if (iSize == 0) return true;
  auto* target = static_cast<unsigned char*>(oData);
  for (uint64_t done = 0; done < iSize;) {
    // A read may span blocks: 10 bytes with 4 left in the window copy 4, call Fill and copy 6. The
    // position may also lie beyond the window after a skip, hence the comparison with >=.
    if (_Position - _ViewStart >= _ViewSize && !Fill()) {
      std::memset(oData, 0, iSize);
      return false;
    }
    const uint64_t at = _Position - _ViewStart;
    const uint64_t part = std::min(iSize - done, _ViewSize - at);
    std::memcpy(target + done, _View + at, part);
    done += part;
    _Position += part;
  }
  return true;
}

bool KELMathStreamImpl::SkipBytes(uint64_t iSize) {
  if (Short(iSize)) return false;
  // A file seeks when it next reads past its block.
  _Position += iSize;
  return true;
}

// Replaces bytes already written and cannot lengthen the stream. On a file it ends by seeking back
// to the end, so that later writes append and do not follow the patch.
bool KELMathStreamImpl::PatchBytes(uint64_t iPosition, const void* iData, uint64_t iSize) {
  const uint64_t end = Tell();
  if (_Failed || !_Writing || !iData || iPosition > end || iSize > end - iPosition) {
    SetFailed();
    return false;
  }
  // With 1000 bytes flushed, position 1018 is index 18 of the block. A memory stream has _Flushed
  // 0 and always ends here, so the code below has a file.
  if (iPosition >= _Flushed) {
    if (iSize) std::memcpy(_Block.get() + (iPosition - _Flushed), iData, iSize);
    return true;
  }
  // Bytes already on the file: the block goes first, so the patch lands
  // on what was written.
  const bool ok = Flush() && std::fseek(_File, static_cast<long>(iPosition), SEEK_SET) == 0 &&
                  std::fwrite(iData, 1, iSize, _File) == iSize && std::fseek(_File, 0, SEEK_END) == 0;
  if (!ok) SetFailed();
  return ok;
}

bool KELMathStreamImpl::CheckCount(uint64_t iCount, uint64_t iUnit) {
  // Dividing what is left avoids the overflow that iCount * iUnit could give.
  if (_Failed || _Writing || (iUnit && iCount > GetRemaining() / iUnit)) {
    SetFailed();
    return false;
  }
  return true;
}

// A record starts with 1 byte of kind, 2 of label length and the label without terminator, so a
// 5-letter label takes 8 bytes in all.
void KELMathStreamImpl::BeginRecordSlow(unsigned char iKind, const char* iLabel, size_t iLength) {
  if (iLength > std::numeric_limits<uint16_t>::max()) {
    SetFailed();
    return;
  }
  PutU8(iKind);
  PutU16(static_cast<uint16_t>(iLength));
  WriteBytes(iLabel, iLength);
}

bool KELMathStreamImpl::ExpectRecordSlow(unsigned char iKind, const char* iLabel) {
  uint8_t kind = 0;
  uint16_t length = 0;
  if (!GetU8(kind) || !GetU16(length)) return false;
  if (kind != iKind) {
    SetFailed();
    return false;
  }
  const size_t expected = iLabel ? std::strlen(iLabel) : 0;
  // A null or empty label from the caller accepts whatever label was written. A non-empty one must
  // match in full.
  if (expected == 0) return SkipBytes(length);
  if (expected != length) {
    SetFailed();
    return false;
  }
  char label[256];
  std::string longLabel;
  char* target = label;
  if (length > sizeof(label)) {
    longLabel.resize(length);
    target = longLabel.data();
  }
  if (!ReadBytes(target, length)) return false;
  if (std::memcmp(target, iLabel, length) != 0) {
    SetFailed();
    return false;
  }
  return true;
}

void KELMathStreamImpl::WriteString(const char* iString, const char* iLabel) {
  const size_t length = iString ? std::strlen(iString) : 0;
  if (length > std::numeric_limits<uint32_t>::max()) {
    SetFailed();
    return;
  }
  BeginRecord(KELMathRecord::String, iLabel);
  PutU32(static_cast<uint32_t>(length));
  WriteBytes(iString, length);
}

bool KELMathStreamImpl::ReadStringHead(const char* iLabel, uint32_t& oLength) {
  oLength = 0;
  // The length is checked against the bytes left before the callers allocate for it.
  return ExpectRecord(KELMathRecord::String, iLabel) && GetU32(oLength) && CheckCount(oLength, 1);
}

char* KELMathStreamImpl::ReadString(const char* iLabel) {
  uint32_t length = 0;
  if (!ReadStringHead(iLabel, length)) return nullptr;
  // Widened before adding 1, so the largest 32-bit length does not wrap to 0.
  char* text = new char[static_cast<size_t>(length) + 1];
  if (!ReadBytes(text, length) || std::memchr(text, '\0', length)) {
    // A terminator inside would cut the text silently.
    SetFailed();
    delete[] text;
    return nullptr;
  }
  text[length] = '\0';
  return text;
}

bool KELMathStreamImpl::ReadString(std::string& oText, const char* iLabel) {
  oText.clear();
  uint32_t length = 0;
  if (!ReadStringHead(iLabel, length)) return false;
  oText.resize(length);
  if (!ReadBytes(oText.data(), length) || std::memchr(oText.data(), '\0', length)) {
    SetFailed();
    oText.clear();
    return false;
  }
  return true;
}

bool KELMathStreamImpl::ReadStringMemBook(int iSize, char* oBuffer, int& oLength, const char* iLabel) {
  oLength = 0;
  if (!oBuffer || iSize <= 0) {
    SetFailed();
    return false;
  }
  oBuffer[0] = '\0';
  uint32_t length = 0;
  if (!ExpectRecord(KELMathRecord::String, iLabel) || !GetU32(length)) return false;
  // iSize includes the terminator: a buffer of 8 takes at most 7 characters, and a longer text
  // fails and is not cut.
  if (length >= static_cast<uint32_t>(iSize)) {
    SetFailed();
    return false;
  }
  if (!ReadBytes(oBuffer, length) || std::memchr(oBuffer, '\0', length)) {
    SetFailed();
    oBuffer[0] = '\0';
    return false;
  }
  oBuffer[length] = '\0';
  oLength = static_cast<int>(length);
  return true;
}

HRESULT KELMathStreamImpl::GetNumberOfArea(uint64_t& oTotal, unsigned int& oCount) const {
  oTotal = 0;
  oCount = 0;
  // A file has no memory area to offer and reports none, still with success.
  if (_File) return S_OK;
  oTotal = GetLength();
  oCount = oTotal ? 1 : 0;
  return S_OK;
}

HRESULT KELMathStreamImpl::GetValueOfArea(uint64_t* oSizes, void** oAreas) const {
  if (!oSizes || !oAreas) return E_POINTER;
  if (_File || GetLength() == 0) return E_FAIL;
  oSizes[0] = GetLength();
  // Points into the stream's own memory and must not be freed by the caller. When writing, a later
  // write may move the block and leave this pointer stale.
  oAreas[0] = const_cast<unsigned char*>(GetData());
  return S_OK;
}

const unsigned char* KELMathStreamImpl::GetData() const {
  if (_File) return nullptr;
  return _Writing ? _Block.get() : _View;
}

HRESULT KELMathStreamImpl::WriteGeometryWz2(KELIPYLObject**, unsigned int, const char*, int) {
  SetFailed();
  return E_NOTIMPL;
}
