#include <gtest/gtest.h>

#include "KELZEBAtom.h"
#include "KELZEBComponent.h"
#include "KELZEBDouble.h"
#include "KELZEBGeoContainer.h"
#include "StreamFixtures.h"

namespace {
// A model whose systems carry no modeller geometry still reads back: its one
// linked point only carries the factory.
TEST(ContainerWithoutGeometry, ComponentsOfDoublesReadBack) {
  KELZEBGeoSessionScaleGuard scale;
  KELZEBGeoContainer* model = KELZEBGeoContainer::CreateContainer(nullptr);
  ASSERT_NE(model, nullptr);
  KELZEBComponent* empty = KELZEBComponent::Create(model);
  KELZEBComponent* values = KELZEBComponent::Create(model);
  KELZEBDouble* value = KELZEBDouble::Create(model);
  value->SetValue(2.5);
  values->AddAtomW(value, nullptr);
  value->Release();
  model->AddSystem(empty, 0);
  model->AddSystem(values, 0);
  empty->Release();
  values->Release();

  const std::vector<unsigned char> bytes = KELStreamTest::Write(model);
  KELZEBGeoContainer* target = KELStreamTest::NewTarget();
  ASSERT_EQ(KELStreamTest::Read(target, bytes), S_OK);
  ASSERT_EQ(target->GetNbSystems(), 2);
  EXPECT_NE(target->GetGeoFactory(), nullptr);
  KELZEBComponent* readValues = static_cast<KELZEBComponent*>(target->GetSystem(2));
  KELZEBAtom* readValue = readValues->GetNextAtom(nullptr, ZEBDoubleType);
  ASSERT_NE(readValue, nullptr);
  EXPECT_DOUBLE_EQ(static_cast<KELZEBDouble*>(readValue)->GetValue(), 2.5);
  // Writing again makes a new factory-carrying point, with a new tag, so the
  // bytes are not compared; the model read must write without failing.
  EXPECT_FALSE(KELStreamTest::Write(target).empty());
  target->Release();
  model->Release();
}
}  // namespace
