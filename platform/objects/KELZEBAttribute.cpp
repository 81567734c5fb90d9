/*
 * Ties an attribute to its owner object and to a shared reference, and writes that reference as a
 * position in the container's list. The container must have numbered its references before Stream
 * runs, and Unstream needs them in place to resolve the position.
 */
#include "KELZEBAttribute.h"

#include "KELPYLnull.h"
#include "KELZEBAttrRef.h"
#include "KELZEBContainer.h"
#include "KELZEBObject.h"
#include "KELZEBSysStream.h"

KELZEBAttribute::KELZEBAttribute(KELZEBObject* iOwner, KELZEBAttributeType iType, KELZEBAttrRef* iReference)
    : _Owner(nullptr), _Type(iType), _Reference(nullptr) {
  SetReference(iReference);
  if (iOwner) iOwner->AttachAttribute(this);
}

KELZEBAttribute::~KELZEBAttribute() {
  if (_Owner) _Owner->DetachAttribute(this);
  SetReference(nullptr);
}

void KELZEBAttribute::SetReference(KELZEBAttrRef* iReference) {
  if (iReference == _Reference) return;
  if (iReference) {
    // The new reference is taken before the old one is given back, so a value reachable only
    // through the old one survives the switch. The user goes before the reference, as the release
    // may destroy the object.
    iReference->AddRef();
    iReference->AddUser(nullptr);
  }
  KELZEBAttrRef* previous = _Reference;
  _Reference = iReference;
  if (previous) {
    previous->RemoveUser(nullptr);
    previous->Release();
  }
}

HRESULT KELZEBAttribute::Stream(KELZEBSysStream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return E_POINTER;
  }
  const unsigned long position = _Reference ? _Reference->GetPosInStreamList() : 0;
  // A reference the container did not write would come back as none.
  if (_Reference && position == 0) {
    KELPYLNULL();
    return E_FAIL;
  }
  iStream->WriteULong(static_cast<unsigned int>(position));
  return iStream->IsFailed() ? E_FAIL : S_OK;
}

HRESULT KELZEBAttribute::Unstream(KELZEBSysStream* iStream, KELZEBContainer* iContainer) {
  if (!iStream || !iContainer) {
    KELPYLNULL();
    return E_POINTER;
  }
  const unsigned int position = iStream->ReadULong();
  if (iStream->IsFailed()) return E_FAIL;
  KELZEBAttrRef* reference = position == 0 ? nullptr : iContainer->GetAttributeRefFromPosInUnstream(position);
  // Position 0 means no reference and passes. For a colour attribute, position 3 must lead to a
  // reference of type 1; otherwise the attribute keeps what it had.
  if (position != 0 && (!reference || reference->GetAttrRefType() != static_cast<unsigned int>(_Type))) return E_FAIL;
  SetReference(reference);
  return S_OK;
}
