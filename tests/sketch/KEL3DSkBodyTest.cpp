#include <vector>

#include "KEL3DSkFixture.h"
#include "KEL3DSkImportFixture.h"
#include "KELModellerFixtures.h"
#include "KELZEBBody.h"

namespace {

using BodyTest = SketchTest;

class TwoSquaresTest : public SketchTest {
 protected:
  // Two unit squares of z = 0 sharing the edge x = 1: the square's own and
  // a second face on its right, which runs the shared edge the other way.
  struct TwoSquares {
    Square Left;
    KEL3DSkFace* Right;
    KEL3DSkEdge* Shared;
    std::vector<KEL3DSkEdge*> RightOwn;
  };
  TwoSquares Make() {
    TwoSquares t{MakeSquare(), nullptr, nullptr, {}};
    t.Shared = t.Left.Edges[1];
    KEL3DSkVertex* a = t.Left.Vertices[1];
    KEL3DSkVertex* b = t.Left.Vertices[2];
    KEL3DSkVertex* c = Vertex(2, 1, 0);
    KEL3DSkVertex* d = Vertex(2, 0, 0);
    t.RightOwn = {Edge(b, c), Edge(c, d), Edge(d, a)};
    t.Right = _Body->CreateFace(nullptr);
    t.Right->SwitchSurface(1, Plane(KELMathPoint(0, 0, 0), {0, 0, 1}));
    t.Right->AddBoundaryCell(t.Shared, KEL3DSkNegativeSide, 0);
    for (KEL3DSkEdge* e : t.RightOwn) t.Right->AddBoundaryCell(e, KEL3DSkPositiveSide, 0);
    return t;
  }
  int Slot(KEL3DSkFace* iFace) { return _Body->GetFaces().Locate(iFace, 1); }
};

TEST_F(BodyTest, AllCellsListEachCellOnceAndClearTheirMarks) {
  Square s = MakeSquare();
  KEL3DSkVertex* a = Vertex(5, 5, 5);
  KEL3DSkVertex* b = Vertex(6, 5, 5);
  KEL3DSkEdge* free = Edge(a, b);
  KEL3DSkVertex* alone = Vertex(9, 9, 9);
  KELListPtrKEL3DSkCell cells;
  _Body->GetAllCells(KEL3DSkEdgeDimension, cells);
  ASSERT_EQ(cells.Size(), 5);
  for (KEL3DSkEdge* e : s.Edges) EXPECT_TRUE(cells.Locate(e, 1));
  EXPECT_TRUE(cells.Locate(free, 1));
  _Body->GetAllCells(KEL3DSkVertexDimension, cells);
  EXPECT_EQ(cells.Size(), 7);
  for (KEL3DSkCell* v : {static_cast<KEL3DSkCell*>(a), static_cast<KEL3DSkCell*>(b), static_cast<KEL3DSkCell*>(alone)})
    EXPECT_TRUE(cells.Locate(v, 1));
  _Body->GetAllCells(KEL3DSkFaceDimension, cells);
  EXPECT_EQ(cells.Size(), 1);
  EXPECT_EQ(Check(), "");
}

TEST_F(TwoSquaresTest, FreeBoundaryOfTwoFacesLeavesTheSharedEdgeOut) {
  TwoSquares t = Make();
  KELListPtrKEL3DSkCell faces, free;
  faces.Append(t.Left.Face);
  faces.Append(t.Right);
  free.Append(t.Left.Face);  // not emptied first
  _Body->GetFreeBoundaryCells(faces, free);
  ASSERT_EQ(free.Size(), 7);
  EXPECT_FALSE(free.Locate(t.Shared, 1));
  for (KEL3DSkEdge* e : t.RightOwn) EXPECT_TRUE(free.Locate(e, 1));
}

TEST_F(TwoSquaresTest, DetachOnlyLeavesTheBoundaryAndASecondRemoveDoesNothing) {
  TwoSquares t = Make();
  const int slot = Slot(t.Right);
  const int uses = t.Right->GetUseCount();
  _Body->Remove(t.Right, 0, 0, 1, nullptr, nullptr, nullptr, nullptr, 1);
  EXPECT_EQ(_Body->GetFaces()[slot], nullptr);
  EXPECT_EQ(_Body->GetFaces().Size(), 2);
  EXPECT_EQ(t.Right->GetBodyListIndex(), -1);
  EXPECT_EQ(t.Right->GetNbBoundaryCells(), 4);
  EXPECT_EQ(t.Right->GetUseCount(), uses - 1);
  KELPYLnullCounter asserts;
  _Body->Remove(t.Right, 0, 0, 1, nullptr, nullptr, nullptr, nullptr, 1);
  _Body->Remove(t.Right, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 1);
  EXPECT_EQ(t.Right->GetUseCount(), uses - 1);
  EXPECT_EQ(t.Right->GetNbBoundaryCells(), 4);
  EXPECT_EQ(asserts.Count(), 0);
}

// Removing the right square under each option: the shared edge stays on
// the left square; the right square's own edges are dropped or kept at top
// level; the shared edge, left bounding the left square alone, is no
// separating cell: its simplification, when asked, is refused silently.
TEST_F(TwoSquaresTest, RemovalOptionsDecideWhatBecomesOfTheFreedEdges) {
  struct Case {
    const char* Name;
    unsigned char Keep, Simplify;
    int TopEdges;         // top-level edges afterwards
    long Asserts;          // soft assertions
  };
  const Case cases[] = {{"plain", 0, 1, 0, 0}, {"keep", 1, 1, 3, 0}, {"no simplify", 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    TwoSquares t = Make();
    const int slot = Slot(t.Right);
    unsigned char simplified = 0;
    KELPYLnullCounter asserts;
    _Body->Remove(t.Right, c.Keep, 0, 0, nullptr, nullptr, nullptr, &simplified, c.Simplify);
    EXPECT_EQ(asserts.Count(), c.Asserts);
    EXPECT_EQ(simplified, 0);
    EXPECT_EQ(Check(), "");
    EXPECT_EQ(_Body->GetFaces()[slot], nullptr);
    EXPECT_EQ(t.Right->GetNbBoundaryCells(), 0);
    EXPECT_EQ(_Body->GetPYLTopologyToBeExported(), 1);
    EXPECT_TRUE(t.Shared->IsBoundaryOf(t.Left.Face, nullptr, nullptr, 0));
    EXPECT_EQ(t.Shared->GetNbBoundCells(), 1);
    int top = 0;
    for (int i = 1; i <= _Body->GetEdges().Size(); ++i) {
      KEL3DSkEdge* e = _Body->GetEdges()[i];
      if (!e) continue;
      ++top;
      EXPECT_NE(std::find(t.RightOwn.begin(), t.RightOwn.end(), e), t.RightOwn.end());
      EXPECT_EQ(_Body->GetEdgeSide(i), KEL3DSkNoSide);
      EXPECT_EQ(e->GetNbBoundaryCells(), 2);
    }
    EXPECT_EQ(top, c.TopEdges);
    if (!c.Keep) {
      for (KEL3DSkEdge* e : t.RightOwn) EXPECT_EQ(e->GetNbBoundaryCells(), 0);
    }
  }
}

TEST_F(TwoSquaresTest, RemovingACellNotInTheBodyChangesNothing) {
  // The right square runs its shared edge against its own three: its
  // loop stays open.
  _OpenLoops = true;
  TwoSquares t = Make();
  KEL3DSkBody* other = _Sketch->CreateBody(nullptr);
  KELPYLnullCounter asserts;
  other->Remove(t.Right, 0, 1, 0, nullptr, nullptr, nullptr, nullptr, 1);
  other->Remove(t.Shared, 0, 1, 0, nullptr, nullptr, nullptr, nullptr, 1);
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(t.Right->GetNbBoundaryCells(), 4);
  EXPECT_NE(Slot(t.Right), 0);
  EXPECT_EQ(other->GetPYLTopologyToBeExported(), 1);  // as made: no modeller body
  other->Remove(nullptr, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 1);
  EXPECT_EQ(asserts.Count(), 1);
  EXPECT_EQ(Check(), "");
}

// The right square's edge (2,0)-(1,0) also lies in a third face with
// unknown side: the removal lets the third face give it up, and the third
// face keeps the edge's vertex (1,0) that the left square still needs.
TEST_F(TwoSquaresTest, FreedEdgeIsLetGoByTheFacesItLiesIn) {
  TwoSquares t = Make();
  KEL3DSkEdge* lying = t.RightOwn[2];
  KEL3DSkFace* holder = _Body->CreateFace(nullptr);
  holder->SwitchSurface(1, Plane(KELMathPoint(0, 0, 0), {0, 0, 1}));
  holder->AddBoundaryCell(lying, KEL3DSkUnknownSide, 1);
  KEL3DSkVertex* kept = t.Left.Vertices[1];   // (1,0): also on the left square
  KEL3DSkVertex* dropped = nullptr;           // (2,0): on the right square only
  for (KEL3DSkEdge* e : t.RightOwn)
    if (e == lying) dropped = e->GetBoundaryVertex(KEL3DSkPositiveSide);
  ASSERT_NE(dropped, nullptr);
  _Body->Remove(t.Right, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(Check(), "");
  EXPECT_FALSE(lying->IsBoundaryOf(holder, nullptr, nullptr, 0));
  KEL3DSkSign sign = KEL3DSkPositiveSide;
  int domain = -1;
  EXPECT_TRUE(kept->IsBoundaryOf(holder, &sign, &domain, 0));
  EXPECT_EQ(sign, KEL3DSkUnknownSide);
  EXPECT_EQ(domain, 1);
  EXPECT_FALSE(dropped->IsBoundaryOf(holder, nullptr, nullptr, 1));
  EXPECT_EQ(holder->GetPYLTopologyToBeExported(), 1);
}

using BodyImportTest = SketchImportTest;

// Three pages on a spine, all taking it with +1, and a fourth face on the
// third page: removing the first page leaves the spine between two pages
// of the same sign, so the third page and the face beyond it turn over.
TEST_F(BodyImportTest, RemovalRepairsTheOrientationOfTheSheetBeyond) {
  KEL3DSkBody* body = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakeBookOfFaces(f); });
  ASSERT_EQ(body->GetFaces().Size(), 4);
  for (int i = 1; i <= 4; ++i) ASSERT_EQ(body->GetFaceSide(i), 1);
  body->Remove(body->GetFaces()[1], 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(Check(), "");
  EXPECT_EQ(body->GetFaces()[1], nullptr);
  EXPECT_EQ(body->GetFaceSide(2), 1);
  EXPECT_EQ(body->GetFaceSide(3), -1);
  EXPECT_EQ(body->GetFaceSide(4), -1);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(body->GetFaces()[i]->GetVORTouched(), 0);
}

// The box's volume removed with its faces kept, then one face removed with
// its vertices flagged: only the vertices of that face are to be exported,
// and each of its four edges, still on a neighbour, is offered to the
// simplification.
TEST_F(BodyImportTest, FlaggedVerticesAreThoseOfTheRemovedCell) {
  KEL3DSkBody* body = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  body->Remove(body->GetVolumes()[1], 1, 0, 0, nullptr, nullptr, nullptr, nullptr, 1);
  EXPECT_EQ(Check(), "");
  // The faces' import slots stay empty; the kept faces come after them.
  KEL3DSkFace* face = nullptr;
  int faces = 0;
  for (int i = 1; i <= body->GetFaces().Size(); ++i) {
    if (!body->GetFaces()[i]) continue;
    EXPECT_GT(i, 6);
    EXPECT_EQ(body->GetFaceSide(i), KEL3DSkNoSide);
    if (!face) face = body->GetFaces()[i];
    ++faces;
  }
  ASSERT_EQ(faces, 6);
  KELListPtrKEL3DSkCell own, all;
  face->GetAllBoundaryCells(KEL3DSkVertexDimension, own, 0, 0);
  // Detached when the volume took it, appended again since: its index
  // still says detached until the caller resets it.
  EXPECT_EQ(face->GetBodyListIndex(), -1);
  body->Remove(face, 0, 1, 0, nullptr, nullptr, nullptr, nullptr, 1);
  EXPECT_EQ(face->GetNbBoundaryCells(), 4);
  face->SetBodyListIndex(0);
  KELPYLnullCounter asserts;
  body->Remove(face, 0, 1, 0, nullptr, nullptr, nullptr, nullptr, 1);
  // Its four edges, each left on one face, separate nothing: their
  // simplifications are refused without a soft assertion.
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(Check(), "");
  body->GetAllCells(KEL3DSkVertexDimension, all);
  EXPECT_EQ(all.Size(), 8);
  for (int i = 1; i <= all.Size(); ++i)
    EXPECT_EQ(all[i]->GetPYLTopologyToBeExported(), own.Locate(all[i], 1) ? 1 : 0);
}

TEST_F(BodyImportTest, PartialCellsAreSetOnceAndReleaseSkipsVolumes) {
  KEL3DSkBody* body = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KELListPtrKELCell none, one;
  std::vector<KELCell*> vertices;
  body->GetPYLBody()->GetAllCells(0, vertices);
  one.Append(vertices[0]);
  body->SetPYLCellsForPartialImportExport(none, none, none, none);
  EXPECT_FALSE(body->IsPartialImportExportActive());
  body->SetPYLCellsForPartialImportExport(none, none, none, one);
  EXPECT_TRUE(body->IsPartialImportExportActive());
  KELPYLnullCounter asserts;
  body->SetPYLCellsForPartialImportExport(one, none, none, none);
  EXPECT_EQ(asserts.Count(), 1);
  KELListPtrKELCell got;
  EXPECT_TRUE(body->GetPYLCellsForPartialImportExport(KEL3DSkVolumeDimension, got));
  EXPECT_EQ(got.Size(), 0);
  body->GetPYLCellsForPartialImportExport(KEL3DSkVertexDimension, got);
  EXPECT_EQ(got.Size(), 1);

  KEL3DSkVolume* volume = body->GetVolumes()[1];
  body->ReleaseAllPYLObjects();
  EXPECT_EQ(body->GetPYLObject(), nullptr);
  EXPECT_EQ(body->GetPYLTopologyToBeExported(), 1);
  EXPECT_NE(volume->GetPYLObject(), nullptr);
}

}  // namespace
