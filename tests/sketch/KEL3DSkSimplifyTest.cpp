// Simplification of sketch cells through the toolkit: an edge between
// coplanar faces, a vertex between collinear edges, a lying cell merged into
// the cell it lies in, the partners, the role-swap and protected lists, the
// order of dimensions, and the refusals that leave the sketch as it was.
#include <string>
#include <tuple>
#include <vector>

#include "KEL3DSkFixture.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkSimplify.h"
#include "KELBody.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELPoint.h"
#include "KELModellerFixtures.h"
#include "KELPYLOutput.h"
#include "KELVertex.h"
#include "KELZEBSysUtilities.h"

namespace {

using Link = KEL3DSkLink;
std::vector<Link> Links(KEL3DSkCell* iCell) { return KEL3DSkLinks(iCell); }

int CountCells(KEL3DSkBody* iBody, KEL3DSkCellDimension iDimension) {
  KELListPtrKEL3DSkCell cells;
  iBody->GetAllCells(iDimension, cells);
  return cells.Size();
}

std::vector<int> Counts(KEL3DSkBody* iBody) {
  return {CountCells(iBody, KEL3DSkVertexDimension), CountCells(iBody, KEL3DSkEdgeDimension),
          CountCells(iBody, KEL3DSkFaceDimension)};
}

// Two unit squares of z = 0 built by hand, sharing the edge bc = (1,0)-(1,1)
// (+1 in the left square, -1 in the right one).
class SimplifyTest : public SketchTest {
 protected:
  struct Strip {
    KEL3DSkVertex *A, *B, *C, *D, *E, *F;
    KEL3DSkEdge *AB, *BC, *CD, *DA, *BE, *EF, *FC;
    KEL3DSkFace *Left, *Right;
  };
  KEL3DSkFace* Face(const std::vector<Link>& iLinks) {
    KEL3DSkFace* face = _Body->CreateFace(nullptr);
    face->SwitchSurface(1, Plane(KELMathPoint(0, 0, 0), {0, 0, 1}));
    for (auto [cell, sign, domain] : iLinks) face->AddBoundaryCell(cell, static_cast<KEL3DSkSign>(sign), domain);
    return face;
  }
  // The domains of the links of each face.
  Strip MakeStrip(int iLeftDomain = 0, int iRightDomain = 0) {
    Strip s{};
    s.A = Vertex(0, 0, 0), s.B = Vertex(1, 0, 0), s.C = Vertex(1, 1, 0), s.D = Vertex(0, 1, 0);
    s.E = Vertex(2, 0, 0), s.F = Vertex(2, 1, 0);
    s.AB = Edge(s.A, s.B), s.BC = Edge(s.B, s.C), s.CD = Edge(s.C, s.D), s.DA = Edge(s.D, s.A);
    s.BE = Edge(s.B, s.E), s.EF = Edge(s.E, s.F), s.FC = Edge(s.F, s.C);
    s.Left = Face({{s.AB, 1, iLeftDomain}, {s.BC, 1, iLeftDomain}, {s.CD, 1, iLeftDomain}, {s.DA, 1, iLeftDomain}});
    s.Right = Face({{s.BE, 1, iRightDomain}, {s.EF, 1, iRightDomain}, {s.FC, 1, iRightDomain},
                    {s.BC, -1, iRightDomain}});
    return s;
  }
  // Whether the face still bounds the body (is listed at top level).
  bool Listed(KEL3DSkFace* iFace) { return _Body->GetFaces().Locate(iFace, 1) != 0; }
};

// The shared edge goes, the face first listed absorbs the other (or the
// other one when the first is a role-swap cell); the edge's ends are marked
// for export and it bounds nothing any more.
TEST_F(SimplifyTest, EdgeBetweenCoplanarFacesMergesThem) {
  struct Case {
    const char* Name;
    bool SwapLeft;  // the left face listed as role-swap cell
    bool LeftSurvives;
  };
  const Case cases[] = {{"first absorbs", false, true}, {"role swap", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    Strip s = MakeStrip();
    s.B->SetPYLTopologyToBeExported(0);
    s.C->SetPYLTopologyToBeExported(0);
    KELListPtrKEL3DSkCell swap;
    if (c.SwapLeft) swap.Append(s.Left);
    KELPYLnullCounter asserts;
    EXPECT_EQ(KEL3DSkToolkit::Simplify(_Body, s.BC, nullptr, nullptr, &swap, nullptr, 1), 1);
    EXPECT_EQ(asserts.Count(), 0);
    KEL3DSkFace* survivor = c.LeftSurvives ? s.Left : s.Right;
    KEL3DSkFace* absorbed = c.LeftSurvives ? s.Right : s.Left;
    EXPECT_TRUE(Listed(survivor));
    EXPECT_FALSE(Listed(absorbed));
    EXPECT_EQ(absorbed->GetNbBoundaryCells(), 0);
    EXPECT_EQ(survivor->GetNbBoundaryCells(), 6);
    EXPECT_FALSE(s.BC->IsBoundaryOf(survivor, nullptr, nullptr, 0));
    EXPECT_EQ(s.BC->GetNbBoundCells(), 0);
    EXPECT_EQ(s.BC->GetNbBoundaryCells(), 0);
    EXPECT_EQ(s.B->GetPYLTopologyToBeExported(), 1);
    EXPECT_EQ(s.C->GetPYLTopologyToBeExported(), 1);
    EXPECT_NEAR(std::fabs(survivor->ComputeSignedSurfaceArea()), 2.0, 1e-9);
    EXPECT_EQ(Counts(_Body), (std::vector<int>{6, 6, 1}));
    EXPECT_EQ(Check(), "");
  }
}

// The face that holds the edge in an inner loop (domain 1) absorbs the
// other, whichever of the two is met first.
TEST_F(SimplifyTest, FaceLinkedThroughAnInnerLoopAbsorbsTheOther) {
  for (bool leftInner : {false, true}) {
    SCOPED_TRACE(leftInner ? "left inner" : "right inner");
    TearDown();
    SetUp();
    Strip s = leftInner ? MakeStrip(1, 0) : MakeStrip(0, 1);
    KEL3DSkFace* survivor = leftInner ? s.Left : s.Right;
    KEL3DSkFace* absorbed = leftInner ? s.Right : s.Left;
    EXPECT_EQ(KEL3DSkToolkit::Simplify(_Body, s.BC, nullptr, nullptr, nullptr, nullptr, 1), 1);
    EXPECT_TRUE(Listed(survivor));
    EXPECT_FALSE(Listed(absorbed));
    EXPECT_EQ(absorbed->GetNbBoundaryCells(), 0);
    EXPECT_EQ(survivor->GetNbBoundaryCells(), 6);
    EXPECT_EQ(Check(), "");
  }
}

// Refusals: the answer is false and every link stays as it was.
TEST_F(SimplifyTest, RefusalsLeaveTheSketchAsItWas) {
  // Faces of a few edges, each showing one thing: their loops stay open.
  _OpenLoops = true;
  struct Case {
    const char* Name;
    int Domain;  // of the links of both faces
    bool ProtectLeft, ProtectRight, EraseRight, Tilted, Lone;
  };
  const Case cases[] = {
      {"left protected", 0, true, false, false, false, false},
      {"right protected", 0, false, true, false, false, false},
      {"both links of inner loops", 1, false, false, false, false, false},
      {"partner being erased", 0, false, false, true, false, false},
      {"faces on two planes", 0, false, false, false, true, false},
      {"edge bounding one face", 0, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    Strip s = MakeStrip(c.Domain, c.Domain);
    if (c.Tilted) s.Right->SwitchSurface(1, Plane(KELMathPoint(0, 0, 0), {0, 1, 1}));
    if (c.EraseRight) s.Right->SetEraseMode(true);
    if (c.Lone) s.Right->RemoveBoundaryCell(s.BC);
    KELListPtrKEL3DSkCell protect;
    if (c.ProtectLeft) protect.Append(s.Left);
    if (c.ProtectRight) protect.Append(s.Right);
    const std::vector<Link> left = Links(s.Left), right = Links(s.Right);
    const std::vector<int> counts = Counts(_Body);
    KELPYLnullCounter asserts;
    EXPECT_EQ(KEL3DSkToolkit::Simplify(_Body, s.BC, nullptr, nullptr, nullptr, &protect, 0), 0);
    EXPECT_EQ(asserts.Count(), 0);
    EXPECT_EQ(Links(s.Left), left);
    EXPECT_EQ(Links(s.Right), right);
    EXPECT_EQ(Counts(_Body), counts);
    EXPECT_EQ(Check(), "");
  }
  // No body, no cell: a soft assertion each.
  KELPYLnullCounter asserts;
  EXPECT_EQ(KEL3DSkToolkit::Simplify(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(KEL3DSkToolkit::Simplify(_Body, nullptr, nullptr, nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(asserts.Count(), 2);
}

// A dangling edge from a corner of the square to its middle, lying in it
// (sign 0): it merges into the face, and its vertex not yet below the face
// joins the face's boundary with sign 0.
TEST_F(SimplifyTest, LyingEdgeMergesIntoItsFace) {
  Square s = MakeSquare();
  KEL3DSkVertex* middle = Vertex(0.5, 0.5, 0);
  KEL3DSkEdge* dangling = Edge(s.Vertices[2], middle);
  s.Face->AddBoundaryCell(dangling, KEL3DSkUnknownSide, 0);
  const int faceUses = s.Face->GetUseCount();
  EXPECT_EQ(KEL3DSkToolkit::Simplify(_Body, dangling, nullptr, nullptr, nullptr, nullptr, 1), 1);
  std::vector<Link> expected;
  for (KEL3DSkEdge* e : s.Edges) expected.emplace_back(e, 1, 0);
  expected.emplace_back(middle, KEL3DSkUnknownSide, 0);
  EXPECT_EQ(Links(s.Face), expected);
  EXPECT_EQ(dangling->GetNbBoundaryCells(), 0);
  EXPECT_EQ(dangling->GetNbBoundCells(), 0);
  EXPECT_EQ(s.Face->GetUseCount(), faceUses);
  EXPECT_EQ(Check(), "");
}

// Every refused input cell is reported once, however often it is listed.
TEST_F(SimplifyTest, FailedCellsAreCountedOnce) {
  Strip s = MakeStrip();
  KEL3DSkSimplify simplify(_Sketch, _Body);
  simplify.AddCellToSimplify(s.AB, nullptr, nullptr);
  simplify.AddCellToSimplify(s.AB, nullptr, nullptr);
  simplify.AddCellToSimplify(s.EF, nullptr, nullptr);
  simplify.AddCellToSimplify(nullptr, s.Left, s.Right);
  simplify.Run();
  EXPECT_EQ(simplify.GetNbFailedCells(), 2);
  EXPECT_EQ(Check(), "");
}

TEST_F(SimplifyTest, EachStepIsTracedUnderTheDebugSwitch) {
  Strip s = MakeStrip();
  KELZEBSysSwitchGuard debug(KELZEBSwitch::Debug, 1);
  KELPYLOutputCapture capture;
  ASSERT_EQ(KEL3DSkToolkit::Simplify(_Body, s.BC, nullptr, nullptr, nullptr, nullptr, 1), 1);
  ASSERT_EQ(KEL3DSkToolkit::Simplify(_Body, s.AB, nullptr, nullptr, nullptr, nullptr, 1), 0);
  auto tag = [](KEL3DSkObject* o) { return std::string(o->IsA()) + " Tag= " + std::to_string(o->GetTag()); };
  const std::string text = capture.Text();
  for (const std::string& line :
       std::vector<std::string>{" KEL3DSkSimplify::Run Dimension level 1\n",
        "  Cell to simplify " + tag(s.BC) + " CellDim= 1 NbBoundCells= 2\n",
        " KEL3DSkSimplify::Run  BoundCellList [2] " + tag(s.Right) + " BoundSideList = -1\n",
        " KEL3DSkSimplify::Run  BoundaryCell [1] " + tag(s.B) + "\n",
        " KEL3DSkSimplify::Run Absorb by " + tag(s.Left) + " de " + tag(s.Right) + "\n",
        " KEL3DSkSimplify::Run Simplify KO for  " + tag(s.AB) + "\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

// ---- on imported modeller bodies (edges with modeller lines) ----

// (0,0,0) - (1,0,0) - (2,0,0) by two lines, and a third line from the
// middle vertex to (1,1,0).
KELBody* MakeStraightWireWithBranch(KELGeoFactory* iFactory) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  const double xy[4][2] = {{0, 0}, {1, 0}, {2, 0}, {1, 1}};
  KELVertex* v[4];
  for (int i = 0; i < 4; ++i) v[i] = body->CreateVertex(iFactory->CreatePoint(xy[i][0], xy[i][1], 0));
  KELDomain* wire = body->CreateDomain(1, 3, 3);
  for (auto [a, b] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{1, 3}}) {
    KELEdge* edge = body->CreateEdge();
    const KELMathPoint pa(xy[a][0], xy[a][1], 0), pb(xy[b][0], xy[b][1], 0);
    edge->SetGeometry(iFactory->CreateLine(pa, pb), 1);
    edge->AddVertex(v[a], 1, 0.0);
    edge->AddVertex(v[b], -1, pa.DistanceTo(pb));
    wire->AddCell(edge, 1);
  }
  body->AddDomain(wire, 3);
  body->Completed(true, "", 0);
  return body;
}

class SimplifyImportTest : public SketchImportTest {
 protected:
  // The sketch edge of the body between two points, null when none.
  static KEL3DSkEdge* EdgeBetween(KEL3DSkBody* iBody, const KELMathPoint& iA, const KELMathPoint& iB) {
    KELListPtrKEL3DSkCell edges;
    iBody->GetAllCells(KEL3DSkEdgeDimension, edges);
    for (int i = 1; i <= edges.Size(); ++i) {
      auto* e = static_cast<KEL3DSkEdge*>(edges[i]);
      KELMathPoint p, q;
      e->GetBoundaryVertex(KEL3DSkPositiveSide)->EvaluateGeometry(p);
      e->GetBoundaryVertex(KEL3DSkNegativeSide)->EvaluateGeometry(q);
      if ((p.DistanceTo(iA) < 1e-9 && q.DistanceTo(iB) < 1e-9) || (p.DistanceTo(iB) < 1e-9 && q.DistanceTo(iA) < 1e-9))
        return e;
    }
    return nullptr;
  }
};

// The rectangle split at x = 1: the middle edge goes; unless only that cell
// is asked, its two ends then go too, each between two collinear edges.
TEST_F(SimplifyImportTest, MiddleEdgeOfASplitRectangleAndThenItsEnds) {
  struct Case {
    const char* Name;
    unsigned char CellOnly;
    std::vector<int> Counts;  // vertices, edges, faces afterwards
  };
  const Case cases[] = {{"with its ends", 0, {4, 4, 1}}, {"cell only", 1, {6, 6, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    KEL3DSkBody* body = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakeSplitSquare(f); });
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(Counts(body), (std::vector<int>{6, 7, 2}));
    KEL3DSkEdge* middle = EdgeBetween(body, KELMathPoint(1, 0, 0), KELMathPoint(1, 1, 0));
    ASSERT_NE(middle, nullptr);
    KELPYLnullCounter asserts;
    EXPECT_EQ(KEL3DSkToolkit::Simplify(body, middle, nullptr, nullptr, nullptr, nullptr, c.CellOnly), 1);
    EXPECT_EQ(asserts.Count(), 0);
    EXPECT_EQ(Counts(body), c.Counts);
    KELListPtrKEL3DSkCell faces;
    body->GetAllCells(KEL3DSkFaceDimension, faces);
    ASSERT_EQ(faces.Size(), 1);
    EXPECT_NEAR(std::fabs(static_cast<KEL3DSkFace*>(faces[1])->ComputeSignedSurfaceArea()), 2.0, 1e-9);
    if (!c.CellOnly) {
      EXPECT_NE(EdgeBetween(body, KELMathPoint(0, 0, 0), KELMathPoint(2, 0, 0)), nullptr);
      EXPECT_NE(EdgeBetween(body, KELMathPoint(0, 1, 0), KELMathPoint(2, 1, 0)), nullptr);
    }
    EXPECT_EQ(Check(), "");
  }
}

// A refused edge never hands its ends on: protecting one face keeps all.
TEST_F(SimplifyImportTest, RefusedEdgeLeavesItsEndsAlone) {
  KEL3DSkBody* body = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakeSplitSquare(f); });
  ASSERT_NE(body, nullptr);
  KEL3DSkEdge* middle = EdgeBetween(body, KELMathPoint(1, 0, 0), KELMathPoint(1, 1, 0));
  ASSERT_NE(middle, nullptr);
  KELListPtrKEL3DSkCell faces;
  body->GetAllCells(KEL3DSkFaceDimension, faces);
  KELListPtrKEL3DSkCell protect;
  protect.Append(faces[2]);
  EXPECT_EQ(KEL3DSkToolkit::Simplify(body, middle, nullptr, nullptr, nullptr, &protect, 0), 0);
  EXPECT_EQ(Counts(body), (std::vector<int>{6, 7, 2}));
  EXPECT_EQ(Check(), "");
}

// The middle vertex of the wire meets three edges: alone it stays; with the
// two collinear lines as partners they merge into one line from (0,0,0) to
// (2,0,0); with a line and the branch as partners it is refused; with a
// partner it does not meet, a soft assertion and all three edges count.
TEST_F(SimplifyImportTest, VertexBetweenCollinearEdgesWithItsPartners) {
  struct Case {
    const char* Name;
    int Partner1, Partner2;  // 0 none, 1 left line, 2 right line, 3 branch, 4 foreign
    unsigned char Result;
    int Asserts;
    int EdgesAfter;
  };
  const Case cases[] = {{"no partners", 0, 0, 0, 0, 3},
                        {"the two lines", 1, 2, 1, 0, 2},
                        {"swapped partners", 2, 1, 1, 0, 2},
                        {"a line and the branch", 1, 3, 0, 0, 3},
                        {"a partner it does not meet", 1, 4, 0, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    KEL3DSkBody* body = ImportOne(MakeStraightWireWithBranch);
    ASSERT_NE(body, nullptr);
    const KELMathPoint o(0, 0, 0), v(1, 0, 0), x(2, 0, 0), y(1, 1, 0);
    KEL3DSkCell* edges[5] = {nullptr, EdgeBetween(body, o, v), EdgeBetween(body, v, x), EdgeBetween(body, v, y),
                             nullptr};
    ASSERT_TRUE(edges[1] && edges[2] && edges[3]);
    KEL3DSkBody* other = _Sketch->CreateBody(nullptr);
    edges[4] = other->CreateEdge(nullptr);
    KEL3DSkCell* vertex = static_cast<KEL3DSkEdge*>(edges[1])->GetOtherVertex(
        static_cast<KEL3DSkEdge*>(edges[1])->GetBoundaryVertex(KEL3DSkPositiveSide));
    KELPYLnullCounter asserts;
    EXPECT_EQ(KEL3DSkToolkit::Simplify(body, vertex, edges[c.Partner1], edges[c.Partner2], nullptr, nullptr, 0),
              c.Result);
    EXPECT_EQ(asserts.Count(), c.Asserts);
    EXPECT_EQ(CountCells(body, KEL3DSkEdgeDimension), c.EdgesAfter);
    if (c.Result) {
      EXPECT_NE(EdgeBetween(body, o, x), nullptr);
      // The branch alone still meets it.
      EXPECT_EQ(vertex->GetNbBoundCells(), 1);
    }
    EXPECT_EQ(Check(), "");
  }
}

// Removing the branch leaves the middle vertex between the two lines: the
// body's removal hands it to the simplification with its lists, so the
// lines merge unless one of them is protected.
TEST_F(SimplifyImportTest, RemovalSimplifiesTheCellsItLeavesBetweenTwoOthers) {
  for (bool protect : {false, true}) {
    SCOPED_TRACE(protect ? "a line protected" : "plain");
    TearDown();
    SetUp();
    KEL3DSkBody* body = ImportOne(MakeStraightWireWithBranch);
    ASSERT_NE(body, nullptr);
    const KELMathPoint o(0, 0, 0), v(1, 0, 0), x(2, 0, 0), y(1, 1, 0);
    KEL3DSkEdge* branch = EdgeBetween(body, v, y);
    ASSERT_NE(branch, nullptr);
    KELListPtrKEL3DSkCell protectedCells;
    if (protect) protectedCells.Append(EdgeBetween(body, o, v));
    unsigned char simplified = 0;
    KELPYLnullCounter asserts;
    body->Remove(branch, 0, 0, 0, nullptr, &protectedCells, nullptr, &simplified, 1);
    EXPECT_EQ(asserts.Count(), 0);
    EXPECT_EQ(simplified, protect ? 0 : 1);
    EXPECT_EQ(CountCells(body, KEL3DSkEdgeDimension), protect ? 2 : 1);
    EXPECT_EQ(EdgeBetween(body, o, x) != nullptr, !protect);
    EXPECT_EQ(Check(), "");
  }
}

// Cells of dimensions 0 and 1 listed in that order: the edge goes first,
// which frees the vertex to merge its two collinear edges.
TEST_F(SimplifyImportTest, HigherDimensionsAreSimplifiedFirst) {
  KEL3DSkBody* body = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakeSplitSquare(f); });
  ASSERT_NE(body, nullptr);
  KEL3DSkEdge* middle = EdgeBetween(body, KELMathPoint(1, 0, 0), KELMathPoint(1, 1, 0));
  ASSERT_NE(middle, nullptr);
  KEL3DSkSimplify simplify(_Sketch, body);
  simplify.AddCellToSimplify(middle->GetBoundaryVertex(KEL3DSkPositiveSide), nullptr, nullptr);
  simplify.AddCellToSimplify(middle, nullptr, nullptr);
  simplify.Run();
  EXPECT_EQ(simplify.GetNbFailedCells(), 0);
  EXPECT_EQ(Counts(body), (std::vector<int>{5, 5, 1}));
  EXPECT_EQ(Check(), "");
}

}  // namespace
