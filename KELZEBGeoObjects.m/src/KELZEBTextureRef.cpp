/*
 * Ties an image, an optional bump image and optional settings into one reference that textures can
 * share. GetOrCreateZEBTextureRef builds a candidate, lets the container look for an equal one,
 * and returns that or adds the candidate. Both images are held through KELReplaceImage, and the
 * destructor gives them back. Depending on the stream version, Stream names the image by path or
 * by position, and Unstream resolves either form through the container.
 */
#include "KELZEBTextureRef.h"

#include <memory>

#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELZEBAttributeType.h"
#include "KELZEBContainer.h"
#include "KELZEBImage.h"
#include "KELZEBSysStream.h"
#include "KELZEBSysUtilities.h"
#include "KELZEBVersionDefinition.h"
#include "KELZEBVisuData.h"

KELImplementClass(KELZEBTextureRef, KELZEBAttrRef, "KELZEBGeoObjects")

namespace {
// Streams below this version name the reference by an identifier first.
constexpr int KELPositionsVersion = 3;
// Streams below this version name the image by its path.
constexpr int KELImagePositionVersion = 5;
// Identifier passed for an image when the stream gives only its path.
const char* const KELNoImageID = "NONINIT";

bool KELDump() { return KELZEBSysUtilities::Is_ZEB_StreamDump_Activated(); }

bool KELSameImage(const KELZEBImage* iA, const KELZEBImage* iB) {
  // When either is null, the two match only if both are.
  if (!iA || !iB) return iA == iB;
  return iA->IsEqualTo(iB);
}
}  // namespace

KELZEBTextureRef::KELZEBTextureRef(KELZEBContainer* iContainer)
    : KELZEBAttrRef(iContainer, ZEBTextureAttributeType), _Image(nullptr), _VisuData(nullptr), _BumpImage(nullptr) {}

KELZEBTextureRef::~KELZEBTextureRef() {
  // Setting null gives back the reference and the user entry that KELReplaceImage took for the
  // image.
  SetImage(nullptr);
  SetBumpImage(nullptr);
  delete _VisuData;
}

namespace {
// A held image has one reference and one user entry without container, taken together and dropped
// together. The field already names the new image when the old one is released, so it does not
// point to an image that may be gone.
void KELReplaceImage(KELZEBImage*& ioHeld, KELZEBImage* iImage) {
  if (iImage == ioHeld) return;
  if (iImage) {
    iImage->AddRef();
    iImage->AddUser(nullptr);
  }
  KELZEBImage* previous = ioHeld;
  ioHeld = iImage;
  if (previous) {
    previous->RemoveUser(nullptr);
    previous->Release();
  }
}
}  // namespace

void KELZEBTextureRef::SetImage(KELZEBImage* iImage) { KELReplaceImage(_Image, iImage); }

void KELZEBTextureRef::SetBumpImage(KELZEBImage* iImage) { KELReplaceImage(_BumpImage, iImage); }

KELZEBTextureRef* KELZEBTextureRef::GetOrCreateZEBTextureRef(KELZEBContainer* iContainer, KELZEBImage* iImage,
                                                             KELZEBVisuData* iVisuData, KELZEBImage* iBumpImage) {
  if (!iContainer) {
    KELPYLNULL();
    return nullptr;
  }
  KELZEBTextureRef* candidate = new KELZEBTextureRef(iContainer);
  candidate->SetImage(iImage);
  // Without settings _VisuData must stay null, because IsEqualTo and Stream tell the two cases
  // apart by it.
  if (iVisuData) candidate->SetVisuData(iVisuData);
  candidate->SetBumpImage(iBumpImage);
  // The candidate has to be completely filled by now, as the container looks for its equal.
  KELZEBAttrRef* found = iContainer->GetSameZEBAttrRef(candidate);
  if (!found) {
    iContainer->AddAttributeRef(candidate);
    found = candidate;
  }
  // Gives up the reference from the creation: an added candidate lives on through the container,
  // while one that lost to an equal reference is no longer needed. No reference is added for the
  // caller.
  candidate->Release();
  return static_cast<KELZEBTextureRef*>(found);
}

