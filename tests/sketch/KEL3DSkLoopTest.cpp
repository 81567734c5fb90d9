// Loops of the sketch and loop finding: planar wires, arcs, cylinder flanks,
// the overlap rules between the two sides, and the signed areas, against
// areas worked out by hand.
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "KEL3DSkContext.h"
#include "KEL3DSkCreateFaces.h"
#include "KEL3DSkCylinder.h"
#include "KEL3DSkFixture.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkLoop.h"
#include "KELBody.h"
#include "KELCircle.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELMathAxis.h"
#include "KELModellerFixtures.h"
#include "KELPoint.h"
#include "KELPYLOutput.h"
#include "KELVertex.h"
#include "KELZEBSysUtilities.h"
#include "ListPOfKEL3DSkLoop.h"

namespace {

constexpr double KELPi = std::numbers::pi;

struct Point2 {
  double X, Y, Z = 0.0;
};

// A loop written as its edges' indices in the wire with their signs.
std::string Describe(KEL3DSkLoop* iLoop, const std::vector<KEL3DSkEdge*>& iEdges) {
  std::string text;
  for (int i = 1; i <= iLoop->GetNbEdges(); ++i) {
    int sign = 0;
    KEL3DSkEdge* edge = iLoop->GetEdge(i, &sign);
    int index = -1;
    for (size_t k = 0; k < iEdges.size(); ++k)
      if (iEdges[k] == edge) index = static_cast<int>(k);
    if (!text.empty()) text += ' ';
    text += std::to_string(index) + (sign > 0 ? "+" : sign < 0 ? "-" : "0");
  }
  return text;
}

void DeleteLoops(KELListPtrKEL3DSkLoop& ioLoops) {
  for (int i = 1; i <= ioLoops.Size(); ++i) delete ioLoops[i];
  ioLoops.RemoveAll(KELCollec::KeepAllocation);
}

// A wire of straight sketch edges without modeller objects.
class LoopTest : public SketchTest {
 protected:
  void TearDown() override {
    DeleteLoops(_Loops);
    SketchTest::TearDown();
  }
  void Wire(const std::vector<Point2>& iPoints, const std::vector<std::pair<int, int>>& iEdges) {
    for (const Point2& p : iPoints) _V.push_back(Vertex(p.X, p.Y, p.Z));
    for (auto [a, b] : iEdges) _E.push_back(Edge(_V[static_cast<size_t>(a)], _V[static_cast<size_t>(b)]));
  }
  // The loops found from edge iStart, described.
  std::vector<std::string> Find(int iStart, KELListPtrKEL3DSkEdge* iRestriction = nullptr,
                                unsigned char iSkipCovered = 0) {
    DeleteLoops(_Loops);
    _Body->FindLoops(_E[static_cast<size_t>(iStart)], _Loops, iRestriction, iSkipCovered);
    std::vector<std::string> found;
    for (int i = 1; i <= _Loops.Size(); ++i) found.push_back(Describe(_Loops[i], _E));
    return found;
  }
  KEL3DSkLoop* NewLoop(const std::vector<std::pair<int, int>>& iEdges) {
    auto* loop = new KEL3DSkLoop(_Body, nullptr);
    _Loops.Append(loop);
    for (auto [e, s] : iEdges) loop->AddEdge(_E[static_cast<size_t>(e)], s, 0);
    return loop;
  }

  std::vector<KEL3DSkVertex*> _V;
  std::vector<KEL3DSkEdge*> _E;
  KELListPtrKEL3DSkLoop _Loops;
};

const std::vector<Point2> KELSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const std::vector<std::pair<int, int>> KELSquareEdges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};

