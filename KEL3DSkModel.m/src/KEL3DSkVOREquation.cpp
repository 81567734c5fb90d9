/*
 * Adapts an equation to variables that are scaled by factors. Values are divided by their factors
 * before the wrapped equation sees them, and its gradient is divided again on the way back.
 */
#include "KEL3DSkVOREquation.h"

#include <vector>

#include "KELPYLnull.h"
#include "KELZEBEquation.h"

namespace {
int KELEquationNameCounter = 0;  // host thread only
}

KEL3DSkVOREquation::KEL3DSkVOREquation(KELZEBEquation* iEquation, int iCount, KELCSVariable** iVariables,
                                       double* iFactors)
    : KELCSEquation(iCount, iVariables), _Equation(iEquation), _Factors(iFactors) {}

// The factors belong to this object and must come from new[]; the wrapped equation is not deleted
// here.
KEL3DSkVOREquation::~KEL3DSkVOREquation() { delete[] _Factors; }

void KEL3DSkVOREquation::Scale(double* ioValues) {
  // Without factors the values pass unscaled.
  if (!ioValues || !_Factors) return;
  const int count = GetNbVariables();
  for (int i = 0; i < count; ++i) ioValues[i] /= _Factors[i];
}

int KEL3DSkVOREquation::Eval(double* iX, double& oValue) {
  if (!_Equation) {
    KELPYLNULL();
    return 0;
  }
  // Scale works in place, so it gets a copy and the caller's values stay intact.
  std::vector<double> values(iX, iX + GetNbVariables());
  Scale(values.data());
  oValue = _Equation->Eval(values.data());
  return 0;
}

int KEL3DSkVOREquation::EvalGradient(double* iX, double* oGradient) {
  if (!_Equation) {
    KELPYLNULL();
    return 1;
  }
  std::vector<double> values(iX, iX + GetNbVariables());
  Scale(values.data());
  // With a factor of 2, x = 6 is evaluated at v = 3, and a derivative of 4 by v becomes 2 by x.
  _Equation->EvalGradient(values.data(), oGradient);
  // d/dx = d/dv * dv/dx, with v = x / f.
  Scale(oGradient);
  return 0;
}

void KEL3DSkVOREquation::BuildDump(int) {
  if (!GetName().IsEmpty()) return;
  KELVORString name;
  BuildEquationUniqueName(name);
  SetName(name);
}

void KEL3DSkVOREquation::BuildEquationUniqueName(KELVORString& oName) {
  oName = KELVORString("appeq") + KELVORString(KELEquationNameCounter);
  ++KELEquationNameCounter;
}
