/*
 * Drives a journal of modelling operations through reports, nesting, takeover, compaction and
 * copying, and compares its answers with histories known from how they were built. The fixture
 * supplies cells of one body as the objects to name and wraps the two history queries, one running
 * forwards to the last objects and one backwards to the first. A test reports its operations in
 * order and then asks, since the order of the reports decides which history an object has. The
 * closing random run has no expected values written by hand: it compares a journal queried while
 * it grows with a fresh duplicate and with a plain walk over its items.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELPYLJournalList.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELVertex.h"

namespace {
using Objects = std::vector<KELIPYLObject*>;

// Lets unique_ptr hand a counted object back through Release instead of delete. unique_ptr does
// not call its deleter on a null pointer, so no check is needed here.
struct Releaser {
  void operator()(KELBaseUnknown* iObject) const { iObject->Release(); }
};

// Cells of one body standing for the cells of a model before and after
// operations; the journal only names them.
class JournalTest : public ::testing::Test {
 protected:
  // _Body is created through _Factory, so _Factory must stay declared ahead of it: members are
  // initialised in the order of declaration, not in the order of this list.
  JournalTest()
      : _Factory(PYLCreateRootContainer(nullptr, KELGeoFactory::ClassName(), KELToleranceDefaultCategory)),
        _Configuration(new KELSoftwareConfiguration),
        _Body(_Factory->CreateBody()) {}

  // Each call adds a new bare cell to the shared body, without geometry. Identity and dimension
  // are what the tests need: requests limited to one dimension tell an edge from a face.
  KELIPYLObject* Face() { return _Body->CreateFace(); }
  KELIPYLObject* Edge() { return _Body->CreateEdge(); }
  KELIPYLObject* Vertex() { return _Body->CreateVertex(); }
  // The count is a template argument because structured bindings need the array's size at compile
  // time: Faces<3>() unpacks into exactly three names.
  template <int N>
  std::array<KELIPYLObject*, N> Faces() {
    std::array<KELIPYLObject*, N> faces{};
    for (KELIPYLObject*& face : faces) face = Face();
    return faces;
  }
  // With a parent given, the new journal is nested in it at once. Callers that leave such a child
  // to its parent must release() the pointer, since the unique_ptr would otherwise delete the
  // child and so take it out of the parent's history.
  std::unique_ptr<KELPYLJournalList> NewJournal(KELPYLJournalList* iParent = nullptr) {
    return std::make_unique<KELPYLJournalList>(_Configuration.get(), iParent);
  }

  // Checks the returned count against the list, so that tests can compare lists alone. EXPECT is
  // used because the fatal ASSERT forms do not compile in a function that returns a value. The
  // default request 0 does not cross creations.
  static Objects Lasts(const KELPYLJournalList& iJournal, KELIPYLObject* iObject, int iRequest = 0) {
    Objects objects;
    const int count = iJournal.FindLasts(iObject, objects, iRequest);
    EXPECT_EQ(count, static_cast<int>(objects.size()));
    return objects;
  }
  static Objects Firsts(const KELPYLJournalList& iJournal, KELIPYLObject* iObject, int iRequest = 0) {
    Objects objects;
    const int count = iJournal.FindFirsts(iObject, objects, iRequest);
    EXPECT_EQ(count, static_cast<int>(objects.size()));
    return objects;
  }
  // Every answer of the journal for the objects, for every request the
  // callers pass.
  static std::vector<Objects> Answers(const KELPYLJournalList& iJournal, const Objects& iObjects) {
    // Gives six lists per object, lasts then firsts for each of the three requests, in a fixed
    // order. Two snapshots over the same objects can therefore be compared with ==; seven cells
    // give 42 lists.
    std::vector<Objects> answers;
    for (KELIPYLObject* object : iObjects)
      for (int request : {0, 1, 5}) {
        answers.push_back(Lasts(iJournal, object, request));
        answers.push_back(Firsts(iJournal, object, request));
      }
    return answers;
  }

  // The smart pointers release the configuration and then the factory, in reverse order of
  // declaration. Journals are locals of the test bodies and are gone before either.
  std::unique_ptr<KELGeoFactory, Releaser> _Factory;
  std::unique_ptr<KELSoftwareConfiguration, Releaser> _Configuration;
  // Plain pointer into the factory, which made the body; the fixture does not release it.
  KELBody* _Body;
};

// One operation: a face split, a merge, a deletion, a face generated from an
// edge, a kept face, each asked with every request.
TEST_F(JournalTest, OneOperationAsHistory) {
  auto [split, piece1, piece2, merged1, merged2, merge] = Faces<6>();
  KELIPYLObject* erased = Edge();
  KELIPYLObject* swept = Edge();
  auto [lateral, kept] = Faces<2>();
  auto journal = NewJournal();
  ASSERT_TRUE(journal->Report(KELPYLJournalModification, {split}, {piece1, piece2}, nullptr));
  ASSERT_TRUE(journal->Report(KELPYLJournalMerge, {merged1, merged2}, {merge}, nullptr));
  ASSERT_TRUE(journal->Report(KELPYLJournalDeletion, {erased}, {}, nullptr));
  // A creation leaves its generator in being, unlike the three reports above: swept stays among
  // its own last objects, and lateral only joins it when creations are crossed.
  ASSERT_TRUE(journal->Report(KELPYLJournalCreation, {swept}, {lateral}, nullptr));

  // One object and one request, with the answers in both directions. The fields Lasts and Firsts
  // hide the fixture's functions only inside this struct, so the loop below can still call them.
  struct Case {
    const char* What;
    KELIPYLObject* Object;
    int Request;
    Objects Lasts;
    Objects Firsts;
  };
  // An object that no report leads on from answers with itself: piece1 gives {piece1} forwards and
  // {split} backwards, and kept, named nowhere, gives itself both ways. A deletion differs, as
  // erased has an empty list forwards. Request 5 leaves lateral out again because swept is an edge
  // and lateral a face.
  const std::vector<Case> cases = {
      {"split", split, 0, {piece1, piece2}, {split}},
      {"split piece", piece1, 0, {piece1}, {split}},
      {"merged", merged2, 0, {merge}, {merged2}},
      {"merge result", merge, 0, {merge}, {merged1, merged2}},
      {"deleted", erased, 0, {}, {erased}},
      {"deleted, any request", erased, 5, {}, {erased}},
      {"kept", kept, 0, {kept}, {kept}},
      {"kept, any request", kept, 5, {kept}, {kept}},
      {"generator, modifications", swept, 0, {swept}, {swept}},
      {"generator, creations", swept, 1, {swept, lateral}, {swept}},
      {"generator, same dimension", swept, 5, {swept}, {swept}},
      {"generated, modifications", lateral, 0, {lateral}, {lateral}},
      {"generated, creations", lateral, 1, {lateral}, {swept}},
      {"generated, same dimension", lateral, 5, {lateral}, {lateral}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Lasts(*journal, c.Object, c.Request), c.Lasts);
    EXPECT_EQ(Firsts(*journal, c.Object, c.Request), c.Firsts);
  }
}

// Two operations, the second's journal taken over by the first: the history
// runs through both, and a report only leads to later ones.
TEST_F(JournalTest, ChainedOperations) {
  auto [a, b, c, other, merge, moved] = Faces<6>();
  KELIPYLObject* vertex = Vertex();
  KELIPYLObject* vertex2 = Vertex();
  auto journal = NewJournal();
  journal->Report(KELPYLJournalModification, {a}, {b, c}, nullptr);
  journal->Report(KELPYLJournalModification, {vertex}, {vertex2}, nullptr);
  auto second = NewJournal();
  second->Report(KELPYLJournalMerge, {b, other}, {merge}, nullptr);
  second->Report(KELPYLJournalModification, {c}, {moved}, nullptr);
  // Undone: the vertex goes back to what it was.
  second->Report(KELPYLJournalModification, {vertex2}, {vertex}, nullptr);
  // release() gives up the pointer in the same call. If second kept it, its destructor would
  // delete a journal that now belongs to the first one's history.
  ASSERT_TRUE(journal->InsertJournal(second.release()));

  // a splits into b and c; b then merges with other into merge, and c becomes moved. The answer
  // follows the order of the split's outputs.
  EXPECT_EQ(Lasts(*journal, a), (Objects{merge, moved}));
  EXPECT_EQ(Lasts(*journal, b), (Objects{merge}));
  // Backwards the merge has two inputs: b leads on to a, while other was made by no report and
  // stands for itself.
  EXPECT_EQ(Firsts(*journal, merge), (Objects{a, other}));
  EXPECT_EQ(Firsts(*journal, moved), (Objects{a}));
  // The walk goes from vertex to vertex2 and back to vertex, then stops, because the report it
  // started with is earlier than the one it has just used. Without that order the two reports
  // would form an endless loop.
  EXPECT_EQ(Lasts(*journal, vertex), (Objects{vertex}));
  EXPECT_EQ(Firsts(*journal, vertex), (Objects{vertex}));
  EXPECT_EQ(Lasts(*journal, vertex2), (Objects{vertex}));
}

// Histories longer than a handful of steps: a chain of 40 modifications, a
// face split in two six times over (64 last faces), and ten diamonds in a
// row, each face split in two whose halves are each modified into the next
// face (every face met twice on the way, one answer), and a fan whose 21
// last faces are all but two reached twice. The answers are known from the
// construction; an object named by many reports (a creation's generator
// stays) is asked too.
TEST_F(JournalTest, LongHistoriesAnswerEachObjectOnce) {
  auto journal = NewJournal();
  Objects chain{Face()};
  for (int i = 0; i < 40; ++i) {
    chain.push_back(Face());
    // The new face is already in the list, so size() - 2 is its predecessor: on the first turn the
    // list holds two faces and the index is 0. The chain ends with 41 faces.
    journal->Report(KELPYLJournalModification, {chain[chain.size() - 2]}, {chain.back()}, nullptr);
  }
  // levels[d] holds 2^d faces, from the single start at level 0 to 64 at level 6.
  std::vector<Objects> levels{{Face()}};
  for (int depth = 0; depth < 6; ++depth) {
    Objects next;
    for (KELIPYLObject* face : levels.back()) {
      KELIPYLObject* left = Face();
      KELIPYLObject* right = Face();
      // Left goes before right under each parent, and parents are taken in order. That fixes the
      // left-to-right order which the queries on the last level expect.
      next.insert(next.end(), {left, right});
      journal->Report(KELPYLJournalModification, {face}, {left, right}, nullptr);
    }
    levels.push_back(next);
  }
  Objects diamonds{Face()};
  for (int i = 0; i < 10; ++i) {
    KELIPYLObject* upper = Face();
    KELIPYLObject* lower = Face();
    diamonds.push_back(Face());
    // Two ways lead through each diamond, so ten of them give 2^10 = 1024 paths from the first
    // face to the last. An answer collected per path instead of per object would repeat the last
    // face.
    journal->Report(KELPYLJournalModification, {diamonds[diamonds.size() - 2]}, {upper, lower}, nullptr);
    journal->Report(KELPYLJournalModification, {upper}, {diamonds.back()}, nullptr);
    journal->Report(KELPYLJournalModification, {lower}, {diamonds.back()}, nullptr);
  }
  // A fan: a face split into 20 pieces, each piece then split into two
  // shares, the second shared with the next piece.
  KELIPYLObject* fanned = Face();
  // shares starts with one face and gains 20 in the loop, so it holds 21 and the index i + 1 below
  // stays in range for i = 19.
  Objects pieces, shares{Face()};
  for (int i = 0; i < 20; ++i) pieces.push_back(Face()), shares.push_back(Face());
  journal->Report(KELPYLJournalModification, {fanned}, pieces, nullptr);
  // Piece 0 gives shares 0 and 1, piece 1 gives shares 1 and 2, and so on. Shares 1 to 19 are
  // reached from two pieces, shares 0 and 20 from one.
  for (int i = 0; i < 20; ++i) journal->Report(KELPYLJournalModification, {pieces[i]}, {shares[i], shares[i + 1]}, nullptr);
  KELIPYLObject* generator = Edge();
  Objects generated;
  for (int i = 0; i < 20; ++i) {
    generated.push_back(Face());
    journal->Report(KELPYLJournalCreation, {generator}, {generated.back()}, nullptr);
  }
  // levels[1][1] is the right half of the first split, so its last faces are the second 32 of the
  // 64.
  Objects leavesFromTheSecond(levels.back().begin() + 32, levels.back().end());

  EXPECT_EQ(Lasts(*journal, chain.front()), Objects{chain.back()});
  EXPECT_EQ(Firsts(*journal, chain.back()), Objects{chain.front()});
  EXPECT_EQ(Lasts(*journal, chain[17]), Objects{chain.back()});
  EXPECT_EQ(Firsts(*journal, chain[17]), Objects{chain.front()});
  EXPECT_EQ(Lasts(*journal, levels[0][0]), levels.back()) << "every last face, once, left to right";
  EXPECT_EQ(Lasts(*journal, levels[1][1]), leavesFromTheSecond);
  // Both ends of the last level and one face inside the right half must all lead back to the
  // single start.
  for (KELIPYLObject* leaf : {levels.back().front(), levels.back()[37], levels.back().back()})
    EXPECT_EQ(Firsts(*journal, leaf), Objects{levels[0][0]});
  EXPECT_EQ(Lasts(*journal, fanned), shares) << "each share once, in order";
  // Share 7 comes from pieces 6 and 7, which both come from fanned, so two ways back must give one
  // answer.
  EXPECT_EQ(Firsts(*journal, shares[7]), Objects{fanned});
  EXPECT_EQ(Lasts(*journal, diamonds.front()), Objects{diamonds.back()});
  EXPECT_EQ(Firsts(*journal, diamonds.back()), Objects{diamonds.front()});
  // The generator survives its 20 creations, so it heads its own list and the generated faces
  // follow in the order of their reports.
  Objects withGenerated{generator};
  withGenerated.insert(withGenerated.end(), generated.begin(), generated.end());
  EXPECT_EQ(Lasts(*journal, generator, KELPYLJournalThroughCreations), withGenerated);
  EXPECT_EQ(Lasts(*journal, generator), Objects{generator});
  EXPECT_EQ(Firsts(*journal, generated[13], KELPYLJournalThroughCreations), Objects{generator});
  std::vector<const KELPYLJournalItem*> reports;
  EXPECT_EQ(journal->SearchReportsAbout(generator, reports), 20);
  for (size_t i = 0; i < reports.size(); ++i) EXPECT_EQ(reports[i]->GetConstructedObject(), generated[i]) << i;
  reports.clear();
  // chain[17] is the output of the report made from chain[16] and the input of the one that makes
  // chain[18].
  EXPECT_EQ(journal->SearchReportsAbout(chain[17], reports), 2) << "as output, then as input";
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0]->GetOutputs().front().Object, chain[17]);
  EXPECT_EQ(reports[1]->GetInputs().front().Object, chain[17]);
}

TEST_F(JournalTest, ChildOfParentIsPartOfItsHistory) {
  KELIPYLObject* old = Edge();
  KELIPYLObject* exported = Edge();
  KELIPYLObject* dragged = Edge();
  auto parent = NewJournal();
  parent->Report(KELPYLJournalModification, {old}, {exported}, nullptr);
  // Held by a plain pointer because the constructor has already nested it in parent, and the test
  // deletes it by hand while the parent is still alive.
  KELPYLJournalList* child = new KELPYLJournalList(_Configuration.get(), parent.get());
  EXPECT_EQ(child->GetParent(), parent.get());
  // Items are numbered from 1: the report is item 1 and the nested journal item 2.
  ASSERT_EQ(parent->GetNbItems(), 2);
  EXPECT_EQ(parent->GetItem(2)->GetJournal(), child);
  // Reported only into the child and after the nesting, yet the parent's history must pick it up:
  // old leads to exported and on to dragged.
  child->Report(KELPYLJournalModification, {exported}, {dragged}, nullptr);
  EXPECT_EQ(Lasts(*parent, old, 1), (Objects{dragged}));

  // A child deleted by its user leaves the parent's history.
  delete child;
  // The nested item has to vanish with the child, or the parent would go on to read a deleted
  // journal. The history of old then ends at exported again.
  EXPECT_EQ(parent->GetNbItems(), 1);
  EXPECT_EQ(Lasts(*parent, old, 1), (Objects{exported}));
}

TEST_F(JournalTest, TassKeepsEveryAnswer) {
  Objects cells;
  for (int i = 0; i < 6; ++i) cells.push_back(Face());
  cells.push_back(Edge());
  auto journal = NewJournal();
  journal->Report(KELPYLJournalModification, {cells[0]}, {cells[1], cells[2]}, nullptr);
  KELPYLJournalList* child = new KELPYLJournalList(_Configuration.get(), journal.get());
  child->Report(KELPYLJournalMerge, {cells[1], cells[3]}, {cells[4]}, nullptr);
  // An exact repeat of the report above. It adds nothing to any answer, so compaction can drop it.
  child->Report(KELPYLJournalMerge, {cells[1], cells[3]}, {cells[4]}, nullptr);
  KELPYLJournalList* grandchild = new KELPYLJournalList(_Configuration.get(), child);
  grandchild->Report(KELPYLJournalCreation, {cells[6]}, {cells[5]}, nullptr);
  // Comes after the nested journals, so flattening has to put their reports between the first item
  // and this one.
  journal->Report(KELPYLJournalDeletion, {cells[2]}, {}, nullptr);
  // Taken before Tass, as plain lists of pointers that the compaction cannot touch.
  const std::vector<Objects> before = Answers(*journal, cells);

  EXPECT_TRUE(journal->Tass());
  EXPECT_EQ(Answers(*journal, cells), before);
  int reports = 0;
  for (int i = 1; i <= journal->GetNbItems(); ++i) {
    const KELPYLJournalItem* item = journal->GetItem(i);
    if (item->IsReport()) {
      ++reports;
    } else {
      // A nested journal that is still listed must have given up its reports and hang directly
      // from the outer journal, also when it was nested two levels deep.
      EXPECT_TRUE(item->GetJournal()->IsEmpty());
      EXPECT_EQ(item->GetJournal()->GetParent(), journal.get());
    }
  }
  // Five reports went in: one split, the merge twice, one creation and one deletion. Dropping the
  // repeat leaves four.
  EXPECT_EQ(reports, 4) << "nested reports in place, the repeated one gone";

  // Whoever still holds a flattened child is still heard.
  KELIPYLObject* later = Face();
  // The child is empty by now but still an item of the journal, so its new report counts: cells[0]
  // leads to cells[1], then cells[4], then later. The other piece, cells[2], was deleted and adds
  // nothing.
  child->Report(KELPYLJournalModification, {cells[4]}, {later}, nullptr);
  EXPECT_EQ(Lasts(*journal, cells[0]), (Objects{later}));
}

TEST_F(JournalTest, InsertJournalTakesOver) {
  auto [a, b] = Faces<2>();
  auto first = NewJournal();
  auto second = NewJournal();
  KELPYLJournalList* moved = new KELPYLJournalList(_Configuration.get(), first.get());
  moved->Report(KELPYLJournalModification, {a}, {b}, nullptr);
  // A journal has one parent at a time. Inserting moved into second takes it out of first, which
  // ends up empty and no longer knows that a became b.
  ASSERT_TRUE(second->InsertJournal(moved));
  EXPECT_EQ(moved->GetParent(), second.get());
  EXPECT_TRUE(first->IsEmpty());
  EXPECT_EQ(Lasts(*first, a), (Objects{a}));
  EXPECT_EQ(Lasts(*second, a), (Objects{b}));

  // Counts the assertions raised from here on; each of the three refused insertions must raise
  // exactly one and leave second with its single item.
  KELPYLnullCounter asserts;
  EXPECT_FALSE(second->InsertJournal(nullptr));
  EXPECT_FALSE(second->InsertJournal(second.get()));
  EXPECT_FALSE(moved->InsertJournal(second.get())) << "an ancestor would hold itself";
  EXPECT_EQ(asserts.Count(), 3);
  EXPECT_EQ(second->GetNbItems(), 1);
}

TEST_F(JournalTest, DuplicateIsAnIndependentCopy) {
  auto [a, b, c] = Faces<3>();
  auto source = NewJournal();
  source->Report(KELPYLJournalModification, {a}, {b}, nullptr);
  KELPYLJournalList* child = new KELPYLJournalList(_Configuration.get(), source.get());
  child->Report(KELPYLJournalModification, {b}, {c}, nullptr);
  auto target = NewJournal();
  // The copy is nested in target straight away, which is why questions put to target already run
  // through it.
  KELPYLJournalList* copy = source->Duplicate(target.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetParent(), target.get());
  EXPECT_EQ(Answers(*target, {a, b, c}), Answers(*source, {a, b, c}));

  // The source goes before target is asked again, so an answer that still leaned on the source's
  // own items would not hold.
  source.reset();
  EXPECT_EQ(Lasts(*target, a), (Objects{c}));
  // Into itself: the copy is taken before it joins.
  ASSERT_NE(target->Duplicate(target.get()), nullptr);
  // The first copy and the copy of the whole target make two items. The repeated reports from a to
  // b to c lead to the same c, so the answer stays single.
  EXPECT_EQ(target->GetNbItems(), 2);
  EXPECT_EQ(Lasts(*target, a), (Objects{c}));

  KELPYLnullCounter asserts;
  EXPECT_EQ(target->Duplicate(nullptr), nullptr);
  EXPECT_EQ(asserts.Count(), 1);
}

TEST_F(JournalTest, SearchReportsAboutGivesInfoNumbers) {
  auto [profile, image, top, lateral] = Faces<4>();
  auto journal = NewJournal();
  // The number travels with the report and comes back from GetInfoNumber; a report made with a
  // null info gives 0.
  const KELPYLJournalInfo imageOfSwept(1);
  const KELPYLJournalInfo topCell(2);
  journal->Report(KELPYLJournalModification, {profile}, {image}, &imageOfSwept);
  auto sweep = NewJournal(journal.get());
  // Nested between the two reports of the outer journal. For profile, the input of all three
  // reports, the numbers must therefore come as 1, 2, 0.
  sweep.release()->Report(KELPYLJournalCreation, {profile}, {top}, &topCell);
  journal->Report(KELPYLJournalCreation, {profile}, {lateral}, nullptr);

  std::map<KELIPYLObject*, std::vector<int>> infos;
  for (KELIPYLObject* cell : {image, top, lateral, profile}) {
    std::vector<const KELPYLJournalItem*> reports;
    journal->SearchReportsAbout(cell, reports);
    for (const KELPYLJournalItem* report : reports) infos[cell].push_back(report->GetInfoNumber());
  }
  EXPECT_EQ(infos[image], (std::vector<int>{1}));
  EXPECT_EQ(infos[top], (std::vector<int>{2}));
  EXPECT_EQ(infos[lateral], (std::vector<int>{0}));
  EXPECT_EQ(infos[profile], (std::vector<int>{1, 2, 0}));
}

// The created-object walk of the sketch operators: creation items, nested
// ones in place, one constructed object each.
TEST_F(JournalTest, CreationItemsEnumerated) {
  KELIPYLObject* edge = Edge();
  auto [f1, f2, f3] = Faces<3>();
  auto journal = NewJournal();
  // One report with two outputs becomes two creation items, so each has a single constructed
  // object for the walk below to collect.
  journal->Report(KELPYLJournalCreation, {edge}, {f1, f2}, nullptr);
  NewJournal(journal.get()).release()->Report(KELPYLJournalCreation, {}, {f3}, nullptr);
  journal->Report(KELPYLJournalModification, {f1}, {f3}, nullptr);

  Objects created;
  // std::function gives the lambda a name by which it can call itself for nested journals.
  std::function<void(const KELPYLJournalList&)> visit = [&](const KELPYLJournalList& iJournal) {
    for (int i = 1; i <= iJournal.GetNbItems(); ++i) {
      const KELPYLJournalItem* item = iJournal.GetItem(i);
      if (item->GetType() == KELPYLJournalCreation) created.push_back(item->GetConstructedObject());
      if (item->GetType() == KELPYLJournalNested) visit(*item->GetJournal());
    }
  };
  visit(*journal);
  EXPECT_EQ(created, (Objects{f1, f2, f3}));
  // true converts to request 1, the one that crosses creations.
  EXPECT_EQ(Firsts(*journal, f2, true), (Objects{edge}));
  // Going back from f3, the modification leads to f1 and f1's creation to edge. The earlier
  // creation of f3 had no input and adds no object of its own.
  EXPECT_EQ(Firsts(*journal, f3, true), (Objects{edge})) << "made from nothing, then from f1";
}

TEST_F(JournalTest, BadInputIsRefused) {
  auto [a, b] = Faces<2>();
  auto journal = NewJournal();
  struct Case {
    const char* What;
    int Type;
    Objects Inputs;
    Objects Outputs;
  };
  // Each row breaks one rule on how many inputs and outputs a type needs, or uses a type that
  // Report does not take. In the last row the only output is null, which leaves the modification
  // without an image.
  const std::vector<Case> refused = {
      {"unknown type", 24, {a}, {b}},
      {"nested through Report", KELPYLJournalNested, {a}, {b}},
      {"modification without output", KELPYLJournalModification, {a}, {}},
      {"merge without input", KELPYLJournalMerge, {}, {b}},
      {"deletion with output", KELPYLJournalDeletion, {a}, {b}},
      {"creation of nothing", KELPYLJournalCreation, {a}, {}},
      {"information about nothing", KELPYLJournalInformation, {}, {}},
      {"only a null image", KELPYLJournalModification, {a}, {nullptr}},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.What);
    // A new counter for each row, so that an assertion from one refusal cannot pass for that of
    // the next.
    KELPYLnullCounter asserts;
    EXPECT_FALSE(journal->Report(c.Type, c.Inputs, c.Outputs, nullptr));
    EXPECT_GE(asserts.Count(), 1);
  }
  EXPECT_TRUE(journal->IsEmpty());

  KELPYLnullCounter asserts;
  EXPECT_TRUE(journal->Report(KELPYLJournalModification, {a, nullptr}, {b}, nullptr)) << "the null is dropped";
  EXPECT_EQ(journal->GetItem(1)->GetInputs().size(), 1u);
  // Starts with an object in the list, so the check on found.empty() proves that a failed query
  // clears it instead of leaving old content behind.
  Objects found{a};
  EXPECT_EQ(journal->FindLasts(nullptr, found), 0);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(journal->FindFirsts(b, found, 2), 0) << "unknown request bit";
  EXPECT_EQ(journal->GetItem(0), nullptr);
  EXPECT_EQ(journal->GetItem(2), nullptr);
  // One assertion each for the dropped null, the null object, the unknown request, item 0 and item
  // 2. With one report in the list only item 1 exists.
  EXPECT_EQ(asserts.Count(), 5);
}

// Objects leave their factory while journals naming them live on: the
// journal reads none of them again.
TEST_F(JournalTest, RemovedObjectsAreNeverRead) {
  KELBody* temporary = _Factory->CreateBody();
  KELIPYLObject* edge = temporary->CreateEdge();
  // Made in the fixture's own body, so it outlives the removal of temporary and can still be asked
  // about.
  KELIPYLObject* image = Edge();
  auto journal = NewJournal();
  journal->Report(KELPYLJournalModification, {edge}, {image}, nullptr);
  // Read before the removal: afterwards edge is just an address, and asking it for its tag would
  // read a dead object.
  const int tag = edge->GetPersistentTag();
  ASSERT_TRUE(_Factory->Remove(temporary, 1));
  ASSERT_EQ(_Factory->FindObject(tag), nullptr);

  std::ostringstream dump;
  journal->Dump(dump);
  // The expected text is built from the saved tag and the type name. The journal can only print it
  // from what it stored when the report was made.
  EXPECT_NE(dump.str().find("23 modification in: " + std::string(KELPYLTypeCode::Name(KELPYLTypeCode::Edge)) + "#" + std::to_string(tag)),
            std::string::npos)
      << dump.str();
  // Request 5 compares dimensions, so the journal needs the type of the removed edge and must take
  // it from its own entry.
  EXPECT_EQ(Firsts(*journal, image, 5), (Objects{edge}));
  EXPECT_TRUE(journal->Tass());
}

// An object is named by its address and its tag: at another tag the same
// address is another object (a freed object's address given to a new one).
TEST_F(JournalTest, AnAddressUnderAnotherTagIsAnotherObject) {
  auto [a, b, c] = Faces<3>();
  auto journal = NewJournal();
  journal->Report(KELPYLJournalModification, {a}, {b}, nullptr);
  // The new tag lies past the last one given out, so no other object holds it. The pointer b stays
  // the same, and only the tag tells the two entries apart.
  ASSERT_TRUE(_Factory->Retag(b, _Factory->GetLastTag() + 10));
  journal->Report(KELPYLJournalModification, {b}, {c}, nullptr);
  EXPECT_EQ(Lasts(*journal, a), Objects{b}) << "the b made from a is not the one that became c";
  // Both lists show the same address, but this question carries the new tag and so finds only the
  // second report.
  EXPECT_EQ(Lasts(*journal, b), Objects{c});
  EXPECT_EQ(Firsts(*journal, c), Objects{b});
  std::vector<const KELPYLJournalItem*> reports;
  EXPECT_EQ(journal->SearchReportsAbout(b, reports), 1);
}

// A report keeps its inputs and its outputs apart: an object may be both
// (a face kept while a piece is cut off it), repeats are dropped within each
// list only, and reports naming the same objects on other sides differ.
TEST_F(JournalTest, ReportsKeepTheirInputsAndOutputsApart) {
  auto [a, b, c] = Faces<3>();
  auto journal = NewJournal();
  // The input repeats shrink to {a} and the outputs to {a, b}; a stays on both sides. Its history
  // ends at {a, b} without going round through a again.
  ASSERT_TRUE(journal->Report(KELPYLJournalModification, {a, a}, {a, b, b}, nullptr));
  ASSERT_EQ(journal->GetNbItems(), 1);
  const KELPYLJournalItem* cut = journal->GetItem(1);
  ASSERT_EQ(cut->GetInputs().size(), 1u);
  ASSERT_EQ(cut->GetOutputs().size(), 2u);
  EXPECT_EQ(cut->GetInputs()[0].Object, a);
  EXPECT_EQ(cut->GetOutputs()[0].Object, a);
  EXPECT_EQ(cut->GetOutputs()[1].Object, b);
  EXPECT_EQ(Lasts(*journal, a), (Objects{a, b}));
  EXPECT_EQ(Firsts(*journal, b), Objects{a});

  ASSERT_TRUE(journal->Report(KELPYLJournalInformation, {b}, {c}, nullptr));
  ASSERT_TRUE(journal->Report(KELPYLJournalInformation, {b, c}, {}, nullptr));
  ASSERT_TRUE(journal->Report(KELPYLJournalInformation, {b, c}, {}, nullptr));
  ASSERT_TRUE(journal->Tass());
  // The two reports about b and c name the same objects but on different sides, so they differ.
  // The last one equals its predecessor and goes, leaving the cut and two reports.
  EXPECT_EQ(journal->GetNbItems(), 3) << "only the repeated report goes";
  ASSERT_TRUE(journal->Report(KELPYLJournalCreation, {a, b}, {c, a}, nullptr));
  ASSERT_EQ(journal->GetNbItems(), 5) << "one creation item per output";
  // Each output gets an item of its own that carries all the inputs in their order: item 4 makes c
  // from a and b, item 5 makes a from the same two.
  for (int i : {4, 5}) {
    const KELPYLJournalItem* made = journal->GetItem(i);
    ASSERT_EQ(made->GetInputs().size(), 2u);
    ASSERT_EQ(made->GetOutputs().size(), 1u);
    EXPECT_EQ(made->GetInputs()[1].Object, b);
  }
  EXPECT_EQ(journal->GetItem(4)->GetConstructedObject(), c);
  EXPECT_EQ(journal->GetItem(5)->GetConstructedObject(), a);
}

TEST_F(JournalTest, DumpShowsNesting) {
  KELIPYLObject* a = Vertex();
  const KELPYLJournalInfo info(2);
  auto journal = NewJournal();
  NewJournal(journal.get()).release()->Report(KELPYLJournalDeletion, {a}, {}, &info);
  std::ostringstream dump;
  journal->Dump(dump);
  const std::string text = dump.str();
  // Each level of nesting indents by two more steps, and items are numbered from 1 inside their
  // own list. The text stops at the input, whose tag is not fixed here.
  EXPECT_NE(text.find("Journal list, 1 items\n  [1] 10 nested\n    Journal list, 1 items\n      [1] 26 deletion in: "), std::string::npos)
      << text;
  EXPECT_NE(text.find(" out: info=2\n"), std::string::npos) << text;
}
}  // namespace

namespace {
// The reports of a journal in order, nested ones in place, by a walk.
void WalkReports(const KELPYLJournalList& iJournal, std::vector<const KELPYLJournalItem*>& oReports) {
  for (int i = 1; i <= iJournal.GetNbItems(); ++i) {
    const KELPYLJournalItem* item = iJournal.GetItem(i);
    // A journal behind the item marks it as nested; its reports take its place, and the item
    // itself is not collected.
    if (item->GetJournal())
      WalkReports(*item->GetJournal(), oReports);
    else
      oReports.push_back(item);
  }
}

// Every history answer of a journal kept up to date by its reports, against
// a copy of it whose index is built from scratch; the reports about each
// object against a walk.
void ExpectAnswersOfAFreshCopy(const KELPYLJournalList& iJournal, const std::vector<KELIPYLObject*>& iObjects) {
  // Duplicate nests the copy inside this empty journal, so its answers also pass through one more
  // level, which must not change them.
  KELPYLJournalList fresh(nullptr);
  iJournal.Duplicate(&fresh);
  for (KELIPYLObject* object : iObjects) {
    for (int request : {KELPYLJournalModifications, KELPYLJournalThroughCreations, KELPYLJournalSameDimension}) {
      std::vector<KELIPYLObject*> kept, rebuilt;
      iJournal.FindLasts(object, kept, request);
      fresh.FindLasts(object, rebuilt, request);
      ASSERT_EQ(kept, rebuilt) << "lasts, request " << request;
      iJournal.FindFirsts(object, kept, request);
      fresh.FindFirsts(object, rebuilt, request);
      ASSERT_EQ(kept, rebuilt) << "firsts, request " << request;
    }
    std::vector<const KELPYLJournalItem*> kept, walked;
    iJournal.SearchReportsAbout(object, kept);
    WalkReports(iJournal, walked);
    // An entry consists of address, tag and type, so the walk matches reports by the same identity
    // as the journal does.
    const KELPYLJournalEntry entry{object, object->GetPersistentTag(), object->GetTypeCode()};
    std::erase_if(walked, [&](const KELPYLJournalItem* iReport) { return !iReport->Names(entry); });
    ASSERT_EQ(kept, walked);
  }
}

// Reports into a root journal and nested ones, queries between them (so the
// indexes are built and then grown), nesting, taking over and compaction.
TEST_F(JournalTest, KeptIndexesAnswerAsRebuiltOnRandomSequences) {
  // Eighteen objects, six of each of three dimensions. So small a pool makes reports hit the same
  // objects again and form long histories, merges and loops of names.
  std::vector<KELIPYLObject*> objects;
  for (int i = 0; i < 6; ++i) objects.insert(objects.end(), {Face(), Edge(), Vertex()});
  const int types[] = {KELPYLJournalCreation, KELPYLJournalModification, KELPYLJournalMerge, KELPYLJournalDeletion,
                       KELPYLJournalInformation};
  // Fixed seeds repeat the same choices on a given library, so the seed and step in a failure
  // message lead back to it.
  for (unsigned seed : {3u, 42u}) {
    std::mt19937 random(seed);
    // Draws from 0 to n - 1. n must not be 0, as n - 1 would wrap round to the largest size.
    auto below = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    KELPYLJournalList root(_Configuration.get());
    // The root stays at index 0. The others are plain pointers that must stay valid through every
    // step, since a flattened journal may be picked again later.
    std::vector<KELPYLJournalList*> journals{&root};
    for (int step = 0; step < 200; ++step) {
      KELPYLJournalList* journal = journals[below(journals.size())];
      // Out of ten values, six report, two nest a new journal and one moves a journal. The rest,
      // and a move while only the root exists, run Tass one time in four.
      const size_t action = below(10);
      if (action < 6) {
        Objects in, out;
        for (size_t i = below(3); i > 0; --i) in.push_back(objects[below(objects.size())]);
        for (size_t i = below(3); i > 0; --i) out.push_back(objects[below(objects.size())]);
        const int type = types[below(std::size(types))];
        KELPYLnullCounter refused;  // a report that does not fit its type is refused
        journal->Report(type, in, out, nullptr);
      } else if (action < 8) {
        journals.push_back(new KELPYLJournalList(nullptr, journal));
      } else if (action == 8 && journals.size() > 1) {
        // A nested journal moves to the end of the root.
        KELPYLJournalList* moved = journals[1 + below(journals.size() - 1)];
        // An empty journal is moved only about half the time. The root cannot be picked, as the
        // index starts at 1, so it is never inserted into itself.
        if (!moved->IsEmpty() || below(2)) root.InsertJournal(moved);
      } else if (below(4) == 0) {
        root.Tass();
      }
      // Both the root and the journal just used are asked after each step, so their indexes exist
      // before the next report and have to follow it. The wrapper is needed because a fatal
      // failure in the helper returns only from the helper.
      ASSERT_NO_FATAL_FAILURE(ExpectAnswersOfAFreshCopy(root, objects)) << "seed " << seed << ", step " << step;
      ASSERT_NO_FATAL_FAILURE(ExpectAnswersOfAFreshCopy(*journal, objects)) << "seed " << seed << ", step " << step;
    }
  }
}
}  // namespace
