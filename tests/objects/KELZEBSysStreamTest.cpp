// The object layer's stream and its version table: records read back as
// written, references resolve by tag, damaged bytes fail cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "KELMath3x3Matrix.h"
#include "KELMathPoint2D.h"
#include "KELMathTransformation.h"
#include "KELMathTransformation2D.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELZEBComponent.h"
#include "KELZEBContainer.h"
#include "KELZEBSysStream.h"
#include "KELZEBVersionDefinition.h"
#include "ListPOfKELZEBObject.h"

namespace {
// Takes a copy of what was written, from the data pointer and the length, so that a test can
// reopen it whole or cut short at a chosen byte.
std::vector<unsigned char> Bytes(const KELPYLStream& iStream) {
  const KELMathStreamImpl* impl = iStream.GetImpl();
  return std::vector<unsigned char>(impl->GetData(), impl->GetData() + impl->GetLength());
}

// One table feeds three records: the transformation takes all twelve numbers, the 3x3 matrix the
// first nine and the 2D transformation the first six. With -1 at index 5 and 1 at index 7, a
// matrix read back transposed would not compare equal.
const double kCoefs[12] = {1, 0, 0, 0, 0, -1, 0, 1, 0, 10, 20, 30};
const unsigned char kArray[3] = {9, 8, 7};

// The order of these calls is a contract with ReadValues, which must read the same kinds in the
// same sequence. A value added here needs its read at the same place there.
void WriteValues(KELZEBSysStream& ioStream) {
  ioStream.WriteInt(-7);
  // Larger than 2147483647, so a value squeezed through a signed int on the way would show.
  ioStream.WriteULong(4000000000u);
  ioStream.WriteDouble(2.5);
  ioStream.WriteString("mesh.path", "");
  // The array and single byte overloads follow each other, so a length mistaken in one shifts the
  // other.
  ioStream.WriteUChar(kArray, 3);
  ioStream.WriteUChar(0xaa);
  ioStream.WriteType(19);
  ioStream.WriteTransformation(KELMathTransformation(kCoefs));
  ioStream.WriteBoolean(true);
  // A quarter, like the 2.5 above, is exact in binary, which lets the reader compare with == and
  // no tolerance.
  ioStream.WriteFloat(0.25f);
  ioStream.WriteTransformation2D(KELMathTransformation2D(kCoefs));
  ioStream.WriteMathPoint2D(KELMathPoint2D(3.0, 4.0));
  ioStream.Write3x3Matrix(KELMath3x3Matrix(kCoefs));
}

// Whether every value reads back as WriteValues wrote it.
bool ReadValues(KELZEBSysStream& ioStream) {
  // Results are gathered with &= and there is no early return, so the reads after a mismatch still
  // run and the stream is walked to its end.
  bool ok = ioStream.ReadInt() == -7;
  ok &= ioStream.ReadULong() == 4000000000u;
  ok &= ioStream.ReadDouble() == 2.5;
  // The string comes back as an array the caller owns, hence the array form of unique_ptr. It is
  // null when the stream has failed, so the pointer is tested before a std::string is built from
  // it.
  std::unique_ptr<char[]> text(ioStream.ReadString(""));
  ok &= text && std::string(text.get()) == "mesh.path";
  unsigned char array[3] = {};
  ioStream.ReadUChar(array, 3);
  ok &= std::memcmp(array, kArray, 3) == 0;
  ok &= ioStream.ReadUChar() == 0xaa;
  ok &= ioStream.ReadType() == 19;
  KELMathTransformation t;
  ioStream.ReadTransformation(t);
  double coefs[12];
  t.GetCoef(coefs);
  // A bytewise comparison is stricter than ==, since even a zero that came back as negative zero
  // would differ.
  ok &= std::memcmp(coefs, kCoefs, sizeof(coefs)) == 0;
  ok &= ioStream.ReadBoolean();
  ok &= ioStream.ReadFloat() == 0.25f;
  KELMathTransformation2D t2;
  ioStream.ReadTransformation2D(t2);
  // The same array is used again. A 2D transformation has six coefficients, so only the first six
  // are compared.
  t2.GetCoef(coefs);
  ok &= std::memcmp(coefs, kCoefs, 6 * sizeof(double)) == 0;
  KELMathPoint2D p;
  ioStream.ReadMathPoint2D(p);
  ok &= p.GetX() == 3.0 && p.GetY() == 4.0;
  KELMath3x3Matrix m;
  ioStream.Read3x3Matrix(m);
  m.GetCoef(coefs);
  ok &= std::memcmp(coefs, kCoefs, 9 * sizeof(double)) == 0;
  // Matching values alone are not enough: the stream must also have stayed free of failure through
  // the last read.
  return ok && !ioStream.IsFailed();
}

// The object layer's container alone: tags and systems.
class PlainContainer : public KELZEBContainer {
 public:
  PlainContainer() : KELZEBContainer(nullptr) {}
  KELZEBContainer* CreateNewContainerOfSameType(KELZEBReference*) override { return nullptr; }
};

class SysStreamTest : public ::testing::Test {
 protected:
  void TearDown() override { _Container->Release(); }
  // Each test gets its own container, given back through Release and not delete. TearDown runs
  // after the test body, so the components have been released by then.
  KELZEBContainer* _Container = new PlainContainer();
};
}  // namespace

