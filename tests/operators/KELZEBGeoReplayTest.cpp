/*
 * Checks that a move operator can be written to a record, loaded again, rerun and validated, first
 * on a plain container and then on an instance path. The fixture builds a product structure whose
 * root reference holds the geometric container with one box, so a path made from the structure
 * leads to that container. The first test leaves the cycle to a shared helper, while the second
 * spells it out: write input, run, write output, load, rerun, validate. That order is binding,
 * because loading and validation read consecutive parts of one stream.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "KELBody.h"
#include "KELExtPYLReplay.h"
#include "KELGeoFactory.h"
#include "KELMathStreamImpl.h"
#include "KELModellerFixtures.h"
#include "KELPYLIsUnderYKT.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELReplayFixture.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELUnicodeString.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBStreamUtilities.h"
#include "KELZEBTestOperator.h"
#include "KELScratchDir.h"

namespace {

class ZEBGeoReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Configuration = new KELSoftwareConfiguration();
    _TopData = KELTopData(_Configuration);
    _Structure = KELZEBPSContainer::CreateContainer(nullptr);
    _Root = KELZEBReference::Create(_Structure);
    // The chain from structure to root reference to container has to be complete before a test
    // creates a path, since the operator finds its container through it.
    _Structure->SetRootReference(_Root);
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    _Root->SetDataContainer(_Container);
    KELBody* box = _Container->GetGeoFactory()->CreateBody();
    KELFixtures::AddBox(box, 0.0, 0.0, 0.0, 1.0);
    box->Completed();
    _Body = KELZEBGeoUtilities::CreateZEBBody(_Container, box, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // Replaying on a path loads structures of its own, which no fixture member points to, so they
    // are let go first.
    KELTestMoveReleaseLoadedStructures();
    _Root->Release();
    _Structure->CleanUp();
    _Structure->Release();
    _Container->Release();
    _Configuration->Release();
  }
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
  KELZEBPSContainer* _Structure = nullptr;
  KELZEBReference* _Root = nullptr;
  KELZEBGeoContainer* _Container = nullptr;
  KELZEBBody* _Body = nullptr;
};

TEST_F(ZEBGeoReplayTest, OperatorOnAContainerIsRecordedReplayedAndValidated) {
  std::unique_ptr<KELZEBTestMove> move(KELZEBTestMove::Create(_Container, &_TopData));
  move->AddBody(_Body);
  move->SetTranslation(KELMathVector(0.0, 3.0, 0.0));
  short first = 0, version = 0;
  // Fills both numbers and answers a factory that the caller must release. The version is needed
  // again below, to load the record in the format it was written in.
  KELExtPYLReplay* factory = move->IsRecordable(first, version);
  ASSERT_NE(factory, nullptr);
  factory->Release();
  EXPECT_EQ(version, KELTestMoveRecordVersion);
  ExpectReplayValidates(move.get(), &KELLoadKELZEBTestMove, version);
}

TEST_F(ZEBGeoReplayTest, OperatorOnAnInstancePathIsRecordedWithItsWorkingForm) {
  const KELScratchDir scratch;
  const std::string record = scratch.Path("test_move_on_path.rec");
  KELZEBInstancePath* path = KELZEBInstancePath::Create(_Structure);
  std::unique_ptr<KELZEBTestMove> move(KELZEBTestMove::Create(path, &_TopData));
  // The operator goes on using the path after this release, so the test need not keep its own
  // reference.
  path->Release();
  ASSERT_NE(move, nullptr);
  move->AddBody(_Body);
  move->SetTranslation(KELMathVector(0.0, 0.0, 2.0));
  short first = 0, version = 0;
  KELExtPYLReplay* factory = move->IsRecordable(first, version);
  factory->Release();
  // An operator on a path is recorded under a different version from one on a container, and the
  // loader is given this number to read the matching layout.
  EXPECT_EQ(version, KELTestMoveOnPathVersion);
  {
    // The engine writes the input record, runs, then appends the output.
    KELPYLStream stream(record.c_str(), KELPYLStreamWrite);
    move->WriteInput(stream);
    ASSERT_EQ(move->RunSafe(), S_OK);
    move->WriteOutput(stream);
    ASSERT_FALSE(stream.IsFailed());
  }
  // Both working-form files are named after the record: the plain name goes with the input, the
  // suffixed one with the state after the run. The streams were closed by the end of the block
  // above, so the files are complete.
  const KELUnicodeString name(record.c_str());
  const std::string form = KELZEBStreamUtilities::GetTabryPath(name, nullptr).ConvertToChar();
  const KELUnicodeString suffix("TabryRef");
  const std::string after = KELZEBStreamUtilities::GetTabryPath(name, &suffix).ConvertToChar();
  for (const std::string& file : {form, after}) {
    FILE* written = std::fopen(file.c_str(), "rb");
    EXPECT_NE(written, nullptr) << file;
    // A missing file is reported without stopping the test, so the handle can be null here.
    if (written) std::fclose(written);
  }

  KELPYLStream read(record.c_str(), KELPYLStreamRead);
  // The loader consumes the input part and leaves the stream at the output part, where
  // ValidateOutput continues. Reopening the record in between would break the comparison.
  std::unique_ptr<KELZEBTestMove> replayed(KELLoadKELZEBTestMove(read, 0, version));
  ASSERT_NE(replayed, nullptr);
  ASSERT_NE(replayed->GetTestExt()->GetZEBGeoContainer(), _Container) << "replayed on the working form";
  ASSERT_EQ(replayed->GetTestExt()->_Bodies.Size(), 1);
  ASSERT_EQ(replayed->RunSafe(), S_OK);
  KELPYLOutputCapture status(KELPYLOutput::GetStatus());
  // A process-wide setting, so it is on only for the validation call and is off again before the
  // checks that follow.
  KELPYLIsUnderYKT::SetUnderYKT(true);
  const int valid = replayed->ValidateOutput(read, KELPYLOutput::GetOut(), 0);
  KELPYLIsUnderYKT::SetUnderYKT(false);
  EXPECT_EQ(valid, 1);
  EXPECT_NE(status.Text().find("   ZEBMapping : OK"), std::string::npos);
  // The operator goes before the files it was loaded from are deleted.
  replayed.reset();
  for (const std::string& file : {record, form, after}) std::remove(file.c_str());
}

}  // namespace
