// A point of a plane or of a parameter space (two doubles).
// Value class: copied, owned by whoever holds it.
#pragma once

#include "KELMathVector2D.h"

// Two-coordinate counterpart of the 3D point, with the same split between positions and
// displacements: points subtract to a vector, and a vector moves a point. Both distance methods
// take the norm of that difference. The default point is the origin, which the default 2D line
// relies on.
class KELMathPoint2D {
 public:
  constexpr KELMathPoint2D() : _X(0.0), _Y(0.0) {}
  constexpr KELMathPoint2D(double iX, double iY) : _X(iX), _Y(iY) {}

  double GetX() const { return _X; }
  double GetY() const { return _Y; }
  void GetCoord(double& oX, double& oY) const { oX = _X; oY = _Y; }
  void SetCoord(double iX, double iY) { _X = iX; _Y = iY; }
  void SetX(double iX) { _X = iX; }
  void SetY(double iY) { _Y = iY; }

  double DistanceTo(const KELMathPoint2D& iOther) const { return (*this - iOther).GetNorm(); }
  // In squared units: points (0, 0) and (3, 4) give 25, where DistanceTo gives 5.
  double SquareDistanceTo(const KELMathPoint2D& iOther) const { return (*this - iOther).GetSquareNorm(); }

  KELMathPoint2D& operator+=(const KELMathVector2D& iV) { _X += iV.GetX(); _Y += iV.GetY(); return *this; }
  KELMathPoint2D& operator-=(const KELMathVector2D& iV) { _X -= iV.GetX(); _Y -= iV.GetY(); return *this; }
  // Directed from iB to iA; a two-point line uses second minus first so that parameter 1 falls on
  // the second point.
  friend KELMathVector2D operator-(const KELMathPoint2D& iA, const KELMathPoint2D& iB) {
    return KELMathVector2D(iA._X - iB._X, iA._Y - iB._Y);
  }
  friend KELMathPoint2D operator+(const KELMathPoint2D& iP, const KELMathVector2D& iV) {
    return KELMathPoint2D(iP._X + iV.GetX(), iP._Y + iV.GetY());
  }
  friend KELMathPoint2D operator-(const KELMathPoint2D& iP, const KELMathVector2D& iV) {
    return KELMathPoint2D(iP._X - iV.GetX(), iP._Y - iV.GetY());
  }

 private:
  double _X, _Y;  // the coordinates
};
