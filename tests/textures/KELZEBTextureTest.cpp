// Textures and texture references: the placement algebra, get-or-create
// sharing, symmetric equality, skew data and copies.
#include <gtest/gtest.h>

#include <array>

#include "KELMathTransformation.h"
#include "KELPYLnull.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeometry.h"
#include "KELZEBImage.h"
#include "KELZEBTexture.h"
#include "KELZEBTextureRef.h"
#include "KELZEBTextureSkewData.h"
#include "KELZEBVisuData.h"
#include "TextureFixtures.h"

using namespace KELTextureTest;

namespace {
using KELAxis = std::array<double, KELMathTransformationCoefCount>;

// A rotation about z by a quarter turn with a translation: not its own square.
const KELAxis KELQuarterTurn = {0, -1, 0, 1, 0, 0, 0, 0, 1, 2, 3, 4};

KELAxis AxisOf(const KELZEBTexture* iTexture, unsigned char iRaw) {
  KELAxis axis{};
  EXPECT_EQ(iTexture->GetTextureAxis(axis.data(), iRaw), S_OK);
  return axis;
}

KELAxis Coefs(const KELMathTransformation& iT) {
  KELAxis axis{};
  iT.GetCoef(axis.data());
  return axis;
}

void ExpectNear(const KELAxis& iA, const KELAxis& iB) {
  for (int i = 0; i < KELMathTransformationCoefCount; ++i) EXPECT_NEAR(iA[i], iB[i], 1e-12) << i;
}

class TextureTest : public ::testing::Test {
 protected:
  KELZEBGeoContainer* C() const { return _Model.Container(); }
  Model _Model;
};
}  // namespace

TEST_F(TextureTest, AxisComposesAndTheComputedFormConjugatesTheSkew) {
  KELZEBBody* box = _Model.AddUnitBox();
  KELZEBTexture* texture = Texture(box);
  const KELAxis identity = Coefs(KELMathTransformation());
  EXPECT_EQ(AxisOf(texture, 1), identity);
  EXPECT_EQ(AxisOf(texture, 0), identity);

  KELAxis given = KELQuarterTurn;
  texture->SetTextureAxis(given.data());
  EXPECT_EQ(AxisOf(texture, 1), KELQuarterTurn);
  texture->SetTextureAxis(given.data());
  const KELMathTransformation a(KELQuarterTurn.data());
  ExpectNear(AxisOf(texture, 1), Coefs(a * a));

  // With skew: R = C S C^-1, C the scale cell diag(s, s/r) + (s/2, s/(2r)).
  texture->SetScale(2.0);
  texture->SetRatio(4.0);
  const KELMathTransformation2D shift(KELMathVector2D(0.25, 0.5));
  texture->RightMultiply(shift);
  // C S C^-1 of a translation is the translation scaled by C's matrix.
  const double lifted[KELMathTransformationCoefCount] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.25 * 2.0, 0.5 * 0.5, 0};
  ExpectNear(AxisOf(texture, 0), Coefs(a * a * KELMathTransformation(lifted)));
  // Scale 0 gives the computed form even when raw is asked.
  texture->SetScale(0.0);
  ExpectNear(AxisOf(texture, 1), Coefs(a * a));
}

TEST_F(TextureTest, GetOrCreateSharesOneReferencePerValue) {
  KELZEBTextureRef* wood = KELZEBTextureRef::GetOrCreateZEBTextureRef(C(), "wood.png");
  ASSERT_NE(wood, nullptr);
  EXPECT_EQ(KELZEBTextureRef::GetOrCreateZEBTextureRef(C(), "wood.png"), wood);
  EXPECT_NE(KELZEBTextureRef::GetOrCreateZEBTextureRef(C(), "stone.png"), wood);
  KELUnicodeString path;
  EXPECT_EQ(wood->GetTexturePath(path), S_OK);
  EXPECT_EQ(path, KELUnicodeString("wood.png"));
  // Two images and two references; the reference holds a user on its image.
  EXPECT_EQ(C()->GetMyAttrRefList().size(), 4u);
  EXPECT_EQ(wood->GetImage()->GetNbUsers(), 1);

  // Two attributes on one reference: two users.
  KELZEBBody* box = _Model.AddUnitBox();
  Texture(box, "wood.png");
  Texture(FaceOf(box, 3), "wood.png");
  EXPECT_EQ(wood->GetNbUsers(), 2);
  box->RemoveAttribute(ZEBTextureAttributeType);
  EXPECT_EQ(wood->GetNbUsers(), 1);

  KELPYLnullCounter asserts;
  EXPECT_EQ(KELZEBTextureRef::GetOrCreateZEBTextureRef(nullptr, "wood.png"), nullptr);
  EXPECT_EQ(asserts.Count(), 1);
}

