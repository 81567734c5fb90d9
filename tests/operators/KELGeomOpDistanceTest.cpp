// Point-surface minimum distance within limits and point-face position,
// against closed forms, in the unit frame and in a turned and scaled one.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "KELBody.h"
#include "KELCylinder.h"
#include "KELDistanceMinPointSurface.h"
#include "KELFace.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELModellerFixtures.h"
#include "KELOperatorsTestSupport.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELPointFacePosition.h"
#include "KELSoftwareConfiguration.h"
#include "KELSphere.h"

namespace {
constexpr double KELPi = std::numbers::pi;

// Ends an operator through its own Remove() in place of delete. A unique_ptr does not call its
// deleter on a null pointer, so the result of a refused creation can be held as well.
struct OperatorRemove {
  void operator()(KELGeometricOperator* o) const { o->Remove(); }
};
template <class T>
using Op = std::unique_ptr<T, OperatorRemove>;

class GeomOpDistance : public KELOperatorsTest {
 protected:
  // Runs after the operators local to a test body have gone and before the base destructor, so the
  // configuration outlives the operators built with it.
  ~GeomOpDistance() override { _Config->Release(); }
  KELSoftwareConfiguration* _Config = new KELSoftwareConfiguration();
};

// A frame: origin, orthonormal directions and a scale.
struct Frame {
  KELMathPoint Origin;
  KELMathVector X, Y, Z;
  double K;
  // Coordinates come in the frame's unit, so K multiplies them before the directions apply: At(1,
  // 1, 5) in the moved frame is Origin + 3 X + 3 Y + 15 Z.
  KELMathPoint At(double iX, double iY, double iZ) const { return Origin + (K * iX) * X + (K * iY) * Y + (K * iZ) * Z; }
  KELMathAxis Axis() const { return KELMathAxis(Origin, X, Y, Z); }
};

// Index 0 gives the unit frame, any other index one turned by 0.8 rad about Y with scale 3. Its
// directions stay orthonormal and right-handed (X cross Y is (s, 0, c)), so distances grow by K
// exactly.
Frame Frames(int i) {
  if (i == 0) return {KELMathPoint(), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1), 1.0};
  const double c = std::cos(0.8), s = std::sin(0.8);
  return {KELMathPoint(2, -1, 4), KELMathVector(c, 0, -s), KELMathVector(0, 1, 0), KELMathVector(s, 0, c), 3.0};
}

struct DistanceRow {
  const char* Name;
  int Surface;          // 0 plane [0,3]^2, 1 cylinder r 1 over z in [0, 1], 2 sphere r 2, 3 quarter cylinder
  double P[3];          // the point, in the frame's unit
  double Distance;      // in the frame's unit
  double U, V;          // expected parameters in the frame's unit (lengths scale, angles do not)
  bool UIsLength, VIsLength;
};

// Points beside a surface are matched to its nearest border. {5, 1, 2} goes to (3, 1, 0) on the
// plane, hence sqrt(4 + 4); {3, 0, 4} to the rim point (1, 0, 1), hence sqrt(4 + 9); {-3, 0, 0.5}
// to the quarter's end (0, 1, 0.5), hence sqrt(9 + 1).
const DistanceRow KELDistanceRows[] = {
    {"above a plane", 0, {1, 1, 5}, 5.0, 1.0, 1.0, true, true},
    {"beside a plane", 0, {5, 1, 2}, std::sqrt(8.0), 3.0, 1.0, true, true},
    {"beyond a plane's corner", 0, {4, -1, 0}, std::sqrt(2.0), 3.0, 0.0, true, true},
    {"out from a cylinder", 1, {3, 0, 0.5}, 2.0, 0.0, 0.5, true, true},
    {"above a cylinder's rim", 1, {3, 0, 4}, std::sqrt(13.0), 0.0, 1.0, true, true},
    {"above a sphere's pole", 2, {0, 0, 5}, 3.0, 0.0, 0.5 * KELPi, false, false},
    {"behind a quarter cylinder", 3, {-3, 0, 0.5}, std::sqrt(10.0), 0.5 * KELPi, 0.5, true, true},
};

TEST_F(GeomOpDistance, PointSurfaceWithinLimits) {
  for (int f = 0; f < 2; ++f) {
    const Frame frame = Frames(f);
    for (const DistanceRow& row : KELDistanceRows) {
      SCOPED_TRACE(std::string(row.Name) + (f ? " moved" : ""));
      KELSurface* surface = nullptr;
      switch (row.Surface) {
        case 0:
          surface = _Factory->CreatePlane(KELMathPlane(frame.Origin, frame.X, frame.Y));
          break;
        case 1:
          surface = _Factory->CreateCylinder(frame.Axis(), frame.K, 0.0, frame.K, 0.0, 2.0 * KELPi);
          break;
        case 2:
          surface = _Factory->CreateSphere(frame.Axis(), 2.0 * frame.K, 0.0, 2.0 * KELPi, -0.5 * KELPi, 0.5 * KELPi);
          break;
        default:
          surface = _Factory->CreateCylinder(frame.Axis(), frame.K, 0.0, frame.K, 0.0, 0.5 * KELPi);
          break;
      }
      ASSERT_NE(surface, nullptr);
      const KELMathPoint at = frame.At(row.P[0], row.P[1], row.P[2]);
      Op<KELDistanceMinPointSurface> op(
          KELCreateDistanceMin(_Factory, _Config, _Factory->CreatePoint(at.GetX(), at.GetY(), at.GetZ()), surface, 1));
      ASSERT_NE(op, nullptr);
      // The plane is created without bounds, while the other surfaces get theirs at creation.
      // Without these limits the point beside the plane would project straight down, at distance 2
      // and not sqrt(8).
      if (row.Surface == 0) op->SetLimits(KELSurLimits(0.0, 0.0, 3.0 * frame.K, 3.0 * frame.K));
      ASSERT_EQ(op->Run(), 0);
      EXPECT_NEAR(op->GetDistance(), frame.K * row.Distance, 1e-7);
      KELSurParam param;
      ASSERT_TRUE(op->GetParam(param));
      KELMathPoint nearest;
      ASSERT_TRUE(op->GetNearestPoint(nearest));
      // Ties the two results together apart from the closed form: the reported point must lie at
      // the reported distance.
      EXPECT_NEAR(nearest.DistanceTo(at), op->GetDistance(), 1e-9);
      if (row.Surface != 2) {  // the pole's U is any
        // The cylinders are created from angles, but their U is expected as an arc length. At
        // radius 3 the quarter cylinder's end is at 3 * Pi / 2.
        EXPECT_NEAR(param.GetU(), (row.UIsLength ? frame.K : 1.0) * row.U, 1e-6);
      }
      EXPECT_NEAR(param.GetV(), (row.VIsLength ? frame.K : 1.0) * row.V, 1e-6);
    }
  }
}

