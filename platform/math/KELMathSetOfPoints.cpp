/*
 * Keeps points of any dimension in one flat array, point i starting at i * _Dimension, and
 * converts them to and from 3D points. The affine space search reads them through that conversion,
 * so coordinates beyond the third play no part in it.
 */
#include "KELMathSetOfPoints.h"

#include <algorithm>

void KELMathSetOfPoints::SetPoint(int iIndex, const double* iCoordinates) {
  // A bad index or null array is ignored without notice; otherwise _Dimension doubles are read
  // from the caller.
  if (iIndex < 0 || iIndex >= GetNumberOfPoints() || !iCoordinates) return;
  std::copy(iCoordinates, iCoordinates + _Dimension, _Coordinates.begin() + static_cast<long>(iIndex) * _Dimension);
}

void KELMathSetOfPoints::SetPoint(int iIndex, const KELMathPoint& iPoint) {
  double coordinates[3] = {iPoint.GetX(), iPoint.GetY(), iPoint.GetZ()};
  // Below dimension 3 the surplus coordinates are dropped; above it the point is padded with
  // zeros, since the copy reads _Dimension values.
  if (_Dimension <= 3) {
    SetPoint(iIndex, coordinates);
    return;
  }
  std::vector<double> padded(static_cast<size_t>(_Dimension), 0.0);
  std::copy(coordinates, coordinates + 3, padded.begin());
  SetPoint(iIndex, padded.data());
}

const double* KELMathSetOfPoints::GetPoint(int iIndex) const {
  if (iIndex < 0 || iIndex >= GetNumberOfPoints()) return nullptr;
  // Points into the set's own storage, so it must not outlive the set.
  return _Coordinates.data() + static_cast<long>(iIndex) * _Dimension;
}

KELMathPoint KELMathSetOfPoints::GetMathPoint(int iIndex) const {
  const double* p = GetPoint(iIndex);
  if (!p) return KELMathPoint();
  return KELMathPoint(p[0], _Dimension > 1 ? p[1] : 0.0, _Dimension > 2 ? p[2] : 0.0);
}

void KELMathSetOfPoints::GetAffineSpace(double iTolerance, KELMathPoint& oOrigin, KELMathVector oDirections[3],
                                        int& oDimension) const {
  const int count = GetNumberOfPoints();
  // An empty set answers -1 and leaves the origin unset; a single point answers 0.
  oDimension = count > 0 ? 0 : -1;
  if (count == 0) return;
  oOrigin = GetMathPoint(0);
  // Each step takes the point farthest from the space found so far: the
  // space grows by its direction while that distance passes the tolerance.
  while (oDimension < 3) {
    double farthest = iTolerance;
    KELMathVector next;
    for (int i = 1; i < count; ++i) {
      KELMathVector offset = GetMathPoint(i) - oOrigin;
      // Removes the directions already found, leaving the offset from the current space. For (0,
      // 0, 0), (4, 0, 0) and (1, 3, 0) the first pass keeps (1, 0, 0), the second reduces (1, 3,
      // 0) to (0, 3, 0) and keeps (0, 1, 0), and the third finds nothing, so the dimension is 2.
      for (int d = 0; d < oDimension; ++d) offset -= (offset * oDirections[d]) * oDirections[d];
      const double distance = offset.GetNorm();
      // The strict comparison keeps the earliest of equally distant points, so the directions
      // depend on point order.
      if (distance > farthest) {
        farthest = distance;
        next = offset / distance;
      }
    }
    if (farthest <= iTolerance) return;
    oDirections[oDimension++] = next;
  }
}
