// The 2-cell of the 3D sketch: one support surface (slot 1) and signed
// boundary edges grouped into loops by domain numbers. Owned by the sketch
// container. This is the part that incidence and vertices rely on; loops and
// export grow with the face's own work.
#pragma once

#include "KEL3DSkCell.h"

class KEL3DSkCylinder;
class KEL3DSkPlane;
class KELFace;

class KEL3DSkFace : public KEL3DSkCell {
  KELPYLDeclareMemorySize(KEL3DSkFace)
 public:
  KEL3DSkFace(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KELIPYLObject* iPYLObject);
  ~KEL3DSkFace() override = default;

  unsigned char IsATypeOf(KEL3DSkObjectType iType) const override;
  const char* IsA() const override;
  int GetDimension() const override { return KEL3DSkFaceDimension; }
  // A face's support is given, never derived.
  void UpdateSurfaces() override {}
  void CreatePYLObject() override;

  KELFace* GetPYLFace() const;
  KELFace* GetOldPYLFace() const;
  // The support surface when it is a sketch plane / cylinder.
  KEL3DSkPlane* Get3DSkPlane() const;
  KEL3DSkCylinder* Get3DSkCylinder() const;
  unsigned char IsCanonicalPlane() const { return Get3DSkPlane() != nullptr; }
  // On a sketch plane or cylinder, or presented to the solver as a
  // canonical surface, or on a modeller surface that is not a free form.
  unsigned char IsCanonical();

 protected:
  void CreateVORGeometry() override;
};
