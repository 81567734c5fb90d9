// Edge and face creation in the sketch: edges between vertices through the
// toolkit, faces on the loops they close, the export of new vertices, and
// the refusals that leave the sketch as it was.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkChecker.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkCreateEdge.h"
#include "KEL3DSkCreateFaces.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkEmptySketchFixture.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkVertex.h"
#include "KELBody.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"

namespace {

class SketchCreateEdgeTest : public EmptySketchTest {
 public:
  KEL3DSkVertex* V(double iX, double iY, double iZ, KEL3DSkBody* iBody = nullptr) {
    KEL3DSkCell* v = KEL3DSkToolkit::CreateVertex(iBody ? iBody : _Body, iX, iY, iZ);
    EXPECT_NE(v, nullptr);
    return static_cast<KEL3DSkVertex*>(v);
  }
  KEL3DSkEdge* E(KEL3DSkVertex* iStart, KEL3DSkVertex* iEnd) {
    KEL3DSkCell* e = KEL3DSkToolkit::CreateEdge(_Body, iStart, iEnd, nullptr);
    EXPECT_EQ(KEL3DSkCheck(_Sketch), "");
    return static_cast<KEL3DSkEdge*>(e);
  }
  // Cells of the body by dimension.
  std::array<int, 3> Counts(KEL3DSkBody* iBody) { return KEL3DSkCellCounts(iBody); }
  // The four corners of the unit square on z = 0, counter-clockwise.
  std::array<KEL3DSkVertex*, 4> Corners() { return {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)}; }
};

struct EdgeCase {
  const char* Name;
  // Builds the sketch and makes the edge under test, which it returns.
  std::function<KEL3DSkEdge*(SketchCreateEdgeTest&)> Make;
  std::array<int, 3> Cells;      // sketch vertices, edges, faces after the edge
  int Faces;                      // faces the last edge closed
  KEL3DSkExportDiagnostic Shown;  // what showing the body answers
};

const EdgeCase KELEdgeCases[] = {
    {"two_free_points", [](SketchCreateEdgeTest& s) {
       return s.E(s.V(0, 0, 0), s.V(2, 0, 0));
     }, {2, 1, 0}, 0, KEL3DSkExported},
    {"two_vertices_of_one_body_closing_a_square", [](SketchCreateEdgeTest& s) {
       auto c = s.Corners();
       for (int i = 0; i < 3; ++i) s.E(c[i], c[i + 1]);
       return s.E(c[3], c[0]);
     }, {4, 4, 1}, 1, KEL3DSkExported},
    // The edge creation splits nothing: the crossing is left to the subdivision, and the
  // export finds the two edges colliding.
    {"crossing_an_existing_edge", [](SketchCreateEdgeTest& s) {
       s.E(s.V(0, 0, 0), s.V(1, 1, 0));
       return s.E(s.V(1, 0, 0), s.V(0, 1, 0));
     }, {4, 2, 0}, 0, KEL3DSkCollisionFound},
    // A skew quadrilateral has no common plane: no face.
    {"closing_a_skew_quadrilateral", [](SketchCreateEdgeTest& s) {
       std::array<KEL3DSkVertex*, 4> c = {s.V(0, 0, 0), s.V(1, 0, 0), s.V(1, 1, 1), s.V(0, 1, 0)};
       for (int i = 0; i < 3; ++i) s.E(c[i], c[i + 1]);
       return s.E(c[3], c[0]);
     }, {4, 4, 0}, 0, KEL3DSkExported},
};

class SketchEdgeCaseTest : public SketchCreateEdgeTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(SketchEdgeCaseTest, EdgeIsMadeBetweenItsVerticesWithTheFacesItCloses) {
  const EdgeCase& c = GetParam();
  KEL3DSkEdge* edge = c.Make(*this);
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(Counts(_Body), c.Cells);
  EXPECT_EQ(KEL3DSkCheck(_Sketch), "");
  // The new edge runs from its start (+1) to its end (-1).
  KEL3DSkVertex* start = edge->GetBoundaryVertex(KEL3DSkPositiveSide);
  KEL3DSkVertex* end = edge->GetBoundaryVertex(KEL3DSkNegativeSide);
  ASSERT_NE(start, nullptr);
  ASSERT_NE(end, nullptr);
  EXPECT_NE(start, end);

