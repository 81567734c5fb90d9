// A unit vector of 3D space: every constructor and setter normalises, and a
// null input gives (1, 0, 0). Value class.
#pragma once

#include "KELMathVector.h"

class KELMathDirection : public KELMathVector {
 public:
  constexpr KELMathDirection() : KELMathVector(1.0, 0.0, 0.0) {}
  KELMathDirection(double iX, double iY, double iZ) : KELMathVector(iX, iY, iZ) { MakeUnit(); }
  // Implicit on purpose: a vector is taken as a direction where one is due.
  KELMathDirection(const KELMathVector& iV) : KELMathVector(iV) { MakeUnit(); }
  explicit KELMathDirection(const double iCoord[3]) : KELMathVector(iCoord) { MakeUnit(); }
  // Constants known to be unit skip the normalisation so that they are built at
  // compile time (a dynamic initialiser could run after its first user's).
  struct AlreadyUnit {};
  constexpr KELMathDirection(AlreadyUnit, double iX, double iY, double iZ) : KELMathVector(iX, iY, iZ) {}

  void SetCoord(double iX, double iY, double iZ) { KELMathVector::SetCoord(iX, iY, iZ); MakeUnit(); }

  // The in-place arithmetic of vectors would break the unit length.
  void SetX(double) = delete;
  void SetY(double) = delete;
  void SetZ(double) = delete;
  KELMathDirection& operator+=(const KELMathVector&) = delete;
  KELMathDirection& operator-=(const KELMathVector&) = delete;
  KELMathDirection& operator*=(double) = delete;
  KELMathDirection& operator/=(double) = delete;

  KELMathDirection operator-() const { return KELMathDirection(-_X, -_Y, -_Z); }

 private:
  void MakeUnit();
};

// The z axis.
inline constexpr KELMathDirection KELMathK(KELMathDirection::AlreadyUnit{}, 0.0, 0.0, 1.0);