// Each case: a planar wire, the edge searched from, the loops expected in
// order (left side first) and their signed areas about +z.
TEST_F(LoopTest, PlanarWiresGiveTheLoopsThatTurnMostToTheirSide) {
  struct Case {
    const char* Name;
    std::vector<Point2> Points;
    std::vector<std::pair<int, int>> Edges;
    int Start;
    std::vector<std::string> Loops;
    std::vector<double> Areas;
  };
  std::vector<std::pair<int, int>> withDiagonal = KELSquareEdges;
  withDiagonal.push_back({0, 2});
  const std::vector<Point2> nested = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {2, 1}, {2, 2}, {1, 2}};
  const std::vector<std::pair<int, int>> nestedEdges = {{0, 1}, {1, 2}, {2, 3}, {3, 0},
                                                         {4, 5}, {5, 6}, {6, 7}, {7, 4}};
  std::vector<std::pair<int, int>> bridged = nestedEdges;
  bridged.push_back({0, 4});
  const std::vector<Point2> eight = {{0, 0}, {1, 0}, {1, 1}, {-1, 0}, {-1, -1}};
  const std::vector<std::pair<int, int>> eightEdges = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {3, 4}, {4, 0}};
  const Case cases[] = {
      // The right loop has the same edges and the opposite area: dropped.
      {"square", KELSquare, KELSquareEdges, 0, {"0+ 1+ 2+ 3+"}, {1.0}},
      // Both triangles, one on each side, both of area +1/2.
      {"square with diagonal, from the diagonal", KELSquare, withDiagonal, 4, {"4+ 2+ 3+", "4- 1+ 0+"}, {0.5, 0.5}},
      // The right side finds the whole square, larger than the triangle.
      {"square with diagonal, from a side", KELSquare, withDiagonal, 0, {"0+ 1+ 4-"}, {0.5}},
      {"nested squares, outer", nested, nestedEdges, 0, {"0+ 1+ 2+ 3+"}, {16.0}},
      {"nested squares, inner", nested, nestedEdges, 5, {"5+ 6+ 7+ 4+"}, {1.0}},
      // A way in that can only come back along itself bounds nothing.
      {"nested squares, bridge", nested, bridged, 8, {}, {}},
      {"figure eight, from the shared vertex", eight, eightEdges, 0, {"0+ 1+ 2+"}, {0.5}},
      // At the four-edge vertex the left turn stays in the triangle.
      {"figure eight, into the shared vertex", eight, eightEdges, 2, {"2+ 0+ 1+"}, {0.5}},
      {"two lines between two vertices", {{0, 0}, {1, 0}}, {{0, 1}, {0, 1}}, 0, {}, {}},
      {"open chain", {{0, 0}, {1, 0}, {1, 1}}, {{0, 1}, {1, 2}}, 0, {}, {}},
      // Closed at once on both sides; the left loop has no surface and goes.
      {"one closed edge", {{0, 0}}, {{0, 0}}, 0, {"0-"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    _V.clear();
    _E.clear();
    Wire(c.Points, c.Edges);
    KELPYLnullCounter asserts;
    EXPECT_EQ(Find(c.Start), c.Loops);
    EXPECT_EQ(asserts.Count(), 0);
    for (int i = 1; i <= _Loops.Size() && i <= static_cast<int>(c.Areas.size()); ++i)
      EXPECT_NEAR(_Loops[i]->ComputeSignedArea(), c.Areas[static_cast<size_t>(i - 1)], 1e-9);
    DeleteLoops(_Loops);
    EXPECT_EQ(Check(), "");
  }
}

TEST_F(LoopTest, RestrictionLimitsTheEdgesWalkedOnto) {
  std::vector<std::pair<int, int>> withDiagonal = KELSquareEdges;
  withDiagonal.push_back({0, 2});
  Wire(KELSquare, withDiagonal);
  KELListPtrKEL3DSkEdge upper;
  upper.Append(_E[2]);
  upper.Append(_E[3]);
  EXPECT_EQ(Find(4, &upper), std::vector<std::string>{"4+ 2+ 3+"});
  KELListPtrKEL3DSkEdge elsewhere;
  elsewhere.Append(_E[3]);
  EXPECT_TRUE(Find(4, &elsewhere).empty());
  // An empty restriction restricts nothing.
  KELListPtrKEL3DSkEdge none;
  EXPECT_EQ(Find(4, &none).size(), 2u);
}

TEST_F(LoopTest, LoopsAlreadyBoundingAFaceAreSkippedWhenAsked) {
  Square s = MakeSquare();
  _E.assign(s.Edges.begin(), s.Edges.end());
  EXPECT_EQ(Find(0), std::vector<std::string>{"0+ 1+ 2+ 3+"});
  EXPECT_TRUE(Find(0, nullptr, 1).empty());
  // A triangle outside the face on its side 1: the face lies on the other
  // side of the shared edge, so it does not cover the triangle.
  KEL3DSkVertex* e = Vertex(2, 0, 0);
  _E.push_back(Edge(s.Vertices[1], e));
  _E.push_back(Edge(e, s.Vertices[2]));
  EXPECT_EQ(Find(4, nullptr, 1), std::vector<std::string>{"4+ 5+ 1-"});
  // Each half of the square cut by a diagonal lies in the face: covered.
  _E.push_back(Edge(s.Vertices[0], s.Vertices[2]));
  EXPECT_EQ(Find(6).size(), 2u);
  EXPECT_TRUE(Find(6, nullptr, 1).empty());
  EXPECT_EQ(Check(), "");
}

// The L [0,2]^2 less [1,2]^2 as a face, and the diagonal closing its
// notch: the triangle in the notch shares two edges with the face but lies
// outside it, so it is not covered.
TEST_F(LoopTest, LoopInTheNotchOfAFaceIsNotCovered) {
  Wire({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {4, 2}});
  KEL3DSkFace* face = _Body->CreateFace(nullptr);
  face->SwitchSurface(1, Plane(KELMathPoint(0, 0, 0), {0, 0, 1}));
  for (int i = 0; i < 6; ++i) face->AddBoundaryCell(_E[static_cast<size_t>(i)], KEL3DSkPositiveSide, 0);
  EXPECT_NEAR(face->ComputeSignedSurfaceArea(), 3.0, 1e-9);
  // The left side runs round the L and the notch, larger: dropped.
  EXPECT_EQ(Find(6), std::vector<std::string>{"6- 2- 3-"});
  EXPECT_EQ(Find(6, nullptr, 1), std::vector<std::string>{"6- 2- 3-"});
  EXPECT_EQ(Check(), "");
}

// Two unit squares on the planes y = 0 and x = 0 sharing the spine: each
// side finds both pages, and only loops on one plane are compared.
TEST_F(LoopTest, LoopsOnTwoPlanesAreNotComparedWithEachOther) {
  Wire({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 1, 1}, {0, 1, 0}},
       {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {1, 4}, {4, 5}, {5, 0}});
  const std::vector<std::string> found = Find(0);
  EXPECT_EQ(found, (std::vector<std::string>{"0+ 1+ 2+ 3+", "0+ 4+ 5+ 6+"}));
  ASSERT_EQ(_Loops.Size(), 2);
  EXPECT_NE(_Loops[1]->GetCommonPlane(), _Loops[2]->GetCommonPlane());
  for (int i = 1; i <= 2; ++i) EXPECT_NEAR(std::fabs(_Loops[i]->ComputeSignedArea()), 1.0, 1e-9);
}

