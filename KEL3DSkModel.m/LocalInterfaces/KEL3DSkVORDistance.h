// Distance dimension handed to the solver: the true distance to a target,
// either side. Owned by the solve that made it.
#pragma once

#include "KELCSGeomConstraint.h"

class KEL3DSkVORDistance : public KELCSDistance {
 public:
  int GetSurfaceOrientation() override;
  int GetDistance(double& oDistance) override;
  const double* GetDirection() override;
  int GetHalfSpace() override;

  void SetTargetDistance(double iDistance) { _TargetDistance = iDistance; }

 private:
  double _TargetDistance = -1.0;
};
