/*
 * Joins text values: operator+ copies its left side and appends to the copy.
 */
#include "KELString.h"

KELString::KELString(const char* iText) : _Text(iText ? iText : "") {}

KELString& KELString::operator+=(const KELString& iOther) {
  _Text += iOther._Text;
  return *this;
}

KELString KELString::operator+(const KELString& iOther) const {
  KELString sum(*this);
  sum += iOther;
  return sum;
}
