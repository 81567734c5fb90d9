/*
 * Turns typed values into records on a byte-level implementation and back. A write begins a record
 * with a kind and a label and then puts the payload; the matching read expects that kind and label
 * before it takes the payload. Nothing searches for a record, so values must be read in the order
 * they were written. Geometry is flattened to a fixed number of doubles and passes through one
 * shared pair of helpers. The failure state lives in the implementation, and the header calls
 * frame a run of records with a length filled in at the end.
 */
#include "KELMathStream.h"

#include <limits>

#include "KELError.h"
#include "KELMath3x3Matrix.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELMathPoint2D.h"
#include "KELMathTransformation.h"
#include "KELMathTransformation2D.h"

namespace {
// Part of the stored format: the reader compares it with the label in the bytes, so changing it
// makes existing streams unreadable.
const char* const kHeaderLabel = "KELMathStream";

// Does not mark the stream as failed itself. A caller that finds a bad version or length must do
// so first, since control does not come back from here.
void ThrowBadHeader(const char* iWhy) {
  KELError error("KELMathStream", "BadStreamHeader");
  error.SetText(iWhy);
  KELThrow(error);
}
}  // namespace

// Ownership is unconditional here, so the argument must come from new. An implementation that
// lives elsewhere needs the borrowing constructor.
KELMathStream::KELMathStream(KELMathStreamImpl* iImpl)
    : _Impl(iImpl ? iImpl : new KELMathStreamImpl()), _Owned(true) {}

// Deleting an owned implementation also flushes and closes its file, if it has one. A borrowed one
// is left as it is.
KELMathStream::~KELMathStream() {
  if (_Owned) delete _Impl;
}

void KELMathStream::WriteBoolean(bool iValue, const char* iLabel) {
  _Impl->BeginRecord(KELMathRecord::Boolean, iLabel);
  _Impl->PutU8(iValue ? 1 : 0);
}

bool KELMathStream::ReadBoolean(bool& oValue, const char* iLabel) {
  uint8_t byte = 0;
  oValue = false;
  if (!_Impl->ExpectRecord(KELMathRecord::Boolean, iLabel) || !_Impl->GetU8(byte)) return false;
  // The writer puts only 0 or 1, so any other byte means damaged data or a reader out of step with
  // the writer.
  if (byte > 1) {
    _Impl->SetFailed();
    return false;
  }
  oValue = byte == 1;
  return true;
}

void KELMathStream::WriteChar(unsigned char iValue, const char* iLabel) {
  _Impl->BeginRecord(KELMathRecord::Char, iLabel);
  _Impl->PutU8(iValue);
}

bool KELMathStream::ReadChar(unsigned char& oValue, const char* iLabel) {
  oValue = 0;
  return _Impl->ExpectRecord(KELMathRecord::Char, iLabel) && _Impl->GetU8(oValue);
}

void KELMathStream::WriteCharArray(const unsigned char* iValues, uint64_t iCount, const char* iLabel) {
  // Tested before the record begins, so a refused call leaves no half-written record. Null with a
  // count of 0 is accepted and gives a record with no bytes.
  if (iCount && !iValues) {
    _Impl->SetFailed();
    return;
  }
  _Impl->BeginRecord(KELMathRecord::CharArray, iLabel);
  _Impl->PutU64(iCount);
  _Impl->WriteBytes(iValues, iCount);
}

bool KELMathStream::ReadCharArray(unsigned char* oValues, uint64_t iCount, const char* iLabel) {
  uint64_t count = 0;
  if (!_Impl->ExpectRecord(KELMathRecord::CharArray, iLabel) || !_Impl->GetU64(count)) return false;
  // The count must match exactly. Asking for 8 bytes of an array of 10 would leave the next read
  // in the middle of this payload, so it fails instead, without touching the caller's buffer.
  if (count != iCount || (iCount && !oValues)) {
    _Impl->SetFailed();
    return false;
  }
  return _Impl->ReadBytes(oValues, iCount);
}

void KELMathStream::WriteShort(short iValue, const char* iLabel) {
  _Impl->BeginRecord(KELMathRecord::Short, iLabel);
  // The cast keeps the 16 bits: -2 is stored as 65534, and ReadShort casts that back to -2.
  _Impl->PutU16(static_cast<uint16_t>(iValue));
}

