// List of KELString values with 1-based positions (operator ids ...).
// It owns copies of the strings it holds.
#pragma once

#include <vector>

#include "KELCollecRoot.h"
#include "KELString.h"

class KELListValKELString : public KELCollecRoot {
 public:
  int Size() const { return static_cast<int>(_Values.size()); }
  void Append(const KELString& iValue) { _Values.push_back(iValue); }
  // A position outside 1..Size() is fatal.
  const KELString& operator[](int iPos) const;
  // First position holding an equal string; 0 when none.
  int Locate(const KELString& iValue) const;
  void RemoveAll() { _Values.clear(); }

 private:
  std::vector<KELString> _Values;  // position i is element i-1
};
