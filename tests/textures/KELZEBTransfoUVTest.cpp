// The UV map of textures on curved faces and textures following their
// bodies and faces.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "KELCone.h"
#include "KELCylinder.h"
#include "KELBody.h"
#include "KELFace.h"
#include "KELPYLJournalList.h"
#include "KELGeoFactory.h"
#include "KELMathAxis.h"
#include "KELMathTransformation.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELSurLimits.h"
#include "KELSphere.h"
#include "KELSurface.h"
#include "KELTorus.h"
#include "KELPlane.h"
#include "KELZEBBody.h"
#include "KELZEBCopy.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBTexture.h"
#include "KELZEBGeoTransfo.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBTransfoUV.h"
#include "TextureFixtures.h"

using namespace KELTextureTest;

namespace {
constexpr double KELTurn = 2.0 * std::numbers::pi;
const KELMathAxis KELWorld;

// A texture placement that is not the identity: the texture plane is the
// world's yz plane, across the faces' centres on the -x side.
void Place(KELZEBTexture* ioTexture) {
  // The three triples are unit length and perpendicular to each other (0.8 * 0.8 + 0.6 * 0.6 = 1),
  // so the axis is a rotation with a translation and the placement can be inverted, which the
  // check of the fit needs.
  double axis[KELMathTransformationCoefCount] = {0, 0, 1, 0.8, -0.6, 0, 0.6, 0.8, 0, 0.5, -1.0, 0.25};
  // The axis is multiplied into the one the texture already holds, so these values stand as given
  // while that one is still the identity, as on a new texture.
  ioTexture->SetTextureAxis(axis);
  ioTexture->SetScale(2.0);
  ioTexture->UpdateTransfo(KELMathTransformation(KELMathVector(0.1, 0.2, 0.3)));
}

// Takes a point of texture space to the world: first through the axis, asked for in its computed
// form (0) instead of raw, then through the moves gathered by UpdateTransfo. The moves stand on
// the left because they apply after the axis.
KELMathTransformation Placement(const KELZEBTexture* iTexture) {
  double axis[KELMathTransformationCoefCount];
  iTexture->GetTextureAxis(axis, 0);
  return iTexture->GetAbsTransfo() * KELMathTransformation(axis);
}

KELMathTransformation Translation(double iX, double iY, double iZ) {
  return KELMathTransformation(KELMathVector(iX, iY, iZ));
}

void ExpectSame(const KELMathTransformation& iA, const KELMathTransformation& iB) {
  double a[KELMathTransformationCoefCount], b[KELMathTransformationCoefCount];
  iA.GetCoef(a);
  iB.GetCoef(b);
  for (int i = 0; i < KELMathTransformationCoefCount; ++i) EXPECT_NEAR(a[i], b[i], 1e-12) << i;
}

class TransfoUVTest : public ::testing::Test {
 protected:
  KELGeoFactory* F() const { return _Model.Container()->GetGeoFactory(); }
  // Declared before _Model, so the UV map is switched on before the container exists and stays on
  // until the container has been released.
  KELZEBTransfoUVActivationGuard _On{true};
  Model _Model;
};
}  // namespace

