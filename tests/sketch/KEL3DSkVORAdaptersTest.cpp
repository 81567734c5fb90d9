// The solver's geometry adapters on model cells: what they answer the solver, what they
// record of a solve on the real solver, and the size rule, against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "../solver/SolverFixtures.h"
#include "KEL3DSkUtilities.h"
#include "KEL3DSkVORCircle.h"
#include "KEL3DSkVORCone.h"
#include "KEL3DSkVORCurve.h"
#include "KEL3DSkVORCylinder.h"
#include "KEL3DSkVORLine.h"
#include "KEL3DSkVORPlane.h"
#include "KEL3DSkVORPoint.h"
#include "KEL3DSkVORRigidSet.h"
#include "KEL3DSkVORSphere.h"
#include "KEL3DSkVORTorus.h"
#include "KELBody.h"
#include "KELCircle.h"
#include "KELCone.h"
#include "KELConstraintSolver.h"
#include "KELCylinder.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELMathTransformation.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSphere.h"
#include "KELTorus.h"
#include "KELVertex.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeometry.h"

using solvertest::Motion;
using solvertest::Vec;

namespace {

constexpr double KELTurn = 2.0 * std::numbers::pi;
constexpr double KELSolved = 1e-7;  // what the solver reaches
constexpr double KELExact = 1e-12;  // what is only copied

KELMathAxis Frame(const KELMathPoint& iOrigin) {
  return KELMathAxis(iOrigin, KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1));
}

Vec Image(const KELMathTransformation& iT, const Vec& iP) {
  const KELMathPoint p = iT * KELMathPoint(iP[0], iP[1], iP[2]);
  return {p.GetX(), p.GetY(), p.GetZ()};
}

// Model geometry cells on modeller cells of one factory, each adapter made on one of them.
class VORAdaptersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    ASSERT_NE(_Container, nullptr);
    _Factory = _Container->GetGeoFactory();
    _Body = _Factory->CreateBody();
  }
  void TearDown() override {
    for (KELZEBGeometry* g : _Geometries) g->Release();
    _Container->Release();
  }

  KELZEBGeometry* Model(KELGeometry* iCell) {
    KELZEBGeometry* geometry = KELZEBGeometry::Create(_Container);
    if (iCell) geometry->SetPYLGeometry(iCell, 0);
    _Geometries.push_back(geometry);
    return geometry;
  }
  KELZEBGeometry* Vertex(const Vec& iP) {
    return Model(_Body->CreateVertex(_Factory->CreatePoint(iP[0], iP[1], iP[2])));
  }
  KELZEBGeometry* Edge(KELCurve* iCurve, double iStart, double iEnd) {
    KELEdge* edge = _Body->CreateEdge();
    edge->SetGeometry(iCurve, 1);
    edge->SetParams(iStart, iEnd);
    return Model(edge);
  }
  KELZEBGeometry* Segment(const Vec& iFrom, const Vec& iTo) {
    const KELMathPoint a(iFrom[0], iFrom[1], iFrom[2]), b(iTo[0], iTo[1], iTo[2]);
    return Edge(_Factory->CreateLine(a, b), 0.0, std::sqrt(a.SquareDistanceTo(b)));
  }
  KELZEBGeometry* Arc(const Vec& iCentre, double iRadius) {
    return Edge(_Factory->CreateCircle(Frame(KELMathPoint(iCentre[0], iCentre[1], iCentre[2])), iRadius, 0.0, 3.0),
                0.0, 3.0);
  }
  KELFace* FaceOn(KELGeometry* iSurface) {
    KELFace* face = _Body->CreateFace();
    face->SetSurface(iSurface, 1);
    return face;
  }
  KELPlane* Plane(double iHeight) {
    return _Factory->CreatePlane(
        KELMathPlane(KELMathPoint(0, 0, iHeight), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)));
  }
  KELCylinder* Cylinder(double iRadius) {
    return _Factory->CreateCylinder(Frame(KELMathPoint(1, 2, 0)), iRadius, 0.0, 2.0, 0.0, KELTurn);
  }
  // Half-angle alpha: the factory takes the complementary angle.
  KELCone* Cone(double iAlpha) {
    return _Factory->CreateCone(Frame(KELMathPoint(0, 0, 0)), 1.0, 0.5 * std::numbers::pi - iAlpha, 0.0, 1.0, 0.0,
                                KELTurn);
  }
  KELSphere* Sphere(double iRadius) {
    return _Factory->CreateSphere(Frame(KELMathPoint(1, 2, 3)), iRadius, 0.0, KELTurn, -1.5, 1.5);
  }
  KELTorus* Torus(double iMajor, double iMinor) {
    return _Factory->CreateTorus(Frame(KELMathPoint(0, 0, 1)), iMajor, 0.0, KELTurn, iMinor, 0.0, KELTurn);
  }
  double Epsilon() const { return _Container->GetEpsgForLengthTest(); }

  KELZEBGeoContainer* _Container = nullptr;
  KELGeoFactory* _Factory = nullptr;
  KELBody* _Body = nullptr;
  std::vector<KELZEBGeometry*> _Geometries;
};

