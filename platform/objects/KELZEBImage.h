// A shared image of a container (a texture's picture), named by its file
// path. Reference counted; listed by its container, referred to by texture
// references and skew data.
#pragma once

#include "KELZEBAttrRef.h"

class KELZEBImage : public KELZEBAttrRef {
  KELDeclareClass

 public:
  // The container's image of that path, made (with the identifier) and
  // listed when there is none; null (after a soft assertion) for a null
  // container. Not referenced for the caller: the container holds it.
  static KELZEBImage* GetOrCreateZEBImage(KELZEBContainer* iContainer, const KELUnicodeString& iID,
                                          const KELUnicodeString& iPath);

  void GetPath(KELUnicodeString& oPath) const { oPath = _Path; }
  void SetPath(const KELUnicodeString& iPath) { _Path = iPath; }
  // Marks the image for the next container stream (its file goes along).
  void ToBeStreamed() { _ToBeStreamed = true; }
  bool IsToBeStreamed() const { return _ToBeStreamed; }
  void CleanToBeStreamed() { _ToBeStreamed = false; }
  // An image of the same path.
  bool IsEqualTo(const KELZEBAttrRef* iOther) const override;
  // Record: the path as a string.
  HRESULT Stream(KELZEBSysStream* iStream) override;
  HRESULT Unstream(KELZEBSysStream* iStream, KELZEBContainer* iContainer) override;

 protected:
  explicit KELZEBImage(KELZEBContainer* iContainer);
  ~KELZEBImage() override;

 private:
  KELUnicodeString _Path;  // the picture's file
  bool _ToBeStreamed;      // set by the texture that uses it
};
