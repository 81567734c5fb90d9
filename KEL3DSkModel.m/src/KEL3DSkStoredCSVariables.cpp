/*
 * Turns sketch values into solver variables and writes the solved values back. Each entry spans
 * four lists at one position: atom, constraint, variable and factor. SetConstraintHandle records
 * entries and pairs those that share an atom; BuildInternalEquations then makes the paired
 * variables equal, and GetCSVariable serves callers that need a variable of their own. After
 * solving, ApplyModificationsToHandles carries the results to the atoms.
 */
#include "KEL3DSkStoredCSVariables.h"

#include <mutex>

#include "KEL3DSkStoredVariable.h"
#include "KEL3DSkVOREqualityEquation.h"
#include "KELConstraintSolver.h"
#include "KELEnv.h"
#include "KELMathConstants.h"
#include "KELPYLnull.h"
#include "KELVORString.h"
#include "KELZEBAtom.h"
#include "KELZEBDouble.h"
#include "KELZEBHandle.h"

namespace {
// Shared by all instances, so the names appvar0, appvar1 and so on do not repeat from one object
// to the next.
int KELVariableNameCounter = 0;  // host thread only

KELZEBDouble* RealValue(KELZEBAtom* iAtom) {
  return iAtom && iAtom->IsA(ZEBDoubleType) ? static_cast<KELZEBDouble*>(iAtom) : nullptr;
}
}  // namespace

KEL3DSkStoredCSVariables::KEL3DSkStoredCSVariables(KELConstraintSolver* iSolver) : _Solver(iSolver) {}

// Variables and equations are deleted here although the solver was handed them; atoms and
// constraints are not. Entries without a variable hold null, which delete accepts.
KEL3DSkStoredCSVariables::~KEL3DSkStoredCSVariables() {
  for (int i = 1; i <= _Variables.Size(); ++i) delete static_cast<KEL3DSkStoredVariable*>(_Variables[i]);
  for (int i = 1; i <= _Equations.Size(); ++i) delete static_cast<KEL3DSkVOREqualityEquation*>(_Equations[i]);
}

void KEL3DSkStoredCSVariables::AppendEntry(KELZEBAtom* iAtom, KELCSGeomDimConstraint* iConstraint,
                                           KELCSVariable* iVariable, double iFactor) {
  _Atoms.Append(iAtom);
  _Constraints.Append(iConstraint);
  _Variables.Append(iVariable);
  _Factors.Append(iFactor);
}

void KEL3DSkStoredCSVariables::SetConstraintHandle(KELZEBHandle* iHandle, KELCSGeomDimConstraint* iConstraint) {
  if (!iHandle) KELPYLNULL();
  KELZEBAtom* atom = iHandle ? iHandle->GetAtom() : nullptr;
  // Looked up before the entry is appended, or the atom would find itself.
  const int first = _Atoms.Locate(atom, 1);
  double factor = 1.0;
  if (!iConstraint)
    KELPYLNULL();
  else if (iConstraint->GetType() == KELVORAngleType)
    factor = KELDegreeToRadian;
  // The variable stays null until an equation or GetCSVariable asks for it.
  AppendEntry(atom, iConstraint, nullptr, factor);
  if (first != 0) {
    // Later uses are paired with the first one. An atom at positions 1, 4 and 6 gives (1, 4) and
    // (1, 6), enough to tie all three together.
    _Pairs.Append(first);
    _Pairs.Append(_Atoms.Size());
  }
}

KELCSVariable* KEL3DSkStoredCSVariables::CreateVariable(KELZEBAtom* iAtom, double iFactor) {
  KELZEBDouble* value = RealValue(iAtom);
  if (!value) return nullptr;
  KELCSVariable* variable = new KEL3DSkStoredVariable();
  variable->SetValue(value->GetValue() * iFactor);
  return variable;
}

