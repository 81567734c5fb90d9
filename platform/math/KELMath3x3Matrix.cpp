/*
 * Implements 3x3 matrix algebra on row-major storage, much of it through row vectors, with * as
 * the dot product and ^ as the cross product. Determinant, inverse, transpose and the
 * matrix-vector product are all built from GetRow, while the matrix products and sums work on the
 * coefficients directly. Access with a bad index or a null array raises the soft assertion and
 * falls back to a default value.
 */
#include "KELMath3x3Matrix.h"

#include <cmath>
#include <ostream>

#include "KELPYLnull.h"

namespace {
bool IsIndex(int iIndex) { return iIndex >= 0 && iIndex < 3; }
}  // namespace

KELMath3x3Matrix::KELMath3x3Matrix() : KELMath3x3Matrix(1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0) {}

// A null array yields the identity, through SetCoef.
KELMath3x3Matrix::KELMath3x3Matrix(const double iCoefs[9]) { SetCoef(iCoefs); }

KELMath3x3Matrix::KELMath3x3Matrix(double iA00, double iA01, double iA02, double iA10, double iA11,
                                   double iA12, double iA20, double iA21, double iA22)
    : _A{{iA00, iA01, iA02}, {iA10, iA11, iA12}, {iA20, iA21, iA22}} {}

// The vectors are columns but storage is by rows, so the x components of all three are passed
// first, then the y and the z components.
KELMath3x3Matrix::KELMath3x3Matrix(const KELMathVector& iColumn0, const KELMathVector& iColumn1,
                                   const KELMathVector& iColumn2)
    : KELMath3x3Matrix(iColumn0.GetX(), iColumn1.GetX(), iColumn2.GetX(), iColumn0.GetY(),
                       iColumn1.GetY(), iColumn2.GetY(), iColumn0.GetZ(), iColumn1.GetZ(),
                       iColumn2.GetZ()) {}

double KELMath3x3Matrix::GetCoef(int iRow, int iColumn) const {
  if (!IsIndex(iRow) || !IsIndex(iColumn)) {
    KELPYLNULL();
    return 0.0;
  }
  return _A[iRow][iColumn];
}

void KELMath3x3Matrix::SetCoef(int iRow, int iColumn, double iValue) {
  if (!IsIndex(iRow) || !IsIndex(iColumn)) {
    KELPYLNULL();
    return;
  }
  _A[iRow][iColumn] = iValue;
}

// Flat position is 3 * row + column, so row 1, column 2 goes to index 5. The caller provides room
// for nine values.
void KELMath3x3Matrix::GetCoef(double oCoefs[9]) const {
  for (int i = 0; i < Size; ++i)
    for (int j = 0; j < Size; ++j) oCoefs[Size * i + j] = _A[i][j];
}

void KELMath3x3Matrix::SetCoef(const double iCoefs[9]) {
  if (!iCoefs) {
    KELPYLNULL();
    *this = KELMath3x3Matrix();
    return;
  }
  for (int i = 0; i < Size; ++i)
    for (int j = 0; j < Size; ++j) _A[i][j] = iCoefs[Size * i + j];
}

KELMathVector KELMath3x3Matrix::GetRow(int iRow) const {
  if (!IsIndex(iRow)) {
    KELPYLNULL();
    return KELMathVector();
  }
  return KELMathVector(_A[iRow][0], _A[iRow][1], _A[iRow][2]);
}

KELMathVector KELMath3x3Matrix::GetColumn(int iColumn) const {
  if (!IsIndex(iColumn)) {
    KELPYLNULL();
    return KELMathVector();
  }
  return KELMathVector(_A[0][iColumn], _A[1][iColumn], _A[2][iColumn]);
}

double KELMath3x3Matrix::Determinant() const {
  // The scalar triple product of the rows. For diag(2, 3, 4) the cross product is (12, 0, 0), and
  // its dot product with (2, 0, 0) is 24.
  return GetRow(0) * (GetRow(1) ^ GetRow(2));
}

KELMath3x3Matrix KELMath3x3Matrix::Transpose() const {
  // Passes the rows to the constructor that takes columns, which is the whole transposition.
  return KELMath3x3Matrix(GetRow(0), GetRow(1), GetRow(2));
}

HRESULT KELMath3x3Matrix::Inverse(KELMath3x3Matrix& oInverse) const {
  // The rows are copied first, so the inverse can be written over this matrix.
  const KELMathVector r0 = GetRow(0), r1 = GetRow(1), r2 = GetRow(2);
  const double det = r0 * (r1 ^ r2);
  // Hadamard's bound makes the singularity test independent of the units.
  const double bound = r0.GetNorm() * r1.GetNorm() * r2.GetNorm();
  // The negated form also rejects a determinant that is not a number, and a zero row, where both
  // sides are 0. The identity scaled by 0.001 passes: its determinant and bound are both 1e-9.
  if (!(std::fabs(det) > KELMathRoundOffEpsilon * bound) || !std::isfinite(det)) return E_FAIL;
  // The inverse's columns are the cofactor vectors over the determinant.
  oInverse = KELMath3x3Matrix((r1 ^ r2) / det, (r2 ^ r0) / det, (r0 ^ r1) / det);
  return S_OK;
}

bool KELMath3x3Matrix::IsIdentity(double iEpsilon) const {
  // The test on each coefficient is negated so that one that is not a number makes the matrix
  // differ from the identity.
  for (int i = 0; i < Size; ++i)
    for (int j = 0; j < Size; ++j)
      if (!(std::fabs(_A[i][j] - (i == j ? 1.0 : 0.0)) <= iEpsilon)) return false;
  return true;
}

KELMath3x3Matrix operator*(const KELMath3x3Matrix& iA, const KELMath3x3Matrix& iB) {
  // Starts as the identity, but every entry is overwritten below. Being separate from the
  // operands, it lets a product be assigned back to one of them.
  KELMath3x3Matrix result;
  for (int i = 0; i < KELMath3x3Matrix::Size; ++i)
    for (int j = 0; j < KELMath3x3Matrix::Size; ++j) {
      double sum = 0.0;
      for (int k = 0; k < KELMath3x3Matrix::Size; ++k) sum += iA._A[i][k] * iB._A[k][j];
      result._A[i][j] = sum;
    }
  return result;
}

KELMathVector operator*(const KELMath3x3Matrix& iM, const KELMathVector& iV) {
  return KELMathVector(iM.GetRow(0) * iV, iM.GetRow(1) * iV, iM.GetRow(2) * iV);
}

KELMath3x3Matrix operator*(double iS, const KELMath3x3Matrix& iM) {
  KELMath3x3Matrix result = iM;
  for (auto& row : result._A)
    for (double& a : row) a *= iS;
  return result;
}

KELMath3x3Matrix operator+(const KELMath3x3Matrix& iA, const KELMath3x3Matrix& iB) {
  KELMath3x3Matrix result = iA;
  for (int i = 0; i < KELMath3x3Matrix::Size; ++i)
    for (int j = 0; j < KELMath3x3Matrix::Size; ++j) result._A[i][j] += iB._A[i][j];
  return result;
}

KELMath3x3Matrix operator-(const KELMath3x3Matrix& iA, const KELMath3x3Matrix& iB) {
  // Subtraction reuses scaling and addition, at the cost of one temporary matrix.
  return iA + (-1.0) * iB;
}

void KELMath3x3Matrix::Dump(std::ostream& ioStream) const {
  for (const auto& row : _A) ioStream << row[0] << " " << row[1] << " " << row[2] << "\n";
}
