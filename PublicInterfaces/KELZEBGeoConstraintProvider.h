// The constraint provider: for the geometries a user selected, proposes the
// fix, radius, distance, angle and coincidence constraints that make sense
// between them, each with its current value, and creates the one picked as
// a model relation. Never recorded for replay. Owned by the caller of
// Create; the proposals' relations not chosen die with it.
#pragma once

#include "KELRawCollint.h"
#include "KELString.h"
#include "KELZEBGeoOperator.h"
#include "KELZEBObjectType.h"
#include "ListPOfKELZEBGeometry.h"

class KELPYLStream;
class KELTopData;
class KELZEBGeoConstraint;
class KELZEBGeoConstraintProviderExt;
class KELZEBGeoContainer;

class KELZEBGeoConstraintProvider : public KELZEBGeoOperator {
 public:
  // Null (soft assertion) for a null container. There is no creation on an
  // instance path: the proposals are measured in the container's frame.
  static KELZEBGeoConstraintProvider* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  const KELMetaClass* GetMetaObject() const override;
  static const KELMetaClass* MetaObject();

  // The selection, copied, in the caller's order.
  virtual void SetGeometries(KELListPtrKELZEBGeometry& iGeometries);
  // Entries already used by CreateConstraint count too.
  virtual int GetNbProposedConstraints();
  // Index from 1. An empty entry, or an index outside the proposals (soft
  // assertion), answers ZEBGeoConstraintType (10) and writes nothing.
  // Otherwise the relation's type (11 distance, 12 angle, 13 coincidence,
  // 14 fix, 22 radius), its value (0.0 without one; angles in degrees), its
  // handle indices and its flag.
  virtual KELZEBObjectType GetProposedConstraint(int iIndex, double& oValue, KELRawCollint& oHandles,
                                                 unsigned char& oFlag);
  // Makes proposal iIndex a constraint of the container on the selected
  // geometries and answers it (the container owns it); the entry becomes
  // empty. Null for an empty entry; soft assertion and null for an index
  // outside the proposals.
  virtual KELZEBGeoConstraint* CreateConstraint(int iIndex);

  KELZEBGeoConstraintProviderExt* GetProviderExt() const;

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoConstraintProvider(KELZEBGeoContainer* iContainer, KELTopData* iTopData,
                              KELZEBGeoConstraintProviderExt* iExt);
  // Never made: there is no creation on a path.
  KELZEBGeoConstraintProvider(KELTopData* iTopData, KELZEBGeoConstraintProviderExt* iExt) = delete;
};

extern "C" KELZEBGeoConstraintProvider* KELLoadKELZEBGeoConstraintProvider(KELPYLStream& ioStream, short iUnused,
                                                                           short iVersion);
