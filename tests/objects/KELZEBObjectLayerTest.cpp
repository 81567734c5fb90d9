/*
 * Exercises the base of the object layer: how containers list, own and rank systems, when their
 * sessions are open, how switches are restored, and how names, attributes and counted holds come
 * and go. Objects start with one reference, which a test gives up once a list or owner holds them.
 * Tests on the fixture share a container made in SetUp and released in TearDown. The switch and
 * session tests do without it: one only changes global settings, the other builds a session and
 * lets that own the container.
 */
#include <gtest/gtest.h>

#include <vector>

#include "KELPYLHashTable.h"
#include "KELPYLnull.h"
#include "KELZEBAtom.h"
#include "KELZEBColor.h"
#include "KELZEBComponent.h"
#include "KELZEBDouble.h"
#include "KELZEBGeometry.h"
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
  // Constructed before SetUp and destroyed after TearDown, so it is in place for as long as the
  // container lives.
  KELZEBGeoSessionScaleGuard _Scale;
  KELZEBGeoContainer* _Container = nullptr;
};

TEST_F(ObjectLayerTest, SystemsComponentsAndTags) {
  KELZEBComponent* outer = KELZEBComponent::Create(_Container);
  KELZEBComponent* inner = KELZEBComponent::Create(_Container);
  ASSERT_TRUE(outer && inner);
  EXPECT_LT(outer->GetTag(), inner->GetTag()) << "tags from the container's counter";
  EXPECT_EQ(outer->GetContainer(), _Container);

  // AddSystem answers 0 when it lists the system and -1 for one already listed or null.
  EXPECT_EQ(_Container->AddSystem(outer, 0), 0);
  EXPECT_EQ(_Container->AddSystem(outer, 0), -1) << "listed once";
  EXPECT_EQ(_Container->AddSystem(nullptr, 0), -1);
  EXPECT_EQ(outer->AddSystem(inner, 0), 0);
  // Being added to a component is what sets the owner; outer was added to the container itself and
  // has none.
  EXPECT_EQ(inner->GetOwnerComponent(), outer);
  EXPECT_EQ(outer->GetOwnerComponent(), nullptr);

  // The lists hold the references now.
  outer->Release();
  inner->Release();
  KELListPtrKELZEBSystem components;
  // The walk takes the starting component too and then goes down into what it lists, so outer
  // comes first and inner second.
  KELZEBSysUtilities::GetAllZEBSystems(outer, components, ZEBComponentType, nullptr);
  ASSERT_EQ(components.Size(), 2);
  EXPECT_EQ(components[1], outer);
  EXPECT_EQ(components[2], inner);
  // No table is passed here, so what prevents duplicates is the list itself, still filled from the
  // first call.
  KELZEBSysUtilities::GetAllZEBSystems(outer, components, ZEBComponentType, nullptr);
  EXPECT_EQ(components.Size(), 2) << "each system once";
  KELPYLHashTable seen(8);
  KELListPtrKELZEBSystem again;
  KELZEBSysUtilities::GetAllZEBSystems(outer, again, ZEBComponentType, &seen);
  // With the caller's table, the systems met in the first call are recognised in the second, and
  // nothing is added.
  KELZEBSysUtilities::GetAllZEBSystems(outer, again, ZEBComponentType, &seen);
  EXPECT_EQ(again.Size(), 2) << "the caller's table remembers";
  EXPECT_EQ(outer->RemoveSystem(inner), 0);
  EXPECT_EQ(outer->RemoveSystem(inner), -1);
}

// A session belongs to one container: releasing the second container closes its own session and
// leaves the fixture's open.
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
  // Walks the switches by number, which relies on the enumerators running from 0 up to Count
  // without gaps.
  for (int s = 0; s < static_cast<int>(KELZEBSwitch::Count); ++s) {
    const KELZEBSwitch sw = static_cast<KELZEBSwitch>(s);
    const int before = KELZEBSysUtilities::GetSwitch(sw);
    {
      // Adding 2 gives a value different from the current one, whatever that is. The inner block
      // ends the guard's life before the restored value is read.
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
  // The guard puts back the earlier value and not zero, so this check also relies on the switch
  // being off when the test starts.
  EXPECT_FALSE(KELZEBSysUtilities::Is_ZEB_PYLBodyKeeper_Activated());
}

TEST(ObjectLayerSession, RootReferenceOwnsTheDataContainer) {
  // There is no fixture here to provide the guard. Declared first, it is destroyed last, after the
  // session has been released.
  KELZEBGeoSessionScaleGuard scale;
  KELZEBSession* session = KELZEBSession::Create();
  ASSERT_NE(session, nullptr);
  // Asking for a session while one is alive gives that one back and does not make another.
  EXPECT_EQ(KELZEBSession::InitZEBSession(), session) << "the last live session is current";
  KELZEBReference* root = session->GetRootReference();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetDataContainer(), nullptr);
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(root);
  root->SetDataContainer(container);
  container->Release();
  EXPECT_EQ(container->GetReference(), root);
  // The root reference took its own hold in SetDataContainer, so after the creation reference is
  // released one is left, and it goes with the session.
  EXPECT_EQ(container->GetRefCount(), 1u);
  session->Release();  // frees the product structure and the container
}
}  // namespace

