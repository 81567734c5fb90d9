// The solver's constraint adapters, sketch constraints, equations and stored variables:
// what they answer the solver, what a solve on the real solver makes of them, and the
// solved values written back to the model, against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "../solver/SolverFixtures.h"
#include "KEL3DSkConstraint.h"
#include "KEL3DSkConstraintSolver.h"
#include "KEL3DSkStoredCSVariables.h"
#include "KEL3DSkVORAngle.h"
#include "KEL3DSkVORCoincidence.h"
#include "KEL3DSkVORDistance.h"
#include "KEL3DSkVOREqualityEquation.h"
#include "KEL3DSkVOREquation.h"
#include "KEL3DSkVORRadius.h"
#include "KEL3DSkVORSymmetry.h"
#include "KEL3DSkVORTangency.h"
#include "KELConstraintSolver.h"
#include "KELModelValuesFixture.h"
#include "KELPYLnull.h"
#include "KELZEBComponent.h"
#include "KELZEBDouble.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBWBEquation.h"
#include "KELZEBWBEquationTree.h"
#include "KELZEBWBEquationTreeNode.h"

using namespace solvertest;

namespace {

constexpr double KELDegree = std::numbers::pi / 180.0;
constexpr double KELSolved = 1e-7;
constexpr double KELExact = 1e-12;

// Degrees between two unoriented directions.
double Degrees(const Vec& iA, const Vec& iB) {
  return std::acos(std::min(1.0, std::fabs(Dot(Unit(iA), Unit(iB))))) / KELDegree;
}
Vec LineDir(const TLine& iLine) { return iLine.rec.applied ? iLine.rec.motion.Dir(iLine.d) : iLine.d; }
Vec SphereCenter(const TSphere& iSphere) {
  return iSphere.rec.applied ? iSphere.rec.motion.Point(iSphere.c) : iSphere.c;
}

// The number after the prefix of a counter name; -1 when the name is not one.
int CounterOf(const KELVORString& iName, const std::string& iPrefix) {
  const std::string name = iName.CastToCharPtr();
  if (name.rfind(iPrefix, 0) != 0 || name.size() == iPrefix.size()) return -1;
  const std::string digits = name.substr(iPrefix.size());
  if (digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::atoi(digits.c_str());
}

}  // namespace

// What each sketch constraint makes, with the fixed answers and the target handed over
// as it stands (an angle stays in degrees).
TEST(KEL3DSkVORConstraints, SketchConstraintMakesItsAdapter) {
  struct Row {
    KEL3DSkConstraintType type;
    KELVORType solverType;
    double target;
  } rows[] = {{KEL3DSkConstraintDistance, KELVORDistanceType, 12.5},
              {KEL3DSkConstraintAngle, KELVORAngleType, 30.0},
              {KEL3DSkConstraintCoincidence, KELVORCoincidenceType, 0.0},
              {KEL3DSkConstraintSymmetry, KELVORSymmetryType, 0.0},
              {KEL3DSkConstraintRadius, KELVORRadiusType, 4.25}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    KEL3DSkConstraint constraint(row.type);
    EXPECT_EQ(constraint.GetType(), row.type);
    EXPECT_EQ(constraint.GetTargetValue(), 0.0);
    constraint.SetTargetValue(row.target);
    KELCSGeomConstraint* made = constraint.GetVORConstraint();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetType(), row.solverType);
    EXPECT_EQ(made->GetSurfaceOrientation(), 0);
    // Kept, and deaf to a later target.
    constraint.SetTargetValue(row.target + 100.0);
    EXPECT_EQ(constraint.GetVORConstraint(), made);
    EXPECT_EQ(constraint.GetTargetValue(), row.target + 100.0);
    double value = -7.0;
    if (auto* d = dynamic_cast<KEL3DSkVORDistance*>(made)) {
      EXPECT_EQ(d->GetDistance(value), 0);
      EXPECT_EQ(d->GetDirection(), nullptr);
      EXPECT_EQ(d->GetHalfSpace(), 0);
    } else if (auto* a = dynamic_cast<KEL3DSkVORAngle*>(made)) {
      EXPECT_EQ(a->GetAngle(value), 0);
      EXPECT_EQ(a->GetAlignment(), 2);
      EXPECT_EQ(a->GetAxis(), nullptr);
    } else if (auto* r = dynamic_cast<KEL3DSkVORRadius*>(made)) {
      EXPECT_EQ(r->GetRadius(value), 0);
    } else if (auto* c = dynamic_cast<KEL3DSkVORCoincidence*>(made)) {
      EXPECT_EQ(c->GetCircleTorusOrientation(), KELVORTorusOrientationUnset);
      c->SetCircleTorusOrientation(KELVORTorusOrientationTube);
      EXPECT_EQ(c->GetCircleTorusOrientation(), KELVORTorusOrientationTube);
      value = row.target;
    } else {
      EXPECT_NE(dynamic_cast<KEL3DSkVORSymmetry*>(made), nullptr);
      value = row.target;
    }
    EXPECT_EQ(value, row.target);
    // The copy shares the solver constraint; neither deletes it.
    KEL3DSkConstraint copy(constraint);
    EXPECT_EQ(copy.GetVORConstraint(), made);
    delete made;
  }
}

