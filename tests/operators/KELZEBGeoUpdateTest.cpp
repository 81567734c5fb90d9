// The model update: a box re-solved after its dimension changed; the
// out-of-scale flag; a failed export answered as a failure with the model
// as it was; the records, the validation text and the loader.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELBodyMeasures.h"
#include "KELCell.h"
#include "KELContainerBytes.h"
#include "KELExtPYLReplay.h"
#include "KELFailureSeam.h"
#include "KELFnbSessionUndo.h"
#include "KELMathStreamImpl.h"
#include "KELModellerFixtures.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELSessionModelFixture.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBDistance.h"
#include "KELZEBDouble.h"
#include "KELZEBFix.h"
#include "KELZEBGeoUpdate.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstancePath.h"
#include "KELZEBSysUtilities.h"

namespace {

// Copies the bytes written so far, so the result stays valid after the stream is gone.
std::vector<unsigned char> BytesOf(const KELPYLStream& iStream) {
  const KELMathStreamImpl* impl = iStream.GetImpl();
  return std::vector<unsigned char>(impl->GetData(), impl->GetData() + impl->GetLength());
}

class ZEBGeoUpdateTest : public KELSessionModelTest {
 protected:
  // The box [0,10]^2 x [z, z + 10] with a distance of 10 between its
  // bottom and top, the bottom held.
  void MakeDimensionedBox(double iZ = 0.0) {
    _Z = iZ;
    KELBody* body = Factory()->CreateBody();
    KELFixtures::AddBox(body, 0, 0, iZ, 10);
    body->Completed();
    _Box = KELZEBGeoUtilities::CreateZEBBody(_Container, body, nullptr, nullptr, nullptr);
    // Stops before the face lookup below, which dereferences the box.
    ASSERT_NE(_Box, nullptr);
    // Finds a face by a point at its centre: with side 10, (5, 5, iZ) lies on the bottom and (5,
    // 5, iZ + 10) on the top.
    auto face = [this](std::array<double, 3> iAt) {
      return _Box->FindGeometry(KELFixtures::CellAt(_Box->GetPYLBody(), 2, iAt));
    };
    KELZEBComponent* values = KELZEBComponent::Create(_Container);
    _Container->AddSystem(values, 0);
    values->Release();
    _Value = KELZEBDouble::Create(_Container);
    // Equals the actual height, so the model starts out solved. A test changes this value to
    // create work for the update.
    _Value->SetValue(10.0);
    values->AddAtomW(_Value, nullptr);
    _Value->Release();
    KELZEBDistance* distance = KELZEBDistance::Create(_Container);
    distance->AddHandle(face({5, 5, iZ + 10}), 0);
    distance->AddHandle(face({5, 5, iZ}), 0);
    distance->AddHandle(_Value, 1);
    _Container->AddRelation(distance);
    distance->Release();
    // Holding the bottom leaves the top as the face that moves. A new value of 12 puts the top at
    // iZ + 12 and makes the volume 10 x 10 x 12 = 1200.
    KELZEBFix* fix = KELZEBFix::Create(_Container);
    fix->AddHandle(face({5, 5, iZ}), 0);
    _Container->AddRelation(fix);
    fix->Release();
  }
  std::unique_ptr<KELZEBGeoUpdate> Update(bool iMode = true) {
    std::unique_ptr<KELZEBGeoUpdate> update(KELZEBGeoUpdate::Create(_Container, &_TopData));
    update->SetCollisionTestMode(iMode);
    return update;
  }
  // Asks the box for its modeller body on each call, because an update may replace that body.
  double Volume() const { return KELBodyMeasures::GetVolume(_Box->GetPYLBody()); }

  KELZEBBody* _Box = nullptr;
  KELZEBDouble* _Value = nullptr;
  double _Z = 0.0;
};

TEST_F(ZEBGeoUpdateTest, ANewDimensionReshapesTheBox) {
  MakeDimensionedBox();
  EXPECT_NEAR(Volume(), 1000.0, 1e-6);
  _Value->SetValue(12.0);
  const int undoSteps = KELFnbSessionUndo::GetNbUndoSteps();
  auto update = Update();
  {
    // Level 3 adds a strict check of the re-solved model. The guard's block ends before the
    // measurements, which do not need it.
    KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 3);
    ASSERT_EQ(update->RunSafe(), S_OK);
    EXPECT_FALSE(update->HasFailedAfter());
  }
  EXPECT_NEAR(Volume(), 1200.0, 1e-6);
  EXPECT_FALSE(update->GetCollisionTestResult());
  EXPECT_FALSE(update->GetOutOfScaleFailure());
  EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), undoSteps) << "no undo action of its own";
  // The output record is the result alone: an empty-label FALSE.
  KELPYLStream output(nullptr, KELPYLStreamWrite);
  update->WriteOutput(output);
  EXPECT_EQ(BytesOf(output), (std::vector<unsigned char>{0x42, 0x00, 0x00, 0x00}));
  // Run again on its own result: nothing more to move.
  auto again = Update();
  // The second run finds the distance already at 12, so the volume must stay at 1200 and not grow
  // again.
  ASSERT_EQ(again->RunSafe(), S_OK);
  EXPECT_NEAR(Volume(), 1200.0, 1e-6);
  EXPECT_FALSE(again->GetCollisionTestResult());
}

