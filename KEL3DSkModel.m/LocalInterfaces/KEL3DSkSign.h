// Orientation of a boundary cell in the cell it bounds: for an edge, +1 its
// start vertex and -1 its end vertex; 0 a cell lying inside, or met on both
// sides (the single vertex of a closed edge).
#pragma once

enum KEL3DSkSign { KEL3DSkNegativeSide = -1, KEL3DSkUnknownSide = 0, KEL3DSkPositiveSide = 1 };
