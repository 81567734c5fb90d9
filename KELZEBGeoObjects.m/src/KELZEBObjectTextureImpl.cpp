/*
 * Serves the texture interface of an object by forwarding to the texture attribute that the object
 * carries. Object finds the object behind this implementation, and Texture fetches its attribute,
 * creating it on request. The setters of axis, scale, repeat, orientation and path ask for
 * creation, so a first set gives the object a texture; the readers leave an object without texture
 * as it is and answer with defaults or E_FAIL. Paths are turned into images and texture references
 * through the object's container.
 */
#include "KELZEBObjectTextureImpl.h"

#include "KELPYLnull.h"
#include "KELZEBContainer.h"
#include "KELZEBImage.h"
#include "KELZEBObject.h"
#include "KELZEBTexture.h"
#include "KELZEBTextureRef.h"

KELImplementClass(KELZEBObjectTextureImpl, KELIZEBTexture, "ZEBGeometry")

KELBaseUnknown* KELZEBObjectTextureImpl::Create(KELBaseUnknown*) {
  return static_cast<KELIZEBTexture*>(new KELZEBObjectTextureImpl);
}

// An implementation that is its own impl has no object behind it, and an impl of another class
// fails the dynamic_cast; both give null. iReport only decides whether that null is reported.
KELZEBObject* KELZEBObjectTextureImpl::Object(bool iReport) {
  KELBaseUnknown* impl = GetImpl();
  KELZEBObject* object = impl == this ? nullptr : dynamic_cast<KELZEBObject*>(impl);
  if (!object && iReport) KELPYLNULL();
  return object;
}

// Null comes back without an object and, with iCreate false, also when the object has no texture
// yet. The static_cast relies on the attribute of this type being a KELZEBTexture, as
// KELCreateModelAttribute makes it.
KELZEBTexture* KELZEBObjectTextureImpl::Texture(bool iCreate) {
  KELZEBObject* object = Object();
  if (!object) return nullptr;
  KELZEBAttribute* attribute =
      iCreate ? object->GetOrCreateAttribute(ZEBTextureAttributeType) : object->GetAttribute(ZEBTextureAttributeType);
  return static_cast<KELZEBTexture*>(attribute);
}

// Does not create the texture: an object without one refuses the reference, unlike in
// SetTexturePath. The type test has to come before the static_cast, which checks nothing itself.
HRESULT KELZEBObjectTextureImpl::SetTextureRef(KELZEBAttrRef* iReference) {
  KELZEBTexture* texture = Texture(false);
  if (!texture || !iReference || iReference->GetAttrRefType() != ZEBTextureAttributeType) return E_FAIL;
  return texture->SetTextureRef(static_cast<KELZEBTextureRef*>(iReference));
}

// The default axis is written before the lookup, so oAxis is filled even when E_FAIL comes back
// for want of a texture. The 0 asks for the axis with the skew placement composed in.
HRESULT KELZEBObjectTextureImpl::GetTextureAxis(double* oAxis) {
  KELZEBTexture::InitAxis(oAxis);
  KELZEBTexture* texture = Texture(false);
  return texture && oAxis ? texture->GetTextureAxis(oAxis, 0) : E_FAIL;
}

// The texture composes iAxis onto the axis it holds, so repeated calls accumulate.
HRESULT KELZEBObjectTextureImpl::SetTextureAxis(double* iAxis) {
  if (KELZEBTexture* texture = Texture(true)) texture->SetTextureAxis(iAxis);
  return S_OK;
}

// Without a texture the default stands and the call succeeds. GetOrientation also writes its
// default but then returns E_FAIL.
HRESULT KELZEBObjectTextureImpl::GetScale(double& oScale) {
  KELZEBTexture::InitScale(oScale);
  if (KELZEBTexture* texture = Texture(false)) texture->GetScale(oScale);
  return S_OK;
}

HRESULT KELZEBObjectTextureImpl::SetScale(double iScale) {
  if (KELZEBTexture* texture = Texture(true)) texture->SetScale(iScale);
  return S_OK;
}

