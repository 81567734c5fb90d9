// Texture records in the container stream: a golden file per version the
// records depend on, read and written back byte for byte; what older
// versions cannot carry; damaged bytes. KEL_WRITE_GOLDEN=1 makes the
// golden files again from the model.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "KELMathStreamImpl.h"
#include "KELMathTransformation.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELZEBAtom.h"
#include "KELZEBBody.h"
#include "KELZEBColor.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeometry.h"
#include "KELZEBImage.h"
#include "KELZEBSysStream.h"
#include "KELZEBTexture.h"
#include "KELZEBTextureRef.h"
#include "KELZEBTextureSkewData.h"
#include "KELZEBVersionDefinition.h"
#include "KELZEBVisuData.h"
#include "TextureFixtures.h"

using namespace KELTextureTest;

namespace {
// Versions at which the records change, and the current one.
constexpr int KELGates[] = {2, 3, 5, 6, 8, KELZEBVersionDefinition::LastVersionNumber};
// From this version on, DescribeTexture prints the reference's bump image and settings.
constexpr int KELSettingsVersion = 5;
// Before this version the setting at index 6 is not carried.
constexpr int KELSeventhValueVersion = 6;
constexpr int KELSkewVersion = 8;
// Cuts of the damaged-bytes test.
constexpr size_t KELCutStride = 31;
constexpr size_t KELLastBytes = 64;

// Version 5 gives texture-v5.bin. The current version is among the gates, so raising
// LastVersionNumber calls for a new file under the new number.
std::string Golden(int iVersion) { return DataPath("texture-v" + std::to_string(iVersion) + ".bin"); }

// Only the variable's presence counts: KEL_WRITE_GOLDEN=0 rewrites the files too.
bool Regenerate() { return std::getenv("KEL_WRITE_GOLDEN") != nullptr; }

// A texture and its reference as text, less what a stream of the version
// does not carry.
void DescribeTexture(std::ostringstream& ioText, KELZEBObject* iObject, int iVersion) {
  // An object without a texture adds no line, so a texture lost in reading shows up as a missing
  // line in the comparison.
  auto* texture = static_cast<KELZEBTexture*>(iObject->GetAttribute(ZEBTextureAttributeType));
  if (!texture) return;
  // The first-form test compares textures of two different owners by cutting each text at this
  // colon; nothing before it may contain another one.
  ioText << iObject->GetTypeName() << "#" << iObject->GetTag() << ":";
  double axis[KELMathTransformationCoefCount], abs[KELMathTransformationCoefCount];
  texture->GetTextureAxis(axis, 1);
  texture->GetAbsTransfo().GetCoef(abs);
  for (double c : axis) ioText << " " << c;
  for (double c : abs) ioText << " " << c;
  double scale, orientation, ratio;
  unsigned char u, v;
  texture->GetScale(scale);
  texture->GetOrientation(orientation);
  texture->GetRepeat(u, v);
  texture->GetRatio(ratio);
  // The flags are unsigned char and would be printed as characters without the casts.
  ioText << " s" << scale << " o" << orientation << " r" << int(u) << int(v);
  KELZEBTextureRef* reference = texture->GetTextureRef();
  KELUnicodeString path;
  // Without a reference or an image the path stays empty and the word "image" stands alone.
  if (reference && reference->GetImage()) reference->GetImage()->GetPath(path);
  ioText << " image " << path.ConvertToChar();
  if (reference && iVersion >= KELSettingsVersion) {
    if (reference->GetBumpImage()) {
      reference->GetBumpImage()->GetPath(path);
      ioText << " bump " << path.ConvertToChar();
    }
    // Both the model and the container read back are described with the same version. The model's
    // value at index 6 is 1.75; at version 5 it prints as 0 on both sides, so its loss is not
    // taken for an error.
    if (const KELZEBVisuData* visu = reference->GetVisuData())
      for (int i = 0; i < KELZEBVisuDataCount; ++i)
        ioText << " " << (i == 6 && iVersion < KELSeventhValueVersion ? 0.0f : visu->GetValue(i));
  }
  // The ratio is printed with the skew data only, so for a texture without skew it does not take
  // part in the comparison.
  if (iVersion >= KELSkewVersion && texture->GetSkewData()) {
    ioText << " skew " << ratio;
    if (KELZEBImage* skewed = texture->GetSkewedImage()) {
      skewed->GetPath(path);
      ioText << " " << path.ConvertToChar();
    }
    KELMathPoint2D points[4];
    texture->GetDestinationSkewPoints(points);
    for (const KELMathPoint2D& p : points) ioText << " " << p.GetX() << "," << p.GetY();
  }
  ioText << "\n";
}

// Bodies in the order of their index from 1, each followed by its geometry atoms. Two containers
// give equal texts only if order, type names and tags agree as well as the textures.
std::string Describe(KELZEBGeoContainer* iContainer, int iVersion) {
  std::ostringstream text;
  for (int i = 1; i <= iContainer->GetNbSystems(); ++i) {
    auto* body = static_cast<KELZEBBody*>(iContainer->GetSystem(i));
    DescribeTexture(text, body, iVersion);
    for (KELZEBAtom* a = body->GetNextAtom(nullptr, ZEBGeometryType); a; a = body->GetNextAtom(a, ZEBGeometryType))
      DescribeTexture(text, a, iVersion);
  }
  return text.str();
}

// Builds a new model for each test, with textures on the body and on face 2 only; other tests
// count on the remaining faces being bare. The values are mostly distinct and not defaults, so a
// field dropped or swapped in the stream shows. Changing a streamed value here makes the golden
// files out of date.
class TextureStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KELZEBBody* box = _Model.AddUnitBox();
    KELZEBGeoContainer* c = _Model.Container();
    // The body: an image with a bump image and settings.
    KELZEBImage* image = KELZEBImage::GetOrCreateZEBImage(c, "wood.png", "wood.png");
    KELZEBImage* bump = KELZEBImage::GetOrCreateZEBImage(c, "wood-bump.png", "wood-bump.png");
    KELZEBVisuData visu;
    // Gives 0.25, 0.5, 0.75 and so on: a different value per index, each exact in binary, so the
    // printed texts compare without rounding.
    for (int i = 0; i < KELZEBVisuDataCount; ++i) visu.SetValue(i, 0.25f * static_cast<float>(i + 1));
    KELZEBTextureRef* wood = KELZEBTextureRef::GetOrCreateZEBTextureRef(c, image, &visu, bump);
    // Streams before positions name references by identifier.
    wood->SetID("wood");
    auto* body = static_cast<KELZEBTexture*>(box->GetOrCreateAttribute(ZEBTextureAttributeType));
    body->SetTextureRef(wood);
    // A quarter turn with the translation (0.5, 0.25, 0). The matrix is not symmetric, so rows
    // exchanged with columns would be noticed.
    double axis[KELMathTransformationCoefCount] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 0.5, 0.25, 0};
    body->SetTextureAxis(axis);
    body->SetScale(2.5);
    body->SetRepeat(0, 1);
    body->SetOrientation(0.75);
    body->UpdateTransfo(KELMathTransformation(KELMathVector(1, 2, 3)));
    // A face: a plain image, skewed.
    KELZEBTexture* face = Texture(FaceOf(box, 2), "stone.png");
    face->GetTextureRef()->SetID("stone");
    const KELMathPoint2D quad[4] = {{0, 0}, {1, 0.125}, {1, 1}, {0.25, 1}};
    face->SetDestinationSkewPoints(quad);
    face->SetRatio(1.5);
    face->SetSkewedImage(KELZEBImage::GetOrCreateZEBImage(c, "stone-skewed.png", "stone-skewed.png"), 0);
  }

  Model _Model;
};
}  // namespace

