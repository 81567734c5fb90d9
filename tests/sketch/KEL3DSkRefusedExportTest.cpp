// A refused export of a whole sketch body, whatever refuses it (the modeller
// given a target factory it cannot write into, or a failure at any step of
// the export): the sketch comes back exactly as it was (same cells, same
// links, same modeller objects), and the model and every factory with it.
#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "KEL3DSkCell.h"
#include "KEL3DSkImportFixture.h"
#include "KELError.h"
#include "KELFailureSeam.h"
#include "KELModellerFixtures.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELZEBAtom.h"
#include "KELZEBGeometry.h"

namespace {
// Runs a whole-body export that must be refused, once per kind of refusal and per counted step,
// and compares snapshots taken just before and just after it. A dry export first counts the steps
// at which a failure can be injected; then each pass builds a new model and sketch, arms one
// refusal, exports, and checks sketch, model, journal and factories. The snapshots hold raw
// addresses, so they can be compared only within one pass, while its model and sketch are alive.
struct RefusedBody {
  const char* Name;
  KELBodyBuilder Build;
};

// Solids, sheets (faces without a volume, with holes, open) and a wire.
const RefusedBody KELRefusedBodies[] = {
    {"box", [](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); }},
    {"two boxes sharing a face", [](KELGeoFactory* f) { return KELFixtures::MakeTwoBoxesSharingAFace(f); }},
    {"open box", [](KELGeoFactory* f) { return KELFixtures::MakeOpenBox(f); }},
    {"plate with a hole", [](KELGeoFactory* f) { return KELFixtures::MakePlateWithHole(f); }},
    {"plate with two holes", [](KELGeoFactory* f) { return KELFixtures::MakePlateWithTwoHoles(f); }},
    {"split square", [](KELGeoFactory* f) { return KELFixtures::MakeSplitSquare(f); }},
    {"wire", [](KELGeoFactory* f) { return KELFixtures::MakeTwoEdgeWire(f); }},
};

// One cell of the sketch as links and modeller objects say it is.
struct CellState {
  // Addresses identify the cell and its modeller objects: a cell deleted and rebuilt alike at
  // another address counts as a change.
  const KEL3DSkCell* Cell;
  const KELIPYLObject* Object;
  const KELIPYLObject* Old;
  std::vector<std::tuple<const KEL3DSkCell*, int, int>> Boundary, Bound;  // cell, sign, domain
  // Compares member by member, the link vectors element by element, so both must be put in a fixed
  // order before two states are compared.
  bool operator==(const CellState&) const = default;
};

std::vector<CellState> SketchState(KEL3DSkBody* iBody) {
  std::vector<CellState> state;
  KELListPtrKEL3DSkCell cells;
  for (int d = KEL3DSkVertexDimension; d <= KEL3DSkVolumeDimension; ++d) {
    iBody->GetAllCells(static_cast<KEL3DSkCellDimension>(d), cells);
    for (int i = 1; i <= cells.Size(); ++i) {
      KEL3DSkCell* cell = cells[i];
      CellState s{cell, cell->GetPYLObject(), cell->GetOldPYLObject(), {}, {}};
      for (int j = 1; j <= cell->GetNbBoundaryCells(); ++j) {
        // Set afresh for each link, so that a value from the previous link can't be recorded for
        // this one.
        KEL3DSkSign sign = KEL3DSkUnknownSide;
        int domain = -1;
        const KEL3DSkCell* boundary = cell->GetBoundaryCell(j, &sign, &domain);
        s.Boundary.emplace_back(boundary, sign, domain);
      }
      KELListPtrKEL3DSkCell bound;
      KELRawCollint signs, domains;
      cell->GetBoundCells(bound, &signs, &domains);
      for (int k = 1; k <= bound.Size(); ++k) s.Bound.emplace_back(bound[k], signs[k], domains[k]);
      // The order of the links carries no meaning.
      std::sort(s.Boundary.begin(), s.Boundary.end());
      std::sort(s.Bound.begin(), s.Bound.end());
      state.push_back(std::move(s));
    }
  }
  // Ordering by address makes the comparison independent of the order in which the body lists its
  // cells. It works because an untouched cell keeps its address through the export.
  std::sort(state.begin(), state.end(), [](const CellState& a, const CellState& b) { return a.Cell < b.Cell; });
  return state;
}