bool KELMathStream::ReadShort(short& oValue, const char* iLabel) {
  uint16_t bits = 0;
  const bool ok = _Impl->ExpectRecord(KELMathRecord::Short, iLabel) && _Impl->GetU16(bits);
  oValue = ok ? static_cast<short>(bits) : 0;
  return ok;
}

void KELMathStream::WriteLong(int32_t iValue, const char* iLabel) {
  // The argument's width matters: ReadLong takes back exactly 32 bits with GetU32.
  _Impl->PutValueRecord(KELMathRecord::Long, iLabel, static_cast<uint32_t>(iValue));
}

bool KELMathStream::ReadLong(int32_t& oValue, const char* iLabel) {
  uint32_t bits = 0;
  const bool ok = _Impl->ExpectRecord(KELMathRecord::Long, iLabel) && _Impl->GetU32(bits);
  oValue = ok ? static_cast<int32_t>(bits) : 0;
  return ok;
}

void KELMathStream::WriteULong(uint32_t iValue, const char* iLabel) {
  _Impl->PutValueRecord(KELMathRecord::ULong, iLabel, iValue);
}

bool KELMathStream::ReadULong(uint32_t& oValue, const char* iLabel) {
  // Cleared first because a wrong kind or label stops the expression before GetU32 runs, and the
  // caller must still get 0.
  oValue = 0;
  return _Impl->ExpectRecord(KELMathRecord::ULong, iLabel) && _Impl->GetU32(oValue);
}

void KELMathStream::WriteUInt64(uint64_t iValue, const char* iLabel) {
  _Impl->BeginRecord(KELMathRecord::UInt64, iLabel);
  _Impl->PutU64(iValue);
}

bool KELMathStream::ReadUInt64(uint64_t& oValue, const char* iLabel) {
  oValue = 0;
  return _Impl->ExpectRecord(KELMathRecord::UInt64, iLabel) && _Impl->GetU64(oValue);
}

void KELMathStream::WriteFloat(float iValue, const char* iLabel) {
  _Impl->BeginRecord(KELMathRecord::Float, iLabel);
  _Impl->PutFloat(iValue);
}

bool KELMathStream::ReadFloat(float& oValue, const char* iLabel) {
  oValue = 0.0f;
  return _Impl->ExpectRecord(KELMathRecord::Float, iLabel) && _Impl->GetFloat(oValue);
}

void KELMathStream::WriteDouble(double iValue, const char* iLabel) {
  // Passes the exact 64 bits with no conversion, so a negative zero or a NaN keeps its pattern.
  _Impl->PutValueRecord(KELMathRecord::Double, iLabel, std::bit_cast<uint64_t>(iValue));
}

bool KELMathStream::ReadDouble(double& oValue, const char* iLabel) {
  oValue = 0.0;
  return _Impl->ExpectRecord(KELMathRecord::Double, iLabel) && _Impl->GetDouble(oValue);
}

void KELMathStream::WriteDoubleArray(const std::vector<double>& iValues, const char* iLabel) {
  // The count is stored in 32 bits. A larger one would be cut, and the reader would then take the
  // remaining values for the next record.
  if (iValues.size() > std::numeric_limits<uint32_t>::max()) {
    _Impl->SetFailed();
    return;
  }
  _Impl->BeginRecord(KELMathRecord::DoubleArray, iLabel);
  _Impl->PutU32(static_cast<uint32_t>(iValues.size()));
  for (double value : iValues) _Impl->PutDouble(value);
}

bool KELMathStream::ReadDoubleArray(std::vector<double>& oValues, const char* iLabel) {
  oValues.clear();
  uint32_t count = 0;
  // The count is held against the bytes left before any memory is asked for. With 80 bytes left,
  // at most 80 / 8 = 10 doubles can follow, so a damaged count of 1000 fails here and not in
  // resize.
  if (!_Impl->ExpectRecord(KELMathRecord::DoubleArray, iLabel) || !_Impl->GetU32(count) ||
      !_Impl->CheckCount(count, 8))
    return false;
  oValues.resize(count);
  // A read that fails part way gives an empty vector, not one padded with zeros.
  if (!_Impl->GetDoubles(oValues.data(), count)) oValues.clear();
  return !_Impl->IsFailed();
}

