// The labelled binary stream: round trips in memory and in a file, and
// damaged bytes that must fail cleanly.
#include <gtest/gtest.h>

#include <cstdio>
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
#include "KELMathTransformation.h"
#include "KELMathTransformation2D.h"
#include "KELPYLnull.h"
#include "KELScratchDir.h"

namespace {
const double kCoefs[12] = {0.0, -1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 5.0, -2.5, 1e-300};
const unsigned char kBytes[5] = {0, 1, 0x7f, 0x80, 0xff};

// One record of every kind, with labels empty and not.
void WriteSample(KELMathStream& ioStream) {
  ioStream.WriteBoolean(true, "flag");
  ioStream.WriteChar(0xfe);
  ioStream.WriteCharArray(kBytes, 5, "bytes");
  ioStream.WriteShort(-12345);
  ioStream.WriteLong(-2147483647 - 1, "min");
  ioStream.WriteULong(4294967295u);
  ioStream.WriteUInt64(0x0123456789abcdefull);
  ioStream.WriteFloat(1.5f);
  ioStream.WriteDouble(-0.1, "ZEBValue");
  ioStream.WriteDoubleArray({1.0, 2.0, 3.0});
  ioStream.WriteLongArray({-1, 0, 7});
  ioStream.WriteString("ZEB version name", "ZEBVersion");
  ioStream.WriteString(nullptr);
  ioStream.WritePoint(KELMathPoint(1.0, 2.0, 3.0));
  ioStream.WriteVector(KELMathVector(-1.0, 0.5, 0.25));
  ioStream.WritePoint2D(KELMathPoint2D(7.0, 8.0));
  ioStream.WriteVector2D(KELMathVector2D(0.0, -9.0));
  ioStream.WritePlane(KELMathPlane(KELMathPoint(1, 1, 1), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1)));
  ioStream.WriteAxis(KELMathAxis(KELMathPoint(0, 0, 5), KELMathVector(0, 1, 0), KELMathVector(-1, 0, 0),
                                 KELMathVector(0, 0, 1)));
  ioStream.WriteTransformation(KELMathTransformation(kCoefs));
  ioStream.WriteTransformation2D(KELMathTransformation2D(kCoefs));
  ioStream.Write3x3Matrix(KELMath3x3Matrix(kCoefs));
}