// ---- answers to the solver ----

TEST_F(VORAdaptersTest, AnswersAreTheModelCellsGeometry) {
  double x = 0, y = 0, z = 0;
  KEL3DSkVORPoint point(Vertex({1, 2, 3}));
  point.GetCoord(x, y, z);
  solvertest::ExpectNear({x, y, z}, {1, 2, 3}, KELExact);

  // A segment from (1, 2, 3) to (4, 6, 3): unit direction (0.6, 0.8, 0), middle (2.5, 4, 3).
  KEL3DSkVORLine line(Segment({1, 2, 3}, {4, 6, 3}));
  line.GetDirection(x, y, z);
  solvertest::ExpectNear({x, y, z}, {0.6, 0.8, 0.0}, KELExact);
  line.GetOrigin(x, y, z);
  solvertest::ExpectNear({x, y, z}, {2.5, 4.0, 3.0}, KELExact);

  KEL3DSkVORCircle circle(Arc({1, 1, 2}, 2.5));
  circle.GetCenter(x, y, z);
  solvertest::ExpectNear({x, y, z}, {1, 1, 2}, KELExact);
  circle.GetNormal(x, y, z);
  solvertest::ExpectNear({x, y, z}, {0, 0, 1}, KELExact);
  EXPECT_NEAR(circle.GetRadius(), 2.5, KELExact);

  KEL3DSkVORPlane plane(Model(FaceOn(Plane(4.0))));
  plane.GetNormal(x, y, z);
  solvertest::ExpectNear({x, y, z}, {0, 0, 1}, KELExact);
  plane.GetOrigin(x, y, z);
  EXPECT_NEAR(z, 4.0, KELExact) << "the origin lies on the plane";

  KEL3DSkVORCylinder cylinder(Model(FaceOn(Cylinder(0.75))));
  cylinder.GetAxisOrigin(x, y, z);
  solvertest::ExpectNear({x, y, z}, {1, 2, 0}, KELExact);
  cylinder.GetAxisDirection(x, y, z);
  solvertest::ExpectNear({x, y, z}, {0, 0, 1}, KELExact);
  EXPECT_NEAR(cylinder.GetRadius(), 0.75, KELExact);

  // Radius 1 at height 0 and half-angle 0.4: the apex is 1 / tan(0.4) below.
  KEL3DSkVORCone cone(Model(FaceOn(Cone(0.4))));
  cone.GetAxisOrigin(x, y, z);
  solvertest::ExpectNear({x, y, z}, {0, 0, -1.0 / std::tan(0.4)}, 1e-9);
  cone.GetAxisDirection(x, y, z);
  solvertest::ExpectNear({x, y, z}, {0, 0, 1}, KELExact);
  EXPECT_NEAR(cone.GetAngle(), 0.4, 1e-12);

  KEL3DSkVORSphere sphere(Model(FaceOn(Sphere(1.5))));
  sphere.GetCenter(x, y, z);
  solvertest::ExpectNear({x, y, z}, {1, 2, 3}, KELExact);
  EXPECT_NEAR(sphere.GetRadius(), 1.5, KELExact);

  KEL3DSkVORTorus torus(Model(FaceOn(Torus(3.0, 0.5))));
  torus.GetCenter(x, y, z);
  solvertest::ExpectNear({x, y, z}, {0, 0, 1}, KELExact);
  torus.GetNormal(x, y, z);
  solvertest::ExpectNear({x, y, z}, {0, 0, 1}, KELExact);
  EXPECT_NEAR(torus.GetMajorRadius(), 3.0, KELExact);
  EXPECT_NEAR(torus.GetMinorRadius(), 0.5, KELExact);

  // The solver's type codes.
  EXPECT_EQ(point.GetType(), 15);
  EXPECT_EQ(line.GetType(), 16);
  EXPECT_EQ(circle.GetType(), 17);
  EXPECT_EQ(plane.GetType(), 24);
  EXPECT_EQ(cylinder.GetType(), 25);
  EXPECT_EQ(cone.GetType(), 26);
  EXPECT_EQ(sphere.GetType(), 27);
  EXPECT_EQ(torus.GetType(), 28);
}

