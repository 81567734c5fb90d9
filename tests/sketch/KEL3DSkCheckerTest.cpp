#include "KEL3DSkFixture.h"
#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELPoint.h"
#include "KELVertex.h"

namespace {

// Each check of the sketch checker: the sound fixture passes, the fixture
// broken in one place is reported under that check.
class CheckerTest : public SketchTest {
 protected:
  bool Reports(const char* iCheck, std::map<const KEL3DSkObject*, int> iOutside = {}) {
    for (const KEL3DSkFault& fault : KEL3DSkChecker(std::move(iOutside)).Run(_Sketch))
      if (fault.Check == iCheck) return true;
    return false;
  }
};

TEST_F(CheckerTest, OneSidedLinkIsReported) {
  Square s = MakeSquare();
  ASSERT_EQ(Check(), "");
  s.Vertices[0]->RemoveAllBoundCells();
  EXPECT_TRUE(Reports("boundary link not mirrored once"));
  // Put back through the public link: the re-added links mirror again.
  for (KEL3DSkEdge* e : {s.Edges[0], s.Edges[3]}) {
    KEL3DSkSign sign = KEL3DSkUnknownSide;
    for (int i = 1; i <= e->GetNbBoundaryCells(); ++i)
      if (e->GetBoundaryCell(i, &sign) == s.Vertices[0]) e->AddBoundaryCell(s.Vertices[0], sign, 0);
  }
  EXPECT_EQ(Check(), "");
}

TEST_F(CheckerTest, MirrorWithAnotherDomainIsReported) {
  Square s = MakeSquare();
  s.Edges[2]->SwitchDomainNumber(s.Face, 4);
  EXPECT_TRUE(Reports("mirror differs in sign or domain"));
}

TEST_F(CheckerTest, UndeclaredHolderIsReported) {
  Square s = MakeSquare();
  s.Edges[1]->AddRef();
  EXPECT_TRUE(Reports("use count differs from holders"));
  EXPECT_FALSE(Reports("use count differs from holders", {{s.Edges[1], 1}}));
  _Body->Release(s.Edges[1]);
  EXPECT_EQ(Check(), "");
}

TEST_F(CheckerTest, MarkLeftSetIsReported) {
  Square s = MakeSquare();
  s.Vertices[3]->SetIntegerBuffer(1);
  EXPECT_TRUE(Reports("traversal mark left set"));
  s.Vertices[3]->SetIntegerBuffer(0);
  EXPECT_EQ(Check(), "");
}

TEST_F(CheckerTest, TopLevelCellThatBoundsIsReported) {
  Square s = MakeSquare();
  _Body->Append(s.Edges[0]);
  EXPECT_TRUE(Reports("top-level cell bounds a cell"));
}

// A wire of three edges: use counts after each link and unlink.
TEST_F(CheckerTest, WireCountsAfterEachLinkAndUnlink) {
  std::array<KEL3DSkVertex*, 4> v{Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(2, 0, 0), Vertex(3, 0, 0)};
  std::array<KEL3DSkEdge*, 3> e{_Body->CreateEdge(nullptr), _Body->CreateEdge(nullptr), _Body->CreateEdge(nullptr)};
  struct Step {
    bool Link;
    int Edge, Vertex;
    KEL3DSkSign Sign;
    std::array<int, 4> Uses;  // of the four vertices afterwards
  };
  const Step steps[] = {
      {true, 0, 0, KEL3DSkPositiveSide, {2, 2, 2, 2}},  // the body's use passes to the edge
      {true, 0, 1, KEL3DSkNegativeSide, {2, 2, 2, 2}},
      {true, 1, 1, KEL3DSkPositiveSide, {2, 3, 2, 2}},
      {true, 1, 2, KEL3DSkNegativeSide, {2, 3, 2, 2}},
      {true, 2, 2, KEL3DSkPositiveSide, {2, 3, 3, 2}},
      {true, 2, 3, KEL3DSkNegativeSide, {2, 3, 3, 2}},
      {false, 1, 1, KEL3DSkUnknownSide, {2, 2, 3, 2}},
      {false, 1, 2, KEL3DSkUnknownSide, {2, 2, 2, 2}},
      {false, 0, 0, KEL3DSkUnknownSide, {1, 2, 2, 2}},  // left with the container alone
  };
  int n = 0;
  for (const Step& s : steps) {
    if (s.Link)
      e[s.Edge]->AddBoundaryCell(v[s.Vertex], s.Sign, 0);
    else
      e[s.Edge]->RemoveBoundaryCell(v[s.Vertex]);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(v[k]->GetUseCount(), s.Uses[k]) << "step " << n << " vertex " << k;
    EXPECT_EQ(Check(), "") << "step " << n;
    ++n;
  }
  _Sketch->RemoveUnusedCells();
  EXPECT_EQ(_Sketch->GetNbVertices(), 3) << "the unlinked start vertex went";
  EXPECT_EQ(Check(), "");
}

TEST_F(CheckerTest, ModellerLinksOfACellAndItsBoundary) {
  KELGeoFactory* factory = _Sketch->GetImplicitGeoFactory();
  KELBody* pyl = factory->CreateBody();
  KEL3DSkVertex* a = _Body->CreateVertex(pyl->CreateVertex(factory->CreatePoint(0, 0, 0)));
  KEL3DSkVertex* b = _Body->CreateVertex(pyl->CreateVertex(factory->CreatePoint(1, 0, 0)));
  KEL3DSkEdge* e = Edge(a, b);
  KELVertex* oldA = a->GetPYLVertex();
  e->ReleaseAllPYLObjects();
  EXPECT_EQ(a->GetPYLObject(), nullptr);
  EXPECT_EQ(b->GetPYLObject(), nullptr);
  EXPECT_TRUE(a->GetPYLTopologyToBeExported());
  EXPECT_EQ(oldA->GetUseCount(), 0);
  a->SetOldPYLObject(oldA);
  e->RemoveOldPYLObjects();
  EXPECT_EQ(a->GetOldPYLObject(), nullptr);
  KELListPtrKELCell old;
  e->GetOldPYLCells(old);
  EXPECT_EQ(old.Size(), 0);
  KELPYLnullCounter asserts;
  e->SetBodyListIndex(3);
  EXPECT_EQ(asserts.Count(), 1) << "a known index overwritten";
  EXPECT_EQ(e->GetBodyListIndex(), 3);
  e->SetPYLJournalOriginCell(oldA);
  e->SetPYLJournalOriginCell(oldA);
  EXPECT_EQ(asserts.Count(), 2);
  EXPECT_EQ(e->SetVORTouched(5), 0);
  EXPECT_EQ(e->SetVORTouched(0), 5);
}

}  // namespace