void KELMathStream::WriteLongArray(const std::vector<int>& iValues, const char* iLabel) {
  // Same 32-bit limit on the count as in WriteDoubleArray, tested before anything is written.
  if (iValues.size() > std::numeric_limits<uint32_t>::max()) {
    _Impl->SetFailed();
    return;
  }
  _Impl->BeginRecord(KELMathRecord::LongArray, iLabel);
  _Impl->PutU32(static_cast<uint32_t>(iValues.size()));
  for (int value : iValues) _Impl->PutU32(static_cast<uint32_t>(value));
}

bool KELMathStream::ReadLongArray(std::vector<int>& oValues, const char* iLabel) {
  oValues.clear();
  uint32_t count = 0;
  if (!_Impl->ExpectRecord(KELMathRecord::LongArray, iLabel) || !_Impl->GetU32(count) ||
      !_Impl->CheckCount(count, 4))
    return false;
  oValues.resize(count);
  // The values are read straight into the vector's storage through an int32_t pointer. This stops
  // the build on a platform where int has another width.
  static_assert(sizeof(int) == sizeof(int32_t));
  if (!_Impl->GetI32s(reinterpret_cast<int32_t*>(oValues.data()), count)) oValues.clear();
  return !_Impl->IsFailed();
}

void KELMathStream::WriteString(const char* iValue, const char* iLabel) { _Impl->WriteString(iValue, iLabel); }

char* KELMathStream::ReadString(const char* iLabel) { return _Impl->ReadString(iLabel); }

// The number of doubles is not stored, since the kind implies it: 3 for a point, 9 for a plane, 12
// for an axis. Writer and reader must therefore pass the same iCount for a kind.
void KELMathStream::WriteDoubles(unsigned char iKind, const char* iLabel, const double* iValues, int iCount) {
  _Impl->BeginRecord(iKind, iLabel);
  for (int i = 0; i < iCount; ++i) _Impl->PutDouble(iValues[i]);
}

bool KELMathStream::ReadDoubles(unsigned char iKind, const char* iLabel, double* oValues, int iCount) {
  // Callers pass uninitialised arrays, and a wrong kind or label returns before GetDoubles, so the
  // values are set here.
  for (int i = 0; i < iCount; ++i) oValues[i] = 0.0;
  return _Impl->ExpectRecord(iKind, iLabel) && _Impl->GetDoubles(oValues, static_cast<uint64_t>(iCount));
}

void KELMathStream::WritePoint(const KELMathPoint& iValue, const char* iLabel) {
  double c[3];
  iValue.GetCoord(c);
  WriteDoubles(KELMathRecord::Point, iLabel, c, 3);
}

bool KELMathStream::ReadPoint(KELMathPoint& oValue, const char* iLabel) {
  double c[3];
  const bool ok = ReadDoubles(KELMathRecord::Point, iLabel, c, 3);
  oValue = ok ? KELMathPoint(c) : KELMathPoint();
  return ok;
}

void KELMathStream::WriteVector(const KELMathVector& iValue, const char* iLabel) {
  const double c[3] = {iValue.GetX(), iValue.GetY(), iValue.GetZ()};
  // Same three doubles as a point but under another kind, so reading a vector where a point was
  // written fails.
  WriteDoubles(KELMathRecord::Vector, iLabel, c, 3);
}

bool KELMathStream::ReadVector(KELMathVector& oValue, const char* iLabel) {
  double c[3];
  const bool ok = ReadDoubles(KELMathRecord::Vector, iLabel, c, 3);
  oValue = ok ? KELMathVector(c) : KELMathVector();
  return ok;
}

void KELMathStream::WritePoint2D(const KELMathPoint2D& iValue, const char* iLabel) {
  const double c[2] = {iValue.GetX(), iValue.GetY()};
  WriteDoubles(KELMathRecord::Point2D, iLabel, c, 2);
}

bool KELMathStream::ReadPoint2D(KELMathPoint2D& oValue, const char* iLabel) {
  double c[2];
  const bool ok = ReadDoubles(KELMathRecord::Point2D, iLabel, c, 2);
  oValue = ok ? KELMathPoint2D(c[0], c[1]) : KELMathPoint2D();
  return ok;
}

void KELMathStream::WriteVector2D(const KELMathVector2D& iValue, const char* iLabel) {
  const double c[2] = {iValue.GetX(), iValue.GetY()};
  WriteDoubles(KELMathRecord::Vector2D, iLabel, c, 2);
}