HRESULT KELZEBObjectTextureImpl::GetRepeat(unsigned char& oRepeatU, unsigned char& oRepeatV) {
  KELZEBTexture::InitRepeat(oRepeatU, oRepeatV);
  if (KELZEBTexture* texture = Texture(false)) texture->GetRepeat(oRepeatU, oRepeatV);
  return S_OK;
}

HRESULT KELZEBObjectTextureImpl::SetRepeat(unsigned char iRepeatU, unsigned char iRepeatV) {
  if (KELZEBTexture* texture = Texture(true)) texture->SetRepeat(iRepeatU, iRepeatV);
  return S_OK;
}

HRESULT KELZEBObjectTextureImpl::GetOrientation(double& oOrientation) {
  KELZEBTexture::InitOrientation(oOrientation);
  KELZEBTexture* texture = Texture(false);
  return texture ? texture->GetOrientation(oOrientation) : E_FAIL;
}

HRESULT KELZEBObjectTextureImpl::SetOrientation(double iOrientation) {
  if (KELZEBTexture* texture = Texture(true)) texture->SetOrientation(iOrientation);
  return S_OK;
}

HRESULT KELZEBObjectTextureImpl::GetTexturePath(KELUnicodeString& oPath) {
  KELZEBTexture* texture = Texture(false);
  KELZEBTextureRef* reference = texture ? texture->GetTextureRef() : nullptr;
  if (!reference) return E_FAIL;
  // A reference without image answers an empty path.
  oPath = KELUnicodeString();
  reference->GetTexturePath(oPath);
  return S_OK;
}

// Each step runs only if the one before gave a result. The texture is created first, so it stays
// on the object even if no image or reference can be had.
HRESULT KELZEBObjectTextureImpl::SetTexturePath(const KELUnicodeString& iPath) {
  KELZEBTexture* texture = Texture(true);
  KELZEBContainer* container = texture ? Object()->GetContainer() : nullptr;
  KELZEBImage* image = container ? KELZEBImage::GetOrCreateZEBImage(container, iPath, iPath) : nullptr;
  KELZEBTextureRef* reference =
      image ? KELZEBTextureRef::GetOrCreateZEBTextureRef(container, image, nullptr, nullptr) : nullptr;
  return reference ? texture->SetTextureRef(reference) : E_FAIL;
}

// Makes the reference known to the container without attaching it to the object's texture.
HRESULT KELZEBObjectTextureImpl::CreateTextureRef(const KELUnicodeString& iPath) {
  KELZEBObject* object = Object(false);
  KELZEBContainer* container = object ? object->GetContainer() : nullptr;
  if (!container) return E_FAIL;
  return KELZEBTextureRef::GetOrCreateZEBTextureRef(container, iPath) ? S_OK : E_FAIL;
}

HRESULT KELZEBObjectTextureImpl::CreateTextureRef(const KELUnicodeString& iPath, KELZEBTextureRef** oReference) {
  if (oReference) *oReference = nullptr;
  return CreateTextureRef(iPath);
}

// Tells whether the attribute exists; a texture whose reference is still null counts as 1.
HRESULT KELZEBObjectTextureImpl::HasTexture(unsigned char& oHasTexture) {
  oHasTexture = Texture(false) ? 1 : 0;
  return S_OK;
}

HRESULT KELZEBObjectTextureImpl::CreateTexture() {
  Texture(true);
  return S_OK;
}

HRESULT KELZEBObjectTextureImpl::UpdateTransfo(const KELMathTransformation& iTransformation) {
  if (KELZEBTexture* texture = Texture(false)) texture->UpdateTransfo(iTransformation);
  return S_OK;
}

KELMathTransformation KELZEBObjectTextureImpl::GetAbsTransfo() {
  KELZEBTexture* texture = Texture(false);
  return texture ? texture->GetAbsTransfo() : KELMathTransformation();
}

// This read can change the texture, which fits its UV map first when that is out of date.
HRESULT KELZEBObjectTextureImpl::GetTransfoUV(KELMathTransformation2D& oTransfo) {
  KELZEBTexture* texture = Texture(false);
  return texture ? texture->GetTransfoUV(oTransfo) : E_FAIL;
}
