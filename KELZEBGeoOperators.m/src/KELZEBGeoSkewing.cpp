/*
 * Computes the homography that takes a source quadrilateral to a target one and applies it to
 * single points or whole pixel images. Points and boxes are set first; Run then places both
 * quadrilaterals relative to the first box, solves for the matrix and stores it with its inverse,
 * and the Compute methods for images read those results. The tolerances come from the geometry
 * container, and without one Run returns S_OK with nothing computed. When a texture is present,
 * its earlier skew is applied to the inputs and the new one is written back to it.
 */
#include "KELZEBGeoSkewing.h"

#include <cmath>

#include "KELMathMxNMatrix.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELTolerance.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBInstancePath.h"
#include "KELZEBReference.h"
#include "KELZEBTexture.h"

namespace {
// Margin around the face box, relative to its size.
constexpr double KELDefaultExpandRatio = 0.2;
constexpr double KELDefaultFaceLimit = 1.0;
// Unknowns of the homography (its nine coefficients) and its equations.
constexpr int KELHomographyUnknowns = 9;
// Each pair of points gives two equations, so four pairs fill the system.
constexpr int KELHomographyEquations = 8;

// The box's width and height.
void KELSizes(const KELMathBox2D& iBox, double& oDx, double& oDy) {
  oDx = iBox.GetXMax() - iBox.GetXMin();
  oDy = iBox.GetYMax() - iBox.GetYMin();
}
}  // namespace

// Both repeat boxes start with zero size, which makes Wrap leave points alone. The first box needs
// a real width and height before Run, since the face box is mapped onto it and that map is then
// inverted.
KELZEBGeoSkewing::KELZEBGeoSkewing(KELZEBGeoContainer* iContainer)
    : KELZEBSysOperator(iContainer),
      _Texture(nullptr),
      _FaceBox(-KELDefaultFaceLimit, -KELDefaultFaceLimit, KELDefaultFaceLimit, KELDefaultFaceLimit),
      _FirstBox(1.0, 1.0, 1.0, 1.0),
      _SecondBox(1.0, 1.0, 1.0, 1.0),
      _HDenominator{0.0, 0.0, 0.0},
      _HInverseDenominator{0.0, 0.0, 0.0},
      _ExpandRatio(KELDefaultExpandRatio) {}

KELZEBGeoSkewing::~KELZEBGeoSkewing() = default;

KELZEBGeoSkewing* KELZEBGeoSkewing::Create(KELZEBGeoContainer* iContainer) {
  if (!iContainer) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELZEBGeoSkewing(iContainer);
}

KELZEBGeoSkewing* KELZEBGeoSkewing::Create(KELZEBInstancePath* iPath) {
  if (!iPath) {
    KELPYLNULL();
    return nullptr;
  }
  // Built without a container; one is attached only if the path ends at a geometry container.
  // Otherwise the object is still returned, but GetEpsilons fails for it.
  KELZEBGeoSkewing* skewing = new KELZEBGeoSkewing(nullptr);
  // The work reference is the one the path ends at.
  KELZEBReference* reference = iPath->GetLastReference();
  KELZEBContainer* data = reference ? reference->GetDataContainer() : nullptr;
  if (data && data->IsA(ZEBGeoContainerType)) skewing->SetDataContainer(data);
  return skewing;
}

void KELZEBGeoSkewing::SetPoints(const KELMathPoint2D iSource[KELZEBGeoSkewingPointCount],
                                 const KELMathPoint2D iTarget[KELZEBGeoSkewingPointCount]) {
  if (!iSource || !iTarget) {
    KELPYLNULL();
    return;
  }
  for (int i = 0; i < KELZEBGeoSkewingPointCount; ++i) {
    _Source[i] = iSource[i];
    _Target[i] = iTarget[i];
  }
}

void KELZEBGeoSkewing::SetBoundingBox(const KELMathBox2D& iFirst, const KELMathBox2D& iSecond) {
  _FirstBox = iFirst;
  _SecondBox = iSecond;
}

// Success also proves the container's type, which Run relies on for its own cast.
bool KELZEBGeoSkewing::GetEpsilons(double& oRank, double& oDenominator) const {
  KELZEBContainer* container = GetDataContainer();
  if (!container || !container->IsA(ZEBGeoContainerType)) return false;
  const KELTolerance& tolerance = static_cast<KELZEBGeoContainer*>(container)->GetToleranceObject();
  oRank = tolerance.Epsilon1();
  oDenominator = tolerance.Epsilon2();
  return true;
}