TEST_F(TextureStreamTest, GoldenFilesReadAndWriteBackByteForByte) {
  for (int version : KELGates) {
    SCOPED_TRACE(version);
    // Write and Read take no version argument; the guard sets it for this pass of the loop and
    // must be in place before either is called.
    KELZEBCurrentVersionGuard current(version);
    const std::string path = Golden(version);
    // After a regeneration the file holds what the current code writes, so the checks below then
    // prove the round trip but not agreement with earlier files.
    if (Regenerate()) WriteFile(path, Write(_Model.Container()));
    const std::vector<unsigned char> golden = ReadFile(path);
    ASSERT_FALSE(golden.empty()) << path;
    KELZEBGeoContainer* target = NewTarget();
    ASSERT_EQ(Read(target, golden), S_OK);
    const std::string read = Describe(target, version);
    EXPECT_EQ(read, Describe(_Model.Container(), version));
    // Two textures, and from version 8 the face's skew.
    EXPECT_NE(read.find("ZEBBody#"), std::string::npos);
    // The image name stone-skewed.png contains the word too, but it is printed inside the skew
    // part, so the search stays exact.
    EXPECT_EQ(read.find("skew") != std::string::npos, version >= KELSkewVersion);
    // Catches differences in the records that Describe does not print.
    EXPECT_EQ(Write(target), golden);
    target->Release();
  }
}

