/*
 * Keeps several representations of one stretch of curve in step through affine maps from the
 * reference's parameter to each member's own. AddCurve derives a map from the matching ends,
 * FindMap composes maps down through nested edge curves, and ConvertParam, Holds and
 * GetOrientation rest on that search. Evaluation and periodicity are answered by the first member,
 * so limits and parameters given here are in that curve's terms. Extend moves the limits of the
 * whole tree together, once CanExtend has accepted every member.
 */
#include "KELEdgeCurve.h"

#include <cmath>

#include "KELCircle.h"
#include "KELEdgeCurveIterator.h"
#include "KELLine.h"
#include "KELPCircle.h"
#include "KELPCurve.h"
#include "KELPLine.h"
#include "KELPYLnull.h"

KELEdgeCurve::KELEdgeCurve(KELGeoFactory* iFactory, KELCurve* iReference, const KELCrvLimits& iLimits,
                           size_t iMembers)
    : KELCurve(iFactory, KELPYLTypeCode::MergedEdgeCurve, iLimits.GetLowValue(), iLimits.GetHighValue()) {
  _Members.reserve(iMembers);
  // The reference maps to itself with ratio 1 and shift 0. Evaluate, IsPeriodic and
  // GetReferenceCurve call front() without testing for an empty list, so this entry has to come
  // first and stay.
  _Members.push_back({iReference, iLimits.GetLowValue(), iLimits.GetHighValue(), 1, 1.0, 0.0});
  TakePart(iReference);
}

KELEdgeCurve::~KELEdgeCurve() = default;

KELCurve* KELEdgeCurve::GetCurve(int iPos, short* oOrientation) const {
  if (iPos < 1 || iPos > GetNbCurves()) return nullptr;
  const Member& member = _Members[static_cast<size_t>(iPos - 1)];
  if (oOrientation) *oOrientation = member.Orientation;
  return member.Curve;
}

KELCurve* KELEdgeCurve::GetReferenceCurve(KELCrvLimits* oLimits) const {
  const Member& reference = _Members.front();
  // These limits come from the member record, not from the reference curve's own present limits.
  if (oLimits) *oLimits = KELCrvLimits(reference.Low, reference.High, reference.Curve);
  return reference.Curve;
}

bool KELEdgeCurve::Holds(const KELCurve* iCurve) const {
  double ratio = 1.0, shift = 0.0;
  return iCurve && FindMap(iCurve, ratio, shift, nullptr);
}

bool KELEdgeCurve::AddCurve(KELCurve* iCurve, const KELCrvLimits& iLimits, short iOrientation, double iTolerance) {
  const double low = iLimits.GetLowValue(), high = iLimits.GetHighValue();
  // The strict high > low keeps the member's ratio away from zero, and ConvertParam divides by it.
  // Equal limits are refused along with reversed ones.
  if (!iCurve || iCurve == this || iCurve->GetFactory() != GetFactory() || (iOrientation != 1 && iOrientation != -1) ||
      !std::isfinite(low) || !std::isfinite(high) || !(high > low)) {
    KELPYLNULL();
    return false;
  }
  // An edge curve that holds this one would make the nesting a cycle.
  if (const auto* nested = KELEdgeCurve::Of(iCurve); nested && nested->Holds(this)) {
    KELPYLNULL();
    return false;
  }
  KELCrvLimits limits;
  GetLimits(limits);
  const double refLow = limits.GetLowValue(), refHigh = limits.GetHighValue();
  // The member must run between the same two points.
  const double tolerance = std::fmax(iTolerance, GetResolution());
  // A member run against the reference has its high end at the edge curve's low end, so the ends
  // are swapped before the points are compared.
  const KELMathPoint start = iCurve->EvalPoint(iOrientation > 0 ? low : high);
  const KELMathPoint end = iCurve->EvalPoint(iOrientation > 0 ? high : low);
  if (start.DistanceTo(EvalPoint(refLow)) > tolerance || end.DistanceTo(EvalPoint(refHigh)) > tolerance) {
    KELPYLNULL();
    return false;
  }
  // The map is fixed by the two ends. For a reference over [0, 10] and a member over [2, 4] run
  // against it, ratio = (2 - 4) / 10 = -0.2 and shift = 4 - (-0.2 * 0) = 4, so 0 goes to 4 and 10
  // goes to 2.
  const double ratio = (iOrientation > 0 ? high - low : low - high) / (refHigh - refLow);
  const double shift = (iOrientation > 0 ? low : high) - ratio * refLow;
  _Members.push_back({iCurve, low, high, iOrientation, ratio, shift});
  TakePart(iCurve);
  return true;
}

