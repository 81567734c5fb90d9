/*
 * Hands out the stored target distance; orientation, direction and half space are fixed answers.
 */
#include "KEL3DSkVORDistance.h"

int KEL3DSkVORDistance::GetSurfaceOrientation() { return 0; }

int KEL3DSkVORDistance::GetDistance(double& oDistance) {
  oDistance = _TargetDistance;
  return 0;
}

const double* KEL3DSkVORDistance::GetDirection() { return nullptr; }

int KEL3DSkVORDistance::GetHalfSpace() { return 0; }