KELZEBTextureRef* KELZEBTextureRef::GetOrCreateZEBTextureRef(KELZEBContainer* iContainer, KELUnicodeString iPath) {
  if (!iContainer) {
    KELPYLNULL();
    return nullptr;
  }
  // The path serves as both identifier and path of the image. If no image can be had, the result
  // is a reference without image, not null.
  KELZEBImage* image = KELZEBImage::GetOrCreateZEBImage(iContainer, iPath, iPath);
  return GetOrCreateZEBTextureRef(iContainer, image, nullptr, nullptr);
}

// oPath is untouched on E_FAIL; KELZEBTexture::WriteOldForm relies on this to keep its marker.
HRESULT KELZEBTextureRef::GetTexturePath(KELUnicodeString& oPath) const {
  if (!_Image) return E_FAIL;
  _Image->GetPath(oPath);
  return S_OK;
}

// Changes the image itself, so other references that hold the same image see the new path too.
HRESULT KELZEBTextureRef::SetTexturePath(KELUnicodeString iPath) {
  if (!_Image) return E_FAIL;
  _Image->SetPath(iPath);
  return S_OK;
}

// Copies into a block of its own, so the caller keeps its object and may pass a local one, as
// Unstream does. Null is refused and leaves the present settings alone.
HRESULT KELZEBTextureRef::SetVisuData(KELZEBVisuData* iVisuData) {
  if (!iVisuData) return E_FAIL;
  if (!_VisuData) _VisuData = new KELZEBVisuData;
  *_VisuData = *iVisuData;
  return S_OK;
}

bool KELZEBTextureRef::IsEqualTo(const KELZEBAttrRef* iOther) const {
  if (!iOther) {
    KELPYLNULL();
    return false;
  }
  // Has to come first: the cast below needs iOther to be a texture reference, and the base
  // comparison is the only test before it.
  if (!KELZEBAttrRef::IsEqualTo(iOther)) return false;
  const KELZEBTextureRef* other = static_cast<const KELZEBTextureRef*>(iOther);
  // Settings on one side only make the two differ either way round, so that
  // a reference with settings is never merged into one without.
  if ((_VisuData != nullptr) != (other->_VisuData != nullptr)) return false;
  if (_VisuData && !_VisuData->IsEqualTo(other->_VisuData)) return false;
  return KELSameImage(_Image, other->_Image) && KELSameImage(_BumpImage, other->_BumpImage);
}

// Appends to what the list already holds and returns its whole size: two earlier entries plus
// image and bump image give 4.
int KELZEBTextureRef::GetRef(KELListPtrKELZEBAttrRef* ioList) const {
  if (!ioList) return 0;
  if (_Image) ioList->Append(_Image);
  if (_BumpImage) ioList->Append(_BumpImage);
  return ioList->Size();
}

// An identifier comes first below version 3. Below 5 only the image path follows, without settings
// or bump image; from 5 on there are two numbers and then the settings, if there are any.
HRESULT KELZEBTextureRef::Stream(KELZEBSysStream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return E_POINTER;
  }
  const bool dump = KELDump();
  KELPYLOutput& out = KELPYLOutput::GetOut();
  const int version = iStream->GetVersionNumber();
  if (dump) {
    out << "               KELZEBTextureRef::Stream begins : " << "\n";
    out << "                  Type : " << GetAttrRefType() << "\n";
  }
  // Each version is written in the form its reader reads.
  if (!KELZEBVersionDefinition::IsNewerThanOrEqualTo(version, KELPositionsVersion))
    iStream->WriteString(GetID().ConvertToChar().c_str(), "");
  if (!KELZEBVersionDefinition::IsNewerThanOrEqualTo(version, KELImagePositionVersion)) {
    KELUnicodeString path;
    if (_Image) _Image->GetPath(path);
    iStream->WriteString(path.ConvertToChar().c_str(), "");
  } else {
    const unsigned long image = _Image ? _Image->GetPosInStreamList() : 0;
    if (_Image && image == 0) KELPYLNULL();
    iStream->WriteULong(static_cast<unsigned int>(image));
    if (dump) out << "                  Num image : " << image << "\n";
    if (_VisuData) {
      const unsigned long bump = _BumpImage ? _BumpImage->GetPosInStreamList() : 0;
      if (dump && _BumpImage) out << "                  Num bump image : " << bump << "\n";
      // One number tells two things: 0 means no settings, and n + 1 means settings follow with the
      // bump image at position n. Without bump image 1 is written, with one at position 4 it is 5,
      // and Unstream takes the 1 off again.
      iStream->WriteULong(static_cast<unsigned int>(bump + 1));
      if (dump) out << "                  VisuData exists " << "\n";
      if (FAILED(_VisuData->Stream(iStream))) iStream->SetFailed();
    } else {
      iStream->WriteULong(0);
    }
  }
  if (dump) out << "               KELZEBTextureRef::Stream ended " << "\n";
  return iStream->GetStatus();
}