TEST(KEL3DSkVORConstraints, FixAndUnknownKindsMakeNothing) {
  for (KEL3DSkConstraintType type : {int(KEL3DSkConstraintFix), 6, -1}) {
    KEL3DSkConstraint constraint(type);
    constraint.SetTargetValue(3.0);
    EXPECT_EQ(constraint.GetVORConstraint(), nullptr) << type;
    EXPECT_EQ(constraint.GetVORConstraint(), nullptr) << type;
  }
}

TEST(KEL3DSkVORConstraints, CellsAreCopiedInAndOut) {
  KEL3DSkConstraint constraint(KEL3DSkConstraintDistance);
  KELListPtrKEL3DSkCell cells, out;
  auto* a = reinterpret_cast<KEL3DSkCell*>(0x10);  // only compared, never reached
  auto* b = reinterpret_cast<KEL3DSkCell*>(0x20);
  cells.Append(a);
  cells.Append(b);
  constraint.SetCells(cells);
  cells.Append(a);
  constraint.GetCells(out);
  ASSERT_EQ(out.Size(), 2);
  EXPECT_EQ(out[1], a);
  EXPECT_EQ(out[2], b);
}

// The adapters posed on the real solver: the moved geometry meets the closed form.
TEST(KEL3DSkVORConstraints, SolverMeetsTheAdaptersTargets) {
  {  // distance 5 from a fixed point
    TPoint fixed({0, 0, 0}), moving({3, 0, 0});
    KEL3DSkConstraint sketch(KEL3DSkConstraintDistance);
    sketch.SetTargetValue(5.0);
    KELCSGeomConstraint* c = sketch.GetVORConstraint();
    KEL3DSkConstraintSolver solver;  // the solve's own solver class
    solver.SetOutputMode(1);
    solver.AddGeometry(&fixed);
    solver.AddGeometry(&moving);
    solver.FixGeometryToggle(&fixed);
    solver.AddConstraint(c, &fixed, &moving);
    EXPECT_EQ(solver.Run(), 0);
    EXPECT_NEAR(Len(moving.Now()), 5.0, KELSolved);
    delete c;
  }
  for (double degrees : {30.0, 60.0, 90.0}) {  // angle in degrees between lines of a plane
    TLine fixed({0, 0, 0}, {1, 0, 0}), turning({0, 0, 0}, {1, 1, 0});
    TPlane plane({0, 0, 0}, {0, 0, 1});
    KEL3DSkVORCoincidence inPlane;
    KEL3DSkConstraint sketch(KEL3DSkConstraintAngle);
    sketch.SetTargetValue(degrees);
    KELCSGeomConstraint* c = sketch.GetVORConstraint();
    KELConstraintSolver solver;
    for (KELCSGeometryLeaf* g : std::vector<KELCSGeometryLeaf*>{&fixed, &turning, &plane}) solver.AddGeometry(g);
    solver.FixGeometryToggle(&fixed);
    solver.FixGeometryToggle(&plane);
    solver.AddConstraint(&inPlane, &turning, &plane);
    solver.AddConstraint(c, &fixed, &turning);
    EXPECT_EQ(solver.Run(), 0);
    EXPECT_NEAR(Degrees(LineDir(turning), fixed.d), degrees, 1e-6) << degrees;
    delete c;
  }
  {  // radius 7 of a circle of radius 2
    TCircle circle({0, 0, 0}, {0, 0, 1}, 2.0);
    KEL3DSkConstraint sketch(KEL3DSkConstraintRadius);
    sketch.SetTargetValue(7.0);
    KELCSGeomConstraint* c = sketch.GetVORConstraint();
    KELConstraintSolver solver;
    solver.AddGeometry(&circle);
    solver.AddConstraint(c, &circle);
    EXPECT_EQ(solver.Run(), 0);
    EXPECT_NEAR(circle.newR, 7.0, KELSolved);
    delete c;
  }
  {  // a point brought onto a fixed plane
    TPoint point({1, 2, 3});
    TPlane plane({0, 0, 0}, {0, 0, 1});
    KEL3DSkConstraint sketch(KEL3DSkConstraintCoincidence);
    KELCSGeomConstraint* c = sketch.GetVORConstraint();
    KELConstraintSolver solver;
    solver.AddGeometry(&point);
    solver.AddGeometry(&plane);
    solver.FixGeometryToggle(&plane);
    solver.AddConstraint(c, &point, &plane);
    EXPECT_EQ(solver.Run(), 0);
    EXPECT_NEAR(point.Now()[2], 0.0, KELSolved);
    delete c;
  }
  {  // the mirror of a fixed point about the plane x = 0
    TPoint fixed({1, 0.5, 0}), mirror({-2, 1, 0.3});
    TPlane plane({0, 0, 0}, {1, 0, 0});
    KEL3DSkConstraint sketch(KEL3DSkConstraintSymmetry);
    KELCSGeomConstraint* c = sketch.GetVORConstraint();
    KELConstraintSolver solver;
    for (KELCSGeometryLeaf* g : std::vector<KELCSGeometryLeaf*>{&fixed, &mirror, &plane}) solver.AddGeometry(g);
    solver.FixGeometryToggle(&fixed);
    solver.FixGeometryToggle(&plane);
    solver.AddConstraint(c, &fixed, &mirror, &plane);
    EXPECT_EQ(solver.Run(), 0);
    const Vec m = mirror.Now();
    EXPECT_NEAR(m[0], -1.0, KELSolved);
    EXPECT_NEAR(m[1], 0.5, KELSolved);
    EXPECT_NEAR(m[2], 0.0, KELSolved);
    delete c;
  }
  {  // a sphere of radius 2 tangent to the fixed plane z = 0
    TSphere sphere({0, 0, 5}, 2.0);
    TPlane plane({0, 0, 0}, {0, 0, 1});
    KEL3DSkVORTangency tangency;
    EXPECT_EQ(tangency.GetType(), KELVORTangencyType);
    EXPECT_EQ(tangency.GetSurfaceOrientation(), 0);
    KELConstraintSolver solver;
    solver.AddGeometry(&sphere);
    solver.AddGeometry(&plane);
    solver.FixGeometryToggle(&plane);
    solver.AddConstraint(&tangency, &sphere, &plane);
    EXPECT_EQ(solver.Run(), 0);
    // The solver may share the change between the centre and the radius.
    const double radius = sphere.newR > 0.0 ? sphere.newR : sphere.r;
    EXPECT_NEAR(std::fabs(SphereCenter(sphere)[2]), radius, KELSolved);
    EXPECT_LT(std::fabs(SphereCenter(sphere)[2]), 5.0 - KELSolved);
  }
}

