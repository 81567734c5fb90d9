// Reading one record of the labelled binary stream with the reader its kind
// byte names, as the record targets share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "KELError.h"
#include "KELMath3x3Matrix.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELMathPoint2D.h"
#include "KELMathStream.h"
#include "KELMathStreamImpl.h"
#include "KELMathTransformation.h"
#include "KELMathTransformation2D.h"
#include "KELMathVector.h"
#include "KELMathVector2D.h"

namespace KELFuzzDetail {

// The count of a char array record starting at iAt, as its reader must be
// told it; 0 when the record is too short to say.
inline uint64_t CharArrayCount(const std::vector<unsigned char>& iBytes, size_t iAt) {
  if (iAt + 3 > iBytes.size()) return 0;
  const size_t count = iAt + 3 + (iBytes[iAt + 1] | (static_cast<size_t>(iBytes[iAt + 2]) << 8));
  if (count + 8 > iBytes.size()) return 0;
  uint64_t value = 0;
  std::memcpy(&value, iBytes.data() + count, 8);
  return value;
}

// The bytes of a value read, appended to what a record gave.
template <class T>
void Keep(std::string& ioValues, const T& iValue) {
  ioValues.append(reinterpret_cast<const char*>(&iValue), sizeof iValue);
}
}  // namespace KELFuzzDetail

// Reads the record that starts at iBytes[iAt] (the stream's position) with
// the reader its kind byte names, and appends the value read to ioValues;
// false when the kind has no reader.
inline bool KELFuzzReadRecord(KELMathStream& ioStream, const std::vector<unsigned char>& iBytes, size_t iAt,
                              std::string& ioValues) {
  using namespace KELFuzzDetail;
  namespace Kind = KELMathRecord;
  const size_t at = iAt;
  switch (iBytes[at]) {
    case Kind::Boolean: {
      bool v = false;
      ioStream.ReadBoolean(v, nullptr);
      Keep(ioValues, v);
      return true;
    }
    case Kind::Char: {
      unsigned char v = 0;
      ioStream.ReadChar(v, nullptr);
      Keep(ioValues, v);
      return true;
    }
    case Kind::CharArray: {
      // Asked for no more than the bytes could hold; a larger count is
      // refused all the same.
      const uint64_t count = CharArrayCount(iBytes, at);
      std::vector<unsigned char> v(count <= iBytes.size() ? count : 0);
      ioStream.ReadCharArray(v.data(), count <= iBytes.size() ? count : iBytes.size() + 1, nullptr);
      ioValues.append(v.begin(), v.end());
      return true;
    }
    case Kind::Short: {
      short v = 0;
      ioStream.ReadShort(v, nullptr);
      Keep(ioValues, v);
      return true;
    }
    case Kind::Long: {
      int32_t v = 0;
      ioStream.ReadLong(v, nullptr);
      Keep(ioValues, v);
      return true;
    }
    case Kind::ULong: {
      uint32_t v = 0;
      ioStream.ReadULong(v, nullptr);
      Keep(ioValues, v);
      return true;
    }
    case Kind::UInt64: {
      uint64_t v = 0;
      ioStream.ReadUInt64(v, nullptr);
      Keep(ioValues, v);
      return true;
    }
    case Kind::Float: {
      float v = 0;
      ioStream.ReadFloat(v, nullptr);
      Keep(ioValues, v);
      return true;
    }
    case Kind::Double: {
      double v = 0;
      ioStream.ReadDouble(v, nullptr);
      Keep(ioValues, v);
      return true;
    }
    case Kind::DoubleArray: {
      std::vector<double> v;
      ioStream.ReadDoubleArray(v, nullptr);
      for (double d : v) Keep(ioValues, d);
      return true;
    }
    case Kind::LongArray: {
      std::vector<int> v;
      ioStream.ReadLongArray(v, nullptr);
      for (int l : v) Keep(ioValues, l);
      return true;
    }
    case Kind::String: {
      std::unique_ptr<char[]> v(ioStream.ReadString(nullptr));
      if (v) ioValues.append(v.get());
      return true;
    }
    case Kind::Point: {
      KELMathPoint v;
      ioStream.ReadPoint(v, nullptr);
      Keep(ioValues, v);
      return true;
    }
    case Kind::Vector: {
      KELMathVector v;
      ioStream.ReadVector(v, nullptr);
      Keep(ioValues, v);
      return true;
    }
    case Kind::Point2D: {
      KELMathPoint2D v;
      ioStream.ReadPoint2D(v, nullptr);
      Keep(ioValues, v);
      return true;
    }
    case Kind::Vector2D: {
      KELMathVector2D v;
      ioStream.ReadVector2D(v, nullptr);
      Keep(ioValues, v);
      return true;
    }
    case Kind::Plane: {
      KELMathPlane v;
      ioStream.ReadPlane(v, nullptr);
      Keep(ioValues, v);
      return true;
    }
    case Kind::Axis: {
      KELMathAxis v;
      ioStream.ReadAxis(v, nullptr);
      Keep(ioValues, v);
      return true;
    }
    case Kind::Transformation: {
      KELMathTransformation v;
      ioStream.ReadTransformation(v, nullptr);
      Keep(ioValues, v);
      return true;
    }
    case Kind::Transformation2D: {
      KELMathTransformation2D v;
      ioStream.ReadTransformation2D(v, nullptr);
      Keep(ioValues, v);
      return true;
    }
    case Kind::Matrix3x3: {
      KELMath3x3Matrix v;
      ioStream.Read3x3Matrix(v, nullptr);
      Keep(ioValues, v);
      return true;
    }
    case Kind::Header: {
      int64_t position = 0;
      short version = 0;
      KELTry { ioStream.OpenReadStreamHeader(position, version, 1); }
      KELCatch(KELError, error) { (void)error; }
      KELEndTry
      Keep(ioValues, version);
      return true;
    }
    default:
      return false;
  }
}
