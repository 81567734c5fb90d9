// The drag of component instances: a new placement, the move composed with
// the old one; a path without instance refuses the run before any moves.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KELMath3x3Matrix.h"
#include "KELMathTransformation.h"
#include "KELMathVector.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDrag.h"
#include "KELZEBGeoDragExt.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "ListPOfKELZEBInstancePath.h"

namespace {

// A root holding two instances of an empty part, placed at (3, 0, 0) and
// at (0, 5, 0).
class DragInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Session = KELZEBGeoUtilities::CreateSession(&_PS, &_Root, &_Container);
    ASSERT_NE(_Session, nullptr);
    _Configuration = new KELSoftwareConfiguration();
    _TopData = KELTopData(_Configuration);
    _Part = KELZEBReference::Create(_PS);
    KELZEBGeoContainer* partContainer = KELZEBGeoContainer::CreateContainer(_Part);
    _Part->SetDataContainer(partContainer);
    partContainer->Release();
    _A = KELZEBInstance::Create(_PS, _Part, _Root);
    _A->SetTransformation(KELMathTransformation(KELMathVector(3, 0, 0)));
    _B = KELZEBInstance::Create(_PS, _Part, _Root);
    _B->SetTransformation(KELMathTransformation(KELMathVector(0, 5, 0)));
  }
  void TearDown() override {
    for (KELZEBObject* object : std::vector<KELZEBObject*>{_B, _A, _Part}) object->Release();
    _Configuration->Release();
    _Session->Release();
  }
  KELZEBInstancePath* PathTo(KELZEBInstance* iInstance) {
    KELZEBInstancePath* path = KELZEBInstancePath::Create(_PS);
    if (iInstance) {
      EXPECT_EQ(path->AddInstance(iInstance), S_OK);
    }
    return path;
  }
  static void ExpectPlacement(const KELMathTransformation& iT, const double iM[9], const double iV[3]) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(iT.GetMatrix().GetCoef(r, c), iM[3 * r + c], 1e-12) << r << c;
    EXPECT_NEAR(iT.GetVector().GetX(), iV[0], 1e-12);
    EXPECT_NEAR(iT.GetVector().GetY(), iV[1], 1e-12);
    EXPECT_NEAR(iT.GetVector().GetZ(), iV[2], 1e-12);
  }
  static KELMathTransformation QuarterTurn() {
    return KELMathTransformation(KELMath3x3Matrix(0, -1, 0, 1, 0, 0, 0, 0, 1), KELMathVector(0, 0, 0));
  }

  KELZEBSession* _Session = nullptr;
  KELZEBPSContainer* _PS = nullptr;
  KELZEBReference* _Root = nullptr;
  KELZEBGeoContainer* _Container = nullptr;
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
  KELZEBReference* _Part = nullptr;
  KELZEBInstance *_A = nullptr, *_B = nullptr;
};

// A quarter turn about z on the instance at (3, 0, 0): the turn times the
// placement, so the instance ends at (0, 3, 0), turned.
TEST_F(DragInstanceTest, AnInstanceGetsTheMoveTimesItsPlacement) {
  std::unique_ptr<KELZEBGeoDrag> drag(KELZEBGeoDrag::Create(_Container, &_TopData));
  ASSERT_NE(drag, nullptr);
  KELZEBInstancePath* path = PathTo(_A);
  drag->SetInstancePath(path);
  path->Release();  // the operator holds its own reference
  KELMathTransformation turn = QuarterTurn();
  drag->SetTransformation(turn, 0.0);
  EXPECT_EQ(drag->Run(), 0);
  EXPECT_TRUE(drag->AreAllChecksOK());
  const double m[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  const double v[3] = {0, 3, 0};
  ExpectPlacement(_A->GetTransformation(), m, v);
  // The manipulator point follows the rigid move.
  EXPECT_NEAR(drag->GetManipulatorPoint().GetX(), 0.0, 1e-12);
}

// Two paths, the second without instance: refused, and the first is not
// moved either.
TEST_F(DragInstanceTest, APathWithoutInstanceRefusesBeforeAnyMoves) {
  std::unique_ptr<KELZEBGeoDrag> drag(KELZEBGeoDrag::Create(_Container, &_TopData));
  KELListPtrKELZEBInstancePath paths;
  paths.Append(PathTo(_B));
  paths.Append(PathTo(nullptr));
  drag->SetInstancePaths(paths);
  for (int i = 1; i <= paths.Size(); ++i) paths[i]->Release();
  KELMathTransformation turn = QuarterTurn();
  drag->SetTransformation(turn, 0.0);
  KELPYLnullCounter soft;
  EXPECT_EQ(drag->Run(), 1);
  EXPECT_GE(soft.Count(), 1);
  const double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double v[3] = {0, 5, 0};
  ExpectPlacement(_B->GetTransformation(), m, v);
}

}  // namespace
