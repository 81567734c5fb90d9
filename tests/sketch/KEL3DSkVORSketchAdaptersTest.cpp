// The solver's geometry adapters on sketch cells: the cells make and own them, they answer
// from the cells' current geometry, and a solve on the real solver records motions and
// sizes against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "../solver/SolverFixtures.h"
#include "KEL3DSkFixture.h"
#include "KEL3DSkUtilities.h"
#include "KEL3DSkVORCircle.h"
#include "KEL3DSkVORCone.h"
#include "KEL3DSkVORCurve.h"
#include "KEL3DSkVORCylinder.h"
#include "KEL3DSkVORLine.h"
#include "KEL3DSkVORPlane.h"
#include "KEL3DSkVORPoint.h"
#include "KEL3DSkVORSphere.h"
#include "KEL3DSkVORTorus.h"
#include "KELBody.h"
#include "KELCircle.h"
#include "KELConstraintSolver.h"
#include "KELCylinder.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELMathAxis.h"
#include "KELMathTransformation.h"
#include "KELPoint.h"
#include "KELSphere.h"
#include "KELTolerance.h"
#include "KELVertex.h"

using solvertest::Vec;

namespace {

constexpr double KELTurn = 2.0 * std::numbers::pi;
constexpr double KELSolved = 1e-7;
constexpr double KELExact = 1e-12;

const KELMathAxis KELWorld(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                           KELMathVector(0, 0, 1));

Vec Image(const KELMathTransformation& iT, const Vec& iP) {
  const KELMathPoint p = iT * KELMathPoint(iP[0], iP[1], iP[2]);
  return {p.GetX(), p.GetY(), p.GetZ()};
}

class SketchAdaptersTest : public SketchTest {
 protected:
  KELGeoFactory* Factory() { return _Sketch->GetImplicitGeoFactory(); }
  // A sketch face on a modeller face of the surface.
  KEL3DSkFace* FaceOn(KELGeometry* iSurface) {
    KELFace* face = Factory()->CreateBody()->CreateFace();
    face->SetSurface(iSurface, 1);
    return _Body->CreateFace(face);
  }
};

// Each cell makes the adapter of its kind on itself, once, and keeps it.
TEST_F(SketchAdaptersTest, CellsMakeTheirAdapters) {
  KEL3DSkVertex* v = Vertex(1, 2, 3);
  auto* point = dynamic_cast<KEL3DSkVORPoint*>(v->GetVORGeometry());
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->GetVertex(), v);
  EXPECT_EQ(v->GetVORGeometry(), point) << "made once";

  Square square = MakeSquare(2.0);
  auto* plane = dynamic_cast<KEL3DSkVORPlane*>(square.Face->GetVORGeometry());
  ASSERT_NE(plane, nullptr) << "a face on a sketch plane";
  EXPECT_EQ(plane->GetFace(), square.Face);

  KEL3DSkFace* round = FaceOn(Factory()->CreateCylinder(KELWorld, 1.5, 0.0, 1.0, 0.0, KELTurn));
  auto* cylinder = dynamic_cast<KEL3DSkVORCylinder*>(round->GetVORGeometry());
  ASSERT_NE(cylinder, nullptr) << "a face on a modeller cylinder";
  EXPECT_EQ(cylinder->GetRadius(), 1.5);

  KEL3DSkFace* ball = FaceOn(Factory()->CreateSphere(KELWorld, 1.0, 0.0, KELTurn, -1.5, 1.5));
  EXPECT_EQ(ball->GetVORGeometry(), nullptr) << "no sphere adapter is made by a face";
  EXPECT_EQ(Check(), "");
}

