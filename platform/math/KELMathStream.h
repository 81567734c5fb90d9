// The labelled binary stream: typed records (kind, label, little-endian
// payload) over a KELMathStreamImpl, which it owns. Every read is checked
// against the record kind, the label and the bytes left; a failed read gives
// a zero value and makes the stream's status E_FAIL for good.
#pragma once

#include <cstdint>
#include <vector>

#include "KELMathStreamImpl.h"
#include "KELTypes.h"

class KELMathPoint;
class KELMathVector;
class KELMathPoint2D;
class KELMathVector2D;
class KELMathPlane;
class KELMathAxis;
class KELMathTransformation;
class KELMathTransformation2D;
class KELMath3x3Matrix;

// Format version written in the stream header.
inline constexpr short KELMathStreamHeaderVersion = 1;

class KELMathStream {
 public:
  // Takes over the implementation; null makes a memory stream to write.
  explicit KELMathStream(KELMathStreamImpl* iImpl = nullptr);
  // Typed records on an implementation that someone else owns.
  KELMathStream(KELMathStreamImpl& ioImpl, bool iBorrowed) : _Impl(&ioImpl), _Owned(!iBorrowed) {}
  virtual ~KELMathStream();
  KELMathStream(const KELMathStream&) = delete;
  KELMathStream& operator=(const KELMathStream&) = delete;

  KELMathStreamImpl* GetImpl() const { return _Impl; }
  HRESULT GetStatus() const { return _Impl->GetStatus(); }
  bool IsFailed() const { return _Impl->IsFailed(); }
  bool IsWriting() const { return _Impl->IsWriting(); }
  // A file being written gets what its block holds; false when it failed.
  bool Flush() { return _Impl->Flush(); }

  void WriteBoolean(bool iValue, const char* iLabel = "");
  bool ReadBoolean(bool& oValue, const char* iLabel = "");
  void WriteChar(unsigned char iValue, const char* iLabel = "");
  bool ReadChar(unsigned char& oValue, const char* iLabel = "");
  // An array of iCount bytes; the reader must ask for the count written.
  void WriteCharArray(const unsigned char* iValues, uint64_t iCount, const char* iLabel = "");
  bool ReadCharArray(unsigned char* oValues, uint64_t iCount, const char* iLabel = "");
  void WriteShort(short iValue, const char* iLabel = "");
  bool ReadShort(short& oValue, const char* iLabel = "");
  // 32-bit signed and unsigned.
  void WriteLong(int32_t iValue, const char* iLabel = "");
  bool ReadLong(int32_t& oValue, const char* iLabel = "");
  void WriteULong(uint32_t iValue, const char* iLabel = "");
  bool ReadULong(uint32_t& oValue, const char* iLabel = "");
  void WriteUInt64(uint64_t iValue, const char* iLabel = "");
  bool ReadUInt64(uint64_t& oValue, const char* iLabel = "");
  void WriteFloat(float iValue, const char* iLabel = "");
  bool ReadFloat(float& oValue, const char* iLabel = "");
  void WriteDouble(double iValue, const char* iLabel = "");
  bool ReadDouble(double& oValue, const char* iLabel = "");
  // Counted arrays; the reader replaces the vector's content.
  void WriteDoubleArray(const std::vector<double>& iValues, const char* iLabel = "");
  bool ReadDoubleArray(std::vector<double>& oValues, const char* iLabel = "");
  void WriteLongArray(const std::vector<int>& iValues, const char* iLabel = "");
  bool ReadLongArray(std::vector<int>& oValues, const char* iLabel = "");
  // C strings; null writes as empty. ReadString's result is the caller's
  // (delete[]), null on failure.
  void WriteString(const char* iValue, const char* iLabel = "");
  char* ReadString(const char* iLabel = "");

  void WritePoint(const KELMathPoint& iValue, const char* iLabel = "");
  bool ReadPoint(KELMathPoint& oValue, const char* iLabel = "");
  void WriteVector(const KELMathVector& iValue, const char* iLabel = "");
  bool ReadVector(KELMathVector& oValue, const char* iLabel = "");
  void WritePoint2D(const KELMathPoint2D& iValue, const char* iLabel = "");
  bool ReadPoint2D(KELMathPoint2D& oValue, const char* iLabel = "");
  void WriteVector2D(const KELMathVector2D& iValue, const char* iLabel = "");
  bool ReadVector2D(KELMathVector2D& oValue, const char* iLabel = "");
  // Origin and the two directions.
  void WritePlane(const KELMathPlane& iValue, const char* iLabel = "");
  bool ReadPlane(KELMathPlane& oValue, const char* iLabel = "");
  // Origin and the three directions.
  void WriteAxis(const KELMathAxis& iValue, const char* iLabel = "");
  bool ReadAxis(KELMathAxis& oValue, const char* iLabel = "");
  // The 12 coefficients.
  void WriteTransformation(const KELMathTransformation& iValue, const char* iLabel = "");
  bool ReadTransformation(KELMathTransformation& oValue, const char* iLabel = "");
  // The 6 coefficients.
  void WriteTransformation2D(const KELMathTransformation2D& iValue, const char* iLabel = "");
  bool ReadTransformation2D(KELMathTransformation2D& oValue, const char* iLabel = "");
  // The 9 coefficients row by row.
  void Write3x3Matrix(const KELMath3x3Matrix& iValue, const char* iLabel = "");
  bool Read3x3Matrix(KELMath3x3Matrix& oValue, const char* iLabel = "");

  // Stream header: a record holding the format version and the length of
  // what follows up to CloseWriteStreamHeader, patched there. oPosition and
  // oVersion are kept by the caller for the closing call; iMode is 1.
  void OpenWriteStreamHeader(int64_t& oPosition, short& oVersion, int iMode);
  void CloseWriteStreamHeader(int64_t iPosition, short iVersion);
  // Reads a header; throws a KELError (and fails the stream) when it is
  // missing, of an unknown version, or longer than the stream.
  void OpenReadStreamHeader(int64_t& oPosition, short& oVersion, int iMode);
  // Goes to the end of the framed bytes; reading past it was a failure.
  void CloseReadStreamHeader(int64_t iPosition, short iVersion);

 protected:
  KELMathStreamImpl* _Impl;  // never null
  bool _Owned;               // _Impl deleted with the stream

 private:
  void WriteDoubles(unsigned char iKind, const char* iLabel, const double* iValues, int iCount);
  bool ReadDoubles(unsigned char iKind, const char* iLabel, double* oValues, int iCount);
};
