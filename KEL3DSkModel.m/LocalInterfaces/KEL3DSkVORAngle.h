// Angle dimension handed to the solver: the target as the model holds it.
// Owned by the solve that made it.
#pragma once

#include "KELCSGeomConstraint.h"

class KEL3DSkVORAngle : public KELCSAngle {
 public:
  int GetAlignment() override;
  // The target as set, without unit conversion.
  int GetAngle(double& oAngle) override;
  KELCSGeometry* GetAxis() override;

  void SetTargetAngle(double iAngle) { _TargetAngle = iAngle; }

 private:
  double _TargetAngle = -1.0;
};
