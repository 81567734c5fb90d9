// The skew of a texture: ratio, skewed image, the two quadrilaterals, the
// placement and the homography the skewing operator found. Owned by its
// texture; holds one user and one reference on its skewed image.
#pragma once

#include "KELMath3x3Matrix.h"
#include "KELMathPoint2D.h"
#include "KELMathTransformation2D.h"
#include "KELTypes.h"

class KELZEBContainer;
class KELZEBImage;
class KELZEBSysStream;

inline constexpr int KELZEBSkewPointCount = 4;

class KELZEBTextureSkewData {
 public:
  KELZEBTextureSkewData();
  // Gives the skewed image's user back (a user the container took stays).
  virtual ~KELZEBTextureSkewData();
  KELZEBTextureSkewData(const KELZEBTextureSkewData&) = delete;
  KELZEBTextureSkewData& operator=(const KELZEBTextureSkewData&) = delete;

  // New skew data of the same values; the skewed image gets one more user.
  KELZEBTextureSkewData* Clone() const;

  // Block: ratio, the skewed image's position among the references written
  // (0 for none), source and destination points, image transformation and
  // homography. Reading resolves the position in the container.
  HRESULT Stream(KELZEBSysStream* iStream);
  HRESULT Unstream(KELZEBSysStream* iStream, KELZEBContainer* iContainer);

  double GetRatio() const { return _Ratio; }
  KELZEBImage* GetSkewedImage() const { return _SkewedImage; }

 private:
  friend class KELZEBTexture;

  double _Ratio;
  KELZEBImage* _SkewedImage;  // one user and one reference held while set
  KELMathPoint2D _Source[KELZEBSkewPointCount];
  KELMathPoint2D _Destination[KELZEBSkewPointCount];
  KELMathTransformation2D _ImageTransfo;
  KELMath3x3Matrix _Homography;

  // Stores the image with one user (from the container, or the skew
  // data's own for null) and one reference; gives the previous one back.
  void TakeImage(KELZEBImage* iImage, KELZEBContainer* iUser);
  // Gives the image back; true when its last user went with it.
  bool DropImage(KELZEBContainer* iUser);
};