TEST(SysStream, ValuesReadBackAsWritten) {
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  KELZEBSysStream writer(&out);
  WriteValues(writer);
  ASSERT_FALSE(writer.IsFailed());
  const std::vector<unsigned char> bytes = Bytes(out);
  KELPYLStream in(bytes.data(), bytes.size());
  KELZEBSysStream reader(&in);
  EXPECT_TRUE(ReadValues(reader));
}

TEST(SysStream, TypeAndIntRecordsAgree) {
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  KELZEBSysStream writer(&out);
  writer.WriteInt(24);
  writer.WriteType(25);
  const std::vector<unsigned char> bytes = Bytes(out);
  KELPYLStream in(bytes.data(), bytes.size());
  KELZEBSysStream reader(&in);
  // The int is read as a type and the type as an int, so both calls must share one record form.
  // The different numbers, 24 and 25, show that each read took its own record.
  EXPECT_EQ(reader.ReadType(), 24);
  EXPECT_EQ(reader.ReadInt(), 25);
  EXPECT_FALSE(reader.IsFailed());
}

TEST(SysStream, EveryTruncationFailsCleanly) {
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  KELZEBSysStream writer(&out);
  WriteValues(writer);
  const std::vector<unsigned char> bytes = Bytes(out);
  // Runs from an empty stream to one byte short of the whole. The full length is left out because
  // there the read succeeds. Every cut loses at least the end of the last matrix, so ReadValues
  // can never return true.
  for (size_t length = 0; length < bytes.size(); ++length) {
    KELPYLStream in(bytes.data(), length);
    KELZEBSysStream reader(&in);
    EXPECT_FALSE(ReadValues(reader));
    EXPECT_TRUE(reader.IsFailed()) << "cut at " << length;
    EXPECT_EQ(reader.GetStatus(), E_FAIL);
    // Failure is lasting: once a record could not be read, later reads give zero and do not pick
    // up whatever bytes remain.
    EXPECT_EQ(reader.ReadInt(), 0) << "a failed stream reads nothing more";
  }
}

TEST(SysStream, WithoutModellerStreamNothingHappens) {
  KELZEBSysStream stream(nullptr);
  // A stream built on null counts as failed from the start, so the write below has no effect and
  // the reads give zero or null.
  EXPECT_TRUE(stream.IsFailed());
  stream.WriteInt(3);
  EXPECT_EQ(stream.ReadInt(), 0);
  EXPECT_EQ(stream.ReadString(""), nullptr);
  EXPECT_EQ(stream.ReadZEBObject(nullptr), nullptr);
  // Starts counting after the calls above, so the single report belongs to WriteObject being
  // handed a null object.
  KELPYLnullCounter soft;
  stream.WriteObject(nullptr);
  EXPECT_EQ(soft.Count(), 1);
}

