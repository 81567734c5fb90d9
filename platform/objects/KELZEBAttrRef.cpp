#include "KELZEBAttrRef.h"

KELImplementClass(KELZEBAttrRef, KELBaseUnknown, "ZEBSystem")

KELZEBAttrRef::KELZEBAttrRef(KELZEBContainer* iContainer, unsigned int iType)
    : _Container(iContainer), _Type(iType), _ID(0), _Users(0) {}

KELZEBAttrRef::~KELZEBAttrRef() = default;

bool KELZEBAttrRef::RemoveUser() {
  if (_Users > 0) --_Users;
  return _Users == 0;
}

bool KELZEBAttrRef::IsEqualTo(const KELZEBAttrRef* iOther) const {
  return iOther && iOther->_Type == _Type;
}
