// The partial modeller body of picked cells and the seam around it: which
// faces of the body border the picked region, along which edges, and the
// side values of those pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELGeoFactory.h"
#include "KELMathPoint.h"
#include "KELModellerFixtures.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELRawCollint.h"
#include "KELTestFactory.h"
#include "KELVertex.h"
#include "KELZEBGeoExtractExt.h"
#include "KELZEBGeoIntUtilities.h"
#include "ListPOfKELCell.h"

namespace {

class PartialBodyTest : public ::testing::Test {
 protected:
  void SetUp() override { _Box = KELFixtures::MakeUnitBox(_Factory.get()); }
  // The box's cell of a dimension whose vertices' mean is at the point.
  KELCell* At(int iDimension, double iX, double iY, double iZ) {
    return KELFixtures::CellAt(_Box, iDimension, {iX, iY, iZ});
  }

  static std::vector<int> Counts(KELBody* iBody) {
    return {iBody->GetNbCells(0), iBody->GetNbCells(1), iBody->GetNbCells(2), iBody->GetNbCells(3)};
  }

  KELFactoryPtr _Factory = KELMakeTestFactory();
  KELBody* _Box = nullptr;
};

// Every face: a body of six faces, nothing left around it.
TEST_F(PartialBodyTest, EveryFaceOfACubeLeavesNoFaceAround) {
  std::vector<KELCell*> faces;
  _Box->GetAllCells(2, faces);
  KELListPtrKELCell picked, left, pairs;
  for (KELCell* f : faces) picked.Append(f);
  KELRawCollint sides;
  KELBody* partial = KELZEBGeoExtractExt::ComputePartialPYLBody(_Box, picked, &left, &pairs, &sides, nullptr, nullptr);
  ASSERT_NE(partial, nullptr);
  ASSERT_NE(partial, _Box);
  EXPECT_EQ(Counts(partial), (std::vector<int>{8, 12, 6, 0}));
  EXPECT_EQ(left.Size(), 0);
  EXPECT_EQ(pairs.Size(), 0);
  EXPECT_EQ(sides.Size(), 0);
}

// The top face: its four edges pair it with the four side faces, which are
// left; each pair has its side.
TEST_F(PartialBodyTest, OneFaceOfACubeHasItsFourNeighboursLeft) {
  KELCell* top = At(2, 0.5, 0.5, 1);
  ASSERT_NE(top, nullptr);
  KELListPtrKELCell picked, left, pairs, taken, takenPairs;
  picked.Append(top);
  KELRawCollint sides;
  KELBody* partial =
      KELZEBGeoExtractExt::ComputePartialPYLBody(_Box, picked, &left, &pairs, &sides, &taken, &takenPairs);
  ASSERT_NE(partial, nullptr);
  EXPECT_EQ(Counts(partial), (std::vector<int>{4, 4, 1, 0}));
  ASSERT_EQ(left.Size(), 4);
  for (KELCell* side : {At(2, 0, 0.5, 0.5), At(2, 1, 0.5, 0.5), At(2, 0.5, 0, 0.5), At(2, 0.5, 1, 0.5)})
    EXPECT_TRUE(left.Locate(side, 1)) << "a side face is left";
  ASSERT_EQ(pairs.Size(), 8);
  for (int p = 1; p <= pairs.Size(); p += 2) {
    EXPECT_EQ(pairs[p]->GetDimension(), 1);
    EXPECT_TRUE(top->IsBoundedBy(pairs[p])) << "the pair's edge is one of the top face's";
    EXPECT_TRUE(pairs[p + 1]->IsBoundedBy(pairs[p])) << "the pair's face meets the region along it";
  }
  // One left face per edge, and the top face taken once: each side is the
  // edge's orientation in its left face, the faces meeting at right angles.
  ASSERT_EQ(sides.Size(), 4);
  for (int s = 1; s <= sides.Size(); ++s) EXPECT_TRUE(sides[s] == 1 || sides[s] == -1) << sides[s];
  EXPECT_EQ(taken.Size(), 1);
  EXPECT_EQ(takenPairs.Size(), 8);
}

// An edge of the picked face is there already; an edge elsewhere is added,
// also when the counts of picked and present edges are equal.
TEST_F(PartialBodyTest, PickedEdgesAreAddedOnlyWhenTheFacesLackThem) {
  KELCell* top = At(2, 0.5, 0.5, 1);
  KELCell* ownEdge = At(1, 0.5, 0, 1);
  KELCell* bottomEdge = At(1, 0.5, 0, 0);
  ASSERT_TRUE(top && ownEdge && bottomEdge);
  struct Case {
    const char* Name;
    std::vector<KELCell*> Edges;
    int EdgesAfter;
    std::string Trace;
  };
  const Case cases[] = {
      {"own edge", {ownEdge}, 4, ""},
      {"an edge elsewhere", {bottomEdge}, 5, " KELZEBGeoExtractExt::ComputePartialPYLBody ajoute 1 autre(s) Edge(s) \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KELListPtrKELCell picked;
    picked.Append(top);
    for (KELCell* e : c.Edges) picked.Append(e);
    KELPYLOutputCapture trace;
    KELBody* partial = KELZEBGeoExtractExt::ComputePartialPYLBody(_Box, picked, nullptr, nullptr, nullptr, nullptr,
                                                                  nullptr);
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->GetNbCells(1), c.EdgesAfter);
    EXPECT_EQ(trace.Text(), c.Trace);
  }
  // Four picked edges, the face's four minus one plus one elsewhere: the
  // edge elsewhere is still added.
  KELListPtrKELCell picked;
  picked.Append(top);
  std::vector<KELCell*> topEdges;
  top->GetBoundaryCells(1, topEdges);
  for (size_t i = 0; i + 1 < topEdges.size(); ++i) picked.Append(topEdges[i]);
  picked.Append(bottomEdge);
  KELPYLOutputCapture quiet;
  KELBody* partial = KELZEBGeoExtractExt::ComputePartialPYLBody(_Box, picked, nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(partial, nullptr);
  EXPECT_EQ(partial->GetNbCells(1), 5);
}

// Only vertices: exported as they are; nothing picked: the body itself; no
// body: a soft assertion and no body.
TEST_F(PartialBodyTest, VerticesAloneNothingAndNoBody) {
  KELListPtrKELCell vertices;
  vertices.Append(At(0, 0, 0, 0));
  vertices.Append(At(0, 1, 1, 1));
  KELPYLOutputCapture trace;
  KELBody* partial = KELZEBGeoExtractExt::ComputePartialPYLBody(_Box, vertices, nullptr, nullptr, nullptr, nullptr,
                                                                nullptr);
  ASSERT_NE(partial, nullptr);
  EXPECT_EQ(Counts(partial), (std::vector<int>{2, 0, 0, 0}));
  EXPECT_EQ(trace.Text(), " KELZEBGeoExtractExt::ComputePartialPYLBody ajoute 2 autre(s) Vertex(ices) \n");
  KELListPtrKELCell none;
  none.Append(nullptr);
  EXPECT_EQ(KELZEBGeoExtractExt::ComputePartialPYLBody(_Box, none, nullptr, nullptr, nullptr, nullptr, nullptr), _Box);
  KELPYLnullCounter asserts;
  EXPECT_EQ(KELZEBGeoExtractExt::ComputePartialPYLBody(nullptr, vertices, nullptr, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(asserts.Count(), 1);
}

}  // namespace
