// The delete operator: whole bodies, cells erased through the sketch with
// the body split into connected pieces or not, the replay record, loader
// and validation, undo and redo, and the refusals.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "KEL3DSkToolkit.h"
#include "KELBody.h"
#include "KELBodyMeasures.h"
#include "KELCell.h"
#include "KELExtPYLReplay.h"
#include "KELFnbSessionUndo.h"
#include "KELGeoFactory.h"
#include "KELMathPoint.h"
#include "KELMathStreamImpl.h"
#include "KELModellerFixtures.h"
#include "KELOperatorsTestSupport.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELReplayFixture.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBLog.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUtilities.h"

namespace {

std::vector<unsigned char> StreamBytes(KELZEBGeoContainer* iContainer) {
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  KELZEBGeoStream stream(&out);
  EXPECT_EQ(iContainer->Stream(&stream, 0), S_OK);
  const KELMathStreamImpl* impl = out.GetImpl();
  return std::vector<unsigned char>(impl->GetData(), impl->GetData() + impl->GetLength());
}

class DeleteTest : public KELModelTest {
 protected:
  // Model bodies live in the implicit factory, where the operators make theirs.
  KELZEBBody* AddBody(KELBody* (*iBuilder)(KELGeoFactory*, bool)) {
    KELBody* body = iBuilder(_Container->GetImplicitGeoFactory(), true);
    return KELZEBGeoUtilities::CreateZEBBody(_Container, body, nullptr, nullptr, nullptr);
  }
  KELZEBBody* AddStrip() {
    KELBody* body = KELFixtures::MakeStripOfSquares(_Container->GetImplicitGeoFactory(), 3);
    return KELZEBGeoUtilities::CreateZEBBody(_Container, body, nullptr, nullptr, nullptr);
  }
  // The geometry of the body's face whose vertices' mean is at (x, 0.5, 0).
  static KELZEBGeometry* FaceAt(KELZEBBody* iBody, double iX) {
    KELCell* face = KELFixtures::CellAt(iBody->GetPYLBody(), 2, {iX, 0.5, 0.0});
    return face ? iBody->FindGeometry(face) : nullptr;
  }

