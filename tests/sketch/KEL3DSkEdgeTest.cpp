#include <cmath>
#include <vector>

#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkFixture.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkVertex.h"
#include "KELCSGeometry.h"
#include "KELCrvParam.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELLine.h"
#include "KELMathDirection.h"
#include "KELModellerFixtures.h"
#include "KELPYLTypeCode.h"
#include "KELPoint.h"
#include "KELSurface.h"
#include "KELVertex.h"

namespace {

namespace TC = KELPYLTypeCode;
constexpr double KELTight = 1e-12;

KELMathPoint At(KEL3DSkVertex* iVertex) {
  KELMathPoint p;
  iVertex->EvaluateGeometry(p);
  return p;
}

void ExpectNear(const KELMathVector& iActual, const KELMathVector& iExpected) {
  EXPECT_NEAR((iActual - iExpected).GetNorm(), 0.0, 1e-9) << iActual.GetX() << " " << iActual.GetY() << " "
                                                          << iActual.GetZ();
}

using EdgeImportTest = SketchImportTest;

// Every edge of the box, asked at both ends with both orientations, against
// the chord between its vertices' points.
TEST_F(EdgeImportTest, TangentsRunFromStartToEndWithTheAskedOrientation) {
  KEL3DSkBody* body = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KELListPtrKEL3DSkCell edges;
  body->GetAllCells(KEL3DSkEdgeDimension, edges);
  ASSERT_EQ(edges.Size(), 12);
  KELPYLnullCounter asserts;
  for (int i = 1; i <= edges.Size(); ++i) {
    auto* edge = static_cast<KEL3DSkEdge*>(edges[i]);
    KEL3DSkVertex* a = edge->GetBoundaryVertex(KEL3DSkPositiveSide);
    KEL3DSkVertex* b = edge->GetBoundaryVertex(KEL3DSkNegativeSide);
    const KELMathVector chord = (At(b) - At(a)) / At(a).DistanceTo(At(b));
    const struct {
      KEL3DSkVertex* Vertex;
      short Orientation;
      double Sense;
    } cases[] = {{a, 1, 1}, {b, -1, 1}, {a, -1, -1}, {b, 1, -1}};
    for (const auto& c : cases) {
      KELMathDirection t;
      edge->GetTangent(c.Vertex, t, c.Orientation);
      ExpectNear(t, c.Sense * chord);
    }
    KELMathVector k(1, 1, 1);
    edge->ComputeCurvatureVector(a, k);
    EXPECT_LT(k.GetNorm(), KELTight);
    EXPECT_EQ(edge->GetOtherVertex(a), b);
    EXPECT_EQ(edge->GetOtherVertex(b), a);
    EXPECT_TRUE(edge->IsCanonicalLine());
    EXPECT_FALSE(edge->IsCanonical(TC::Circle));
    EXPECT_TRUE(edge->WasCanonical(TC::Circle));  // no old edge
    EXPECT_TRUE(edge->IsOrWasCanonical(TC::Line));
    // Between two planar faces: only the edge's own planes.
    KELListPtrKELSurface surfaces;
    EXPECT_EQ(edge->GetBoundSurfaces(surfaces, 0), 0);
    EXPECT_EQ(surfaces.Size(), 2);
  }
  EXPECT_EQ(asserts.Count(), 0);
}

// A modeller edge running against its line: the curve's derivative is
// turned, so the tangent still runs from the start vertex.
TEST_F(EdgeImportTest, EdgeAgainstItsCurveStillRunsFromItsStart) {
  KEL3DSkBody* body = ImportOne([](KELGeoFactory* f) {
    KELBody* pyl = f->CreateBody(1, "Unknown");
    const KELMathPoint a(1, 2, 3), b(4, 6, 3);
    KELVertex* va = pyl->CreateVertex(f->CreatePoint(a.GetX(), a.GetY(), a.GetZ()));
    KELVertex* vb = pyl->CreateVertex(f->CreatePoint(b.GetX(), b.GetY(), b.GetZ()));
    KELEdge* edge = pyl->CreateEdge();
    edge->SetGeometry(f->CreateLine(b, a), -1);
    edge->AddVertex(va, 1, 5.0);
    edge->AddVertex(vb, -1, 0.0);
    pyl->Completed(true, "", 0);
    return pyl;
  });
  KEL3DSkEdge* edge = body->GetEdges()[1];
  ASSERT_NE(edge, nullptr);
  KELMathDirection t;
  edge->GetTangent(edge->GetBoundaryVertex(KEL3DSkPositiveSide), t, 1);
  ExpectNear(t, KELMathVector(0.6, 0.8, 0.0));
  edge->GetTangent(edge->GetBoundaryVertex(KEL3DSkNegativeSide), t, 1);
  ExpectNear(t, KELMathVector(-0.6, -0.8, 0.0));
}

// The flank's lower circle of radius 1 about z, closed at (1,0,0): the start
// branch answers at its one vertex, the curvature vector points to the axis.
TEST_F(EdgeImportTest, ClosedCircleAnswersAtItsVertexFromTheStart) {
  KEL3DSkBody* body = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakeCylinderFlank(f); });
  KEL3DSkFace* face = body->GetFaces()[1];
  KEL3DSkEdge* lower = nullptr;
  for (int i = 1; i <= face->GetNbBoundaryCells(); ++i) {
    auto* edge = static_cast<KEL3DSkEdge*>(face->GetBoundaryCell(i));
    if (edge->IsCanonical(TC::Circle) && edge->GetBoundaryVertex(KEL3DSkUnknownSide) &&
        At(edge->GetBoundaryVertex(KEL3DSkUnknownSide)).GetZ() == 0.0)
      lower = edge;
  }
  ASSERT_NE(lower, nullptr);
  KEL3DSkVertex* v = lower->GetBoundaryVertex(KEL3DSkUnknownSide);
  // Linked +1 then -1: one link of unknown side, at both ends.
  KELPYLnullCounter asserts;
  KELMathDirection t;
  lower->GetTangent(v, t, 1);
  ExpectNear(t, KELMathVector(0, 1, 0));
  lower->GetTangent(v, t, -1);
  ExpectNear(t, KELMathVector(0, -1, 0));
  EXPECT_EQ(asserts.Count(), 0);
  KELMathVector k;
  lower->ComputeCurvatureVector(v, k);
  ExpectNear(k, KELMathVector(-1, 0, 0));
  EXPECT_EQ(lower->GetOtherVertex(v), nullptr);
  EXPECT_EQ(asserts.Count(), 1);
  ASSERT_NE(lower->GetVORGeometry(), nullptr);
  EXPECT_EQ(lower->GetVORGeometry()->GetType(), KELVORCircleType);
  // On a face that is not on a plane: its cylinder.
  KELListPtrKELSurface surfaces;
  EXPECT_EQ(lower->GetBoundSurfaces(surfaces, 0), 1);
  ASSERT_EQ(surfaces.Size(), 1);
  EXPECT_EQ(static_cast<KELGeometry*>(surfaces[1]), face->GetPYLFace()->GetSurface());
}

