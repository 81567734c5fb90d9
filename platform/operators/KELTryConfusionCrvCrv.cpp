/*
 * Finds where two limited curves run together and makes an edge curve from each such stretch. A
 * run samples the first curve, asks OnSecond whether the samples lie on the second, sharpens the
 * ends of the stretches by bisection and pulls them back to the second curve's own ends. What
 * remains longer than a touch is merged by the factory and stored. The caller runs the operator
 * first, then steps with NextConfusion and reads GetEdgeCurve; a new run starts the walk again.
 */
#include "KELTryConfusionCrvCrv.h"

#include <cmath>
#include <limits>

#include "KELCurve.h"
#include "KELEdgeCurve.h"
#include "KELGeoFactory.h"
#include "KELPYLnull.h"
#include "occt/KELGeomOpOcct.h"

namespace {
// Samples of the first curve, and bisections of each end of a stretch.
constexpr int KELConfusionSamples = 32;
constexpr int KELConfusionBisections = 40;
}  // namespace

KELTryConfusionCrvCrv::KELTryConfusionCrvCrv(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                             KELCurve* iFirst, const KELCrvLimits& iFirstLimits, KELCurve* iSecond,
                                             const KELCrvLimits& iSecondLimits)
    : KELGeometricOperator(iFactory, iConfiguration),
      _First(iFirst),
      _Second(iSecond),
      _Limits1(iFirstLimits),
      _Limits2(iSecondLimits) {}

// At the end the position stays on the last confusion, so GetEdgeCurve goes on answering it.
bool KELTryConfusionCrvCrv::NextConfusion() {
  if (_Current >= GetNumberOfConfusions()) return false;
  ++_Current;
  return true;
}

KELEdgeCurve* KELTryConfusionCrvCrv::GetEdgeCurve() const {
  if (_Current < 1 || _Current > GetNumberOfConfusions()) return nullptr;
  return _Confusions[static_cast<size_t>(_Current - 1)];
}

bool KELTryConfusionCrvCrv::OnSecond(double iOnFirst, double iNear, double& oOnSecond) const {
  std::vector<double> params;
  KELGeomOpOcct::InvertOnCurve(_Second, _First->EvalPoint(iOnFirst), _Limits2.GetLowValue(), _Limits2.GetHighValue(),
                               GetTolerance(), params);
  if (params.empty()) return false;
  oOnSecond = params.front();
  // On a tie the earlier parameter stays. With NaN for iNear the comparisons are false and the
  // first parameter is kept.
  for (double s : params)
    if (std::fabs(s - iNear) < std::fabs(oOnSecond - iNear)) oOnSecond = s;
  return true;
}

int KELTryConfusionCrvCrv::RunOperator() {
  _Confusions.clear();
  _Current = 0;
  const double low = _Limits1.GetLowValue(), high = _Limits1.GetHighValue();
  if (!(high > low) || !(_Limits2.GetHighValue() > _Limits2.GetLowValue()))
    ThrowInconsistent("empty limits in a confusion");
  const double nowhere = std::numeric_limits<double>::quiet_NaN();
  double unused = 0.0;
  auto on = [&](double t) { return OnSecond(t, nowhere, unused); };
  // The first argument must be on the second curve and the other off it; the halving keeps that
  // true, so the returned end lies on the curve.
  auto edge = [&](double in, double out) {
    for (int i = 0; i < KELConfusionBisections; ++i) {
      const double mid = 0.5 * (in + out);
      (on(mid) ? in : out) = mid;
    }
    return in;
  };
  // Stretches of the first curve whose samples all lie on the second.
  std::vector<std::pair<double, double>> stretches;
  double previous = low, start = low;
  bool previousOn = on(low), open = previousOn;
  for (int i = 1; i <= KELConfusionSamples; ++i) {
    // On limits 0 to 32 with contact from 4.5 to 10.2, samples 5 to 10 are on; the start is sought
    // between 4 and 5, the end between 10 and 11.
    const double t = low + (high - low) * i / KELConfusionSamples;
    const bool now = on(t);
    if (now && !previousOn) {
      start = edge(t, previous);
      open = true;
    } else if (!now && previousOn) {
      if (open) stretches.push_back({start, edge(previous, t)});
      open = false;
    }
    previous = t;
    previousOn = now;
  }
  if (open) stretches.push_back({start, high});

  // A stretch that ends within tolerance of an end of the second curve
  // ends where that end is, not a tolerance beyond.
  auto snap = [&](double& ioT) {
    for (double end : {_Limits2.GetLowValue(), _Limits2.GetHighValue()}) {
      // With tolerance 0.01 and lines overlapping up to 10, bisection ends near 10.01, and this
      // brings the end back to 10.
      const KELMathPoint place = _Second->EvalPoint(end);
      if (_First->EvalPoint(ioT).DistanceTo(place) > GetTolerance()) continue;
      std::vector<double> params;
      KELGeomOpOcct::InvertOnCurve(_First, place, low, high, GetTolerance(), params);
      for (double t : params)
        if (std::fabs(t - ioT) <= std::fabs(high - low)) {
          ioT = t;
          return;
        }
    }
  };
  for (auto [a, b] : stretches) {
    snap(a);
    snap(b);
    // A touching point is no confusion.
    if (_First->EvalPoint(a).DistanceTo(_First->EvalPoint(b)) <= GetTolerance() &&
        _First->EvalPoint(0.5 * (a + b)).DistanceTo(_First->EvalPoint(a)) <= GetTolerance())
      continue;
    // The middle is placed first and the ends take the parameters nearest to it. If the seam of a
    // closed second curve answers 0 and 6.28 and the middle is at 1, the end becomes 0.
    double sm = 0.0, sa = 0.0, sb = 0.0;
    if (!OnSecond(0.5 * (a + b), nowhere, sm) || !OnSecond(a, sm, sa) || !OnSecond(b, sm, sb) || sa == sb) continue;
    // Ends at 7 and 3 on the second curve give orientation -1 over the limits 3 to 7.
    const short orientation = sb > sa ? 1 : -1;
    KELEdgeCurve* merged = GetFactory()->CreateMergedCurve(
        {_First, _Second}, {KELCrvLimits(a, b, _First), KELCrvLimits(std::fmin(sa, sb), std::fmax(sa, sb), _Second)},
        {1, orientation}, GetTolerance());
    if (!merged) ThrowInconsistent("a confusion could not be made into an edge curve");
    _Confusions.push_back(merged);
  }
  return 0;
}

KELTryConfusionCrvCrv* KELCreateTryConfusionCrvCrv(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                                   KELCurve* iFirst, const KELCrvLimits& iFirstLimits,
                                                   KELCurve* iSecond, const KELCrvLimits& iSecondLimits,
                                                   double iTolerance) {
  // An infinite or NaN tolerance is refused, zero is accepted; empty limits are found at the run,
  // which throws.
  if (!iFactory || !iFirst || !iSecond || !std::isfinite(iTolerance) || iTolerance < 0.0) {
    KELPYLNULL();
    return nullptr;
  }
  auto* confusion = new KELTryConfusionCrvCrv(iFactory, iConfiguration, iFirst, iFirstLimits, iSecond, iSecondLimits);
  confusion->SetTolerance(iTolerance);
  return confusion;
}
