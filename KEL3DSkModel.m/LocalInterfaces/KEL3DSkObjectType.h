// Kinds of sketch object, answered by KEL3DSkObject::IsATypeOf.
#pragma once

enum KEL3DSkObjectType {
  KEL3DSkBodyType = 0,
  KEL3DSkPlaneType = 1,
  KEL3DSkVertexType = 2,
  KEL3DSkEdgeType = 3,
  KEL3DSkFaceType = 4,
  KEL3DSkLoopType = 5,
  KEL3DSkVolumeType = 6,
  KEL3DSkCylinderType = 7,
  // Only the generic surface answers it: planes and cylinders do not.
  KEL3DSkSurfaceType = 8,
  // Every vertex, edge, face and volume.
  KEL3DSkCellType = 9
};
