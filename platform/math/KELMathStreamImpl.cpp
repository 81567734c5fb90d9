#include "KELMathStreamImpl.h"

#include <bit>
#include <cstring>
#include <limits>

namespace {
template <class U>
void ToLittle(U iValue, unsigned char* oBytes) {
  for (unsigned i = 0; i < sizeof(U); ++i) oBytes[i] = static_cast<unsigned char>(iValue >> (8 * i));
}
template <class U>
U FromLittle(const unsigned char* iBytes) {
  U value = 0;
  for (unsigned i = 0; i < sizeof(U); ++i) value |= static_cast<U>(static_cast<U>(iBytes[i]) << (8 * i));
  return value;
}
}  // namespace

KELMathStreamImpl::KELMathStreamImpl()
    : _Writing(true), _Failed(false), _Data(nullptr), _File(nullptr), _Length(0), _Position(0) {}

KELMathStreamImpl::KELMathStreamImpl(const void* iData, uint64_t iLength)
    : _Writing(false),
      _Failed(false),
      _Data(static_cast<const unsigned char*>(iData)),
      _File(nullptr),
      _Length(iData ? iLength : 0),
      _Position(0) {}

KELMathStreamImpl::KELMathStreamImpl(const char* iPath, bool iWrite)
    : _Writing(iWrite), _Failed(false), _Data(nullptr), _File(nullptr), _Length(0), _Position(0) {
  if (!iPath || !*iPath) {
    _Failed = true;
    return;
  }
  _Path = iPath;
  _File = std::fopen(iPath, iWrite ? "wb" : "rb");
  if (!_File) {
    _Failed = true;
    return;
  }
  if (!iWrite) {
    // The size bounds every read, so a corrupt count never reaches past it.
    if (std::fseek(_File, 0, SEEK_END) != 0) {
      _Failed = true;
      return;
    }
    const long size = std::ftell(_File);
    if (size < 0 || std::fseek(_File, 0, SEEK_SET) != 0) {
      _Failed = true;
      return;
    }
    _Length = static_cast<uint64_t>(size);
  }
}

KELMathStreamImpl::~KELMathStreamImpl() {
  if (_File) std::fclose(_File);
}

bool KELMathStreamImpl::Short(uint64_t iSize) {
  if (_Failed || _Writing || iSize > _Length - _Position) {
    _Failed = true;
    return true;
  }
  return false;
}

void KELMathStreamImpl::WriteBytes(const void* iData, uint64_t iSize) {
  if (_Failed || !_Writing) {
    _Failed = true;
    return;
  }
  if (iSize == 0) return;
  if (!iData) {
    _Failed = true;
    return;
  }
  if (_File) {
    if (std::fwrite(iData, 1, iSize, _File) != iSize) {
      _Failed = true;
      return;
    }
  } else {
    const auto* bytes = static_cast<const unsigned char*>(iData);
    _Buffer.insert(_Buffer.end(), bytes, bytes + iSize);
  }
  _Position += iSize;
}

bool KELMathStreamImpl::ReadBytes(void* oData, uint64_t iSize) {
  if (Short(iSize)) {
    if (oData && iSize) std::memset(oData, 0, iSize);
    return false;
  }
  if (iSize == 0) return true;
  if (_File) {
    if (std::fread(oData, 1, iSize, _File) != iSize) {
      _Failed = true;
      std::memset(oData, 0, iSize);
      return false;
    }
  } else {
    std::memcpy(oData, _Data + _Position, iSize);
  }
  _Position += iSize;
  return true;
}

bool KELMathStreamImpl::SkipBytes(uint64_t iSize) {
  if (Short(iSize)) return false;
  if (_File && iSize && std::fseek(_File, static_cast<long>(_Position + iSize), SEEK_SET) != 0) {
    _Failed = true;
    return false;
  }
  _Position += iSize;
  return true;
}

bool KELMathStreamImpl::PatchBytes(uint64_t iPosition, const void* iData, uint64_t iSize) {
  if (_Failed || !_Writing || !iData || iPosition > _Position || iSize > _Position - iPosition) {
    _Failed = true;
    return false;
  }
  if (_File) {
    const bool ok = std::fseek(_File, static_cast<long>(iPosition), SEEK_SET) == 0 &&
                    std::fwrite(iData, 1, iSize, _File) == iSize && std::fseek(_File, 0, SEEK_END) == 0;
    if (!ok) _Failed = true;
    return ok;
  }
  std::memcpy(_Buffer.data() + iPosition, iData, iSize);
  return true;
}

void KELMathStreamImpl::PutU16(uint16_t iValue) {
  unsigned char bytes[2];
  ToLittle(iValue, bytes);
  WriteBytes(bytes, 2);
}
void KELMathStreamImpl::PutU32(uint32_t iValue) {
  unsigned char bytes[4];
  ToLittle(iValue, bytes);
  WriteBytes(bytes, 4);
}
void KELMathStreamImpl::PutU64(uint64_t iValue) {
  unsigned char bytes[8];
  ToLittle(iValue, bytes);
  WriteBytes(bytes, 8);
}
void KELMathStreamImpl::PutDouble(double iValue) { PutU64(std::bit_cast<uint64_t>(iValue)); }
void KELMathStreamImpl::PutFloat(float iValue) { PutU32(std::bit_cast<uint32_t>(iValue)); }

