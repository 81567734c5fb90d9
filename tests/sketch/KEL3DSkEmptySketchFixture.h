// A geometric container with a sketch on its factories that imports
// nothing, and one empty sketch body, for the operator tests. The fixture
// owns both containers.
#pragma once

#include <gtest/gtest.h>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkToolkit.h"
#include "KELZEBGeoContainer.h"

class EmptySketchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Geo = KELZEBGeoContainer::CreateContainer(nullptr);
    ASSERT_NE(_Geo, nullptr);
    _Sketch = new KEL3DSkContainer(_Geo, _Geo->GetGeoFactory(), nullptr, nullptr);
    _Sketch->DetermineFactories();
    _Body = KEL3DSkToolkit::CreateBody(_Sketch);
    ASSERT_NE(_Body, nullptr);
  }
  void TearDown() override {
    KEL3DSkToolkit::DestroyContainer(_Sketch);
    _Geo->Release();
  }

  KELZEBGeoContainer* _Geo = nullptr;
  KEL3DSkContainer* _Sketch = nullptr;
  KEL3DSkBody* _Body = nullptr;
};
