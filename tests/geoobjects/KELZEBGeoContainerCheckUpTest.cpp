/*
 * Checks how a geometric container inspects and cleans the bodies of its factory. One path lists
 * the bodies that have no link to a ZEB body, traces them and counts the faulty ones; the other
 * removes unused bodies, depending on a level switch and a purge argument. The fixture builds a
 * container for each test and borrows its factory, while the last test reaches the same clean-up
 * through a product structure container. Use counts are raised by hand to protect a body and are
 * lowered again before the container is released.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELPYLOutput.h"
#include "KELPYLSpecialAccess.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBSession.h"
#include "KELZEBSysUtilities.h"

namespace {
class GeoContainerCheckUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    ASSERT_NE(_Container, nullptr);
    _Factory = _Container->GetGeoFactory();
  }
  void TearDown() override {
    if (_Container) _Container->Release();
  }
  // As a member, this guard outlives TearDown, so the container is released while the guard is
  // still in place.
  KELZEBGeoSessionScaleGuard _Session;
  KELZEBGeoContainer* _Container = nullptr;
  KELGeoFactory* _Factory = nullptr;
};

TEST_F(GeoContainerCheckUpTest, UnlinkedBodiesAreTracedAndCounted) {
  KELBody* unused = _Factory->CreateBody(1);
  KELBody* used = _Factory->CreateBody(0);
  KELPYLSpecialAccess::IncUseCount(used);
  KELListPtrKELBody unlinked;
  unlinked.Append(used);  // emptied first
  KELPYLOutputCapture trace;
  EXPECT_EQ(_Container->CheckUpPYLBodyLinks(&unlinked), 1) << "only the unused one is faulty";
  // Had the earlier entry been kept, the size would be 3. The list is indexed from 1.
  ASSERT_EQ(unlinked.Size(), 2);
  EXPECT_EQ(unlinked[1], unused);
  EXPECT_EQ(unlinked[2], used);
  EXPECT_EQ(trace.Text(),
            " PYLBody[1] Tag= 1 Explicit mode= 1 UseCount= 0 no link to ZEB nb Cells= 0\n"
            " PYLBody[2] Tag= 2 Explicit mode= 0 UseCount= 1 no link to ZEB nb Cells= 0\n");
  KELPYLSpecialAccess::DecUseCount(used);
}

TEST_F(GeoContainerCheckUpTest, NoFactoryNothingToCheck) {
  KELZEBGeoContainer* bare = KELZEBGeoContainer::CreateContainer(nullptr, nullptr);
  ASSERT_NE(bare, nullptr);
  KELPYLOutputCapture trace;
  EXPECT_EQ(bare->CheckUpPYLBodyLinks(nullptr), 0);
  bare->CheckUp(1);
  EXPECT_EQ(trace.Text(), "");
  bare->Release();
}

TEST_F(GeoContainerCheckUpTest, CheckUpCleansByLevelAndPurge) {
  KELBody* kept = _Factory->CreateBody(1);
  _Factory->CreateBody(0);  // unused intermediate
  KELBody* held = _Factory->CreateBody(0);
  KELPYLSpecialAccess::IncUseCount(held);
  KELPYLOutputCapture trace;

  _Container->CheckUp(0);  // level 0 and no purge: nothing
  EXPECT_EQ(_Factory->GetNbObjects(), 3);
  {
    KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 1);
    _Container->CheckUp(0);
  }
  EXPECT_EQ(_Factory->GetNbObjects(), 2) << "the unused intermediate goes";
  EXPECT_TRUE(_Factory->Contains(kept));
  {
    // The inner scope ends this switch before the next purge; if it stayed on, the second
    // CheckUp(1) would again leave two bodies.
    KELZEBSysSwitchGuard keeper(KELZEBSwitch::PYLBodyKeeper, 1);
    _Container->CheckUp(1);  // only the link check
  }
  EXPECT_EQ(_Factory->GetNbObjects(), 2);
  _Container->CheckUp(1);
  // The count goes from 3 to 2 by level, then to 1 by purge: the kept body has no use, while the
  // held one has a use count of 1.
  EXPECT_EQ(_Factory->GetNbObjects(), 1) << "the purge takes explicit unused bodies too";
  EXPECT_TRUE(_Factory->Contains(held));
  KELPYLSpecialAccess::DecUseCount(held);
}

TEST(PSContainerCheckUp, EveryGeometricContainerOfTheProductStructureIsChecked) {
  KELZEBGeoSessionScaleGuard scale;
  KELZEBPSContainer* ps = nullptr;
  KELZEBReference* reference = nullptr;
  KELZEBGeoContainer* container = nullptr;
  KELZEBSession* session = KELZEBGeoUtilities::CreateSession(&ps, &reference, &container);
  ASSERT_NE(session, nullptr);
  ASSERT_NE(container, nullptr);
  KELGeoFactory* factory = container->GetGeoFactory();
  factory->CreateBody(0);  // unused intermediate
  // A null product structure must be accepted without effect.
  KELZEBGeoIntUtilities::CheckUp(static_cast<KELZEBPSContainer*>(nullptr));
  KELZEBGeoIntUtilities::CheckUp(ps);  // level 0: nothing
  EXPECT_EQ(factory->GetNbObjects(), 1);
  {
    KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 1);
    KELZEBGeoIntUtilities::CheckUp(ps);
  }
  EXPECT_EQ(factory->GetNbObjects(), 0) << "the container's check-up cleaned it";
  session->Release();
}
}  // namespace
