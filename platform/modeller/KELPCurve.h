// A curve in the parameter space of a modeller surface (a p-curve), seen
// in 3D through its surface; this class is also the general (B-spline)
// p-curve. Owned by its factory; it holds its surface as a part.
#pragma once

#include "KELCurve.h"
#include "KELMathPoint2D.h"
#include "KELMathVector2D.h"
#include "KELSurParam.h"

class KELSurface;

class KELPCurve : public KELCurve {
 public:
  KELSurface* GetSurface() const { return _Surface; }

  // The surface parameters at a curve parameter, with the tangent in the
  // parameter plane and the 3D tangent when asked. False with the soft
  // assertion for a non-finite parameter.
  bool EvalOnSurface(const KELCrvParam& iParam, KELSurParam& oParam, KELMathVector2D* oTangentUV = nullptr,
                     KELMathVector* oTangent = nullptr) const;
  // Point and derivatives 1 to iOrder in the parameter plane.
  virtual void Evaluate2D(double iParam, int iOrder, KELMathPoint2D& oPoint, KELMathVector2D oDerivatives[3]) const;

  // Iso-parameter kind: 1 when U is constant along the curve, 2 when V is,
  // 0 otherwise; the constant parameter in *oConstant (0 for kind 0).
  virtual int GetIsoKind(double* oConstant = nullptr) const;

  // The data of a general p-curve: its 2D B-spline (weights empty when not
  // rational). False for p-lines and p-circles.
  bool GetSplineData(std::vector<KELMathPoint2D>& oPoles, std::vector<double>& oWeights, std::vector<double>& oKnots,
                     std::vector<int>& oMults, int& oDegree) const;

  // The p-curve carried onto iSurface (of any factory, which makes it) by a
  // map of this one's parameter plane, and the map of its own parameter.
  // Null with the soft assertion for a singular map, or one that is not a
  // similitude for a p-circle.
  KELPCurve* CreateTransformedPCurve(KELSurface* iSurface, const class KELMathTransformation2D& iMap,
                                     class KELMathTransformation1D& oMap) const;

  void Evaluate(double iParam, int iOrder, KELMathPoint& oPoint, KELMathVector oDerivatives[3]) const override;
  void GetParts(std::vector<KELIPYLObject*>& oParts) const override;

 protected:
  friend class KELGeoFactory;
  KELPCurve(KELGeoFactory* iFactory, unsigned int iTypeCode, KELSurface* iSurface, std::unique_ptr<KELOcctCurve> iCurve,
            double iLow, double iHigh);
  ~KELPCurve() override;

 private:
  KELSurface* _Surface;  // support, same factory, held as a part
};
