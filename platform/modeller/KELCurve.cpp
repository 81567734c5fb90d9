/*
 * Evaluates, limits, measures and projects on a curve through one virtual call, Evaluate, whose
 * default reads the OCCT 3D curve. Eval and EvalPoint check their input and then call it; closure
 * and the end tests of Project go through EvalPoint, while length and projection hand OCCT an
 * adaptor made on this curve. The stored limits bound closure, total length and projection, but
 * evaluation does not clamp its parameter to them.
 */
#include "KELCurve.h"

#include <Extrema_ExtPC.hxx>
#include <GCPnts_AbscissaPoint.hxx>

#include <cmath>
#include <utility>

#include "KELGeoFactory.h"
#include "KELPYLnull.h"
#include "occt/KELOcctCurveAdaptor.h"
#include "occt/KELOcctGeometry.h"

KELCurve::KELCurve(KELGeoFactory* iFactory, unsigned int iTypeCode, double iLow, double iHigh)
    : KELGeometry(iFactory, iTypeCode), _Low(iLow), _High(iHigh) {}

KELCurve::~KELCurve() = default;

void KELCurve::GetLimits(KELCrvLimits& oLimits) const {
  oLimits = KELCrvLimits(_Low, _High, const_cast<KELCurve*>(this));
}

KELCrvLimits KELCurve::GetLimits() const {
  KELCrvLimits limits;
  GetLimits(limits);
  return limits;
}

void KELCurve::GetMaxLimits(double& oLow, double& oHigh) const {
  // A periodic curve has no fixed start, so the range follows the present low limit and moves with
  // SetLimits.
  if (IsPeriodic()) {
    oLow = _Low;
    oHigh = _Low + GetPeriod();
    return;
  }
  // Without an OCCT curve the present limits are also the maximal ones, so SetLimits can then
  // narrow the interval but not widen it again beyond the resolution.
  oLow = _Low;
  oHigh = _High;
  if (_Occt && !_Occt->Curve3d.IsNull()) {
    oLow = _Occt->Curve3d->FirstParameter();
    oHigh = _Occt->Curve3d->LastParameter();
  } else if (_Occt && !_Occt->Curve2d.IsNull()) {
    oLow = _Occt->Curve2d->FirstParameter();
    oHigh = _Occt->Curve2d->LastParameter();
  }
}

bool KELCurve::SetLimits(const KELCrvLimits& iLimits) {
  const double low = iLimits.GetLowValue(), high = iLimits.GetHighValue();
  double maxLow = 0.0, maxHigh = 0.0;
  GetMaxLimits(maxLow, maxHigh);
  const double slack = GetResolution();
  // A periodic curve may be limited anywhere over one period.
  const bool inside = IsPeriodic() ? high - low <= GetPeriod() + slack
                                   : low >= maxLow - slack && high <= maxHigh + slack;
  // Written as !(high > low) so that equal bounds fail too. For a period of 2 pi, limits from 5 to
  // 5 + 2 pi pass, since just the width counts. Accepted values are stored as given, even when
  // they pass a maximal limit by less than the slack.
  if (!std::isfinite(low) || !std::isfinite(high) || !(high > low) || !inside) {
    KELPYLNULL();
    return false;
  }
  _Low = low;
  _High = high;
  return true;
}

bool KELCurve::Eval(const KELCrvParam& iParam, int iCommand, KELMathPoint* oPoint, KELMathVector* oFirst,
                    KELMathVector* oSecond, KELMathVector* oThird) const {
  KELMathVector* outputs[3] = {oFirst, oSecond, oThird};
  const double t = iParam.GetParam();
  bool missing = (iCommand & KELCrvEvalCommand::EvalPoint) && !oPoint;
  int order = 0;
  // Shifting the first flag gives 2, 4 and 8 for the three derivatives. The order ends as the
  // highest one asked: command 9 (point and third) gives order 3.
  for (int k = 0; k < 3; ++k)
    if (iCommand & (KELCrvEvalCommand::EvalFirstDerivative << k)) {
      missing = missing || !outputs[k];
      order = k + 1;
    }
  if (!std::isfinite(t) || missing) {
    KELPYLNULL();
    return false;
  }
  KELMathPoint point;
  KELMathVector derivatives[3];
  // Results go to locals first, because Evaluate also fills the lower derivatives; with command 9
  // the first and second are computed but not handed out. A refused call has returned before this,
  // with the outputs untouched.
  Evaluate(t, order, point, derivatives);
  if (iCommand & KELCrvEvalCommand::EvalPoint) *oPoint = point;
  for (int k = 0; k < 3; ++k)
    if (iCommand & (KELCrvEvalCommand::EvalFirstDerivative << k)) *outputs[k] = derivatives[k];
  return true;
}