  KELListPtrKEL3DSkCell faces;
  KEL3DSkToolkit::GetAllCells(_Body, KEL3DSkFaceDimension, faces);
  EXPECT_EQ(faces.Size(), c.Faces);
  // The vertices are marked for the export that the caller makes.
  EXPECT_EQ(start->GetPYLTopologyToBeExported(), 1);
  EXPECT_EQ(end->GetPYLTopologyToBeExported(), 1);

  // Shown: the new model body holds the sketch's cells, and every sketch cell reads back
  // from the journal as itself (an export creates nothing). A refused export leaves the
  // sketch as it was.
  KELPYLJournalList journal(nullptr);
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  KEL3DSkBody* body = _Body;
  const unsigned char shown = KEL3DSkToolkit::Visualize(body, 0, &journal, 1, 0, 1, &diagnostic);
  EXPECT_EQ(diagnostic, c.Shown);
  EXPECT_EQ(shown != 0, c.Shown == KEL3DSkExported);
  EXPECT_EQ(KEL3DSkCheck(_Sketch), "");
  ASSERT_EQ(body, _Body);
  EXPECT_EQ(Counts(_Body), c.Cells);
  if (!shown) return;
  KELBody* model = KEL3DSkToolkit::GetPYLBody(_Body);
  ASSERT_NE(model, nullptr);
  KELListPtrKEL3DSkCell all;
  for (int d = 0; d < 3; ++d) {
    EXPECT_EQ(model->GetNbCells(d), c.Cells[static_cast<size_t>(d)]) << "dimension " << d;
    KELListPtrKEL3DSkCell cells;
    KEL3DSkToolkit::GetAllCells(_Body, static_cast<KEL3DSkCellDimension>(d), cells);
    all.Append(cells);
  }
  KEL3DSkCreateFaces reader(_Sketch, _Body);
  reader.SetJournalList(&journal);
  EXPECT_EQ(reader.GetNbCreatedCells(), 0);
  KELListPtrKEL3DSkCell images;
  reader.GetNewObjects(all, images);
  reader.SetJournalList(nullptr);
  ASSERT_EQ(images.Size(), all.Size());
  for (int i = 1; i <= all.Size(); ++i) {
    EXPECT_EQ(images[i], all[i]);
    EXPECT_TRUE(model->ContainsCell(KEL3DSkToolkit::GetPYLCell(all[i])));
  }
}