void KEL3DSkStoredCSVariables::RecoverVariableForEquation(int iPosition, double& oFactor,
                                                          KELCSVariable*& oVariable) {
  oFactor = _Factors[iPosition];
  oVariable = static_cast<KELCSVariable*>(_Variables[iPosition]);
  // One variable per position: the first entry of an atom may occur in several pairs and must
  // bring the same variable to each equation.
  if (oVariable) return;
  oVariable = CreateVariable(_Atoms[iPosition], oFactor);
  _Variables[iPosition] = oVariable;
  if (oVariable && _Solver)
    _Solver->SetConstraintVariable(static_cast<KELCSGeomDimConstraint*>(_Constraints[iPosition]), oVariable);
  BuildVariableUniqueName(oVariable);
}

void KEL3DSkStoredCSVariables::BuildVariableUniqueName(KELCSVariable* iVariable) {
  if (!iVariable || !GetDumpEquation() || !iVariable->GetName().IsEmpty()) return;
  iVariable->SetName(KELVORString("appvar") + KELVORString(KELVariableNameCounter));
  ++KELVariableNameCounter;
}

// Each call makes new equations for all pairs, so it belongs once, after the last
// SetConstraintHandle.
void KEL3DSkStoredCSVariables::BuildInternalEquations() {
  for (int i = 0; i < GetNbInternalEquations(); ++i) BuildVariablesEquality(i);
}

void KEL3DSkStoredCSVariables::BuildVariablesEquality(int iIndex) {
  if (iIndex < 0 || iIndex >= GetNbInternalEquations()) {
    KELPYLNULL();
    return;
  }
  // The index counts from 0 but the list from 1: index 1 reads elements 3 and 4.
  const int positions[2] = {_Pairs[2 * iIndex + 1], _Pairs[2 * iIndex + 2]};
  KELCSVariable* variables[2] = {nullptr, nullptr};
  double factors[2] = {1.0, 1.0};
  for (int k = 0; k < 2; ++k) RecoverVariableForEquation(positions[k], factors[k], variables[k]);
  // Values that are not reals have no variable: nothing to keep equal.
  if (!variables[0] || !variables[1]) return;
  KEL3DSkVOREqualityEquation* equation = new KEL3DSkVOREqualityEquation(variables, factors);
  // Kept for the destructor, which deletes it.
  _Equations.Append(equation);
  if (_Solver) _Solver->AddEquation(equation);
  if (GetDumpEquation()) equation->BuildDump();
}

void KEL3DSkStoredCSVariables::GetCSVariable(KELZEBHandle* iHandle, KELCSVariable*& oVariable, double& oFactor) {
  oVariable = nullptr;
  oFactor = 1.0;
  if (!iHandle) KELPYLNULL();
  KELZEBAtom* atom = iHandle ? iHandle->GetAtom() : nullptr;
  const int first = _Atoms.Locate(atom, 1);
  if (first != 0) {
    // A known atom answers with its first entry and that entry's factor, so the caller must apply
    // oFactor and not assume 1.
    RecoverVariableForEquation(first, oFactor, oVariable);
    return;
  }
  oVariable = CreateVariable(atom, 1.0);
  // Recorded even when the value is not a real and the variable is null, so a later
  // SetConstraintHandle on this atom pairs with this entry.
  AppendEntry(atom, nullptr, oVariable, 1.0);
  if (oVariable && _Solver) _Solver->AddFreeVariable(oVariable);
  BuildVariableUniqueName(oVariable);
}

void KEL3DSkStoredCSVariables::ApplyModificationsToHandles() {
  for (int i = 1; i <= _Atoms.Size(); ++i) {
    KELZEBDouble* value = RealValue(_Atoms[i]);
    const KELCSVariable* variable = static_cast<const KELCSVariable*>(_Variables[i]);
    // A variable still at the value it was made with leaves its value as it was:
    // through the factor and back it need not come to the bit.
    if (value && variable && variable->GetValue() != value->GetValue() * _Factors[i])
      value->SetValue(variable->GetValue() / _Factors[i]);
  }
}

unsigned char KEL3DSkStoredCSVariables::GetDumpEquation() {
  static std::once_flag once;
  static unsigned char dump = 0;
  // Read once per process: changing the environment afterwards has no effect.
  std::call_once(once, [] { dump = KELGetEnv("KELVORReplayMethod") ? 1 : 0; });
  return dump;
}
