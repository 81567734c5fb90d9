// The vertex creation: alone, projected on a support and merged into its
// body, the support reused, on a moved path; its record, loader, undo and
// its answers to bad input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KELCreationTestSupport.h"
#include "KELExtPYLReplay.h"
#include "KELFnbSessionUndo.h"
#include "KELMathDirection.h"
#include "KELMathTransformation.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELReplayFixture.h"
#include "KELZEBGeoCreateVertex.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSysUndoRedoFnb.h"

namespace {

// Adds one builder to the shared creation fixture. Tests set up a creation through it, then run
// it, write its record or dump it, and compare cell counts, positions or the container's saved
// bytes.
class ZEBGeoCreateVertexTest : public KELCreationTest {
 public:
  // A null support or projection means that the setter isn't called at all, so the creation keeps
  // its own default for that input. The caller owns the creation and decides whether and when it
  // runs.
  std::unique_ptr<KELZEBGeoCreateVertex> Vertex(const KELMathPoint& iPoint, KELZEBGeometry* iSupport = nullptr,
                                                const KELMathDirection* iProjection = nullptr) {
    std::unique_ptr<KELZEBGeoCreateVertex> vertex(KELZEBGeoCreateVertex::Create(_Container, &_TopData));
    KELMathPoint point = iPoint;
    vertex->SetPoint(point);
    if (iSupport) vertex->SetSupportGeometry(iSupport);
    if (iProjection) {
      // The setter gets a local copy, as with the point above, so the caller's const direction
      // isn't handed over itself.
      KELMathDirection direction = *iProjection;
      vertex->SetSupportProjectionMode(true, &direction);
    }
    return vertex;
  }
};

TEST_F(ZEBGeoCreateVertexTest, AVertexAloneIsABodyOfOneVertex) {
  KELPYLnullCounter soft;
  auto vertex = Vertex(KELMathPoint(1, 2, 3));
  EXPECT_EQ(vertex->GetCreatedVertex(), nullptr);
  ASSERT_EQ(vertex->RunSafe(), S_OK);
  KELZEBBody* body = vertex->GetResultingZEBBody();
  ASSERT_NE(body, nullptr);
  // The counts are vertices, edges and faces, in that order; an untouched box has {8, 12, 6}.
  EXPECT_EQ(KELCountsOf(body), (KELCellCounts{1, 0, 0}));
  ASSERT_NE(vertex->GetCreatedVertex(), nullptr);
  EXPECT_EQ(vertex->GetCreatedVertex()->GetBody(), body);
  KELExpectAt(KELPointOf(vertex->GetCreatedVertex()), KELMathPoint(1, 2, 3));
  EXPECT_EQ(soft.Count(), 0);
  ExpectSoundModel();
}

// On the box [0,10]^3 made by the cube.
TEST_F(ZEBGeoCreateVertexTest, AProjectedVertexJoinsItsSupportsBody) {
  const KELMathDirection down(0, 0, -1), across(0, 1, 0);
  struct {
    const char* Name;
    std::array<double, 3> SupportCentre;
    int SupportDimension;
    KELMathPoint Point;
    const KELMathDirection* Projection;
    KELMathPoint Expected;
    KELCellCounts Cells;
  } const cases[] = {
      {"top face, from above", {5, 5, 10}, 2, {3, 4, 20}, &down, {3, 4, 10}, {9, 12, 6}},
      {"bottom front edge, from the front", {5, 0, 0}, 1, {5, -1, 0}, &across, {5, 0, 0}, {9, 13, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The framework sets the fixture up once per test, not per case. Rebuilding it here gives each
    // case an unchanged box; otherwise the second would start with the nine vertices left by the
    // first.
    TearDown();
    SetUp();
    KELZEBBody* box = Box10();
    ASSERT_NE(box, nullptr);
    KELZEBGeometry* support = CellAt(box, c.SupportDimension, c.SupportCentre);
    ASSERT_NE(support, nullptr);
    KELPYLnullCounter soft;
    auto vertex = Vertex(c.Point, support, c.Projection);
    ASSERT_EQ(vertex->RunSafe(), S_OK);
    EXPECT_EQ(vertex->GetResultingZEBBody(), box) << "the result is the support's body";
    EXPECT_EQ(KELCountsOf(box), c.Cells);
    ASSERT_NE(vertex->GetCreatedVertex(), nullptr);
    EXPECT_EQ(vertex->GetCreatedVertex()->GetBody(), box);
    KELExpectAt(KELPointOf(vertex->GetCreatedVertex()), c.Expected);
    // The vertex ends up in the box's body, and no separate body for it is left in the model.
    EXPECT_EQ(NbBodies(), 1);
    EXPECT_EQ(soft.Count(), 0);
    ExpectSoundModel();
  }
}

TEST_F(ZEBGeoCreateVertexTest, ASupportVertexIsReusedOnlyWhenMerging) {
  KELZEBBody* box = Box10();
  KELZEBGeometry* corner = VertexAt(box, 10, 10, 10);
  ASSERT_NE(corner, nullptr);
  {
    const std::vector<unsigned char> before = KELContainerBytes(_Container);
    // With merging on, which is the default, a support that is itself a vertex becomes the answer.
    // The given point (3, 3, 3) plays no part, and the saved bytes don't change.
    auto vertex = Vertex(KELMathPoint(3, 3, 3), corner);
    ASSERT_EQ(vertex->RunSafe(), S_OK);
    EXPECT_EQ(vertex->GetCreatedVertex(), corner);
    EXPECT_EQ(vertex->GetResultingZEBBody(), box);
    EXPECT_TRUE(KELContainerBytes(_Container) == before) << "nothing new";
  }
  {
    auto vertex = Vertex(KELMathPoint(3, 3, 3), corner);
    // With merging off the corner is not reused: the vertex is made at its own point, in a body of
    // its own, and the box keeps its cells.
    vertex->SetSupportMergeMode(false);
    ASSERT_EQ(vertex->RunSafe(), S_OK);
    KELZEBBody* body = vertex->GetResultingZEBBody();
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body, box);
    EXPECT_EQ(KELCountsOf(body), (KELCellCounts{1, 0, 0}));
    KELExpectAt(KELPointOf(vertex->GetCreatedVertex()), KELMathPoint(3, 3, 3));
    EXPECT_EQ(KELCountsOf(box), (KELCellCounts{8, 12, 6}));
    EXPECT_EQ(NbBodies(), 2);
  }
  ExpectSoundModel();
}

// A point the merge fuses with a corner of the support's body: the created
// vertex is that corner.
TEST_F(ZEBGeoCreateVertexTest, APointOnACornerIsThatCorner) {
  KELZEBBody* box = Box10();
  KELZEBGeometry* top = CellAt(box, 2, {5, 5, 10});
  ASSERT_NE(top, nullptr);
  // The support is the face, not the corner, so this isn't the reuse of a support vertex: the
  // point merely coincides with one of the face's corners. The counts stay {8, 12, 6}, and the
  // created vertex has to be the very object found at that corner.
  auto vertex = Vertex(KELMathPoint(10, 10, 10), top);
  ASSERT_EQ(vertex->RunSafe(), S_OK);
  EXPECT_EQ(KELCountsOf(box), (KELCellCounts{8, 12, 6}));
  ASSERT_NE(vertex->GetCreatedVertex(), nullptr);
  EXPECT_EQ(vertex->GetCreatedVertex()->GetBody(), box);
  EXPECT_EQ(vertex->GetCreatedVertex(), VertexAt(box, 10, 10, 10));
  ExpectSoundModel();
}

TEST_F(ZEBGeoCreateVertexTest, ARefusedRunLeavesTheModelAsItWas) {
  KELZEBBody* box = Box10();
  KELZEBGeometry* top = CellAt(box, 2, {5, 5, 10});
  const KELMathDirection along(1, 0, 0);
  // A support that no body holds.
  KELZEBGeometry* loose = KELZEBGeometry::Create(_Container);
  const std::vector<unsigned char> before = KELContainerBytes(_Container);
  KELPYLOutputCapture quiet;
  {
    // Parallel to the face: the projection misses it.
    KELPYLnullCounter soft;
    // Moving along x keeps the point at z = 20, so it never reaches the face at z = 10.
    auto vertex = Vertex(KELMathPoint(3, 4, 20), top, &along);
    EXPECT_EQ(vertex->RunSafe(), E_FAIL);
    EXPECT_GT(soft.Count(), 0);
    EXPECT_EQ(vertex->GetCreatedVertex(), nullptr);
  }
  {
    auto vertex = Vertex(KELMathPoint(3, 4, 20), loose);
    EXPECT_EQ(vertex->RunSafe(), E_FAIL);
  }
  {
    const double nan = std::nan("");
    // No support is given here, so the coordinate that is not a number is the only reason to
    // refuse.
    auto vertex = Vertex(KELMathPoint(nan, 0, 0));
    EXPECT_EQ(vertex->RunSafe(), E_FAIL);
  }
  // One comparison covers all the refused runs above: a change left by any of them would show
  // here.
  EXPECT_TRUE(KELContainerBytes(_Container) == before);
  EXPECT_EQ(NbBodies(), 1);
  loose->Release();
  {
    KELPYLnullCounter soft;
    // Create also accepts an instance path, so the cast is needed to choose the container overload
    // for a null argument.
    EXPECT_EQ(KELZEBGeoCreateVertex::Create(static_cast<KELZEBGeoContainer*>(nullptr), &_TopData), nullptr);
    EXPECT_EQ(soft.Count(), 1);
  }
}

// A part placed by a shift of (100, 0, 0): the point is the host's, the
// vertex goes to the part's frame, and a second run puts it there again.
TEST_F(ZEBGeoCreateVertexTest, OnAMovedPathThePointIsMappedOncePerRun) {
  KELZEBPSContainer* structure = KELZEBPSContainer::CreateContainer(nullptr);
  KELZEBReference* root = KELZEBReference::Create(structure);
  structure->SetRootReference(root);
  root->SetDataContainer(_Container);
  KELZEBReference* part = KELZEBReference::Create(structure);
  KELZEBInstance* instance = KELZEBInstance::Create(structure, part);
  // The part sits 100 along x, so a host point (101, 2, 3) is (1, 2, 3) in the part's own frame.
  instance->SetTransformation(KELMathTransformation(KELMathVector(100, 0, 0)));
  KELZEBInstancePath* path = KELZEBInstancePath::Create(structure);
  path->AddInstance(instance);
  {
    std::unique_ptr<KELZEBGeoCreateVertex> vertex(KELZEBGeoCreateVertex::Create(path, &_TopData));
    ASSERT_NE(vertex, nullptr);
    KELMathPoint point(101, 2, 3);
    vertex->SetPoint(point);
    // The second run shows that the mapping doesn't pile up. If a run overwrote the stored point
    // with the mapped one, the next would start from x = 1 and end at 1 - 100 = -99. The stored
    // point must therefore still read 101 after each run.
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE(run);
      ASSERT_EQ(vertex->RunSafe(), S_OK);
      KELExpectAt(KELPointOf(vertex->GetCreatedVertex()), KELMathPoint(1, 2, 3));
      KELExpectAt(vertex->GetVertexExt()->GetPoint(), KELMathPoint(101, 2, 3));
      EXPECT_EQ(vertex->GetCreatedVertex()->GetZEBGeoContainer(), part->GetDataContainer());
    }
    // Each run makes a new body, so two runs leave two systems.
    EXPECT_EQ(part->GetNbSystems(), 2) << "both bodies go under the part";
    // The record holds the point in the part's frame, where the replay builds.
    KELPYLStream record(nullptr, KELPYLStreamWrite);
    vertex->GetVertexExt()->WriteInput(record);
    KELBytes tail;
    // After the mapped point come the values of inputs that were never set: tag 0 for no support,
    // projection off, direction (1, 0, 0) and merging on.
    KELAppendPoint(tail, 1, 2, 3);
    KELAppendTag(tail, 0);
    KELAppendBoolean(tail, false);
    KELAppendVector(tail, 1, 0, 0);
    KELAppendBoolean(tail, true);
    EXPECT_TRUE(KELEndsWith(KELRecordBytes(record), tail));
  }
  // The path, the instance and the references are let go before the structure they were created
  // in, which is cleaned up and released last.
  path->Release();
  instance->Release();
  part->Release();
  root->Release();
  structure->CleanUp();
  structure->Release();
}

// The record's tail, field by field: point, support, projection mode,
// direction, merge mode.
TEST_F(ZEBGeoCreateVertexTest, TheRecordIsSpeltFieldByField) {
  KELZEBBody* box = Box10();
  KELZEBGeometry* top = CellAt(box, 2, {5, 5, 10});
  const KELMathDirection down(0, 0, -1);
  auto vertex = Vertex(KELMathPoint(3, 4, 20), top, &down);
  vertex->SetSupportMergeMode(false);
  short first = 0, version = 0;
  // The call fills in the first and the current record version and returns a factory that the
  // caller has to release.
  KELExtPYLReplay* factory = vertex->IsRecordable(first, version);
  ASSERT_NE(factory, nullptr);
  factory->Release();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(version, 3);
  KELPYLStream record(nullptr, KELPYLStreamWrite);
  vertex->GetVertexExt()->WriteInput(record);
  KELBytes tail;
  // No run has taken place, and the record holds the input as given: the point is still at z = 20,
  // not projected onto the face.
  KELAppendPoint(tail, 3, 4, 20);
  KELAppendTag(tail, static_cast<uint32_t>(top->GetTag()));
  KELAppendBoolean(tail, true);
  KELAppendVector(tail, 0, 0, -1);
  KELAppendBoolean(tail, false);
  const KELBytes bytes = KELRecordBytes(record);
  // Only the end of the record is compared; what precedes the creation's own fields is left out of
  // this check.
  EXPECT_TRUE(KELEndsWith(bytes, tail));
  EXPECT_STREQ(KELZEBGeoCreateVertex::GetDefaultOperatorId()->CastToCharPtr(), "KELZEBGeoCreateVertex");
  EXPECT_STREQ(vertex->GetVertexExt()->GetOperatorId(), "KELZEBGeoCreateVertex");
}

// Each record version on a head as written and a tail spelt by hand gives
// the defaults of the fields it lacks; a record cut anywhere gives nothing.
TEST_F(ZEBGeoCreateVertexTest, EachRecordVersionLoadsWithItsDefaults) {
  KELZEBBody* box = Box10();
  KELZEBGeometry* top = CellAt(box, 2, {5, 5, 10});
  auto vertex = Vertex(KELMathPoint(0, 0, 0));
  KELPYLStream record(nullptr, KELPYLStreamWrite);
  vertex->GetVertexExt()->WriteInput(record);
  KELBytes head = KELRecordBytes(record);
  // The sizes in bytes of the point, the support tag, the projection flag, the direction and the
  // merge flag, 75 together. Cutting them off a written record leaves the head that every case
  // below starts from. A change to the written fields has to be matched here.
  constexpr size_t KELTailSize = 27 + 13 + 4 + 27 + 4;
  ASSERT_GT(head.size(), KELTailSize);
  head.resize(head.size() - KELTailSize);
  const uint32_t tag = static_cast<uint32_t>(top->GetTag());
  // Read is the direction spelt into the record and Expected the one the loader must give. A
  // length other than 1 is normalised, (0, 0, -2) to (0, 0, -1). A zero vector gives (1, 0, 0),
  // and so does any direction read with projection off, such as (0, 3, 0).
  struct {
    short Version;
    bool Projection;
    KELMathVector Read;
    bool Merge;
    KELMathVector Expected;
  } const cases[] = {
      {1, false, {0, 0, 0}, true, {1, 0, 0}},
      {2, true, {0, 0, -2}, true, {0, 0, -1}},
      {2, true, {0, 0, 0}, true, {1, 0, 0}},
      {3, true, {0, 3, 0}, false, {0, 1, 0}},
      {3, false, {0, 3, 0}, false, {1, 0, 0}},
  };
  KELPYLOutputCapture quiet;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.Version << " projection " << c.Projection);
    KELBytes bytes = head;
    KELAppendPoint(bytes, 3, 4, 20);
    KELAppendTag(bytes, tag);
    // Version 1 ends after the support, version 2 adds the projection flag and direction, and
    // version 3 adds the merge flag. The tails are thus 40, 71 and 75 bytes long. Without the last
    // flag merging is on.
    if (c.Version >= 2) {
      KELAppendBoolean(bytes, c.Projection);
      KELAppendVector(bytes, c.Read.GetX(), c.Read.GetY(), c.Read.GetZ());
    }
    if (c.Version >= 3) KELAppendBoolean(bytes, c.Merge);
    {
      KELPYLStream read(bytes.data(), bytes.size());
      std::unique_ptr<KELZEBGeoCreateVertex> loaded(KELLoadKELZEBGeoCreateVertex(read, 0, c.Version));
      ASSERT_NE(loaded, nullptr);
      KELZEBGeoCreateVertexExt* ext = loaded->GetVertexExt();
      KELExpectAt(ext->GetPoint(), KELMathPoint(3, 4, 20), 0.0);
      ASSERT_NE(ext->GetSupportGeometry(), nullptr);
      EXPECT_EQ(ext->GetSupportGeometry()->GetTag(), top->GetTag());
      // The support has to be resolved in the same container that the loaded creation works on.
      EXPECT_EQ(ext->GetSupportGeometry()->GetZEBGeoContainer(), ext->GetZEBGeoContainer());
      EXPECT_EQ(ext->GetSupportProjectionMode(), c.Projection);
      // The direction is added to the origin on both sides so that the point comparison can serve
      // for vectors.
      KELExpectAt(KELMathPoint(0, 0, 0) + ext->GetProjectionDirection(),
                  KELMathPoint(0, 0, 0) + c.Expected, 1e-15);
      EXPECT_EQ(ext->GetSupportMergeMode(), c.Merge);
    }
    // The cuts lose the last byte, lose ten bytes, stop five bytes into the point, and stop
    // halfway through the head. Ten bytes short falls inside the support tag for version 1 and
    // inside the direction for versions 2 and 3.
    for (size_t cut : {bytes.size() - 1, bytes.size() - 10, head.size() + 5, head.size() / 2}) {
      SCOPED_TRACE(cut);
      KELPYLStream read(bytes.data(), cut);
      std::unique_ptr<KELZEBGeoCreateVertex> loaded(KELLoadKELZEBGeoCreateVertex(read, 0, c.Version));
      EXPECT_EQ(loaded, nullptr);
    }
  }
}

