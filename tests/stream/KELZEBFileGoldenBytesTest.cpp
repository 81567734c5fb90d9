// Model files, compound-file saves, working forms and the container stream
// of each version, checked against bytes spelt out field by field (not made
// by the writer under test): each is read, every field checked, and written
// back byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "KELObject.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELUnicodeString.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBStreamArea.h"
#include "KELZEBStreamUtilities.h"
#include "KELGoldenBytes.h"
#include "KELGoldenTwoBodies.h"
#include "KELCompoundStream.h"
#include "KELScratchDir.h"
#include "StreamFixtures.h"

using namespace KELGoldenBytes;
using KELStreamTest::ReadFile;

namespace {
const std::vector<unsigned char> kContent = {'q', 0, 0x80, 7, 0xff};

// A model file: the stream header (version 1, then the length of all that
// follows it), then the container stream with its application data.
Hand ModelFile(int32_t iUses) {
  const Hand container = TwoBodies(iUses, &kContent);
  Hand bytes;
  bytes.StreamHeader(1, container.Bytes().size());
  return bytes.Append(container);
}

void WriteBytes(const std::string& iPath, const std::vector<unsigned char>& iBytes) {
  std::ofstream(iPath, std::ios::binary)
      .write(reinterpret_cast<const char*>(iBytes.data()), static_cast<std::streamsize>(iBytes.size()));
}

// The bytes of the model stream of a compound file.
std::vector<unsigned char> ModelStreamOf(const std::string& iPath) {
  std::vector<std::string> rootNames, storageNames;
  const std::vector<unsigned char> bytes = KELCompoundStream(iPath, rootNames, storageNames);
  EXPECT_EQ(rootNames, std::vector<std::string>{"ZEBStorage"});
  EXPECT_EQ(storageNames, std::vector<std::string>{"ZEBStream"});
  return bytes;
}

void ExpectApplicationData(KELZEBGeoContainer* iContainer) {
  auto* data = dynamic_cast<KELObject*>(iContainer->GetApplicationData());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetType(), 24);
  EXPECT_EQ(data->GetData(), kContent);
}
}  // namespace

// Read from memory and from a file; written to memory, to a file and into a
// compound file's model stream: the same bytes each way.
TEST(FileGoldenBytes, ModelFileOfTwoBodies) {
  KELZEBGeoSessionScaleGuard scale;
  const std::vector<unsigned char> golden = ModelFile(0).Bytes();
  const std::vector<unsigned char> written = ModelFile(1).Bytes();
  KELScratchDir dir;
  WriteBytes(dir.Path("hand.kel"), golden);
  for (bool fromFile : {false, true}) {
    SCOPED_TRACE(fromFile ? "file" : "memory area");
    KELZEBGeoContainer* read = nullptr;
    KELPYLnullCounter asserts;
    if (fromFile) {
      ASSERT_TRUE(KELZEBStreamUtilities::ReadZEBFile(read, dir.Path("hand.kel").c_str(), nullptr, false));
    } else {
      std::vector<unsigned char> bytes = golden;
      KELZEBStreamArea area(bytes.data(), static_cast<unsigned int>(bytes.size()));
      ASSERT_TRUE(KELZEBStreamUtilities::UnStream(read, &area, nullptr, false));
    }
    EXPECT_EQ(asserts.Count(), 0);
    ExpectTwoBodies(read);
    ExpectApplicationData(read);

    KELPYLStream memory(nullptr, KELPYLStreamWrite);
    ASSERT_TRUE(KELZEBStreamUtilities::WriteZEBFile(read, &memory, nullptr, false, false));
    ExpectSameBytes(Written(memory), written);
    ASSERT_TRUE(KELZEBStreamUtilities::WriteZEBFile(read, dir.Path("back.kel").c_str()));
    ExpectSameBytes(ReadFile(dir.Path("back.kel")), written);
    ASSERT_TRUE(KELZEBStreamUtilities::SaveAsKEL3DShape(read, dir.Path("back.shape").c_str()));
    ExpectSameBytes(ModelStreamOf(dir.Path("back.shape")), written);
    read->Release();
  }
  ExpectSeed("model_file_read", "two-bodies.kel", golden);
}

