// A rectangular matrix of doubles (m rows, n columns, numbered from 0) with
// its singular value decomposition. Value class.
#pragma once

#include <vector>

#include "KELTypes.h"

class KELMathMxNMatrix {
 public:
  // The m x n null matrix; negative sizes count as 0.
  KELMathMxNMatrix(int iRows, int iColumns);

  int GetNumberOfRows() const { return _Rows; }
  int GetNumberOfColumns() const { return _Columns; }
  // An index out of range raises the soft assertion (0.0, or nothing set).
  double GetCoef(int iRow, int iColumn) const;
  void SetCoef(int iRow, int iColumn, double iValue);

  // this = U diag(w) V^T. oSingularValues receives n values in decreasing
  // order (those beyond min(m, n) are 0), oV the n x n matrix V; oU, when
  // given, the m x m matrix U. E_FAIL, outputs untouched, for a non-finite
  // matrix or a null array.
  HRESULT SVD(double* oSingularValues, KELMathMxNMatrix& oV, KELMathMxNMatrix* oU = nullptr) const;

 private:
  bool IsIndex(int iRow, int iColumn) const;

  int _Rows, _Columns;      // sizes
  std::vector<double> _A;   // row-major coefficients
};
