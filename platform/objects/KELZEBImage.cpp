/*
 * Keeps one shared image per picture path in a container and writes or reads that path as its
 * record. Lookup works by building a candidate and asking the container for an equal one, so
 * IsEqualTo decides what counts as the same image.
 */
#include "KELZEBImage.h"

#include <memory>

#include "KELPYLnull.h"
#include "KELZEBAttributeType.h"
#include "KELZEBContainer.h"
#include "KELZEBSysStream.h"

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
  // Drops the creation's reference. A candidate that was listed lives on through the container;
  // one that lost to an existing image goes away here.
  candidate->Release();
  return static_cast<KELZEBImage*>(found);
}

bool KELZEBImage::IsEqualTo(const KELZEBAttrRef* iOther) const {
  // The base comparison runs first, and the cast relies on it having accepted iOther.
  return KELZEBAttrRef::IsEqualTo(iOther) && static_cast<const KELZEBImage*>(iOther)->_Path == _Path;
}

HRESULT KELZEBImage::Stream(KELZEBSysStream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return E_POINTER;
  }
  iStream->WriteString(_Path.ConvertToChar().c_str(), "");
  return iStream->IsFailed() ? E_FAIL : S_OK;
}

HRESULT KELZEBImage::Unstream(KELZEBSysStream* iStream, KELZEBContainer*) {
  if (!iStream) {
    KELPYLNULL();
    return E_POINTER;
  }
  std::unique_ptr<char[]> path(iStream->ReadString(""));
  // The path is replaced only after a good read, so a failed one leaves the image as it was.
  if (!path || iStream->IsFailed()) return E_FAIL;
  SetPath(KELUnicodeString(path.get()));
  return S_OK;
}
