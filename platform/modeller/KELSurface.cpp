/*
 * Evaluates a surface through OCCT while callers work in the surface's own parameters. Parameters
 * are multiplied by UScale and VScale on the way in, derivatives are multiplied by the matching
 * scales, and bounds and periods are divided by them on the way out. The limits box is separate
 * state: SetLimits checks it against GetMaxLimits, and evaluation does not consult it. A subclass
 * that constructs the base without an evaluator must call SetOcctSurface before it asks for
 * points, bounds or periods. Two free functions carry axis frames to OCCT and back.
 */
#include "KELSurface.h"

#include <cmath>

#include "KELGeoFactory.h"
#include "KELPYLnull.h"
#include "occt/KELOcctGeometry.h"

KELSurface::KELSurface(KELGeoFactory* iFactory, unsigned int iTypeCode, const KELMathAxis& iAxis,
                       const KELSurLimits& iLimits, std::unique_ptr<KELOcctSurface> iSurface)
    : KELGeometry(iFactory, iTypeCode), _Axis(iAxis), _Limits(iLimits), _Occt(std::move(iSurface)) {}

KELSurface::~KELSurface() = default;

void KELSurface::SetOcctSurface(std::unique_ptr<KELOcctSurface> iSurface) { _Occt = std::move(iSurface); }

double KELSurface::GetResolution() const {
  return GetFactory() ? GetFactory()->GetResolution() : KELGetDefaultTolerance().GetResolution();
}

void KELSurface::GetMaxLimits(KELSurLimits& oLimits) const {
  double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
  _Occt->Surface->Bounds(u0, u1, v0, v1);
  // Back to our parameters, and bounded for unbounded directions.
  auto ours = [](double iOcct, double iScale) {
    // With a scale of 2, an OCCT bound of 10 becomes 5; OCCT's huge values for infinity are cut to
    // the unbounded constant.
    const double value = iOcct / iScale;
    return std::fmax(-KELSurfaceUnbounded, std::fmin(KELSurfaceUnbounded, value));
  };
  double uLow = ours(u0, _Occt->UScale), uHigh = ours(u1, _Occt->UScale);
  double vLow = ours(v0, _Occt->VScale), vHigh = ours(v1, _Occt->VScale);
  // A periodic direction has no fixed start, so the box follows the current low limit: a low limit
  // of 1 with a period of 6 gives 1 to 7.
  if (IsPeriodicU()) {
    uLow = _Limits.GetULow();
    uHigh = uLow + GetPeriodU();
  }
  if (IsPeriodicV()) {
    vLow = _Limits.GetVLow();
    vHigh = vLow + GetPeriodV();
  }
  oLimits.SetExtremities(uLow, vLow, uHigh, vHigh);
}

bool KELSurface::SetLimits(const KELSurLimits& iLimits) {
  double u0 = 0.0, v0 = 0.0, u1 = 0.0, v1 = 0.0;
  iLimits.GetExtremities(u0, v0, u1, v1);
  const double slack = GetResolution();
  KELSurLimits maxLimits;
  GetMaxLimits(maxLimits);
  const bool finite = std::isfinite(u0) && std::isfinite(u1) && std::isfinite(v0) && std::isfinite(v1);
  // In a periodic direction only the length counts, not the place: with a period of 6, limits 10
  // to 15 pass and 0 to 7 do not.
  const bool uInside = IsPeriodicU() ? u1 - u0 <= GetPeriodU() + slack
                                     : u0 >= maxLimits.GetULow() - slack && u1 <= maxLimits.GetUHigh() + slack;
  const bool vInside = IsPeriodicV() ? v1 - v0 <= GetPeriodV() + slack
                                     : v0 >= maxLimits.GetVLow() - slack && v1 <= maxLimits.GetVHigh() + slack;
  if (!finite || !(u1 > u0) || !(v1 > v0) || !uInside || !vInside) {
    KELPYLNULL();
    return false;
  }
  _Limits = iLimits;
  return true;
}

void KELSurface::EvaluateDerivatives(double iU, double iV, KELMathPoint& oPoint, KELMathVector oD[4][4]) const {
  const double a = _Occt->UScale, b = _Occt->VScale;
  gp_Pnt p;
  gp_Vec du, dv, duu, dvv, duv, duuu, dvvv, duuv, duvv;
  // D3 returns the pure second and third derivatives before the mixed ones, so its argument order
  // differs from the order in which oD is filled below.
  _Occt->Surface->D3(a * iU, b * iV, p, du, dv, duu, dvv, duv, duuu, dvvv, duuv, duvv);
  oPoint = KELFromOcct(p);
  // Chain rule of the parameter scaling: each u order brings a, each v order b.
  oD[1][0] = a * KELFromOcct(du);
  oD[0][1] = b * KELFromOcct(dv);
  oD[2][0] = a * a * KELFromOcct(duu);
  oD[1][1] = a * b * KELFromOcct(duv);
  oD[0][2] = b * b * KELFromOcct(dvv);
  oD[3][0] = a * a * a * KELFromOcct(duuu);
  // With a = 2 and b = 3, this mixed derivative is scaled by 2 * 2 * 3 = 12.
  oD[2][1] = a * a * b * KELFromOcct(duuv);
  oD[1][2] = a * b * b * KELFromOcct(duvv);
  oD[0][3] = b * b * b * KELFromOcct(dvvv);
}

