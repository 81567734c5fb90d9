// A root geometry factory for a test, released when the test's pointer
// goes. Owned by the test that makes it.
#pragma once

#include <memory>

#include "KELGeoFactory.h"
#include "KELTolerance.h"

struct KELFactoryReleaser {
  void operator()(KELGeoFactory* iFactory) const { iFactory->Release(); }
};
using KELFactoryPtr = std::unique_ptr<KELGeoFactory, KELFactoryReleaser>;

inline KELFactoryPtr KELMakeTestFactory() {
  return KELFactoryPtr(PYLCreateRootContainer(nullptr, KELGeoFactory::ClassName(), KELToleranceDefaultCategory));
}
