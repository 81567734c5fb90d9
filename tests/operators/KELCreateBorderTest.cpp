// Borders made from geometry: an edge's end vertices at its curve's
// extremities, a face's rectangular boundary in its surface's parameters.
#include <gtest/gtest.h>

#include <BRepCheck_Analyzer.hxx>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELBodyChecker.h"
#include "KELCircle.h"
#include "KELCreateBorder.h"
#include "KELCylinder.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELLine.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELOcctBridge.h"
#include "KELOperatorsTestSupport.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSphere.h"
#include "KELVertex.h"

namespace {
constexpr double KELPi = std::numbers::pi;
using CreateBorderTest = KELOperatorsTest;

// The cast is unchecked: the vertex must carry a KELPoint, not some other kind of point geometry.
KELMathPoint PointOf(const KELVertex* iVertex) {
  KELMathPoint p;
  static_cast<const KELPoint*>(iVertex->GetPoint())->GetMathPoint(p);
  return p;
}

TEST_F(CreateBorderTest, EdgeEndsAtItsCurveExtremities) {
  struct Case {
    const char* Name;
    KELCurve* Curve;
    short Orientation;
    KELMathPoint Start, End;
    // Distinct vertices in the body, not edge ends: a closed curve has one vertex serving as both.
    int Vertices;
  };
  // Start and End follow the edge, not the curve. With orientation -1 the line from (1, 0, 0) to
  // (4, 4, 0) must start at (4, 4, 0). The full circle's parameters 0 and 2 pi fall on the same
  // point (2, 0, 0), so it expects a single vertex.
  const Case cases[] = {
      {"line along", _Factory->CreateLine(KELMathPoint(1, 0, 0), KELMathPoint(4, 4, 0)), 1, KELMathPoint(1, 0, 0),
       KELMathPoint(4, 4, 0), 2},
      {"line against", _Factory->CreateLine(KELMathPoint(1, 0, 0), KELMathPoint(4, 4, 0)), -1, KELMathPoint(4, 4, 0),
       KELMathPoint(1, 0, 0), 2},
      {"quarter circle", _Factory->CreateCircle(KELMathAxis(), 2.0, 0.0, 0.5 * KELPi), 1, KELMathPoint(2, 0, 0),
       KELMathPoint(0, 2, 0), 2},
      {"full circle", _Factory->CreateCircle(KELMathAxis(), 2.0, 0.0, 2.0 * KELPi), 1, KELMathPoint(2, 0, 0),
       KELMathPoint(2, 0, 0), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KELBody* body = _Factory->CreateBody();
    KELEdge* edge = body->CreateEdge();
    edge->SetGeometry(c.Curve, c.Orientation);
    ASSERT_TRUE(CreateBorder(body, edge));
    EXPECT_EQ(body->GetNbCells(0), c.Vertices);
    EXPECT_LT(PointOf(edge->GetVertex(1)).DistanceTo(c.Start), 1e-12);
    EXPECT_LT(PointOf(edge->GetVertex(-1)).DistanceTo(c.End), 1e-12);
    // Evaluating the curve at the edge's own parameters ties them to the vertices: for the line
    // against, the start parameter must be the one at the curve's far end.
    EXPECT_LT(c.Curve->EvalPoint(edge->GetStartParam()).DistanceTo(c.Start), 1e-12);
    EXPECT_LT(c.Curve->EvalPoint(edge->GetEndParam()).DistanceTo(c.End), 1e-12);
  }
  // Created after the good cases so that it counts only what follows: three refused calls must
  // give exactly 3, and the successful call between them must add nothing.
  KELPYLnullCounter asserts;
  KELBody* body = _Factory->CreateBody();
  EXPECT_FALSE(CreateBorder(body, body->CreateEdge())) << "no curve";
  EXPECT_FALSE(CreateBorder(nullptr, body->CreateEdge()));
  KELEdge* edge = body->CreateEdge();
  edge->SetGeometry(cases[0].Curve, 1);
  ASSERT_TRUE(CreateBorder(body, edge));
  EXPECT_FALSE(CreateBorder(body, edge)) << "already bounded";
  EXPECT_EQ(asserts.Count(), 3);
}

// Limits and area are given for unit size. The test scales them for the larger, moved frame, so
// each row serves twice.
struct RectangleCase {
  const char* Name;
  int Surface;  // 0 plane, 1 cylinder r 1 (U a length), 2 sphere r 1
  double U0, V0, U1, V1;
  int Vertices, Edges;
  double Area;  // in the frame's unit
};

// A rectangle has 4 vertices and 4 edges. Around a full turn its two sides in V become one seam,
// leaving 2 and 3. The hemisphere's upper side shrinks to the pole but still counts as an edge.
// The sphere band's area is the U range times the difference of the sines: pi * (sin 0.5 -
// sin(-0.5)), about 3.01.
const RectangleCase KELRectangleCases[] = {
    {"plane rectangle", 0, 0.0, 0.0, 2.0, 1.0, 4, 4, 2.0},
    {"quarter of a cylinder", 1, 0.0, 0.0, 0.5 * KELPi, 1.0, 4, 4, 0.5 * KELPi},
    {"whole cylinder flank", 1, 0.0, 0.0, 2.0 * KELPi, 1.0, 2, 3, 2.0 * KELPi},
    {"upper hemisphere", 2, 0.0, 0.0, 2.0 * KELPi, 0.5 * KELPi, 2, 3, 2.0 * KELPi},
    {"sphere band", 2, 0.0, -0.5, KELPi, 0.5, 4, 4, 2.0 * KELPi * std::sin(0.5)},
};

TEST_F(CreateBorderTest, FaceGetsTheRectangleOfItsParameters) {
  // A frame turned by 1.1 radians and shifted, whose third direction is the cross product of the
  // first two, so it stays right-handed.
  const double c = std::cos(1.1), s = std::sin(1.1);
  const KELMathAxis moved(KELMathPoint(3, -2, 1), KELMathVector(c, s, 0), KELMathVector(0, 0, 1),
                          KELMathVector(s, -c, 0));
  for (const bool inFrame : {false, true}) {
    const KELMathAxis axis = inFrame ? moved : KELMathAxis();
    const double k = inFrame ? 2.0 : 1.0;
    for (const RectangleCase& rc : KELRectangleCases) {
      SCOPED_TRACE(std::string(rc.Name) + (inFrame ? " moved" : ""));
      KELSurface* surface = nullptr;
      // Lengths in parameters scale with the frame, angles do not.
      double ku = 1.0, kv = 1.0;
      if (rc.Surface == 0) {
        surface = _Factory->CreatePlane(
            KELMathPlane(axis.GetOrigin(), axis.GetFirstDirection(), axis.GetSecondDirection()));
        ku = kv = k;
      } else if (rc.Surface == 1) {
        // The last two arguments are angles, yet U of the border is a length along the
        // circumference. With k = 2 the quarter runs to U = pi, which on radius 2 is again a
        // quarter turn, and its area is 4 * 0.5 pi.
        surface = _Factory->CreateCylinder(axis, k, -10.0 * k, 10.0 * k, 0.0, 2.0 * KELPi);
        ku = kv = k;
      } else {
        // Both parameters are angles, so ku and kv stay 1 and only the radius grows.
        surface = _Factory->CreateSphere(axis, k, 0.0, 2.0 * KELPi, -0.5 * KELPi, 0.5 * KELPi);
      }
      ASSERT_NE(surface, nullptr);
      KELBody* body = _Factory->CreateBody();
      KELFace* face = body->CreateFace();
      face->SetSurface(surface, 1);
      ASSERT_TRUE(CreateBorder(body, face, KELSurLimits(ku * rc.U0, kv * rc.V0, ku * rc.U1, kv * rc.V1)));
      // The face is put in a shell and the body completed before it is counted, checked and
      // converted.
      KELDomain* shell = body->CreateShell();
      shell->AddCell(face, 1);
      body->AddDomain(shell, 3);
      body->Completed();
      EXPECT_EQ(body->GetNbCells(0), rc.Vertices);
      EXPECT_EQ(body->GetNbCells(1), rc.Edges);
      KELBodyChecker checker(_Factory->GetImplicitFactory(), nullptr, body, nullptr);
      checker.Run();
      EXPECT_TRUE(checker.GetLogicalResult());
      for (const KELTopologyFault& fault : checker.GetFaults()) ADD_FAILURE() << fault.Check << ": " << fault.Text;
      KELOcctCellMap map;
      const TopoDS_Shape shape = KELOcctBridge::ToShape(body, map);
      // A second judgement from Open CASCADE, independent of the body checker, on the converted
      // shape.
      EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
      // Areas grow with the square of the length, so the expected value and the tolerance both
      // take k * k.
      EXPECT_NEAR(KELShapeArea(shape), k * k * rc.Area, 1e-6 * k * k);
    }
  }
  KELPYLnullCounter asserts;
  KELBody* body = _Factory->CreateBody();
  KELFace* bare = body->CreateFace();
  EXPECT_FALSE(CreateBorder(body, bare, KELSurLimits(0, 0, 1, 1))) << "no surface";
  // With a surface set, the refusals below can come only from the limits: V = 3 lies past the pole
  // at 0.5 pi, about 1.57, and then U runs from 1 down to 0.
  bare->SetSurface(_Factory->CreateSphere(KELMathAxis(), 1.0, 0.0, 2.0 * KELPi, -0.5 * KELPi, 0.5 * KELPi), 1);
  EXPECT_FALSE(CreateBorder(body, bare, KELSurLimits(0, 0, 1, 3))) << "past the pole";
  EXPECT_FALSE(CreateBorder(body, bare, KELSurLimits(1, 0, 0, 1))) << "inverted";
  EXPECT_EQ(asserts.Count(), 3);
}
}  // namespace