// The header's fields one by one: a reader takes only its own version and a
// frame that holds the model; bytes framed after the model are skipped.
TEST(FileGoldenBytes, ModelFileStreamHeaderFields) {
  KELZEBGeoSessionScaleGuard scale;
  const Hand container = TwoBodies(0, &kContent);
  const uint64_t length = container.Bytes().size();
  struct Case {
    const char* name;
    Hand head;
    std::vector<unsigned char> after;  // bytes after the container
    bool read;
  };
  Hand wrongLabel;
  wrongLabel.Head('H', "KELMathStreaM").Raw16(1).Raw64(length);
  Hand wrongKind;
  wrongKind.Head('G', "KELMathStream").Raw16(1).Raw64(length);
  Case cases[] = {
      {"as written", Hand().StreamHeader(1, length), {}, true},
      {"three framed bytes after the model", Hand().StreamHeader(1, length + 3), {1, 2, 3}, true},
      {"bytes after the frame", Hand().StreamHeader(1, length), {1, 2, 3}, true},
      {"version 0", Hand().StreamHeader(0, length), {}, false},
      {"version 2", Hand().StreamHeader(2, length), {}, false},
      {"frame one byte short of the model", Hand().StreamHeader(1, length - 1), {}, false},
      {"frame past the end", Hand().StreamHeader(1, length + 1), {}, false},
      {"frame of 2^64 - 1 bytes", Hand().StreamHeader(1, UINT64_MAX), {}, false},
      {"another label", wrongLabel, {}, false},
      {"another record kind", wrongKind, {}, false},
      {"no header", Hand(), {}, false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> bytes = c.head.Append(container).Bytes();
    bytes.insert(bytes.end(), c.after.begin(), c.after.end());
    KELZEBStreamArea area(bytes.data(), static_cast<unsigned int>(bytes.size()));
    KELZEBGeoContainer* read = nullptr;
    EXPECT_EQ(KELZEBStreamUtilities::UnStream(read, &area, nullptr, false), c.read);
    EXPECT_EQ(read != nullptr, c.read);
    if (read) {
      ExpectTwoBodies(read);
      read->Release();
    }
  }
}

// A working form: the stream header framing the form's name, its version,
// the number of references (version 1: 0 or 1), and for each reference
// (version 2: its name) whether it has a model, then the model's container
// stream without application data; version 2 then the placed instances,
// each with its name, its reference and parent by their places above and
// its placement.
TEST(FileGoldenBytes, WorkingFormOfEachShape) {
  KELZEBGeoSessionScaleGuard scale;
  const auto form = [](int32_t iReferences, bool iHasData, int32_t iUses, int16_t iVersion = 1,
                       const char* iName = "KELZEBWorkingForm") {
    Hand body;
    body.String(iName, "Form").Short(iVersion, "Version").Long(iReferences, "References");
    if (iReferences == 1) body.Boolean(iHasData, "HasData");
    if (iReferences == 1 && iHasData) body.Append(TwoBodies(iUses));
    Hand bytes;
    bytes.StreamHeader(1, body.Bytes().size());
    return bytes.Append(body).Bytes();
  };
  struct Placed {
    const char* Name;
    int32_t Reference, Parent;
  };
  // Version 2: the root (named "", with the two bodies or none) and unnamed
  // parts without a model, then instances placed by a shift of 5 along X.
  const auto form2 = [](int32_t iReferences, bool iHasData, int32_t iUses, const std::vector<Placed>& iPlaced) {
    Hand body;
    body.String("KELZEBWorkingForm", "Form").Short(2, "Version").Long(iReferences, "References");
    for (int32_t r = 0; r < iReferences; ++r) {
      body.String("", "Name").Boolean(r == 0 && iHasData, "HasData");
      if (r == 0 && iHasData) body.Append(TwoBodies(iUses));
    }
    body.Long(static_cast<int32_t>(iPlaced.size()), "Instances");
    for (const Placed& p : iPlaced) {
      const double shift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0};
      body.String(p.Name, "Name").Long(p.Reference, "Reference").Long(p.Parent, "Parent");
      body.Transformation(shift, "Placement");
    }
    Hand bytes;
    bytes.StreamHeader(1, body.Bytes().size());
    return bytes.Append(body).Bytes();
  };
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    bool read;
    bool root;  // a root reference is made
    bool data;  // holding the two bodies
    std::vector<unsigned char> written;
    int systems = 0;  // the product structure lists (references and instances)
  };
  const std::vector<Placed> nested = {{"A", 2, 1}, {"C", 3, 2}};
  const Case cases[] = {
      {"a model", form(1, true, 0), true, true, true, form2(1, true, 1, {}), 1},
      {"a root without a model", form(1, false, 0), true, true, false, form2(1, false, 0, {}), 1},
      {"no reference", form(0, false, 0), true, false, false, form2(0, false, 0, {})},
      {"a structure", form2(3, true, 0, nested), true, true, true, form2(3, true, 1, nested), 5},
      {"a structure without a model", form2(2, false, 0, {{"A", 2, 1}}), true, true, false,
       form2(2, false, 0, {{"A", 2, 1}}), 3},
      {"an instance of reference 0", form2(2, false, 0, {{"A", 0, 1}}), false, false, false, {}},
      {"an instance placed in reference 3 of 2", form2(2, false, 0, {{"A", 2, 3}}), false, false, false, {}},
      {"version 3", form(1, true, 0, 3), false, false, false, {}},
      {"version 0", form(1, true, 0, 0), false, false, false, {}},
      {"another form", form(1, true, 0, 1, "KELZEBWorkingFormX"), false, false, false, {}},
      {"two references at version 1", form(2, false, 0), false, false, false, {}},
      {"-1 references", form(-1, false, 0), false, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KELScratchDir dir;
    WriteBytes(dir.Path("op.Tabry"), c.bytes);
    KELZEBPSContainer* ps = KELZEBPSContainer::CreateContainer(nullptr);
    KELZEBSystem* system = nullptr;
    KEL3DRep* rep = nullptr;
    const KELUnicodeString record(dir.Path("op.rec").c_str());
    EXPECT_EQ(KELZEBStreamUtilities::OpenTabryFile(record, ps, system, rep, nullptr, nullptr, nullptr), c.read);
    KELZEBReference* root = ps->GetRootReference();
    ASSERT_EQ(root != nullptr, c.root);
    EXPECT_EQ(ps->GetNbSystems(), c.systems) << "a refused form leaves the structure as it was";
    KELZEBContainer* data = root ? root->GetDataContainer() : nullptr;
    ASSERT_EQ(data != nullptr, c.data);
    if (data) {
      auto* model = dynamic_cast<KELZEBGeoContainer*>(data);
      ExpectTwoBodies(model);
      EXPECT_EQ(system, model->GetSystem(1));
    } else {
      EXPECT_EQ(system, nullptr);
    }
    if (c.read) {
      const KELUnicodeString back(dir.Path("back.rec").c_str());
      ASSERT_TRUE(KELZEBStreamUtilities::SaveTabryFile(back, nullptr, ps, nullptr, nullptr, nullptr, nullptr));
      ExpectSameBytes(ReadFile(dir.Path("back.Tabry")), c.written);
    }
    ps->Release();
  }
  ExpectSeed("working_form_read", "two-bodies.Tabry", form(1, true, 0));
  ExpectSeed("working_form_read", "structure.Tabry", form2(3, true, 0, nested));
}

