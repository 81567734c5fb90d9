/*
 * Finds where a point lies on a curve or a surface by handing the inversion to KELGeomOpOcct and
 * keeping the parameters found. A KELCreateInclusion overload checks the input and sets either
 * _Curve or _Surface, and that choice decides which limits, solution list and getters apply.
 * SetLimits must come before Run to have an effect on it. After Run, solutions are read by
 * position or by calling NextSolution before each GetParam.
 */
#include "KELInclusion.h"

#include <cmath>

#include "KELCurve.h"
#include "KELEdgeCurve.h"
#include "KELGeoFactory.h"
#include "KELPCurve.h"
#include "KELPYLnull.h"
#include "KELSurface.h"
#include "occt/KELGeomOpOcct.h"

namespace {
bool IsFinitePoint(const KELMathPoint& iPoint) {
  return std::isfinite(iPoint.GetX()) && std::isfinite(iPoint.GetY()) && std::isfinite(iPoint.GetZ());
}

// Shared check of the factories: a non-finite coordinate or a negative or non-finite tolerance
// raises the soft assertion before any operator is allocated.
bool ValidInput(KELGeoFactory* iFactory, const KELIPYLObject* iGeometry, const KELMathPoint& iPoint,
                double iTolerance) {
  if (iFactory && iGeometry && IsFinitePoint(iPoint) && std::isfinite(iTolerance) && iTolerance >= 0.0) return true;
  KELPYLNULL();
  return false;
}
}  // namespace

KELInclusion::KELInclusion(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                           const KELMathPoint& iPoint, double iTolerance)
    : KELGeometricOperator(iFactory, iConfiguration), _Point(iPoint) {
  SetTolerance(iTolerance);
}

void KELInclusion::SetLimits(const KELCrvLimits& iLimits) {
  const KELCurve* bound = iLimits.GetLow().GetCurve();
  // Limits that name no curve are accepted as plain values on _Curve. The negated comparison also
  // refuses NaN bounds, and a surface inclusion is refused because its _Curve is null.
  if (!_Curve || (bound && bound != _Curve && bound != _Reference) || !(iLimits.GetHighValue() >= iLimits.GetLowValue())) {
    KELPYLNULL();
    return;
  }
  _CurveLimits = KELCrvLimits(iLimits.GetLowValue(), iLimits.GetHighValue(), _Curve);
  // Limits given on the reference curve are brought onto the searched one.
  auto* edgeCurve = dynamic_cast<KELEdgeCurve*>(_Curve);
  if (edgeCurve && bound && bound != _Curve) {
    // Both bounds have to convert before they replace the limits. The edge curve may run against
    // the reference, so they are put in order: bounds 2 and 5 that convert to 8 and 5 are stored
    // as 5 to 8.
    KELCrvParam low, high;
    if (edgeCurve->ConvertParam(iLimits.GetLow(), _Curve, low) && edgeCurve->ConvertParam(iLimits.GetHigh(), _Curve, high))
      _CurveLimits = low.GetParam() <= high.GetParam() ? KELCrvLimits(low, high) : KELCrvLimits(high, low);
  }
}

void KELInclusion::SetLimits(const KELSurLimits& iLimits) {
  if (!_Surface || !(iLimits.GetUHigh() >= iLimits.GetULow()) || !(iLimits.GetVHigh() >= iLimits.GetVLow())) {
    KELPYLNULL();
    return;
  }
  _SurfaceLimits = iLimits;
}

int KELInclusion::RunOperator() {
  // Results and position are reset first, so the same operator can be run again, for instance
  // after SetLimits.
  _CurveSolutions.clear();
  _SurfaceSolutions.clear();
  _Current = 0;
  if (_Surface) {
    KELGeomOpOcct::InvertOnSurface(_Surface, _Point, _SurfaceLimits, GetTolerance(), _SurfaceSolutions);
    return 0;
  }
  std::vector<double> params;
  KELGeomOpOcct::InvertOnCurve(_Curve, _Point, _CurveLimits.GetLowValue(), _CurveLimits.GetHighValue(), GetTolerance(),
                               params);
  auto* edgeCurve = dynamic_cast<KELEdgeCurve*>(_Curve);
  // The search runs on _Curve, and each solution is then converted when another reference was
  // asked for. A failed conversion throws, so Run does not report success with solutions on the
  // wrong curve.
  for (double t : params) {
    KELCrvParam param(t, _Curve);
    if (_Reference != _Curve && edgeCurve && !edgeCurve->ConvertParam(param, _Reference, param))
      ThrowInconsistent("the reference curve is not under the edge curve");
    _CurveSolutions.push_back(param);
  }
  return 0;
}

