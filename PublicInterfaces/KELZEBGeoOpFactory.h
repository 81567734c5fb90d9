// The replay extension of every operator of this library: the operator ids
// it can replay and the library that exports their loaders. Reference
// counted; the replay engine owns the one an operator's IsRecordable gives.
#pragma once

#include "KELExtPYLReplay.h"
#include "KELICreateInstance.h"

class KELZEBGeoOpFactory : public KELExtPYLReplay {
  KELDeclareClass
 public:
  KELZEBGeoOpFactory() = default;

  // Whatever the id: a new buffer of new[] holding "KELZEBGeometry"; the
  // caller frees it with delete[].
  HRESULT GetSharedlibOfOperator(const char* iOperatorId, char*& oLibrary) override;
  // Appends the replayable operator ids (the list is not emptied first).
  HRESULT GetAvailableOperators(KELListValKELString& ioIds) override;

  // The replayable ids in the order they are appended, and their number.
  static const char* const* GetOperatorIds(int& oCount);

 protected:
  ~KELZEBGeoOpFactory() override = default;
};

// The creator registered at load time under the component name
// "ZEBGeometry". Reference counted; the registry holds it.
class KELZEBGeoOpFactoryCreate : public KELICreateInstance {
  KELDeclareClass
 public:
  // A new factory holding one reference for the caller; E_OUTOFMEMORY (and
  // null) when it could not be allocated, E_POINTER for a null argument.
  HRESULT CreateInstance(void** oObject) override;

 protected:
  ~KELZEBGeoOpFactoryCreate() override = default;
};
