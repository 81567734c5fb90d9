// A model of doubles and expression-tree equations over them, for the tests
// that evaluate or solve model values. The fixture owns the container and
// releases every equation it made.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "KELZEBComponent.h"
#include "KELZEBDouble.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBWBEquation.h"
#include "KELZEBWBEquationTree.h"
#include "KELZEBWBEquationTreeNode.h"

namespace KELModelValues {
typedef KELZEBWBEquationTreeNode Node;

// Variable iNumber (1-based), or a constant when iNumber is 0.
inline Node* Leaf(int iNumber, double iValue = 0.0) {
  Node* node = new Node();
  node->SetLeaf(new KELZEBWBLeaf{iValue, iNumber});
  return node;
}
inline Node* Op(KELZEBWBOp iOp, Node* iFirst, Node* iSecond) {
  Node* node = new Node();
  Node* const children[2] = {iFirst, iSecond};
  node->SetChildren(iOp, children);
  return node;
}
inline KELZEBWBEquationTree* Tree(Node* iRoot) {
  KELZEBWBEquationTree* tree = new KELZEBWBEquationTree();
  tree->SetRootNode(iRoot);
  return tree;
}

class Test : public ::testing::Test {
 protected:
  void SetUp() override {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    ASSERT_NE(_Container, nullptr);
    _Component = KELZEBComponent::Create(_Container);
    _Container->AddSystem(_Component, 0);
    _Component->Release();
  }
  void TearDown() override {
    for (KELZEBWBEquation* equation : _Equations) equation->Release();
    _Container->Release();
  }
  KELZEBDouble* Double(double iValue) {
    KELZEBDouble* value = KELZEBDouble::Create(_Container);
    value->SetValue(iValue);
    _Component->AddAtomW(value, nullptr);
    value->Release();
    return value;
  }
  // An equation on the handles, in order, with the tree; variables updated.
  KELZEBWBEquation* Equation(const std::vector<KELZEBDouble*>& iHandles, Node* iRoot) {
    KELZEBWBEquation* equation = KELZEBWBEquation::Create(_Container);
    _Equations.push_back(equation);
    equation->SetTree(Tree(iRoot));
    for (KELZEBDouble* handle : iHandles) equation->AddHandle(handle, 0);
    equation->UpdateVariables();
    return equation;
  }
  KELZEBGeoContainer* _Container = nullptr;
  KELZEBComponent* _Component = nullptr;
  std::vector<KELZEBWBEquation*> _Equations;
};
}  // namespace KELModelValues
