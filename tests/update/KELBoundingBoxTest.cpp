/*
 * Checks the boxes that the bounding box operator gives for bodies, components, references, edges,
 * meshes, instances and paths. The fixture puts two unit cubes with a gap between them under one
 * component, so the expected boxes follow from simple sums. Measure runs a fresh operator for each
 * question, which matters because an operator keeps adding to its result from run to run. The last
 * test covers the static transformation of a box and the order of its corners.
 */
#include <gtest/gtest.h>

#include <vector>

#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELMathBox.h"
#include "KELMathSetOfPoints.h"
#include "KELMathTransformation.h"
#include "KELModellerFixtures.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoBoundingBoxOperator.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoMesh.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"

namespace {
constexpr double KELBoxTolerance = 1.0e-9;

// The quarter turn about z, then 10 along x.
const double KELTurn[12] = {0.0, -1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 10.0, 0.0, 0.0};

// The empty check comes first and leaves the helper, so the corners of an empty box are not
// compared. It ends this helper, not the calling test.
void ExpectBox(const KELMathBox& iBox, KELMathPoint iLow, KELMathPoint iHigh) {
  ASSERT_FALSE(iBox.IsEmpty());
  EXPECT_LT((iBox.GetLow() - iLow).GetNorm(), KELBoxTolerance);
  EXPECT_LT((iBox.GetHigh() - iHigh).GetNorm(), KELBoxTolerance);
}

class BoundingBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Session = KELZEBGeoUtilities::CreateSession(&_PS, &_Root, &_Container);
    ASSERT_NE(_Session, nullptr);
    ASSERT_NE(_Container, nullptr);
    KELGeoFactory* factory = _Container->GetGeoFactory();
    KELBody* first = KELFixtures::MakeUnitBox(factory);
    KELBody* second = factory->CreateBody();
    // The second cube spans 3 to 4 along x, so the two together give (0, 0, 0) to (4, 1, 1), which
    // neither gives alone.
    KELFixtures::AddBox(second, 3.0, 0.0, 0.0, 1.0);
    second->Completed();
    _Component = KELZEBComponent::Create(_Container);
    _Container->AddSystem(_Component, 0);
    // Both bodies go under the component, so measuring the component or the root reference must
    // find both.
    _First = KELZEBGeoUtilities::CreateZEBBody(_Container, first, nullptr, _Component, nullptr);
    _Second = KELZEBGeoUtilities::CreateZEBBody(_Container, second, nullptr, _Component, nullptr);
  }
  void TearDown() override {
    _Component->Release();
    _Session->Release();
  }

  KELMathBox Measure(std::vector<KELZEBObject*> iObjects) {
    KELListPtrKELZEBObject objects;
    for (KELZEBObject* o : iObjects) objects.Append(o);
    // A new operator for each call, since a reused one would still hold the box of earlier
    // objects.
    KELZEBGeoBoundingBoxOperator* op = KELZEBGeoBoundingBoxOperator::Create(_Container);
    op->SetObjects(objects);
    EXPECT_EQ(op->Run(), S_OK);
    KELMathBox box;
    op->GetResult(box);
    delete op;
    return box;
  }

  KELZEBSession* _Session = nullptr;
  KELZEBPSContainer* _PS = nullptr;
  KELZEBReference* _Root = nullptr;
  KELZEBGeoContainer* _Container = nullptr;
  KELZEBComponent* _Component = nullptr;
  KELZEBBody *_First = nullptr, *_Second = nullptr;
};