// Applies the matrix to (x, y, 1) and divides by the third coordinate: a product of (4, 2, 2)
// gives the point (2, 1). The square of w is compared with the epsilon, so its sign does not
// matter. Near zero the point has no image, and the result is a default point and false.
bool KELZEBGeoSkewing::MapPoint(const KELMath3x3Matrix& iMatrix, const KELMathPoint2D& iPoint, double iEpsilon,
                                KELMathPoint2D& oImage) {
  const KELMathVector image = iMatrix * KELMathVector(iPoint.GetX(), iPoint.GetY(), 1.0);
  const double w = image.GetZ();
  if (w * w > iEpsilon) {
    oImage = KELMathPoint2D(image.GetX() / w, image.GetY() / w);
    return true;
  }
  oImage = KELMathPoint2D();
  return false;
}

// Shifts the point by whole box sizes into the half-open cell from minimum to maximum. With a box
// from 1 to 3, x = 7.5 gives floor(6.5 / 2) = 3 and becomes 1.5; x = -0.5 gives -1 and also
// becomes 1.5; x = 3 becomes 1.
void KELZEBGeoSkewing::Wrap(const KELMathBox2D& iBox, KELMathPoint2D& ioPoint) {
  double dx, dy;
  KELSizes(iBox, dx, dy);
  // A box without width or height is no repeat cell in that direction.
  if (dx > 0.0) ioPoint.SetX(ioPoint.GetX() - std::floor((ioPoint.GetX() - iBox.GetXMin()) / dx) * dx);
  if (dy > 0.0) ioPoint.SetY(ioPoint.GetY() - std::floor((ioPoint.GetY() - iBox.GetYMin()) / dy) * dy);
}

// Gives the image without bringing it back into a repeat cell. A nonzero iInverse goes from target
// to source.
bool KELZEBGeoSkewing::ComputeVirtualImage(const KELMathPoint2D& iPoint, unsigned char iInverse,
                                           KELMathPoint2D& oImage) const {
  double rank, denominator;
  if (!GetEpsilons(rank, denominator)) {
    oImage = KELMathPoint2D();
    return false;
  }
  return MapPoint(iInverse ? _HInverse : _H, iPoint, denominator, oImage);
}

bool KELZEBGeoSkewing::ComputeImage(const KELMathPoint2D& iPoint, unsigned char iInverse,
                                    KELMathPoint2D& oImage) const {
  const bool defined = ComputeVirtualImage(iPoint, iInverse, oImage);
  // The inverse leads to the source side, hence the first box. The wrap also runs on the default
  // point left by an undefined image, so the returned flag has to be tested.
  Wrap(iInverse ? _FirstBox : _SecondBox, oImage);
  return defined;
}

void KELZEBGeoSkewing::ComputeHomographicMatrix(double iRankEpsilon) {
  // Reset first, so a rejected system leaves a default matrix and not the one from an earlier run.
  _H = KELMath3x3Matrix();
  KELMathMxNMatrix system(KELHomographyEquations, KELHomographyUnknowns);
  for (int i = 0; i < KELZEBGeoSkewingPointCount; ++i) {
    const double x = _PlacedSource[i].GetX(), y = _PlacedSource[i].GetY();
    const double X = _PlacedTarget[i].GetX(), Y = _PlacedTarget[i].GetY();
    // From X = (h0 x + h1 y + h2) / (h6 x + h7 y + h8), multiplied out so that the unknowns stay
    // linear; the next row does the same for Y. Source (2, 3) with target (5, 7) ends this row
    // with -10, -15, -5 and the next with -14, -21, -7.
    const double rowX[KELHomographyUnknowns] = {x, y, 1.0, 0.0, 0.0, 0.0, -x * X, -y * X, -X};
    const double rowY[KELHomographyUnknowns] = {0.0, 0.0, 0.0, x, y, 1.0, -x * Y, -y * Y, -Y};
    for (int k = 0; k < KELHomographyUnknowns; ++k) {
      system.SetCoef(2 * i, k, rowX[k]);
      system.SetCoef(2 * i + 1, k, rowY[k]);
    }
  }
  double w[KELHomographyUnknowns];
  KELMathMxNMatrix v(KELHomographyUnknowns, KELHomographyUnknowns);
  bool accepted = SUCCEEDED(system.SVD(w, v));
  if (accepted) {
    double sum = 0.0;
    for (double value : w) sum += value * value;
    // The threshold grows with the size of the singular values, so the test does not depend on the
    // scale of the coordinates alone. A norm of 9 gives 100 times the epsilon, and the added 1
    // keeps the factor from vanishing for a zero matrix.
    const double t = (std::sqrt(sum) + 1.0) * (std::sqrt(sum) + 1.0) * iRankEpsilon;
    // Rank 8 exactly: one null direction, the homography.
    accepted = w[7] * w[7] > t && t > w[8] * w[8];
  }
  if (!accepted) {
    KELPYLOutput::GetOut() << "KELZEBGeoSkewing::ComputeHomographicMatrix  ERROR SVD on Matrix8X9 KO" << "\n";
    return;
  }
  // The last column of v belongs to the smallest singular value, so it is the solution.
  // Coefficients fill the matrix row by row: k = 5 goes to row 1, column 2.
  for (int k = 0; k < KELHomographyUnknowns; ++k) _H.SetCoef(k / 3, k % 3, v.GetCoef(k, KELHomographyUnknowns - 1));
}

