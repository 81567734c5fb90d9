// Model files, memory areas, replay-record containers and insertion.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FilesFixtures.h"
#include "KELPYLStream.h"
#include "KELZEBGeoCompare.h"
#include "KELGeoFactory.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeoMesh.h"
#include "KELPYLnull.h"
#include "KELZEBGeometry.h"
#include "KELZEBBody.h"
#include "KELZEBColor.h"
#include "KELZEBImage.h"
#include "KELZEBTexture.h"
#include "KELZEBTextureRef.h"
#include "KELZEBVisuData.h"
#include "KELUnicodeString.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBStreamArea.h"
#include "KELZEBStreamUtilities.h"
#include "KELZEBSysUndoRedoFnb.h"

namespace {
using KELFilesTest::NewModel;
using KELFilesTest::ReadBytes;
using KELFilesTest::ScratchDir;
using KELFilesTest::WriteBytes;

// The unnamed namespace keeps this helper local to its source file, so a helper of the same name
// elsewhere does not clash at link time. A comparer that could not be created counts as a
// difference.
bool Same(KELZEBGeoContainer* iFirst, KELZEBGeoContainer* iSecond) {
  KELZEBGeoCompare* compare = KELZEBGeoCompare::Create(iFirst, iSecond);
  const bool same = compare && compare->Run();
  delete compare;
  return same;
}

// The bytes of a memory area.
std::vector<unsigned char> AreaBytes(KELZEBStreamArea* iArea) {
  // The bytes are copied into the vector, so the result stays valid after the area is deleted.
  const KELMathStreamImpl* impl = iArea->GetStream()->GetImpl();
  return std::vector<unsigned char>(impl->GetData(), impl->GetData() + impl->GetLength());
}

// Comparing models could miss something that the comparer does not look at, so the model read back
// is written again and the files are compared byte by byte. Save writes the first and WriteZEBFile
// the second, so the two must also agree on the format.
TEST(KELZEBStreamUtilitiesTest, ModelFileRoundTripIsByteIdentical) {
  ScratchDir dir;
  KELZEBGeoContainer* model = NewModel();
  ASSERT_TRUE(KELZEBStreamUtilities::Save(model, dir.Path("a.model").c_str()));
  // Passing a null pointer asks for a new container, which the test then owns and releases.
  KELZEBGeoContainer* read = nullptr;
  ASSERT_TRUE(KELZEBStreamUtilities::Open(read, dir.Path("a.model").c_str(), false));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetNbSystems(), 2);
  EXPECT_TRUE(Same(model, read));
  ASSERT_TRUE(KELZEBStreamUtilities::WriteZEBFile(read, dir.Path("b.model").c_str()));
  EXPECT_EQ(ReadBytes(dir.Path("a.model")), ReadBytes(dir.Path("b.model")));
  read->Release();
  model->Release();
}

// This is the file round trip done in memory. Stream makes an area when given a null pointer, and
// the caller deletes it, while containers are released.
TEST(KELZEBStreamUtilitiesTest, MemoryAreaRoundTripIsByteIdentical) {
  KELZEBGeoContainer* model = NewModel();
  KELZEBStreamArea* area = nullptr;
  ASSERT_TRUE(KELZEBStreamUtilities::Stream(model, area, nullptr, false, false));
  ASSERT_NE(area, nullptr);
  KELZEBGeoContainer* read = nullptr;
  ASSERT_TRUE(KELZEBStreamUtilities::UnStream(read, area, nullptr, false));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(Same(model, read));
  // A second pointer, again null, keeps the first area alive until both sets of bytes have been
  // compared.
  KELZEBStreamArea* again = nullptr;
  ASSERT_TRUE(KELZEBStreamUtilities::Stream(read, again, nullptr, false, false));
  EXPECT_EQ(AreaBytes(area), AreaBytes(again));
  delete again;
  delete area;
  read->Release();
  model->Release();
}