// On sketch cells the adapters answer from the cells, and the model-side accessors are null.
TEST_F(SketchAdaptersTest, AnswersComeFromTheSketchCells) {
  KEL3DSkVertex* start = Vertex(4, 0, 1);
  KEL3DSkVertex* end = Vertex(0, 3, 1);
  KEL3DSkEdge* edge = Edge(start, end);
  KELPYLnullCounter soft;
  double x, y, z;
  KEL3DSkVORPoint point(start);
  point.GetCoord(x, y, z);
  solvertest::ExpectNear({x, y, z}, {4, 0, 1}, KELExact);
  EXPECT_EQ(point.GetPYLVertex(), nullptr);

  // Without modeller edge the line runs as with one, from the +1 vertex to the -1 vertex:
  // (-4, 3, 0) / 5.
  KEL3DSkVORLine line(edge);
  line.GetDirection(x, y, z);
  solvertest::ExpectNear({x, y, z}, {-0.8, 0.6, 0}, KELExact);
  line.GetOrigin(x, y, z);
  solvertest::ExpectNear({x, y, z}, {2, 1.5, 1}, KELExact);
  EXPECT_EQ(line.GetEdge(), edge);
  EXPECT_EQ(line.GetPYLEdge(), nullptr);

  Square square = MakeSquare(2.0);
  KEL3DSkVORPlane plane(square.Face);
  plane.GetNormal(x, y, z);
  solvertest::ExpectNear({x, y, z}, {0, 0, 1}, KELExact);
  plane.GetOrigin(x, y, z);
  EXPECT_NEAR(z, 2.0, KELExact);
  EXPECT_EQ(plane.GetPYLFace(), nullptr);
  EXPECT_EQ(soft.Count(), 0);
}

// A circular sketch edge: the circle adapter reads its modeller edge's circle; once the
// edge let go of its modeller edge, only a retry finds the circle on the previous one.
TEST_F(SketchAdaptersTest, CircleOfASketchEdge) {
  const KELMathAxis frame(KELMathPoint(1, 2, 3), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                          KELMathVector(0, 0, 1));
  KELEdge* pyl = Factory()->CreateBody()->CreateEdge();
  pyl->SetGeometry(Factory()->CreateCircle(frame, 1.25, 0.0, 2.0), 1);
  pyl->SetParams(0.0, 2.0);
  KEL3DSkEdge* edge = _Body->CreateEdge(pyl);
  KEL3DSkVORCircle circle(edge);
  double x, y, z;
  circle.GetCenter(x, y, z);
  solvertest::ExpectNear({x, y, z}, {1, 2, 3}, KELExact);
  circle.GetNormal(x, y, z);
  solvertest::ExpectNear({x, y, z}, {0, 0, 1}, KELExact);
  EXPECT_NEAR(circle.GetRadius(), 1.25, KELExact);
  EXPECT_EQ(circle.GetPYLEdge(), nullptr) << "no model geometry";

  edge->SetPYLTopologyToBeExported(1);
  ASSERT_EQ(edge->GetPYLObject(), nullptr);
  double r = 0, cx = 0, cy = 0, cz = 0, nx = 0, ny = 0, nz = 0;
  EXPECT_FALSE(KEL3DSkUtilities::IsCircle(edge, r, cx, cy, cz, nx, ny, nz, nullptr, nullptr, 0));
  EXPECT_EQ(r, 0.0) << "nothing written";
  EXPECT_TRUE(KEL3DSkUtilities::IsCircle(edge, r, cx, cy, cz, nx, ny, nz, nullptr, nullptr, 1));
  EXPECT_NEAR(r, 1.25, KELExact);
  EXPECT_EQ(circle.GetRadius(), 0.0) << "the adapter asks without retry";
  EXPECT_FALSE(KEL3DSkUtilities::IsCircle(static_cast<KEL3DSkEdge*>(nullptr), r, cx, cy, cz, nx, ny, nz, nullptr,
                                          nullptr, 1));
}

// A line on an edge missing a vertex answers nothing.
TEST_F(SketchAdaptersTest, LineWithoutBothVerticesWritesNothing) {
  KEL3DSkEdge* edge = _Body->CreateEdge(nullptr);
  edge->AddBoundaryCell(Vertex(1, 1, 1), KEL3DSkPositiveSide, 0);
  KEL3DSkVORLine line(edge);
  double x = 7, y = 7, z = 7;
  KELPYLnullCounter soft;
  line.GetDirection(x, y, z);
  line.GetOrigin(x, y, z);
  EXPECT_EQ(soft.Count(), 2);
  solvertest::ExpectNear({x, y, z}, {7, 7, 7}, 0.0);
  // One report for each vertex missing.
  KEL3DSkVORLine bare(_Body->CreateEdge(nullptr));
  KELPYLnullCounter both;
  bare.GetDirection(x, y, z);
  EXPECT_EQ(both.Count(), 2);
  solvertest::ExpectNear({x, y, z}, {7, 7, 7}, 0.0);
}

