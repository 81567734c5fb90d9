/*
 * Runs the cell navigator on the faces, edges and vertices of a unit box and checks which
 * neighbouring cells it returns. The fixture builds the box and its model body and maps raw cells
 * to the geometries the navigator works with. A test gives the navigator start cells and options,
 * calls Run, and only then reads the result, its depths or its index list. Results are mostly
 * judged by counts per dimension, since a box has 8 vertices, 12 edges and 6 faces. Tests delete
 * their navigator before the fixture releases the container.
 */
#include <gtest/gtest.h>

#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELModellerFixtures.h"
#include "KELPYLOutput.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCellNavigator.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBSysUtilities.h"

namespace {
enum class Mode { Plain, Natural, Boolean };

// Results counted by dimension: vertices, edges, faces.
typedef std::vector<int> Counts;

class CellNavigatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    ASSERT_NE(_Container, nullptr);
    _Box = KELFixtures::MakeUnitBox(_Container->GetGeoFactory());
    _Body = KELZEBGeoUtilities::CreateZEBBody(_Container, _Box, nullptr, nullptr, nullptr);
    ASSERT_NE(_Body, nullptr);
    // Cells are stored by dimension, 0 for vertices to 2 for faces, so _Cells[2][0] is the face
    // most tests start from. The volume is left out.
    for (int d = 0; d < 3; ++d) _Box->GetAllCells(d, _Cells[d]);
  }
  void TearDown() override { _Container->Release(); }

  KELZEBGeometry* Geo(KELCell* iCell) { return _Body->FindGeometry(iCell); }
  KELZEBGeometry* Geo(int iDimension, int iPos) { return Geo(_Cells[iDimension][iPos]); }
  // A face that shares an edge with the first face, and that edge.
  KELCell* Neighbour(KELCell*& oEdge) {
    // oEdge is set before the search, so it is valid even when null is returned. On a box an edge
    // bounds two faces, and the loop returns the one that is not the first face. The dimension
    // test skips other cells that the edge bounds.
    std::vector<KELCell*> edges, bound;
    _Cells[2][0]->GetBoundaryCells(1, edges);
    oEdge = edges[0];
    _Box->GetBoundCells(oEdge, bound);
    for (KELCell* face : bound)
      if (face->GetDimension() == 2 && face != _Cells[2][0]) return face;
    return nullptr;
  }
  static Counts CountOf(const KELListPtrKELZEBGeometry& iResult) {
    // Three slots cover dimensions 0 to 2, so the result may hold only vertices, edges and faces.
    // The list itself counts from 1.
    Counts counts(3, 0);
    for (int i = 1; i <= iResult.Size(); ++i) ++counts[iResult[i]->GetPYLCell()->GetDimension()];
    return counts;
  }

  // As a fixture member the guard exists before SetUp runs and outlives TearDown, so the container
  // is created and released under it.
  KELZEBGeoSessionScaleGuard _Scale;
  KELZEBGeoContainer* _Container = nullptr;
  KELBody* _Box = nullptr;
  KELZEBBody* _Body = nullptr;
  std::vector<KELCell*> _Cells[3];
};

struct Case {
  const char* Name;
  int Start;  // dimension of the start cell
  Mode How;
  // -1 accepts any dimension. With Lower set, cells of a smaller dimension count too: edges from a
  // face give 4 edges, and with Lower the 4 vertices as well.
  int Dimension;
  bool Lower;
  int Depth;  // 0: no limit
  // Second argument of SetDepth. In Plain mode from a face, depth 3 gives nothing when it is
  // false, and the 4 vertices and 4 edges when it is true. The natural case of depth 2 returns
  // both rings with it false.
  bool Flag;
  Counts Expected;
};

