// A straight line in the parameter space of a modeller surface (a p-line):
// from a start parameter point along a unit parameter direction, the curve
// parameter is the parameter-space distance from the start. Owned by its
// factory.
#pragma once

#include "KELPCurve.h"

class KELPLine : public KELPCurve {
 public:
  // The start point as surface parameters.
  void GetSurfaceParam(KELSurParam& oParam) const;
  const KELMathPoint2D& GetOrigin() const { return _Origin; }
  const KELMathVector2D& GetDirection() const { return _Direction; }
  int GetIsoKind(double* oConstant = nullptr) const override;
  void Evaluate2D(double iParam, int iOrder, KELMathPoint2D& oPoint, KELMathVector2D oDerivatives[3]) const override;

 private:
  friend class KELGeoFactory;
  KELPLine(KELGeoFactory* iFactory, KELSurface* iSurface, const KELMathPoint2D& iOrigin,
           const KELMathVector2D& iDirection, double iLow, double iHigh);
  ~KELPLine() override;

  KELMathPoint2D _Origin;      // (u, v) at parameter 0
  KELMathVector2D _Direction;  // unit, in the parameter plane
};
