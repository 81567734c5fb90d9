/*
 * Solves a square system through Eigen's full-pivoting LU, working on a copy so that the matrix is
 * unchanged.
 */
#include "KELMathNxNMatrix.h"

#include <Eigen/Dense>
#include <algorithm>

#include "KELPYLnull.h"

namespace {
// Gaussian elimination by full pivoting, the solve mode the callers ask for.
constexpr int GaussianMode = 1;
}  // namespace

HRESULT KELMathNxNMatrix::Solve(const double* iRightHandSide, double* oSolution, int iMode) const {
  if (iMode != GaussianMode || !iRightHandSide || !oSolution) {
    KELPYLNULL();
    return E_FAIL;
  }
  const int n = GetSize();
  // Comes after the argument check, so null arrays fail even for an empty matrix.
  if (n == 0) return S_OK;
  Eigen::MatrixXd a(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a(i, j) = GetCoef(i, j);
  const Eigen::Map<const Eigen::VectorXd> b(iRightHandSide, n);
  if (!a.allFinite() || !b.allFinite()) return E_FAIL;
  const Eigen::FullPivLU<Eigen::MatrixXd> lu(a);
  // Eigen judges rank by a threshold relative to the largest pivot, so nearly singular systems are
  // refused too.
  if (!lu.isInvertible()) return E_FAIL;
  const Eigen::VectorXd x = lu.solve(b);
  if (!x.allFinite()) return E_FAIL;
  // Written once the whole solution is known finite, so a failure leaves the output as it was; the
  // right-hand side array may also serve as the output.
  std::copy(x.data(), x.data() + n, oSolution);
  return S_OK;
}