int KELInclusion::GetNumberOfSolutions() const {
  return static_cast<int>(_Surface ? _SurfaceSolutions.size() : _CurveSolutions.size());
}

bool KELInclusion::NextSolution() {
  // At the end _Current stays on the last solution, so GetParam keeps returning that one after
  // NextSolution has returned false.
  if (_Current >= GetNumberOfSolutions()) return false;
  ++_Current;
  return true;
}

// Before the first NextSolution the position is 0, which GetSolution refuses as out of range.
bool KELInclusion::GetParam(KELCrvParam& oParam) const { return GetSolution(_Current, oParam); }

bool KELInclusion::GetParam(KELSurParam& oParam) const { return GetSolution(_Current, oParam); }

bool KELInclusion::GetSolution(int iPos, KELCrvParam& oParam) const {
  // The kind is tested along with the position, because GetNumberOfSolutions counts whichever list
  // is in use. Without it, a surface count could be used to index the empty curve list.
  if (_Surface || iPos < 1 || iPos > GetNumberOfSolutions()) {
    KELPYLNULL();
    return false;
  }
  oParam = _CurveSolutions[static_cast<size_t>(iPos - 1)];
  return true;
}

bool KELInclusion::GetSolution(int iPos, KELSurParam& oParam) const {
  if (!_Surface || iPos < 1 || iPos > GetNumberOfSolutions()) {
    KELPYLNULL();
    return false;
  }
  oParam = _SurfaceSolutions[static_cast<size_t>(iPos - 1)];
  return true;
}

KELInclusion* KELCreateInclusion(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                 const KELMathPoint& iPoint, KELCurve* iCurve, double iTolerance, int) {
  if (!ValidInput(iFactory, iCurve, iPoint, iTolerance)) return nullptr;
  auto* inclusion = new KELInclusion(iFactory, iConfiguration, iPoint, iTolerance);
  inclusion->_Curve = iCurve;
  // The searched curve is its own reference here, so RunOperator stores the parameters
  // unconverted.
  inclusion->_Reference = iCurve;
  iCurve->GetLimits(inclusion->_CurveLimits);
  return inclusion;
}

KELInclusion* KELCreateInclusion(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                 const KELMathPoint& iPoint, KELEdgeCurve* iEdgeCurve, KELCurve* iReference,
                                 double iTolerance, int iSkill) {
  if (!ValidInput(iFactory, iEdgeCurve, iPoint, iTolerance)) return nullptr;
  // The reference must be the edge curve or lie under it.
  if (!iReference || (iReference != iEdgeCurve && !iEdgeCurve->Holds(iReference))) {
    KELPYLNULL();
    return nullptr;
  }
  // The input has passed the same check above, so this call does not return null. It sets the edge
  // curve as reference, which the next line replaces with the one asked for.
  KELInclusion* inclusion = KELCreateInclusion(iFactory, iConfiguration, iPoint, iEdgeCurve, iTolerance, iSkill);
  inclusion->_Reference = iReference;
  return inclusion;
}

KELInclusion* KELCreateInclusion(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                 const KELSurParam& iPoint, KELPCurve* iPCurve, double iTolerance, int iSkill) {
  // The surface is needed to turn the parameters into a 3D point, and the search then runs on the
  // p-curve as a curve. Solutions are therefore curve parameters, read with the KELCrvParam
  // getters.
  if (!iPCurve || !iPCurve->GetSurface() || !std::isfinite(iPoint.GetU()) || !std::isfinite(iPoint.GetV())) {
    KELPYLNULL();
    return nullptr;
  }
  return KELCreateInclusion(iFactory, iConfiguration, iPCurve->GetSurface()->EvalPoint(iPoint.GetU(), iPoint.GetV()),
                            static_cast<KELCurve*>(iPCurve), iTolerance, iSkill);
}

KELInclusion* KELCreateInclusion(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                 const KELMathPoint& iPoint, KELSurface* iSurface, double iTolerance, int, int) {
  if (!ValidInput(iFactory, iSurface, iPoint, iTolerance)) return nullptr;
  auto* inclusion = new KELInclusion(iFactory, iConfiguration, iPoint, iTolerance);
  // Setting _Surface makes RunOperator and the getters take the surface side; _Curve and
  // _Reference stay null.
  inclusion->_Surface = iSurface;
  iSurface->GetLimits(inclusion->_SurfaceLimits);
  return inclusion;
}
