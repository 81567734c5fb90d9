// The modeller object block of the modeller stream.
#include "KELPYLStream.h"

HRESULT KELPYLStreamImpl::WriteGeometryWz2(KELIPYLObject**, unsigned int, const char*, int) {
  SetFailed();
  return E_NOTIMPL;
}

HRESULT KELPYLStream::ReadGeometryWz2(KELIPYLObject** oObjects, unsigned int iCount, const char*) {
  for (unsigned int i = 0; oObjects && i < iCount; ++i) oObjects[i] = nullptr;
  _Impl->SetFailed();
  return E_NOTIMPL;
}
