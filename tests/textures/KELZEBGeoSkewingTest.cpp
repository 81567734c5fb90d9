// Texture skewing: the homography between two quadrilaterals, the repeat
// cells, composition in the texture, and images resampled through it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KELMath3x3Matrix.h"
#include "KELMathBox2D.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoSkewing.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstancePath.h"
#include "KELZEBTexture.h"
#include "TextureFixtures.h"

using namespace KELTextureTest;

namespace {
const KELMathPoint2D KELUnitSquare[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const KELMathBox2D KELUnitBox(0, 0, 1, 1);
// A face box whose expansion by the default ratio is the unit box, so that
// the texture plane and the repeat cell coincide.
constexpr double KELExpanded = 1.4;
const KELMathBox2D KELInnerBox(0.2 / KELExpanded, 0.2 / KELExpanded, 1.2 / KELExpanded, 1.2 / KELExpanded);
// A projective map with a real perspective part.
const KELMath3x3Matrix KELKnown(1.0, 0.2, 0.05, 0.1, 0.9, 0.1, 0.3, 0.2, 1.0);

KELMathPoint2D Map(const KELMath3x3Matrix& iM, const KELMathPoint2D& iP) {
  const KELMathVector v = iM * KELMathVector(iP.GetX(), iP.GetY(), 1.0);
  return KELMathPoint2D(v.GetX() / v.GetZ(), v.GetY() / v.GetZ());
}

void ExpectNear(const KELMathPoint2D& iA, const KELMathPoint2D& iB, double iTolerance = 1e-9) {
  EXPECT_NEAR(iA.GetX(), iB.GetX(), iTolerance);
  EXPECT_NEAR(iA.GetY(), iB.GetY(), iTolerance);
}

// Checkerboard of iCells x iCells squares over an iSize x iSize image, one
// byte per pixel.
std::vector<unsigned char> Checkerboard(int iSize, int iCells) {
  std::vector<unsigned char> pixels(static_cast<size_t>(iSize * iSize));
  for (int r = 0; r < iSize; ++r)
    for (int k = 0; k < iSize; ++k) pixels[static_cast<size_t>(r * iSize + k)] = ((k * iCells / iSize + r * iCells / iSize) % 2) ? 255 : 0;
  return pixels;
}

class GeoSkewingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Skewing = KELZEBGeoSkewing::Create(_Model.Container());
    ASSERT_NE(_Skewing, nullptr);
  }
  void TearDown() override { delete _Skewing; }
  // Unit repeat cells and a face box that maps onto them unchanged.
  void Unit() {
    _Skewing->SetBoundingBox(KELUnitBox, KELUnitBox);
    _Skewing->SetFaceBoundingBox(KELInnerBox);
  }

  Model _Model;
  KELZEBGeoSkewing* _Skewing = nullptr;
};
}  // namespace

TEST_F(GeoSkewingTest, TheHomographyCarriesTheSourceQuadrilateralOntoTheTarget) {
  Unit();
  KELMathPoint2D target[4];
  for (int i = 0; i < 4; ++i) target[i] = Map(KELKnown, KELUnitSquare[i]);
  _Skewing->SetPoints(KELUnitSquare, target);
  ASSERT_EQ(_Skewing->Run(), S_OK);
  KELMathTransformation2D placement;
  _Skewing->GetTransfo2D(placement);
  EXPECT_TRUE(placement.IsIdentity());
  // Equal to the known map up to a common factor.
  const KELMath3x3Matrix& h = _Skewing->GetHomography();
  const double factor = h.GetCoef(2, 2) / KELKnown.GetCoef(2, 2);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(h.GetCoef(i, j), factor * KELKnown.GetCoef(i, j), 1e-9) << i << j;
  // Points inside the repeat cell whose images stay inside it.
  for (int i = 0; i < 4; ++i) {
    const KELMathPoint2D inside(0.25 + 0.5 * KELUnitSquare[i].GetX(), 0.25 + 0.5 * KELUnitSquare[i].GetY());
    KELMathPoint2D image, back;
    EXPECT_TRUE(_Skewing->ComputeImage(inside, 0, image));
    ExpectNear(image, Map(KELKnown, inside));
    EXPECT_TRUE(_Skewing->ComputeImage(image, 1, back));
    ExpectNear(back, inside);
  }
}

