// The model values of one sketch solve as solver variables: one entry per
// use of a value, the uses of one value kept equal by equality equations,
// and the solved values written back. Solver units: the model value times
// the entry's factor (degrees to radians for an angle dimension, else 1).
// Owns its variables and equality equations; not the solver nor the atoms.
#pragma once

#include "KELRawCollPV.h"
#include "KELRawColldouble.h"
#include "KELRawCollint.h"
#include "ListPOfKELZEBAtom.h"

class KELConstraintSolver;
class KELCSGeomDimConstraint;
class KELCSVariable;
class KELZEBAtom;
class KELZEBHandle;

class KEL3DSkStoredCSVariables {
 public:
  explicit KEL3DSkStoredCSVariables(KELConstraintSolver* iSolver);
  // Not copyable: a copy would delete the same variables and equations again.
  KEL3DSkStoredCSVariables(const KEL3DSkStoredCSVariables&) = delete;
  KEL3DSkStoredCSVariables& operator=(const KEL3DSkStoredCSVariables&) = delete;
  ~KEL3DSkStoredCSVariables();

  // One use of the handle's value by a dimension.
  void SetConstraintHandle(KELZEBHandle* iHandle, KELCSGeomDimConstraint* iConstraint);
  int GetNbInternalEquations() const { return _Pairs.Size() / 2; }
  // Equality equations for every later use of a value, added to the solver.
  void BuildInternalEquations();
  // The same for the pair at 0-based index iIndex alone.
  void BuildVariablesEquality(int iIndex);
  // The variable and factor a model equation uses for the handle's value.
  void GetCSVariable(KELZEBHandle* iHandle, KELCSVariable*& oVariable, double& oFactor);
  // Writes each solved variable, in model units, into its value.
  void ApplyModificationsToHandles();

  // True when equations and variables are to be named for a replay.
  static unsigned char GetDumpEquation();
  void SetNbEquationsForDump(int) {}

 private:
  KELCSVariable* CreateVariable(KELZEBAtom* iAtom, double iFactor);
  void RecoverVariableForEquation(int iPosition, double& oFactor, KELCSVariable*& oVariable);
  void BuildVariableUniqueName(KELCSVariable* iVariable);
  void AppendEntry(KELZEBAtom* iAtom, KELCSGeomDimConstraint* iConstraint, KELCSVariable* iVariable,
                   double iFactor);

  KELConstraintSolver* _Solver;  // not owned
  KELListPtrKELZEBAtom _Atoms;   // one per use; positions from 1
  KELRawCollPV _Constraints;     // KELCSGeomDimConstraint*, null for an equation's use
  KELRawCollPV _Variables;       // KELCSVariable*, null until made; owned
  KELRawColldouble _Factors;
  KELRawCollint _Pairs;          // flat (first use, later use) positions
  KELRawCollPV _Equations;       // KEL3DSkVOREqualityEquation*; owned
};
