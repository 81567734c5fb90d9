// Byte store and record layer of the labelled binary stream: a growable memory
// block, a caller's read-only block or a file. Owned by its KELMathStream.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "KELTypes.h"

class KELIPYLObject;

// Record kinds: the first byte of every record.
namespace KELMathRecord {
inline constexpr unsigned char Boolean = 'B';
inline constexpr unsigned char Char = 'c';
inline constexpr unsigned char CharArray = 'a';
inline constexpr unsigned char Short = 'h';
inline constexpr unsigned char Long = 'i';
inline constexpr unsigned char ULong = 'u';
inline constexpr unsigned char UInt64 = 'q';
inline constexpr unsigned char Float = 'f';
inline constexpr unsigned char Double = 'd';
inline constexpr unsigned char DoubleArray = 'D';
inline constexpr unsigned char LongArray = 'I';
inline constexpr unsigned char String = 's';
inline constexpr unsigned char Point = 'P';
inline constexpr unsigned char Vector = 'V';
inline constexpr unsigned char Point2D = 'p';
inline constexpr unsigned char Vector2D = 'v';
inline constexpr unsigned char Plane = 'L';
inline constexpr unsigned char Axis = 'A';
inline constexpr unsigned char Transformation = 'T';
inline constexpr unsigned char Transformation2D = 't';
inline constexpr unsigned char Matrix3x3 = 'M';
inline constexpr unsigned char Header = 'H';
inline constexpr unsigned char Geometry = 'G';
}  // namespace KELMathRecord

class KELMathStreamImpl {
 public:
  // A memory stream to write.
  KELMathStreamImpl();
  // A read stream over a caller's block: neither copied nor owned, it must
  // outlive the stream. A null block reads as empty.
  KELMathStreamImpl(const void* iData, uint64_t iLength);
  // A file stream, created (truncated) to write or opened to read; the status
  // is E_FAIL when the file cannot be opened.
  KELMathStreamImpl(const char* iPath, bool iWrite);
  virtual ~KELMathStreamImpl();
  KELMathStreamImpl(const KELMathStreamImpl&) = delete;
  KELMathStreamImpl& operator=(const KELMathStreamImpl&) = delete;

  bool IsWriting() const { return _Writing; }
  // Sticky: once a write or a read has failed, every later one does nothing
  // (reads give zero values) and the status stays E_FAIL.
  HRESULT GetStatus() const { return _Failed ? E_FAIL : S_OK; }
  bool IsFailed() const { return _Failed; }
  void SetFailed() {
    _Failed = true;
    _Room = _Used;
  }

  // The file's path, or null for a memory stream.
  const char* IsFilenamed() const { return _Path.empty() ? nullptr : _Path.c_str(); }
  // Bytes written so far, or the read position.
  uint64_t Tell() const { return _Writing ? _Flushed + _Used : _Position; }
  // Bytes the stream holds (written so far, or readable in all).
  uint64_t GetLength() const { return _Writing ? _Flushed + _Used : _Length; }
  uint64_t GetRemaining() const { return _Writing ? 0 : _Length - _Position; }

  // Raw little-endian values, without a record head. Bytes go through one
  // block: a file is written and read a block at a time, so a record costs
  // a copy, not a call into the C library.
  void WriteBytes(const void* iData, uint64_t iSize) {
    if (iData && iSize && iSize <= _Room - _Used) {
      std::memcpy(_Block.get() + _Used, iData, iSize);
      _Used += iSize;
    } else {
      WriteBytesSlow(iData, iSize);
    }
  }
  bool ReadBytes(void* oData, uint64_t iSize) {
    const uint64_t offset = _Position - _ViewStart;
    if (!_Failed && iSize && offset <= _ViewSize && iSize <= _ViewSize - offset) {
      std::memcpy(oData, _View + offset, iSize);
      _Position += iSize;
      return true;
    }
    return ReadBytesSlow(oData, iSize);
  }
  bool SkipBytes(uint64_t iSize);
  // Overwrites bytes already written at iPosition (patching a length).
  bool PatchBytes(uint64_t iPosition, const void* iData, uint64_t iSize);
  // A file being written gets the bytes of the block: false (the stream
  // failed) when they could not all be written. Memory and read streams
  // have nothing to flush. The destructor flushes too, but cannot report.
  bool Flush();
  void PutU8(uint8_t iValue) { WriteBytes(&iValue, 1); }
  void PutU16(uint16_t iValue) { PutLittle(iValue); }
  void PutU32(uint32_t iValue) { PutLittle(iValue); }
  void PutU64(uint64_t iValue) { PutLittle(iValue); }
  void PutDouble(double iValue) { PutLittle(std::bit_cast<uint64_t>(iValue)); }
  void PutFloat(float iValue) { PutLittle(std::bit_cast<uint32_t>(iValue)); }
  bool GetU8(uint8_t& oValue) { return ReadBytes(&oValue, 1); }
  bool GetU16(uint16_t& oValue) { return GetLittle(oValue); }
  bool GetU32(uint32_t& oValue) { return GetLittle(oValue); }
  bool GetU64(uint64_t& oValue) { return GetLittle(oValue); }
  bool GetDouble(double& oValue) {
    uint64_t bits = 0;
    const bool ok = GetLittle(bits);
    oValue = ok ? std::bit_cast<double>(bits) : 0.0;
    return ok;
  }
  bool GetFloat(float& oValue) {
    uint32_t bits = 0;
    const bool ok = GetLittle(bits);
    oValue = ok ? std::bit_cast<float>(bits) : 0.0f;
    return ok;
  }
  // A count read from the stream that promises iUnit bytes per element:
  // fails when the stream cannot hold that many.
  bool CheckCount(uint64_t iCount, uint64_t iUnit);

