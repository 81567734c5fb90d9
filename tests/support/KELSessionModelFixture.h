// A session's model per test: its product structure, root reference and
// geometric container, with a configuration and the topological data that
// operators run with. Owns the session and the configuration, and the part
// and instance path a test asks for.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELMathPoint.h"
#include "KELMathTransformation.h"
#include "KELMathVector.h"
#include "KELModellerFixtures.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCheckup.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBSysUtilities.h"

class KELSessionModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Session = KELZEBGeoUtilities::CreateSession(&_Structure, &_Root, &_Container);
    ASSERT_NE(_Session, nullptr);
    _Configuration = new KELSoftwareConfiguration();
    _TopData = KELTopData(_Configuration);
  }
  void TearDown() override {
    if (_Path) _Path->Release();
    if (_Instance) _Instance->Release();
    if (_Part) _Part->Release();
    _Path = nullptr;
    _Instance = nullptr;
    _Part = nullptr;
    _Configuration->Release();
    _Session->Release();
  }
  KELGeoFactory* Factory() const { return _Container->GetImplicitGeoFactory(); }

  // The box (0,0,0)-(size,size,size) as a model body of the container.
  KELZEBBody* AddBox(double iSize = 10.0) {
    KELBody* box = Factory()->CreateBody();
    KELFixtures::AddBox(box, 0.0, 0.0, 0.0, iSize);
    box->Completed();
    return KELZEBGeoUtilities::CreateZEBBody(_Container, box, nullptr, nullptr, nullptr);
  }

  // The path to a new part placed in the root as given (one per test).
  KELZEBInstancePath* PathToPart(const KELMathTransformation& iPlacement) {
    _Part = KELZEBReference::Create(_Structure);
    _Instance = KELZEBInstance::Create(_Structure, _Part);
    _Instance->SetTransformation(iPlacement);
    _Path = KELZEBInstancePath::Create(_Structure);
    _Path->AddInstance(_Instance);
    return _Path;
  }
  // A part placed in the root by a shift of (100, 0, 0).
  KELZEBInstancePath* ShiftedPath() { return PathToPart(KELMathTransformation(KELMathVector(100.0, 0.0, 0.0))); }

  // Whether the container passes the deepest check-up.
  bool PassesCheckup() const {
    KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 3);
    std::unique_ptr<KELZEBGeoCheckup> checkup(KELZEBGeoCheckup::Create(_Container));
    checkup->SetPYLCheck();
    checkup->Run();
    return !checkup->IsError();
  }

  KELZEBSession* _Session = nullptr;
  KELZEBPSContainer* _Structure = nullptr;
  KELZEBReference* _Root = nullptr;
  KELZEBGeoContainer* _Container = nullptr;
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
  KELZEBReference* _Part = nullptr;
  KELZEBInstance* _Instance = nullptr;
  KELZEBInstancePath* _Path = nullptr;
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
