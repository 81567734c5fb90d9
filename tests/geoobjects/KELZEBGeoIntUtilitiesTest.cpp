/*
 * Checks the helpers that count uses of modeller geometry, remove it on release and hand out
 * update keys. The fixture works on a root factory of its own, without container or session, so
 * the effect of each call shows directly in the use count and in whether the factory still
 * contains the body.
 */
#include <gtest/gtest.h>

#include <set>

#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELPYLOutput.h"
#include "KELTolerance.h"
#include "KELVertex.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBSysUtilities.h"

namespace {
class GeoIntUtilitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Factory = PYLCreateRootContainer(nullptr, KELGeoFactory::ClassName(), KELToleranceDefaultCategory);
  }
  void TearDown() override { _Factory->Release(); }
  KELGeoFactory* _Factory = nullptr;
};

TEST_F(GeoIntUtilitiesTest, UseCountsOnBodies) {
  KELBody* body = _Factory->CreateBody();
  KELZEBGeoIntUtilities::AddRefPYLGeometry(body);
  EXPECT_EQ(body->GetUseCount(), 1);
  EXPECT_TRUE(body->IsInModel()) << "first use of a body";
  KELZEBGeoIntUtilities::AddRefPYLGeometry(body);
  KELZEBGeoIntUtilities::ReleasePYLGeometry(body, 1);
  EXPECT_TRUE(_Factory->Contains(body)) << "still used once";
  // The count runs 1, 2, 1, 0 up to here. Reaching 0 without force keeps the body, so it can be
  // used again and then removed by a forced release.
  KELZEBGeoIntUtilities::ReleasePYLGeometry(body, 0);
  EXPECT_TRUE(_Factory->Contains(body)) << "a body is not removed without force";
  KELZEBGeoIntUtilities::AddRefPYLGeometry(body);
  KELZEBGeoIntUtilities::ReleasePYLGeometry(body, 1);
  EXPECT_FALSE(_Factory->Contains(body));
  // Null must be accepted by both calls.
  KELZEBGeoIntUtilities::AddRefPYLGeometry(nullptr);
  KELZEBGeoIntUtilities::ReleasePYLGeometry(nullptr, 1);
}

TEST_F(GeoIntUtilitiesTest, UsedObjectsInAStateTakeState7) {
  KELBody* holder = _Factory->CreateBody();
  KELIPYLObject* cell = holder->CreateVertex();
  // The state has to be set before the first use, since taking that use is what turns 3 into 7.
  cell->SetState(3);
  KELZEBGeoIntUtilities::AddRefPYLGeometry(cell);
  EXPECT_EQ(cell->GetState(), 7);
  KELZEBGeoIntUtilities::ReleasePYLGeometry(cell, 0);
}

TEST_F(GeoIntUtilitiesTest, DebugTraces) {
  KELZEBSysSwitchGuard debug(KELZEBSwitch::Debug, 1);
  KELBody* body = _Factory->CreateBody();
  KELPYLOutputCapture trace;
  KELZEBGeoIntUtilities::AddRefPYLGeometry(body);
  KELZEBGeoIntUtilities::ReleasePYLGeometry(body, 1);
  EXPECT_EQ(trace.Text(),
            " KELZEBGeoIntUtilities::AddRefPYLGeometry for KELBody Tag= 1 UseCount= 1\n"
            " KELZEBGeoIntUtilities::ReleasePYLGeometry for KELBody Tag= 1 UseCount= 0 Removed\n");
}

TEST(GeoIntUtilitiesKeys, UpdateKeysAreDistinctAndStable) {
  int k[4], s[4];
  KELZEBGeoIntUtilities::GetUpdateKeys(k[0], s[0], k[1], s[1], k[2], s[2], k[3], s[3]);
  int again[4], sizes[4];
  KELZEBGeoIntUtilities::GetUpdateKeys(again[0], sizes[0], again[1], sizes[1], again[2], sizes[2], again[3], sizes[3]);
  // A set drops duplicates, so a size of 5 proves that the four update keys and the link key all
  // differ.
  const std::set<int> keys{k[0], k[1], k[2], k[3], KELZEBGeoIntUtilities::ReadPYLToZEBLinkKey()};
  EXPECT_EQ(keys.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(k[i], again[i]);
  EXPECT_EQ(s[0], 4);
  EXPECT_EQ(s[1], 8);
  EXPECT_EQ(s[2], 8);
  EXPECT_EQ(s[3], 8);
}
}  // namespace