// Position 0 means no image. A position that finds nothing, or something other than an image, is
// reported and also gives null, so the static_cast sees only images.
KELZEBImage* KELZEBTextureRef::ImageAt(KELZEBContainer* iContainer, unsigned long iPos) {
  if (iPos == 0) return nullptr;
  KELZEBAttrRef* found = iContainer->GetAttributeRefFromPosInUnstream(iPos);
  if (!found || found->GetAttrRefType() != ZEBImageAttributeType) {
    KELPYLNULL();
    return nullptr;
  }
  return static_cast<KELZEBImage*>(found);
}

HRESULT KELZEBTextureRef::Unstream(KELZEBSysStream* iStream, KELZEBContainer* iContainer) {
  if (!iStream || !iContainer) {
    KELPYLNULL();
    return E_POINTER;
  }
  const bool dump = KELDump();
  KELPYLOutput& out = KELPYLOutput::GetOut();
  const int version = iStream->GetVersionNumber();
  if (dump) out << "               KELZEBTextureRef::UnStream begins : " << "\n";
  if (!KELZEBVersionDefinition::IsNewerThanOrEqualTo(version, KELPositionsVersion)) {
    std::unique_ptr<char[]> id(iStream->ReadString(""));
    if (!id || iStream->IsFailed()) return E_FAIL;
    SetID(KELUnicodeString(id.get()));
    if (dump) out << "                  Type : " << GetAttrRefType() << " ID : " << id.get() << "\n";
  } else if (dump) {
    out << "                  Type : " << GetAttrRefType() << "\n";
  }
  if (!KELZEBVersionDefinition::IsNewerThanOrEqualTo(version, KELImagePositionVersion)) {
    std::unique_ptr<char[]> path(iStream->ReadString(""));
    if (!path || iStream->IsFailed()) return E_FAIL;
    if (dump) out << "                  " << path.get() << "\n";
    // These streams carry no identifier for the image, only the path.
    KELZEBImage* image = KELZEBImage::GetOrCreateZEBImage(iContainer, KELNoImageID, KELUnicodeString(path.get()));
    if (!image) KELPYLNULL();
    SetImage(image);
  } else {
    const unsigned int image = iStream->ReadULong();
    if (dump) out << "                 num image : " << image << "\n";
    const unsigned int bump = iStream->ReadULong();
    // Covers both numbers, so neither image is replaced after a failed read.
    if (iStream->IsFailed()) return E_FAIL;
    SetImage(ImageAt(iContainer, image));
    if (bump != 0) {
      if (dump) out << "                 num bump image : " << bump - 1 << "\n";
      SetBumpImage(ImageAt(iContainer, bump - 1));
      if (_VisuData) {
        // Settings read twice would leave the block of the second unread.
        KELPYLNULL();
        iStream->SetFailed();
        return E_FAIL;
      }
      // Read into a local first, so that a failed read leaves _VisuData null; SetVisuData then
      // copies it.
      KELZEBVisuData visu;
      if (FAILED(visu.Unstream(iStream))) return E_FAIL;
      SetVisuData(&visu);
    }
  }
  if (dump) out << "               KELZEBTextureRef::UnStream ended " << "\n";
  return S_OK;
}