// x0 / f1 - x1 / f2 and its constant gradient.
TEST(KEL3DSkVORConstraints, EqualityEquationInModelUnits) {
  struct Row {
    double f1, f2, x0, x1;
  } rows[] = {{2.0, 4.0, 2.0, 4.0}, {KELDegree, 1.0, 30.0 * KELDegree, 29.5}, {1.0, 3.0, 5.0, 3.0}};
  for (const Row& row : rows) {
    KELCSVariable a, b;
    KELCSVariable* vs[2] = {&a, &b};
    const double fs[2] = {row.f1, row.f2};
    KEL3DSkVOREqualityEquation equation(vs, fs);
    EXPECT_EQ(equation.GetNbVariables(), 2);
    EXPECT_EQ(equation.GetVariable(0), &a);
    EXPECT_EQ(equation.GetVariable(1), &b);
    double x[2] = {row.x0, row.x1}, value = 99.0, gradient[2] = {0, 0};
    EXPECT_EQ(equation.Eval(x, value), 0);
    EXPECT_NEAR(value, row.x0 / row.f1 - row.x1 / row.f2, KELExact);
    EXPECT_EQ(equation.EvalGradient(x, gradient), 0);
    EXPECT_NEAR(gradient[0], 1.0 / row.f1, KELExact);
    EXPECT_NEAR(gradient[1], -1.0 / row.f2, KELExact);
  }
  KELCSVariable a, b;
  KELCSVariable* vs[2] = {&a, &b};
  const double fs[2] = {2.0, 4.0};
  KEL3DSkVOREqualityEquation equation(vs, fs);
  double x[2] = {2.0, 4.0}, value = 99.0, gradient[2];
  equation.Eval(x, value);
  equation.EvalGradient(x, gradient);
  EXPECT_NEAR(value, 0.0, KELExact);
  EXPECT_NEAR(gradient[0], 0.5, KELExact);
  EXPECT_NEAR(gradient[1], -0.25, KELExact);
}