TEST_F(TextureStreamTest, ReadTexturesShareTheirReferencesAndHoldTheirImages) {
  const std::vector<unsigned char> bytes = Write(_Model.Container());
  KELZEBGeoContainer* target = NewTarget();
  ASSERT_EQ(Read(target, bytes), S_OK);
  auto* box = static_cast<KELZEBBody*>(target->GetSystem(1));
  auto* face = static_cast<KELZEBTexture*>(FaceOf(box, 2)->GetAttribute(ZEBTextureAttributeType));
  ASSERT_NE(face, nullptr);
  ASSERT_NE(face->GetSkewedImage(), nullptr);
  // The skew data's own user and the container's.
  EXPECT_EQ(face->GetSkewedImage()->GetNbUsers(), 2);
  // The reference must belong to the container being read into, not to the one the bytes came
  // from.
  EXPECT_EQ(face->GetTextureRef()->GetContainer(), target);
  EXPECT_EQ(face->GetTextureRef()->GetNbUsers(), 1);
  // Read textures start with no UV state.
  EXPECT_FALSE(face->IsManagedByTransfoUV());
  target->Release();
}

// The reference's record carries a bump image only with settings: without
// them the bump image is not written.
TEST_F(TextureStreamTest, ABumpImageWithoutSettingsIsNotCarried) {
  KELZEBGeoContainer* c = _Model.Container();
  KELZEBImage* image = KELZEBImage::GetOrCreateZEBImage(c, "plain.png", "plain.png");
  KELZEBImage* bump = KELZEBImage::GetOrCreateZEBImage(c, "plain-bump.png", "plain-bump.png");
  KELZEBTextureRef* reference = KELZEBTextureRef::GetOrCreateZEBTextureRef(c, image, nullptr, bump);
  // Face 4 has no texture in the fixture's model, so this creates one.
  auto* texture = static_cast<KELZEBTexture*>(FaceOf(static_cast<KELZEBBody*>(c->GetSystem(1)), 4)
                                                  ->GetOrCreateAttribute(ZEBTextureAttributeType));
  texture->SetTextureRef(reference);
  KELZEBGeoContainer* target = NewTarget();
  // No version guard is set, so the current version is written, which does carry bump images; the
  // loss checked below comes from the null settings alone.
  ASSERT_EQ(Read(target, Write(c)), S_OK);
  auto* read = static_cast<KELZEBTexture*>(
      FaceOf(static_cast<KELZEBBody*>(target->GetSystem(1)), 4)->GetAttribute(ZEBTextureAttributeType));
  ASSERT_NE(read, nullptr);
  KELUnicodeString path;
  EXPECT_EQ(read->GetTextureRef()->GetTexturePath(path), S_OK);
  EXPECT_EQ(path, KELUnicodeString("plain.png"));
  EXPECT_EQ(read->GetTextureRef()->GetBumpImage(), nullptr);
  target->Release();
}

TEST_F(TextureStreamTest, DamagedBytesFailCleanly) {
  const std::vector<unsigned char> bytes = Write(_Model.Container());
  KELPYLnullCounter asserts;
  // Cuts through the model data, where the texture records are: spread
  // over it, and every one of the last records.
  std::vector<size_t> lengths;
  // For 1000 bytes this gives 500, 531, up to 996; the next loop adds 936 to 999. The full length
  // is left out of both, since the whole stream reads with success. The stream must be longer than
  // KELLastBytes for the subtraction to hold.
  for (size_t length = bytes.size() / 2; length < bytes.size(); length += KELCutStride) lengths.push_back(length);
  for (size_t length = bytes.size() - KELLastBytes; length < bytes.size(); ++length) lengths.push_back(length);
  for (size_t length : lengths) {
    SCOPED_TRACE(length);
    // A new container for each cut, so what one failed read leaves behind cannot affect the next.
    // Releasing it also exercises the teardown of a partly filled container.
    KELZEBGeoContainer* target = NewTarget();
    EXPECT_EQ(Read(target, std::vector<unsigned char>(bytes.begin(), bytes.begin() + length)), E_FAIL);
    target->Release();
  }
}

