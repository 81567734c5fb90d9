// The boundary offset: inward and outward parallels of a face's outer loop,
// the interactive passes that take each other back, the last run that keeps
// or cancels, and bad input that changes nothing.
#include <gtest/gtest.h>

#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <algorithm>
#include <memory>
#include <numbers>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELContainerBytes.h"
#include "KELCrvParam.h"
#include "KELCurve.h"
#include "KELCircle.h"
#include "KELCylinder.h"
#include "KELLine.h"
#include "KELPLine.h"
#include "KELPoint.h"
#include "KELDomain.h"
#include "KELSurParam.h"
#include "KELEdge.h"
#include "KELExtPYLReplay.h"
#include "KELFace.h"
#include "KELFnbSessionUndo.h"
#include "KELGeoFactory.h"
#include "KELMathPoint.h"
#include "KELModelFixtures.h"
#include "KELModellerFixtures.h"
#include "KELOcctBridge.h"
#include "KELOcctCellMap.h"
#include "KELOperatorsTestSupport.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELMathStreamImpl.h"
#include "KELReplayFixture.h"
#include "KELPYLnull.h"
#include "KELSessionModelFixture.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCheckup.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoCreateCircle.h"
#include "KELZEBGeoOffset.h"
#include "KELZEBGeoTransfo.h"
#include "KELMathTransformation.h"
#include "KELMath3x3Matrix.h"
#include <cmath>
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBReference.h"
#include "KELZEBGeometry.h"
#include "KELZEBPSContainer.h"
#include "KELZEBSession.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUtilities.h"
#include "KELZEBTexture.h"
#include "KELZEBTextureRef.h"

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double KELLengthNear = 1e-6;

double LengthOf(KELZEBGeometry* iEdge) {
  auto* edge = iEdge ? iEdge->GetPYLEdge() : nullptr;
  if (!edge) return -1.0;
  auto* curve = static_cast<KELCurve*>(edge->GetCurve());
  return curve->GetLength(KELCrvParam(edge->GetStartParam(), curve), KELCrvParam(edge->GetEndParam(), curve));
}

double TotalLength(const KELListPtrKELZEBGeometry& iEdges) {
  double total = 0.0;
  for (int i = 1; i <= iEdges.Size(); ++i) total += LengthOf(iEdges[i]);
  return total;
}

// The areas of a body's faces, smallest first.
std::vector<double> FaceAreas(KELBody* iBody) {
  KELOcctCellMap map;
  return KELFaceAreas(KELOcctBridge::ToShape(iBody, map));
}

// Whether the face's outer-loop vertices all lie at the height z.
bool IsAtHeight(KELCell* iFace, double iZ) {
  KELListPtrKELCell edges;
  KELRawCollint sides;
  KELDomain* loop = nullptr;
  KELZEBGeoIntUtilities::GetExtEdgesOffset(iFace, edges, sides, loop, 1);
  bool all = edges.Size() > 0;
  for (int k = 1; k <= edges.Size(); ++k) {
    KELMathPoint point;
    KELZEBGeoIntUtilities::GetMathPoint(static_cast<KELEdge*>(edges[k])->GetStartVertex(), point);
    all = all && std::abs(point.GetZ() - iZ) < 1e-9;
  }
  return all;
}

// The model face whose outer-loop vertices all lie at the height z.
KELZEBGeometry* FaceAtHeight(KELZEBBody* iBody, double iZ) {
  std::vector<KELCell*> faces;
  iBody->GetPYLBody()->GetAllCells(2, faces);
  for (KELCell* face : faces)
    if (IsAtHeight(face, iZ)) return iBody->FindGeometry(face);
  return nullptr;
}

class ZEBGeoOffsetTest : public KELSessionModelTest {
 protected:
  void SetUp() override {
    KELSessionModelTest::SetUp();
    KELFnbSessionUndo::Start();
    _Mode = std::make_unique<KELZEBGeoUndoRedoModeGuard>(true);
    KELZEBGeoUndoRedoFnb::Activate(_Container);
  }
  void TearDown() override {
    KELZEBGeoUndoRedoFnb::Deactivate();
    _Mode.reset();
    KELFnbSessionUndo::Stop();
    KELSessionModelTest::TearDown();
  }

  std::unique_ptr<KELZEBGeoOffset> Offset(KELZEBGeometry* iFace) {
    std::unique_ptr<KELZEBGeoOffset> offset(KELZEBGeoOffset::Create(_Container, &_TopData));
    if (offset) offset->AddCellForBoundaryOffset(iFace);
    return offset;
  }

  // One pass with the increment.
  static HRESULT Pass(KELZEBGeoOffset* iOffset, double iIncrement) {
    iOffset->SetOffsetValue(iIncrement);
    return iOffset->RunSafe();
  }

  bool Checked() const { return PassesCheckup(); }

  std::unique_ptr<KELZEBGeoUndoRedoModeGuard> _Mode;
};