TEST_F(LoopTest, ChainQueriesWalkFromTheFirstEdgesStart) {
  // A "6": the chain 0-1-2-3 and back to vertex 1.
  Wire({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 1}, {0, 4}});
  // A face on z = 0 gives the edges their plane.
  KEL3DSkFace* face = _Body->CreateFace(nullptr);
  face->SwitchSurface(1, Plane(KELMathPoint(0, 0, 0), {0, 0, 1}));
  for (KEL3DSkEdge* edge : _E) face->AddBoundaryCell(edge, KEL3DSkPositiveSide, 0);
  for (KEL3DSkEdge* edge : _E) edge->UpdateSurfaces();
  KEL3DSkLoop* six = NewLoop({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}});
  EXPECT_EQ(six->GetFirstVertex(), _V[0]);
  EXPECT_EQ(six->GetLastVertex(), _V[1]);
  EXPECT_TRUE(six->ClosesEarly());
  EXPECT_TRUE(six->IsClosed());
  EXPECT_FALSE(six->AddEdge(_E[5], 1, 1));
  EXPECT_FALSE(six->AddEdge(nullptr, 1, 0));
  EXPECT_EQ(six->GetNbEdges(), 5);
  EXPECT_EQ(six->ComputeSignedArea(), 0.0);

  // Walked against its second edge: 0 -> 1 along edge 0, then back from 4.
  KEL3DSkLoop* back = NewLoop({{0, -1}, {4, 1}, {5, 1}});
  EXPECT_EQ(back->GetRelativeSign(1), 1);
  EXPECT_EQ(back->GetRelativeSign(2), -1);
  EXPECT_EQ(back->GetVertex(2, 1), _V[1]);
  EXPECT_EQ(back->GetVertex(2, -1), _V[4]);
  EXPECT_EQ(back->GetVertex(3, -1), _V[0]);
  EXPECT_TRUE(back->IsClosed());
  EXPECT_FALSE(back->ClosesEarly());
  EXPECT_NE(back->GetCommonPlane(), nullptr);
  // Walked counter-clockwise, but with first sign -1: the right side.
  EXPECT_NEAR(back->ComputeSignedArea(), -0.5, 1e-9);
  back->InvertOrientation();
  EXPECT_NEAR(back->ComputeSignedArea(), 0.5, 1e-9);
  back->InvertOrientation();
  int sign = 0;
  EXPECT_EQ(back->GetEdge(1, &sign), _E[0]);
  EXPECT_EQ(sign, -1);

  KEL3DSkLoop* prefix = NewLoop({{0, -1}, {4, 1}});
  EXPECT_TRUE(back->HasSameEdges(prefix, 1));
  EXPECT_FALSE(prefix->HasSameEdges(back, 1));
  prefix->InvertOrientation();
  EXPECT_FALSE(back->HasSameEdges(prefix, 1));
  EXPECT_TRUE(back->HasSameEdges(prefix, 0));

  KELPYLnullCounter asserts;
  EXPECT_EQ(back->GetEdge(0), nullptr);
  EXPECT_EQ(back->GetEdge(4), nullptr);
  EXPECT_EQ(back->GetVertex(4, 1), nullptr);
  EXPECT_EQ(back->GetVertex(1, 0), nullptr);
  EXPECT_FALSE(back->HasSameEdges(nullptr, 0));
  back->CreatePYLObject();
  KEL3DSkLoop* odd = NewLoop({{0, 2}, {1, 1}});
  EXPECT_EQ(odd->GetRelativeSign(2), 0);
  KEL3DSkLoop empty(_Body, nullptr);
  EXPECT_EQ(empty.GetFirstVertex(), nullptr);
  EXPECT_FALSE(empty.IsClosed());
  EXPECT_EQ(asserts.Count(), 6);
  EXPECT_TRUE(empty.IsATypeOf(KEL3DSkLoopType));
  EXPECT_FALSE(empty.IsATypeOf(KEL3DSkCellType));
  EXPECT_EQ(empty.GetContainer(), _Sketch);
}

