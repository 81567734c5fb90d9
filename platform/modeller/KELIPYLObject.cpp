#include "KELIPYLObject.h"

#include "KELGeoFactory.h"

KELIPYLObject::KELIPYLObject(KELGeoFactory* iFactory, unsigned int iTypeCode)
    : _Factory(iFactory), _Tag(0), _TypeCode(iTypeCode), _UseCount(0), _Explicit(0), _State(0) {
  if (_Factory) _Factory->Register(this);
}

KELIPYLObject::~KELIPYLObject() = default;

const char* KELIPYLObject::GetTypeName() const { return KELPYLTypeCode::Name(_TypeCode); }

void KELIPYLObject::GetParts(std::vector<KELIPYLObject*>&) const {}