// Planes and cylinders keep no UV map; on other faces the map sends the
// images of the face centre and of its two parameter steps to (uc, vc),
// (uc + 1, vc) and (uc, vc + 1).
TEST_F(TransfoUVTest, TheFitMapsTheThreePointsOfCurvedFacesOnly) {
  struct Case {
    const char* Name;
    // Called when the case's turn comes, so each surface is made under its own trace.
    std::function<KELGeometry*()> Surface;
    bool Managed;
  };
  const Case cases[] = {
      {"plane", [&] { return static_cast<KELGeometry*>(F()->CreatePlane(KELMathPlane())); }, false},
      {"cylinder", [&] { return static_cast<KELGeometry*>(F()->CreateCylinder(KELWorld, 2.0, 0.0, 1.0, 0.0, KELTurn)); },
       false},
      {"sphere", [&] { return static_cast<KELGeometry*>(F()->CreateSphere(KELWorld, 3.0, 0.0, KELTurn, -1.0, 1.0)); },
       true},
      {"cone", [&] { return static_cast<KELGeometry*>(F()->CreateCone(KELWorld, 2.0, 1.0, 0.0, 1.0, 0.0, KELTurn)); },
       true},
      {"torus",
       [&] { return static_cast<KELGeometry*>(F()->CreateTorus(KELWorld, 5.0, 0.0, KELTurn, 1.0, 0.0, KELTurn)); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KELZEBGeometry* atom = FaceOf(_Model.AddFaceBody(c.Surface()));
    ASSERT_NE(atom, nullptr);
    // 9 is neither answer: for the plane and the cylinder, a call that left the value untouched
    // would fail the check on managed.
    unsigned char managed = 9;
    EXPECT_EQ(KELZEBTransfoUV::IsTextureManagedByTransfoUV(atom, managed), S_OK);
    EXPECT_EQ(managed != 0, c.Managed);
    KELZEBTexture* texture = Texture(atom);
    Place(texture);
    KELMathTransformation2D map;
    // For the plane and the cylinder this read fails, yet it leaves the texture up to date. The
    // flag says that the question is settled for the present placement, not that a map exists.
    EXPECT_EQ(SUCCEEDED(texture->GetTransfoUV(map)), c.Managed);
    EXPECT_TRUE(texture->IsTransfoUVUpToDate());
    EXPECT_EQ(texture->IsManagedByTransfoUV(), c.Managed);
    if (!c.Managed) continue;

    KELSurLimits box;
    ASSERT_TRUE(KELZEBGeoIntUtilities::GetFaceParamBox(atom->GetPYLFace(), box));
    const double uc = 0.5 * (box.GetULow() + box.GetUHigh()), vc = 0.5 * (box.GetVLow() + box.GetVHigh());
    const auto* surface = static_cast<const KELSurface*>(atom->GetPYLFace()->GetSurface());
    KELMathPoint p0;
    KELMathVector du, dv;
    ASSERT_TRUE(surface->Eval(KELSurParam(uc, vc), &p0, &du, &dv));
    KELMathTransformation w;
    // The inverse takes world points into texture space, the opposite way to Placement.
    ASSERT_EQ(Placement(texture).ComputeInverse(w), S_OK);
    // p0 + du and p0 + dv lie on the tangent plane, not on the surface, so the map follows the
    // surface's parameters to first order around the face centre. Three points not in line fix an
    // affine 2D map, so checking these three checks all six coefficients.
    const KELMathPoint points[3] = {p0, p0 + du, p0 + dv};
    const KELMathPoint2D expected[3] = {{uc, vc}, {uc + 1.0, vc}, {uc, vc + 1.0}};
    for (int k = 0; k < 3; ++k) {
      // Dropping the third coordinate of q projects the point onto the texture plane. If the
      // tangent plane were seen edge on from there, the three images would fall on one line and no
      // affine map could send them to the expected points.
      const KELMathPoint q = w * points[k];
      const KELMathPoint2D image = map * KELMathPoint2D(q.GetX(), q.GetY());
      EXPECT_NEAR(image.GetX(), expected[k].GetX(), 1e-9) << k;
      EXPECT_NEAR(image.GetY(), expected[k].GetY(), 1e-9) << k;
    }

    // A new axis puts the map out of date; the next read fits it again.
    double axis[KELMathTransformationCoefCount] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0};
    // This axis composes with the one Place set and does not replace it, so the rotation stays and
    // the position changes.
    texture->SetTextureAxis(axis);
    EXPECT_FALSE(texture->IsTransfoUVUpToDate());
    KELMathTransformation2D refit;
    ASSERT_EQ(texture->GetTransfoUV(refit), S_OK);
    double before[6], after[6];
    map.GetCoef(before);
    refit.GetCoef(after);
    // Coefficients 4 and 5 are the map's translation, the part that a shifted axis changes.
    EXPECT_NE(before[4], after[4]);
  }
}

TEST_F(TransfoUVTest, SwitchedOffNothingIsManaged) {
  KELZEBBody* body = _Model.AddFaceBody(F()->CreateSphere(KELWorld, 3.0, 0.0, KELTurn, -1.0, 1.0));
  KELZEBTexture* texture = Texture(FaceOf(body));
  // 9 is neither 0 nor 1, so both answers below must really have been written.
  unsigned char contains = 9;
  {
    // The guard covers this block; the answer of 1 after it shows that the fixture's setting is
    // back once the guard is destroyed.
    KELZEBTransfoUVActivationGuard off(false);
    EXPECT_FALSE(KELZEBTransfoUV::IsActivated());
    KELMathTransformation2D map;
    EXPECT_EQ(texture->GetTransfoUV(map), E_FAIL);
    EXPECT_FALSE(texture->IsManagedByTransfoUV());
    EXPECT_EQ(KELZEBTransfoUV::IsBodyContainsUVMappingTexture(body, contains), S_OK);
    EXPECT_EQ(contains, 0);
  }
  texture->SetScale(2.0);
  double axis[KELMathTransformationCoefCount] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  texture->SetTextureAxis(axis);
  EXPECT_EQ(KELZEBTransfoUV::IsBodyContainsUVMappingTexture(body, contains), S_OK);
  EXPECT_EQ(contains, 1);
  EXPECT_EQ(KELZEBTransfoUV::IsBodyContainsUVMappingTexture(nullptr, contains), E_FAIL);
  EXPECT_EQ(KELZEBTransfoUV().UpdateTransfoUV(nullptr, nullptr, nullptr), E_FAIL);
}

// A placement that cannot be inverted gives no fit: the texture is put
// back to the identity where it can be and the axis gives the map.
TEST_F(TransfoUVTest, AFailedFitFallsBackToThePlanarPartOfTheAxis) {
  KELZEBGeometry* atom = FaceOf(_Model.AddFaceBody(F()->CreateSphere(KELWorld, 3.0, 0.0, KELTurn, -1.0, 1.0)));
  KELZEBTexture* texture = Texture(atom);
  // A move other than the identity, so that its reset can be seen below.
  texture->UpdateTransfo(Translation(1, 2, 3));
  // The third direction is all zeros, which makes the determinant 0 and an inverse impossible. The
  // texture is new, so its axis becomes exactly these values.
  double flat[KELMathTransformationCoefCount] = {1, 2, 0, 3, 4, 0, 0, 0, 0, 5, 6, 0};
  texture->SetTextureAxis(flat);
  KELMathTransformation2D map;
  {
    KELPYLOutputCapture trace;
    // The fallback still counts as success: the caller gets S_OK and a map, and the failed fit
    // shows in the trace and in IsTransfoUVFallback.
    ASSERT_EQ(texture->GetTransfoUV(map), S_OK);
    EXPECT_NE(trace.Text().find("<** !! Diagnostic FAILED  KELZEBTransfoUV::UpdateTransfoUV  \n"), std::string::npos);
  }
  EXPECT_TRUE(texture->IsTransfoUVFallback());
  EXPECT_TRUE(texture->GetAbsTransfo().IsIdentity());
  double c[6];
  map.GetCoef(c);
  // These are the axis values at positions 0, 1, 3, 4, 9 and 10, without the third direction and
  // the third coordinates.
  const double expected[6] = {1, 2, 3, 4, 5, 6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(c[i], expected[i]) << i;
}

TEST_F(TransfoUVTest, MovingABodyComposesIntoEveryTextureButTheIdentityChangesNothing) {
  KELZEBBody* box = _Model.AddUnitBox();
  KELZEBTexture* own = Texture(box);
  KELZEBTexture* faces[] = {Texture(FaceOf(box, 1)), Texture(FaceOf(box, 4))};
  KELMathTransformation2D map;
  // Settles the state of each face texture first. The result is ignored, since a plane gives no
  // map but is still marked up to date; without this read the flags below could not show that the
  // identity left them alone.
  for (KELZEBTexture* t : faces) t->GetTransfoUV(map);
  KELMathTransformation identity;
  box->UpdateTexturePosition(identity);
  for (KELZEBTexture* t : faces) EXPECT_TRUE(t->IsTransfoUVUpToDate());

  KELMathTransformation move = Translation(4, 5, 6);
  own->UpdateTransfo(Translation(0, 0, 1));
  box->UpdateTexturePosition(move);
  // The body's move goes on the left, after the texture's own: (0, 0, 1) and then (4, 5, 6) give
  // (4, 5, 7). The face textures had no move before, so theirs is (4, 5, 6) alone.
  ExpectSame(own->GetAbsTransfo(), move * Translation(0, 0, 1));
  for (KELZEBTexture* t : faces) {
    ExpectSame(t->GetAbsTransfo(), move);
    EXPECT_FALSE(t->IsTransfoUVUpToDate());
  }
}

// The transformation operator moves a body's textures with it, those of its
// faces too (their atoms now stand on the moved cells).
TEST_F(TransfoUVTest, TheTransformationOperatorCarriesTheTextures) {
  KELZEBBody* box = _Model.AddUnitBox();
  Texture(box);
  Texture(FaceOf(box, 2));
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  std::unique_ptr<KELZEBGeoTransfo> transfo(KELZEBGeoTransfo::Create(_Model.Container(), &topData));
  KELListPtrKELZEBBody bodies;
  bodies.Append(box);
  transfo->SetBodies(bodies);
  KELMathTransformation move = Translation(4, 5, 6);
  transfo->SetTransformation(move);
  ASSERT_EQ(transfo->RunSafe(), S_OK);
  // Texture makes a missing texture, so one lost in the run would come back new, without a move,
  // and fail the comparison.
  ExpectSame(Texture(box)->GetAbsTransfo(), move);
  ExpectSame(Texture(FaceOf(box, 2))->GetAbsTransfo(), move);
  // The operator was created with topData, so it is deleted while the configuration given to
  // topData is still held here.
  transfo.reset();
  configuration->Release();
}

// Carried between faces a texture is re-placed in a frame of its new face:
// origin at the face centre, third direction along the face normal.
TEST_F(TransfoUVTest, ATextureCarriedToAnotherFaceFollowsIt) {
  KELZEBBody* box = _Model.AddUnitBox();
  struct Face {
    KELZEBGeometry* Atom;
    KELMathPoint Centre;
    KELMathVector Normal;
  };
  std::vector<Face> faces;
  // FaceOf returns null past the last face, which ends the loop.
  for (int i = 1; FaceOf(box, i); ++i) {
    Face f{FaceOf(box, i), {}, {}};
    ASSERT_TRUE(KELZEBGeoCellTools::GetFaceCenterAndNormal(f.Atom, f.Centre, f.Normal, true));
    faces.push_back(f);
  }
  ASSERT_EQ(faces.size(), 6u);
  Texture(faces[0].Atom)->UpdateTransfo(Translation(7, 7, 7));
  for (size_t i = 1; i < faces.size(); ++i) {
    SCOPED_TRACE(i);
    faces[i].Atom->CopyData(faces[0].Atom, nullptr, 1);
    auto* carried = static_cast<KELZEBTexture*>(faces[i].Atom->GetAttribute(ZEBTextureAttributeType));
    ASSERT_NE(carried, nullptr);
    double c[KELMathTransformationCoefCount];
    carried->GetAbsTransfo().GetCoef(c);
    // Of the five other faces of a box, one is parallel to the first and four stand across it, so
    // one case ends here and four go on to the frame checks.
    if (faces[i].Normal.IsParallel(faces[0].Normal)) {
      // The opposite face: the texture keeps its placement.
      ExpectSame(carried->GetAbsTransfo(), Translation(7, 7, 7));
      continue;
    }
    const KELMathVector third(c[6], c[7], c[8]);
    // For a unit vector the product equals the normal's length when both point the same way; the
    // opposite direction would give its negative.
    EXPECT_NEAR(third * faces[i].Normal, faces[i].Normal.GetNorm(), 1e-12);
    EXPECT_NEAR(c[9], faces[i].Centre.GetX(), 1e-12);
    EXPECT_NEAR(c[10], faces[i].Centre.GetY(), 1e-12);
    EXPECT_NEAR(c[11], faces[i].Centre.GetZ(), 1e-12);
  }

  // A copy that gives a texture transformation applies it, always.
  std::unique_ptr<KELZEBCopy> copy(KELZEBCopy::Create(nullptr));
  copy->SetTextureTransformation(Translation(0, 1, 0));
  // Face 5 already carries a texture from the loop, and this copy has to change its placement. The
  // result is (7, 8, 7) whichever way the face looks, so no frame of the new face is involved.
  faces[5].Atom->CopyData(faces[0].Atom, copy.get(), 1);
  ExpectSame(static_cast<KELZEBTexture*>(faces[5].Atom->GetAttribute(ZEBTextureAttributeType))->GetAbsTransfo(),
             Translation(0, 1, 0) * Translation(7, 7, 7));
}

// A body update that turns a textured plane face into a sphere face fits
// the texture's UV map on the new face.
TEST_F(TransfoUVTest, AnUpdateToAFaceOfAnotherKindFitsTheMap) {
  KELZEBBody* box = _Model.AddUnitBox();
  KELZEBGeometry* atom = FaceOf(box, 1);
  KELZEBTexture* texture = Texture(atom);
  Place(texture);
  KELMathTransformation2D map;
  // A plane has no map, but this failed read leaves the texture marked up to date. The successful
  // read at the end therefore shows that the update did not let that earlier answer stand.
  EXPECT_EQ(texture->GetTransfoUV(map), E_FAIL);
  ASSERT_TRUE(texture->IsTransfoUVUpToDate());

  KELBody* old = box->GetPYLBody();
  KELBody* next = F()->CreateBody();
  std::vector<KELCell*> cells;
  old->GetAllCells(-1, cells);
  KELCell* replaced = atom->GetPYLCell();
  // Cells go in by rising dimension, 0 to 2, so the boundary of a cell is in the body before the
  // cell itself. Cells of dimension 3 stay behind, as does the face being replaced.
  for (int dimension = 0; dimension < 3; ++dimension)
    for (KELCell* cell : cells)
      if (cell != replaced && cell->GetDimension() == dimension) next->AddCell(cell);
  KELFace* sphere = next->CreateFace();
  sphere->SetSurface(F()->CreateSphere(KELWorld, 3.0, 0.0, KELTurn, -1.0, 1.0), 1);
  KELPYLJournalList journal(nullptr);
  std::vector<KELIPYLObject*> in{replaced}, out{sphere};
  // The journal names the sphere as what the old face became, the link between the two bodies for
  // a face that is not carried over.
  journal.Report(23, in, out, nullptr);
  box->Update(next, &journal, nullptr);

  // The same atom must now stand on the sphere, so the texture pointer taken before the update is
  // still the one to ask.
  ASSERT_EQ(atom->GetPYLFace(), sphere);
  EXPECT_TRUE(texture->IsManagedByTransfoUV());
  EXPECT_EQ(texture->GetTransfoUV(map), S_OK);
}
