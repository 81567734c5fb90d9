/*
 * Keeps points under positions counted from 1 in a vector counted from 0, checking the range
 * before each access: in a set of 3, position 3 is element 2, and positions 0 and 4 are refused.
 */
#include "KELSetOfSurParams.h"

#include <cstddef>

#include "KELPYLnull.h"

void KELSetOfSurParams::SetNumberOfPoints(int iCount) {
  if (iCount < 0) {
    KELPYLNULL();
    return;
  }
  _Points.resize(static_cast<size_t>(iCount));
}

bool KELSetOfSurParams::SetPoint(const KELSurParam& iPoint, int iPos) {
  if (iPos < 1 || iPos > GetNumberOfPoints()) {
    KELPYLNULL();
    return false;
  }
  _Points[static_cast<size_t>(iPos - 1)] = iPoint;
  return true;
}

bool KELSetOfSurParams::GetPoint(int iPos, KELSurParam& oPoint) const {
  if (iPos < 1 || iPos > GetNumberOfPoints()) {
    KELPYLNULL();
    return false;
  }
  oPoint = _Points[static_cast<size_t>(iPos - 1)];
  return true;
}
