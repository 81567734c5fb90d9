// The sketch drag and the sketch update on imported bodies: cells moved by
// the solve, their neighbours re-placed, the model following the export.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "KEL3DSkDrag.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkUpdate.h"
#include "KELBodyMeasures.h"
#include "KELMathDirection.h"
#include "KELModellerFixtures.h"
#include "KELPYLnull.h"
#include "KELZEBDoFImp.h"

namespace {

using V3 = std::array<double, 3>;

class SketchDragTest : public SketchImportTest {
 protected:
  KEL3DSkBody* Import(const KELBodyBuilder& iBuilder) {
    _Model = AddModelBody(iBuilder);
    MakeSketch();
    return _Sketch->Get3DSkBody(_Model->GetPYLBody());
  }
  KEL3DSkCell* CellAt(int iDimension, const V3& iCentre) {
    if (KELCell* c = ModelCellAt(_Model, iDimension, iCentre)) return _Sketch->Get3DSkCell(c);
    ADD_FAILURE() << "no cell of dimension " << iDimension;
    return nullptr;
  }
  double Volume() const { return KELBodyMeasures::GetVolume(_Model->GetPYLBody()); }

  KELZEBBody* _Model = nullptr;
};

TEST_F(SketchDragTest, Explore) {
  KEL3DSkBody* body = Import([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KEL3DSkCell* top = CellAt(2, {0.5, 0.5, 1});
  KELMathDirection up(0, 0, 1);
  KELPYLnullCounter soft;
  EXPECT_TRUE(KEL3DSkToolkit::Drag(body, top, up, 10.0, 0, nullptr, nullptr, 0));
  EXPECT_EQ(soft.Count(), 0);
  EXPECT_NEAR(Volume(), 11.0, 1e-9);
  EXPECT_EQ(Check(), "");
}

}  // namespace
