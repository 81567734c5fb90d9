/*
 * Implements one node of an arithmetic expression: either a leaf with a value, or an operator over
 * two children. Evaluation and differentiation both recurse down to the leaves, and a leaf takes
 * precedence over any children. A node owns its leaf and children, so deleting the root frees the
 * whole tree.
 */
#include "KELZEBWBEquationTreeNode.h"

#include "KELPYLnull.h"

KELZEBWBEquationTreeNode::KELZEBWBEquationTreeNode() : _Leaf(nullptr), _Op(KELZEBWBAdd), _Children{nullptr, nullptr} {}

KELZEBWBEquationTreeNode::~KELZEBWBEquationTreeNode() {
  delete _Leaf;
  delete _Children[0];
  delete _Children[1];
}

void KELZEBWBEquationTreeNode::SetLeaf(KELZEBWBLeaf* iLeaf) {
  if (iLeaf == _Leaf) return;
  delete _Leaf;
  _Leaf = iLeaf;
}

void KELZEBWBEquationTreeNode::SetChildren(const KELZEBWBOp& iOp, KELZEBWBEquationTreeNode* const iChildren[2]) {
  // A former child that is passed in again is kept, which allows swapping the two. They must be
  // distinct nodes, since the destructor deletes each.
  for (KELZEBWBEquationTreeNode* child : _Children)
    if (child != iChildren[0] && child != iChildren[1]) delete child;
  _Op = iOp;
  _Children[0] = iChildren[0];
  _Children[1] = iChildren[1];
}

void KELZEBWBEquationTreeNode::GetChildren(KELZEBWBOp& oOp, KELZEBWBEquationTreeNode* oChildren[2]) const {
  // The node still owns the children it hands out.
  oOp = _Op;
  oChildren[0] = _Children[0];
  oChildren[1] = _Children[1];
}

double KELZEBWBEquationTreeNode::EvalOperand(const KELZEBWBEquationTreeNode* iNode) {
  // A missing operand is reported and counts as 0.0, so a product with one gives 0.
  if (!iNode) {
    KELPYLNULL();
    return 0.0;
  }
  return iNode->Eval();
}

double KELZEBWBEquationTreeNode::DerOperand(const KELZEBWBEquationTreeNode* iNode, const KELZEBWBLeaf* iLeaf) {
  if (!iNode) {
    KELPYLNULL();
    return 0.0;
  }
  return iNode->EvalPartialDer(iLeaf);
}

double KELZEBWBEquationTreeNode::Eval() const {
  if (_Leaf) return _Leaf->_Value;
  const double first = EvalOperand(_Children[0]);
  const double second = EvalOperand(_Children[1]);
  switch (_Op) {
    case KELZEBWBAdd: return first + second;
    case KELZEBWBSubtract: return first - second;
    case KELZEBWBMultiply: return first * second;
    // A zero divisor is not tested: the result follows floating-point rules.
    case KELZEBWBDivide: return first / second;
  }
  return 0.0;
}

double KELZEBWBEquationTreeNode::EvalPartialDer(const KELZEBWBLeaf* iLeaf) const {
  // Leaves are matched by address, not by number.
  if (_Leaf) return _Leaf == iLeaf ? 1.0 : 0.0;
  const double dFirst = DerOperand(_Children[0], iLeaf);
  const double dSecond = DerOperand(_Children[1], iLeaf);
  switch (_Op) {
    case KELZEBWBAdd: return dFirst + dSecond;
    case KELZEBWBSubtract: return dFirst - dSecond;
    case KELZEBWBMultiply: return EvalOperand(_Children[0]) * dSecond + EvalOperand(_Children[1]) * dFirst;
    case KELZEBWBDivide: {
      const double first = EvalOperand(_Children[0]);
      const double second = EvalOperand(_Children[1]);
      // Quotient rule: for 6 / 2, the derivative is 2 / 4 = 0.5 by the first operand and -6 / 4 =
      // -1.5 by the second.
      return (second * dFirst - first * dSecond) / (second * second);
    }
  }
  return 0.0;
}

KELZEBWBEquationTreeNode* KELZEBWBEquationTreeNode::CreateCopy() const {
  KELZEBWBEquationTreeNode* copy = new KELZEBWBEquationTreeNode();
  // The leaf is duplicated, so setting values in one tree leaves the other alone.
  if (_Leaf) copy->_Leaf = new KELZEBWBLeaf(*_Leaf);
  copy->_Op = _Op;
  for (int i = 0; i < 2; ++i)
    if (_Children[i]) copy->_Children[i] = _Children[i]->CreateCopy();
  return copy;
}
