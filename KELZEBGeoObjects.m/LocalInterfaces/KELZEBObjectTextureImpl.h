// The extension of the object layer's objects that answers the host's
// texture interface on the object's texture attribute. Made by the
// interface dictionary for each query; the caller's reference, holding one
// on the object it extends.
#pragma once

#include "KELIZEBTexture.h"

class KELZEBObject;
class KELZEBTexture;

class KELZEBObjectTextureImpl : public KELIZEBTexture {
  KELDeclareClass
 public:
  // The dictionary's creator: a new extension, one reference.
  static KELBaseUnknown* Create(KELBaseUnknown* iImpl);

  HRESULT SetTextureRef(KELZEBAttrRef* iReference) override;
  HRESULT GetTextureAxis(double* oAxis) override;
  HRESULT SetTextureAxis(double* iAxis) override;
  HRESULT GetScale(double& oScale) override;
  HRESULT SetScale(double iScale) override;
  HRESULT GetRepeat(unsigned char& oRepeatU, unsigned char& oRepeatV) override;
  HRESULT SetRepeat(unsigned char iRepeatU, unsigned char iRepeatV) override;
  HRESULT GetOrientation(double& oOrientation) override;
  HRESULT SetOrientation(double iOrientation) override;
  HRESULT GetTexturePath(KELUnicodeString& oPath) override;
  HRESULT SetTexturePath(const KELUnicodeString& iPath) override;
  HRESULT CreateTextureRef(const KELUnicodeString& iPath) override;
  HRESULT CreateTextureRef(const KELUnicodeString& iPath, KELZEBTextureRef** oReference) override;
  HRESULT HasTexture(unsigned char& oHasTexture) override;
  HRESULT CreateTexture() override;
  HRESULT UpdateTransfo(const KELMathTransformation& iTransformation) override;
  KELMathTransformation GetAbsTransfo() override;
  HRESULT GetTransfoUV(KELMathTransformation2D& oTransfo) override;

 protected:
  ~KELZEBObjectTextureImpl() override = default;

 private:
  KELZEBObjectTextureImpl() = default;
  // The extended object; null (with iReport, after a soft assertion) when
  // there is none.
  KELZEBObject* Object(bool iReport = true);
  // Its texture: the existing one, or (iCreate) made when missing.
  KELZEBTexture* Texture(bool iCreate);
};