// Plain mode follows boundary relations, so a face has no face as neighbour, while an edge has 2
// vertices and 2 faces. The natural edge case gives 4 edges because 3 edges meet at each end, less
// the start edge. The closure from a vertex is everything but the start: 7 + 12 + 6 = 25 cells.
// With the dimension fixed at 2, the unlimited run from an edge stops at its 2 faces.
const Case KELCases[] = {
    {"face any", 2, Mode::Plain, -1, false, 1, false, {4, 4, 0}},
    {"face vertices", 2, Mode::Plain, 0, false, 1, false, {4, 0, 0}},
    {"face edges", 2, Mode::Plain, 1, false, 1, false, {0, 4, 0}},
    {"face edges and lower", 2, Mode::Plain, 1, true, 1, false, {4, 4, 0}},
    {"face faces", 2, Mode::Plain, 2, false, 1, false, {0, 0, 0}},
    {"edge any", 1, Mode::Plain, -1, false, 1, false, {2, 0, 2}},
    {"edge vertices", 1, Mode::Plain, 0, false, 1, false, {2, 0, 0}},
    {"edge edges", 1, Mode::Plain, 1, false, 1, false, {0, 0, 0}},
    {"edge edges and lower", 1, Mode::Plain, 1, true, 1, false, {2, 0, 0}},
    {"edge faces", 1, Mode::Plain, 2, false, 1, false, {0, 0, 2}},
    {"vertex any", 0, Mode::Plain, -1, false, 1, false, {0, 3, 3}},
    {"vertex vertices", 0, Mode::Plain, 0, false, 1, false, {0, 0, 0}},
    {"vertex edges", 0, Mode::Plain, 1, false, 1, false, {0, 3, 0}},
    {"vertex faces", 0, Mode::Plain, 2, false, 1, false, {0, 0, 3}},
    {"vertex faces and lower", 0, Mode::Plain, 2, true, 1, false, {0, 3, 3}},
    {"depth 3 without flag", 2, Mode::Plain, -1, false, 3, false, {0, 0, 0}},
    {"depth 3 with flag", 2, Mode::Plain, -1, false, 3, true, {4, 4, 0}},
    {"closure from a vertex", 0, Mode::Plain, -1, false, 0, false, {7, 12, 6}},
    {"closure of faces from an edge", 1, Mode::Plain, 2, false, 0, false, {0, 0, 2}},
    {"natural edge, lower, depth 1", 1, Mode::Natural, 1, true, 1, false, {2, 4, 0}},
    {"natural face, depth 2", 2, Mode::Natural, -1, false, 2, false, {8, 12, 5}},
    {"natural face, no limit", 2, Mode::Natural, -1, false, 0, false, {8, 12, 5}},
    {"boolean single face", 2, Mode::Boolean, -1, false, 1, false, {4, 4, 0}},
};

TEST_F(CellNavigatorTest, ResultsByModeAndDepthOnTheBox) {
  for (const Case& c : KELCases) {
    // Reverse links may change how neighbours are found but not which ones, so both passes share
    // the same expected counts.
    for (bool reverseLinks : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (reverseLinks ? " with reverse links" : ""));
      KELZEBGeoCellNavigator* navigator = KELZEBGeoCellNavigator::Create(_Container);
      KELListPtrKELZEBGeometry start;
      KELZEBGeometry* startGeometry = Geo(c.Start, 0);
      start.Append(startGeometry);
      navigator->SetCells(start);
      navigator->SetDimension(c.Dimension);
      navigator->SetAcceptLowerDimensions(c.Lower);
      if (c.Depth) navigator->SetDepth(c.Depth, c.Flag);
      else navigator->SetNoDepthLimit();
      if (c.How == Mode::Natural) navigator->SetNaturalNeighbourMode();
      navigator->SetBooleanMode(c.How == Mode::Boolean);
      if (reverseLinks) navigator->SetReverseLinkActivation();
      EXPECT_EQ(navigator->Run(), S_OK);
      // Boolean mode has already switched the links off when Run returns, so only the other modes
      // still show a non-zero counter here.
      if (reverseLinks && c.How != Mode::Boolean) {
        EXPECT_NE(_Body->GetReverseLinkCounter(), 0);
      }
      KELListPtrKELZEBGeometry result;
      navigator->GetResult(result);
      EXPECT_EQ(CountOf(result), c.Expected);
      EXPECT_EQ(result.Locate(startGeometry, 1), 0) << "start cells are never results";
      // The check works on a copy, because RemoveDuplicates would alter the list.
      KELListPtrKELZEBGeometry unique(result);
      EXPECT_EQ(unique.RemoveDuplicates(nullptr), 0);
      // Deletion has to come before the last check: it is what brings the body's reverse link
      // counter back to 0.
      delete navigator;
      EXPECT_EQ(_Body->GetReverseLinkCounter(), 0) << "the navigator undoes its own activation";
    }
  }
}

