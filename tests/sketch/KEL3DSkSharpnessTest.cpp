// How imported sketch cells meet: the surface behind a face, faces on one support, the
// sharpness of edges between faces and of vertices between edges, edges continuing an edge.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkUtilities.h"
#include "KEL3DSkVertex.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELCylinder.h"
#include "KELMathAxis.h"
#include "KELModellerFixtures.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELTopSharpness.h"
#include "KELVertex.h"
#include "KELZEBGeoIntUtilities.h"

namespace {

using V3 = std::array<double, 3>;

class SketchSharpnessTest : public SketchImportTest {
 protected:
  void Import(const KELBodyBuilder& iBuilder) {
    _Model = AddModelBody(iBuilder);
    ASSERT_NE(_Model, nullptr);
    MakeSketch();
  }
  // The sketch cell of a dimension whose vertices' mean is at the point.
  template <class T>
  T* At(int iDimension, const V3& iCentre) {
    if (KELCell* c = ModelCellAt(_Model, iDimension, iCentre)) return static_cast<T*>(_Sketch->Get3DSkCell(c));
    ADD_FAILURE() << "no cell of dimension " << iDimension;
    return nullptr;
  }
  KELZEBBody* _Model = nullptr;
};

TEST_F(SketchSharpnessTest, SurfaceOfAFaceIsItsModellerSurface) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakeCylinderFlank(f); });
  std::vector<KELCell*> faces;
  _Model->GetPYLBody()->GetAllCells(2, faces);
  ASSERT_EQ(faces.size(), 1u);
  auto* flank = static_cast<KEL3DSkFace*>(_Sketch->Get3DSkCell(faces[0]));
  short orientation = 0;
  auto* cylinder = dynamic_cast<const KELCylinder*>(KEL3DSkUtilities::GetSurfaceGeometricRep(flank, &orientation));
  ASSERT_NE(cylinder, nullptr);
  EXPECT_NEAR(cylinder->GetRadius(), 1.0, 1e-12);
  EXPECT_EQ(std::abs(orientation), 1);
  KELPYLnullCounter soft;
  EXPECT_EQ(KEL3DSkUtilities::GetSurfaceGeometricRep(nullptr, &orientation), nullptr);
  EXPECT_EQ(soft.Count(), 1);
}

// Two coplanar faces across their shared edge: one support, a smooth edge; a box's
// faces: a sharp edge, each face alone on its support.
TEST_F(SketchSharpnessTest, CoplanarFacesAreTangentAndTheirEdgeSmooth) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakeSplitSquare(f); });
  auto* left = At<KEL3DSkFace>(2, {0.5, 0.5, 0});
  auto* right = At<KEL3DSkFace>(2, {1.5, 0.5, 0});
  auto* shared = At<KEL3DSkEdge>(1, {1, 0.5, 0});
  auto* rim = At<KEL3DSkEdge>(1, {0.5, 0, 0});
  EXPECT_TRUE(KEL3DSkUtilities::AreFacesTangent(left, right));
  KELListPtrKEL3DSkFace tangent;
  KEL3DSkUtilities::GetTangentFaces(left, tangent);
  ASSERT_EQ(tangent.Size(), 2);
  EXPECT_EQ(tangent[1], left);
  EXPECT_EQ(tangent[2], right);

  KELTopSharpness record;
  short code = 0;
  KEL3DSkUtilities::GetGlobalSharpness(shared, _Sketch->GetSoftwareConfiguration(), left, right, record, &code);
  EXPECT_EQ(record.Sharpness, KELSharpnessSmooth);
  EXPECT_EQ(code, KELSharpnessSmooth);
  // An edge that does not bound the second face: 1, nothing evaluated.
  KELTopSharpness off;
  short untouched = -5;
  KEL3DSkUtilities::GetGlobalSharpness(rim, _Sketch->GetSoftwareConfiguration(), left, right, off, &untouched);
  EXPECT_EQ(off.Sharpness, 1);
  EXPECT_EQ(untouched, -5);
}

