/*
 * Keeps the circle and torus orientation that was set and returns it unchanged; surface
 * orientation is always 0.
 */
#include "KEL3DSkVORCoincidence.h"

int KEL3DSkVORCoincidence::GetSurfaceOrientation() { return 0; }

KELVORTorusOrientation KEL3DSkVORCoincidence::GetCircleTorusOrientation() { return _Orientation; }

void KEL3DSkVORCoincidence::SetCircleTorusOrientation(KELVORTorusOrientation iOrientation) {
  _Orientation = iOrientation;
}
