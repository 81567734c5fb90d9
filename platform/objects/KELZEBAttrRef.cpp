/*
 * Base behaviour of a shared attribute value: a user count kept apart from the reference count,
 * and defaults that the kinds override.
 */
#include "KELZEBAttrRef.h"

#include "KELPYLnull.h"

KELImplementClass(KELZEBAttrRef, KELBaseUnknown, "ZEBSystem")

KELZEBAttrRef::KELZEBAttrRef(KELZEBContainer* iContainer, unsigned int iType)
    : _Container(iContainer), _Type(iType), _Users(0), _PosInStreamList(0) {}

KELZEBAttrRef::~KELZEBAttrRef() = default;

void KELZEBAttrRef::AddUser(KELZEBContainer*) { ++_Users; }

bool KELZEBAttrRef::RemoveUser(KELZEBContainer*) {
  // The count stops at 0, and a call with no user left still answers true.
  if (_Users > 0) --_Users;
  return _Users == 0;
}

bool KELZEBAttrRef::IsEqualTo(const KELZEBAttrRef* iOther) const {
  // In the base, two references of one type are equal even if their identifiers differ.
  return iOther && iOther->_Type == _Type;
}

int KELZEBAttrRef::GetRef(KELListPtrKELZEBAttrRef* ioList) const { return ioList ? ioList->Size() : 0; }

HRESULT KELZEBAttrRef::Stream(KELZEBSysStream* iStream) {
  if (iStream) return E_NOTIMPL;
  KELPYLNULL();
  return E_POINTER;
}

HRESULT KELZEBAttrRef::Unstream(KELZEBSysStream* iStream, KELZEBContainer*) {
  if (iStream) return E_NOTIMPL;
  KELPYLNULL();
  return E_POINTER;
}
