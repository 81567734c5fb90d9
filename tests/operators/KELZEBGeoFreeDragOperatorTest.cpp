// The free drag operator: a gesture of runs that each take the previous one
// back and drag the model as it was before the gesture, the last run that
// resolves intersections and marks the container dirty, refusals and
// failures that leave the model as it was, the replay record, its loader
// and the dump.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELContainerBytes.h"
#include "KELError.h"
#include "KELExtPYLReplay.h"
#include "KELFailureSeam.h"
#include "KELFnbSessionUndo.h"
#include "KELFreeDrag.h"
#include "KELGeoFactory.h"
#include "KELMathVector.h"
#include "KELModellerFixtures.h"
#include "KELOcctBridge.h"
#include "KELOcctCellMap.h"
#include "KELOperatorsTestSupport.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELReplayFixture.h"
#include "KELSessionModelFixture.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeoFreeDrag.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeometry.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "ListPOfKELZEBBody.h"

namespace {

constexpr double KELVolumeNear = 1e-9;

double VolumeOf(KELZEBBody* iBody) {
  KELOcctCellMap map;
  return KELShapeVolume(KELOcctBridge::ToShape(iBody->GetPYLBody(), map));
}

std::vector<unsigned char> BytesOf(KELPYLStream& iStream) {
  const unsigned char* data = iStream.GetImpl()->GetData();
  return std::vector<unsigned char>(data, data + iStream.GetImpl()->GetLength());
}

void AppendInt(std::vector<unsigned char>& ioBytes, const char* iLabel, int iValue) {
  const size_t length = std::strlen(iLabel);
  ioBytes.push_back(0x69);
  ioBytes.push_back(static_cast<unsigned char>(length));
  ioBytes.push_back(0);
  ioBytes.insert(ioBytes.end(), iLabel, iLabel + length);
  unsigned char raw[4];
  std::memcpy(raw, &iValue, 4);
  ioBytes.insert(ioBytes.end(), raw, raw + 4);
}

// The record's fields after the frame for the top face dragged by
// (0, 0, 0.2), as the version holds them, spelt by hand.
std::vector<unsigned char> FieldsAfterFrame(int iTag, short iVersion) {
  std::vector<unsigned char> bytes;
  AppendInt(bytes, "", 1);
  AppendInt(bytes, "ZEBTag", iTag);
  const std::vector<unsigned char> vector = {0x56, 0x00, 0x00,                                      // kind V, label ""
                                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0
                                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0
                                             0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xC9, 0x3F};  // 0.2
  bytes.insert(bytes.end(), vector.begin(), vector.end());
  if (iVersion >= 2) bytes.insert(bytes.end(), {0x42, 0x00, 0x00, 0x01});
  if (iVersion >= 3) bytes.insert(bytes.end(), {0x69, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00});
  return bytes;
}

class ZEBGeoFreeDragOperatorTest : public KELSessionModelTest {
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

  // The unit box, its action ended as a host's would be.
  KELZEBBody* UnitBox() {
    KELZEBBody* box = AddBox(1.0);
    KELZEBSysUndoRedoFnb::EndAction();
    return box;
  }
  KELZEBGeometry* CellOf(KELZEBBody* iBody, int iDimension, const std::array<double, 3>& iAt) {
    KELCell* cell = KELFixtures::CellAt(iBody->GetPYLBody(), iDimension, iAt);
    return cell ? iBody->FindGeometry(cell) : nullptr;
  }
  KELZEBGeometry* Top(KELZEBBody* iBody, double iHeight = 1.0) { return CellOf(iBody, 2, {0.5, 0.5, iHeight}); }
  std::unique_ptr<KELZEBGeoFreeDrag> Drag() {
    return std::unique_ptr<KELZEBGeoFreeDrag>(KELZEBGeoFreeDrag::Create(_Container, &_TopData));
  }
  static HRESULT Move(KELZEBGeoFreeDrag* iDrag, KELZEBGeometry* iCell, const KELMathVector& iIncrement) {
    KELMathVector increment = iIncrement;
    iDrag->AddCell(iCell, increment);
    return iDrag->RunSafe();
  }
  // The one model body of the container.
  KELZEBBody* OnlyBody() {
    KELListPtrKELZEBBody bodies;
    KELZEBGeoIntUtilities::GetAllZEBBodies(_Container, bodies, nullptr);
    return bodies.Size() == 1 ? bodies[1] : nullptr;
  }
  static std::array<int, 3> Counts(KELZEBBody* iBody) {
    KELBody* body = iBody->GetPYLBody();
    return {body->GetNbCells(2), body->GetNbCells(1), body->GetNbCells(0)};
  }
  void ExpectBox(KELZEBBody* iBody, double iVolume) {
    ASSERT_NE(iBody, nullptr);
    EXPECT_NEAR(VolumeOf(iBody), iVolume, KELVolumeNear);
    EXPECT_EQ(Counts(iBody), (std::array<int, 3>{6, 12, 8}));
    EXPECT_TRUE(PassesCheckup());
  }

