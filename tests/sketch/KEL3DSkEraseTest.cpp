// Erase of sketch cells: a face of a strip of three, the edge between two
// coplanar faces, an edge of an outer and of an inner loop, a face of a
// volume; the journal, the export mode, the export of a run, and the
// refusals that leave the sketch as it was.
#include <array>
#include <set>
#include <tuple>
#include <vector>

#include "KEL3DSkErase.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkVolume.h"
#include "KELBody.h"
#include "KELBodyMeasures.h"
#include "KELModellerFixtures.h"
#include "KELPYLJournalItem.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "KELZEBBody.h"

namespace {

class EraseTest : public SketchImportTest {
 protected:
  // Imports the model body the builder makes.
  KEL3DSkBody* Import(const KELBodyBuilder& iBuilder) {
    _Model = AddModelBody(iBuilder);
    MakeSketch();
    return _Sketch->Get3DSkBody(_Model->GetPYLBody());
  }
  KEL3DSkBody* ImportStrip() {
    return Import([](KELGeoFactory* f) { return KELFixtures::MakeStripOfSquares(f, 3); });
  }
  // The sketch cell of the model cell whose vertices' mean is at the point.
  KEL3DSkCell* At(int iDimension, const std::array<double, 3>& iCentre) {
    KELCell* cell = ModelCellAt(_Model, iDimension, iCentre);
    return cell ? _Sketch->Get3DSkCell(cell) : nullptr;
  }
  static int Count(KEL3DSkBody* iBody, KEL3DSkCellDimension iDimension) {
    KELListPtrKEL3DSkCell cells;
    iBody->GetAllCells(iDimension, cells);
    return cells.Size();
  }
  static std::vector<int> Counts(KEL3DSkBody* iBody) {
    return {Count(iBody, KEL3DSkVertexDimension), Count(iBody, KEL3DSkEdgeDimension),
            Count(iBody, KEL3DSkFaceDimension), Count(iBody, KEL3DSkVolumeDimension)};
  }
  static std::set<KEL3DSkCell*> VerticesOf(KEL3DSkCell* iCell) {
    KELListPtrKEL3DSkCell vertices;
    iCell->GetAllBoundaryCells(KEL3DSkVertexDimension, vertices, 0, 0);
    std::set<KEL3DSkCell*> result;
    for (int i = 1; i <= vertices.Size(); ++i) result.insert(vertices[i]);
    return result;
  }

