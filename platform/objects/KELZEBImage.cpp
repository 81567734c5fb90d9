#include "KELZEBImage.h"

#include "KELPYLnull.h"
#include "KELZEBAttributeType.h"
#include "KELZEBContainer.h"

KELImplementClass(KELZEBImage, KELZEBAttrRef, "ZEBSystem")

KELZEBImage::KELZEBImage(KELZEBContainer* iContainer)
    : KELZEBAttrRef(iContainer, ZEBImageAttributeType), _ToBeStreamed(false) {}

KELZEBImage::~KELZEBImage() = default;

KELZEBImage* KELZEBImage::GetOrCreateZEBImage(KELZEBContainer* iContainer, const KELUnicodeString& iID,
                                              const KELUnicodeString& iPath) {
  if (!iContainer) {
    KELPYLNULL();
    return nullptr;
  }
  KELZEBImage* candidate = new KELZEBImage(iContainer);
  candidate->SetID(iID);
  candidate->SetPath(iPath);
  KELZEBAttrRef* found = iContainer->GetSameZEBAttrRef(candidate);
  if (!found) {
    iContainer->AddAttributeRef(candidate);
    found = candidate;
  }
  candidate->Release();
  return static_cast<KELZEBImage*>(found);
}

bool KELZEBImage::IsEqualTo(const KELZEBAttrRef* iOther) const {
  return KELZEBAttrRef::IsEqualTo(iOther) && static_cast<const KELZEBImage*>(iOther)->_Path == _Path;
}
