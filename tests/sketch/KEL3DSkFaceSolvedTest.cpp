// The surface a face's export uses after a solve: a plane carried by the motion of its
// edges, a moved or resized cylinder, cone, sphere or torus rebuilt on its moved axis,
// against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "../solver/SolverFixtures.h"
#include "KEL3DSkFixture.h"
#include "KEL3DSkVORCone.h"
#include "KEL3DSkVORCylinder.h"
#include "KEL3DSkVORSphere.h"
#include "KEL3DSkVORTorus.h"
#include "KELBody.h"
#include "KELCSGeometry.h"
#include "KELCone.h"
#include "KELCylinder.h"
#include "KELEdge.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELMathAxis.h"
#include "KELPlane.h"
#include "KELSphere.h"
#include "KELTorus.h"

using solvertest::Vec;

namespace {

constexpr double KELPi = std::numbers::pi;
constexpr double KELExact = 1e-12;

const KELMathAxis KELWorld(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                           KELMathVector(0, 0, 1));

// A quarter turn about x, (x, y, z) -> (x, -z, y), then a shift.
const double KELQuarterX[3][3] = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
const double KELIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

Vec Coords(const KELMathPoint& iP) { return {iP.GetX(), iP.GetY(), iP.GetZ()}; }
Vec Coords(const KELMathDirection& iD) { return {iD.GetX(), iD.GetY(), iD.GetZ()}; }

void ExpectLimits(const double iGot[4], const std::array<double, 4>& iWant) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(iGot[i], iWant[i], KELExact) << "limit " << i;
}

class FaceSolvedTest : public SketchTest {
 protected:
  KELGeoFactory* Factory() { return _Sketch->GetImplicitGeoFactory(); }
  // A sketch face on a modeller face of the surface, bounded by the unit square at z = 0.
  KEL3DSkFace* FaceOn(KELGeometry* iSurface, bool iWithEdges = true) {
    KELFace* pyl = Factory()->CreateBody()->CreateFace();
    pyl->SetSurface(iSurface, 1);
    KEL3DSkFace* face = _Body->CreateFace(pyl);
    if (!iWithEdges) return face;
    const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    KEL3DSkVertex* v[4];
    for (int i = 0; i < 4; ++i) v[i] = Vertex(corners[i][0], corners[i][1], 0);
    for (int i = 0; i < 4; ++i) face->AddBoundaryCell(Edge(v[i], v[(i + 1) % 4]), KEL3DSkPositiveSide, 0);
    return face;
  }
  KELPlane* PlaneZ0() {
    return Factory()->CreatePlane(KELMathPlane(KELMathPoint(1, 2, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)));
  }
  // The solver's motion given to the adapter of every boundary cell from iFirst on.
  static void Move(KEL3DSkFace* iFace, const double iMatrix[3][3], const double iShift[3], int iFirst = 1) {
    for (int i = iFirst; i <= iFace->GetNbBoundaryCells(); ++i)
      iFace->GetBoundaryCell(i)->GetVORGeometry()->ApplyTransformation(iMatrix, iShift);
  }
  static KELSurface* SurfaceOf(KEL3DSkFace* iFace) {
    return static_cast<KELSurface*>(iFace->GetPYLFace()->GetSurface());
  }
};

// Every edge moved: the plane z = 0 through (1, 2, 0) turns a quarter about x and rises by
// 10, so its image is the plane y = 0 through (1, 0, 12) with normal (0, -1, 0). A second
// call gives the stored image without looking at the edges again.
TEST_F(FaceSolvedTest, PlaneFollowsItsMovedEdges) {
  KEL3DSkFace* face = FaceOn(PlaneZ0());
  KELSurface* old = SurfaceOf(face);
  const double shift[3] = {0, 0, 10};
  Move(face, KELQuarterX, shift);
  KELPYLnullCounter soft;
  KELSurface* surface = nullptr;
  face->UseVORResultAndOldGeometry(surface);
  ASSERT_NE(surface, nullptr);
  ASSERT_NE(surface, old);
  EXPECT_EQ(face->GetNewPYLSurface(), surface);
  ASSERT_TRUE(surface->IsATypeOf(KELPYLTypeCode::Plane));
  const KELMathPlane& image = static_cast<KELPlane*>(surface)->GetMathPlane();
  solvertest::ExpectNear(Coords(image.GetOrigin()), {1, 0, 12}, KELExact);
  solvertest::ExpectNear(Coords(image.GetNormal()), {0, -1, 0}, KELExact);
  for (double u : {-3.0, 0.0, 7.5})
    for (double v : {-2.0, 4.0}) EXPECT_NEAR(surface->EvalPoint(u, v).GetY(), 0.0, KELExact);
  EXPECT_EQ(soft.Count(), 0);

  face->GetBoundaryCell(1)->GetVORGeometry()->ApplyTransformation(KELIdentity, shift);
  KELSurface* again = nullptr;
  face->UseVORResultAndOldGeometry(again);
  EXPECT_EQ(again, surface);
  EXPECT_EQ(Check(), "");
}

