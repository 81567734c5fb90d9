// Bytes spelt out by hand for golden-byte tests: the labelled binary
// stream's record layout, and a byte-for-byte comparison that names the
// first difference.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "KELMathStreamImpl.h"
#include "KELPYLStream.h"

namespace KELGoldenBytes {
// The labelled binary stream, by hand: a record is its kind byte, the
// label's 16-bit length and bytes, then its value; all little-endian.
class Hand {
 public:
  Hand& Raw32(uint32_t iValue) {
    for (int i = 0; i < 4; ++i) _Bytes.push_back(static_cast<unsigned char>(iValue >> (8 * i)));
    return *this;
  }
  Hand& Raw16(uint16_t iValue) {
    _Bytes.push_back(static_cast<unsigned char>(iValue));
    _Bytes.push_back(static_cast<unsigned char>(iValue >> 8));
    return *this;
  }
  Hand& Raw64(uint64_t iValue) { return Raw32(static_cast<uint32_t>(iValue)).Raw32(static_cast<uint32_t>(iValue >> 32)); }
  Hand& Head(char iKind, std::string_view iLabel = "") {
    _Bytes.push_back(static_cast<unsigned char>(iKind));
    _Bytes.push_back(static_cast<unsigned char>(iLabel.size()));
    _Bytes.push_back(static_cast<unsigned char>(iLabel.size() >> 8));
    _Bytes.insert(_Bytes.end(), iLabel.begin(), iLabel.end());
    return *this;
  }
  Hand& Long(int32_t iValue, std::string_view iLabel = "") { return Head('i', iLabel).Raw32(static_cast<uint32_t>(iValue)); }
  Hand& ULong(uint32_t iValue, std::string_view iLabel = "") { return Head('u', iLabel).Raw32(iValue); }
  Hand& Char(unsigned char iValue) {
    Head('c');
    _Bytes.push_back(iValue);
    return *this;
  }
  Hand& Float(float iValue) {
    uint32_t bits = 0;
    std::memcpy(&bits, &iValue, 4);
    return Head('f').Raw32(bits);
  }
  Hand& Double(double iValue) { return Head('d').Bits(iValue); }
  Hand& String(std::string_view iValue, std::string_view iLabel = "") {
    Head('s', iLabel).Raw32(static_cast<uint32_t>(iValue.size()));
    _Bytes.insert(_Bytes.end(), iValue.begin(), iValue.end());
    return *this;
  }
  Hand& Point(double iX, double iY, double iZ) { return Head('P').Bits(iX).Bits(iY).Bits(iZ); }
  Hand& Vector(double iX, double iY, double iZ) { return Head('V').Bits(iX).Bits(iY).Bits(iZ); }
  Hand& Short(int16_t iValue, std::string_view iLabel = "") {
    return Head('h', iLabel).Raw16(static_cast<uint16_t>(iValue));
  }
  Hand& Boolean(bool iValue, std::string_view iLabel = "") {
    Head('B', iLabel);
    _Bytes.push_back(iValue ? 1 : 0);
    return *this;
  }
  // The stream header that frames a model file: its version, then the
  // number of bytes that follow the header.
  Hand& StreamHeader(uint16_t iVersion, uint64_t iLength) {
    return Head('H', "KELMathStream").Raw16(iVersion).Raw64(iLength);
  }
  // A record of a fixed number of doubles: a plane ('L': origin, first and
  // second direction), an axis system ('A': origin, first, second, third
  // direction), a 2D point ('p'), a 2D vector ('v'), a 2D transformation
  // ('t': matrix row by row, then translation), a 3x3 matrix ('M': row by
  // row).
  Hand& Doubles(char iKind, const std::vector<double>& iValues) {
    Head(iKind);
    for (double v : iValues) Bits(v);
    return *this;
  }
  Hand& DoubleArray(const std::vector<double>& iValues) {
    Head('D').Raw32(static_cast<uint32_t>(iValues.size()));
    for (double v : iValues) Bits(v);
    return *this;
  }
  // A 64-bit count, then the bytes.
  Hand& CharArray(const std::vector<unsigned char>& iValues, std::string_view iLabel = "") {
    Head('a', iLabel).Raw32(static_cast<uint32_t>(iValues.size())).Raw32(0);
    _Bytes.insert(_Bytes.end(), iValues.begin(), iValues.end());
    return *this;
  }
  Hand& LongArray(const std::vector<int32_t>& iValues, std::string_view iLabel = "") {
    Head('I', iLabel).Raw32(static_cast<uint32_t>(iValues.size()));
    for (int32_t v : iValues) Raw32(static_cast<uint32_t>(v));
    return *this;
  }
  // Twelve coefficients under a label: the matrix, then the translation.
  Hand& Transformation(const double (&iCoefs)[12], std::string_view iLabel = "") {
    Head('T', iLabel);
    for (double coef : iCoefs) Bits(coef);
    return *this;
  }
  // Twelve coefficients: the matrix, then the translation.
  Hand& Identity() {
    Head('T');
    for (int i = 0; i < 12; ++i) Bits(i == 0 || i == 4 || i == 8 ? 1.0 : 0.0);
    return *this;
  }
  // Object header: type, tag, name, then (version 2 on) the attribute count.
  Hand& Object(int32_t iType, int32_t iTag, std::string_view iName, int32_t iAttributes = 0) {
    return Long(iType, "ZEBType").Long(iTag, "ZEBObject").String(iName).Long(iAttributes);
  }
  Hand& Append(const Hand& iOther) {
    _Bytes.insert(_Bytes.end(), iOther._Bytes.begin(), iOther._Bytes.end());
    return *this;
  }
  const std::vector<unsigned char>& Bytes() const { return _Bytes; }

