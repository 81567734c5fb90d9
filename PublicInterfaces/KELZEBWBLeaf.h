// Leaf of an expression-tree equation and the operators of its nodes. A
// leaf is a plain record owned by the node that holds it.
#pragma once

// Operator of an operator node.
enum KELZEBWBOp : int { KELZEBWBAdd = 0, KELZEBWBSubtract = 1, KELZEBWBMultiply = 2, KELZEBWBDivide = 3 };

struct KELZEBWBLeaf {
  double _Value;   // set by the equation for a variable; kept for a constant
  int _VarNumber;  // 1 or more: variable leaf of that number; below 1: constant
};
