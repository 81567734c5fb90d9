// Text value of the solver's names (entities, equations, variables).
// Value class: each string owns its characters.
#pragma once

#include <string>

class KELVORString {
 public:
  KELVORString() = default;
  KELVORString(const char* iText) : _Text(iText ? iText : "") {}
  // The decimal text of an integer, as names built from counters need.
  explicit KELVORString(int iValue) : _Text(std::to_string(iValue)) {}

  const char* CastToCharPtr() const { return _Text.c_str(); }
  int GetLengthInChar() const { return static_cast<int>(_Text.size()); }
  bool IsEmpty() const { return _Text.empty(); }

  KELVORString& operator+=(const KELVORString& iOther) {
    _Text += iOther._Text;
    return *this;
  }
  friend KELVORString operator+(KELVORString iLeft, const KELVORString& iRight) {
    iLeft += iRight;
    return iLeft;
  }
  friend bool operator==(const KELVORString& iA, const KELVORString& iB) { return iA._Text == iB._Text; }

 private:
  std::string _Text;
};
