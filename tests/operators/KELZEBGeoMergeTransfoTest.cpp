/*
 * Runs the merge, transformation and centre-to-origin operators on small axis-aligned boxes and
 * compares the model before and after. A fixture gives every test a fresh container, its geometry
 * factory and the top data, and wraps each box it builds as a model body. The usual path is to
 * record modeller body pointers, vertex points or stream bytes, run the operator, then read the
 * same things back from the same model body. Undo, redo and replay are checked in the same way.
 * Tests that loop over cases empty the container after each pass, because the passes share it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELContainerBytes.h"
#include "KELEdge.h"
#include "KELBodyChecker.h"
#include "KELExtPYLReplay.h"
#include "KELFnbSessionUndo.h"
#include "KELGeoFactory.h"
#include "KELMathPoint.h"
#include "KELMathStreamImpl.h"
#include "KELModelFixtures.h"
#include "KELModellerFixtures.h"
#include "KELPYLIsUnderYKT.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELReplayFixture.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBAtom.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoMerge.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeoTransfo.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBMoveCenterModelToOrigin.h"
#include "KELZEBLog.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUtilities.h"

namespace {

// Cell counts of a modeller body, vertices to volumes.
std::vector<int> Counts(KELBody* iBody) {
  // The index is the cell dimension, so a single cube gives {8, 12, 6, 1}.
  return {iBody->GetNbCells(0), iBody->GetNbCells(1), iBody->GetNbCells(2), iBody->GetNbCells(3)};
}

// Setup and teardown run around each test, so nothing carries over between tests, but cases looped
// inside one test do share the container. The container and the configuration are released by
// hand, while the top data is a plain member assigned anew in SetUp.
class ZEBGeoModelOperatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    _Factory = _Container->GetGeoFactory();
    _Configuration = new KELSoftwareConfiguration();
    _TopData = KELTopData(_Configuration);
  }
  void TearDown() override {
    _Configuration->Release();
    _Container->Release();
  }
  // The coordinates are the lowest corner, not the centre: a box at 10 with size 10 spans 10 to
  // 20. The body is closed with Completed before the model body is built on it, so its cells are
  // finished when they get their model geometries. Callers don't release the result; they take it
  // out with RemoveSystem or leave it to the container.
  KELZEBBody* AddBox(double iX, double iY, double iZ, double iSize) {
    KELBody* box = _Factory->CreateBody();
    KELFixtures::AddBox(box, iX, iY, iZ, iSize);
    box->Completed();
    return KELZEBGeoUtilities::CreateZEBBody(_Container, box, nullptr, nullptr, nullptr);
  }
  // Turns the collision check into a yes or no: true is the answer expected of a sound merged
  // body.
  bool Valid(KELBody* iBody) {
    return KELZEBGeoIntUtilities::CheckCollisions(_Factory, &_TopData, iBody, nullptr);
  }

  KELZEBGeoContainer* _Container = nullptr;
  KELGeoFactory* _Factory = nullptr;
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
};

// Merges a unit box at the origin with a second box placed by the table, and checks the cell
// counts, the log, the systems of the container and the fate of the former modeller bodies.
TEST_F(ZEBGeoModelOperatorTest, MergeOfTwoBodiesOnATableOfPairs) {
  // Coordinates and size describe the second box. Shared cells are counted once and both volumes
  // survive: touching on a face gives 8+8-4=12 vertices, 12+12-4=20 edges, 6+6-1=11 faces and 2
  // volumes; touching on an edge gives 16-2=14 vertices and 24-1=23 edges. Identical boxes fall
  // together into one. An empty list skips the exact count and leaves just the general checks.
  struct Case {
    const char* _Name;
    double _X, _Y, _Z, _Size;
    std::vector<int> _Counts;  // of the merged modeller body
  } cases[] = {
      {"disjoint", 3.0, 0.0, 0.0, 1.0, {16, 24, 12, 2}},
      {"touching on a face", 1.0, 0.0, 0.0, 1.0, {12, 20, 11, 2}},
      {"touching on an edge", 1.0, 1.0, 0.0, 1.0, {14, 23, 12, 2}},
      {"overlapping", 0.5, 0.5, 0.5, 1.0, {}},
      {"one inside the other", 0.25, 0.25, 0.25, 0.5, {}},
      {"identical", 0.0, 0.0, 0.0, 1.0, {8, 12, 6, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    KELZEBBody* first = AddBox(0.0, 0.0, 0.0, 1.0);
    KELZEBBody* second = AddBox(c._X, c._Y, c._Z, c._Size);
    // Both pointers are read before the run, because afterwards the first model body answers with
    // the merged body and the former ones can't be reached through it.
    KELBody* former1 = first->GetPYLBody();
    KELBody* former2 = second->GetPYLBody();
    std::vector<KELZEBAtom*> atoms;
    // The atoms are gathered before the merge so that the disjoint case can show that these same
    // objects, not equal copies, still belong to the first body.
    for (KELZEBAtom* atom = first->GetNextAtom(nullptr); atom; atom = first->GetNextAtom(atom)) atoms.push_back(atom);
    std::unique_ptr<KELZEBGeoMerge> merge(KELZEBGeoMerge::Create(_Container, &_TopData));
    merge->Set(first, second);
    merge->SetBooleanType(KELZEBGeoMerge::CompatibleBoolean);
    ASSERT_EQ(merge->RunSafe(), S_OK);
    KELBody* merged = first->GetPYLBody();
    ASSERT_NE(merged, nullptr);
    EXPECT_NE(merged, former1);
    if (!c._Counts.empty()) {
      EXPECT_EQ(Counts(merged), c._Counts);
    }
    EXPECT_GE(merged->GetNbCells(3), 1);
    EXPECT_TRUE(Valid(merged));
    EXPECT_EQ(first->CheckUp(100), S_OK);
    // The first body took the result; the second left the model; both are
    // logged.
    KELListPtrKELZEBBody loggedBodies;
    KELRawCollint kinds;
    KELListPtrKELZEBObject logged;
    merge->GetLoggedZEBObjects(loggedBodies, kinds, logged);
    // These lists count from 1, so a position of at least 1 means the body was found. The kinds
    // run parallel to the logged objects, which is why the same position reads the kind of the
    // second body.
    const int firstAt = logged.Locate(first, 1), secondAt = logged.Locate(second, 1);
    ASSERT_GE(firstAt, 1);
    ASSERT_GE(secondAt, 1);
    EXPECT_EQ(kinds[secondAt], KELZEBLogReleased);
    bool listed = false;
    for (int i = 1; i <= _Container->GetNbSystems(); ++i) listed = listed || _Container->GetSystem(i) == second;
    EXPECT_FALSE(listed);
    // Model atoms of cells the merge left untouched are kept.
    if (std::string(c._Name) == "disjoint") {
      for (KELZEBAtom* atom : atoms) EXPECT_EQ(atom->GetSystem(), first);
      // 52 is 16 vertices + 24 edges + 12 faces, the disjoint counts from the table without the 2
      // volumes.
      EXPECT_EQ(first->GetNbAtoms(), 52);
    }
    // The former modeller bodies left the factory once nothing used them.
    std::vector<KELBody*> bodies;
    _Factory->GetBodies(bodies);
    // The former pointers serve as addresses to look for and must not be dereferenced here, since
    // the bodies are expected to be gone.
    for (KELBody* former : {former1, former2})
      EXPECT_EQ(std::count(bodies.begin(), bodies.end(), former), 0);
    KELListPtrKELZEBBody all;
    KELZEBGeoIntUtilities::GetAllZEBBodies(_Container, all, nullptr);
    // Walks a separate list of bodies rather than the container's own systems, so removing one
    // doesn't shift the positions still to be visited. Without this the next case would start with
    // boxes left in the model.
    for (int i = 1; i <= all.Size(); ++i) _Container->RemoveSystem(all[i]);
  }
}

// Merging one body into another keeps the target and takes the other out
// of the model; each geometry of the target follows into cells of its own
// dimension, with or without the boolean journal requests.
TEST_F(ZEBGeoModelOperatorTest, MergeBodiesKeepsTheTargetAndFollowsItsGeometries) {
  for (int boolean : {0, 1}) {
    SCOPED_TRACE(boolean);
    // The guard is local to the loop body, so the switch is set for this pass and each pass sets
    // its own value.
    KELZEBSysSwitchGuard requests(KELZEBSwitch::Boolean, boolean);
    KELZEBBody* target = AddBox(0.0, 0.0, 0.0, 1.0);
    KELZEBBody* other = AddBox(0.5, 0.5, 0.5, 1.0);
    const int targetCells = target->GetPYLBody()->GetNbCells(-1);
    // The first pair of vectors owns the lists and the second holds the raw pointers the call
    // wants. Growing the owning vectors moves the unique pointers but not the lists they point to,
    // so the raw pointers stay good.
    std::vector<std::unique_ptr<KELListPtrKELZEBGeometry>> ins, outs;
    std::vector<KELListPtrKELZEBGeometry*> in, out;
    std::vector<int> dimensions;
    // Each geometry gets an input list of its own, so position k means the same geometry in the
    // inputs, the outputs and the dimensions. The dimension is noted now because the merge may
    // change the cell behind a geometry.
    for (KELZEBAtom* a = target->GetNextAtom(nullptr, ZEBGeometryType); a; a = target->GetNextAtom(a, ZEBGeometryType)) {
      auto* geometry = static_cast<KELZEBGeometry*>(a);
      ins.push_back(std::make_unique<KELListPtrKELZEBGeometry>());
      ins.back()->Append(geometry);
      outs.push_back(std::make_unique<KELListPtrKELZEBGeometry>());
      in.push_back(ins.back().get());
      out.push_back(outs.back().get());
      dimensions.push_back(geometry->GetPYLCell()->GetDimension());
    }
    // Both start null and are filled by the call. They then belong to the caller, which deletes
    // them at the end of the pass.
    KELZEBLog* log = nullptr;
    KELPYLJournalList* journal = nullptr;
    ASSERT_EQ(KELZEBGeoIntUtilities::MergeBodies(_Container, &_TopData, log, journal, target, other,
                                                 static_cast<int>(in.size()), in.data(), out.data()),
              S_OK);
    ASSERT_NE(log, nullptr);
    ASSERT_NE(journal, nullptr);
    bool targetListed = false, otherListed = false;
    for (int i = 1; i <= _Container->GetNbSystems(); ++i) {
      targetListed = targetListed || _Container->GetSystem(i) == target;
      otherListed = otherListed || _Container->GetSystem(i) == other;
    }
    EXPECT_TRUE(targetListed) << "the target stays";
    EXPECT_FALSE(otherListed) << "the other body left the model";
    ASSERT_NE(target->GetPYLBody(), nullptr);
    EXPECT_GT(target->GetPYLBody()->GetNbCells(-1), targetCells) << "the target holds the merged cells";
    // The cells the cut changed (the three faces and three edges at the
    // corner inside the other box) map to cells of their own dimension.
    std::vector<int> mapped(3, 0);
    // The counters are indexed by dimension, 0 to 2, so a geometry on a volume would fall outside
    // them. An empty output list is accepted and simply isn't counted.
    for (size_t k = 0; k < out.size(); ++k) {
      if (out[k]->Size() > 0) ++mapped[static_cast<size_t>(dimensions[k])];
      for (int i = 1; i <= out[k]->Size(); ++i) {
        KELZEBGeometry* image = (*out[k])[i];
        EXPECT_EQ(image->GetBody(), target);
        EXPECT_EQ(image->GetPYLCell()->GetDimension(), dimensions[k]) << "geometry " << k;
      }
    }
    EXPECT_GE(mapped[1], 3);
    EXPECT_GE(mapped[2], 3);
    delete log;
    delete journal;
    // Just the target needs removing, as the merge has already taken the other body out.
    _Container->RemoveSystem(target);
  }
}

TEST_F(ZEBGeoModelOperatorTest, TheFacadeDumpsItsOperatorOnce) {
  std::unique_ptr<KELZEBGeoMerge> merge(KELZEBGeoMerge::Create(_Container, &_TopData));
  std::ostringstream text;
  {
    // The capture lives in this inner block, so its text is copied out before the block ends.
    KELPYLOutputCapture trace;
    merge->Dump(KELPYLOutput::GetOut());
    text << trace.Text();
  }
  const std::string dump = text.str();
  const size_t first = dump.find(" Operator KELZEBGeoMerge\n");
  ASSERT_NE(first, std::string::npos);
  // The second search starts one character past the first hit; starting at the hit itself would
  // find the same heading again.
  EXPECT_EQ(dump.find(" Operator KELZEBGeoMerge\n", first + 1), std::string::npos);
}

TEST_F(ZEBGeoModelOperatorTest, MergeRefusesOneBodyTwiceAndItsSplitChangesNothing) {
  KELZEBBody* body = AddBox(0.0, 0.0, 0.0, 1.0);
  KELBody* before = body->GetPYLBody();
  std::unique_ptr<KELZEBGeoMerge> twice(KELZEBGeoMerge::Create(_Container, &_TopData));
  twice->Set(body, body);
  // Run answers with a plain code, here 1 for the refusal, whereas RunSafe answers with an HRESULT
  // such as S_OK.
  EXPECT_EQ(twice->Run(), 1);
  EXPECT_EQ(body->GetPYLBody(), before);
  // The split goes through the sketch's subdivision by cells, which
  // changes nothing.
  std::unique_ptr<KELZEBGeoMerge> split(KELZEBGeoMerge::Create(_Container, &_TopData));
  KELListPtrKELZEBGeometry cells;
  cells.Append(static_cast<KELZEBGeometry*>(body->GetNextAtom(nullptr)));
  split->Set(body, cells);
  KELPYLnullCounter soft;
  EXPECT_EQ(split->RunSafe(), S_OK);
  EXPECT_EQ(body->GetPYLBody(), before);
}

// Runs merge, undo and redo twice, once for each way of recording the undo, and expects the same
// modeller body pointers back each time rather than equal copies.
TEST_F(ZEBGeoModelOperatorTest, MergeUndoneRestoresBothBodies) {
  for (bool objectLayer : {true, false}) {
    SCOPED_TRACE(objectLayer ? "object-layer mode" : "own-memento mode");
    KELZEBBody* first = AddBox(0.0, 0.0, 0.0, 1.0);
    KELZEBBody* second = AddBox(0.5, 0.5, 0.5, 1.0);
    const auto firstPoints = VertexPoints(first);
    const auto secondPoints = VertexPoints(second);
    KELBody* former1 = first->GetPYLBody();
    KELBody* former2 = second->GetPYLBody();
    const int systems = _Container->GetNbSystems();
    KELFnbSessionUndo::Start();
    KELZEBGeoUndoRedoModeGuard mode(objectLayer);
    KELListPtrKELZEBBody registered;
    registered.Append(first);
    registered.Append(second);
    KELPYLOutputCapture trace;
    // The object-layer mode is activated on the container alone, while the own-memento mode must
    // be told which bodies to keep, so both inputs are registered before the merge.
    if (objectLayer) KELZEBGeoUndoRedoFnb::Activate(_Container);
    else ASSERT_EQ(KELZEBGeoUndoRedoFnb::Activate(_Container, registered), S_OK);
    {
      std::unique_ptr<KELZEBGeoMerge> merge(KELZEBGeoMerge::Create(_Container, &_TopData));
      merge->Set(first, second);
      ASSERT_EQ(merge->RunSafe(), S_OK);
    }
    EXPECT_EQ(_Container->GetNbSystems(), systems - 1);
    // Kept so that the redo can be shown to bring back this very body instead of computing a new
    // one.
    KELBody* merged = first->GetPYLBody();
    ASSERT_EQ(KELFnbSessionUndo::Undo(), S_OK);
    EXPECT_EQ(first->GetPYLBody(), former1);
    EXPECT_EQ(second->GetPYLBody(), former2);
    EXPECT_EQ(_Container->GetNbSystems(), systems);
    const auto undoneFirst = VertexPoints(first), undoneSecond = VertexPoints(second);
    ASSERT_EQ(undoneFirst.size(), firstPoints.size());
    ASSERT_EQ(undoneSecond.size(), secondPoints.size());
    // Points are compared position by position, so this also relies on the vertices being listed
    // in the same order after the undo.
    for (size_t i = 0; i < firstPoints.size(); ++i) EXPECT_NEAR(firstPoints[i].DistanceTo(undoneFirst[i]), 0.0, 1e-12);
    for (size_t i = 0; i < secondPoints.size(); ++i)
      EXPECT_NEAR(secondPoints[i].DistanceTo(undoneSecond[i]), 0.0, 1e-12);
    {
      KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 1);
      EXPECT_EQ(second->CheckUp(0), S_OK) << "the second body mirrors its modeller body again";
    }
    ASSERT_EQ(KELFnbSessionUndo::Redo(), S_OK);
    EXPECT_EQ(first->GetPYLBody(), merged);
    EXPECT_EQ(_Container->GetNbSystems(), systems - 1) << "the second body left again";
    // Shut down in the reverse order of the start: the model's undo first, then the session it was
    // started in.
    KELZEBGeoUndoRedoFnb::Deactivate();
    KELFnbSessionUndo::Stop();
    KELListPtrKELZEBBody all;
    KELZEBGeoIntUtilities::GetAllZEBBodies(_Container, all, nullptr);
    for (int i = 1; i <= all.Size(); ++i) _Container->RemoveSystem(all[i]);
  }
}

// The bytes of the container's stream.
std::vector<unsigned char> StreamBytes(KELZEBGeoContainer* iContainer) { return KELContainerBytes(iContainer); }

// The p-curves each edge of a modeller body keeps, edge by edge.
std::vector<size_t> PCurveCounts(KELBody* iBody) {
  std::vector<KELCell*> edges;
  iBody->GetAllCells(1, edges);
  std::vector<size_t> counts;
  for (KELCell* edge : edges) counts.push_back(static_cast<KELEdge*>(edge)->GetPCurves().size());
  return counts;
}

// The boxes overlap, so the merge has to cut edges and faces that belong to the inputs. P-curve
// counts, stream bytes and the number of factory objects show whether any trace of the result
// stays on them.
TEST_F(ZEBGeoModelOperatorTest, TheInputsOfAMergeComeOutUnchanged) {
  KELZEBBody* first = AddBox(0.0, 0.0, 0.0, 1.0);
  KELZEBBody* second = AddBox(0.5, 0.5, 0.5, 1.0);
  KELBody* former1 = first->GetPYLBody();
  KELBody* former2 = second->GetPYLBody();
  const auto counts1 = PCurveCounts(former1), counts2 = PCurveCounts(former2);
  KELFnbSessionUndo::Start();
  KELZEBGeoUndoRedoModeGuard mode(true);
  KELZEBGeoUndoRedoFnb::Activate(_Container);
  ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
  // The reference values are taken after undo has been activated and the undo point set, so
  // anything those steps add is part of both sides of the comparison.
  const std::vector<unsigned char> before = StreamBytes(_Container);
  const int objects = _Factory->GetNbObjects();
  {
    std::unique_ptr<KELZEBGeoMerge> merge(KELZEBGeoMerge::Create(_Container, &_TopData));
    merge->Set(first, second);
    ASSERT_EQ(merge->RunSafe(), S_OK);
  }
  // Undone but kept for redo: the result lives on, yet the inputs save
  // nothing of it, nor of the uses the undo record holds.
  ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK);
  EXPECT_EQ(first->GetPYLBody(), former1);
  EXPECT_TRUE(StreamBytes(_Container) == before) << "the undone inputs save something of the result";
  // Undone for good: the result leaves, and nothing of it stays on the
  // edges the inputs shared with it.
  ASSERT_EQ(KELZEBSysUndoRedoFnb::Redo(), S_OK);
  // The redo has to come first, since the merge must be in place again to be undone a second time.
  // Unlike Undo, UndoAction leaves no redo step, so nothing holds the result any longer and the
  // object count can fall back to its former value.
  ASSERT_EQ(KELZEBSysUndoRedoFnb::UndoAction(), S_OK);
  EXPECT_EQ(KELFnbSessionUndo::GetNbRedoSteps(), 0);
  EXPECT_EQ(PCurveCounts(former1), counts1);
  EXPECT_EQ(PCurveCounts(former2), counts2);
  EXPECT_EQ(_Factory->GetNbObjects(), objects);
  EXPECT_TRUE(StreamBytes(_Container) == before);
  KELZEBGeoUndoRedoFnb::Deactivate();
  KELFnbSessionUndo::Stop();
}

TEST_F(ZEBGeoModelOperatorTest, TransformationMovesBodiesAndHandsOutNoJournal) {
  KELZEBBody* body = AddBox(0.0, 0.0, 0.0, 1.0);
  const auto before = VertexPoints(body);
  std::unique_ptr<KELZEBGeoTransfo> transfo(KELZEBGeoTransfo::Create(_Container, &_TopData));
  KELListPtrKELZEBBody bodies;
  bodies.Append(body);
  bodies.Append(body);
  transfo->SetBodies(bodies);
  transfo->SetBodies(bodies);
  // The same body was given four times, twice in each of two calls, and is held once. A body kept
  // twice could be moved twice.
  EXPECT_EQ(transfo->GetTransfoExt()->_Bodies.Size(), 1);
  KELMathTransformation move(KELMathVector(0.0, 0.0, 5.0));
  transfo->SetTransformation(move);
  ASSERT_EQ(transfo->RunSafe(), S_OK);
  const auto after = VertexPoints(body);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i].GetZ(), before[i].GetZ() + 5.0, 1e-9);
  EXPECT_FALSE(transfo->GetOutOfScaleFailure());
  KELPYLnullCounter soft;
  EXPECT_EQ(transfo->GetJournalList(false), nullptr);
  // Asking for a journal gives null and raises one soft error. The counter stays in scope for the
  // rest of the test, so later checks compare differences, not totals.
  EXPECT_EQ(soft.Count(), 1);

  // Out of the model's box: reported, the body stays.
  std::unique_ptr<KELZEBGeoTransfo> far(KELZEBGeoTransfo::Create(_Container, &_TopData));
  far->SetBodies(bodies);
  KELMathTransformation away(KELMathVector(1.0e7, 0.0, 0.0));
  far->SetTransformation(away);
  KELBody* kept = body->GetPYLBody();
  // The run still returns S_OK when the move is out of scale, so a caller has to ask
  // GetOutOfScaleFailure to learn that nothing was moved.
  EXPECT_EQ(far->RunSafe(), S_OK);
  EXPECT_TRUE(far->GetOutOfScaleFailure());
  EXPECT_EQ(body->GetPYLBody(), kept);

  std::unique_ptr<KELZEBGeoTransfo> none(KELZEBGeoTransfo::Create(_Container, &_TopData));
  // With no bodies set, the run succeeds with nothing to do and has no output to hand out.
  EXPECT_EQ(none->Run(), 0);
  EXPECT_EQ(none->GetZEBTopOutput(), nullptr);

  // A body without modeller body refuses the run before anything moves,
  // wherever it stands in the list: a failure, no body moved, the
  // container left clean.
  KELZEBBody* hollow = KELZEBBody::Create(_Container);
  KELZEBBody* other = AddBox(5.0, 0.0, 0.0, 1.0);
  KELBody* otherBefore = other->GetPYLBody();
  for (bool hollowFirst : {true, false}) {
    SCOPED_TRACE(hollowFirst);
    std::unique_ptr<KELZEBGeoTransfo> broken(KELZEBGeoTransfo::Create(_Container, &_TopData));
    KELListPtrKELZEBBody mixed;
    mixed.Append(hollowFirst ? hollow : other);
    mixed.Append(hollowFirst ? other : hollow);
    broken->SetBodies(mixed);
    broken->SetTransformation(move);
    // Building the box may have marked the container as changed, so the flag is cleared first; if
    // it is set afterwards, the refused run did it.
    _Container->SetDirtyState(false);
    const int softBefore = soft.Count();
    EXPECT_EQ(broken->RunSafe(), E_FAIL);
    EXPECT_EQ(soft.Count(), softBefore + 1);
    EXPECT_EQ(other->GetPYLBody(), otherBefore);
    EXPECT_FALSE(_Container->GetDirtyState());
  }
  // This body came straight from Create, not through the fixture's AddBox, and is released by the
  // test itself.
  hollow->Release();
}

TEST_F(ZEBGeoModelOperatorTest, CentreOfModelGoesToTheOriginInXAndY) {
  // The expected vector is minus the centre of the box in X and Y. A box at (10, 0) with size 10
  // has its centre at (15, 5), giving (-15, -5); Z is ignored, even at 40. In the last case the
  // centre is at -4.95+5=0.05, so the transformation is -0.05 but the offset is too small for the
  // body to be moved.
  struct Case {
    double _X, _Y, _Z, _Size;
    KELMathVector _Expected;
    bool _Moves;
  } cases[] = {
      {10.0, 0.0, 0.0, 10.0, KELMathVector(-15.0, -5.0, 0.0), true},
      {-5.0, -5.0, 40.0, 10.0, KELMathVector(0.0, 0.0, 0.0), false},
      {-4.95, -5.0, 0.0, 10.0, KELMathVector(-0.05, 0.0, 0.0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._X);
    KELZEBBody* body = AddBox(c._X, c._Y, c._Z, c._Size);
    const auto before = VertexPoints(body);
    std::unique_ptr<KELZEBMoveCenterModelToOrigin> centre(KELZEBMoveCenterModelToOrigin::Create(_Container, &_TopData));
    KELListPtrKELZEBBody bodies;
    bodies.Append(body);
    centre->SetBodies(bodies);
    ASSERT_EQ(centre->RunSafe(), S_OK);
    KELMathTransformation t;
    centre->GetTransformation(t);
    // The image of the origin is the translation itself, which avoids reading the matrix.
    const KELMathPoint image = t * KELMathPoint(0.0, 0.0, 0.0);
    EXPECT_NEAR(image.GetX(), c._Expected.GetX(), 1e-6);
    EXPECT_NEAR(image.GetY(), c._Expected.GetY(), 1e-6);
    EXPECT_NEAR(image.GetZ(), 0.0, 1e-12);
    const auto after = VertexPoints(body);
    ASSERT_EQ(after.size(), before.size());
    // Checks the body apart from the transformation: in the last case the transformation isn't
    // zero, yet the vertex must stay where it was.
    EXPECT_NEAR(after[0].GetX() - before[0].GetX(), c._Moves ? c._Expected.GetX() : 0.0, 1e-6);
    _Container->RemoveSystem(body);
  }
}

TEST_F(ZEBGeoModelOperatorTest, MergeAndTransformationAreRecordedReplayedAndValidated) {
  KELZEBBody* first = AddBox(0.0, 0.0, 0.0, 1.0);
  KELZEBBody* second = AddBox(0.5, 0.5, 0.5, 1.0);
  std::unique_ptr<KELZEBGeoMerge> merge(KELZEBGeoMerge::Create(_Container, &_TopData));
  merge->Set(first, second);
  short firstValue = 0, version = 0;
  KELExtPYLReplay* factory = merge->IsRecordable(firstValue, version);
  ASSERT_NE(factory, nullptr);
  // The replay factory is handed over with a reference that the caller must give back; here it
  // serves to show that the operator can be recorded.
  factory->Release();
  EXPECT_EQ(firstValue, 1);
  EXPECT_EQ(version, 2);
  ExpectReplayValidates(merge.get(), &KELLoadKELZEBGeoMerge, version);

  std::unique_ptr<KELZEBGeoTransfo> transfo(KELZEBGeoTransfo::Create(_Container, &_TopData));
  KELListPtrKELZEBBody bodies;
  bodies.Append(first);
  transfo->SetBodies(bodies);
  KELMathTransformation move(KELMathVector(1.0, 2.0, 3.0));
  transfo->SetTransformation(move);
  ExpectReplayValidates(transfo.get(), &KELLoadKELZEBGeoTransfo, 1);
}

}  // namespace
