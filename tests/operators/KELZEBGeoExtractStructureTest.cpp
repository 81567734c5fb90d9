// Extract data on a product structure: the data made from a reference's
// name, and the transfer of instance paths into the clipboard's structure
// with their clipboard references and source tags.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KELFailureSeam.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELSessionModelFixture.h"
#include "KELUnicodeString.h"
#include "KELZEBGeoClipboard.h"
#include "KELZEBGeoExtractData.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBSysUndoRedoFnb.h"

namespace {

// Adds named parts to the base fixture's product structure and keeps one reference to each path
// made. Tests rely on that: a path nobody else holds has a reference count of 1.
class ZEBGeoExtractStructureTest : public KELSessionModelTest {
 protected:
  void TearDown() override {
    {
      KELPYLOutputCapture quiet;
      KELZEBGeoExtractData::Release(_Data);
      KELZEBGeoClipboard::Delete();
    }
    _Data = nullptr;
    // The paths are released after the data and the clipboard, which may still refer to them, and
    // before the base fixture takes down the structure they belong to.
    for (KELZEBInstancePath* path : _Paths) path->Release();
    KELSessionModelTest::TearDown();
  }
  // A part named as given, holding a box of the size, placed in the root
  // (listed by the structure) by the shift; the path to it is kept.
  KELZEBReference* PlacedPart(const char* iName, double iSize, const KELMathVector& iShift,
                              KELZEBInstancePath** oPath = nullptr) {
    KELZEBReference* part = KELZEBReference::Create(_Structure);
    part->SetName(iName);
    KELZEBGeoContainer* data = KELZEBGeoContainer::CreateContainer(part);
    part->SetDataContainer(data);
    // The part now holds the container, so the creator's reference can go; data is still used
    // below.
    data->Release();
    KELBody* body = data->GetImplicitGeoFactory()->CreateBody();
    KELFixtures::AddBox(body, 0, 0, 0, iSize);
    body->Completed();
    EXPECT_NE(KELZEBGeoUtilities::CreateZEBBody(data, body, nullptr, nullptr, nullptr), nullptr);
    KELZEBInstance* instance = KELZEBInstance::Create(_Structure, part, _Root);
    instance->SetTransformation(KELMathTransformation(iShift));
    KELZEBInstancePath* path = KELZEBInstancePath::Create(_Structure);
    path->AddInstance(instance);
    // The reference from Create is kept here until TearDown; the pointer given out through oPath
    // is borrowed.
    _Paths.push_back(path);
    if (oPath) *oPath = path;
    // The structure lists both; the test holds only the path.
    instance->Release();
    part->Release();
    // The pointer returned is borrowed as well: the structure keeps the part alive, and the caller
    // must not release it.
    return part;
  }
  HRESULT ToClipboard() {
    KELPYLOutputCapture quiet;
    const HRESULT rc = KELZEBGeoClipboard::SetExtractData(_Data);
    // After a refusal _Data stays set, so the test or TearDown still releases it.
    if (KELZEBGeoClipboard::GetExtractData() == _Data) _Data = nullptr;
    return rc;
  }
  static int NbBodies(KELZEBGeoContainer* iContainer) {
    KELListPtrKELZEBBody bodies;
    if (iContainer) KELZEBGeoIntUtilities::GetAllZEBBodies(iContainer, bodies, nullptr);
    return bodies.Size();
  }
  KELZEBGeoExtractData* _Data = nullptr;
  std::vector<KELZEBInstancePath*> _Paths;
};

TEST_F(ZEBGeoExtractStructureTest, ANamedReferenceGivesOneOwnedLockedPathThroughItsAccessInstance) {
  KELZEBReference* bolt = PlacedPart("Bolt", 1.0, KELMathVector(5, 0, 0));
  // A second part makes the lookup choose by name; with the bolt alone, a lookup that took the
  // first part would pass as well.
  PlacedPart("Nut", 2.0, KELMathVector(0, 5, 0));
  KELUnicodeString name("Bolt");
  _Data = KELZEBGeoExtractData::Create(_Structure, name);
  ASSERT_NE(_Data, nullptr);
  EXPECT_EQ(_Data->GetExtractDataType(), KELZEBGeoExtractData::ReferenceToInstantiate);
  EXPECT_EQ(_Data->GetZEBPSContainer(), _Structure);
  KELListPtrKELZEBObject held;
  _Data->GetObjectList(held);
  ASSERT_EQ(held.Size(), 1);
  ASSERT_EQ(held[1]->GetType(), ZEBInstancePathType);
  // The data made this path itself, so it owns it, unlike a path added with flag 0.
  EXPECT_EQ(_Data->GetOwnershipFlags()[1], 1);
  auto* path = static_cast<KELZEBInstancePath*>(held[1]);
  EXPECT_TRUE(path->IsInstanceTransformationLocked());
  ASSERT_EQ(path->GetNbInstances(), 1);
  EXPECT_EQ(path->GetLastReference(), bolt);
  KELZEBInstance* access = bolt->GetAccessInstance();
  ASSERT_NE(access, nullptr);
  KELZEBInstance* last = nullptr;
  ASSERT_EQ(path->GetLastInstance(last), S_OK);
  // The path must run through the bolt's existing access instance and not through a new instance
  // of the bolt.
  EXPECT_EQ(last, access);
  // The 27 points of the bolt's box [0,1]^3 placed by (5, 0, 0).
  KELListPtrKELZEBGeoCopilot2Magnet magnets;
  ASSERT_EQ(_Data->GetMagnetList(magnets), S_OK);
  EXPECT_EQ(magnets.Size(), 27);

  // The data releases its path: the instance is held by the structure and
  // the test's path only.
  const ULONG before = access->GetRefCount();
  {
    KELPYLOutputCapture trace;
    KELZEBGeoExtractData::Release(_Data);
    // The message appears once, which shows that this was the last reference and that the data was
    // really deleted.
    EXPECT_EQ(trace.Text(), " KELZEBGeoExtractData has been deleted\n");
  }
  _Data = nullptr;
  EXPECT_EQ(access->GetRefCount(), before - 1);
}

// A name that finds nothing is an ordinary outcome: the result is null and the counter of soft
// reports stays at zero. Names are compared with regard to case, so "bolt" does not find "Bolt".
TEST_F(ZEBGeoExtractStructureTest, ANameNoReferenceBearsOrNoContainerGivesNoDataWithoutReport) {
  PlacedPart("Bolt", 1.0, KELMathVector(5, 0, 0));
  KELPYLnullCounter soft;
  struct Row {
    const char* Case;
    KELZEBPSContainer* Structure;
    const char* Name;
  };
  const Row rows[] = {{"unknown name", _Structure, "Washer"},
                      {"empty name", _Structure, ""},
                      {"case differs", _Structure, "bolt"},
                      {"no container", nullptr, "Bolt"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Case);
    KELUnicodeString name(row.Name);
    EXPECT_EQ(KELZEBGeoExtractData::Create(row.Structure, name), nullptr);
  }
  EXPECT_EQ(soft.Count(), 0);
}

// The root is not placed by any instance, so the path has nothing to go through: it has no
// instances, and its last reference is the root itself.
TEST_F(ZEBGeoExtractStructureTest, TheRootReferenceByNameGivesAnEmptyPathNotLocked) {
  _Root->SetName("Assembly");
  KELUnicodeString name("Assembly");
  _Data = KELZEBGeoExtractData::Create(_Structure, name);
  ASSERT_NE(_Data, nullptr);
  KELListPtrKELZEBObject held;
  _Data->GetObjectList(held);
  ASSERT_EQ(held.Size(), 1);
  auto* path = static_cast<KELZEBInstancePath*>(held[1]);
  EXPECT_EQ(path->GetNbInstances(), 0);
  EXPECT_FALSE(path->IsInstanceTransformationLocked()) << "no access instance, nothing locked";
  EXPECT_EQ(path->GetLastReference(), _Root);
}

}  // namespace