// An open chain of 1005 edges on a face's plane: the search gives up past
// 1000 levels on each side, with one soft assertion each, and ends.
TEST_F(LoopTest, SearchDeeperThanTheLimitStops) {
  std::vector<Point2> points;
  std::vector<std::pair<int, int>> edges;
  for (int i = 0; i <= 1005; ++i) points.push_back({static_cast<double>(i), 0.0});
  for (int i = 0; i < 1005; ++i) edges.push_back({i, i + 1});
  Wire(points, edges);
  KEL3DSkFace* face = _Body->CreateFace(nullptr);
  face->SwitchSurface(1, Plane(KELMathPoint(0, 0, 0), {0, 0, 1}));
  for (KEL3DSkEdge* edge : _E) face->AddBoundaryCell(edge, KEL3DSkPositiveSide, 0);
  for (KEL3DSkEdge* edge : _E) edge->UpdateSurfaces();
  KELPYLnullCounter asserts;
  EXPECT_TRUE(Find(0).empty());
  EXPECT_EQ(asserts.Count(), 2);
}

TEST_F(LoopTest, NullStartEdgeFindsNothing) {
  KELListPtrKEL3DSkLoop loops;
  KELPYLnullCounter asserts;
  EXPECT_FALSE(_Body->FindLoops(static_cast<KEL3DSkEdge*>(nullptr), loops, nullptr, 0));
  EXPECT_EQ(asserts.Count(), 1);
  EXPECT_EQ(loops.Size(), 0);
}

TEST_F(LoopTest, OverlapCheckIsTracedUnderTheDebugSwitch) {
  std::vector<std::pair<int, int>> withDiagonal = KELSquareEdges;
  withDiagonal.push_back({0, 2});
  Wire(KELSquare, withDiagonal);
  KELZEBSysSwitchGuard debug(KELZEBSwitch::Debug, 1);
  KELPYLOutputCapture capture;
  Find(0);
  const std::string text = capture.Text();
  EXPECT_NE(text.find(" KEL3DSkBody::FindLoops() Loop Overlap Check  left surface= 0.5 right surface= -1 product= -0.5"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("delete greatest RightSurface \n"), std::string::npos) << text;
}

// The signed area of a face sums its loops: the plate with a hole has the
// outer 3 x 3 square less the unit hole.
TEST_F(SketchImportTest, FaceSignedAreaSumsItsLoops) {
  KEL3DSkBody* body = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakePlateWithHole(f); });
  ASSERT_NE(body, nullptr);
  KELListPtrKEL3DSkCell faces;
  body->GetAllCells(KEL3DSkFaceDimension, faces);
  ASSERT_EQ(faces.Size(), 1);
  auto* face = static_cast<KEL3DSkFace*>(faces[1]);
  KELPYLnullCounter asserts;
  EXPECT_NEAR(std::fabs(face->ComputeSignedSurfaceArea()), 8.0, 1e-9);
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(Check(), "");
}

TEST_F(LoopTest, SquareFaceHasItsAreaAndAFaceOnAClosedEdgeNone) {
  Square s = MakeSquare();
  EXPECT_NEAR(s.Face->ComputeSignedSurfaceArea(), 1.0, 1e-9);
  KEL3DSkVertex* v = Vertex(5, 0, 0);
  KEL3DSkFace* disc = _Body->CreateFace(nullptr);
  disc->SwitchSurface(1, Plane(KELMathPoint(0, 0, 0), {0, 0, 1}));
  disc->AddBoundaryCell(Edge(v, v), KEL3DSkPositiveSide, 0);
  KELPYLnullCounter asserts;
  EXPECT_EQ(disc->ComputeSignedSurfaceArea(), 0.0);
  EXPECT_EQ(asserts.Count(), 0);
}

// ---- arcs ----

const KELMathAxis KELWorld(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                           KELMathVector(0, 0, 1));

KELEdge* LineEdge(KELBody* iBody, KELGeoFactory* iFactory, KELVertex* iA, const KELMathPoint& iPa, KELVertex* iB,
                  const KELMathPoint& iPb) {
  KELEdge* edge = iBody->CreateEdge();
  edge->SetGeometry(iFactory->CreateLine(iPa, iPb), 1);
  edge->AddVertex(iA, 1, 0.0);
  edge->AddVertex(iB, -1, iPa.DistanceTo(iPb));
  return edge;
}

KELEdge* ArcEdge(KELBody* iBody, KELGeoFactory* iFactory, const KELMathAxis& iFrame, KELVertex* iA, KELVertex* iB,
                 double iFrom, double iTo) {
  KELEdge* edge = iBody->CreateEdge();
  edge->SetGeometry(iFactory->CreateCircle(iFrame, 1.0, iFrom, iTo), 1);
  edge->AddVertex(iA, 1, iFrom);
  edge->AddVertex(iB, -1, iTo);
  return edge;
}

