// Tangency handed to the solver, either side. Owned by the solve that made it.
#pragma once

#include "KELCSGeomConstraint.h"

class KEL3DSkVORTangency : public KELCSTangency {
 public:
  int GetSurfaceOrientation() override;
};