// Settings on one side only must not merge the two references either way.
TEST_F(TextureTest, EqualityIsSymmetricOverVisualisationData) {
  KELZEBImage* image = KELZEBImage::GetOrCreateZEBImage(C(), "a.png", "a.png");
  KELZEBImage* bump = KELZEBImage::GetOrCreateZEBImage(C(), "b.png", "b.png");
  KELZEBVisuData shiny, matte;
  shiny.SetValue(6, 0.5f);
  KELZEBTextureRef* plain = KELZEBTextureRef::GetOrCreateZEBTextureRef(C(), image, nullptr, nullptr);
  KELZEBTextureRef* withShiny = KELZEBTextureRef::GetOrCreateZEBTextureRef(C(), image, &shiny, nullptr);
  KELZEBTextureRef* withMatte = KELZEBTextureRef::GetOrCreateZEBTextureRef(C(), image, &matte, nullptr);
  KELZEBTextureRef* bumped = KELZEBTextureRef::GetOrCreateZEBTextureRef(C(), image, &shiny, bump);
  const KELZEBTextureRef* all[] = {plain, withShiny, withMatte, bumped};
  for (const KELZEBTextureRef* a : all)
    for (const KELZEBTextureRef* b : all) {
      EXPECT_EQ(a->IsEqualTo(b), a == b);
      EXPECT_EQ(a->IsEqualTo(b), b->IsEqualTo(a));
    }
  EXPECT_EQ(KELZEBTextureRef::GetOrCreateZEBTextureRef(C(), image, &shiny, nullptr), withShiny);
  // The reference keeps a copy of the settings.
  shiny.SetValue(6, 1.0f);
  EXPECT_EQ(withShiny->GetVisuData()->GetValue(6), 0.5f);
  EXPECT_EQ(withShiny->SetVisuData(nullptr), E_FAIL);
}

TEST_F(TextureTest, SkewSettersMakeSkewDataAndTheSkewedImageIsGivenBack) {
  KELZEBBody* box = _Model.AddUnitBox();
  KELZEBTexture* texture = Texture(FaceOf(box));
  double ratio = 0.0;
  texture->GetRatio(ratio);
  EXPECT_EQ(ratio, 1.0);
  EXPECT_EQ(texture->GetSkewData(), nullptr);

  KELZEBImage* skewed = KELZEBImage::GetOrCreateZEBImage(C(), "skewed.png", "skewed.png");
  const size_t references = C()->GetMyAttrRefList().size();
  EXPECT_EQ(texture->SetSkewedImage(nullptr, 0), E_FAIL);
  ASSERT_EQ(texture->SetSkewedImage(skewed, 0), S_OK);
  ASSERT_NE(texture->GetSkewData(), nullptr);
  EXPECT_TRUE(skewed->IsToBeStreamed());
  EXPECT_EQ(texture->SetSkewedImage(skewed, 0), S_OK);
  KELZEBImage* other = KELZEBImage::GetOrCreateZEBImage(C(), "other.png", "other.png");
  EXPECT_EQ(texture->SetSkewedImage(other, 0), E_FAIL);
  EXPECT_EQ(texture->GetSkewedImage(), skewed);
  EXPECT_EQ(skewed->GetNbUsers(), 1);

  // Replacing gives the last user back: the image leaves the container.
  ASSERT_EQ(texture->SetSkewedImage(other, 1), S_OK);
  EXPECT_EQ(C()->GetMyAttrRefList().size(), references);
  EXPECT_EQ(texture->GetSkewedImage(), other);

  const KELMathPoint2D quad[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_EQ(texture->SetSourceSkewPoints(quad), S_OK);
  KELMathPoint2D read[4];
  texture->GetSourceSkewPoints(read);
  EXPECT_EQ(read[2].GetX(), 1.0);
  EXPECT_EQ(read[2].GetY(), 1.0);
  texture->GetDestinationSkewPoints(read);
  EXPECT_EQ(read[2].GetX(), 0.0);
}

TEST_F(TextureTest, ACopyTakesThePlacementTheSkewAndTheUpToDateUVState) {
  KELZEBBody* box = _Model.AddUnitBox();
  KELZEBTexture* source = Texture(box);
  KELAxis axis = KELQuarterTurn;
  source->SetTextureAxis(axis.data());
  source->SetScale(3.0);
  source->SetRepeat(0, 1);
  source->SetOrientation(0.5);
  source->UpdateTransfo(KELMathTransformation(KELMathVector(1, 2, 3)));
  source->SetRatio(2.0);
  KELZEBImage* skewed = KELZEBImage::GetOrCreateZEBImage(C(), "skewed.png", "skewed.png");
  source->SetSkewedImage(skewed, 0);
  const int users = skewed->GetNbUsers();

  KELZEBBody* target = _Model.AddUnitBox();
  auto* copy = static_cast<KELZEBTexture*>(source->CopyZEBAttribute(target));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(target->GetAttribute(ZEBTextureAttributeType), copy);
  EXPECT_EQ(copy->GetTextureRef(), source->GetTextureRef());
  EXPECT_EQ(AxisOf(copy, 1), AxisOf(source, 1));
  double scale = 0, orientation = 0, ratio = 0;
  unsigned char u = 9, v = 9;
  copy->GetScale(scale);
  copy->GetOrientation(orientation);
  copy->GetRepeat(u, v);
  copy->GetRatio(ratio);
  EXPECT_EQ(scale, 3.0);
  EXPECT_EQ(orientation, 0.5);
  EXPECT_EQ(u, 0);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(ratio, 2.0);
  EXPECT_EQ(Coefs(copy->GetAbsTransfo()), Coefs(source->GetAbsTransfo()));
  EXPECT_EQ(copy->GetSkewedImage(), skewed);
  // One user for the clone and one for the undoable target's container.
  EXPECT_EQ(skewed->GetNbUsers(), users + 2);
  // Not up to date on the source: the copy is not either.
  EXPECT_FALSE(copy->IsTransfoUVUpToDate());

  KELPYLnullCounter asserts;
  EXPECT_EQ(source->CopyZEBAttribute(nullptr), nullptr);
  EXPECT_EQ(asserts.Count(), 1);
}
