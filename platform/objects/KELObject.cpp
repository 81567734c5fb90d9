#include "KELObject.h"

#include <cstring>

#include "KELZEBObjectType.h"

// E8EFEF41-E0B5-477A-A3A1-DBACE4553C3D
const KELIID IID_KELIZEBApplicationData = {
    0xE8EFEF41, 0xE0B5, 0x477A, {0xA3, 0xA1, 0xDB, 0xAC, 0xE4, 0x55, 0x3C, 0x3D}};

// The interface's meta-class is the geometric layer's; it lives with the
// interface id so that the object modeller links without the layer.
KELImplementInterface(KELIZEBApplicationData, KELBaseUnknown, "ZEBGeometry", IID_KELIZEBApplicationData)

KELImplementClass(KELObject, KELBaseUnknown, "FendrelSystem")

namespace {
const char* const kApplicationDataName = "QawApplicationData";
const char* const kDebugApplicationDataName = "DEBUGApplicationData";
}  // namespace

KELObject::KELObject(const char* iName) : _Name(iName ? iName : "") {}

KELObject::~KELObject() = default;

HRESULT KELObject::QueryOwnInterface(REFIID iIID, void** oInterface) {
  if (iIID == IID_KELIZEBApplicationData &&
      (_Name == kApplicationDataName || _Name == kDebugApplicationDataName)) {
    *oInterface = static_cast<KELIZEBApplicationData*>(this);
    AddRef();
    return S_OK;
  }
  return KELIZEBApplicationData::QueryOwnInterface(iIID, oInterface);
}

int KELObject::GetType() {
  return _Name == kDebugApplicationDataName ? ZEBDebugApplicationDataType : ZEBApplicationDataType;
}

// The modeller stream arrives with the persistence layer; until then there is
// nothing to read or write through.
HRESULT KELObject::ReadFromStream(KELPYLStream* iStream) { return iStream ? E_NOTIMPL : E_POINTER; }

HRESULT KELObject::WriteToStream(KELPYLStream* iStream) { return iStream ? E_NOTIMPL : E_POINTER; }
