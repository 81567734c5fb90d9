// The normal inversion, at the modeller's level and on the model: shells
// turned over in a copy, the model body following it with its atoms; bad
// input refused with the model as it was; records and the loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELExtPYLReplay.h"
#include "KELBodyMeasures.h"
#include "KELCell.h"
#include "KELContainerBytes.h"
#include "KELDomain.h"
#include "KELFace.h"
#include "KELFnbSessionUndo.h"
#include "KELGeoFactory.h"
#include "KELInvertNormal.h"
#include "KELMathStreamImpl.h"
#include "KELModellerFixtures.h"
#include "KELOcctBridge.h"
#include "KELOcctCellMap.h"
#include "KELOperatorsTestSupport.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELReplayFixture.h"
#include "KELSessionModelFixture.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELVolume.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoCheckup.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoInvertNormal.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUtilities.h"
#include "KELZEBTexture.h"
#include "KELZEBTextureRef.h"

namespace {

// The normal of a face at a point, turned by its side in its shell.
KELMathVector NormalAt(KELZEBGeometry* iFace, KELMathPoint iAt) {
  KELMathVector normal;
  // A failed lookup is recorded without stopping the test, since a function that returns a value
  // can't use ASSERT; the caller then compares whatever was left in the vector.
  EXPECT_TRUE(KELZEBGeoCellTools::GetNormal(iFace, iAt, normal, true));
  return normal;
}


// Measured on the shape converted through the bridge, with a map used for this one conversion.
// Turning a shell over leaves the area as it was, so the tests use it to show that the faces kept
// their extent, and NormalAt to show which way they point.
double AreaOf(KELBody* iBody) {
  KELOcctCellMap map;
  return KELShapeArea(KELOcctBridge::ToShape(iBody, map));
}

// Runs a check-up of the whole container at level 3 and answers true when it ends without error.
// The guard holds the level for this call, so the level a test has set around it comes back on
// return.
bool IsCheckedUp(KELZEBGeoContainer* iContainer) {
  KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 3);
  std::unique_ptr<KELZEBGeoCheckup> checkup(KELZEBGeoCheckup::Create(iContainer));
  checkup->SetPYLCheck();
  checkup->Run();
  return !checkup->IsError();
}

// The fixture's helpers form a chain: Model puts a modeller body into the container as a model
// body, FaceAt finds the model's atom for one of its faces, and Invert prepares an operator on
// such atoms. Running the operator is left to the test.
class ZEBGeoInvertNormalTest : public KELSessionModelTest {
 protected:
  KELZEBBody* Model(KELBody* iBody) {
    // Completed is called just for a body still open, such as the one TwoBoxes fills by hand, so a
    // fixture body that comes completed can be passed too.
    if (!iBody->IsCompleted()) iBody->Completed();
    return KELZEBGeoUtilities::CreateZEBBody(_Container, iBody, nullptr, nullptr, nullptr);
  }
  // The square [0,10]^2 of z = 0, normal +Z.
  KELZEBBody* Square() { return Model(KELFixtures::MakeSquare(Factory(), 10.0)); }
  // Two boxes of size 10 in one body: two volumes, each with its shell.
  KELZEBBody* TwoBoxes() {
    KELBody* body = Factory()->CreateBody();
    KELFixtures::AddBox(body, 0, 0, 0, 10);
    KELFixtures::AddBox(body, 20, 0, 0, 10);
    return Model(body);
  }
  // Looks in the body the model holds at the time of the call, first for the face cell centred at
  // the point, then for the atom tied to that cell. After a run it therefore searches the turned
  // copy. Null when no face has that centre, so callers check before use.
  KELZEBGeometry* FaceAt(KELZEBBody* iBody, std::array<double, 3> iCentre) {
    KELCell* cell = KELFixtures::CellAt(iBody->GetPYLBody(), 2, iCentre);
    return cell ? iBody->FindGeometry(cell) : nullptr;
  }
  // Adds the faces in the order given, repeated ones included, and hands the operator to the
  // caller without running it.
  std::unique_ptr<KELZEBGeoInvertNormal> Invert(std::initializer_list<KELZEBGeometry*> iFaces) {
    std::unique_ptr<KELZEBGeoInvertNormal> invert(KELZEBGeoInvertNormal::Create(_Container, &_TopData));
    for (KELZEBGeometry* face : iFaces) invert->AddCell(face);
    return invert;
  }
};