HRESULT KELZEBGeoSkewing::Run() {
  double rank, denominator;
  if (!GetEpsilons(rank, denominator)) return S_OK;
  const double distance = static_cast<KELZEBGeoContainer*>(GetDataContainer())->GetDistanceTolerance();

  // 1. The previous skew applies to the new inputs first.
  if (_Texture) {
    KELMathTransformation2D placement;
    KELMath3x3Matrix previous;
    _Texture->GetSkewImageTransfo(placement);
    _Texture->GetSkewHomoGraphicTransfoData(previous);
    for (int i = 0; i < KELZEBGeoSkewingPointCount; ++i) {
      // The members themselves are overwritten here, as is the face box below, so with a texture
      // the inputs have to be set again before another run.
      _Target[i] = placement * _Target[i];
      // Source and result are the same point; this works because MapPoint finishes the product
      // before it writes the image.
      MapPoint(previous, _Source[i], denominator, _Source[i]);
    }
    const KELMathPoint2D low = placement * KELMathPoint2D(_FaceBox.GetXMin(), _FaceBox.GetYMin());
    const KELMathPoint2D high = placement * KELMathPoint2D(_FaceBox.GetXMax(), _FaceBox.GetYMax());
    _FaceBox.SetLimits(low.GetX(), low.GetY(), high.GetX(), high.GetY());
  }

  // 2. The source quadrilateral moved into the repeat cell its centre is in.
  double dx, dy;
  KELSizes(_FirstBox, dx, dy);
  KELMathVector2D centre(0.0, 0.0);
  for (const KELMathPoint2D& p : _Source) centre += (p - KELMathPoint2D()) * (1.0 / KELZEBGeoSkewingPointCount);
  // Index of the cell holding the centre. With a box from 0 to 1 and a centre at 2.3 it is 2, and
  // the whole quadrilateral moves by -2. One shift for all points keeps its shape, which wrapping
  // each point separately could break.
  const double kx = dx > 0.0 ? std::floor((centre.GetX() - _FirstBox.GetXMin()) / dx) : 0.0;
  const double ky = dy > 0.0 ? std::floor((centre.GetY() - _FirstBox.GetYMin()) / dy) : 0.0;
  _SourceTransfo = KELMathTransformation2D(KELMathVector2D(-kx * dx, -ky * dy));
  for (int i = 0; i < KELZEBGeoSkewingPointCount; ++i) _PlacedSource[i] = _SourceTransfo * _Source[i];

  // 3. The expanded face box onto the first box.
  double fxmin = _FaceBox.GetXMin(), fymin = _FaceBox.GetYMin(), fxmax = _FaceBox.GetXMax(), fymax = _FaceBox.GetYMax();
  // A face 2 wide with a ratio of 0.2 gets 0.4 on each side. The distance tolerance is the least
  // margin, so a flat face box still has an extent to map from.
  const double mx = std::max((fxmax - fxmin) * _ExpandRatio, distance);
  const double my = std::max((fymax - fymin) * _ExpandRatio, distance);
  fxmin -= mx;
  fymin -= my;
  fxmax += mx;
  fymax += my;
  // Three corners are enough to fix an affine map: the lower left one and the ends of the two
  // sides that leave it.
  const KELMathPoint2D from[3] = {{fxmin, fymin}, {fxmax, fymin}, {fxmin, fymax}};
  const KELMathPoint2D to[3] = {{_FirstBox.GetXMin(), _FirstBox.GetYMin()},
                                {_FirstBox.GetXMax(), _FirstBox.GetYMin()},
                                {_FirstBox.GetXMin(), _FirstBox.GetYMax()}};
  _TargetTransfo = KELMathTransformation2D(from, to);
  _Placement = KELMathTransformation2D();
  // _Placement leads back from the first box to the expanded face box; the texture update at the
  // end needs it.
  _TargetTransfo.ComputeInverse(_Placement);
  for (int i = 0; i < KELZEBGeoSkewingPointCount; ++i) _PlacedTarget[i] = _TargetTransfo * _Target[i];

  // 4. and 5.
  ComputeHomographicMatrix(rank);
  // The third row gives the divisor w for a point, kept apart for each direction.
  for (int k = 0; k < 3; ++k) _HDenominator[k] = _H.GetCoef(2, k);
  _HInverse = KELMath3x3Matrix();
  _H.Inverse(_HInverse);
  for (int k = 0; k < 3; ++k) _HInverseDenominator[k] = _HInverse.GetCoef(2, k);

  // 6.
  if (_Texture) {
    KELMathTransformation2D placement;
    _Texture->GetSkewImageTransfo(placement);
    // The earlier placement is the left factor and the new one the right; matrix products do not
    // commute, so the order matters.
    placement.RightMultiply(_Placement);
    _Texture->RightMultiply(placement);
    // The texture receives the inverse, the same direction ComputeWholeImage uses to find a source
    // pixel for each target pixel.
    _Texture->SetSkewHomoGraphicTransfoData(_HInverse);
  }
  return S_OK;
}

