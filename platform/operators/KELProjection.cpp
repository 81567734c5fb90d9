#include "KELProjection.h"

#include <cmath>

#include "KELCircle.h"
#include "KELCylinder.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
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

KELPCurve* KELProjection::ProjectCanonical(double iLow, double iHigh, KELCrvLimits& oOnResult) {
  KELGeoFactory* factory = GetFactory();
  if (auto* plane = dynamic_cast<KELPlane*>(_Surface)) {
    const KELMathPlane& math = plane->GetMathPlane();
    if (auto* line = dynamic_cast<KELLine*>(_Curve)) {
      // The projected line runs at the speed of the in-plane part.
      double u0 = 0.0, v0 = 0.0, u1 = 0.0, v1 = 0.0;
      math.Project(line->EvalPoint(iLow), &u0, &v0);
      math.Project(line->EvalPoint(iHigh), &u1, &v1);
      const double speed = std::sqrt(std::fmax(0.0, 1.0 - std::pow(line->GetDirection() * math.GetNormal(), 2)));
      if (speed <= KELAlignedSine) ThrowInconsistent("a line normal to the plane projects to a point");
      KELPLine* pline = factory->CreatePLine(_Surface, KELSurParam(u0, v0), KELSurParam(u1, v1));
      if (pline) oOnResult = KELCrvLimits(0.0, (iHigh - iLow) * speed, pline);
      return pline;
    }
    auto* circle = dynamic_cast<KELCircle*>(_Curve);
    if (circle && (circle->GetNormal() ^ math.GetNormal()).GetNorm() <= KELAlignedSine &&
        circle->GetNormal() * math.GetNormal() > 0.0) {
      // A circle parallel to the plane, turning the plane's way: a p-circle
      // whose angle is the circle's shifted by its first direction's.
      double cu = 0.0, cv = 0.0;
      math.Project(circle->GetCenter(), &cu, &cv);
      const KELMathVector first = circle->GetAxis().GetFirstDirection();
      const double shift = std::atan2(first * math.GetSecondDirection(), first * math.GetFirstDirection());
      KELPCircle* pcircle =
          factory->CreatePCircle(_Surface, KELSurParam(cu, cv), circle->GetRadius(), iLow + shift, iHigh + shift);
      if (pcircle) oOnResult = KELCrvLimits(iLow + shift, iHigh + shift, pcircle);
      return pcircle;
    }
    return nullptr;
  }
  auto* cylinder = dynamic_cast<KELCylinder*>(_Surface);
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

int KELProjection::RunOperator() {
  _Results.clear();
  const double low = _Limits.GetLowValue(), high = _Limits.GetHighValue();
  if (!(high > low)) ThrowInconsistent("empty limits on the projected curve");
  KELCrvLimits onResult;
  KELPCurve* pcurve = ProjectCanonical(low, high, onResult);
  if (!pcurve) {
    pcurve = KELGeomOpOcct::FitPCurve(GetFactory(), _Surface, _Curve, low, high, GetTolerance(),
                                      KELPYLTypeCode::ProjectionPCurve);
    if (!pcurve) return 0;
    onResult = KELCrvLimits(low, high, pcurve);
  }
  bool valid = true;
  for (int i = 0; i <= KELValiditySamples && valid; ++i) {
    const double t = low + (high - low) * i / KELValiditySamples;
    const double s = onResult.GetLowValue() + (onResult.GetHighValue() - onResult.GetLowValue()) * i / KELValiditySamples;
    valid = _Curve->EvalPoint(t).DistanceTo(pcurve->EvalPoint(s)) <= GetTolerance();
  }
  _Results.push_back({pcurve, KELCrvLimits(low, high, _Curve), onResult, valid});
  return 0;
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
