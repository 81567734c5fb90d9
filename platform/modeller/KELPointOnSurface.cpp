/*
 * Evaluates a point kept as (u, v) on a surface. The surface pointer lives only in _Param, which
 * must therefore be bound before construction.
 */
#include "KELPointOnSurface.h"

#include "KELSurface.h"

KELPointOnSurface::KELPointOnSurface(KELGeoFactory* iFactory, const KELSurParam& iParam)
    : KELGeometry(iFactory, KELPYLTypeCode::PointOnSurface), _Param(iParam) {
  TakePart(_Param.GetSurface());
}

KELPointOnSurface::~KELPointOnSurface() = default;

void KELPointOnSurface::GetMathPoint(KELMathPoint& oPoint) const {
  oPoint = _Param.GetSurface()->EvalPoint(_Param.GetU(), _Param.GetV());
}

void KELPointOnSurface::GetParts(std::vector<KELIPYLObject*>& oParts) const { oParts.push_back(_Param.GetSurface()); }
