// Coincidence handed to the solver; keeps the circle/torus orientation the
// solver chooses. Owned by the solve that made it.
#pragma once

#include "KELCSGeomConstraint.h"

class KEL3DSkVORCoincidence : public KELCSCoincidence {
 public:
  int GetSurfaceOrientation() override;
  KELVORTorusOrientation GetCircleTorusOrientation() override;
  void SetCircleTorusOrientation(KELVORTorusOrientation iOrientation) override;

 private:
  KELVORTorusOrientation _Orientation = KELVORTorusOrientationUnset;
};
