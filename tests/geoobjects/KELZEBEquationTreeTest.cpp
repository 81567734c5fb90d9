// Expression-tree equations: values and gradients against finite
// differences, shared variables, copies that keep their tree.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "KELPYLnull.h"
#include "KELZEBComponent.h"
#include "KELZEBCopy.h"
#include "KELZEBDouble.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeometry.h"
#include "KELModelValuesFixture.h"
#include "KELZEBWBEquation.h"
#include "KELZEBWBEquationTree.h"
#include "KELZEBWBEquationTreeNode.h"

namespace {
using KELModelValues::Leaf;
using KELModelValues::Node;
using KELModelValues::Op;
using KELModelValues::Tree;

// Leaf numbers start at 1. Leaf i takes the value of the equation's i-th handle, so X(1) and X(3)
// are the same variable when handles 1 and 3 are the same double.
Node* X(int i) { return Leaf(i); }
// Number 0 marks a constant. Such a leaf is left out of the tree's list of numbered leaves, so
// setting leaf values leaves v alone and the gradient has no entry for it.
Node* C(double v) { return Leaf(0, v); }
Node* Add(Node* a, Node* b) { return Op(KELZEBWBAdd, a, b); }
Node* Sub(Node* a, Node* b) { return Op(KELZEBWBSubtract, a, b); }
Node* Mul(Node* a, Node* b) { return Op(KELZEBWBMultiply, a, b); }
Node* Div(Node* a, Node* b) { return Op(KELZEBWBDivide, a, b); }


using EquationTest = KELModelValues::Test;

// Central differences with a step relative to the value.
std::vector<double> FiniteGradient(KELZEBWBEquation* iEquation, std::vector<double> iValues) {
  std::vector<double> gradient;
  for (size_t i = 0; i < iValues.size(); ++i) {
    const double x = iValues[i];
    // The floor of 1.0 keeps the step usable near zero: x = 0.3 gives h = 1e-6, while x = 7.5
    // gives h = 7.5e-6.
    const double h = 1e-6 * std::max(1.0, std::fabs(x));
    iValues[i] = x + h;
    const double up = iEquation->Eval(iValues.data());
    iValues[i] = x - h;
    const double down = iEquation->Eval(iValues.data());
    iValues[i] = x;
    gradient.push_back((up - down) / (2 * h));
  }
  return gradient;
}

struct GradientCase {
  const char* Name;
  std::function<Node*()> Root;  // leaves numbered 1..n in handle order
  // Repeating an index makes two leaves share a double. {0, 1, 0} with Values {3, 5} gives x1 = 3,
  // x2 = 5, x3 = 3, so x1 x3 - x2 is 4, and there are two variables, not three.
  std::vector<int> Handles;     // which double each handle is, 0-based
  std::vector<double> Values;   // one per distinct double
};
}  // namespace

TEST_F(EquationTest, GradientsMatchFiniteDifferences) {
  const std::vector<GradientCase> cases = {
      {"2 x1 + x2 / x3", [] { return Add(Mul(C(2.0), X(1)), Div(X(2), X(3))); }, {0, 1, 2}, {1, 4, 2}},
      {"x1 x3 - x2, x1 shared", [] { return Sub(Mul(X(1), X(3)), X(2)); }, {0, 1, 0}, {3, 5}},
      {"(x1 - x2) / (x1 x2), x1 twice", [] { return Div(Sub(X(1), X(2)), Mul(X(3), X(4))); }, {0, 1, 0, 1}, {1.5, -0.7}},
      {"x1 x1 x1 - 3", [] { return Sub(Mul(Mul(X(1), X(2)), X(3)), C(3.0)); }, {0, 0, 0}, {1.25}},
      {"nested quotients", [] { return Div(Add(X(1), C(1.0)), Div(X(2), Sub(X(3), C(4.0)))); }, {0, 1, 2}, {0.3, 2.0, 7.5}},
  };
  for (const GradientCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<KELZEBDouble*> doubles;
    for (double v : c.Values) doubles.push_back(Double(v));
    std::vector<KELZEBDouble*> handles;
    for (int h : c.Handles) handles.push_back(doubles[static_cast<size_t>(h)]);
    KELZEBWBEquation* equation = Equation(handles, c.Root());
    // This has to hold before the arrays below are used: they are sized by the number of distinct
    // doubles, while the equation works by its own number of variables.
    ASSERT_EQ(equation->GetNbVariables(), static_cast<int>(c.Values.size()));

    std::vector<double> values = c.Values;
    // The filler 99.0 is far from the derivatives expected here, so an entry that EvalGradient
    // left unwritten would show up as a mismatch.
    std::vector<double> gradient(values.size(), 99.0);
    equation->EvalGradient(values.data(), gradient.data());
    const std::vector<double> expected = FiniteGradient(equation, values);
    for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(gradient[i], expected[i], 1e-6) << "variable " << i + 1;
    // The handles' own doubles give the same value as the values given.
    EXPECT_DOUBLE_EQ(equation->Eval(nullptr), equation->Eval(values.data()));
  }
}

