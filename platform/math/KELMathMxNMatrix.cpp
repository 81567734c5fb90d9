/*
 * Stores coefficients in one row-major array behind checked access, and hands that array to Eigen
 * for the singular value decomposition. Results are copied back coefficient by coefficient,
 * because Eigen's own matrices are column-major by default.
 */
#include "KELMathMxNMatrix.h"

#include <Eigen/Dense>
#include <algorithm>

#include "KELPYLnull.h"

namespace {
typedef Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> RowMajorMatrix;

void CopyInto(const Eigen::MatrixXd& iFrom, KELMathMxNMatrix& oTo) {
  // The target is replaced outright, so its previous size does not matter.
  oTo = KELMathMxNMatrix(static_cast<int>(iFrom.rows()), static_cast<int>(iFrom.cols()));
  for (int i = 0; i < iFrom.rows(); ++i)
    for (int j = 0; j < iFrom.cols(); ++j) oTo.SetCoef(i, j, iFrom(i, j));
}
}  // namespace

// The sizes are clamped before the array is allocated from them, which relies on their being
// declared ahead of it. The cast makes the product a size_t one, so it cannot overflow int.
KELMathMxNMatrix::KELMathMxNMatrix(int iRows, int iColumns)
    : _Rows(std::max(iRows, 0)), _Columns(std::max(iColumns, 0)),
      _A(static_cast<size_t>(_Rows) * _Columns, 0.0) {}

bool KELMathMxNMatrix::IsIndex(int iRow, int iColumn) const {
  return iRow >= 0 && iRow < _Rows && iColumn >= 0 && iColumn < _Columns;
}

double KELMathMxNMatrix::GetCoef(int iRow, int iColumn) const {
  if (!IsIndex(iRow, iColumn)) {
    KELPYLNULL();
    return 0.0;
  }
  return _A[static_cast<size_t>(iRow) * _Columns + iColumn];
}

void KELMathMxNMatrix::SetCoef(int iRow, int iColumn, double iValue) {
  if (!IsIndex(iRow, iColumn)) {
    KELPYLNULL();
    return;
  }
  _A[static_cast<size_t>(iRow) * _Columns + iColumn] = iValue;
}

HRESULT KELMathMxNMatrix::SVD(double* oSingularValues, KELMathMxNMatrix& oV, KELMathMxNMatrix* oU) const {
  if (!oSingularValues) {
    KELPYLNULL();
    return E_FAIL;
  }
  // A view of the stored array without a copy; the row-major type must match the layout used by
  // GetCoef and SetCoef.
  const Eigen::Map<const RowMajorMatrix> a(_A.data(), _Rows, _Columns);
  if (!a.allFinite()) return E_FAIL;
  // Full V: a wide matrix's null space is what the callers look for.
  const Eigen::JacobiSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeFullU | Eigen::ComputeFullV);
  const Eigen::VectorXd& w = svd.singularValues();
  // The caller's array needs room for one value per column. A 2 x 3 matrix has two singular
  // values, so the third entry is filled with 0 and the last column of V lies in the null space.
  for (int j = 0; j < _Columns; ++j) oSingularValues[j] = j < w.size() ? w(j) : 0.0;
  CopyInto(svd.matrixV(), oV);
  if (oU) CopyInto(svd.matrixU(), *oU);
  return S_OK;
}
