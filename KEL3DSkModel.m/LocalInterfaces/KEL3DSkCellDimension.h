// Dimension of a sketch cell.
#pragma once

enum KEL3DSkCellDimension {
  KEL3DSkVertexDimension = 0,
  KEL3DSkEdgeDimension = 1,
  KEL3DSkFaceDimension = 2,
  KEL3DSkVolumeDimension = 3
};
