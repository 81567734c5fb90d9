/*
 * Builds, tests and inverts affine maps of the plane, x' = M x + t. Both Set overloads work alike:
 * they express source and target as matrices of two column vectors, take M = target * source^-1,
 * then choose t so that one reference point lands on its partner. Members are written only once
 * the source matrix has been inverted, and the constructors that call Set rely on this.
 */
#include "KELMathTransformation2D.h"

#include <cmath>
#include <ostream>

#include "KELPYLnull.h"

namespace {
// Translations shorter than this are round-off (as for 3D transformations).
constexpr double IdentityLengthEpsilon = 1.0e-9;
constexpr double OrthogonalityEpsilon = 1.0e-9;

// The matrix whose columns are the two vectors.
KELMath2x2Matrix Columns(const KELMathVector2D& iFirst, const KELMathVector2D& iSecond) {
  // The matrix constructor reads row by row, so the two x components go first.
  return KELMath2x2Matrix(iFirst.GetX(), iSecond.GetX(), iFirst.GetY(), iSecond.GetY());
}
}  // namespace

KELMathTransformation2D::KELMathTransformation2D(const double* iCoefs) { SetCoef(iCoefs); }

KELMathTransformation2D::KELMathTransformation2D(const KELMathAxis2D& iFrom, const KELMathAxis2D& iTo) {
  // The HRESULT can be dropped: a failed Set writes nothing, which leaves the default members, the
  // identity.
  Set(iFrom, iTo);
}

KELMathTransformation2D::KELMathTransformation2D(const KELMathPoint2D iSource[3],
                                                 const KELMathPoint2D iTarget[3]) {
  Set(iSource, iTarget);
}

void KELMathTransformation2D::SetCoef(const double* iCoefs) {
  if (!iCoefs) {
    *this = KELMathTransformation2D();
    return;
  }
  _Matrix = KELMath2x2Matrix(iCoefs[0], iCoefs[1], iCoefs[2], iCoefs[3]);
  _Vector.SetCoord(iCoefs[4], iCoefs[5]);
}

void KELMathTransformation2D::GetCoef(double oCoefs[KELMathTransformation2DCoefCount]) const {
  oCoefs[0] = _Matrix.GetCoef(0, 0);
  oCoefs[1] = _Matrix.GetCoef(0, 1);
  oCoefs[2] = _Matrix.GetCoef(1, 0);
  oCoefs[3] = _Matrix.GetCoef(1, 1);
  oCoefs[4] = _Vector.GetX();
  oCoefs[5] = _Vector.GetY();
}

HRESULT KELMathTransformation2D::Set(const KELMathAxis2D& iFrom, const KELMathAxis2D& iTo) {
  KELMath2x2Matrix fromInverse;
  if (FAILED(Columns(iFrom.GetFirstDirection(), iFrom.GetSecondDirection()).Inverse(fromInverse))) {
    KELPYLNULL();
    return E_FAIL;
  }
  _Matrix = Columns(iTo.GetFirstDirection(), iTo.GetSecondDirection()) * fromInverse;
  // Uses the _Matrix just computed, so these two assignments cannot be swapped.
  _Vector = (iTo.GetOrigin() - KELMathPoint2D()) - _Matrix * (iFrom.GetOrigin() - KELMathPoint2D());
  return S_OK;
}

HRESULT KELMathTransformation2D::Set(const KELMathPoint2D iSource[3], const KELMathPoint2D iTarget[3]) {
  if (!iSource || !iTarget) {
    KELPYLNULL();
    return E_FAIL;
  }
  // The linear part carries the source edge vectors onto the target ones.
  KELMath2x2Matrix sourceInverse;
  // Edges are taken from point 0; aligned or coincident source points make them dependent, and the
  // inversion fails.
  if (FAILED(Columns(iSource[1] - iSource[0], iSource[2] - iSource[0]).Inverse(sourceInverse))) {
    KELPYLNULL();
    return E_FAIL;
  }
  // Sources (0,0), (1,0), (0,1) sent to (2,3), (4,3), (2,6) give target edges (2,0) and (0,3),
  // hence M = diag(2,3) and t = (2,3).
  _Matrix = Columns(iTarget[1] - iTarget[0], iTarget[2] - iTarget[0]) * sourceInverse;
  _Vector = (iTarget[0] - KELMathPoint2D()) - _Matrix * (iSource[0] - KELMathPoint2D());
  return S_OK;
}

bool KELMathTransformation2D::IsIdentity() const {
  return _Matrix.IsIdentity() && std::fabs(_Vector.GetX()) <= IdentityLengthEpsilon &&
         std::fabs(_Vector.GetY()) <= IdentityLengthEpsilon;
}

bool KELMathTransformation2D::IsSimilitude() const {
  const KELMathVector2D c0(_Matrix.GetCoef(0, 0), _Matrix.GetCoef(1, 0));
  const KELMathVector2D c1(_Matrix.GetCoef(0, 1), _Matrix.GetCoef(1, 1));
  const double k2 = c0.GetSquareNorm();
  if (!(k2 > 0.0) || !std::isfinite(k2)) return false;
  // Columns of equal length and at right angles make M a multiple of an orthogonal matrix. Both
  // tests scale with k2, so the size of the map does not matter. Columns (0,2) and (-2,0) pass
  // with k2 = 4; a mirror map passes too.
  return std::fabs(c1.GetSquareNorm() - k2) <= OrthogonalityEpsilon * k2 &&
         std::fabs(c0 * c1) <= OrthogonalityEpsilon * k2;
}

HRESULT KELMathTransformation2D::ComputeInverse(KELMathTransformation2D& oInverse) const {
  KELMath2x2Matrix inverse;
  if (FAILED(_Matrix.Inverse(inverse))) return E_FAIL;
  oInverse = KELMathTransformation2D(inverse, -(inverse * _Vector));
  return S_OK;
}

void KELMathTransformation2D::Dump(std::ostream& ioStream) const {
  double coefs[KELMathTransformation2DCoefCount];
  GetCoef(coefs);
  ioStream << "KELMathTransformation2D";
  for (double c : coefs) ioStream << " " << c;
  ioStream << "\n";
}
