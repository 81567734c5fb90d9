#include <gtest/gtest.h>

#include <vector>

#include "KELPYLHashTable.h"
#include "KELPYLnull.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBSysUtilities.h"

namespace {
class ObjectLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr, nullptr);
    ASSERT_NE(_Container, nullptr);
  }
  void TearDown() override { _Container->Release(); }
  KELZEBGeoSessionScaleGuard _Scale;
  KELZEBGeoContainer* _Container = nullptr;
};

TEST_F(ObjectLayerTest, SystemsComponentsAndTags) {
  KELZEBComponent* outer = KELZEBComponent::Create(_Container);
  KELZEBComponent* inner = KELZEBComponent::Create(_Container);
  ASSERT_TRUE(outer && inner);
  EXPECT_LT(outer->GetTag(), inner->GetTag()) << "tags from the container's counter";
  EXPECT_EQ(outer->GetContainer(), _Container);

  EXPECT_EQ(_Container->AddSystem(outer, 0), 0);
  EXPECT_EQ(_Container->AddSystem(outer, 0), -1) << "listed once";
  EXPECT_EQ(_Container->AddSystem(nullptr, 0), -1);
  EXPECT_EQ(outer->AddSystem(inner, 0), 0);
  EXPECT_EQ(inner->GetOwnerComponent(), outer);
  EXPECT_EQ(outer->GetOwnerComponent(), nullptr);

  // The lists hold the references now.
  outer->Release();
  inner->Release();
  KELListPtrKELZEBSystem components;
  KELZEBSysUtilities::GetAllZEBSystems(outer, components, ZEBComponentType, nullptr);
  ASSERT_EQ(components.Size(), 2);
  EXPECT_EQ(components[1], outer);
  EXPECT_EQ(components[2], inner);
  KELZEBSysUtilities::GetAllZEBSystems(outer, components, ZEBComponentType, nullptr);
  EXPECT_EQ(components.Size(), 2) << "each system once";
  KELPYLHashTable seen(8);
  KELListPtrKELZEBSystem again;
  KELZEBSysUtilities::GetAllZEBSystems(outer, again, ZEBComponentType, &seen);
  KELZEBSysUtilities::GetAllZEBSystems(outer, again, ZEBComponentType, &seen);
  EXPECT_EQ(again.Size(), 2) << "the caller's table remembers";
  EXPECT_EQ(outer->RemoveSystem(inner), 0);
  EXPECT_EQ(outer->RemoveSystem(inner), -1);
}

TEST_F(ObjectLayerTest, ContainersOpenTheirSessionForTheirLifetime) {
  EXPECT_TRUE(KELZEBSession::IsZEBSessionOpen(_Container));
  KELZEBGeoContainer* other = KELZEBGeoContainer::CreateContainer(nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(KELZEBSession::IsZEBSessionOpen(other));
  other->Release();
  EXPECT_FALSE(KELZEBSession::IsZEBSessionOpen(other));
  EXPECT_TRUE(KELZEBSession::IsZEBSessionOpen(_Container));
  KELPYLnullCounter soft;
  KELZEBSession::ResetZEBSession(nullptr);
  EXPECT_EQ(soft.Count(), 1);
}

TEST(ObjectLayerSwitches, GuardsRestoreEverySwitch) {
  for (int s = 0; s < static_cast<int>(KELZEBSwitch::Count); ++s) {
    const KELZEBSwitch sw = static_cast<KELZEBSwitch>(s);
    const int before = KELZEBSysUtilities::GetSwitch(sw);
    {
      KELZEBSysSwitchGuard guard(sw, before + 2);
      EXPECT_EQ(KELZEBSysUtilities::GetSwitch(sw), before + 2);
    }
    EXPECT_EQ(KELZEBSysUtilities::GetSwitch(sw), before);
  }
  {
    KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 3);
    EXPECT_EQ(KELZEBSysUtilities::Get_ZEB_CheckUp_Level(), 3);
    KELZEBSysSwitchGuard keeper(KELZEBSwitch::PYLBodyKeeper, 1);
    EXPECT_TRUE(KELZEBSysUtilities::Is_ZEB_PYLBodyKeeper_Activated());
  }
  EXPECT_FALSE(KELZEBSysUtilities::Is_ZEB_PYLBodyKeeper_Activated());
}

TEST(ObjectLayerSession, RootReferenceOwnsTheDataContainer) {
  KELZEBGeoSessionScaleGuard scale;
  KELZEBSession* session = KELZEBSession::Create();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(KELZEBSession::InitZEBSession(), session) << "the last live session is current";
  KELZEBReference* root = session->GetRootReference();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetDataContainer(), nullptr);
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(root);
  root->SetDataContainer(container);
  container->Release();
  EXPECT_EQ(container->GetReference(), root);
  EXPECT_EQ(container->GetRefCount(), 1u);
  session->Release();  // frees the product structure and the container
}
}  // namespace