TEST_F(SysStreamTest, HeadersAndReferencesResolveByTag) {
  KELZEBComponent* first = KELZEBComponent::Create(_Container);
  KELZEBComponent* second = KELZEBComponent::Create(_Container);
  first->SetName("first");
  second->SetName("second");
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  KELZEBSysStream writer(&out);
  // WriteObject writes a header, holding type, tag and name, and makes the object known to the
  // stream. The WriteZEBObject calls after it write only a reference, which a reader can resolve
  // once it has read the header.
  writer.WriteObject(first);
  writer.WriteObject(second);
  // Refers to the second object and not the first, so a reader that simply took the first known
  // object would fail.
  writer.WriteZEBObject(second);
  writer.WriteZEBObject(nullptr);
  KELListPtrKELZEBObject list;
  list.Append(first);
  list.Append(second);
  writer.WriteObjectTagList(list);
  // A body list is written with tags and read as references.
  writer.WriteTag(first);
  EXPECT_EQ(writer.GetSystem(first->GetTag()), first);
  // Kept for comparison, because the objects made for reading below take over these tags.
  const int firstTag = first->GetTag();
  const int secondTag = second->GetTag();

  const std::vector<unsigned char> bytes = Bytes(out);
  KELPYLStream in(bytes.data(), bytes.size());
  KELZEBSysStream reader(&in);
  KELZEBComponent* readFirst = KELZEBComponent::Create(_Container);
  KELZEBComponent* readSecond = KELZEBComponent::Create(_Container);
  // The type is read apart from the rest of the header, ahead of ReadObject, which fills an object
  // that must already exist. A caller can thus learn which class to create before reading on.
  EXPECT_EQ(reader.ReadType(), ZEBComponentType);
  EXPECT_TRUE(reader.ReadObject(readFirst));
  EXPECT_EQ(reader.ReadType(), ZEBComponentType);
  EXPECT_TRUE(reader.ReadObject(readSecond));
  // From here first and readFirst carry the same tag. The reader must answer with the objects it
  // read itself, as the checks for readSecond and readFirst below confirm.
  EXPECT_EQ(readFirst->GetTag(), firstTag);
  EXPECT_STREQ(readSecond->GetName(), "second");
  EXPECT_EQ(reader.ReadZEBObject(nullptr), readSecond);
  EXPECT_EQ(reader.ReadZEBObject(nullptr), nullptr);
  KELListPtrKELZEBObject readList;
  reader.ReadObjectTagList(readList);
  ASSERT_EQ(readList.Size(), 2);
  EXPECT_EQ(readList[1], readFirst);
  EXPECT_EQ(readList[2], readSecond);
  EXPECT_EQ(reader.ReadZEBObject(nullptr), readFirst);
  EXPECT_EQ(reader.GetSystem(secondTag), readSecond);
  EXPECT_EQ(reader.GetHandle(secondTag), nullptr) << "a component is no handle";
  // Neither the null reference nor the refused handle counts as damage, so the stream is still
  // good at the end.
  EXPECT_FALSE(reader.IsFailed());

  for (KELZEBComponent* c : {first, second, readFirst, readSecond}) c->Release();
}

TEST_F(SysStreamTest, ReferencesFallBackToTheContainer) {
  KELZEBComponent* listed = KELZEBComponent::Create(_Container);
  // The component is listed in the container and no header is ever written for it, so the
  // container is the only place where its tag can be resolved.
  ASSERT_EQ(_Container->AddSystem(listed, 0), 0);
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  KELZEBSysStream writer(&out);
  writer.WriteZEBObject(listed);
  // Written twice because the reader resolves it in two ways: once with the container passed to
  // the call, once with the container set on the stream.
  writer.WriteZEBObject(listed);
  writer.WriteInt(12345);  // a tag nothing has
  const std::vector<unsigned char> bytes = Bytes(out);
  KELPYLStream in(bytes.data(), bytes.size());
  KELZEBSysStream reader(&in);
  EXPECT_EQ(reader.ReadZEBObject(_Container), listed);
  reader.SetContainer(_Container);
  EXPECT_EQ(reader.ReadZEBObject(nullptr), listed);
  // This lookup takes the tag from its argument and not from the stream, so the int record is
  // still the next one to be read.
  EXPECT_EQ(reader.GetSystem(_Container, listed->GetTag()), listed);
  // An int record is no reference: out of step.
  EXPECT_EQ(reader.ReadZEBObject(nullptr), nullptr);
  EXPECT_TRUE(reader.IsFailed());
  listed->Release();
}