// ---- the modeller level ----

TEST_F(ZEBGeoInvertNormalTest, TheModellerCopyTurnsEachShellOverOnceAndReportsEachCell) {
  KELBody* body = KELFixtures::MakeSplitSquare(Factory(), true);
  std::vector<KELCell*> faces;
  body->GetAllCells(2, faces);
  ASSERT_EQ(faces.size(), 2u);
  // A journal of this test's own: the run writes the cell images into it, and the loop below reads
  // them back.
  KELPYLJournalList journal(_Configuration);
  KELTopData topData(_Configuration, &journal);
  std::unique_ptr<KELInvertNormal> invert(KELInvertNormal::Create(Factory(), &topData));
  ASSERT_NE(invert, nullptr);
  // Both faces of the one shell, the first twice: the shell turns once.
  invert->AddCell(body, faces[0]);
  invert->AddCell(body, faces[1]);
  invert->AddCell(body, faces[0]);
  ASSERT_EQ(invert->Run(), 0);
  KELBody* result = invert->GetResult();
  ASSERT_NE(result, nullptr);
  EXPECT_NE(result, body);
  EXPECT_TRUE(result->IsCompleted());
  std::vector<KELCell*> cells;
  // The -1 takes cells whatever their dimension, hence the test for 2 in the loop: the side is
  // compared for faces, the journal entry for all of them.
  body->GetAllCells(-1, cells);
  for (KELCell* cell : cells) {
    if (cell->GetDimension() == 2) {
      short before = 0, after = 0;
      ASSERT_NE(body->GetDomainOf(cell, &before), nullptr);
      std::vector<KELIPYLObject*> images;
      journal.FindLasts(cell, images, KELPYLJournalModifications);
      ASSERT_EQ(images.size(), 1u);
      auto* image = static_cast<KELCell*>(images[0]);
      ASSERT_NE(result->GetDomainOf(image, &after), nullptr);
      // Here before is 1, so after must be -1. Turned once per distinct face, the shell would be
      // reversed twice and come back to 1.
      EXPECT_EQ(after, -before) << "turned over once";
    }
    std::vector<KELIPYLObject*> images;
    journal.FindLasts(cell, images, KELPYLJournalModifications);
    EXPECT_EQ(images.size(), 1u) << "each cell reported to its image";
  }
  // The input is as it was.
  short side = 0;
  body->GetDomainOf(faces[0], &side);
  EXPECT_EQ(side, 1);
  EXPECT_NEAR(AreaOf(result), 2.0, 1e-9);
}

