/*
 * Owns an expression tree and keeps a list of its variable leaves, sorted by number, to feed
 * values in and read derivatives out. SetRootNode builds the list, SetLeafValues writes into the
 * leaves, and Eval and EvalGradient then work from those stored values. The list borrows pointers
 * to leaves that the nodes own.
 */
#include "KELZEBWBEquationTree.h"

#include "KELPYLnull.h"
#include "KELZEBWBEquationTreeNode.h"

KELZEBWBEquationTree::KELZEBWBEquationTree() : _RootNode(nullptr) {}

KELZEBWBEquationTree::~KELZEBWBEquationTree() { delete _RootNode; }

void KELZEBWBEquationTree::SetRootNode(KELZEBWBEquationTreeNode* iRoot) {
  if (iRoot != _RootNode) {
    delete _RootNode;
    _RootNode = iRoot;
  }
  // The former root's leaves are gone with it.
  _Leaves.RemoveAll();
  // Runs even when the root is unchanged, which refreshes the list after an edit inside the tree.
  RetrieveVariableLeaf(_RootNode);
}

void KELZEBWBEquationTree::RetrieveVariableLeaf(KELZEBWBEquationTreeNode* iNode) {
  if (!iNode) return;
  KELZEBWBLeaf* leaf = iNode->GetLeaf();
  if (!leaf) {
    KELZEBWBOp op;
    KELZEBWBEquationTreeNode* children[2];
    iNode->GetChildren(op, children);
    RetrieveVariableLeaf(children[0]);
    RetrieveVariableLeaf(children[1]);
    return;
  }
  // Leaves numbered below 1 stay out of the list and keep their own value.
  if (leaf->_VarNumber < 1) return;
  // Leaves met as 3, 1, 2 end up as 1, 2, 3; a number already listed is not added again.
  for (int pos = 1; pos <= _Leaves.Size(); ++pos) {
    const int number = GetLeaf(pos)->_VarNumber;
    if (number == leaf->_VarNumber) return;
    if (number > leaf->_VarNumber) {
      _Leaves.InsertAt(pos, leaf);
      return;
    }
  }
  _Leaves.Append(leaf);
}

void KELZEBWBEquationTree::SetLeafValues(const double* iValues) {
  if (!iValues) {
    if (_Leaves.Size() > 0) KELPYLNULL();
    return;
  }
  // Values go by list position, not by number: with leaves 2 and 5, iValues[1] goes to leaf 5.
  for (int k = 1; k <= _Leaves.Size(); ++k) GetLeaf(k)->_Value = iValues[k - 1];
}

double KELZEBWBEquationTree::Eval() const { return _RootNode ? _RootNode->Eval() : 0.0; }

void KELZEBWBEquationTree::EvalGradient(double* oGradient) const {
  if (!_RootNode || (!oGradient && _Leaves.Size() > 0)) {
    KELPYLNULL();
    return;
  }
  for (int k = 1; k <= _Leaves.Size(); ++k) oGradient[k - 1] = _RootNode->EvalPartialDer(GetLeaf(k));
}

KELZEBWBEquationTree* KELZEBWBEquationTree::CreateCopy() const {
  KELZEBWBEquationTree* copy = new KELZEBWBEquationTree();
  // SetRootNode lists the copied leaves, so the two trees share none.
  if (_RootNode) copy->SetRootNode(_RootNode->CreateCopy());
  return copy;
}
