/*
 * Checks the sketch's geometric and topological queries on small bodies whose answers can be
 * worked out by hand. Some tests build edges and faces directly in the sketch, others import a
 * modeller body first, and the p-curve tests use factory curves without a sketch. The table-driven
 * tests near the end find their cells by position, so a body has to be loaded before a cell is
 * asked for. Refused input is checked with counters of soft assertions, whose totals add up over a
 * counter's life. Sketch lists count from 1, the standard containers beside them from 0.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkFixture.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkSurface.h"
#include "KEL3DSkUtilities.h"
#include "KEL3DSkVertex.h"
#include "KELCircle.h"
#include "KELCrvParam.h"
#include "KELCylinder.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELFace.h"
#include "KELLine.h"
#include "KELMathAxis.h"
#include "KELMathDirection.h"
#include "KELMathPlane.h"
#include "KELModellerFixtures.h"
#include "KELPLine.h"
#include "KELPYLTypeCode.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELPointOnSurface.h"
#include "KELRawCollint.h"
#include "KELSoftwareConfiguration.h"
#include "KELSurParam.h"
#include "KELSurface.h"
#include "KELTestFactory.h"
#include "KELVertex.h"
#include "KELZEBGeometry.h"

namespace {

namespace TC = KELPYLTypeCode;
// With the radius 1 used here, angle and arc length are the same number, so this serves both as
// the end of a full circle's range and as the end of the cylinder's U range.
constexpr double KELTurn = 2.0 * std::numbers::pi;
// The identity frame: a circle or cylinder built on it runs about z and has parameter 0 at
// (1,0,0). The expected points and parameters below rely on that start.
const KELMathAxis KELWorld(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                           KELMathVector(0, 0, 1));

using BestEdgeTest = SketchTest;

// Arriving at (1,0,0) along the x axis, three ways on: left, straight on,
// right; about +z the left one wins, about -z the right one.
TEST_F(BestEdgeTest, TurnsMostToTheLeftAboutThePlaneNormal) {
  KEL3DSkVertex* v = Vertex(1, 0, 0);
  KEL3DSkEdge* current = Edge(Vertex(0, 0, 0), v);
  KEL3DSkEdge* left = Edge(v, Vertex(1, 1, 0));
  KEL3DSkEdge* straight = Edge(v, Vertex(2, 0, 0));
  // Stored the other way: the tangent still leaves the vertex.
  KEL3DSkEdge* right = Edge(Vertex(1, -1, 0), v);
  // This edge runs back over the current one, where the turn could be read as +pi or -pi. That
  // makes it the one candidate whose rank depends on a convention, not on geometry.
  KEL3DSkEdge* back = Edge(v, Vertex(0.5, 0, 0));
  KEL3DSkPlane* plane = Plane(KELMathPoint(0, 0, 0), {0, 0, 1});
  struct Case {
    KEL3DSkSign Sign;
    KEL3DSkEdge *A, *B, *Best;
  };
  // The larger turn wins. About +z the turns are left pi/2, straight 0, right -pi/2 and back -pi;
  // about -z left and right change places. Back is always paired with the edge that turns by
  // -pi/2, the lowest of the others, so reading it as +pi would make it win and fail the row.
  const Case cases[] = {
      {KEL3DSkPositiveSide, left, right, left},        {KEL3DSkPositiveSide, right, left, left},
      {KEL3DSkPositiveSide, straight, right, straight}, {KEL3DSkNegativeSide, left, right, right},
      {KEL3DSkNegativeSide, straight, left, straight},  {KEL3DSkPositiveSide, back, right, right},
      // Going back counts as -pi whichever way the sign turns the plane.
      {KEL3DSkNegativeSide, back, left, left},         {KEL3DSkPositiveSide, straight, straight, straight},
  };
  KELPYLnullCounter asserts;
  for (const Case& c : cases) EXPECT_EQ(KEL3DSkUtilities::GetBestEdge(current, c.Sign, v, plane, c.A, c.B), c.Best);
  EXPECT_EQ(asserts.Count(), 0);
  // Two equal ways on, no curvature: the second.
  KEL3DSkEdge* twin = Edge(v, Vertex(3, 0, 0));
  EXPECT_EQ(KEL3DSkUtilities::GetBestEdge(current, KEL3DSkPositiveSide, v, plane, straight, twin), twin);
  EXPECT_EQ(KEL3DSkUtilities::GetBestEdge(current, KEL3DSkPositiveSide, v, plane, twin, straight), straight);
  // An unknown side, a missing current edge and a missing candidate each give null and one soft
  // assertion. The counter has run since before the table, so the total of 3 also shows that the
  // two tie cases above raised none.
  EXPECT_EQ(KEL3DSkUtilities::GetBestEdge(current, KEL3DSkUnknownSide, v, plane, left, right), nullptr);
  EXPECT_EQ(KEL3DSkUtilities::GetBestEdge(nullptr, KEL3DSkPositiveSide, v, plane, left, right), nullptr);
  EXPECT_EQ(KEL3DSkUtilities::GetBestEdge(current, KEL3DSkPositiveSide, v, plane, left, nullptr), nullptr);
  EXPECT_EQ(asserts.Count(), 3);
}

// The line from (1,-1,0) into (1,0,0), and two ways on along +y: the line
// to (1,1,0) and the quarter circle of radius 1 about the origin, tangent
// to it. The angles tie; the arc bends to the left (its curvature vector
// points to -x), so it wins about +z and loses about -z.
KELBody* MakeLineAndTangentArc(KELGeoFactory* iFactory) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  auto vertex = [&](double iX, double iY) { return body->CreateVertex(iFactory->CreatePoint(iX, iY, 0)); };
  KELVertex* below = vertex(1, -1);
  // All three edges hold this one vertex object. The test takes the vertex from the first edge and
  // passes it on for the other two, so separate vertices at the same place would not do.
  KELVertex* v = vertex(1, 0);
  KELVertex* above = vertex(1, 1);
  KELVertex* top = vertex(0, 1);
  auto line = [&](KELVertex* iA, const KELMathPoint& iPa, KELVertex* iB, const KELMathPoint& iPb) {
    KELEdge* edge = body->CreateEdge();
    edge->SetGeometry(iFactory->CreateLine(iPa, iPb), 1);
    edge->AddVertex(iA, 1, 0.0);
    // The end parameter is the length of the segment, as the line runs from 0 at its first point.
    // For (1,-1,0) to (1,0,0) that is 1. The first vertex goes in with orientation 1 and the last
    // with -1.
    edge->AddVertex(iB, -1, iPa.DistanceTo(iPb));
    return edge;
  };
  KELDomain* wire = body->CreateDomain(1, 3, 3);
  // The order in which cells join the wire matters: the test reads edge 1 as the way in, edge 2 as
  // the straight way on and edge 3 as the arc. Adding them in another order would swap the roles
  // without any error here.
  wire->AddCell(line(below, {1, -1, 0}, v, {1, 0, 0}), 1);
  wire->AddCell(line(v, {1, 0, 0}, above, {1, 1, 0}), 1);
  KELEdge* arc = body->CreateEdge();
  // The range 0 to pi/2 starts at (1,0,0) heading along +y and ends at (0,1,0). The two vertices
  // below are attached at these same end parameters.
  arc->SetGeometry(iFactory->CreateCircle(KELWorld, 1.0, 0.0, 0.5 * std::numbers::pi), 1);
  arc->AddVertex(v, 1, 0.0);
  arc->AddVertex(top, -1, 0.5 * std::numbers::pi);
  wire->AddCell(arc, 1);
  body->AddDomain(wire, 3);
  body->Completed(true, "", 0);
  return body;
}

using SketchUtilitiesTest = SketchImportTest;

// The edges are imported because curvature comes from the modeller curve, and edges made by hand
// count as straight. Every pair is asked in both orders: a plain tie goes to the second candidate,
// so getting the same winner both ways shows that curvature decided and not position.
TEST_F(SketchUtilitiesTest, TiedWaysOnAreDecidedByCurvature) {
  KEL3DSkBody* body = ImportOne(MakeLineAndTangentArc);
  ASSERT_EQ(body->GetEdges().Size(), 3);
  KEL3DSkEdge* current = body->GetEdges()[1];
  KEL3DSkEdge* line = body->GetEdges()[2];
  KEL3DSkEdge* arc = body->GetEdges()[3];
  // The negative side is the end that the builder attached with orientation -1, here (1,0,0),
  // where the two ways on begin.
  KEL3DSkVertex* v = current->GetBoundaryVertex(KEL3DSkNegativeSide);
  // The normal is the cross product of the two directions, x by y, so +z. Swapping the directions
  // would turn it over and exchange the expected winners.
  KELMathPlane* math = new KELMathPlane(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  KEL3DSkPlane* plane = _Sketch->CreatePlane(math, 1, nullptr, 1, nullptr, nullptr);
  EXPECT_EQ(KEL3DSkUtilities::GetBestEdge(current, KEL3DSkPositiveSide, v, plane, arc, line), arc);
  EXPECT_EQ(KEL3DSkUtilities::GetBestEdge(current, KEL3DSkPositiveSide, v, plane, line, arc), arc);
  EXPECT_EQ(KEL3DSkUtilities::GetBestEdge(current, KEL3DSkNegativeSide, v, plane, arc, line), line);
  EXPECT_EQ(KEL3DSkUtilities::GetBestEdge(current, KEL3DSkNegativeSide, v, plane, line, arc), line);
}

TEST_F(SketchUtilitiesTest, CommonPlanesAndSurfacesOfBoxCells) {
  KEL3DSkBody* body = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KELListPtrKEL3DSkCell faces;
  body->GetAllCells(KEL3DSkFaceDimension, faces);
  auto* face = static_cast<KEL3DSkFace*>(faces[1]);
  // Two opposite edges of one face: only that face's plane and surface.
  KEL3DSkEdge* e1 = static_cast<KEL3DSkEdge*>(face->GetBoundaryCell(1));
  // Boundary cells 1 and 3 are opposite only because the face lists its four edges in ring order.
  // Each of them lies on two planes of the box, and the face's own plane is the one they share,
  // hence a single result.
  KEL3DSkEdge* e3 = static_cast<KEL3DSkEdge*>(face->GetBoundaryCell(3));
  KELListPtrKEL3DSkCell cells;
  cells.Append(e1);
  cells.Append(e3);
  KELListPtrKEL3DSkPlane planes;
  GetCommonPlanes(cells, planes);
  ASSERT_EQ(planes.Size(), 1);
  EXPECT_EQ(planes[1], face->Get3DSkPlane());
  KELListPtrKEL3DSkEdge edges;
  edges.Append(e1);
  edges.Append(e3);
  KELListPtrKELSurface surfaces;
  surfaces.Append(nullptr);  // emptied first
  KEL3DSkUtilities::GetCommonPYLSurface(edges, surfaces);
  ASSERT_EQ(surfaces.Size(), 1);
  EXPECT_EQ(static_cast<KELGeometry*>(surfaces[1]), face->GetPYLFace()->GetSurface());
  // A vertex on three planes and an edge through it on two of them.
  KEL3DSkVertex* corner = e1->GetBoundaryVertex(KEL3DSkPositiveSide);
  cells.RemoveAll(KELCollec::KeepAllocation);
  cells.Append(corner);
  cells.Append(e1);
  // GetCommonPlanes wants an empty output list, so the test clears it by hand before each regular
  // call. GetCommonPYLSurface, used above, clears its output itself.
  planes.RemoveAll(KELCollec::KeepAllocation);
  GetCommonPlanes(cells, planes);
  EXPECT_EQ(planes.Size(), 2);
  // A cell without planes empties the result; a filled output is reported.
  cells.Append(body->GetVolumes()[1]);
  planes.RemoveAll(KELCollec::KeepAllocation);
  GetCommonPlanes(cells, planes);
  EXPECT_EQ(planes.Size(), 0);
  KELPYLnullCounter asserts;
  planes.Append(face->Get3DSkPlane());
  cells.RemoveAll(KELCollec::KeepAllocation);
  cells.Append(e3);
  GetCommonPlanes(cells, planes);
  // A list that already holds something raises one soft assertion. It still has one plane
  // afterwards, although e3 alone lies on two, so a caller that forgets to clear the list does not
  // get the full answer.
  EXPECT_EQ(asserts.Count(), 1);
  EXPECT_EQ(planes.Size(), 1);
}

TEST_F(SketchUtilitiesTest, SketchEdgeCircleAndItsTangent) {
  KEL3DSkBody* flank = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakeCylinderFlank(f); });
  KEL3DSkFace* face = flank->GetFaces()[1];
  // The boundary of the flank mixes circles and straight seam edges. IsCircle sorts them, and the
  // other queries must agree with its answer on each edge.
  for (int i = 1; i <= face->GetNbBoundaryCells(); ++i) {
    auto* edge = static_cast<KEL3DSkEdge*>(face->GetBoundaryCell(i));
    double r = 0, cx = 0, cy = 0, cz = 0, nx = 0, ny = 0, nz = 0;
    const bool circle = KEL3DSkUtilities::IsCircle(edge, r, cx, cy, cz, nx, ny, nz, nullptr, nullptr, 0);
    EXPECT_EQ(KEL3DSkUtilities::GetEdgeCanonicity(edge->GetPYLEdge(), nullptr, nullptr),
              circle ? TC::Circle : TC::Line);
    EXPECT_FALSE(KEL3DSkUtilities::IsPotentiallyOnClosure(edge));
    KELMathDirection t;
    if (!circle) {
      EXPECT_FALSE(KEL3DSkUtilities::GetTangentForACircle(edge, nullptr, t));
      continue;
    }
    EXPECT_DOUBLE_EQ(r, 1.0);
    EXPECT_EQ(cx, 0.0);
    EXPECT_EQ(cy, 0.0);
    // Only the size of the normal is fixed, as its direction may come out either way. The tangent
    // check below therefore uses nz with its sign instead of assuming +1.
    EXPECT_DOUBLE_EQ(std::fabs(nz), 1.0);
    KEL3DSkVertex* v = static_cast<KEL3DSkVertex*>(edge->GetBoundaryCell(1));
    ASSERT_TRUE(KEL3DSkUtilities::GetTangentForACircle(edge, v, t));
    // (P - centre) x normal at P = (1, 0, z).
    EXPECT_NEAR(t.GetX(), 0.0, 1e-12);
    // With P - centre = (1,0,0) and normal (0,0,nz), the cross product is (0,-nz,0). A normal
    // along +z thus gives a tangent along -y, and one along -z gives +y.
    EXPECT_NEAR(t.GetY(), -nz, 1e-12);
    // The counter starts after the valid call, inside the loop, so that it sees only the call with
    // the missing vertex and can expect exactly 1 on every pass.
    KELPYLnullCounter asserts;
    EXPECT_FALSE(KEL3DSkUtilities::GetTangentForACircle(edge, nullptr, t));
    EXPECT_EQ(asserts.Count(), 1);
  }
  // A missing edge is classed as a general curve, so a caller cannot tell it from a real edge that
  // is neither line nor circle.
  EXPECT_EQ(KEL3DSkUtilities::GetEdgeCanonicity(nullptr, nullptr, nullptr), TC::Curve);
}

TEST_F(SketchUtilitiesTest, PreviousModellerEdgeIsReadOnlyWhenAskedAndWithoutACurrentOne) {
  KEL3DSkBody* flank = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakeCylinderFlank(f); });
  KEL3DSkEdge* circle = nullptr;
  KEL3DSkFace* face = flank->GetFaces()[1];
  // Either circle will do, and the loop keeps the last one it meets. The canonical-line test
  // leaves out the seam.
  for (int i = 1; i <= face->GetNbBoundaryCells(); ++i)
    if (!static_cast<KEL3DSkEdge*>(face->GetBoundaryCell(i))->IsCanonicalLine())
      circle = static_cast<KEL3DSkEdge*>(face->GetBoundaryCell(i));
  ASSERT_NE(circle, nullptr);
  // Flagged for export: the modeller edge becomes the old one.
  circle->SetPYLTopologyToBeExported(1);
  ASSERT_EQ(circle->GetPYLObject(), nullptr);
  double r = 0, cx = 0, cy = 0, cz = 0, nx = 0, ny = 0, nz = 0;
  // The last argument says whether the previous modeller edge may be read. With 0 there is no
  // current edge to look at, so the answer is false and the radius keeps its starting 0; with 1
  // the same edge is recognised and the radius is 1.
  EXPECT_FALSE(KEL3DSkUtilities::IsCircle(circle, r, cx, cy, cz, nx, ny, nz, nullptr, nullptr, 0));
  EXPECT_EQ(r, 0.0);
  EXPECT_TRUE(KEL3DSkUtilities::IsCircle(circle, r, cx, cy, cz, nx, ny, nz, nullptr, nullptr, 1));
  EXPECT_DOUBLE_EQ(r, 1.0);
  KELPYLnullCounter asserts;
  // This query takes no such argument. Without a current modeller edge it answers false and raises
  // a soft assertion, so false here does not mean that the edge was examined.
  EXPECT_FALSE(KEL3DSkUtilities::IsPotentiallyOnClosure(circle));
  EXPECT_EQ(asserts.Count(), 1);
}

// The common plane of edges made by hand (no modeller edges: straight).
TEST_F(BestEdgeTest, CommonPlaneOfEdges) {
  // Three outcomes are told apart below: true with a plane, true without one, and false. A caller
  // has to look at both the answer and the pointer.
  KEL3DSkPlane* plane = nullptr;
  {
    Square s = MakeSquare(2.0);
    KELListPtrKEL3DSkEdge edges;
    for (KEL3DSkEdge* e : s.Edges) edges.Append(e);
    EXPECT_TRUE(GetCommonPlane(_Sketch, edges, plane));
    ASSERT_NE(plane, nullptr);
    // The square's own plane, reused.
    EXPECT_EQ(plane, s.Face->Get3DSkPlane());
  }
  {
    KEL3DSkVertex* a = Vertex(0, 0, 0);
    KEL3DSkVertex* b = Vertex(1, 1, 1);
    KEL3DSkVertex* c = Vertex(2, 2, 2);
    KELListPtrKEL3DSkEdge edges;
    edges.Append(Edge(a, b));
    edges.Append(Edge(b, c));
    plane = nullptr;
    // The points (0,0,0), (1,1,1) and (2,2,2) lie on one line, and endless planes hold a line. The
    // edges are compatible, so the answer is true, but no plane is singled out and the pointer
    // stays null.
    EXPECT_TRUE(GetCommonPlane(_Sketch, edges, plane));
    EXPECT_EQ(plane, nullptr);
  }
  {
    KEL3DSkVertex* a = Vertex(0, 0, 5);
    KEL3DSkVertex* b = Vertex(1, 0, 5);
    KEL3DSkVertex* c = Vertex(0, 1, 5);
    KEL3DSkVertex* d = Vertex(0, 0, 6);
    KELListPtrKEL3DSkEdge edges;
    edges.Append(Edge(a, b));
    edges.Append(Edge(b, c));
    // The first two edges already span the plane z = 5. This one ends at z = 6 and breaks it, so
    // the check has to go on to the last edge even after a plane has been found.
    edges.Append(Edge(c, d));
    plane = nullptr;
    EXPECT_FALSE(GetCommonPlane(_Sketch, edges, plane));
    EXPECT_EQ(plane, nullptr);
  }
  KELPYLnullCounter asserts;
  KELListPtrKEL3DSkEdge none;
  EXPECT_FALSE(GetCommonPlane(nullptr, none, plane));
  EXPECT_EQ(asserts.Count(), 1);
}

// A closed circle has one vertex, which cannot fix a plane by itself. The plane must therefore
// come from the curve, unlike the hand-made edges above, where the end points settle it.
TEST_F(SketchUtilitiesTest, CommonPlaneOfACircularEdgeIsItsPlane) {
  KEL3DSkBody* flank = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakeCylinderFlank(f); });
  KEL3DSkFace* face = flank->GetFaces()[1];
  for (int i = 1; i <= face->GetNbBoundaryCells(); ++i) {
    auto* edge = static_cast<KEL3DSkEdge*>(face->GetBoundaryCell(i));
    if (edge->IsCanonicalLine()) continue;
    KELListPtrKEL3DSkEdge edges;
    edges.Append(edge);
    KEL3DSkPlane* plane = nullptr;
    EXPECT_TRUE(GetCommonPlane(_Sketch, edges, plane));
    ASSERT_NE(plane, nullptr);
    KELMathPoint p;
    static_cast<KEL3DSkVertex*>(edge->GetBoundaryCell(1))->EvaluateGeometry(p);
    const KELMathPlane& math = *plane->GetMathPlane();
    EXPECT_NEAR(std::fabs(math.GetNormal().GetZ()), 1.0, 1e-12);
    EXPECT_NEAR(math.DistanceTo(p), 0.0, 1e-12);
    // The plane has to pass through the circle's centre as well as its vertex. Together with a
    // normal along z this pins it to the height of that circle and tells the two circles apart.
    EXPECT_NEAR(math.DistanceTo(KELMathPoint(0, 0, p.GetZ())), 0.0, 1e-12);
  }
}

TEST(SketchValuesTest, DifferentValuesAreCountedAndLeftInPlace) {
  KELRawCollint values;
  EXPECT_EQ(GetNbDifferentValues(values), 0);
  // The two zeros are apart and the fives are neighbours, so comparing neighbours alone would
  // count 4, not 3. Zero counts as a value like the others.
  for (int v : {0, 5, 5, 9, 0}) values.Append(v);
  EXPECT_EQ(GetNbDifferentValues(values), 3);
  // These positions show that the input was neither sorted nor thinned out. Sorted, the list would
  // read 0, 0, 5, 5, 9, with 0 at position 2 and 5 at position 4.
  EXPECT_EQ(values[2], 5);
  EXPECT_EQ(values[4], 9);
  EXPECT_EQ(values.Size(), 5);
}

class PCurveChoiceTest : public ::testing::Test {
 protected:
  KELFactoryPtr _Factory = KELMakeTestFactory();
  // The configuration is made anew for each test and given up through Release in TearDown, so
  // tests must neither delete it nor keep it for later.
  KELSoftwareConfiguration* _Configuration = new KELSoftwareConfiguration();
  void TearDown() override { _Configuration->Release(); }
};

// The seam of the unit cylinder about z (U the arc length, V the height):
// one edge curve with its line and an iso-U p-line at each end of the U
// range. The side rule picks the p-line on the side given.
TEST_F(PCurveChoiceTest, SeamPCurveFollowsTheSide) {
  KELCylinder* cylinder = _Factory->CreateCylinder(KELWorld, 1.0, 0.0, 2.0, 0.0, KELTurn);
  KELLine* line = _Factory->CreateLine(KELMathPoint(1, 0, 0), KELMathPoint(1, 0, 2));
  // U = 0 and U = 2 pi are the same line in space, x = 1 and y = 0. Both p-lines therefore fit the
  // one 3D line and can be merged with it, while they remain apart in the parameter plane.
  KELPLine* low = _Factory->CreatePLine(cylinder, KELSurParam(0, 0, cylinder), KELSurParam(0, 2, cylinder));
  KELPLine* high =
      _Factory->CreatePLine(cylinder, KELSurParam(KELTurn, 0, cylinder), KELSurParam(KELTurn, 2, cylinder));
  // Curves, limits and orientations are parallel lists: entry i of each describes the same curve.
  // A curve added here needs its limits, which the loop supplies, and one more orientation in the
  // merge call.
  std::vector<KELCurve*> curves{line, low, high};
  std::vector<KELCrvLimits> limits;
  for (KELCurve* c : curves) limits.push_back(c->GetLimits());
  KELEdgeCurve* seam = _Factory->CreateMergedCurve(curves, limits, {1, 1, 1}, 1e-6);
  ASSERT_NE(seam, nullptr);
  unsigned char used = 0;
  // Side 0 asks for no side: the first p-line comes back and the flag stays 0. Side -1 further
  // down gives the same p-line, and only the flag shows that the side decided there.
  EXPECT_EQ(KEL3DSkUtilities::GetPCurveOnSurface(seam, cylinder, nullptr, nullptr, 0, &used), low);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(KEL3DSkUtilities::GetPCurveOnSurface(seam, cylinder, nullptr, nullptr, 1, &used), high);
  EXPECT_EQ(used, 1);
  // The call before left the flag at 1. Without this reset the next check would pass even if the
  // flag were not written.
  used = 0;
  EXPECT_EQ(KEL3DSkUtilities::GetPCurveOnSurface(seam, cylinder, nullptr, nullptr, -1, &used), low);
  EXPECT_EQ(used, 1);
  KELPYLnullCounter asserts;
  // A missing edge curve and a surface that carries none of its p-curves both give null with one
  // soft assertion. The flag's address may be null, as here.
  EXPECT_EQ(KEL3DSkUtilities::GetPCurveOnSurface(nullptr, cylinder, nullptr, nullptr, 1, nullptr), nullptr);
  KELPlane* other = _Factory->CreatePlane(KELMathPlane(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0),
                                                       KELMathVector(0, 1, 0)));
  EXPECT_EQ(KEL3DSkUtilities::GetPCurveOnSurface(seam, other, nullptr, nullptr, 1, nullptr), nullptr);
  EXPECT_EQ(asserts.Count(), 2);
}

// On a plane every p-curve of a curve runs the same way: the first one is
// the answer, for any side and any reference, and no side is reported used.
TEST_F(PCurveChoiceTest, OnAPlaneTheFirstPCurveIsTaken) {
  KELPlane* plane = _Factory->CreatePlane(KELMathPlane(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0),
                                                       KELMathVector(0, 1, 0)));
  KELLine* line = _Factory->CreateLine(KELMathPoint(0, 0, 0), KELMathPoint(0, 2, 0));
  KELPLine* first = _Factory->CreatePLine(plane, KELSurParam(0, 0, plane), KELSurParam(0, 2, plane));
  // This has the same geometry as the first but is another object, so comparing pointers shows
  // which one was chosen.
  KELPLine* second = _Factory->CreatePLine(plane, KELSurParam(0, 0, plane), KELSurParam(0, 2, plane));
  std::vector<KELCurve*> curves{line, first, second};
  std::vector<KELCrvLimits> limits;
  for (KELCurve* c : curves) limits.push_back(c->GetLimits());
  KELEdgeCurve* edgeCurve = _Factory->CreateMergedCurve(curves, limits, {1, 1, 1}, 1e-6);
  ASSERT_NE(edgeCurve, nullptr);
  // If the merge had kept one p-curve only, returning the first would prove nothing. This makes
  // sure that there really is a choice.
  ASSERT_EQ(edgeCurve->GetPCurve(plane, 2), second) << "both p-curves are on the plane";
  for (short side : {0, 1, -1}) {
    unsigned char used = 0;
    KELPYLnullCounter asserts;
    EXPECT_EQ(KEL3DSkUtilities::GetPCurveOnSurface(edgeCurve, plane, nullptr, nullptr, side, &used), first) << side;
    EXPECT_EQ(used, 0) << side;
    EXPECT_EQ(asserts.Count(), 0) << side;
  }
  KELPlane* other = _Factory->CreatePlane(KELMathPlane(KELMathPoint(0, 0, 1), KELMathVector(1, 0, 0),
                                                       KELMathVector(0, 1, 0)));
  KELPYLnullCounter asserts;
  EXPECT_EQ(KEL3DSkUtilities::GetPCurveOnSurface(edgeCurve, other, nullptr, nullptr, 1, nullptr), nullptr);
  EXPECT_EQ(asserts.Count(), 1) << "none on that plane";
}

// A full circle meets (1,0,0) at both ends of its range: the guess decides.
TEST_F(PCurveChoiceTest, ParameterOnACurveIsTheSolutionNearestTheGuess) {
  KELCircle* circle = _Factory->CreateCircle(KELWorld, 1.0, 0.0, KELTurn);
  KELMathPoint p(1, 0, 0);
  struct Case {
    double Guess, Expected;
  };
  // The point has the two solutions 0 and 2 pi, about 6.283. The guess 0.1 is nearest to 0; the
  // guess 6.0 is 0.283 away from the upper end but 6.0 away from the lower one, so it gives 2 pi.
  for (const Case& c : {Case{0.1, 0.0}, Case{6.0, KELTurn}}) {
    // The result starts at -1, outside the circle's range, so a call that wrote nothing could not
    // pass for a found parameter.
    KELCrvParam result(-1.0), guess(c.Guess, circle);
    KEL3DSkUtilities::ComputeParamOnCurve(_Configuration, _Factory.get(), 1e-6, circle, p, result, guess);
    EXPECT_NEAR(result.GetParam(), c.Expected, 1e-9);
  }
  KELMathPoint q(0, -1, 0);
  KELCrvParam result(-1.0), guess(0.0, circle);
  KEL3DSkUtilities::ComputeParamOnCurve(_Configuration, _Factory.get(), 1e-6, circle, q, result, guess);
  // The point (0,-1,0) is met once, at three quarters of a turn. The guess 0 is far from it, so
  // the guess chooses between solutions but does not limit how far away one may lie.
  EXPECT_NEAR(result.GetParam(), 1.5 * std::numbers::pi, 1e-9);
  // Off the curve: nothing written.
  KELMathPoint off(5, 5, 5);
  KELCrvParam untouched(-1.0);
  KELPYLnullCounter asserts;
  KEL3DSkUtilities::ComputeParamOnCurve(_Configuration, _Factory.get(), 1e-6, circle, off, untouched, guess);
  EXPECT_EQ(untouched.GetParam(), -1.0);
  KEL3DSkUtilities::ComputeParamOnCurve(nullptr, _Factory.get(), 1e-6, nullptr, off, untouched, guess);
  // One soft assertion comes from the point off the curve and one from the call with nulls. That
  // call lacks both configuration and curve and still counts once.
  EXPECT_EQ(asserts.Count(), 2);
}

TEST_F(PCurveChoiceTest, ParameterOnAPCurveOfAPlane) {
  KELPlane* plane = _Factory->CreatePlane(KELMathPlane(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0),
                                                       KELMathVector(0, 1, 0)));
  KELPLine* pline = _Factory->CreatePLine(plane, KELSurParam(0, 0, plane), KELSurParam(4, 3, plane));
  KELSurParam at(2, 1.5, plane);
  KELCrvParam result(-1.0), guess(0.0, pline);
  KEL3DSkUtilities::ComputeParamOnPCurve(_Configuration, _Factory.get(), 1e-6, pline, at, result, guess);
  const KELCrvLimits limits = pline->GetLimits();
  // The point (2, 1.5) is the middle of the segment from (0,0) to (4,3). Comparing with the middle
  // of the p-line's own limits keeps the test free of any assumption about how the p-line is
  // scaled.
  EXPECT_NEAR(result.GetParam(), 0.5 * (limits.GetLowValue() + limits.GetHighValue()), 1e-9);
}

}  // namespace

namespace {

// Cell and plane queries on three imported bodies: the unit box, the plate
// [0,3]^2 with the hole [1,2]^2 and the flank of the unit cylinder (its two
// circles closed on one vertex each, the seam from (1,0,0) to (1,0,1)).
// Cells are named by the mean of their vertices.
enum class Model { Box, Plate, Flank };
using KELPoint3 = std::array<double, 3>;

// Load keeps the imported body in _Model, and the finders search that body, so Load or Reload must
// come before them. A test that needs several bodies calls Reload for each and looks its cells up
// again.
class SketchQueriesTest : public SketchImportTest {
 protected:
  KEL3DSkBody* Load(Model iModel) {
    _Model = ImportOne([iModel](KELGeoFactory* f) {
      switch (iModel) {
        case Model::Box: return KELFixtures::MakeUnitBox(f);
        case Model::Plate: return KELFixtures::MakePlateWithHole(f);
        default: return KELFixtures::MakeCylinderFlank(f);
      }
    });
    // A fatal gtest assertion returns from the function and so needs one that returns void. The
    // failure is recorded here and the null is still handed on, which is why callers should not
    // count on stopping at this point.
    EXPECT_NE(_Model, nullptr);
    return _Model;
  }
  // The mean of the cell's vertices (a closed edge has one).
  static KELMathPoint Middle(KEL3DSkCell* iCell) {
    KELListPtrKEL3DSkCell vertices;
    // A vertex is not among its own boundary cells, so it is put in directly. The box edge from
    // (0,0,0) to (1,0,0) gives (0.5,0,0). The flank's upper circle gives its single vertex
    // (1,0,1), not its centre.
    if (iCell->GetDimension() == KEL3DSkVertexDimension)
      vertices.Append(iCell);
    else
      iCell->GetAllBoundaryCells(KEL3DSkVertexDimension, vertices, 0, 0);
    KELMathVector sum(0, 0, 0);
    for (int i = 1; i <= vertices.Size(); ++i) {
      KELMathPoint p;
      static_cast<KEL3DSkVertex*>(vertices[i])->EvaluateGeometry(p);
      sum = sum + (p - KELMathPoint(0, 0, 0));
    }
    // The division needs at least one vertex, so a cell without any cannot be named this way.
    return KELMathPoint(0, 0, 0) + sum / vertices.Size();
  }
  // A position is a name only within one dimension: on the flank, (1,0,0) is both a vertex and the
  // lower circle. If two cells of one dimension had the same mean, the first in the body's order
  // would be returned.
  KEL3DSkCell* At(KEL3DSkCellDimension iDimension, const KELPoint3& iAt) {
    KELListPtrKEL3DSkCell cells;
    _Model->GetAllCells(iDimension, cells);
    for (int i = 1; i <= cells.Size(); ++i)
      if (Middle(cells[i]).DistanceTo(KELMathPoint(iAt[0], iAt[1], iAt[2])) < 1e-9) return cells[i];
    // A miss marks the test as failed and returns null without stopping it. Callers that go on to
    // use the cell check for null with a fatal assertion first.
    ADD_FAILURE() << "no cell of dimension " << iDimension << " at " << iAt[0] << " " << iAt[1] << " " << iAt[2];
    return nullptr;
  }
  // A fresh model and sketch for the next case of a table.
  KEL3DSkBody* Reload(Model iModel) {
    // gtest runs SetUp and TearDown once per test, so a loop over bodies has to run them by hand.
    // The first pass takes down the model that gtest set up, and gtest's own TearDown then pairs
    // with the last SetUp. Cells fetched before this call belong to the old model and must not be
    // used again.
    TearDown();
    _Sketch = nullptr;
    SetUp();
    return Load(iModel);
  }
  KEL3DSkVertex* V(const KELPoint3& iAt) { return static_cast<KEL3DSkVertex*>(At(KEL3DSkVertexDimension, iAt)); }
  KEL3DSkEdge* E(const KELPoint3& iAt) { return static_cast<KEL3DSkEdge*>(At(KEL3DSkEdgeDimension, iAt)); }
  KEL3DSkFace* F(const KELPoint3& iAt) { return static_cast<KEL3DSkFace*>(At(KEL3DSkFaceDimension, iAt)); }
  // The middles of the cells, sorted, to compare with a table.
  template <class L>
  static std::vector<KELPoint3> Middles(const L& iCells) {
    std::vector<KELPoint3> middles;
    for (int i = 1; i <= iCells.Size(); ++i) {
      const KELMathPoint p = Middle(iCells[i]);
      // Rounding to nine decimals lets the tables be compared with plain equality:
      // 0.30000000000000004 becomes 0.3. Adding 0.0 turns -0.0 into 0.0; the two compare equal,
      // but failure messages would print them differently.
      auto round = [](double iValue) { return std::round(iValue * 1e9) / 1e9 + 0.0; };
      middles.push_back({round(p.GetX()), round(p.GetY()), round(p.GetZ())});
    }
    // Sorted by x, then y, then z, so the result says nothing about the order of the cells. A test
    // that cares about order has to go through the list cell by cell.
    std::sort(middles.begin(), middles.end());
    return middles;
  }

  KEL3DSkBody* _Model = nullptr;
};

// Adjacent edges: every other edge at the edge's two vertices, once; none
// and false for a closed edge (one vertex).
struct AdjacentCase {
  const char* Name;
  Model Body;
  KELPoint3 Edge;
  bool Answer;
  std::vector<KELPoint3> Adjacent;  // sorted
};

// Three edges meet at each corner of the box, so an edge has two neighbours at each end, four in
// all. On the plate there is one at each end. The seam finds one circle at each end, yet the
// circle answers false although the seam touches its vertex, so the relation does not hold both
// ways.
const AdjacentCase KELAdjacentCases[] = {
    {"box_edge", Model::Box, {0.5, 0, 0}, true, {{0, 0, 0.5}, {0, 0.5, 0}, {1, 0, 0.5}, {1, 0.5, 0}}},
    {"box_vertical_edge", Model::Box, {1, 1, 0.5}, true, {{0.5, 1, 0}, {0.5, 1, 1}, {1, 0.5, 0}, {1, 0.5, 1}}},
    {"plate_outer_edge", Model::Plate, {1.5, 0, 0}, true, {{0, 1.5, 0}, {3, 1.5, 0}}},
    {"plate_hole_edge", Model::Plate, {2, 1.5, 0}, true, {{1.5, 1, 0}, {1.5, 2, 0}}},
    {"flank_seam", Model::Flank, {1, 0, 0.5}, true, {{1, 0, 0}, {1, 0, 1}}},
    {"flank_circle", Model::Flank, {1, 0, 1}, false, {}},
};

class SketchAdjacentEdgeTest : public SketchQueriesTest, public ::testing::WithParamInterface<AdjacentCase> {};

TEST_P(SketchAdjacentEdgeTest, OtherEdgesAtBothEnds) {
  const AdjacentCase& c = GetParam();
  Load(c.Body);
  KEL3DSkEdge* edge = E(c.Edge);
  ASSERT_NE(edge, nullptr);
  KELListPtrKEL3DSkEdge found;
  KELPYLnullCounter asserts;
  EXPECT_EQ(KEL3DSkUtilities::FindAdjacentEdge(edge, found), c.Answer);
  EXPECT_EQ(Middles(found), c.Adjacent);
  // Again into the same list: appended, then each kept once.
  EXPECT_EQ(KEL3DSkUtilities::FindAdjacentEdge(edge, found), c.Answer);
  EXPECT_EQ(Middles(found), c.Adjacent);
  EXPECT_EQ(asserts.Count(), 0);
  // Locate gives a position counted from 1, or 0 when nothing is found. The edge itself must not
  // be listed, even though it is attached to both of its own vertices.
  EXPECT_EQ(found.Locate(edge, 1), 0);
  EXPECT_FALSE(KEL3DSkUtilities::FindAdjacentEdge(nullptr, found));
  EXPECT_EQ(asserts.Count(), 1);
  EXPECT_EQ(Check(), "");
}

// The name becomes part of the gtest test name, so it must be unique in its table and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SketchAdjacentEdgeTest, ::testing::ValuesIn(KELAdjacentCases),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// Common vertices, common bound cells and common edges of two cells.
struct CommonCase {
  const char* Name;
  Model Body;
  KEL3DSkCellDimension Dimension;  // of the two cells
  KELPoint3 First, Second;
  std::vector<KELPoint3> Vertices;  // common vertices (faces only), sorted
  std::vector<KELPoint3> Bound;     // common bound cells, sorted
  std::vector<KELPoint3> Edges;     // common edges in the second face's order (faces only)
};

// This is the mean of the eight corners and so names the box's volume, the cell bounded by any two
// of its faces. It has to be defined above the table that copies it.
const KELPoint3 KELBoxCentre = {0.5, 0.5, 0.5};

// Bound cells are looked for one dimension up. Opposite corners of the bottom share a face but no
// edge, so nothing is listed for them. The plate's face with itself has none, as no volume lies on
// it. On the flank, (1,0,0.5) names the face where two edges are asked and the seam where two
// vertices are.
const CommonCase KELCommonCases[] = {
    {"box_adjacent_faces", Model::Box, KEL3DSkFaceDimension, {0.5, 0.5, 0}, {0.5, 0, 0.5},
     {{0, 0, 0}, {1, 0, 0}}, {KELBoxCentre}, {{0.5, 0, 0}}},
    {"box_opposite_faces", Model::Box, KEL3DSkFaceDimension, {0.5, 0.5, 0}, {0.5, 0.5, 1}, {}, {KELBoxCentre}, {}},
    {"box_edges_of_one_face", Model::Box, KEL3DSkEdgeDimension, {0.5, 0, 0}, {1, 0.5, 0}, {}, {{0.5, 0.5, 0}}, {}},
    {"box_skew_edges", Model::Box, KEL3DSkEdgeDimension, {0.5, 0, 0}, {1, 0.5, 1}, {}, {}, {}},
    {"box_ends_of_an_edge", Model::Box, KEL3DSkVertexDimension, {0, 0, 0}, {1, 0, 0}, {}, {{0.5, 0, 0}}, {}},
    {"box_opposite_corners", Model::Box, KEL3DSkVertexDimension, {0, 0, 0}, {1, 1, 0}, {}, {}, {}},
    {"plate_outer_and_hole_edges", Model::Plate, KEL3DSkEdgeDimension, {1.5, 0, 0}, {1.5, 1, 0}, {},
     {{1.5, 1.5, 0}}, {}},
    {"plate_with_itself", Model::Plate, KEL3DSkFaceDimension, {1.5, 1.5, 0}, {1.5, 1.5, 0},
     {{0, 0, 0}, {0, 3, 0}, {1, 1, 0}, {1, 2, 0}, {2, 1, 0}, {2, 2, 0}, {3, 0, 0}, {3, 3, 0}}, {},
     {{1.5, 0, 0}, {3, 1.5, 0}, {1.5, 3, 0}, {0, 1.5, 0}, {1, 1.5, 0}, {1.5, 2, 0}, {2, 1.5, 0}, {1.5, 1, 0}}},
    {"flank_seam_and_circle", Model::Flank, KEL3DSkEdgeDimension, {1, 0, 0.5}, {1, 0, 0}, {}, {{1, 0, 0.5}}, {}},
    {"flank_vertices", Model::Flank, KEL3DSkVertexDimension, {1, 0, 0}, {1, 0, 1}, {}, {{1, 0, 0.5}}, {}},
};

class SketchCommonCellsTest : public SketchQueriesTest, public ::testing::WithParamInterface<CommonCase> {};

TEST_P(SketchCommonCellsTest, CommonVerticesBoundCellsAndEdges) {
  const CommonCase& c = GetParam();
  Load(c.Body);
  KEL3DSkCell* first = At(c.Dimension, c.First);
  KEL3DSkCell* second = At(c.Dimension, c.Second);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  KELPYLnullCounter asserts;
  KELListPtrKEL3DSkCell bound;
  KEL3DSkUtilities::GetCommonBoundCells(first, second, bound);
  EXPECT_EQ(Middles(bound), c.Bound);
  // Both ways round, into the same list: nothing twice.
  KEL3DSkUtilities::GetCommonBoundCells(second, first, bound);
  EXPECT_EQ(Middles(bound), c.Bound);
  if (c.Dimension == KEL3DSkFaceDimension) {
    auto* f1 = static_cast<KEL3DSkFace*>(first);
    auto* f2 = static_cast<KEL3DSkFace*>(second);
    // FindCommonVertex adds to what the list holds without repeating a vertex, so both calls can
    // share it. GetCommonEdges below starts by emptying its list instead.
    KELListPtrKEL3DSkCell vertices;
    KEL3DSkUtilities::FindCommonVertex(f1, f2, vertices);
    KEL3DSkUtilities::FindCommonVertex(f2, f1, vertices);
    EXPECT_EQ(Middles(vertices), c.Vertices);
    KELListPtrKEL3DSkEdge edges;
    edges.Append(nullptr);  // emptied first
    KEL3DSkUtilities::GetCommonEdges(f1, f2, edges);
    // Middles sorts its result and would hide the order being tested, so each edge goes through it
    // alone in a list of one.
    std::vector<KELPoint3> inOrder;
    for (int i = 1; i <= edges.Size(); ++i) {
      KELListPtrKEL3DSkEdge one;
      one.Append(edges[i]);
      inOrder.push_back(Middles(one)[0]);
    }
    EXPECT_EQ(inOrder, c.Edges);
  }
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(Check(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, SketchCommonCellsTest, ::testing::ValuesIn(KELCommonCases),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// The common plane of vertices and further points: the plane when they
// span one (reusing the body's plane where there is one), TRUE without
// plane when they are collinear, FALSE when no plane holds them.
struct CommonPlaneCase {
  const char* Name;
  Model Body;
  std::vector<KELPoint3> Vertices;
  std::vector<KELPoint3> Points;  // further points
  // Answer and Plane are separate because 1 does not promise a plane: collinear points give 1 and
  // leave the output alone. Normal is read only when Plane is true.
  unsigned char Answer;
  bool Plane;
  KELPoint3 Normal;       // of the plane, up to its sign
  KELPoint3 FacePlaneOf;  // a face whose sketch plane is the answer; {-1, ...} for none
};

// The bodies used here have no cell with a negative middle, so this value cannot be mistaken for a
// real face.
const KELPoint3 KELNoFace = {-1, -1, -1};

// The diagonal plane holds (1,1,0) and (0,0,1) as directions, whose cross product is (1,-1,0), or
// 0.707 and -0.707 at unit length. No face lies on it, so no existing plane is named. The row with
// the repeated corner has three entries but two distinct points, which makes it collinear.
const CommonPlaneCase KELCommonPlaneCases[] = {
    {"box_bottom_corners", Model::Box, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {}, 1, true, {0, 0, 1},
     {0.5, 0.5, 0}},
    {"box_side_corners_reordered", Model::Box, {{1, 0, 0}, {1, 1, 1}, {1, 0, 1}, {1, 1, 0}}, {}, 1, true, {1, 0, 0},
     {1, 0.5, 0.5}},
    {"box_tetrahedron", Model::Box, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {}, 0, false, {}, KELNoFace},
    {"box_diagonal_plane", Model::Box, {{0, 0, 0}, {1, 1, 0}, {1, 1, 1}, {0, 0, 1}}, {}, 1, true,
     {0.70710678118654757, -0.70710678118654757, 0}, KELNoFace},
    {"box_two_corners_and_a_point_between", Model::Box, {{0, 0, 0}, {1, 1, 1}}, {{0.5, 0.5, 0.5}}, 1, false, {},
     KELNoFace},
    {"box_corner_repeated", Model::Box, {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, {}, 1, false, {}, KELNoFace},
    {"box_one_corner", Model::Box, {{1, 1, 1}}, {}, 1, false, {}, KELNoFace},
    {"plate_hole_corners", Model::Plate, {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}}, {{1.5, 2.5, 0}}, 1, true, {0, 0, 1},
     {1.5, 1.5, 0}},
    {"plate_corners_and_a_point_above", Model::Plate, {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}}, {{1, 1, 1}}, 0, false, {},
     KELNoFace},
    {"flank_vertices_and_a_point", Model::Flank, {{1, 0, 0}, {1, 0, 1}}, {{0, 1, 1}}, 1, true,
     {0.70710678118654757, 0.70710678118654757, 0}, KELNoFace},
    {"flank_vertices_alone", Model::Flank, {{1, 0, 0}, {1, 0, 1}}, {}, 1, false, {}, KELNoFace},
};

class SketchVertexPlaneTest : public SketchQueriesTest, public ::testing::WithParamInterface<CommonPlaneCase> {};

TEST_P(SketchVertexPlaneTest, PlaneOfTheVerticesAndPoints) {
  const CommonPlaneCase& c = GetParam();
  Load(c.Body);
  KELListPtrKEL3DSkVertex vertices;
  vertices.Append(nullptr);  // skipped
  for (const KELPoint3& p : c.Vertices) vertices.Append(V(p));
  std::vector<KELMathPoint> storage;
  // The list keeps pointers into this vector. Without the reserve, adding a second point could
  // move the storage and leave the earlier pointers dangling.
  storage.reserve(c.Points.size());
  KELListPtrKELMathPoint points;
  for (const KELPoint3& p : c.Points) {
    storage.emplace_back(p[0], p[1], p[2]);
    points.Append(&storage.back());
  }
  points.Append(nullptr);  // skipped
  // This address serves as a marker and is compared but never followed. A null could not tell an
  // output that was left alone from one that was set to null.
  KEL3DSkPlane* untouched = reinterpret_cast<KEL3DSkPlane*>(&storage);
  KEL3DSkPlane* plane = untouched;
  KELPYLnullCounter asserts;
  EXPECT_EQ(GetCommonPlane(_Sketch, vertices, plane, &points), c.Answer);
  EXPECT_EQ(asserts.Count(), 0);
  if (!c.Plane) {
    EXPECT_EQ(plane, untouched);
    return;
  }
  ASSERT_NE(plane, untouched);
  ASSERT_NE(plane, nullptr);
  const KELMathPlane& math = *plane->GetMathPlane();
  const KELMathVector normal(c.Normal[0], c.Normal[1], c.Normal[2]);
  // The cross product of parallel vectors is zero whichever way they point, so the plane's normal
  // may have either sign.
  EXPECT_NEAR((KELMathVector(math.GetNormal()) ^ normal).GetNorm(), 0.0, 1e-12);
  for (const KELPoint3& p : c.Vertices) EXPECT_NEAR(math.DistanceTo(KELMathPoint(p[0], p[1], p[2])), 0.0, 1e-12);
  for (const KELPoint3& p : c.Points) EXPECT_NEAR(math.DistanceTo(KELMathPoint(p[0], p[1], p[2])), 0.0, 1e-12);
  if (c.FacePlaneOf != KELNoFace) {
    EXPECT_EQ(plane, F(c.FacePlaneOf)->Get3DSkPlane());
  }
  EXPECT_EQ(Check(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, SketchVertexPlaneTest, ::testing::ValuesIn(KELCommonPlaneCases),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// Unique surfaces of cells: each support surface once, in no set order.
TEST_F(SketchQueriesTest, UniqueSurfacesOfCellsAreEachListedOnce) {
  struct Case {
    const char* Name;
    Model Body;
    std::vector<std::pair<KEL3DSkCellDimension, KELPoint3>> Cells;
    int Surfaces;
  };
  const Case cases[] = {
      // A corner and its three edges lie on the three planes of the corner.
      {"box_corner_and_its_edges", Model::Box,
       {{KEL3DSkVertexDimension, {0, 0, 0}}, {KEL3DSkEdgeDimension, {0.5, 0, 0}},
        {KEL3DSkEdgeDimension, {0, 0.5, 0}}, {KEL3DSkEdgeDimension, {0, 0, 0.5}}}, 3},
      {"box_opposite_faces", Model::Box, {{KEL3DSkFaceDimension, {0.5, 0.5, 0}}, {KEL3DSkFaceDimension, {0.5, 0.5, 1}}},
       2},
      {"plate_face_twice", Model::Plate, {{KEL3DSkFaceDimension, {1.5, 1.5, 0}}, {KEL3DSkFaceDimension, {1.5, 1.5, 0}}},
       1},
      // The flank's face holds an empty support slot on import: skipped.
      {"flank_face", Model::Flank, {{KEL3DSkFaceDimension, {1, 0, 0.5}}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Reload(c.Body);
    KELListPtrKEL3DSkCell cells;
    cells.Append(nullptr);  // skipped
    // The expected set is gathered from the cells' own surface slots, leaving out empty slots and
    // repeats. Its size is then checked against the hand count in the table, so a mistake in this
    // loop cannot quietly agree with one in the query.
    std::vector<KEL3DSkSurface*> expected;
    for (const auto& [dimension, at] : c.Cells) {
      KEL3DSkCell* cell = At(dimension, at);
      ASSERT_NE(cell, nullptr);
      cells.Append(cell);
      for (int i = 1; i <= cell->GetNbSurfaces(); ++i)
        if (cell->GetSurface(i) && std::find(expected.begin(), expected.end(), cell->GetSurface(i)) == expected.end())
          expected.push_back(cell->GetSurface(i));
    }
    KELListPtrKEL3DSkSurface surfaces;
    KELPYLnullCounter asserts;
    GetUniqueSurfaces(cells, surfaces);
    EXPECT_EQ(asserts.Count(), 0);
    ASSERT_EQ(surfaces.Size(), c.Surfaces);
    ASSERT_EQ(static_cast<int>(expected.size()), c.Surfaces);
    // The sizes are already known to be equal, so finding each expected surface proves that the
    // two sets are the same without relying on an order.
    for (KEL3DSkSurface* surface : expected) EXPECT_NE(surfaces.Locate(surface, 1), 0);
    // A filled output is reported and joins the result.
    GetUniqueSurfaces(cells, surfaces);
    // The flank gives no surface, so its output is still empty on the second call and nothing is
    // reported. In the other cases the list is filled by then, which is reported once, and the
    // repeated surfaces are not added again.
    EXPECT_EQ(asserts.Count(), c.Surfaces > 0 ? 1 : 0);
    EXPECT_EQ(surfaces.Size(), c.Surfaces);
  }
}

// The box's face planes: each found at its position, an equivalent copy
// too; none for a plane off the box; the point of three planes.
TEST_F(SketchQueriesTest, EquivalentPlanesAndThePointOfThreePlanes) {
  Load(Model::Box);
  KEL3DSkPlane* bottom = F({0.5, 0.5, 0})->Get3DSkPlane();
  KEL3DSkPlane* front = F({0.5, 0, 0.5})->Get3DSkPlane();
  KEL3DSkPlane* right = F({1, 0.5, 0.5})->Get3DSkPlane();
  KEL3DSkPlane* top = F({0.5, 0.5, 1})->Get3DSkPlane();
  ASSERT_TRUE(bottom && front && right && top);
  KELListPtrKEL3DSkPlane planes;
  // The empty first entry must be passed over but still takes up position 1, so the front plane is
  // expected at 2 and not at 1.
  planes.Append(nullptr);
  planes.Append(front);
  planes.Append(bottom);
  planes.Append(right);
  auto plane = [&](const KELMathPoint& iAt, const KELMathVector& iFirst, const KELMathVector& iSecond) {
    auto* math = new KELMathPlane(iAt, iFirst, iSecond);
    return _Sketch->CreatePlane(math, 0, nullptr, 0, nullptr, nullptr);
  };
  // The bottom plane again, as another object with the opposite normal.
  KEL3DSkPlane* copy = plane(KELMathPoint(5, 5, 0), KELMathVector(0, 1, 0), KELMathVector(1, 0, 0));
  KEL3DSkPlane* off = plane(KELMathPoint(0, 0, 2), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  // If CreatePlane had handed back the existing bottom plane, finding the copy below would show no
  // more than equal pointers.
  ASSERT_NE(copy, bottom);
  KELPYLnullCounter asserts;
  EXPECT_EQ(LocateEquivalent(front, planes), 2);
  EXPECT_EQ(LocateEquivalent(bottom, planes), 3);
  EXPECT_EQ(LocateEquivalent(copy, planes), 3);
  EXPECT_EQ(LocateEquivalent(right, planes), 4);
  // The top plane is parallel to the bottom one but lies at height 1, so equal directions alone
  // must not count as equivalent. The plane at z = 2 checks the same.
  EXPECT_EQ(LocateEquivalent(top, planes), 0);
  EXPECT_EQ(LocateEquivalent(off, planes), 0);
  EXPECT_EQ(asserts.Count(), 0);
  // A null plane is refused with a soft assertion and does not match the null entry at position 1.
  EXPECT_EQ(LocateEquivalent(nullptr, planes), 0);
  EXPECT_EQ(asserts.Count(), 1);

  // Three faces meeting at a corner, in every order: that corner.
  const std::array<std::array<KEL3DSkPlane*, 3>, 3> corners = {
      {{bottom, front, right}, {right, bottom, front}, {front, right, top}}};
  // Bottom, front and right are z = 0, y = 0 and x = 1, which meet in (1,0,0). Taking the top in
  // place of the bottom lifts the point to (1,0,1).
  const std::array<KELMathPoint, 3> at = {KELMathPoint(1, 0, 0), KELMathPoint(1, 0, 0), KELMathPoint(1, 0, 1)};
  for (size_t i = 0; i < corners.size(); ++i) {
    KELMathPoint p(9, 9, 9);
    ComputePointFromPlanes(corners[i][0], corners[i][1], corners[i][2], p);
    EXPECT_NEAR(p.DistanceTo(at[i]), 0.0, 1e-12) << i;
  }
  // Parallel planes meet in no point: the output stays.
  const std::array<std::array<KEL3DSkPlane*, 3>, 3> apart = {
      {{front, bottom, top}, {bottom, front, top}, {bottom, copy, right}}};
  // The parallel pair stands at places 2 and 3, then 1 and 3, then 1 and 2, so each way of pairing
  // the arguments is covered. The last pair is the same plane twice, which must be refused just
  // like two planes apart.
  for (size_t i = 0; i < apart.size(); ++i) {
    KELMathPoint p(9, 9, 9);
    KELPYLnullCounter refused;
    ComputePointFromPlanes(apart[i][0], apart[i][1], apart[i][2], p);
    EXPECT_EQ(refused.Count(), 1) << i;
    EXPECT_EQ(p.DistanceTo(KELMathPoint(9, 9, 9)), 0.0) << i;
  }
  KELMathPoint p(9, 9, 9);
  KELPYLnullCounter refused;
  ComputePointFromPlanes(bottom, nullptr, right, p);
  EXPECT_EQ(refused.Count(), 1);
  EXPECT_EQ(p.DistanceTo(KELMathPoint(9, 9, 9)), 0.0);
}

// The model geometries behind sketch cells: one each, in the cells' order,
// none twice; a cell without modeller cell adds nothing.
TEST_F(SketchQueriesTest, ModelGeometriesOfCellsAreThoseOfTheirModellerCells) {
  struct Case {
    const char* Name;
    Model Body;
    std::vector<std::pair<KEL3DSkCellDimension, KELPoint3>> Cells;
  };
  const Case cases[] = {
      {"box_corner_edge_and_face", Model::Box,
       {{KEL3DSkVertexDimension, {0, 0, 0}}, {KEL3DSkEdgeDimension, {0.5, 0, 0}},
        {KEL3DSkFaceDimension, {0.5, 0.5, 0}}, {KEL3DSkEdgeDimension, {0.5, 0, 0}}}},
      {"plate_face_and_a_hole_edge", Model::Plate,
       {{KEL3DSkFaceDimension, {1.5, 1.5, 0}}, {KEL3DSkEdgeDimension, {2, 1.5, 0}}}},
      {"flank_seam_and_circles", Model::Flank,
       {{KEL3DSkEdgeDimension, {1, 0, 0.5}}, {KEL3DSkEdgeDimension, {1, 0, 0}}, {KEL3DSkEdgeDimension, {1, 0, 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Reload(c.Body);
    KELListPtrKEL3DSkCell cells;
    std::vector<KELCell*> expected;
    for (const auto& [dimension, at] : c.Cells) {
      KEL3DSkCell* cell = At(dimension, at);
      ASSERT_NE(cell, nullptr);
      cells.Append(cell);
      // The box case names one edge twice, so four cells give three expected entries. They are
      // kept in the order first met, as the result is compared position by position.
      if (std::find(expected.begin(), expected.end(), cell->GetPYLCell()) == expected.end())
        expected.push_back(cell->GetPYLCell());
    }
    KELListPtrKELZEBGeometry geometries;
    KELPYLnullCounter asserts;
    KEL3DSkUtilities::FindZEBCells(cells, geometries);
    EXPECT_EQ(asserts.Count(), 0);
    ASSERT_EQ(geometries.Size(), static_cast<int>(expected.size()));
    for (int i = 1; i <= geometries.Size(); ++i) EXPECT_EQ(geometries[i]->GetPYLCell(), expected[i - 1]) << i;
    // A null cell and a cell made in the sketch since: nothing more.
    KELListPtrKEL3DSkCell others;
    others.Append(nullptr);
    others.Append(KEL3DSkToolkit::CreateVertex(_Model, 7, 7, 7));
    // The list still holds the earlier results and keeps them: this query neither empties its
    // output nor reports that it is filled. The two assertions counted are for the two cells that
    // give nothing.
    KEL3DSkUtilities::FindZEBCells(others, geometries);
    EXPECT_EQ(asserts.Count(), 2);
    EXPECT_EQ(geometries.Size(), static_cast<int>(expected.size()));
  }
}

// A vertex's parameters on a plane: from the point's representation on
// that plane, the first one when there are several; none on another plane.
TEST(SketchGeometryOnTest, ParametersOfAVertexOnAPlane) {
  KELFactoryPtr factory = KELMakeTestFactory();
  KELGeoFactory* f = factory.get();
  KELBody* body = f->CreateBody(1, "Unknown");
  KELPoint* point = f->CreatePoint(1, 2, 0);
  KELVertex* vertex = body->CreateVertex(point);
  const KELMathPlane z0(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  // U runs along y and V along z from (1,0,0), so the point (1,2,0) has the parameters (2,0) here.
  // On z = 0 they are simply its x and y.
  const KELMathPlane x1(KELMathPoint(1, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1));
  const KELMathPlane y5(KELMathPoint(0, 5, 0), KELMathVector(1, 0, 0), KELMathVector(0, 0, 1));
  KELPlane* bottom = f->CreatePlane(z0);
  KELPlane* side = f->CreatePlane(x1);
  KELPlane* elsewhere = f->CreatePlane(y5);
  // (1, 2, 0) at (1, 2) on z = 0 and at (2, 0) on x = 1.
  ASSERT_TRUE(point->AddRepresentation(f->CreatePointOnSurface(side, KELSurParam(2, 0, side))));
  // The side plane's representation was added first on purpose. Taking the first representation
  // whatever its surface would give (2,0) for the bottom plane and fail.
  ASSERT_TRUE(point->AddRepresentation(f->CreatePointOnSurface(bottom, KELSurParam(1, 2, bottom))));
  struct Case {
    KELPlane* Plane;
    bool Found;
    double U, V;
  };
  const Case cases[] = {{bottom, true, 1, 2}, {side, true, 2, 0}, {elsewhere, false, 0, 0}};
  KELPYLnullCounter asserts;
  for (const Case& c : cases) {
    // The -7 and the missing surface are values that no row expects as found, so a lookup without
    // a result can be seen to have left all three parts alone.
    KELSurParam params(-7, -7, nullptr);
    GetGeometryOn(vertex, c.Plane, params);
    EXPECT_EQ(params.GetU(), c.Found ? c.U : -7.0);
    EXPECT_EQ(params.GetV(), c.Found ? c.V : -7.0);
    EXPECT_EQ(params.GetSurface(), c.Found ? c.Plane : nullptr);
  }
  EXPECT_EQ(asserts.Count(), 0);
  KELSurParam params(-7, -7, nullptr);
  GetGeometryOn(nullptr, bottom, params);
  GetGeometryOn(vertex, nullptr, params);
  EXPECT_EQ(asserts.Count(), 2);
  EXPECT_EQ(params.GetU(), -7.0);
}

// Refusals of the common-cell queries: a soft assertion and nothing found;
// a vertex lying in a face is no common edge and is reported.
TEST_F(BestEdgeTest, CommonCellQueriesRefuseWhatTheyCannotRead) {
  Square s = MakeSquare();
  KEL3DSkVertex* inside = Vertex(0.5, 0.5, 0);
  // The vertex joins the face's boundary list beside the four edges, so code that walks that list
  // meets a cell that is not an edge.
  s.Face->AddBoundaryCell(inside, KEL3DSkUnknownSide, 0);
  KELPYLnullCounter asserts;
  KELListPtrKEL3DSkEdge edges;
  KEL3DSkUtilities::GetCommonEdges(s.Face, s.Face, edges);
  EXPECT_EQ(asserts.Count(), 1);
  EXPECT_EQ(edges.Size(), 4);
  // A missing face raises a soft assertion, and the output is emptied all the same: the four edges
  // from the call before are gone.
  KEL3DSkUtilities::GetCommonEdges(nullptr, s.Face, edges);
  EXPECT_EQ(asserts.Count(), 2);
  EXPECT_EQ(edges.Size(), 0);
  // Two faces on two common edges, run in opposite orders: the second
  // face's order decides.
  KEL3DSkFace* other = _Body->CreateFace(nullptr);
  other->AddBoundaryCell(s.Edges[2], KEL3DSkNegativeSide, 0);
  // This edge joins two corners of the square but is a new object. Edges are common by identity
  // and not by their ends, so it is absent from the results below.
  other->AddBoundaryCell(Edge(s.Vertices[3], s.Vertices[0]), KEL3DSkPositiveSide, 0);
  other->AddBoundaryCell(s.Edges[0], KEL3DSkNegativeSide, 0);
  KEL3DSkUtilities::GetCommonEdges(s.Face, other, edges);
  ASSERT_EQ(edges.Size(), 2);
  EXPECT_EQ(edges[1], s.Edges[2]);
  EXPECT_EQ(edges[2], s.Edges[0]);
  KEL3DSkUtilities::GetCommonEdges(other, s.Face, edges);
  ASSERT_EQ(edges.Size(), 2);
  EXPECT_EQ(edges[1], s.Edges[0]);
  EXPECT_EQ(edges[2], s.Edges[2]);
  // The two calls together add one report, for the vertex inside the square's face, although that
  // face takes part in both. Swapping the arguments therefore changes the reports as well as the
  // order of the edges.
  EXPECT_EQ(asserts.Count(), 3);
  KELListPtrKEL3DSkCell cells;
  KEL3DSkUtilities::GetCommonBoundCells(s.Edges[0], nullptr, cells);
  EXPECT_EQ(asserts.Count(), 4);
  // Unlike GetCommonBoundCells just above, this query passes over a missing face in silence: the
  // count stays at 4 and the list stays empty.
  KEL3DSkUtilities::FindCommonVertex(s.Face, nullptr, cells);
  EXPECT_EQ(asserts.Count(), 4);
  EXPECT_EQ(cells.Size(), 0);
  // The face with itself: its four corners and the vertex inside.
  KEL3DSkUtilities::FindCommonVertex(s.Face, s.Face, cells);
  EXPECT_EQ(cells.Size(), 5);
  KELListPtrKEL3DSkVertex vertices;
  KEL3DSkPlane* plane = nullptr;
  EXPECT_FALSE(GetCommonPlane(nullptr, vertices, plane, nullptr));
  EXPECT_EQ(asserts.Count(), 5);
  EXPECT_EQ(plane, nullptr);
}

}  // namespace