TEST_F(GeoSkewingTest, EqualQuadrilateralsGiveTheIdentityAndCollinearOnesNone) {
  Unit();
  _Skewing->SetPoints(KELUnitSquare, KELUnitSquare);
  ASSERT_EQ(_Skewing->Run(), S_OK);
  const KELMath3x3Matrix& h = _Skewing->GetHomography();
  EXPECT_TRUE((1.0 / h.GetCoef(2, 2) * h).IsIdentity(1e-9));

  // Three points on a line kept on it leave the map undetermined.
  const KELMathPoint2D line[4] = {{0, 0}, {0.5, 0}, {1, 0}, {0, 1}};
  _Skewing->SetPoints(line, line);
  KELPYLOutputCapture trace;
  ASSERT_EQ(_Skewing->Run(), S_OK);
  EXPECT_NE(trace.Text().find("KELZEBGeoSkewing::ComputeHomographicMatrix  ERROR SVD on Matrix8X9 KO\n"),
            std::string::npos);
  EXPECT_TRUE(_Skewing->GetHomography().IsIdentity());
}

TEST_F(GeoSkewingTest, ImagesWrapIntoTheRepeatCellAndAZeroSizeCellDoesNotWrap) {
  Unit();
  const KELMathPoint2D shifted[4] = {{2, 3}, {3, 3}, {3, 4}, {2, 4}};
  _Skewing->SetPoints(KELUnitSquare, shifted);
  ASSERT_EQ(_Skewing->Run(), S_OK);
  KELMathPoint2D image;
  EXPECT_TRUE(_Skewing->ComputeImage(KELMathPoint2D(0.25, 0.5), 0, image));
  ExpectNear(image, KELMathPoint2D(0.25, 0.5));

  // The default cells have no size: the maps are used unwrapped.
  KELZEBGeoSkewing* plain = KELZEBGeoSkewing::Create(_Model.Container());
  plain->SetFaceBoundingBox(KELInnerBox);
  plain->SetPoints(KELUnitSquare, shifted);
  ASSERT_EQ(plain->Run(), S_OK);
  KELMathTransformation2D placement;
  plain->GetTransfo2D(placement);
  EXPECT_TRUE(plain->ComputeImage(KELMathPoint2D(0.25, 0.5), 0, image));
  EXPECT_TRUE(std::isfinite(image.GetX()) && std::isfinite(image.GetY()));
  delete plain;
}

TEST_F(GeoSkewingTest, TheDefaultFaceBoxExpandsToPlusMinusOnePointFour) {
  _Skewing->SetBoundingBox(KELUnitBox, KELUnitBox);
  _Skewing->SetPoints(KELUnitSquare, KELUnitSquare);
  ASSERT_EQ(_Skewing->Run(), S_OK);
  KELMathTransformation2D placement;
  _Skewing->GetTransfo2D(placement);
  ExpectNear(placement * KELMathPoint2D(0, 0), KELMathPoint2D(-KELExpanded, -KELExpanded));
  ExpectNear(placement * KELMathPoint2D(1, 1), KELMathPoint2D(KELExpanded, KELExpanded));
}