  std::unique_ptr<KELZEBGeoUndoRedoModeGuard> _Mode;
  friend int ProbeSecondRunCalls(ZEBGeoFreeDragOperatorTest*, KELZEBGeometry*);
};

// ---- the gesture ----

// Three pointer moves on the top face: each run shows one drag by the sum
// of the increments from the box before the gesture; the last resolves
// intersections and marks the container dirty; the host's undo takes the
// whole gesture back and its redo brings it again.
TEST_F(ZEBGeoFreeDragOperatorTest, AGestureOnTheTopFaceShowsOneDragByTheSumEachRun) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = UnitBox();
  KELZEBGeometry* top = Top(box);
  ASSERT_NE(top, nullptr);
  const std::vector<unsigned char> before = KELContainerBytes(_Container);
  const int steps = KELFnbSessionUndo::GetNbUndoSteps();
  auto drag = Drag();
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->GetCheckupSetting(), -1);
  EXPECT_TRUE(drag->GetFreeDragExt()->GetSelectionFiltering());
  ASSERT_EQ(Move(drag.get(), top, {0, 0, 0.2}), S_OK);
  ExpectBox(OnlyBody(), 1.2);
  EXPECT_FALSE(drag->GetFreeDragExt()->GetIntersectUsed());
  ASSERT_EQ(Move(drag.get(), top, {0, 0, 0.1}), S_OK);
  ExpectBox(OnlyBody(), 1.3);
  _Container->SetDirtyState(false);
  drag->SetLastRunMode(1, 1);
  EXPECT_EQ(drag->GetCheckupSetting(), 1);
  ASSERT_EQ(Move(drag.get(), top, {0, 0, -0.05}), S_OK);
  ExpectBox(OnlyBody(), 1.25);
  EXPECT_TRUE(drag->GetFreeDragExt()->GetIntersectUsed());
  EXPECT_TRUE(_Container->GetDirtyState());
  EXPECT_EQ(drag->GetFreeDragExt()->GetRunCount(), 3);
  KELExpectNear(drag->GetFreeDragExt()->GetVectors()[0], KELMathVector(0, 0, 0.25));
  // One undo step for the gesture.
  EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), steps + 1);
  const std::vector<unsigned char> after = KELContainerBytes(_Container);
  ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK);
  EXPECT_EQ(KELContainerBytes(_Container), before);
  ExpectBox(OnlyBody(), 1.0);
  ASSERT_EQ(KELZEBSysUndoRedoFnb::Redo(), S_OK);
  EXPECT_EQ(KELContainerBytes(_Container), after);
}