// Searches depth first in member order and stops at the first path that reaches the curve, so a
// curve present twice is answered by its earlier place. The outputs are written only on success.
// The recursion ends because AddCurve refuses a member that would close a cycle.
bool KELEdgeCurve::FindMap(const KELCurve* iCurve, double& oRatio, double& oShift, short* oOrientation) const {
  if (iCurve == this) {
    oRatio = 1.0;
    oShift = 0.0;
    if (oOrientation) *oOrientation = 1;
    return true;
  }
  for (const Member& member : _Members) {
    double ratio = 1.0, shift = 0.0;
    short orientation = 1;
    // A direct member keeps the identity values set above. Otherwise a nested edge curve fills
    // them in, and a plain curve or a fruitless nested search moves on to the next member.
    if (member.Curve == iCurve) {
    } else if (const auto* nested = KELEdgeCurve::Of(member.Curve);
               !nested || !nested->FindMap(iCurve, ratio, shift, &orientation)) {
      continue;
    }
    // Compose: ours to the member's, then the member's to the curve's.
    oRatio = ratio * member.Ratio;
    // The member's shift passes through the inner ratio too. With a member map of 2t + 1 and an
    // inner map of 3x + 5, the result is 6t + 8: ratio 3 * 2, shift 3 * 1 + 5.
    oShift = ratio * member.Shift + shift;
    if (oOrientation) *oOrientation = static_cast<short>(orientation * member.Orientation);
    return true;
  }
  return false;
}

bool KELEdgeCurve::ConvertParam(const KELCrvParam& iParam, KELCurve* iTarget, KELCrvParam& oParam, int) const {
  const KELCurve* source = iParam.GetCurve() ? iParam.GetCurve() : this;
  double sourceRatio = 1.0, sourceShift = 0.0, targetRatio = 1.0, targetShift = 0.0;
  if (!iTarget || !FindMap(source, sourceRatio, sourceShift, nullptr) ||
      !FindMap(iTarget, targetRatio, targetShift, nullptr) || sourceRatio == 0.0) {
    KELPYLNULL();
    return false;
  }
  // Goes through this edge curve's own parameter: the source map is inverted, then the target map
  // applied. With source 2t + 1 and target -t + 10, parameter 5 gives ours = 2 and the answer 8.
  const double ours = (iParam.GetParam() - sourceShift) / sourceRatio;
  oParam = KELCrvParam(targetRatio * ours + targetShift, iTarget);
  return true;
}

short KELEdgeCurve::GetOrientation(const KELEdgeCurve* iOther) const {
  if (!iOther) {
    KELPYLNULL();
    return 0;
  }
  if (iOther == this) return 1;
  // A shared leaf settles it.
  KELEdgeCurveIterator leaves(const_cast<KELEdgeCurve*>(iOther));
  // Leaves are compared rather than direct members, so two edge curves that share a curve at
  // different nesting depths are still matched.
  leaves.SetLeafScan(1);
  short otherOrientation = 1;
  while (KELCurve* leaf = leaves.Next(&otherOrientation)) {
    double ratio = 1.0, shift = 0.0;
    short ourOrientation = 1;
    // Both signs are taken against the same leaf, so their product relates the two edge curves: -1
    // and -1 give +1, and +1 and -1 give -1.
    if (FindMap(leaf, ratio, shift, &ourOrientation)) return static_cast<short>(ourOrientation * otherOrientation);
  }
  // Otherwise the tangents where our middle point lies on the other.
  KELCrvLimits limits;
  GetLimits(limits);
  const double middle = 0.5 * (limits.GetLowValue() + limits.GetHighValue());
  const KELMathPoint point = EvalPoint(middle);
  KELCrvParam onOther;
  double distance = 0.0;
  // A middle point that cannot be projected, or lands farther away than the resolution, means the
  // curves do not run together there.
  if (!iOther->Project(point, onOther, &distance) || distance > GetResolution()) return 0;
  // Only the sign of the dot product counts, so the two curves may run at different speeds.
  // Perpendicular or vanishing tangents give 0.
  const double dot = EvalFirstDerivative(middle) * iOther->EvalFirstDerivative(onOther.GetParam());
  return dot > 0.0 ? 1 : dot < 0.0 ? -1 : 0;
}