// O(0,0) -> V(1,0), then up from V both by the line to W(1,1) and by the
// quarter of the unit circle about O to T(0,1), tangent to it; W -> T and
// T -> O close both ways.
KELBody* MakeQuarterDiscAndSquare(KELGeoFactory* iFactory) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  auto vertex = [&](double iX, double iY) { return body->CreateVertex(iFactory->CreatePoint(iX, iY, 0)); };
  KELVertex* o = vertex(0, 0);
  KELVertex* v = vertex(1, 0);
  KELVertex* w = vertex(1, 1);
  KELVertex* t = vertex(0, 1);
  KELDomain* wire = body->CreateDomain(1, 3, 3);
  wire->AddCell(LineEdge(body, iFactory, o, {0, 0, 0}, v, {1, 0, 0}), 1);
  wire->AddCell(ArcEdge(body, iFactory, KELWorld, v, t, 0.0, 0.5 * KELPi), 1);
  wire->AddCell(LineEdge(body, iFactory, v, {1, 0, 0}, w, {1, 1, 0}), 1);
  wire->AddCell(LineEdge(body, iFactory, w, {1, 1, 0}, t, {0, 1, 0}), 1);
  wire->AddCell(LineEdge(body, iFactory, t, {0, 1, 0}, o, {0, 0, 0}), 1);
  body->AddDomain(wire, 3);
  body->Completed(true, "", 0);
  return body;
}

class ArcLoopTest : public SketchImportTest {
 protected:
  void TearDown() override {
    DeleteLoops(_Loops);
    SketchImportTest::TearDown();
  }
  std::vector<KEL3DSkEdge*> Edges(KEL3DSkBody* iBody) {
    std::vector<KEL3DSkEdge*> edges;
    for (int i = 1; i <= iBody->GetEdges().Size(); ++i) edges.push_back(iBody->GetEdges()[i]);
    return edges;
  }
  KELListPtrKEL3DSkLoop _Loops;
};

// At V the line and the arc leave the same way; the arc bends to the left,
// so the left loop is the quarter disc. Its area is taken through the arc's
// middle: two triangles O-V-M and O-M-T of area sin(pi/4) / 2 each.
TEST_F(ArcLoopTest, TangentWaysOnAreDecidedByCurvature) {
  KEL3DSkBody* body = ImportOne(MakeQuarterDiscAndSquare);
  ASSERT_NE(body, nullptr);
  const std::vector<KEL3DSkEdge*> edges = Edges(body);
  ASSERT_EQ(edges.size(), 5u);
  KELPYLnullCounter asserts;
  body->FindLoops(edges[0], _Loops, nullptr, 0);
  EXPECT_EQ(asserts.Count(), 0);
  ASSERT_EQ(_Loops.Size(), 1);
  EXPECT_EQ(Describe(_Loops[1], edges), "0+ 1+ 4+");
  EXPECT_NEAR(_Loops[1]->ComputeSignedArea(), std::sin(0.25 * KELPi), 1e-9);
}

// Two half circles make a loop of two edges, kept since they are not
// lines; its midpoint area is the rhombus of the four points, 2 r^2.
TEST_F(ArcLoopTest, TwoArcsBetweenTwoVerticesMakeALoop) {
  KEL3DSkBody* body = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakeSplitCircle(f, KELWorld, 2.0); });
  ASSERT_NE(body, nullptr);
  const std::vector<KEL3DSkEdge*> edges = Edges(body);
  ASSERT_EQ(edges.size(), 2u);
  body->FindLoops(edges[0], _Loops, nullptr, 0);
  ASSERT_EQ(_Loops.Size(), 1);
  EXPECT_EQ(Describe(_Loops[1], edges), "0+ 1+");
  EXPECT_NEAR(_Loops[1]->ComputeSignedArea(), 8.0, 1e-9);
}

// ---- cylinder flanks ----

// A quarter of the flank of the unit cylinder about z, 0 <= z <= 1: the
// arcs at z = 0 and z = 1 from angle 0 to pi/2, and the rulings at both
// ends.
KELBody* MakeQuarterFlankWire(KELGeoFactory* iFactory) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  auto vertex = [&](double iX, double iY, double iZ) {
    return body->CreateVertex(iFactory->CreatePoint(iX, iY, iZ));
  };
  KELVertex* v0 = vertex(1, 0, 0);
  KELVertex* v1 = vertex(0, 1, 0);
  KELVertex* w0 = vertex(1, 0, 1);
  KELVertex* w1 = vertex(0, 1, 1);
  const KELMathAxis top(KELMathPoint(0, 0, 1), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                        KELMathVector(0, 0, 1));
  KELDomain* wire = body->CreateDomain(1, 3, 3);
  wire->AddCell(ArcEdge(body, iFactory, KELWorld, v0, v1, 0.0, 0.5 * KELPi), 1);
  wire->AddCell(LineEdge(body, iFactory, v1, {0, 1, 0}, w1, {0, 1, 1}), 1);
  wire->AddCell(ArcEdge(body, iFactory, top, w0, w1, 0.0, 0.5 * KELPi), 1);
  wire->AddCell(LineEdge(body, iFactory, v0, {1, 0, 0}, w0, {1, 0, 1}), 1);
  body->AddDomain(wire, 3);
  body->Completed(true, "", 0);
  return body;
}

