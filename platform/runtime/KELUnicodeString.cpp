/*
 * Turns UTF-8 into the UTF-16 units held in _Text and back again. Text enters through FromUTF8,
 * which alternates DecodeOne and AppendUTF16 one code point at a time, and leaves through
 * ConvertToChar, which joins surrogate pairs and passes code points to AppendUTF8. Malformed input
 * in either direction becomes U+FFFD, so a conversion has no error result to check. Searching and
 * replacing work directly on the stored units, so their positions count UTF-16 units, not bytes or
 * characters.
 */
#include "KELUnicodeString.h"

#include <string_view>

namespace {
constexpr char32_t KELReplacementChar = 0xFFFD;
constexpr char32_t KELMaxCodePoint = 0x10FFFF;
constexpr char32_t KELSurrogateLow = 0xD800;    // first surrogate
constexpr char32_t KELSurrogateTrail = 0xDC00;  // first trailing surrogate
constexpr char32_t KELSurrogateHigh = 0xDFFF;   // last surrogate
constexpr char32_t KELFirstSupplementary = 0x10000;
constexpr unsigned KELSurrogateBits = 10;
constexpr char32_t KELSurrogateMask = 0x3FF;

bool IsContinuation(unsigned char iByte) { return (iByte & 0xC0) == 0x80; }

// Decodes the sequence at ioPos and moves past it: one invalid sequence (as
// far as its bytes are consistent) gives one replacement character.
char32_t DecodeOne(std::string_view iText, size_t& ioPos) {
  // ioPos must be below the size on entry. The lead byte is consumed before anything is judged, so
  // each call advances by at least one byte and the loop in FromUTF8 ends.
  const unsigned char lead = static_cast<unsigned char>(iText[ioPos++]);
  if (lead < 0x80) return lead;
  int count = 0;
  char32_t code = 0;
  char32_t minimum = 0;  // below it the sequence is overlong
  if ((lead & 0xE0) == 0xC0) {
    count = 1, code = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    count = 2, code = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    count = 3, code = lead & 0x07, minimum = KELFirstSupplementary;
  } else {
    return KELReplacementChar;  // stray continuation byte or invalid lead
  }
  for (int i = 0; i < count; ++i) {
    // The offending byte is not consumed: C3 41 gives U+FFFD, and the next call reads 41 as "A".
    if (ioPos >= iText.size() || !IsContinuation(static_cast<unsigned char>(iText[ioPos])))
      return KELReplacementChar;  // truncated: the next byte starts afresh
    // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 0x82, then 0x20AC.
    code = (code << 6) | (static_cast<unsigned char>(iText[ioPos++]) & 0x3F);
  }
  // Tested only after the whole sequence is consumed, so the overlong C0 80 yields one replacement
  // character, not two.
  if (code < minimum || code > KELMaxCodePoint ||
      (code >= KELSurrogateLow && code <= KELSurrogateHigh))
    return KELReplacementChar;
  return code;
}

void AppendUTF16(std::u16string& ioText, char32_t iCode) {
  if (iCode < KELFirstSupplementary) {
    ioText.push_back(static_cast<char16_t>(iCode));
    return;
  }
  // U+1F600 has offset 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200, give
  // DE00.
  const char32_t offset = iCode - KELFirstSupplementary;
  ioText.push_back(static_cast<char16_t>(KELSurrogateLow + (offset >> KELSurrogateBits)));
  ioText.push_back(static_cast<char16_t>(KELSurrogateTrail + (offset & KELSurrogateMask)));
}

void AppendUTF8(std::string& ioText, char32_t iCode) {
  if (iCode < 0x80) {
    ioText.push_back(static_cast<char>(iCode));
  } else if (iCode < 0x800) {
    ioText.push_back(static_cast<char>(0xC0 | (iCode >> 6)));
    ioText.push_back(static_cast<char>(0x80 | (iCode & 0x3F)));
  } else if (iCode < KELFirstSupplementary) {
    ioText.push_back(static_cast<char>(0xE0 | (iCode >> 12)));
    ioText.push_back(static_cast<char>(0x80 | ((iCode >> 6) & 0x3F)));
    ioText.push_back(static_cast<char>(0x80 | (iCode & 0x3F)));
  } else {
    ioText.push_back(static_cast<char>(0xF0 | (iCode >> 18)));
    ioText.push_back(static_cast<char>(0x80 | ((iCode >> 12) & 0x3F)));
    ioText.push_back(static_cast<char>(0x80 | ((iCode >> 6) & 0x3F)));
    ioText.push_back(static_cast<char>(0x80 | (iCode & 0x3F)));
  }
}

std::u16string FromUTF8(std::string_view iText) {
  std::u16string text;
  // The byte count is an upper bound: even a four-byte sequence gives just two units, and a
  // replacement uses up at least one byte.
  text.reserve(iText.size());
  for (size_t pos = 0; pos < iText.size();) AppendUTF16(text, DecodeOne(iText, pos));
  return text;
}

bool IsLeading(char16_t iUnit) { return iUnit >= KELSurrogateLow && iUnit < KELSurrogateTrail; }
bool IsTrailing(char16_t iUnit) { return iUnit >= KELSurrogateTrail && iUnit <= KELSurrogateHigh; }
}  // namespace

