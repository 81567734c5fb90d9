// The topological data's replay record: Long "KELTopData" (record format 1),
// Boolean configuration given, Boolean journal given. The configuration
// holds no settings yet; the journal is the replaying caller's own.
#include "KELPYLStream.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"

namespace {
constexpr int32_t kFormat = 1;
}

HRESULT KELTopData::Stream(KELGeoFactory*, KELPYLStream& ioStream) const {
  ioStream.WriteLong(kFormat, "KELTopData");
  ioStream.WriteBoolean(_Configuration != nullptr);
  ioStream.WriteBoolean(_Journal != nullptr);
  return ioStream.GetStatus();
}

HRESULT KELTopData::UnStream(KELGeoFactory*, KELPYLStream& ioStream, int) {
  int32_t format = 0;
  bool configuration = false, journal = false;
  if (!ioStream.ReadLong(format, "KELTopData") || !ioStream.ReadBoolean(configuration) ||
      !ioStream.ReadBoolean(journal))
    return E_FAIL;
  if (format != kFormat) {
    ioStream.GetImpl()->SetFailed();
    return E_FAIL;
  }
  _Configuration = configuration ? new KELSoftwareConfiguration() : nullptr;
  _Journal = nullptr;
  return S_OK;
}