TEST_F(ZEBGeoCreateVertexTest, ARecordedVertexIsReplayedAndValidated) {
  {
    auto vertex = Vertex(KELMathPoint(1, 2, 3));
    // The vertex is handed over without having been run, together with its loader and the record
    // version 3 that IsRecordable reports.
    ExpectReplayValidates(vertex.get(), &KELLoadKELZEBGeoCreateVertex, 3);
  }
  KELZEBBody* box = Box10();
  const KELMathDirection down(0, 0, -1);
  auto vertex = Vertex(KELMathPoint(3, 4, 20), CellAt(box, 2, {5, 5, 10}), &down);
  ExpectReplayValidates(vertex.get(), &KELLoadKELZEBGeoCreateVertex, 3);
}

// Undoable: the run is one action, its undo gives back the bytes of before,
// its redo those of after.
TEST_F(ZEBGeoCreateVertexTest, UndoAndRedoGiveBackTheBytes) {
  // The box is present both times. Alone, the vertex at (3, 4, 20) adds a body beside it; on the
  // top face, the box's own body is changed. Undo thus has to take back an added body as well as
  // an altered one.
  for (bool onSupport : {false, true}) {
    SCOPED_TRACE(onSupport ? "on the box top" : "alone");
    TearDown();
    SetUp();
    KELZEBBody* box = Box10();
    KELPYLOutputCapture quiet;
    KELFnbSessionUndo::Start();
    KELZEBGeoUndoRedoModeGuard mode(true);
    KELZEBGeoUndoRedoFnb::Activate(_Container);
    // The undo point is set after the box exists and just before the bytes are taken, so one undo
    // must return exactly to that state and not remove the box.
    ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
    const std::vector<unsigned char> before = KELContainerBytes(_Container);
    const KELMathDirection down(0, 0, -1);
    auto vertex = Vertex(KELMathPoint(3, 4, 20), onSupport ? CellAt(box, 2, {5, 5, 10}) : nullptr,
                         onSupport ? &down : nullptr);
    EXPECT_TRUE(vertex->GetVertexExt()->IsUndoRedoAllowed());
    ASSERT_EQ(vertex->RunSafe(), S_OK);
    const std::vector<unsigned char> after = KELContainerBytes(_Container);
    // Without a real change the comparisons after undo and redo would pass even if neither did
    // anything.
    EXPECT_NE(after, before);
    ExpectSoundModel();
    ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK);
    EXPECT_TRUE(KELContainerBytes(_Container) == before);
    ASSERT_EQ(KELZEBSysUndoRedoFnb::Redo(), S_OK);
    EXPECT_TRUE(KELContainerBytes(_Container) == after);
    // Closed in the reverse order of opening: the container's undo first, then the session it was
    // activated in.
    KELZEBGeoUndoRedoFnb::Deactivate();
    KELFnbSessionUndo::Stop();
  }
}

TEST_F(ZEBGeoCreateVertexTest, TheDumpShowsPointAndSupport) {
  KELZEBBody* box = Box10();
  KELZEBGeometry* top = CellAt(box, 2, {5, 5, 10});
  auto vertex = Vertex(KELMathPoint(1, 2, 3), top);
  KELPYLOutputCapture trace;
  // The capture is already in place, so what Dump sends to the common output ends up in the text
  // searched below. The creation hasn't run; the dump shows its input only.
  vertex->GetVertexExt()->Dump(KELPYLOutput::GetOut());
  const std::string text = trace.Text();
  // Single lines are searched for instead of comparing the whole text, so other lines of the dump
  // may change. The spaces and line ends are part of what is expected.
  EXPECT_NE(text.find(" Operator KELZEBGeoCreateVertex\n"), std::string::npos);
  EXPECT_NE(text.find("   _MathPoint informations \n"), std::string::npos);
  EXPECT_NE(text.find(" _ZEBSupportGeometry Tag= " + std::to_string(top->GetTag()) + "\n"), std::string::npos);
}

}  // namespace