 private:
  Hand& Bits(double iValue) {
    uint64_t bits = 0;
    std::memcpy(&bits, &iValue, 8);
    Raw32(static_cast<uint32_t>(bits));
    return Raw32(static_cast<uint32_t>(bits >> 32));
  }
  std::vector<unsigned char> _Bytes;
};

inline std::vector<unsigned char> Written(const KELPYLStream& iStream) {
  const KELMathStreamImpl* impl = iStream.GetImpl();
  return std::vector<unsigned char>(impl->GetData(), impl->GetData() + impl->GetLength());
}

// Byte for byte, or where the first difference is.
inline void ExpectSameBytes(const std::vector<unsigned char>& iActual, const std::vector<unsigned char>& iExpected) {
  size_t at = 0;
  while (at < iActual.size() && at < iExpected.size() && iActual[at] == iExpected[at]) ++at;
  if (at == iActual.size() && at == iExpected.size()) return;
  ADD_FAILURE() << "first difference at byte " << at << " of " << iActual.size() << " written, " << iExpected.size()
                << " expected: " << (at < iActual.size() ? int(iActual[at]) : -1) << " instead of "
                << (at < iExpected.size() ? int(iExpected[at]) : -1);
}

// The hand-spelt bytes are also a seed of a fuzz target's regression corpus:
// the seed must be these bytes (KEL_WRITE_GOLDEN=1 writes it).
inline void ExpectSeed(const std::string& iTarget, const std::string& iName, const std::vector<unsigned char>& iBytes) {
  const char* data = std::getenv("KEL_TEST_DATA");
  ASSERT_NE(data, nullptr);
  const std::string path = std::string(data) + "/../fuzz/corpus/" + iTarget + "/" + iName;
  if (std::getenv("KEL_WRITE_GOLDEN")) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(iBytes.data()),
                                               static_cast<std::streamsize>(iBytes.size()));
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << path;
  const std::vector<unsigned char> seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  SCOPED_TRACE(path);
  ExpectSameBytes(seed, iBytes);
}

}  // namespace KELGoldenBytes
