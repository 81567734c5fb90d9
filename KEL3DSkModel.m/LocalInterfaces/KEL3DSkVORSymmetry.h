// Symmetry handed to the solver, either side. Owned by the solve that made it.
#pragma once

#include "KELCSGeomConstraint.h"

class KEL3DSkVORSymmetry : public KELCSSymmetry {
 public:
  int GetSurfaceOrientation() override;
};
