#include <gtest/gtest.h>

#include "KELBody.h"
#include "KELError.h"
#include "KELExtTopOperator.h"
#include "KELGeoFactory.h"
#include "KELModellerFixtures.h"
#include "KELTolerance.h"
#include "KELTopOperator.h"

namespace {
// Builds a box in the operator's factory, or fails when asked.
class BoxMaker : public KELExtTopOperator {
 public:
  explicit BoxMaker(int iResult) : _ResultCode(iResult) {}
  int RunOperator() override {
    if (_ResultCode == 0) SetResult(KELFixtures::MakeUnitBox(GetInputFactory(), false));
    return _ResultCode;
  }

 private:
  int _ResultCode;
};

class TopOperatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Factory = PYLCreateRootContainer(nullptr, KELGeoFactory::ClassName(), KELToleranceDefaultCategory);
  }
  void TearDown() override { _Factory->Release(); }
  KELGeoFactory* _Factory = nullptr;
};

TEST_F(TopOperatorTest, RunFreezesTheResultOnSuccessOnly) {
  for (int code : {0, 1}) {
    SCOPED_TRACE(code);
    BoxMaker* maker = new BoxMaker(code);
    KELTopData data;
    {
      // The inner scope ends the operator before the last checks. The count goes from 1 at
      // creation to 2 while the operator lives and back to 1, so the test's own reference keeps
      // maker readable until its Release.
      KELTopOperator op(_Factory, &data, 1, maker);
      EXPECT_EQ(maker->GetTopOperator(), &op);
      EXPECT_EQ(maker->GetInputFactory(), _Factory);
      EXPECT_EQ(maker->GetRefCount(), 2u);
      EXPECT_EQ(op.Run(), code);
      if (code == 0) {
        ASSERT_NE(op.GetResult(), nullptr);
        EXPECT_TRUE(op.GetResult()->IsCompleted());
      } else {
        EXPECT_EQ(op.GetResult(), nullptr);
      }
      EXPECT_EQ(op.GetTopExtensible(), maker);
    }
    EXPECT_EQ(maker->GetRefCount(), 1u) << "the operator dropped its reference";
    EXPECT_EQ(maker->GetTopOperator(), nullptr);
    maker->Release();
  }
}

TEST_F(TopOperatorTest, NoImplementationIsAnError) {
  KELTopOperator op(_Factory, nullptr);
  EXPECT_EQ(op.GetTopExtensible(), nullptr);
  EXPECT_THROW(op.GetTopExtensible(true), KELTopOpIntError);
  EXPECT_THROW(op.Run(), KELError);
  EXPECT_TRUE(op.GetMetaObject()->IsAKindOf("KELPYLOperator"));
}
}  // namespace