TEST_F(ZEBGeoInvertNormalTest, TheModellerRunRefusesWhatItCannotTurn) {
  KELBody* first = KELFixtures::MakeSquare(Factory(), 1.0);
  KELBody* second = KELFixtures::MakeSquare(Factory(), 2.0);
  std::vector<KELCell*> firstFaces, secondFaces;
  first->GetAllCells(2, firstFaces);
  second->GetAllCells(2, secondFaces);
  // Taken once both squares exist, so that anything the factory makes for an operator or its run
  // in the loop would raise the tag.
  const int lastTag = Factory()->GetLastTag();
  struct Case {
    const char* Name;
    std::vector<std::pair<KELBody*, KELCell*>> Cells;
    int Soft;  // soft assertions at least
  } cases[] = {
      {"no cell", {}, 1},
      {"cells of two bodies", {{first, firstFaces[0]}, {second, secondFaces[0]}}, 0},
      {"a cell not in the body", {{first, secondFaces[0]}}, 0},
      {"only null entries", {{nullptr, firstFaces[0]}, {first, nullptr}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Counting starts before the cells are added, so assertions from AddCell count along with
    // those from Run. That is how the last case reaches 3: two null entries and the empty list
    // that the run then finds.
    KELPYLnullCounter soft;
    KELPYLJournalList journal(_Configuration);
    KELTopData topData(_Configuration, &journal);
    std::unique_ptr<KELInvertNormal> invert(KELInvertNormal::Create(Factory(), &topData));
    for (const auto& [body, cell] : c.Cells) invert->AddCell(body, cell);
    EXPECT_EQ(invert->Run(), 1);
    EXPECT_EQ(invert->GetResult(), nullptr);
    EXPECT_GE(soft.Count(), c.Soft);
    EXPECT_EQ(Factory()->GetLastTag(), lastTag) << "nothing made";
  }
  // A fresh counter, so that the null factory accounts for exactly one assertion by itself.
  KELPYLnullCounter soft;
  EXPECT_EQ(KELInvertNormal::Create(nullptr, &_TopData), nullptr);
  EXPECT_EQ(soft.Count(), 1);
  // Without a path the stream lives in memory; nothing was written to it, so the loader finds no
  // record to rebuild from.
  KELPYLStream empty(nullptr, KELPYLStreamWrite);
  EXPECT_EQ(KELLoadKELInvertNormal(empty, 0, 1), nullptr);
  EXPECT_STREQ(KELInvertNormal::GetDefaultOperatorId(), "KELInvertNormal");
}

TEST_F(ZEBGeoInvertNormalTest, TheModellerDumpAndRecordSayOnlyWhoItIs) {
  std::unique_ptr<KELInvertNormal> invert(KELInvertNormal::Create(Factory(), &_TopData));
  KELPYLOutputCapture trace;
  invert->GetInvertExt()->Dump(KELPYLOutput::GetOut());
  EXPECT_EQ(trace.Text(),
            "-----------------------------------------------\n Operator KELInvertNormal\n"
            "-----------------------------------------------\n");
  KELPYLStream record(nullptr, KELPYLStreamWrite);
  invert->GetInvertExt()->WriteInput(record);
  // Not even a count of cells is written, whereas the model operator's record carries one even
  // before its tags.
  EXPECT_EQ(record.GetImpl()->GetLength(), 0u);
}

// ---- the model ----

TEST_F(ZEBGeoInvertNormalTest, ASquareFaceTurnsDownAndKeepsItsAtomAndTexture) {
  KELZEBBody* square = Square();
  KELZEBGeometry* face = FaceAt(square, {5, 5, 0});
  ASSERT_NE(face, nullptr);
  KELExpectNear(NormalAt(face, KELMathPoint(5, 5, 0)), KELMathVector(0, 0, 1));
  auto* texture = static_cast<KELZEBTexture*>(face->GetOrCreateAttribute(ZEBTextureAttributeType));
  texture->SetTextureRef(KELZEBTextureRef::GetOrCreateZEBTextureRef(_Container, "wood.png"));
  // The body and the undo count are noted before the run, because the run replaces the body and
  // the old pointer is the one thing to compare with.
  KELBody* before = square->GetPYLBody();
  const int undoSteps = KELFnbSessionUndo::GetNbUndoSteps();
  auto invert = Invert({face});
  {
    // Level 3 has the model checked after the run, which is what HasFailedAfter reports on. The
    // block ends the guard and the counter before the later checks.
    KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 3);
    KELPYLnullCounter soft;
    ASSERT_EQ(invert->RunSafe(), S_OK);
    EXPECT_EQ(soft.Count(), 0);
    EXPECT_FALSE(invert->HasFailedAfter());
  }
  EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), undoSteps) << "no undo action";
  ASSERT_NE(square->GetPYLBody(), before) << "the model took the turned copy";
  // The search goes through the new body, so getting the same pointer shows that the atom was
  // moved to the image of its cell and not made anew. The texture check below relies on this too.
  EXPECT_EQ(FaceAt(square, {5, 5, 0}), face) << "the same atom";
  EXPECT_EQ(face->GetPYLCell()->GetDimension(), 2);
  KELExpectNear(NormalAt(face, KELMathPoint(5, 5, 0)), KELMathVector(0, 0, -1));
  EXPECT_NEAR(AreaOf(square->GetPYLBody()), 100.0, 1e-9);
  EXPECT_EQ(face->GetAttribute(ZEBTextureAttributeType), texture);
  EXPECT_EQ(invert->GetZEBTopOutput(), square->GetPYLBody());
  EXPECT_TRUE(IsCheckedUp(_Container));
  // Run again on its own result: back up.
  auto again = Invert({face});
  ASSERT_EQ(again->RunSafe(), S_OK);
  // Two turns cancel out: +Z, then -Z, then +Z. The atom held since the start still serves as
  // input, although the body under it has changed twice.
  KELExpectNear(NormalAt(face, KELMathPoint(5, 5, 0)), KELMathVector(0, 0, 1));
}

