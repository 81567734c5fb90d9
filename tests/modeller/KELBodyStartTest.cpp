// A body started from another holds the other's cells and domains in its
// order and keeps which cells it entered that the other lacks and which of
// the other's it gave up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELModellerFixtures.h"
#include "KELPYLnull.h"
#include "KELTestFactory.h"
#include "KELVertex.h"

namespace {
// Two faces on a shared edge: f0 = (a, b, c), f1 = (b, c, d) by their loops;
// the faces' loops are not body domains, so each face can leave.
struct TwoFaces {
  // Plain pointers, and the struct has no destructor: the body outlives it, which
  // RefusesAndForgets relies on when it takes Body out of a temporary.
  KELBody* Body;
  KELVertex *A, *B, *C, *D;
  KELEdge *AB, *BC, *CA, *CD, *DB;
  KELFace *F0, *F1;
  explicit TwoFaces(KELGeoFactory* iFactory) {
    Body = iFactory->CreateBody(1, "Unknown");
    A = Body->CreateVertex();
    B = Body->CreateVertex();
    C = Body->CreateVertex();
    D = Body->CreateVertex();
    // Both vertices must exist already; the edge runs from parameter 0 at its start to 1 at its
    // end.
    auto edge = [&](KELVertex* iStart, KELVertex* iEnd) {
      KELEdge* e = Body->CreateEdge();
      e->AddVertex(iStart, KELEdgeStartSide, 0.0);
      e->AddVertex(iEnd, KELEdgeEndSide, 1.0);
      return e;
    };
    // The order of these calls fixes the edge positions that StartsWithTheBaseCellsInItsOrder
    // expects, DB being the fifth.
    AB = edge(A, B);
    BC = edge(B, C);
    CA = edge(C, A);
    CD = edge(C, D);
    DB = edge(D, B);
    auto face = [&](std::vector<std::pair<KELEdge*, short>> iEdges) {
      KELFace* f = Body->CreateFace();
      KELDomain* loop = Body->CreateLoop(1);
      // The loop is attached to the face before its edges are, since each AddEdge call names the
      // loop it fills.
      f->AddLoop(loop);
      for (auto [e, o] : iEdges) f->AddEdge(loop, e, o, nullptr);
      return f;
    };
    F0 = face({{AB, 1}, {BC, 1}, {CA, 1}});
    // BC bounds this face as well as F0, which makes it the edge that can't be removed while
    // either face is in the body.
    F1 = face({{BC, -1}, {CD, 1}, {DB, 1}});
  }
};

// Orders by address, which means nothing in itself but lets two lists be compared whatever their
// order. Duplicates are kept, so a cell listed twice still shows.
std::vector<KELCell*> Sorted(std::vector<KELCell*> iCells) {
  std::sort(iCells.begin(), iCells.end());
  return iCells;
}

// Each test gets a new fixture and so its own factory, which stays alive until the test ends.
class BodyStartTest : public ::testing::Test {
 protected:
  KELFactoryPtr _Factory = KELMakeTestFactory();
};

TEST_F(BodyStartTest, StartsWithTheBaseCellsInItsOrder) {
  TwoFaces base(_Factory.get());
  // Taken before the start, so that the hold added by the new body can be measured.
  const int holders = base.BC->GetNbHolders();
  KELBody* next = _Factory.get()->CreateBody(1, "Unknown");
  ASSERT_TRUE(next->StartFrom(base.Body));
  // Dimension -1 asks for all cells at once, the others for one dimension each. The lists are
  // compared unsorted because the order must match too.
  for (int d = -1; d <= 3; ++d) {
    std::vector<KELCell*> mine, theirs;
    next->GetAllCells(d, mine);
    base.Body->GetAllCells(d, theirs);
    EXPECT_EQ(mine, theirs) << d;
  }
  // Positions count from 0 within one dimension: F1 is the second face and DB the fifth edge.
  EXPECT_EQ(next->GetCellPosition(base.F1), 1);
  EXPECT_EQ(next->GetCellPosition(base.DB), 4);
  EXPECT_EQ(base.BC->GetNbHolders(), holders + 1) << "the new body holds the cell too";
  EXPECT_TRUE(next->IsStartedFrom(base.Body));
  std::vector<KELCell*> entered, gone;
  next->GetCellsEntered(entered);
  next->GetCellsGivenUp(gone);
  EXPECT_TRUE(entered.empty());
  EXPECT_TRUE(gone.empty());
}

TEST_F(BodyStartTest, KeepsTheCellsEnteredAndGivenUp) {
  struct Case {
    const char* Name;
    // Edits of the started body; the cells it then lists as entered (new
    // ones are named by the order they were made: 0, 1, ...) and given up.
    void (*Edit)(TwoFaces&, KELBody*, std::vector<KELCell*>&);
    // Indices into the cells the edit made, which don't exist yet when this table is written.
    std::vector<int> Entered;
    // Names instead of pointers, because each case builds its own TwoFaces. They are looked up in
    // the table of names below.
    std::vector<std::string> GivenUp;
  };
  const std::vector<Case> cases = {
      {"nothing", [](TwoFaces&, KELBody*, std::vector<KELCell*>&) {}, {}, {}},
      {"a face gives way to two",
       [](TwoFaces& t, KELBody* b, std::vector<KELCell*>& made) {
         ASSERT_TRUE(b->RemoveCell(t.F0));
         made.push_back(b->CreateFace());
         made.push_back(b->CreateFace());
       },
       {0, 1},
       {"F0"}},
      {"a face and its free edges",
       [](TwoFaces& t, KELBody* b, std::vector<KELCell*>&) {
         // The face has to go first: an edge can't leave while a face it bounds is in the body, as
         // the refusal of BC in the last case shows.
         ASSERT_TRUE(b->RemoveCell(t.F0));
         ASSERT_TRUE(b->RemoveCell(t.AB));
         ASSERT_TRUE(b->RemoveCell(t.CA));
       },
       {},
       {"F0", "AB", "CA"}},
      {"a new cell given up again is neither",
       [](TwoFaces&, KELBody* b, std::vector<KELCell*>& made) {
         // The face is made[0] and the edge made[1], so after the removal only index 1 remains as
         // entered.
         made.push_back(b->CreateFace());
         made.push_back(b->CreateEdge());
         ASSERT_TRUE(b->RemoveCell(made[0]));
       },
       {1},
       {}},
      {"an old cell that comes back is neither",
       [](TwoFaces& t, KELBody* b, std::vector<KELCell*>&) {
         // F1 is given up and then added back, so its two changes cancel and only F0 stays on the
         // list.
         ASSERT_TRUE(b->RemoveCell(t.F1));
         ASSERT_TRUE(b->RemoveCell(t.F0));
         ASSERT_TRUE(b->AddCell(t.F1));
       },
       {},
       {"F0"}},
      {"a cell refused changes nothing",
       [](TwoFaces& t, KELBody* b, std::vector<KELCell*>&) { EXPECT_FALSE(b->RemoveCell(t.BC)); },
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TwoFaces base(_Factory.get());
    KELBody* next = _Factory.get()->CreateBody(1, "Unknown");
    ASSERT_TRUE(next->StartFrom(base.Body));
    std::vector<KELCell*> made;
    // A failing ASSERT_TRUE inside an edit returns from that lambda only, which is also why edits
    // return void; the checks below still run.
    c.Edit(base, next, made);
    const std::vector<std::pair<std::string, KELCell*>> names = {
        {"F0", base.F0}, {"F1", base.F1}, {"AB", base.AB}, {"CA", base.CA}, {"BC", base.BC}};
    std::vector<KELCell*> entered, gone, expectEntered, expectGone;
    next->GetCellsEntered(entered);
    next->GetCellsGivenUp(gone);
    for (int i : c.Entered) expectEntered.push_back(made[static_cast<size_t>(i)]);
    // A name absent from the table adds no expected cell and raises no error of its own, so a case
    // that gives up CD, for example, needs an entry there first.
    for (const std::string& name : c.GivenUp)
      for (const auto& [n, cell] : names)
        if (n == name) expectGone.push_back(cell);
    EXPECT_EQ(Sorted(entered), Sorted(expectEntered));
    EXPECT_EQ(Sorted(gone), Sorted(expectGone));
    EXPECT_TRUE(next->IsStartedFrom(base.Body));
    // What the lists say is what tells the cell lists apart.
    std::vector<KELCell*> now, before;
    next->GetAllCells(-1, now);
    base.Body->GetAllCells(-1, before);
    // Rebuilds the new body's cells from the base: take out those given up, then put in those
    // entered. Where a face gives way to two, the 4 vertices, 5 edges and 2 faces make 11 cells,
    // and 11 - 1 + 2 = 12.
    for (KELCell* cell : gone) {
      auto it = std::find(before.begin(), before.end(), cell);
      ASSERT_NE(it, before.end()) << "a cell given up that the base lacks";
      before.erase(it);
    }
    before.insert(before.end(), entered.begin(), entered.end());
    EXPECT_EQ(Sorted(now), Sorted(before));
  }
}

TEST_F(BodyStartTest, RefusesAndForgets) {
  TwoFaces base(_Factory.get());
  KELBody* next = _Factory.get()->CreateBody(1, "Unknown");
  {
    // Each of the four refusals must raise one soft assert, no more; the block ends the counting
    // before the valid calls.
    KELPYLnullCounter soft;
    EXPECT_FALSE(next->StartFrom(nullptr));
    EXPECT_FALSE(next->StartFrom(next));
    EXPECT_FALSE(base.Body->StartFrom(next)) << "a body with cells";
    // Named so that the foreign factory is still alive while StartFrom looks at its body.
    KELFactoryPtr other = KELMakeTestFactory();
    EXPECT_FALSE(next->StartFrom(TwoFaces(other.get()).Body)) << "another factory";
    EXPECT_EQ(soft.Count(), 4);
  }
  EXPECT_FALSE(next->IsStartedFrom(base.Body));
  // The same body can still be started, so the refused attempts left it empty.
  ASSERT_TRUE(next->StartFrom(base.Body));
  KELBody* plain = _Factory.get()->CreateBody(1, "Unknown");
  // Sharing a cell is not enough: the relation comes from StartFrom, not from AddCell.
  plain->AddCell(base.F0);
  EXPECT_FALSE(plain->IsStartedFrom(base.Body));
  // The relation runs one way, from the started body to its base.
  EXPECT_FALSE(base.Body->IsStartedFrom(next));
  // The base changed after the start: the lists no longer tell it all.
  base.Body->CreateEdge();
  EXPECT_FALSE(next->IsStartedFrom(base.Body));
}
}  // namespace
