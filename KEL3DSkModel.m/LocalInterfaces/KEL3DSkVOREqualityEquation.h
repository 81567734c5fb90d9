// Keeps two scaled solver variables of one model value equal, in model
// units: x0 / f1 - x1 / f2 = 0. Owned by the stored variables that made it.
#pragma once

#include "KELCSEquation.h"

class KEL3DSkVOREqualityEquation : public KELCSEquation {
 public:
  // Two variables and their two factors; the arrays are copied.
  KEL3DSkVOREqualityEquation(KELCSVariable** iVariables, const double* iFactors);

  int Eval(double* iX, double& oValue) override;
  int EvalGradient(double* iX, double* oGradient) override;

  // Names an unnamed equation.
  void BuildDump();

 private:
  double _Factor1;
  double _Factor2;
};