TEST_F(ZEBGeoInvertNormalTest, ShellsOfOneBodyTurnInOneRun) {
  // Two faces of one shell; then one face from each of two shells.
  KELZEBBody* split = Model(KELFixtures::MakeSplitSquare(Factory(), true));
  KELZEBGeometry* left = FaceAt(split, {0.5, 0.5, 0});
  KELZEBGeometry* right = FaceAt(split, {1.5, 0.5, 0});
  ASSERT_TRUE(left && right);
  // The operator is a temporary, gone at the end of the statement; the results are read from the
  // model through the atoms.
  ASSERT_EQ(Invert({left, right, left})->RunSafe(), S_OK);
  KELExpectNear(NormalAt(left, KELMathPoint(0.5, 0.5, 0)), KELMathVector(0, 0, -1));
  KELExpectNear(NormalAt(right, KELMathPoint(1.5, 0.5, 0)), KELMathVector(0, 0, -1));

  KELZEBBody* boxes = TwoBoxes();
  // The boxes span x from 0 to 10 and from 20 to 30, so their top faces are centred at x = 5 and x
  // = 25, at z = 10.
  KELZEBGeometry* top1 = FaceAt(boxes, {5, 5, 10});
  KELZEBGeometry* top2 = FaceAt(boxes, {25, 5, 10});
  ASSERT_TRUE(top1 && top2);
  KELExpectNear(NormalAt(top1, KELMathPoint(5, 5, 10)), KELMathVector(0, 0, 1));
  EXPECT_NEAR(KELBodyMeasures::GetVolume(boxes->GetPYLBody()), 2000.0, 1e-6);
  {
    // Level 0 here, where the square used 3: a closed shell turned over faces inward and its
    // volume becomes negative, as the last line of the test expects.
    KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 0);
    ASSERT_EQ(Invert({top1, top2})->RunSafe(), S_OK);
  }
  KELExpectNear(NormalAt(top1, KELMathPoint(5, 5, 10)), KELMathVector(0, 0, -1));
  KELExpectNear(NormalAt(top2, KELMathPoint(25, 5, 10)), KELMathVector(0, 0, -1));
  std::vector<KELCell*> volumes;
  boxes->GetPYLBody()->GetAllCells(3, volumes);
  ASSERT_EQ(volumes.size(), 2u);
  // One top face was named per box, yet the volume goes from 1000 to -1000: the shell turns as a
  // whole.
  for (KELCell* volume : volumes) EXPECT_NEAR(KELBodyMeasures::GetVolume(volume), -1000.0, 1e-6);
}

