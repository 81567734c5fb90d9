#include "KELCX_NPYL.h"

#include "KELBody.h"
#include "KELPYLStream.h"
#include "KELTypes.h"

KELCX_NPYL* KELCX_NPYL::GetDebug(const char* iName, const char* iSecondName, int) {
  if (!iName || !*iName) return nullptr;
  std::string path = iName;
  if (iSecondName) path += iSecondName;
  auto stream = std::make_unique<KELPYLStream>(path.c_str(), KELPYLStreamWrite);
  if (stream->IsFailed()) return nullptr;
  return new KELCX_NPYL(std::move(path), std::move(stream));
}

KELCX_NPYL::KELCX_NPYL(std::string iPath, std::unique_ptr<KELPYLStream> iStream)
    : _Path(std::move(iPath)), _Stream(std::move(iStream)) {}

KELCX_NPYL::~KELCX_NPYL() = default;

int KELCX_NPYL::Save(KELBody* iBody, KELIPYLObject* iSecond, const char* iLabel, void*, int) {
  if (!iBody) return E_FAIL;
  KELIPYLObject* objects[2] = {iBody, iSecond};
  const unsigned int count = iSecond ? 2u : 1u;
  if (_Stream->WriteGeometryWz2(objects, count, iLabel ? iLabel : "", KELPYLGeometryVersion) != S_OK) return E_FAIL;
  return _Stream->IsFailed() ? E_FAIL : S_OK;
}
