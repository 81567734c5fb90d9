// The topological split: an area of a sketch body cut out into a body of its
// own with everything below it, exported to a new modeller body while the
// model stays as it was.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkCell.h"
#include "KEL3DSkChecker.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkTopoSplit.h"
#include "KEL3DSkToolkit.h"
#include "KELModellerFixtures.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"

namespace {

std::array<int, 3> Counts(KEL3DSkBody* iBody) { return KEL3DSkCellCounts(iBody); }

// Cell counts (vertices, edges, faces) of a modeller body.
std::array<int, 3> Counts(KELBody* iBody) {
  std::array<int, 3> n{};
  for (int d = 0; d < 3; ++d) {
    std::vector<KELCell*> cells;
    iBody->GetAllCells(d, cells);
    n[d] = static_cast<int>(cells.size());
  }
  return n;
}

class SketchTopoSplitTest : public SketchImportTest {
 protected:
  // The face of the imported body whose vertices' mean is at the point.
  KEL3DSkCell* FaceAt(const std::array<double, 3>& iCentre) {
    KELCell* cell = ModelCellAt(_Model, 2, iCentre);
    return cell ? KEL3DSkToolkit::Get3DSkCell(_Sketch, cell) : nullptr;
  }
  void Import(const KELBodyBuilder& iBuilder) {
    _Model = AddModelBody(iBuilder);
    MakeSketch();
    _Base = _Sketch->Get3DSkBody(_Model->GetPYLBody());
    ASSERT_NE(_Base, nullptr);
    _Before = _Model->GetPYLBody();
    _BeforeCounts = Counts(_Before);
  }
  // The model is not touched by a split: the one model body stands on the
  // modeller body it had, with the cells it had.
  void ExpectModelUntouched() {
    KELListPtrKELZEBBody bodies;
    KELZEBGeoIntUtilities::GetAllZEBBodies(_Geo, bodies, nullptr);
    ASSERT_EQ(bodies.Size(), 1);
    EXPECT_EQ(bodies[1], _Model);
    EXPECT_EQ(_Model->GetPYLBody(), _Before);
    EXPECT_EQ(Counts(_Before), _BeforeCounts);
  }