// Every damaged input is tried in three ways: as a file read into a null pointer, as a memory
// area, and as a file read into a container that the caller already has. Each must fail without
// leaving a half-read model.
TEST(KELZEBStreamUtilitiesTest, DamagedFilesAndAreasGiveFalseAndNoContainer) {
  ScratchDir dir;
  KELZEBGeoContainer* model = NewModel();
  ASSERT_TRUE(KELZEBStreamUtilities::Save(model, dir.Path("good.model").c_str()));
  const std::vector<unsigned char> good = ReadBytes(dir.Path("good.model"));
  model->Release();
  // The floor keeps the cases below meaningful: more than 200 bytes means that even the shortest
  // cut, a third of the file, is longer than the 12 bytes of the header case.
  ASSERT_GT(good.size(), 200u);
  struct Damage {
    const char* _Name;
    std::vector<unsigned char> _Bytes;
  };
  std::vector<Damage> cases = {{"empty", {}}, {"header only", {good.begin(), good.begin() + 12}}};
  // The last cut drops a single byte, so the reader has to notice a missing end as well as a large
  // gap. For a file of 300 bytes the cuts keep 100, 150 and 299.
  for (size_t cut : {good.size() / 3, good.size() / 2, good.size() - 1})
    cases.push_back({"truncated", {good.begin(), good.begin() + static_cast<long>(cut)}});
  // The header record's kind and label length: a flipped payload byte (a
  // coordinate) reads as another value, which no reader can tell.
  for (size_t at : {size_t{0}, size_t{1}}) {
    std::vector<unsigned char> flipped = good;
    // Inverting all eight bits makes sure that the byte changes whatever it held: 0x01 becomes
    // 0xFE.
    flipped[at] ^= 0xFF;
    cases.push_back({"flipped", flipped});
  }
  for (const Damage& damage : cases) {
    SCOPED_TRACE(std::string(damage._Name) + " " + std::to_string(damage._Bytes.size()));
    KELFilesTest::WriteBytes(dir.Path("bad.model"), damage._Bytes);
    KELZEBGeoContainer* read = nullptr;
    EXPECT_FALSE(KELZEBStreamUtilities::Open(read, dir.Path("bad.model").c_str(), false));
    EXPECT_EQ(read, nullptr);
    // This runs only when the check above has already failed, and keeps such a failure from
    // leaking the container as well.
    if (read) read->Release();
    // The same bytes as a memory area.
    std::vector<unsigned char> bytes = damage._Bytes;
    bytes.push_back(0);  // the area wants a block even for no bytes
    // The length comes from the original bytes, so the byte added above is not part of the area's
    // content and the empty case is still empty.
    KELZEBStreamArea area(bytes.data(), static_cast<unsigned int>(damage._Bytes.size()));
    KELZEBGeoContainer* unstreamed = nullptr;
    EXPECT_FALSE(KELZEBStreamUtilities::UnStream(unstreamed, &area, nullptr, false));
    EXPECT_EQ(unstreamed, nullptr);
    if (unstreamed) unstreamed->Release();
    // Into the caller's empty container: it keeps its own factory.
    KELZEBGeoContainer* callers = KELZEBGeoContainer::CreateContainer(nullptr);
    KELGeoFactory* factory = callers->GetGeoFactory();
    // Open takes the pointer by reference and may replace it. The copy lets the test see whether
    // it still names the caller's container, and callers stays valid for the release at the end.
    KELZEBGeoContainer* given = callers;
    EXPECT_FALSE(KELZEBStreamUtilities::Open(given, dir.Path("bad.model").c_str(), false));
    EXPECT_EQ(given, callers);
    // The factory must be the very same object as before, since the caller may hold pointers to
    // it. The checks after it make sure that no system from the damaged file was left in the
    // container.
    EXPECT_EQ(callers->GetGeoFactory(), factory);
    EXPECT_TRUE(callers->IsUnStreamed());
    EXPECT_EQ(callers->GetNbSystems(), 0);
    callers->Release();
  }
}

