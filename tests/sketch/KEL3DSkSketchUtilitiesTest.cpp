#include <cmath>
#include <numbers>
#include <vector>

#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkFixture.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkPlane.h"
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
#include "KELRawCollint.h"
#include "KELSoftwareConfiguration.h"
#include "KELSurParam.h"
#include "KELSurface.h"
#include "KELTestFactory.h"
#include "KELVertex.h"

namespace {

namespace TC = KELPYLTypeCode;
constexpr double KELTurn = 2.0 * std::numbers::pi;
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
  KEL3DSkEdge* back = Edge(v, Vertex(0.5, 0, 0));
  KEL3DSkPlane* plane = Plane(KELMathPoint(0, 0, 0), {0, 0, 1});
  struct Case {
    KEL3DSkSign Sign;
    KEL3DSkEdge *A, *B, *Best;
  };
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
  KELVertex* v = vertex(1, 0);
  KELVertex* above = vertex(1, 1);
  KELVertex* top = vertex(0, 1);
  auto line = [&](KELVertex* iA, const KELMathPoint& iPa, KELVertex* iB, const KELMathPoint& iPb) {
    KELEdge* edge = body->CreateEdge();
    edge->SetGeometry(iFactory->CreateLine(iPa, iPb), 1);
    edge->AddVertex(iA, 1, 0.0);
    edge->AddVertex(iB, -1, iPa.DistanceTo(iPb));
    return edge;
  };
  KELDomain* wire = body->CreateDomain(1, 3, 3);
  wire->AddCell(line(below, {1, -1, 0}, v, {1, 0, 0}), 1);
  wire->AddCell(line(v, {1, 0, 0}, above, {1, 1, 0}), 1);
  KELEdge* arc = body->CreateEdge();
  arc->SetGeometry(iFactory->CreateCircle(KELWorld, 1.0, 0.0, 0.5 * std::numbers::pi), 1);
  arc->AddVertex(v, 1, 0.0);
  arc->AddVertex(top, -1, 0.5 * std::numbers::pi);
  wire->AddCell(arc, 1);
  body->AddDomain(wire, 3);
  body->Completed(true, "", 0);
  return body;
}

using SketchUtilitiesTest = SketchImportTest;

TEST_F(SketchUtilitiesTest, TiedWaysOnAreDecidedByCurvature) {
  KEL3DSkBody* body = ImportOne(MakeLineAndTangentArc);
  ASSERT_EQ(body->GetEdges().Size(), 3);
  KEL3DSkEdge* current = body->GetEdges()[1];
  KEL3DSkEdge* line = body->GetEdges()[2];
  KEL3DSkEdge* arc = body->GetEdges()[3];
  KEL3DSkVertex* v = current->GetBoundaryVertex(KEL3DSkNegativeSide);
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
  EXPECT_EQ(asserts.Count(), 1);
  EXPECT_EQ(planes.Size(), 1);
}

TEST_F(SketchUtilitiesTest, SketchEdgeCircleAndItsTangent) {
  KEL3DSkBody* flank = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakeCylinderFlank(f); });
  KEL3DSkFace* face = flank->GetFaces()[1];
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
    EXPECT_DOUBLE_EQ(std::fabs(nz), 1.0);
    KEL3DSkVertex* v = static_cast<KEL3DSkVertex*>(edge->GetBoundaryCell(1));
    ASSERT_TRUE(KEL3DSkUtilities::GetTangentForACircle(edge, v, t));
    // (P - centre) x normal at P = (1, 0, z).
    EXPECT_NEAR(t.GetX(), 0.0, 1e-12);
    EXPECT_NEAR(t.GetY(), -nz, 1e-12);
    KELPYLnullCounter asserts;
    EXPECT_FALSE(KEL3DSkUtilities::GetTangentForACircle(edge, nullptr, t));
    EXPECT_EQ(asserts.Count(), 1);
  }
  EXPECT_EQ(KEL3DSkUtilities::GetEdgeCanonicity(nullptr, nullptr, nullptr), TC::Curve);
}

TEST_F(SketchUtilitiesTest, PreviousModellerEdgeIsReadOnlyWhenAskedAndWithoutACurrentOne) {
  KEL3DSkBody* flank = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakeCylinderFlank(f); });
  KEL3DSkEdge* circle = nullptr;
  KEL3DSkFace* face = flank->GetFaces()[1];
  for (int i = 1; i <= face->GetNbBoundaryCells(); ++i)
    if (!static_cast<KEL3DSkEdge*>(face->GetBoundaryCell(i))->IsCanonicalLine())
      circle = static_cast<KEL3DSkEdge*>(face->GetBoundaryCell(i));
  ASSERT_NE(circle, nullptr);
  // Flagged for export: the modeller edge becomes the old one.
  circle->SetPYLTopologyToBeExported(1);
  ASSERT_EQ(circle->GetPYLObject(), nullptr);
  double r = 0, cx = 0, cy = 0, cz = 0, nx = 0, ny = 0, nz = 0;
  EXPECT_FALSE(KEL3DSkUtilities::IsCircle(circle, r, cx, cy, cz, nx, ny, nz, nullptr, nullptr, 0));
  EXPECT_EQ(r, 0.0);
  EXPECT_TRUE(KEL3DSkUtilities::IsCircle(circle, r, cx, cy, cz, nx, ny, nz, nullptr, nullptr, 1));
  EXPECT_DOUBLE_EQ(r, 1.0);
  KELPYLnullCounter asserts;
  EXPECT_FALSE(KEL3DSkUtilities::IsPotentiallyOnClosure(circle));
  EXPECT_EQ(asserts.Count(), 1);
}