TEST(KEL3DSkVORConstraints, EquationNamesRunOnTwoCounters) {
  KEL3DSkVOREquation first(nullptr, 0, nullptr, nullptr), second(nullptr, 0, nullptr, nullptr);
  KEL3DSkVOREquation named(nullptr, 0, nullptr, nullptr);
  named.SetName("mine");
  first.BuildDump(5);
  named.BuildDump(6);
  second.BuildDump(7);
  second.BuildDump(8);  // already named: kept
  const int n = CounterOf(first.GetName(), "appeq");
  ASSERT_GE(n, 0) << first.GetName().CastToCharPtr();
  EXPECT_EQ(CounterOf(second.GetName(), "appeq"), n + 1);
  EXPECT_TRUE(named.GetName() == KELVORString("mine"));
  KELVORString next;
  KEL3DSkVOREquation::BuildEquationUniqueName(next);
  EXPECT_EQ(CounterOf(next, "appeq"), n + 2);

  KELCSVariable a, b;
  KELCSVariable* vs[2] = {&a, &b};
  const double fs[2] = {1.0, 1.0};
  KEL3DSkVOREqualityEquation e1(vs, fs), e2(vs, fs);
  e1.BuildDump();
  e2.BuildDump();
  e2.BuildDump();
  const int m = CounterOf(e1.GetName(), "appequaleq");
  ASSERT_GE(m, 0) << e1.GetName().CastToCharPtr();
  EXPECT_EQ(CounterOf(e2.GetName(), "appequaleq"), m + 1);
  // The other counter did not move.
  KEL3DSkVOREquation::BuildEquationUniqueName(next);
  EXPECT_EQ(CounterOf(next, "appeq"), n + 3);
}

TEST(KEL3DSkVORConstraints, EquationWithoutModelEquationIsSoft) {
  KELCSVariable a;
  KELCSVariable* vs[1] = {&a};
  KEL3DSkVOREquation equation(nullptr, 1, vs, new double[1]{1.0});
  double x[1] = {2.0}, value = 99.0, gradient[1] = {42.0};
  KELPYLnullCounter soft;
  EXPECT_EQ(equation.Eval(x, value), 0);
  EXPECT_EQ(value, 99.0);
  EXPECT_EQ(equation.EvalGradient(x, gradient), 1);
  EXPECT_EQ(gradient[0], 42.0);
  EXPECT_EQ(soft.Count(), 2);
}

namespace {

using KELModelValues::Leaf;
using KELModelValues::Node;
using KELModelValues::Op;

// A model with doubles and tree equations over them.
class KEL3DSkVORModelValues : public KELModelValues::Test {
 protected:
  // The model equation over the stored variables, as the solve presents it.
  static KEL3DSkVOREquation* Present(KELZEBEquation* iEquation, KEL3DSkStoredCSVariables& ioStored) {
    const int count = iEquation->GetNbVariables();
    std::vector<KELCSVariable*> variables(count);
    double* factors = new double[count];
    for (int i = 0; i < count; ++i) ioStored.GetCSVariable(iEquation->GetVariable(i + 1), variables[i], factors[i]);
    return new KEL3DSkVOREquation(iEquation, count, variables.data(), factors);
  }
};

}  // namespace