// The container stream at each version that changes its layout: the tag
// counter from 1, the attribute references and the objects' attribute
// counts from 2, the application-data marker from 4, the reuse marker from
// 7. Each is written back at the current version.
TEST(FileGoldenBytes, ContainerStreamOfEachVersion) {
  KELZEBGeoSessionScaleGuard scale;
  const auto stream = [](int iVersion) {
    Hand bytes;
    bytes.String("ZEBStreamVersion" + std::to_string(iVersion), "ZEBVersion");
    TwoBodiesBlock(bytes, 0);
    if (iVersion >= 1) bytes.ULong(30);
    if (iVersion >= 2) bytes.ULong(0);
    bytes.Long(2);
    // Object header: type, tag, name, from version 2 the attribute count.
    const auto header = [&](int32_t iType, int32_t iTag, const char* iName) {
      bytes.Long(iType, "ZEBType").Long(iTag, "ZEBObject").String(iName);
      if (iVersion >= 2) bytes.Long(0);
    };
    header(19, kLeftTag, "left");
    bytes.Long(1);
    header(5, kCornerTag, "corner");
    bytes.Long(0);
    header(19, kRightTag, "right");
    bytes.Long(1);
    header(5, kTipTag, "tip");
    bytes.Long(0);
    if (iVersion >= 7) bytes.Long(0);
    if (iVersion >= 4) bytes.Long(0);
    return bytes.Bytes();
  };
  // Every version, so that a gate one off shows.
  for (int version = 0; version <= 9; ++version) {
    SCOPED_TRACE(version);
    KELZEBGeoContainer* read = KELStreamTest::NewTarget();
    KELPYLnullCounter asserts;
    ASSERT_EQ(KELStreamTest::Read(read, stream(version)), S_OK);
    EXPECT_EQ(asserts.Count(), 0);
    // Without a counter in the stream, the highest tag read: a new object
    // must not take the tag of one read.
    const int counter = version >= 1 ? 30 : kTipTag;
    ExpectTwoBodies(read, counter);
    ExpectSameBytes(KELStreamTest::Write(read, 1), TwoBodies(1, nullptr, static_cast<uint32_t>(counter)).Bytes());
    KELZEBBody* fresh = KELZEBBody::Create(read);
    EXPECT_EQ(fresh->GetTag(), counter + 1);
    fresh->Release();
    read->Release();
  }
  // A damaged counter below the tags read is raised the same way.
  KELZEBGeoContainer* read = KELStreamTest::NewTarget();
  ASSERT_EQ(KELStreamTest::Read(read, TwoBodies(0, nullptr, 5).Bytes()), S_OK);
  EXPECT_EQ(read->GetTagCounter(), kTipTag);
  read->Release();
  for (int version : {0, 1, 2, 4, 7})
    ExpectSeed("container_read", "two-bodies-v" + std::to_string(version) + ".bin", stream(version));
}

