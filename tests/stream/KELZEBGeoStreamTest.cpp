// The geometry stream wrapper: linked objects handed out in order and never
// past their end, list records, version names, and the memory areas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "KELGeoFactory.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELZEBBody.h"
#include "KELZEBGeoStream.h"
#include "KELZEBStreamArea.h"
#include "StreamFixtures.h"

using namespace KELStreamTest;

namespace {
// Copies GetLength() bytes from the start of the stream's buffer, so the result is the test's own
// and stays valid when the stream is written to again or destroyed.
std::vector<unsigned char> Bytes(const KELPYLStream& iStream) {
  const KELMathStreamImpl* impl = iStream.GetImpl();
  return std::vector<unsigned char>(impl->GetData(), impl->GetData() + impl->GetLength());
}
}  // namespace

TEST(GeoStream, LinkedObjectsComeBackInOrderAndNotPastTheEnd) {
  KELZEBGeoSessionScaleGuard scale;
  KELGeoFactory* factory = KELGeoFactory::CreateRoot(KELToleranceDefaultCategory);
  std::vector<KELIPYLObject*> points = {factory->CreatePoint(0, 0, 0), factory->CreatePoint(1, 0, 0),
                                        factory->CreatePoint(2, 0, 0)};
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  KELZEBGeoStream stream(&out);
  KELListPtrKELIPYLObject list;
  for (KELIPYLObject* p : points) list.Append(p);
  stream.SetLinkedObjects(list);
  // Each call returns the next object of the list and moves the cursor on by one. After the third
  // call the cursor equals the count, 3, and the stream has still not failed: reaching the end is
  // allowed.
  for (KELIPYLObject* p : points) EXPECT_EQ(stream.GetLinkedObject(), p);
  EXPECT_EQ(stream.GetLinkedObjectCursor(), 3);
  EXPECT_FALSE(stream.IsFailed());
  // A fourth call has nothing left to hand out, so it returns null and marks the stream as failed.
  EXPECT_EQ(stream.GetLinkedObject(), nullptr);
  EXPECT_TRUE(stream.IsFailed());
  // A null geometry is not added: the count stays at the three objects set above.
  stream.AddGeometryToStream(nullptr);
  EXPECT_EQ(stream.GetNbLinkedObjects(), 3);
  factory->Release();
}

TEST(GeoStream, BodyListsReadBackWhatWasWrittenAndAppend) {
  KELZEBGeoSessionScaleGuard scale;
  KELZEBGeoContainer* model = NewModel();
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  KELZEBGeoStream writer(&out);
  KELListPtrKELZEBBody bodies, none;
  // The bodies go in as system 2, then system 1, so a reader that returned them in model order
  // would not pass.
  bodies.Append(static_cast<KELZEBBody*>(model->GetSystem(2)));
  bodies.Append(static_cast<KELZEBBody*>(model->GetSystem(1)));
  // The empty list is written first. Its record must be consumed completely, or the second read
  // would start at the wrong place.
  writer.WriteListBody(none);
  writer.WriteListBody(bodies);
  const std::vector<unsigned char> bytes = Bytes(out);

  KELPYLStream in(bytes.data(), bytes.size());
  KELZEBGeoStream reader(&in);
  reader.SetContainer(model);
  KELListPtrKELZEBBody read;
  // One body is already in the list, which tells appending from replacing. The size goes 1, then 1
  // + 0 = 1 after the empty list, then 1 + 2 = 3, with the new bodies at places 2 and 3.
  read.Append(static_cast<KELZEBBody*>(model->GetSystem(1)));
  reader.ReadListBody(read);
  EXPECT_EQ(read.Size(), 1);
  reader.ReadListBody(read);
  ASSERT_EQ(read.Size(), 3);
  // Pointers are compared, so the reader must give back the bodies of the container set on it, not
  // copies of them.
  EXPECT_EQ(read[2], bodies[1]);
  EXPECT_EQ(read[3], bodies[2]);
  EXPECT_FALSE(reader.IsFailed());

  // A count larger than the bytes left is damage, not a long loop.
  KELPYLStream bad(nullptr, KELPYLStreamWrite);
  KELZEBGeoStream badWriter(&bad);
  badWriter.WriteInt(1 << 30);
  const std::vector<unsigned char> badBytes = Bytes(bad);
  KELPYLStream badIn(badBytes.data(), badBytes.size());
  KELZEBGeoStream badReader(&badIn);
  KELListPtrKELZEBObject objects;
  badReader.ReadListOfZEBObject(objects);
  EXPECT_EQ(objects.Size(), 0);
  EXPECT_TRUE(badReader.IsFailed());
  model->Release();
}

