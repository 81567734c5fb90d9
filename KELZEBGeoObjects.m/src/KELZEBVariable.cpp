/*
 * Adds a variable type to the atom hierarchy, with a type test that falls back on the base class
 * and an undo/redo swap restricted to other variables.
 */
#include "KELZEBVariable.h"

#include "KELFatal.h"

KELImplementClass(KELZEBVariable, KELZEBAtom, "KELZEBGeoObjects")

namespace {
const char* const KELVariableSource = "KELZEBVariable";
}

KELZEBVariable::KELZEBVariable(KELZEBContainer* iContainer) : KELZEBAtom(iContainer) {}

KELZEBVariable::~KELZEBVariable() = default;

int KELZEBVariable::IsA(KELZEBObjectType iType) const {
  return iType == ZEBVariableType || KELZEBAtom::IsA(iType);
}

void KELZEBVariable::UndoRedoDataSwapping(KELZEBObject* iOther, int iEvent) {
  if (!iOther || !iOther->IsA(ZEBVariableType)) {
    KELSysCheckFailure("ExpressionCheck:0", KELVariableSource, __LINE__);
    return;
  }
  // This class swaps nothing itself; the base does it all.
  KELZEBAtom::UndoRedoDataSwapping(iOther, iEvent);
}