// Systems put at a place land there, a plain vector being the model; the
// ranks follow the listing through many insertions in one place (which
// leave no room between two ranks and hand them all out anew).
TEST_F(ObjectLayerTest, InsertedSystemsTakeTheirPlaceAndRanksFollowTheListing) {
  std::vector<KELZEBSystem*> expected;
  // Positions count from 1 and out-of-range ones are clamped: 0 and -5 go to the front, and 99
  // goes to the end, which is index 3 because three systems are listed by then. Position 3 is
  // index 2.
  const struct {
    int pos;
    size_t at;  // 0-based place in the vector
  } places[] = {{1, 0}, {1, 0}, {2, 1}, {99, 3}, {0, 0}, {3, 2}, {-5, 0}};
  for (const auto& place : places) {
    KELZEBComponent* system = KELZEBComponent::Create(_Container);
    ASSERT_EQ(_Container->InsertSystem(system, place.pos), 0) << place.pos;
    EXPECT_EQ(_Container->InsertSystem(system, 1), -1) << "listed once";
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(place.at), system);
    system->Release();
  }
  EXPECT_EQ(_Container->InsertSystem(nullptr, 1), -1);
  const uint64_t epoch = _Container->GetSystemRankEpoch();
  for (int k = 0; k < 30; ++k) {
    KELZEBSystem* moved = expected[3];
    // The listing holds the sole reference, so without this one the removal would free the system
    // before it could be put back.
    moved->AddRef();
    ASSERT_EQ(_Container->RemoveSystem(moved), 0);
    // A system that is in no list has rank 0.
    EXPECT_EQ(_Container->GetSystemRank(moved), 0u);
    ASSERT_EQ(_Container->InsertSystem(moved, 3), 0);
    moved->Release();
    // The model repeats the move: the fourth system, index 3, goes to position 3, index 2. Each
    // round thus swaps the same two neighbours and squeezes a new rank into the same spot.
    expected.erase(expected.begin() + 3);
    expected.insert(expected.begin() + 2, moved);
  }
  // The epoch rises when ranks are handed out anew, so a rank remembered from before may no longer
  // be valid.
  EXPECT_GT(_Container->GetSystemRankEpoch(), epoch) << "no room was left between two ranks";
  ASSERT_EQ(_Container->GetNbSystems(), static_cast<int>(expected.size()));
  for (int i = 1; i <= _Container->GetNbSystems(); ++i) {
    EXPECT_EQ(_Container->GetSystem(i), expected[i - 1]) << i;
    // As ranks rise strictly along the listing, the system at place i has exactly i - 1 ranked
    // below it.
    EXPECT_EQ(_Container->CountSystemsRankedBelow(_Container->GetSystemRank(expected[i - 1])), i - 1) << i;
    if (i > 1) {
      EXPECT_LT(_Container->GetSystemRank(expected[i - 2]), _Container->GetSystemRank(expected[i - 1]));
    }
  }
  // One added later ranks above every rank handed out.
  KELZEBComponent* last = KELZEBComponent::Create(_Container);
  ASSERT_EQ(_Container->AddSystem(last, 0), 0);
  // Greater than the top minus one means at least the top, so the new system may hold the top rank
  // itself.
  EXPECT_GT(_Container->GetSystemRank(last), _Container->GetTopSystemRank() - 1);
  last->Release();
}

