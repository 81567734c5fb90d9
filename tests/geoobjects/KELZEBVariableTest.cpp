// Model doubles: values, copies, comparison, undo swaps and their stream
// record read back through a memory stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KELFatal.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELZEBCopy.h"
#include "KELZEBDouble.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeometry.h"
#include "KELZEBSysStream.h"
#include "KELZEBSysUtilities.h"

namespace {
// Exercises double variables against a container that the fixture creates for each test and
// releases last. Doubles made through the fixture's helper go into a shared list that teardown
// releases, so a test releases by hand only what it creates outside that list. The record tests
// write through one stream, take its raw bytes, and open a second stream over them for reading. On
// the reading side the type is consumed first, and only then does the object load the rest of its
// record.
std::vector<unsigned char> Bytes(const KELPYLStream& iStream) {
  const KELMathStreamImpl* impl = iStream.GetImpl();
  return std::vector<unsigned char>(impl->GetData(), impl->GetData() + impl->GetLength());
}

class VariableTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(_Container, nullptr); }
  void TearDown() override {
    // Objects go before the container they were created in. Anything in the list must not also be
    // released by a test, or it would be released twice.
    for (KELZEBObject* object : _Objects) object->Release();
    _Container->Release();
  }
  KELZEBDouble* Double(double iValue) {
    KELZEBDouble* value = KELZEBDouble::Create(_Container);
    value->SetValue(iValue);
    _Objects.push_back(value);
    return value;
  }
  // The bytes of the double's record, or of nothing when it fails.
  static std::vector<unsigned char> Written(KELZEBDouble* iDouble) {
    KELPYLStream out(nullptr, KELPYLStreamWrite);
    KELZEBSysStream writer(&out);
    // A non-fatal check is needed here because the fatal assertions only compile in functions
    // returning void.
    EXPECT_EQ(iDouble->Stream(&writer), S_OK);
    return Bytes(out);
  }
  KELZEBGeoContainer* _Container = KELZEBGeoContainer::CreateContainer(nullptr);
  std::vector<KELZEBObject*> _Objects;
};
}  // namespace

TEST_F(VariableTest, NewDoublesAndTheirKinds) {
  KELZEBDouble* value = Double(0.0);
  // A new double carries a single reference, so one release brings the count to 0. That is why
  // this temporary stays out of the fixture's list.
  EXPECT_EQ(KELZEBDouble::Create(_Container)->Release(), 0u);
  EXPECT_EQ(value->GetValue(), 0.0);
  for (int type : {7, 6, 4}) EXPECT_TRUE(value->IsA(static_cast<KELZEBObjectType>(type))) << type;
  EXPECT_FALSE(value->IsA(ZEBGeometryType));
  EXPECT_EQ(value->GetType(), ZEBDoubleType);
  EXPECT_STREQ(value->GetTypeName(), "ZEBDouble");
  KELPYLnullCounter counter;
  EXPECT_EQ(KELZEBDouble::Create(nullptr), nullptr);
  EXPECT_EQ(counter.Count(), 1);
}

TEST_F(VariableTest, CopiesTakeTheValueIntoTheTarget) {
  KELZEBDouble* value = Double(2.75);
  KELZEBGeoContainer* target = KELZEBGeoContainer::CreateContainer(nullptr);
  KELZEBCopy* copy = KELZEBCopy::Create(target);
  KELZEBObject* made = value->CreateCopy(copy);
  ASSERT_NE(made, nullptr);
  // The copy object remembers which copy belongs to which source, so looking up the source must
  // return the very pointer just made.
  EXPECT_EQ(copy->GetCopy(value), made);
  EXPECT_EQ(made->GetContainer(), target);
  EXPECT_EQ(static_cast<KELZEBDouble*>(made)->GetValue(), 2.75);
  // The copy lives in the target container, not the fixture's, so it is released here, before that
  // container.
  made->Release();
  delete copy;
  target->Release();

  KELZEBCopy* noTarget = KELZEBCopy::Create(nullptr);
  KELPYLnullCounter counter;
  EXPECT_EQ(value->CreateCopy(noTarget), nullptr);
  EXPECT_EQ(value->CreateCopy(nullptr), nullptr);
  // One count for the missing target and one for the missing copy object.
  EXPECT_EQ(counter.Count(), 2);
  delete noTarget;
}

TEST_F(VariableTest, CompareNeedsTheSameTagAndExactlyTheSameValue) {
  KELZEBDouble* value = Double(1.0);
  KELZEBDouble* other = Double(1.0);
  EXPECT_FALSE(value->Compare(other)) << "different tags";
  other->SetTag(value->GetTag());
  EXPECT_TRUE(value->Compare(other));
  // Doubles next to 1.0 are about 2.2e-16 apart, so adding 1e-15 moves the value by roughly five
  // steps. A comparison with even a small tolerance would still call the two equal.
  other->SetValue(1.0 + 1e-15);
  EXPECT_FALSE(value->Compare(other));
  KELZEBGeometry* geometry = KELZEBGeometry::Create(_Container);
  // With the tag made equal, a tag mismatch can no longer explain the false result.
  geometry->SetTag(value->GetTag());
  EXPECT_FALSE(value->Compare(geometry));
  geometry->Release();
  KELPYLnullCounter counter;
  EXPECT_FALSE(value->Compare(nullptr));
  EXPECT_EQ(counter.Count(), 1);
}