TEST_F(ArcLoopTest, CylinderFlankLoopsNeedAnExtrusionOrTheSwitch) {
  KEL3DSkBody* body = ImportOne(MakeQuarterFlankWire);
  ASSERT_NE(body, nullptr);
  const std::vector<KEL3DSkEdge*> edges = Edges(body);
  ASSERT_EQ(edges.size(), 4u);
  KELPYLnullCounter asserts;
  EXPECT_FALSE(body->FindLoops(edges[0], _Loops, nullptr, 0));
  EXPECT_EQ(asserts.Count(), 0);
  {
    KELZEBSysSwitchGuard cylinders(KELZEBSwitch::LoopCyl, 1);
    // Only the right loop stays: loops of the left side on a cylinder go.
    EXPECT_TRUE(body->FindLoops(edges[0], _Loops, nullptr, 0));
    ASSERT_EQ(_Loops.Size(), 1);
    EXPECT_EQ(Describe(_Loops[1], edges), "0- 1- 2+ 3+");
    KEL3DSkSurface* surface = _Loops[1]->GetSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->IsATypeOf(KEL3DSkCylinderType));
    EXPECT_EQ(_Loops[1]->GetCommonPlane(), nullptr);
    // Off a plane the area is the volume of the box of the ends: 1 x 1 x 1.
    EXPECT_NEAR(_Loops[1]->ComputeSignedArea(), 1.0, 1e-9);
  }
  EXPECT_EQ(asserts.Count(), 0);
}

TEST_F(ArcLoopTest, CylinderSupportOfChains) {
  KEL3DSkBody* body = ImportOne(MakeQuarterFlankWire);
  ASSERT_NE(body, nullptr);
  const std::vector<KEL3DSkEdge*> edges = Edges(body);
  KEL3DSkEdge* bottom = edges[0];
  KEL3DSkEdge* ruling1 = edges[1];
  KEL3DSkEdge* top = edges[2];
  KEL3DSkEdge* ruling0 = edges[3];
  auto* loop = new KEL3DSkLoop(body, nullptr);
  _Loops.Append(loop);
  loop->AddEdge(ruling0, 1, 0);
  KEL3DSkSurface* found = nullptr;
  // Outside an extrusion and with the switch clear: never.
  EXPECT_FALSE(loop->FindCylinderSupport(1, ruling1, found));
  EXPECT_EQ(found, nullptr);

  KELZEBSysSwitchGuard cylinders(KELZEBSwitch::LoopCyl, 1);
  // Two parallel rulings: yes, but no cylinder to tell.
  EXPECT_TRUE(loop->FindCylinderSupport(1, ruling1, found));
  EXPECT_EQ(found, nullptr);
  // A ruling and an arc about it: a cylinder.
  EXPECT_TRUE(loop->FindCylinderSupport(1, top, found));
  ASSERT_NE(found, nullptr);
  EXPECT_TRUE(found->IsATypeOf(KEL3DSkCylinderType));
  KELPYLnullCounter asserts;
  // A single edge: nothing to compare.
  EXPECT_FALSE(loop->FindCylinderSupport(1, ruling0, found));
  EXPECT_EQ(asserts.Count(), 1);
  EXPECT_FALSE(loop->FindCylinderSupport(2, top, found));
  EXPECT_EQ(asserts.Count(), 2);

  // Inside an extrusion, a candidate on an extrusion cylinder takes it at once.
  {
    KELZEBSysSwitchGuard off(KELZEBSwitch::LoopCyl, 0);
    auto* context = new KEL3DSkContext();
    context->AddType(KEL3DSkContext::KELExtrudeType);
    _Sketch->SetContext(context);
    KELMathPoint origin(0, 0, 0);
    KELMathVector axis(0, 0, 1);
    KEL3DSkCylinder* flank = _Sketch->CreateCylinder(origin, axis, 1.0);
    bottom->SetExtrudeSurface(flank);
    EXPECT_TRUE(loop->FindCylinderSupport(1, bottom, found));
    EXPECT_EQ(found, flank);
    bottom->SetExtrudeSurface(nullptr);
    // Without it, the arc about the ruling.
    EXPECT_TRUE(loop->FindCylinderSupport(1, bottom, found));
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found, flank);
    // Four edges of an extrusion must be the edge to extrude, its copy
    // and two transversal edges; these are none of them.
    auto* flankLoop = new KEL3DSkLoop(body, nullptr);
    _Loops.Append(flankLoop);
    flankLoop->AddEdge(bottom, 1, 0);
    flankLoop->AddEdge(ruling1, 1, 0);
    flankLoop->AddEdge(top, -1, 0);
    EXPECT_FALSE(flankLoop->FindCylinderSupport(3, ruling0, found));
    context->AddToExtrude(bottom);
    top->SetExtrudeEdge(bottom);
    context->AddTransversal(ruling0);
    context->AddTransversal(ruling1);
    EXPECT_TRUE(flankLoop->FindCylinderSupport(3, ruling0, found));
    EXPECT_NE(found, nullptr);
    // A second edge to extrude is one too many.
    context->AddToExtrude(top);
    EXPECT_FALSE(flankLoop->FindCylinderSupport(3, ruling0, found));
  }
}