// Free vertices made by the toolkit go to the model as a new model body.
TEST_F(SketchCreateEdgeTest, FreeVerticesExportedToANewModelBody) {
  KEL3DSkVertex* a = V(0, 0, 0);
  KEL3DSkVertex* b = V(2, 1, 0);
  KELPYLJournalList journal(nullptr);
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  KEL3DSkBody* body = _Body;
  const unsigned char shown = KEL3DSkToolkit::Visualize(body, 0, &journal, 1, 0, 0, &diagnostic);
  EXPECT_EQ(diagnostic, KEL3DSkExported);
  ASSERT_TRUE(shown);
  EXPECT_EQ(body, _Body);
  EXPECT_EQ(KEL3DSkCheck(_Sketch), "");
  KELBody* model = KEL3DSkToolkit::GetPYLBody(_Body);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetNbCells(0), 2);
  EXPECT_NE(KELZEBGeoIntUtilities::FindZEBBody(_Geo, model, nullptr), nullptr);
  // The export's journal is nested into the given one.
  ASSERT_EQ(journal.GetNbItems(), 1);
  EXPECT_EQ(journal.GetItem(1)->GetType(), KELPYLJournalNested);
  for (KEL3DSkVertex* v : {a, b}) {
    EXPECT_NE(v->GetPYLCell(), nullptr);
    EXPECT_EQ(KEL3DSkToolkit::GetPYLCell(v), v->GetPYLCell());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SketchEdgeCaseTest, ::testing::ValuesIn(KELEdgeCases),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// The face closed on the square lies on z = 0 and is bounded by the four
// edges in domain 0.
TEST_F(SketchCreateEdgeTest, ClosingEdgeMakesOnePlanarFaceOnTheFourEdges) {
  auto c = Corners();
  std::vector<KEL3DSkEdge*> edges;
  for (int i = 0; i < 3; ++i) edges.push_back(E(c[i], c[i + 1]));
  KEL3DSkCreateEdge op(_Sketch, _Body);
  op.SetStartVertex(c[3]);
  op.SetEndVertex(c[0]);
  op.Run();
  ASSERT_NE(op.GetCreatedEdge(), nullptr);
  edges.push_back(op.GetCreatedEdge());
  ASSERT_EQ(op.GetNbCreatedFaces(), 1);
  EXPECT_EQ(op.GetCreatedFace(0), nullptr);
  EXPECT_EQ(op.GetCreatedFace(2), nullptr);
  KEL3DSkFace* face = op.GetCreatedFace(1);
  KEL3DSkPlane* plane = KEL3DSkToolkit::GetPlane(face);
  ASSERT_NE(plane, nullptr);
  KELMathDirection normal;
  KEL3DSkToolkit::GetNormal(plane, normal);
  EXPECT_NEAR(std::fabs(normal.GetZ()), 1.0, 1e-12);
  EXPECT_NEAR(plane->GetMathPlane()->GetSignedDistance(KELMathPoint(5, -3, 0)), 0.0, 1e-12);
  ASSERT_EQ(face->GetNbBoundaryCells(), 4);
  for (KEL3DSkEdge* e : edges) {
    KEL3DSkSign sign = KEL3DSkUnknownSide;
    int domain = -1;
    EXPECT_TRUE(e->IsBoundaryOf(face, &sign, &domain, 0));
    EXPECT_NE(sign, KEL3DSkUnknownSide);
    EXPECT_EQ(domain, 0);
  }
  // Every edge runs the same way round the face.
  KEL3DSkSign first = KEL3DSkUnknownSide;
  for (KEL3DSkEdge* e : edges) {
    KEL3DSkSign sign = KEL3DSkUnknownSide;
    e->IsBoundaryOf(face, &sign, nullptr, 0);
    if (first == KEL3DSkUnknownSide) first = sign;
    EXPECT_EQ(sign, first);
  }
  KELMathPoint middle(9, 9, 9);
  KEL3DSkToolkit::GetMiddlePoint(face, middle);
  EXPECT_NEAR(middle.DistanceTo(KELMathPoint(0.5, 0.5, 0)), 0.0, 1e-12);
  EXPECT_EQ(KEL3DSkCheck(_Sketch), "");
}

TEST_F(SketchCreateEdgeTest, OperatorLifeSetsAndRestoresTheOperationType) {
  _Sketch->SetZEBGeoOpType(KELZEBGeoOpExtrude);
  {
    KEL3DSkCreateEdge op(_Sketch, _Body);
    EXPECT_EQ(_Sketch->GetZEBGeoOpType(), KELZEBGeoOpCreateEdge);
    EXPECT_EQ(op.GetResult(), _Body);
  }
  EXPECT_EQ(_Sketch->GetZEBGeoOpType(), KELZEBGeoOpExtrude);
}

TEST_F(SketchCreateEdgeTest, SecondRunKeepsTheFirstEdgeAndTheBody) {
  KEL3DSkVertex* a = V(0, 0, 0);
  KEL3DSkVertex* b = V(1, 0, 0);
  KEL3DSkCreateEdge op(_Sketch, _Body);
  op.SetStartVertex(a);
  op.SetEndVertex(b);
  op.Run();
  KEL3DSkEdge* first = op.GetCreatedEdge();
  ASSERT_NE(first, nullptr);
  const auto counts = Counts(_Body);
  KELPYLnullCounter asserts;
  op.Run();
  EXPECT_EQ(asserts.Count(), 1);
  EXPECT_EQ(op.GetCreatedEdge(), first);
  EXPECT_EQ(Counts(_Body), counts);
  EXPECT_EQ(KEL3DSkCheck(_Sketch), "");
}

// Without face creation the closing edge makes no face; its vertices are
// marked for the next export.
TEST_F(SketchCreateEdgeTest, WithoutAutomaticFacesNoFaceAndVerticesMarked) {
  auto c = Corners();
  for (int i = 0; i < 3; ++i) E(c[i], c[i + 1]);
  c[0]->SetPYLTopologyToBeExported(0);
  c[3]->SetPYLTopologyToBeExported(0);
  KEL3DSkCreateEdge op(_Sketch, _Body);
  op.SetStartVertex(c[3]);
  op.SetEndVertex(c[0]);
  op.SetAutomaticFaceCreationMode(0, nullptr);
  op.Run();
  ASSERT_NE(op.GetCreatedEdge(), nullptr);
  EXPECT_EQ(op.GetNbCreatedFaces(), 0);
  EXPECT_EQ(Counts(_Body)[2], 0);
  EXPECT_EQ(c[3]->GetPYLTopologyToBeExported(), 1);
  EXPECT_EQ(c[0]->GetPYLTopologyToBeExported(), 1);
  EXPECT_EQ(KEL3DSkCheck(_Sketch), "");
}

// One vertex at both ends of the operator's edge bounds it with sign 0.
TEST_F(SketchCreateEdgeTest, OneVertexAtBothEndsBoundsTheEdgeWithSignZero) {
  KEL3DSkVertex* a = V(0, 0, 0);
  KEL3DSkCreateEdge op(_Sketch, _Body);
  op.SetStartVertex(a);
  op.SetEndVertex(a);
  KELPYLnullCounter asserts;
  op.Run();
  EXPECT_GE(asserts.Count(), 1);
  ASSERT_NE(op.GetCreatedEdge(), nullptr);
  KEL3DSkSign sign = KEL3DSkPositiveSide;
  EXPECT_TRUE(a->IsBoundaryOf(op.GetCreatedEdge(), &sign, nullptr, 0));
  EXPECT_EQ(sign, KEL3DSkUnknownSide);
}

// Bad ends: the toolkit answers null after a soft assertion and the sketch
// and the model stay as they were.
TEST_F(SketchCreateEdgeTest, BadEndsAreRefusedAndChangeNothing) {
  KEL3DSkVertex* a = V(0, 0, 0);
  KEL3DSkVertex* b = V(1, 0, 0);
  KEL3DSkVertex* twin = V(0, 0, 0);
  KEL3DSkEdge* ab = E(a, b);
  ASSERT_NE(ab, nullptr);
  KEL3DSkBody* other = KEL3DSkToolkit::CreateBody(_Sketch);
  KEL3DSkVertex* elsewhere = V(0, 5, 0, other);
  struct Case {
    const char* Name;
    KEL3DSkBody* Body;
    KEL3DSkCell* Start;
    KEL3DSkCell* End;
  };
  const Case cases[] = {
      {"one vertex at both ends", _Body, a, a},
      {"two vertices at one place", _Body, a, twin},
      {"a vertex of another body", _Body, b, elsewhere},
      {"an edge as end", _Body, ab, b},
      {"null end", _Body, a, nullptr},
      {"null body", nullptr, a, b},
  };
  const auto counts = Counts(_Body);
  const auto otherCounts = Counts(other);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KELPYLnullCounter asserts;
    EXPECT_EQ(KEL3DSkToolkit::CreateEdge(c.Body, c.Start, c.End, nullptr), nullptr);
    EXPECT_GE(asserts.Count(), 1);
    EXPECT_EQ(Counts(_Body), counts);
    EXPECT_EQ(Counts(other), otherCounts);
    EXPECT_EQ(KEL3DSkCheck(_Sketch), "");
  }
}

