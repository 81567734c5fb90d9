// A 3x3 matrix of doubles (rows and columns numbered from 0), the linear part
// of 3D transformations and 2D homographies. Value class.
#pragma once

#include <iosfwd>

#include "KELMathPoint.h"
#include "KELTypes.h"

class KELMath3x3Matrix {
 public:
  // The identity.
  KELMath3x3Matrix();
  // Nine coefficients row by row.
  explicit KELMath3x3Matrix(const double iCoefs[9]);
  KELMath3x3Matrix(double iA00, double iA01, double iA02, double iA10, double iA11, double iA12,
                   double iA20, double iA21, double iA22);
  // The matrix whose columns are the three vectors.
  KELMath3x3Matrix(const KELMathVector& iColumn0, const KELMathVector& iColumn1,
                   const KELMathVector& iColumn2);

  static KELMath3x3Matrix Identity() { return KELMath3x3Matrix(); }

  // An index out of 0..2 raises the soft assertion (0.0, or nothing set).
  double GetCoef(int iRow, int iColumn) const;
  void SetCoef(int iRow, int iColumn, double iValue);
  void GetCoef(double oCoefs[9]) const;
  void SetCoef(const double iCoefs[9]);

  KELMathVector GetRow(int iRow) const;
  KELMathVector GetColumn(int iColumn) const;

  double Determinant() const;
  KELMath3x3Matrix Transpose() const;
  // E_FAIL, oInverse untouched, for a singular matrix (determinant below
  // round-off relative to the coefficients).
  HRESULT Inverse(KELMath3x3Matrix& oInverse) const;
  bool IsIdentity(double iEpsilon = KELMathRoundOffEpsilon) const;

  friend KELMath3x3Matrix operator*(const KELMath3x3Matrix& iA, const KELMath3x3Matrix& iB);
  friend KELMathVector operator*(const KELMath3x3Matrix& iM, const KELMathVector& iV);
  friend KELMath3x3Matrix operator*(double iS, const KELMath3x3Matrix& iM);
  friend KELMath3x3Matrix operator+(const KELMath3x3Matrix& iA, const KELMath3x3Matrix& iB);
  friend KELMath3x3Matrix operator-(const KELMath3x3Matrix& iA, const KELMath3x3Matrix& iB);

  void Dump(std::ostream& ioStream) const;

 private:
  static constexpr int Size = 3;
  double _A[Size][Size];  // row-major coefficients
};
