/*
 * Gathers the matching curves into a list at the first Next, then hands them out one by one. Each
 * setter drops the list through Reset, so changing a filter in mid-walk starts again from the
 * first match. A curve added to the edge curve after that first Next is not seen until a Reset.
 */
#include "KELEdgeCurveIterator.h"

#include <algorithm>

#include "KELEdgeCurve.h"
#include "KELPCurve.h"

KELEdgeCurveIterator::KELEdgeCurveIterator(KELEdgeCurve* iCurve)
    : _Curve(iCurve),
      _TargetType(KELPYLTypeCode::Curve),
      _LeafScan(0),
      _Repetitions(1),
      _Surface(nullptr),
      _Scanned(false),
      _Next(0) {}

void KELEdgeCurveIterator::SetTargetType(unsigned int iTypeCode) {
  _TargetType = iTypeCode;
  Reset();
}

void KELEdgeCurveIterator::SetLeafScan(int iLeafScan) {
  _LeafScan = iLeafScan;
  Reset();
}

void KELEdgeCurveIterator::SetRepetitions(int iRepetitions) {
  _Repetitions = iRepetitions;
  Reset();
}

void KELEdgeCurveIterator::SetSurface(KELSurface* iSurface) {
  _Surface = iSurface;
  Reset();
}

void KELEdgeCurveIterator::Reset() {
  _Found.clear();
  _Scanned = false;
  _Next = 0;
}

void KELEdgeCurveIterator::Collect(const KELEdgeCurve* iCurve, short iOrientation) {
  for (const KELEdgeCurve::Member& member : iCurve->GetMembers()) {
    const short orientation = static_cast<short>(iOrientation * member.Orientation);
    const auto* nested = KELEdgeCurve::Of(member.Curve);
    // Without the leaf scan, a nested edge curve goes through the filters like any other member.
    // With it, its members are collected in its place, and signs multiply on the way down: -1
    // inside -1 gives +1.
    if (nested && _LeafScan) {
      Collect(nested, orientation);
      continue;
    }
    if (!member.Curve->IsATypeOf(_TargetType)) continue;
    if (_Surface) {
      const auto* pcurve = dynamic_cast<const KELPCurve*>(member.Curve);
      if (!pcurve || pcurve->GetSurface() != _Surface) continue;
    }
    // Only the curve is compared, so a repeated curve keeps the orientation of its first place.
    if (!_Repetitions && std::any_of(_Found.begin(), _Found.end(),
                                     [&](const Found& f) { return f.Curve == member.Curve; }))
      continue;
    _Found.push_back({member.Curve, orientation});
  }
}

KELCurve* KELEdgeCurveIterator::Next(short* oOrientation) {
  if (!_Curve) return nullptr;
  if (!_Scanned) {
    Collect(_Curve, 1);
    // A flag of its own lets a scan that found nothing count as done.
    _Scanned = true;
  }
  if (_Next >= _Found.size()) return nullptr;
  const Found& found = _Found[_Next++];
  if (oOrientation) *oOrientation = found.Orientation;
  return found.Curve;
}