TEST_F(ZEBGeoOffsetTest, AnInwardOffsetSplitsTheTopAlongASmallerSquare) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = AddBox();
  KELZEBGeometry* top = FaceAtHeight(box, 10.0);
  ASSERT_NE(top, nullptr);
  auto offset = Offset(top);
  ASSERT_NE(offset, nullptr);
  EXPECT_EQ(offset->GetCheckupSetting(), -1);
  ASSERT_EQ(Pass(offset.get(), 2.0), S_OK);
  KELListPtrKELZEBGeometry cells;
  offset->GetOffsetCells(cells);
  ASSERT_EQ(cells.Size(), 4);
  EXPECT_NEAR(TotalLength(cells), 24.0, KELLengthNear) << "a 6 x 6 square";
  for (int i = 1; i <= cells.Size(); ++i) {
    ASSERT_NE(cells[i], nullptr);
    EXPECT_EQ(cells[i]->GetBody(), box);
    EXPECT_NEAR(LengthOf(cells[i]), 6.0, KELLengthNear);
  }
  const std::vector<double> areas = FaceAreas(box->GetPYLBody());
  ASSERT_EQ(areas.size(), 7u);
  EXPECT_NEAR(areas[0], 36.0, 1e-6);
  EXPECT_NEAR(areas[1], 64.0, 1e-6);
  EXPECT_EQ(_Container->GetNbSystems(), 1) << "the offset body went into the box";
  EXPECT_TRUE(Checked());
}


// An outward offset keeps the top and grows it by a ring whose outer loop
// rounds the corners: four sides of 10 and four quarter circles of radius 2.
TEST_F(ZEBGeoOffsetTest, AnOutwardOffsetAddsARingFaceCarryingTheTopsData) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = AddBox();
  KELZEBGeometry* top = FaceAtHeight(box, 10.0);
  ASSERT_NE(top, nullptr);
  auto offset = Offset(top);
  ASSERT_EQ(Pass(offset.get(), -2.0), S_OK);
  KELListPtrKELZEBGeometry cells;
  offset->GetOffsetCells(cells);
  ASSERT_EQ(cells.Size(), 8);
  EXPECT_NEAR(TotalLength(cells), 40.0 + 4.0 * Pi, KELLengthNear);
  const std::vector<double> areas = FaceAreas(box->GetPYLBody());
  ASSERT_EQ(areas.size(), 7u);
  EXPECT_NEAR(areas[0], 80.0 + 4.0 * Pi, 1e-6) << "the ring";
  for (int i = 1; i < 7; ++i) EXPECT_NEAR(areas[i], 100.0, 1e-6);
  EXPECT_EQ(_Container->GetNbSystems(), 1);
  EXPECT_TRUE(Checked());
}

// Each pass takes the previous one back and offsets the model as it was
// before the first: +2 then +1 is +3 from the top (a 4 x 4 square).
TEST_F(ZEBGeoOffsetTest, IncrementsAddUpFromTheModelBeforeTheFirstPass) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = AddBox();
  auto offset = Offset(FaceAtHeight(box, 10.0));
  ASSERT_EQ(Pass(offset.get(), 2.0), S_OK);
  ASSERT_EQ(Pass(offset.get(), 1.0), S_OK);
  KELListPtrKELZEBGeometry cells;
  offset->GetOffsetCells(cells);
  ASSERT_EQ(cells.Size(), 4);
  EXPECT_NEAR(TotalLength(cells), 16.0, KELLengthNear);
  const std::vector<double> areas = FaceAreas(box->GetPYLBody());
  ASSERT_EQ(areas.size(), 7u);
  EXPECT_NEAR(areas[0], 16.0, 1e-6);
  EXPECT_NEAR(areas[1], 84.0, 1e-6);
  EXPECT_TRUE(Checked());
  // Asked twice into one list, the cells are there twice.
  offset->GetOffsetCells(cells);
  EXPECT_EQ(cells.Size(), 8);
}

// +1 then -1: the cumulative value is null, the first pass is taken back.
TEST_F(ZEBGeoOffsetTest, ANullCumulativeValueTakesTheFirstPassBack) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = AddBox();
  const std::vector<unsigned char> before = KELContainerBytes(_Container);
  auto offset = Offset(FaceAtHeight(box, 10.0));
  ASSERT_EQ(Pass(offset.get(), 1.0), S_OK);
  EXPECT_FALSE(KELContainerBytes(_Container) == before);
  ASSERT_EQ(Pass(offset.get(), -1.0), S_OK);
  KELListPtrKELZEBGeometry cells;
  offset->GetOffsetCells(cells);
  EXPECT_EQ(cells.Size(), 0);
  EXPECT_TRUE(KELContainerBytes(_Container) == before);
  EXPECT_EQ(box->GetPYLBody()->GetNbCells(2), 6);
  EXPECT_TRUE(Checked());
}

