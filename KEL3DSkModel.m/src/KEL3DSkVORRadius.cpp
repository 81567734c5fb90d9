/*
 * Hands back the stored target radius, with 0 as the result.
 */
#include "KEL3DSkVORRadius.h"

int KEL3DSkVORRadius::GetRadius(double& oRadius) {
  oRadius = _TargetRadius;
  return 0;
}
