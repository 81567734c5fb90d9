// The host's texture interface on model objects: found through the
// interface dictionary, set, copied with its object, streamed.
#include <gtest/gtest.h>

#include <memory>

#include "KELIZEBTexture.h"
#include "KELMathTransformation.h"
#include "KELPYLnull.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeometry.h"
#include "KELZEBTexture.h"
#include "KELZEBTextureRef.h"
#include "TextureFixtures.h"

using namespace KELTextureTest;

namespace {
// The interface of an object, the caller's reference.
KELIZEBTexture* TextureInterface(KELZEBObject* iObject) {
  // A fatal gtest assertion cannot be used in a function that returns a value, so a failed query
  // is only recorded here and the pointer goes back as it stands; the first test checks it for
  // null before using it.
  void* found = nullptr;
  EXPECT_EQ(iObject->QueryInterface(IID_KELIZEBTexture, &found), S_OK);
  return static_cast<KELIZEBTexture*>(found);
}

// Gives back the reference that QueryInterface handed out. unique_ptr does not call its deleter on
// null, so a failed query needs no check here.
struct Released {
  void operator()(KELIZEBTexture* iTexture) const { iTexture->Release(); }
};
using KELTextureHandle = std::unique_ptr<KELIZEBTexture, Released>;

class IZEBTextureTest : public ::testing::Test {
 protected:
  Model _Model;
};
}  // namespace

TEST_F(IZEBTextureTest, WithoutTextureGettersAnswerTheirDefaults) {
  KELZEBBody* box = _Model.AddUnitBox();
  KELTextureHandle texture(TextureInterface(box));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetImpl(), box);
  // The starting values differ from the expected defaults (9 against 0, 0.0 against 1.0), so a
  // getter that returns without writing its output is caught.
  unsigned char has = 9, u = 0, v = 0;
  double scale = 0.0, orientation = 9.0;
  double axis[KELMathTransformationCoefCount] = {};
  KELUnicodeString path;
  KELMathTransformation2D map;
  EXPECT_EQ(texture->HasTexture(has), S_OK);
  EXPECT_EQ(has, 0);
  // Hosts rely on S_OK with the defaults here.
  EXPECT_EQ(texture->GetScale(scale), S_OK);
  EXPECT_EQ(scale, 1.0);
  EXPECT_EQ(texture->GetRepeat(u, v), S_OK);
  // Both repeat flags on: 1 + 1.
  EXPECT_EQ(u + v, 2);
  EXPECT_EQ(texture->GetOrientation(orientation), E_FAIL);
  // The getter reports E_FAIL and still writes its default, so both the result and the value are
  // checked.
  EXPECT_EQ(orientation, 0.0);
  EXPECT_EQ(texture->GetTextureAxis(axis), E_FAIL);
  // The first nine coefficients hold the matrix; its diagonal at 0, 4 and 8 adds up to 3 for the
  // identity.
  EXPECT_EQ(axis[0] + axis[4] + axis[8], 3.0);
  EXPECT_EQ(texture->GetTexturePath(path), E_FAIL);
  EXPECT_EQ(texture->GetTransfoUV(map), E_FAIL);
  EXPECT_TRUE(texture->GetAbsTransfo().IsIdentity());
  EXPECT_EQ(texture->UpdateTransfo(KELMathTransformation(KELMathVector(1, 0, 0))), S_OK);
  EXPECT_EQ(texture->SetTextureRef(KELZEBTextureRef::GetOrCreateZEBTextureRef(_Model.Container(), "a.png")), E_FAIL);
  // Making a reference attaches nothing.
  KELZEBTextureRef* out = reinterpret_cast<KELZEBTextureRef*>(&has);
  // The pointer starts out non-null, aimed at an unrelated byte, so the null found afterwards must
  // have been written by the call. It must not be dereferenced.
  EXPECT_EQ(texture->CreateTextureRef("b.png", &out), S_OK);
  EXPECT_EQ(out, nullptr);
  // None of the calls above, UpdateTransfo with its S_OK included, may have created a texture on
  // the body as a side effect.
  EXPECT_EQ(box->GetAttribute(ZEBTextureAttributeType), nullptr);
}

