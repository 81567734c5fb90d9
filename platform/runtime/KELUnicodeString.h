// UTF-16 text value of the runtime (paths, names, dumps), converted from and
// to UTF-8 at the edges. A plain value: each copy owns its characters.
#pragma once

#include <string>

class KELUnicodeString {
 public:
  // Where SearchSubString starts; any other mode searches from the start.
  enum SearchMode { SearchFromStart = 0, SearchFromEnd = 2 };

  KELUnicodeString() = default;
  // From UTF-8; null gives the empty string, each invalid sequence U+FFFD.
  KELUnicodeString(const char* iUTF8);  // NOLINT: converts like the text it holds
  explicit KELUnicodeString(const std::string& iUTF8);

  // Replaces the text by the decimal form of the number.
  void BuildFromNum(int iNumber);

  // UTF-8 text; an unpaired surrogate gives U+FFFD.
  std::string ConvertToChar() const;
  // Length in UTF-16 code units.
  int GetLengthInChar() const { return static_cast<int>(_Text.size()); }
  bool IsEmpty() const { return _Text.empty(); }

  void Append(const KELUnicodeString& iOther);
  KELUnicodeString& operator+=(const KELUnicodeString& iOther);
  KELUnicodeString operator+(const KELUnicodeString& iOther) const;

  // 0-based index of the first (or, in mode SearchFromEnd, the last)
  // occurrence; -1 when absent or when the text searched for is empty.
  int SearchSubString(const KELUnicodeString& iSub, int iMode = SearchFromStart) const;
  // Replaces iLength units from iStart (clipped to the end) by iNew; false and
  // unchanged when iStart is outside 0..length or iLength is negative.
  bool ReplaceSubString(int iStart, int iLength, const KELUnicodeString& iNew);

  bool operator==(const KELUnicodeString& iOther) const { return _Text == iOther._Text; }
  bool operator!=(const KELUnicodeString& iOther) const { return _Text != iOther._Text; }
  // Code-unit order.
  bool operator<(const KELUnicodeString& iOther) const { return _Text < iOther._Text; }

 private:
  std::u16string _Text;
};