bool KELMathStreamImpl::GetU8(uint8_t& oValue) { return ReadBytes(&oValue, 1); }
bool KELMathStreamImpl::GetU16(uint16_t& oValue) {
  unsigned char bytes[2];
  const bool ok = ReadBytes(bytes, 2);
  oValue = FromLittle<uint16_t>(bytes);
  return ok;
}
bool KELMathStreamImpl::GetU32(uint32_t& oValue) {
  unsigned char bytes[4];
  const bool ok = ReadBytes(bytes, 4);
  oValue = FromLittle<uint32_t>(bytes);
  return ok;
}
bool KELMathStreamImpl::GetU64(uint64_t& oValue) {
  unsigned char bytes[8];
  const bool ok = ReadBytes(bytes, 8);
  oValue = FromLittle<uint64_t>(bytes);
  return ok;
}
bool KELMathStreamImpl::GetDouble(double& oValue) {
  uint64_t bits = 0;
  const bool ok = GetU64(bits);
  oValue = ok ? std::bit_cast<double>(bits) : 0.0;
  return ok;
}
bool KELMathStreamImpl::GetFloat(float& oValue) {
  uint32_t bits = 0;
  const bool ok = GetU32(bits);
  oValue = ok ? std::bit_cast<float>(bits) : 0.0f;
  return ok;
}

bool KELMathStreamImpl::CheckCount(uint64_t iCount, uint64_t iUnit) {
  if (_Failed || _Writing || (iUnit && iCount > GetRemaining() / iUnit)) {
    _Failed = true;
    return false;
  }
  return true;
}

void KELMathStreamImpl::BeginRecord(unsigned char iKind, const char* iLabel) {
  const size_t length = iLabel ? std::strlen(iLabel) : 0;
  if (length > std::numeric_limits<uint16_t>::max()) {
    _Failed = true;
    return;
  }
  PutU8(iKind);
  PutU16(static_cast<uint16_t>(length));
  WriteBytes(iLabel, length);
}

bool KELMathStreamImpl::ExpectRecord(unsigned char iKind, const char* iLabel) {
  uint8_t kind = 0;
  uint16_t length = 0;
  if (!GetU8(kind) || !GetU16(length)) return false;
  if (kind != iKind) {
    _Failed = true;
    return false;
  }
  const size_t expected = iLabel ? std::strlen(iLabel) : 0;
  if (expected == 0) return SkipBytes(length);
  if (expected != length) {
    _Failed = true;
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
    _Failed = true;
    return false;
  }
  return true;
}

void KELMathStreamImpl::WriteString(const char* iString, const char* iLabel) {
  const size_t length = iString ? std::strlen(iString) : 0;
  if (length > std::numeric_limits<uint32_t>::max()) {
    _Failed = true;
    return;
  }
  BeginRecord(KELMathRecord::String, iLabel);
  PutU32(static_cast<uint32_t>(length));
  WriteBytes(iString, length);
}

char* KELMathStreamImpl::ReadString(const char* iLabel) {
  uint32_t length = 0;
  if (!ExpectRecord(KELMathRecord::String, iLabel) || !GetU32(length) || !CheckCount(length, 1)) return nullptr;
  char* text = new char[static_cast<size_t>(length) + 1];
  if (!ReadBytes(text, length) || std::memchr(text, '\0', length)) {
    // A terminator inside would cut the text silently.
    _Failed = true;
    delete[] text;
    return nullptr;
  }
  text[length] = '\0';
  return text;
}

bool KELMathStreamImpl::ReadStringMemBook(int iSize, char* oBuffer, int& oLength, const char* iLabel) {
  oLength = 0;
  if (!oBuffer || iSize <= 0) {
    _Failed = true;
    return false;
  }
  oBuffer[0] = '\0';
  uint32_t length = 0;
  if (!ExpectRecord(KELMathRecord::String, iLabel) || !GetU32(length)) return false;
  if (length >= static_cast<uint32_t>(iSize)) {
    _Failed = true;
    return false;
  }
  if (!ReadBytes(oBuffer, length) || std::memchr(oBuffer, '\0', length)) {
    _Failed = true;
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
  if (_File) return S_OK;
  oTotal = GetLength();
  oCount = oTotal ? 1 : 0;
  return S_OK;
}

HRESULT KELMathStreamImpl::GetValueOfArea(uint64_t* oSizes, void** oAreas) const {
  if (!oSizes || !oAreas) return E_POINTER;
  if (_File || GetLength() == 0) return E_FAIL;
  oSizes[0] = GetLength();
  oAreas[0] = const_cast<unsigned char*>(GetData());
  return S_OK;
}

const unsigned char* KELMathStreamImpl::GetData() const {
  if (_File) return nullptr;
  return _Writing ? _Buffer.data() : _Data;
}

HRESULT KELMathStreamImpl::WriteGeometryWz2(KELIPYLObject**, unsigned int, const char*, int) {
  _Failed = true;
  return E_NOTIMPL;
}