  // Record head: the kind, then the label (16-bit length and its bytes).
  void BeginRecord(unsigned char iKind, const char* iLabel) {
    const size_t length = iLabel ? std::strlen(iLabel) : 0;
    if (length > kLongestLabel || 3 + length > _Room - _Used) return BeginRecordSlow(iKind, iLabel, length);
    PutHead(iKind, iLabel, length);
  }
  // A whole record of one little-endian value: head and value copied in
  // one go when the block has room for both (most records are these).
  template <class U>
  void PutValueRecord(unsigned char iKind, const char* iLabel, U iValue) {
    const size_t length = iLabel ? std::strlen(iLabel) : 0;
    if (length > kLongestLabel || 3 + length + sizeof(U) > _Room - _Used) {
      BeginRecordSlow(iKind, iLabel, length);
      PutLittle(iValue);
      return;
    }
    PutHead(iKind, iLabel, length);
    unsigned char* at = _Block.get() + _Used;
    for (unsigned i = 0; i < sizeof(U); ++i) at[i] = static_cast<unsigned char>(iValue >> (8 * i));
    _Used += sizeof(U);
  }
  // Reads a head and checks it: the kind must be iKind, and the label the
  // given one unless that is empty (an empty label accepts any). A head
  // that lies in the view is checked in place; any other goes the long way,
  // which also fails the stream on a mismatch.
  bool ExpectRecord(unsigned char iKind, const char* iLabel) {
    const uint64_t offset = _Position - _ViewStart;
    if (!_Failed && offset <= _ViewSize && _ViewSize - offset >= kRecordHeadBytes) {
      const unsigned char* head = _View + offset;
      const uint64_t length = uint64_t{head[1]} | uint64_t{head[2]} << 8;
      if (head[0] == iKind && length <= _ViewSize - offset - kRecordHeadBytes &&
          (!iLabel || !*iLabel ||
           (std::strlen(iLabel) == length && std::memcmp(head + kRecordHeadBytes, iLabel, length) == 0))) {
        _Position += kRecordHeadBytes + length;
        return true;
      }
    }
    return ExpectRecordSlow(iKind, iLabel);
  }
  // iCount values in a row, as that many GetDouble or GetU32 calls read
  // them (all zero on failure): one copy on a little-endian host.
  bool GetDoubles(double* oValues, uint64_t iCount) { return GetLittleArray(oValues, iCount); }
  bool GetI32s(int32_t* oValues, uint64_t iCount) { return GetLittleArray(oValues, iCount); }

  // Strings: a record with a 32-bit length and the bytes, no terminator.
  void WriteString(const char* iString, const char* iLabel);
  // A new string (delete[] by the caller), or null on failure.
  char* ReadString(const char* iLabel);
  // Into the caller's string, whose room is reused; false (and empty) on
  // failure.
  bool ReadString(std::string& oText, const char* iLabel);
  // Into the caller's buffer of iSize bytes, terminator included: a longer
  // string is refused (failure, empty buffer).
  bool ReadStringMemBook(int iSize, char* oBuffer, int& oLength, const char* iLabel);

  // Memory areas of a memory stream: one contiguous area (none when empty);
  // a file stream has none.
  HRESULT GetNumberOfArea(uint64_t& oTotal, unsigned int& oCount) const;
  // Fills the count sizes and addresses that GetNumberOfArea announced.
  HRESULT GetValueOfArea(uint64_t* oSizes, void** oAreas) const;
  // The written bytes of a memory stream (null for a file).
  const unsigned char* GetData() const;