namespace {

TEST_F(ZEBGeoExtractStructureTest, PathsMoveToTheClipboardStructureWithTheirSourceTags) {
  KELZEBInstancePath* boltPath = nullptr;
  KELZEBInstancePath* nutPath = nullptr;
  KELZEBReference* bolt = PlacedPart("Bolt", 1.0, KELMathVector(5, 0, 0), &boltPath);
  KELZEBReference* nut = PlacedPart("Nut", 2.0, KELMathVector(0, 5, 0), &nutPath);
  // The pairing at the end goes by tag, so it can only be tested when the two tags differ and the
  // bolt's is not zero.
  ASSERT_NE(bolt->GetTag(), 0);
  ASSERT_NE(nut->GetTag(), bolt->GetTag());
  _Data = KELZEBGeoExtractData::Create(_Structure, KELZEBGeoExtractData::ExtractedObjects);
  ASSERT_NE(_Data, nullptr);
  // Flag 0 leaves the paths in the test's ownership; the transfer must replace them by paths of
  // the clipboard and give these back.
  _Data->AddZEBObjectToList(boltPath, 0);
  _Data->AddZEBObjectToList(nutPath, 0);
  // ToClipboard nulls _Data on success, so the pointer is kept here for the checks that follow.
  KELZEBGeoExtractData* data = _Data;

  KELZEBSysUndoRedoFnb::Activate(_Container);
  KELZEBSysUndoRedoFnb::SetUndoPoint();
  KELZEBSysUndoRedoMemento* current = KELZEBSysUndoRedoFnb::GetCurrentMemento();
  ASSERT_EQ(ToClipboard(), S_OK);
  KELZEBSysUndoRedoFnb::EndAction();
  EXPECT_EQ(KELZEBSysUndoRedoFnb::GetCurrentMemento(), current) << "the transfer is no undoable action";
  KELZEBSysUndoRedoFnb::Deactivate();

  ASSERT_EQ(KELZEBGeoClipboard::GetExtractData(), data);
  KELZEBPSContainer* clipboard = KELZEBGeoClipboard::GetPSContainer();
  ASSERT_NE(clipboard, nullptr);
  EXPECT_NE(clipboard, _Structure);
  EXPECT_EQ(data->GetZEBPSContainer(), clipboard);
  EXPECT_TRUE(data->IsTransferred());
  KELListPtrKELZEBObject held;
  data->GetObjectList(held);
  ASSERT_EQ(held.Size(), 2);
  std::vector<KELZEBReference*> copies;
  for (int i = 1; i <= 2; ++i) {
    ASSERT_EQ(held[i]->GetType(), ZEBInstancePathType);
    EXPECT_EQ(data->GetOwnershipFlags()[i], 1) << "the data owns the clipboard's paths";
    auto* path = static_cast<KELZEBInstancePath*>(held[i]);
    EXPECT_EQ(path->GetPSContainer(), clipboard);
    copies.push_back(path->GetLastReference());
    ASSERT_NE(copies.back(), nullptr);
    EXPECT_EQ(copies.back()->GetPSContainer(), clipboard);
  }
  // Two sources must give two references; a single shared copy would satisfy the checks in the
  // loop above.
  EXPECT_NE(copies[0], copies[1]);
  // Each clipboard reference is a part of its own: the source's name and
  // a box of its own in a container of its own.
  const char* names[] = {"Bolt", "Nut"};
  KELZEBReference* sources[] = {bolt, nut};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_STREQ(copies[i]->GetName(), names[i]);
    KELZEBContainer* own = copies[i]->GetDataContainer();
    ASSERT_NE(own, nullptr);
    // Sharing the source's container would tie the clipboard to later changes in the document.
    EXPECT_NE(own, sources[i]->GetDataContainer());
    ASSERT_TRUE(own->IsA(ZEBGeoContainerType));
    EXPECT_EQ(NbBodies(static_cast<KELZEBGeoContainer*>(own)), 1);
  }
  // The document keeps its parts and their boxes.
  EXPECT_EQ(bolt->GetPSContainer(), _Structure);
  EXPECT_EQ(NbBodies(static_cast<KELZEBGeoContainer*>(bolt->GetDataContainer())), 1);
  // The one reference left is the test's own in _Paths.
  EXPECT_EQ(boltPath->GetRefCount(), 1u) << "a borrowed path is given back";