// v1 v2 - v3 over x = v f: value at x / f, gradient d/dv divided by f.
TEST_F(KEL3DSkVORModelValues, EquationEvaluatesInModelUnits) {
  KELZEBDouble* v1 = Double(0.0);
  KELZEBDouble* v2 = Double(0.0);
  KELZEBDouble* v3 = Double(0.0);
  KELZEBWBEquation* model =
      Equation({v1, v2, v3}, Op(KELZEBWBSubtract, Op(KELZEBWBMultiply, Leaf(1), Leaf(2)), Leaf(3)));
  KELCSVariable a, b, c;
  KELCSVariable* vs[3] = {&a, &b, &c};
  const double f[3] = {1.0, KELDegree, 4.0};
  KEL3DSkVOREquation equation(model, 3, vs, new double[3]{f[0], f[1], f[2]});
  EXPECT_EQ(equation.GetVariable(2), &c);
  const double v[3] = {1.5, 30.0, 2.0};
  double x[3] = {v[0] * f[0], v[1] * f[1], v[2] * f[2]};
  double value = 0.0, gradient[3] = {0, 0, 0};
  EXPECT_EQ(equation.Eval(x, value), 0);
  EXPECT_NEAR(value, v[0] * v[1] - v[2], 1e-10);
  EXPECT_EQ(equation.EvalGradient(x, gradient), 0);
  EXPECT_NEAR(gradient[0], v[1] / f[0], 1e-10);
  EXPECT_NEAR(gradient[1], v[0] / f[1], 1e-8);
  EXPECT_NEAR(gradient[2], -1.0 / f[2], 1e-10);
  // The solver's values are not scaled in place.
  EXPECT_NEAR(x[1], 30.0 * KELDegree, KELExact);
}

// Every use of a value becomes an entry; later uses are tied to the first by equality
// equations; an angle's entry is in radians.
TEST_F(KEL3DSkVORModelValues, StoredVariablesTieTheUsesOfOneValue) {
  KELZEBDouble* length = Double(4.0);
  KELZEBDouble* angle = Double(30.0);
  KELZEBDouble* other = Double(2.5);
  KEL3DSkVORDistance d1, d2;
  KEL3DSkVORAngle a1;
  KEL3DSkStoredCSVariables stored(nullptr);
  stored.SetConstraintHandle(length, &d1);
  stored.SetConstraintHandle(angle, &a1);
  EXPECT_EQ(stored.GetNbInternalEquations(), 0);
  stored.SetConstraintHandle(length, &d2);
  EXPECT_EQ(stored.GetNbInternalEquations(), 1);
  KELCSVariable* variable = nullptr;
  double factor = 0.0;
  stored.GetCSVariable(angle, variable, factor);
  ASSERT_NE(variable, nullptr);
  EXPECT_NEAR(factor, KELDegree, KELExact);
  EXPECT_NEAR(variable->GetValue(), 30.0 * KELDegree, KELExact);
  KELCSVariable* again = nullptr;
  stored.GetCSVariable(angle, again, factor);
  EXPECT_EQ(again, variable);
  // A value that no dimension uses is a free variable of its own.
  stored.GetCSVariable(other, variable, factor);
  ASSERT_NE(variable, nullptr);
  EXPECT_EQ(factor, 1.0);
  EXPECT_EQ(variable->GetValue(), 2.5);
  EXPECT_EQ(stored.GetNbInternalEquations(), 1);
  // Without variables of their own, the write-back leaves the values as they were.
  variable->SetValue(8.0);
  stored.ApplyModificationsToHandles();
  EXPECT_EQ(length->GetValue(), 4.0);
  EXPECT_EQ(other->GetValue(), 8.0);
  EXPECT_NEAR(angle->GetValue(), 30.0, 1e-12);
}

// Angles whose degrees do not come back to the bit through radians, each used by two
// dimensions (so they have variables): a variable the solve left alone leaves its value
// as it was, bit for bit; one it changed is written in degrees.
TEST_F(KEL3DSkVORModelValues, UnchangedValuesAreNotRewritten) {
  const double degrees[] = {30.0, 60.0, 120.0, 7.5};
  std::vector<KELZEBDouble*> values;
  std::vector<std::unique_ptr<KEL3DSkVORAngle>> angles;
  KEL3DSkStoredCSVariables stored(nullptr);
  for (double d : degrees) {
    values.push_back(Double(d));
    for (int use = 0; use < 2; ++use) {
      angles.push_back(std::make_unique<KEL3DSkVORAngle>());
      stored.SetConstraintHandle(values.back(), angles.back().get());
    }
  }
  // One more angle used once, whose variable an equation asked for: the solve changes it.
  KELZEBDouble* turned = Double(30.0);
  angles.push_back(std::make_unique<KEL3DSkVORAngle>());
  stored.SetConstraintHandle(turned, angles.back().get());
  stored.BuildInternalEquations();
  KELCSVariable* changed = nullptr;
  double factor = 0.0;
  stored.GetCSVariable(turned, changed, factor);
  ASSERT_NE(changed, nullptr);
  changed->SetValue(45.0 * KELDegree);
  stored.ApplyModificationsToHandles();
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i]->GetValue(), degrees[i]) << degrees[i];
  EXPECT_NEAR(turned->GetValue(), 45.0, 1e-12);
}