// Every object of a factory, by tag and kind.
std::vector<std::pair<int, unsigned int>> Objects(KELGeoFactory* iFactory) {
  std::vector<KELIPYLObject*> objects;
  iFactory->GetObjects(objects);
  // The list keeps the factory's own order and its length, so an object left behind by a refused
  // export shows as an extra entry, and one lost as a missing entry.
  std::vector<std::pair<int, unsigned int>> tagged;
  for (const KELIPYLObject* o : objects) tagged.emplace_back(o->GetPersistentTag(), o->GetTypeCode());
  return tagged;
}

// The model body's modeller body and each atom's modeller geometry.
std::vector<const void*> ModelState(KELZEBBody* iBody) {
  // The body's modeller body comes first, then a pair for each geometry atom: the atom and the
  // geometry it points to. A relinked atom therefore shows even when the atom itself has stayed.
  std::vector<const void*> state{iBody->GetPYLBody()};
  for (KELZEBAtom* a = iBody->GetNextAtom(nullptr, ZEBGeometryType); a; a = iBody->GetNextAtom(a, ZEBGeometryType))
    state.insert(state.end(), {a, static_cast<KELZEBGeometry*>(a)->GetPYLGeometry()});
  return state;
}

// OtherFamily is provoked by the sketch's target factory and needs no injected failure; the other
// three are raised by the failure seam at a chosen step.
enum class KELRefusal { OtherFamily, KELError, Result, Foreign };

const char* NameOf(KELRefusal iRefusal) {
  switch (iRefusal) {
    case KELRefusal::OtherFamily: return "another family's target";
    case KELRefusal::KELError: return "KELError";
    case KELRefusal::Result: return "failure by result";
    case KELRefusal::Foreign: return "foreign error";
  }
  return "?";
}

class SketchRefusedExportTest : public SketchImportTest, public ::testing::WithParamInterface<RefusedBody> {
 protected:
  void SetUp() override {
    SketchImportTest::SetUp();
    _Configuration = new KELSoftwareConfiguration();
  }
  void TearDown() override {
    Drop();
    _Configuration->Release();
    SketchImportTest::TearDown();
  }
  // A new model of the case's body and its sketch; the sketch body.
  KEL3DSkBody* Start() {
    // Lets go of the model from SetUp or from the previous pass, since one test calls Start many
    // times.
    Drop();
    _Geo = KELZEBGeoContainer::CreateContainer(nullptr);
    _Factory = _Geo->GetGeoFactory()->GetImplicitFactory();
    _Model = AddModelBody(GetParam().Build);
    MakeSketch();
    return _Sketch ? _Sketch->Get3DSkBody(_Model->GetPYLBody()) : nullptr;
  }
  void Drop() {
    // The sketch goes first, while the target factory and the model container it works with still
    // exist. Each pointer is nulled after its release, so Drop can run again from Start or
    // TearDown without releasing anything twice.
    KEL3DSkToolkit::DestroyContainer(_Sketch);
    _Sketch = nullptr;
    if (_Other) _Other->Release();
    _Other = nullptr;
    if (_Geo) _Geo->Release();
    _Geo = nullptr;
  }
  // The body exported whole into the journal, the model updated if asked.
  unsigned char Export(KEL3DSkBody* iBody, KELPYLJournalList& ioJournal, KEL3DSkExportDiagnostic& oDiagnostic,
                       unsigned char iUpdateModel = 1) {
    iBody->SetPYLTopologyToBeExported(1);
    oDiagnostic = KEL3DSkNotExported;
    return iBody->Visualize(&ioJournal, iUpdateModel, 0, 1, 1, &oDiagnostic);
  }
  // The counted steps of an export that goes through, before the model
  // update (whose failure the operators' run protocol takes back).
  int CountSteps() {
    KEL3DSkBody* body = Start();
    KELPYLJournalList journal(_Configuration, nullptr);
    KEL3DSkExportDiagnostic diagnostic;
    // Step 0 arms no failure: the export has to go through here while the seam counts its steps.
    KELFailureSeamGuard counting(0, KELSeamFailure::Result);
    EXPECT_TRUE(body && Export(body, journal, diagnostic, 0));
    return KELFailureSeam::GetCount();
  }

  KELSoftwareConfiguration* _Configuration = nullptr;
  KELZEBBody* _Model = nullptr;
  KELGeoFactory* _Other = nullptr;
};
}  // namespace

