// A point of 3D space (three doubles).
// Value class: copied, owned by whoever holds it.
#pragma once

#include "KELMathVector.h"

// Holds a position and keeps it distinct from a displacement: subtracting two points gives a
// vector, and adding or subtracting a vector gives a point. Distances build on that subtraction.
// No operator adds two points or scales one, so such a formula has to go through vectors.
class KELMathPoint {
 public:
  constexpr KELMathPoint() : _X(0.0), _Y(0.0), _Z(0.0) {}
  constexpr KELMathPoint(double iX, double iY, double iZ) : _X(iX), _Y(iY), _Z(iZ) {}
  // Reads three consecutive doubles, so the array must hold at least that many. Being explicit, it
  // keeps a bare pointer to doubles from converting to a point unnoticed.
  explicit KELMathPoint(const double iCoord[3]) : _X(iCoord[0]), _Y(iCoord[1]), _Z(iCoord[2]) {}

  constexpr double GetX() const { return _X; }
  constexpr double GetY() const { return _Y; }
  constexpr double GetZ() const { return _Z; }
  void GetCoord(double& oX, double& oY, double& oZ) const { oX = _X; oY = _Y; oZ = _Z; }
  void GetCoord(double oCoord[3]) const { oCoord[0] = _X; oCoord[1] = _Y; oCoord[2] = _Z; }
  void SetCoord(double iX, double iY, double iZ) { _X = iX; _Y = iY; _Z = iZ; }
  void SetX(double iX) { _X = iX; }
  void SetY(double iY) { _Y = iY; }
  void SetZ(double iZ) { _Z = iZ; }

  double DistanceTo(const KELMathPoint& iOther) const { return std::sqrt(SquareDistanceTo(iOther)); }
  // Spares the square root when distances are merely compared; the limit must then be squared as
  // well, 0.01 becoming 0.0001.
  double SquareDistanceTo(const KELMathPoint& iOther) const { return (*this - iOther).GetSquareNorm(); }

  KELMathPoint& operator+=(const KELMathVector& iV) {
    _X += iV.GetX(); _Y += iV.GetY(); _Z += iV.GetZ();
    return *this;
  }
  KELMathPoint& operator-=(const KELMathVector& iV) {
    _X -= iV.GetX(); _Y -= iV.GetY(); _Z -= iV.GetZ();
    return *this;
  }
  // The result runs from iB to iA, so the order of operands sets its sign.
  friend KELMathVector operator-(const KELMathPoint& iA, const KELMathPoint& iB) {
    return KELMathVector(iA._X - iB._X, iA._Y - iB._Y, iA._Z - iB._Z);
  }
  friend KELMathPoint operator+(const KELMathPoint& iP, const KELMathVector& iV) {
    return KELMathPoint(iP._X + iV.GetX(), iP._Y + iV.GetY(), iP._Z + iV.GetZ());
  }
  friend KELMathPoint operator-(const KELMathPoint& iP, const KELMathVector& iV) {
    return KELMathPoint(iP._X - iV.GetX(), iP._Y - iV.GetY(), iP._Z - iV.GetZ());
  }

 private:
  double _X, _Y, _Z;  // the coordinates
};
