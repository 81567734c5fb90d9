/*
 * Keeps a rectangle as four limits and an empty flag. SetLimits orders the limits and clears the
 * flag, and the limit constructor, the first added point and a found intersection all go through
 * it.
 */
#include "KELMathBox2D.h"

#include <algorithm>

#include "KELPYLnull.h"

KELMathBox2D::KELMathBox2D() : _Empty(true), _XMin(0.0), _YMin(0.0), _XMax(0.0), _YMax(0.0) {}

KELMathBox2D::KELMathBox2D(double iXMin, double iYMin, double iXMax, double iYMax) : KELMathBox2D() {
  SetLimits(iXMin, iYMin, iXMax, iYMax);
}

void KELMathBox2D::SetLimits(double iXMin, double iYMin, double iXMax, double iYMax) {
  _Empty = false;
  _XMin = std::min(iXMin, iXMax);
  _XMax = std::max(iXMin, iXMax);
  _YMin = std::min(iYMin, iYMax);
  _YMax = std::max(iYMin, iYMax);
}

void KELMathBox2D::GetLimits(double& oXMin, double& oYMin, double& oXMax, double& oYMax) const {
  if (_Empty) KELPYLNULL();
  oXMin = _XMin;
  oYMin = _YMin;
  oXMax = _XMax;
  oYMax = _YMax;
}

void KELMathBox2D::AddInside(const KELMathPoint2D& iPoint) {
  // Without this case the zeros of an empty box would count as a point: adding (5, 5) would give 0
  // to 5 on each axis instead of 5 to 5.
  if (_Empty) {
    SetLimits(iPoint.GetX(), iPoint.GetY(), iPoint.GetX(), iPoint.GetY());
    return;
  }
  _XMin = std::min(_XMin, iPoint.GetX());
  _XMax = std::max(_XMax, iPoint.GetX());
  _YMin = std::min(_YMin, iPoint.GetY());
  _YMax = std::max(_YMax, iPoint.GetY());
}

void KELMathBox2D::AddInside(const KELMathBox2D& iBox) {
  // Skipped, or its zero limits would add the origin.
  if (iBox._Empty) return;
  AddInside(KELMathPoint2D(iBox._XMin, iBox._YMin));
  AddInside(KELMathPoint2D(iBox._XMax, iBox._YMax));
}

bool KELMathBox2D::IsContaining(const KELMathPoint2D& iPoint, double iTolerance) const {
  if (_Empty) return false;
  return iPoint.GetX() >= _XMin - iTolerance && iPoint.GetX() <= _XMax + iTolerance &&
         iPoint.GetY() >= _YMin - iTolerance && iPoint.GetY() <= _YMax + iTolerance;
}

KELMathBox2D KELMathBox2D::Intersection(const KELMathBox2D& iOther) const {
  if (_Empty || iOther._Empty) return KELMathBox2D();
  const double xMin = std::max(_XMin, iOther._XMin), xMax = std::min(_XMax, iOther._XMax);
  const double yMin = std::max(_YMin, iOther._YMin), yMax = std::min(_YMax, iOther._YMax);
  // Must precede construction, since SetLimits would swap inverted limits: x ranges 0 to 1 and 2
  // to 3 give xMin 2 and xMax 1, which would come back as 1 to 2. Equal limits pass, so touching
  // boxes share a flat one.
  if (xMin > xMax || yMin > yMax) return KELMathBox2D();
  return KELMathBox2D(xMin, yMin, xMax, yMax);
}

KELMathBox2D KELMathBox2D::Union(const KELMathBox2D& iOther) const {
  KELMathBox2D result = *this;
  result.AddInside(iOther);
  return result;
}
