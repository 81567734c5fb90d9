// The old curve of an edge the solver moved, on export: carried by the solver's motion
// (scaled about its centre for a resized circle), against closed forms of the moved curves.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkVORCircle.h"
#include "KEL3DSkVORCurve.h"
#include "KEL3DSkVertex.h"
#include "KELBody.h"
#include "KELCircle.h"
#include "KELCurve.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELMathTransformation.h"
#include "KELModellerFixtures.h"
#include "KELPCurve.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"

namespace {

constexpr double KELPi = std::numbers::pi;
constexpr double KELClose = 1e-7;

const double KELIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
// A quarter turn about x: (x, y, z) -> (x, -z, y).
const double KELQuarterX[3][3] = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};

KELMathPoint At(KEL3DSkVertex* iVertex) {
  KELMathPoint point;
  iVertex->EvaluateGeometry(point);
  return point;
}

KELCurve* CurveOf(const KELEdge* iEdge) { return static_cast<KELCurve*>(iEdge->GetCurve()); }

class EdgeSolvedTest : public SketchImportTest {
 protected:
  void Import(const KELBodyBuilder& iBuilder) {
    _Body = ImportOne(iBuilder);
    ASSERT_NE(_Body, nullptr);
    _Body->SetPYLTopologyToBeExported(1);
    _Body->CreatePYLObject();
  }
  std::vector<KEL3DSkCell*> Cells(KEL3DSkCellDimension iDimension) {
    KELListPtrKEL3DSkCell cells;
    _Body->GetAllCells(iDimension, cells);
    std::vector<KEL3DSkCell*> result;
    for (int i = 1; i <= cells.Size(); ++i) result.push_back(cells[i]);
    return result;
  }
  // Puts a vertex where the solver took it, to be exported.
  static void MoveVertex(KEL3DSkVertex* iVertex, KELMathPoint iTo) {
    iVertex->SetPoint(iTo);
    iVertex->SetGeometryIsMoved(1);
    iVertex->SetPYLVertexToBeExported(1, 1);
  }
  KEL3DSkBody* _Body = nullptr;
};

// A half circle of radius 2 about the origin in z = 0, moved by the solver (turned, raised,
// its radius changed): the exported edge lies on the moved circle, at the old parameters.
TEST_F(EdgeSolvedTest, MovedArcIsTheOldCircleCarriedByTheMotion) {
  struct Case {
    std::string name;
    const double (*matrix)[3];
    double shift[3];
    double radius;  // set by the solver; 0 for none
    KELMathPoint (*expected)(double);  // the moved circle at the old angle
  };
  const std::vector<Case> cases = {
      {"raised by 10", KELIdentity, {0, 0, 10}, 0,
       [](double t) { return KELMathPoint(2 * std::cos(t), 2 * std::sin(t), 10); }},
      {"turned about x and shifted", KELQuarterX, {5, 0, 1}, 0,
       [](double t) { return KELMathPoint(2 * std::cos(t) + 5, 0, 2 * std::sin(t) + 1); }},
      {"resized to 3 and raised by 10", KELIdentity, {0, 0, 10}, 3,
       [](double t) { return KELMathPoint(3 * std::cos(t), 3 * std::sin(t), 10); }},
      {"resized to 3, turned about x", KELQuarterX, {0, 0, 0}, 3,
       [](double t) { return KELMathPoint(3 * std::cos(t), 0, 3 * std::sin(t)); }},
  };
  const KELMathAxis world(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                          KELMathVector(0, 0, 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Import([&](KELGeoFactory* f) { return KELFixtures::MakeSplitCircle(f, world, 2.0, true); });
    for (KEL3DSkCell* cell : Cells(KEL3DSkVertexDimension)) {
      auto* vertex = static_cast<KEL3DSkVertex*>(cell);
      const KELMathPoint p = At(vertex);
      MoveVertex(vertex, c.expected(std::atan2(p.GetY(), p.GetX())));
    }
    KELPYLnullCounter asserts;
    for (KEL3DSkCell* cell : Cells(KEL3DSkEdgeDimension)) {
      auto* edge = static_cast<KEL3DSkEdge*>(cell);
      KELEdge* old = edge->GetPYLEdge();
      const double s0 = old->GetStartParam(), s1 = old->GetEndParam();
      auto* adapter = dynamic_cast<KEL3DSkVORCircle*>(edge->GetVORGeometry());
      ASSERT_NE(adapter, nullptr);
      adapter->ApplyTransformation(c.matrix, c.shift);
      if (c.radius > 0) adapter->SetRadius(c.radius);
      edge->SetPYLTopologyToBeExported(1);
      edge->Export(0);
      KELEdge* made = edge->GetPYLEdge();
      ASSERT_NE(made, nullptr);
      ASSERT_NE(made, old);
      KELCurve* curve = CurveOf(made);
      ASSERT_NE(curve, nullptr);
      EXPECT_NEAR(made->GetStartParam(), s0, KELClose);
      EXPECT_NEAR(made->GetEndParam(), s1, KELClose);
      for (double r : {0.0, 0.25, 0.5, 0.9, 1.0}) {
        const double t = s0 + r * (s1 - s0);
        EXPECT_LT(curve->EvalPoint(t).DistanceTo(c.expected(t)), KELClose) << "at " << t;
      }
    }
    EXPECT_EQ(asserts.Count(), 0);
    EXPECT_EQ(Check(), "");
  }
}

}  // namespace
