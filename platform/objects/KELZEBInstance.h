// An instance of the product structure: one placement of a reference inside
// its parent's frame. Reference counted; the instance paths that walk it
// each hold one reference.
#pragma once

#include "KELMathTransformation.h"
#include "KELZEBObject.h"

class KELZEBPSContainer;
class KELZEBReference;

class KELZEBInstance : public KELZEBObject {
  KELDeclareClass

 public:
  // An instance of the reference placed by the identity; null (after a soft
  // assertion) for a null reference.
  static KELZEBInstance* Create(KELZEBPSContainer* iPSContainer, KELZEBReference* iReference);
  int IsA(KELZEBObjectType iType) const override;
  KELZEBObjectType GetType() const override { return ZEBInstanceType; }

  KELZEBReference* GetZEBReference() const { return _Reference; }
  // The placement: maps the reference's frame into the parent's frame.
  const KELMathTransformation& GetTransformation() const { return _Placement; }
  void SetTransformation(const KELMathTransformation& iPlacement) { _Placement = iPlacement; }

 protected:
  KELZEBInstance(KELZEBPSContainer* iPSContainer, KELZEBReference* iReference);
  ~KELZEBInstance() override;

 private:
  KELZEBReference* _Reference;       // one reference held
  KELMathTransformation _Placement;  // reference frame -> parent frame
};
