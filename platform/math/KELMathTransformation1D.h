// An affine map of the real line, x' = ratio * x + shift: reparametrisation
// of curves and conversion of plane parameters into lengths. Value class.
#pragma once

#include "KELTypes.h"

class KELMathTransformation1D {
 public:
  // The identity.
  KELMathTransformation1D() = default;
  // The map that sends iA0 to iB0 and iA1 to iB1. Equal sources (no
  // such map) raise the soft assertion and give the translation iA0 -> iB0.
  KELMathTransformation1D(double iA0, double iB0, double iA1, double iB1);

  double GetRatio() const { return _Ratio; }
  double GetShift() const { return _Shift; }
  double Eval(double iX) const { return _Ratio * iX + _Shift; }
  double operator()(double iX) const { return Eval(iX); }

  bool IsIdentity() const;
  // E_FAIL, oInverse untouched, for a null ratio.
  HRESULT ComputeInverse(KELMathTransformation1D& oInverse) const;

  // Product: (A * B) applies B first.
  friend KELMathTransformation1D operator*(const KELMathTransformation1D& iA, const KELMathTransformation1D& iB);

 private:
  double _Ratio = 1.0;  // slope
  double _Shift = 0.0;  // image of 0
};
