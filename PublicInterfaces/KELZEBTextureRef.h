// The shared texture value of a container (attribute reference type 2): the
// image, an optional bump image and optional display settings. Reference
// counted; listed by its container, pointed to by texture attributes; holds
// one user and one reference on each of its images and owns its settings.
#pragma once

#include "KELZEBAttrRef.h"

class KELZEBImage;
class KELZEBVisuData;

class KELZEBTextureRef : public KELZEBAttrRef {
  KELDeclareClass

 public:
  // Empty: no image, no settings.
  explicit KELZEBTextureRef(KELZEBContainer* iContainer);

  // The container's reference of these values, made and listed when there
  // is none; null (after a soft assertion) for a null container. Not
  // referenced for the caller: the container holds it.
  static KELZEBTextureRef* GetOrCreateZEBTextureRef(KELZEBContainer* iContainer, KELZEBImage* iImage,
                                                    KELZEBVisuData* iVisuData, KELZEBImage* iBumpImage);
  // The same for the image of that path, without settings or bump image.
  static KELZEBTextureRef* GetOrCreateZEBTextureRef(KELZEBContainer* iContainer, KELUnicodeString iPath);

  // The image's path; E_FAIL without image.
  HRESULT GetTexturePath(KELUnicodeString& oPath) const;
  HRESULT SetTexturePath(KELUnicodeString iPath);
  KELZEBImage* GetImage() const { return _Image; }
  KELZEBImage* GetBumpImage() const { return _BumpImage; }
  KELZEBVisuData* GetVisuData() const { return _VisuData; }
  // Copies the values into the reference's own settings; E_FAIL for null.
  HRESULT SetVisuData(KELZEBVisuData* iVisuData);

  // Record: image position, then bump-image position + 1 and the settings
  // when there are settings, else 0 (a bump image alone is not written).
  HRESULT Stream(KELZEBSysStream* iStream) override;
  HRESULT Unstream(KELZEBSysStream* iStream, KELZEBContainer* iContainer) override;
  // Same images and, when either has settings, equal settings on both.
  bool IsEqualTo(const KELZEBAttrRef* iOther) const override;
  // Appends the image and the bump image that exist.
  int GetRef(KELListPtrKELZEBAttrRef* ioList) const override;

 protected:
  ~KELZEBTextureRef() override;

 private:
  // Give back the old image, take a user and a reference on the new one.
  void SetImage(KELZEBImage* iImage);
  void SetBumpImage(KELZEBImage* iImage);
  // The image of a stream position; a soft assertion for none or another kind.
  static KELZEBImage* ImageAt(KELZEBContainer* iContainer, unsigned long iPos);

  KELZEBImage* _Image;         // one user and one reference held
  KELZEBVisuData* _VisuData;   // owned copy, made on first use
  KELZEBImage* _BumpImage;     // one user and one reference held
};