// The same cell twice before a run: the vectors add up, the increment is
// the second.
TEST_F(ZEBGeoFreeDragOperatorTest, TheSameCellTwiceAccumulates) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = UnitBox();
  KELZEBGeometry* top = Top(box);
  auto drag = Drag();
  KELMathVector first(0, 0, 0.2), second(0, 0, 0.1);
  drag->AddCell(top, first);
  drag->AddCell(top, second);
  KELZEBGeoFreeDragExt* ext = drag->GetFreeDragExt();
  ASSERT_EQ(ext->GetInputCells().Size(), 1);
  KELExpectNear(ext->GetVectors()[0], KELMathVector(0, 0, 0.3));
  KELExpectNear(ext->GetIncrements()[0], KELMathVector(0, 0, 0.1));
  ASSERT_EQ(drag->RunSafe(), S_OK);
  ExpectBox(OnlyBody(), 1.3);
  // After the filtered run the arrays are the input cell's again.
  ASSERT_EQ(ext->GetVectors().size(), 1u);
  KELExpectNear(ext->GetVectors()[0], KELMathVector(0, 0, 0.3));
  EXPECT_EQ(ext->GetCellsForFreeDrag().Size(), 4) << "the top's four vertices";
}

// Without filtering each vertex moves by its own vector.
TEST_F(ZEBGeoFreeDragOperatorTest, WithoutFilteringEachVertexMovesByItsOwnVector) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = UnitBox();
  auto drag = Drag();
  drag->SetSelectionFiltering(0);
  KELMathVector a(0.2, 0, 0), b(0, 0, 0.2);
  drag->AddCell(CellOf(box, 0, {1, 1, 1}), a);
  drag->AddCell(CellOf(box, 0, {0, 0, 1}), b);
  ASSERT_EQ(drag->RunSafe(), S_OK);
  KELZEBBody* body = OnlyBody();
  ASSERT_NE(body, nullptr);
  EXPECT_NE(KELFixtures::CellAt(body->GetPYLBody(), 0, {1.2, 1, 1}), nullptr);
  EXPECT_NE(KELFixtures::CellAt(body->GetPYLBody(), 0, {0, 0, 1.2}), nullptr);
  EXPECT_EQ(KELFixtures::CellAt(body->GetPYLBody(), 0, {1, 1, 1}), nullptr);
  EXPECT_EQ(KELFixtures::CellAt(body->GetPYLBody(), 0, {0, 0, 1}), nullptr);
  for (const std::array<double, 3>& kept :
       {std::array<double, 3>{1, 0, 1}, {0, 1, 1}, {0, 0, 0}, {1, 1, 0}})
    EXPECT_NE(KELFixtures::CellAt(body->GetPYLBody(), 0, kept), nullptr);
  EXPECT_EQ(body->GetPYLBody()->GetNbCells(0), 8);
  EXPECT_TRUE(PassesCheckup());
}

// A last run without the second flag: intersections asked for, but no
// dirty mark.
TEST_F(ZEBGeoFreeDragOperatorTest, ALastRunWithoutTheSecondFlagKeepsTheCheckupSetting) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = UnitBox();
  auto drag = Drag();
  drag->SetLastRunMode(1, 0);
  EXPECT_EQ(drag->GetCheckupSetting(), -1);
  EXPECT_TRUE(drag->GetFreeDragExt()->GetLastRun());
  EXPECT_FALSE(drag->GetFreeDragExt()->GetLastRunSecond());
  _Container->SetDirtyState(false);
  ASSERT_EQ(Move(drag.get(), Top(box), {0, 0, 0.2}), S_OK);
  EXPECT_TRUE(drag->GetFreeDragExt()->GetIntersectUsed());
  EXPECT_FALSE(_Container->GetDirtyState());
  ExpectBox(OnlyBody(), 1.2);
}

// ---- refusals and bad input ----