  // Each clipboard reference is paired with the document's reference that
  // bears its source tag.
  KELZEBInstancePath* target = KELZEBInstancePath::Create(_Structure);
  _Paths.push_back(target);
  KELListPtrKELZEBObject fromClipboard, inTarget;
  ASSERT_EQ(data->GetImageList(target, fromClipboard, inTarget), S_OK);
  ASSERT_EQ(fromClipboard.Size(), 2);
  ASSERT_EQ(inTarget.Size(), 2);
  // The two lists run in parallel: entry i of one belongs to entry i of the other, in the order in
  // which the paths were added.
  EXPECT_EQ(fromClipboard[1], copies[0]);
  EXPECT_EQ(fromClipboard[2], copies[1]);
  EXPECT_EQ(inTarget[1], bolt);
  EXPECT_EQ(inTarget[2], nut);

  // The magnets are the 27 box points of each placed box.
  KELListPtrKELZEBGeoCopilot2Magnet magnets;
  ASSERT_EQ(data->GetMagnetList(magnets), S_OK);
  // Two boxes of 27 points each, 2 * 27 = 54.
  EXPECT_EQ(magnets.Size(), 54);
}

}  // namespace

namespace {

// A failure at any counted step of the transfer leaves the data as it was
// (still transferable) and nothing new in the clipboard's structure.
TEST_F(ZEBGeoExtractStructureTest, AFailedTransferOfPathsLeavesNoReferenceInTheClipboard) {
  if (!KELFailureSeam::IsCompiledIn()) GTEST_SKIP() << "no failure seam in this build";
  KELZEBInstancePath* boltPath = nullptr;
  PlacedPart("Bolt", 1.0, KELMathVector(5, 0, 0), &boltPath);
  // The seam can fail in two ways, and the whole series of steps is run for each, since the two
  // may leave the transfer by different routes.
  for (KELSeamFailure kind : {KELSeamFailure::KELError, KELSeamFailure::Result}) {
    int failed = 0, passed = 0;
    for (int step = 1; step < 400; ++step) {
      SCOPED_TRACE(step);
      _Data = KELZEBGeoExtractData::Create(_Structure, KELZEBGeoExtractData::ExtractedObjects);
      _Data->AddZEBObjectToList(boltPath, 0);
      KELZEBGeoExtractData* data = _Data;
      // With this second reference the data can be examined whatever the transfer does with the
      // first.
      data->AddRef();  // read after the clipboard lets it go
      // Before the first transfer there may be no clipboard structure. The 1 then stands for the
      // count a newly made structure starts with, so the comparisons below hold on that pass too.
      const int before = KELZEBGeoClipboard::GetPSContainer() ? KELZEBGeoClipboard::GetPSContainer()->GetNbSystems() : 1;
      HRESULT rc = S_OK;
      bool fired = false;
      {
        KELFailureSeamGuard seam(step, kind);
        rc = ToClipboard();
        fired = KELFailureSeam::HasFired();
      }
      KELZEBPSContainer* clipboard = KELZEBGeoClipboard::GetPSContainer();
      ASSERT_NE(clipboard, nullptr);
      KELListPtrKELZEBObject held;
      data->GetObjectList(held);
      ASSERT_EQ(held.Size(), 1);
      if (rc == S_OK) {
        ++passed;
        EXPECT_NE(held[1], boltPath);
        // Earlier passes have left the count at before, so the bolt's reference and its instance
        // account for the increase of 2.
        EXPECT_EQ(clipboard->GetNbSystems(), before + 2) << "the bolt's copy and its instance";
      } else {
        ++failed;
        EXPECT_FALSE(data->IsTransferred());
        EXPECT_EQ(held[1], boltPath) << "the data still describes the document's path";
        EXPECT_EQ(clipboard->GetNbSystems(), before) << "no reference or instance made";
      }
      {
        KELPYLOutputCapture quiet;
        KELZEBGeoClipboard::SetExtractData(nullptr);
        // This gives back the AddRef above. The first reference is dropped by clearing the
        // clipboard after a success, when _Data is null, or by the next line after a failure.
        KELZEBGeoExtractData::Release(data);
        KELZEBGeoExtractData::Release(_Data);
      }
      _Data = nullptr;
      // Whatever the outcome, no reference to the borrowed path may remain; a leftover would add
      // up from pass to pass.
      EXPECT_EQ(boltPath->GetRefCount(), 1u);
      if (!fired) break;
    }
    EXPECT_GT(failed, 0);
    // Exactly one pass succeeds, the last, in which the failure was not reached. A second success
    // would mean that an injected failure had been swallowed.
    EXPECT_EQ(passed, 1);
  }
}

}  // namespace

