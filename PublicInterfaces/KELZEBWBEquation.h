// Expression-tree equation of the model (kind 17): its value is a tree of
// sums, differences, products and quotients over leaves bound to its
// doubles, its gradient the tree's symbolic partial derivatives. Owned by
// the component or container that lists it; owns its tree.
#pragma once

#include "KELZEBEquation.h"

class KELZEBWBEquationTree;

class KELZEBWBEquation : public KELZEBEquation {
 public:
  // A new equation without tree; null (after a soft assertion) for a null
  // container. One reference, the caller's.
  static KELZEBWBEquation* Create(KELZEBContainer* iContainer);

  int IsA(KELZEBObjectType iType) const override;
  KELZEBObjectType GetType() const override { return ZEBWBEquationType; }
  const char* GetTypeName() const override { return "ZEBWBEquation"; }
  // The copy carries a copy of the tree, so that it evaluates alike.
  KELZEBObject* CreateCopy(KELZEBCopy* iCopy) override;
  bool HasCorrectHandles() override { return true; }
  // Any role; the handle must lead to a double.
  bool IsValidArgument(KELZEBHandle* iHandle, int iRole) override;

  // Without tree both raise the soft assertion: Eval answers 0.0 and the
  // gradient is left as it was.
  double Eval(double* iValues) override;
  void EvalGradient(double* iValues, double* oGradient) override;

  // Takes the tree over; a former different tree is deleted.
  void SetTree(KELZEBWBEquationTree* iTree);
  KELZEBWBEquationTree* GetTree() const { return _Tree; }

 private:
  explicit KELZEBWBEquation(KELZEBContainer* iContainer);
  ~KELZEBWBEquation() override;

  // Gives every listed leaf of the tree its value; false without tree.
  bool SetLeafValues(const double* iValues);

  KELZEBWBEquationTree* _Tree;  // owned
};