// The last run keeps the result (one host undo takes the whole interaction
// back, redo gives it again) or cancels it (the undo stack as before).
TEST_F(ZEBGeoOffsetTest, TheLastRunKeepsOrCancels) {
  KELPYLOutputCapture quiet;
  for (unsigned char keep : {1, 0}) {
    SCOPED_TRACE(keep ? "keep" : "cancel");
    TearDown();
    SetUp();
    KELZEBBody* box = AddBox();
    ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
    const std::vector<unsigned char> before = KELContainerBytes(_Container);
    const int steps = KELFnbSessionUndo::GetNbUndoSteps();
    _Container->SetDirtyState(false);
    auto offset = Offset(FaceAtHeight(box, 10.0));
    ASSERT_EQ(Pass(offset.get(), 2.0), S_OK);
    ASSERT_EQ(Pass(offset.get(), 1.0), S_OK);
    const std::vector<unsigned char> result = KELContainerBytes(_Container);
    offset->SetLastRunMode(1, keep);
    EXPECT_EQ(offset->GetCheckupSetting(), keep ? 1 : -1);
    ASSERT_EQ(offset->RunSafe(), S_OK);
    KELListPtrKELZEBGeometry cells;
    offset->GetOffsetCells(cells);
    EXPECT_TRUE(Checked());
    if (!keep) {
      EXPECT_EQ(cells.Size(), 0);
      EXPECT_TRUE(KELContainerBytes(_Container) == before);
      EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), steps);
      continue;
    }
    EXPECT_EQ(cells.Size(), 4);
    EXPECT_TRUE(KELContainerBytes(_Container) == result);
    EXPECT_TRUE(_Container->GetDirtyState()) << "a kept offset marks the container";
    offset.reset();
    ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK);
    EXPECT_TRUE(KELContainerBytes(_Container) == before);
    ASSERT_EQ(KELZEBSysUndoRedoFnb::Redo(), S_OK);
    EXPECT_TRUE(KELContainerBytes(_Container) == result);
    EXPECT_TRUE(Checked());
  }
}

// A last run before any pass computes nothing.
TEST_F(ZEBGeoOffsetTest, ALastRunFirstComputesNothing) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = AddBox();
  const std::vector<unsigned char> before = KELContainerBytes(_Container);
  auto offset = Offset(FaceAtHeight(box, 10.0));
  offset->SetLastRunMode(1, 1);
  EXPECT_EQ(offset->GetCheckupSetting(), 1);
  ASSERT_EQ(Pass(offset.get(), 2.0), S_OK);
  KELListPtrKELZEBGeometry cells;
  offset->GetOffsetCells(cells);
  EXPECT_EQ(cells.Size(), 0);
  EXPECT_TRUE(KELContainerBytes(_Container) == before);
}

// Input that gives no offset leaves the model as it was.
TEST_F(ZEBGeoOffsetTest, InputThatGivesNoOffsetChangesNothing) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = AddBox();
  KELZEBGeometry* top = FaceAtHeight(box, 10.0);
  KELZEBBody* other = AddBox();
  KELZEBGeometry* edge = nullptr;
  {
    std::vector<KELCell*> edges;
    box->GetPYLBody()->GetAllCells(1, edges);
    edge = box->FindGeometry(edges[0]);
  }
  struct Case {
    const char* name;
    std::vector<KELZEBGeometry*> cells;
    double value;
  };
  const std::vector<Case> cases = {{"no face", {}, 2.0},
                                   {"an edge", {edge}, 2.0},
                                   {"faces of two bodies", {top, FaceAtHeight(other, 10.0)}, 2.0},
                                   {"inward past the middle", {top}, 6.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<unsigned char> before = KELContainerBytes(_Container);
    std::unique_ptr<KELZEBGeoOffset> offset(KELZEBGeoOffset::Create(_Container, &_TopData));
    for (KELZEBGeometry* cell : c.cells) offset->AddCellForBoundaryOffset(cell);
    KELPYLnullCounter soft;
    Pass(offset.get(), c.value);
    KELListPtrKELZEBGeometry cells;
    offset->GetOffsetCells(cells);
    EXPECT_EQ(cells.Size(), 0);
    EXPECT_TRUE(KELContainerBytes(_Container) == before);
    EXPECT_TRUE(Checked());
  }
}

// A face given twice counts once.
TEST_F(ZEBGeoOffsetTest, AFaceGivenTwiceCountsOnce) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = AddBox();
  KELZEBGeometry* top = FaceAtHeight(box, 10.0);
  auto offset = Offset(top);
  offset->AddCellForBoundaryOffset(top);
  offset->AddCellForBoundaryOffset(nullptr);
  EXPECT_EQ(offset->GetOffsetExt()->GetCellsForBoundaryOffset().Size(), 1);
  ASSERT_EQ(Pass(offset.get(), 2.0), S_OK);
  KELListPtrKELZEBGeometry cells;
  offset->GetOffsetCells(cells);
  EXPECT_EQ(cells.Size(), 4);
}


// The record's tail after the container and the top data: the increment,
// the last-run flag and the faces as a count and tag references.
TEST_F(ZEBGeoOffsetTest, TheRecordSpellsTheIncrementTheFlagAndTheFaces) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = AddBox();
  KELZEBGeometry* top = FaceAtHeight(box, 10.0);
  auto offset = Offset(top);
  double increment = 1.5;
  offset->SetOffsetValue(increment);
  short first = 0, version = 0;
  KELExtPYLReplay* factory = offset->IsRecordable(first, version);
  ASSERT_NE(factory, nullptr);
  factory->Release();
  EXPECT_EQ(version, 1);
  KELPYLStream stream(nullptr, KELPYLStreamWrite);
  offset->WriteInput(stream);
  ASSERT_FALSE(stream.IsFailed());
  const unsigned char* data = stream.GetImpl()->GetData();
  const size_t length = stream.GetImpl()->GetLength();
  const uint32_t tag = static_cast<uint32_t>(top->GetTag());
  const std::vector<unsigned char> tail = {
      0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F,  // 1.5
      0x42, 0x00, 0x00, 0x00,                                            // not the last run
      0x69, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,                          // one face
      0x69, 0x06, 0x00, 'Z', 'E', 'B', 'T', 'a', 'g',
      static_cast<unsigned char>(tag & 0xFF), static_cast<unsigned char>((tag >> 8) & 0xFF),
      static_cast<unsigned char>((tag >> 16) & 0xFF), static_cast<unsigned char>(tag >> 24)};
  ASSERT_GE(length, tail.size());
  EXPECT_EQ(std::vector<unsigned char>(data + length - tail.size(), data + length), tail);
  // Once a pass computed, the operator is recorded no more.
  ASSERT_EQ(offset->RunSafe(), S_OK);
  EXPECT_EQ(offset->IsRecordable(first, version), nullptr);
}