// Reads the sample back; true when every value is the one written.
bool ReadSample(KELMathStream& ioStream) {
  bool ok = true;
  bool flag = false;
  ok &= ioStream.ReadBoolean(flag, "flag") && flag;
  unsigned char c = 0;
  ok &= ioStream.ReadChar(c) && c == 0xfe;
  unsigned char bytes[5] = {};
  ok &= ioStream.ReadCharArray(bytes, 5, "bytes") && std::memcmp(bytes, kBytes, 5) == 0;
  short s = 0;
  ok &= ioStream.ReadShort(s) && s == -12345;
  int32_t l = 0;
  ok &= ioStream.ReadLong(l, "min") && l == -2147483647 - 1;
  uint32_t u = 0;
  ok &= ioStream.ReadULong(u) && u == 4294967295u;
  uint64_t q = 0;
  ok &= ioStream.ReadUInt64(q) && q == 0x0123456789abcdefull;
  float f = 0;
  ok &= ioStream.ReadFloat(f) && f == 1.5f;
  double d = 0;
  ok &= ioStream.ReadDouble(d, "ZEBValue") && d == -0.1;
  std::vector<double> da;
  ok &= ioStream.ReadDoubleArray(da) && da == std::vector<double>({1.0, 2.0, 3.0});
  std::vector<int> la;
  ok &= ioStream.ReadLongArray(la) && la == std::vector<int>({-1, 0, 7});
  std::unique_ptr<char[]> name(ioStream.ReadString("ZEBVersion"));
  ok &= name && std::string(name.get()) == "ZEB version name";
  std::unique_ptr<char[]> empty(ioStream.ReadString());
  ok &= empty && empty[0] == '\0';
  KELMathPoint p;
  ok &= ioStream.ReadPoint(p) && p.GetX() == 1.0 && p.GetY() == 2.0 && p.GetZ() == 3.0;
  KELMathVector v;
  ok &= ioStream.ReadVector(v) && v.GetX() == -1.0 && v.GetY() == 0.5 && v.GetZ() == 0.25;
  KELMathPoint2D p2;
  ok &= ioStream.ReadPoint2D(p2) && p2.GetX() == 7.0 && p2.GetY() == 8.0;
  KELMathVector2D v2;
  ok &= ioStream.ReadVector2D(v2) && v2.GetX() == 0.0 && v2.GetY() == -9.0;
  KELMathPlane plane;
  ok &= ioStream.ReadPlane(plane) && plane.GetOrigin().GetX() == 1.0 && plane.GetNormal().GetX() == 1.0;
  KELMathAxis axis;
  ok &= ioStream.ReadAxis(axis) && axis.GetOrigin().GetZ() == 5.0 && axis.GetSecondDirection().GetX() == -1.0;
  KELMathTransformation t;
  double coefs[12];
  ok &= ioStream.ReadTransformation(t);
  t.GetCoef(coefs);
  ok &= std::memcmp(coefs, kCoefs, sizeof(coefs)) == 0;
  KELMathTransformation2D t2;
  ok &= ioStream.ReadTransformation2D(t2);
  t2.GetCoef(coefs);
  ok &= std::memcmp(coefs, kCoefs, 6 * sizeof(double)) == 0;
  KELMath3x3Matrix m;
  ok &= ioStream.Read3x3Matrix(m);
  m.GetCoef(coefs);
  ok &= std::memcmp(coefs, kCoefs, 9 * sizeof(double)) == 0;
  return ok;
}

std::vector<unsigned char> SampleBytes() {
  KELMathStream stream;
  WriteSample(stream);
  EXPECT_EQ(stream.GetStatus(), S_OK);
  const KELMathStreamImpl* impl = stream.GetImpl();
  return std::vector<unsigned char>(impl->GetData(), impl->GetData() + impl->GetLength());
}

// Reads the sample from the given bytes; the stream's status afterwards.
HRESULT ReadBytes(const std::vector<unsigned char>& iBytes, bool* oSame = nullptr) {
  KELMathStream stream(new KELMathStreamImpl(iBytes.data(), iBytes.size()));
  const bool same = ReadSample(stream);
  if (oSame) *oSame = same;
  // A failed stream stays failed: the next read gives nothing.
  if (stream.IsFailed()) {
    double d = 1.0;
    EXPECT_FALSE(stream.ReadDouble(d));
    EXPECT_EQ(d, 0.0);
  }
  return stream.GetStatus();
}
}  // namespace

TEST(MathStream, MemoryRoundTripOfEveryRecord) {
  const std::vector<unsigned char> bytes = SampleBytes();
  bool same = false;
  EXPECT_EQ(ReadBytes(bytes, &same), S_OK);
  EXPECT_TRUE(same);
}

TEST(MathStream, LittleEndianRecordLayout) {
  KELMathStream stream;
  stream.WriteLong(0x01020304, "ab");
  const unsigned char expected[] = {'i', 2, 0, 'a', 'b', 4, 3, 2, 1};
  ASSERT_EQ(stream.GetImpl()->GetLength(), sizeof(expected));
  EXPECT_EQ(std::memcmp(stream.GetImpl()->GetData(), expected, sizeof(expected)), 0);
}