using EdgeTest = SketchTest;

TEST_F(EdgeTest, WithoutModellerEdgesTheChordAndTheDefaultsAnswer) {
  KEL3DSkEdge* edge = Edge(Vertex(0, 0, 0), Vertex(0, 3, 4));
  KELMathDirection t;
  edge->GetTangent(edge->GetBoundaryVertex(KEL3DSkNegativeSide), t, -1);
  ExpectNear(t, KELMathVector(0, 0.6, 0.8));
  for (unsigned int code : {TC::Line, TC::Circle, TC::Curve}) {
    EXPECT_TRUE(edge->IsCanonical(code));
    EXPECT_TRUE(edge->WasCanonical(code));
    EXPECT_FALSE(edge->IsOrWasCanonical(code));
  }
  KELMathVector k(1, 0, 0);
  edge->ComputeCurvatureVector(edge->GetBoundaryVertex(KEL3DSkPositiveSide), k);
  EXPECT_EQ(k.GetNorm(), 0.0);
  // Canonical without a modeller edge: a line to the solver.
  ASSERT_NE(edge->GetVORGeometry(), nullptr);
  EXPECT_EQ(edge->GetVORGeometry()->GetType(), KELVORLineType);
  // A vertex that is not on the edge.
  KELPYLnullCounter asserts;
  EXPECT_EQ(edge->GetOtherVertex(Vertex(9, 9, 9)), nullptr);
  EXPECT_EQ(asserts.Count(), 1);
}