TEST_F(SketchSharpnessTest, BoxFacesAreApartAndTheirEdgesSharp) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  auto* top = At<KEL3DSkFace>(2, {0.5, 0.5, 1});
  auto* side = At<KEL3DSkFace>(2, {0.5, 0, 0.5});
  auto* edge = At<KEL3DSkEdge>(1, {0.5, 0, 1});
  EXPECT_FALSE(KEL3DSkUtilities::AreFacesTangent(top, side));
  KELListPtrKEL3DSkFace tangent;
  KEL3DSkUtilities::GetTangentFaces(top, tangent);
  EXPECT_EQ(tangent.Size(), 1);
  KELTopSharpness record;
  KEL3DSkUtilities::GetGlobalSharpness(edge, _Sketch->GetSoftwareConfiguration(), top, side, record, nullptr);
  EXPECT_EQ(record.Sharpness, KELSharpnessSharp);

  // At a corner two box edges meet at a right angle: sharp, not flat; no edge continues another.
  auto* corner = At<KEL3DSkVertex>(0, {0, 0, 1});
  auto* other = At<KEL3DSkEdge>(1, {0, 0.5, 1});
  short code = 0;
  unsigned char flat = 7;
  KEL3DSkUtilities::EvalSharpness(corner, edge, other, code, &flat);
  EXPECT_NE(code, KELSharpnessSmooth);
  EXPECT_EQ(flat, 0);
  KELListPtrKEL3DSkEdge continuing;
  EXPECT_TRUE(KEL3DSkUtilities::FindTangentEdge(edge, continuing));
  EXPECT_EQ(continuing.Size(), 0);
  KELPYLnullCounter soft;
  KEL3DSkUtilities::EvalSharpness(nullptr, edge, other, code, &flat);
  KELTopSharpness none;
  KEL3DSkUtilities::GetGlobalSharpness(nullptr, nullptr, top, side, none, nullptr);
  EXPECT_EQ(soft.Count(), 2);
  EXPECT_EQ(none.Sharpness, 0);
}

// Two half circles continue each other at both their vertices: listed once.
TEST_F(SketchSharpnessTest, HalfCirclesContinueEachOther) {
  const KELMathAxis frame(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                          KELMathVector(0, 0, 1));
  Import([&](KELGeoFactory* f) { return KELFixtures::MakeSplitCircle(f, frame, 2.0); });
  std::vector<KELCell*> edges, vertices;
  _Model->GetPYLBody()->GetAllCells(1, edges);
  _Model->GetPYLBody()->GetAllCells(0, vertices);
  ASSERT_EQ(edges.size(), 2u);
  auto* first = static_cast<KEL3DSkEdge*>(_Sketch->Get3DSkCell(edges[0]));
  auto* second = static_cast<KEL3DSkEdge*>(_Sketch->Get3DSkCell(edges[1]));
  KELListPtrKEL3DSkEdge continuing;
  EXPECT_TRUE(KEL3DSkUtilities::FindTangentEdge(first, continuing));
  ASSERT_EQ(continuing.Size(), 1);
  EXPECT_EQ(continuing[1], second);
  short code = 0;
  unsigned char flat = 0;
  KEL3DSkUtilities::EvalSharpness(static_cast<KEL3DSkVertex*>(_Sketch->Get3DSkCell(vertices[0])), first, second,
                                  code, &flat);
  EXPECT_EQ(code, KELSharpnessSmooth);
  EXPECT_EQ(flat, 1);
}

// A closed edge has one vertex: nothing continues it.
TEST_F(SketchSharpnessTest, AClosedEdgeHasNoTangentEdge) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakeCylinderFlank(f); });
  auto* circle = At<KEL3DSkEdge>(1, {1, 0, 0});
  KELListPtrKEL3DSkEdge continuing;
  EXPECT_FALSE(KEL3DSkUtilities::FindTangentEdge(circle, continuing));
  EXPECT_EQ(continuing.Size(), 0);
}

}  // namespace
