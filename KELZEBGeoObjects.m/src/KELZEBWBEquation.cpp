#include "KELZEBWBEquation.h"

#include <algorithm>
#include <vector>

#include "KELPYLnull.h"
#include "KELZEBAtom.h"
#include "KELZEBDouble.h"
#include "KELZEBWBEquationTree.h"

KELZEBWBEquation* KELZEBWBEquation::Create(KELZEBContainer* iContainer) {
  if (!iContainer) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELZEBWBEquation(iContainer);
}

KELZEBWBEquation::KELZEBWBEquation(KELZEBContainer* iContainer) : KELZEBEquation(iContainer), _Tree(nullptr) {}

KELZEBWBEquation::~KELZEBWBEquation() {
  delete _Tree;
  SetZEBLink(nullptr);
}

int KELZEBWBEquation::IsA(KELZEBObjectType iType) const {
  return iType == ZEBWBEquationType || KELZEBEquation::IsA(iType);
}

bool KELZEBWBEquation::IsValidArgument(KELZEBHandle* iHandle, int) {
  KELZEBAtom* atom = iHandle ? iHandle->GetAtom() : nullptr;
  return atom && atom->IsA(ZEBDoubleType);
}

void KELZEBWBEquation::SetTree(KELZEBWBEquationTree* iTree) {
  if (iTree == _Tree) return;
  delete _Tree;
  _Tree = iTree;
}

KELZEBObject* KELZEBWBEquation::CreateCopy(KELZEBCopy* iCopy) {
  KELZEBContainer* target = CopyTarget(iCopy);
  KELZEBWBEquation* copy = target ? Create(target) : nullptr;
  if (!copy) return nullptr;
  if (_Tree) copy->SetTree(_Tree->CreateCopy());
  CompleteCopy(copy, iCopy);
  copy->UpdateVariables();
  return copy;
}

// Leaf k takes the value of handle k: its own double, or the given value of
// its variable. Positions are checked, so a stale variable table or a tree
// with more leaves than handles gives 0.0 leaves, not reads out of bounds.
bool KELZEBWBEquation::SetLeafValues(const double* iValues) {
  if (!_Tree) {
    KELPYLNULL();
    return false;
  }
  const int nbLeaves = _Tree->GetNbLeaves();
  const int nbVariables = GetNbVariables();
  std::vector<double> values(static_cast<size_t>(nbLeaves), 0.0);
  for (int k = 1; k <= nbLeaves; ++k) {
    KELZEBHandle* handle = GetHandle(k);
    KELZEBAtom* atom = handle ? handle->GetAtom() : nullptr;
    if (!atom) {
      KELPYLNULL();
    } else if (!iValues) {
      if (atom->IsA(ZEBDoubleType)) values[k - 1] = static_cast<KELZEBDouble*>(atom)->GetValue();
    } else {
      const int variable = GetVariableIndex(k);
      if (variable >= 1 && variable <= nbVariables) values[k - 1] = iValues[variable - 1];
    }
  }
  _Tree->SetLeafValues(values.data());
  return true;
}

double KELZEBWBEquation::Eval(double* iValues) { return SetLeafValues(iValues) ? _Tree->Eval() : 0.0; }

// The derivative with respect to a variable sums those of the leaves of
// every handle that shares it.
void KELZEBWBEquation::EvalGradient(double* iValues, double* oGradient) {
  if (!oGradient) {
    KELPYLNULL();
    return;
  }
  if (!SetLeafValues(iValues)) return;
  if (!_Tree->GetRootNode()) {
    _Tree->EvalGradient(nullptr);
    return;
  }
  const int nbLeaves = _Tree->GetNbLeaves();
  std::vector<double> leafGradient(static_cast<size_t>(nbLeaves), 0.0);
  _Tree->EvalGradient(leafGradient.data());
  const int nbVariables = GetNbVariables();
  std::fill(oGradient, oGradient + nbVariables, 0.0);
  for (int k = 1; k <= std::min(nbLeaves, GetNbHandles()); ++k) {
    const int variable = GetVariableIndex(k);
    if (variable >= 1 && variable <= nbVariables) oGradient[variable - 1] += leafGradient[k - 1];
  }
}
