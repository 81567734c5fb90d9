// An affine transformation of a plane or a parameter space: a 2x2 matrix and
// a translation, six coefficients a, b, c, d, e, f with x' = a x + b y + e,
// y' = c x + d y + f. Value class.
#pragma once

#include <iosfwd>

#include "KELMath2x2Matrix.h"
#include "KELMathAxis2D.h"

inline constexpr int KELMathTransformation2DCoefCount = 6;

class KELMathTransformation2D {
 public:
  // The identity.
  KELMathTransformation2D() = default;
  // Six coefficients; a null pointer gives the identity.
  explicit KELMathTransformation2D(const double* iCoefs);
  KELMathTransformation2D(const KELMath2x2Matrix& iMatrix, const KELMathVector2D& iVector)
      : _Matrix(iMatrix), _Vector(iVector) {}
  // The translation by a vector.
  explicit KELMathTransformation2D(const KELMathVector2D& iTranslation) : _Vector(iTranslation) {}
  // The map from iFrom onto iTo (see Set); the identity when it fails.
  KELMathTransformation2D(const KELMathAxis2D& iFrom, const KELMathAxis2D& iTo);
  // The affine map from three points onto three points (see Set); the
  // identity when it fails.
  KELMathTransformation2D(const KELMathPoint2D iSource[3], const KELMathPoint2D iTarget[3]);

  void SetCoef(const double* iCoefs);
  void GetCoef(double oCoefs[KELMathTransformation2DCoefCount]) const;
  const KELMath2x2Matrix& GetMatrix() const { return _Matrix; }
  const KELMathVector2D& GetVector() const { return _Vector; }

  // Frame onto frame. E_FAIL (soft assertion), untouched, when iFrom's
  // directions are parallel.
  HRESULT Set(const KELMathAxis2D& iFrom, const KELMathAxis2D& iTo);
  // Source point i onto target point i. E_FAIL (soft assertion), untouched,
  // when the source points are aligned; null arrays likewise.
  HRESULT Set(const KELMathPoint2D iSource[3], const KELMathPoint2D iTarget[3]);

  bool IsIdentity() const;
  // Matrix k Q with Q orthogonal and k > 0 (angles are kept).
  bool IsSimilitude() const;
  // E_FAIL, oInverse untouched, for a singular matrix.
  HRESULT ComputeInverse(KELMathTransformation2D& oInverse) const;
  // This := this * iOther (iOther applied first).
  void RightMultiply(const KELMathTransformation2D& iOther) { *this = *this * iOther; }

  // Product: (A * B) applies B first.
  friend KELMathTransformation2D operator*(const KELMathTransformation2D& iA, const KELMathTransformation2D& iB) {
    return KELMathTransformation2D(iA._Matrix * iB._Matrix, iA._Matrix * iB._Vector + iA._Vector);
  }
  friend KELMathPoint2D operator*(const KELMathTransformation2D& iT, const KELMathPoint2D& iP) {
    return KELMathPoint2D() + (iT._Matrix * (iP - KELMathPoint2D()) + iT._Vector);
  }
  friend KELMathVector2D operator*(const KELMathTransformation2D& iT, const KELMathVector2D& iV) {
    return iT._Matrix * iV;
  }

  void Dump(std::ostream& ioStream) const;

 private:
  KELMath2x2Matrix _Matrix;  // linear part
  KELMathVector2D _Vector;   // translation, applied after the matrix
};