// A circle of radius 2 about (1, -1, 0) read as a general curve: every derivative in closed form.
TEST_F(VORAdaptersTest, CurveEvaluatesItsModellerCurve) {
  const double r = 2.0;
  KELZEBGeometry* geometry = Arc({1, -1, 0}, r);
  KEL3DSkVORCurve curve(geometry);
  EXPECT_EQ(curve.GetType(), 21);
  EXPECT_EQ(curve.GetPYLCurve(), geometry->GetPYLEdge()->GetCurve());
  double s = -7, e = -7;
  EXPECT_EQ(curve.GetLimits(s, e), KELVORParamBounded);
  EXPECT_NEAR(s, 0.0, KELExact);
  EXPECT_NEAR(e, 3.0, KELExact);
  EXPECT_EQ(curve.GetNbOfDiscontinuities(), 0);

  for (double t : {0.0, 0.7, 2.9}) {
    const double c = std::cos(t), sn = std::sin(t);
    double p[3], d1[3], d2[3], d3[3];
    curve.Evaluate(t, p, d1, d2, d3);
    solvertest::ExpectNear({p[0], p[1], p[2]}, {1 + r * c, -1 + r * sn, 0}, 1e-9);
    solvertest::ExpectNear({d1[0], d1[1], d1[2]}, {-r * sn, r * c, 0}, 1e-9);
    solvertest::ExpectNear({d2[0], d2[1], d2[2]}, {-r * c, -r * sn, 0}, 1e-9);
    solvertest::ExpectNear({d3[0], d3[1], d3[2]}, {r * sn, -r * c, 0}, 1e-9);
    // Outputs not asked for stay as they were.
    double q[3], untouched[3] = {7, 7, 7};
    curve.Evaluate(t, q, nullptr, untouched);
    solvertest::ExpectNear({q[0], q[1], q[2]}, {p[0], p[1], p[2]}, KELExact);
    solvertest::ExpectNear({untouched[0], untouched[1], untouched[2]}, {d2[0], d2[1], d2[2]}, KELExact);
    double onlyD1[3];
    curve.Evaluate(t, nullptr, onlyD1, nullptr);
    solvertest::ExpectNear({onlyD1[0], onlyD1[1], onlyD1[2]}, {d1[0], d1[1], d1[2]}, KELExact);
  }
}

// ---- what a solve records ----

// A free vertex at (3, 0, 0) held at distance 5 from a fixed one at the origin: the least
// motion carries it to (5, 0, 0); the fixed one is left alone.
TEST_F(VORAdaptersTest, SolveRecordsThePointsMotion) {
  KEL3DSkVORPoint anchor(Vertex({0, 0, 0})), free(Vertex({3, 0, 0}));
  solvertest::TDistance five(5.0);
  KELConstraintSolver solver;
  solver.AddGeometry(&anchor);
  solver.AddGeometry(&free);
  solver.FixGeometryToggle(&anchor);
  solver.AddConstraint(&five, &anchor, &free);
  EXPECT_EQ(solver.Run(), 0);

  ASSERT_EQ(free.IsMoved(), 1);
  KELMathTransformation moved;
  free.GetTransformation(moved);
  solvertest::ExpectNear(Image(moved, {3, 0, 0}), {5, 0, 0}, KELSolved);
  EXPECT_EQ(anchor.IsMoved(), 0);
  KELMathTransformation still;
  anchor.GetTransformation(still);
  EXPECT_TRUE(still.IsIdentity());
  // The adapter never moves its cell: it still answers the start point.
  double x, y, z;
  free.GetCoord(x, y, z);
  solvertest::ExpectNear({x, y, z}, {3, 0, 0}, KELExact);
  // A reset forgets the moved state, not the motion.
  free.ResetTransformation();
  EXPECT_EQ(free.IsMoved(), 0);
  KELMathTransformation kept;
  free.GetTransformation(kept);
  solvertest::ExpectNear(Image(kept, {3, 0, 0}), {5, 0, 0}, KELSolved);
}

