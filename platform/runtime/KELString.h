// Narrow text value of the runtime (operator ids, trace text).
// A plain value: each copy owns its characters.
#pragma once

#include <string>

class KELString {
 public:
  KELString() = default;
  // Null gives the empty string.
  KELString(const char* iText);  // NOLINT: converts like the text it holds

  const char* CastToCharPtr() const { return _Text.c_str(); }
  int GetLengthInChar() const { return static_cast<int>(_Text.size()); }
  bool IsEmpty() const { return _Text.empty(); }

  KELString& operator+=(const KELString& iOther);
  KELString operator+(const KELString& iOther) const;

  bool operator==(const KELString& iOther) const { return _Text == iOther._Text; }
  bool operator!=(const KELString& iOther) const { return _Text != iOther._Text; }
  bool operator<(const KELString& iOther) const { return _Text < iOther._Text; }

 private:
  std::string _Text;
};
