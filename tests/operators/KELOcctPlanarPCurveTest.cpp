// An edge whose only curve is a p-curve on a plane (a circle drawn in the
// plane's parameters) goes to OCCT as the p-curve's image in space, of the
// same parameter; on another surface, its approximated image.
#include <gtest/gtest.h>

#include <BRep_Tool.hxx>
#include <Geom_Curve.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <utility>
#include <numbers>

#include "KELBody.h"
#include "KELCylinder.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELError.h"
#include "KELGeoFactoryProtected.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELOcctBridge.h"
#include "KELOcctCellMap.h"
#include "KELOperatorsTestSupport.h"
#include "KELPCircle.h"
#include "KELPLine.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSurParam.h"
#include "KELVertex.h"

namespace {
constexpr double Pi = std::numbers::pi;

class PlanarPCurveBridgeTest : public KELOperatorsTest {
 protected:
  // A wire of one edge on the edge curve of iCurve between two parameters,
  // its vertices at the curve's points there.
  KELBody* Wire(KELCurve* iCurve, double iStart, double iEnd) {
    KELBody* body = _Factory->CreateBody(1, "Unknown");
    KELEdgeCurve* curve = KELGeoFactoryProtected::CreateSimCurve(_Factory, iCurve);
    auto vertex = [&](double iParam) {
      const KELMathPoint p = iCurve->EvalPoint(iParam);
      return body->CreateVertex(_Factory->CreatePoint(p.GetX(), p.GetY(), p.GetZ()));
    };
    KELEdge* edge = body->CreateEdge();
    edge->SetGeometry(curve, 1);
    edge->AddVertex(vertex(iStart), 1, iStart);
    edge->AddVertex(vertex(iEnd), -1, iEnd);
    KELDomain* wire = body->CreateDomain(1, 3, 3);
    wire->AddCell(edge, 1);
    body->AddDomain(wire, 3);
    body->Completed();
    return body;
  }
};

TEST_F(PlanarPCurveBridgeTest, APCurveOnAPlaneIsItsImageInSpace) {
  // A tilted plane away from the origin: (u, v) -> o + u d1 + v d2.
  const KELMathPoint origin(1, 2, 3);
  const KELMathVector d1(0, 0.6, 0.8), d2(1, 0, 0);
  KELPlane* plane = _Factory->CreatePlane(KELMathPlane(origin, d1, d2));
  ASSERT_NE(plane, nullptr);
  KELPCircle* arc = _Factory->CreatePCircle(plane, KELSurParam(2, -1, plane), 1.5, 0.0, 2.0 * Pi);
  KELPLine* line = _Factory->CreatePLine(plane, KELSurParam(0, 0, plane), KELSurParam(3, 4, plane));
  ASSERT_NE(arc, nullptr);
  ASSERT_NE(line, nullptr);
  struct {
    const char* Name;
    KELCurve* Curve;
    double Start, End, Length;
  } const cases[] = {
      {"three quarters of a p-circle", arc, 0.5 * Pi, 2.0 * Pi, 1.5 * 1.5 * Pi},
      {"a p-line", line, 0.0, 5.0, 5.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    KELBody* body = Wire(c.Curve, c.Start, c.End);
    KELOcctCellMap map;
    const TopoDS_Shape shape = KELOcctBridge::ToShape(body, map);
    EXPECT_NEAR(KELShapeLength(shape), c.Length, 1e-9);
    EXPECT_EQ(KELCountShape(shape), (KELShapeCounts{2, 1, 0, 0}));
    // The OCCT edge runs where ours does: its ends at our parameters' points.
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    ASSERT_EQ(edges.Extent(), 1);
    double first = 0, last = 0;
    const Handle(Geom_Curve) occt = BRep_Tool::Curve(TopoDS::Edge(edges(1)), first, last);
    ASSERT_FALSE(occt.IsNull());
    for (const auto& [at, param] : {std::pair{first, c.Start}, std::pair{last, c.End}}) {
      const gp_Pnt p = occt->Value(at);
      EXPECT_NEAR(c.Curve->EvalPoint(param).DistanceTo(KELMathPoint(p.X(), p.Y(), p.Z())), 0.0, 1e-9);
      const gp_Pnt middle = occt->Value(0.5 * (first + last));
      EXPECT_NEAR(c.Curve->EvalPoint(0.5 * (c.Start + c.End)).DistanceTo(KELMathPoint(middle.X(), middle.Y(), middle.Z())),
                  0.0, 1e-9);
    }
  }
  // The circle's centre in space is the plane's point of its centre
  // parameters: its points at the given parameters lie at the radius.
  const KELMathPoint centre = origin + 2.0 * d1 - 1.0 * d2;
  for (double t : {0.0, 1.0, 2.5}) EXPECT_NEAR(arc->EvalPoint(t).DistanceTo(centre), 1.5, 1e-12);
}

// On a cylinder (U the arc length, V the height) a p-line is the helix it
// draws there, of the same parameter: a ruling, and a quarter turn climbing 2.
TEST_F(PlanarPCurveBridgeTest, APCurveOnACylinderIsItsImageInSpace) {
  KELCylinder* cylinder = _Factory->CreateCylinder(
      KELMathAxis(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1)), 1.0,
      -10.0, 10.0, 0.0, 2.0 * Pi);
  ASSERT_NE(cylinder, nullptr);
  KELPLine* ruling = _Factory->CreatePLine(cylinder, KELSurParam(0, 0, cylinder), KELSurParam(0, 2, cylinder));
  KELPLine* helix = _Factory->CreatePLine(cylinder, KELSurParam(0, 0, cylinder), KELSurParam(0.5 * Pi, 2, cylinder));
  ASSERT_NE(ruling, nullptr);
  ASSERT_NE(helix, nullptr);
  const double climb = std::sqrt(0.25 * Pi * Pi + 4.0);
  struct {
    const char* Name;
    KELCurve* Curve;
    double Length;
    KELMathPoint Middle;
  } const cases[] = {
      {"a ruling", ruling, 2.0, KELMathPoint(1, 0, 1)},
      {"a quarter turn", helix, climb, KELMathPoint(std::cos(0.25 * Pi), std::sin(0.25 * Pi), 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    KELBody* body = Wire(c.Curve, 0.0, c.Length);
    KELOcctCellMap map;
    const TopoDS_Shape shape = KELOcctBridge::ToShape(body, map);
    EXPECT_NEAR(KELShapeLength(shape), c.Length, 1e-6);
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    ASSERT_EQ(edges.Extent(), 1);
    double first = 0, last = 0;
    const Handle(Geom_Curve) occt = BRep_Tool::Curve(TopoDS::Edge(edges(1)), first, last);
    ASSERT_FALSE(occt.IsNull());
    const gp_Pnt middle = occt->Value(0.5 * (first + last));
    EXPECT_NEAR(c.Middle.DistanceTo(KELMathPoint(middle.X(), middle.Y(), middle.Z())), 0.0, 1e-6);
  }
}
}  // namespace
