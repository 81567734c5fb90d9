// A sketch plane: a math plane the sketch compares, reuses and moves, made
// into a modeller plane on export. Owned by the sketch container; owns its
// math plane; the recorded modeller plane is not counted.
#pragma once

#include "KEL3DSkSurface.h"

class KELListValKELMathPoint;
class KELMathPlane;
class KELPlane;

class KEL3DSkPlane : public KEL3DSkSurface {
  KELPYLDeclareMemorySize(KEL3DSkPlane)
 public:
  // Takes the math plane over; iPYLObject is the modeller object (a use is
  // taken), iPYLPlane the basis plane of a planar surface.
  KEL3DSkPlane(KEL3DSkContainer* iContainer, KELMathPlane* iMathPlane, KELIPYLObject* iPYLObject,
               KELPlane* iPYLPlane);
  ~KEL3DSkPlane() override;

  unsigned char IsATypeOf(KEL3DSkObjectType iType) const override;
  // Re-made in the target factory when one is in force, made when none.
  void CreatePYLObject() override;
  unsigned char IsEquivalent(KEL3DSkSurface* iOther, short* oOrientation) override;
  // The container's tables follow the modeller plane.
  void ReleasePYLObject() override;
  void SetPYLObject(KELIPYLObject* iPYLObject) override;

  KELMathPlane* GetMathPlane() const { return _MathPlane; }
  // The recorded modeller plane, else the current modeller object.
  KELPlane* GetPYLPlane() const;
  // The same plane within the distance tolerance.
  unsigned char IsEquivalent(KELMathPlane* iMathPlane, KELListValKELMathPoint* iPoints, short* oOrientation);
  // Parallel, apart or the same.
  unsigned char IsParallel(KEL3DSkPlane* iOther, short* oOrientation);

 private:
  // The plane comparison's answer: 0 not parallel, 1 parallel, 2 same.
  int CompareTo(KEL3DSkPlane* iOther, short* oOrientation);
  int CompareTo(KELMathPlane* iMathPlane, KELListValKELMathPoint* iPoints, short* oOrientation);

  KELMathPlane* _MathPlane;   // owned
  KELPlane* _PYLPlane;        // basis plane of a planar modeller surface; not counted
};