// Tags and the tag counter stay below 2^30, so that a model read always has
// tags left for the objects made after it.
TEST(FileGoldenBytes, TagsLeaveRoomForNewObjects) {
  KELZEBGeoSessionScaleGuard scale;
  constexpr uint32_t kLimit = 1u << 30;
  // A body tag spelt as given, the rest as in TwoBodies.
  const auto withBodyTag = [](uint32_t iTag) {
    std::vector<unsigned char> bytes = TwoBodies(0).Bytes();
    Hand from, to;
    from.Long(kLeftTag, "ZEBObject");
    to.Long(static_cast<int32_t>(iTag), "ZEBObject");
    const auto at = std::search(bytes.begin(), bytes.end(), from.Bytes().begin(), from.Bytes().end());
    std::copy(to.Bytes().begin(), to.Bytes().end(), at);
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    bool read;
    int counter;
  };
  const Case cases[] = {
      {"counter 2^30 - 1", TwoBodies(0, nullptr, kLimit - 1).Bytes(), true, int(kLimit - 1)},
      {"counter 2^30", TwoBodies(0, nullptr, kLimit).Bytes(), false, 0},
      {"counter 2^31 - 1", TwoBodies(0, nullptr, 0x7FFFFFFFu).Bytes(), false, 0},
      {"counter 2^32 - 1", TwoBodies(0, nullptr, 0xFFFFFFFFu).Bytes(), false, 0},
      {"a tag of 2^30 - 1", withBodyTag(kLimit - 1), true, int(kLimit - 1)},
      {"a tag of 2^31 - 1", withBodyTag(0x7FFFFFFFu), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KELZEBGeoContainer* read = KELStreamTest::NewTarget();
    EXPECT_EQ(SUCCEEDED(KELStreamTest::Read(read, c.bytes)), c.read);
    if (c.read) {
      EXPECT_EQ(read->GetTagCounter(), c.counter);
      KELZEBBody* fresh = KELZEBBody::Create(read);
      EXPECT_EQ(fresh->GetTag(), c.counter + 1);
      fresh->Release();
    } else {
      EXPECT_EQ(read->GetNbSystems(), 0);
    }
    read->Release();
  }
}