// Streams before version 2 carry the texture in an older form, with the
// owner's colour and the image path; "NONINIT" names no image.
TEST_F(TextureStreamTest, TheFirstFormKeepsPathAndColourAndReadsNoReferenceForNONINIT) {
  constexpr int KELFirstVersion = 1;
  KELZEBGeoContainer* c = _Model.Container();
  KELZEBBody* box = static_cast<KELZEBBody*>(c->GetSystem(1));
  auto* source = static_cast<KELZEBTexture*>(box->GetAttribute(ZEBTextureAttributeType));
  // The first form takes the colour from the texture's owner, so the body needs one before the
  // record is written.
  static_cast<KELZEBColor*>(box->GetOrCreateAttribute(ZEBColorAttributeType))->SetColor(0.5, 0.25, 1.0, 1.0);
  // Streams a single texture record with no container around it. The version therefore has to be
  // set on the stream by hand, before Stream is called, and the bytes are copied out before the
  // local stream ends.
  const auto write = [](KELZEBTexture* iTexture) {
    KELPYLStream out(nullptr, KELPYLStreamWrite);
    KELZEBSysStream stream(&out);
    stream.SetVersionNumber(KELFirstVersion);
    EXPECT_EQ(iTexture->Stream(&stream), S_OK);
    const KELMathStreamImpl* impl = out.GetImpl();
    return std::vector<unsigned char>(impl->GetData(), impl->GetData() + impl->GetLength());
  };
  const std::string path = DataPath("texture-record-v1.bin");
  if (Regenerate()) WriteFile(path, write(source));
  const std::vector<unsigned char> golden = ReadFile(path);
  ASSERT_FALSE(golden.empty()) << path;

  // Reads a record into the texture of another owner, created if need be, in the same container
  // and with the same version as it was written.
  const auto read = [&](const std::vector<unsigned char>& iBytes, KELZEBObject* iOwner) {
    KELPYLStream in(iBytes.data(), iBytes.size());
    KELZEBSysStream stream(&in);
    stream.SetVersionNumber(KELFirstVersion);
    auto* texture = static_cast<KELZEBTexture*>(iOwner->GetOrCreateAttribute(ZEBTextureAttributeType));
    EXPECT_EQ(texture->Unstream(&stream, c), S_OK);
    return texture;
  };
  // Face 5 starts with neither texture nor colour, so whatever is found on it afterwards came from
  // the record.
  KELZEBGeometry* face = FaceOf(box, 5);
  KELZEBTexture* copy = read(golden, face);
  std::ostringstream a, b;
  DescribeTexture(a, box, KELFirstVersion);
  DescribeTexture(b, face, KELFirstVersion);
  // The texts differ in the owner's type and tag; from the colon on they must be equal. At version
  // 1 both leave out bump image, settings and skew.
  EXPECT_EQ(a.str().substr(a.str().find(':')), b.str().substr(b.str().find(':')));
  double rgba[4];
  static_cast<KELZEBColor*>(face->GetAttribute(ZEBColorAttributeType))->GetColor(rgba[0], rgba[1], rgba[2], rgba[3]);
  // The third component of the body's colour, now on the face.
  EXPECT_EQ(rgba[2], 1.0);
  // Writing takes the colour from the face this time, so equal bytes also confirm the components
  // not checked above.
  EXPECT_EQ(write(copy), golden);

  // The same record without image.
  KELZEBGeometry* bare = FaceOf(box, 6);
  auto* none = static_cast<KELZEBTexture*>(bare->GetOrCreateAttribute(ZEBTextureAttributeType));
  const std::vector<unsigned char> noImage = write(none);
  // Read on face 1, which had no texture before, so the null reference is the result of this
  // record and not of an earlier state.
  EXPECT_EQ(read(noImage, FaceOf(box, 1))->GetTextureRef(), nullptr);
}