TEST_F(KEL3DSkVORModelValues, NullHandlesAreSoft) {
  KEL3DSkVORDistance d;
  KEL3DSkStoredCSVariables stored(nullptr);
  KELPYLnullCounter soft;
  stored.SetConstraintHandle(nullptr, &d);
  KELCSVariable* variable = reinterpret_cast<KELCSVariable*>(0x8);
  double factor = 0.0;
  stored.GetCSVariable(nullptr, variable, factor);
  EXPECT_EQ(variable, nullptr);
  EXPECT_EQ(soft.Count(), 2);
  stored.BuildInternalEquations();
  stored.ApplyModificationsToHandles();
}

// One length used by two distances and an angle dimension, both tied by model equations
// (length = 5, angle = 60 degrees): the solved geometry meets them and the values are
// written back in model units.
TEST_F(KEL3DSkVORModelValues, SolutionIsWrittenBackToTheModel) {
  KELZEBDouble* length = Double(4.0);
  KELZEBDouble* angle = Double(30.0);
  KELZEBWBEquation* lengthIs5 = Equation({length}, Op(KELZEBWBSubtract, Leaf(1), Leaf(0, 5.0)));
  KELZEBWBEquation* angleIs60 = Equation({angle}, Op(KELZEBWBSubtract, Leaf(1), Leaf(0, 60.0)));

  TPoint origin({0, 0, 0}), p1({4, 0, 0}), p2({0, 4, 0});
  TLine fixed({0, 0, 0}, {1, 0, 0}), turning({0, 0, 0}, {1, 1, 0});
  TPlane plane({0, 0, 0}, {0, 0, 1});
  KEL3DSkVORCoincidence inPlane;
  KEL3DSkVORDistance d1, d2;
  d1.SetTargetDistance(4.0);
  d2.SetTargetDistance(4.0);
  KEL3DSkVORAngle a1;
  a1.SetTargetAngle(30.0);
  KELConstraintSolver solver;
  for (KELCSGeometryLeaf* g : std::vector<KELCSGeometryLeaf*>{&origin, &p1, &p2, &fixed, &turning, &plane})
    solver.AddGeometry(g);
  solver.FixGeometryToggle(&origin);
  solver.FixGeometryToggle(&fixed);
  solver.FixGeometryToggle(&plane);
  solver.AddConstraint(&d1, &origin, &p1);
  solver.AddConstraint(&d2, &origin, &p2);
  solver.AddConstraint(&inPlane, &turning, &plane);
  solver.AddConstraint(&a1, &fixed, &turning);
  {
    KEL3DSkStoredCSVariables stored(&solver);
    stored.SetConstraintHandle(length, &d1);
    stored.SetConstraintHandle(length, &d2);
    stored.SetConstraintHandle(angle, &a1);
    stored.BuildInternalEquations();
    KEL3DSkVOREquation* e1 = Present(lengthIs5, stored);
    KEL3DSkVOREquation* e2 = Present(angleIs60, stored);
    solver.AddEquation(e1);
    solver.AddEquation(e2);
    EXPECT_EQ(solver.Run(), 0);
    stored.ApplyModificationsToHandles();
    EXPECT_NEAR(length->GetValue(), 5.0, KELSolved);
    EXPECT_NEAR(angle->GetValue(), 60.0, 1e-6);
    EXPECT_NEAR(Len(p1.Now()), 5.0, KELSolved);
    EXPECT_NEAR(Len(p2.Now()), 5.0, KELSolved);
    EXPECT_NEAR(Degrees(LineDir(turning), fixed.d), 60.0, 1e-6);
    delete e1;
    delete e2;
  }
}