TEST_F(IZEBTextureTest, ATextureSetThroughTheInterfaceIsCopiedAndStreamed) {
  KELZEBBody* box = _Model.AddUnitBox();
  KELZEBGeometry* face = FaceOf(box, 2);
  // Taken before the interface is asked for; the inner block ends the handle's life, so the count
  // can be compared after it.
  const ULONG references = face->GetRefCount();
  {
    KELTextureHandle texture(TextureInterface(face));
    EXPECT_EQ(texture->SetTexturePath("marble.png"), S_OK);
    EXPECT_EQ(texture->SetScale(4.0), S_OK);
    EXPECT_EQ(texture->SetRepeat(0, 1), S_OK);
    EXPECT_EQ(texture->SetOrientation(0.5), S_OK);
    // Identity matrix followed by the translation (2, 0, 0), which expectMarble finds again as
    // axis[9].
    double axis[KELMathTransformationCoefCount] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 0, 0};
    EXPECT_EQ(texture->SetTextureAxis(axis), S_OK);
    EXPECT_EQ(texture->UpdateTransfo(KELMathTransformation(KELMathVector(0, 0, 1))), S_OK);
  }
  // The interface lets the object go with itself.
  EXPECT_EQ(face->GetRefCount(), references);

  // Run on the face itself, on its copy and on the face read from the stream, so all three must
  // show the same values.
  const auto expectMarble = [](KELZEBObject* iObject) {
    KELTextureHandle texture(TextureInterface(iObject));
    unsigned char has = 0, u = 9, v = 9;
    double scale = 0, orientation = 0;
    double axis[KELMathTransformationCoefCount];
    KELUnicodeString path;
    EXPECT_EQ(texture->HasTexture(has), S_OK);
    EXPECT_EQ(has, 1);
    EXPECT_EQ(texture->GetTexturePath(path), S_OK);
    EXPECT_EQ(path, KELUnicodeString("marble.png"));
    texture->GetScale(scale);
    texture->GetRepeat(u, v);
    EXPECT_EQ(texture->GetOrientation(orientation), S_OK);
    EXPECT_EQ(texture->GetTextureAxis(axis), S_OK);
    EXPECT_EQ(scale, 4.0);
    EXPECT_EQ(u, 0);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(orientation, 0.5);
    EXPECT_EQ(axis[9], 2.0);
    double abs[KELMathTransformationCoefCount];
    texture->GetAbsTransfo().GetCoef(abs);
    // The last coefficient is the z of the translation (0, 0, 1) given to UpdateTransfo.
    EXPECT_EQ(abs[11], 1.0);
  };
  expectMarble(face);

  // A copy of the face onto a face whose normal is parallel to its own
  // (the opposite one) keeps the placement.
  KELZEBGeometry* opposite = nullptr;
  // Faces are numbered from 1 and the null after the last one ends the loop. On a box a single
  // other face passes the test.
  for (int i = 1; FaceOf(box, i); ++i) {
    KELMathPoint c1, c2;
    KELMathVector n1, n2;
    KELZEBGeoCellTools::GetFaceCenterAndNormal(face, c1, n1, true);
    KELZEBGeoCellTools::GetFaceCenterAndNormal(FaceOf(box, i), c2, n2, true);
    if (FaceOf(box, i) != face && n1.IsParallel(n2)) opposite = FaceOf(box, i);
  }
  ASSERT_NE(opposite, nullptr);
  opposite->CopyData(face, nullptr, 1);
  expectMarble(opposite);

  KELZEBGeoContainer* target = NewTarget();
  ASSERT_EQ(Read(target, Write(_Model.Container())), S_OK);
  auto* read = static_cast<KELZEBBody*>(target->GetSystem(1));
  expectMarble(FaceOf(read, 2));
  // Equal bytes also cover what expectMarble does not look at, such as the copy on the opposite
  // face.
  EXPECT_EQ(Write(target), Write(_Model.Container()));
  target->Release();
}