// A top dragged through the bottom, a non-finite vector, no cell at all:
// the run answers failure and the model's bytes stay.
TEST_F(ZEBGeoFreeDragOperatorTest, RefusedRunsLeaveTheModelAsItWas) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = UnitBox();
  KELZEBGeometry* top = Top(box);
  const std::vector<unsigned char> before = KELContainerBytes(_Container);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* Name;
    KELMathVector Vector;
  };
  for (const Case& c : {Case{"through the bottom", {0, 0, -1.5}}, Case{"not finite", {0, 0, nan}}}) {
    SCOPED_TRACE(c.Name);
    auto drag = Drag();
    KELMathVector vector = c.Vector;
    drag->AddCell(top, vector);
    EXPECT_EQ(drag->Run(), 1);
    EXPECT_EQ(KELContainerBytes(_Container), before);
  }
  KELPYLnullCounter soft;
  auto empty = Drag();
  EXPECT_EQ(empty->Run(), 1);
  EXPECT_GE(soft.Count(), 1);
  EXPECT_EQ(KELContainerBytes(_Container), before);
  EXPECT_EQ(empty->GetFreeDragExt()->GetRunCount(), 0);
  ExpectBox(OnlyBody(), 1.0);
}

// A refused second run after a good first one: the next good run drags by
// everything added, from the box before the gesture.
TEST_F(ZEBGeoFreeDragOperatorTest, ARunAfterARefusedOneStartsFromTheModelAsItIs) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = UnitBox();
  KELZEBGeometry* top = Top(box);
  auto drag = Drag();
  ASSERT_EQ(Move(drag.get(), top, {0, 0, 0.2}), S_OK);
  EXPECT_EQ(Move(drag.get(), top, {0, 0, -1.7}), E_FAIL);
  ASSERT_EQ(Move(drag.get(), top, {0, 0, 1.8}), S_OK);
  ExpectBox(OnlyBody(), 1.3);
}

// The seam's calls that a second run of a gesture on the top makes, counted
// on a probe gesture that the host's undo then takes back.
int ProbeSecondRunCalls(ZEBGeoFreeDragOperatorTest* iTest, KELZEBGeometry* iTop);

// A failure thrown out of the second run's modeller work: its increment is
// taken back, so the third run shows runs one and three.
TEST_F(ZEBGeoFreeDragOperatorTest, AFailedRunTakesItsIncrementBack) {
  if (!KELFailureSeam::IsCompiledIn()) GTEST_SKIP() << "no failure seam in this build";
  KELPYLOutputCapture quiet;
  KELZEBBody* box = UnitBox();
  KELZEBGeometry* top = Top(box);
  const int calls = ProbeSecondRunCalls(this, top);
  ASSERT_GT(calls, 0);
  ExpectBox(OnlyBody(), 1.0);
  auto drag = Drag();
  ASSERT_EQ(Move(drag.get(), top, {0, 0, 0.2}), S_OK);
  const std::vector<unsigned char> first = KELContainerBytes(_Container);
  {
    // The last call is the model update's, after the modeller drag.
    KELFailureSeamGuard seam(calls, KELSeamFailure::KELError);
    EXPECT_EQ(Move(drag.get(), top, {0, 0, 0.1}), E_FAIL);
    EXPECT_TRUE(KELFailureSeam::HasFired());
  }
  KELExpectNear(drag->GetFreeDragExt()->GetVectors()[0], KELMathVector(0, 0, 0.2));
  EXPECT_TRUE(PassesCheckup());
  ASSERT_EQ(Move(drag.get(), top, {0, 0, 0.05}), S_OK);
  ExpectBox(OnlyBody(), 1.25);
}

int ProbeSecondRunCalls(ZEBGeoFreeDragOperatorTest* iTest, KELZEBGeometry* iTop) {
  std::unique_ptr<KELZEBGeoFreeDrag> probe(KELZEBGeoFreeDrag::Create(iTest->_Container, &iTest->_TopData));
  KELMathVector first(0, 0, 0.2), second(0, 0, 0.1);
  probe->AddCell(iTop, first);
  if (probe->RunSafe() != S_OK) return -1;
  int calls = 0;
  {
    KELFailureSeamGuard count(0, KELSeamFailure::KELError);
    probe->AddCell(iTop, second);
    if (probe->RunSafe() != S_OK) return -1;
    calls = KELFailureSeam::GetCount();
  }
  if (KELZEBSysUndoRedoFnb::Undo() != S_OK) return -1;
  return calls;
}