// A segment at height 1 held at distance 3 from the fixed plane z = 0 rises by 2.
TEST_F(VORAdaptersTest, SolveRecordsTheLinesMotionFromItsPlane) {
  KEL3DSkVORLine line(Segment({0, 0, 1}, {2, 0, 1}));
  KEL3DSkVORPlane floor(Model(FaceOn(Plane(0.0))));
  solvertest::TDistance three(3.0);
  KELConstraintSolver solver;
  solver.AddGeometry(&line);
  solver.AddGeometry(&floor);
  solver.FixGeometryToggle(&floor);
  solver.AddConstraint(&three, &line, &floor);
  EXPECT_EQ(solver.Run(), 0);
  ASSERT_EQ(line.IsMoved(), 1);
  KELMathTransformation moved;
  line.GetTransformation(moved);
  solvertest::ExpectNear(Image(moved, {1, 0, 1}), {1, 0, 3}, KELSolved);
  const Vec end = Image(moved, {2, 0, 1});
  EXPECT_NEAR(end[2], 3.0, KELSolved) << "still parallel to the plane";
  EXPECT_EQ(floor.IsMoved(), 0);
}

// Radius constraints on a circle, a cylinder and a sphere about fixed centres: the new
// radius is the target, and the adapter counts as moved.
TEST_F(VORAdaptersTest, SolveRecordsNewRadii) {
  KEL3DSkVORCircle circle(Arc({0, 0, 0}, 2.0));
  KEL3DSkVORCylinder cylinder(Model(FaceOn(Cylinder(1.0))));
  KEL3DSkVORSphere sphere(Model(FaceOn(Sphere(1.0))));
  solvertest::TRadius r3(3.0), r2(2.0), r4(4.0);
  KELConstraintSolver solver;
  for (KELCSGeometryLeaf* g : std::vector<KELCSGeometryLeaf*>{&circle, &cylinder, &sphere}) solver.AddGeometry(g);
  solver.AddConstraint(&r3, &circle);
  solver.AddConstraint(&r2, &cylinder);
  solver.AddConstraint(&r4, &sphere);
  EXPECT_EQ(solver.Run(), 0);
  EXPECT_NEAR(circle.GetNewRadius(), 3.0, KELSolved);
  EXPECT_NEAR(cylinder.GetNewRadius(), 2.0, KELSolved);
  EXPECT_NEAR(sphere.GetNewRadius(), 4.0, KELSolved);
  EXPECT_NEAR(circle.GetRadius(), 3.0, KELSolved) << "the recorded radius is the answer now";
  for (unsigned char moved : {circle.IsMoved(), cylinder.IsMoved(), sphere.IsMoved()}) EXPECT_EQ(moved, 1);
  // A second solve reads the recorded radius and finds nothing to change.
  KELConstraintSolver again;
  again.AddGeometry(&circle);
  again.AddConstraint(&r3, &circle);
  circle.ResetTransformation();
  EXPECT_EQ(circle.GetNewRadius(), -1.0);
  EXPECT_EQ(again.Run(), 0);
  EXPECT_NEAR(circle.GetNewRadius(), 3.0, KELSolved) << "after a reset the geometry's radius 2 is read again";
}

// Size targets of a dynamic move on the cone and the torus: a new half-angle and a new
// major radius, the minor one left undriven and unrecorded.
TEST_F(VORAdaptersTest, DynamicSizeMovesRecordAngleAndRadii) {
  KEL3DSkVORCone cone(Model(FaceOn(Cone(0.3))));
  KEL3DSkVORTorus torus(Model(FaceOn(Torus(3.0, 0.5))));
  KELConstraintSolver solver;
  solver.AddGeometry(&cone);
  solver.AddGeometry(&torus);
  solver.SetDynamicMoveMode(1);
  solver.SetDynamicMove(&cone, 0.5, 0.0);
  solver.SetDynamicMove(&torus, 4.0, 0.0);
  EXPECT_EQ(solver.Run(), 0);
  EXPECT_NEAR(cone.GetNewAngle(), 0.5, KELSolved);
  EXPECT_NEAR(cone.GetAngle(), 0.5, KELSolved);
  EXPECT_NEAR(torus.GetNewMajorRadius(), 4.0, KELSolved);
  EXPECT_EQ(torus.GetNewMinorRadius(), -1.0);
  EXPECT_NEAR(torus.GetMinorRadius(), 0.5, KELExact);
  EXPECT_EQ(cone.IsMoved(), 1);
  EXPECT_EQ(torus.IsMoved(), 1);
}

