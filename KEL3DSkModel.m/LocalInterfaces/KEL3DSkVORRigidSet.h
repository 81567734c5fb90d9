// A group of solver geometries that the solver moves as one. The set itself
// records nothing: each member receives the motion. Owned by the solve that
// made it.
#pragma once

#include "KELCSGeometry.h"

class KEL3DSkVORRigidSet : public KELCSRigidSet {
 public:
  void ApplyTransformation(const double[3][3], const double[3]) override {}
};