// A host's cube made before the gesture survives a failed first run
// followed by good ones: only the operator's own pass is ever undone.
TEST_F(ZEBGeoFreeDragOperatorTest, AFailedFirstRunNeverUndoesTheHostsEarlierEdit) {
  if (!KELFailureSeam::IsCompiledIn()) GTEST_SKIP() << "no failure seam in this build";
  KELPYLOutputCapture quiet;
  KELZEBBody* box = UnitBox();
  KELZEBGeometry* top = Top(box);
  {
    std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(_Container, &_TopData));
    KELMathPoint low(5, 5, 5), high(6, 6, 6);
    cube->SetPoints(low, high);
    ASSERT_EQ(cube->RunSafe(), S_OK);
    KELZEBSysUndoRedoFnb::EndAction();
  }
  ASSERT_EQ(_Container->GetNbSystems(), 2);
  const std::vector<unsigned char> before = KELContainerBytes(_Container);
  auto drag = Drag();
  {
    // The first run's modeller work fails, thrown out of the modeller drag.
    KELFailureSeamGuard seam(1, KELSeamFailure::KELError);
    EXPECT_EQ(Move(drag.get(), top, {0, 0, 0.2}), E_FAIL);
  }
  EXPECT_EQ(KELContainerBytes(_Container), before);
  ASSERT_EQ(Move(drag.get(), top, {0, 0, 0.2}), S_OK);
  EXPECT_EQ(_Container->GetNbSystems(), 2) << "the host's cube is still there";
  const double v1 = VolumeOf(box);
  ASSERT_EQ(Move(drag.get(), top, {0, 0, 0.1}), S_OK);
  EXPECT_EQ(_Container->GetNbSystems(), 2);
  EXPECT_NEAR(VolumeOf(box) - v1, 0.1, KELVolumeNear) << "the second good run took the first back";
}

// ---- the replay record ----

// The fields after the frame, byte by byte; then the loader for each
// version and the replays of four and nine passes.
TEST_F(ZEBGeoFreeDragOperatorTest, TheRecordHoldsCellsVectorsFilteringAndPassCount) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = UnitBox();
  KELZEBGeometry* top = Top(box);
  auto drag = Drag();
  KELMathVector v(0, 0, 0.2);
  drag->AddCell(top, v);
  short first = 0, version = 0;
  KELExtPYLReplay* factory = drag->IsRecordable(first, version);
  ASSERT_NE(factory, nullptr);
  factory->Release();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(version, 3);
  KELPYLStream input(nullptr, KELPYLStreamWrite);
  drag->WriteInput(input);
  const std::vector<unsigned char> bytes = BytesOf(input);
  const std::vector<unsigned char> fields = FieldsAfterFrame(top->GetTag(), 3);
  ASSERT_GT(bytes.size(), fields.size());
  EXPECT_TRUE(std::equal(fields.begin(), fields.end(), bytes.end() - static_cast<long>(fields.size())));
  const std::vector<unsigned char> frame(bytes.begin(), bytes.end() - static_cast<long>(fields.size()));

  // Each version holds its own fields: filtering and pass count as read.
  struct Case {
    short Version;
    bool Filtering;
    int Passes;
  };
  for (const Case& c : {Case{1, false, 4}, Case{2, true, 4}, Case{3, true, 4}}) {
    SCOPED_TRACE(c.Version);
    std::vector<unsigned char> record = frame;
    const std::vector<unsigned char> tail = FieldsAfterFrame(top->GetTag(), c.Version);
    record.insert(record.end(), tail.begin(), tail.end());
    KELPYLStream read(record.data(), record.size());
    std::unique_ptr<KELZEBGeoFreeDrag> loaded(KELLoadKELZEBGeoFreeDrag(read, 0, c.Version));
    ASSERT_NE(loaded, nullptr);
    KELZEBGeoFreeDragExt* ext = loaded->GetFreeDragExt();
    EXPECT_EQ(ext->GetSelectionFiltering(), c.Filtering);
    EXPECT_EQ(ext->GetPassCount(), c.Passes);
    ASSERT_EQ(ext->GetInputCells().Size(), 1);
    EXPECT_EQ(ext->GetInputCells()[1]->GetTag(), top->GetTag());
    KELExpectNear(ext->GetVectors()[0], KELMathVector(0, 0, 0.2), 0.0);
  }
  // A version-3 record carries its own count.
  {
    std::vector<unsigned char> record = bytes;
    record[record.size() - 4] = 0x09;
    KELPYLStream read(record.data(), record.size());
    std::unique_ptr<KELZEBGeoFreeDrag> loaded(KELLoadKELZEBGeoFreeDrag(read, 0, 3));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetFreeDragExt()->GetPassCount(), 9);
  }
}

