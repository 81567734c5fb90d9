// A session's model per test: its product structure, root reference and
// geometric container, with a configuration and the topological data that
// operators run with. Owns the session and the configuration.
#pragma once

#include <gtest/gtest.h>

#include "KELGeoFactory.h"
#include "KELMathPoint.h"
#include "KELMathVector.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"

class KELSessionModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Session = KELZEBGeoUtilities::CreateSession(&_Structure, &_Root, &_Container);
    ASSERT_NE(_Session, nullptr);
    _Configuration = new KELSoftwareConfiguration();
    _TopData = KELTopData(_Configuration);
  }
  void TearDown() override {
    _Configuration->Release();
    _Session->Release();
  }
  KELGeoFactory* Factory() const { return _Container->GetImplicitGeoFactory(); }

  KELZEBSession* _Session = nullptr;
  KELZEBPSContainer* _Structure = nullptr;
  KELZEBReference* _Root = nullptr;
  KELZEBGeoContainer* _Container = nullptr;
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
};

inline void KELExpectNear(const KELMathVector& iActual, const KELMathVector& iExpected, double iTolerance = 1e-9) {
  EXPECT_NEAR(iActual.GetX(), iExpected.GetX(), iTolerance);
  EXPECT_NEAR(iActual.GetY(), iExpected.GetY(), iTolerance);
  EXPECT_NEAR(iActual.GetZ(), iExpected.GetZ(), iTolerance);
}

inline void KELExpectNear(const KELMathPoint& iActual, const KELMathPoint& iExpected, double iTolerance = 1e-9) {
  EXPECT_NEAR(iActual.GetX(), iExpected.GetX(), iTolerance);
  EXPECT_NEAR(iActual.GetY(), iExpected.GetY(), iTolerance);
  EXPECT_NEAR(iActual.GetZ(), iExpected.GetZ(), iTolerance);
}
