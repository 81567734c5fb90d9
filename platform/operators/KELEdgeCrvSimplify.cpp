/*
 * Builds a new edge curve from chosen curves of an existing one, over the stretch between two
 * points. The merged curve and at least one entry must be given before the run, which converts the
 * two bounds to each entry's own parameters, works out its direction and hands all of them to the
 * factory.
 */
#include "KELEdgeCrvSimplify.h"

#include <cmath>

#include "KELEdgeCurve.h"
#include "KELGeoFactory.h"
#include "KELPCurve.h"
#include "KELPYLnull.h"
#include "KELPointOnEdgeCurve.h"
#include "KELSurface.h"

KELEdgeCrvSimplify::KELEdgeCrvSimplify(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration)
    : KELGeometricOperator(iFactory, iConfiguration) {}

void KELEdgeCrvSimplify::AddMergedCurve(KELEdgeCurve* iEdgeCurve, KELPointOnEdgeCurve* iStart,
                                        KELPointOnEdgeCurve* iEnd) {
  if (!iEdgeCurve || !iStart || !iEnd) {
    KELPYLNULL();
    return;
  }
  // A later call replaces the curve and its bounds together, whereas entries accumulate.
  _EdgeCurve = iEdgeCurve;
  _Start = iStart;
  _End = iEnd;
}

void KELEdgeCrvSimplify::AddEntry(KELCurve* iCurve, KELSurface* iSurface) {
  auto* pcurve = dynamic_cast<KELPCurve*>(iCurve);
  if (!iCurve || (iSurface && (!pcurve || pcurve->GetSurface() != iSurface))) {
    KELPYLNULL();
    return;
  }
  _Entries.push_back(iCurve);
}

int KELEdgeCrvSimplify::RunOperator() {
  _Result = nullptr;
  if (!GetFactory() || !_EdgeCurve || _Entries.empty()) ThrowInconsistent("nothing to simplify");
  KELCrvParam start, end;
  if (!_Start->GetParam(_EdgeCurve, start) || !_End->GetParam(_EdgeCurve, end))
    ThrowInconsistent("the bounding points are not on the edge curve");
  // The bounding points may come in either order.
  if (start.GetParam() > end.GetParam()) std::swap(start, end);
  std::vector<KELCrvLimits> limits;
  std::vector<short> orientations;
  short first = 0;
  for (KELCurve* entry : _Entries) {
    KELCrvParam low, high;
    if (!_EdgeCurve->Holds(entry) || !_EdgeCurve->ConvertParam(start, entry, low) ||
        !_EdgeCurve->ConvertParam(end, entry, high))
      ThrowInconsistent("an entry is not a curve of the edge curve");
    // An entry runs backwards when the converted bounds come out reversed. Bounds of 8 and 3 give
    // -1, and the limits are stored as 3 to 8.
    const short orientation = high.GetParam() >= low.GetParam() ? 1 : -1;
    if (!first) first = orientation;
    // Directions are relative to the first entry, which therefore gets 1. If the first runs
    // backwards and the second forwards, they are passed as 1 and -1.
    orientations.push_back(static_cast<short>(orientation * first));
    limits.push_back(orientation > 0 ? KELCrvLimits(low, high) : KELCrvLimits(high, low));
  }
  _Result = GetFactory()->CreateMergedCurve(_Entries, limits, orientations, GetTolerance());
  if (!_Result) ThrowInconsistent("the entries could not be merged");
  return 0;
}