// Faces on the loops an edge closes, made by the face operator alone.
class SketchCreateFacesTest : public SketchCreateEdgeTest {
 protected:
  // The square [iLow, iHigh]^2 of z = 0 without its last side, counter-clockwise.
  std::vector<KEL3DSkEdge*> OpenSquare(double iLow, double iHigh, std::array<KEL3DSkVertex*, 4>& oCorners) {
    oCorners = {V(iLow, iLow, 0), V(iHigh, iLow, 0), V(iHigh, iHigh, 0), V(iLow, iHigh, 0)};
    std::vector<KEL3DSkEdge*> edges;
    for (int i = 0; i < 3; ++i) edges.push_back(E(oCorners[i], oCorners[i + 1]));
    return edges;
  }
  // The closing side, made without faces.
  KEL3DSkEdge* Close(std::array<KEL3DSkVertex*, 4>& iCorners) {
    KEL3DSkCreateEdge op(_Sketch, _Body);
    op.SetStartVertex(iCorners[3]);
    op.SetEndVertex(iCorners[0]);
    op.SetAutomaticFaceCreationMode(0, nullptr);
    op.Run();
    return op.GetCreatedEdge();
  }
};

TEST_F(SketchCreateFacesTest, EdgeClosingNoLoopMakesNoFace) {
  std::array<KEL3DSkVertex*, 4> c{};
  std::vector<KEL3DSkEdge*> edges = OpenSquare(0, 1, c);
  KEL3DSkCreateFaces op(_Sketch, _Body);
  op.SetEdgeForClosedLoopDetection(edges[1]);
  op.Run();
  EXPECT_EQ(op.GetNbCreatedFaces(), 0);
  EXPECT_EQ(op.GetCreatedFace(1), nullptr);
  EXPECT_EQ(Counts(_Body)[2], 0);
  EXPECT_EQ(KEL3DSkCheck(_Sketch), "");
  // A vertex is no edge: soft assertion, nothing made.
  KEL3DSkCreateFaces wrong(_Sketch, _Body);
  wrong.SetEdgeForClosedLoopDetection(c[0]);
  KELPYLnullCounter asserts;
  wrong.Run();
  EXPECT_EQ(asserts.Count(), 1);
  EXPECT_EQ(wrong.GetNbCreatedFaces(), 0);
}

