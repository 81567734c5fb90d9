// The transformation operator: moves whole model bodies by one
// transformation through the modeller, brings them up to date and moves
// their textures. Owned by the caller of Create.
#pragma once

#include "KELMathTransformation.h"
#include "KELString.h"
#include "KELZEBGeoOperator.h"
#include "KELZEBGeoOperatorExt.h"
#include "ListPOfKELZEBBody.h"

class KELZEBGeoTransfoExt : public KELZEBGeoOperatorExt {
 public:
  KELZEBGeoTransfoExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  const char* GetOperatorId() override;
  int RunOperator() override;
  void WriteInput(KELPYLStream& ioStream) override;
  void Dump(KELPYLOutput& ioOutput) override;

  KELListPtrKELZEBBody _Bodies;       // not referenced; no duplicates, no nulls
  bool _TransformationSet;
  KELMathTransformation _Transformation;
};

class KELZEBGeoTransfo : public KELZEBGeoOperator {
 public:
  static KELZEBGeoTransfo* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  // Appends the bodies not given yet (nulls skipped).
  virtual void SetBodies(KELListPtrKELZEBBody& iBodies);
  virtual void SetTransformation(KELMathTransformation& iTransformation);
  KELZEBGeoTransfoExt* GetTransfoExt() const { return static_cast<KELZEBGeoTransfoExt*>(GetExt()); }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoTransfo(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoTransfoExt* iExt)
      : KELZEBGeoOperator(iContainer, iTopData, iExt) {}
};

extern "C" KELZEBGeoTransfo* KELLoadKELZEBGeoTransfo(KELPYLStream& ioStream, short iUnused, short iVersion);