// A first value within the tolerance leaves the operator recordable.
TEST_F(ZEBGeoOffsetTest, AFirstValueWithinTheToleranceStaysRecordable) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = AddBox();
  auto offset = Offset(FaceAtHeight(box, 10.0));
  ASSERT_EQ(Pass(offset.get(), 0.5 * _Container->GetDistanceTolerance()), S_OK);
  short first = 0, version = 0;
  KELExtPYLReplay* factory = offset->IsRecordable(first, version);
  EXPECT_NE(factory, nullptr);
  if (factory) factory->Release();
}

// A record with increment 1 replays as passes of 1, 2 and 3 and keeps the
// last: the cells of +3 from the top, a 4 x 4 square.
TEST_F(ZEBGeoOffsetTest, AReplayOffsetsThreeTimesTheIncrementAndValidates) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = AddBox();
  auto offset = Offset(FaceAtHeight(box, 10.0));
  double increment = 1.0;
  offset->SetOffsetValue(increment);
  KELPYLStream input(nullptr, KELPYLStreamWrite);
  offset->WriteInput(input);
  ASSERT_EQ(offset->RunSafe(), S_OK);
  ASSERT_EQ(Pass(offset.get(), 1.0), S_OK);
  ASSERT_EQ(Pass(offset.get(), 1.0), S_OK);
  offset->SetLastRunMode(1, 1);
  ASSERT_EQ(offset->RunSafe(), S_OK);
  KELPYLStream output(nullptr, KELPYLStreamWrite);
  offset->WriteOutput(output);
  KELPYLStream inputRead(input.GetImpl()->GetData(), input.GetImpl()->GetLength());
  std::unique_ptr<KELZEBGeoOffset> replayed(KELLoadKELZEBGeoOffset(inputRead, 0, 1));
  ASSERT_NE(replayed, nullptr);
  // The replay engine records the changes of the model it replays on.
  KELZEBGeoUndoRedoFnb::Activate(replayed->GetOffsetExt()->GetZEBGeoContainer());
  ASSERT_EQ(replayed->RunSafe(), S_OK);
  KELListPtrKELZEBGeometry cells;
  replayed->GetOffsetCells(cells);
  ASSERT_EQ(cells.Size(), 4);
  EXPECT_NEAR(TotalLength(cells), 16.0, KELLengthNear);
  KELPYLStream outputRead(output.GetImpl()->GetData(), output.GetImpl()->GetLength());
  ExpectValidatesAgainst(replayed.get(), outputRead);
  EXPECT_STREQ(KELZEBGeoOffset::GetDefaultOperatorId()->CastToCharPtr(), "KELZEBGeoOffset");
}

// On a path the increment is taken into the part and handed back so: the
// part sits scaled by 2 and shifted by (100, 0, 0), so 1 is 0.5 there. The
// record holds the part's value, so a replay, made without the path, makes
// the passes the run made: three of 0.5 into the top's 10 x 10 square, the
// last kept, four sides of 7.
TEST_F(ZEBGeoOffsetTest, OnAPathTheRecordHoldsThePartsIncrementSoItsReplayOffsetsAsTheRunDid) {
  KELPYLOutputCapture quiet;
  KELZEBInstancePath* path = PathToPart(KELMathTransformation(KELMathVector(100.0, 0.0, 0.0)) *
                                        KELMathTransformation(KELMathPoint(0.0, 0.0, 0.0), 2.0));
  KELZEBGeoContainer* partData = KELZEBGeoContainer::CreateContainer(_Part);
  _Part->SetDataContainer(partData);
  partData->Release();
  std::unique_ptr<KELZEBGeoOffset> offset(KELZEBGeoOffset::Create(path, &_TopData));
  ASSERT_NE(offset, nullptr);
  KELZEBGeoContainer* part = offset->GetOffsetExt()->GetZEBGeoContainer();
  ASSERT_EQ(part, partData);
  KELZEBGeoUndoRedoFnb::Activate(part);
  KELBody* raw = part->GetImplicitGeoFactory()->CreateBody();
  KELFixtures::AddBox(raw, 0.0, 0.0, 0.0, 10.0);
  raw->Completed();
  KELZEBBody* box = KELZEBGeoUtilities::CreateZEBBody(part, raw, nullptr, nullptr, nullptr);
  offset->AddCellForBoundaryOffset(FaceAtHeight(box, 10.0));
  double increment = 1.0;
  offset->SetOffsetValue(increment);
  EXPECT_EQ(increment, 0.5) << "handed back in the part";
  KELPYLStream input(nullptr, KELPYLStreamWrite);
  offset->WriteInput(input);
  const std::vector<unsigned char> half = {0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F};
  const unsigned char* data = input.GetImpl()->GetData();
  const std::vector<unsigned char> record(data, data + input.GetImpl()->GetLength());
  EXPECT_NE(std::search(record.begin(), record.end(), half.begin(), half.end()), record.end());
  ASSERT_EQ(offset->RunSafe(), S_OK);
  KELListPtrKELZEBGeometry cells;
  offset->GetOffsetCells(cells);
  ASSERT_EQ(cells.Size(), 4);
  EXPECT_NEAR(TotalLength(cells), 36.0, KELLengthNear) << "one pass of 0.5";
  ASSERT_EQ(Pass(offset.get(), 1.0), S_OK);
  ASSERT_EQ(Pass(offset.get(), 1.0), S_OK);
  offset->SetLastRunMode(1, 1);
  ASSERT_EQ(offset->RunSafe(), S_OK);
  cells.RemoveAll(KELCollec::KeepAllocation);
  offset->GetOffsetCells(cells);
  ASSERT_EQ(cells.Size(), 4);
  EXPECT_NEAR(TotalLength(cells), 28.0, KELLengthNear);
  KELPYLStream output(nullptr, KELPYLStreamWrite);
  offset->WriteOutput(output);

  KELPYLStream inputRead(record.data(), record.size());
  std::unique_ptr<KELZEBGeoOffset> replayed(KELLoadKELZEBGeoOffset(inputRead, 0, 1));
  ASSERT_NE(replayed, nullptr);
  KELZEBGeoUndoRedoFnb::Activate(replayed->GetOffsetExt()->GetZEBGeoContainer());
  ASSERT_EQ(replayed->RunSafe(), S_OK);
  KELListPtrKELZEBGeometry replayedCells;
  replayed->GetOffsetCells(replayedCells);
  ASSERT_EQ(replayedCells.Size(), 4);
  EXPECT_NEAR(TotalLength(replayedCells), 28.0, KELLengthNear);
  KELPYLStream outputRead(output.GetImpl()->GetData(), output.GetImpl()->GetLength());
  ExpectValidatesAgainst(replayed.get(), outputRead);
}

