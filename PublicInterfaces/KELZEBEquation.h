// Abstract equation of the model (kind 16): a constraint over real
// variables, evaluated with its gradient by the solver bridge. Owned by the
// component or container that lists it.
#pragma once

#include "KELRawCollint.h"
#include "KELZEBConstraint.h"
#include "ListPOfKELZEBHandle.h"

class KELZEBEquation : public KELZEBConstraint {
 public:
  int IsA(KELZEBObjectType iType) const override;

  // The value at the given variables (GetVariable order), or at the
  // handles' own doubles for null.
  virtual double Eval(double* iValues) = 0;
  // One partial derivative per variable into oGradient.
  virtual void EvalGradient(double* iValues, double* oGradient) = 0;

  // Distinct atoms of the handles, in order of first use; 0 until
  // UpdateVariables has run.
  virtual int GetNbVariables() { return _Variables.Size(); }
  // Variable i (1-based); null (after a soft assertion) out of range.
  virtual KELZEBHandle* GetVariable(int i);
  // Variable position of handle i; 0 (after a soft assertion) out of range.
  virtual int GetVariableIndex(int i);
  // Rebuilds the variables and the handles' positions among them; to run
  // after the handles change.
  virtual void UpdateVariables();

 protected:
  explicit KELZEBEquation(KELZEBContainer* iContainer);
  ~KELZEBEquation() override;

 private:
  KELListPtrKELZEBHandle _Variables;  // atoms, not referenced: the handles hold them
  KELRawCollint _VariableIndices;     // per handle, 1-based position in _Variables
};
