#include "KELZEBAttribute.h"

#include "KELZEBAttrRef.h"
#include "KELZEBObject.h"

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

HRESULT KELZEBAttribute::Stream(KELZEBSysStream* iStream) { return iStream ? E_NOTIMPL : E_POINTER; }

HRESULT KELZEBAttribute::Unstream(KELZEBSysStream* iStream, KELZEBContainer*) {
  return iStream ? E_NOTIMPL : E_POINTER;
}
