// The 3-cell of the 3D sketch, bounded by signed faces grouped into shells.
// Owned by the sketch container; export grows with the volume's own work.
#pragma once

#include "KEL3DSkCell.h"

class KELVolume;

class KEL3DSkVolume : public KEL3DSkCell {
  KELPYLDeclareMemorySize(KEL3DSkVolume)
 public:
  KEL3DSkVolume(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KELIPYLObject* iPYLObject);
  ~KEL3DSkVolume() override = default;

  unsigned char IsATypeOf(KEL3DSkObjectType iType) const override;
  const char* IsA() const override;
  int GetDimension() const override { return KEL3DSkVolumeDimension; }
  void UpdateSurfaces() override {}
  void CreatePYLObject() override;

 protected:
  void CreateVORGeometry() override {}
  void CreatePYLGeometry() override;
};
