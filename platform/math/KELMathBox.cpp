/*
 * Keeps an axis-aligned box as a low and a high corner plus an empty flag, and grows, tests and
 * combines such boxes. The corners mean something only while the flag is clear, so methods check
 * it, directly or through another method, before using them. The two-corner constructor sorts the
 * coordinates and growth only moves corners outwards, which keeps low at or below high on each
 * axis.
 */
#include "KELMathBox.h"

#include <algorithm>

#include "KELPYLnull.h"

namespace {
KELMathPoint Min(const KELMathPoint& iA, const KELMathPoint& iB) {
  return KELMathPoint(std::min(iA.GetX(), iB.GetX()), std::min(iA.GetY(), iB.GetY()),
                      std::min(iA.GetZ(), iB.GetZ()));
}
KELMathPoint Max(const KELMathPoint& iA, const KELMathPoint& iB) {
  return KELMathPoint(std::max(iA.GetX(), iB.GetX()), std::max(iA.GetY(), iB.GetY()),
                      std::max(iA.GetZ(), iB.GetZ()));
}
}  // namespace

KELMathBox::KELMathBox() : _Empty(true) {}

KELMathBox::KELMathBox(const KELMathPoint& iCorner1, const KELMathPoint& iCorner2)
    : _Empty(false), _Low(Min(iCorner1, iCorner2)), _High(Max(iCorner1, iCorner2)) {}

void KELMathBox::AddInside(const KELMathPoint& iPoint) {
  // The first point replaces the box; merging it with the unset corners would pull in whatever
  // they hold.
  if (_Empty) {
    *this = KELMathBox(iPoint, iPoint);
    return;
  }
  _Low = Min(_Low, iPoint);
  _High = Max(_High, iPoint);
}

void KELMathBox::AddInside(const KELMathBox& iBox) {
  if (iBox._Empty) return;
  AddInside(iBox._Low);
  AddInside(iBox._High);
}

KELMathPoint KELMathBox::GetLow() const {
  if (_Empty) KELPYLNULL();
  return _Empty ? KELMathPoint() : _Low;
}

KELMathPoint KELMathBox::GetHigh() const {
  if (_Empty) KELPYLNULL();
  return _Empty ? KELMathPoint() : _High;
}

void KELMathBox::GetLimits(double& oXMin, double& oXMax, double& oYMin, double& oYMax, double& oZMin,
                           double& oZMax) const {
  // An empty box raises the soft assertion twice here, once per corner.
  const KELMathPoint low = GetLow(), high = GetHigh();
  oXMin = low.GetX();
  oXMax = high.GetX();
  oYMin = low.GetY();
  oYMax = high.GetY();
  oZMin = low.GetZ();
  oZMax = high.GetZ();
}

bool KELMathBox::IsContaining(const KELMathPoint& iPoint, double iTolerance) const {
  if (_Empty) return false;
  return iPoint.GetX() >= _Low.GetX() - iTolerance && iPoint.GetX() <= _High.GetX() + iTolerance &&
         iPoint.GetY() >= _Low.GetY() - iTolerance && iPoint.GetY() <= _High.GetY() + iTolerance &&
         iPoint.GetZ() >= _Low.GetZ() - iTolerance && iPoint.GetZ() <= _High.GetZ() + iTolerance;
}

bool KELMathBox::IsIntersecting(const KELMathBox& iOther, double iTolerance) const {
  if (_Empty || iOther._Empty) return false;
  // Two intervals overlap when each starts no later than the other ends: 0 to 1 and 1.5 to 2 meet
  // with a tolerance of 0.5 but not with 0.
  return _Low.GetX() <= iOther._High.GetX() + iTolerance && iOther._Low.GetX() <= _High.GetX() + iTolerance &&
         _Low.GetY() <= iOther._High.GetY() + iTolerance && iOther._Low.GetY() <= _High.GetY() + iTolerance &&
         _Low.GetZ() <= iOther._High.GetZ() + iTolerance && iOther._Low.GetZ() <= _High.GetZ() + iTolerance;
}

KELMathBox KELMathBox::Intersection(const KELMathBox& iOther) const {
  // Tested without tolerance because the constructor would reorder inverted corners and turn a gap
  // into a box. Boxes that just touch give a flat box that is not empty.
  if (!IsIntersecting(iOther)) return KELMathBox();
  return KELMathBox(Max(_Low, iOther._Low), Min(_High, iOther._High));
}

KELMathBox KELMathBox::Union(const KELMathBox& iOther) const {
  KELMathBox result = *this;
  result.AddInside(iOther);
  return result;
}
