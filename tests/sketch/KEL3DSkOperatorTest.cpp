// The sketch operator base: its fresh state, the journal's ownership, the
// exported-body list and the journal read back as sketch cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkCell.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkOperator.h"
#include "KELCell.h"
#include "KELFace.h"
#include "KELModellerFixtures.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "KELZEBBody.h"

namespace {

// The base with its protected services opened for the test.
class ProbeOperator : public KEL3DSkOperator {
 public:
  using KEL3DSkOperator::KEL3DSkOperator;
  void Run() override {}
  using KEL3DSkOperator::AddExportedBodies;
  using KEL3DSkOperator::AddExportedBody;
  using KEL3DSkOperator::DeleteJournalList;
  using KEL3DSkOperator::GetDistanceTolerance;
  using KEL3DSkOperator::InitJournalList;
  using KEL3DSkOperator::SetResult;
};

class SketchOperatorTest : public SketchImportTest {
 protected:
  void SetUp() override {
    SketchImportTest::SetUp();
    KELZEBBody* model = AddModelBody([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
    MakeSketch();
    _Body = _Sketch->Get3DSkBody(model->GetPYLBody());
    ASSERT_NE(_Body, nullptr);
    for (int d = 0; d < 3; ++d) {
      KELListPtrKEL3DSkCell cells;
      _Body->GetAllCells(static_cast<KEL3DSkCellDimension>(d), cells);
      for (int i = 1; i <= cells.Size(); ++i) _Cells[d].push_back(cells[i]);
    }
    ASSERT_EQ(_Cells[0].size(), 8u);
    ASSERT_EQ(_Cells[2].size(), 6u);
  }
  // The modeller cell behind a sketch cell of the box.
  KELCell* Pyl(int iDimension, int iIndex) { return _Cells[iDimension][iIndex]->GetPYLCell(); }
  KEL3DSkCell* Sk(int iDimension, int iIndex) { return _Cells[iDimension][iIndex]; }

  KEL3DSkBody* _Body = nullptr;
  std::vector<KEL3DSkCell*> _Cells[3];
};

TEST_F(SketchOperatorTest, FreshOperatorHoldsNothing) {
  ProbeOperator op(_Sketch, _Body);
  EXPECT_EQ(op.GetExportDiagnostic(), KEL3DSkNotExported);
  EXPECT_EQ(op.GetVisualizationMode(), 1);
  EXPECT_EQ(op.GetResult(), nullptr);
  EXPECT_EQ(op.GetNbCreatedCells(), 0);
  KELPYLnullCounter asserts;
  EXPECT_EQ(op.GetJournalList(0), nullptr);
  EXPECT_EQ(asserts.Count(), 1);
  op.SetVisualizationMode(0);
  EXPECT_EQ(op.GetVisualizationMode(), 0);
  op.SetResult(_Body);
  EXPECT_EQ(op.GetResult(), _Body);
  EXPECT_EQ(op.GetDistanceTolerance(), _Geo->GetDistanceTolerance());
}

TEST_F(SketchOperatorTest, WithoutSketchContainerTolerancesAreZeroWithAssertion) {
  ProbeOperator op(nullptr, nullptr);
  KELPYLnullCounter asserts;
  EXPECT_EQ(op.GetDistanceTolerance(), 0.0);
  EXPECT_EQ(asserts.Count(), 1);
}

// Once given away, the journal is the caller's: the operator forgets it.
TEST_F(SketchOperatorTest, JournalGivenAwayIsForgotten) {
  ProbeOperator op(_Sketch, _Body);
  KELPYLJournalList* journal = op.InitJournalList();
  ASSERT_NE(journal, nullptr);
  EXPECT_EQ(op.InitJournalList(), journal);
  EXPECT_EQ(op.GetJournalList(0), journal);
  EXPECT_EQ(op.GetJournalList(1), journal);
  KELPYLnullCounter asserts;
  EXPECT_EQ(op.GetJournalList(0), nullptr);
  EXPECT_EQ(asserts.Count(), 1);
  // A journal set from outside is held until deleted with the operator's own call.
  op.SetJournalList(journal);
  EXPECT_EQ(op.GetJournalList(0), journal);
  op.DeleteJournalList();
  EXPECT_EQ(op.GetNbCreatedCells(), 0);
}

TEST_F(SketchOperatorTest, ExportedBodiesListedOnceInFirstComeOrder) {
  ProbeOperator op(_Sketch, _Body);
  KEL3DSkBody* other = _Sketch->CreateBody(nullptr);
  op.AddExportedBody(_Body);
  op.AddExportedBody(nullptr);
  KELListPtrKEL3DSkBody more;
  more.Append(other);
  more.Append(_Body);
  more.Append(nullptr);
  op.AddExportedBodies(more);
  KELListPtrKEL3DSkBody out;
  op.GetExportedBodies(out);
  ASSERT_EQ(out.Size(), 2);
  EXPECT_EQ(out[1], _Body);
  EXPECT_EQ(out[2], other);
  // A list not empty draws the assertion and is appended to all the same.
  KELPYLnullCounter asserts;
  op.GetExportedBodies(out);
  EXPECT_EQ(asserts.Count(), 1);
  EXPECT_EQ(out.Size(), 4);
}

// A journal written by hand over the box's cells: face 0 made from edge 0
// and vertex 0, then, nested, an object that is no cell (a surface) and
// face 1 made from nothing the sketch knows; vertex 1 and vertex 2 both
// became vertex 3; vertex 4 was deleted.
class SketchOperatorJournalTest : public SketchOperatorTest {
 protected:
  void SetUp() override {
    SketchOperatorTest::SetUp();
    _Journal = _Op.InitJournalList();
    ASSERT_NE(_Journal, nullptr);
    ASSERT_TRUE(_Journal->Report(KELPYLJournalCreation, {Pyl(1, 0), Pyl(0, 0)}, {Pyl(2, 0)}, nullptr));
    KELPYLJournalList* nested = new KELPYLJournalList(nullptr, _Journal);
    _Surface = static_cast<KELFace*>(Pyl(2, 2))->GetSurface();
    ASSERT_NE(_Surface, nullptr);
    ASSERT_TRUE(nested->Report(KELPYLJournalCreation, {}, {_Surface}, nullptr));
    ASSERT_TRUE(nested->Report(KELPYLJournalCreation, {}, {Pyl(2, 1)}, nullptr));
    ASSERT_TRUE(_Journal->Report(KELPYLJournalMerge, {Pyl(0, 1), Pyl(0, 2)}, {Pyl(0, 3)}, nullptr));
    ASSERT_TRUE(_Journal->Report(KELPYLJournalDeletion, {Pyl(0, 4)}, {}, nullptr));
  }
  void TearDown() override {
    _Op.DeleteJournalList();
    SketchOperatorTest::TearDown();
  }

  ProbeOperator _Op{nullptr, nullptr};
  KELPYLJournalList* _Journal = nullptr;
  KELGeometry* _Surface = nullptr;
};

TEST_F(SketchOperatorJournalTest, CreatedObjectsCountedThroughNestedJournals) {
  // The surface counts although it is no cell; the deletion and merge do not.
  EXPECT_EQ(_Op.GetNbCreatedCells(), 3);
}

TEST_F(SketchOperatorJournalTest, CreatedCellsReadBackWithTheirOrigins) {
  ProbeOperator op(_Sketch, _Body);
  op.SetJournalList(_Op.GetJournalList(1));
  struct Case {
    int Position;
    KEL3DSkCell* Cell;
    std::vector<KEL3DSkCell*> Origins;
  };
  KEL3DSkCell* const untouched = Sk(1, 5);
  const Case cases[] = {
      {1, Sk(2, 0), {Sk(1, 0), Sk(0, 0)}},
      {2, untouched, {}},  // no cell: outputs left as they were
      {3, Sk(2, 1), {}},  // made from nothing: no origin
      {0, untouched, {}},
      {4, untouched, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Position);
    KEL3DSkCell* cell = untouched;
    KELListPtrKEL3DSkCell origins;
    op.GetCreatedCell(c.Position, cell, origins);
    EXPECT_EQ(cell, c.Cell);
    std::vector<KEL3DSkCell*> got;
    for (int i = 1; i <= origins.Size(); ++i) got.push_back(origins[i]);
    std::sort(got.begin(), got.end());
    std::vector<KEL3DSkCell*> want = c.Origins;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
  }
  _Op.SetJournalList(op.GetJournalList(1));
}

TEST_F(SketchOperatorJournalTest, NewObjectsFollowTheJournalEachImageOnce) {
  ProbeOperator op(_Sketch, _Body);
  // Without a journal the sketch cells are copied, nulls included.
  KELListPtrKEL3DSkCell in;
  in.Append(Sk(0, 1));
  in.Append(nullptr);
  in.Append(Sk(0, 2));
  in.Append(Sk(0, 4));
  in.Append(Sk(0, 5));
  KELListPtrKEL3DSkCell copied;
  op.GetNewObjects(in, copied);
  ASSERT_EQ(copied.Size(), 5);
  EXPECT_EQ(copied[2], nullptr);
  KELListPtrKELCell pyl;
  pyl.Append(Pyl(0, 1));
  KELListPtrKEL3DSkCell none;
  {
    KELPYLnullCounter asserts;
    op.GetNewObjects(pyl, none);
    EXPECT_EQ(asserts.Count(), 1);
    EXPECT_EQ(none.Size(), 0);
  }

  op.SetJournalList(_Op.GetJournalList(1));
  // Vertices 1 and 2 give vertex 3 once; the deleted vertex 4 gives
  // nothing; vertex 5, untouched, is its own image.
  KELListPtrKEL3DSkCell images;
  op.GetNewObjects(in, images);
  ASSERT_EQ(images.Size(), 2);
  EXPECT_EQ(images[1], Sk(0, 3));
  EXPECT_EQ(images[2], Sk(0, 5));
  pyl.Append(nullptr);
  pyl.Append(Pyl(0, 2));
  pyl.Append(Pyl(0, 4));
  KELListPtrKEL3DSkCell fromPyl;
  op.GetNewObjects(pyl, fromPyl);
  ASSERT_EQ(fromPyl.Size(), 1);
  EXPECT_EQ(fromPyl[1], Sk(0, 3));
  _Op.SetJournalList(op.GetJournalList(1));
}

}  // namespace