// A first run by v recorded, then replayed: four passes end at 4v, nine at
// v; the structural validation passes; a run operator is not recorded.
TEST_F(ZEBGeoFreeDragOperatorTest, AReplayMakesItsPassesAndValidatesStructurally) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = UnitBox();
  auto drag = Drag();
  KELMathVector v(0, 0, 0.2);
  drag->AddCell(Top(box), v);
  KELPYLStream input(nullptr, KELPYLStreamWrite);
  drag->WriteInput(input);
  ASSERT_EQ(drag->RunSafe(), S_OK);
  short first = 0, version = 0;
  EXPECT_EQ(drag->IsRecordable(first, version), nullptr) << "only the first run of a gesture";
  KELPYLStream output(nullptr, KELPYLStreamWrite);
  drag->WriteOutput(output);
  const std::vector<unsigned char> in = BytesOf(input), out = BytesOf(output);
  struct Case {
    int Passes;
    double Volume;
  };
  for (const Case& c : {Case{4, 1.8}, Case{9, 1.2}}) {
    SCOPED_TRACE(c.Passes);
    KELPYLStream read(in.data(), in.size());
    std::unique_ptr<KELZEBGeoFreeDrag> replayed(KELLoadKELZEBGeoFreeDrag(read, 0, 3));
    ASSERT_NE(replayed, nullptr);
    replayed->GetFreeDragExt()->SetPassCount(c.Passes);
    KELZEBGeoContainer* container = replayed->GetFreeDragExt()->GetZEBGeoContainer();
    KELZEBGeoUndoRedoFnb::Activate(container);
    ASSERT_EQ(replayed->RunSafe(), S_OK);
    EXPECT_EQ(replayed->GetFreeDragExt()->GetRunCount(), c.Passes);
    EXPECT_TRUE(replayed->GetFreeDragExt()->GetLastRun()) << "the last pass is the gesture's last";
    KELListPtrKELZEBBody bodies;
    KELZEBGeoIntUtilities::GetAllZEBBodies(container, bodies, nullptr);
    ASSERT_EQ(bodies.Size(), 1);
    EXPECT_NEAR(VolumeOf(bodies[1]), c.Volume, KELVolumeNear);
    KELPYLStream outRead(out.data(), out.size());
    ExpectValidatesAgainst(replayed.get(), outRead);
    KELZEBGeoUndoRedoFnb::Activate(_Container);
  }
}