// Each call has one bad argument: a path whose directory does not exist, no model, no path or no
// area. Outputs that start null must still be null afterwards.
TEST(KELZEBStreamUtilitiesTest, UnwritableOrMissingArgumentsGiveFalse) {
  ScratchDir dir;
  KELZEBGeoContainer* model = NewModel(true);
  const std::string nowhere = dir.Path("no/such/dir/a.model");
  EXPECT_FALSE(KELZEBStreamUtilities::WriteZEBFile(model, nowhere.c_str()));
  EXPECT_FALSE(KELZEBStreamUtilities::WriteZEBFile(nullptr, dir.Path("a.model").c_str()));
  EXPECT_FALSE(KELZEBStreamUtilities::WriteZEBFile(model, static_cast<const char*>(nullptr)));
  KELZEBGeoContainer* read = nullptr;
  EXPECT_FALSE(KELZEBStreamUtilities::ReadZEBFile(read, nowhere.c_str(), nullptr, false));
  // The cast chooses the version that takes a path. There is also one that takes a stream, and a
  // bare nullptr would fit both.
  EXPECT_FALSE(KELZEBStreamUtilities::ReadZEBFile(read, static_cast<const char*>(nullptr), nullptr, false));
  EXPECT_EQ(read, nullptr);
  KELZEBStreamArea* area = nullptr;
  EXPECT_FALSE(KELZEBStreamUtilities::Stream(nullptr, area, nullptr, false, false));
  EXPECT_EQ(area, nullptr);
  EXPECT_FALSE(KELZEBStreamUtilities::UnStream(read, nullptr, nullptr, false));
  model->Release();
}

TEST(KELZEBStreamUtilitiesTest, ReadIntoAFilledContainerIsRefusedAndLeavesIt) {
  ScratchDir dir;
  KELZEBGeoContainer* model = NewModel();
  ASSERT_TRUE(KELZEBStreamUtilities::Save(model, dir.Path("a.model").c_str()));
  KELZEBGeoContainer* target = NewModel(true);
  // A copy is passed so that a swapped pointer would show: target keeps naming the original
  // container, and the two are compared after the refused read.
  KELZEBGeoContainer* given = target;
  EXPECT_FALSE(KELZEBStreamUtilities::Open(given, dir.Path("a.model").c_str(), false));
  EXPECT_EQ(given, target);
  // The target holds one system and the file two, so a count of 1 shows that nothing was added or
  // replaced.
  EXPECT_EQ(target->GetNbSystems(), 1);
  EXPECT_NE(target->GetGeoFactory(), nullptr);
  target->Release();
  model->Release();
}

TEST(KELZEBStreamUtilitiesTest, ReadWithAReferenceGivesTheReferenceItsContainer) {
  ScratchDir dir;
  KELZEBGeoContainer* model = NewModel(true);
  ASSERT_TRUE(KELZEBStreamUtilities::Save(model, dir.Path("a.model").c_str()));
  KELZEBPSContainer* ps = KELZEBPSContainer::CreateContainer(nullptr);
  KELZEBReference* reference = KELZEBReference::Create(ps);
  KELZEBGeoContainer* read = nullptr;
  // The reference is passed to the read itself, so no separate SetDataContainer call is needed to
  // link the two.
  ASSERT_TRUE(KELZEBStreamUtilities::ReadZEBFile(read, dir.Path("a.model").c_str(), reference, false));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(reference->GetDataContainer(), read);
  EXPECT_EQ(read->GetNbSystems(), 1);
  // Unlike the reads without a reference, this test does not release the container it got: the
  // reference holds it as its data container.
  reference->Release();
  ps->Release();
  model->Release();
}

