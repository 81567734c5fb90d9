/*
 * Holds what a skewed texture needs: a ratio, source and destination points, a 2D transformation,
 * a homography and a counted reference to an image. Once built, the object changes its image
 * pointer through TakeImage and DropImage, which adjust both the reference count and the user
 * registration. Stream and Unstream must handle the fields in the same order, since nothing in the
 * record labels them. The image travels as its position in the container's list, which Unstream
 * turns back into a pointer.
 */
#include "KELZEBTextureSkewData.h"

#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELZEBAttributeType.h"
#include "KELZEBContainer.h"
#include "KELZEBImage.h"
#include "KELZEBSysStream.h"
#include "KELZEBSysUtilities.h"

namespace {
void KELTrace(const char* iText) {
  if (KELZEBSysUtilities::Is_ZEB_StreamDump_Activated()) KELPYLOutput::GetOut() << iText << "\n";
}
}  // namespace

KELZEBTextureSkewData::KELZEBTextureSkewData() : _Ratio(1.0), _SkewedImage(nullptr) {}

KELZEBTextureSkewData::~KELZEBTextureSkewData() { DropImage(nullptr); }

void KELZEBTextureSkewData::TakeImage(KELZEBImage* iImage, KELZEBContainer* iUser) {
  // The new image is referenced before the old one is dropped, so taking the image already held
  // cannot bring its count to zero in between. A null image just empties the slot.
  if (iImage) {
    iImage->AddRef();
    iImage->AddUser(iUser);
  }
  DropImage(nullptr);
  _SkewedImage = iImage;
}

bool KELZEBTextureSkewData::DropImage(KELZEBContainer* iUser) {
  if (!_SkewedImage) return false;
  KELZEBImage* image = _SkewedImage;
  // Cleared before the calls below, so the member no longer points to an image that Release may
  // destroy.
  _SkewedImage = nullptr;
  const bool last = image->RemoveUser(iUser);
  image->Release();
  return last;
}

KELZEBTextureSkewData* KELZEBTextureSkewData::Clone() const {
  KELZEBTextureSkewData* copy = new KELZEBTextureSkewData;
  copy->_Ratio = _Ratio;
  // The copy shares the image and holds its own reference to it.
  copy->TakeImage(_SkewedImage, nullptr);
  for (int i = 0; i < KELZEBSkewPointCount; ++i) {
    copy->_Source[i] = _Source[i];
    copy->_Destination[i] = _Destination[i];
  }
  copy->_ImageTransfo = _ImageTransfo;
  copy->_Homography = _Homography;
  return copy;
}

HRESULT KELZEBTextureSkewData::Stream(KELZEBSysStream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return E_POINTER;
  }
  KELTrace("               KELZEBTextureSkewData::Stream begins : ");
  iStream->WriteDouble(_Ratio);
  const unsigned long position = _SkewedImage ? _SkewedImage->GetPosInStreamList() : 0;
  // An image the container did not write would come back as none.
  if (_SkewedImage && position == 0) KELPYLNULL();
  iStream->WriteULong(static_cast<unsigned int>(position));
  for (const KELMathPoint2D& point : _Source) iStream->WriteMathPoint2D(point);
  for (const KELMathPoint2D& point : _Destination) iStream->WriteMathPoint2D(point);
  iStream->WriteTransformation2D(_ImageTransfo);
  iStream->Write3x3Matrix(_Homography);
  KELTrace("               KELZEBTextureSkewData::Stream ended ");
  return iStream->GetStatus();
}

HRESULT KELZEBTextureSkewData::Unstream(KELZEBSysStream* iStream, KELZEBContainer* iContainer) {
  if (!iStream) {
    KELPYLNULL();
    return E_POINTER;
  }
  KELTrace("               KELZEBTextureSkewData::UnStream begins : ");
  const double ratio = iStream->ReadDouble();
  const unsigned int position = iStream->ReadULong();
  if (KELZEBSysUtilities::Is_ZEB_StreamDump_Activated())
    KELPYLOutput::GetOut() << "                 num image : " << position << "\n";
  for (KELMathPoint2D& point : _Source) iStream->ReadMathPoint2D(point);
  for (KELMathPoint2D& point : _Destination) iStream->ReadMathPoint2D(point);
  iStream->ReadTransformation2D(_ImageTransfo);
  iStream->Read3x3Matrix(_Homography);
  if (iStream->IsFailed()) return E_FAIL;
  // Set only after the status check: a failed read leaves the former ratio and image in place.
  _Ratio = ratio;
  if (position != 0) {
    KELZEBAttrRef* found = iContainer ? iContainer->GetAttributeRefFromPosInUnstream(position) : nullptr;
    if (!iContainer) KELPYLNULL();
    if (!found || found->GetAttrRefType() != ZEBImageAttributeType) {
      KELPYLNULL();
      found = nullptr;  // a reference of another kind is no image to point to
    }
    // An unresolved position ends here with a null image, and the result is still S_OK.
    TakeImage(static_cast<KELZEBImage*>(found), nullptr);
  }
  KELTrace("               KELZEBTextureSkewData::UnStream ended ");
  return S_OK;
}
