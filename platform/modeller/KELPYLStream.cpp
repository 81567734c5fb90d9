/*
 * Sets up a modeller stream on a file, a memory block or a given implementation. It starts without
 * a factory; SetFactory alone changes the one held, and the destructor passes null to release it.
 */
#include "KELPYLStream.h"

#include "KELGeoFactory.h"

namespace {
KELMathStreamImpl* MakeImpl(const char* iPath, int iType) {
  if (iType == KELPYLStreamWrite)
    return iPath ? new KELPYLStreamImpl(iPath, true) : new KELPYLStreamImpl();
  // Refused arguments still get an empty memory implementation, marked failed below, so the stream
  // has one to report through.
  KELPYLStreamImpl* impl = (iType == KELPYLStreamRead && iPath) ? new KELPYLStreamImpl(iPath, false)
                                                                 : new KELPYLStreamImpl(nullptr, uint64_t{0});
  if (iType != KELPYLStreamRead || !iPath) impl->SetFailed();
  return impl;
}
}  // namespace

KELPYLStream::KELPYLStream(const char* iPath, int iType, unsigned char iMode, KELMathStreamImpl* iImpl)
    : KELMathStream(iImpl ? iImpl : MakeImpl(iPath, iType)), _Type(iType), _Mode(iMode), _Factory(nullptr) {}

KELPYLStream::KELPYLStream(const void* iBuffer, uint64_t iLength)
    : KELMathStream(new KELPYLStreamImpl(iBuffer, iLength)), _Type(KELPYLStreamRead), _Mode(0), _Factory(nullptr) {}

KELPYLStream::~KELPYLStream() { SetFactory(nullptr); }

void KELPYLStream::SetFactory(KELGeoFactory* iFactory) {
  if (iFactory == _Factory) return;
  // Taken before the old factory is released, so that release cannot end the new one.
  if (iFactory) iFactory->AddRef();
  if (_Factory) _Factory->Release();
  _Factory = iFactory;
}

HRESULT KELPYLStream::WriteGeometryWz2(KELIPYLObject** iObjects, unsigned int iCount, const char* iLabel,
                                       int iVersion, const KELFlatMap<const KELIPYLObject*, int>* iUses) {
  auto* impl = dynamic_cast<KELPYLStreamImpl*>(_Impl);
  if (!impl) return _Impl->WriteGeometryWz2(iObjects, iCount, iLabel, iVersion);
  impl->_Uses = iUses;
  const HRESULT result = impl->WriteGeometryWz2(iObjects, iCount, iLabel, iVersion);
  // The map is the caller's and lent for this call; a later write must not find it.
  impl->_Uses = nullptr;
  return result;
}