// Null is caught first because a string_view cannot be built from it. This form stops at the first
// NUL, while the std::string form keeps embedded ones.
KELUnicodeString::KELUnicodeString(const char* iUTF8)
    : _Text(iUTF8 ? FromUTF8(iUTF8) : std::u16string()) {}

KELUnicodeString::KELUnicodeString(const std::string& iUTF8) : _Text(FromUTF8(iUTF8)) {}

void KELUnicodeString::BuildFromNum(int iNumber) { _Text = FromUTF8(std::to_string(iNumber)); }

std::string KELUnicodeString::ConvertToChar() const {
  std::string text;
  text.reserve(_Text.size());
  for (size_t i = 0; i < _Text.size(); ++i) {
    const char16_t unit = _Text[i];
    if (IsLeading(unit) && i + 1 < _Text.size() && IsTrailing(_Text[i + 1])) {
      const char32_t high = unit - KELSurrogateLow;
      // Stepping i here consumes the trailing unit, which would otherwise come round again as
      // unpaired.
      const char32_t low = _Text[++i] - KELSurrogateTrail;
      AppendUTF8(text, KELFirstSupplementary + ((high << KELSurrogateBits) | low));
    } else if (IsLeading(unit) || IsTrailing(unit)) {
      AppendUTF8(text, KELReplacementChar);
    } else {
      AppendUTF8(text, unit);
    }
  }
  return text;
}

void KELUnicodeString::Append(const KELUnicodeString& iOther) { _Text += iOther._Text; }

KELUnicodeString& KELUnicodeString::operator+=(const KELUnicodeString& iOther) {
  Append(iOther);
  return *this;
}

KELUnicodeString KELUnicodeString::operator+(const KELUnicodeString& iOther) const {
  KELUnicodeString sum(*this);
  sum.Append(iOther);
  return sum;
}

int KELUnicodeString::SearchSubString(const KELUnicodeString& iSub, int iMode) const {
  // Without this test, find would report an empty text at 0 and rfind at the end.
  if (iSub._Text.empty()) return -1;
  const size_t found =
      iMode == SearchFromEnd ? _Text.rfind(iSub._Text) : _Text.find(iSub._Text);
  return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

bool KELUnicodeString::ReplaceSubString(int iStart, int iLength, const KELUnicodeString& iNew) {
  // A start equal to the length is valid and appends. A negative length must be stopped before the
  // cast, which would turn it into a huge count.
  if (iStart < 0 || iStart > GetLengthInChar() || iLength < 0) return false;
  _Text.replace(static_cast<size_t>(iStart), static_cast<size_t>(iLength), iNew._Text);
  return true;
}