bool KELMathStream::ReadVector2D(KELMathVector2D& oValue, const char* iLabel) {
  double c[2];
  const bool ok = ReadDoubles(KELMathRecord::Vector2D, iLabel, c, 2);
  oValue = ok ? KELMathVector2D(c[0], c[1]) : KELMathVector2D();
  return ok;
}

void KELMathStream::WritePlane(const KELMathPlane& iValue, const char* iLabel) {
  const KELMathPoint& o = iValue.GetOrigin();
  const KELMathVector& u = iValue.GetFirstDirection();
  const KELMathVector& v = iValue.GetSecondDirection();
  // The order is part of the format: ReadPlane takes the origin at index 0, the first direction at
  // 3 and the second at 6.
  const double c[9] = {o.GetX(), o.GetY(), o.GetZ(), u.GetX(), u.GetY(), u.GetZ(), v.GetX(), v.GetY(), v.GetZ()};
  WriteDoubles(KELMathRecord::Plane, iLabel, c, 9);
}

bool KELMathStream::ReadPlane(KELMathPlane& oValue, const char* iLabel) {
  double c[9];
  if (!ReadDoubles(KELMathRecord::Plane, iLabel, c, 9)) return false;
  // Null or parallel directions make no plane: the bytes were damaged.
  if (FAILED(oValue.Set(KELMathPoint(c), KELMathVector(c + 3), KELMathVector(c + 6)))) {
    _Impl->SetFailed();
    return false;
  }
  return true;
}

void KELMathStream::WriteAxis(const KELMathAxis& iValue, const char* iLabel) {
  const KELMathPoint& o = iValue.GetOrigin();
  const KELMathVector& a = iValue.GetFirstDirection();
  const KELMathVector& b = iValue.GetSecondDirection();
  const KELMathVector& n = iValue.GetThirdDirection();
  // The third direction is written as it stands and not left to be derived from the other two, so
  // its sense is in the record.
  const double c[12] = {o.GetX(), o.GetY(), o.GetZ(), a.GetX(), a.GetY(), a.GetZ(),
                        b.GetX(), b.GetY(), b.GetZ(), n.GetX(), n.GetY(), n.GetZ()};
  WriteDoubles(KELMathRecord::Axis, iLabel, c, 12);
}

bool KELMathStream::ReadAxis(KELMathAxis& oValue, const char* iLabel) {
  double c[12];
  if (!ReadDoubles(KELMathRecord::Axis, iLabel, c, 12)) return false;
  // Directions start at indices 3, 6 and 9, after the origin. They are tested before oValue is
  // assigned, so a damaged record does not replace the caller's axis.
  const KELMathVector first(c + 3), second(c + 6), third(c + 9);
  // An axis makes its directions unit, and one that cannot be would read
  // as a default: the bytes were damaged.
  if (!first.IsDirection() || !second.IsDirection() || !third.IsDirection()) {
    _Impl->SetFailed();
    return false;
  }
  oValue = KELMathAxis(KELMathPoint(c), first, second, third);
  return true;
}

void KELMathStream::WriteTransformation(const KELMathTransformation& iValue, const char* iLabel) {
  double c[KELMathTransformationCoefCount];
  iValue.GetCoef(c);
  WriteDoubles(KELMathRecord::Transformation, iLabel, c, KELMathTransformationCoefCount);
}

bool KELMathStream::ReadTransformation(KELMathTransformation& oValue, const char* iLabel) {
  double c[KELMathTransformationCoefCount];
  const bool ok = ReadDoubles(KELMathRecord::Transformation, iLabel, c, KELMathTransformationCoefCount);
  // After a failed read c holds no usable coefficients, so null is passed in its place.
  oValue.SetCoef(ok ? c : nullptr);
  return ok;
}

void KELMathStream::WriteTransformation2D(const KELMathTransformation2D& iValue, const char* iLabel) {
  double c[KELMathTransformation2DCoefCount];
  iValue.GetCoef(c);
  WriteDoubles(KELMathRecord::Transformation2D, iLabel, c, KELMathTransformation2DCoefCount);
}

