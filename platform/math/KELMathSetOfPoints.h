// A set of points of one dimension (3 unless told), indexed from 0: the
// roots of a solver, the corners of a box. Value class.
#pragma once

#include <vector>

#include "KELMathPoint.h"
#include "KELMathVector.h"

class KELMathSetOfPoints {
 public:
  explicit KELMathSetOfPoints(int iDimension = 3) : _Dimension(iDimension > 0 ? iDimension : 1) {}

  int GetDimension() const { return _Dimension; }
  int GetNumberOfPoints() const { return static_cast<int>(_Coordinates.size()) / _Dimension; }
  // New points are at the origin; shrinking drops the last ones.
  void SetNumberOfPoints(int iCount) { _Coordinates.resize(static_cast<size_t>(iCount > 0 ? iCount : 0) * _Dimension, 0.0); }
  void AddPoint(const double* iCoordinates) { _Coordinates.insert(_Coordinates.end(), iCoordinates, iCoordinates + _Dimension); }
  // Out-of-range positions are ignored (set) or give null (get).
  void SetPoint(int iIndex, const double* iCoordinates);
  void SetPoint(int iIndex, const KELMathPoint& iPoint);
  const double* GetPoint(int iIndex) const;
  // The first three coordinates (missing ones 0); the origin out of range.
  KELMathPoint GetMathPoint(int iIndex) const;
  // The smallest affine space holding the points (first three coordinates)
  // within iTolerance: its origin (the first point), its dimension (0 to 3,
  // -1 for no point) and that many orthonormal directions in oDirections.
  void GetAffineSpace(double iTolerance, KELMathPoint& oOrigin, KELMathVector oDirections[3], int& oDimension) const;

 private:
  int _Dimension;
  std::vector<double> _Coordinates;  // point after point
};