// The common plane of edges made by hand (no modeller edges: straight).
TEST_F(BestEdgeTest, CommonPlaneOfEdges) {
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
    EXPECT_NEAR(math.DistanceTo(KELMathPoint(0, 0, p.GetZ())), 0.0, 1e-12);
  }
}

TEST(SketchValuesTest, DifferentValuesAreCountedAndLeftInPlace) {
  KELRawCollint values;
  EXPECT_EQ(GetNbDifferentValues(values), 0);
  for (int v : {0, 5, 5, 9, 0}) values.Append(v);
  EXPECT_EQ(GetNbDifferentValues(values), 3);
  EXPECT_EQ(values[2], 5);
  EXPECT_EQ(values[4], 9);
  EXPECT_EQ(values.Size(), 5);
}

class PCurveChoiceTest : public ::testing::Test {
 protected:
  KELFactoryPtr _Factory = KELMakeTestFactory();
  KELSoftwareConfiguration* _Configuration = new KELSoftwareConfiguration();
  void TearDown() override { _Configuration->Release(); }
};

// The seam of the unit cylinder about z (U the arc length, V the height):
// one edge curve with its line and an iso-U p-line at each end of the U
// range. The side rule picks the p-line on the side given.
TEST_F(PCurveChoiceTest, SeamPCurveFollowsTheSide) {
  KELCylinder* cylinder = _Factory->CreateCylinder(KELWorld, 1.0, 0.0, 2.0, 0.0, KELTurn);
  KELLine* line = _Factory->CreateLine(KELMathPoint(1, 0, 0), KELMathPoint(1, 0, 2));
  KELPLine* low = _Factory->CreatePLine(cylinder, KELSurParam(0, 0, cylinder), KELSurParam(0, 2, cylinder));
  KELPLine* high =
      _Factory->CreatePLine(cylinder, KELSurParam(KELTurn, 0, cylinder), KELSurParam(KELTurn, 2, cylinder));
  std::vector<KELCurve*> curves{line, low, high};
  std::vector<KELCrvLimits> limits;
  for (KELCurve* c : curves) limits.push_back(c->GetLimits());
  KELEdgeCurve* seam = _Factory->CreateMergedCurve(curves, limits, {1, 1, 1}, 1e-6);
  ASSERT_NE(seam, nullptr);
  unsigned char used = 0;
  EXPECT_EQ(KEL3DSkUtilities::GetPCurveOnSurface(seam, cylinder, nullptr, nullptr, 0, &used), low);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(KEL3DSkUtilities::GetPCurveOnSurface(seam, cylinder, nullptr, nullptr, 1, &used), high);
  EXPECT_EQ(used, 1);
  used = 0;
  EXPECT_EQ(KEL3DSkUtilities::GetPCurveOnSurface(seam, cylinder, nullptr, nullptr, -1, &used), low);
  EXPECT_EQ(used, 1);
  KELPYLnullCounter asserts;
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
  KELPLine* second = _Factory->CreatePLine(plane, KELSurParam(0, 0, plane), KELSurParam(0, 2, plane));
  std::vector<KELCurve*> curves{line, first, second};
  std::vector<KELCrvLimits> limits;
  for (KELCurve* c : curves) limits.push_back(c->GetLimits());
  KELEdgeCurve* edgeCurve = _Factory->CreateMergedCurve(curves, limits, {1, 1, 1}, 1e-6);
  ASSERT_NE(edgeCurve, nullptr);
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
  for (const Case& c : {Case{0.1, 0.0}, Case{6.0, KELTurn}}) {
    KELCrvParam result(-1.0), guess(c.Guess, circle);
    KEL3DSkUtilities::ComputeParamOnCurve(_Configuration, _Factory.get(), 1e-6, circle, p, result, guess);
    EXPECT_NEAR(result.GetParam(), c.Expected, 1e-9);
  }
  KELMathPoint q(0, -1, 0);
  KELCrvParam result(-1.0), guess(0.0, circle);
  KEL3DSkUtilities::ComputeParamOnCurve(_Configuration, _Factory.get(), 1e-6, circle, q, result, guess);
  EXPECT_NEAR(result.GetParam(), 1.5 * std::numbers::pi, 1e-9);
  // Off the curve: nothing written.
  KELMathPoint off(5, 5, 5);
  KELCrvParam untouched(-1.0);
  KELPYLnullCounter asserts;
  KEL3DSkUtilities::ComputeParamOnCurve(_Configuration, _Factory.get(), 1e-6, circle, off, untouched, guess);
  EXPECT_EQ(untouched.GetParam(), -1.0);
  KEL3DSkUtilities::ComputeParamOnCurve(nullptr, _Factory.get(), 1e-6, nullptr, off, untouched, guess);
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
  EXPECT_NEAR(result.GetParam(), 0.5 * (limits.GetLowValue() + limits.GetHighValue()), 1e-9);
}

}  // namespace