// A square with a square hole: with all edges used, the outer loop makes
// the face and the inner one, found alone on its plane, becomes its second
// loop (domain 1), run the other way round.
TEST_F(SketchCreateFacesTest, SquareWithHoleMakesOneFaceWithTwoLoops) {
  std::array<KEL3DSkVertex*, 4> outer{}, inner{};
  std::vector<KEL3DSkEdge*> outerEdges = OpenSquare(0, 3, outer);
  outerEdges.push_back(Close(outer));
  std::vector<KEL3DSkEdge*> innerEdges = OpenSquare(1, 2, inner);
  innerEdges.push_back(Close(inner));
  KELListPtrKEL3DSkEdge all;
  for (KEL3DSkEdge* e : outerEdges) all.Append(e);
  for (KEL3DSkEdge* e : innerEdges) all.Append(e);

  KEL3DSkCreateFaces op(_Sketch, _Body);
  op.SetEdgeForClosedLoopDetection(outerEdges[0]);
  op.SetEdgesForPropagationRestriction(all);
  op.SetAllEdges(1);
  EXPECT_EQ(op.QueryUseAllEdges(), 1);
  op.Run();
  ASSERT_EQ(op.GetNbCreatedFaces(), 1);
  KEL3DSkFace* face = op.GetCreatedFace(1);
  EXPECT_EQ(face->GetNbLoops(), 2);
  EXPECT_EQ(face->GetNbBoundaryCells(), 8);
  KEL3DSkSign outerSign = KEL3DSkUnknownSide, innerSign = KEL3DSkUnknownSide;
  for (KEL3DSkEdge* e : outerEdges) {
    int domain = -1;
    EXPECT_TRUE(e->IsBoundaryOf(face, &outerSign, &domain, 0));
    EXPECT_EQ(domain, 0);
  }
  for (KEL3DSkEdge* e : innerEdges) {
    int domain = -1;
    EXPECT_TRUE(e->IsBoundaryOf(face, &innerSign, &domain, 0));
    EXPECT_EQ(domain, 1);
  }
  // Both squares run counter-clockwise: the hole is bounded the other way.
  EXPECT_EQ(outerSign, -innerSign);
  EXPECT_EQ(KEL3DSkCheck(_Sketch), "");
}

}  // namespace
