// The replay extension of a modeller operator: tells the replay engine which
// operator ids a library can rebuild and in which library their loaders are.
// Reference counted; the replay engine owns the one an operator hands it.
#pragma once

#include "KELBaseUnknown.h"
#include "KELMetaClass.h"
#include "KELTypes.h"

class KELListValKELString;

class KELExtPYLReplay : public KELBaseUnknown {
  KELDeclareClass
 public:
  KELExtPYLReplay() = default;

  // The library that exports the operator's loader, as a new string of
  // new[] that the caller frees; the base knows none (null, E_FAIL).
  virtual HRESULT GetSharedlibOfOperator(const char* iOperatorId, char*& oLibrary);
  // Appends the ids of the operators this extension replays; the base
  // replays none (S_OK, nothing appended).
  virtual HRESULT GetAvailableOperators(KELListValKELString& ioIds);

 protected:
  ~KELExtPYLReplay() override = default;
};
