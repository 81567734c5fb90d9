/*
 * Checks KELCastByCode::As against dynamic_cast over a table of curves, surfaces, points, topology
 * cells, a body and a null pointer. The fixture's factory and a unit box supply the objects, and
 * each row goes through one template helper for six target types. The dynamic cast gives the
 * expected answer, so no row states which casts succeed, and refusals are tested along with
 * matches.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <typeinfo>
#include <vector>

#include "KELBody.h"
#include "KELCastByCode.h"
#include "KELCircle.h"
#include "KELCylinder.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELFace.h"
#include "KELLine.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELModellerFixtures.h"
#include "KELOperatorsTestSupport.h"
#include "KELPCircle.h"
#include "KELPLine.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELPointOnSurface.h"
#include "KELSphere.h"
#include "KELSurParam.h"
#include "KELVertex.h"
#include "KELVolume.h"

namespace {
using CastByCodeTest = KELOperatorsTest;

// Compares addresses and not just success, so a cast that finds the right kind but returns a
// differently adjusted pointer fails too. For a null object dynamic_cast gives null, and the cast
// by code must do the same.
template <class T>
void ExpectSameAsDynamicCast(KELIPYLObject* iObject) {
  SCOPED_TRACE(typeid(T).name());
  T* expected = dynamic_cast<T*>(iObject);
  EXPECT_EQ(KELCastByCode::As<T>(iObject), expected);
  EXPECT_EQ(KELCastByCode::As<T>(static_cast<const KELIPYLObject*>(iObject)), expected);
}

// The cast by code answers what the dynamic cast answers, for every kind of
// object the body checks meet and a few they do not.
TEST_F(CastByCodeTest, AgreesWithTheDynamicCast) {
  constexpr double pi = std::numbers::pi;
  const KELMathAxis axis;
  KELPlane* plane =
      _Factory->CreatePlane(KELMathPlane(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)));
  KELCylinder* cylinder = _Factory->CreateCylinder(axis, 2.0, -1.0, 1.0, 0.0, 2.0 * pi);
  KELCircle* circle = _Factory->CreateCircle(axis, 2.0, 0.0, pi);
  // Same radius and same range, 0 to pi, as the circle, so the two can be merged into the edge
  // curve of the table.
  KELPCircle* onPlane = _Factory->CreatePCircle(plane, KELSurParam(0, 0), 2.0, 0.0, pi);
  KELBody* box = KELFixtures::MakeUnitBox(_Factory, true);
  std::vector<KELCell*> vertices, edges, faces, volumes;
  box->GetAllCells(0, vertices);
  box->GetAllCells(1, edges);
  box->GetAllCells(2, faces);
  box->GetAllCells(3, volumes);
  // The first cell of each list is taken below, so an empty list has to stop the test here.
  ASSERT_FALSE(vertices.empty() || edges.empty() || faces.empty() || volumes.empty());
  auto* vertex = static_cast<KELVertex*>(vertices[0]);
  auto* edge = static_cast<KELEdge*>(edges[0]);
  auto* face = static_cast<KELFace*>(faces[0]);
  struct Case {
    const char* Name;
    KELIPYLObject* Object;
  };
  const Case cases[] = {
      {"line", _Factory->CreateLine(KELMathPoint(0, 0, 0), KELMathPoint(1, 0, 0))},
      {"circle", circle},
      {"plane", plane},
      {"cylinder", cylinder},
      {"sphere", _Factory->CreateSphere(axis, 1.0, 0.0, 2.0 * pi, -0.5 * pi, 0.5 * pi)},
      {"p-line", _Factory->CreatePLine(cylinder, KELSurParam(0.0, 0.0), KELSurParam(1.0, 0.5))},
      {"p-circle", onPlane},
      {"edge curve", _Factory->CreateMergedCurve({circle, onPlane}, {circle->GetLimits(), onPlane->GetLimits()}, {1, 1},
                                                 0.0)},
      {"point", _Factory->CreatePoint(1.0, 2.0, 3.0)},
      {"point on a surface", _Factory->CreatePointOnSurface(plane, KELSurParam(0.5, 0.5))},
      {"vertex", vertex},
      {"vertex's point", vertex->GetPoint()},
      {"edge", edge},
      {"edge's curve", edge->GetCurve()},
      {"face", face},
      {"face's surface", face->GetSurface()},
      {"volume", volumes[0]},
      {"body", box},
      {"null", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A cast of null agrees with dynamic_cast for every type, so a factory call that returned null
    // would pass with nothing tested. The row named "null" is the one exception.
    if (std::string(c.Name) != "null") {
      ASSERT_NE(c.Object, nullptr);
    }
    ExpectSameAsDynamicCast<KELCurve>(c.Object);
    ExpectSameAsDynamicCast<KELEdge>(c.Object);
    ExpectSameAsDynamicCast<KELPCurve>(c.Object);
    ExpectSameAsDynamicCast<KELPlane>(c.Object);
    ExpectSameAsDynamicCast<KELPoint>(c.Object);
    ExpectSameAsDynamicCast<KELSurface>(c.Object);
  }
}
}  // namespace