TEST_P(SketchRefusedExportTest, LeavesSketchModelAndFactoriesExactlyAsTheyWere) {
  KELPYLOutputCapture quiet;
  KELPYLnullCounter soft;
  // With 4 counted steps, for example, the list holds 1 + 3 * 4 = 13 refusals. Where the seam is
  // not compiled in, the other family's target is the only one.
  std::vector<std::pair<KELRefusal, int>> refusals{{KELRefusal::OtherFamily, 0}};
  if (KELFailureSeam::IsCompiledIn()) {
    const int steps = CountSteps();
    EXPECT_GE(steps, 1);
    for (KELRefusal kind : {KELRefusal::KELError, KELRefusal::Result, KELRefusal::Foreign})
      for (int step = 1; step <= steps; ++step) refusals.emplace_back(kind, step);
  }
  for (const auto& [refusal, step] : refusals) {
    SCOPED_TRACE(testing::Message() << NameOf(refusal) << " at step " << step);
    KEL3DSkBody* body = Start();
    ASSERT_NE(body, nullptr);
    if (refusal == KELRefusal::OtherFamily) {
      // The test owns this factory, and Drop releases it. It shares the scale category of the
      // model's factory, so the scale is not what sets the two apart.
      _Other = KELGeoFactory::CreateRoot(_Factory->GetScaleCategory());
      _Sketch->SetTargetFactory(_Other);
    }
    // The sketch must pass the check before the export too, so that a complaint afterwards can be
    // put down to the export.
    ASSERT_EQ(Check(), "");
    const std::vector<CellState> sketch = SketchState(body);
    const std::vector<const void*> model = ModelState(_Model);
    const auto implicit = Objects(_Factory), root = Objects(_Geo->GetGeoFactory());
    // Without another factory the root's list merely fills the variable; it is compared only when
    // _Other is set.
    const auto other = _Other ? Objects(_Other->GetImplicitFactory()) : root;
    KELBody* before = body->GetPYLBody();
    KELPYLJournalList journal(_Configuration, nullptr);
    KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
    // Starts at 1, so the later check for 0 passes only if the export really returned a refusal.
    unsigned char kept = 1;
    bool foreign = false;
    {
      // OtherFamily also ends up with Result here, which has no effect because its step is 0.
      const KELSeamFailure failure = refusal == KELRefusal::KELError  ? KELSeamFailure::KELError
                                     : refusal == KELRefusal::Foreign ? KELSeamFailure::Foreign
                                                                      : KELSeamFailure::Result;
      KELFailureSeamGuard seam(step, failure);
      try {
        kept = Export(body, journal, diagnostic);
      } catch (KELSeamForeignError&) {
        foreign = true;
      } catch (KELError& e) {
        ADD_FAILURE() << "a KELError passed the export: " << e.GetText();
      }
      // Proves that the armed step was reached; otherwise the pass would be testing an export that
      // nothing had disturbed.
      if (step) {
        EXPECT_TRUE(KELFailureSeam::HasFired());
      }
    }
    EXPECT_EQ(foreign, refusal == KELRefusal::Foreign) << "a foreign error passes the export untouched";
    // A foreign error leaves Export without a return value, so kept and diagnostic say nothing
    // then. The state checks below hold for it all the same.
    if (!foreign) {
      EXPECT_FALSE(kept);
      EXPECT_EQ(diagnostic, KEL3DSkExportFailed);
    }
    EXPECT_EQ(journal.GetNbItems(), 0);
    EXPECT_EQ(Check(), "");
    EXPECT_TRUE(SketchState(body) == sketch) << "the sketch's cells, links or modeller objects changed";
    // SketchState covers the cells from vertices to volumes but not the body itself, so the body's
    // own modeller links are checked here.
    EXPECT_EQ(body->GetPYLBody(), before);
    EXPECT_EQ(body->GetOldPYLObject(), nullptr);
    EXPECT_EQ(ModelState(_Model), model);
    EXPECT_EQ(_Model->CheckUp(0), S_OK);
    EXPECT_EQ(Objects(_Factory), implicit);
    EXPECT_EQ(Objects(_Geo->GetGeoFactory()), root);
    if (_Other) {
      EXPECT_EQ(Objects(_Other->GetImplicitFactory()), other);
    }
  }
}


INSTANTIATE_TEST_SUITE_P(Cases, SketchRefusedExportTest, ::testing::ValuesIn(KELRefusedBodies),
                         [](const ::testing::TestParamInfo<RefusedBody>& iInfo) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and they must be unique: "open box" becomes "open_box". A new
                           // case's name may therefore hold only letters, digits, underscores and
                           // spaces.
                           std::string name = iInfo.param.Name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });
