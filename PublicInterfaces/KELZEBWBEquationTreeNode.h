// Node of an expression tree: a leaf, or an operator over two operands.
// Owned by its parent node or its tree; owns its leaf and its children.
#pragma once

#include "KELZEBWBLeaf.h"

class KELZEBWBEquationTreeNode {
 public:
  KELZEBWBEquationTreeNode();
  virtual ~KELZEBWBEquationTreeNode();
  KELZEBWBEquationTreeNode(const KELZEBWBEquationTreeNode&) = delete;
  KELZEBWBEquationTreeNode& operator=(const KELZEBWBEquationTreeNode&) = delete;

  // Takes the leaf over; a former different leaf is freed.
  void SetLeaf(KELZEBWBLeaf* iLeaf);
  KELZEBWBLeaf* GetLeaf() const { return _Leaf; }
  // Takes both children over; former children not given again are freed.
  void SetChildren(const KELZEBWBOp& iOp, KELZEBWBEquationTreeNode* const iChildren[2]);
  void GetChildren(KELZEBWBOp& oOp, KELZEBWBEquationTreeNode* oChildren[2]) const;

  double Eval() const;
  // Derivative with respect to that very leaf (by address).
  double EvalPartialDer(const KELZEBWBLeaf* iLeaf) const;
  // A deep copy: new nodes and new leaves of the same values and numbers.
  KELZEBWBEquationTreeNode* CreateCopy() const;

 private:
  // A missing operand counts as 0.0 after a soft assertion.
  static double EvalOperand(const KELZEBWBEquationTreeNode* iNode);
  static double DerOperand(const KELZEBWBEquationTreeNode* iNode, const KELZEBWBLeaf* iLeaf);

  KELZEBWBLeaf* _Leaf;                     // owned; makes this a leaf node
  KELZEBWBOp _Op;                          // of an operator node
  KELZEBWBEquationTreeNode* _Children[2];  // owned operands
};