// An arc about x meets a ruling along z, and arcs about z of two radii:
// no cylinder either way.
KELBody* MakeMismatchedArcs(KELGeoFactory* iFactory) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  auto vertex = [&](double iX, double iY, double iZ) {
    return body->CreateVertex(iFactory->CreatePoint(iX, iY, iZ));
  };
  KELVertex* a = vertex(1, 0, 0);
  KELVertex* b = vertex(1, 0, 1);
  KELVertex* c = vertex(1, -1, 2);
  KELVertex* d = vertex(2, 0, 1);
  KELDomain* wire = body->CreateDomain(1, 3, 3);
  wire->AddCell(LineEdge(body, iFactory, a, {1, 0, 0}, b, {1, 0, 1}), 1);
  // About x through (1, 0, 2): from (1, 0, 1) to (1, -1, 2).
  const KELMathAxis aboutX(KELMathPoint(1, 0, 2), KELMathVector(0, 0, -1), KELMathVector(0, -1, 0),
                           KELMathVector(-1, 0, 0));
  wire->AddCell(ArcEdge(body, iFactory, aboutX, b, c, 0.0, 0.5 * KELPi), 1);
  // A half circle of radius 0.5 about z through (1.5, 0, 1).
  KELEdge* small = body->CreateEdge();
  const KELMathAxis aboutZ(KELMathPoint(1.5, 0, 1), KELMathVector(-1, 0, 0), KELMathVector(0, -1, 0),
                           KELMathVector(0, 0, 1));
  small->SetGeometry(iFactory->CreateCircle(aboutZ, 0.5, 0.0, KELPi), 1);
  small->AddVertex(b, 1, 0.0);
  small->AddVertex(d, -1, KELPi);
  wire->AddCell(small, 1);
  // A quarter circle of radius 1 about z through (2, 1, 1), on from d.
  const KELMathAxis big(KELMathPoint(2, 1, 1), KELMathVector(0, -1, 0), KELMathVector(1, 0, 0),
                        KELMathVector(0, 0, 1));
  wire->AddCell(ArcEdge(body, iFactory, big, d, vertex(3, 1, 1), 0.0, 0.5 * KELPi), 1);
  body->AddDomain(wire, 3);
  body->Completed(true, "", 0);
  return body;
}

TEST_F(ArcLoopTest, CylinderSupportRefusesMismatchedGeometry) {
  KEL3DSkBody* body = ImportOne(MakeMismatchedArcs);
  ASSERT_NE(body, nullptr);
  const std::vector<KEL3DSkEdge*> edges = Edges(body);
  ASSERT_EQ(edges.size(), 4u);
  KELZEBSysSwitchGuard cylinders(KELZEBSwitch::LoopCyl, 1);
  auto* loop = new KEL3DSkLoop(body, nullptr);
  _Loops.Append(loop);
  loop->AddEdge(edges[0], 1, 0);
  KEL3DSkSurface* found = nullptr;
  KELPYLnullCounter asserts;
  EXPECT_FALSE(loop->FindCylinderSupport(1, edges[1], found));  // normal across the ruling
  EXPECT_EQ(found, nullptr);
  EXPECT_TRUE(loop->FindCylinderSupport(1, edges[2], found));  // normal along it
  ASSERT_NE(found, nullptr);
  auto* arcs = new KEL3DSkLoop(body, nullptr);
  _Loops.Append(arcs);
  arcs->AddEdge(edges[2], 1, 0);
  EXPECT_FALSE(arcs->FindCylinderSupport(1, edges[1], found));  // radii 0.5 and 1, normals apart
  EXPECT_FALSE(arcs->FindCylinderSupport(1, edges[3], found));  // radii 0.5 and 1, both about z
  EXPECT_EQ(asserts.Count(), 0);
}

}  // namespace

// An edge with its two vertices on one side has no way through it: the search answers no
// loop with a soft assertion instead of walking it, and face creation over a square of
// such edges ends without a face (it once made faces on the same loop for ever).
TEST_F(LoopTest, EdgeWithBothVerticesOnOneSideIsNotWalked) {
  for (const Point2& p : KELSquare) _V.push_back(Vertex(p.X, p.Y, p.Z));
  auto broken = [&](int iA, int iB) {
    KEL3DSkEdge* edge = _Body->CreateEdge(nullptr);
    edge->AddBoundaryCell(_V[static_cast<size_t>(iA)], KEL3DSkNegativeSide, 0);
    edge->AddBoundaryCell(_V[static_cast<size_t>(iB)], KEL3DSkNegativeSide, 0);
    return edge;
  };
  // Edges 0 to 2 sound, edge 3 (from (0, 1) back to the origin) broken.
  for (int i = 0; i < 3; ++i) _E.push_back(Edge(_V[static_cast<size_t>(i)], _V[static_cast<size_t>(i + 1)]));
  _E.push_back(broken(3, 0));
  {
    KELPYLnullCounter asserts;
    EXPECT_TRUE(Find(3).empty());
    EXPECT_GE(asserts.Count(), 1);
  }
  // With its fourth side sound the square has its loop.
  _E[3] = Edge(_V[3], _V[0]);
  EXPECT_EQ(Find(0), (std::vector<std::string>{"0+ 1+ 2+ 3+"}));

  std::vector<KEL3DSkEdge*> all;
  KELListPtrKEL3DSkEdge restriction;
  for (int i = 0; i < 4; ++i) {
    all.push_back(broken(i, (i + 1) % 4));
    restriction.Append(all.back());
  }
  KEL3DSkCreateFaces op(_Sketch, _Body);
  op.SetEdgeForClosedLoopDetection(all[0]);
  op.SetEdgesForPropagationRestriction(restriction);
  op.SetAllEdges(1);
  KELPYLnullCounter asserts;
  op.Run();
  EXPECT_EQ(op.GetNbCreatedFaces(), 0);
  EXPECT_GE(asserts.Count(), 1);
}

