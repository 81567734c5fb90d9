/*
 * Implements checked coefficient access, inversion, the identity test and the product for 2x2
 * matrices. Bad indices and singular input are reported instead of computed with.
 */
#include "KELMath2x2Matrix.h"

#include "KELPYLnull.h"

namespace {
bool IsIndex(int iIndex) { return iIndex == 0 || iIndex == 1; }
}  // namespace

double KELMath2x2Matrix::GetCoef(int iRow, int iColumn) const {
  if (!IsIndex(iRow) || !IsIndex(iColumn)) {
    KELPYLNULL();
    return 0.0;
  }
  return _A[iRow][iColumn];
}

void KELMath2x2Matrix::SetCoef(int iRow, int iColumn, double iValue) {
  if (!IsIndex(iRow) || !IsIndex(iColumn)) {
    KELPYLNULL();
    return;
  }
  _A[iRow][iColumn] = iValue;
}

HRESULT KELMath2x2Matrix::Inverse(KELMath2x2Matrix& oInverse) const {
  const double det = Determinant();
  // Relative to the row lengths, as for 3x3 matrices.
  const double bound = std::hypot(_A[0][0], _A[0][1]) * std::hypot(_A[1][0], _A[1][1]);
  // Written as a negated comparison so that a determinant that is not a number also fails. A zero
  // row gives 0 > 0 and fails as well, while diag(1e-6, 1e-6) passes, since determinant and bound
  // are both 1e-12.
  if (!(std::fabs(det) > KELMathRoundOffEpsilon * bound) || !std::isfinite(det)) return E_FAIL;
  // The new matrix is complete before it is assigned, so oInverse may be this matrix itself.
  oInverse = KELMath2x2Matrix(_A[1][1] / det, -_A[0][1] / det, -_A[1][0] / det, _A[0][0] / det);
  return S_OK;
}

bool KELMath2x2Matrix::IsIdentity(double iEpsilon) const {
  return std::fabs(_A[0][0] - 1.0) <= iEpsilon && std::fabs(_A[0][1]) <= iEpsilon &&
         std::fabs(_A[1][0]) <= iEpsilon && std::fabs(_A[1][1] - 1.0) <= iEpsilon;
}

KELMath2x2Matrix operator*(const KELMath2x2Matrix& iA, const KELMath2x2Matrix& iB) {
  return KELMath2x2Matrix(iA._A[0][0] * iB._A[0][0] + iA._A[0][1] * iB._A[1][0],
                          iA._A[0][0] * iB._A[0][1] + iA._A[0][1] * iB._A[1][1],
                          iA._A[1][0] * iB._A[0][0] + iA._A[1][1] * iB._A[1][0],
                          iA._A[1][0] * iB._A[0][1] + iA._A[1][1] * iB._A[1][1]);
}