// Single-value records after others, so that the block has room for them:
// kind, label length (16 bits), label, value, little-endian.
TEST(MathStream, ValueRecordsInAFilledBlock) {
  struct Case {
    const char* Name;
    void (*Write)(KELMathStream&);
    std::vector<unsigned char> Bytes;
  };
  const Case cases[] = {
      {"long", [](KELMathStream& s) { s.WriteLong(-2, "x"); }, {'i', 1, 0, 'x', 0xfe, 0xff, 0xff, 0xff}},
      {"ulong", [](KELMathStream& s) { s.WriteULong(0x80000001u); }, {'u', 0, 0, 0x01, 0, 0, 0x80}},
      // -0.1 is 0xbfb999999999999a.
      {"double", [](KELMathStream& s) { s.WriteDouble(-0.1, "ZEBValue"); },
       {'d', 8, 0, 'Z', 'E', 'B', 'V', 'a', 'l', 'u', 'e', 0x9a, 0x99, 0x99, 0x99, 0x99, 0x99, 0xb9, 0xbf}},
  };
  for (const Case& c : cases) {
    KELMathStream stream;
    for (int i = 0; i < 1000; ++i) stream.WriteLong(i);
    const uint64_t before = stream.GetImpl()->GetLength();
    c.Write(stream);
    c.Write(stream);
    ASSERT_EQ(stream.GetStatus(), S_OK) << c.Name;
    const unsigned char* data = stream.GetImpl()->GetData();
    std::vector<unsigned char> twice = c.Bytes;
    twice.insert(twice.end(), c.Bytes.begin(), c.Bytes.end());
    EXPECT_EQ(std::vector<unsigned char>(data + before, data + stream.GetImpl()->GetLength()), twice) << c.Name;
  }
}

// A label's length takes 16 bits: a longer one fails the stream even where
// the block would have room for it.
TEST(MathStream, LabelTooLongForItsLengthFails) {
  const std::string label(70000, 'a');
  for (int kind = 0; kind < 2; ++kind) {
    KELMathStream stream;
    for (int i = 0; i < 30000; ++i) stream.WriteDouble(1.0);
    ASSERT_EQ(stream.GetStatus(), S_OK);
    if (kind == 0) stream.WriteLong(1, label.c_str());
    else stream.WriteString("text", label.c_str());
    EXPECT_EQ(stream.GetStatus(), E_FAIL) << kind;
  }
}

TEST(MathStream, FileRoundTripAndHeader) {
  const KELScratchDir scratch;
  const std::string path = scratch.Path("KELMathStreamTest.bin");
  {
    KELMathStream stream(new KELMathStreamImpl(path.c_str(), true));
    ASSERT_EQ(stream.GetStatus(), S_OK);
    int64_t position = 0;
    short version = 0;
    stream.OpenWriteStreamHeader(position, version, 1);
    WriteSample(stream);
    stream.CloseWriteStreamHeader(position, version);
    stream.WriteLong(99, "after");
    EXPECT_EQ(stream.GetStatus(), S_OK);
    EXPECT_STREQ(stream.GetImpl()->IsFilenamed(), path.c_str());
  }
  KELMathStream stream(new KELMathStreamImpl(path.c_str(), false));
  int64_t position = 0;
  short version = 0;
  stream.OpenReadStreamHeader(position, version, 1);
  EXPECT_EQ(version, KELMathStreamHeaderVersion);
  EXPECT_TRUE(ReadSample(stream));
  stream.CloseReadStreamHeader(position, version);
  int32_t after = 0;
  EXPECT_TRUE(stream.ReadLong(after, "after"));
  EXPECT_EQ(after, 99);
  EXPECT_EQ(stream.GetStatus(), S_OK);
  std::remove(path.c_str());
}

TEST(MathStream, MissingFileFails) {
  KELMathStream stream(new KELMathStreamImpl("/nonexistent-dir/none.bin", false));
  EXPECT_EQ(stream.GetStatus(), E_FAIL);
  int32_t value = 5;
  EXPECT_FALSE(stream.ReadLong(value));
  EXPECT_EQ(value, 0);
}

TEST(MathStream, EveryTruncationFailsCleanly) {
  const std::vector<unsigned char> bytes = SampleBytes();
  for (size_t length = 0; length < bytes.size(); ++length) {
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
    EXPECT_EQ(ReadBytes(cut), E_FAIL) << "cut at " << length;
  }
}

