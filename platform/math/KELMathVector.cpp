/*
 * Normalises 3D vectors and measures direction, parallelism and angles between them. The tests are
 * written so that null vectors get a defined answer instead of a division by zero.
 */
#include "KELMathVector.h"

#include "KELPYLnull.h"

HRESULT KELMathVector::Normalize() {
  const double norm = GetNorm();
  // The negated comparison rejects a NaN norm along with zero, before any component is changed.
  if (!(norm > 0.0) || !std::isfinite(norm)) return E_FAIL;
  _X /= norm;
  _Y /= norm;
  _Z /= norm;
  return S_OK;
}

bool KELMathVector::IsDirection(double iNullNorm) const {
  const double norm = GetNorm();
  return std::isfinite(norm) && norm > iNullNorm && norm >= KELMathShortestDirection;
}

bool KELMathVector::IsParallel(const KELMathVector& iOther, double iAngleTolerance) const {
  const double product = GetNorm() * iOther.GetNorm();
  if (!(product > 0.0)) return false;
  return (*this ^ iOther).GetNorm() <= iAngleTolerance * product;
}

double KELMathVector::GetAngleTo(const KELMathVector& iOther) const {
  if (!(GetSquareNorm() > 0.0) || !(iOther.GetSquareNorm() > 0.0)) return 0.0;
  // atan2 keeps its accuracy near 0 and pi, where acos of the cosine does not.
  return std::atan2((*this ^ iOther).GetNorm(), *this * iOther);
}

double KELMathVector::GetAngleTo(const KELMathVector& iOther, const KELMathVector& iAxis) const {
  KELMathVector axis = iAxis;
  if (FAILED(axis.Normalize())) {
    KELPYLNULL();
    return 0.0;
  }
  // Subtracting the component along the axis is exact only for a unit axis, hence the normalised
  // copy.
  const KELMathVector u = *this - (*this * axis) * axis;
  const KELMathVector v = iOther - (iOther * axis) * axis;
  if (!(u.GetSquareNorm() > 0.0) || !(v.GetSquareNorm() > 0.0)) return 0.0;
  // About z, going from x to -y gives atan2(-1, 0) = -pi/2, which the next line turns into 3 pi/2.
  double angle = std::atan2((u ^ v) * axis, u * v);
  if (angle < 0.0) angle += KELMath2PI;
  // -tiny + 2 pi rounds to 2 pi, which is outside the range.
  if (angle >= KELMath2PI) angle = 0.0;
  return angle;
}
