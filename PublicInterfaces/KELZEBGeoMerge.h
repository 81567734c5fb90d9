// The merge operator: two model bodies made compatible by the modeller's
// compatible boolean (each cut by the other, shared cells where they touch)
// with the model brought up to date, or one body split by some of its
// cells. Owned by the caller of Create.
#pragma once

#include <cstdint>

#include "KELString.h"
#include "KELZEBGeoOperator.h"
#include "ListPOfKELZEBGeometry.h"

class KELZEBBody;
class KELZEBGeoMergeExt;

class KELZEBGeoMerge : public KELZEBGeoOperator {
 public:
  // Recorded and dumped; the merge does not interpret it.
  enum Type : int32_t { NoBooleanType = 0, CompatibleBoolean = 1 };

  static KELZEBGeoMerge* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static KELZEBGeoMerge* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  // The body to split and cells to split it by (appended).
  virtual void Set(KELZEBBody* iBody, KELListPtrKELZEBGeometry& iCells);
  // The two bodies to merge; the first receives the result.
  virtual void Set(KELZEBBody* iFirst, KELZEBBody* iSecond);
  virtual void SetCollisionTestMode(bool iMode);
  virtual void SetBooleanType(Type iType);

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoMerge(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoMergeExt* iExt);
  KELZEBGeoMerge(KELTopData* iTopData, KELZEBGeoMergeExt* iExt);

 public:
  KELZEBGeoMergeExt* GetMergeExt() const;
};

// The merge the creation operators run nested: the same operations and
// implementation, never recorded on its own.
class KELZEBGeoAdvancedMerge : public KELZEBGeoMerge {
 public:
  static KELZEBGeoAdvancedMerge* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  KELExtPYLReplay* IsRecordable(short& oFirst, short& oVersion) override;

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoAdvancedMerge(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoMergeExt* iExt)
      : KELZEBGeoMerge(iContainer, iTopData, iExt) {}
};

// The replay loader of the merge.
extern "C" KELZEBGeoMerge* KELLoadKELZEBGeoMerge(KELPYLStream& ioStream, short iUnused, short iVersion);