namespace {
// The half of the unit circle about the origin from (1, 0, 0) to (-1, 0, 0)
// above the x axis, and its chord back.
KELBody* MakeHalfDisc(KELGeoFactory* iFactory) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  KELVertex* v = body->CreateVertex(iFactory->CreatePoint(1, 0, 0));
  KELVertex* t = body->CreateVertex(iFactory->CreatePoint(-1, 0, 0));
  KELDomain* wire = body->CreateDomain(1, 3, 3);
  wire->AddCell(ArcEdge(body, iFactory, KELWorld, v, t, 0.0, KELPi), 1);
  wire->AddCell(LineEdge(body, iFactory, t, {-1, 0, 0}, v, {1, 0, 0}), 1);
  body->AddDomain(wire, 3);
  body->Completed(true, "", 0);
  return body;
}
}  // namespace

// Faces made on curved chains, with the sketch checker after each step. A half circle and
// its chord bound one face on z = 0. Its area is taken through the arc's middle: the
// triangle (1, 0), (0, 1), (-1, 0) of area 1, also once the arc waits for its export and
// has let its modeller edge go (it then counted as straight, and the face as empty).
TEST_F(ArcLoopTest, FaceOnAnArcAndItsChord) {
  {
    KEL3DSkBody* body = ImportOne(MakeHalfDisc);
    ASSERT_NE(body, nullptr);
    const std::vector<KEL3DSkEdge*> edges = Edges(body);
    ASSERT_EQ(edges.size(), 2u);
    KELPYLnullCounter asserts;
    KEL3DSkCreateFaces op(_Sketch, body);
    op.SetEdgeForClosedLoopDetection(edges[0]);
    op.Run();
    EXPECT_EQ(Check(), "");
    ASSERT_EQ(op.GetNbCreatedFaces(), 1);
    KEL3DSkFace* face = op.GetCreatedFace(1);
    EXPECT_EQ(face->GetNbBoundaryCells(), 2);
    EXPECT_EQ(face->GetNbLoops(), 1);
    KEL3DSkPlane* plane = face->Get3DSkPlane();
    ASSERT_NE(plane, nullptr);
    EXPECT_NEAR(std::fabs(plane->GetMathPlane()->GetNormal().GetZ()), 1.0, 1e-12);
    EXPECT_NEAR(std::fabs(face->ComputeSignedSurfaceArea()), 1.0, 1e-9);
    for (KEL3DSkEdge* edge : edges) EXPECT_TRUE(edge->IsBoundaryOf(face, nullptr, nullptr, 0));
    // The loop is bounded now: a second run makes nothing.
    KEL3DSkCreateFaces again(_Sketch, body);
    again.SetEdgeForClosedLoopDetection(edges[1]);
    again.Run();
    EXPECT_EQ(again.GetNbCreatedFaces(), 0);
    EXPECT_EQ(Check(), "");
    EXPECT_EQ(asserts.Count(), 0);
  }
}

// The quarter flank's loop makes no face until cylinder loops are switched on, then one face
// on a sketch cylinder bounded by its four edges.
TEST_F(ArcLoopTest, FaceOnACylinderFlankLoop) {
  KEL3DSkBody* body = ImportOne(MakeQuarterFlankWire);
  ASSERT_NE(body, nullptr);
  const std::vector<KEL3DSkEdge*> edges = Edges(body);
  ASSERT_EQ(edges.size(), 4u);
  {
    KEL3DSkCreateFaces op(_Sketch, body);
    op.SetEdgeForClosedLoopDetection(edges[0]);
    op.Run();
    EXPECT_EQ(op.GetNbCreatedFaces(), 0);
    EXPECT_EQ(Check(), "");
  }
  KELZEBSysSwitchGuard cylinders(KELZEBSwitch::LoopCyl, 1);
  KEL3DSkCreateFaces op(_Sketch, body);
  op.SetEdgeForClosedLoopDetection(edges[0]);
  op.Run();
  EXPECT_EQ(Check(), "");
  ASSERT_EQ(op.GetNbCreatedFaces(), 1);
  KEL3DSkFace* face = op.GetCreatedFace(1);
  EXPECT_EQ(face->GetNbBoundaryCells(), 4);
  EXPECT_EQ(face->Get3DSkPlane(), nullptr);
  ASSERT_GE(face->GetNbSurfaces(), 1);
  EXPECT_TRUE(face->GetSurface(1)->IsATypeOf(KEL3DSkCylinderType));
  for (KEL3DSkEdge* edge : edges) EXPECT_TRUE(edge->IsBoundaryOf(face, nullptr, nullptr, 0));
}
