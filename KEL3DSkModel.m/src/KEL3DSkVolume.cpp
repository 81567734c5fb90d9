#include "KEL3DSkVolume.h"

#include "KELPYLnull.h"

KEL3DSkVolume::KEL3DSkVolume(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KELIPYLObject* iPYLObject)
    : KEL3DSkCell(iContainer, iBody, iPYLObject) {}

unsigned char KEL3DSkVolume::IsATypeOf(KEL3DSkObjectType iType) const {
  return iType == KEL3DSkVolumeType || iType == KEL3DSkCellType;
}

const char* KEL3DSkVolume::IsA() const { return "KEL3DSkVolume"; }

void KEL3DSkVolume::CreatePYLObject() {
  // The modeller volume and its shells are built by the volume export,
  // which comes with the volume's shell work; nothing is made without it.
  if (!GetPYLObject()) KELPYLNULL();
}

// A volume has no geometry of its own.
void KEL3DSkVolume::CreatePYLGeometry() {}