  KELZEBBody* _Model = nullptr;
  KEL3DSkBody* _Base = nullptr;
  KELBody* _Before = nullptr;
  std::array<int, 3> _BeforeCounts{};
};

// One of two faces sharing an edge: it goes with its four edges and four
// vertices; three of its edges bound it alone, the shared one bounds the
// face left behind too.
TEST_F(SketchTopoSplitTest, AFaceBecomesABodyOfItsOwnAndTheRestStays) {
  Import([](KELGeoFactory* iFactory) { return KELFixtures::MakeSplitSquare(iFactory); });
  KEL3DSkCell* left = FaceAt({0.5, 0.5, 0});
  KEL3DSkCell* right = FaceAt({1.5, 0.5, 0});
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  KELPYLnullCounter asserts;
  KEL3DSkTopoSplit split(_Sketch, _Base);
  split.AddCellToExtract(left);
  split.AddCellToExtract(nullptr);
  split.Run();
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(Check(), "");

  // The area, completed: the face first, then its edges and vertices.
  ASSERT_EQ(split.GetNbCellsToExtract(), 9);
  EXPECT_EQ(split.GetCellToExtract(1), left);
  int edges = 0, vertices = 0;
  for (int i = 2; i <= 9; ++i) {
    KEL3DSkCell* cell = split.GetCellToExtract(i);
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(cell->IsBoundaryOf(left, nullptr, nullptr, 1), 0);
    EXPECT_EQ(cell->GetCurrentBody(), split.GetResult());
    (cell->GetDimension() == KEL3DSkEdgeDimension ? edges : vertices) += 1;
  }
  EXPECT_EQ(edges, 4);
  EXPECT_EQ(vertices, 4);
  {
    KELPYLnullCounter outside;
    EXPECT_EQ(split.GetCellToExtract(10), nullptr);
    EXPECT_EQ(split.GetCellToExtract(0), nullptr);
    EXPECT_EQ(outside.Count(), 2);
  }

  // The new body holds the face and has a modeller body of its own; the
  // base keeps the other face only.
  KEL3DSkBody* result = split.GetResult();
  ASSERT_NE(result, nullptr);
  ASSERT_NE(result, _Base);
  EXPECT_EQ(left->GetCurrentBody(), result);
  EXPECT_EQ(right->GetCurrentBody(), _Base);
  EXPECT_EQ(Counts(result), (std::array<int, 3>{4, 4, 1}));
  ASSERT_NE(result->GetPYLBody(), nullptr);
  EXPECT_NE(result->GetPYLBody(), _Before);
  EXPECT_EQ(Counts(result->GetPYLBody()), (std::array<int, 3>{4, 4, 1}));
  EXPECT_EQ(split.GetExportDiagnostic(), KEL3DSkExported);
  KELListPtrKEL3DSkCell baseFaces;
  KEL3DSkToolkit::GetAllCells(_Base, KEL3DSkFaceDimension, baseFaces);
  ASSERT_EQ(baseFaces.Size(), 1);
  EXPECT_EQ(baseFaces[1], right);

  EXPECT_EQ(split.GetFreeBoundaryCellsOfExtractedArea().Size(), 3);
  for (int i = 1; i <= split.GetFreeBoundaryCellsOfExtractedArea().Size(); ++i)
    EXPECT_EQ(right->IsBoundaryOf(split.GetFreeBoundaryCellsOfExtractedArea()[i], nullptr, nullptr, 0), 0);
  EXPECT_EQ(split.GetRemainingBaseCells().Size(), 0);
  ExpectModelUntouched();
  std::unique_ptr<KELPYLJournalList> journal(split.GetJournalList(1));
  EXPECT_NE(journal, nullptr);
}

// A face filling the hole of another: its border lay on the other face's
// inner loop (domain 1), which loses those edges and is listed as left
// behind; no border edge bounds the area alone.
TEST_F(SketchTopoSplitTest, AFaceFillingAHoleTakesTheHoleOutOfTheFaceAround) {
  Import([](KELGeoFactory* iFactory) { return KELFixtures::MakePlateWithFilledHole(iFactory); });
  // Both faces' vertices have the mean (1.5, 1.5): tell them by their
  // number of edges.
  KELListPtrKEL3DSkCell faces;
  KEL3DSkToolkit::GetAllCells(_Base, KEL3DSkFaceDimension, faces);
  ASSERT_EQ(faces.Size(), 2);
  KEL3DSkCell* filling = faces[1]->GetNbBoundaryCells() == 4 ? faces[1] : faces[2];
  KEL3DSkCell* plate = filling == faces[1] ? faces[2] : faces[1];
  ASSERT_EQ(plate->GetNbBoundaryCells(), 8);
  KEL3DSkTopoSplit split(_Sketch, _Base);
  split.AddCellToExtract(filling);
  split.Run();
  EXPECT_EQ(Check(), "");
  ASSERT_EQ(split.GetRemainingBaseCells().Size(), 1);
  EXPECT_EQ(split.GetRemainingBaseCells()[1], plate);
  EXPECT_EQ(split.GetFreeBoundaryCellsOfExtractedArea().Size(), 0);
  // The plate keeps its outer loop only: no edge of the hole bounds it.
  EXPECT_EQ(plate->GetNbBoundaryCells(), 4);
  KELListPtrKEL3DSkCell hole;
  filling->GetBoundaryCells(KEL3DSkPositiveSide, hole);
  ASSERT_EQ(hole.Size(), 4);
  for (int i = 1; i <= hole.Size(); ++i) EXPECT_EQ(hole[i]->IsBoundaryOf(plate, nullptr, nullptr, 0), 0);
  ASSERT_NE(split.GetResult(), nullptr);
  EXPECT_EQ(Counts(split.GetResult()), (std::array<int, 3>{4, 4, 1}));
  ASSERT_NE(split.GetResult()->GetPYLBody(), nullptr);
  EXPECT_EQ(Counts(split.GetResult()->GetPYLBody()), (std::array<int, 3>{4, 4, 1}));
  ExpectModelUntouched();
}

// The lists the caller may fill take each cell once and no null.
TEST_F(SketchTopoSplitTest, ListsTakeEachCellOnce) {
  Import([](KELGeoFactory* iFactory) { return KELFixtures::MakeSplitSquare(iFactory); });
  KEL3DSkCell* left = FaceAt({0.5, 0.5, 0});
  KEL3DSkTopoSplit split(_Sketch, _Base);
  for (int k = 0; k < 2; ++k) {
    split.AddRemainingBaseCell(left);
    split.AddFreeBoundaryCellOfExtractedArea(left);
  }
  split.AddRemainingBaseCell(nullptr);
  split.AddFreeBoundaryCellOfExtractedArea(nullptr);
  EXPECT_EQ(split.GetRemainingBaseCells().Size(), 1);
  EXPECT_EQ(split.GetFreeBoundaryCellsOfExtractedArea().Size(), 1);
  EXPECT_EQ(split.GetNbCellsToExtract(), 0);
}

}  // namespace
