// An ordered set of parameter points on surfaces (start points of an
// intersection, ...). Value class, owned by whoever holds it.
#pragma once

#include <vector>

#include "KELSurParam.h"

class KELSetOfSurParams {
 public:
  // Resizes the set; new points are (0, 0) and unbound. A negative count:
  // soft assertion, the set untouched.
  void SetNumberOfPoints(int iCount);
  int GetNumberOfPoints() const { return static_cast<int>(_Points.size()); }
  // Sets the point of a position (1 to the number of points); false with
  // the soft assertion out of range.
  bool SetPoint(const KELSurParam& iPoint, int iPos);
  // The point of a position; false with the soft assertion out of range.
  bool GetPoint(int iPos, KELSurParam& oPoint) const;

 private:
  std::vector<KELSurParam> _Points;  // position 1 first
};
