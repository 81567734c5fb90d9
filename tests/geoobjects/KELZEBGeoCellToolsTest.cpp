#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELCone.h"
#include "KELDomain.h"
#include "KELSphere.h"
#include "KELTorus.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELMathAxis.h"
#include "KELMathCircle.h"
#include "KELMathPlane.h"
#include "KELModellerFixtures.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

namespace {

constexpr double KELTurn = 2.0 * std::numbers::pi;
const KELMathAxis KELWorld(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                           KELMathVector(0, 0, 1));

class GeoCellToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    ASSERT_NE(_Container, nullptr);
    _Factory = _Container->GetGeoFactory();
  }
  void TearDown() override { _Container->Release(); }

  // A body of one face on the surface, in a shell of its own.
  KELBody* FaceBody(KELGeometry* iSurface) {
    KELBody* body = _Factory->CreateBody();
    KELFace* face = body->CreateFace();
    face->SetSurface(iSurface, 1);
    KELDomain* shell = body->CreateShell();
    shell->AddCell(face, 1);
    body->AddDomain(shell, 3);
    body->Completed(true, "", 0);
    return body;
  }
  KELZEBBody* Model(KELBody* iBody) {
    return KELZEBGeoUtilities::CreateZEBBody(_Container, iBody, nullptr, nullptr, nullptr);
  }
  // Canonicity -> count, and the radius of each radius-bearing kind.
  struct Census {
    std::map<int, int> Kinds;
    std::map<int, double> Radii;
  };
  static Census Take(KELZEBBody* iBody) {
    Census census;
    for (KELZEBAtom* a = iBody->GetNextAtom(nullptr, ZEBGeometryType); a; a = iBody->GetNextAtom(a, ZEBGeometryType)) {
      auto* cell = static_cast<KELZEBGeometry*>(a);
      const int kind = KELZEBGeoCellTools::GetCanonicity(cell);
      EXPECT_NE(kind, 7);
      EXPECT_EQ(kind, KELZEBGeoCellTools::GetCanonicity(cell->GetPYLGeometry()));
      ++census.Kinds[kind];
      double radius = -1.0;
      if (KELZEBGeoCellTools::GetRadius(cell, radius)) census.Radii[kind] = radius;
    }
    return census;
  }

  KELZEBGeoSessionScaleGuard _Scale;
  KELZEBGeoContainer* _Container = nullptr;
  KELGeoFactory* _Factory = nullptr;
};

