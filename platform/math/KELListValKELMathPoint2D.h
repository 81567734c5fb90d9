// List of KELMathPoint2D values with 1-based positions. It owns copies of
// the points it holds.
#pragma once

#include <vector>

#include "KELFatal.h"
#include "KELMathPoint2D.h"

class KELListValKELMathPoint2D {
 public:
  int Size() const { return static_cast<int>(_Values.size()); }
  void Append(const KELMathPoint2D& iValue) { _Values.push_back(iValue); }
  // A position outside 1..Size() is fatal.
  const KELMathPoint2D& operator[](int iPos) const { return _Values[Index(iPos)]; }
  KELMathPoint2D& operator[](int iPos) { return _Values[Index(iPos)]; }
  void RemoveAll() { _Values.clear(); }

 private:
  size_t Index(int iPos) const {
    if (iPos < 1 || iPos > Size())
      KELFatalError("AssertionFailed:iPos > 0 && iPos <= _Size", "KELListValKELMathPoint2D", __LINE__);
    return static_cast<size_t>(iPos - 1);
  }
  std::vector<KELMathPoint2D> _Values;  // position i is element i-1
};