// List counts the stream cannot hold, negative ones among them, fail the
// stream (an empty list would read the records after it as elements).
TEST(GeoStream, ListCountsOutOfRangeFailTheStream) {
  for (const int count : {-1, std::numeric_limits<int>::min(), 1 << 30, std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(count);
    KELPYLStream out(nullptr, KELPYLStreamWrite);
    KELZEBGeoStream writer(&out);
    writer.WriteInt(count);
    // Leaves data after the count, so a reader that took a negative count for an empty list would
    // stop without reaching the end.
    writer.WriteInt(0);
    const std::vector<unsigned char> bytes = Bytes(out);
    for (int list = 0; list < 3; ++list) {
      KELPYLStream in(bytes.data(), bytes.size());
      KELZEBGeoStream reader(&in);
      KELListPtrKELZEBBody bodies;
      KELListPtrKELZEBGeometry geometries;
      KELListPtrKELZEBObject objects;
      if (list == 0) reader.ReadListBody(bodies);
      if (list == 1) reader.ReadListOfZEBGeometry(geometries);
      if (list == 2) reader.ReadListOfZEBObject(objects);
      // Only one of the three lists is read in each pass, so a sum of zero means that this list
      // stayed empty.
      EXPECT_EQ(bodies.Size() + geometries.Size() + objects.Size(), 0);
      EXPECT_TRUE(reader.IsFailed()) << "list " << list;
    }
  }
}

TEST(GeoStream, VersionNamesUpTo32CharactersReadBack) {
  struct Case {
    std::string name;
    bool reads;
  };
  // The names have 17, 32 and 33 characters: an ordinary one, the longest accepted and the first
  // one refused.
  for (const Case& c : {Case{"ZEBStreamVersion9", true}, Case{std::string(32, 'v'), true},
                        Case{std::string(33, 'v'), false}}) {
    SCOPED_TRACE(c.name.size());
    KELPYLStream out(nullptr, KELPYLStreamWrite);
    KELZEBGeoStream writer(&out);
    writer.WriteVersion(c.name.c_str());
    const std::vector<unsigned char> bytes = Bytes(out);
    KELPYLStream in(bytes.data(), bytes.size());
    KELZEBGeoStream reader(&in);
    char buffer[KELZEBVersionNameSize];
    // The fill holds no terminator, so the comparison below relies on ReadVersion writing one.
    // That includes the refused name, which must leave an empty string.
    std::memset(buffer, 'x', sizeof buffer);
    char* target = buffer;
    reader.ReadVersion(target);
    EXPECT_EQ(std::string(buffer), c.reads ? c.name : "");
    EXPECT_EQ(reader.IsFailed(), !c.reads);
  }
}

TEST(StreamArea, AreasOfAMemoryStream) {
  KELPYLStream* empty = new KELPYLStream(nullptr, KELPYLStreamWrite);
  KELZEBStreamArea none(empty);
  unsigned int length = 7, count = 7;
  unsigned int* sizes = nullptr;
  void** areas = nullptr;
  // An empty stream is a success with no areas and null arrays, so a caller has to check the count
  // before using sizes[0] or areas[0].
  EXPECT_EQ(none.GetArea(length, count, sizes, areas), S_OK);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(sizes, nullptr);
  EXPECT_EQ(areas, nullptr);

  KELPYLStream* written = new KELPYLStream(nullptr, KELPYLStreamWrite);
  written->WriteLong(42, "answer");
  KELZEBStreamArea area(written);
  ASSERT_EQ(area.GetArea(length, count, sizes, areas), S_OK);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(length, written->GetImpl()->GetLength());
  EXPECT_EQ(sizes[0], length);
  // The area points at the stream's own buffer, not at a copy. The caller therefore frees the two
  // arrays below, but not the memory that areas[0] points to.
  EXPECT_EQ(areas[0], written->GetImpl()->GetData());
  std::free(sizes);
  std::free(areas);

  EXPECT_EQ(area.FreeArea(), S_OK);
  // Once the area has been freed, asking for it again is an error, unlike the empty stream above.
  EXPECT_EQ(area.GetArea(length, count, sizes, areas), E_FAIL);
}

TEST(StreamArea, AnAreaOverACallersBlockReadsItAndLeavesItAlone) {
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  out.WriteLong(42, "answer");
  std::vector<unsigned char> bytes = Bytes(out);
  {
    // The inner scope destroys the area before the block is compared, so the check covers its
    // destructor as well as the read.
    KELZEBStreamArea area(bytes.data(), static_cast<unsigned int>(bytes.size()));
    int32_t value = 0;
    ASSERT_TRUE(area.GetStream()->ReadLong(value, "answer"));
    EXPECT_EQ(value, 42);
  }
  EXPECT_EQ(bytes, Bytes(out));  // the block outlives the area untouched
}

TEST(Dumps, IndentedBodyDumpRepeatsThePrefix) {
  KELZEBGeoSessionScaleGuard scale;
  KELZEBGeoContainer* model = NewModel();
  std::ostringstream text;
  static_cast<KELZEBBody*>(model->GetSystem(1))->Dump(&text, 2);
  std::istringstream lines(text.str());
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    // Searching backwards from position 0 can match only at the start of the line. An indent of 2
    // gives the five-character prefix twice, ten characters in all.
    EXPECT_EQ(line.rfind("|    |    ", 0), 0u) << line;
  }
  // The exact line count also keeps the test from passing on an empty dump, for which the loop
  // would check nothing.
  EXPECT_EQ(count, 4);
  model->Release();
}