bool KELSurface::Eval(const KELSurParam& iParam, KELMathPoint* oPoint, KELMathVector* oDu, KELMathVector* oDv) const {
  const double u = iParam.GetU(), v = iParam.GetV();
  if (!std::isfinite(u) || !std::isfinite(v)) {
    KELPYLNULL();
    return false;
  }
  const double a = _Occt->UScale, b = _Occt->VScale;
  gp_Pnt p;
  gp_Vec du, dv;
  _Occt->Surface->D1(a * u, b * v, p, du, dv);
  if (oPoint) *oPoint = KELFromOcct(p);
  if (oDu) *oDu = a * KELFromOcct(du);
  if (oDv) *oDv = b * KELFromOcct(dv);
  return true;
}

// For non-finite parameters Eval fails after its soft assertion, and the default-constructed point
// is returned.
KELMathPoint KELSurface::EvalPoint(double iU, double iV) const {
  KELMathPoint point;
  Eval(KELSurParam(iU, iV), &point);
  return point;
}

bool KELSurface::EvalNormal(const KELSurParam& iParam, KELMathDirection& oNormal) const {
  KELMathVector du, dv;
  if (!Eval(iParam, nullptr, &du, &dv)) return false;
  // The length of the cross product shrinks to zero when a derivative vanishes or the two are
  // parallel. For derivatives of length 1000 the threshold below is 1e-6; the floor of 1.0 keeps
  // it at 1e-12 for short ones. oNormal is left untouched on failure.
  const KELMathVector normal = du ^ dv;
  // Relative test: the derivatives of a large surface are large.
  if (normal.GetNorm() <= 1e-12 * std::fmax(1.0, du.GetNorm() * dv.GetNorm())) return false;
  oNormal = KELMathDirection(normal);
  return true;
}

bool KELSurface::IsPeriodicU() const { return _Occt->Surface->IsUPeriodic(); }
bool KELSurface::IsPeriodicV() const { return _Occt->Surface->IsVPeriodic(); }
double KELSurface::GetPeriodU() const { return IsPeriodicU() ? _Occt->Surface->UPeriod() / _Occt->UScale : 0.0; }
double KELSurface::GetPeriodV() const { return IsPeriodicV() ? _Occt->Surface->VPeriod() / _Occt->VScale : 0.0; }

// The resolution lets a box slightly short of a period count as closed. A non-periodic surface is
// not reported closed, even if its opposite borders meet in space.
bool KELSurface::IsClosedU() const {
  return IsPeriodicU() && _Limits.GetUHigh() - _Limits.GetULow() >= GetPeriodU() - GetResolution();
}

bool KELSurface::IsClosedV() const {
  return IsPeriodicV() && _Limits.GetVHigh() - _Limits.GetVLow() >= GetPeriodV() - GetResolution();
}

void KELSurface::GetAxis(KELMathPoint& oOrigin, KELMathVector& oFirst, KELMathVector& oSecond,
                         KELMathVector& oThird) const {
  oOrigin = _Axis.GetOrigin();
  _Axis.GetDirections(oFirst, oSecond, oThird);
}

bool KELToOcctFrame(const KELMathAxis& iAxis, gp_Ax3& oFrame) {
  const KELMathVector first = iAxis.GetFirstDirection(), second = iAxis.GetSecondDirection();
  const KELMathVector third = iAxis.GetThirdDirection();
  const double minNorm = 1e-12;
  // A vanishing direction, or a first direction parallel to the third, spans no frame. This is
  // tested first because gp_Dir throws on a zero vector; oFrame stays untouched on false.
  if (first.GetNorm() < minNorm || third.GetNorm() < minNorm || (first ^ third).GetNorm() < minNorm) return false;
  // gp_Ax3 takes the main direction before X and makes X perpendicular to it. From third (0, 0, 1)
  // and first (1, 0, 0) it derives Y as (0, 1, 0); a given second direction of (0, -1, 0) then has
  // a negative dot product, and Y is reversed.
  oFrame = gp_Ax3(KELToOcct(iAxis.GetOrigin()), gp_Dir(KELToOcct(third)), gp_Dir(KELToOcct(first)));
  // An indirect axis system keeps its handedness: the angle runs towards
  // its own second direction.
  if (KELToOcct(second).Dot(gp_Vec(oFrame.YDirection())) < 0.0) oFrame.YReverse();
  return true;
}

namespace {
// OCCT's cross products leave -0 in the directions of the plainest frames;
// +0 keeps a frame's bytes as it was given (a stream read back writes the
// same bytes).
KELMathVector PlainZeros(const gp_Dir& iDirection) {
  // Adding +0.0 turns -0.0 into +0.0 and leaves other values as they are, so the additions are not
  // redundant.
  return KELMathVector(iDirection.X() + 0.0, iDirection.Y() + 0.0, iDirection.Z() + 0.0);
}
}  // namespace

// Y is read from the frame rather than derived from the other two directions, so a left-handed
// frame stays left-handed.
KELMathAxis KELFromOcctFrame(const gp_Ax3& iFrame) {
  return KELMathAxis(KELFromOcct(iFrame.Location()), PlainZeros(iFrame.XDirection()), PlainZeros(iFrame.YDirection()),
                     PlainZeros(iFrame.Direction()));
}