TEST_F(SysStreamTest, ForgottenSystemTakesWhatItHoldsAlong) {
  // Many headers, so that the table grows and a forgotten tag's removal
  // moves others; the outer component holds an inner one, read after it.
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  KELZEBSysStream stream(&out);
  std::vector<KELZEBComponent*> before, after;
  // Together with the 300 made below and the nested pair, the stream learns 602 headers, with the
  // two that will go in the middle.
  for (int i = 0; i < 300; ++i) before.push_back(KELZEBComponent::Create(_Container));
  KELZEBComponent* outer = KELZEBComponent::Create(_Container);
  KELZEBComponent* inner = KELZEBComponent::Create(_Container);
  ASSERT_EQ(outer->AddSystem(inner, 0), 0);
  inner->Release();  // the outer one holds it
  for (int i = 0; i < 300; ++i) after.push_back(KELZEBComponent::Create(_Container));
  for (KELZEBComponent* c : before) stream.WriteObject(c);
  stream.WriteObject(outer);
  stream.WriteObject(inner);
  for (KELZEBComponent* c : after) stream.WriteObject(c);
  // The tags are taken before Forget, so that the lookups afterwards can ask for exactly what was
  // dropped.
  const int outerTag = outer->GetTag(), innerTag = inner->GetTag();

  // The ownership must be in place first. Only outer is named to Forget, and inner has to go with
  // it.
  ASSERT_EQ(inner->GetOwnerComponent(), outer);
  stream.Forget(outer);
  bool found = true;
  // The lookups that should succeed come first and IsFailed is checked after them, because a
  // lookup that misses marks the whole stream as failed.
  for (KELZEBComponent* c : before) found = found && stream.GetSystem(c->GetTag()) == c;
  for (KELZEBComponent* c : after) found = found && stream.GetSystem(c->GetTag()) == c;
  EXPECT_TRUE(found) << "what the outer one does not hold stays known";
  EXPECT_FALSE(stream.IsFailed());
  // A later record naming what went is damage.
  EXPECT_EQ(stream.GetSystem(innerTag), nullptr);
  EXPECT_TRUE(stream.IsFailed());

  // The lookup of inner has left the first stream failed, and from then on a null answer would
  // prove nothing. The check on outer therefore needs a fresh stream with both headers written
  // again.
  KELPYLStream out2(nullptr, KELPYLStreamWrite);
  KELZEBSysStream again(&out2);
  again.WriteObject(outer);
  again.WriteObject(inner);
  again.Forget(outer);
  EXPECT_EQ(again.GetSystem(outerTag), nullptr);
  EXPECT_TRUE(again.IsFailed());

  for (KELZEBComponent* c : before) c->Release();
  for (KELZEBComponent* c : after) c->Release();
  // Also ends inner, whose own count was given up at the start, so inner must not be used after
  // this.
  outer->Release();
}

TEST(SysStream, DamagedCountsAndHeadersFail) {
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  KELZEBSysStream writer(&out);
  writer.WriteInt(1000000);  // a list count the stream cannot hold
  const std::vector<unsigned char> bytes = Bytes(out);
  KELPYLStream in(bytes.data(), bytes.size());
  KELZEBSysStream reader(&in);
  KELListPtrKELZEBObject list;
  // The count is read first and promises a million entries with no bytes behind it. The list has
  // to stay empty and the stream has to fail.
  reader.ReadObjectTagList(list);
  EXPECT_EQ(list.Size(), 0);
  EXPECT_TRUE(reader.IsFailed());
}