// Tests the whole tree without changing it, so that Extend can refuse before it has touched a
// member.
bool KELEdgeCurve::CanExtend(double iLow, double iHigh) const {
  if (!std::isfinite(iLow) || !std::isfinite(iHigh) || !(iHigh > iLow)) return false;
  if (IsPeriodic() && iHigh - iLow > GetPeriod() + GetResolution()) return false;
  for (const Member& m : _Members) {
    // A negative ratio swaps the ends. With the map -0.2t + 4, the range [-5, 15] goes to 5 and 1,
    // which are put back in order as [1, 5].
    const double a = m.Ratio * iLow + m.Shift, b = m.Ratio * iHigh + m.Shift;
    const double low = std::fmin(a, b), high = std::fmax(a, b);
    if (const auto* nested = KELEdgeCurve::Of(m.Curve)) {
      if (!nested->CanExtend(low, high)) return false;
      continue;
    }
    const bool even = dynamic_cast<const KELLine*>(m.Curve) || dynamic_cast<const KELCircle*>(m.Curve) ||
                      dynamic_cast<const KELPLine*>(m.Curve) || dynamic_cast<const KELPCircle*>(m.Curve);
    if (!even) return false;
    double maxLow = 0.0, maxHigh = 0.0;
    m.Curve->GetMaxLimits(maxLow, maxHigh);
    // A periodic curve may start anywhere but cover at most one turn; any other must stay within
    // its maximum limits. Both tests allow the resolution as slack.
    if (m.Curve->IsPeriodic() ? high - low > m.Curve->GetPeriod() + GetResolution()
                              : low < maxLow - GetResolution() || high > maxHigh + GetResolution())
      return false;
  }
  return true;
}

bool KELEdgeCurve::Extend(double iLow, double iHigh) {
  if (!CanExtend(iLow, iHigh)) return false;
  for (Member& m : _Members) {
    const double a = m.Ratio * iLow + m.Shift, b = m.Ratio * iHigh + m.Shift;
    m.Low = std::fmin(a, b);
    m.High = std::fmax(a, b);
    // CanExtend has already tried the nested curve with this same range, which is why the result
    // of the nested Extend is not read.
    if (auto* nested = KELEdgeCurve::Of(m.Curve))
      nested->Extend(m.Low, m.High);
    else
      m.Curve->SetLimits(KELCrvLimits(m.Low, m.High, m.Curve));
  }
  SetLimitValues(iLow, iHigh);
  return true;
}

void KELEdgeCurve::Evaluate(double iParam, int iOrder, KELMathPoint& oPoint, KELMathVector oDerivatives[3]) const {
  // The reference curve's parameter is ours.
  _Members.front().Curve->Evaluate(iParam, iOrder, oPoint, oDerivatives);
}

bool KELEdgeCurve::IsPeriodic() const { return _Members.front().Curve->IsPeriodic(); }

double KELEdgeCurve::GetPeriod() const { return _Members.front().Curve->GetPeriod(); }

void KELEdgeCurve::GetParts(std::vector<KELIPYLObject*>& oParts) const {
  // One entry per member, as TakePart is called once per member; a curve added twice is listed
  // twice.
  for (const Member& member : _Members) oParts.push_back(member.Curve);
}

namespace {
// The leaves' walk of the leaf iterator (member order, nested edge curves
// entered where they stand), without collecting them: the ioRank-th p-curve
// on iSurface, counting down, with its orientation against the top.
KELPCurve* FindPCurve(const KELEdgeCurve& iCurve, const KELSurface* iSurface, short iOrientation, int& ioRank,
                      short& oOrientation) {
  for (const KELEdgeCurve::Member& member : iCurve.GetMembers()) {
    const short orientation = static_cast<short>(iOrientation * member.Orientation);
    if (const KELEdgeCurve* nested = KELEdgeCurve::Of(member.Curve)) {
      if (KELPCurve* found = FindPCurve(*nested, iSurface, orientation, ioRank, oOrientation)) return found;
      continue;
    }
    // The type code is checked first because the static_cast below relies on it.
    if (!member.Curve->IsATypeOf(KELPYLTypeCode::PCurve)) continue;
    auto* pcurve = static_cast<KELPCurve*>(member.Curve);
    // The count is shared by reference through the recursion, so matches inside a nested edge
    // curve use it up for the members after it. With rank 3 and two matches in a nested curve, the
    // next match after that curve is the answer.
    if (pcurve->GetSurface() != iSurface || --ioRank > 0) continue;
    oOrientation = orientation;
    return pcurve;
  }
  return nullptr;
}
}  // namespace

KELPCurve* KELEdgeCurve::GetPCurve(const KELSurface* iSurface, int iRank, short* oOrientation) const {
  int rank = iRank;
  short orientation = 1;
  KELPCurve* found = FindPCurve(*this, iSurface, 1, rank, orientation);
  if (found && oOrientation) *oOrientation = orientation;
  return found;
}
