// Byte store and record layer of the labelled binary stream: a growable memory
// block, a caller's read-only block or a file. Owned by its KELMathStream.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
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
  void SetFailed() { _Failed = true; }

  // The file's path, or null for a memory stream.
  const char* IsFilenamed() const { return _Path.empty() ? nullptr : _Path.c_str(); }
  // Bytes written so far, or the read position.
  uint64_t Tell() const { return _Position; }
  // Bytes the stream holds (written so far, or readable in all).
  uint64_t GetLength() const { return _Writing ? _Position : _Length; }
  uint64_t GetRemaining() const { return _Writing ? 0 : _Length - _Position; }

  // Raw little-endian values, without a record head.
  void WriteBytes(const void* iData, uint64_t iSize);
  bool ReadBytes(void* oData, uint64_t iSize);
  bool SkipBytes(uint64_t iSize);
  // Overwrites bytes already written at iPosition (patching a length).
  bool PatchBytes(uint64_t iPosition, const void* iData, uint64_t iSize);
  void PutU8(uint8_t iValue) { WriteBytes(&iValue, 1); }
  void PutU16(uint16_t iValue);
  void PutU32(uint32_t iValue);
  void PutU64(uint64_t iValue);
  void PutDouble(double iValue);
  void PutFloat(float iValue);
  bool GetU8(uint8_t& oValue);
  bool GetU16(uint16_t& oValue);
  bool GetU32(uint32_t& oValue);
  bool GetU64(uint64_t& oValue);
  bool GetDouble(double& oValue);
  bool GetFloat(float& oValue);
  // A count read from the stream that promises iUnit bytes per element:
  // fails when the stream cannot hold that many.
  bool CheckCount(uint64_t iCount, uint64_t iUnit);

  // Record head: the kind, then the label (16-bit length and its bytes).
  void BeginRecord(unsigned char iKind, const char* iLabel);
  // Reads a head and checks it: the kind must be iKind, and the label the
  // given one unless that is empty (an empty label accepts any).
  bool ExpectRecord(unsigned char iKind, const char* iLabel);

  // Strings: a record with a 32-bit length and the bytes, no terminator.
  void WriteString(const char* iString, const char* iLabel);
  // A new string (delete[] by the caller), or null on failure.
  char* ReadString(const char* iLabel);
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

  // The modeller's object block; only the modeller stream's implementation
  // knows modeller objects: the base fails with E_NOTIMPL.
  virtual HRESULT WriteGeometryWz2(KELIPYLObject** iObjects, unsigned int iCount, const char* iLabel, int iVersion);

 private:
  bool Short(uint64_t iSize);

  bool _Writing;
  bool _Failed;
  std::vector<unsigned char> _Buffer;  // memory writing
  const unsigned char* _Data;          // memory reading, the caller's
  std::FILE* _File;                    // file streams, owned
  std::string _Path;                   // file streams
  uint64_t _Length;                    // readable bytes
  uint64_t _Position;                  // write or read position
};
