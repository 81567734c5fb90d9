// A unit vector of a plane: every constructor and setter normalises, and a
// null input gives (1, 0). Value class.
#pragma once

#include "KELMathVector2D.h"

class KELMathDirection2D : public KELMathVector2D {
 public:
  constexpr KELMathDirection2D() : KELMathVector2D(1.0, 0.0) {}
  KELMathDirection2D(double iX, double iY) : KELMathVector2D(iX, iY) { MakeUnit(); }
  // Implicit on purpose: a vector is taken as a direction where one is due.
  KELMathDirection2D(const KELMathVector2D& iV) : KELMathVector2D(iV) { MakeUnit(); }

  void SetCoord(double iX, double iY) { KELMathVector2D::SetCoord(iX, iY); MakeUnit(); }

  // The in-place arithmetic of vectors would break the unit length.
  void SetX(double) = delete;
  void SetY(double) = delete;
  KELMathDirection2D& operator+=(const KELMathVector2D&) = delete;
  KELMathDirection2D& operator-=(const KELMathVector2D&) = delete;
  KELMathDirection2D& operator*=(double) = delete;

  KELMathDirection2D operator-() const { return KELMathDirection2D(-_X, -_Y); }

 private:
  void MakeUnit();
};
