/*
 * Checks the queries that classify cells and read their points, lines, planes, circles, axes and
 * radii, and those that compare or intersect such elements. The first fixture builds bodies from
 * known surfaces and wraps them as model bodies, so the expected answers follow from the
 * construction values. The second adds two instance paths, one that rotates and shifts and one
 * that collapses everything to a point. Its tests compare a query through a path with the plain
 * query followed by the same transformation, or compare a body built in place with one built in
 * the moved frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELCone.h"
#include "KELCylinder.h"
#include "KELDomain.h"
#include "KELSphere.h"
#include "KELTorus.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELListValKELMathPoint.h"
#include "KELMath3x3Matrix.h"
#include "KELMathAxis.h"
#include "KELMathCircle.h"
#include "KELMathLine.h"
#include "KELMathPlane.h"
#include "KELMathTransformation.h"
#include "KELModellerFixtures.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"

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
    // The face gets a surface but no edges, so the model body has a single geometry to classify,
    // as the sphere's census of one cell shows. Face, shell and domain must be in place before
    // Completed closes the body.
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
  // Walks the body by handing the previous atom back to GetNextAtom until it returns null, and
  // checks that a cell and its underlying geometry agree on their kind.
  static Census Take(KELZEBBody* iBody) {
    Census census;
    for (KELZEBAtom* a = iBody->GetNextAtom(nullptr, ZEBGeometryType); a; a = iBody->GetNextAtom(a, ZEBGeometryType)) {
      auto* cell = static_cast<KELZEBGeometry*>(a);
      const int kind = KELZEBGeoCellTools::GetCanonicity(cell);
      EXPECT_NE(kind, 7);
      EXPECT_EQ(kind, KELZEBGeoCellTools::GetCanonicity(cell->GetPYLGeometry()));
      ++census.Kinds[kind];
      double radius = -1.0;
      // Kinds without a radius get no entry. Radii is keyed by kind, so cells of the same kind
      // share one: the flank's two circles both store 1.0.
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
  // The box shows the numbering: 8 vertices under 1, 12 straight edges under 2, 6 planar faces
  // under 5. The cone and the torus have no entry in Radii, since GetRadius answers false for
  // them. The torus has a query of its own for its two radii.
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
    // Maps compare their doubles exactly, so a radius has to come back as the very value the
    // surface was built with.
    EXPECT_EQ(census.Radii, c.Radii);
  }
  // The cast picks the overload, as GetCanonicity accepts several pointer types.
  EXPECT_EQ(KELZEBGeoCellTools::GetCanonicity(static_cast<KELZEBGeometry*>(nullptr)), KELZEBCanonicityNone);
  KELBody* box = KELFixtures::MakeUnitBox(_Factory);
  // A cell of dimension 3 is neither point, curve nor surface and has no canonical kind.
  std::vector<KELCell*> volumes;
  box->GetAllCells(3, volumes);
  ASSERT_EQ(volumes.size(), 1u);
  EXPECT_EQ(KELZEBGeoCellTools::GetCanonicity(volumes[0]), KELZEBCanonicityNone);
}

TEST_F(GeoCellToolsTest, AxesCentresAndNormals) {
  KELZEBBody* cone = Model(FaceBody(_Factory->CreateCone(KELWorld, 2.0, 1.0, 0.0, 1.0, 0.0, KELTurn)));
  KELZEBBody* torus = Model(FaceBody(_Factory->CreateTorus(KELWorld, 5.0, 0.0, KELTurn, 1.0, 0.0, KELTurn)));
  KELZEBBody* flank = Model(KELFixtures::MakeCylinderFlank(_Factory));
  // Returns the first geometry that has a face, passing over vertices and edges. The flank has
  // both, while the cone and torus bodies consist of their face alone.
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
  // Keeps the check above from passing on a trivial answer: the apex lies more than 1 away from
  // the origin of the frame.
  EXPECT_GT(apex.DistanceTo(KELMathPoint(0, 0, 0)), 1.0);
  double minor = 0.0, major = 0.0;
  // The minor radius comes out first, although the torus was created with the major one, 5.0,
  // ahead of the 1.0.
  ASSERT_TRUE(KELZEBGeoCellTools::GetMinorAndMajorTorusRadii(face(torus), minor, major));
  EXPECT_DOUBLE_EQ(minor, 1.0);
  EXPECT_DOUBLE_EQ(major, 5.0);

  // This point lies on the flank, whose radius is 1, so the normal is its direction from the z
  // axis, (1, 0, 0). A point on the axis has no such direction and the query fails.
  KELMathPoint at(1, 0, 0.5);
  KELMathVector normal;
  ASSERT_TRUE(KELZEBGeoCellTools::GetNormal(face(flank), at, normal, false));
  EXPECT_LT((normal - KELMathVector(1, 0, 0)).GetNorm(), 1e-9);
  KELMathPoint onAxis(0, 0, 0.5);
  EXPECT_FALSE(KELZEBGeoCellTools::GetNormal(face(flank), onAxis, normal, false)) << "no normal on the axis";
  KELMathPoint centre;
  ASSERT_TRUE(KELZEBGeoCellTools::GetCenter(face(flank), centre));
  // The flank is 1 high, so its centre sits halfway up at z = 0.5.
  EXPECT_NEAR(centre.GetZ(), 0.5, 1e-9);
  // Circular edges of the flank: the normal to the circle at (0, 3, 7).
  for (KELZEBAtom* a = flank->GetNextAtom(nullptr, ZEBGeometryType); a; a = flank->GetNextAtom(a, ZEBGeometryType)) {
    auto* cell = static_cast<KELZEBGeometry*>(a);
    if (KELZEBGeoCellTools::GetCanonicity(cell) != KELZEBCanonicityCircle) continue;
    // The point need not lie on the circle or in its plane. Taking away the part along the axis
    // turns (0, 3, 7) into (0, 3, 0), which normalises to (0, 1, 0).
    KELMathPoint p(0, 3, 7);
    ASSERT_TRUE(KELZEBGeoCellTools::GetNormalToCircle(cell, p, normal));
    EXPECT_LT((normal - KELMathVector(0, 1, 0)).GetNorm(), 1e-9);
    // At the centre there is no direction from the axis.
    KELMathPoint centreOfCircle(0, 0, 7);
    EXPECT_FALSE(KELZEBGeoCellTools::GetNormalToCircle(cell, centreOfCircle, normal));
    KELMathCircle circle;
    EXPECT_TRUE(KELZEBGeoIntUtilities::GetMathCircle(cell, circle, nullptr));
    EXPECT_DOUBLE_EQ(circle.GetRadius(), 1.0);
  }
}

TEST_F(GeoCellToolsTest, AreColinearIsScaleInvariant) {
  // Nearly parallel: sin = 1e-6, far under the epsilon; clearly apart: 0.5.
  for (double length : {1e-1, 1.0, 1e3, 1e6}) {
    SCOPED_TRACE(length);
    // The raw cross product grows with the square of the length: for u and v it runs from 1e-8 at
    // 0.1 to 1e6 at 1e6, while for u and w at 0.1 it is only 0.005. No fixed limit on it could
    // separate the pairs, so the test must divide by both norms.
    KELMathVector u(length, 0, 0), v(length, length * 1e-6, 0), w(length, length * 0.5, 0);
    EXPECT_TRUE(KELZEBGeoIntUtilities::AreColinear(u, v, _Container));
    EXPECT_FALSE(KELZEBGeoIntUtilities::AreColinear(u, w, _Container));
  }
  // Opposite vectors count as colinear. A zero vector has no direction, so the edge cases are
  // fixed here: it matches another zero vector but not a real one.
  KELMathVector x(1, 0, 0), minusX(-1, 0, 0), zero(0, 0, 0);
  EXPECT_TRUE(KELZEBGeoIntUtilities::AreColinear(x, minusX, _Container));
  EXPECT_TRUE(KELZEBGeoIntUtilities::AreColinear(zero, zero, _Container));
  EXPECT_FALSE(KELZEBGeoIntUtilities::AreColinear(zero, x, _Container));
}

TEST_F(GeoCellToolsTest, ComparePlanes) {
  const KELMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  // z0r swaps the two directions, so it is the same plane as z0 with its normal reversed. z1 is z0
  // shifted by 1 along the normal, and x0 crosses z0 at a right angle.
  KELMathPlane z0(KELMathPoint(0, 0, 0), x, y), z0r(KELMathPoint(0, 0, 0), y, x), z1(KELMathPoint(0, 0, 1), x, y),
      x0(KELMathPoint(0, 0, 0), y, z);
  double d = -1.0;
  short o = 0;
  // The result is 2 for coincident planes, 1 for parallel ones and 0 for crossing ones. The
  // opposite normals are reported only through the orientation, -1, and do not lower the result.
  EXPECT_EQ(KELZEBGeoIntUtilities::ComparePlanes(z0, z0r, _Container, &d, nullptr, &o), 2);
  EXPECT_EQ(o, -1);
  EXPECT_EQ(KELZEBGeoIntUtilities::ComparePlanes(z0, z1, _Container, &d, nullptr, &o), 1);
  EXPECT_DOUBLE_EQ(d, 1.0);
  EXPECT_EQ(KELZEBGeoIntUtilities::ComparePlanes(z0, x0, _Container, &d, nullptr, &o), 0);
  // d still held 1.0 from the call before, so this shows that crossing planes reset the distance.
  // The orientation then becomes 2, a value apart from the -1 seen for reversed normals.
  EXPECT_EQ(d, 0.0);
  EXPECT_EQ(o, 2);
  KELMathPlane planes[3] = {z0, z1, z0r};
  // z0 matches both position 1 and position 3, and the answer is 3, so the last match wins.
  // Positions count from 1, which leaves 0 free for no match.
  EXPECT_EQ(KELZEBGeoIntUtilities::LocateEquivalent(z0, 3, planes, _Container), 3);
  EXPECT_EQ(KELZEBGeoIntUtilities::LocateEquivalent(x0, 3, planes, _Container), 0);
}

// A placement that rotates (a third of a turn about (1, 1, 1): x -> y -> z)
// and moves by (1, 2, 3).
const KELMathTransformation KELMoved(KELMath3x3Matrix(0, 0, 1, 1, 0, 0, 0, 1, 0), KELMathVector(1, 2, 3));

// The origin is transformed as a point and takes the shift, while the directions are turned into
// vectors first and only rotate. For KELWorld and KELMoved the origin becomes (1, 2, 3) and the
// first direction (0, 1, 0).
KELMathAxis Moved(const KELMathAxis& iFrame, const KELMathTransformation& iT) {
  return KELMathAxis(iT * iFrame.GetOrigin(), iT * KELMathVector(iFrame.GetFirstDirection()),
                     iT * KELMathVector(iFrame.GetSecondDirection()), iT * KELMathVector(iFrame.GetThirdDirection()));
}

void ExpectNear(const KELMathPoint& iA, const KELMathPoint& iB) { EXPECT_LT(iA.DistanceTo(iB), 1e-9); }
// The difference is sensitive to sign, so reversed vectors fail. Where either sense of an axis is
// acceptable, the tests check a cross product instead.
void ExpectNear(const KELMathVector& iA, const KELMathVector& iB) { EXPECT_LT((iA - iB).GetNorm(), 1e-9); }

// Instance paths of one instance each: one placed by KELMoved, one that
// flattens everything onto a point (circles cannot follow it).
class GeoCellToolsPathTest : public GeoCellToolsTest {
 protected:
  void SetUp() override {
    // The base fixture comes first, as it creates the container and factory that the bodies of
    // these tests are built with.
    GeoCellToolsTest::SetUp();
    _PS = KELZEBPSContainer::CreateContainer(nullptr);
    _Root = KELZEBReference::Create(_PS);
    _PS->SetRootReference(_Root);
    _Part = KELZEBReference::Create(_PS);
    _Path = PathOf(KELMoved, _MovedInstance);
    // A scaling of ratio 0 about the origin sends every point to (0, 0, 0), which would leave a
    // circle with no radius.
    _Flat = PathOf(KELMathTransformation(KELMathPoint(0, 0, 0), 0.0), _FlatInstance);
  }
  void TearDown() override {
    // Paths go before the instances they contain, and instances before the references. The
    // container follows, and the base fixture's own container is last.
    for (KELZEBObject* o : std::initializer_list<KELZEBObject*>{_Path, _Flat, _MovedInstance, _FlatInstance, _Part,
                                                                 _Root})
      o->Release();
    _PS->Release();
    GeoCellToolsTest::TearDown();
  }
  // The instance is handed back through oInstance because the fixture has to release it separately
  // from the path.
  KELZEBInstancePath* PathOf(const KELMathTransformation& iT, KELZEBInstance*& oInstance) {
    oInstance = KELZEBInstance::Create(_PS, _Part);
    oInstance->SetTransformation(iT);
    KELZEBInstancePath* path = KELZEBInstancePath::Create(_PS);
    path->AddInstance(oInstance);
    return path;
  }
  // Cells come in the order GetNextAtom yields them. MovedFixturesGiveMovedGeometry pairs the
  // cells of two bodies by index and depends on both being walked in the same order.
  static std::vector<KELZEBGeometry*> Cells(KELZEBBody* iBody) {
    std::vector<KELZEBGeometry*> cells;
    for (KELZEBAtom* a = iBody->GetNextAtom(nullptr, ZEBGeometryType); a; a = iBody->GetNextAtom(a, ZEBGeometryType))
      cells.push_back(static_cast<KELZEBGeometry*>(a));
    return cells;
  }
  static KELZEBGeometry* FirstFace(KELZEBBody* iBody) {
    for (KELZEBGeometry* cell : Cells(iBody))
      if (cell->GetPYLFace()) return cell;
    return nullptr;
  }

  KELZEBPSContainer* _PS = nullptr;
  KELZEBReference *_Root = nullptr, *_Part = nullptr;
  KELZEBInstance *_MovedInstance = nullptr, *_FlatInstance = nullptr;
  KELZEBInstancePath *_Path = nullptr, *_Flat = nullptr;
};

TEST_F(GeoCellToolsPathTest, PathFormsGiveTheMovedAnswer) {
  using U = KELZEBGeoIntUtilities;
  using T = KELZEBGeoCellTools;
  KELZEBBody* box = Model(KELFixtures::MakeUnitBox(_Factory));
  int points = 0, lines = 0, planes = 0;
  for (KELZEBGeometry* cell : Cells(box)) {
    KELMathPoint p, q, a, b;
    if (U::GetMathPoint(cell, p)) {
      ++points;
      ASSERT_TRUE(U::GetMathPoint(cell, _Path, q));
      ExpectNear(q, KELMoved * p);
      KELMathPoint viaVertex;
      // The same question asked with the raw vertex in place of the model geometry, so the two
      // overloads must agree.
      U::GetMathPoint(cell->GetPYLVertex(), _Path, viaVertex);
      ExpectNear(viaVertex, KELMoved * p);
    }
    KELMathLine line, moved;
    if (U::GetMathLine(cell, line)) {
      ++lines;
      ASSERT_TRUE(U::GetMathLine(cell, _Path, moved));
      ExpectNear(moved.GetOrigin(), KELMoved * line.GetOrigin());
      ExpectNear(moved.GetDirection(), KELMoved * line.GetDirection());
      ASSERT_TRUE(U::GetLineExtremities(cell, a, b));
      KELMathPoint ma, mb, middle;
      ASSERT_TRUE(U::GetLineExtremities(cell, _Path, ma, mb));
      ExpectNear(ma, KELMoved * a);
      ExpectNear(mb, KELMoved * b);
      ASSERT_TRUE(U::GetMiddle(cell, _Path, middle));
      // The middle of the edge is also the origin of its line, so GetMathLine places the origin
      // halfway along the edge and not at one end.
      ExpectNear(middle, moved.GetOrigin());
      ASSERT_TRUE(U::GetLineMiddle(cell, _Path, middle));
      ExpectNear(middle, moved.GetOrigin());
      KELMathPoint ends[2];
      ASSERT_TRUE(T::GetEdgeExtremities(_Path, cell, ends));
      // The order of the ends is part of the check: the first end must still be first after the
      // move.
      ExpectNear(ends[0], KELMoved * a);
      ExpectNear(ends[1], KELMoved * b);
    }
    KELMathPlane plane, movedPlane;
    short o = 0, movedO = 0;
    if (U::GetMathPlane(cell, plane, &o)) {
      ++planes;
      ASSERT_TRUE(U::GetMathPlane(cell, _Path, movedPlane, &movedO));
      // KELMoved is a pure rotation with a shift and does not mirror, so the orientation of the
      // face on its plane stays the same.
      EXPECT_EQ(movedO, o);
      ExpectNear(movedPlane.GetOrigin(), KELMoved * plane.GetOrigin());
      ExpectNear(KELMathVector(movedPlane.GetNormal()), KELMoved * KELMathVector(plane.GetNormal()));
      ASSERT_TRUE(U::GetMathPlane(cell->GetPYLFace(), _Path, movedPlane, nullptr, nullptr));
      ExpectNear(movedPlane.GetOrigin(), KELMoved * plane.GetOrigin());
    }
    KELMathPoint centre, movedCentre;
    if (T::GetCenter(cell, centre)) {
      ASSERT_TRUE(T::GetCenter(_Path, cell, movedCentre));
      ExpectNear(movedCentre, KELMoved * centre);
    }
    // Without a path nothing moves.
    if (T::GetCenter(nullptr, cell, movedCentre)) ExpectNear(movedCentre, centre);
  }
  // The checks above run only when the plain query succeeds, so these totals make sure that they
  // ran: 8 vertices, 12 edges and 6 faces of the box.
  EXPECT_EQ(points, 8);
  EXPECT_EQ(lines, 12);
  EXPECT_EQ(planes, 6);
}

TEST_F(GeoCellToolsPathTest, PathFormsOfCirclesConesAndSpheres) {
  using U = KELZEBGeoIntUtilities;
  using T = KELZEBGeoCellTools;
  KELZEBBody* split = Model(KELFixtures::MakeSplitCircle(_Factory, KELWorld, 2.0));
  for (KELZEBGeometry* cell : Cells(split)) {
    if (!cell->GetPYLEdge()) continue;
    KELMathCircle circle, moved;
    double range[2] = {0, 0};
    ASSERT_TRUE(U::GetMathCircle(cell, circle, range));
    ASSERT_TRUE(U::GetMathCircle(cell, _Path, moved, range));
    // The circle is split into two arcs of half a turn, so the range spans pi. The second call has
    // overwritten range by now, so this is the range read through the path.
    EXPECT_NEAR(range[1] - range[0], std::numbers::pi, 1e-12);
    ExpectNear(moved.GetCenter(), KELMoved * circle.GetCenter());
    EXPECT_DOUBLE_EQ(moved.GetRadius(), 2.0);
    ASSERT_TRUE(U::GetMathCircle(cell->GetPYLEdge(), _Path, moved, nullptr));
    ExpectNear(moved.GetCenter(), KELMoved * circle.GetCenter());
    // A placement the circle cannot follow makes the query false.
    EXPECT_FALSE(U::GetMathCircle(cell, _Flat, moved, nullptr));
    EXPECT_FALSE(U::GetMathCircle(cell->GetPYLEdge(), _Flat, moved, nullptr));

    // The point is given in the body's own coordinates and the normal comes back in the placed
    // ones: (0, 1, 0) turns into (0, 0, 1).
    KELMathPoint at(0, 3, 7), origin;
    KELMathVector normal, axis;
    ASSERT_TRUE(T::GetNormalToCircle(_Path, cell, at, normal));
    ExpectNear(normal, KELMoved * KELMathVector(0, 1, 0));
    ASSERT_TRUE(T::GetAxis(_Path, cell, origin, axis));
    ExpectNear(origin, KELMoved * KELMathPoint(0, 0, 0));
    // A vanishing cross product means parallel in either sense, so the axis may point up or down.
    EXPECT_LT((axis ^ (KELMoved * KELMathVector(0, 0, 1))).GetNorm(), 1e-9);
  }
  KELZEBGeometry* cone = FirstFace(Model(FaceBody(_Factory->CreateCone(KELWorld, 2.0, 1.0, 0.0, 1.0, 0.0, KELTurn))));
  KELMathPoint apex, movedApex;
  ASSERT_TRUE(U::GetConeApex(cone, apex));
  ASSERT_TRUE(U::GetConeApex(cone, _Path, movedApex));
  ExpectNear(movedApex, KELMoved * apex);
  KELZEBGeometry* sphere =
      FirstFace(Model(FaceBody(_Factory->CreateSphere(Moved(KELWorld, KELMoved), 3.0, 0.0, KELTurn, -1.0, 1.0))));
  KELMathPoint centre;
  ASSERT_TRUE(U::GetSphereCenter(sphere, _Path, centre));
  // The sphere is built in the moved frame and then moved again by the path, so its centre goes
  // from (0, 0, 0) to (1, 2, 3) and on to (4, 3, 5).
  ExpectNear(centre, KELMoved * (KELMoved * KELMathPoint(0, 0, 0)));
  EXPECT_FALSE(U::GetSphereCenter(cone, _Path, centre));
}

// The same bodies built in a moved and rotated frame: the same kinds and
// radii, and every characteristic element moved.
TEST_F(GeoCellToolsPathTest, MovedFixturesGiveMovedGeometry) {
  using T = KELZEBGeoCellTools;
  struct Case {
    const char* Name;
    std::function<KELBody*(const KELMathAxis&)> Make;
  };
  const Case cases[] = {
      {"split circle", [&](const KELMathAxis& f) { return KELFixtures::MakeSplitCircle(_Factory, f, 2.0); }},
      {"cylinder", [&](const KELMathAxis& f) { return FaceBody(_Factory->CreateCylinder(f, 2.0, 0, 1, 0, KELTurn)); }},
      {"cone", [&](const KELMathAxis& f) { return FaceBody(_Factory->CreateCone(f, 2.0, 1.0, 0.0, 1.0, 0.0, KELTurn)); }},
      {"sphere", [&](const KELMathAxis& f) { return FaceBody(_Factory->CreateSphere(f, 3.0, 0.0, KELTurn, -1.0, 1.0)); }},
      {"torus", [&](const KELMathAxis& f) { return FaceBody(_Factory->CreateTorus(f, 5.0, 0.0, KELTurn, 1.0, 0.0, KELTurn)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // One body is built in the world frame and one in the moved frame by the same calls, so that
    // cells with equal index correspond. The size check must hold before they are paired.
    const std::vector<KELZEBGeometry*> here = Cells(Model(c.Make(KELWorld)));
    const std::vector<KELZEBGeometry*> there = Cells(Model(c.Make(Moved(KELWorld, KELMoved))));
    ASSERT_EQ(here.size(), there.size());
    for (size_t i = 0; i < here.size(); ++i) {
      EXPECT_EQ(T::GetCanonicity(here[i]), T::GetCanonicity(there[i]));
      // Cells without a radius leave both values at -1, so the comparison below holds for them
      // too.
      double r1 = -1, r2 = -1;
      EXPECT_EQ(T::GetRadius(here[i], r1), T::GetRadius(there[i], r2));
      EXPECT_NEAR(r1, r2, 1e-9);
      KELMathPoint o1, o2, c1, c2;
      KELMathVector d1, d2;
      ASSERT_EQ(T::GetAxis(here[i], o1, d1), T::GetAxis(there[i], o2, d2));
      if (T::GetAxis(here[i], o1, d1)) {
        ExpectNear(o2, KELMoved * o1);
        // Only the line of the axis has to match, so either sense passes. The origin is compared
        // as a point just above.
        EXPECT_LT((d2 ^ (KELMoved * d1)).GetNorm(), 1e-9);
      }
      ASSERT_EQ(T::GetCenter(here[i], c1), T::GetCenter(there[i], c2));
      if (T::GetCenter(here[i], c1)) ExpectNear(c2, KELMoved * c1);
    }
  }
}

TEST_F(GeoCellToolsPathTest, ArcChainsAndTheirIntersectionWithALine) {
  using U = KELZEBGeoIntUtilities;
  for (bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "moved" : "in place");
    const KELMathTransformation t = moved ? KELMoved : KELMathTransformation();
    const KELMathAxis frame = Moved(KELWorld, t);
    std::vector<KELZEBGeometry*> arcs;
    for (KELZEBGeometry* cell : Cells(Model(KELFixtures::MakeSplitCircle(_Factory, frame, 2.0))))
      if (cell->GetPYLEdge()) arcs.push_back(cell);
    ASSERT_EQ(arcs.size(), 2u);
    KELListPtrKELZEBGeometry chain;
    // The chain starts from the second arc, which shows that it begins with the edge asked for and
    // not with the first edge of the body.
    ASSERT_TRUE(KELZEBGeoUtilities::GetCompleteArcEdges(arcs[1], chain));
    ASSERT_EQ(chain.Size(), 2);
    EXPECT_EQ(chain[1], arcs[1]) << "the edge itself first";
    EXPECT_EQ(chain[2], arcs[0]);

    struct Case {
      const char* Name;
      KELMathPoint Origin;
      KELMathVector Direction;
      std::vector<KELMathPoint> Expected;  // in the circle's own frame
    };
    const Case cases[] = {
        // Through both shared vertices: each found by both arcs, kept once.
        {"through the vertices", KELMathPoint(-5, 0, 0), KELMathVector(1, 0, 0),
         {KELMathPoint(-2, 0, 0), KELMathPoint(2, 0, 0)}},
        {"one point on each arc", KELMathPoint(0, -5, 0), KELMathVector(0, 1, 0),
         {KELMathPoint(0, -2, 0), KELMathPoint(0, 2, 0)}},
        {"missing the circle", KELMathPoint(-5, 3, 0), KELMathVector(1, 0, 0), {}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      // The line goes through the same transformation as the circle, so the expected points can
      // stay in the circle's frame and are moved only when compared.
      KELMathLine line(t * c.Origin, t * c.Direction);
      KELListValKELMathPoint points;
      // Only the first arc is passed, yet points on both arcs are expected, since the whole chain
      // is intersected. The line through the vertices meets the circle at 3 and 7 from its origin,
      // between the 0.0 and 10.0 given. A line that misses, at y = 3 for a radius of 2, still
      // returns true, with no points.
      ASSERT_TRUE(U::IntersectionArcLine(arcs[0], line, 0.0, 10.0, 1e-6, points));
      ASSERT_EQ(points.Size(), static_cast<int>(c.Expected.size()));
      for (int i = 1; i <= points.Size(); ++i) {
        bool found = false;
        // The order of the points is not fixed, so each one is matched against all the expected
        // ones.
        for (const KELMathPoint& e : c.Expected) found = found || (t * e).DistanceTo(points[i]) < 1e-6;
        EXPECT_TRUE(found) << i;
      }
    }
    // Points of an earlier call take part in the merging.
    KELListValKELMathPoint points;
    points.Append(t * KELMathPoint(2, 1e-7, 0));
    KELMathLine line(t * KELMathPoint(-5, 0, 0), t * KELMathVector(1, 0, 0));
    ASSERT_TRUE(U::IntersectionArcLine(arcs[0], line, 0.0, 10.0, 1e-6, points));
    // The point already in the list is 1e-7 away from (2, 0, 0), within the tolerance of 1e-6, so
    // it merges with that intersection and the count is 2, not 3.
    EXPECT_EQ(points.Size(), 2);

    KELMathPoint ends[2];
    EXPECT_TRUE(KELZEBGeoCellTools::GetEdgeExtremities(arcs[0], ends));
    // Half a turn of radius 2 ends at opposite points, one diameter of 4 apart.
    EXPECT_LT(ends[0].DistanceTo(ends[1]), 4.0 + 1e-9);
    EXPECT_GT(ends[0].DistanceTo(ends[1]), 4.0 - 1e-9);
  }
  // No chain for a straight edge or a null one; the points stay as they were.
  KELZEBBody* box = Model(KELFixtures::MakeUnitBox(_Factory));
  KELListValKELMathPoint points;
  // A point placed beforehand shows that a failed call neither clears the list nor adds to it.
  points.Append(KELMathPoint(9, 9, 9));
  KELMathLine line(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0));
  for (KELZEBGeometry* cell : Cells(box))
    if (cell->GetPYLEdge()) {
      EXPECT_FALSE(U::IntersectionArcLine(cell, line, 0.0, 1.0, 1e-6, points));
      break;
    }
  EXPECT_FALSE(U::IntersectionArcLine(nullptr, line, 0.0, 1.0, 1e-6, points));
  EXPECT_EQ(points.Size(), 1);
  KELListPtrKELZEBGeometry chain;
  EXPECT_FALSE(KELZEBGeoUtilities::GetCompleteArcEdges(nullptr, chain));
}

TEST_F(GeoCellToolsPathTest, EdgeExtremitiesNeedTwoVertices) {
  KELZEBBody* flank = Model(KELFixtures::MakeCylinderFlank(_Factory));
  int circles = 0, lines = 0;
  for (KELZEBGeometry* cell : Cells(flank)) {
    KELMathPoint ends[2];
    const KELZEBCanonicity kind = KELZEBGeoCellTools::GetCanonicity(cell);
    if (kind == KELZEBCanonicityCircle) {
      ++circles;
      // A full circle begins and ends on the same vertex, so it has no two ends to return, even
      // though its geometry is known.
      EXPECT_FALSE(KELZEBGeoCellTools::GetEdgeExtremities(cell, ends)) << "closed on one vertex";
    } else if (kind == KELZEBCanonicityLine) {
      ++lines;
      ASSERT_TRUE(KELZEBGeoCellTools::GetEdgeExtremities(cell, ends));
      // Which end comes first is left open, hence the absolute value. The straight edge runs the
      // full height of 1.
      EXPECT_NEAR(std::fabs(ends[1].GetZ() - ends[0].GetZ()), 1.0, 1e-12);
    } else {
      EXPECT_FALSE(KELZEBGeoCellTools::GetEdgeExtremities(cell, ends));
    }
  }
  // The counts make sure that both kinds of edge were met: two closed circles and the one straight
  // edge joining them.
  EXPECT_EQ(circles, 2);
  EXPECT_EQ(lines, 1);
  KELMathPoint ends[2];
  EXPECT_FALSE(KELZEBGeoCellTools::GetEdgeExtremities(static_cast<KELZEBGeometry*>(nullptr), ends));
}

}  // namespace
