// Export of sketch bodies whose modeller bodies are not in the factory the
// export writes into: a body of the root factory is made anew in its
// implicit factory; a body the export cannot write (another family's
// target) is refused and the sketch comes back as it was.
#include <array>
#include <set>
#include <string>
#include <vector>

#include "KEL3DSkImportFixture.h"
#include "KELCell.h"
#include "KELModellerFixtures.h"
#include "KELPYLJournalList.h"
#include "KELSoftwareConfiguration.h"
#include "KELZEBAtom.h"
#include "KELZEBGeometry.h"

namespace {
struct ForeignCase {
  const char* Name;
  KELBodyBuilder Build;
  std::array<int, 4> Cells;  // vertices, edges, faces, volumes
};

const ForeignCase KELForeignCases[] = {
    {"box", [](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); }, {8, 12, 6, 1}},
    {"two boxes sharing a face", [](KELGeoFactory* f) { return KELFixtures::MakeTwoBoxesSharingAFace(f); },
     {12, 20, 11, 2}},
    {"plate with a hole", [](KELGeoFactory* f) { return KELFixtures::MakePlateWithHole(f); }, {8, 8, 1, 0}},
    {"wire", [](KELGeoFactory* f) { return KELFixtures::MakeTwoEdgeWire(f); }, {3, 2, 0, 0}},
    {"box with an isolated vertex", [](KELGeoFactory* f) { return KELFixtures::MakeBoxWithIsolatedVertex(f); },
     {9, 12, 6, 1}},
    // Two circles and a seam: known to the sketch through their old curves.
    {"solid cylinder", [](KELGeoFactory* f) { return KELFixtures::MakeSolidCylinder(f); }, {2, 3, 3, 1}},
};

class ForeignExportTest : public SketchImportTest, public ::testing::WithParamInterface<ForeignCase> {
 protected:
  void SetUp() override {
    SketchImportTest::SetUp();
    _Configuration = new KELSoftwareConfiguration();
  }
  void TearDown() override {
    _Configuration->Release();
    SketchImportTest::TearDown();
  }
  // Exports the body flagged whole; the diagnostic.
  KEL3DSkExportDiagnostic ExportWhole(KEL3DSkBody* iBody, unsigned char& oKept) {
    iBody->SetPYLTopologyToBeExported(1);
    KELPYLJournalList journal(_Configuration, nullptr);
    KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
    oKept = iBody->Visualize(&journal, 1, 0, 1, 1, &diagnostic);
    return diagnostic;
  }
  static std::array<int, 4> Counts(KELBody* iBody) {
    return {iBody->GetNbCells(0), iBody->GetNbCells(1), iBody->GetNbCells(2), iBody->GetNbCells(3)};
  }
  static std::set<KELCell*> Cells(KELBody* iBody) {
    std::vector<KELCell*> cells;
    iBody->GetAllCells(-1, cells);
    return std::set<KELCell*>(cells.begin(), cells.end());
  }

  KELSoftwareConfiguration* _Configuration = nullptr;
};
}  // namespace

// A model body built in the root factory: the export gives a body of the
// same shape in the implicit factory, none of its cells taken from the
// root, and every atom of the model body follows onto it.
TEST_P(ForeignExportTest, ARootFactoryBodyIsMadeAnewInTheImplicitFactory) {
  const ForeignCase& c = GetParam();
  KELGeoFactory* root = _Geo->GetGeoFactory();
  KELZEBBody* model = KELZEBGeoUtilities::CreateZEBBody(_Geo, c.Build(root), nullptr, nullptr, nullptr);
  ASSERT_NE(model, nullptr);
  KELBody* before = model->GetPYLBody();
  const std::set<KELCell*> oldCells = Cells(before);
  MakeSketch();
  KEL3DSkBody* body = _Sketch->Get3DSkBody(before);
  ASSERT_NE(body, nullptr);
  unsigned char kept = 0;
  EXPECT_EQ(ExportWhole(body, kept), KEL3DSkExported);
  EXPECT_TRUE(kept);
  EXPECT_EQ(Check(), "");
  KELBody* now = model->GetPYLBody();
  ASSERT_NE(now, before);
  EXPECT_EQ(now->GetFactory(), _Factory);
  EXPECT_EQ(Counts(now), c.Cells);
  const std::set<KELCell*> cells = Cells(now);
  for (KELCell* cell : cells) {
    EXPECT_EQ(cell->GetFactory(), _Factory);
    EXPECT_EQ(oldCells.count(cell), 0u);
  }
  for (KELZEBAtom* a = model->GetNextAtom(nullptr, ZEBGeometryType); a; a = model->GetNextAtom(a, ZEBGeometryType))
    EXPECT_EQ(cells.count(static_cast<KELCell*>(static_cast<KELZEBGeometry*>(a)->GetPYLGeometry())), 1u);
  EXPECT_EQ(model->CheckUp(0), S_OK);
}

// The export into a factory of another family cannot take the body's cells:
// refused, the model body stays on its modeller body and the sketch is
// sound again (its links mirrored, signs and domains agreeing).
class ForeignRefusedTest : public ForeignExportTest {};

TEST_P(ForeignRefusedTest, AnExportIntoAnotherFamilyIsRefusedAndLeavesTheSketchSound) {
  const ForeignCase& c = GetParam();
  KELZEBBody* model = AddModelBody(c.Build);
  KELBody* before = model->GetPYLBody();
  MakeSketch();
  KELGeoFactory* other = KELGeoFactory::CreateRoot(_Factory->GetScaleCategory());
  _Sketch->SetTargetFactory(other);
  KEL3DSkBody* body = _Sketch->Get3DSkBody(before);
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(Check(), "");
  unsigned char kept = 1;
  EXPECT_EQ(ExportWhole(body, kept), KEL3DSkExportFailed);
  EXPECT_FALSE(kept);
  EXPECT_EQ(Check(), "");
  EXPECT_EQ(model->GetPYLBody(), before);
  EXPECT_EQ(body->GetPYLBody(), before);
  EXPECT_EQ(model->CheckUp(0), S_OK);
  KEL3DSkToolkit::DestroyContainer(_Sketch);
  _Sketch = nullptr;
  other->Release();
}

std::string CaseName(const ::testing::TestParamInfo<ForeignCase>& iInfo) {
  std::string name = iInfo.param.Name;
  for (char& ch : name)
    if (ch == ' ') ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ForeignExportTest, ::testing::ValuesIn(KELForeignCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Cases, ForeignRefusedTest, ::testing::ValuesIn(KELForeignCases), CaseName);