TEST_F(BoundingBoxTest, EachKindOfObjectGivesItsBox) {
  EXPECT_TRUE(Measure({}).IsEmpty());
  // A null entry is passed over: the run still returns S_OK and the box stays empty.
  EXPECT_TRUE(Measure({nullptr}).IsEmpty());
  ExpectBox(Measure({_First}), {0, 0, 0}, {1, 1, 1});
  ExpectBox(Measure({_First, _Second}), {0, 0, 0}, {4, 1, 1});
  ExpectBox(Measure({_Component}), {0, 0, 0}, {4, 1, 1});
  ExpectBox(Measure({_Root}), {0, 0, 0}, {4, 1, 1});

  // A top edge of the unit box: along one axis at height 1.
  KELZEBGeometry* edge = nullptr;
  for (KELZEBAtom* a = _First->GetNextAtom(nullptr, ZEBGeometryType); a && !edge;
       a = _First->GetNextAtom(a, ZEBGeometryType))
    if (static_cast<KELZEBGeometry*>(a)->GetPYLEdge()) edge = static_cast<KELZEBGeometry*>(a);
  ASSERT_NE(edge, nullptr);
  const KELMathBox edgeBox = Measure({edge});
  ASSERT_FALSE(edgeBox.IsEmpty());
  // The diagonal of the edge's box is 1 along one axis and 0 along the other two, so its
  // coordinates sum to 1 whichever edge came first. A face of the cube would give 2. Adding the
  // diagonal to the origin turns it into a point.
  const KELMathPoint span = KELMathPoint(0, 0, 0) + (edgeBox.GetHigh() - edgeBox.GetLow());
  EXPECT_NEAR(span.GetX() + span.GetY() + span.GetZ(), 1.0, KELBoxTolerance) << "an edge of length 1 on an axis";

  KELZEBGeoMesh* mesh = KELZEBGeoMesh::Create(_Container);
  mesh->SetBoundingBox(KELMathPoint(-1, -2, -3), KELMathPoint(5, 6, 7));
  ExpectBox(Measure({mesh}), {-1, -2, -3}, {5, 6, 7});
  mesh->Release();
}

TEST_F(BoundingBoxTest, InstancesMoveTheBoxOfTheirReference) {
  KELZEBInstance* instance = KELZEBInstance::Create(_PS, _Root);
  ASSERT_NE(instance, nullptr);
  // The turn sends (x, y, z) to (10 - y, x, z). The reference's box, 4 by 1 by 1, therefore runs
  // from 10 - 1 = 9 to 10 along x and from 0 to 4 along y.
  instance->SetTransformation(KELMathTransformation(KELTurn));
  ExpectBox(Measure({instance}), {9, 0, 0}, {10, 4, 1});
  KELZEBInstancePath* path = KELZEBInstancePath::Create(_PS);
  path->AddInstance(instance);
  ExpectBox(Measure({path}), {9, 0, 0}, {10, 4, 1});
  KELZEBInstancePath* empty = KELZEBInstancePath::Create(_PS);
  EXPECT_TRUE(Measure({empty}).IsEmpty()) << "a path without instance adds nothing";
  empty->Release();
  path->Release();
  instance->Release();
}

TEST_F(BoundingBoxTest, NoOperatorWithoutContainer) {
  EXPECT_EQ(KELZEBGeoBoundingBoxOperator::Create(static_cast<KELZEBContainer*>(nullptr)), nullptr);
}

TEST_F(BoundingBoxTest, ASecondRunAddsToTheFirst) {
  KELListPtrKELZEBObject objects;
  objects.Append(_First);
  KELZEBGeoBoundingBoxOperator* op = KELZEBGeoBoundingBoxOperator::Create(_Container);
  op->SetObjects(objects);
  op->Run();
  // Empties the list but keeps its memory. The second run sees _Second alone, which would give a
  // box starting at x = 3; the expected start at 0 can come from the first run and nowhere else.
  objects.RemoveAll(KELCollec::KeepAllocation);
  objects.Append(_Second);
  op->SetObjects(objects);
  op->Run();
  KELMathBox box;
  op->GetResult(box);
  ExpectBox(box, {0, 0, 0}, {4, 1, 1});
  delete op;
}

TEST(TransformedBoxTest, CornersComeInTheirOrder) {
  const KELMathBox box(KELMathPoint(0, 0, 0), KELMathPoint(1, 2, 3));
  KELMathBox moved;
  KELMathSetOfPoints corners;
  KELZEBGeoBoundingBoxOperator::ComputeTransformedBox(box, KELMathTransformation(KELTurn), moved, &corners);
  // With the same turn, y from 0 to 2 becomes x from 10 down to 8, x becomes y, and z keeps its
  // range.
  ExpectBox(moved, {8, 0, 0}, {10, 1, 3});
  ASSERT_EQ(corners.GetNumberOfPoints(), 8);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) {
        // The corners follow the box before the move, with x changing slowest and z fastest. For i
        // = 1, j = 1, k = 0 the index is 6 and the corner (1, 2, 0) lands on (8, 1, 0).
        const KELMathPoint expected(10.0 - 2.0 * j, 1.0 * i, 3.0 * k);
        EXPECT_LT((corners.GetMathPoint(4 * i + 2 * j + k) - expected).GetNorm(), KELBoxTolerance);
      }
}
}  // namespace