// A damaged record rebuilds nothing, a record of an unknown version too.
TEST_F(ZEBGeoOffsetTest, TheLoaderRefusesDamage) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = AddBox();
  auto offset = Offset(FaceAtHeight(box, 10.0));
  KELPYLStream input(nullptr, KELPYLStreamWrite);
  offset->WriteInput(input);
  const unsigned char* data = input.GetImpl()->GetData();
  const size_t length = input.GetImpl()->GetLength();
  {
    KELPYLStream cut(data, length - 3);
    std::unique_ptr<KELZEBGeoOffset> none(KELLoadKELZEBGeoOffset(cut, 0, 1));
    EXPECT_EQ(none, nullptr);
  }
  {
    KELPYLStream whole(data, length);
    std::unique_ptr<KELZEBGeoOffset> none(KELLoadKELZEBGeoOffset(whole, 0, 2));
    EXPECT_EQ(none, nullptr);
  }
}


// Two faces of one body: both parallels, merged into one offset body, each
// an 8 x 8 square.
TEST_F(ZEBGeoOffsetTest, TwoFacesOfOneBodyGiveBothParallels) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = AddBox();
  auto offset = Offset(FaceAtHeight(box, 10.0));
  offset->AddCellForBoundaryOffset(box->FindGeometry(KELFixtures::CellAt(box->GetPYLBody(), 2, {5.0, 0.0, 5.0})));
  ASSERT_EQ(Pass(offset.get(), 1.0), S_OK);
  KELListPtrKELZEBGeometry cells;
  offset->GetOffsetCells(cells);
  ASSERT_EQ(cells.Size(), 8);
  EXPECT_NEAR(TotalLength(cells), 2.0 * 32.0, KELLengthNear);
  EXPECT_EQ(box->GetPYLBody()->GetNbCells(2), 8);
  EXPECT_EQ(_Container->GetNbSystems(), 1);
  EXPECT_TRUE(Checked());
}

// A plate [0,3]^2 with the hole [1,2]^2, offset by 1/4: the ring between the
// boundary and a 2.5 x 2.5 square is kept, the hole untouched.
TEST_F(ZEBGeoOffsetTest, AFaceWithAHoleKeepsTheRingAndTheHole) {
  KELPYLOutputCapture quiet;
  KELBody* plate = KELFixtures::MakePlateWithHole(_Container->GetImplicitGeoFactory());
  KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(_Container, plate, nullptr, nullptr, nullptr);
  ASSERT_NE(body, nullptr);
  auto offset = Offset(FaceAtHeight(body, 0.0));
  ASSERT_EQ(Pass(offset.get(), 0.25), S_OK);
  KELListPtrKELZEBGeometry cells;
  offset->GetOffsetCells(cells);
  ASSERT_EQ(cells.Size(), 4);
  EXPECT_NEAR(TotalLength(cells), 10.0, KELLengthNear);
  const std::vector<double> areas = FaceAreas(body->GetPYLBody());
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_NEAR(areas[0], 9.0 - 6.25, 1e-6) << "the ring";
  EXPECT_NEAR(areas[1], 6.25 - 1.0, 1e-6) << "the rest, with the hole";
  EXPECT_TRUE(Checked());
}