// Damaged records build nothing and leak nothing.
TEST_F(ZEBGeoFreeDragOperatorTest, TheLoaderRefusesDamagedRecords) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = UnitBox();
  auto drag = Drag();
  KELMathVector v(0, 0, 0.2);
  drag->AddCell(Top(box), v);
  KELPYLStream input(nullptr, KELPYLStreamWrite);
  drag->WriteInput(input);
  const std::vector<unsigned char> bytes = BytesOf(input);
  const size_t fields = FieldsAfterFrame(Top(box)->GetTag(), 3).size();
  for (short wrong : {short(0), short(4)}) {
    KELPYLStream read(bytes.data(), bytes.size());
    std::unique_ptr<KELZEBGeoFreeDrag> none(KELLoadKELZEBGeoFreeDrag(read, 0, wrong));
    EXPECT_EQ(none, nullptr) << wrong;
  }
  // Cut at every field of the tail and inside each: the vector missing,
  // the flag, the count.
  for (size_t cut = 1; cut <= fields; ++cut) {
    KELPYLStream read(bytes.data(), bytes.size() - cut);
    std::unique_ptr<KELZEBGeoFreeDrag> none(KELLoadKELZEBGeoFreeDrag(read, 0, 3));
    EXPECT_EQ(none, nullptr) << cut;
  }
  // A cell count larger than the bytes left.
  {
    std::vector<unsigned char> record = bytes;
    const size_t count = record.size() - fields + 3;
    record[count] = 0x40;
    KELPYLStream read(record.data(), record.size());
    std::unique_ptr<KELZEBGeoFreeDrag> none(KELLoadKELZEBGeoFreeDrag(read, 0, 3));
    EXPECT_EQ(none, nullptr);
  }
  // A pass count no replay could run.
  for (unsigned char high : {0x80, 0x7F}) {
    std::vector<unsigned char> record = bytes;
    record.back() = high;
    KELPYLStream read(record.data(), record.size());
    std::unique_ptr<KELZEBGeoFreeDrag> none(KELLoadKELZEBGeoFreeDrag(read, 0, 3));
    EXPECT_EQ(none, nullptr);
  }
}

// ---- the dump ----

TEST_F(ZEBGeoFreeDragOperatorTest, TheDumpListsTheCellsAndTheirVectors) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = UnitBox();
  auto drag = Drag();
  drag->SetSelectionFiltering(0);
  KELZEBGeometry* a = CellOf(box, 0, {1, 1, 1});
  KELZEBGeometry* b = CellOf(box, 0, {0, 0, 1});
  KELMathVector va(0.5, 0, 0), vb(0, 0, 0.25);
  drag->AddCell(a, va);
  drag->AddCell(b, vb);
  ASSERT_EQ(drag->RunSafe(), S_OK);
  std::ostringstream dumpA, dumpB;
  a->Dump(&dumpA);
  b->Dump(&dumpB);
  KELPYLOutputCapture trace;
  drag->GetFreeDragExt()->Dump(KELPYLOutput::GetOut());
  const std::string dashes = "-----------------------------------------------\n";
  const std::string expected = dashes + " Operator KELZEBGeoFreeDrag\n" + dashes + dashes +
                               "   _CellsForFreeDrag Size = 2 \n" + dashes + "   _CellsForFreeDrag[1]: " + dumpA.str() +
                               "   _VectorArray[0]: ( 0.5 , 0 , 0 )\n" + "   _CellsForFreeDrag[2]: " + dumpB.str() +
                               "   _VectorArray[1]: ( 0 , 0 , 0.25 )\n";
  EXPECT_EQ(trace.Text(), expected);
  EXPECT_STREQ(KELZEBGeoFreeDrag::GetDefaultOperatorId()->CastToCharPtr(), "KELZEBGeoFreeDrag");
  EXPECT_TRUE(drag->GetFreeDragExt()->IsUndoRedoAllowed());
}

// ---- the object layer's undo point ----

// After an action that was forgotten, taking the model back to the point
// undoes nothing that came before the point.
TEST_F(ZEBGeoFreeDragOperatorTest, UndoActionAfterAForgottenActionKeepsTheActionBefore) {
  KELPYLOutputCapture quiet;
  UnitBox();
  ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
  AddBox(3.0);
  ASSERT_EQ(_Container->GetNbSystems(), 2);
  ASSERT_EQ(KELZEBSysUndoRedoFnb::ForgetAction(), S_OK);
  ASSERT_EQ(_Container->GetNbSystems(), 1);
  ASSERT_EQ(KELZEBSysUndoRedoFnb::UndoAction(), S_OK);
  EXPECT_EQ(_Container->GetNbSystems(), 1) << "the box before the point stays";
}

}  // namespace