TEST_F(VariableTest, UndoSwapsTheValues) {
  KELZEBDouble* current = Double(10.0);
  KELZEBDouble* saved = Double(4.0);
  KELCheckFailureRecorder failures;
  // The exchange works on both sides: 10 and 4 become 4 and 10, and the second call, with the
  // other flag, puts them back.
  current->UndoRedoDataSwapping(saved, 0);
  EXPECT_EQ(current->GetValue(), 4.0);
  EXPECT_EQ(saved->GetValue(), 10.0);
  current->UndoRedoDataSwapping(saved, 1);
  EXPECT_EQ(current->GetValue(), 10.0);
  EXPECT_TRUE(failures.Messages().empty());

  // Only variables exchange data with a variable.
  KELZEBGeometry* geometry = KELZEBGeometry::Create(_Container);
  current->UndoRedoDataSwapping(geometry, 0);
  current->UndoRedoDataSwapping(nullptr, 0);
  // The recorder was empty before these two calls, so each rejected partner adds exactly one
  // message, and the value stays at 10.
  EXPECT_EQ(failures.Messages(), std::vector<std::string>({"ExpressionCheck:0", "ExpressionCheck:0"}));
  EXPECT_EQ(current->GetValue(), 10.0);
  geometry->Release();
}

TEST_F(VariableTest, StreamRecordReadsBack) {
  KELZEBDouble* value = Double(-3.125);
  value->SetName("width");
  const std::vector<unsigned char> bytes = Written(value);
  KELPYLStream in(bytes.data(), bytes.size());
  KELZEBSysStream reader(&in);
  ASSERT_EQ(reader.ReadType(), ZEBDoubleType);
  // The type read from the stream picks the object to create, and UnStream then fills it from the
  // same reader, which already stands past the type.
  KELZEBObject* made = _Container->CreateObjectfromType(ZEBDoubleType);
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(made->IsA(ZEBDoubleType));
  _Objects.push_back(made);
  auto* read = static_cast<KELZEBDouble*>(made);
  EXPECT_EQ(read->UnStream(&reader, _Container), S_OK);
  EXPECT_EQ(read->GetValue(), -3.125);
  EXPECT_EQ(read->GetTag(), value->GetTag());
  EXPECT_STREQ(read->GetName(), "width");
  EXPECT_TRUE(read->Compare(value));
  // Byte equality also covers anything in the record that Compare might not look at.
  EXPECT_EQ(Written(read), bytes) << "written again, the same bytes";
}

TEST_F(VariableTest, DamagedRecordsFailCleanly) {
  KELZEBDouble* value = Double(8.5);
  const std::vector<unsigned char> bytes = Written(value);
  // Tries each proper prefix, from no bytes to one short of the full record. The full length is
  // left out because it would load successfully.
  for (size_t length = 0; length < bytes.size(); ++length) {
    KELPYLStream in(bytes.data(), length);
    KELZEBSysStream reader(&in);
    // The result is ignored because the shortest cuts may end inside the type itself; the failure
    // is expected from UnStream.
    reader.ReadType();
    // Starts at 1.0 rather than the written 8.5, so a value stored before the failure was noticed
    // would show up below.
    KELZEBDouble* read = Double(1.0);
    EXPECT_EQ(read->UnStream(&reader, _Container), E_FAIL) << "cut at " << length;
    EXPECT_EQ(read->GetValue(), 1.0);
  }
  KELPYLnullCounter counter;
  EXPECT_EQ(value->Stream(nullptr), E_POINTER);
  EXPECT_EQ(value->UnStream(nullptr, _Container), E_POINTER);
  EXPECT_EQ(counter.Count(), 2);
}

TEST_F(VariableTest, StreamDumpTraces) {
  KELZEBSysSwitchGuard dump(KELZEBSwitch::StreamDump, 1);
  KELZEBDouble* value = Double(0.5);
  std::string written;
  std::vector<unsigned char> bytes;
  {
    // This capture ends with the block, before the second one starts, which keeps the writing
    // trace apart from the reading trace.
    KELPYLOutputCapture capture;
    bytes = Written(value);
    written = capture.Text();
  }
  EXPECT_EQ(written, "\n         KELZEBDouble::Stream begins : \n" + std::to_string(value->GetTag()) +
                         "\n            KELZEBDouble::Stream Value : 0.5\n         KELZEBDouble::Stream ended \n\n");
  KELPYLStream in(bytes.data(), bytes.size());
  KELZEBSysStream reader(&in);
  reader.ReadType();
  KELPYLOutputCapture capture;
  // The fixture's list owns this double, so the pointer need not be kept.
  Double(0.0)->UnStream(&reader, _Container);
  EXPECT_EQ(capture.Text(),
            "            KELZEBDouble::UnStream begins : \n            KELZEBDouble::UnStream Value : 0.5\n"
            "            KELZEBDouble::UnStream ended : \n");
}
