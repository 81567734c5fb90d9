// Recentres a model: measures the bodies' box and, when its centre lies
// away from the origin in X and Y, moves them all back with a nested
// transformation operator (Z never moves). Owned by the caller of Create.
#pragma once

#include "KELMathBox.h"
#include "KELMathTransformation.h"
#include "KELString.h"
#include "KELZEBGeoOperator.h"
#include "KELZEBGeoOperatorExt.h"
#include "ListPOfKELZEBBody.h"
#include "ListPOfKELZEBObject.h"

class KELZEBMoveCenterModelToOriginExt : public KELZEBGeoOperatorExt {
 public:
  KELZEBMoveCenterModelToOriginExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  ~KELZEBMoveCenterModelToOriginExt() override;
  const char* GetOperatorId() override;
  int RunOperator() override;

  KELListPtrKELZEBObject _Objects;  // the kept bodies, for the box
  KELListPtrKELZEBBody _Bodies;     // the same, for the move
  KELMathBox _Box;                  // of the last run
  KELMathTransformation _Transformation;  // of the last run
};

class KELZEBMoveCenterModelToOrigin : public KELZEBGeoOperator {
 public:
  static KELZEBMoveCenterModelToOrigin* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  // Keeps the bodies that have faces.
  virtual void SetBodies(KELListPtrKELZEBBody& iBodies);
  virtual void GetTransformation(KELMathTransformation& oTransformation);

 protected:
  friend class KELZEBGeoOperator;
  KELZEBMoveCenterModelToOrigin(KELZEBGeoContainer* iContainer, KELTopData* iTopData,
                                KELZEBMoveCenterModelToOriginExt* iExt)
      : KELZEBGeoOperator(iContainer, iTopData, iExt) {}
  KELZEBMoveCenterModelToOriginExt* GetCenterExt() const {
    return static_cast<KELZEBMoveCenterModelToOriginExt*>(GetExt());
  }
};
