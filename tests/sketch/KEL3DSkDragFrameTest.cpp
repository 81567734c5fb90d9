// What one drag frame touches: a body the solve left alone keeps its sketch
// cells, its modeller objects and its model body (the same objects, not a
// copy), and the degrees of freedom are computed only for a caller that
// reads them.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "KEL3DSkApplySolution.h"
#include "KEL3DSkCell.h"
#include "KEL3DSkDrag.h"
#include "KEL3DSkImportFixture.h"
#include "KELBodyMeasures.h"
#include "KELMathDirection.h"
#include "KELModellerFixtures.h"
#include "KELPYLJournalList.h"
#include "KEL3DSkVertex.h"
#include "KELZEBDoFImp.h"

namespace {

// Every cell of a sketch body with the modeller object it names.
struct Snapshot {
  std::vector<KEL3DSkCell*> Cells;
  std::vector<KELIPYLObject*> Objects;
  explicit Snapshot(KEL3DSkBody* iBody) {
    for (int d = KEL3DSkVertexDimension; d <= KEL3DSkVolumeDimension; ++d) {
      KELListPtrKEL3DSkCell cells;
      iBody->GetAllCells(static_cast<KEL3DSkCellDimension>(d), cells);
      for (int i = 1; i <= cells.Size(); ++i) {
        Cells.push_back(cells[i]);
        Objects.push_back(cells[i] ? cells[i]->GetPYLObject() : nullptr);
      }
    }
  }
};

KELBody* BoxAt(KELGeoFactory* iFactory, double iX) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  KELFixtures::AddBox(body, iX, 0.0, 0.0, 1.0);
  body->Completed(true, "", 0);
  return body;
}

using SketchDragFrameTest = SketchImportTest;

// Two unlinked boxes in two bodies; the first one's top is pulled up, once
// through the toolkit and once more: the second body is never re-exported.
TEST_F(SketchDragFrameTest, ADragLeavesAnUnlinkedBodyUntouched) {
  KELZEBBody* moved = AddModelBody([](KELGeoFactory* f) { return BoxAt(f, 0.0); });
  KELZEBBody* still = AddModelBody([](KELGeoFactory* f) { return BoxAt(f, 3.0); });
  MakeSketch();
  KEL3DSkBody* movedBody = _Sketch->Get3DSkBody(moved->GetPYLBody());
  KEL3DSkBody* stillBody = _Sketch->Get3DSkBody(still->GetPYLBody());
  ASSERT_NE(movedBody, nullptr);
  ASSERT_NE(stillBody, nullptr);
  KELBody* stillModeller = still->GetPYLBody();
  const Snapshot before(stillBody);
  ASSERT_EQ(before.Cells.size(), 8u + 12u + 6u + 1u);

  KEL3DSkCell* face = _Sketch->Get3DSkCell(ModelCellAt(moved, 2, {0.5, 0.5, 1}));
  ASSERT_NE(face, nullptr);
  KELMathDirection up(0, 0, 1);
  for (double lift : {10.0, 2.0}) {
    KELBody* movedModeller = moved->GetPYLBody();
    KEL3DSkCell* dragged = nullptr;
    ASSERT_TRUE(KEL3DSkToolkit::Drag(movedBody, face, up, lift, 0, &dragged, nullptr, 0));
    face = dragged;
    EXPECT_NE(moved->GetPYLBody(), movedModeller);
    EXPECT_EQ(moved->GetPYLBody(), movedBody->GetPYLBody());
  }
  EXPECT_NEAR(KELBodyMeasures::GetVolume(moved->GetPYLBody()), 13.0, 1e-9);

  EXPECT_EQ(_Sketch->Get3DSkBody(stillModeller), stillBody);
  EXPECT_EQ(stillBody->GetPYLBody(), stillModeller);
  EXPECT_EQ(still->GetPYLBody(), stillModeller);
  const Snapshot after(stillBody);
  EXPECT_EQ(after.Cells, before.Cells);
  EXPECT_EQ(after.Objects, before.Objects);
  for (KEL3DSkCell* cell : after.Cells) EXPECT_FALSE(cell->GetPYLTopologyToBeExported());
  EXPECT_NEAR(KELBodyMeasures::GetVolume(stillModeller), 1.0, 1e-12);
  EXPECT_EQ(moved->CheckUp(0), S_OK);
  EXPECT_EQ(still->CheckUp(0), S_OK);
  EXPECT_EQ(Check(), "");
}

