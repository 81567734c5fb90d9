// The merge given one body and some of its cells: the split through the
// sketch's subdivision by cells, which changes nothing; its replay record,
// undo, and the inputs it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELContainerBytes.h"
#include "KELCell.h"
#include "KELExtPYLReplay.h"
#include "KELFnbSessionUndo.h"
#include "KELGeoFactory.h"
#include "KELMathPoint.h"
#include "KELMathStreamImpl.h"
#include "KELModellerFixtures.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELReplayFixture.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBAtom.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoMerge.h"
#include "KELZEBGeoMergeExt.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBSysUndoRedoFnb.h"

namespace {

std::vector<unsigned char> StreamBytes(KELZEBGeoContainer* iContainer) { return KELContainerBytes(iContainer); }

// Every object of a factory, by tag.
std::vector<int> Tags(KELGeoFactory* iFactory) {
  std::vector<KELIPYLObject*> objects;
  iFactory->GetObjects(objects);
  std::vector<int> tags;
  for (KELIPYLObject* object : objects) tags.push_back(object->GetPersistentTag());
  std::sort(tags.begin(), tags.end());
  return tags;
}

// The model geometries of a body whose modeller cells have the dimension.
KELListPtrKELZEBGeometry CellsOf(KELZEBBody* iBody, int iDimension) {
  KELListPtrKELZEBGeometry cells;
  for (KELZEBAtom* atom = iBody->GetNextAtom(nullptr, ZEBGeometryType); atom;
       atom = iBody->GetNextAtom(atom, ZEBGeometryType)) {
    auto* geometry = static_cast<KELZEBGeometry*>(atom);
    KELCell* cell = geometry->GetPYLCell();
    if (cell && cell->GetDimension() == iDimension) cells.Append(geometry);
  }
  return cells;
}

class ZEBGeoMergeSplitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    _Root = _Container->GetGeoFactory();
    _Implicit = _Container->GetImplicitGeoFactory();
    _Configuration = new KELSoftwareConfiguration();
    _TopData = KELTopData(_Configuration);
    // A square face and an edge across it, in the implicit factory where
    // the sketch takes its bodies from.
    _Square = Add(KELFixtures::MakeSquare(_Implicit, 2.0));
    _Edge = Add(KELFixtures::MakeSegment(_Implicit, KELMathPoint(1, 0, 0), KELMathPoint(1, 2, 0)));
  }
  void TearDown() override {
    _Configuration->Release();
    _Container->Release();
  }
  KELZEBBody* Add(KELBody* iBody) {
    return KELZEBGeoUtilities::CreateZEBBody(_Container, iBody, nullptr, nullptr, nullptr);
  }
  std::unique_ptr<KELZEBGeoMerge> Split(KELZEBBody* iBody, KELListPtrKELZEBGeometry iCells) {
    std::unique_ptr<KELZEBGeoMerge> merge(KELZEBGeoMerge::Create(_Container, &_TopData));
    merge->Set(iBody, iCells);
    return merge;
  }
  // The model, both factories and the modeller bodies, to compare after a run.
  struct State {
    std::vector<unsigned char> Bytes;
    std::vector<int> Root, Implicit;
    KELBody* Square;
    KELBody* Edge;
    bool operator==(const State&) const = default;
  };
  State Now() {
    return {StreamBytes(_Container), Tags(_Root), Tags(_Implicit), _Square->GetPYLBody(), _Edge->GetPYLBody()};
  }

  KELZEBGeoContainer* _Container = nullptr;
  KELGeoFactory* _Root = nullptr;
  KELGeoFactory* _Implicit = nullptr;
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
  KELZEBBody* _Square = nullptr;
  KELZEBBody* _Edge = nullptr;
};

// The face and an edge of the square as cells of its own body, with and
// without the collision test: success, nothing changed, no collision, and
// nothing of the temporary sketch left behind.
TEST_F(ZEBGeoMergeSplitTest, ASplitByCellsOfTheBodyAnswersSuccessAndChangesNothing) {
  for (bool collision : {false, true}) {
    SCOPED_TRACE(collision ? "collision test" : "split");
    KELListPtrKELZEBGeometry cells = CellsOf(_Square, 2);
    cells.Append(CellsOf(_Square, 1)[1]);
    ASSERT_EQ(cells.Size(), 2);
    const State before = Now();
    auto merge = Split(_Square, cells);
    merge->SetCollisionTestMode(collision);
    KELPYLnullCounter soft;
    EXPECT_EQ(merge->RunSafe(), S_OK);
    EXPECT_EQ(soft.Count(), 0);
    EXPECT_EQ(merge->GetMergeExt()->_CollisionTestResult, 0);
    merge.reset();
    EXPECT_TRUE(Now() == before);
  }
}