// The reference a model is read into lists the model's representations
// (its bodies and meshes) in the model's order; a failed read lists none,
// and the list goes with the data container.
TEST(KELZEBStreamUtilitiesTest, ReadWithAReferenceListsTheRepresentationsOnIt) {
  ScratchDir dir;
  KELZEBGeoContainer* model = NewModel();
  // The mesh becomes the third system after the two bodies, so the list on the reference has to
  // cover both kinds of representation and keep their order.
  KELZEBGeoMesh* mesh = KELZEBGeoMesh::Create(model);
  model->AddSystem(mesh, 0);
  mesh->Release();
  ASSERT_TRUE(KELZEBStreamUtilities::Save(model, dir.Path("a.model").c_str()));
  std::vector<unsigned char> damaged = ReadBytes(dir.Path("a.model"));
  // Half of the file gives a read that starts well and then fails, which is the case where
  // representations might already have been listed.
  damaged.resize(damaged.size() / 2);
  WriteBytes(dir.Path("damaged.model"), damaged);
  KELZEBPSContainer* ps = KELZEBPSContainer::CreateContainer(nullptr);
  KELZEBReference* reference = KELZEBReference::Create(ps);

  KELZEBGeoContainer* read = nullptr;
  {
    KELPYLnullCounter asserts;
    // The failed read comes first and uses the same reference as the good one after it, so
    // anything it left behind would also spoil the later counts.
    EXPECT_FALSE(KELZEBStreamUtilities::ReadZEBFile(read, dir.Path("damaged.model").c_str(), reference, false));
  }
  EXPECT_EQ(reference->GetNbSystems(), 0);
  // The pointer is reset so that the good read makes a new container whatever the failed read did
  // to it.
  read = nullptr;
  ASSERT_TRUE(KELZEBStreamUtilities::ReadZEBFile(read, dir.Path("a.model").c_str(), reference, false));
  ASSERT_EQ(read->GetNbSystems(), 3);
  ASSERT_EQ(reference->GetNbSystems(), 3);
  for (int i = 1; i <= 3; ++i) {
    // Systems count from 1. The reference lists the same objects as the container, not copies, so
    // the pointers themselves are compared.
    EXPECT_EQ(reference->GetSystem(i), read->GetSystem(i)) << i;
    EXPECT_TRUE(reference->GetSystem(i)->IsA(ZEBRepType)) << i;
    // Being listed does not make the reference the owner of a system: the owner component stays
    // null.
    EXPECT_EQ(reference->GetSystem(i)->GetOwnerComponent(), nullptr) << i;
  }
  // A representation already on the list is refused with -1, so it cannot appear twice.
  EXPECT_EQ(reference->AddSystem(read->GetSystem(1), 0), -1) << "listed once";
  // Taking the data container away must empty the list too, or the reference would go on listing
  // representations of a model it no longer has.
  reference->SetDataContainer(nullptr);
  EXPECT_EQ(reference->GetNbSystems(), 0);
  reference->Release();
  ps->Release();
  model->Release();
}

TEST(KELZEBStreamUtilitiesTest, ReplayRecordContainerRoundTripsWithUndoOff) {
  KELZEBGeoContainer* model = NewModel();
  // A write stream without a buffer collects the bytes in memory, and they are taken from its
  // implementation once writing is done.
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  {
    KELZEBGeoStream stream(&out);
    // The answer is the other way round from the save functions: false means success here, and
    // also for the load below. The comparison at the end confirms that the model did come through.
    EXPECT_FALSE(KELZEBStreamUtilities::KELStreamZEBContainer(model, &stream));
  }
  // The state of undo is noted before the load and compared after it, so a load that switches undo
  // off has to put back what it found, on or off.
  const bool active = KELZEBSysUndoRedoFnb::IsMementoActive();
  KELPYLStream in(out.GetImpl()->GetData(), out.GetImpl()->GetLength());
  KELZEBGeoContainer* read = nullptr;
  {
    KELZEBGeoStream stream(&in);
    EXPECT_FALSE(KELZEBStreamUtilities::KELLoadZEBContainer(read, &stream, nullptr));
    // The stream has to know the container it is filling, and it must be the same one that is
    // handed to the caller.
    EXPECT_EQ(stream.GetZEBGeoContainer(), read);
  }
  EXPECT_EQ(KELZEBSysUndoRedoFnb::IsMementoActive(), active);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(Same(model, read));
  read->Release();
  model->Release();
}