// A disc of radius 5: inward by 1 a circle of radius 4, outward by 1 a
// ring out to radius 6.
TEST_F(ZEBGeoOffsetTest, ADiscGivesACircleInwardAndARingOutward) {
  KELPYLOutputCapture quiet;
  for (double value : {1.0, -1.0}) {
    SCOPED_TRACE(value);
    TearDown();
    SetUp();
    std::unique_ptr<KELZEBGeoCreateCircle> circle(KELZEBGeoCreateCircle::Create(_Container, &_TopData));
    circle->SetCenter(KELMathPoint(0, 0, 0));
    circle->SetNormal(KELMathVector(0, 0, 1));
    circle->SetRadius(5.0);
    circle->SetSurfacic(1);
    ASSERT_EQ(circle->RunSafe(), S_OK);
    KELZEBBody* disc = circle->GetResultingZEBBody();
    ASSERT_NE(disc, nullptr);
    auto offset = Offset(FaceAtHeight(disc, 0.0));
    ASSERT_EQ(Pass(offset.get(), value), S_OK);
    KELListPtrKELZEBGeometry cells;
    offset->GetOffsetCells(cells);
    ASSERT_GE(cells.Size(), 1);
    EXPECT_NEAR(TotalLength(cells), value > 0 ? 8.0 * Pi : 12.0 * Pi, 1e-6);
    const std::vector<double> areas = FaceAreas(disc->GetPYLBody());
    ASSERT_EQ(areas.size(), 2u);
    if (value > 0) {
      EXPECT_NEAR(areas[0], 9.0 * Pi, 1e-6);
      EXPECT_NEAR(areas[1], 16.0 * Pi, 1e-6);
    } else {
      EXPECT_NEAR(areas[0], 11.0 * Pi, 1e-6) << "the ring";
      EXPECT_NEAR(areas[1], 25.0 * Pi, 1e-6);
    }
    EXPECT_TRUE(Checked());
  }
}


// The planar cases moved by a turn about (1,2,3) and a shift: the same
// lengths and areas.
TEST_F(ZEBGeoOffsetTest, AMovedBoxGivesTheSameLengthsAndAreas) {
  KELPYLOutputCapture quiet;
  const double angle = 0.7;
  const double n = std::sqrt(14.0), x = 1.0 / n, y = 2.0 / n, z = 3.0 / n;
  const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
  const double r[9] = {t * x * x + c,     t * x * y - s * z, t * x * z + s * y,
                       t * x * y + s * z, t * y * y + c,     t * y * z - s * x,
                       t * x * z - s * y, t * y * z + s * x, t * z * z + c};
  const KELMathVector shift(3.0, -1.0, 2.0);
  const struct {
    double value, length, area;
  } cases[] = {{2.0, 24.0, 36.0}, {-2.0, 40.0 + 4.0 * Pi, 80.0 + 4.0 * Pi}};
  for (const auto& one : cases) {
    SCOPED_TRACE(one.value);
    TearDown();
    SetUp();
    KELZEBBody* box = AddBox();
    {
      std::unique_ptr<KELZEBGeoTransfo> move(KELZEBGeoTransfo::Create(_Container, &_TopData));
      KELListPtrKELZEBBody bodies;
      bodies.Append(box);
      move->SetBodies(bodies);
      KELMathTransformation motion(KELMath3x3Matrix(r), shift);
      move->SetTransformation(motion);
      ASSERT_EQ(move->RunSafe(), S_OK);
    }
    const std::array<double, 3> centre = {r[0] * 5 + r[1] * 5 + r[2] * 10 + 3.0, r[3] * 5 + r[4] * 5 + r[5] * 10 - 1.0,
                                          r[6] * 5 + r[7] * 5 + r[8] * 10 + 2.0};
    KELCell* topCell = KELFixtures::CellAt(box->GetPYLBody(), 2, centre);
    ASSERT_NE(topCell, nullptr);
    auto offset = Offset(box->FindGeometry(topCell));
    ASSERT_EQ(Pass(offset.get(), one.value), S_OK);
    KELListPtrKELZEBGeometry cells;
    offset->GetOffsetCells(cells);
    EXPECT_NEAR(TotalLength(cells), one.length, KELLengthNear);
    const std::vector<double> areas = FaceAreas(box->GetPYLBody());
    ASSERT_EQ(areas.size(), 7u);
    EXPECT_NEAR(areas[0], one.area, 1e-6);
    EXPECT_TRUE(Checked());
  }
}


// A first pass that made nothing set no undo point: the next pass sets its
// own, and takes back nothing the host did after the host's point.
TEST_F(ZEBGeoOffsetTest, APassUndoesOnlyToAPointOfItsOwn) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = AddBox();
  ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
  // The host's own change after its point.
  KELBody* other = _Container->GetImplicitGeoFactory()->CreateBody();
  KELFixtures::AddBox(other, 20.0, 0.0, 0.0, 1.0);
  other->Completed();
  ASSERT_NE(KELZEBGeoUtilities::CreateZEBBody(_Container, other, nullptr, nullptr, nullptr), nullptr);
  ASSERT_EQ(KELZEBSysUndoRedoFnb::EndAction(), S_OK);
  ASSERT_EQ(_Container->GetNbSystems(), 2);
  auto offset = Offset(FaceAtHeight(box, 10.0));
  EXPECT_NE(Pass(offset.get(), 6.0), S_OK) << "no parallel past the middle";
  ASSERT_EQ(Pass(offset.get(), -4.0), S_OK);
  EXPECT_EQ(_Container->GetNbSystems(), 2) << "the host's body stays";
  KELListPtrKELZEBGeometry cells;
  offset->GetOffsetCells(cells);
  EXPECT_NEAR(TotalLength(cells), 24.0, KELLengthNear);
  EXPECT_TRUE(Checked());
}