TEST_F(ZEBGeoUpdateTest, AModelWithNothingToMoveIsNoCollision) {
  // A box without dimension, and an empty model.
  for (bool box : {false, true}) {
    SCOPED_TRACE(box ? "a box" : "no body");
    // Rebuilds the model by hand for each pass. Calling TearDown before SetUp keeps the pairs
    // balanced with the calls the test framework makes around the test.
    TearDown();
    SetUp();
    if (box) {
      KELBody* body = Factory()->CreateBody();
      KELFixtures::AddBox(body, 0, 0, 0, 10);
      body->Completed();
      KELZEBGeoUtilities::CreateZEBBody(_Container, body, nullptr, nullptr, nullptr);
    }
    auto update = Update();
    ASSERT_EQ(update->Run(), 0);
    EXPECT_FALSE(update->GetCollisionTestResult());
    EXPECT_FALSE(update->GetOutOfScaleFailure());
  }
}

TEST_F(ZEBGeoUpdateTest, AReExportOutOfScaleRaisesTheFlag) {
  // The top 1 below the model's box, moved 2 up by the new value.
  MakeDimensionedBox(Factory()->GetModelSize() - 11.0);
  _Value->SetValue(12.0);
  // Taken after the new value is set, so the later comparison covers what the run did and not the
  // test's own edit.
  const std::vector<unsigned char> bytes = KELContainerBytes(_Container);
  auto update = Update();
  KELPYLnullCounter soft;
  // The result code is not checked; the flag and the unchanged model carry the expectation. The
  // top would go from 1 below the model size to 1 above it.
  update->RunSafe();
  EXPECT_TRUE(update->GetOutOfScaleFailure());
  EXPECT_FALSE(update->GetCollisionTestResult()) << "as the sketch update set it";
  EXPECT_NEAR(Volume(), 1000.0, 1e-6) << "the box stays as it was";
  EXPECT_TRUE(KELContainerBytes(_Container) == bytes);
}

TEST_F(ZEBGeoUpdateTest, AFailedExportAnswersOneWithTheModelAsItWas) {
  if (!KELFailureSeam::IsCompiledIn()) GTEST_SKIP();
  MakeDimensionedBox();
  _Value->SetValue(12.0);
  const std::vector<unsigned char> bytes = KELContainerBytes(_Container);
  int refused = 0;
  // Makes the first failure point fail, then the second, and so on. A step at which nothing fired
  // lies beyond the last point of the run and ends the loop; 50 is only an upper bound.
  for (int step = 1; step < 50; ++step) {
    SCOPED_TRACE(step);
    auto update = Update(false);
    int result = 0;
    bool fired = false;
    {
      KELFailureSeamGuard seam(step, KELSeamFailure::Result);
      KELPYLnullCounter soft;
      result = update->Run();
      // Read inside the block, while the guard that armed this step is still alive.
      fired = KELFailureSeam::HasFired();
    }
    if (!fired) break;
    if (result == 1) {
      // A refused export is a collision whatever the collision-test mode;
      // a sketch that could not be made is none.
      refused += update->GetCollisionTestResult() ? 1 : 0;
      EXPECT_TRUE(KELContainerBytes(_Container) == bytes);
      EXPECT_NEAR(Volume(), 1000.0, 1e-6);
    } else {
      // The failure fell where the run goes on: the box was re-solved.
      EXPECT_EQ(result, 0);
      // This run changed the model, so it is rebuilt the same way. The next step then starts from
      // a height of 10 again, and its bytes can be compared with those saved at the start.
      TearDown();
      SetUp();
      MakeDimensionedBox();
      _Value->SetValue(12.0);
    }
  }
  // Without this the loop could pass without having met a refused export at all.
  EXPECT_GE(refused, 1);
}

