// A geometric container whose model bodies are built in its implicit
// factory, and a sketch container importing them, for the import, removal
// and edge tests. The fixture owns both containers.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "KEL3DSkBody.h"
#include "KEL3DSkChecker.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkToolkit.h"
#include "KELBody.h"
#include "KELBodyChecker.h"
#include "KELGeoFactory.h"
#include "KELModellerFixtures.h"
#include "KELPYLJournalList.h"
#include "KELSoftwareConfiguration.h"
#include "KELVertex.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBBody.h"
#include "KELZEBGeoUtilities.h"
#include "ListPOfKELZEBBody.h"
#include "ListPOfKELZEBGeometry.h"

using KELBodyBuilder = std::function<KELBody*(KELGeoFactory*)>;

class SketchImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Geo = KELZEBGeoContainer::CreateContainer(nullptr);
    ASSERT_NE(_Geo, nullptr);
    _Factory = _Geo->GetGeoFactory()->GetImplicitFactory();
  }
  void TearDown() override {
    KEL3DSkToolkit::DestroyContainer(_Sketch);
    if (_Geo) _Geo->Release();
  }
  // A model body of the geometric container on a modeller body built in
  // the implicit factory.
  KELZEBBody* AddModelBody(const KELBodyBuilder& iBuilder) {
    return KELZEBGeoUtilities::CreateZEBBody(_Geo, iBuilder(_Factory), nullptr, nullptr, nullptr);
  }
  // The sketch of the geometric container, importing what is asked.
  void MakeSketch(KELListPtrKELZEBBody* iBodies = nullptr, KELListPtrKELZEBGeometry* iGeometries = nullptr,
                  int iDepth = 1) {
    _Sketch = KEL3DSkToolkit::CreateContainer(_Geo, _Geo->GetGeoFactory(), nullptr, nullptr, nullptr, nullptr,
                                              iBodies, iGeometries, iDepth);
    ASSERT_NE(_Sketch, nullptr);
  }
  // The one model body's sketch body.
  KEL3DSkBody* ImportOne(const KELBodyBuilder& iBuilder) {
    KELZEBBody* body = AddModelBody(iBuilder);
    MakeSketch();
    return _Sketch->Get3DSkBody(body->GetPYLBody());
  }
  std::string Check() { return KEL3DSkCheck(_Sketch); }
  // The modeller cell of the model body, of a dimension, whose vertices'
  // mean is at the point; null when there is none.
  static KELCell* ModelCellAt(KELZEBBody* iModel, int iDimension, const std::array<double, 3>& iCentre) {
    return KELFixtures::CellAt(iModel->GetPYLBody(), iDimension, iCentre);
  }


  KELZEBGeoContainer* _Geo = nullptr;
  KELGeoFactory* _Factory = nullptr;
  KEL3DSkContainer* _Sketch = nullptr;
};

// The faults the modeller's body checker finds in a body, one line.
inline std::string KELBodyFaults(KELGeoFactory* iFactory, KELBody* iBody) {
  if (!iBody) return "no modeller body";
  KELBodyChecker checker(iFactory, nullptr, iBody, nullptr);
  checker.Run();
  std::string faults;
  for (const KELTopologyFault& fault : checker.GetFaults()) faults += fault.Check + ": " + fault.Text + "; ";
  return faults;
}

// The import fixture with a caller's journal for the exports.
class SketchJournalTest : public SketchImportTest {
 protected:
  void SetUp() override {
    SketchImportTest::SetUp();
    _Configuration = new KELSoftwareConfiguration();
    _Journal = new KELPYLJournalList(_Configuration, nullptr);
  }
  void TearDown() override {
    delete _Journal;
    _Configuration->Release();
    SketchImportTest::TearDown();
  }

  KELSoftwareConfiguration* _Configuration = nullptr;
  KELPYLJournalList* _Journal = nullptr;
};