  // The record version of the replay record read through this stream, set
  // by whoever opens the record for replay; a plain stream has none.
  static constexpr short kNoRecordVersion = -1;
  void SetReplayRecordVersion(short iVersion) { _ReplayRecordVersion = iVersion; }
  short GetReplayRecordVersion() const { return _ReplayRecordVersion; }
  bool HasReplayRecordVersion() const { return _ReplayRecordVersion != kNoRecordVersion; }

  // The modeller's object block; only the modeller stream's implementation
  // knows modeller objects: the base fails with E_NOTIMPL.
  virtual HRESULT WriteGeometryWz2(KELIPYLObject** iObjects, unsigned int iCount, const char* iLabel, int iVersion);

 private:
  // Kind byte and 16-bit label length.
  static constexpr uint64_t kRecordHeadBytes = 3;
  bool ExpectRecordSlow(unsigned char iKind, const char* iLabel);
  template <class T>
  bool GetLittleArray(T* oValues, uint64_t iCount) {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    if (iCount > UINT64_MAX / sizeof(T)) {
      SetFailed();
      return false;
    }
    if constexpr (std::endian::native == std::endian::little) {
      if (iCount == 0) return !_Failed;
      return ReadBytes(oValues, iCount * sizeof(T));
    } else {
      using U = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
      bool ok = true;
      for (uint64_t i = 0; i < iCount; ++i) {
        U bits = 0;
        ok = ok && GetLittle(bits);
        oValues[i] = std::bit_cast<T>(ok ? bits : U{0});
      }
      if (!ok) std::memset(oValues, 0, iCount * sizeof(T));
      return ok;
    }
  }
  template <class U>
  void PutLittle(U iValue) {
    unsigned char bytes[sizeof(U)];
    for (unsigned i = 0; i < sizeof(U); ++i) bytes[i] = static_cast<unsigned char>(iValue >> (8 * i));
    WriteBytes(bytes, sizeof(U));
  }
  template <class U>
  bool GetLittle(U& oValue) {
    unsigned char bytes[sizeof(U)];
    const bool ok = ReadBytes(bytes, sizeof(U));
    U value = 0;
    for (unsigned i = 0; i < sizeof(U); ++i) value |= static_cast<U>(static_cast<U>(bytes[i]) << (8 * i));
    oValue = value;
    return ok;
  }
  bool Short(uint64_t iSize);
  static constexpr size_t kLongestLabel = 0xffff;  // its length takes 16 bits
  // The head of a label of at most kLongestLabel bytes, where the block
  // has room for it.
  void PutHead(unsigned char iKind, const char* iLabel, size_t iLength) {
    unsigned char* at = _Block.get() + _Used;
    at[0] = iKind;
    at[1] = static_cast<unsigned char>(iLength);
    at[2] = static_cast<unsigned char>(iLength >> 8);
    if (iLength) std::memcpy(at + 3, iLabel, iLength);
    _Used += 3 + iLength;
  }
  void BeginRecordSlow(unsigned char iKind, const char* iLabel, size_t iLength);
  void WriteBytesSlow(const void* iData, uint64_t iSize);
  bool ReadBytesSlow(void* oData, uint64_t iSize);
  // The string record's head and length, checked against the bytes left.
  bool ReadStringHead(const char* iLabel, uint32_t& oLength);
  // Makes the block hold the bytes from the read position on (a file).
  bool Fill();

  bool _Writing;
  bool _Failed;
  // Writing: memory keeps every byte in the block, which grows; a file
  // keeps the bytes after the _Flushed ones already on the file.
  struct FreeBytes {
    void operator()(unsigned char* iBytes) const { std::free(iBytes); }
  };
  // Of malloc: a growing memory block is reallocated, which can move its
  // pages instead of copying them into fresh ones.
  std::unique_ptr<unsigned char[], FreeBytes> _Block;
  uint64_t _Capacity; // bytes the block has
  uint64_t _Room;     // bytes the block may take: _Capacity, _Used once failed
  uint64_t _Used;     // bytes in the block
  uint64_t _Flushed;  // bytes already written to the file
  // Reading: the bytes from stream position _ViewStart on, the caller's
  // block for memory, the file's block for a file.
  const unsigned char* _View;
  uint64_t _ViewStart;
  uint64_t _ViewSize;
  uint64_t _FileAt;   // the file's own position while reading
  std::FILE* _File;   // file streams, owned
  std::string _Path;  // file streams
  uint64_t _Length;   // readable bytes
  uint64_t _Position; // read position
  short _ReplayRecordVersion = kNoRecordVersion;
};
