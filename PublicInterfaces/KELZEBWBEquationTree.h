// Expression tree of an equation: the root node and its variable leaves by
// number. Owned by its equation; owns its root.
#pragma once

#include "KELRawCollPV.h"

class KELZEBWBEquationTreeNode;
struct KELZEBWBLeaf;

class KELZEBWBEquationTree {
 public:
  KELZEBWBEquationTree();
  virtual ~KELZEBWBEquationTree();
  KELZEBWBEquationTree(const KELZEBWBEquationTree&) = delete;
  KELZEBWBEquationTree& operator=(const KELZEBWBEquationTree&) = delete;

  // Takes the root over (a former different root is freed) and lists its
  // variable leaves by increasing number, the first met of each number.
  void SetRootNode(KELZEBWBEquationTreeNode* iRoot);
  KELZEBWBEquationTreeNode* GetRootNode() const { return _RootNode; }
  int GetNbLeaves() const { return _Leaves.Size(); }
  KELZEBWBLeaf* GetLeaf(int iPos) const { return static_cast<KELZEBWBLeaf*>(_Leaves[iPos]); }

  // iValues[k-1] into the k-th listed leaf, for every listed leaf.
  void SetLeafValues(const double* iValues);
  // The root's value; 0.0 without root.
  double Eval() const;
  // oGradient[k-1]: derivative with respect to the k-th listed leaf. Without
  // root a soft assertion, and nothing is written.
  void EvalGradient(double* oGradient) const;
  // A deep copy, leaves listed alike.
  KELZEBWBEquationTree* CreateCopy() const;

 private:
  void RetrieveVariableLeaf(KELZEBWBEquationTreeNode* iNode);

  KELRawCollPV _Leaves;                 // KELZEBWBLeaf*, owned by the nodes
  KELZEBWBEquationTreeNode* _RootNode;  // owned
};
