#include "KELObject.h"

#include <cstdint>
#include <cstring>

#include "KELPYLStream.h"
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
const char* const kDataLabel = "ApplicationData";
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

// The data block: its size (unsigned 32-bit), then the bytes.
HRESULT KELObject::ReadFromStream(KELPYLStream* iStream) {
  if (!iStream) return E_POINTER;
  uint32_t size = 0;
  if (!iStream->ReadULong(size, kDataLabel)) return E_FAIL;
  if (!iStream->GetImpl()->CheckCount(size, 1)) return E_FAIL;
  std::vector<unsigned char> data(size);
  if (!iStream->ReadCharArray(data.data(), size, kDataLabel)) return E_FAIL;
  _Data.swap(data);
  return S_OK;
}

HRESULT KELObject::WriteToStream(KELPYLStream* iStream) {
  if (!iStream) return E_POINTER;
  // Sizes travel in 32 bits: a larger block is refused, not cut.
  if (_Data.size() > UINT32_MAX) return E_FAIL;
  iStream->WriteULong(static_cast<uint32_t>(_Data.size()), kDataLabel);
  iStream->WriteCharArray(_Data.data(), _Data.size(), kDataLabel);
  return iStream->GetStatus();
}