TEST_F(GeoCellToolsTest, CanonicityAndRadiusOfEveryCell) {
  struct Case {
    const char* Name;
    std::function<KELBody*()> Make;
    std::map<int, int> Kinds;
    std::map<int, double> Radii;
  };
  const Case cases[] = {
      {"box", [&] { return KELFixtures::MakeUnitBox(_Factory); }, {{1, 8}, {2, 12}, {5, 6}}, {}},
      {"plate with hole", [&] { return KELFixtures::MakePlateWithHole(_Factory); }, {{1, 8}, {2, 8}, {5, 1}}, {}},
      {"cylinder flank", [&] { return KELFixtures::MakeCylinderFlank(_Factory); },
       {{1, 2}, {2, 1}, {3, 2}, {6, 1}}, {{3, 1.0}, {6, 1.0}}},
      {"cone", [&] { return FaceBody(_Factory->CreateCone(KELWorld, 2.0, 1.0, 0.0, 1.0, 0.0, KELTurn)); },
       {{5 + 6, 1}}, {}},
      {"sphere", [&] { return FaceBody(_Factory->CreateSphere(KELWorld, 3.0, 0.0, KELTurn, -1.0, 1.0)); },
       {{12, 1}}, {{12, 3.0}}},
      {"torus", [&] { return FaceBody(_Factory->CreateTorus(KELWorld, 5.0, 0.0, KELTurn, 1.0, 0.0, KELTurn)); },
       {{13, 1}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Census census = Take(Model(c.Make()));
    EXPECT_EQ(census.Kinds, c.Kinds);
    EXPECT_EQ(census.Radii, c.Radii);
  }
  EXPECT_EQ(KELZEBGeoCellTools::GetCanonicity(static_cast<KELZEBGeometry*>(nullptr)), KELZEBCanonicityNone);
  KELBody* box = KELFixtures::MakeUnitBox(_Factory);
  std::vector<KELCell*> volumes;
  box->GetAllCells(3, volumes);
  ASSERT_EQ(volumes.size(), 1u);
  EXPECT_EQ(KELZEBGeoCellTools::GetCanonicity(volumes[0]), KELZEBCanonicityNone);
}

TEST_F(GeoCellToolsTest, AxesCentresAndNormals) {
  KELZEBBody* cone = Model(FaceBody(_Factory->CreateCone(KELWorld, 2.0, 1.0, 0.0, 1.0, 0.0, KELTurn)));
  KELZEBBody* torus = Model(FaceBody(_Factory->CreateTorus(KELWorld, 5.0, 0.0, KELTurn, 1.0, 0.0, KELTurn)));
  KELZEBBody* flank = Model(KELFixtures::MakeCylinderFlank(_Factory));
  auto face = [](KELZEBBody* iBody) {
    for (KELZEBAtom* a = iBody->GetNextAtom(nullptr, ZEBGeometryType); a; a = iBody->GetNextAtom(a, ZEBGeometryType))
      if (static_cast<KELZEBGeometry*>(a)->GetPYLFace()) return static_cast<KELZEBGeometry*>(a);
    return static_cast<KELZEBGeometry*>(nullptr);
  };
  KELMathPoint origin;
  KELMathVector axis;
  ASSERT_TRUE(KELZEBGeoCellTools::GetAxis(face(cone), origin, axis));
  KELMathPoint apex;
  ASSERT_TRUE(KELZEBGeoIntUtilities::GetConeApex(face(cone), apex));
  EXPECT_LT(origin.DistanceTo(apex), 1e-9) << "a cone's axis starts at its apex";
  EXPECT_GT(apex.DistanceTo(KELMathPoint(0, 0, 0)), 1.0);
  double minor = 0.0, major = 0.0;
  ASSERT_TRUE(KELZEBGeoCellTools::GetMinorAndMajorTorusRadii(face(torus), minor, major));
  EXPECT_DOUBLE_EQ(minor, 1.0);
  EXPECT_DOUBLE_EQ(major, 5.0);

  KELMathPoint at(1, 0, 0.5);
  KELMathVector normal;
  ASSERT_TRUE(KELZEBGeoCellTools::GetNormal(face(flank), at, normal, false));
  EXPECT_LT((normal - KELMathVector(1, 0, 0)).GetNorm(), 1e-9);
  KELMathPoint centre;
  ASSERT_TRUE(KELZEBGeoCellTools::GetCenter(face(flank), centre));
  EXPECT_NEAR(centre.GetZ(), 0.5, 1e-9);
  // Circular edges of the flank: the normal to the circle at (0, 3, 7).
  for (KELZEBAtom* a = flank->GetNextAtom(nullptr, ZEBGeometryType); a; a = flank->GetNextAtom(a, ZEBGeometryType)) {
    auto* cell = static_cast<KELZEBGeometry*>(a);
    if (KELZEBGeoCellTools::GetCanonicity(cell) != KELZEBCanonicityCircle) continue;
    KELMathPoint p(0, 3, 7);
    ASSERT_TRUE(KELZEBGeoCellTools::GetNormalToCircle(cell, p, normal));
    EXPECT_LT((normal - KELMathVector(0, 1, 0)).GetNorm(), 1e-9);
    KELMathCircle circle;
    EXPECT_TRUE(KELZEBGeoIntUtilities::GetMathCircle(cell, circle, nullptr));
    EXPECT_DOUBLE_EQ(circle.GetRadius(), 1.0);
  }
}

TEST_F(GeoCellToolsTest, AreColinearIsScaleInvariant) {
  // Nearly parallel: sin = 1e-6, far under the epsilon; clearly apart: 0.5.
  for (double length : {1e-1, 1.0, 1e3, 1e6}) {
    SCOPED_TRACE(length);
    KELMathVector u(length, 0, 0), v(length, length * 1e-6, 0), w(length, length * 0.5, 0);
    EXPECT_TRUE(KELZEBGeoIntUtilities::AreColinear(u, v, _Container));
    EXPECT_FALSE(KELZEBGeoIntUtilities::AreColinear(u, w, _Container));
  }
  KELMathVector x(1, 0, 0), minusX(-1, 0, 0), zero(0, 0, 0);
  EXPECT_TRUE(KELZEBGeoIntUtilities::AreColinear(x, minusX, _Container));
  EXPECT_TRUE(KELZEBGeoIntUtilities::AreColinear(zero, zero, _Container));
  EXPECT_FALSE(KELZEBGeoIntUtilities::AreColinear(zero, x, _Container));
}

TEST_F(GeoCellToolsTest, ComparePlanes) {
  const KELMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  KELMathPlane z0(KELMathPoint(0, 0, 0), x, y), z0r(KELMathPoint(0, 0, 0), y, x), z1(KELMathPoint(0, 0, 1), x, y),
      x0(KELMathPoint(0, 0, 0), y, z);
  double d = -1.0;
  short o = 0;
  EXPECT_EQ(KELZEBGeoIntUtilities::ComparePlanes(z0, z0r, _Container, &d, nullptr, &o), 2);
  EXPECT_EQ(o, -1);
  EXPECT_EQ(KELZEBGeoIntUtilities::ComparePlanes(z0, z1, _Container, &d, nullptr, &o), 1);
  EXPECT_DOUBLE_EQ(d, 1.0);
  EXPECT_EQ(KELZEBGeoIntUtilities::ComparePlanes(z0, x0, _Container, &d, nullptr, &o), 0);
  EXPECT_EQ(d, 0.0);
  EXPECT_EQ(o, 2);
  KELMathPlane planes[3] = {z0, z1, z0r};
  EXPECT_EQ(KELZEBGeoIntUtilities::LocateEquivalent(z0, 3, planes, _Container), 3);
  EXPECT_EQ(KELZEBGeoIntUtilities::LocateEquivalent(x0, 3, planes, _Container), 0);
}

}  // namespace
