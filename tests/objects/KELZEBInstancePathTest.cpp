/*
 * Builds small product structures by hand and checks how placements and instance chains behave in
 * them. The fixture nests two placed instances under a root, and its tests send points, vectors,
 * lines, planes and circles through the path, from the innermost frame to the root's and back.
 * Failed calls are checked too, including that they leave the value as it was. The last test
 * follows the ring of instances that share a reference, moves one to another ring and copies a
 * path. Objects are released by hand, paths first and the container after what was created in it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "KELMath3x3Matrix.h"
#include "KELMathCircle.h"
#include "KELMathDirection.h"
#include "KELMathLine.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELMathTransformation.h"
#include "KELMathVector.h"
#include "KELPYLnull.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSysUtilities.h"

namespace {
// Can be this tight because the placements use whole-number matrices and shifts, which bring in
// next to no rounding.
constexpr double KELTol = 1e-12;

// Directions are compared through this overload as well; points have their own below, based on
// distance.
void ExpectNear(const KELMathVector& iA, const KELMathVector& iB) {
  EXPECT_NEAR((iA - iB).GetNorm(), 0.0, KELTol);
}
void ExpectNear(const KELMathPoint& iA, const KELMathPoint& iB) { EXPECT_NEAR(iA.DistanceTo(iB), 0.0, KELTol); }

// Root -> outer (quarter turn about z, then moved) -> inner (moved along x).
class InstancePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The container comes first because the other objects are created in it.
    _PS = KELZEBPSContainer::CreateContainer(nullptr);
    _Root = KELZEBReference::Create(_PS);
    _PS->SetRootReference(_Root);
    _Outer = KELZEBReference::Create(_PS);
    _Inner = KELZEBReference::Create(_PS);
    _OuterInstance = KELZEBInstance::Create(_PS, _Outer);
    _InnerInstance = KELZEBInstance::Create(_PS, _Inner);
    // A point (x, y, z) of the outer frame goes to (1 - y, 2 + x, 3 + z): the turn acts before the
    // shift.
    _OuterInstance->SetTransformation(
        KELMathTransformation(KELMath3x3Matrix(0, -1, 0, 1, 0, 0, 0, 0, 1), KELMathVector(1, 2, 3)));
    _InnerInstance->SetTransformation(KELMathTransformation(KELMathVector(5, 0, 0)));
    _Path = KELZEBInstancePath::Create(_PS);
    // Instances are added from the root downwards, and the order matters. With the shift of 5
    // along x applied first, an inner point (x, y, z) lands at (1 - y, 7 + x, 3 + z); the expected
    // values in the tests come from this.
    _Path->AddInstance(_OuterInstance);
    _Path->AddInstance(_InnerInstance);
  }
  void TearDown() override {
    _Path->Release();
    // The casts give the braced list a single element type, without which the loop would not
    // compile. Instances go before the references they place, and the root goes last of these.
    for (KELZEBObject* object : {static_cast<KELZEBObject*>(_OuterInstance), static_cast<KELZEBObject*>(_InnerInstance),
                                 static_cast<KELZEBObject*>(_Outer), static_cast<KELZEBObject*>(_Inner),
                                 static_cast<KELZEBObject*>(_Root)})
      object->Release();
    _PS->Release();
  }

  KELZEBPSContainer* _PS = nullptr;
  KELZEBReference *_Root = nullptr, *_Outer = nullptr, *_Inner = nullptr;
  KELZEBInstance *_OuterInstance = nullptr, *_InnerInstance = nullptr;
  KELZEBInstancePath* _Path = nullptr;
};

TEST_F(InstancePathTest, WalksItsInstancesToTheLastReference) {
  EXPECT_EQ(_Path->GetType(), ZEBInstancePathType);
  EXPECT_EQ(_Path->GetNbInstances(), 2);
  EXPECT_EQ(_Path->GetLastReference(), _Inner);
  KELZEBInstance* last = nullptr;
  EXPECT_EQ(_Path->GetLastInstance(last), S_OK);
  EXPECT_EQ(last, _InnerInstance);
  EXPECT_EQ(_Path->AddInstance(nullptr), E_POINTER);

  KELZEBInstancePath* empty = KELZEBInstancePath::Create(_PS);
  // With no instance to follow, the path ends at the container's root reference.
  EXPECT_EQ(empty->GetLastReference(), _Root);
  // last still holds the inner instance from the call above, so the null below shows that a
  // failing call clears its output.
  EXPECT_EQ(empty->GetLastInstance(last), E_FAIL);
  EXPECT_EQ(last, nullptr);
  KELMathPoint p(1, 2, 3);
  // An empty path reports its own code, so a caller can tell "nothing to do" from a real
  // transformation.
  EXPECT_EQ(empty->TransformInput(p, 1), KELInstancePathUnchanged);
  ExpectNear(p, KELMathPoint(1, 2, 3));
  empty->Release();

  // Created only now, so that it counts nothing but the call below.
  KELPYLnullCounter soft;
  EXPECT_EQ(KELZEBInstancePath::Create(nullptr), nullptr);
  EXPECT_EQ(soft.Count(), 1);
}

TEST_F(InstancePathTest, MovesAndRotatesEveryKindOfValue) {
  // The inner frame's point (1, 0, 0) is (6, 0, 0) in the outer frame, then
  // turned to (0, 6, 0) and moved to (1, 8, 3).
  KELMathPoint point(1, 0, 0);
  // The second argument gives the way: 0 goes from the last reference's frame to the root's, 1
  // goes back. The value is changed in place, so the next call starts from this result.
  EXPECT_EQ(_Path->TransformInput(point, 0), KELInstancePathTransformed);
  ExpectNear(point, KELMathPoint(1, 8, 3));
  EXPECT_EQ(_Path->TransformInput(point, 1), KELInstancePathTransformed);
  ExpectNear(point, KELMathPoint(1, 0, 0));

  // Vectors and directions are turned but not shifted, so neither the 5 nor the (1, 2, 3) shows up
  // in their results.
  KELMathVector vector(2, 0, 0);
  _Path->TransformInput(vector, 0);
  ExpectNear(vector, KELMathVector(0, 2, 0));
  KELMathDirection direction(0, 1, 0);
  _Path->TransformInput(direction, 0);
  ExpectNear(direction, KELMathVector(-1, 0, 0));

  KELMathLine line(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0));
  _Path->TransformInput(line, 0);
  // The origin behaves as a point: (0, 0, 0) goes to (5, 0, 0), turns to (0, 5, 0) and is shifted
  // to (1, 7, 3).
  ExpectNear(line.GetOrigin(), KELMathPoint(1, 7, 3));
  ExpectNear(line.GetDirection(), KELMathVector(0, 1, 0));

  // The normal is first x second, here x x z = (0, -1, 0), which the quarter turn takes to (1, 0,
  // 0).
  KELMathPlane plane(KELMathPoint(0, 0, 1), KELMathVector(1, 0, 0), KELMathVector(0, 0, 1));
  _Path->TransformInput(plane, 0);
  ExpectNear(plane.GetOrigin(), KELMathPoint(1, 7, 4));
  ExpectNear(plane.GetNormal(), KELMathVector(1, 0, 0));
  _Path->TransformInput(plane, 1);
  ExpectNear(plane.GetOrigin(), KELMathPoint(0, 0, 1));
  ExpectNear(plane.GetNormal(), KELMathVector(0, -1, 0));

  KELMathCircle circle(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), 2.0);
  EXPECT_EQ(_Path->TransformInput(circle, 0), KELInstancePathTransformed);
  ExpectNear(circle.GetCenter(), KELMathPoint(1, 7, 3));
  EXPECT_NEAR(circle.GetRadius(), 2.0, KELTol);
  // The circle's normal lies along the axis of the turn and so stays as it is.
  ExpectNear(circle.GetNormal(), KELMathVector(0, 0, 1));
  _Path->TransformInput(circle, 1);
  ExpectNear(circle.GetCenter(), KELMathPoint(0, 0, 0));
}

TEST_F(InstancePathTest, ScalingAndSingularPlacements) {
  // The instance is already in the path, so the results below also show that the path uses its
  // current placement and not one stored when it was added.
  _InnerInstance->SetTransformation(KELMathTransformation(KELMathPoint(0, 0, 0), 3.0));
  KELMathCircle circle(KELMathPoint(1, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), 2.0);
  EXPECT_EQ(_Path->TransformInput(circle, 0), KELInstancePathTransformed);
  EXPECT_NEAR(circle.GetRadius(), 6.0, KELTol);
  // The centre (1, 0, 0) is scaled to (3, 0, 0), turned to (0, 3, 0) and shifted to (1, 5, 3); the
  // radius grows from 2 to 6.
  ExpectNear(circle.GetCenter(), KELMathPoint(1, 5, 3));

  // A zero matrix has no inverse, so the way back must fail. The way down to a point still exists,
  // but it would leave a circle with no radius.
  _InnerInstance->SetTransformation(KELMathTransformation(KELMath3x3Matrix(0, 0, 0, 0, 0, 0, 0, 0, 0),
                                                          KELMathVector(0, 0, 0)));
  KELMathPoint point(4, 5, 6);
  // Failure is any negative code, and the test does not depend on which one.
  EXPECT_LT(_Path->TransformInput(point, 1), 0);
  ExpectNear(point, KELMathPoint(4, 5, 6));  // a failed transformation leaves the value
  KELPYLnullCounter soft;
  EXPECT_LT(_Path->TransformInput(circle, 0), 0) << "a circle cannot be flattened";
  EXPECT_NEAR(circle.GetRadius(), 6.0, KELTol);
}
}  // namespace

namespace {

// The chain of a reference's instances: three placed instances of one part
// (and one of another) in listing order, closed into a ring; the access
// instance is the first; an instance that joins another chain leaves this
// one. A clone walks the same instances and is a path of its own.
TEST(InstanceChainTest, RingAccessCloneAndJoin) {
  KELZEBPSContainer* ps = KELZEBPSContainer::CreateContainer(nullptr);
  KELZEBReference* root = KELZEBReference::Create(ps);
  ps->SetRootReference(root);
  KELZEBReference* part = KELZEBReference::Create(ps);
  KELZEBReference* other = KELZEBReference::Create(ps);
  KELZEBInstance* a = KELZEBInstance::Create(ps, part, root);
  // Created between a and b on purpose: the chain of part must skip it, since chains follow the
  // shared reference and not the order of creation.
  KELZEBInstance* x = KELZEBInstance::Create(ps, other, root);
  KELZEBInstance* b = KELZEBInstance::Create(ps, part, root);
  KELZEBInstance* c = KELZEBInstance::Create(ps, part, root);
  EXPECT_EQ(part->GetAccessInstance(), a);
  EXPECT_EQ(other->GetAccessInstance(), x);
  EXPECT_EQ(root->GetAccessInstance(), nullptr);
  // A null argument sets no stopping point, so the ring goes round for ever. Passing the instance
  // the walk began at ends it: from a the steps are b, c and then null.
  EXPECT_EQ(a->GetNextZEBInstance(nullptr), b);
  EXPECT_EQ(b->GetNextZEBInstance(nullptr), c);
  EXPECT_EQ(c->GetNextZEBInstance(nullptr), a) << "the last wraps to the first";
  EXPECT_EQ(c->GetNextZEBInstance(a), nullptr) << "the walk stops where it began";
  EXPECT_EQ(x->GetNextZEBInstance(nullptr), nullptr) << "the only one of its reference";

  EXPECT_EQ(b->AddToSystemChain(nullptr), -1);
  // Joining a chain changes which reference b is an instance of, while its owner stays the root.
  // The gap it leaves is closed, so a is followed by c.
  ASSERT_EQ(b->AddToSystemChain(other), 0);
  EXPECT_EQ(b->GetZEBReference(), other);
  EXPECT_EQ(b->GetOwnerReference(), root);
  EXPECT_EQ(a->GetNextZEBInstance(nullptr), c);
  EXPECT_EQ(x->GetNextZEBInstance(nullptr), b);
  KELZEBPSContainer* elsewhere = KELZEBPSContainer::CreateContainer(nullptr);
  KELZEBReference* foreign = KELZEBReference::Create(elsewhere);
  // Refused because the reference belongs to another container; c must keep its old reference
  // after the failure.
  EXPECT_EQ(c->AddToSystemChain(foreign), -1) << "a reference of another structure";
  EXPECT_EQ(c->GetZEBReference(), part);

  KELZEBInstancePath* path = KELZEBInstancePath::Create(ps);
  path->AddInstance(x);
  KELZEBInstancePath* clone = nullptr;
  ASSERT_EQ(KELZEBSysUtilities::CloneInstancePath(path, clone), S_OK);
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone, path);
  std::vector<KELZEBInstance*> walked;
  ASSERT_EQ(clone->GetInstanceList(walked), S_OK);
  // Comparing pointers shows that the copied path refers to the same instance and does not
  // duplicate it.
  EXPECT_EQ(walked, std::vector<KELZEBInstance*>{x});
  clone->RemoveLastInstance();
  EXPECT_EQ(path->GetNbInstances(), 1) << "the clone is a path of its own";
  KELZEBInstancePath* none = nullptr;
  EXPECT_EQ(KELZEBSysUtilities::CloneInstancePath(nullptr, none), E_POINTER);
  EXPECT_EQ(none, nullptr);
  clone->Release();
  path->Release();
  // The paths are already released, then instances come before references. The foreign reference
  // is in this list because it has to go before its own container, released next.
  for (KELZEBObject* object : std::vector<KELZEBObject*>{c, b, x, a, other, part, root, foreign}) object->Release();
  elsewhere->Release();
  ps->Release();
}

}  // namespace