TEST_F(EquationTest, DistinctVariablesGiveTheDocumentedValues) {
  // The doubles hold 0, so an evaluation that read them would compute 0 / 0. Getting 4 proves that
  // the array passed in is used: 2 * 1 + 4 / 2 = 4. The derivatives are 2, then 1 / x3 = 0.5, then
  // -x2 / x3² = -4 / 4 = -1.
  KELZEBWBEquation* equation = Equation({Double(0), Double(0), Double(0)}, Add(Mul(C(2.0), X(1)), Div(X(2), X(3))));
  double values[3] = {1, 4, 2};
  double gradient[3] = {};
  EXPECT_DOUBLE_EQ(equation->Eval(values), 4.0);
  equation->EvalGradient(values, gradient);
  EXPECT_DOUBLE_EQ(gradient[0], 2.0);
  EXPECT_DOUBLE_EQ(gradient[1], 0.5);
  EXPECT_DOUBLE_EQ(gradient[2], -1.0);
}

TEST_F(EquationTest, SharedVariablesSumTheirLeaves) {
  KELZEBDouble* a = Double(0);
  KELZEBDouble* b = Double(0);
  // Variables are the distinct doubles in the order the handles first name them: a is variable 1
  // and b variable 2, so handle 3 maps back to variable 1.
  KELZEBWBEquation* equation = Equation({a, b, a}, Sub(Mul(X(1), X(3)), X(2)));
  ASSERT_EQ(equation->GetNbVariables(), 2);
  EXPECT_EQ(equation->GetVariable(1), a);
  EXPECT_EQ(equation->GetVariable(2), b);
  equation->UpdateVariables();
  EXPECT_EQ(std::vector<int>({equation->GetVariableIndex(1), equation->GetVariableIndex(2), equation->GetVariableIndex(3)}),
            std::vector<int>({1, 2, 1}));
  double values[2] = {3, 5};
  double gradient[2] = {};
  EXPECT_DOUBLE_EQ(equation->Eval(values), 4.0);
  // a feeds leaves 1 and 3, and its derivative is the sum of both: x3 + x1 = 3 + 3 = 6. Taking
  // only one of the leaves would give 3.
  equation->EvalGradient(values, gradient);
  EXPECT_DOUBLE_EQ(gradient[0], 6.0);
  EXPECT_DOUBLE_EQ(gradient[1], -1.0);
}

TEST_F(EquationTest, OutOfRangeQueriesAreSoft) {
  KELZEBWBEquation* equation = Equation({Double(1)}, X(1));
  // The three queries below are all out of range for an equation with one variable and one handle.
  // They return null or 0, and the counter reaches 3.
  KELPYLnullCounter counter;
  EXPECT_EQ(equation->GetVariable(0), nullptr);
  EXPECT_EQ(equation->GetVariable(2), nullptr);
  EXPECT_EQ(equation->GetVariableIndex(5), 0);
  EXPECT_EQ(counter.Count(), 3);
}

TEST_F(EquationTest, StaleVariablesReadNothingOutOfBounds) {
  // Handles added after the last update: positions are unknown, so the
  // leaves read 0.0 instead of the caller's array beyond its end.
  KELZEBWBEquation* equation = Equation({Double(1)}, Add(X(1), X(2)));
  equation->AddHandle(Double(2), 0);
  double values[1] = {10};
  KELPYLnullCounter counter;
  // Leaf 1 reads 10 from the array and leaf 2, whose position is not known yet, contributes 0.
  EXPECT_DOUBLE_EQ(equation->Eval(values), 10.0);
  EXPECT_GT(counter.Count(), 0);
  // Without an array the leaves read their handles directly, which needs no variable positions: 1
  // + 2 = 3, even though no update followed AddHandle.
  EXPECT_DOUBLE_EQ(equation->Eval(nullptr), 3.0);
}

