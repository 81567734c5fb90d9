#include "KELProjection.h"

#include <cmath>
#include <utility>
#include <vector>

#include "KELCircle.h"
#include "KELCylinder.h"
#include "KELEdgeCurve.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELMathTransformation1D.h"
#include "KELMathTransformation2D.h"
#include "KELPCircle.h"
#include "KELPCurve.h"
#include "KELPLine.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELSurface.h"
#include "occt/KELGeomOpOcct.h"

namespace {
// Sine under which two directions are parallel for the closed forms.
constexpr double KELAlignedSine = 1e-12;
// Samples of the validity test.
constexpr int KELValiditySamples = 16;
// Samples and bisections that find where the projection leaves the box or
// crosses a seam.
constexpr int KELStretchSamples = 64;
constexpr int KELStretchBisections = 48;
// Pieces shorter than this many tolerances are no pieces.
constexpr double KELSliverRatio = 10.0;
}  // namespace

KELProjection::KELProjection(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration, KELCurve* iCurve,
                             const KELCrvLimits& iLimits, KELSurface* iSurface, const KELSurLimits& iBox)
    : KELGeometricOperator(iFactory, iConfiguration), _Curve(iCurve), _Limits(iLimits), _Surface(iSurface), _Box(iBox) {}

KELPCurve* KELProjection::GetResult(int iPos, KELCrvLimits* oOnCurve, KELCrvLimits* oOnResult) const {
  if (iPos < 1 || iPos > GetNumberOfResults()) return nullptr;
  const Result& result = _Results[static_cast<size_t>(iPos - 1)];
  if (oOnCurve) *oOnCurve = result.OnCurve;
  if (oOnResult) *oOnResult = result.OnResult;
  return result.PCurve;
}

bool KELProjection::IsValid(int iPos) const {
  return iPos >= 1 && iPos <= GetNumberOfResults() && _Results[static_cast<size_t>(iPos - 1)].Valid;
}

namespace {
// A line or circle that an edge curve stands for, with the map from the
// edge curve's parameter to its own (own = ratio x edge's + shift); the
// curve itself when it is one. Null when no member is either.
const KELCurve* CanonicalMember(const KELCurve* iCurve, double& oRatio, double& oShift) {
  if (dynamic_cast<const KELLine*>(iCurve) || dynamic_cast<const KELCircle*>(iCurve)) {
    oRatio = 1.0;
    oShift = 0.0;
    return iCurve;
  }
  const auto* edgeCurve = dynamic_cast<const KELEdgeCurve*>(iCurve);
  if (!edgeCurve) return nullptr;
  for (const KELEdgeCurve::Member& member : edgeCurve->GetMembers()) {
    double ratio = 1.0, shift = 0.0;
    const KELCurve* found = CanonicalMember(member.Curve, ratio, shift);
    if (!found) continue;
    oRatio = ratio * member.Ratio;
    oShift = ratio * member.Shift + shift;
    return found;
  }
  return nullptr;
}
}  // namespace

