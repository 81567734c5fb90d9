// A free vector of a plane (two doubles), the base of 2D directions.
// Value class: copied, owned by whoever holds it.
#pragma once

#include <cmath>

#include "KELMathConstants.h"
#include "KELTypes.h"

class KELMathVector2D {
 public:
  constexpr KELMathVector2D() : _X(0.0), _Y(0.0) {}
  constexpr KELMathVector2D(double iX, double iY) : _X(iX), _Y(iY) {}

  double GetX() const { return _X; }
  double GetY() const { return _Y; }
  void GetCoord(double& oX, double& oY) const { oX = _X; oY = _Y; }
  void SetCoord(double iX, double iY) { _X = iX; _Y = iY; }
  void SetX(double iX) { _X = iX; }
  void SetY(double iY) { _Y = iY; }

  double GetNorm() const { return std::hypot(_X, _Y); }
  double GetSquareNorm() const { return _X * _X + _Y * _Y; }
  // Makes the vector unit; a null or non-finite one is left and E_FAIL answered.
  HRESULT Normalize();
  // True when the vector gives a direction (see KELMathVector::IsDirection).
  bool IsDirection(double iNullNorm = 0.0) const;
  // |u x v| <= tol |u| |v|; a null vector is parallel to nothing.
  bool IsParallel(const KELMathVector2D& iOther,
                  double iAngleTolerance = KELMathDefaultAngleTolerance) const;
  // Oriented angle from this vector to iOther, in (-pi, pi]; 0 with a null one.
  double GetAngleTo(const KELMathVector2D& iOther) const;

  KELMathVector2D operator-() const { return KELMathVector2D(-_X, -_Y); }
  KELMathVector2D& operator+=(const KELMathVector2D& iV) { _X += iV._X; _Y += iV._Y; return *this; }
  KELMathVector2D& operator-=(const KELMathVector2D& iV) { _X -= iV._X; _Y -= iV._Y; return *this; }
  KELMathVector2D& operator*=(double iS) { _X *= iS; _Y *= iS; return *this; }

  friend KELMathVector2D operator+(const KELMathVector2D& iA, const KELMathVector2D& iB) {
    return KELMathVector2D(iA._X + iB._X, iA._Y + iB._Y);
  }
  friend KELMathVector2D operator-(const KELMathVector2D& iA, const KELMathVector2D& iB) {
    return KELMathVector2D(iA._X - iB._X, iA._Y - iB._Y);
  }
  friend KELMathVector2D operator*(double iS, const KELMathVector2D& iV) {
    return KELMathVector2D(iS * iV._X, iS * iV._Y);
  }
  friend KELMathVector2D operator*(const KELMathVector2D& iV, double iS) { return iS * iV; }
  // Dot product.
  friend double operator*(const KELMathVector2D& iA, const KELMathVector2D& iB) {
    return iA._X * iB._X + iA._Y * iB._Y;
  }
  // Cross product, a scalar (parenthesise it: ^ binds loosely).
  friend double operator^(const KELMathVector2D& iA, const KELMathVector2D& iB) {
    return iA._X * iB._Y - iA._Y * iB._X;
  }

 protected:
  double _X, _Y;  // the components
};