// The cylinder of a face is found on its current modeller face, and once the face let go
// of it, on its old one.
TEST_F(SketchAdaptersTest, SurfaceAdaptersFallBackOnTheOldFace) {
  KELCylinder* surface = Factory()->CreateCylinder(KELWorld, 2.0, 0.0, 1.0, 0.0, KELTurn);
  KEL3DSkFace* face = FaceOn(surface);
  KEL3DSkVORCylinder cylinder(face);
  EXPECT_EQ(cylinder.GetPYLCylinder(), surface);
  face->SetPYLTopologyToBeExported(1);
  ASSERT_EQ(face->GetPYLObject(), nullptr);
  EXPECT_EQ(cylinder.GetPYLCylinder(), surface);
  EXPECT_EQ(cylinder.GetPYLFace(), nullptr) << "no model geometry";
  KEL3DSkVORSphere sphere(face);
  EXPECT_EQ(sphere.GetPYLSphere(), nullptr);
  EXPECT_EQ(sphere.GetRadius(), -1.0);
}

// Sizes on sketch cells are compared with the length epsilon of the cell's tolerances.
TEST_F(SketchAdaptersTest, SizeEpsilonComesFromTheCell) {
  KEL3DSkFace* face = FaceOn(Factory()->CreateCylinder(KELWorld, 2.0, 0.0, 1.0, 0.0, KELTurn));
  KEL3DSkVORCylinder cylinder(face);
  const double epsilon = face->GetToleranceObject().EpsgForLengthTest();
  ASSERT_GT(epsilon, 0.0);
  cylinder.SetRadius(2.0 + 0.5 * epsilon);
  EXPECT_EQ(cylinder.IsMoved(), 0);
  cylinder.SetRadius(2.0 + 2.0 * epsilon);
  EXPECT_EQ(cylinder.IsMoved(), 1);
  EXPECT_EQ(cylinder.GetNewRadius(), 2.0 + 2.0 * epsilon);
}

// A sketch vertex held at distance 5 from the fixed plane of a square at height 0 rises
// from 2 to 5; the plane is not moved.
TEST_F(SketchAdaptersTest, SolveOnSketchCells) {
  Square square = MakeSquare(0.0);
  KEL3DSkVertex* lone = Vertex(0.5, 0.5, 2.0);
  KELCSGeometryLeaf* plane = square.Face->GetVORGeometry();
  KELCSGeometryLeaf* point = lone->GetVORGeometry();
  solvertest::TDistance five(5.0);
  KELConstraintSolver solver;
  solver.AddGeometry(plane);
  solver.AddGeometry(point);
  solver.FixGeometryToggle(plane);
  solver.AddConstraint(&five, point, plane);
  EXPECT_EQ(solver.Run(), 0);
  auto* moved = static_cast<KEL3DSkVORPoint*>(point);
  ASSERT_EQ(moved->IsMoved(), 1);
  KELMathTransformation t;
  moved->GetTransformation(t);
  solvertest::ExpectNear(Image(t, {0.5, 0.5, 2.0}), {0.5, 0.5, 5.0}, KELSolved);
  EXPECT_EQ(static_cast<KEL3DSkVORPlane*>(plane)->IsMoved(), 0);
  // The vertex itself has not moved: the adapter only records.
  KELMathPoint now;
  lone->EvaluateGeometry(now);
  EXPECT_EQ(now.GetZ(), 2.0);
  EXPECT_EQ(Check(), "");
}

