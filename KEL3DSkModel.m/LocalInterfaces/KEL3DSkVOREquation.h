// A model equation presented to the solver over scaled solver variables:
// the solver's values are divided by their factors before the model
// equation sees them. Owns its factors; not the model equation.
#pragma once

#include "KELCSEquation.h"
#include "KELVORString.h"

class KELZEBEquation;

class KEL3DSkVOREquation : public KELCSEquation {
 public:
  // Copies the variable array; takes the factor array (new[]) over.
  KEL3DSkVOREquation(KELZEBEquation* iEquation, int iCount, KELCSVariable** iVariables, double* iFactors);
  ~KEL3DSkVOREquation() override;
  KEL3DSkVOREquation(const KEL3DSkVOREquation&) = delete;
  KEL3DSkVOREquation& operator=(const KEL3DSkVOREquation&) = delete;

  int Eval(double* iX, double& oValue) override;
  // 1 without model equation.
  int EvalGradient(double* iX, double* oGradient) override;

  // Names an unnamed equation; the index is not used.
  void BuildDump(int iIndex);
  static void BuildEquationUniqueName(KELVORString& oName);

 private:
  void Scale(double* ioValues) override;

  KELZEBEquation* _Equation;  // not owned
  double* _Factors;           // one per variable; owned
};
