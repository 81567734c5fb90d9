// Skews a face texture by the homography that carries one quadrilateral of
// the texture plane onto another, and resamples images through it. An
// object-layer operator, owned by whoever creates it; the texture is not.
#pragma once

#include "KELMath3x3Matrix.h"
#include "KELMathBox2D.h"
#include "KELMathPoint2D.h"
#include "KELMathTransformation2D.h"
#include "KELZEBSysOperator.h"

class KELZEBGeoContainer;
class KELZEBInstancePath;
class KELZEBTexture;

inline constexpr int KELZEBGeoSkewingPointCount = 4;

class KELZEBGeoSkewing : public KELZEBSysOperator {
 public:
  // Null (after a soft assertion) for a null container or path.
  static KELZEBGeoSkewing* Create(KELZEBGeoContainer* iContainer);
  static KELZEBGeoSkewing* Create(KELZEBInstancePath* iPath);
  ~KELZEBGeoSkewing() override;

  void SetZEBTexture(KELZEBTexture* iTexture) { _Texture = iTexture; }
  void SetPoints(const KELMathPoint2D iSource[KELZEBGeoSkewingPointCount],
                 const KELMathPoint2D iTarget[KELZEBGeoSkewingPointCount]);
  // The repeat cells: the first for the inverse map and whole images, the
  // second for the direct map. A box of zero width or height does not wrap.
  void SetBoundingBox(const KELMathBox2D& iFirst, const KELMathBox2D& iSecond);
  void SetFaceBoundingBox(const KELMathBox2D& iBox) { _FaceBox = iBox; }
  void SetFaceBoundingBoxExpandRatio(double iRatio) { _ExpandRatio = iRatio; }

  HRESULT Run() override;
  void GetTransfo2D(KELMathTransformation2D& oTransfo) const { oTransfo = _Placement; }
  const KELMath3x3Matrix& GetHomography() const { return _H; }
  const KELMath3x3Matrix& GetInverseHomography() const { return _HInverse; }

  // Maps the point by the inverse homography (iInverse) or the homography
  // and wraps it into the matching repeat box; false (and the origin) where
  // the map is not defined.
  bool ComputeImage(const KELMathPoint2D& iPoint, unsigned char iInverse, KELMathPoint2D& oImage) const;
  // Fills the target image from its last pixel backwards, each pixel read
  // from the source through the inverse homography. Pixels that fall
  // outside the source are left as they are.
  void ComputeWholeImage(const int& iSourceWidth, const int& iSourceHeight, const unsigned char* iSourcePixels,
                         const int& iSourcePixelStride, const int& iTargetWidth, const int& iTargetHeight,
                         unsigned char* iTargetLastPixel, const int& iPixelSize) const;

 private:
  explicit KELZEBGeoSkewing(KELZEBGeoContainer* iContainer);
  // The rank epsilon and the squared-denominator epsilon of the container;
  // false without a geometric container.
  bool GetEpsilons(double& oRank, double& oDenominator) const;
  bool ComputeVirtualImage(const KELMathPoint2D& iPoint, unsigned char iInverse, KELMathPoint2D& oImage) const;
  static bool MapPoint(const KELMath3x3Matrix& iMatrix, const KELMathPoint2D& iPoint, double iEpsilon,
                       KELMathPoint2D& oImage);
  static void Wrap(const KELMathBox2D& iBox, KELMathPoint2D& ioPoint);
  void ComputeHomographicMatrix(double iRankEpsilon);

  KELZEBTexture* _Texture;  // not referenced
  KELMathBox2D _FaceBox;    // the face's extent in the texture plane
  KELMathBox2D _FirstBox;   // repeat cell of the inverse map and whole images
  KELMathBox2D _SecondBox;  // repeat cell of the direct map
  KELMathPoint2D _Source[KELZEBGeoSkewingPointCount];
  KELMathPoint2D _Target[KELZEBGeoSkewingPointCount];
  KELMathPoint2D _PlacedSource[KELZEBGeoSkewingPointCount];
  KELMathPoint2D _PlacedTarget[KELZEBGeoSkewingPointCount];
  KELMath3x3Matrix _H;
  KELMath3x3Matrix _HInverse;
  double _HDenominator[3];
  double _HInverseDenominator[3];
  KELMathTransformation2D _Placement;      // inverse of the target transformation
  KELMathTransformation2D _SourceTransfo;  // source points into the repeat cell
  KELMathTransformation2D _TargetTransfo;  // expanded face box onto the first box
  double _ExpandRatio;                     // margin around the face box, relative
};
