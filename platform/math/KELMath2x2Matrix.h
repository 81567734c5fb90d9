// A 2x2 matrix of doubles (rows and columns numbered from 0), the linear part
// of 2D transformations. Value class.
#pragma once

#include "KELMathVector2D.h"

class KELMath2x2Matrix {
 public:
  // The identity.
  KELMath2x2Matrix() : KELMath2x2Matrix(1.0, 1.0) {}
  // The diagonal matrix diag(iA00, iA11).
  KELMath2x2Matrix(double iA00, double iA11) : KELMath2x2Matrix(iA00, 0.0, 0.0, iA11) {}
  // Four coefficients row by row.
  KELMath2x2Matrix(double iA00, double iA01, double iA10, double iA11) : _A{{iA00, iA01}, {iA10, iA11}} {}

  // An index out of 0..1 raises the soft assertion (0.0, or nothing set).
  double GetCoef(int iRow, int iColumn) const;
  void SetCoef(int iRow, int iColumn, double iValue);

  double Determinant() const { return _A[0][0] * _A[1][1] - _A[0][1] * _A[1][0]; }
  // E_FAIL, oInverse untouched, for a singular matrix.
  HRESULT Inverse(KELMath2x2Matrix& oInverse) const;
  bool IsIdentity(double iEpsilon = KELMathRoundOffEpsilon) const;

  friend KELMath2x2Matrix operator*(const KELMath2x2Matrix& iA, const KELMath2x2Matrix& iB);
  friend KELMathVector2D operator*(const KELMath2x2Matrix& iM, const KELMathVector2D& iV) {
    return KELMathVector2D(iM._A[0][0] * iV.GetX() + iM._A[0][1] * iV.GetY(),
                           iM._A[1][0] * iV.GetX() + iM._A[1][1] * iV.GetY());
  }

 private:
  double _A[2][2];  // row-major coefficients
};