// Set appends: two calls give both lists, as the dump shows.
TEST_F(ZEBGeoMergeSplitTest, SetAppendsTheCellsAndTheDumpListsThem) {
  auto merge = Split(_Square, CellsOf(_Square, 2));
  KELListPtrKELZEBGeometry edges = CellsOf(_Square, 1);
  merge->Set(_Square, edges);
  KELPYLOutputCapture text;
  merge->Dump(KELPYLOutput::GetOut());
  EXPECT_NE(text.Text().find("   _CellsToSplit informations Size= 5\n"), std::string::npos) << text.Text();
  EXPECT_NE(text.Text().find("   _CellsToSplit[5] informations "), std::string::npos);
  EXPECT_EQ(text.Text().find("_Body2"), std::string::npos);
}

// Recorded with version 2, loaded back with its cells and run again: the
// replay validates.
TEST_F(ZEBGeoMergeSplitTest, TheSplitIsRecordedReplayedAndValidated) {
  KELListPtrKELZEBGeometry cells = CellsOf(_Square, 2);
  cells.Append(CellsOf(_Square, 0));
  auto merge = Split(_Square, cells);
  merge->SetCollisionTestMode(true);
  short first = 0, version = 0;
  KELExtPYLReplay* factory = merge->IsRecordable(first, version);
  ASSERT_NE(factory, nullptr);
  factory->Release();
  EXPECT_EQ(version, 2);
  ExpectReplayValidates(merge.get(), &KELLoadKELZEBGeoMerge, version);

  // The loaded operator is the split again: the same cells, the mode kept.
  KELPYLStream input(nullptr, KELPYLStreamWrite);
  merge->WriteInput(input);
  KELPYLStream read(input.GetImpl()->GetData(), input.GetImpl()->GetLength());
  KELPYLOutputCapture quiet;
  std::unique_ptr<KELZEBGeoMerge> loaded(KELLoadKELZEBGeoMerge(read, 0, version));
  ASSERT_NE(loaded, nullptr);
  KELPYLOutputCapture text;
  loaded->Dump(KELPYLOutput::GetOut());
  EXPECT_NE(text.Text().find("   _CellsToSplit informations Size= 5\n"), std::string::npos) << text.Text();
  EXPECT_NE(text.Text().find("   _CollisionTestMode= 1 \n"), std::string::npos);
}

// A split changes nothing, so it leaves no undo step of its own: the
// session has nothing to undo after it and the model stays byte for byte.
TEST_F(ZEBGeoMergeSplitTest, ASplitLeavesNoUndoStepAndTheModelByteIdentical) {
  KELFnbSessionUndo::Start();
  KELZEBGeoUndoRedoModeGuard mode(true);
  KELPYLOutputCapture trace;
  KELZEBGeoUndoRedoFnb::Activate(_Container);
  const std::vector<unsigned char> before = StreamBytes(_Container);
  const int steps = KELFnbSessionUndo::GetNbUndoSteps();
  ASSERT_EQ(Split(_Square, CellsOf(_Square, 1))->RunSafe(), S_OK);
  EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), steps);
  EXPECT_TRUE(StreamBytes(_Container) == before);
  KELPYLnullCounter soft;
  EXPECT_NE(KELFnbSessionUndo::Undo(), S_OK);
  EXPECT_TRUE(StreamBytes(_Container) == before);
  KELZEBGeoUndoRedoFnb::Deactivate();
  KELFnbSessionUndo::Stop();
}

// Inputs the split refuses: failure, the model and both factories as they
// were.
TEST_F(ZEBGeoMergeSplitTest, RefusedSplitsLeaveTheModelAndTheFactoriesAsTheyWere) {
  KELZEBGeoContainer* other = KELZEBGeoContainer::CreateContainer(nullptr);
  KELZEBBody* foreign = KELZEBGeoUtilities::CreateZEBBody(
      other, KELFixtures::MakeSquare(other->GetImplicitGeoFactory(), 1.0), nullptr, nullptr, nullptr);
  struct Refusal {
    const char* Name;
    std::function<std::unique_ptr<KELZEBGeoMerge>()> Make;
  };
  const Refusal refusals[] = {
      {"cells of another body", [&] { return Split(_Square, CellsOf(_Edge, 1)); }},
      {"some cells of another body, none of its own", [&] {
         KELListPtrKELZEBGeometry cells = CellsOf(_Edge, 0);
         cells.Append(CellsOf(_Edge, 1));
         return Split(_Square, cells);
       }},
      {"no cells", [&] { return Split(_Square, KELListPtrKELZEBGeometry()); }},
      {"null cells only", [&] {
         KELListPtrKELZEBGeometry cells;
         cells.Append(nullptr);
         return Split(_Square, cells);
       }},
      {"no body", [&] { return Split(nullptr, CellsOf(_Square, 2)); }},
      {"a body of another model", [&] { return Split(foreign, CellsOf(foreign, 2)); }},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.Name);
    const State before = Now();
    auto merge = r.Make();
    KELPYLnullCounter soft;
    EXPECT_EQ(merge->RunSafe(), E_FAIL);
    merge.reset();
    EXPECT_TRUE(Now() == before);
  }
  other->Release();
}

}  // namespace
