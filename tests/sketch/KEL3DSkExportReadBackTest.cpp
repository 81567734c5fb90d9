// An operator reads the journal that a real export handed over: every cell
// re-made by the export maps back from its previous modeller cell to its
// sketch cell, and an export reports no creations.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkCell.h"
#include "KEL3DSkChecker.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkCreateFaces.h"
#include "KEL3DSkEmptySketchFixture.h"
#include "KEL3DSkToolkit.h"
#include "KELCell.h"
#include "KELPYLJournalList.h"
#include "KELZEBGeoContainer.h"

namespace {

class ExportReadBackTest : public EmptySketchTest {
 protected:
  std::vector<KEL3DSkCell*> AllCells() {
    std::vector<KEL3DSkCell*> cells;
    for (int d = 0; d < 3; ++d) {
      KELListPtrKEL3DSkCell of;
      KEL3DSkToolkit::GetAllCells(_Body, static_cast<KEL3DSkCellDimension>(d), of);
      for (int i = 1; i <= of.Size(); ++i) cells.push_back(of[i]);
    }
    return cells;
  }
  // With iUpdateModel the model follows and the previous modeller body goes.
  bool Show(KELPYLJournalList& ioJournal, unsigned char iUpdateModel) {
    KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
    KEL3DSkBody* body = _Body;
    const bool shown = KEL3DSkToolkit::Visualize(body, 0, &ioJournal, iUpdateModel, 0, 1, &diagnostic) != 0;
    return shown && body == _Body && diagnostic == KEL3DSkExported;
  }
};

// A square face made through the toolkit, shown, then every cell re-exported: the second
// export's journal takes each first modeller cell to the new one, which the operator reads
// back as the same sketch cell.
TEST_F(ExportReadBackTest, ReExportJournalMapsPreviousModellerCellsBackToTheirSketchCells) {
  KEL3DSkCell* v[4] = {KEL3DSkToolkit::CreateVertex(_Body, 0.0, 0.0, 0.0), KEL3DSkToolkit::CreateVertex(_Body, 2.0, 0.0, 0.0),
                       KEL3DSkToolkit::CreateVertex(_Body, 2.0, 2.0, 0.0), KEL3DSkToolkit::CreateVertex(_Body, 0.0, 2.0, 0.0)};
  for (int i = 0; i < 4; ++i) ASSERT_NE(KEL3DSkToolkit::CreateEdge(_Body, v[i], v[(i + 1) % 4], nullptr), nullptr);
  ASSERT_EQ(AllCells().size(), 9u);
  KELPYLJournalList first(nullptr);
  ASSERT_TRUE(Show(first, 1));
  std::vector<std::pair<KEL3DSkCell*, KELCell*>> previous;
  for (KEL3DSkCell* cell : AllCells()) {
    ASSERT_NE(KEL3DSkToolkit::GetPYLCell(cell), nullptr);
    previous.emplace_back(cell, KEL3DSkToolkit::GetPYLCell(cell));
    cell->SetPYLTopologyToBeExported(1);
  }
  KELPYLJournalList second(nullptr);
  // The model not updated yet: the first modeller cells are still there to ask about.
  ASSERT_TRUE(Show(second, 0));
  EXPECT_EQ(KEL3DSkCheck(_Sketch), "");

  KEL3DSkCreateFaces reader(_Sketch, _Body);
  reader.SetJournalList(&second);
  // An export re-makes cells; it creates none.
  EXPECT_EQ(reader.GetNbCreatedCells(), 0);
  for (auto [cell, old] : previous) {
    SCOPED_TRACE(cell->GetDimension());
    EXPECT_NE(KEL3DSkToolkit::GetPYLCell(cell), old);
    // The export's own report: the first modeller cell became the new one.
    std::vector<KELIPYLObject*> lasts;
    second.FindLasts(old, lasts, 0);
    ASSERT_EQ(lasts.size(), 1u);
    EXPECT_EQ(lasts[0], KEL3DSkToolkit::GetPYLCell(cell));
    KELListPtrKELCell olds;
    olds.Append(old);
    KELListPtrKEL3DSkCell images;
    reader.GetNewObjects(olds, images);
    ASSERT_EQ(images.Size(), 1);
    EXPECT_EQ(images[1], cell);
  }
  // All the old cells at once: each sketch cell once.
  KELListPtrKELCell olds;
  for (auto [cell, old] : previous) olds.Append(old);
  KELListPtrKEL3DSkCell images;
  reader.GetNewObjects(olds, images);
  EXPECT_EQ(images.Size(), static_cast<int>(previous.size()));
  reader.SetJournalList(nullptr);
}

}  // namespace