TEST_F(EquationTest, WithoutTreeEvaluationIsSoft) {
  // Created directly instead of through Equation(), because the test needs an equation without a
  // tree. It is therefore added to _Equations by hand.
  KELZEBWBEquation* equation = KELZEBWBEquation::Create(_Container);
  _Equations.push_back(equation);
  equation->AddHandle(Double(1), 0);
  equation->UpdateVariables();
  double gradient[1] = {7.0};
  KELPYLnullCounter counter;
  EXPECT_DOUBLE_EQ(equation->Eval(nullptr), 0.0);
  equation->EvalGradient(nullptr, gradient);
  EXPECT_DOUBLE_EQ(gradient[0], 7.0);
  // One report comes from Eval and one from EvalGradient. Create(nullptr) comes after this check,
  // so it has no part in the count.
  EXPECT_EQ(counter.Count(), 2);
  EXPECT_EQ(KELZEBWBEquation::Create(nullptr), nullptr);
}

TEST(EquationTree, LeavesAreListedByNumberFirstMetWins) {
  Node* first = Leaf(2, 0);
  Node* second = Leaf(2, 0);
  // The tree is x3 * first + (second - (x1 + 5)). Of its five leaves three are listed: the
  // constant is left out, and so is second, because first has the same number and is met earlier
  // in the left operand.
  std::unique_ptr<KELZEBWBEquationTree> tree(Tree(Add(Mul(X(3), first), Sub(second, Add(X(1), C(5))))));
  ASSERT_EQ(tree->GetNbLeaves(), 3);
  EXPECT_EQ(tree->GetLeaf(1)->_VarNumber, 1);
  EXPECT_EQ(tree->GetLeaf(2), first->GetLeaf());
  EXPECT_EQ(tree->GetLeaf(3)->_VarNumber, 3);
  const double values[3] = {1, 2, 3};
  tree->SetLeafValues(values);
  EXPECT_DOUBLE_EQ(second->GetLeaf()->_Value, 0.0) << "the second leaf of a number is not listed";
  // second keeps its initial 0, so the sum is 6 + (0 - 6) = 0. Had it received the value of number
  // 2, the result would be 2.
  EXPECT_DOUBLE_EQ(tree->Eval(), 3 * 2 + (0 - (1 + 5)));
}

TEST(EquationTree, ConstantsUnknownOperatorsAndEmptyTrees) {
  std::unique_ptr<KELZEBWBEquationTree> constant(Tree(C(2.5)));
  EXPECT_EQ(constant->GetNbLeaves(), 0);
  EXPECT_DOUBLE_EQ(constant->Eval(), 2.5);
  // A tree with only a constant has no gradient entry to write, so the 9 must survive.
  double untouched[1] = {9};
  constant->EvalGradient(untouched);
  EXPECT_DOUBLE_EQ(untouched[0], 9);

  // An operator outside the known ones evaluates to 0 but still has two listed leaves, so
  // EvalGradient overwrites both fives with 0.
  std::unique_ptr<KELZEBWBEquationTree> unknown(Tree(Op(static_cast<KELZEBWBOp>(7), X(1), X(2))));
  EXPECT_DOUBLE_EQ(unknown->Eval(), 0.0);
  double gradient[2] = {5, 5};
  unknown->EvalGradient(gradient);
  EXPECT_DOUBLE_EQ(gradient[0], 0.0);
  EXPECT_DOUBLE_EQ(gradient[1], 0.0);

  KELZEBWBEquationTree empty;
  EXPECT_DOUBLE_EQ(empty.Eval(), 0.0);
  // The counter starts after empty.Eval(), so the single report is that of EvalGradient.
  KELPYLnullCounter counter;
  empty.EvalGradient(gradient);
  EXPECT_EQ(counter.Count(), 1);
}