// A curve and a point in one rigid set dragged by a rotation: both members receive the
// drag, the set itself records nothing.
TEST_F(VORAdaptersTest, RigidSetMembersReceiveTheDrag) {
  KEL3DSkVORCurve curve(Arc({0, 0, 0}, 1.0));
  KEL3DSkVORPoint point(Vertex({2, 0, 0}));
  KEL3DSkVORRigidSet set;
  KELConstraintSolver solver;
  solver.AddGeometry(&curve);
  solver.AddGeometry(&point);
  solver.AddRigidSet(&set);
  solver.MoveGeometryToRigidSet(&curve, &set);
  solver.MoveGeometryToRigidSet(&point, &set);
  const Motion turn = Motion::Rotation({0, 0, 1}, 0.5, {1, 1, 0});
  solver.SetDynamicMoveMode(1);
  solver.SetDynamicMove(&set, turn.R, turn.t);
  EXPECT_EQ(solver.Run(), 0);
  EXPECT_EQ(curve.IsMoved(), 1);
  ASSERT_EQ(point.IsMoved(), 1);
  KELMathTransformation onCurve, onPoint;
  curve.GetTransformation(onCurve);
  point.GetTransformation(onPoint);
  for (const Vec& p : std::vector<Vec>{{2, 0, 0}, {0, 1, 0}, {-1, 3, 2}}) {
    solvertest::ExpectNear(Image(onPoint, p), turn.Point(p), KELSolved);
    solvertest::ExpectNear(Image(onCurve, p), turn.Point(p), KELSolved);
  }
  const double m[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, v[3] = {9, 9, 9};
  set.ApplyTransformation(m, v);  // nothing to record, nothing to break
}

// ---- the record itself ----

TEST_F(VORAdaptersTest, ALaterMotionReplacesTheEarlierOne) {
  KEL3DSkVORPoint point(Vertex({1, 0, 0}));
  const Motion first = Motion::Translation({1, 2, 3});
  const Motion second = Motion::Rotation({0, 0, 1}, 0.25 * std::numbers::pi);
  point.ApplyTransformation(first.R, first.t);
  point.ApplyTransformation(second.R, second.t);
  EXPECT_EQ(point.IsMoved(), 1);
  KELMathTransformation t;
  point.GetTransformation(t);
  for (const Vec& p : std::vector<Vec>{{1, 0, 0}, {0, 2, 5}}) solvertest::ExpectNear(Image(t, p), second.Point(p), KELExact);
}

TEST(VORTransformation, BuildAndReadAreInverse) {
  const double m[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, v[3] = {-1, 0.5, 2};
  KELMathTransformation t;
  KEL3DSkUtilities::BuildTransformation(t, m, v);
  // The matrix acts on the left of column points, then the vector is added.
  solvertest::ExpectNear(Image(t, {1, 0, 0}), {1 - 1, 4 + 0.5, 7 + 2}, KELExact);
  double back[3][3], w[3];
  KEL3DSkUtilities::ReadTransformation(t, back, w);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(w[i], v[i]);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(back[i][j], m[i][j]);
  }
  KEL3DSkUtilities::BuildTransformation(t, m, nullptr);
  KEL3DSkUtilities::ReadTransformation(t, back, w);
  for (double c : w) EXPECT_EQ(c, 0.0) << "no vector, no translation";
}

// ---- the size rule, called as the solver calls it ----

// One sized quantity of one adapter: its setter, its getter and its recorded value.
struct SizeCase {
  std::string name;
  double start;     // the geometry's size
  bool resetForgets;  // whether ResetTransformation clears the record
  std::function<void(double)> set;
  std::function<double()> get, recorded;
  std::function<void()> reset;
  std::function<unsigned char()> moved;
};

TEST_F(VORAdaptersTest, SizeSettersRecordOnlyRealChanges) {
  KEL3DSkVORCircle circle(Arc({0, 0, 0}, 2.0));
  KEL3DSkVORCylinder cylinder(Model(FaceOn(Cylinder(1.0))));
  KEL3DSkVORCone cone(Model(FaceOn(Cone(0.3))));
  KEL3DSkVORSphere sphere(Model(FaceOn(Sphere(1.5))));
  KEL3DSkVORTorus major(Model(FaceOn(Torus(3.0, 0.5)))), minor(Model(FaceOn(Torus(3.0, 0.5))));
  const std::vector<SizeCase> cases = {
      {"circle", 2.0, true, [&](double v) { circle.SetRadius(v); }, [&] { return circle.GetRadius(); },
       [&] { return circle.GetNewRadius(); }, [&] { circle.ResetTransformation(); }, [&] { return circle.IsMoved(); }},
      {"cylinder", 1.0, true, [&](double v) { cylinder.SetRadius(v); }, [&] { return cylinder.GetRadius(); },
       [&] { return cylinder.GetNewRadius(); }, [&] { cylinder.ResetTransformation(); },
       [&] { return cylinder.IsMoved(); }},
      {"cone", 0.3, false, [&](double v) { cone.SetAngle(v); }, [&] { return cone.GetAngle(); },
       [&] { return cone.GetNewAngle(); }, [&] { cone.ResetTransformation(); }, [&] { return cone.IsMoved(); }},
      {"sphere", 1.5, false, [&](double v) { sphere.SetRadius(v); }, [&] { return sphere.GetRadius(); },
       [&] { return sphere.GetNewRadius(); }, [&] { sphere.ResetTransformation(); }, [&] { return sphere.IsMoved(); }},
      {"torus major", 3.0, false, [&](double v) { major.SetMajorRadius(v); }, [&] { return major.GetMajorRadius(); },
       [&] { return major.GetNewMajorRadius(); }, [&] { major.ResetTransformation(); },
       [&] { return major.IsMoved(); }},
      {"torus minor", 0.5, false, [&](double v) { minor.SetMinorRadius(v); }, [&] { return minor.GetMinorRadius(); },
       [&] { return minor.GetNewMinorRadius(); }, [&] { minor.ResetTransformation(); },
       [&] { return minor.IsMoved(); }},
  };
  // Lengths are compared with the length epsilon, the cone's half-angle with the angle
  // tolerance; both are far below these steps.
  const double within = 0.5 * std::min(Epsilon(), _Container->GetAngleTolerance());
  ASSERT_GT(within, 0.0);
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(c.start + within);
    EXPECT_EQ(c.moved(), 0) << "within the epsilon: no change";
    EXPECT_EQ(c.recorded(), -1.0);
    EXPECT_NEAR(c.get(), c.start, KELExact);

    c.set(c.start + 0.1);
    EXPECT_EQ(c.moved(), 1);
    EXPECT_EQ(c.recorded(), c.start + 0.1);
    EXPECT_EQ(c.get(), c.start + 0.1);
    // The second setting is compared with the recorded size, not the geometry's: back to
    // the geometry's size is a change, the recorded size again is none.
    c.set(c.start);
    EXPECT_EQ(c.recorded(), c.start);
    c.reset();
    EXPECT_EQ(c.moved(), 0);
    c.set(c.start + within);
    if (c.resetForgets) {
      EXPECT_EQ(c.recorded(), -1.0) << "the reset forgot the record, and the geometry's size is met";
      EXPECT_EQ(c.moved(), 0);
    } else {
      EXPECT_EQ(c.recorded(), c.start) << "the reset keeps the record";
      EXPECT_EQ(c.get(), c.start);
      EXPECT_EQ(c.moved(), 0);
    }
  }
  // A half-angle is not measured with the length epsilon.
  KEL3DSkVORCone fine(Model(FaceOn(Cone(0.3))));
  ASSERT_LT(_Container->GetAngleTolerance(), 0.5 * Epsilon());
  fine.SetAngle(0.3 + 0.5 * Epsilon());
  EXPECT_EQ(fine.IsMoved(), 1);
}