TEST_F(ZEBGeoUpdateTest, TheRecordsTheValidationAndTheLoader) {
  MakeDimensionedBox();
  auto update = Update(true);
  KELPYLStream input(nullptr, KELPYLStreamWrite);
  update->WriteInput(input);
  const std::vector<unsigned char> in = BytesOf(input);
  const std::vector<unsigned char> modeTrue = {0x42, 0x00, 0x00, 0x01};
  // Needed before the iterator arithmetic, which steps back four bytes from the end. Those last
  // four hold the collision-test mode, and the bytes before them the model.
  ASSERT_GT(in.size(), 4u);
  EXPECT_TRUE(std::equal(modeTrue.begin(), modeTrue.end(), in.end() - 4));
  short first = 0, version = 0;
  KELExtPYLReplay* factory = update->IsRecordable(first, version);
  ASSERT_NE(factory, nullptr);
  factory->Release();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(version, 1);

  // The head as written, then a mode spelt by hand.
  const std::vector<unsigned char> head(in.begin(), in.end() - 4);
  for (unsigned char mode : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(mode));
    std::vector<unsigned char> spelt = head;
    spelt.insert(spelt.end(), {0x42, 0x00, 0x00, mode});
    KELPYLStream read(spelt.data(), spelt.size());
    KELPYLOutputCapture trace;
    std::unique_ptr<KELZEBGeoUpdate> loaded(KELLoadKELZEBGeoUpdate(read, 0, 1));
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(trace.Text().find("   KELZEBGeoContainer::Stream : begins\n"), std::string::npos);
    EXPECT_EQ(loaded->GetUpdateExt()->GetCollisionTestMode(), mode != 0);
    // One byte short, the mode is incomplete, and the loader answers null instead of an operator
    // with a default mode.
    KELPYLStream shortened(spelt.data(), spelt.size() - 1);
    KELPYLOutputCapture quiet;
    std::unique_ptr<KELZEBGeoUpdate> none(KELLoadKELZEBGeoUpdate(shortened, 0, 1));
    EXPECT_EQ(none, nullptr);
  }

  // Replayed: validation compares the collision result only.
  ASSERT_EQ(update->RunSafe(), S_OK);
  KELPYLStream output(nullptr, KELPYLStreamWrite);
  update->WriteOutput(output);
  const std::vector<unsigned char> out = BytesOf(output);
  KELPYLOutputCapture quiet;
  // Loads the input recorded before the update ran, so the replay starts with the original model
  // and has to reach the result itself.
  KELPYLStream inRead(in.data(), in.size());
  std::unique_ptr<KELZEBGeoUpdate> replayed(KELLoadKELZEBGeoUpdate(inRead, 0, 1));
  ASSERT_NE(replayed, nullptr);
  ASSERT_EQ(replayed->RunSafe(), S_OK);
  const std::string banner = std::string("\n") + " ************************************ \n" +
                             " Validation of collision test result                           \n" +
                             " ************************************ \n" + "\n";
  for (unsigned char recorded : {0, 1}) {
    const std::vector<unsigned char> record = {0x42, 0x00, 0x00, recorded};
    KELPYLStream read(record.data(), record.size());
    KELPYLOutputCapture text;
    // The replayed run found no collision, so a recorded 0 agrees and gives OK, while a recorded 1
    // differs and gives KO. The operator is not rerun between the two, since validation only
    // compares.
    const bool valid = replayed->GetUpdateExt()->ValidateOutput(read, KELPYLOutput::GetOut());
    EXPECT_EQ(valid, recorded == 0);
    EXPECT_EQ(text.Text(), banner + (recorded == 0 ? " Validation of collision test result : OK \n"
                                                   : " Validation of collision test result : KO \n"));
  }
  // The dump.
  KELPYLOutputCapture trace;
  update->GetUpdateExt()->Dump(KELPYLOutput::GetOut());
  const std::string dashes = "-----------------------------------------------\n";
  EXPECT_EQ(trace.Text(), dashes + " Operator KELZEBGeoUpdate\n" + dashes + "   _CollisionTestMode= 1\n" + dashes);
  EXPECT_STREQ(KELZEBGeoUpdate::GetDefaultOperatorId()->CastToCharPtr(), "KELZEBGeoUpdate");
}

TEST_F(ZEBGeoUpdateTest, OnAPathTheModelOfThePathIsReSolved) {
  MakeDimensionedBox();
  _Value->SetValue(12.0);
  // The path comes from the structure of the base fixture, and the operator resolves it to the
  // same container the box lives in, so the result can be measured on _Box.
  KELZEBInstancePath* path = KELZEBInstancePath::Create(_Structure);
  std::unique_ptr<KELZEBGeoUpdate> update(KELZEBGeoUpdate::Create(path, &_TopData));
  path->Release();
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->GetUpdateExt()->GetZEBGeoContainer(), _Container);
  ASSERT_EQ(update->RunSafe(), S_OK);
  EXPECT_NEAR(Volume(), 1200.0, 1e-6);
}

TEST_F(ZEBGeoUpdateTest, CreateRefusesWhatItCannotWorkOn) {
  KELPYLnullCounter soft;
  // The casts choose between the container and the path overload. Each refusal raises one soft
  // error, two in all.
  EXPECT_EQ(KELZEBGeoUpdate::Create(static_cast<KELZEBGeoContainer*>(nullptr), &_TopData), nullptr);
  EXPECT_EQ(KELZEBGeoUpdate::Create(static_cast<KELZEBInstancePath*>(nullptr), &_TopData), nullptr);
  EXPECT_EQ(soft.Count(), 2);
}

}  // namespace