// A quarter of the cylinder of radius 5 and height 10: the parallel at 1
// on the surface is, laid flat, the rectangle [1, 5 pi/2 - 1] x [1, 9]:
// two arcs of length 5 pi/2 - 2 at z = 1 and 9 and two lines of 8 inward;
// outward the rectangle grown by 1 with quarter circles at its corners
// (length 2 (5 pi/2 + 10) + 2 pi, ring area 2 (5 pi/2 + 10) + pi). The same
// once the patch straddles the cylinder's seam.
TEST_F(ZEBGeoOffsetTest, ACylinderPatchOffsetsAsItsDevelopmentDoes) {
  KELPYLOutputCapture quiet;
  const double side = 2.5 * Pi;
  const struct {
    const char* name;
    double a0, value, length;
    std::vector<double> areas;
  } cases[] = {
      {"inward", 0.0, 1.0, 5.0 * Pi + 12.0, {8.0 * (side - 2.0), 10.0 * side - 8.0 * (side - 2.0)}},
      {"outward", 0.0, -1.0, 2.0 * (side + 10.0) + 2.0 * Pi, {10.0 * side, 2.0 * (side + 10.0) + Pi}},
      {"inward across the seam", -0.25 * Pi, 1.0, 5.0 * Pi + 12.0,
       {8.0 * (side - 2.0), 10.0 * side - 8.0 * (side - 2.0)}},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.name);
    TearDown();
    SetUp();
    KELBody* patch = KELFixtures::MakeCylinderPatch(_Container->GetImplicitGeoFactory(), 5.0, 10.0, one.a0, one.a0 + 0.5 * Pi);
    KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(_Container, patch, nullptr, nullptr, nullptr);
    ASSERT_NE(body, nullptr);
    std::vector<KELCell*> faces;
    patch->GetAllCells(2, faces);
    ASSERT_EQ(faces.size(), 1u);
    auto offset = Offset(body->FindGeometry(faces[0]));
    ASSERT_EQ(Pass(offset.get(), one.value), S_OK);
    KELListPtrKELZEBGeometry cells;
    offset->GetOffsetCells(cells);
    EXPECT_NEAR(TotalLength(cells), one.length, 1e-5);
    if (one.value > 0) {
      ASSERT_EQ(cells.Size(), 4);
      std::vector<double> lengths;
      for (int i = 1; i <= cells.Size(); ++i) lengths.push_back(LengthOf(cells[i]));
      std::sort(lengths.begin(), lengths.end());
      EXPECT_NEAR(lengths[0], side - 2.0, 1e-6);
      EXPECT_NEAR(lengths[1], side - 2.0, 1e-6);
      EXPECT_NEAR(lengths[2], 8.0, 1e-6);
      EXPECT_NEAR(lengths[3], 8.0, 1e-6);
    }
    std::vector<double> areas = FaceAreas(body->GetPYLBody());
    ASSERT_EQ(areas.size(), 2u);
    std::vector<double> expected = one.areas;
    std::sort(expected.begin(), expected.end());
    EXPECT_NEAR(areas[0], expected[0], 1e-4);
    EXPECT_NEAR(areas[1], expected[1], 1e-4);
    EXPECT_EQ(_Container->GetNbSystems(), 1);
    EXPECT_TRUE(Checked());
  }
}

// A face round the whole cylinder has no outer loop to lay flat: the pass
// changes nothing.
TEST_F(ZEBGeoOffsetTest, AFaceRoundTheCylinderGivesNoOffset) {
  KELPYLOutputCapture quiet;
  KELBody* flank = KELFixtures::MakeCylinderFlank(_Container->GetImplicitGeoFactory());
  KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(_Container, flank, nullptr, nullptr, nullptr);
  ASSERT_NE(body, nullptr);
  std::vector<KELCell*> faces;
  flank->GetAllCells(2, faces);
  ASSERT_EQ(faces.size(), 1u);
  const std::vector<unsigned char> before = KELContainerBytes(_Container);
  for (double value : {0.25, -0.25}) {
    SCOPED_TRACE(value);
    auto offset = Offset(body->FindGeometry(faces[0]));
    KELPYLnullCounter soft;
    Pass(offset.get(), value);
    KELListPtrKELZEBGeometry cells;
    offset->GetOffsetCells(cells);
    EXPECT_EQ(cells.Size(), 0);
    EXPECT_TRUE(KELContainerBytes(_Container) == before);
  }
}