// Fills the target by looking up a source pixel for each target pixel, so no gaps appear.
// iTargetLastPixel points at the first byte of the last pixel, and the loops walk backwards from
// there: for 4 by 3 pixels of 3 bytes that is offset 33. Target rows must follow each other
// without padding.
void KELZEBGeoSkewing::ComputeWholeImage(const int& iSourceWidth, const int& iSourceHeight,
                                         const unsigned char* iSourcePixels, const int& iSourcePixelStride,
                                         const int& iTargetWidth, const int& iTargetHeight,
                                         unsigned char* iTargetLastPixel, const int& iPixelSize) const {
  double rank, denominator;
  if (!GetEpsilons(rank, denominator)) return;
  if (!iSourcePixels || !iTargetLastPixel || iSourceWidth <= 0 || iSourceHeight <= 0 || iTargetWidth <= 0 ||
      iTargetHeight <= 0 || iPixelSize <= 0 || iSourcePixelStride < iPixelSize)
    return;
  unsigned char* target = iTargetLastPixel;
  for (int r = iTargetHeight - 1; r >= 0; --r) {
    // The pointer moves in the loop header, so a pixel skipped by continue still advances it and
    // the rest stay aligned.
    for (int k = iTargetWidth - 1; k >= 0; --k, target -= iPixelSize) {
      // The target pixel's place in the unit square of the texture.
      const KELMathPoint2D uv(static_cast<double>(k) / iTargetWidth, static_cast<double>(r) / iTargetHeight);
      KELMathPoint2D image;
      MapPoint(_HInverse, uv, denominator, image);
      Wrap(_FirstBox, image);
      // Image coordinates are fractions of the source size: 0.5 with a width of 640 gives column
      // 320.
      const double x = std::floor(image.GetX() * iSourceWidth);
      const double y = std::floor(image.GetY() * iSourceHeight);
      // Outside the source (or not a number): the target pixel keeps its bytes.
      if (!(x >= 0.0 && x < iSourceWidth && y >= 0.0 && y < iSourceHeight)) continue;
      // Rows are packed by pixel count. Column 3 of row 2 with a width of 10 and a stride of 4
      // gives (20 + 3) * 4 = 92. The cast to long comes before the products.
      const long offset = (static_cast<long>(y) * iSourceWidth + static_cast<long>(x)) * iSourcePixelStride;
      // Only iPixelSize bytes are copied; with a larger source stride the remaining bytes of each
      // source pixel are passed over.
      for (int b = 0; b < iPixelSize; ++b) target[b] = iSourcePixels[offset + b];
    }
  }
}