// The count on the target tells the story: it starts at 1, goes to 2 with the insertion from a
// container and to 3 with the one from a file. The three refused insertions leave it at 3.
TEST(KELZEBStreamUtilitiesTest, InsertCopiesExactlyOneSystem) {
  ScratchDir dir;
  KELZEBGeoContainer* one = NewModel(true, 5.0);
  KELZEBGeoContainer* two = NewModel();
  ASSERT_TRUE(KELZEBStreamUtilities::Save(one, dir.Path("one.model").c_str()));
  ASSERT_TRUE(KELZEBStreamUtilities::Save(two, dir.Path("two.model").c_str()));
  KELZEBGeoContainer* target = NewModel(true);
  EXPECT_TRUE(KELZEBStreamUtilities::Insert(target, one, nullptr));
  EXPECT_EQ(target->GetNbSystems(), 2);
  EXPECT_TRUE(KELZEBStreamUtilities::Insert(target, dir.Path("one.model").c_str(), nullptr));
  EXPECT_EQ(target->GetNbSystems(), 3);
  // Two systems, or nothing read: nothing inserted, and the answer says so.
  EXPECT_FALSE(KELZEBStreamUtilities::Insert(target, two, nullptr));
  EXPECT_FALSE(KELZEBStreamUtilities::Insert(target, dir.Path("two.model").c_str(), nullptr));
  // No file of this name was ever saved, so there is nothing to read and the insertion must answer
  // false.
  EXPECT_FALSE(KELZEBStreamUtilities::Insert(target, dir.Path("none.model").c_str(), nullptr));
  EXPECT_EQ(target->GetNbSystems(), 3);
  // The copies live in the target's factory: the target saves and reads back whole.
  ASSERT_TRUE(KELZEBStreamUtilities::Save(target, dir.Path("target.model").c_str()));
  KELZEBGeoContainer* read = nullptr;
  ASSERT_TRUE(KELZEBStreamUtilities::Open(read, dir.Path("target.model").c_str(), false));
  EXPECT_EQ(read->GetNbSystems(), 3);
  read->Release();
  target->Release();
  two->Release();
  one->Release();
}