KELPCurve* KELProjection::ProjectCanonical(double iLow, double iHigh, KELCrvLimits& oOnResult) {
  KELGeoFactory* factory = GetFactory();
  if (auto* plane = dynamic_cast<KELPlane*>(_Surface)) {
    const KELMathPlane& math = plane->GetMathPlane();
    // A straight or circular edge curve projects as the curve it stands for.
    double ratio = 1.0, shift = 0.0;
    const KELCurve* member = CanonicalMember(_Curve, ratio, shift);
    const double low = ratio * iLow + shift, high = ratio * iHigh + shift;
    if (auto* line = dynamic_cast<const KELLine*>(member)) {
      // The projected line runs at the speed of the in-plane part.
      double u0 = 0.0, v0 = 0.0, u1 = 0.0, v1 = 0.0;
      math.Project(line->EvalPoint(low), &u0, &v0);
      math.Project(line->EvalPoint(high), &u1, &v1);
      const double speed = std::sqrt(std::fmax(0.0, 1.0 - std::pow(line->GetDirection() * math.GetNormal(), 2)));
      if (speed <= KELAlignedSine) ThrowInconsistent("a line normal to the plane projects to a point");
      KELPLine* pline = factory->CreatePLine(_Surface, KELSurParam(u0, v0), KELSurParam(u1, v1));
      if (pline) oOnResult = KELCrvLimits(0.0, std::fabs(high - low) * speed, pline);
      return pline;
    }
    // A circle running against the edge curve would turn the p-circle round.
    auto* circle = ratio > 0.0 ? dynamic_cast<const KELCircle*>(member) : nullptr;
    if (circle && (circle->GetNormal() ^ math.GetNormal()).GetNorm() <= KELAlignedSine &&
        circle->GetNormal() * math.GetNormal() > 0.0) {
      // A circle parallel to the plane, turning the plane's way: a p-circle
      // whose angle is the circle's shifted by its first direction's.
      double cu = 0.0, cv = 0.0;
      math.Project(circle->GetCenter(), &cu, &cv);
      const KELMathVector first = circle->GetAxis().GetFirstDirection();
      const double turn = std::atan2(first * math.GetSecondDirection(), first * math.GetFirstDirection());
      KELPCircle* pcircle =
          factory->CreatePCircle(_Surface, KELSurParam(cu, cv), circle->GetRadius(), low + turn, high + turn);
      if (pcircle) oOnResult = KELCrvLimits(low + turn, high + turn, pcircle);
      return pcircle;
    }
    return nullptr;
  }
  auto* cylinder = dynamic_cast<KELCylinder*>(_Surface);
  auto* straight = dynamic_cast<KELLine*>(_Curve);
  if (cylinder && straight) {
    // A line along the axis is an iso-U p-line; V is the axial length.
    const KELMathVector& axial = cylinder->GetAxis().GetThirdDirection();
    const double along = straight->GetDirection() * axial;
    if ((straight->GetDirection() ^ axial).GetNorm() > KELAlignedSine) return nullptr;
    // The foot of the middle: an end may stick out of the surface's box.
    KELSurParam middle;
    if (!KELGeomOpOcct::NearestOnSurface(_Surface, straight->EvalPoint(0.5 * (iLow + iHigh)), middle)) return nullptr;
    const double length = straight->GetLength(KELCrvParam(iLow), KELCrvParam(iHigh));
    const double half = (along > 0.0 ? 0.5 : -0.5) * length;
    KELPLine* pline = factory->CreatePLine(_Surface, KELSurParam(middle.GetU(), middle.GetV() - half),
                                           KELSurParam(middle.GetU(), middle.GetV() + half));
    if (pline) oOnResult = KELCrvLimits(0.0, length, pline);
    return pline;
  }
  auto* circle = dynamic_cast<KELCircle*>(_Curve);
  if (cylinder && circle) {
    const KELMathAxis& axis = cylinder->GetAxis();
    const KELMathVector toCentre = circle->GetCenter() - axis.GetOrigin();
    const double along = circle->GetNormal() * axis.GetThirdDirection();
    if ((circle->GetNormal() ^ axis.GetThirdDirection()).GetNorm() > KELAlignedSine ||
        (toCentre ^ axis.GetThirdDirection()).GetNorm() > GetTolerance())
      return nullptr;
    // A circle about the axis is an iso-V p-line; U is r x angle.
    KELSurParam start;
    if (!KELGeomOpOcct::NearestOnSurface(_Surface, circle->EvalPoint(iLow), start)) return nullptr;
    const double sign = along > 0.0 ? 1.0 : -1.0;
    const double length = cylinder->GetRadius() * (iHigh - iLow);
    KELPLine* pline = factory->CreatePLine(_Surface, start, KELSurParam(start.GetU() + sign * length, start.GetV()));
    if (pline) oOnResult = KELCrvLimits(0.0, length, pline);
    return pline;
  }
  return nullptr;
}

std::vector<std::pair<double, double>> KELProjection::Stretches(double iLow, double iHigh) const {
  const double slack = GetTolerance();
  const bool periodicU = _Surface->IsPeriodicU(), periodicV = _Surface->IsPeriodicV();
  // The turn of the box a parameter is on, and whether it is in the box.
  struct State {
    KELSurParam UV;
    int TurnU = 0, TurnV = 0;
    bool In = false;
    bool operator==(const State& o) const { return In == o.In && TurnU == o.TurnU && TurnV == o.TurnV; }
  };
  auto stateAt = [&](double t, const KELSurParam* iNear) {
    State state;
    if (!KELGeomOpOcct::NearestOnSurface(_Surface, _Curve->EvalPoint(t), state.UV, iNear))
      ThrowInconsistent("a point of the curve cannot be projected");
    double u = state.UV.GetU(), v = state.UV.GetV();
    if (periodicU) {
      state.TurnU = static_cast<int>(std::floor((u - _Box.GetULow() + slack) / _Surface->GetPeriodU()));
      u -= state.TurnU * _Surface->GetPeriodU();
    }
    if (periodicV) {
      state.TurnV = static_cast<int>(std::floor((v - _Box.GetVLow() + slack) / _Surface->GetPeriodV()));
      v -= state.TurnV * _Surface->GetPeriodV();
    }
    state.In = u >= _Box.GetULow() - slack && u <= _Box.GetUHigh() + slack && v >= _Box.GetVLow() - slack &&
               v <= _Box.GetVHigh() + slack;
    return state;
  };
  std::vector<std::pair<double, double>> stretches;
  // A curve starting on a seam starts on the copy it runs into.
  const State ahead = stateAt(iLow + 1e-6 * (iHigh - iLow), nullptr);
  State previous = stateAt(iLow, &ahead.UV);
  double start = iLow, last = iLow;
  for (int i = 1; i <= KELStretchSamples; ++i) {
    const double t = iLow + (iHigh - iLow) * i / KELStretchSamples;
    State state = stateAt(t, &previous.UV);
    if (!(state == previous)) {
      // Where the state changes, between the two samples.
      double a = last, b = t;
      State atA = previous;
      for (int k = 0; k < KELStretchBisections; ++k) {
        const double mid = 0.5 * (a + b);
        const State m = stateAt(mid, &atA.UV);
        if (m == previous) {
          a = mid;
          atA = m;
        } else {
          b = mid;
        }
      }
      if (previous.In) stretches.push_back({start, a});
      start = b;
    }
    previous = state;
    last = t;
  }
  if (previous.In) stretches.push_back({start, iHigh});
  return stretches;
}