  std::vector<KELZEBBody*> Bodies() {
    KELListPtrKELZEBBody bodies;
    KELZEBGeoIntUtilities::GetAllZEBBodies(_Container, bodies, nullptr);
    std::vector<KELZEBBody*> result;
    for (int i = 1; i <= bodies.Size(); ++i) result.push_back(bodies[i]);
    return result;
  }
  std::unique_ptr<KELZEBGeoDelete> Make() {
    return std::unique_ptr<KELZEBGeoDelete>(KELZEBGeoDelete::Create(_Container, &_TopData));
  }
};

// A body given twice goes once; the other body stays; both the body and its
// geometries are logged as released.
TEST_F(DeleteTest, BodiesLeaveTheModelLogged) {
  KELZEBBody* first = AddBody(KELFixtures::MakeUnitBox);
  KELZEBBody* second = AddBody(KELFixtures::MakeSplitSquare);
  KELZEBGeometry* atom = FaceAt(first, 0.5);
  auto remover = Make();
  remover->AddBody(first);
  remover->AddBody(first);
  remover->AddGeoRep(nullptr);
  KELZEBLog* log = KELZEBLog::Create(_Container);
  remover->SetLog(log);
  ASSERT_EQ(remover->RunSafe(), S_OK);
  EXPECT_EQ(Bodies(), (std::vector<KELZEBBody*>{second}));
  EXPECT_TRUE(log->IsReleasedObject(first));
  if (atom) {
    EXPECT_TRUE(log->IsReleasedObject(atom));
  }
  EXPECT_FALSE(log->IsReleasedObject(second));
  remover.reset();
  delete log;
}

// The middle square of a strip of three goes: with the connexity switch the
// two squares left make two bodies (the first keeps the model body), each
// mirroring one square; without it one body with two apart squares stays.
TEST_F(DeleteTest, MiddleFaceOfAStripLeavesTwoBodiesOrOne) {
  struct Case {
    const char* Name;
    int Connexity;
    std::vector<int> FacesPerBody;
  };
  const Case cases[] = {{"connexity on", 1, {1, 1}}, {"connexity off", 0, {2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    KELZEBSysSwitchGuard connexity(KELZEBSwitch::BodyConnexity, c.Connexity);
    KELZEBBody* strip = AddStrip();
    KELZEBGeometry* middle = FaceAt(strip, 1.5);
    ASSERT_NE(middle, nullptr);
    auto remover = Make();
    remover->AddCell(middle);
    remover->AddCell(middle);
    KELPYLOutputCapture trace;
    ASSERT_EQ(remover->RunSafe(), S_OK);
    const std::vector<KELZEBBody*> bodies = Bodies();
    ASSERT_EQ(bodies.size(), c.FacesPerBody.size());
    EXPECT_EQ(bodies[0], strip);
    for (size_t b = 0; b < bodies.size(); ++b) {
      SCOPED_TRACE(b);
      KELBody* pyl = bodies[b]->GetPYLBody();
      ASSERT_NE(pyl, nullptr);
      EXPECT_EQ(pyl->GetNbCells(2), c.FacesPerBody[b]);
      EXPECT_EQ(pyl->GetNbCells(1), 4 * c.FacesPerBody[b]);
      EXPECT_EQ(pyl->GetNbCells(0), 4 * c.FacesPerBody[b]);
      EXPECT_EQ(bodies[b]->CheckUp(0), S_OK) << "the model body mirrors its modeller body";
      EXPECT_TRUE(KELZEBGeoIntUtilities::CheckCollisions(_Container->GetGeoFactory(), &_TopData, pyl, nullptr));
    }
    if (c.Connexity) {
      // Left square in the first body, right square in the second.
      EXPECT_NE(FaceAt(bodies[0], 0.5), nullptr);
      EXPECT_NE(FaceAt(bodies[1], 2.5), nullptr);
      EXPECT_NE(trace.Text().find(" Connex Domain[2] Nombre de cellules= "), std::string::npos);
    }
  }
}

// Record, load, run again and validate a body delete; a cell delete's
// record loads back with its fields; then undo takes the model back to its
// bytes and redo forward to the run's.
TEST_F(DeleteTest, RecordedReplayedValidatedUndoneAndRedone) {
  KELPYLOutputCapture quiet;
  {
    AddBody(KELFixtures::MakeSplitSquare);
    auto remover = Make();
    remover->AddBody(AddBody(KELFixtures::MakeUnitBox));
    short first = 0, version = 0;
    KELExtPYLReplay* factory = remover->IsRecordable(first, version);
    ASSERT_NE(factory, nullptr);
    factory->Release();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(version, 2);
    ExpectReplayValidates(remover.get(), &KELLoadKELZEBGeoDelete, version);
  }
  for (unsigned char flags : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(flags));
    KELZEBBody* strip = AddStrip();
    auto remover = Make();
    remover->AddCell(FaceAt(strip, 0.5));
    remover->AddCell(FaceAt(strip, 2.5));
    remover->SetEraseOnlySelectedCells(flags);
    remover->GetDeleteExt()->SetIsConnexityToBeChecked(1 - flags);
    KELPYLStream record(nullptr, KELPYLStreamWrite);
    remover->GetDeleteExt()->WriteInput(record);
    KELPYLStream read(record.GetImpl()->GetData(), record.GetImpl()->GetLength());
    std::unique_ptr<KELZEBGeoDelete> loaded(KELLoadKELZEBGeoDelete(read, 0, 2));
    ASSERT_NE(loaded, nullptr);
    KELZEBGeoDeleteExt* ext = loaded->GetDeleteExt();
    EXPECT_EQ(ext->_CellList.Size(), 2);
    EXPECT_EQ(ext->_BodyList.Size(), 0);
    EXPECT_EQ(ext->_EraseOnlySelectedCells, flags);
    EXPECT_EQ(ext->_IsConnexityToBeChecked, 1 - flags);
  }
  TearDown();
  SetUp();
  KELZEBBody* strip = AddStrip();
  AddBody(KELFixtures::MakeUnitBox);
  KELFnbSessionUndo::Start();
  KELZEBGeoUndoRedoModeGuard mode(true);
  KELZEBGeoUndoRedoFnb::Activate(_Container);
  ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
  const std::vector<unsigned char> before = StreamBytes(_Container);
  {
    auto remover = Make();
    remover->AddCell(FaceAt(strip, 1.5));
    remover->AddBody(Bodies()[1]);
    ASSERT_EQ(remover->RunSafe(), S_OK);
  }
  const std::vector<unsigned char> after = StreamBytes(_Container);
  ASSERT_NE(after, before);
  ASSERT_EQ(Bodies().size(), 1u);
  // Undone but kept for redo: the bytes of before, though the undo record
  // keeps the run's objects alive; redone: the bytes of after.
  ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK);
  EXPECT_TRUE(StreamBytes(_Container) == before);
  EXPECT_EQ(Bodies().size(), 2u);
  EXPECT_EQ(Bodies()[0]->GetPYLBody()->GetNbCells(2), 3);
  ASSERT_EQ(KELZEBSysUndoRedoFnb::Redo(), S_OK);
  EXPECT_TRUE(StreamBytes(_Container) == after);
  EXPECT_EQ(Bodies().size(), 1u);
  // Undone for good: byte for byte the model before the run.
  ASSERT_EQ(KELZEBSysUndoRedoFnb::UndoAction(), S_OK);
  EXPECT_EQ(KELFnbSessionUndo::GetNbRedoSteps(), 0);
  EXPECT_TRUE(StreamBytes(_Container) == before) << "undo gives the model back byte for byte";
  KELZEBGeoUndoRedoFnb::Deactivate();
  KELFnbSessionUndo::Stop();
}

// The middle face of a strip deleted again on the container its record
// reads back (its bodies live in the root factory): the two squares are
// left, each sound, their vertices on points the old body did not take.
TEST_F(DeleteTest, ACellDeleteRunsOnTheContainerItsRecordReadsBack) {
  KELPYLOutputCapture quiet;
  KELZEBSysSwitchGuard connexity(KELZEBSwitch::BodyConnexity, 1);
  KELZEBBody* strip = AddStrip();
  auto remover = Make();
  remover->AddCell(FaceAt(strip, 1.5));
  KELPYLStream input(nullptr, KELPYLStreamWrite);
  remover->WriteInput(input);
  ASSERT_FALSE(input.IsFailed());
  KELPYLStream read(input.GetImpl()->GetData(), input.GetImpl()->GetLength());
  std::unique_ptr<KELZEBGeoDelete> replayed(KELLoadKELZEBGeoDelete(read, 0, 2));
  ASSERT_NE(replayed, nullptr);
  KELZEBGeoContainer* container = replayed->GetDeleteExt()->GetZEBGeoContainer();
  ASSERT_NE(container, nullptr);
  ASSERT_EQ(replayed->RunSafe(), S_OK);
  KELListPtrKELZEBBody bodies;
  KELZEBGeoIntUtilities::GetAllZEBBodies(container, bodies, nullptr);
  ASSERT_EQ(bodies.Size(), 2);
  const double middles[] = {0.5, 2.5};
  for (int b = 1; b <= 2; ++b) {
    SCOPED_TRACE(b);
    KELBody* pyl = bodies[b]->GetPYLBody();
    ASSERT_NE(pyl, nullptr);
    EXPECT_EQ(pyl->GetNbCells(2), 1);
    EXPECT_EQ(pyl->GetNbCells(1), 4);
    EXPECT_EQ(pyl->GetNbCells(0), 4);
    EXPECT_NE(KELFixtures::CellAt(pyl, 2, {middles[b - 1], 0.5, 0.0}), nullptr);
    EXPECT_EQ(bodies[b]->CheckUp(0), S_OK);
  }
}

// The full round trip of a cell delete: recorded, replayed on the container
// the record reads back, validated against the recorded run's output.
TEST_F(DeleteTest, ACellDeleteRecordedReplayedAndValidated) {
  struct Case {
    const char* Name;
    KELBody* (*Make)(KELGeoFactory*, bool);
    int Dimension;
    std::array<double, 3> Centre;  // of the cell deleted
    int Connexity;
  };
  auto strip = [](KELGeoFactory* iFactory, bool) { return KELFixtures::MakeStripOfSquares(iFactory, 3); };
  auto filled = [](KELGeoFactory* iFactory, bool) { return KELFixtures::MakePlateWithFilledHole(iFactory); };
  const Case cases[] = {
      {"strip, connexity off", strip, 2, {1.5, 0.5, 0.0}, 0},
      {"strip, connexity on", strip, 2, {1.5, 0.5, 0.0}, 1},
      {"top face of a box", KELFixtures::MakeUnitBox, 2, {0.5, 0.5, 1.0}, 1},
      {"face filling a hole", filled, 2, {1.5, 1.5, 0.0}, 1},
      {"edge of a wire", KELFixtures::MakeTwoEdgeWire, 1, {0.5, 0.0, 0.0}, 1},
      {"isolated vertex", KELFixtures::MakeBoxWithIsolatedVertex, 0, {2.0, 2.0, 2.0}, 1},
      {"shared face of two boxes", KELFixtures::MakeTwoBoxesSharingAFace, 2, {1.0, 0.5, 0.5}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    KELZEBSysSwitchGuard connexity(KELZEBSwitch::BodyConnexity, c.Connexity);
    KELPYLOutputCapture quiet;
    KELZEBBody* body = AddBody(c.Make);
    KELCell* cell = KELFixtures::CellAt(body->GetPYLBody(), c.Dimension, c.Centre);
    ASSERT_NE(cell, nullptr);
    auto remover = Make();
    remover->AddCell(body->FindGeometry(cell));
    ExpectReplayValidates(remover.get(), &KELLoadKELZEBGeoDelete, 2);
  }
}

// The face two boxes share goes: one box [0,2]x[0,1]^2 is left, with its
// volume, in one body, whether the body lives in the implicit factory or was
// read into the root one.
TEST_F(DeleteTest, TheFaceTwoBoxesShareLeavesOneBox) {
  for (bool root : {false, true}) {
    SCOPED_TRACE(root ? "root factory" : "implicit factory");
    TearDown();
    SetUp();
    KELZEBSysSwitchGuard connexity(KELZEBSwitch::BodyConnexity, 1);
    KELGeoFactory* factory = root ? _Container->GetGeoFactory() : _Container->GetImplicitGeoFactory();
    KELZEBBody* boxes = KELZEBGeoUtilities::CreateZEBBody(
        _Container, KELFixtures::MakeTwoBoxesSharingAFace(factory, true), nullptr, nullptr, nullptr);
    KELCell* shared = KELFixtures::CellAt(boxes->GetPYLBody(), 2, {1.0, 0.5, 0.5});
    ASSERT_NE(shared, nullptr);
    auto remover = Make();
    remover->AddCell(boxes->FindGeometry(shared));
    KELPYLOutputCapture quiet;
    KELPYLnullCounter soft;
    ASSERT_EQ(remover->RunSafe(), S_OK);
    EXPECT_EQ(soft.Count(), 0);
    ASSERT_EQ(Bodies(), (std::vector<KELZEBBody*>{boxes}));
    KELBody* pyl = boxes->GetPYLBody();
    ASSERT_NE(pyl, nullptr);
    EXPECT_EQ(pyl->GetNbCells(0), 8);
    EXPECT_EQ(pyl->GetNbCells(1), 12);
    EXPECT_EQ(pyl->GetNbCells(2), 6);
    EXPECT_EQ(pyl->GetNbCells(3), 1);
    EXPECT_NEAR(KELBodyMeasures::GetVolume(pyl), 2.0, 1e-9);
    EXPECT_EQ(boxes->CheckUp(0), S_OK);
  }
}

// A vertex that bounds nothing is erased as any cell: it leaves the
// modeller body with its free-vertex domain and its atom goes, the box stays
// whole; alike for a body read from a file (root factory), as the scan of
// an old stream has it.
TEST_F(DeleteTest, AnIsolatedVertexLeavesTheModellerBodyWithItsAtom) {
  for (bool root : {false, true}) {
    SCOPED_TRACE(root ? "root factory" : "implicit factory");
    TearDown();
    SetUp();
    KELGeoFactory* factory = root ? _Container->GetGeoFactory() : _Container->GetImplicitGeoFactory();
    KELZEBBody* box = KELZEBGeoUtilities::CreateZEBBody(
        _Container, KELFixtures::MakeBoxWithIsolatedVertex(factory, true), nullptr, nullptr, nullptr);
    KELListPtrKELZEBGeometry isolated;
    ASSERT_EQ(KELZEBGeoUtilities::ScanIsolatedVertices(_Container, &isolated), S_OK);
    ASSERT_EQ(isolated.Size(), 1);
    KELZEBGeometry* vertex = isolated[1];
    const int atoms = box->GetNbAtoms();
    auto remover = Make();
    remover->AddCell(vertex);
    KELZEBLog* log = KELZEBLog::Create(_Container);
    remover->SetLog(log);
    KELPYLOutputCapture quiet;
    KELPYLnullCounter soft;
    ASSERT_EQ(remover->RunSafe(), S_OK);
    EXPECT_EQ(soft.Count(), 0);
    EXPECT_TRUE(log->IsReleasedObject(vertex));
    remover.reset();
    delete log;
    ASSERT_EQ(Bodies(), (std::vector<KELZEBBody*>{box}));
    KELBody* pyl = box->GetPYLBody();
    ASSERT_NE(pyl, nullptr);
    EXPECT_EQ(pyl->GetNbCells(0), 8);
    EXPECT_EQ(pyl->GetNbCells(1), 12);
    EXPECT_EQ(pyl->GetNbCells(2), 6);
    EXPECT_EQ(pyl->GetNbCells(3), 1);
    EXPECT_EQ(pyl->GetNbDomains(), 1) << "the free-vertex domain went with its vertex";
    EXPECT_EQ(box->GetNbAtoms(), atoms - 1);
    EXPECT_EQ(box->CheckUp(0), S_OK);
    EXPECT_EQ(KELZEBGeoUtilities::ScanIsolatedVertices(_Container, &isolated), S_OK);
    EXPECT_EQ(isolated.Size(), 0);
  }
}

// A body deleted by an earlier run is not deleted again: the second run
// changes nothing; a damaged record rebuilds no operator.
TEST_F(DeleteTest, ABodyDeletedTwiceAndADamagedRecord) {
  KELZEBBody* box = AddBody(KELFixtures::MakeUnitBox);
  KELZEBBody* other = AddBody(KELFixtures::MakeSplitSquare);
  box->AddRef();
  {
    auto remover = Make();
    remover->AddBody(box);
    ASSERT_EQ(remover->RunSafe(), S_OK);
  }
  const std::vector<unsigned char> before = StreamBytes(_Container);
  const int objects = _Container->GetImplicitGeoFactory()->GetNbObjects();
  {
    auto remover = Make();
    remover->AddBody(box);
    EXPECT_EQ(remover->RunSafe(), S_OK);
  }
  EXPECT_TRUE(StreamBytes(_Container) == before);
  EXPECT_EQ(_Container->GetImplicitGeoFactory()->GetNbObjects(), objects);
  EXPECT_EQ(Bodies(), (std::vector<KELZEBBody*>{other}));
  box->Release();

  auto remover = Make();
  remover->AddBody(other);
  KELPYLStream record(nullptr, KELPYLStreamWrite);
  remover->GetDeleteExt()->WriteInput(record);
  const KELMathStreamImpl* impl = record.GetImpl();
  KELPYLOutputCapture quiet;
  for (size_t length : {impl->GetLength() / 2, impl->GetLength() - 1}) {
    SCOPED_TRACE(length);
    KELPYLStream read(impl->GetData(), length);
    std::unique_ptr<KELZEBGeoDelete> loaded(KELLoadKELZEBGeoDelete(read, 0, 2));
    EXPECT_EQ(loaded, nullptr);
  }
  EXPECT_EQ(Bodies(), (std::vector<KELZEBBody*>{other}));
}

// The pieces of a body split by a delete stay where the body was: in the
// component that held it, or at the container's top level when none did;
// the second piece next to the first.
TEST_F(DeleteTest, ThePiecesOfASplitBodyStayWhereTheBodyWas) {
  for (bool inComponent : {false, true}) {
    SCOPED_TRACE(inComponent ? "in a component" : "at the top level");
    TearDown();
    SetUp();
    KELZEBSysSwitchGuard connexity(KELZEBSwitch::BodyConnexity, 1);
    KELPYLOutputCapture quiet;
    KELZEBBody* box = AddBody(KELFixtures::MakeUnitBox);
    KELZEBBody* strip = AddStrip();
    KELZEBComponent* component = nullptr;
    if (inComponent) {
      component = KELZEBComponent::Create(_Container);
      ASSERT_EQ(_Container->AddSystem(component, 0), 0);
      component->Release();
      strip->AddRef();
      _Container->RemoveSystem(strip);
      ASSERT_EQ(component->AddSystem(strip, 0), 0);
      strip->Release();
    }
    auto remover = Make();
    remover->AddCell(FaceAt(strip, 1.5));
    ASSERT_EQ(remover->RunSafe(), S_OK);
    const std::vector<KELZEBBody*> bodies = Bodies();
    ASSERT_EQ(bodies.size(), 3u);
    KELZEBBody* piece = nullptr;
    for (KELZEBBody* body : bodies)
      if (body != box && body != strip) piece = body;
    ASSERT_NE(piece, nullptr);
    EXPECT_NE(FaceAt(piece, 2.5), nullptr) << "the second piece is the right square";
    EXPECT_EQ(piece->GetOwnerComponent(), component);
    EXPECT_EQ(strip->GetOwnerComponent(), component);
    if (inComponent) {
      ASSERT_EQ(component->GetNbSystems(), 2);
      EXPECT_EQ(component->GetSystem(1), strip);
      EXPECT_EQ(component->GetSystem(2), piece);
      EXPECT_EQ(_Container->GetNbSystems(), 2) << "nothing new at the top level";
    } else {
      EXPECT_EQ(_Container->GetNbSystems(), 3);
    }
    EXPECT_EQ(piece->CheckUp(0), S_OK);
    EXPECT_EQ(strip->CheckUp(0), S_OK);
  }
}

// A body given whole together with one of its own cells, in either order,
// with the undo bridge active or not: the body goes (the cell with it), the
// other body stays, S_OK; undone, the model's bytes of before come back.
TEST_F(DeleteTest, ABodyGivenWithOneOfItsOwnCellsGoesWhole) {
  for (bool undo : {false, true})
    for (bool cellFirst : {false, true}) {
      SCOPED_TRACE(testing::Message() << (undo ? "undo bridge, " : "no undo bridge, ")
                                      << (cellFirst ? "cell first" : "body first"));
      TearDown();
      SetUp();
      KELZEBSysSwitchGuard connexity(KELZEBSwitch::BodyConnexity, 1);
      KELPYLOutputCapture quiet;
      KELZEBBody* strip = AddStrip();
      KELZEBBody* other = AddBody(KELFixtures::MakeUnitBox);
      KELZEBGeometry* middle = FaceAt(strip, 1.5);
      ASSERT_NE(middle, nullptr);
      std::unique_ptr<KELZEBGeoUndoRedoModeGuard> mode;
      if (undo) {
        KELFnbSessionUndo::Start();
        mode = std::make_unique<KELZEBGeoUndoRedoModeGuard>(true);
        KELZEBGeoUndoRedoFnb::Activate(_Container);
        ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
      }
      const std::vector<unsigned char> before = StreamBytes(_Container);
      {
        auto remover = Make();
        if (cellFirst) remover->AddCell(middle);
        remover->AddBody(strip);
        if (!cellFirst) remover->AddCell(middle);
        KELPYLnullCounter soft;
        EXPECT_EQ(remover->RunSafe(), S_OK);
        EXPECT_EQ(soft.Count(), 0);
      }
      EXPECT_EQ(Bodies(), (std::vector<KELZEBBody*>{other}));
      EXPECT_EQ(other->CheckUp(0), S_OK);
      if (undo) {
        ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK);
        EXPECT_EQ(Bodies().size(), 2u);
        EXPECT_TRUE(StreamBytes(_Container) == before) << "undo gives the model back byte for byte";
        KELZEBGeoUndoRedoFnb::Deactivate();
        KELFnbSessionUndo::Stop();
      }
    }
}

// The toolkit's body erase deletes the model body of a sketch body.
TEST_F(DeleteTest, TheModelBodyOfAModellerBodyIsDeleted) {
  KELZEBBody* box = AddBody(KELFixtures::MakeUnitBox);
  KELZEBBody* other = AddBody(KELFixtures::MakeSplitSquare);
  KELZEBGeoDelete::DeleteZEBBody(_Container, box->GetPYLBody(), nullptr);
  EXPECT_EQ(Bodies(), (std::vector<KELZEBBody*>{other}));
  KELPYLnullCounter asserts;
  KELZEBGeoDelete::DeleteZEBBody(_Container, nullptr, nullptr);
  EXPECT_EQ(Bodies(), (std::vector<KELZEBBody*>{other}));
}

}  // namespace