// ---- what is missing ----

// Model geometries without modeller cell: nothing written, soft assertions, the sentinels.
TEST_F(VORAdaptersTest, MissingCellsWriteNothing) {
  KELZEBGeometry* empty = Model(nullptr);
  double x = 7, y = 7, z = 7;
  auto untouched = [&] { solvertest::ExpectNear({x, y, z}, {7, 7, 7}, 0.0); };
  {
    KEL3DSkVORPoint point(empty);
    KELPYLnullCounter soft;
    point.GetCoord(x, y, z);
    EXPECT_GE(soft.Count(), 1);
    untouched();
    EXPECT_EQ(point.GetPYLVertex(), nullptr);
    EXPECT_EQ(point.GetVertex(), nullptr);
  }
  {
    KEL3DSkVORLine line(empty);
    KELPYLnullCounter soft;
    line.GetDirection(x, y, z);
    line.GetOrigin(x, y, z);
    EXPECT_GE(soft.Count(), 2);
    untouched();
  }
  {
    KEL3DSkVORCircle circle(empty);
    KELPYLnullCounter soft;
    EXPECT_EQ(circle.GetRadius(), 0.0);
    circle.GetCenter(x, y, z);
    EXPECT_GE(soft.Count(), 2);
    untouched();
  }
  {
    KEL3DSkVORCurve curve(empty);
    KELPYLnullCounter soft;
    EXPECT_EQ(curve.GetLimits(x, y), KELVORParamBounded) << "bounded even without an edge";
    double p[3] = {7, 7, 7};
    curve.Evaluate(0.5, p, nullptr, nullptr, nullptr);
    EXPECT_EQ(curve.GetPYLCurve(), nullptr);
    EXPECT_EQ(soft.Count(), 3) << "one report per question";
    untouched();
    solvertest::ExpectNear({p[0], p[1], p[2]}, {7, 7, 7}, 0.0);
  }
  {
    // A vertex is no face: every surface adapter answers nothing and the -1.0 sentinel.
    KELZEBGeometry* vertex = Vertex({0, 0, 0});
    KEL3DSkVORCylinder cylinder(vertex);
    KEL3DSkVORCone cone(vertex);
    KEL3DSkVORSphere sphere(vertex);
    KEL3DSkVORTorus torus(vertex);
    KEL3DSkVORPlane plane(vertex);
    KELPYLnullCounter soft;
    EXPECT_EQ(cylinder.GetRadius(), -1.0);
    EXPECT_EQ(cone.GetAngle(), -1.0);
    EXPECT_EQ(sphere.GetRadius(), -1.0);
    EXPECT_EQ(torus.GetMajorRadius(), -1.0);
    EXPECT_EQ(torus.GetMinorRadius(), -1.0);
    cylinder.GetAxisOrigin(x, y, z);
    cone.GetAxisDirection(x, y, z);
    sphere.GetCenter(x, y, z);
    torus.GetNormal(x, y, z);
    plane.GetNormal(x, y, z);
    plane.GetOrigin(x, y, z);
    untouched();
    EXPECT_GE(soft.Count(), 1);
    EXPECT_EQ(cylinder.GetPYLFace(), nullptr);
  }
}