  KELZEBBody* _Model = nullptr;
};

// The middle square goes; the outer two stay, with their four edges each
// and no vertex in common. Its own edges (bottom and top) are dropped, or
// kept at top level when only the selected cells are erased.
TEST_F(EraseTest, MiddleFaceOfAStripLeavesTwoApartFaces) {
  struct Case {
    const char* Name;
    unsigned char OnlySelected;
    std::vector<int> Counts;  // vertices, edges, faces, volumes afterwards
  };
  const Case cases[] = {{"plain", 0, {8, 8, 2, 0}}, {"only the selected cell", 1, {8, 10, 2, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    KEL3DSkBody* body = ImportStrip();
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(Counts(body), (std::vector<int>{8, 10, 3, 0}));
    KEL3DSkCell* left = At(2, {0.5, 0.5, 0});
    KEL3DSkCell* middle = At(2, {1.5, 0.5, 0});
    KEL3DSkCell* right = At(2, {2.5, 0.5, 0});
    ASSERT_TRUE(left && middle && right);
    KELPYLnullCounter asserts;
    KEL3DSkErase erase(_Sketch, body);
    erase.SetEraseOnlySelectedCells(c.OnlySelected);
    erase.EraseCell(middle);
    EXPECT_EQ(asserts.Count(), 0);
    EXPECT_EQ(Counts(body), c.Counts);
    EXPECT_EQ(middle->GetNbBoundaryCells(), 0);
    EXPECT_EQ(left->GetNbBoundaryCells(), 4);
    EXPECT_EQ(right->GetNbBoundaryCells(), 4);
    std::set<KEL3DSkCell*> shared;
    for (KEL3DSkCell* v : VerticesOf(left))
      if (VerticesOf(right).count(v)) shared.insert(v);
    EXPECT_TRUE(shared.empty());
    // The journal names the modeller face as deleted, with nothing in its place.
    KELPYLJournalList* journal = erase.GetJournalList(0);
    ASSERT_NE(journal, nullptr);
    ASSERT_EQ(journal->GetNbItems(), 1);
    EXPECT_EQ(journal->GetItem(1)->GetType(), KELPYLJournalDeletion);
    EXPECT_EQ(Check(), "");
  }
}

// The edge between two squares of one plane is absorbed: the squares merge,
// its two ends then merge their collinear edges, and the export may no
// longer reuse all old geometry.
TEST_F(EraseTest, EdgeBetweenCoplanarFacesMergesThem) {
  KEL3DSkBody* body = ImportStrip();
  ASSERT_NE(body, nullptr);
  KEL3DSkCell* shared = At(1, {1, 0.5, 0});
  KEL3DSkCell* right = At(2, {2.5, 0.5, 0});
  ASSERT_NE(shared, nullptr);
  KELPYLnullCounter asserts;
  KEL3DSkErase erase(_Sketch, body);
  EXPECT_EQ(erase.GetReuseAllGeometryExportMode(), 1);
  erase.EraseCell(shared);
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(Counts(body), (std::vector<int>{6, 7, 2, 0}));
  EXPECT_EQ(shared->GetNbBoundCells(), 0);
  EXPECT_EQ(right->GetNbBoundaryCells(), 4);
  EXPECT_EQ(erase.GetReuseAllGeometryExportMode(), 0);
  EXPECT_EQ(Check(), "");
}

// An edge on the outer loop of a lone square takes the square with it; an
// edge of a hole leaves the plate, the rest of the hole of unknown side.
TEST_F(EraseTest, OuterLoopEdgeTakesItsFaceAndInnerLoopEdgeDoesNot) {
  {
    KEL3DSkBody* body = Import([](KELGeoFactory* f) { return KELFixtures::MakeStripOfSquares(f, 1); });
    ASSERT_NE(body, nullptr);
    KEL3DSkCell* bottom = At(1, {0.5, 0, 0});
    ASSERT_NE(bottom, nullptr);
    KEL3DSkToolkit::Erase(body, bottom);
    EXPECT_EQ(Count(body, KEL3DSkFaceDimension), 0);
    EXPECT_EQ(Check(), "");
  }
  TearDown();
  SetUp();
  KEL3DSkBody* body = Import([](KELGeoFactory* f) { return KELFixtures::MakePlateWithHole(f); });
  ASSERT_NE(body, nullptr);
  KEL3DSkCell* plate = At(2, {1.5, 1.5, 0});
  KEL3DSkCell* holeEdge = At(1, {1.5, 1, 0});
  ASSERT_TRUE(plate && holeEdge);
  KEL3DSkToolkit::Erase(body, holeEdge);
  EXPECT_EQ(Count(body, KEL3DSkFaceDimension), 1);
  EXPECT_FALSE(holeEdge->IsBoundaryOf(plate, nullptr, nullptr, 0));
  int unknown = 0, known = 0;
  for (int i = 1; i <= plate->GetNbBoundaryCells(); ++i) {
    KEL3DSkSign sign = KEL3DSkUnknownSide;
    int domain = -1;
    plate->GetBoundaryCell(i, &sign, &domain);
    if (domain == 1) {
      EXPECT_EQ(sign, KEL3DSkUnknownSide);
      ++unknown;
    } else {
      EXPECT_NE(sign, KEL3DSkUnknownSide);
      ++known;
    }
  }
  EXPECT_EQ(unknown, 3);
  EXPECT_EQ(known, 4);
  EXPECT_EQ(plate->GetPYLTopologyToBeExported(), 1);
  EXPECT_EQ(Check(), "");
}

// A face of the box takes the volume with it, and the volume alone: the
// other five faces stay.
TEST_F(EraseTest, FaceOfAVolumeTakesTheVolumeOnly) {
  KEL3DSkBody* body = Import([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  ASSERT_NE(body, nullptr);
  KEL3DSkCell* top = At(2, {0.5, 0.5, 1});
  ASSERT_NE(top, nullptr);
  KEL3DSkToolkit::Erase(body, top);
  EXPECT_EQ(Count(body, KEL3DSkVolumeDimension), 0);
  EXPECT_EQ(Count(body, KEL3DSkFaceDimension), 5);
  EXPECT_EQ(Check(), "");
}

// The face two boxes share goes: the two volumes become one, and each face
// of the one box merges with its coplanar neighbour of the other across the
// edges the shared face leaves, so the result is the box [0,2]x[0,1]^2. The
// absorbed faces leave the body; the export gives that box with its volume.
TEST_F(EraseTest, FaceSharedByTwoBoxesLeavesOneBox) {
  KEL3DSkBody* body = Import([](KELGeoFactory* f) { return KELFixtures::MakeTwoBoxesSharingAFace(f); });
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(Counts(body), (std::vector<int>{12, 20, 11, 2}));
  KEL3DSkCell* shared = At(2, {1, 0.5, 0.5});
  ASSERT_NE(shared, nullptr);
  KELPYLnullCounter asserts;
  KEL3DSkErase erase(_Sketch, body);
  erase.AddCellToErase(shared);
  erase.Run();
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(Counts(body), (std::vector<int>{8, 12, 6, 1}));
  KELListPtrKEL3DSkCell faces;
  body->GetAllCells(KEL3DSkFaceDimension, faces);
  for (int i = 1; i <= faces.Size(); ++i) {
    EXPECT_EQ(faces[i]->GetNbBoundaryCells(), 4) << "face " << i;
    EXPECT_EQ(faces[i]->GetNbBoundCells(), 1) << "face " << i;
  }
  EXPECT_EQ(erase.GetExportDiagnostic(), KEL3DSkExported);
  KELBody* model = _Model->GetPYLBody();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetNbCells(0), 8);
  EXPECT_EQ(model->GetNbCells(1), 12);
  EXPECT_EQ(model->GetNbCells(2), 6);
  EXPECT_EQ(model->GetNbCells(3), 1);
  EXPECT_NEAR(KELBodyMeasures::GetVolume(model), 2.0, 1e-9);
  EXPECT_EQ(Check(), "");
}

// The first box's top face goes first, with that box's volume, so its faces
// are top-level cells again; then the shared face goes with the second
// volume. Three of its edges part faces of one plane, which merge; the
// absorbed ones leave the body. Left: the open box [0,2]x[0,1]^2 without
// the top of x < 1: 10 vertices, 15 edges, 6 faces (V - E + F = 1, a disc).
TEST_F(EraseTest, FacesAbsorbedAfterTheirVolumeWentLeaveTheBody) {
  KEL3DSkBody* body = Import([](KELGeoFactory* f) { return KELFixtures::MakeTwoBoxesSharingAFace(f); });
  ASSERT_NE(body, nullptr);
  KEL3DSkCell* top = At(2, {0.5, 0.5, 1});
  KEL3DSkCell* shared = At(2, {1, 0.5, 0.5});
  ASSERT_TRUE(top && shared);
  KELPYLnullCounter asserts;
  KEL3DSkToolkit::Erase(body, top);
  ASSERT_EQ(Counts(body), (std::vector<int>{12, 20, 10, 1}));
  KEL3DSkToolkit::Erase(body, shared);
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(Counts(body), (std::vector<int>{10, 15, 6, 0}));
  KELListPtrKEL3DSkCell faces;
  body->GetAllCells(KEL3DSkFaceDimension, faces);
  for (int i = 1; i <= faces.Size(); ++i) EXPECT_GE(faces[i]->GetNbBoundaryCells(), 4) << "face " << i;
  EXPECT_EQ(Check(), "");
}

// Refused: a cell of another body, a null cell, a null body. A soft
// assertion each, and nothing changes.
TEST_F(EraseTest, RefusalsChangeNothing) {
  KEL3DSkBody* body = ImportStrip();
  ASSERT_NE(body, nullptr);
  KEL3DSkBody* other = _Sketch->CreateBody(nullptr);
  KEL3DSkCell* middle = At(2, {1.5, 0.5, 0});
  ASSERT_NE(middle, nullptr);
  const std::vector<int> counts = Counts(body);
  const int links = middle->GetNbBoundaryCells();
  using Case = std::tuple<const char*, KEL3DSkBody*, KEL3DSkCell*>;
  for (auto [name, inBody, cell] : {Case{"another body", other, middle}, Case{"null cell", body, nullptr},
                                    Case{"null body", nullptr, middle}}) {
    SCOPED_TRACE(name);
    KELPYLnullCounter asserts;
    KEL3DSkToolkit::Erase(inBody, cell);
    EXPECT_EQ(asserts.Count(), 1);
    EXPECT_EQ(Counts(body), counts);
    EXPECT_EQ(middle->GetNbBoundaryCells(), links);
  }
  EXPECT_EQ(Check(), "");
}

// The run erases its list and, with visualisation on, exports the body to
// the model: the model body has two faces; with it off nothing is exported.
TEST_F(EraseTest, RunExportsTheBodyOnlyWithVisualisation) {
  for (unsigned char visualize : {1, 0}) {
    SCOPED_TRACE(visualize ? "visualisation on" : "visualisation off");
    TearDown();
    SetUp();
    KEL3DSkBody* body = ImportStrip();
    ASSERT_NE(body, nullptr);
    KELBody* before = _Model->GetPYLBody();
    KEL3DSkCell* middle = At(2, {1.5, 0.5, 0});
    KEL3DSkErase erase(_Sketch, body);
    erase.SetVisualizationMode(visualize);
    erase.AddCellToErase(middle);
    EXPECT_EQ(middle->GetEraseMode(), 1);
    EXPECT_EQ(erase.GetCellToErase(1), middle);
    erase.Run();
    EXPECT_EQ(body->GetNonIsotopologicalExportMode(), 1);
    if (visualize) {
      EXPECT_EQ(erase.GetExportDiagnostic(), KEL3DSkExported);
      ASSERT_NE(_Model->GetPYLBody(), before);
      EXPECT_EQ(_Model->GetPYLBody()->GetNbCells(2), 2);
      EXPECT_EQ(_Model->GetPYLBody()->GetNbCells(1), 8);
    } else {
      EXPECT_EQ(erase.GetExportDiagnostic(), KEL3DSkNotExported);
      EXPECT_EQ(_Model->GetPYLBody(), before);
      EXPECT_EQ(Count(body, KEL3DSkFaceDimension), 2);
    }
  }
  KELPYLnullCounter asserts;
  KEL3DSkErase erase(_Sketch, nullptr);
  EXPECT_EQ(erase.GetCellToErase(1), nullptr);
  EXPECT_EQ(asserts.Count(), 1);
}

}  // namespace
