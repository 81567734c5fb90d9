/*
 * Checks how the model, made of KELZEBBody objects and their atoms, follows changes to the
 * modeller bodies behind it. The update tests wrap a modeller body in a model body, make a second
 * modeller body by a boolean or by hand, and call the update functions with a journal. They check
 * identity as well as counts: kept cells keep their atoms, new cells get logged ones, and a
 * refused update changes nothing. Further tests cover the limits of the model box, transformed
 * copies, and the building and lookup of domains.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELCompatible.h"
#include "KELDomain.h"
#include "KELError.h"
#include "KELGeoFactory.h"
#include "KELMathTransformation.h"
#include "KELModellerFixtures.h"
#include "KELPYLJournalList.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBLog.h"

namespace {
class ModelUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    ASSERT_NE(_Container, nullptr);
    _Factory = _Container->GetGeoFactory();
    _Log = KELZEBLog::Create(nullptr);
  }
  void TearDown() override {
    // The log goes first, while the container it was used with still exists.
    delete _Log;
    _Container->Release();
  }

  KELBody* MakeBox(double iX, double iY, double iZ, double iSize) {
    KELBody* body = _Factory->CreateBody();
    KELFixtures::AddBox(body, iX, iY, iZ, iSize);
    body->Completed();
    return body;
  }
  static int CountGeometries(KELZEBBody* iBody) {
    int count = 0;
    for (KELZEBAtom* a = iBody->GetNextAtom(nullptr, ZEBGeometryType); a; a = iBody->GetNextAtom(a, ZEBGeometryType))
      ++count;
    return count;
  }
  // Cells that get a model atom: vertices, edges and faces.
  static int CountCells(KELBody* iBody) { return iBody->GetNbCells(0) + iBody->GetNbCells(1) + iBody->GetNbCells(2); }
  // The compatible boolean of the two bodies into oResult, under ioJournal.
  void Compatible(KELBody* iFirst, KELBody* iSecond, KELPYLJournalList& ioJournal, KELBody*& oResult) {
    KELTopData topData(nullptr, &ioJournal);
    std::unique_ptr<KELCompatible> op(KELCreateCompatibleForZEB(_Factory, &topData, iFirst, iSecond));
    // A fatal failure here leaves only this helper, with oResult unset; the caller starts it at
    // null and tests it.
    ASSERT_EQ(op->Run(), 0);
    oResult = op->GetResult(&ioJournal);
  }

  KELZEBGeoContainer* _Container = nullptr;
  KELGeoFactory* _Factory = nullptr;
  KELZEBLog* _Log = nullptr;
};

TEST_F(ModelUpdateTest, MergedBodiesFollowTheCompatibleResult) {
  KELBody* first = MakeBox(0.0, 0.0, 0.0, 1.0);
  KELBody* second = MakeBox(0.5, 0.5, 0.5, 1.0);
  // Both model bodies are made before the boolean, so there are atoms to carry over to its result.
  KELZEBBody* zFirst = KELZEBGeoUtilities::CreateZEBBody(_Container, first, nullptr, nullptr, nullptr);
  KELZEBBody* zSecond = KELZEBGeoUtilities::CreateZEBBody(_Container, second, nullptr, nullptr, nullptr);
  // The model atoms of the first body's faces, before.
  std::vector<KELCell*> faces;
  first->GetAllCells(2, faces);
  std::vector<KELZEBGeometry*> before;
  // Kept parallel to faces, so before[i] is the atom of faces[i] throughout the test.
  for (KELCell* face : faces) before.push_back(zFirst->FindGeometry(face));

  KELPYLJournalList journal(nullptr);
  KELBody* result = nullptr;
  Compatible(first, second, journal, result);
  ASSERT_NE(result, nullptr);
  // A split face of the first body, held across the update.
  KELZEBGeometry* split = nullptr;
  // The second box cuts three faces of the first, those at x, y and z = 1; whichever comes first
  // will do.
  for (size_t i = 0; i < faces.size() && !split; ++i)
    if (!result->ContainsCell(faces[i])) split = before[i];
  ASSERT_NE(split, nullptr);
  // The cell of this atom is not in the result, so the update has no more use for the atom; this
  // reference keeps it alive until its images are asked for.
  split->AddRef();

  KELZEBGeoIntUtilities::MergeAndUpdateZEBBodies(_Container, first, second, &journal, result, _Log);

  // The two model bodies become one: the first survives on the result's cells and the second is
  // released.
  KELListPtrKELZEBBody bodies;
  KELZEBGeoIntUtilities::GetAllZEBBodies(_Container, bodies, nullptr);
  ASSERT_EQ(bodies.Size(), 1);
  KELZEBBody* survivor = bodies[1];
  EXPECT_EQ(survivor, zFirst);
  EXPECT_EQ(survivor->GetPYLBody(), result);
  EXPECT_EQ(CountGeometries(survivor), CountCells(result)) << "one atom per cell";
  EXPECT_TRUE(_Log->IsReleasedObject(zSecond));
  // The cells the cut made are logged as new geometries of the survivor.
  KELListPtrKELZEBObject created;
  _Log->GetNewObjects(created, ZEBGeometryType);
  EXPECT_GT(created.Size(), 0);
  for (int k = 1; k <= created.Size(); ++k) {
    auto* cell = static_cast<KELCell*>(static_cast<KELZEBGeometry*>(created[k])->GetPYLGeometry());
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(result->ContainsCell(cell));
    EXPECT_FALSE(first->ContainsCell(cell) || second->ContainsCell(cell));
  }
  for (size_t i = 0; i < faces.size(); ++i)
    if (result->ContainsCell(faces[i])) {
      EXPECT_EQ(survivor->FindGeometry(faces[i]), before[i]) << "a kept cell keeps its atom";
    }

  // The split face maps to its two halves.
  KELListPtrKELZEBBody in;
  in.Append(survivor);
  KELListPtrKELZEBGeometry from, to;
  from.Append(split);
  KELZEBGeoIntUtilities::UpdateGeometryList(_Container, &in, &journal, &from, &to, _Log);
  // The square face of area 1 is cut into a square of 0.25 and an L of 0.75, hence two images.
  ASSERT_EQ(to.Size(), 2);
  for (int k = 1; k <= to.Size(); ++k) {
    ASSERT_NE(to[k]->GetPYLGeometry(), nullptr);
    EXPECT_TRUE(to[k]->GetPYLGeometry()->IsATypeOf(KELPYLTypeCode::Face));
    EXPECT_TRUE(result->ContainsCell(static_cast<KELCell*>(to[k]->GetPYLGeometry())));
  }
  // Balances the AddRef above, once the atom is no longer needed.
  split->Release();

  // A face the operation left alone maps to its own atom, and only to it.
  for (size_t i = 0; i < faces.size(); ++i)
    if (result->ContainsCell(faces[i])) {
      KELListPtrKELZEBGeometry keptFrom, keptTo;
      keptFrom.Append(before[i]);
      KELZEBGeoIntUtilities::UpdateGeometryList(_Container, &in, &journal, &keptFrom, &keptTo, _Log);
      ASSERT_EQ(keptTo.Size(), 1);
      EXPECT_EQ(keptTo[1], before[i]);
    }
}

// A null or empty modeller result never reaches the model body: it would
// delete every atom with its constraints and textures.
TEST_F(ModelUpdateTest, AMissingOrEmptyResultRaisesAndKeepsTheModel) {
  KELBody* box = MakeBox(0.0, 0.0, 0.0, 1.0);
  KELZEBBody* model = KELZEBGeoUtilities::CreateZEBBody(_Container, box, nullptr, nullptr, nullptr);
  const int atoms = CountGeometries(model);
  // Completed, but with no cells: the second kind of result that must be refused.
  KELBody* empty = _Factory->CreateBody();
  empty->Completed();
  KELPYLJournalList journal(nullptr);
  KELPYLnullCounter soft;
  for (KELBody* result : {static_cast<KELBody*>(nullptr), empty}) {
    // UpdateZEB can change the pointer it is given, so a copy is passed and compared with the
    // model body afterwards.
    KELZEBBody* body = model;
    bool raised = false;
    KELTry { KELZEBGeoIntUtilities::UpdateZEB(_Container, _Log, &journal, box, result, body, true); }
    KELCatch(KELError, error) {
      Flush(error);
      raised = true;
    }
    KELEndTry;
    EXPECT_TRUE(raised);
    EXPECT_EQ(body, model);
    // A refusal must come before any change: same modeller body, same number of atoms, and the old
    // box still in the factory.
    EXPECT_EQ(model->GetPYLBody(), box);
    EXPECT_EQ(CountGeometries(model), atoms);
    EXPECT_TRUE(_Factory->Contains(box));
    raised = false;
    KELTry { KELZEBGeoIntUtilities::MergeAndUpdateZEBBodies(_Container, box, box, &journal, result, _Log); }
    KELCatch(KELError, error) {
      Flush(error);
      raised = true;
    }
    KELEndTry;
    EXPECT_TRUE(raised);
    EXPECT_EQ(CountGeometries(model), atoms);
  }
  // Only a lower bound: the test asks that null was reported, not how often.
  EXPECT_GE(soft.Count(), 1);
}

// UpdateZEB on a table of entry states: what happens to the model body and
// to the old modeller body.
struct UpdateCase {
  const char* Name;
  // WithModelBody: a model body exists before the call. Update: the flag passed on to UpdateZEB.
  // OldInUse: the test itself holds a reference on the old body.
  bool WithModelBody, Update, OldInUse;
  bool ModelFollows;  // the model body (made or given) mirrors the new body
  bool OldStays;
};

// The old body goes only when Update is set and nothing else holds it; without Update it stays,
// with or without a model body. An absent model body is made when Update is set and stays null
// otherwise.
const UpdateCase KELUpdateCases[] = {
    {"no model body, no update", false, false, false, false, true},
    {"no model body, update", false, true, false, true, false},
    {"model body, no update", true, false, false, false, true},  // the model body still uses it
    {"model body, update", true, true, false, true, false},
    {"model body, update, old body in use", true, true, true, true, true},
};

TEST_F(ModelUpdateTest, UpdateFollowsTheNewBodyAndReleasesTheOld) {
  for (const UpdateCase& c : KELUpdateCases) {
    SCOPED_TRACE(c.Name);
    KELBody* old = MakeBox(0.0, 0.0, 0.0, 1.0);
    KELZEBBody* model = c.WithModelBody ? KELZEBGeoUtilities::CreateZEBBody(_Container, old, nullptr, nullptr, nullptr)
                                        : nullptr;
    // The new body shares the old one's cells and adds a second box.
    KELBody* fresh = _Factory->CreateBody();
    std::vector<KELCell*> cells;
    old->GetAllCells(-1, cells);
    for (KELCell* cell : cells) fresh->AddCell(cell);
    KELFixtures::AddBox(fresh, 3.0, 0.0, 0.0, 1.0);
    fresh->Completed();
    // A reference of the test's own, given back at the end of the case; it is what keeps the old
    // body when the model body moves on.
    if (c.OldInUse) KELZEBGeoIntUtilities::AddRefPYLGeometry(old);
    KELPYLJournalList journal(nullptr);
    // Used in and out: null may come back as a new model body, but a given one must come back as
    // itself.
    KELZEBBody* body = model;
    KELZEBGeoIntUtilities::UpdateZEB(_Container, _Log, &journal, old, fresh, body, c.Update);
    if (c.WithModelBody) {
      EXPECT_EQ(body, model);
    }
    if (c.ModelFollows) {
      ASSERT_NE(body, nullptr);
      EXPECT_EQ(body->GetPYLBody(), fresh);
      EXPECT_EQ(CountGeometries(body), CountCells(fresh));
    } else if (body) {
      EXPECT_EQ(body->GetPYLBody(), old) << "left untouched";
    } else {
      EXPECT_EQ(body, nullptr);
    }
    EXPECT_EQ(_Factory->Contains(old), c.OldStays);
    if (c.OldInUse) KELZEBGeoIntUtilities::ReleasePYLGeometry(old, 0);
  }
}

TEST_F(ModelUpdateTest, TheModelBoxAllowsTheTolerance) {
  const double size = _Container->GetModelSize(), tolerance = _Container->GetDistanceTolerance();
  KELListPtrKELGeometry cells;
  EXPECT_TRUE(KELZEBGeoIntUtilities::CheckOutOfScaleGeometry(_Container, cells)) << "an empty list";
  KELBody* body = _Factory->CreateBody();
  // Half a tolerance beyond the box still passes, two tolerances beyond does not; the second
  // vertex lies on the negative side, so both signs are covered.
  KELVertex* inside = body->CreateVertex(_Factory->CreatePoint(size + 0.5 * tolerance, 0.0, 0.0));
  KELVertex* outside = body->CreateVertex(_Factory->CreatePoint(0.0, -size - 2.0 * tolerance, 0.0));
  cells.Append(inside);
  EXPECT_TRUE(KELZEBGeoIntUtilities::CheckOutOfScaleGeometry(_Container, cells));
  cells.Append(outside);
  EXPECT_FALSE(KELZEBGeoIntUtilities::CheckOutOfScaleGeometry(_Container, cells));
  KELPYLnullCounter soft;
  // A null container gives false with one report, unlike an empty list, which gives true.
  EXPECT_FALSE(KELZEBGeoIntUtilities::CheckOutOfScaleGeometry(nullptr, cells));
  EXPECT_EQ(soft.Count(), 1);
}

TEST_F(ModelUpdateTest, TransformedCopiesAreReportedAndCheckedAgainstTheModelBox) {
  // The cases use one body from each factory: box from the model's, own from the implicit one.
  KELGeoFactory* implicit = _Container->GetImplicitGeoFactory();
  KELBody* box = _Factory->CreateBody();
  KELFixtures::AddBox(box, 0.0, 0.0, 0.0, 1.0);
  KELBody* own = implicit->CreateBody();
  KELFixtures::AddBox(own, 0.0, 0.0, 0.0, 1.0);
  const double size = _Container->GetModelSize();
  struct {
    const char* Name;
    KELBody* Body;
    KELMathVector Move;
    bool WithJournal, InBox;
  } cases[] = {
      {"identity in the implicit factory", own, {0, 0, 0}, true, true},
      {"small move", box, {2, 0, 0}, true, true},
      {"out of the model box", box, {size, 0, 0}, false, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    KELMathTransformation move(c.Move);
    KELBody* result = nullptr;
    KELPYLJournalList journal(nullptr);
    KELPYLJournalList* reports = c.WithJournal ? &journal : nullptr;
    // Leaving the model box makes the call return false, yet the copy is still made. In the third
    // case the far corners reach x = size + 1.
    EXPECT_EQ(KELZEBGeoIntUtilities::UseTransfoManager(_Container, move, c.Body, result, reports, true), c.InBox);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetNbCells(0), 8);
    if (c.WithJournal) {
      std::vector<KELCell*> cells;
      c.Body->GetAllCells(0, cells);
      std::vector<KELIPYLObject*> lasts;
      // Holds for the identity too: the vertex has one image, and that image is in the result.
      EXPECT_EQ(journal.FindLasts(cells[0], lasts), 1) << "each moved cell is reported";
      EXPECT_TRUE(result->ContainsCell(static_cast<KELCell*>(lasts[0])));
    }
  }
  KELBody* result = nullptr;
  KELPYLJournalList* none = nullptr;
  KELMathTransformation identity;
  KELPYLnullCounter soft;
  EXPECT_FALSE(KELZEBGeoIntUtilities::UseTransfoManager(_Container, identity, nullptr, result, none, true));
  EXPECT_EQ(soft.Count(), 1);
}

// The twelve edges of a box make one wire; the first is given +1, the
// others -1.
TEST_F(ModelUpdateTest, DomainsAreBuiltAndTurnedToTheMajority) {
  KELBody* box = MakeBox(0.0, 0.0, 0.0, 1.0);
  std::vector<KELCell*> edges;
  box->GetAllCells(1, edges);
  // mixed has one value per edge, +1 and then eleven times -1; short3 has three values for twelve
  // edges, to give sizes that differ.
  KELRawCollint mixed, short3;
  for (size_t i = 0; i < edges.size(); ++i) mixed.Append(i == 0 ? 1 : -1);
  short3.Append(1), short3.Append(-1), short3.Append(-1);
  struct {
    const char* Name;
    KELRawCollint* Orientations;
    // Passed on as the last argument of ExportDomains. With it set, all twelve edges end at -1,
    // the majority in mixed by 11 to 1; without it the first edge keeps its +1.
    bool One;
    int First, Others;  // orientations in the domain made
  } cases[] = {
      {"one orientation, turned to the majority", &mixed, true, -1, -1},
      {"one per cell, kept", &mixed, false, 1, -1},
      {"sizes differ: the first value's sign, not turned", &short3, false, 1, 1},
      {"none: all +1", nullptr, false, 1, 1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new body each time, as the domains of an earlier case would otherwise be counted.
    KELBody* body = _Factory->CreateBody();
    KELListPtrKELCell cells;
    for (KELCell* edge : edges) {
      body->AddCell(edge);
      cells.Append(edge);
    }
    KELZEBGeoIntUtilities::ExportDomains(body, cells, c.Orientations, c.One);
    ASSERT_EQ(body->GetNbDomains(), 1);
    KELDomain* wire = body->GetDomain(1);
    ASSERT_EQ(wire->GetNbCells(), 12);
    for (int i = 1; i <= 12; ++i) {
      // Starts at 0, which matches no expected value, so an edge missing from the wire shows.
      short orientation = 0;
      wire->Contains(edges[static_cast<size_t>(i - 1)], &orientation);
      EXPECT_EQ(orientation, i == 1 ? c.First : c.Others) << i;
    }
  }
  KELBody* body = _Factory->CreateBody();
  KELListPtrKELCell none;
  // Without cells no domain is made, even though orientations are given.
  KELZEBGeoIntUtilities::ExportDomains(body, none, &mixed, true);
  EXPECT_EQ(body->GetNbDomains(), 0);
}

TEST_F(ModelUpdateTest, TheEdgesOfAFacesLoopsOfALocation) {
  KELBody* box = MakeBox(0.0, 0.0, 0.0, 1.0);
  std::vector<KELCell*> faces;
  box->GetAllCells(2, faces);
  KELListPtrKELCell edges;
  KELRawCollint orientations;
  KELDomain* loop = nullptr;
  // The last argument chooses the loops: -1 asks for inner ones and 1 for the outer one, which has
  // four edges on a box face. With none found, loop keeps its null.
  KELZEBGeoIntUtilities::GetExtEdgesOffset(faces[0], edges, orientations, loop, -1);
  EXPECT_EQ(edges.Size(), 0) << "a box face has no inner loop";
  EXPECT_EQ(loop, nullptr);
  KELZEBGeoIntUtilities::GetExtEdgesOffset(faces[0], edges, orientations, loop, 1);
  EXPECT_EQ(edges.Size(), 4);
  EXPECT_EQ(orientations.Size(), 4);
  ASSERT_NE(loop, nullptr);
  for (int i = 1; i <= 4; ++i) EXPECT_NE(loop->Uses(edges[i]), 0);
  KELZEBGeoIntUtilities::GetExtEdgesOffset(faces[1], edges, orientations, loop, 1);
  EXPECT_EQ(edges.Size(), 8) << "appended, not emptied";
  KELPYLnullCounter soft;
  // The null cell is reported, the edge is passed over in silence, and neither adds to the lists.
  KELZEBGeoIntUtilities::GetExtEdgesOffset(nullptr, edges, orientations, loop, 1);
  KELZEBGeoIntUtilities::GetExtEdgesOffset(edges[1], edges, orientations, loop, 1);
  EXPECT_EQ(soft.Count(), 1) << "only the null cell is reported";
  EXPECT_EQ(edges.Size(), 8);
}

TEST_F(ModelUpdateTest, ACellOfTwoDomainsHasNoDomain) {
  KELBody* box = MakeBox(0.0, 0.0, 0.0, 1.0);
  std::vector<KELCell*> faces;
  box->GetAllCells(2, faces);
  KELBody* other = _Factory->CreateBody();
  KELDomain* a = other->CreateShell();
  KELDomain* b = other->CreateShell();
  // The first face is in both shells with opposite orientations, the second in b alone.
  a->AddCell(faces[0], 1);
  b->AddCell(faces[0], -1);
  b->AddCell(faces[1], -1);
  KELListPtrKELDomain domains;
  domains.Append(a);
  domains.Append(b);
  int orientation = 0;
  EXPECT_EQ(KELZEBGeoIntUtilities::GetDomain(faces[0], domains, orientation), nullptr);
  // 2 marks a cell found in more than one domain; it cannot be mistaken for an orientation of 1 or
  // -1.
  EXPECT_EQ(orientation, 2);
  EXPECT_EQ(KELZEBGeoIntUtilities::GetDomain(faces[1], domains, orientation), b);
  EXPECT_EQ(orientation, -1);
}
}  // namespace
