// The host's interface to the texture of any model object (body or face).
// Implemented by an extension of the object layer's objects that the
// library registers at load; reference counted, the caller's reference.
#pragma once

#include "KELBaseUnknown.h"
#include "KELMathTransformation.h"
#include "KELMathTransformation2D.h"
#include "KELMetaClass.h"
#include "KELUnicodeString.h"

class KELZEBAttrRef;
class KELZEBTextureRef;

extern const KELIID IID_KELIZEBTexture;

// Results follow the texture's own calls. Some getters answer S_OK with
// their defaults when the object has no texture (GetScale, GetRepeat) or
// when no object is behind the interface: hosts rely on it.
class KELIZEBTexture : public KELBaseUnknown {
  KELDeclareClass
 public:
  virtual HRESULT SetTextureRef(KELZEBAttrRef* iReference) = 0;
  virtual HRESULT GetTextureAxis(double* oAxis) = 0;
  virtual HRESULT SetTextureAxis(double* iAxis) = 0;
  virtual HRESULT GetScale(double& oScale) = 0;
  virtual HRESULT SetScale(double iScale) = 0;
  virtual HRESULT GetRepeat(unsigned char& oRepeatU, unsigned char& oRepeatV) = 0;
  virtual HRESULT SetRepeat(unsigned char iRepeatU, unsigned char iRepeatV) = 0;
  virtual HRESULT GetOrientation(double& oOrientation) = 0;
  virtual HRESULT SetOrientation(double iOrientation) = 0;
  virtual HRESULT GetTexturePath(KELUnicodeString& oPath) = 0;
  virtual HRESULT SetTexturePath(const KELUnicodeString& iPath) = 0;
  // Makes the container's reference of the path without attaching it.
  virtual HRESULT CreateTextureRef(const KELUnicodeString& iPath) = 0;
  // The same; the output is set to null and never filled.
  virtual HRESULT CreateTextureRef(const KELUnicodeString& iPath, KELZEBTextureRef** oReference) = 0;
  virtual HRESULT HasTexture(unsigned char& oHasTexture) = 0;
  virtual HRESULT CreateTexture() = 0;
  virtual HRESULT UpdateTransfo(const KELMathTransformation& iTransformation) = 0;
  // The identity without texture.
  virtual KELMathTransformation GetAbsTransfo() = 0;
  virtual HRESULT GetTransfoUV(KELMathTransformation2D& oTransfo) = 0;
};