// The memo is keyed by the curve: an old edge replaced by one on another
// curve is classified afresh.
TEST_F(EdgeTest, CanonicityFollowsTheCurveOfTheOldEdge) {
  KELGeoFactory* factory = _Geo->GetGeoFactory()->GetImplicitFactory();
  KELBody* circleBody = KELFixtures::MakeCylinderFlank(factory);
  KELBody* lineBody = KELFixtures::MakeTwoEdgeWire(factory);
  std::vector<KELCell*> circles, lines;
  circleBody->GetAllCells(1, circles);
  lineBody->GetAllCells(1, lines);
  KELCell* circle = nullptr;
  for (KELCell* c : circles)
    if (static_cast<KELEdge*>(c)->IsClosed()) circle = c;
  KEL3DSkEdge* edge = Edge(Vertex(0, 0, 0), Vertex(1, 0, 0));
  edge->SetOldPYLObject(circle);
  EXPECT_TRUE(edge->WasCanonical(TC::Circle));
  EXPECT_FALSE(edge->WasCanonicalLine());
  EXPECT_TRUE(edge->IsOrWasCanonical(TC::Circle));
  edge->SetOldPYLObject(lines[0]);
  EXPECT_FALSE(edge->WasCanonical(TC::Circle));
  EXPECT_TRUE(edge->WasCanonicalLine());
  edge->SetOldPYLObject(nullptr);
}

TEST_F(EdgeTest, SettersStoreAfterAnAssertionAndOwnTheParameters) {
  KELGeoFactory* factory = _Geo->GetGeoFactory()->GetImplicitFactory();
  KELLine* first = factory->CreateLine(KELMathPoint(0, 0, 0), KELMathPoint(1, 0, 0));
  KELLine* second = factory->CreateLine(KELMathPoint(0, 0, 0), KELMathPoint(0, 1, 0));
  KEL3DSkEdge* edge = Edge(Vertex(0, 0, 0), Vertex(1, 0, 0));
  KEL3DSkEdge* from = Edge(Vertex(0, 0, 1), Vertex(1, 0, 1));
  KELPYLnullCounter asserts;
  edge->SetAddedCurve(first);
  edge->SetAddedStPar(new KELCrvParam(0.0, first));
  edge->SetAddedEnPar(new KELCrvParam(1.0, first));
  edge->SetExtrudeEdge(from);
  EXPECT_EQ(asserts.Count(), 0);
  edge->SetAddedCurve(second);
  edge->SetAddedStPar(new KELCrvParam(0.5, first));  // replaces: the first is deleted
  edge->SetAddedEnPar(new KELCrvParam(0.5, second));  // replaces, and of another curve
  edge->SetExtrudeEdge(edge);
  EXPECT_EQ(asserts.Count(), 5);
  EXPECT_EQ(edge->GetAddedCurve(), second);
  EXPECT_EQ(edge->GetAddedStPar()->GetParam(), 0.5);
  EXPECT_EQ(edge->GetExtrudeEdge(), edge);
  // An extruded edge on a plain curve: no edge curve to ask.
  EXPECT_FALSE(edge->IsOrWasCanonical(TC::Line));
}

}  // namespace