TEST(MathStream, EveryBitFlipIsReadSafely) {
  // A flip in a payload value cannot be seen; a flip in a kind, a label or a
  // count must fail the read, and no flip may crash or over-read.
  const std::vector<unsigned char> bytes = SampleBytes();
  int failed = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<unsigned char> damaged = bytes;
      damaged[i] ^= static_cast<unsigned char>(1u << bit);
      if (ReadBytes(damaged) == E_FAIL) ++failed;
    }
  }
  EXPECT_GT(failed, 0);
  // The first byte is a record kind and the second starts its label length:
  // every flip of them fails.
  for (size_t i : {0, 1}) {
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<unsigned char> damaged = bytes;
      damaged[i] ^= static_cast<unsigned char>(1u << bit);
      EXPECT_EQ(ReadBytes(damaged), E_FAIL) << "byte " << i << " bit " << bit;
    }
  }
}

TEST(MathStream, ReadsCheckKindAndLabel) {
  struct Case {
    const char* what;
    const char* writtenLabel;
    const char* readLabel;
    bool asDouble;  // read the long record as a double
    HRESULT status;
  };
  const Case cases[] = {
      {"same label", "count", "count", false, S_OK},
      {"empty label accepts any", "count", "", false, S_OK},
      {"other label", "count", "tally", false, E_FAIL},
      {"label prefix", "count", "coun", false, E_FAIL},
      {"other kind", "count", "count", true, E_FAIL},
  };
  for (const Case& c : cases) {
    KELMathStream writer;
    writer.WriteLong(3, c.writtenLabel);
    const KELMathStreamImpl* w = writer.GetImpl();
    KELMathStream reader(new KELMathStreamImpl(w->GetData(), w->GetLength()));
    if (c.asDouble) {
      double d = 0;
      reader.ReadDouble(d, c.readLabel);
    } else {
      int32_t l = 0;
      reader.ReadLong(l, c.readLabel);
      if (c.status == S_OK) {
        EXPECT_EQ(l, 3) << c.what;
      }
    }
    EXPECT_EQ(reader.GetStatus(), c.status) << c.what;
  }
}

TEST(MathStream, StringsAndCountsAreBoundedByTheStream) {
  // A string record claiming 4 GiB in a 12-byte stream: refused before any
  // allocation.
  const unsigned char huge[] = {'s', 0, 0, 0xff, 0xff, 0xff, 0xff, 'a', 'b', 'c', 'd', 'e'};
  KELMathStream reader(new KELMathStreamImpl(huge, sizeof(huge)));
  EXPECT_EQ(reader.ReadString(), nullptr);
  EXPECT_EQ(reader.GetStatus(), E_FAIL);

  const unsigned char manyDoubles[] = {'D', 0, 0, 0xff, 0xff, 0xff, 0x7f, 0, 0, 0, 0, 0, 0, 0, 0};
  KELMathStream arrays(new KELMathStreamImpl(manyDoubles, sizeof(manyDoubles)));
  std::vector<double> values{1.0};
  EXPECT_FALSE(arrays.ReadDoubleArray(values));
  EXPECT_TRUE(values.empty());

  // A terminator inside a string would cut it silently.
  const unsigned char inner[] = {'s', 0, 0, 3, 0, 0, 0, 'a', 0, 'b'};
  KELMathStream nul(new KELMathStreamImpl(inner, sizeof(inner)));
  EXPECT_EQ(nul.ReadString(), nullptr);
  EXPECT_EQ(nul.GetStatus(), E_FAIL);
}

