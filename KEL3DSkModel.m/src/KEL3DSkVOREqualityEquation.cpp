/*
 * Equation that holds when two variables, each divided by its own factor, are equal. Neither
 * factor may be zero.
 */
#include "KEL3DSkVOREqualityEquation.h"

#include "KELVORString.h"

namespace {
int KELEqualityNameCounter = 0;  // host thread only
}

KEL3DSkVOREqualityEquation::KEL3DSkVOREqualityEquation(KELCSVariable** iVariables, const double* iFactors)
    : KELCSEquation(2, iVariables), _Factor1(iFactors[0]), _Factor2(iFactors[1]) {}

int KEL3DSkVOREqualityEquation::Eval(double* iX, double& oValue) {
  // With factors 2 and 4 the values 6 and 12 give 3 - 3 = 0.
  oValue = iX[0] / _Factor1 - iX[1] / _Factor2;
  return 0;
}

int KEL3DSkVOREqualityEquation::EvalGradient(double*, double* oGradient) {
  // The equation is linear, so the gradient does not depend on the variables.
  oGradient[0] = 1.0 / _Factor1;
  oGradient[1] = -1.0 / _Factor2;
  return 0;
}

void KEL3DSkVOREqualityEquation::BuildDump() {
  if (!GetName().IsEmpty()) return;
  SetName(KELVORString("appequaleq") + KELVORString(KELEqualityNameCounter));
  ++KELEqualityNameCounter;
}
