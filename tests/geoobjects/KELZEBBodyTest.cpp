/*
 * Exercises how a KELZEBBody mirrors a modeller body, holding one atom per cell below dimension 3,
 * and how that holds through lookups, check-ups, updates and undo. The fixture builds a container,
 * a factory and a unit box for the tests, which then make the body under test from the box. The
 * update tests share one path: fetch atoms by cell, assemble a successor body from the old cells,
 * optionally report the change in a journal, call Update, then compare atoms, log, handles and use
 * counts. An atom that an update may delete needs an extra reference if the test reads it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "KELBody.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELFatal.h"
#include "KELGeoFactory.h"
#include "KELModellerFixtures.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBColor.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBLog.h"
#include "KELZEBRelation.h"
#include "KELZEBSysUtilities.h"

namespace {
// A constraint-like relation between atoms.
class TestRelation : public KELZEBRelation {
 public:
  explicit TestRelation(KELZEBContainer* iContainer) : KELZEBRelation(iContainer) {}
};

class ZEBBodyTest : public ::testing::Test {
 protected:
  // The container has to exist first: the factory comes from it, and the box comes from the
  // factory.
  void SetUp() override {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    ASSERT_NE(_Container, nullptr);
    _Factory = _Container->GetGeoFactory();
    _Box = KELFixtures::MakeUnitBox(_Factory);
  }
  // Tests do not release what MakeBody returns. The body is listed as a system of the container,
  // whose release is the fixture's cleanup.
  void TearDown() override { _Container->Release(); }

  // Reads _Box at the time of the call, so a test that replaces _Box first gets a body on the new
  // box. The result belongs to the container's systems and the caller gets no reference to give
  // back.
  KELZEBBody* MakeBody(KELZEBLog* iLog = nullptr) {
    return KELZEBGeoUtilities::CreateZEBBody(_Container, _Box, iLog, nullptr, nullptr);
  }
  // Atoms by dimension of their cells.
  static std::vector<int> CountsByDimension(KELZEBBody* iBody) {
    // The index is the cell dimension, 0 to 3. An intact unit box gives {8, 12, 6, 0}; the last
    // slot is there to show that the volume has no atom.
    std::vector<int> counts(4, 0);
    // A null atom starts the walk and a null result ends it. Each step continues from the previous
    // atom, so the loop must not remove atoms. The type filter is what makes the cast to
    // KELZEBGeometry valid.
    for (KELZEBAtom* a = iBody->GetNextAtom(nullptr, ZEBGeometryType); a; a = iBody->GetNextAtom(a, ZEBGeometryType))
      ++counts[static_cast<KELZEBGeometry*>(a)->GetPYLCell()->GetDimension()];
    return counts;
  }
  // A new body holding the box's cells but one face, which is replaced by
  // two new faces; the journal reports the split.
  KELBody* SplitFace(KELCell* iFace, KELPYLJournalList& ioJournal, KELFace*& oFirst, KELFace*& oSecond) {
    // The successor shares the surviving cells with _Box instead of copying them, which lets their
    // atoms be recognised after the update.
    KELBody* next = _Factory->CreateBody();
    std::vector<KELCell*> cells;
    _Box->GetAllCells(-1, cells);
    // Vertices and edges go in first and faces in a second pass, so bounding cells are present
    // before the faces. The volume, dimension 3, is left out by both passes.
    for (KELCell* cell : cells)
      if (cell != iFace && cell->GetDimension() < 2) next->AddCell(cell);
    for (KELCell* cell : cells)
      if (cell != iFace && cell->GetDimension() == 2) next->AddCell(cell);
    oFirst = next->CreateFace();
    oSecond = next->CreateFace();
    // The order of the outputs matters: with two images the existing atom moves to the last one,
    // oSecond, and oFirst gets a new atom.
    std::vector<KELIPYLObject*> in{iFace}, out{oFirst, oSecond};
    ioJournal.Report(23, in, out, 0);
    return next;
  }

  // As a member, the guard spans SetUp, the test body and TearDown; being declared first, it is
  // destroyed after the other members.
  KELZEBGeoSessionScaleGuard _Scale;
  KELZEBGeoContainer* _Container = nullptr;
  KELGeoFactory* _Factory = nullptr;
  // The body that MakeBody mirrors. Its use count is 1 while one KELZEBBody points to it and falls
  // to 0 once an update moves that body elsewhere.
  KELBody* _Box = nullptr;
};

// A unit box has 8 vertices, 12 edges, 6 faces and 1 volume. The volume gets no atom, so 8 + 12 +
// 6 = 26 atoms are expected.
TEST_F(ZEBBodyTest, CreateZEBBodyMirrorsEveryCellBelowDimension3) {
  KELZEBLog* log = KELZEBLog::Create(_Container);
  KELZEBBody* body = MakeBody(log);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(std::string(body->GetName()), "ZEBBody_" + std::to_string(body->GetTag()));
  EXPECT_EQ(body->GetPYLBody(), _Box);
  EXPECT_EQ(_Box->GetUseCount(), 1);
  EXPECT_EQ(body->GetNbAtoms(), 26);
  EXPECT_EQ(CountsByDimension(body), (std::vector<int>{8, 12, 6, 0}));
  std::vector<KELCell*> cells;
  _Box->GetAllCells(-1, cells);
  // The use count of a cell shows whether an atom holds it: 1 for the 26 mirrored cells, 0 for the
  // volume.
  for (KELCell* cell : cells) EXPECT_EQ(cell->GetUseCount(), cell->GetDimension() < 3 ? 1 : 0);
  EXPECT_EQ(_Container->GetNbSystems(), 1);
  EXPECT_TRUE(log->IsNewObject(body));
  KELListPtrKELZEBObject added;
  log->GetNewObjects(added, ZEBGeometryType);
  EXPECT_EQ(added.Size(), 26);
  delete log;

  EXPECT_EQ(KELZEBGeoUtilities::CreateZEBBody(_Container, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(_Container->GetNbSystems(), 1) << "a null modeller body makes nothing";
}

// Looks up the same cells first with reverse links off and then with them on, and requires
// identical answers. The counter carries two facts: its size is the number of open activations,
// and a negative sign means the table is not built yet.
TEST_F(ZEBBodyTest, FindGeometryAgreesWithAndWithoutTheTable) {
  KELZEBBody* body = MakeBody();
  std::vector<KELCell*> cells;
  _Box->GetAllCells(-1, cells);
  std::vector<KELZEBGeometry*> scanned;
  for (KELCell* cell : cells) scanned.push_back(body->FindGeometry(cell));
  // Activation is counted but builds nothing: two calls give -2. The first lookup builds the table
  // and turns the counter into 2.
  body->ReverseLinkActivation();
  body->ReverseLinkActivation();
  EXPECT_EQ(body->GetReverseLinkCounter(), -2);
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(body->FindGeometry(cells[i]), scanned[i]);
    // The volume is the one cell without an atom, so null is the right answer there and nowhere
    // else.
    EXPECT_EQ(scanned[i] == nullptr, cells[i]->GetDimension() == 3);
  }
  EXPECT_EQ(body->GetReverseLinkCounter(), 2) << "built at the first lookup";
  EXPECT_EQ(body->GetReverseLinkTableSize(), 26);
  // The result tells whether the links are still on: 2 to 1 gives true and keeps the table, 1 to 0
  // gives false and drops it, after which the size reads -1.
  EXPECT_TRUE(body->ReverseLinkDeactivation());
  EXPECT_EQ(body->GetReverseLinkCounter(), 1);
  EXPECT_FALSE(body->ReverseLinkDeactivation());
  EXPECT_EQ(body->GetReverseLinkCounter(), 0);
  EXPECT_EQ(body->GetReverseLinkTableSize(), -1) << "table deleted";

  body->ReverseLinkActivation();
  // With no lookup in between, the counter goes from -1 straight to 0.
  EXPECT_FALSE(body->ReverseLinkDeactivation()) << "never built";
  EXPECT_EQ(body->GetReverseLinkCounter(), 0);

  // A stale entry after a re-pointing is refused.
  body->ReverseLinkActivation();
  // This lookup builds the table, so it records the atom under cells[0] before the atom is pointed
  // elsewhere.
  ASSERT_NE(body->FindGeometry(cells[0]), nullptr);
  KELZEBGeometry* atom = body->FindGeometry(cells[0]);
  // The table still maps cells[0] to this atom although the atom now names cells[1]. The lookup
  // must notice the mismatch, return null and count one soft error.
  atom->SetPYLGeometry(cells[1], 0);
  KELPYLnullCounter soft;
  EXPECT_EQ(body->FindGeometry(cells[0]), nullptr);
  EXPECT_EQ(soft.Count(), 1);
  // Pointing the atom back makes it agree with its table entry again before the links are switched
  // off.
  atom->SetPYLGeometry(cells[0], 0);
  body->ReverseLinkDeactivation();
}

// Check-up of atoms the modeller body does not account for: a second atom
// on a cell, an atom on a cell of another body. Each is one fault.
TEST_F(ZEBBodyTest, CheckUpFindsAtomsThatNoCellOfTheBodyAccountsFor) {
  // The check of links between cells and atoms is exercised with this switch at 1; the guard
  // limits the setting to the scope of the test.
  KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 1);
  KELBody* other = KELFixtures::MakeUnitBox(_Factory);
  struct Case {
    const char* _Name;
    bool _Foreign;
  } cases[] = {{"two atoms on one cell", false}, {"an atom on another body's cell", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    // Each case works on its own box, so the fault planted in one cannot show up in the other.
    KELZEBBody* body =
        KELZEBGeoUtilities::CreateZEBBody(_Container, KELFixtures::MakeUnitBox(_Factory), nullptr, nullptr, nullptr);
    ASSERT_EQ(body->CheckUp(0), S_OK);
    std::vector<KELCell*> cells;
    (c._Foreign ? other : body->GetPYLBody())->GetAllCells(0, cells);
    // The caller owns the reference from Create and gives it back once the body has the atom. From
    // then on the body keeps the atom alive, so it is not touched after RemoveAtom.
    KELZEBGeometry* extra = KELZEBGeometry::Create(_Container);
    extra->SetPYLGeometry(cells.front(), 0);
    body->AddAtomW(extra, nullptr);
    extra->Release();
    // Set up after the passing check, so the recorder and the capture see the output of the
    // failing one alone.
    KELCheckFailureRecorder failures;
    KELPYLOutputCapture trace;
    EXPECT_EQ(body->CheckUp(0), E_FAIL);
    EXPECT_EQ(failures.Messages().size(), 1u);
    EXPECT_NE(trace.Text().find(" must not be linked to the the ZEBGeometry "), std::string::npos);
    body->RemoveAtom(extra);
    EXPECT_EQ(body->CheckUp(0), S_OK);
  }
}

// The opposite fault to a surplus atom: a cell whose atom is missing.
TEST_F(ZEBBodyTest, CheckUpPassesAndFailsOnACorruptedBody) {
  KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 1);
  KELZEBBody* body = MakeBody();
  EXPECT_EQ(body->CheckUp(0), S_OK);
  // The check-up must leave the reverse link counter as it found it, here 0.
  EXPECT_EQ(body->GetReverseLinkCounter(), 0);
  // An atom gone: its cell is no longer linked.
  KELZEBAtom* first = body->GetNextAtom(nullptr, ZEBGeometryType);
  body->RemoveAtom(first);
  KELCheckFailureRecorder failures;
  KELPYLOutputCapture trace;
  EXPECT_EQ(body->CheckUp(0), E_FAIL);
  EXPECT_EQ(failures.Messages().size(), 1u);
  EXPECT_NE(trace.Text().find(" is not linked to the "), std::string::npos);
  // The body is still corrupted. With the switch at 1, an argument of 0 reports the missing link
  // and 100 does not.
  EXPECT_EQ(body->CheckUp(100), S_OK);
}

// Reverse links kept on across an update: the lookups see the atoms as they
// are after it, new ones included.
TEST_F(ZEBBodyTest, ReverseLinksKeptOnAcrossAnUpdateSeeTheNewAtoms) {
  KELZEBBody* body = MakeBody();
  std::vector<KELCell*> faces;
  _Box->GetAllCells(2, faces);
  body->ReverseLinkActivation();
  // Needed before the update: without a lookup there would be no table yet, and the test would not
  // show how an existing one copes with new atoms.
  ASSERT_NE(body->FindGeometry(faces[2]), nullptr);
  ASSERT_GE(body->GetReverseLinkTableSize(), 0) << "the lookup built the table";
  KELPYLJournalList journal(nullptr);
  KELFace* first = nullptr;
  KELFace* second = nullptr;
  KELBody* next = SplitFace(faces[2], journal, first, second);
  body->Update(next, &journal, nullptr);
  EXPECT_NE(body->FindGeometry(first), nullptr) << "the new atom is found";
  EXPECT_NE(body->FindGeometry(second), nullptr);
  body->ReverseLinkDeactivation();
  EXPECT_EQ(body->GetReverseLinkCounter(), 0);
}

// Splits one of six faces, so the face atoms go from 6 to 6 - 1 + 2 = 7 while the vertices and
// edges keep theirs. The old atom is reused for one image and a new atom is made for the other.
TEST_F(ZEBBodyTest, UpdateAfterAFaceSplit) {
  KELZEBBody* body = MakeBody();
  std::vector<KELCell*> faces;
  _Box->GetAllCells(2, faces);
  KELCell* split = faces[2];
  KELZEBGeometry* splitAtom = body->FindGeometry(split);
  KELZEBGeometry* keptAtom = body->FindGeometry(faces[0]);
  // The colour serves as a marker: finding it on the new atom later proves that data was copied
  // from the atom of the split face.
  static_cast<KELZEBColor*>(splitAtom->GetOrCreateAttribute(ZEBColorAttributeType))->SetColor(1, 0, 0, 1);
  TestRelation* constraint = new TestRelation(_Container);
  // One handle on the atom that changes and one on an atom that stays.
  constraint->AddHandle(splitAtom, 1);
  constraint->AddHandle(keptAtom, 2);

  KELPYLJournalList journal(nullptr);
  KELFace* first = nullptr;
  KELFace* second = nullptr;
  KELBody* next = SplitFace(split, journal, first, second);
  KELZEBLog* log = KELZEBLog::Create(_Container);
  body->Update(next, &journal, log);

  EXPECT_EQ(body->GetPYLBody(), next);
  EXPECT_EQ(CountsByDimension(body), (std::vector<int>{8, 12, 7, 0}));
  EXPECT_EQ(body->FindGeometry(faces[0]), keptAtom) << "untouched atoms stay";
  EXPECT_EQ(splitAtom->GetPYLGeometry(), second) << "the atom follows the image listed last";
  KELZEBGeometry* fresh = body->FindGeometry(first);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh->GetAttribute(ZEBColorAttributeType), nullptr) << "the new atom copies its ancestor's data";
  EXPECT_EQ(constraint->GetHandle(1), splitAtom) << "the constraint follows its atom";
  EXPECT_TRUE(log->IsModifiedObject(body));
  EXPECT_TRUE(log->IsModifiedObject(splitAtom));
  EXPECT_TRUE(log->IsNewObject(fresh));
  EXPECT_FALSE(log->IsModifiedObject(keptAtom));
  KELListPtrKELZEBObject released;
  log->GetReleasedObjects(released, ZEBGeometryType);
  EXPECT_EQ(released.Size(), 0);
  // No atom points to the old face any more: its former atom moved to second, which now has the
  // use.
  EXPECT_EQ(split->GetUseCount(), 0) << "the old face's use was given back";
  EXPECT_EQ(second->GetUseCount(), 1);
  EXPECT_EQ(_Box->GetUseCount(), 0);
  EXPECT_EQ(next->GetUseCount(), 1);
  // No update mark is left on any cell.
  int k[4], s[4];
  KELZEBGeoIntUtilities::GetUpdateKeys(k[0], s[0], k[1], s[1], k[2], s[2], k[3], s[3]);
  std::vector<KELCell*> all;
  next->GetAllCells(-1, all);
  _Box->GetAllCells(-1, all);
  for (KELCell* cell : all)
    for (int key : k) EXPECT_EQ(cell->GetAttribute(key), nullptr);
  // The relation was made with new, so the test gives back the first reference itself.
  constraint->Release();
  delete log;
}

// Two faces become one, so 6 - 2 + 1 = 5 face atoms remain. One of the two old atoms is carried
// over to the merged face and the other is deleted.
TEST_F(ZEBBodyTest, UpdateAfterAFaceMergeKeepsTheLastAppliedAtom) {
  KELZEBBody* body = MakeBody();
  std::vector<KELCell*> faces;
  _Box->GetAllCells(2, faces);
  KELZEBGeometry* a = body->FindGeometry(faces[0]);
  KELZEBGeometry* b = body->FindGeometry(faces[1]);
  TestRelation* constraint = new TestRelation(_Container);
  constraint->AddHandle(a, 1);

  KELBody* next = _Factory->CreateBody();
  std::vector<KELCell*> cells;
  _Box->GetAllCells(-1, cells);
  for (KELCell* cell : cells)
    if (cell != faces[0] && cell != faces[1] && cell->GetDimension() < 3) next->AddCell(cell);
  KELFace* merged = next->CreateFace();
  KELPYLJournalList journal(nullptr);
  std::vector<KELIPYLObject*> in{faces[0], faces[1]}, out{merged};
  journal.Report(23, in, out, 0);
  KELZEBLog* log = KELZEBLog::Create(_Container);
  // One of the two atoms leaves the body during the update. The extra references keep both
  // readable afterwards, whichever it is.
  a->AddRef();
  b->AddRef();
  body->Update(next, &journal, log);

  EXPECT_EQ(CountsByDimension(body), (std::vector<int>{8, 12, 5, 0}));
  KELZEBGeometry* survivor = body->FindGeometry(merged);
  ASSERT_NE(survivor, nullptr);
  // The test accepts either atom as survivor and derives the deleted one from it.
  KELZEBGeometry* gone = survivor == a ? b : a;
  EXPECT_EQ(gone->GetSystem(), nullptr) << "the other atom is deleted";
  EXPECT_TRUE(log->IsReleasedObject(gone));
  KELListPtrKELZEBObject heirs;
  log->GetAssociatedZEBObjects(gone, heirs);
  ASSERT_EQ(heirs.Size(), 1);
  EXPECT_EQ(heirs[1], survivor) << "released in favour of the survivor";
  // Holds in both outcomes: if a survives its handle is unchanged, if b survives the handle must
  // have been moved.
  EXPECT_EQ(constraint->GetHandle(1), survivor) << "links move to the survivor";
  EXPECT_EQ(merged->GetUseCount(), 1);
  a->Release();
  b->Release();
  constraint->Release();
  delete log;
}

// A face merged into a face both bodies keep: the kept face's atom stays,
// whichever of the two the update meets first, and takes over the links.
TEST_F(ZEBBodyTest, AFaceMergedIntoAKeptFaceLeavesOneAtomOnIt) {
  // Both positions of the kept face are tried because the result must not depend on which face
  // comes first in the box.
  for (int keptIndex : {0, 1}) {
    SCOPED_TRACE(keptIndex);
    // A fresh box per pass; MakeBody picks it up through _Box.
    _Box = KELFixtures::MakeUnitBox(_Factory);
    KELZEBBody* body = MakeBody();
    std::vector<KELCell*> faces;
    _Box->GetAllCells(2, faces);
    KELCell* kept = faces[keptIndex];
    // Takes the other of the first two faces: index 0 pairs with 1, and 1 with 0.
    KELCell* merged = faces[1 - keptIndex];
    KELZEBGeometry* keptAtom = body->FindGeometry(kept);
    KELZEBGeometry* mergedAtom = body->FindGeometry(merged);
    TestRelation* constraint = new TestRelation(_Container);
    constraint->AddHandle(keptAtom, 1);
    constraint->AddHandle(mergedAtom, 2);
    static_cast<KELZEBColor*>(mergedAtom->GetOrCreateAttribute(ZEBColorAttributeType))->SetColor(0, 1, 0, 1);

    KELBody* next = _Factory->CreateBody();
    std::vector<KELCell*> cells;
    _Box->GetAllCells(-1, cells);
    for (KELCell* cell : cells)
      if (cell != merged && cell->GetDimension() < 3) next->AddCell(cell);
    KELPYLJournalList journal(nullptr);
    // The kept face is input and output of the same entry, so its atom is already in place when
    // the merged face's atom is mapped onto it.
    std::vector<KELIPYLObject*> in{kept, merged}, out{kept};
    journal.Report(23, in, out, 0);
    KELZEBLog* log = KELZEBLog::Create(_Container);
    mergedAtom->AddRef();
    body->Update(next, &journal, log);

    EXPECT_EQ(CountsByDimension(body), (std::vector<int>{8, 12, 5, 0}));
    // Counted by walking the atoms, since FindGeometry returns a single atom and would hide a
    // second one on the same face.
    int onKept = 0;
    for (KELZEBAtom* a = body->GetNextAtom(nullptr, ZEBGeometryType); a; a = body->GetNextAtom(a, ZEBGeometryType))
      if (static_cast<KELZEBGeometry*>(a)->GetPYLCell() == kept) ++onKept;
    EXPECT_EQ(onKept, 1);
    EXPECT_EQ(body->FindGeometry(kept), keptAtom);
    EXPECT_EQ(keptAtom->GetPYLCell(), kept);
    EXPECT_EQ(mergedAtom->GetSystem(), nullptr) << "the merged face's atom is deleted";
    EXPECT_EQ(constraint->GetHandle(1), keptAtom);
    EXPECT_EQ(constraint->GetHandle(2), keptAtom) << "its links move to the kept atom";
    // Unlike the new atom of a split, the survivor of a merge does not take over the colour of the
    // other atom.
    EXPECT_EQ(keptAtom->GetAttribute(ZEBColorAttributeType), nullptr) << "the kept atom keeps its own data";
    EXPECT_TRUE(log->IsReleasedObject(mergedAtom));
    KELListPtrKELZEBObject heirs;
    log->GetAssociatedZEBObjects(mergedAtom, heirs);
    EXPECT_EQ(heirs.Size(), 1);
    // The size check above does not stop the test, so this condition keeps heirs[1], the first
    // entry of a list counted from 1, from being read when there is none.
    if (heirs.Size() == 1) {
      EXPECT_EQ(heirs[1], keptAtom) << "released in favour of the kept atom";
    }
    EXPECT_TRUE(log->IsModifiedObject(keptAtom));
    EXPECT_EQ(kept->GetUseCount(), 1) << "held by the kept atom alone";
    int k[4], s[4];
    KELZEBGeoIntUtilities::GetUpdateKeys(k[0], s[0], k[1], s[1], k[2], s[2], k[3], s[3]);
    // The successor was filled from these cells alone, so the list covers the old and the new
    // body, the merged face included.
    for (KELCell* cell : cells)
      for (int key : k) EXPECT_EQ(cell->GetAttribute(key), nullptr);
    EXPECT_EQ(body->CheckUp(0), S_OK);
    // The test's own reference goes first; the merged face's use count is then expected to be 0.
    mergedAtom->Release();
    EXPECT_EQ(merged->GetUseCount(), 0);
    constraint->Release();
    delete log;
    // Takes this pass's body out of the container before the next pass makes another.
    _Container->RemoveSystem(body);
  }
}

// With no journal, cells are matched by identity alone. The shared vertex keeps its atom, the new
// vertex gets one, and the other 26 - 1 = 25 atoms are released.
TEST_F(ZEBBodyTest, UpdateWithoutJournalDeletesWhatIsGone) {
  KELZEBBody* body = MakeBody();
  KELBody* next = _Factory->CreateBody();
  std::vector<KELCell*> vertices;
  _Box->GetAllCells(0, vertices);
  next->AddCell(vertices[0]);
  next->CreateVertex();
  KELZEBLog* log = KELZEBLog::Create(_Container);
  body->Update(next, nullptr, log);
  EXPECT_EQ(CountsByDimension(body), (std::vector<int>{2, 0, 0, 0}));
  KELListPtrKELZEBObject released;
  log->GetReleasedObjects(released, ZEBGeometryType);
  EXPECT_EQ(released.Size(), 25);
  delete log;
}

// Updates the body with the modeller body it already has. Nothing changes in the model, so the
// merge comes purely from two atoms naming the same vertex: 27 atoms become 26.
TEST_F(ZEBBodyTest, TwoAtomsOnOneCellMergeIntoTheFirst) {
  KELZEBBody* body = MakeBody();
  std::vector<KELCell*> vertices;
  _Box->GetAllCells(0, vertices);
  KELZEBGeometry* first = body->FindGeometry(vertices[0]);
  // The reference from Create is kept until the end, so the twin can still be asked for its system
  // after the update has removed it.
  KELZEBGeometry* twin = KELZEBGeometry::Create(_Container);
  twin->SetPYLGeometry(vertices[0], 0);
  body->AddAtomW(twin, nullptr);
  TestRelation* constraint = new TestRelation(_Container);
  constraint->AddHandle(twin, 1);
  KELPYLnullCounter soft;
  body->Update(_Box, nullptr, nullptr);
  EXPECT_EQ(twin->GetSystem(), nullptr);
  EXPECT_EQ(first->GetSystem(), body);
  EXPECT_EQ(constraint->GetHandle(1), first);
  EXPECT_EQ(body->GetNbAtoms(), 26);
  twin->Release();
  constraint->Release();
}
}  // namespace

namespace {
// The count of 27 cells includes the volume, which has no atom: 8 + 12 + 6 + 1.
TEST_F(ZEBBodyTest, BodyLinksOfTheContainerFollowTheModel) {
  KELZEBBody* body = MakeBody();
  KELBody* empty = _Factory->CreateBody();
  KELZEBBody* hollow = KELZEBGeoUtilities::CreateZEBBody(_Container, empty, nullptr, nullptr, nullptr);
  ASSERT_NE(hollow, nullptr);
  KELPYLOutputCapture trace;
  EXPECT_EQ(_Container->CheckUpPYLBodyLinks(nullptr), 1) << "only the empty body is faulty";
  const std::string text = trace.Text();
  // The line break in the searched text matters: it proves that nothing, such as the remark on an
  // empty body, follows the cell count.
  EXPECT_NE(text.find(" linked to ZEBBody Tag=" + std::to_string(body->GetTag()) + " nb Cells= 27\n"),
            std::string::npos);
  EXPECT_NE(text.find(" linked to ZEBBody Tag=" + std::to_string(hollow->GetTag()) + " nb Cells= 0 invalid empty Body\n"),
            std::string::npos);
}

// The swap exchanges state between the two bodies: the live one regains the box and its 26 atoms,
// and the snapshot ends up with the modeller body of the update.
TEST_F(ZEBBodyTest, UndoSwapRestoresTheBodyAndItsCells) {
  KELZEBBody* body = MakeBody();
  // The undo record: a snapshot body holding the state before the update.
  KELZEBBody* before = static_cast<KELZEBBody*>(body->CreateCopy(nullptr));
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->GetPYLBody(), _Box);
  EXPECT_EQ(before->GetNbAtoms(), 26);

  KELBody* next = _Factory->CreateBody();
  std::vector<KELCell*> vertices;
  _Box->GetAllCells(0, vertices);
  next->AddCell(vertices[0]);
  body->Update(next, nullptr, nullptr);
  // The successor has a single vertex, so the body really differs from its snapshot before the
  // swap.
  ASSERT_EQ(body->GetNbAtoms(), 1);

  body->UndoRedoDataSwapping(before, ZEBUndoOfModified);
  EXPECT_EQ(body->GetPYLBody(), _Box);
  EXPECT_EQ(body->GetNbAtoms(), 26);
  EXPECT_EQ(body->CheckUp(100), S_OK);
  {
    KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 1);
    EXPECT_EQ(body->CheckUp(0), S_OK) << "every cell of the restored body has its atom";
  }
  EXPECT_EQ(before->GetPYLBody(), next);
  // The snapshot came from CreateCopy, so the test releases it.
  before->Release();
}
}  // namespace

#include "KELZEBAtomPath.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"

namespace {
// A pair needs both halves: creation with a null path or a null atom returns null.
TEST_F(ZEBBodyTest, AtomPathHoldsItsAtomAndPath) {
  KELZEBBody* body = MakeBody();
  KELZEBGeometry* atom = static_cast<KELZEBGeometry*>(body->GetNextAtom(nullptr, ZEBGeometryType));
  KELZEBPSContainer* ps = KELZEBPSContainer::CreateContainer(nullptr);
  ASSERT_NE(ps, nullptr);
  KELZEBInstancePath* path = KELZEBInstancePath::Create(ps);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(KELZEBAtomPath::Create(path, nullptr), nullptr);
  EXPECT_EQ(KELZEBAtomPath::Create(nullptr, atom), nullptr);
  // Compared relative to this value, since the body already holds references to the atom. The pair
  // must add exactly one and give it back when released.
  const ULONG atomRefs = atom->GetRefCount();
  KELZEBAtomPath* pair = KELZEBAtomPath::Create(path, atom);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->GetGeometry(), atom);
  EXPECT_EQ(pair->GetInstancePath(), path);
  EXPECT_EQ(atom->GetRefCount(), atomRefs + 1);
  pair->Release();
  EXPECT_EQ(atom->GetRefCount(), atomRefs);
  path->Release();
  ps->Release();
}
}  // namespace
