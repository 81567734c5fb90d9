/*
 * Checks the life of a geometric container: the session scale it is created under, the factory it
 * holds, the tolerances it reports, its application data, its comparison and its place in a
 * session. The scale is process-wide state, taken from two environment variables or from the
 * request, and it decides which factories a container accepts. Tests therefore set the environment
 * first, then the scale, and create containers last. Reference counts are checked along the way to
 * show who owns the factory, the application data and the container.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KELBody.h"
#include "KELEnvGuard.h"
#include "KELGeoFactory.h"
#include "KELIZEBApplicationData.h"
#include "KELMetaClass.h"
#include "KELObject.h"
#include "KELPYLnull.h"
#include "KELTolerance.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"

namespace {
// Every test starts from a process that never set a scale nor read the
// environment, with neither scale variable set.
class GeoContainerTest : public ::testing::Test {
 protected:
  // Members are built in declaration order and destroyed in reverse, so both variables are already
  // unset when the session guard starts and stay so until it has ended.
  KELEnvGuard _Scale{"ZEB_PYLFactory_Scale", nullptr};
  KELEnvGuard _Standard{"ZEB_StandardScaleForYKT", nullptr};
  KELZEBGeoSessionScaleGuard _Session;
};

// One row of the scale table: the environment, the requested scale, and the result and session
// scale expected from them.
struct ScaleCase {
  const char* Name;
  const char* ScaleVariable;     // ZEB_PYLFactory_Scale, null for unset
  const char* StandardVariable;  // ZEB_StandardScaleForYKT, null for unset
  double Requested;
  HRESULT Result;
  // The scale read back after the request; -1 means that it is still unset.
  double SessionScale;
};

// The standard variable counts as soon as it exists, even when empty, and gives 1 whatever else is
// set. Next comes a positive number in the other variable, then the request. With "10" and a
// request of 1000 the scale is 10; with "-5" the request of 1000 stands; a request of 120 without
// variables becomes 100.
const ScaleCase kScaleCases[] = {
    {"plain request", nullptr, nullptr, 1000.0, S_OK, 1000.0},
    {"environment scale wins", "10", nullptr, 1000.0, S_OK, 10.0},
    {"standard scale wins over both", "1000", "", 10.0, S_OK, 1.0},
    {"standard scale set to anything", nullptr, "no", 1000.0, S_OK, 1.0},
    {"negative environment scale is unset", "-5", nullptr, 1000.0, S_OK, 1000.0},
    {"non-numeric environment scale is unset", "abc", nullptr, 100.0, S_OK, 100.0},
    {"request adjusted to its category", nullptr, nullptr, 120.0, S_OK, 100.0},
    {"refused category keeps the scale unset", nullptr, nullptr, 1.0e9, E_FAIL, -1.0},
    {"refused environment scale", "100000", nullptr, 100.0, E_FAIL, -1.0},
};

TEST_F(GeoContainerTest, SessionScaleFollowsTheEnvironment) {
  for (const ScaleCase& c : kScaleCases) {
    SCOPED_TRACE(c.Name);
    KELEnvGuard scale("ZEB_PYLFactory_Scale", c.ScaleVariable);
    KELEnvGuard standard("ZEB_StandardScaleForYKT", c.StandardVariable);
    // Each row needs a fresh session state after its variables are set, because the environment is
    // read once and the scale of the row before would otherwise remain.
    KELZEBGeoSessionScaleGuard fresh;
    EXPECT_EQ(KELZEBGeoContainer::SetSessionScale(c.Requested), c.Result);
    EXPECT_DOUBLE_EQ(KELZEBGeoContainer::GetSessionScale(), c.SessionScale);
  }
}

TEST_F(GeoContainerTest, EnvironmentIsReadOnce) {
  {
    KELEnvGuard scale("ZEB_PYLFactory_Scale", "10");
    ASSERT_EQ(KELZEBGeoContainer::SetSessionScale(1000.0), S_OK);
  }
  // The variable is gone, the value read stays.
  EXPECT_EQ(KELZEBGeoContainer::SetSessionScale(1000.0), S_OK);
  // The second request for 1000 still ends at 10, since the value kept from the first read
  // overrides it.
  EXPECT_DOUBLE_EQ(KELZEBGeoContainer::GetSessionScale(), 10.0);
}

TEST_F(GeoContainerTest, CurrentScaleIsAcceptedEvenWhenNotAllowed) {
  // Unset (-1) is the current value: asking for it again is no change.
  EXPECT_EQ(KELZEBGeoContainer::SetSessionScale(-1.0), S_OK);
  EXPECT_DOUBLE_EQ(KELZEBGeoContainer::GetSessionScale(), -1.0);
}

TEST_F(GeoContainerTest, FirstContainerWorksAtScale100) {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  ASSERT_NE(container, nullptr);
  EXPECT_DOUBLE_EQ(KELZEBGeoContainer::GetSessionScale(), 100.0);
  ASSERT_NE(container->GetGeoFactory(), nullptr);
  EXPECT_EQ(container->GetGeoFactory()->GetScaleCategory(), KELToleranceDefaultCategory);
  EXPECT_EQ(container->GetGeoFactory()->GetRefCount(), 1u);  // the container's own
  EXPECT_TRUE(container->IsUnStreamed());
  EXPECT_TRUE(container->IsEmpty());
  EXPECT_EQ(container->GetTopoRule(), KELZEBGeoTopoRuleDefault);
  EXPECT_EQ(container->GetType(), ZEBGeoContainerType);
  EXPECT_TRUE(container->IsA(ZEBGeoContainerType));
  container->Release();
}

// A refused explicit scale must not leave the process without one.
TEST_F(GeoContainerTest, FailedExplicitScaleStillGivesTheDefault) {
  // The failed request leaves the scale at -1, so creating the container falls back to 100 as if
  // nothing had been asked.
  ASSERT_EQ(KELZEBGeoContainer::SetSessionScale(1.0e9), E_FAIL);
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  ASSERT_NE(container, nullptr);
  EXPECT_DOUBLE_EQ(KELZEBGeoContainer::GetSessionScale(), 100.0);
  container->Release();
}

TEST_F(GeoContainerTest, FactoriesOfAnotherScaleAreRefused) {
  ASSERT_EQ(KELZEBGeoContainer::SetSessionScale(100.0), S_OK);
  // Category 7 is the one a session scale of 1000 gives, so this factory does not fit the scale of
  // 100 set above.
  KELGeoFactory* other = PYLCreateRootContainer(nullptr, KELGeoFactory::ClassName(), 7);
  ASSERT_NE(other, nullptr);
  {
    // Each block has its own counter, so the single report expected belongs to the call inside it.
    KELPYLnullCounter soft;
    EXPECT_EQ(KELZEBGeoContainer::CreateContainer(other, nullptr), nullptr);
    EXPECT_EQ(soft.Count(), 1);
  }
  EXPECT_EQ(other->GetRefCount(), 1u);  // nothing kept on it

  // The constructor's path (SetGeoFactory) reports and keeps it.
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr, nullptr);
  ASSERT_NE(container, nullptr);
  {
    KELPYLnullCounter soft;
    container->SetGeoFactory(other);
    EXPECT_EQ(soft.Count(), 1);
  }
  EXPECT_EQ(container->GetGeoFactory(), other);
  EXPECT_FALSE(container->IsUnStreamed()) << "only construction on a factory or a read fills";
  container->SetGeoFactory(nullptr);
  EXPECT_FALSE(container->IsUnStreamed());
  // The container took a reference when the factory was set and gave it back when it was replaced
  // by null; the one left is the test's own.
  EXPECT_EQ(other->GetRefCount(), 1u);
  container->Release();
  other->Release();
}

// The factory under live model bodies is never swapped; an empty model may
// move to its own factory's implicit factory, which outlives the swap.
TEST_F(GeoContainerTest, TheFactoryChangesOnlyUnderAnEmptyModel) {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  ASSERT_NE(container, nullptr);
  KELGeoFactory* root = container->GetGeoFactory();
  KELBody* box = root->CreateBody();
  box->Completed();
  KELZEBGeoUtilities::CreateZEBBody(container, box, nullptr, nullptr, nullptr);
  {
    KELPYLnullCounter soft;
    // The refusal depends on the body made above, not on the factory offered: the same move is
    // accepted below once the model is empty.
    container->SetGeoFactory(container->GetImplicitGeoFactory());
    EXPECT_EQ(soft.Count(), 1) << "refused while the model has bodies";
  }
  EXPECT_EQ(container->GetGeoFactory(), root);
  // Systems are numbered from 1. Removing this one takes away the model's last body, which allows
  // the factory to change.
  container->RemoveSystem(container->GetSystem(1));
  KELGeoFactory* implicit = container->GetImplicitGeoFactory();
  container->SetGeoFactory(implicit);
  ASSERT_EQ(container->GetGeoFactory(), implicit);
  KELBody* body = implicit->CreateBody();
  EXPECT_TRUE(implicit->Contains(body)) << "the implicit factory lives on";
  container->Release();
}

TEST_F(GeoContainerTest, ScaleChangeRefusesOlderFactories) {
  KELZEBGeoContainer* first = KELZEBGeoContainer::CreateContainer(nullptr);
  ASSERT_NE(first, nullptr);
  // The scale may change while a container is alive; the first container keeps its factory of the
  // former scale.
  ASSERT_EQ(KELZEBGeoContainer::SetSessionScale(1000.0), S_OK);
  KELPYLnullCounter soft;
  // Even a factory that a live container is using is refused once the session scale differs from
  // its own.
  EXPECT_EQ(KELZEBGeoContainer::CreateContainer(first->GetGeoFactory(), nullptr), nullptr);
  KELZEBGeoContainer* second = KELZEBGeoContainer::CreateContainer(nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetGeoFactory()->GetScaleCategory(), 7);
  second->Release();
  first->Release();
}

TEST_F(GeoContainerTest, ContainerWithoutFactory) {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr, nullptr);
  ASSERT_NE(container, nullptr);
  EXPECT_FALSE(container->IsUnStreamed());
  EXPECT_TRUE(container->IsEmpty());
  EXPECT_EQ(container->GetImplicitGeoFactory(), nullptr);
  // Without a factory the distance tolerance is the one a factory at scale 100 would give.
  EXPECT_DOUBLE_EQ(container->GetDistanceTolerance(), 0.001);
  EXPECT_DOUBLE_EQ(container->GetAngleTolerance(), 1e-9);
  const KELTolerance& byDefault = KELGetDefaultTolerance();
  // Addresses are compared: the container returns the shared default object itself, not an equal
  // copy.
  EXPECT_EQ(&container->GetToleranceObject(), &byDefault);
  EXPECT_DOUBLE_EQ(container->GetEpsgForLengthTest(), byDefault.EpsgForLengthTest());
  EXPECT_DOUBLE_EQ(container->GetLargeEpsgForLengthTest(), byDefault.LargeEpsgForLengthTest());
  EXPECT_DOUBLE_EQ(container->GetModelSize(), byDefault.GetModelSize());
  container->Release();
}

// With a factory the tolerances scale with it; their ratio, the angle
// tolerance, does not.
TEST_F(GeoContainerTest, TolerancesFollowTheFactoryScale) {
  // The distance tolerance is the scale times 1e-5: 100 gives 1e-3 and 10000 gives 1e-1, while the
  // angle tolerance stays at 1e-9.
  const struct {
    double Scale;
    double Distance;
  } cases[] = {{1.0, 1e-5}, {100.0, 1e-3}, {1000.0, 1e-2}, {10000.0, 1e-1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Scale);
    KELZEBGeoSessionScaleGuard fresh;
    ASSERT_EQ(KELZEBGeoContainer::SetSessionScale(c.Scale), S_OK);
    KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
    ASSERT_NE(container, nullptr);
    // The margin is relative to the expected value, so the check is equally strict at each scale:
    // for 1e-2 it allows 1e-14.
    EXPECT_NEAR(container->GetDistanceTolerance(), c.Distance, c.Distance * 1e-12);
    EXPECT_NEAR(container->GetAngleTolerance(), 1e-9, 1e-21);
    EXPECT_EQ(&container->GetToleranceObject(), &container->GetGeoFactory()->GetTolerance());
    EXPECT_DOUBLE_EQ(container->GetEpsgForLengthTest(), container->GetToleranceObject().EpsgForLengthTest());
    EXPECT_GT(container->GetLargeEpsgForLengthTest(), container->GetEpsgForLengthTest());
    EXPECT_DOUBLE_EQ(container->GetModelSize(), container->GetToleranceObject().GetModelSize());
    ASSERT_NE(container->GetImplicitGeoFactory(), nullptr);
    EXPECT_EQ(container->GetImplicitGeoFactory()->GetScaleCategory(), container->GetGeoFactory()->GetScaleCategory());
    container->Release();
  }
}

TEST_F(GeoContainerTest, ApplicationDataCreatedReplacedReleased) {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  ASSERT_NE(container, nullptr);
  // The object is made on the first request and owned by the container. The count remains 1 after
  // two calls, so the pointer is borrowed and the caller must not release it.
  KELBaseUnknown* made = container->GetApplicationData();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(container->GetApplicationData(), made) << "made once";
  EXPECT_EQ(made->GetRefCount(), 1u);
  KELIZEBApplicationData* data = nullptr;
  ASSERT_EQ(made->QueryInterface(IID_KELIZEBApplicationData, reinterpret_cast<void**>(&data)), S_OK);
  EXPECT_EQ(data->GetType(), ZEBApplicationDataType);
  // QueryInterface added a reference, which has to be given back here.
  data->Release();

  KELObject* host = new KELObject("QawApplicationData");
  {
    KELPYLnullCounter soft;
    // Null is ignored without a report and does not clear the data already held.
    container->AddApplicationData(nullptr);
    EXPECT_EQ(soft.Count(), 0);
    EXPECT_EQ(container->GetApplicationData(), made);
  }
  // From here on the pointer to the first object must not be used, because the container held its
  // only reference.
  container->AddApplicationData(host);  // releases the one it made
  EXPECT_EQ(container->GetApplicationData(), host);
  // One reference is the test's and the other the container's, which goes when the container is
  // released.
  EXPECT_EQ(host->GetRefCount(), 2u);
  container->Release();
  EXPECT_EQ(host->GetRefCount(), 1u);
  host->Release();
}

// The name given to the object decides whether it offers the interface and which type it reports.
// A failed query hands out no reference, so only the success branch releases one.
TEST_F(GeoContainerTest, OnlyTheTwoNamedObjectsAreApplicationData) {
  for (const char* name : {"QawApplicationData", "DEBUGApplicationData", "Other"}) {
    SCOPED_TRACE(name);
    KELObject* object = new KELObject(name);
    KELIZEBApplicationData* data = nullptr;
    const HRESULT hr = object->QueryInterface(IID_KELIZEBApplicationData, reinterpret_cast<void**>(&data));
    if (std::string(name) == "Other") {
      EXPECT_TRUE(FAILED(hr));
    } else {
      ASSERT_EQ(hr, S_OK);
      EXPECT_EQ(data->GetType(), std::string(name) == "DEBUGApplicationData" ? ZEBDebugApplicationDataType
                                                                             : ZEBApplicationDataType);
      data->Release();
    }
    object->Release();
  }
}

TEST_F(GeoContainerTest, CompareNeedsFilledContainers) {
  KELZEBGeoContainer* filled = KELZEBGeoContainer::CreateContainer(nullptr);
  KELZEBGeoContainer* other = KELZEBGeoContainer::CreateContainer(nullptr);
  KELZEBGeoContainer* unfilled = KELZEBGeoContainer::CreateContainer(nullptr, nullptr);
  ASSERT_TRUE(filled && other && unfilled);
  // Two separate containers, both filled and both empty, compare as equal.
  EXPECT_TRUE(filled->Compare(other));
  {
    KELPYLnullCounter soft;
    EXPECT_FALSE(filled->Compare(unfilled));
    EXPECT_FALSE(unfilled->Compare(filled));
    EXPECT_FALSE(filled->Compare(static_cast<KELZEBGeoContainer*>(nullptr)));
    // Each refused comparison reports once, whether the unfilled or null container is on the left
    // or the right.
    EXPECT_EQ(soft.Count(), 3);
  }
  unfilled->Release();
  other->Release();
  filled->Release();
}

TEST_F(GeoContainerTest, SessionOwnsItsContainer) {
  KELZEBPSContainer* ps = nullptr;
  KELZEBReference* reference = nullptr;
  KELZEBGeoContainer* container = nullptr;
  KELZEBSession* session = KELZEBGeoUtilities::CreateSession(&ps, &reference, &container);
  ASSERT_NE(session, nullptr);
  ASSERT_TRUE(ps && reference && container);
  EXPECT_EQ(reference->GetDataContainer(), container);
  EXPECT_EQ(container->GetRefCount(), 1u) << "the reference holds the only reference";
  EXPECT_TRUE(KELZEBSession::IsZEBSessionOpen(container));

  KELZEBReference* found = nullptr;
  EXPECT_EQ(KELZEBGeoUtilities::GetGeoContainer(ps, &found), container);
  EXPECT_EQ(found, reference);
  EXPECT_EQ(KELZEBGeoUtilities::GetGeoContainer(nullptr, &found), nullptr);
  // Releasing the session is enough: the test owns neither the container nor the reference, so it
  // must not release them itself.
  session->Release();
}

TEST_F(GeoContainerTest, AFailedSessionHandsBackNoPointers) {
  // A refused scale leaves no factory for the session's container.
  KELEnvGuard scale("ZEB_PYLFactory_Scale", "100000");
  KELZEBGeoSessionScaleGuard fresh;
  // The request for 100 would be accepted alone, but the environment value replaces it and is
  // refused. Falling back to the default scale cannot help either while that value applies.
  ASSERT_EQ(KELZEBGeoContainer::SetSessionScale(100.0), E_FAIL);
  KELZEBPSContainer* ps = nullptr;
  KELZEBReference* reference = nullptr;
  KELZEBGeoContainer* container = nullptr;
  KELPYLnullCounter soft;
  EXPECT_EQ(KELZEBGeoUtilities::CreateSession(&ps, &reference, &container), nullptr);
  EXPECT_EQ(ps, nullptr);
  EXPECT_EQ(reference, nullptr);
  EXPECT_EQ(container, nullptr);
}
}  // namespace

namespace {
// Uses no fixture and creates no container, so the interface must already be registered when the
// test starts. Lookup by name and by identifier must give the same object.
TEST(GeometryLoad, ApplicationDataInterfaceIsRegisteredAtLoad) {
  const KELMetaClass* meta = KELMetaClass::Find("KELIZEBApplicationData");
  ASSERT_NE(meta, nullptr);
  EXPECT_STREQ(meta->GetComponentName(), "ZEBGeometry");
  EXPECT_EQ(KELMetaClass::FindInterface(IID_KELIZEBApplicationData), meta);
}
}  // namespace