KELMathPoint KELCurve::EvalPoint(double iParam) const {
  // Eval's answer for the point alone, without decoding a command.
  KELMathPoint point;
  if (!std::isfinite(iParam)) {
    KELPYLNULL();
    return point;
  }
  KELMathVector derivatives[3];
  Evaluate(iParam, 0, point, derivatives);
  return point;
}

KELMathVector KELCurve::EvalFirstDerivative(double iParam) const {
  KELMathVector first;
  Eval(KELCrvParam(iParam), KELCrvEvalCommand::EvalFirstDerivative, nullptr, &first);
  return first;
}

void KELCurve::Evaluate(double iParam, int iOrder, KELMathPoint& oPoint, KELMathVector oDerivatives[3]) const {
  if (!_Occt || _Occt->Curve3d.IsNull()) {
    // Every evaluating subclass holds a 3D curve or overrides this.
    KELPYLNULL();
    return;
  }
  gp_Pnt p;
  gp_Vec d1, d2, d3;
  // D3 computes all three derivatives whatever the order; the loop below copies just those asked,
  // so the entries from iOrder on keep their former values.
  _Occt->Curve3d->D3(iParam, p, d1, d2, d3);
  oPoint = KELFromOcct(p);
  const gp_Vec* derivatives[3] = {&d1, &d2, &d3};
  for (int k = 0; k < iOrder && k < 3; ++k) oDerivatives[k] = KELFromOcct(*derivatives[k]);
}

bool KELCurve::IsClosed() const { return EvalPoint(_Low).DistanceTo(EvalPoint(_High)) <= GetResolution(); }

double KELCurve::GetLength(const KELCrvParam& iFrom, const KELCrvParam& iTo) const {
  double low = iFrom.GetParam(), high = iTo.GetParam();
  if (!std::isfinite(low) || !std::isfinite(high)) {
    KELPYLNULL();
    return 0.0;
  }
  if (low > high) std::swap(low, high);
  // Equal parameters give 0 here, before an adaptor is made on an empty interval.
  if (high - low <= 0.0) return 0.0;
  KELOcctCurveAdaptor adaptor(this, low, high);
  return GCPnts_AbscissaPoint::Length(adaptor, low, high, GetResolution() * 1e-3);
}

double KELCurve::GetLength() const { return GetLength(KELCrvParam(_Low), KELCrvParam(_High)); }

bool KELCurve::Project(const KELMathPoint& iPoint, KELCrvParam& oParam, double* oDistance) const {
  KELOcctCurveAdaptor adaptor(this, _Low, _High);
  Extrema_ExtPC extrema(KELToOcct(iPoint), adaptor, _Low, _High, 1e-10);
  // OCCT numbers its extrema from 1, which leaves 0 to mean that no minimum was found. Maxima are
  // skipped, and squared distances are compared to save the roots.
  int best = 0;
  double bestSq = 0.0;
  if (extrema.IsDone())
    for (int i = 1; i <= extrema.NbExt(); ++i)
      if (extrema.IsMin(i) && (best == 0 || extrema.SquareDistance(i) < bestSq)) {
        best = i;
        bestSq = extrema.SquareDistance(i);
      }
  // The ends may be nearer than any interior minimum.
  double t = best ? extrema.Point(best).Parameter() : _Low;
  double distance = best ? std::sqrt(bestSq) : iPoint.DistanceTo(EvalPoint(_Low));
  // On a straight segment from 0 to 10 at unit speed, a point on its line at 12 has no interior
  // minimum: the search starts from the low end at distance 12, and the high end then wins with 2.
  for (double end : {_Low, _High}) {
    const double d = iPoint.DistanceTo(EvalPoint(end));
    if (d < distance) {
      distance = d;
      t = end;
    }
  }
  oParam = KELCrvParam(t, const_cast<KELCurve*>(this));
  if (oDistance) *oDistance = distance;
  return true;
}

double KELCurve::GetResolution() const {
  return GetFactory() ? GetFactory()->GetResolution() : KELGetDefaultTolerance().GetResolution();
}
