// A square matrix of doubles of any size (rows and columns from 0), for the
// small dense linear systems of the geometric layer. Value class.
#pragma once

#include "KELMathMxNMatrix.h"

class KELMathNxNMatrix : public KELMathMxNMatrix {
 public:
  // The n x n null matrix; a negative size gives the empty matrix.
  explicit KELMathNxNMatrix(int iSize) : KELMathMxNMatrix(iSize, iSize) {}

  int GetSize() const { return GetNumberOfRows(); }

  // Solves this * x = b. Mode 1: Gaussian elimination with full pivoting.
  // E_FAIL (x untouched) for a singular or non-finite system; another mode or
  // a null array raises the soft assertion and answers E_FAIL.
  HRESULT Solve(const double* iRightHandSide, double* oSolution, int iMode = 1) const;
};