namespace {

// Faces whose loops no longer close: an edge taken out of the square, or
// run the wrong way round; the sound square passes.
TEST_F(CheckerTest, OpenLoopsAreReported) {
  struct Case {
    const char* Name;
    void (*Break)(Square& ioSquare);
  };
  const Case cases[] = {
      {"edge removed", [](Square& s) { s.Face->RemoveBoundaryCell(s.Edges[2]); }},
      {"edge run against the loop",
       [](Square& s) {
         s.Face->RemoveBoundaryCell(s.Edges[2]);
         s.Face->AddBoundaryCell(s.Edges[2], KEL3DSkNegativeSide, 0);
       }},
      {"edges of one loop in two domains",
       [](Square& s) {
         s.Face->RemoveBoundaryCell(s.Edges[2]);
         s.Face->RemoveBoundaryCell(s.Edges[3]);
         s.Face->AddBoundaryCell(s.Edges[2], KEL3DSkPositiveSide, 1);
         s.Face->AddBoundaryCell(s.Edges[3], KEL3DSkPositiveSide, 1);
       }},
  };
  auto named = [&](const KEL3DSkFace* iFace) {
    for (const KEL3DSkFault& fault : KEL3DSkChecker().Run(_Sketch))
      if (fault.Check == "face loop not closed" && fault.Tag == iFace->GetTag()) return true;
    return false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Square s = MakeSquare(static_cast<double>(&c - cases));
    ASSERT_FALSE(named(s.Face));
    c.Break(s);
    EXPECT_TRUE(named(s.Face));
  }
}

// A body list index of 1 or more that names another slot, and a face whose
// current numbering counts another number of loops than its links use.
TEST_F(CheckerTest, IndicesOffTheirSlotsAndStaleLoopCountsAreReported) {
  Square s = MakeSquare();
  KEL3DSkVertex* alone = Vertex(5, 5, 5);
  ASSERT_EQ(Check(), "");
  alone->SetBodyListIndex(_Body->GetVertices().Locate(alone, 1) + 1);
  EXPECT_TRUE(Reports("body list index off its slot"));
  alone->SetBodyListIndex(0);
  EXPECT_EQ(Check(), "");
  // One loop counted; then a lying edge joins domain 1 behind the count's back.
  ASSERT_EQ(s.Face->GetNbLoops(), 1);
  KEL3DSkEdge* lying = Edge(Vertex(0.25, 0.5, 0), Vertex(0.75, 0.5, 0));
  s.Face->AddBoundaryCell(lying, KEL3DSkUnknownSide, 1);
  EXPECT_TRUE(Reports("face domains differ from its loop count"));
  s.Face->SetInternalLoopsAreUpToDate(false);
  EXPECT_EQ(s.Face->GetNbLoops(), 2);
  EXPECT_EQ(Check(), "");
}

}  // namespace