namespace {

// A geometric data may hold paths beside its cells; the clipboard's
// geometric container has no structure for them, and the document's
// structure gains nothing from the transfer.
TEST_F(ZEBGeoExtractStructureTest, PathsOfAGeometricDataLeaveTheDocumentsStructureAsItWas) {
  KELZEBInstancePath* boltPath = nullptr;
  PlacedPart("Bolt", 1.0, KELMathVector(5, 0, 0), &boltPath);
  KELZEBBody* box = AddBox();
  // Made from the geometric container and not from the structure, so the transfer goes to the
  // clipboard's geometric container.
  _Data = KELZEBGeoExtractData::Create(_Container);
  _Data->AddZEBObjectToList(box, 0);
  _Data->AddZEBObjectToList(boltPath, 0);
  // Counted after the bolt is placed, so that any instance or reference added by the transfer
  // shows up as a difference.
  const int listed = _Structure->GetNbSystems();
  ASSERT_EQ(ToClipboard(), S_OK);
  EXPECT_EQ(_Structure->GetNbSystems(), listed) << "no instance copied into the document";
  // The body is transferred although the path beside it has no place in the geometric container.
  EXPECT_EQ(NbBodies(KELZEBGeoClipboard::GetGeoContainer()), 1);
  // The data has let go of the path, and only the test's own reference remains.
  EXPECT_EQ(boltPath->GetRefCount(), 1u);
}

}  // namespace
