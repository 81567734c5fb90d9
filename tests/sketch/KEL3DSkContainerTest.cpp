#include "KEL3DSkFixture.h"

namespace {

TEST_F(SketchTest, SquareFaceIsSoundAndCountsItsHolders) {
  Square s = MakeSquare();
  EXPECT_EQ(Check(), "");
  // Top level holds the face alone; every other cell is reached by links.
  int vertices = 0, edges = 0;
  for (int i = 1; i <= _Body->GetVertices().Size(); ++i) vertices += _Body->GetVertices()[i] != nullptr;
  for (int i = 1; i <= _Body->GetEdges().Size(); ++i) edges += _Body->GetEdges()[i] != nullptr;
  EXPECT_EQ(vertices, 0);
  EXPECT_EQ(edges, 0);
  EXPECT_EQ(s.Face->GetUseCount(), 2) << "container and body";
  for (KEL3DSkEdge* e : s.Edges) EXPECT_EQ(e->GetUseCount(), 2) << "container and face";
  for (KEL3DSkVertex* v : s.Vertices) EXPECT_EQ(v->GetUseCount(), 3) << "container and two edges";
  EXPECT_EQ(s.Edges[0]->GetBoundaryVertex(KEL3DSkPositiveSide), s.Vertices[0]);
  EXPECT_EQ(s.Edges[0]->GetBoundaryVertex(KEL3DSkNegativeSide), s.Vertices[1]);
}

}  // namespace
