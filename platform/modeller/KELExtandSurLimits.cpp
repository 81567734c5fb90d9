/*
 * Grows a face's parameter box by a ratio on the chosen sides, then holds it to the surface's
 * limits or to one period. The entry point checks its input, works out the growth for each
 * direction and runs Grow separately for u and v.
 */
#include "KELExtandSurLimits.h"

#include <algorithm>
#include <cmath>

#include "KELPYLnull.h"
#include "KELSurLimits.h"
#include "KELSurface.h"

namespace {
bool Box(const KELSurLimits& iBox) {
  double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  iBox.GetExtremities(u0, v0, u1, v1);
  return std::isfinite(u0) && std::isfinite(v0) && std::isfinite(u1) && std::isfinite(v1) && u1 > u0 && v1 > v0;
}

// One direction: [ioLow, ioHigh] grown and kept within [iMin, iMax] and, for
// a period, centred on the face within it.
void Grow(double& ioLow, double& ioHigh, double iGrowth, bool iLow, bool iHigh, double iMin, double iMax,
          double iPeriod) {
  const double middle = 0.5 * (ioLow + ioHigh);
  double low = iLow ? ioLow - iGrowth : ioLow, high = iHigh ? ioHigh + iGrowth : ioHigh;
  // The middle was taken before growing, so the period is centred on the face. A face over [1, 5]
  // grown by 4 on both sides becomes [-3, 9]; with period 6 and middle 3, low = max(-3, 0) = 0 and
  // high = 6.
  if (iPeriod > 0.0 && high - low > iPeriod) {
    low = std::max(low, middle - 0.5 * iPeriod);
    high = low + iPeriod;
  }
  // A face that already passes the surface's limit is not cut back to it: with a face low of 0 and
  // a surface low of 1, the bound used is 0.
  ioLow = std::max(low, std::min(iMin, ioLow));
  ioHigh = std::min(high, std::max(iMax, ioHigh));
}
}  // namespace

int KELExtandSurLimits(KELSoftwareConfiguration*, const KELSurLimits& iFaceLimits, const KELSurLimits& iSurfaceLimits,
                       double iRatio, KELSurLimits& oLimits, const KELSurface* iSurface, int iSides, int iMode,
                       const void* iExtra1, const void* iExtra2, const void* iExtra3, const void* iExtra4,
                       int iFlags) {
  oLimits = iFaceLimits;
  if (!Box(iFaceLimits) || !Box(iSurfaceLimits) || !std::isfinite(iRatio) || iRatio < 1.0 || (iSides & ~15) ||
      iMode != 0 || iExtra1 || iExtra2 || iExtra3 || iExtra4 || iFlags != 0) {
    KELPYLNULL();
    return 1;
  }
  double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  iFaceLimits.GetExtremities(u0, v0, u1, v1);
  // Each chosen side moves by the full amount: ratio 1.5 on a span of 10 gives 5 per side, so
  // growing both sides gives a span of 20.
  const double gu = (iRatio - 1.0) * (u1 - u0), gv = (iRatio - 1.0) * (v1 - v0);
  const double periodU = iSurface && iSurface->IsPeriodicU() ? iSurface->GetPeriodU() : 0.0;
  const double periodV = iSurface && iSurface->IsPeriodicV() ? iSurface->GetPeriodV() : 0.0;
  // Around a periodic direction the period bounds the box, not the limits.
  const double far = HUGE_VAL;
  Grow(u0, u1, gu, iSides & KELSurLimitsULow, iSides & KELSurLimitsUHigh, periodU > 0.0 ? -far : iSurfaceLimits.GetULow(),
       periodU > 0.0 ? far : iSurfaceLimits.GetUHigh(), periodU);
  Grow(v0, v1, gv, iSides & KELSurLimitsVLow, iSides & KELSurLimitsVHigh, periodV > 0.0 ? -far : iSurfaceLimits.GetVLow(),
       periodV > 0.0 ? far : iSurfaceLimits.GetVHigh(), periodV);
  oLimits.SetExtremities(u0, v0, u1, v1);
  return 0;
}