TEST_F(CellNavigatorTest, NaturalNeighboursReportTheirLevels) {
  KELZEBGeoCellNavigator* navigator = KELZEBGeoCellNavigator::Create(_Container);
  KELListPtrKELZEBGeometry start, result;
  start.Append(Geo(2, 0));
  navigator->SetCells(start);
  navigator->SetNaturalNeighbourMode();
  navigator->SetDepth(2, 0);
  navigator->Run();
  navigator->GetResult(result);
  KELRawCollint depths;
  navigator->GetDepthResult(depths);
  // The two lists run in parallel, so depths[i] is the ring of result[i].
  ASSERT_EQ(depths.Size(), result.Size());
  // Ring 1: the face's 4 edges and 4 vertices bring the 4 side faces and
  // the 4 vertical edges; ring 2: the opposite face with its edges and
  // vertices.
  int ones = 0;
  for (int i = 1; i <= depths.Size(); ++i) {
    if (depths[i] == 1) ++ones;
    if (i > 1) {
      EXPECT_LE(depths[i - 1], depths[i]);
    }
  }
  // Ring 1 is 4 edges + 4 vertices + 4 side faces + 4 vertical edges = 16. Ring 2 is 1 face + 4
  // edges + 4 vertices = 9. Together they make 25, the box's 26 cells less the start face.
  EXPECT_EQ(ones, 16);
  EXPECT_EQ(depths.Size() - ones, 9);
  // Levels list faces, then edges, then vertices.
  EXPECT_EQ(result[1]->GetPYLCell()->GetDimension(), 2);
  // Depths do not decrease, so ring 1 fills positions 1 to 16: faces 1 to 4, edges 5 to 12,
  // vertices 13 to 16. Position 16 is its last vertex.
  EXPECT_EQ(result[16]->GetPYLCell()->GetDimension(), 0);
  delete navigator;
}

TEST_F(CellNavigatorTest, BooleanModeKeepsWhatEveryStartCellNeighbours) {
  KELCell* edge = nullptr;
  KELCell* other = Neighbour(edge);
  ASSERT_NE(other, nullptr);
  KELZEBGeoCellNavigator* navigator = KELZEBGeoCellNavigator::Create(_Container);
  KELListPtrKELZEBGeometry start, result;
  start.Append(Geo(_Cells[2][0]));
  start.Append(Geo(other));
  navigator->SetCells(start);
  navigator->SetBooleanMode(1);
  navigator->SetReverseLinkActivation();
  navigator->Run();
  EXPECT_EQ(_Body->GetReverseLinkCounter(), 0) << "boolean mode switches the links off again";
  navigator->GetResult(result);
  // Either face alone would give 4 vertices and 4 edges. Two adjacent faces have only their shared
  // edge and its 2 ends in common.
  EXPECT_EQ(CountOf(result), (Counts{2, 1, 0}));
  EXPECT_NE(result.Locate(Geo(edge), 1), 0);
  delete navigator;
}

