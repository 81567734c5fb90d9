/*
 * Bounds-checked reads and a linear search over the stored strings; positions start at 1, which
 * leaves 0 free to mean not found.
 */
#include "KELListValKELString.h"

#include "KELFatal.h"

const KELString& KELListValKELString::operator[](int iPos) const {
  if (iPos < 1 || iPos > Size())
    KELFatalError("AssertionFailed:iPos > 0 && iPos <= _Size", "KELListValKELString", __LINE__);
  return _Values[static_cast<size_t>(iPos - 1)];
}

int KELListValKELString::Locate(const KELString& iValue) const {
  for (int pos = 1; pos <= Size(); ++pos)
    if (_Values[static_cast<size_t>(pos - 1)] == iValue) return pos;
  return 0;
}