TEST(ZEBVersionDefinition, TableNamesAndGates) {
  std::set<std::string> names;
  for (int n = 0; n <= KELZEBVersionDefinition::LastVersionNumber; ++n) {
    const KELZEBStreamVersion* version = KELZEBVersionDefinition::GetVersion(n);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetNumber(), n);
    EXPECT_LT(std::strlen(version->GetName()), 32u) << "fits a 32-byte buffer with its terminator";
    // Going from number to name and back must give the very same table entry, not an equal copy.
    EXPECT_EQ(KELZEBVersionDefinition::QueryVersionDefinition(version->GetName()), version);
    names.insert(version->GetName());
  }
  // A set drops duplicates, so ten names means ten distinct ones. As every number up to
  // LastVersionNumber has an entry and GetVersion(10) has none, the last number is exactly 9, and
  // a new version means changing these checks.
  EXPECT_EQ(names.size(), 10u);
  EXPECT_GE(KELZEBVersionDefinition::LastVersionNumber, 9);
  EXPECT_EQ(KELZEBVersionDefinition::QueryVersionDefinition("NoSuchVersion"), nullptr);
  EXPECT_EQ(KELZEBVersionDefinition::QueryVersionDefinition(nullptr), nullptr);
  EXPECT_EQ(KELZEBVersionDefinition::GetVersion(10), nullptr);

  struct Gate {
    int number, version;
    bool open;
  };
  // The gate includes its own version: 9 against 9 is open, while 8 against 9 is closed.
  const Gate gates[] = {{9, 9, true}, {8, 9, false}, {9, 1, true}, {0, 1, false}, {7, 7, true}, {4, 5, false}};
  for (const Gate& g : gates)
    EXPECT_EQ(KELZEBVersionDefinition::IsNewerThanOrEqualTo(g.number, g.version), g.open) << g.number << g.version;
}

TEST(ZEBVersionDefinition, CurrentVersionSwitch) {
  EXPECT_EQ(KELZEBVersionDefinition::GetCurrentVersion()->GetNumber(), KELZEBVersionDefinition::LastVersionNumber);
  {
    // The guard switches the current version to 3 for this block and puts the earlier one back
    // when the block ends, which the last check of the test relies on.
    KELZEBCurrentVersionGuard older(3);
    EXPECT_EQ(KELZEBVersionDefinition::GetCurrentVersion()->GetNumber(), 3);
    // An unknown number is answered with -1 and changes nothing, so version 3 stays current.
    EXPECT_EQ(KELZEBVersionDefinition::SetCurrentVersion(42), -1);
    EXPECT_EQ(KELZEBVersionDefinition::GetCurrentVersion()->GetNumber(), 3);
    // Cleaning up must not lose the version in force: version 3 still answers afterwards, with its
    // name.
    KELZEBVersionDefinition::CleanAtExit();
    EXPECT_STREQ(KELZEBVersionDefinition::GetCurrentVersion()->GetName(),
                 KELZEBVersionDefinition::GetVersion(3)->GetName());
  }
  EXPECT_EQ(KELZEBVersionDefinition::GetCurrentVersion()->GetNumber(), KELZEBVersionDefinition::LastVersionNumber);
}

// Room for the headers of a read is taken from a tag counter only when the
// bytes left can hold that many headers; the fewest bytes a header takes
// is less than any header written.
TEST_F(SysStreamTest, RoomForHeadersToReadIsBoundedByTheBytesLeft) {
  const unsigned char none[1] = {0};
  // The reader has no bytes of its own, as each case below passes its byte count as an argument.
  KELPYLStream in(none, uint64_t{0});
  KELZEBSysStream reader(&in);
  struct Case {
    int Top;
    uint64_t Bytes;
    size_t Reserved;
  };
  // At 30 bytes a header, 1000 headers need 30000 bytes. One byte less reserves nothing at all,
  // not 999. Zero and negative tops reserve nothing although a megabyte is left. The last case
  // would need 32212254690 bytes and has 1000.
  const Case cases[] = {
      {1000, 30000, 1000}, {1000, 29999, 0}, {1, 30, 1}, {1, 29, 0}, {0, 1u << 20, 0}, {-5, 1u << 20, 0},
      {(1 << 30) - 1, 1000, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(reader.ReserveRecordsToRead(c.Top, c.Bytes), c.Reserved) << c.Top << " " << c.Bytes;

  KELZEBComponent* plain = KELZEBComponent::Create(_Container);
  plain->SetName("");
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  KELZEBSysStream writer(&out);
  writer.WriteObject(plain);
  // If kHeaderBytes were larger than a real header, an intact stream of short headers could be
  // refused its room.
  EXPECT_GE(out.GetImpl()->GetLength(), KELZEBSysStream::kHeaderBytes);
  plain->Release();
}