// On a path to a part placed by a similitude of ratio 2 (a quarter turn
// about z and a shift): the host's increments are halved into the part's
// frame, the box of the part is offset in the part's container, the root's
// model stays as it was, and the record holds the part's value.
TEST_F(ZEBGeoOffsetTest, OnAPathTheIncrementIsTakenIntoThePartsFrame) {
  KELPYLOutputCapture quiet;
  KELZEBReference* part = KELZEBReference::Create(_Structure);
  KELZEBInstance* instance = KELZEBInstance::Create(_Structure, part, _Root);
  const double coefs[KELMathTransformationCoefCount] = {0, -2, 0, 2, 0, 0, 0, 0, 2, 5, -3, 2};
  instance->SetTransformation(KELMathTransformation(coefs));
  KELZEBGeoContainer* partData = KELZEBGeoContainer::CreateContainer(part);
  part->SetDataContainer(partData);
  partData->Release();
  KELBody* shape = partData->GetImplicitGeoFactory()->CreateBody();
  KELFixtures::AddBox(shape, 0.0, 0.0, 0.0, 10.0);
  shape->Completed();
  KELZEBBody* box = KELZEBGeoUtilities::CreateZEBBody(partData, shape, nullptr, nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  KELZEBGeometry* top = FaceAtHeight(box, 10.0);
  ASSERT_NE(top, nullptr);
  KELZEBInstancePath* path = KELZEBInstancePath::Create(_Structure);
  path->AddInstance(instance);
  KELZEBGeoUndoRedoFnb::Deactivate();
  KELZEBGeoUndoRedoFnb::Activate(partData);
  const std::vector<unsigned char> root = KELContainerBytes(_Container);
  {
    std::unique_ptr<KELZEBGeoOffset> offset(KELZEBGeoOffset::Create(path, &_TopData));
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->GetOffsetExt()->GetZEBGeoContainer(), partData);
    offset->AddCellForBoundaryOffset(top);
    double increment = 3.0;
    offset->SetOffsetValue(increment);
    KELPYLStream record(nullptr, KELPYLStreamWrite);
    offset->GetOffsetExt()->WriteInput(record);
    const unsigned char* data = record.GetImpl()->GetData();
    const size_t length = record.GetImpl()->GetLength();
    const std::vector<unsigned char> value = {0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F,  // 1.5
                                              0x42, 0x00, 0x00, 0x00};
    const size_t tail = value.size() + 7 + 13;  // the increment, the flag, one face
    ASSERT_GE(length, tail);
    EXPECT_EQ(std::vector<unsigned char>(data + length - tail, data + length - tail + value.size()), value);
    ASSERT_EQ(offset->RunSafe(), S_OK);
    ASSERT_EQ(Pass(offset.get(), 1.0), S_OK) << "a cumulative 2 in the part";
    KELListPtrKELZEBGeometry cells;
    offset->GetOffsetCells(cells);
    ASSERT_EQ(cells.Size(), 4);
    EXPECT_NEAR(TotalLength(cells), 24.0, KELLengthNear) << "a 6 x 6 square";
    for (int i = 1; i <= cells.Size(); ++i) EXPECT_EQ(cells[i]->GetBody(), box);
    offset->SetLastRunMode(1, 1);
    ASSERT_EQ(offset->RunSafe(), S_OK);
  }
  const std::vector<double> areas = FaceAreas(box->GetPYLBody());
  ASSERT_EQ(areas.size(), 7u);
  EXPECT_NEAR(areas[0], 36.0, 1e-6);
  EXPECT_NEAR(areas[1], 64.0, 1e-6);
  EXPECT_EQ(partData->GetNbSystems(), 1);
  EXPECT_TRUE(KELContainerBytes(_Container) == root) << "nothing in the root's model";
  KELZEBGeoUndoRedoFnb::Deactivate();
  KELZEBGeoUndoRedoFnb::Activate(_Container);
  path->Release();
  instance->Release();
  part->Release();
}

// A texture on the top: inward, both faces the top splits into carry it;
// outward, the new ring carries it as the top keeps it. No other face of
// the box gets one.
TEST_F(ZEBGeoOffsetTest, TheTopsTextureGoesOntoTheFacesAtItsPlace) {
  KELPYLOutputCapture quiet;
  double axis[KELMathTransformationCoefCount] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 10};
  for (double value : {2.0, -2.0}) {
    SCOPED_TRACE(value);
    TearDown();
    SetUp();
    KELZEBBody* box = AddBox();
    KELZEBGeometry* top = FaceAtHeight(box, 10.0);
    ASSERT_NE(top, nullptr);
    auto* texture = static_cast<KELZEBTexture*>(top->GetOrCreateAttribute(ZEBTextureAttributeType));
    KELZEBTextureRef* wood = KELZEBTextureRef::GetOrCreateZEBTextureRef(_Container, "wood.png");
    texture->SetTextureRef(wood);
    ASSERT_EQ(texture->SetTextureAxis(axis), S_OK);
    auto offset = Offset(top);
    ASSERT_EQ(Pass(offset.get(), value), S_OK);
    std::vector<KELCell*> faces;
    box->GetPYLBody()->GetAllCells(2, faces);
    ASSERT_EQ(faces.size(), 7u);
    int textured = 0;
    for (KELCell* cell : faces) {
      KELZEBGeometry* face = box->FindGeometry(cell);
      ASSERT_NE(face, nullptr);
      auto* carried = static_cast<KELZEBTexture*>(face->GetAttribute(ZEBTextureAttributeType));
      EXPECT_EQ(carried != nullptr, IsAtHeight(cell, 10.0));
      if (!carried) continue;
      ++textured;
      EXPECT_EQ(carried->GetTextureRef(), wood);
      double got[KELMathTransformationCoefCount] = {};
      ASSERT_EQ(carried->GetTextureAxis(got, 1), S_OK);
      for (int k = 0; k < KELMathTransformationCoefCount; ++k) EXPECT_DOUBLE_EQ(got[k], axis[k]) << k;
    }
    EXPECT_EQ(textured, 2);
  }
}

}  // namespace
