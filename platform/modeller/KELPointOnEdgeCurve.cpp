/*
 * Evaluates a point kept as a curve parameter: the position comes from the curve the parameter is
 * bound to, not through the edge curve, which only converts the parameter for its other curves.
 */
#include "KELPointOnEdgeCurve.h"

#include "KELEdgeCurve.h"

KELPointOnEdgeCurve::KELPointOnEdgeCurve(KELGeoFactory* iFactory, KELEdgeCurve* iEdgeCurve, const KELCrvParam& iParam)
    : KELGeometry(iFactory, KELPYLTypeCode::PointOnEdgeCurve), _EdgeCurve(iEdgeCurve), _Param(iParam) {
  TakePart(_EdgeCurve);
}

KELPointOnEdgeCurve::~KELPointOnEdgeCurve() = default;

bool KELPointOnEdgeCurve::GetParam(KELCurve* iCurve, KELCrvParam& oParam) const {
  return _EdgeCurve->ConvertParam(_Param, iCurve, oParam, 1);
}

void KELPointOnEdgeCurve::GetMathPoint(KELMathPoint& oPoint) const {
  oPoint = _Param.GetCurve()->EvalPoint(_Param.GetParam());
}

void KELPointOnEdgeCurve::GetParts(std::vector<KELIPYLObject*>& oParts) const { oParts.push_back(_EdgeCurve); }