TEST(MathStream, StringMemBookRefusesWhatDoesNotFit) {
  struct Case {
    const char* text;
    int size;
    bool ok;
  };
  const Case cases[] = {{"", 1, true}, {"abc", 4, true}, {"abcd", 4, false},
                        {"0123456789012345678901234567890", 32, true},
                        {"01234567890123456789012345678901", 32, false},
                        {"01234567890123456789012345678901", 33, true}};
  for (const Case& c : cases) {
    KELMathStream writer;
    writer.WriteString(c.text, "ZEBVersion");
    const KELMathStreamImpl* w = writer.GetImpl();
    KELMathStream reader(new KELMathStreamImpl(w->GetData(), w->GetLength()));
    char buffer[64];
    std::memset(buffer, 'x', sizeof(buffer));
    int length = -1;
    EXPECT_EQ(reader.GetImpl()->ReadStringMemBook(c.size, buffer, length, ""), c.ok) << c.text;
    if (c.ok) {
      EXPECT_STREQ(buffer, c.text);
      EXPECT_EQ(length, static_cast<int>(std::strlen(c.text)));
    } else {
      EXPECT_STREQ(buffer, "");
      EXPECT_EQ(length, 0);
      EXPECT_EQ(buffer[c.size], 'x') << "nothing written past the buffer";
    }
  }
}

TEST(MathStream, DamagedHeaderThrowsAndFails) {
  KELMathStream writer;
  int64_t position = 0;
  short version = 0;
  writer.OpenWriteStreamHeader(position, version, 1);
  writer.WriteLong(1);
  writer.CloseWriteStreamHeader(position, version);
  const KELMathStreamImpl* w = writer.GetImpl();
  std::vector<unsigned char> bytes(w->GetData(), w->GetData() + w->GetLength());

  struct Case {
    const char* what;
    size_t byte;
    unsigned char value;
  };
  const Case cases[] = {{"not a header", 0, 'i'},
                        {"unknown version", 3 + 13, 9},
                        {"length beyond the end", 3 + 13 + 2, 0x40}};
  for (const Case& c : cases) {
    std::vector<unsigned char> damaged = bytes;
    damaged[c.byte] = c.value;
    KELMathStream reader(new KELMathStreamImpl(damaged.data(), damaged.size()));
    int64_t p = 0;
    short v = 0;
    EXPECT_THROW(reader.OpenReadStreamHeader(p, v, 1), KELError) << c.what;
    EXPECT_EQ(reader.GetStatus(), E_FAIL) << c.what;
  }
}

TEST(MathStream, MemoryAreas) {
  KELMathStream empty;
  uint64_t total = 7;
  unsigned int count = 7;
  EXPECT_EQ(empty.GetImpl()->GetNumberOfArea(total, count), S_OK);
  EXPECT_EQ(total, 0u);
  EXPECT_EQ(count, 0u);

  KELMathStream stream;
  WriteSample(stream);
  ASSERT_EQ(stream.GetImpl()->GetNumberOfArea(total, count), S_OK);
  ASSERT_EQ(count, 1u);
  uint64_t size = 0;
  void* area = nullptr;
  ASSERT_EQ(stream.GetImpl()->GetValueOfArea(&size, &area), S_OK);
  EXPECT_EQ(size, total);
  std::vector<unsigned char> copy(static_cast<unsigned char*>(area), static_cast<unsigned char*>(area) + size);
  bool same = false;
  EXPECT_EQ(ReadBytes(copy, &same), S_OK);
  EXPECT_TRUE(same);
}

