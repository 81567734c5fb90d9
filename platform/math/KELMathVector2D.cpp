/*
 * Plane counterpart of the 3D vector operations, where the cross product is a signed scalar.
 */
#include "KELMathVector2D.h"

HRESULT KELMathVector2D::Normalize() {
  const double norm = GetNorm();
  if (!(norm > 0.0) || !std::isfinite(norm)) return E_FAIL;
  _X /= norm;
  _Y /= norm;
  return S_OK;
}

bool KELMathVector2D::IsDirection(double iNullNorm) const {
  const double norm = GetNorm();
  return std::isfinite(norm) && norm > iNullNorm && norm >= KELMathShortestDirection;
}

bool KELMathVector2D::IsParallel(const KELMathVector2D& iOther, double iAngleTolerance) const {
  const double product = GetNorm() * iOther.GetNorm();
  if (!(product > 0.0)) return false;
  // The absolute value lets opposite senses, and either order of the vectors, count alike.
  return std::fabs(*this ^ iOther) <= iAngleTolerance * product;
}

double KELMathVector2D::GetAngleTo(const KELMathVector2D& iOther) const {
  if (!(GetSquareNorm() > 0.0) || !(iOther.GetSquareNorm() > 0.0)) return 0.0;
  // The signed cross product orients the angle: from (1,0) to (0,-1) it is -pi/2, with no shift to
  // a positive range.
  return std::atan2(*this ^ iOther, *this * iOther);
}
