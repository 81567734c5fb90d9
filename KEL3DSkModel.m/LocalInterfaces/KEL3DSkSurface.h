// A support surface of the 3D sketch, shared by the cells that lie on it
// (each holding a use). On its own it stands for a modeller surface that is
// neither a plane nor a cylinder, used only as imported. Owned by the sketch
// container.
#pragma once

#include "KEL3DSkObject.h"

class KELSurface;

class KEL3DSkSurface : public KEL3DSkObject {
  KELPYLDeclareMemorySize(KEL3DSkSurface)
 public:
  KEL3DSkSurface(KEL3DSkContainer* iContainer, KELIPYLObject* iPYLSurface);
  ~KEL3DSkSurface() override = default;

  unsigned char IsATypeOf(KEL3DSkObjectType iType) const override;
  // A generic surface never makes a modeller object.
  void CreatePYLObject() override;
  // The current modeller object when it is a surface.
  virtual KELSurface* GetPYLSurface() const;
  // The same object, or both on one modeller surface; *oOrientation is 1
  // then, 2 otherwise.
  virtual unsigned char IsEquivalent(KEL3DSkSurface* iOther, short* oOrientation);
};