// The divisor is a variable set to 0.0, and the quotient is left to IEEE arithmetic: 1 / 0 is
// infinite, with no substitute value put in its place.
TEST(EquationTree, DivisionByZeroFollowsFloatingPoint) {
  std::unique_ptr<KELZEBWBEquationTree> tree(Tree(Div(C(1.0), X(1))));
  const double zero[1] = {0.0};
  tree->SetLeafValues(zero);
  EXPECT_TRUE(std::isinf(tree->Eval()));
}

TEST_F(EquationTest, CopiesKeepTheirOwnTree) {
  KELZEBDouble* a = Double(3);
  KELZEBDouble* b = Double(5);
  KELZEBWBEquation* equation = Equation({a, b, a}, Sub(Mul(X(1), X(3)), X(2)));
  KELZEBGeoContainer* target = KELZEBGeoContainer::CreateContainer(nullptr);
  KELZEBCopy* copy = KELZEBCopy::Create(target);
  // The doubles and the equation are copied through the same KELZEBCopy, which is how the pasted
  // equation ends up with aCopy as its first handle instead of a.
  KELZEBObject* aCopy = a->CreateCopy(copy);
  KELZEBObject* bCopy = b->CreateCopy(copy);
  auto* pasted = static_cast<KELZEBWBEquation*>(equation->CreateCopy(copy));
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(copy->GetCopy(equation), pasted);
  // The copy helper goes before the checks, so the pasted equation has to stand without it.
  delete copy;
  ASSERT_EQ(pasted->GetNbHandles(), 3);
  EXPECT_EQ(pasted->GetHandle(1), aCopy);
  EXPECT_EQ(pasted->GetContainer(), target);

  ASSERT_NE(pasted->GetTree(), nullptr);
  EXPECT_NE(pasted->GetTree(), equation->GetTree());
  EXPECT_EQ(pasted->GetNbVariables(), 2);
  EXPECT_DOUBLE_EQ(pasted->Eval(nullptr), 4.0);
  // Variable 1 drives leaves 1 and 3 of the copy: 4 * 4 - 5 = 11, with derivative 4 + 4 = 8. The
  // source still computes 3 * 3 - 5 = 4.
  static_cast<KELZEBDouble*>(pasted->GetVariable(1)->GetAtom())->SetValue(4);
  EXPECT_DOUBLE_EQ(pasted->Eval(nullptr), 11.0);
  EXPECT_DOUBLE_EQ(equation->Eval(nullptr), 4.0) << "the source keeps its own doubles";
  double gradient[2] = {};
  pasted->EvalGradient(nullptr, gradient);
  EXPECT_DOUBLE_EQ(gradient[0], 8.0);
  pasted->Release();
  aCopy->Release();
  bCopy->Release();
  target->Release();
}

TEST_F(EquationTest, KindsArgumentsAndComparison) {
  KELZEBWBEquation* equation = Equation({Double(1)}, X(1));
  for (int type : {17, 16, 9}) EXPECT_TRUE(equation->IsA(static_cast<KELZEBObjectType>(type))) << type;
  EXPECT_FALSE(equation->IsA(ZEBGeoConstraintType));
  EXPECT_EQ(equation->GetType(), ZEBWBEquationType);
  EXPECT_STREQ(equation->GetTypeName(), "ZEBWBEquation");
  EXPECT_STREQ(equation->ClassName(), "KELZEBConstraint");
  // Position 5 lies beyond the single handle, so the answer depends on the kind of argument and
  // not on how many handles exist.
  EXPECT_TRUE(equation->IsValidArgument(Double(2), 5));
  KELZEBGeometry* geometry = KELZEBGeometry::Create(_Container);
  _Component->AddAtomW(geometry, nullptr);
  // The test gives up its own reference here but still uses geometry below, so it relies on the
  // component to keep it alive.
  geometry->Release();
  EXPECT_FALSE(equation->IsValidArgument(geometry, 0));
  EXPECT_FALSE(equation->IsValidArgument(nullptr, 0));
  EXPECT_TRUE(equation->HasCorrectHandles());
  EXPECT_TRUE(equation->IsSatisfied());
  // Comparison is not supported for equations: even against itself the answer is false, and one
  // report is counted.
  KELPYLnullCounter counter;
  EXPECT_FALSE(equation->Compare(equation));
  EXPECT_EQ(counter.Count(), 1);
}
