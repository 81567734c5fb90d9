// Radius dimension handed to the solver. Owned by the solve that made it.
#pragma once

#include "KELCSGeomConstraint.h"

class KEL3DSkVORRadius : public KELCSRadius {
 public:
  int GetRadius(double& oRadius) override;

  void SetTargetRadius(double iRadius) { _TargetRadius = iRadius; }

 private:
  double _TargetRadius = -1.0;
};
