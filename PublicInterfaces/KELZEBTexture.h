// The texture attribute (type 2) of a model body or face: placement of the
// image (axis, scale, repeat, orientation, absolute transformation), the UV
// map kept for curved faces, and optional skew data. Owned by its object;
// owns its skew data, holds its texture reference through the attribute.
#pragma once

#include "KELMath3x3Matrix.h"
#include "KELMathPoint2D.h"
#include "KELMathTransformation.h"
#include "KELMathTransformation2D.h"
#include "KELZEBAttribute.h"

class KELMathVector;
class KELUnicodeString;
class KELZEBImage;
class KELZEBTextureRef;
class KELZEBTextureSkewData;

class KELZEBTexture : public KELZEBAttribute {
 public:
  // Default placement on the owner (which keeps it; null leaves it to the
  // caller), pointing to the reference.
  KELZEBTexture(KELZEBObject* iOwner, KELZEBTextureRef* iReference);
  ~KELZEBTexture() override;

  KELZEBAttribute* CopyZEBAttribute(KELZEBObject* iTarget) override;
  HRESULT Stream(KELZEBSysStream* iStream) override;
  HRESULT Unstream(KELZEBSysStream* iStream, KELZEBContainer* iContainer) override;

  KELZEBTextureRef* GetTextureRef() const;
  HRESULT SetTextureRef(KELZEBTextureRef* iReference);

  HRESULT GetScale(double& oScale) const;
  HRESULT SetScale(double iScale);
  HRESULT GetOrientation(double& oOrientation) const;
  HRESULT SetOrientation(double iOrientation);
  HRESULT GetRepeat(unsigned char& oRepeatU, unsigned char& oRepeatV) const;
  HRESULT SetRepeat(unsigned char iRepeatU, unsigned char iRepeatV);
  // The skew ratio; 1 without skew data.
  HRESULT GetRatio(double& oRatio) const;
  HRESULT SetRatio(double iRatio);

  // 12 coefficients. Raw (and a non-zero scale): as stored; otherwise the
  // stored axis with the skew placement conjugated by the scale cell.
  HRESULT GetTextureAxis(double* oAxis, unsigned char iRaw) const;
  // The stored axis becomes given x stored; the UV map goes out of date.
  HRESULT SetTextureAxis(double* iAxis);
  // The absolute transformation becomes T x absolute.
  HRESULT UpdateTransfo(const KELMathTransformation& iTransformation);
  KELMathTransformation GetAbsTransfo() const { return _AbsTransfo; }
  // Refits the map when out of date; E_FAIL when the texture is not
  // managed by UV.
  HRESULT GetTransfoUV(KELMathTransformation2D& oTransfo);

  // Skew data. Setters make it when the texture has none; E_FAIL when
  // there is skew data the texture did not make.
  HRESULT GetSourceSkewPoints(KELMathPoint2D* oPoints) const;
  HRESULT SetSourceSkewPoints(const KELMathPoint2D* iPoints);
  HRESULT GetDestinationSkewPoints(KELMathPoint2D* oPoints) const;
  HRESULT SetDestinationSkewPoints(const KELMathPoint2D* iPoints);
  // The identity without skew data.
  HRESULT GetSkewImageTransfo(KELMathTransformation2D& oTransfo) const;
  // Stores the placement as the skew image transformation.
  HRESULT RightMultiply(const KELMathTransformation2D& iTransfo);
  // The identity without skew data.
  HRESULT GetSkewHomoGraphicTransfoData(KELMath3x3Matrix& oMatrix) const;
  HRESULT SetSkewHomoGraphicTransfoData(const KELMath3x3Matrix& iMatrix);
  // The vector is not used.
  HRESULT SetSkewHomoGraphicTransfoData(const KELMath3x3Matrix& iMatrix, const KELMathVector& iVector);
  KELZEBImage* GetSkewedImage() const;
  // E_FAIL for null, or for another image already there without iReplace.
  HRESULT SetSkewedImage(KELZEBImage* iImage, unsigned char iReplace);
  HRESULT RemoveSkewedImage();
  const KELZEBTextureSkewData* GetSkewData() const { return _SkewData; }

  // Defaults for callers that have no texture.
  static void InitAxis(double* oAxis);
  static void InitScale(double& oScale);
  static void InitRepeat(unsigned char& oRepeatU, unsigned char& oRepeatV);
  static void InitOrientation(double& oOrientation);
  static void InitSkewPoints(KELMathPoint2D* oPoints);

  // UV state, for the callers that follow it.
  bool IsManagedByTransfoUV() const { return _ManagedByUV != 0; }
  bool IsTransfoUVUpToDate() const { return _UVUpToDate != 0; }
  bool IsTransfoUVFallback() const { return _UVFallback != 0; }

 private:
  friend class KELZEBTransfoUV;
  HRESULT InitializeTransfoUV(const KELMathTransformation2D& iTransfo);
  HRESULT UnsetTransfoUVUpdated();
  HRESULT UnsetManagedByTransfoUV();
  void SetTransfoUVFallback() { _UVFallback = 1; }

  // The skew data a setter may write; null when it is not the texture's.
  KELZEBTextureSkewData* WritableSkewData();
  // The source (iSource) or destination quadrilateral.
  HRESULT GetSkewPoints(bool iSource, KELMathPoint2D* oPoints) const;
  HRESULT SetSkewPoints(bool iSource, const KELMathPoint2D* iPoints);
  // The container of the owner, and the user a skewed image is taken for.
  KELZEBContainer* OwnerContainer() const;
  KELZEBContainer* ImageUser() const;
  void WriteOldForm(KELZEBSysStream* iStream);
  HRESULT ReadOldForm(KELZEBSysStream* iStream, KELZEBContainer* iContainer);
  void DumpUV(const char* iTitle) const;

  double _TextureAxis[KELMathTransformationCoefCount];  // matrix row by row, then translation
  double _Scale;
  unsigned char _RepeatU, _RepeatV;
  double _Orientation;
  KELMathTransformation _AbsTransfo;     // accumulated placement changes
  KELMathTransformation2D _TransfoUV;    // fitted map, not streamed
  unsigned char _ManagedByUV;            // the UV map is maintained
  unsigned char _UVUpToDate;
  unsigned char _UVFallback;             // the fit failed once: the axis gives the map
  unsigned char _HasSkewData;            // the skew data is the texture's own
  KELZEBTextureSkewData* _SkewData;      // owned
};