// Names, attributes and holders' counts are made on first use: an object
// that never had one answers as empty, and one that had one can lose it.
TEST_F(ObjectLayerTest, NamesAttributesAndHoldsComeAndGoOnDemand) {
  KELZEBDouble* plain = KELZEBDouble::Create(_Container);
  KELZEBDouble* named = KELZEBDouble::Create(_Container);
  ASSERT_TRUE(plain && named);
  EXPECT_STREQ(plain->GetName(), "");
  // A null name is accepted and reads back as an empty string, not as null.
  plain->SetName(nullptr);
  EXPECT_STREQ(plain->GetName(), "");
  named->SetName("Width");
  // The number is joined to the name with a dot: "Width" and 2 give "Width.2".
  EXPECT_STREQ(named->CreateNameForCopy(2).c_str(), "Width.2");

  // Undo swaps run both ways, whichever side holds the name.
  plain->SwapUndoData(named);
  EXPECT_STREQ(plain->GetName(), "Width");
  EXPECT_STREQ(named->GetName(), "");
  // Called from the other side this time, so the name moves from the argument to the receiver in
  // both swaps, once into an unnamed object and once back.
  named->SwapUndoData(plain);
  EXPECT_STREQ(named->GetName(), "Width");
  EXPECT_STREQ(plain->GetName(), "");
  // A copy of an unnamed object takes its empty name.
  named->IdenticalDataCopy(plain);
  EXPECT_STREQ(named->GetName(), "");
  named->SetName("Depth");
  named->SetName("");
  EXPECT_STREQ(named->GetName(), "");

  // Holders' counts: giving back what was never taken is reported and
  // frees nothing.
  {
    KELPYLnullCounter soft;
    plain->AddRef();
    plain->Release("Stranger");
    EXPECT_EQ(soft.Count(), 1);
    KELZEBObject::ReleaseZEBRef(plain, named, "Use", true);
    EXPECT_EQ(soft.Count(), 2);
  }
  EXPECT_EQ(plain->GetNbTaggedRefs("Stranger"), 0);
  EXPECT_EQ(plain->GetNbZEBRefs(named, "Use"), 0);
  // The two kinds of hold are counted apart: one by holder and use, the other by tag alone.
  plain->AddZEBRef(named, "Use");
  plain->AddRef("Holder");
  EXPECT_EQ(plain->GetNbZEBRefs(named, "Use"), 1);
  EXPECT_EQ(plain->GetNbTaggedRefs("Holder"), 1);
  // The count moves from the first argument to the second under the same use, so named drops to 0
  // and plain, now a holder of itself, has 1.
  plain->TransferZEBRefs(named, plain);
  EXPECT_EQ(plain->GetNbZEBRefs(named, "Use"), 0);
  EXPECT_EQ(plain->GetNbZEBRefs(plain, "Use"), 1);
  // A hold has to be given back under the name it was taken with, and the use under its new
  // holder, plain.
  plain->Release("Holder");
  KELZEBObject::ReleaseZEBRef(plain, plain, "Use", true);
  EXPECT_EQ(plain->GetNbTaggedRefs("Holder"), 0);
  EXPECT_EQ(plain->GetNbPorts(), 0);
  EXPECT_EQ(plain->GetPort(1), nullptr);
  EXPECT_EQ(plain->GetNbRelations(), 0);
  EXPECT_EQ(plain->GetRelation(1), nullptr);

  // Attributes swap with their owners, whichever side carries them (the
  // bare side fresh: it has carried nothing yet).
  KELZEBGeometry* coloured = KELZEBGeometry::Create(_Container);
  KELZEBGeometry* bare = KELZEBGeometry::Create(_Container);
  ASSERT_TRUE(coloured && bare);
  KELZEBAttribute* colour = coloured->GetOrCreateAttribute(ZEBColorAttributeType);
  ASSERT_NE(colour, nullptr);
  // The attribute object itself changes sides and is not copied: the pointer stays the same and
  // its owner is updated. SwapUndoData, called from the other side, brings it back in the same
  // way.
  bare->UndoRedoDataSwapping(coloured, 0);
  EXPECT_EQ(bare->GetAttribute(ZEBColorAttributeType), colour);
  EXPECT_EQ(colour->GetOwner(), bare);
  EXPECT_EQ(coloured->GetNbAttributes(), 0);
  coloured->SwapUndoData(bare);
  EXPECT_EQ(coloured->GetAttribute(ZEBColorAttributeType), colour);
  EXPECT_EQ(colour->GetOwner(), coloured);
  EXPECT_TRUE(coloured->RemoveAttribute(ZEBColorAttributeType));
  EXPECT_FALSE(coloured->RemoveAttribute(ZEBColorAttributeType));
  EXPECT_EQ(coloured->GetNbAttributes(), 0);
  // These four objects were not put in any list, so the test gives up their creation references
  // itself while the container is still alive.
  coloured->Release();
  bare->Release();
  plain->Release();
  named->Release();
}
