// A free vector of 3D space (three doubles), the base of directions.
// Value class: copied, owned by whoever holds it.
#pragma once

#include <cmath>

#include "KELMathConstants.h"
#include "KELTypes.h"

class KELMathVector {
 public:
  constexpr KELMathVector() : _X(0.0), _Y(0.0), _Z(0.0) {}
  constexpr KELMathVector(double iX, double iY, double iZ) : _X(iX), _Y(iY), _Z(iZ) {}
  explicit KELMathVector(const double iCoord[3]) : _X(iCoord[0]), _Y(iCoord[1]), _Z(iCoord[2]) {}

  constexpr double GetX() const { return _X; }
  constexpr double GetY() const { return _Y; }
  constexpr double GetZ() const { return _Z; }
  void GetCoord(double& oX, double& oY, double& oZ) const { oX = _X; oY = _Y; oZ = _Z; }
  void GetCoord(double oCoord[3]) const { oCoord[0] = _X; oCoord[1] = _Y; oCoord[2] = _Z; }
  void SetCoord(double iX, double iY, double iZ) { _X = iX; _Y = iY; _Z = iZ; }
  void SetX(double iX) { _X = iX; }
  void SetY(double iY) { _Y = iY; }
  void SetZ(double iZ) { _Z = iZ; }

  double GetNorm() const { return std::sqrt(GetSquareNorm()); }
  double GetSquareNorm() const { return _X * _X + _Y * _Y + _Z * _Z; }
  // Makes the vector unit. A null (or non-finite) vector is left as it is and
  // E_FAIL answered.
  HRESULT Normalize();
  // True when the vector gives a direction: finite, longer than iNullNorm
  // (what the caller's model cannot tell from none) and than
  // KELMathShortestDirection, so that it is made unit exactly.
  bool IsDirection(double iNullNorm = 0.0) const;

  // True when the two vectors are parallel (either sense) within the angle
  // tolerance: |u x v| <= tol |u| |v|. A null vector is parallel to nothing.
  bool IsParallel(const KELMathVector& iOther,
                  double iAngleTolerance = KELMathDefaultAngleTolerance) const;
  // Unsigned angle to iOther, in [0, pi]; 0 when either vector is null.
  double GetAngleTo(const KELMathVector& iOther) const;
  // Oriented angle of the rotation about iAxis that brings this vector onto
  // iOther, in [0, 2 pi): the components along the axis are ignored. The
  // range starts at this vector so that angles of points spread round the
  // opposite side compare without a jump. 0 when a projection is null.
  double GetAngleTo(const KELMathVector& iOther, const KELMathVector& iAxis) const;

  KELMathVector operator-() const { return KELMathVector(-_X, -_Y, -_Z); }
  KELMathVector& operator+=(const KELMathVector& iV) { _X += iV._X; _Y += iV._Y; _Z += iV._Z; return *this; }
  KELMathVector& operator-=(const KELMathVector& iV) { _X -= iV._X; _Y -= iV._Y; _Z -= iV._Z; return *this; }
  KELMathVector& operator*=(double iS) { _X *= iS; _Y *= iS; _Z *= iS; return *this; }
  // Division by 0 is the caller's fault; the result is then non-finite.
  KELMathVector& operator/=(double iS) { _X /= iS; _Y /= iS; _Z /= iS; return *this; }

  friend KELMathVector operator+(const KELMathVector& iA, const KELMathVector& iB) {
    return KELMathVector(iA._X + iB._X, iA._Y + iB._Y, iA._Z + iB._Z);
  }
  friend KELMathVector operator-(const KELMathVector& iA, const KELMathVector& iB) {
    return KELMathVector(iA._X - iB._X, iA._Y - iB._Y, iA._Z - iB._Z);
  }
  friend KELMathVector operator*(double iS, const KELMathVector& iV) {
    return KELMathVector(iS * iV._X, iS * iV._Y, iS * iV._Z);
  }
  friend KELMathVector operator*(const KELMathVector& iV, double iS) { return iS * iV; }
  friend KELMathVector operator/(const KELMathVector& iV, double iS) {
    return KELMathVector(iV._X / iS, iV._Y / iS, iV._Z / iS);
  }
  // Dot product.
  friend double operator*(const KELMathVector& iA, const KELMathVector& iB) {
    return iA._X * iB._X + iA._Y * iB._Y + iA._Z * iB._Z;
  }
  // Cross product (mind the precedence: parenthesise it).
  friend KELMathVector operator^(const KELMathVector& iA, const KELMathVector& iB) {
    return KELMathVector(iA._Y * iB._Z - iA._Z * iB._Y, iA._Z * iB._X - iA._X * iB._Z,
                         iA._X * iB._Y - iA._Y * iB._X);
  }

 protected:
  double _X, _Y, _Z;  // the components
};