bool KELMathStream::ReadTransformation2D(KELMathTransformation2D& oValue, const char* iLabel) {
  double c[KELMathTransformation2DCoefCount];
  const bool ok = ReadDoubles(KELMathRecord::Transformation2D, iLabel, c, KELMathTransformation2DCoefCount);
  oValue = ok ? KELMathTransformation2D(c) : KELMathTransformation2D();
  return ok;
}

void KELMathStream::Write3x3Matrix(const KELMath3x3Matrix& iValue, const char* iLabel) {
  double c[9];
  iValue.GetCoef(c);
  WriteDoubles(KELMathRecord::Matrix3x3, iLabel, c, 9);
}

bool KELMathStream::Read3x3Matrix(KELMath3x3Matrix& oValue, const char* iLabel) {
  double c[9];
  const bool ok = ReadDoubles(KELMathRecord::Matrix3x3, iLabel, c, 9);
  oValue = ok ? KELMath3x3Matrix(c) : KELMath3x3Matrix();
  return ok;
}

// Writes the version and a placeholder length. At the start of a stream the kind, the label length
// and the 13 letters of the label take 16 bytes and the version 2, so oPosition is 18 and the
// framed bytes start at 26.
void KELMathStream::OpenWriteStreamHeader(int64_t& oPosition, short& oVersion, int) {
  oVersion = KELMathStreamHeaderVersion;
  _Impl->BeginRecord(KELMathRecord::Header, kHeaderLabel);
  _Impl->PutU16(static_cast<uint16_t>(oVersion));
  // Must be taken after the version and before the length: it is the place that
  // CloseWriteStreamHeader overwrites.
  oPosition = static_cast<int64_t>(_Impl->Tell());
  _Impl->PutU64(0);
}

void KELMathStream::CloseWriteStreamHeader(int64_t iPosition, short iVersion) {
  const uint64_t end = _Impl->Tell();
  // An end less than 8 bytes after iPosition means that the length field itself is not there, and
  // the subtraction below would wrap.
  if (iVersion != KELMathStreamHeaderVersion || iPosition < 0 || end < static_cast<uint64_t>(iPosition) + 8) {
    _Impl->SetFailed();
    return;
  }
  // The length leaves out its own 8 bytes: with iPosition 18 and the end at 126 it is 100.
  const uint64_t length = end - static_cast<uint64_t>(iPosition) - 8;
  unsigned char bytes[8];
  // Lowest byte first, the order GetU64 expects when the header is read. A length of 258 starts
  // with the bytes 2 and 1.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(length >> (8 * i));
  _Impl->PatchBytes(static_cast<uint64_t>(iPosition), bytes, 8);
}

// oPosition has another meaning than in OpenWriteStreamHeader: here it is the end of the framed
// bytes, not the place of the length. The two kinds of position cannot be exchanged between the
// closing calls.
void KELMathStream::OpenReadStreamHeader(int64_t& oPosition, short& oVersion, int) {
  oPosition = 0;
  oVersion = 0;
  uint16_t version = 0;
  uint64_t length = 0;
  // No SetFailed is needed on this path, since the read that failed has already marked the stream.
  if (!_Impl->ExpectRecord(KELMathRecord::Header, kHeaderLabel) || !_Impl->GetU16(version) ||
      !_Impl->GetU64(length))
    ThrowBadHeader("no stream header");
  if (version != static_cast<uint16_t>(KELMathStreamHeaderVersion)) {
    _Impl->SetFailed();
    ThrowBadHeader("unknown stream header version");
  }
  // Keeps the end computed below within the stream, so that the closing call can reach it.
  if (length > _Impl->GetRemaining()) {
    _Impl->SetFailed();
    ThrowBadHeader("stream shorter than its header says");
  }
  oVersion = static_cast<short>(version);
  // The end of the framed bytes, for the closing call.
  oPosition = static_cast<int64_t>(_Impl->Tell() + length);
}

// Reads between the opening and closing calls are not held to the frame, so an overrun shows up
// only here. Records left unread are skipped: with the end at 126 and the stream at 100, it moves
// on 26 bytes.
void KELMathStream::CloseReadStreamHeader(int64_t iPosition, short) {
  const uint64_t here = _Impl->Tell();
  if (iPosition < 0 || here > static_cast<uint64_t>(iPosition)) {
    _Impl->SetFailed();
    return;
  }
  _Impl->SkipBytes(static_cast<uint64_t>(iPosition) - here);
}
