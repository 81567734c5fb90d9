// The sketch container's reuse of a plane found through its tables gives
// the plane the walk of every plane gives: the first listed plane on the
// modeller plane or equal to the math plane, on planes near the comparison's
// limits, across cell boundaries, far from the origin, not finite, gone or
// relinked.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "KEL3DSkChecker.h"
#include "KEL3DSkEmptySketchFixture.h"
#include "KEL3DSkPlane.h"
#include "KELGeoFactory.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELMathVector.h"
#include "KELPYLSpecialAccess.h"
#include "KELPYLnull.h"
#include "KELPlane.h"

namespace {

using PlaneLookupTest = EmptySketchTest;

// The plane the walk finds: the first listed one the reuse takes.
KEL3DSkPlane* Walk(KEL3DSkContainer* iSketch, KELMathPlane* iMath, KELPlane* iPYL, bool iEquivalent) {
  for (int i = 1; i <= iSketch->GetNbPlanes(); ++i) {
    KEL3DSkPlane* plane = iSketch->GetPlane(i);
    if (!plane) continue;
    if ((iPYL && plane->GetPYLPlane() == iPYL) || (iEquivalent && plane->IsEquivalent(iMath, nullptr, nullptr)))
      return plane;
  }
  return nullptr;
}

// A unit vector turned from iAxis by iAngle towards iTowards.
KELMathVector Turned(const KELMathVector& iAxis, const KELMathVector& iTowards, double iAngle) {
  KELMathVector across = iTowards - (iTowards * iAxis) * iAxis;
  across.Normalize();
  return std::cos(iAngle) * iAxis + std::sin(iAngle) * across;
}

// A plane of the normal through the point.
KELMathPlane* PlaneOf(const KELMathVector& iNormal, const KELMathPoint& iPoint) {
  KELMathVector helper = std::fabs(iNormal.GetX()) < 0.9 ? KELMathVector(1, 0, 0) : KELMathVector(0, 1, 0);
  KELMathVector first = helper ^ iNormal;
  KELMathVector second = iNormal ^ first;
  return new KELMathPlane(iPoint, first, second);
}

// Asks the container for the plane and checks the answer against the walk
// run just before on the same planes; false on a mismatch.
bool ReuseMatchesWalk(KEL3DSkContainer* iSketch, const KELMathPlane& iMath, KELPlane* iPYL, bool iEquivalent) {
  KELMathPlane probe(iMath);
  KEL3DSkPlane* expected = Walk(iSketch, &probe, iPYL, iEquivalent);
  const int before = iSketch->GetNbPlanes();
  KELMathPlane* given = new KELMathPlane(iMath);
  KEL3DSkPlane* got = iSketch->CreatePlane(given, 1, iPYL, iEquivalent ? 1 : 0, nullptr, nullptr);
  if (expected) return got == expected && iSketch->GetNbPlanes() == before;
  // A new plane, listed last.
  return got && iSketch->GetNbPlanes() == before + 1 && iSketch->GetPlane(before + 1) == got;
}

TEST_F(PlaneLookupTest, AReusedPlaneIsTheOneTheWalkOfEveryPlaneFinds) {
  const double epsilon = _Geo->GetLargeEpsgForLengthTest(), tolerance = _Geo->GetDistanceTolerance();
  const double limit = std::asin(epsilon);
  std::mt19937 random(20261229);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  // Normals about the axes and about random directions; each family holds
  // planes turned to just within and just beyond the comparison's angle,
  // at offsets just within and beyond the tolerance, with origins from the
  // model's origin to far along the plane.
  const double turns[] = {0.0, 0.5 * limit, 0.999 * limit, 1.001 * limit, 2.0 * limit};
  const double shifts[] = {0.0, 0.5 * tolerance, 0.999 * tolerance, 1.001 * tolerance, 3.0 * tolerance};
  const double reaches[] = {0.0, 1.0, 37.0, 1.0e3, 4.0e4};
  std::vector<KELMathVector> bases{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    KELMathVector v(unit(random), unit(random), unit(random));
    v.Normalize();
    bases.push_back(v);
  }
  int asked = 0, mismatches = 0;
  for (const KELMathVector& base : bases) {
    const KELMathPoint foot = KELMathPoint(0, 0, 0) + 3.0 * unit(random) * base;
    const KELMathVector towards(unit(random), unit(random), unit(random));
    for (int round = 0; round < 2; ++round)
      for (double turn : turns)
        for (double shift : shifts)
          for (double reach : reaches) {
            const KELMathVector normal = Turned(base, towards, turn * (round ? -1.0 : 1.0));
            KELMathVector along = towards ^ normal;
            along.Normalize();
            // The same plane both ways round; the first round lists, the
            // second asks again against what the first listed.
            const double side = (asked % 3 == 0) ? -1.0 : 1.0;
            const KELMathPoint origin = foot + shift * normal + reach * along;
            std::unique_ptr<KELMathPlane> math(PlaneOf(side * normal, origin));
            if (!ReuseMatchesWalk(_Sketch, *math, nullptr, true)) ++mismatches;
            ++asked;
          }
  }
  EXPECT_EQ(mismatches, 0) << "of " << asked << " planes asked";
  EXPECT_GT(_Sketch->GetNbPlanes(), static_cast<int>(bases.size())) << "some planes are new";
  EXPECT_LT(_Sketch->GetNbPlanes(), asked) << "some planes are reused";
  EXPECT_EQ(KEL3DSkCheck(_Sketch), "");
}

// A plane listed with its origin far out is the same as a plane turned a
// little about that origin: their offsets from the model's origin differ by
// the turn times the distance.
TEST_F(PlaneLookupTest, APlaneTurnedAboutAFarOriginIsFoundAsTheWalkFindsIt) {
  const double limit = std::asin(_Geo->GetLargeEpsgForLengthTest());
  const KELMathVector z(0, 0, 1), x(1, 0, 0), y(0, 1, 0);
  int reused = 0;
  for (double far : {10.0, 1.0e3, 4.0e4}) {
    for (double turn : {0.5 * limit, 0.99 * limit, 1.01 * limit}) {
      SCOPED_TRACE(far);
      SCOPED_TRACE(turn);
      const KELMathPoint origin(far, 0.5 * far, 3.0);
      std::unique_ptr<KELMathPlane> listed(PlaneOf(z, origin));
      ASSERT_TRUE(ReuseMatchesWalk(_Sketch, *listed, nullptr, true));
      // Turned about the far origin, and given an origin near the model's.
      const KELMathVector normal = Turned(z, x + y, turn);
      KELMathVector along = normal ^ y;
      along.Normalize();
      const KELMathPoint near = origin - ((origin - KELMathPoint(0, 0, 0)) * along) * along;
      std::unique_ptr<KELMathPlane> asked(PlaneOf(normal, near));
      const int before = _Sketch->GetNbPlanes();
      EXPECT_TRUE(ReuseMatchesWalk(_Sketch, *asked, nullptr, true));
      if (_Sketch->GetNbPlanes() == before) ++reused;
    }
  }
  EXPECT_GT(reused, 0) << "some turned planes are the listed ones";
}

TEST_F(PlaneLookupTest, PlanesNotFiniteGoneOrRelinkedAreFoundAsTheWalkFindsThem) {
  KELPYLnullHookGuard quiet([](const char*, int) {});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  KELGeoFactory* factory = _Geo->GetGeoFactory();
  const KELMathVector z(0, 0, 1), x(1, 0, 0);
  // Listed first: a plane whose origin is not a number, then planes on
  // modeller planes, then planes by geometry.
  std::unique_ptr<KELMathPlane> broken(PlaneOf(z, KELMathPoint(nan, 0, 0)));
  ASSERT_TRUE(ReuseMatchesWalk(_Sketch, *broken, nullptr, false));
  std::unique_ptr<KELMathPlane> low(PlaneOf(z, KELMathPoint(0, 0, 0))), high(PlaneOf(z, KELMathPoint(0, 0, 1)));
  KELPlane* pylLow = factory->CreatePlane(*low);
  KELPlane* pylHigh = factory->CreatePlane(*high);
  // The test's own uses: the modeller planes outlive the sketch planes.
  KELPYLSpecialAccess::IncUseCount(pylLow);
  KELPYLSpecialAccess::IncUseCount(pylHigh);
  KEL3DSkPlane* onLow = _Sketch->CreatePlane(pylLow, 1, 0);
  KEL3DSkPlane* onHigh = _Sketch->CreatePlane(pylHigh, 1, 0);
  ASSERT_NE(onLow, nullptr);
  ASSERT_NE(onHigh, nullptr);
  std::unique_ptr<KELMathPlane> side(PlaneOf(x, KELMathPoint(2, 0, 0)));
  ASSERT_TRUE(ReuseMatchesWalk(_Sketch, *side, nullptr, true));
  struct {
    const char* Name;
    KELMathPlane* Math;
    KELPlane* PYL;
    bool Equivalent;
  } const asks[] = {
      {"by modeller plane", high.get(), pylHigh, false},
      {"by modeller plane, geometry too", high.get(), pylHigh, true},
      {"by geometry: the plane not a number comes first", low.get(), nullptr, true},
      {"by geometry, away from the origin", side.get(), nullptr, true},
  };
  for (const auto& a : asks) {
    SCOPED_TRACE(a.Name);
    EXPECT_TRUE(ReuseMatchesWalk(_Sketch, *a.Math, a.PYL, a.Equivalent));
  }
  // A query not a number walks, as the walk does.
  EXPECT_TRUE(ReuseMatchesWalk(_Sketch, *broken, nullptr, true));
  // Relinked: the plane leaves its modeller plane for another.
  onLow->ReleasePYLObject();
  EXPECT_EQ(onLow->GetPYLPlane(), nullptr);
  EXPECT_TRUE(ReuseMatchesWalk(_Sketch, *low, pylLow, false)) << "gone from its modeller plane";
  onLow->SetPYLObject(pylHigh);
  EXPECT_TRUE(ReuseMatchesWalk(_Sketch, *high, pylHigh, false)) << "the first plane on it now";
  EXPECT_EQ(Walk(_Sketch, high.get(), pylHigh, false), onLow);
  // Gone: the planes nothing uses are deleted; the tables forget them.
  _Sketch->RemoveUnusedCells();
  EXPECT_EQ(_Sketch->GetNbPlanes(), 0);
  EXPECT_TRUE(ReuseMatchesWalk(_Sketch, *high, pylHigh, true));
  EXPECT_TRUE(ReuseMatchesWalk(_Sketch, *side, nullptr, true));
  EXPECT_EQ(_Sketch->GetNbPlanes(), 2);
  EXPECT_EQ(KEL3DSkCheck(_Sketch), "");
  KELPYLSpecialAccess::DecUseCount(pylLow);
  KELPYLSpecialAccess::DecUseCount(pylHigh);
}

}  // namespace