namespace {
// Many small records around a text longer than any block, framed by a
// header whose length is patched at the end, and one record after the frame:
// a file stream crosses several of its blocks on both sides.
constexpr int kRecords = 60000;
const std::string& LongText() {
  static const std::string text = [] {
    std::string t(700000, 'x');
    for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<char>('a' + i % 26);
    return t;
  }();
  return text;
}

void WriteFramed(KELMathStream& ioStream) {
  int64_t position = 0;
  short version = 0;
  ioStream.OpenWriteStreamHeader(position, version, 1);
  for (int i = 0; i < kRecords; ++i) {
    ioStream.WriteLong(i, "ab");
    if (i == kRecords / 2) ioStream.WriteString(LongText().c_str(), "t");
  }
  ioStream.CloseWriteStreamHeader(position, version);
  ioStream.WriteLong(-7, "end");
}

void PutLittle(std::vector<unsigned char>& ioBytes, uint64_t iValue, int iSize) {
  for (int i = 0; i < iSize; ++i) ioBytes.push_back(static_cast<unsigned char>(iValue >> (8 * i)));
}

// g++ 12 at -O2 and above takes the inlined insert into a vector made from
// a short list for a copy past its first block: a false -Warray-bounds and
// -Wstringop-overread.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
// The same bytes laid out by hand from the record layout: kind, 16-bit
// label length, label, little-endian payload.
std::vector<unsigned char> FramedBytes() {
  std::vector<unsigned char> body;
  for (int i = 0; i < kRecords; ++i) {
    body.insert(body.end(), {'i', 2, 0, 'a', 'b'});
    PutLittle(body, static_cast<uint32_t>(i), 4);
    if (i == kRecords / 2) {
      body.insert(body.end(), {'s', 1, 0, 't'});
      PutLittle(body, LongText().size(), 4);
      body.insert(body.end(), LongText().begin(), LongText().end());
    }
  }
  const std::string label = "KELMathStream";
  std::vector<unsigned char> bytes{'H', static_cast<unsigned char>(label.size()), 0};
  bytes.insert(bytes.end(), label.begin(), label.end());
  PutLittle(bytes, 1, 2);
  PutLittle(bytes, body.size(), 8);
  bytes.insert(bytes.end(), body.begin(), body.end());
  bytes.insert(bytes.end(), {'i', 3, 0, 'e', 'n', 'd'});
  PutLittle(bytes, static_cast<uint32_t>(-7), 4);
  return bytes;
}
#pragma GCC diagnostic pop

std::vector<unsigned char> FileBytes(const std::string& iPath) {
  std::vector<unsigned char> bytes;
  if (std::FILE* file = std::fopen(iPath.c_str(), "rb")) {
    unsigned char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof(chunk), file)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
  }
  return bytes;
}
}  // namespace

TEST(MathStream, BlocksKeepEveryByteInFilesAndMemory) {
  const std::vector<unsigned char> expected = FramedBytes();
  KELMathStream memory;
  WriteFramed(memory);
  ASSERT_EQ(memory.GetStatus(), S_OK);
  const KELMathStreamImpl* impl = memory.GetImpl();
  EXPECT_TRUE(std::vector<unsigned char>(impl->GetData(), impl->GetData() + impl->GetLength()) == expected);

  const KELScratchDir scratch;
  const std::string path = scratch.Path("blocks.bin");
  {
    KELMathStream file(new KELMathStreamImpl(path.c_str(), true));
    WriteFramed(file);
    EXPECT_EQ(file.GetImpl()->Tell(), expected.size());
    EXPECT_TRUE(file.Flush());
    // What the flush wrote is on the file while the stream still stands.
    EXPECT_TRUE(FileBytes(path) == expected);
  }
  EXPECT_TRUE(FileBytes(path) == expected);

  // Read back record by record, and with the frame skipped as a whole.
  for (bool skip : {false, true}) {
    KELMathStream file(new KELMathStreamImpl(path.c_str(), false));
    int64_t position = 0;
    short version = 0;
    file.OpenReadStreamHeader(position, version, 1);
    bool same = true;
    for (int i = 0; i < kRecords && !skip; ++i) {
      int32_t value = -1;
      same = same && file.ReadLong(value, "ab") && value == i;
      if (i == kRecords / 2) {
        std::unique_ptr<char[]> text(file.ReadString("t"));
        same = same && text && LongText() == text.get();
      }
    }
    EXPECT_TRUE(same) << "skip " << skip;
    file.CloseReadStreamHeader(position, version);
    int32_t last = 0;
    EXPECT_TRUE(file.ReadLong(last, "end"));
    EXPECT_EQ(last, -7);
    EXPECT_EQ(file.GetImpl()->GetRemaining(), 0u);
    EXPECT_EQ(file.GetStatus(), S_OK) << "skip " << skip;
    // Nothing is read past the end, even from a block.
    EXPECT_FALSE(file.ReadLong(last));
    EXPECT_EQ(file.GetStatus(), E_FAIL);
  }
}