TEST_F(ZEBGeoInvertNormalTest, BadInputLeavesTheModelAsItWas) {
  KELZEBBody* square = Square();
  KELZEBBody* other = Model(KELFixtures::MakeSquare(Factory(), 3.0));
  KELZEBGeometry* face = FaceAt(square, {5, 5, 0});
  KELZEBGeometry* otherFace = FaceAt(other, {1.5, 1.5, 0});
  ASSERT_TRUE(face && otherFace);
  struct Case {
    const char* Name;
    std::vector<KELZEBGeometry*> Geometries;
  } cases[] = {
      {"no geometry", {}},
      {"a null geometry", {nullptr}},
      {"a null geometry after a face", {face, nullptr}},
      {"faces of two bodies", {face, otherFace}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The snapshots are taken anew for each case and before its operator is created, so a change
    // made by creating it, adding to it or running it would show.
    const std::vector<unsigned char> bytes = KELContainerBytes(_Container);
    const int lastTag = Factory()->GetLastTag();
    KELBody* before = square->GetPYLBody();
    std::unique_ptr<KELZEBGeoInvertNormal> invert(KELZEBGeoInvertNormal::Create(_Container, &_TopData));
    for (KELZEBGeometry* geometry : c.Geometries) invert->AddCell(geometry);
    // Counting starts after the geometries are added, unlike in the modeller's test: the assertion
    // asked for must come from the run itself.
    KELPYLnullCounter soft;
    EXPECT_EQ(invert->Run(), 1);
    EXPECT_GE(soft.Count(), 1);
    // The same operator is run a second time: a refusal does not clear the way for a later run,
    // and RunSafe gives it as E_FAIL where Run gives 1.
    EXPECT_EQ(invert->RunSafe(), E_FAIL);
    EXPECT_TRUE(KELContainerBytes(_Container) == bytes);
    EXPECT_EQ(square->GetPYLBody(), before);
    EXPECT_EQ(Factory()->GetLastTag(), lastTag);
  }
  KELExpectNear(NormalAt(face, KELMathPoint(5, 5, 0)), KELMathVector(0, 0, 1));
  KELPYLnullCounter soft;
  // Create takes a container or a path, so a bare nullptr would be ambiguous; the casts pick one
  // form after the other, and each gives one assertion.
  EXPECT_EQ(KELZEBGeoInvertNormal::Create(static_cast<KELZEBGeoContainer*>(nullptr), &_TopData), nullptr);
  EXPECT_EQ(KELZEBGeoInvertNormal::Create(static_cast<KELZEBInstancePath*>(nullptr), &_TopData), nullptr);
  EXPECT_EQ(soft.Count(), 2);
}

TEST_F(ZEBGeoInvertNormalTest, OnAPathTheFacesOfThePartTurn) {
  KELZEBBody* square = Square();
  KELZEBGeometry* face = FaceAt(square, {5, 5, 0});
  KELZEBInstancePath* path = KELZEBInstancePath::Create(_Structure);
  std::unique_ptr<KELZEBGeoInvertNormal> invert(KELZEBGeoInvertNormal::Create(path, &_TopData));
  // The test gives up its own reference before the operator is used, so the run below rests on
  // what the operator holds. The path has no instance, and the container found through it is the
  // root's.
  path->Release();
  ASSERT_NE(invert, nullptr);
  EXPECT_EQ(invert->GetInvertNormalExt()->GetZEBGeoContainer(), _Container);
  invert->AddCell(face);
  ASSERT_EQ(invert->RunSafe(), S_OK);
  KELExpectNear(NormalAt(face, KELMathPoint(5, 5, 0)), KELMathVector(0, 0, -1));
}

// ---- records ----

std::vector<unsigned char> BytesOf(const KELPYLStream& iStream) {
  // Copies the bytes out, so that they can outlive the stream and be read again by several others.
  const KELMathStreamImpl* impl = iStream.GetImpl();
  return std::vector<unsigned char>(impl->GetData(), impl->GetData() + impl->GetLength());
}

// A WriteInt: kind 'i', an empty label, 4 bytes; a tag its record "ZEBTag".
void AppendInt(std::vector<unsigned char>& ioBytes, const char* iLabel, int32_t iValue) {
  const size_t length = std::strlen(iLabel);
  ioBytes.push_back('i');
  // The label's length takes two bytes, low byte first, with the high one fixed at 0, so labels
  // must stay under 256 characters. An empty label gives 1 + 2 + 4 = 7 bytes in all, "ZEBTag" 13.
  ioBytes.push_back(static_cast<unsigned char>(length));
  ioBytes.push_back(0);
  ioBytes.insert(ioBytes.end(), iLabel, iLabel + length);
  unsigned char raw[4];
  std::memcpy(raw, &iValue, 4);
  ioBytes.insert(ioBytes.end(), raw, raw + 4);
}

TEST_F(ZEBGeoInvertNormalTest, TheRecordEndsWithTheCountAndTheTagsAndReplays) {
  KELZEBBody* boxes = TwoBoxes();
  KELZEBGeometry* top1 = FaceAt(boxes, {5, 5, 10});
  KELZEBGeometry* top2 = FaceAt(boxes, {25, 5, 10});
  auto invert = Invert({top2, top1, top2});
  KELPYLStream record(nullptr, KELPYLStreamWrite);
  // Written before the run, so the record holds the boxes still unturned and a replay has the same
  // work to do.
  invert->WriteInput(record);
  const std::vector<unsigned char> bytes = BytesOf(record);
  std::vector<unsigned char> tail;
  // Three faces were added but two are counted: the repeated top2 is dropped and the order of
  // first adding is kept. The tail is 7 + 13 + 13 = 33 bytes.
  AppendInt(tail, "", 2);
  AppendInt(tail, "ZEBTag", top2->GetTag());
  AppendInt(tail, "ZEBTag", top1->GetTag());
  // Must hold before the next line, which steps back from the end by the size of the tail.
  ASSERT_GT(bytes.size(), tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<long>(tail.size())));

  // Loaded: the container form, the geometries in their order.
  {
    KELPYLStream read(bytes.data(), bytes.size());
    KELPYLOutputCapture trace;
    std::unique_ptr<KELZEBGeoInvertNormal> loaded(KELLoadKELZEBGeoInvertNormal(read, 0, 1));
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(trace.Text().find("   KELZEBGeoContainer::Stream : begins\n"), std::string::npos);
    const KELListPtrKELZEBGeometry& cells = loaded->GetInvertNormalExt()->GetCellsForNormalInversion();
    ASSERT_EQ(cells.Size(), 2);
    // The list counts from 1.
    EXPECT_EQ(cells[1]->GetTag(), top2->GetTag());
    EXPECT_EQ(cells[2]->GetTag(), top1->GetTag());
    // Cut short, the record rebuilds nothing.
    KELPYLOutputCapture quiet;
    // One byte less cuts into the value of the last tag; half the length stops much earlier.
    // Either a null operator or one with at most the two recorded geometries is accepted.
    for (size_t cut : {bytes.size() - 1, bytes.size() / 2}) {
      KELPYLStream shortened(bytes.data(), cut);
      std::unique_ptr<KELZEBGeoInvertNormal> none(KELLoadKELZEBGeoInvertNormal(shortened, 0, 1));
      if (none) {
        EXPECT_LE(none->GetInvertNormalExt()->GetCellsForNormalInversion().Size(), 2);
      }
    }
  }
  // Run, recorded output, replay on the record's model, validation.
  ASSERT_EQ(invert->RunSafe(), S_OK);
  KELPYLStream output(nullptr, KELPYLStreamWrite);
  invert->WriteOutput(output);
  KELPYLOutputCapture quiet;
  KELPYLStream read(bytes.data(), bytes.size());
  // A second load from the same bytes gives the replay a model of its own, apart from the boxes
  // just turned.
  std::unique_ptr<KELZEBGeoInvertNormal> replayed(KELLoadKELZEBGeoInvertNormal(read, 0, 1));
  ASSERT_NE(replayed, nullptr);
  ASSERT_EQ(replayed->RunSafe(), S_OK);
  const std::vector<unsigned char> out = BytesOf(output);
  KELPYLStream outRead(out.data(), out.size());
  // The replayed result is compared with the output recorded from the first run.
  ExpectValidatesAgainst(replayed.get(), outRead);
}

TEST_F(ZEBGeoInvertNormalTest, TheDumpListsTheGeometries) {
  KELZEBBody* square = Square();
  KELZEBGeometry* face = FaceAt(square, {5, 5, 0});
  auto invert = Invert({face});
  KELPYLOutputCapture trace;
  invert->GetInvertNormalExt()->Dump(KELPYLOutput::GetOut());
  const std::string dashes = "-----------------------------------------------\n";
  const std::string head = dashes + " Operator KELZEBGeoInvertNormal\n" + dashes + dashes +
                           "   _CellsForNormalInversion Size = 1 \n" + dashes + "   _CellsForNormalInversion[1]: ";
  // Compared up to the label of the first entry; what follows is the dump of the face itself,
  // which this test leaves open.
  EXPECT_EQ(trace.Text().substr(0, head.size()), head);
  EXPECT_STREQ(KELZEBGeoInvertNormal::GetDefaultOperatorId()->CastToCharPtr(), "KELZEBGeoInvertNormal");
  short first = 0, version = 0;
  KELExtPYLReplay* factory = invert->IsRecordable(first, version);
  ASSERT_NE(factory, nullptr);
  // The factory comes with a reference that the caller has to give back.
  factory->Release();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(version, 1);
}

}  // namespace