TEST_F(GeoSkewingTest, ATextureSkewedTwiceStartsFromThePointsOfTheFirstSkew) {
  KELZEBTexture* texture = Texture(FaceOf(_Model.AddUnitBox()));
  Unit();
  KELMathPoint2D target[4];
  for (int i = 0; i < 4; ++i) target[i] = Map(KELKnown, KELUnitSquare[i]);
  _Skewing->SetZEBTexture(texture);
  _Skewing->SetPoints(KELUnitSquare, target);
  ASSERT_EQ(_Skewing->Run(), S_OK);
  KELMath3x3Matrix stored;
  texture->GetSkewHomoGraphicTransfoData(stored);
  const KELMath3x3Matrix first = _Skewing->GetInverseHomography();
  for (int r = 0; r < 3; ++r) EXPECT_LT((stored.GetRow(r) - first.GetRow(r)).GetNorm(), 1e-12);

  KELZEBGeoSkewing* again = KELZEBGeoSkewing::Create(_Model.Container());
  again->SetBoundingBox(KELUnitBox, KELUnitBox);
  again->SetFaceBoundingBox(KELInnerBox);
  again->SetZEBTexture(texture);
  again->SetPoints(KELUnitSquare, target);
  ASSERT_EQ(again->Run(), S_OK);
  for (int i = 0; i < 4; ++i) ExpectNear(Map(again->GetHomography(), Map(first, KELUnitSquare[i])), target[i], 1e-7);
  delete again;
}

// Each target pixel reads the source where the inverse map sends its place
// in the unit square, whatever the two image sizes.
TEST_F(GeoSkewingTest, ACheckerboardResampledMatchesTheClosedForm) {
  constexpr int KELSource = 64, KELCells = 8;
  const std::vector<unsigned char> source = Checkerboard(KELSource, KELCells);
  Unit();
  KELMathPoint2D target[4];
  for (int i = 0; i < 4; ++i) target[i] = Map(KELKnown, KELUnitSquare[i]);
  _Skewing->SetPoints(KELUnitSquare, target);
  ASSERT_EQ(_Skewing->Run(), S_OK);
  KELMath3x3Matrix inverse;
  ASSERT_EQ(KELKnown.Inverse(inverse), S_OK);

  struct Size {
    int Width, Height;
  };
  for (Size size : {Size{64, 64}, Size{40, 24}}) {
    SCOPED_TRACE(size.Width);
    std::vector<unsigned char> image(static_cast<size_t>(size.Width * size.Height), 128);
    const int stride = 1;
    _Skewing->ComputeWholeImage(KELSource, KELSource, source.data(), stride, size.Width, size.Height,
                                &image.back(), stride);
    int checked = 0;
    for (int r = 0; r < size.Height; ++r)
      for (int k = 0; k < size.Width; ++k) {
        KELMathPoint2D p = Map(inverse, KELMathPoint2D(double(k) / size.Width, double(r) / size.Height));
        const double x = p.GetX() - std::floor(p.GetX()), y = p.GetY() - std::floor(p.GetY());
        // Too near a pixel edge of the source for the closed form to decide.
        const double ex = x * KELSource, ey = y * KELSource;
        if (std::fabs(ex - std::round(ex)) < 1e-6 || std::fabs(ey - std::round(ey)) < 1e-6) continue;
        const int cx = static_cast<int>(ex) * KELCells / KELSource, cy = static_cast<int>(ey) * KELCells / KELSource;
        EXPECT_EQ(image[static_cast<size_t>(r * size.Width + k)], (cx + cy) % 2 ? 255 : 0) << k << "," << r;
        ++checked;
      }
    EXPECT_GT(checked, size.Width * size.Height * 9 / 10);
  }
}

TEST_F(GeoSkewingTest, WithoutGeometricContainerNothingIsMapped) {
  KELPYLnullCounter asserts;
  EXPECT_EQ(KELZEBGeoSkewing::Create(static_cast<KELZEBGeoContainer*>(nullptr)), nullptr);
  EXPECT_EQ(KELZEBGeoSkewing::Create(static_cast<KELZEBInstancePath*>(nullptr)), nullptr);
  EXPECT_EQ(asserts.Count(), 2);
}