// The first edge's motion stands for the face even when the others moved otherwise.
TEST_F(FaceSolvedTest, PlaneTakesTheFirstEdgesMotion) {
  KEL3DSkFace* face = FaceOn(PlaneZ0());
  const double up[3] = {0, 0, 10}, down[3] = {0, 0, -4};
  Move(face, KELIdentity, up);
  Move(face, KELIdentity, down, 2);
  KELSurface* surface = nullptr;
  face->UseVORResultAndOldGeometry(surface);
  ASSERT_NE(surface, nullptr);
  EXPECT_NEAR(surface->EvalPoint(0.3, 0.7).GetZ(), 10.0, KELExact);
}

// A plane whose boundary is not wholly carried by moved edges keeps its surface, and no new
// surface is stored.
TEST_F(FaceSolvedTest, PlaneKeepsItsSurfaceUnlessEveryEdgeMoved) {
  const double shift[3] = {0, 0, 10};
  struct Case {
    std::string name;
    std::function<void(KEL3DSkFace*)> prepare;
  };
  const std::vector<Case> cases = {
      {"one edge unmoved", [&](KEL3DSkFace* f) { Move(f, KELIdentity, shift, 2); }},
      {"a lying vertex",
       [&](KEL3DSkFace* f) {
         f->AddBoundaryCell(Vertex(0.5, 0.5, 0), KEL3DSkUnknownSide, 1);
         Move(f, KELIdentity, shift);
       }},
      {"no boundary", [](KEL3DSkFace*) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KEL3DSkFace* face = FaceOn(PlaneZ0(), c.name != "no boundary");
    c.prepare(face);
    KELPYLnullCounter soft;
    KELSurface* surface = nullptr;
    face->UseVORResultAndOldGeometry(surface);
    EXPECT_EQ(surface, SurfaceOf(face));
    EXPECT_EQ(face->GetNewPYLSurface(), nullptr);
    EXPECT_EQ(soft.Count(), 0);
  }
}

// A face that let go of its modeller face takes the surface of its old one.
TEST_F(FaceSolvedTest, PlaneOfTheOldFace) {
  KEL3DSkFace* face = FaceOn(PlaneZ0());
  const double shift[3] = {0, 3, 0};
  Move(face, KELQuarterX, shift);
  face->SetPYLTopologyToBeExported(1);
  ASSERT_EQ(face->GetPYLObject(), nullptr);
  KELSurface* surface = nullptr;
  face->UseVORResultAndOldGeometry(surface);
  ASSERT_NE(surface, nullptr);
  ASSERT_TRUE(surface->IsATypeOf(KELPYLTypeCode::Plane));
  solvertest::ExpectNear(Coords(static_cast<KELPlane*>(surface)->GetMathPlane().GetOrigin()), {1, 3, 2}, KELExact);
}

// A motion the modeller cannot carry (a stretch) is thrown on, and nothing is stored.
TEST_F(FaceSolvedTest, PlaneUnderAStretchThrows) {
  KEL3DSkFace* face = FaceOn(PlaneZ0());
  const double stretch[3][3] = {{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}, shift[3] = {0, 0, 0};
  Move(face, stretch, shift);
  KELSurface* surface = nullptr;
  EXPECT_THROW(face->UseVORResultAndOldGeometry(surface), KELError);
  EXPECT_EQ(face->GetNewPYLSurface(), nullptr);
}

// A cylinder only resized keeps its axis and limits and takes the new radius; one the solver
// left alone keeps its surface and stores nothing.
TEST_F(FaceSolvedTest, ResizedCylinderKeepsItsAxis) {
  const KELMathAxis axis(KELMathPoint(1, 2, 3), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1), KELMathVector(1, 0, 0));
  KEL3DSkFace* still = FaceOn(Factory()->CreateCylinder(axis, 2.0, -1.0, 4.0, 0.0, KELPi), false);
  ASSERT_NE(still->GetVORGeometry(), nullptr);
  KELSurface* surface = nullptr;
  still->UseVORResultAndOldGeometry(surface);
  EXPECT_EQ(surface, SurfaceOf(still));
  EXPECT_EQ(still->GetNewPYLSurface(), nullptr);

  KEL3DSkFace* face = FaceOn(Factory()->CreateCylinder(axis, 2.0, -1.0, 4.0, 0.0, KELPi), false);
  auto* adapter = dynamic_cast<KEL3DSkVORCylinder*>(face->GetVORGeometry());
  ASSERT_NE(adapter, nullptr);
  adapter->SetRadius(3.5);
  face->UseVORResultAndOldGeometry(surface);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(face->GetNewPYLSurface(), surface);
  ASSERT_TRUE(surface->IsATypeOf(KELPYLTypeCode::Cylinder));
  auto* cylinder = static_cast<KELCylinder*>(surface);
  EXPECT_NEAR(cylinder->GetRadius(), 3.5, KELExact);
  solvertest::ExpectNear(Coords(cylinder->GetAxis().GetOrigin()), {1, 2, 3}, KELExact);
  solvertest::ExpectNear(Coords(cylinder->GetAxis().GetThirdDirection()), {1, 0, 0}, KELExact);
  solvertest::ExpectNear(Coords(cylinder->GetAxis().GetFirstDirection()), {0, 1, 0}, KELExact);
  double limits[4];
  cylinder->GetCreationLimits(limits);
  ExpectLimits(limits, {-1.0, 4.0, 0.0, KELPi});
}

// Moved canonical surfaces are rebuilt on the moved axis with the adapter's sizes and the
// old limits. The motion is the quarter turn about x then a shift by (5, 0, 0): the axis
// origin (0, 0, 1) goes to (5, -1, 0), the z axis to (0, -1, 0), the x axis stays.
TEST_F(FaceSolvedTest, MovedCanonicalSurfacesAreRebuilt) {
  const KELMathAxis axis(KELMathPoint(0, 0, 1), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1));
  const double shift[3] = {5, 0, 0};
  struct Case {
    std::string kind;
    std::function<KELSurface*()> surface;
    std::function<KELCSGeometryLeaf*(KEL3DSkFace*)> adapter;  // given its new size
    std::function<void(KELSurface*)> check;                   // the sizes of the rebuilt surface
    std::array<double, 4> limits;
  };
  const std::vector<Case> cases = {
      {"cylinder",
       [&] { return Factory()->CreateCylinder(axis, 2.0, 0.0, 3.0, 0.5, 2.0); },
       [](KEL3DSkFace* f) {
         auto* a = new KEL3DSkVORCylinder(f);
         a->SetRadius(2.5);
         return a;
       },
       [](KELSurface* s) { EXPECT_NEAR(static_cast<KELCylinder*>(s)->GetRadius(), 2.5, KELExact); },
       {0.0, 3.0, 0.5, 2.0}},
      {"sphere",
       [&] { return Factory()->CreateSphere(axis, 2.0, 0.0, KELPi, -0.5, 0.5); },
       [](KEL3DSkFace* f) {
         auto* a = new KEL3DSkVORSphere(f);
         a->SetRadius(1.5);
         return a;
       },
       [](KELSurface* s) { EXPECT_NEAR(static_cast<KELSphere*>(s)->GetRadius(), 1.5, KELExact); },
       {0.0, KELPi, -0.5, 0.5}},
      {"torus",
       [&] { return Factory()->CreateTorus(axis, 5.0, 0.0, KELPi, 1.0, 0.0, 2.0); },
       [](KEL3DSkFace* f) {
         auto* a = new KEL3DSkVORTorus(f);
         a->SetMajorRadius(6.0);
         a->SetMinorRadius(0.5);
         return a;
       },
       [](KELSurface* s) {
         EXPECT_NEAR(static_cast<KELTorus*>(s)->GetMajorRadius(), 6.0, KELExact);
         EXPECT_NEAR(static_cast<KELTorus*>(s)->GetMinorRadius(), 0.5, KELExact);
       },
       {0.0, KELPi, 0.0, 2.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    KEL3DSkFace* face = FaceOn(c.surface(), false);
    KELCSGeometryLeaf* adapter = c.adapter(face);
    face->SetVORGeometry(adapter);
    adapter->ApplyTransformation(KELQuarterX, shift);
    KELPYLnullCounter soft;
    KELSurface* surface = nullptr;
    face->UseVORResultAndOldGeometry(surface);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(face->GetNewPYLSurface(), surface);
    EXPECT_EQ(soft.Count(), 0);
    EXPECT_EQ(surface->GetTypeCode(), SurfaceOf(face)->GetTypeCode());
    solvertest::ExpectNear(Coords(surface->GetAxis().GetOrigin()), {5, -1, 0}, KELExact);
    solvertest::ExpectNear(Coords(surface->GetAxis().GetThirdDirection()), {0, -1, 0}, KELExact);
    solvertest::ExpectNear(Coords(surface->GetAxis().GetFirstDirection()), {1, 0, 0}, KELExact);
    c.check(surface);
    double limits[4];
    if (c.kind == "cylinder") static_cast<KELCylinder*>(surface)->GetCreationLimits(limits);
    if (c.kind == "sphere") static_cast<KELSphere*>(surface)->GetCreationLimits(limits);
    if (c.kind == "torus") static_cast<KELTorus*>(surface)->GetCreationLimits(limits);
    ExpectLimits(limits, c.limits);
  }
}

// A cone of half-angle pi/4 with radius 1 at its origin (0, 0, 0) has its apex at
// (0, 0, -1). Turned a quarter about x and shifted by (5, 0, 0), the apex is at (5, 1, 0);
// with the new half-angle pi/6 the new cone opens from that same apex.
TEST_F(FaceSolvedTest, RotatedConeKeepsItsRotatedApex) {
  KEL3DSkFace* face = FaceOn(Factory()->CreateCone(KELWorld, 1.0, KELPi / 4, -0.5, 2.0, 0.0, KELPi), false);
  auto* adapter = new KEL3DSkVORCone(face);
  face->SetVORGeometry(adapter);
  const double shift[3] = {5, 0, 0};
  adapter->ApplyTransformation(KELQuarterX, shift);
  adapter->SetAngle(KELPi / 6);
  KELPYLnullCounter soft;
  KELSurface* surface = nullptr;
  face->UseVORResultAndOldGeometry(surface);
  ASSERT_NE(surface, nullptr);
  ASSERT_TRUE(surface->IsATypeOf(KELPYLTypeCode::Cone));
  auto* cone = static_cast<KELCone*>(surface);
  solvertest::ExpectNear(Coords(cone->GetApex()), {5, 1, 0}, 1e-9);
  EXPECT_NEAR(cone->GetHalfAngle(), KELPi / 6, KELExact);
  EXPECT_NEAR(cone->GetRadius(), std::tan(KELPi / 6), KELExact);
  solvertest::ExpectNear(Coords(cone->GetAxis().GetThirdDirection()), {0, -1, 0}, KELExact);
  double limits[4];
  cone->GetCreationLimits(limits);
  ExpectLimits(limits, {-0.5, 2.0, 0.0, KELPi});
  EXPECT_EQ(soft.Count(), 0);
}

// Without a modeller face there is no surface; an adapter whose kind the face's surface is
// not keeps that surface. Each is one soft assertion, and nothing is stored.
TEST_F(FaceSolvedTest, MissingFaceOrSurfaceOfTheAdaptersKind) {
  KEL3DSkFace* bare = _Body->CreateFace(nullptr);
  KELPYLnullCounter none;
  KELSurface* surface = PlaneZ0();
  bare->UseVORResultAndOldGeometry(surface);
  EXPECT_EQ(surface, nullptr);
  EXPECT_EQ(none.Count(), 1);

  KEL3DSkFace* face = FaceOn(Factory()->CreateCylinder(KELWorld, 1.0, 0.0, 1.0, 0.0, KELPi), false);
  auto* sphere = new KEL3DSkVORSphere(face);
  face->SetVORGeometry(sphere);
  const double shift[3] = {0, 0, 1};
  sphere->ApplyTransformation(KELIdentity, shift);
  KELPYLnullCounter soft;
  face->UseVORResultAndOldGeometry(surface);
  EXPECT_EQ(surface, SurfaceOf(face));
  EXPECT_EQ(face->GetNewPYLSurface(), nullptr);
  EXPECT_EQ(soft.Count(), 1);
}

}  // namespace
