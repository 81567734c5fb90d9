// Equations f(x) = 0 over solver variables, and the variables themselves.
// The host owns both; an equation keeps its own copy of the variable array.
#pragma once

#include <vector>

#include "KELCSEntity.h"

class KELCSVariable : public KELCSEntity {
 public:
  explicit KELCSVariable(int iType = 0) : _Type(iType) {}
  int GetVariableType() const { return _Type; }
  void SetValue(double iValue) { _Value = iValue; }
  // After Run, the solved value.
  double GetValue() const { return _Value; }

 private:
  int _Type;
  double _Value = 0.0;
};

class KELCSEquation : public KELCSEntity {
 public:
  KELCSEquation(int iCount, KELCSVariable** iVariables);

  int GetNbVariables() const { return static_cast<int>(_Variables.size()); }
  KELCSVariable* GetVariable(int iIndex) const;

  // x holds the values of the variables in order. 0 on success.
  virtual int Eval(double* iX, double& oValue) = 0;
  virtual int EvalGradient(double* iX, double* oGradient) = 0;
  // Turns solver values into the equation's own units; none by default.
  virtual void Scale(double* ioValues);

 private:
  std::vector<KELCSVariable*> _Variables;
};