TEST_F(GeomOpDistance, BadDistanceInput) {
  // Must exist before the first bad call. The four counted asserts are the null point, the null
  // surface, GetParam before Run and the inverted limits.
  KELPYLnullCounter asserts;
  KELPlane* plane = _Factory->CreatePlane(KELMathPlane(KELMathPoint(), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)));
  EXPECT_EQ(KELCreateDistanceMin(_Factory, _Config, static_cast<KELPoint*>(nullptr), plane, 1), nullptr);
  EXPECT_EQ(KELCreateDistanceMin(_Factory, _Config, _Factory->CreatePoint(0, 0, 0), static_cast<KELSurface*>(nullptr), 1),
            nullptr);
  Op<KELDistanceMinPointSurface> op(KELCreateDistanceMin(_Factory, _Config, _Factory->CreatePoint(0, 0, 1), plane, 1));
  KELSurParam param;
  EXPECT_FALSE(op->GetParam(param)) << "before a run";
  // The order is low U, low V, high U, high V, so U would run from 1 down to 0. The run after it
  // still finds the foot (0, 0, 0) at distance 1.
  op->SetLimits(KELSurLimits(1.0, 0.0, 0.0, 1.0));  // inverted: kept out
  EXPECT_EQ(op->Run(), 0);
  EXPECT_NEAR(op->GetDistance(), 1.0, 1e-12);
  EXPECT_EQ(asserts.Count(), 4);
}

struct PositionRow {
  const char* Name;
  int Body;  // 0 plate with hole, 1 cylinder flank
  double U, V;
  int Position;
};

// The plate rows put a side of the hole at U = 1 and an outer side at U = 3. On the flank, -Pi is
// Pi less a full turn, so the operator has to treat U as periodic to find the same place.
const PositionRow KELPositionRows[] = {
    {"plate inside", 0, 0.5, 0.5, KELPointInsideFace},
    {"in the hole", 0, 1.5, 1.5, KELPointOutsideFace},
    {"on the hole's side", 0, 1.0, 1.5, KELPointOnFaceBoundary},
    {"on the outer side", 0, 3.0, 1.5, KELPointOnFaceBoundary},
    {"off the plate", 0, 4.0, 4.0, KELPointOutsideFace},
    {"flank inside", 1, KELPi, 0.5, KELPointInsideFace},
    {"flank inside, a turn away", 1, -KELPi, 0.5, KELPointInsideFace},
    {"on the upper circle", 1, KELPi, 1.0, KELPointOnFaceBoundary},
    {"above the flank", 1, KELPi, 2.0, KELPointOutsideFace},
};

TEST_F(GeomOpDistance, PointFacePosition) {
  KELBody* plate = KELFixtures::MakePlateWithHole(_Factory);
  KELBody* flank = KELFixtures::MakeCylinderFlank(_Factory);
  for (const PositionRow& row : KELPositionRows) {
    SCOPED_TRACE(row.Name);
    // The 2 asks for cells of dimension 2, which is what makes the static_cast of faces[0] to a
    // face valid.
    std::vector<KELCell*> faces;
    (row.Body == 0 ? plate : flank)->GetAllCells(2, faces);
    Op<KELPointFacePosition> op(KELCreatePointFacePosition(_Factory, _Config, static_cast<KELFace*>(faces[0]),
                                                           KELSurParam(row.U, row.V), 1e-6));
    ASSERT_NE(op, nullptr);
    ASSERT_EQ(op->Run(), 0);
    EXPECT_EQ(op->GetPosition(), row.Position);
  }
  // Created after the table loop, so the count of 2 covers the null face and the negative
  // tolerance alone.
  KELPYLnullCounter asserts;
  EXPECT_EQ(KELCreatePointFacePosition(_Factory, _Config, nullptr, KELSurParam(0, 0), 1e-6), nullptr);
  std::vector<KELCell*> faces;
  plate->GetAllCells(2, faces);
  EXPECT_EQ(KELCreatePointFacePosition(_Factory, _Config, static_cast<KELFace*>(faces[0]), KELSurParam(0, 0), -1.0),
            nullptr);
  EXPECT_EQ(asserts.Count(), 2);
}
}  // namespace
