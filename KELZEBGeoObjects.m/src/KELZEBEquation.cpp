/*
 * Keeps the distinct atoms behind the equation's handles and, for each handle, the position of its
 * atom among them. UpdateVariables rebuilds both lists, and the getters read what the last rebuild
 * left, counting from 1.
 */
#include "KELZEBEquation.h"

#include "KELPYLnull.h"
#include "KELZEBAtom.h"

KELZEBEquation::KELZEBEquation(KELZEBContainer* iContainer) : KELZEBConstraint(iContainer) {}

KELZEBEquation::~KELZEBEquation() = default;

int KELZEBEquation::IsA(KELZEBObjectType iType) const {
  return iType == ZEBEquationType || KELZEBConstraint::IsA(iType);
}

KELZEBHandle* KELZEBEquation::GetVariable(int i) {
  if (i < 1 || i > _Variables.Size()) {
    KELPYLNULL();
    return nullptr;
  }
  return _Variables[i];
}

int KELZEBEquation::GetVariableIndex(int i) {
  if (i < 1 || i > _VariableIndices.Size()) {
    KELPYLNULL();
    return 0;
  }
  return _VariableIndices[i];
}

void KELZEBEquation::UpdateVariables() {
  _Variables.RemoveAll(KELCollec::ReleaseAllocation);
  _VariableIndices.RemoveAll();
  for (int i = 1; i <= GetNbHandles(); ++i) {
    KELZEBHandle* handle = GetHandle(i);
    KELZEBAtom* atom = handle ? handle->GetAtom() : nullptr;
    if (!atom) {
      // Keeps the positions in step with the handles; 0 names no variable.
      KELPYLNULL();
      _VariableIndices.Append(0);
      continue;
    }
    // An atom met before keeps its first position: handles on atoms A, B, A give the variables A,
    // B and the indices 1, 2, 1.
    int position = _Variables.Locate(atom, 1);
    if (position == 0) {
      _Variables.Append(atom);
      position = _Variables.Size();
    }
    _VariableIndices.Append(position);
  }
}
