// Reads arbitrary bytes as a labelled binary stream, each record with the
// reader its kind byte names (any label), until the stream fails or ends: a
// damaged record must fail the stream and give zero values, never crash,
// hang, leak or allocate what the bytes cannot hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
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

namespace {
namespace Kind = KELMathRecord;

// The count of a char array record starting at iAt, as its reader must be
// told it; 0 when the record is too short to say.
uint64_t CharArrayCount(const std::vector<unsigned char>& iBytes, size_t iAt) {
  if (iAt + 3 > iBytes.size()) return 0;
  const size_t count = iAt + 3 + (iBytes[iAt + 1] | (static_cast<size_t>(iBytes[iAt + 2]) << 8));
  if (count + 8 > iBytes.size()) return 0;
  uint64_t value = 0;
  std::memcpy(&value, iBytes.data() + count, 8);
  return value;
}

// Reads the record at the stream's position; false when it has no reader.
bool ReadOne(KELMathStream& ioStream, const std::vector<unsigned char>& iBytes) {
  const size_t at = ioStream.GetImpl()->Tell();
  switch (iBytes[at]) {
    case Kind::Boolean: {
      bool v = false;
      ioStream.ReadBoolean(v, nullptr);
      return true;
    }
    case Kind::Char: {
      unsigned char v = 0;
      ioStream.ReadChar(v, nullptr);
      return true;
    }
    case Kind::CharArray: {
      // Asked for no more than the bytes could hold; a larger count is
      // refused all the same.
      const uint64_t count = CharArrayCount(iBytes, at);
      std::vector<unsigned char> v(count <= iBytes.size() ? count : 0);
      ioStream.ReadCharArray(v.data(), count <= iBytes.size() ? count : iBytes.size() + 1, nullptr);
      return true;
    }
    case Kind::Short: {
      short v = 0;
      ioStream.ReadShort(v, nullptr);
      return true;
    }
    case Kind::Long: {
      int32_t v = 0;
      ioStream.ReadLong(v, nullptr);
      return true;
    }
    case Kind::ULong: {
      uint32_t v = 0;
      ioStream.ReadULong(v, nullptr);
      return true;
    }
    case Kind::UInt64: {
      uint64_t v = 0;
      ioStream.ReadUInt64(v, nullptr);
      return true;
    }
    case Kind::Float: {
      float v = 0;
      ioStream.ReadFloat(v, nullptr);
      return true;
    }
    case Kind::Double: {
      double v = 0;
      ioStream.ReadDouble(v, nullptr);
      return true;
    }
    case Kind::DoubleArray: {
      std::vector<double> v;
      ioStream.ReadDoubleArray(v, nullptr);
      return true;
    }
    case Kind::LongArray: {
      std::vector<int> v;
      ioStream.ReadLongArray(v, nullptr);
      return true;
    }
    case Kind::String: {
      std::unique_ptr<char[]> v(ioStream.ReadString(nullptr));
      return true;
    }
    case Kind::Point: {
      KELMathPoint v;
      ioStream.ReadPoint(v, nullptr);
      return true;
    }
    case Kind::Vector: {
      KELMathVector v;
      ioStream.ReadVector(v, nullptr);
      return true;
    }
    case Kind::Point2D: {
      KELMathPoint2D v;
      ioStream.ReadPoint2D(v, nullptr);
      return true;
    }
    case Kind::Vector2D: {
      KELMathVector2D v;
      ioStream.ReadVector2D(v, nullptr);
      return true;
    }
    case Kind::Plane: {
      KELMathPlane v;
      ioStream.ReadPlane(v, nullptr);
      return true;
    }
    case Kind::Axis: {
      KELMathAxis v;
      ioStream.ReadAxis(v, nullptr);
      return true;
    }
    case Kind::Transformation: {
      KELMathTransformation v;
      ioStream.ReadTransformation(v, nullptr);
      return true;
    }
    case Kind::Transformation2D: {
      KELMathTransformation2D v;
      ioStream.ReadTransformation2D(v, nullptr);
      return true;
    }
    case Kind::Matrix3x3: {
      KELMath3x3Matrix v;
      ioStream.Read3x3Matrix(v, nullptr);
      return true;
    }
    case Kind::Header: {
      int64_t position = 0;
      short version = 0;
      KELTry { ioStream.OpenReadStreamHeader(position, version, 1); }
      KELCatch(KELError, error) { (void)error; }
      KELEndTry
      return true;
    }
    default:
      return false;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  // An exact-size copy keeps a read past the end inside ASan's redzone.
  const std::vector<unsigned char> bytes(iData, iData + iSize);
  KELMathStream stream(new KELMathStreamImpl(bytes.data(), bytes.size()));
  while (!stream.IsFailed() && stream.GetImpl()->GetRemaining() > 0) {
    const uint64_t before = stream.GetImpl()->Tell();
    if (!ReadOne(stream, bytes)) break;
    // A good record moves the stream on.
    if (!stream.IsFailed() && stream.GetImpl()->Tell() <= before) std::abort();
  }
  // A failed stream gives zero values.
  double value = 1.0;
  if (stream.IsFailed() && (stream.ReadDouble(value) || value != 0.0)) std::abort();
  return 0;
}
