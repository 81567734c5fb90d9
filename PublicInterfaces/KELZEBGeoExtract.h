// The extract operator: turns a selection for copy or cut (whole bodies,
// cells of bodies, instance paths) into an extract data, cutting partial
// bodies out as copies the data owns. No check-up setting, no undo. Owned by
// the caller of Create.
#pragma once

#include "KELString.h"
#include "KELZEBGeoOperator.h"
#include "ListPOfKELZEBObject.h"

class KELPYLStream;
class KELZEBGeoExtractData;
class KELZEBGeoExtractExt;

class KELZEBGeoExtract : public KELZEBGeoOperator {
 public:
  // Null (soft assertion) for a null container or path, or a path the
  // operator cannot work in.
  static KELZEBGeoExtract* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static KELZEBGeoExtract* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  void SetObjectList(KELListPtrKELZEBObject& iObjects);
  void DoNotDuplicate();
  // The data of the last run, or null; the caller takes over its reference.
  KELZEBGeoExtractData* GetExtractData();

  const KELMetaClass* GetMetaObject() const override;
  static const KELMetaClass* MetaObject();
  KELZEBGeoExtractExt* GetExtractExt() const;

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoExtract(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoExtractExt* iExt);
  KELZEBGeoExtract(KELTopData* iTopData, KELZEBGeoExtractExt* iExt);
};

extern "C" KELZEBGeoExtract* KELLoadKELZEBGeoExtract(KELPYLStream& ioStream, short iUnused, short iVersion);