// An inserted body is the same model body: its name and colour, and the
// names and textures of its cells, on references of the target (which the
// target writes and reads back), from the container or from its file.
TEST(KELZEBStreamUtilitiesTest, InsertKeepsNamesColoursAndTextures) {
  ScratchDir dir;
  KELZEBGeoContainer* source = NewModel(true, 5.0);
  auto* plate = static_cast<KELZEBBody*>(source->GetSystem(1));
  plate->SetName("plate");
  // These values are exact in binary, so the checks further down can ask for equality without a
  // tolerance.
  ASSERT_TRUE(static_cast<KELZEBColor*>(plate->GetOrCreateAttribute(ZEBColorAttributeType))
                  ->SetColor(0.125, 0.5, 0.875, 1.0));
  KELZEBGeometry* top = nullptr;
  // Passing null starts the walk, and passing the last atom gives the next one. Not every geometry
  // atom has a face, so the loop goes on until the first that does and then stops.
  for (KELZEBAtom* a = plate->GetNextAtom(nullptr, ZEBGeometryType); a && !top; a = plate->GetNextAtom(a, ZEBGeometryType))
    if (static_cast<KELZEBGeometry*>(a)->GetPYLFace()) top = static_cast<KELZEBGeometry*>(a);
  ASSERT_NE(top, nullptr);
  top->SetName("top");
  KELZEBVisuData visu;
  // Each slot gets a value of its own, half its index, so a value that lands in the wrong slot
  // shows up.
  for (int i = 0; i < KELZEBVisuDataCount; ++i) visu.SetValue(i, 0.5f * static_cast<float>(i));
  // The two images have different names and paths, so a copy that swaps the picture and the bump
  // image, or uses one for both, is caught.
  KELZEBTextureRef* wood = KELZEBTextureRef::GetOrCreateZEBTextureRef(
      source, KELZEBImage::GetOrCreateZEBImage(source, "wood", "wood.png"), &visu,
      KELZEBImage::GetOrCreateZEBImage(source, "bump", "wood-bump.png"));
  auto* texture = static_cast<KELZEBTexture*>(top->GetOrCreateAttribute(ZEBTextureAttributeType));
  ASSERT_EQ(texture->SetTextureRef(wood), S_OK);
  ASSERT_EQ(texture->SetScale(2.5), S_OK);
  // The file is written after all names and attributes are set, so both ways of inserting start
  // from the same content.
  ASSERT_TRUE(KELZEBStreamUtilities::Save(source, dir.Path("source.model").c_str()));

  // The same checks serve the target and the model read back from it. A failed ASSERT leaves just
  // this lambda, which must return nothing for it to compile, and the test goes on after the call.
  const auto check = [&](KELZEBGeoContainer* iModel, int iPosition) {
    auto* body = dynamic_cast<KELZEBBody*>(iModel->GetSystem(iPosition));
    ASSERT_NE(body, nullptr);
    EXPECT_STREQ(body->GetName(), "plate");
    auto* colour = dynamic_cast<KELZEBColor*>(body->GetAttribute(ZEBColorAttributeType));
    ASSERT_NE(colour, nullptr);
    double rgba[4] = {};
    ASSERT_TRUE(colour->GetColor(rgba[0], rgba[1], rgba[2], rgba[3]));
    EXPECT_EQ(rgba[0], 0.125);
    EXPECT_EQ(rgba[2], 0.875);
    KELZEBTexture* copied = nullptr;
    int named = 0;
    // The walk covers all geometry atoms and does not stop at the first match, so a name copied
    // onto several cells would raise the count above 1.
    for (KELZEBAtom* a = body->GetNextAtom(nullptr, ZEBGeometryType); a; a = body->GetNextAtom(a, ZEBGeometryType)) {
      if (std::string(a->GetName()) != "top") continue;
      ++named;
      copied = dynamic_cast<KELZEBTexture*>(a->GetAttribute(ZEBTextureAttributeType));
      ASSERT_NE(static_cast<KELZEBGeometry*>(a)->GetPYLFace(), nullptr);
    }
    EXPECT_EQ(named, 1);
    ASSERT_NE(copied, nullptr);
    double scale = 0.0;
    copied->GetScale(scale);
    EXPECT_EQ(scale, 2.5);
    KELZEBTextureRef* reference = copied->GetTextureRef();
    ASSERT_NE(reference, nullptr);
    // The source is still alive here, so a texture still tied to the source's reference would show
    // the right paths and values. Finding it in the model's own list is what proves that it was
    // copied over.
    const std::vector<KELZEBAttrRef*>& own = iModel->GetMyAttrRefList();
    EXPECT_NE(std::find(own.begin(), own.end(), reference), own.end()) << "a reference of the model itself";
    KELUnicodeString path;
    ASSERT_NE(reference->GetImage(), nullptr);
    reference->GetImage()->GetPath(path);
    EXPECT_EQ(path, KELUnicodeString("wood.png"));
    ASSERT_NE(reference->GetBumpImage(), nullptr);
    reference->GetBumpImage()->GetPath(path);
    EXPECT_EQ(path, KELUnicodeString("wood-bump.png"));
    ASSERT_NE(reference->GetVisuData(), nullptr);
    // Slot 16 was filled with 0.5 times 16, which is 8.
    EXPECT_EQ(reference->GetVisuData()->GetValue(16), 8.0f);
  };
  for (bool fromFile : {false, true}) {
    SCOPED_TRACE(fromFile ? "from its file" : "from the container");
    // The target begins with a body of its own, so the inserted one takes position 2, the position
    // handed to the checks.
    KELZEBGeoContainer* target = NewModel(true);
    ASSERT_TRUE(fromFile ? KELZEBStreamUtilities::Insert(target, dir.Path("source.model").c_str(), nullptr)
                         : KELZEBStreamUtilities::Insert(target, source, nullptr));
    ASSERT_EQ(target->GetNbSystems(), 2);
    check(target, 2);
    ASSERT_TRUE(KELZEBStreamUtilities::Save(target, dir.Path("target.model").c_str()));
    // The target is released before its file is opened, so the second round of checks rests on
    // what was written and not on objects still in memory.
    target->Release();
    KELZEBGeoContainer* read = nullptr;
    ASSERT_TRUE(KELZEBStreamUtilities::Open(read, dir.Path("target.model").c_str(), false));
    check(read, 2);
    read->Release();
  }
  // The source has to last until here because the pass that inserts from the container reads it
  // directly.
  source->Release();
}
}  // namespace
