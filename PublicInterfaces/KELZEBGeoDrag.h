// The drag operator: moves cells of model bodies while the model's
// dimensional constraints hold, whole bodies, and component instances, by
// one user transformation (rigid or a scaling, with size deltas). Reports
// the degrees of freedom left, the transformation applied and whether every
// check passed. Owned by the caller of Create.
#pragma once

#include "KELMathPoint.h"
#include "KELMathTransformation.h"
#include "KELRawColldouble.h"
#include "KELString.h"
#include "KELZEBGeoOperator.h"
#include "ListPOfKELZEBBody.h"
#include "ListPOfKELZEBGeometry.h"
#include "ListPOfKELZEBObject.h"

class KELZEBDoF;
class KELZEBDoFImp;
class KELZEBGeoDragExt;
class KELZEBInstancePath;
class KELListPtrKELZEBInstancePath;

class KELZEBGeoDrag : public KELZEBGeoOperator {
 public:
  static KELZEBGeoDrag* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static KELZEBGeoDrag* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  virtual void SetCells(KELListPtrKELZEBGeometry& iCells, KELListPtrKELZEBBody& iBodies, unsigned char iWithNeighbours);
  virtual void SetObjects(KELListPtrKELZEBObject& iObjects, unsigned char iWithNeighbours);
  virtual void SetInstancePath(KELZEBInstancePath* iPath);
  virtual void SetInstancePaths(KELListPtrKELZEBInstancePath& iPaths);
  virtual void SetTransformation(KELMathTransformation& iTransformation, KELRawColldouble& iDeltas);
  virtual void SetTransformation(KELMathTransformation& iTransformation, double iDelta);
  virtual KELMathTransformation GetOutputTransformation();
  virtual void SetDoF(KELZEBDoFImp* iDoF);
  virtual void SetManipulatorPoint(KELMathPoint& iPoint, KELZEBGeometry* iGeometry);
  virtual KELMathPoint GetManipulatorPoint();
  virtual const KELListPtrKELZEBGeometry* GetCellsToDrag();
  virtual void SetDragForExtrudeMode(unsigned char iMode);
  virtual KELZEBDoF* GetDoF();
  // Null when the modeller failed on the way.
  virtual KELZEBDoF* GetPrivilegedDoF();

  bool AreAllChecksOK() const;
  KELZEBGeoDragExt* GetDragExt() const;

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoDrag(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoDragExt* iExt);
  KELZEBGeoDrag(KELTopData* iTopData, KELZEBGeoDragExt* iExt);
};
