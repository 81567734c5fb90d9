/*
 * Hands out the stored target angle; alignment and axis are fixed answers.
 */
#include "KEL3DSkVORAngle.h"

int KEL3DSkVORAngle::GetAlignment() { return 2; }

int KEL3DSkVORAngle::GetAngle(double& oAngle) {
  oAngle = _TargetAngle;
  return 0;
}

KELCSGeometry* KEL3DSkVORAngle::GetAxis() { return nullptr; }