TEST_F(CellNavigatorTest, AllowedCellsAndIndexLists) {
  std::vector<KELCell*> edges, vertices;
  _Cells[2][0]->GetBoundaryCells(1, edges);
  _Cells[2][0]->GetBoundaryCells(0, vertices);
  KELZEBGeometry* far = nullptr;
  // Without a break the loop keeps the last edge that does not bound the face; whichever it is,
  // the start face does not reach it.
  for (KELCell* e : _Cells[1])
    if (!_Cells[2][0]->IsBoundedBy(e)) far = Geo(e);
  ASSERT_NE(far, nullptr);

  KELListPtrKELZEBGeometry allowed, start, result;
  // The null entry takes position 1 on purpose. It is skipped as a cell but still counts in the
  // numbering, so the results sit at positions 2 and 4. Position 3 holds the edge out of reach.
  allowed.Append(nullptr);
  allowed.Append(Geo(edges[1]));
  allowed.Append(far);
  allowed.Append(Geo(vertices[2]));
  KELZEBGeoCellNavigator* navigator = KELZEBGeoCellNavigator::Create(_Container);
  start.Append(Geo(_Cells[2][0]));
  navigator->SetCells(start);
  navigator->SetAllowedCellsForPropagation(allowed);
  navigator->Run();
  navigator->GetResult(result);
  ASSERT_EQ(result.Size(), 2);
  EXPECT_EQ(result[1], allowed[2]);
  EXPECT_EQ(result[2], allowed[4]);
  KELRawCollint indexes;
  navigator->GetResultIndexList(indexes);
  ASSERT_EQ(indexes.Size(), 2);
  EXPECT_EQ(indexes[1], 2) << "positions in the list as given";
  EXPECT_EQ(indexes[2], 4);
  // A second run starts from the same cells and reaches the same ones.
  navigator->Run();
  navigator->GetResult(result);
  ASSERT_EQ(result.Size(), 2);
  EXPECT_EQ(result[1], allowed[2]);
  EXPECT_EQ(result[2], allowed[4]);

  // Starting from an allowed position: the face at position 1 of a new list.
  allowed[1] = Geo(_Cells[2][0]);
  KELRawCollint starts;
  starts.Append(1);
  navigator->SetAllowedCellsForPropagation(allowed);
  navigator->SetCellIndexList(starts);
  navigator->Run();
  navigator->GetResult(result);
  EXPECT_EQ(result.Size(), 2);
  EXPECT_EQ(result.Locate(allowed[1], 1), 0);
  navigator->Run();
  navigator->GetResult(result);
  EXPECT_EQ(result.Size(), 2) << "again from the face at position 1";
  EXPECT_EQ(result.Locate(allowed[1], 1), 0);

  // SetCells with an empty list keeps the start geometries; an allowed list
  // holding only the start cell leaves nothing to reach.
  KELListPtrKELZEBGeometry none, onlyStart;
  onlyStart.Append(Geo(_Cells[2][0]));
  navigator->SetCells(onlyStart);
  navigator->SetCells(none);
  // An empty allowed list lifts the restriction: all 4 edges and 4 vertices of the face come back,
  // which makes 8.
  navigator->SetAllowedCellsForPropagation(none);
  navigator->Run();
  navigator->GetResult(result);
  EXPECT_EQ(result.Size(), 8);
  navigator->SetAllowedCellsForPropagation(onlyStart);
  KELRawCollint first;
  first.Append(1);
  navigator->SetCellIndexList(first);
  navigator->Run();
  navigator->GetResult(result);
  EXPECT_EQ(result.Size(), 0);
  delete navigator;
}

TEST_F(CellNavigatorTest, StartCellsOnTwoBodiesGiveNothing) {
  KELBody* second = KELFixtures::MakeUnitBox(_Container->GetGeoFactory());
  KELZEBBody* other = KELZEBGeoUtilities::CreateZEBBody(_Container, second, nullptr, nullptr, nullptr);
  std::vector<KELCell*> faces;
  second->GetAllCells(2, faces);
  KELListPtrKELZEBGeometry start, result;
  // The null start is tolerated. The two faces would have 8 neighbours apiece, so the empty result
  // comes from their lying on different bodies.
  start.Append(nullptr);
  start.Append(Geo(2, 0));
  start.Append(other->FindGeometry(faces[0]));
  KELZEBGeoCellNavigator* navigator = KELZEBGeoCellNavigator::Create(_Container);
  navigator->SetCells(start);
  navigator->Run();
  navigator->GetResult(result);
  EXPECT_EQ(result.Size(), 0);
  delete navigator;
}

TEST_F(CellNavigatorTest, TraceSwitchWritesTheAllowedCells) {
  // The guard holds the switch on for this test's scope, and the capture is in place before the
  // navigator is created, so no trace text is missed.
  KELZEBSysSwitchGuard trace(KELZEBSwitch::DebugCellNavigator, 1);
  KELPYLOutputCapture out;
  KELListPtrKELZEBGeometry allowed, result;
  allowed.Append(Geo(2, 0));
  allowed.Append(Geo(1, 0));
  KELRawCollint starts;
  starts.Append(1);
  KELZEBGeoCellNavigator* navigator = KELZEBGeoCellNavigator::Create(_Container);
  navigator->SetAllowedCellsForPropagation(allowed);
  navigator->SetCellIndexList(starts);
  navigator->Run();
  KELRawCollint indexes;
  navigator->GetResultIndexList(indexes);
  // The single start is position 1 of the allowed list. The match includes the leading space, so a
  // change in the trace format fails here.
  EXPECT_NE(out.Text().find(" Main Cell for propagation [1]= 1"), std::string::npos);
  delete navigator;
}
}  // namespace
