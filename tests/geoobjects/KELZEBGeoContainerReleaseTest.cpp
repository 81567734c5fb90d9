// Releasing a model: a container that alone holds its factory lets the
// factory free every modeller object at once; one whose factory is held
// elsewhere gives its bodies back one by one and leaves nothing of them.
#include <gtest/gtest.h>

#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELModellerFixtures.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"

namespace {
// A container of three box bodies; its factory's object count before.
KELZEBGeoContainer* BoxModel(int& oObjectsBefore) {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  KELGeoFactory* factory = container->GetGeoFactory();
  oObjectsBefore = factory->GetNbObjects();
  for (int i = 0; i < 3; ++i) {
    KELBody* box = factory->CreateBody();
    KELFixtures::AddBox(box, 2.0 * i, 0.0, 0.0, 1.0);
    box->Completed();
    KELZEBGeoUtilities::CreateZEBBody(container, box, nullptr, nullptr, nullptr);
  }
  return container;
}
}  // namespace

TEST(GeoContainerRelease, AFactoryHeldElsewhereKeepsNothingOfTheBodies) {
  int before = 0;
  KELZEBGeoContainer* container = BoxModel(before);
  KELGeoFactory* factory = container->GetGeoFactory();
  factory->AddRef();
  ASSERT_GT(factory->GetNbObjects(), before + 3);
  container->Release();
  // Given back body by body, and cleaned: only what was there before.
  EXPECT_FALSE(factory->IsClosing());
  std::vector<KELBody*> bodies;
  factory->GetBodies(bodies);
  EXPECT_TRUE(bodies.empty());
  EXPECT_EQ(factory->GetNbObjects(), before);
  factory->Release();
}

TEST(GeoContainerRelease, AClosingFactoryFreesEverythingInItsDestructor) {
  int before = 0;
  KELZEBGeoContainer* container = BoxModel(before);
  KELGeoFactory* factory = container->GetGeoFactory();
  std::vector<KELBody*> bodies;
  factory->GetBodies(bodies);
  ASSERT_EQ(bodies.size(), 3u);
  factory->AddRef();
  factory->BeginClosing();
  const int objects = factory->GetNbObjects();
  // Removals and clean-ups leave the objects to the destructor.
  container->Release();
  EXPECT_EQ(factory->GetNbObjects(), objects);
  EXPECT_EQ(factory->RemoveUnusedNewerThan(0, true), 0);
  // The address sanitizer's leak check sees whether the destructor freed
  // them all.
  factory->Release();
}

TEST(GeoContainerRelease, ModelsReleasedAfterAClosingOneStillGiveTheirBodiesBack) {
  // A closing release first, then models on factories held elsewhere, made
  // where the closed one was: their atoms still give back their uses.
  int before = 0;
  BoxModel(before)->Release();
  for (int round = 0; round < 3; ++round) {
    KELZEBGeoContainer* container = BoxModel(before);
    KELGeoFactory* factory = container->GetGeoFactory();
    factory->AddRef();
    container->Release();
    EXPECT_EQ(factory->GetNbObjects(), before) << "round " << round;
    factory->Release();
  }
}