TEST(MathStream, FileThatCannotTakeTheBytesFails) {
  // A device that refuses every write: the failure shows at the latest
  // when the block is flushed, never as a saved file.
  std::FILE* probe = std::fopen("/dev/full", "wb");
  if (!probe) GTEST_SKIP() << "no /dev/full";
  std::fclose(probe);
  KELMathStream full(new KELMathStreamImpl("/dev/full", true));
  ASSERT_EQ(full.GetStatus(), S_OK);
  full.WriteLong(1, "small");
  EXPECT_FALSE(full.Flush());
  EXPECT_EQ(full.GetStatus(), E_FAIL);
  // Sticky: later records neither write nor succeed.
  full.WriteLong(2);
  EXPECT_FALSE(full.Flush());

  KELMathStream large(new KELMathStreamImpl("/dev/full", true));
  large.WriteString(LongText().c_str(), "t");
  EXPECT_EQ(large.GetStatus(), E_FAIL) << "a record larger than the block is written at once";
}

namespace {
// A plane ('L', 9 doubles) or an axis ('A', 12 doubles) record with an
// empty label, spelt by hand: origin (0, 0, 0), then the directions given.
std::vector<unsigned char> FrameRecord(unsigned char iKind, const std::vector<KELMathVector>& iDirections) {
  std::vector<unsigned char> bytes = {iKind, 0, 0};
  std::vector<double> values = {0.0, 0.0, 0.0};
  for (const KELMathVector& d : iDirections) values.insert(values.end(), {d.GetX(), d.GetY(), d.GetZ()});
  for (double value : values) {
    unsigned char raw[8];
    std::memcpy(raw, &value, 8);
    bytes.insert(bytes.end(), raw, raw + 8);
  }
  return bytes;
}
}  // namespace

// A direction the stream cannot make unit exactly (subnormal, or with
// subnormal squares), null or non-finite is damage: the plane or axis record
// fails the stream instead of reading as a default or a nearly unit
// direction; unit directions read as written.
TEST(MathStream, FrameRecordsRefuseDirectionsThatCannotBeMadeUnit) {
  const KELMathVector x(1, 0, 0), z(0, 0, 1);
  struct Case {
    KELMathVector bad;
    bool ok;
  };
  const Case cases[] = {{KELMathVector(0, 3.04e-319, 0), false}, {KELMathVector(1e-160, 1e-160, 0), false},
                        {KELMathVector(), false},                 {KELMathVector(std::nan(""), 0, 0), false},
                        {KELMathVector(0, 1e-100, 0), true},      {KELMathVector(0, 1, 0), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bad.GetX()) + ", " + std::to_string(c.bad.GetY()));
    // Each direction in turn; the others across it (the good cases lie
    // along y).
    for (int place = 0; place < 3; ++place) {
      std::vector<KELMathVector> axis = {x, z, -x};
      axis[static_cast<size_t>(place)] = c.bad;
      const std::vector<unsigned char> bytes = FrameRecord('A', axis);
      KELMathStream reader(new KELMathStreamImpl(bytes.data(), bytes.size()));
      KELMathAxis read;
      EXPECT_EQ(reader.ReadAxis(read), c.ok) << "axis direction " << place;
      EXPECT_EQ(reader.IsFailed(), !c.ok);
      if (c.ok) {
        EXPECT_EQ(place == 0 ? read.GetFirstDirection().GetY() : place == 1 ? read.GetSecondDirection().GetY()
                                                                           : read.GetThirdDirection().GetY(),
                  1.0);
      }
    }
    for (int place = 0; place < 2; ++place) {
      std::vector<KELMathVector> plane = {x, z};
      plane[static_cast<size_t>(place)] = c.bad;
      const std::vector<unsigned char> bytes = FrameRecord('L', plane);
      KELMathStream reader(new KELMathStreamImpl(bytes.data(), bytes.size()));
      KELMathPlane read;
      KELPYLnullCounter soft;
      EXPECT_EQ(reader.ReadPlane(read), c.ok) << "plane direction " << place;
      EXPECT_EQ(reader.IsFailed(), !c.ok);
    }
  }
}