int KELProjection::RunOperator() {
  _Results.clear();
  const double low = _Limits.GetLowValue(), high = _Limits.GetHighValue();
  if (!(high > low)) ThrowInconsistent("empty limits on the projected curve");
  // Only what falls in the box is projected, a piece per turn of a periodic
  // surface, each piece in the box's turn.
  for (auto [a, b] : Stretches(low, high)) {
    // Slivers that a seam at an end of the curve leaves are below resolution.
    if (!(b - a > 0.0) || _Curve->GetLength(KELCrvParam(a), KELCrvParam(b)) <= KELSliverRatio * GetTolerance())
      continue;
    KELCrvLimits onResult;
    KELPCurve* pcurve = ProjectCanonical(a, b, onResult);
    if (!pcurve) {
      pcurve = KELGeomOpOcct::FitPCurve(GetFactory(), _Surface, _Curve, a, b, GetTolerance(),
                                        KELPYLTypeCode::ProjectionPCurve);
      if (!pcurve) continue;
      onResult = KELCrvLimits(a, b, pcurve);
    }
    pcurve = IntoBoxTurn(pcurve, onResult);
    if (!pcurve) continue;
    bool valid = true;
    for (int i = 0; i <= KELValiditySamples && valid; ++i) {
      const double t = a + (b - a) * i / KELValiditySamples;
      const double s = onResult.GetLowValue() + (onResult.GetHighValue() - onResult.GetLowValue()) * i / KELValiditySamples;
      valid = _Curve->EvalPoint(t).DistanceTo(pcurve->EvalPoint(s)) <= GetTolerance();
    }
    _Results.push_back({pcurve, KELCrvLimits(a, b, _Curve), onResult, valid});
  }
  return 0;
}

KELPCurve* KELProjection::IntoBoxTurn(KELPCurve* iPCurve, KELCrvLimits& ioOnResult) {
  KELSurParam middle;
  const double mid = 0.5 * (ioOnResult.GetLowValue() + ioOnResult.GetHighValue());
  if (!iPCurve->EvalOnSurface(KELCrvParam(mid, iPCurve), middle)) return iPCurve;
  const double slack = GetTolerance();
  double du = 0.0, dv = 0.0;
  if (_Surface->IsPeriodicU())
    du = -_Surface->GetPeriodU() * std::floor((middle.GetU() - _Box.GetULow() + slack) / _Surface->GetPeriodU());
  if (_Surface->IsPeriodicV())
    dv = -_Surface->GetPeriodV() * std::floor((middle.GetV() - _Box.GetVLow() + slack) / _Surface->GetPeriodV());
  if (du == 0.0 && dv == 0.0) return iPCurve;
  KELMathTransformation1D map;
  KELPCurve* moved = iPCurve->CreateTransformedPCurve(_Surface, KELMathTransformation2D(KELMathVector2D(du, dv)), map);
  GetFactory()->Remove(iPCurve);
  if (!moved) return nullptr;
  const double a = map(ioOnResult.GetLowValue()), b = map(ioOnResult.GetHighValue());
  ioOnResult = KELCrvLimits(std::fmin(a, b), std::fmax(a, b), moved);
  return moved;
}

KELProjection* KELCreateProjection(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration, KELCurve* iCurve,
                                   const KELCrvLimits& iCurveLimits, KELSurface* iSurface,
                                   const KELSurLimits& iSurfaceLimits, const KELMathDirection* iDirection, int) {
  if (!iFactory || !iCurve || !iSurface || iDirection) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELProjection(iFactory, iConfiguration, iCurve, iCurveLimits, iSurface, iSurfaceLimits);
}
