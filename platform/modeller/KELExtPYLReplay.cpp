/*
 * Gives the base answers of a replay extension: no library is known and no operator is listed.
 */
#include "KELExtPYLReplay.h"

#include "KELListValKELString.h"

KELImplementClass(KELExtPYLReplay, KELBaseUnknown, "KELGeometricObjects")

HRESULT KELExtPYLReplay::GetSharedlibOfOperator(const char*, char*& oLibrary) {
  oLibrary = nullptr;
  return E_FAIL;
}

HRESULT KELExtPYLReplay::GetAvailableOperators(KELListValKELString&) { return S_OK; }