// Surfaces of another kind: a cylinder adapter on a sphere face answers nothing; a plane
// adapter on a cylinder face has no normal to give.
TEST_F(VORAdaptersTest, SurfacesOfAnotherKindAnswerNothing) {
  KEL3DSkVORCylinder cylinder(Model(FaceOn(Sphere(1.0))));
  EXPECT_EQ(cylinder.GetPYLCylinder(), nullptr);
  EXPECT_EQ(cylinder.GetRadius(), -1.0);
  KEL3DSkVORSphere sphere(Model(FaceOn(Cylinder(1.0))));
  EXPECT_EQ(sphere.GetPYLSphere(), nullptr);
  KEL3DSkVORPlane plane(Model(FaceOn(Cylinder(1.0))));
  double x = 7, y = 7, z = 7;
  plane.GetNormal(x, y, z);
  solvertest::ExpectNear({x, y, z}, {7, 7, 7}, 0.0);
}

// The torus adapter keeps the first torus it found.
TEST_F(VORAdaptersTest, TorusAdapterKeepsItsFirstTorus) {
  KELTorus* first = Torus(3.0, 0.5);
  KELFace* face = FaceOn(first);
  KEL3DSkVORTorus torus(Model(face));
  EXPECT_EQ(torus.GetPYLTorus(), first);
  face->SetSurface(Torus(5.0, 1.0), 1);
  EXPECT_EQ(torus.GetPYLTorus(), first);
  EXPECT_EQ(torus.GetMajorRadius(), 3.0);
  // A cylinder adapter looks again every time.
  KELFace* round = FaceOn(Cylinder(1.0));
  KEL3DSkVORCylinder cylinder(Model(round));
  KELCylinder* other = Cylinder(2.0);
  round->SetSurface(other, 1);
  EXPECT_EQ(cylinder.GetPYLCylinder(), other);
  EXPECT_EQ(cylinder.GetRadius(), 2.0);
}

}  // namespace