// An application with nothing moved exports again exactly the bodies with a
// cell flagged, be it one vertex flagged alone (no propagation to the cells
// above it, nor to the body); the others keep their modeller bodies.
TEST_F(SketchDragFrameTest, AnApplicationExportsTheBodiesWithACellFlagged) {
  for (bool flagged : {false, true}) {
    SCOPED_TRACE(flagged ? "a vertex flagged" : "nothing flagged");
    TearDown();
    SetUp();
    KELZEBBody* first = AddModelBody([](KELGeoFactory* f) { return BoxAt(f, 0.0); });
    KELZEBBody* second = AddModelBody([](KELGeoFactory* f) { return BoxAt(f, 3.0); });
    MakeSketch();
    KELBody* firstBefore = first->GetPYLBody();
    KELBody* secondBefore = second->GetPYLBody();
    KEL3DSkBody* firstBody = _Sketch->Get3DSkBody(firstBefore);
    ASSERT_NE(firstBody, nullptr);
    const Snapshot secondCells(_Sketch->Get3DSkBody(secondBefore));
    if (flagged) {
      auto* corner = static_cast<KEL3DSkVertex*>(_Sketch->Get3DSkCell(ModelCellAt(first, 0, {1, 1, 1})));
      ASSERT_NE(corner, nullptr);
      corner->SetPYLVertexToBeExported(1, 0);
      ASSERT_FALSE(firstBody->GetPYLTopologyToBeExported());
    }
    KELPYLJournalList journal(nullptr);
    {
      KEL3DSkApplySolution application(_Sketch, &journal);
      application.Run();
      EXPECT_EQ(application.GetExportDiagnostic(), KEL3DSkExported);
    }
    EXPECT_EQ(first->GetPYLBody() != firstBefore, flagged);
    EXPECT_EQ(first->GetPYLBody(), firstBody->GetPYLBody());
    EXPECT_NEAR(KELBodyMeasures::GetVolume(first->GetPYLBody()), 1.0, 1e-12);
    EXPECT_EQ(second->GetPYLBody(), secondBefore);
    const Snapshot now(_Sketch->Get3DSkBody(secondBefore));
    EXPECT_EQ(now.Cells, secondCells.Cells);
    EXPECT_EQ(now.Objects, secondCells.Objects);
    EXPECT_EQ(first->CheckUp(0), S_OK);
    EXPECT_EQ(Check(), "");
  }
}

// The drag's degrees of freedom: computed unless the caller turns them off;
// the cells move the same either way.
TEST_F(SketchDragFrameTest, DegreesOfFreedomOnlyWhenAskedFor) {
  for (unsigned char compute : {1, 0}) {
    SCOPED_TRACE(static_cast<int>(compute));
    TearDown();
    SetUp();
    KELZEBBody* model = AddModelBody([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
    MakeSketch();
    KEL3DSkBody* body = _Sketch->Get3DSkBody(model->GetPYLBody());
    ASSERT_NE(body, nullptr);
    KELListPtrKEL3DSkCell cells;
    cells.Append(_Sketch->Get3DSkCell(ModelCellAt(model, 2, {0.5, 0.5, 1})));
    KEL3DSkDrag drag(_Sketch, body);
    drag.SetUserMovedCells(cells);
    KELMathDirection up(0, 0, 1);
    drag.SetDragDirection(up);
    drag.SetDragDistance(4.0);
    drag.SetComputeDoF(compute);
    drag.Run();
    std::unique_ptr<KELZEBDoFImp> dof(drag.GetDoF());
    EXPECT_EQ(dof != nullptr, compute != 0);
    EXPECT_TRUE(drag.IsCheckOK());
    EXPECT_NEAR(KELBodyMeasures::GetVolume(model->GetPYLBody()), 5.0, 1e-9);
    EXPECT_EQ(Check(), "");
  }
}

}  // namespace