// A cell's export forgets the moved state of the adapters the sketch solve made (point,
// line, circle, curve, plane, cylinder), the circle's and cylinder's radius with it, and
// leaves the cone, sphere and torus adapters of the model-level solve as they were.
TEST_F(SketchAdaptersTest, ExportResetsTheSketchSolvesAdapters) {
  _Body->CreatePYLObject();
  KEL3DSkEdge* noEdge = nullptr;
  KEL3DSkFace* noFace = nullptr;
  struct Case {
    std::string kind;
    bool reset;
    std::function<KELCSGeometryLeaf*()> make;
    std::function<unsigned char(KELCSGeometryLeaf*)> moved;
    std::function<double(KELCSGeometryLeaf*)> size;  // the recorded size, -1.0 for none
  };
  auto none = [](KELCSGeometryLeaf*) { return -1.0; };
  const std::vector<Case> cases = {
      {"point", true, [] { return new KEL3DSkVORPoint(static_cast<KEL3DSkVertex*>(nullptr)); },
       [](KELCSGeometryLeaf* g) { return static_cast<KEL3DSkVORPoint*>(g)->IsMoved(); }, none},
      {"line", true, [&] { return new KEL3DSkVORLine(noEdge); },
       [](KELCSGeometryLeaf* g) { return static_cast<KEL3DSkVORLine*>(g)->IsMoved(); }, none},
      {"circle", true, [&] { return new KEL3DSkVORCircle(noEdge); },
       [](KELCSGeometryLeaf* g) { return static_cast<KEL3DSkVORCircle*>(g)->IsMoved(); },
       [](KELCSGeometryLeaf* g) { return static_cast<KEL3DSkVORCircle*>(g)->GetNewRadius(); }},
      {"curve", true, [&] { return new KEL3DSkVORCurve(noEdge); },
       [](KELCSGeometryLeaf* g) { return static_cast<KEL3DSkVORCurve*>(g)->IsMoved(); }, none},
      {"plane", true, [&] { return new KEL3DSkVORPlane(noFace); },
       [](KELCSGeometryLeaf* g) { return static_cast<KEL3DSkVORPlane*>(g)->IsMoved(); }, none},
      {"cylinder", true, [&] { return new KEL3DSkVORCylinder(noFace); },
       [](KELCSGeometryLeaf* g) { return static_cast<KEL3DSkVORCylinder*>(g)->IsMoved(); },
       [](KELCSGeometryLeaf* g) { return static_cast<KEL3DSkVORCylinder*>(g)->GetNewRadius(); }},
      {"cone", false, [&] { return new KEL3DSkVORCone(noFace); },
       [](KELCSGeometryLeaf* g) { return static_cast<KEL3DSkVORCone*>(g)->IsMoved(); },
       [](KELCSGeometryLeaf* g) { return static_cast<KEL3DSkVORCone*>(g)->GetNewAngle(); }},
      {"sphere", false, [&] { return new KEL3DSkVORSphere(noFace); },
       [](KELCSGeometryLeaf* g) { return static_cast<KEL3DSkVORSphere*>(g)->IsMoved(); },
       [](KELCSGeometryLeaf* g) { return static_cast<KEL3DSkVORSphere*>(g)->GetNewRadius(); }},
      {"torus", false, [&] { return new KEL3DSkVORTorus(noFace); },
       [](KELCSGeometryLeaf* g) { return static_cast<KEL3DSkVORTorus*>(g)->IsMoved(); },
       [](KELCSGeometryLeaf* g) { return static_cast<KEL3DSkVORTorus*>(g)->GetNewMajorRadius(); }},
  };
  const double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, shift[3] = {0, 0, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    KEL3DSkVertex* v = Vertex(0, 0, 0);
    KELCSGeometryLeaf* adapter = c.make();
    v->SetVORGeometry(adapter);
    adapter->ApplyTransformation(m, shift);
    // Sizes with no geometry behind them: any positive value is a change.
    if (auto* circle = dynamic_cast<KEL3DSkVORCircle*>(adapter)) circle->SetRadius(2.0);
    if (auto* cylinder = dynamic_cast<KEL3DSkVORCylinder*>(adapter)) cylinder->SetRadius(2.0);
    if (auto* cone = dynamic_cast<KEL3DSkVORCone*>(adapter)) cone->SetAngle(0.5);
    if (auto* sphere = dynamic_cast<KEL3DSkVORSphere*>(adapter)) sphere->SetRadius(2.0);
    if (auto* torus = dynamic_cast<KEL3DSkVORTorus*>(adapter)) torus->SetMajorRadius(2.0);
    const double recorded = c.size(adapter);
    ASSERT_EQ(c.moved(adapter), 1);
    v->Export(0);
    EXPECT_EQ(c.moved(adapter), c.reset ? 0 : 1);
    const bool forgetsSize = c.kind == "circle" || c.kind == "cylinder";
    EXPECT_EQ(c.size(adapter), forgetsSize ? -1.0 : recorded);
  }
}

}  // namespace
