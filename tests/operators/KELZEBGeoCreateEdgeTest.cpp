// The edge creation between two model vertices: the bodies merged first,
// the edge merged into them, an existing straight edge reused, faces closed
// on the loops it completes; its record, loader, undo and its answers to bad
// input.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KELCreationTestSupport.h"
#include "KELFace.h"
#include "KELPYLTypeCode.h"
#include "KELZEBAtom.h"
#include "KELExtPYLReplay.h"
#include "KELFailureSeam.h"
#include "KELFnbSessionUndo.h"
#include "KELMathTransformation.h"
#include "KELOcctBridge.h"
#include "KELOcctCellMap.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELReplayFixture.h"
#include "KELZEBGeoCreateEdge.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBLog.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "ListPOfKELZEBObject.h"

namespace {

// A null geometry, or one without a modeller cell, measures -1. A missing edge therefore fails the
// EXPECT_NEAR that reads it with a number no real length can have, and the test goes on instead of
// crashing on a null pointer.
double LengthOf(KELZEBGeometry* iEdge) {
  if (!iEdge || !iEdge->GetPYLCell()) return -1.0;
  KELOcctCellMap map;
  return KELShapeLength(KELOcctBridge::CellToShape(iEdge->GetPYLCell(), map));
}

// The same convention as LengthOf, for faces: -1 stands for nothing to measure. The cell map is
// local, so each call converts the cell afresh and an area read after a run cannot come from an
// earlier conversion.
double AreaOf(KELZEBGeometry* iFace) {
  if (!iFace || !iFace->GetPYLCell()) return -1.0;
  KELOcctCellMap map;
  return KELShapeArea(KELOcctBridge::CellToShape(iFace->GetPYLCell(), map));
}

// The container, the top data and the shape makers come from the base fixture. What is added here
// only shortens the making of the operator, so each test can state its vertices and then the
// options it is about.
class ZEBGeoCreateEdgeTest : public KELCreationTest {
 public:
  // Builds the operator on the fixture's container without running it, so that a caller can still
  // set the support, the mode or the preview. Either vertex may be null: the tests of refused
  // input and of record loading count on that. The returned pointer owns the operator, which goes
  // at the end of the caller's scope.
  std::unique_ptr<KELZEBGeoCreateEdge> Edge(KELZEBGeometry* iStart, KELZEBGeometry* iEnd) {
    std::unique_ptr<KELZEBGeoCreateEdge> edge(KELZEBGeoCreateEdge::Create(_Container, &_TopData));
    edge->SetStartVertex(iStart);
    edge->SetEndVertex(iEnd);
    return edge;
  }
  // The only vertex of a lone vertex body.
  static KELZEBGeometry* TheVertex(KELZEBBody* iBody) { return KELFirstCell(iBody, 0); }
};

// The points (0,0,0) and (3,4,0) give a 3-4-5 triangle, hence the length of 5. The first vertex's
// body is the one that survives the merge, so the pointer first stays usable after the run while
// second does not.
TEST_F(ZEBGeoCreateEdgeTest, TwoLoneVerticesBecomeOneBodyOfOneEdge) {
  KELZEBBody* first = LoneVertex(0, 0, 0);
  KELZEBBody* second = LoneVertex(3, 4, 0);
  KELZEBGeometry* start = TheVertex(first);
  KELZEBGeometry* end = TheVertex(second);
  ASSERT_NE(start, nullptr);
  ASSERT_NE(end, nullptr);
  // The counter is set up before the operator, so a null reported by the creation or the setters
  // counts as well as one reported by the run.
  KELPYLnullCounter soft;
  auto edge = Edge(start, end);
  ASSERT_EQ(edge->RunSafe(), S_OK);
  EXPECT_EQ(soft.Count(), 0);
  EXPECT_EQ(NbBodies(), 1);
  // The counts read vertices, edges, faces: the two lone vertices are now in one body, joined by
  // one edge, and no face is made.
  EXPECT_EQ(KELCountsOf(first), (KELCellCounts{2, 1, 0}));
  ASSERT_EQ(edge->GetNbCreatedEdges(), 1);
  EXPECT_EQ(edge->GetCreatedEdge()->GetBody(), first);
  EXPECT_NEAR(LengthOf(edge->GetCreatedEdge()), 5.0, 1e-9);
  KELZEBLog* log = edge->GetEdgeExt()->GetLog();
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(log->IsReleasedObject(second)) << "the second body was merged into the first";
  EXPECT_EQ(edge->GetEdgeExt()->GetResultingZEBBody(), first);
  ExpectSoundModel();
}

// In preview the inputs are left alone, so the container holds three bodies: the two lone vertices
// and the result. The result has two vertices of its own, which is why its counts are 2, 1, 0
// while first stays at 1, 0, 0.
TEST_F(ZEBGeoCreateEdgeTest, APreviewStaysABodyOfItsOwn) {
  KELZEBBody* first = LoneVertex(0, 0, 0);
  KELZEBBody* second = LoneVertex(3, 4, 0);
  auto edge = Edge(TheVertex(first), TheVertex(second));
  edge->SetPreviewMode(true);
  ASSERT_EQ(edge->RunSafe(), S_OK);
  EXPECT_EQ(NbBodies(), 3);
  ASSERT_EQ(edge->GetNbCreatedEdges(), 1);
  KELZEBBody* result = edge->GetEdgeExt()->GetResultingZEBBody();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(edge->GetCreatedEdge()->GetBody(), result);
  EXPECT_NE(result, first);
  EXPECT_NE(result, second);
  EXPECT_EQ(KELCountsOf(result), (KELCellCounts{2, 1, 0}));
  EXPECT_FALSE(edge->GetEdgeExt()->GetLog()->IsReleasedObject(second)) << "no merge";
  EXPECT_EQ(KELCountsOf(first), (KELCellCounts{1, 0, 0}));
  ExpectSoundModel();
}

TEST_F(ZEBGeoCreateEdgeTest, TheDiagonalOfTheBoxTopCutsItInTwo) {
  KELZEBBody* box = Box10();
  auto edge = Edge(VertexAt(box, 0, 0, 10), VertexAt(box, 10, 10, 10));
  ASSERT_EQ(edge->RunSafe(), S_OK);
  EXPECT_EQ(NbBodies(), 1);
  // The box goes from 8, 12, 6 to 8, 13, 7: one edge more, and the top face replaced by two. No
  // vertex is added, since both ends were already corners. Neither a support face nor the
  // automatic face mode is needed for this split.
  EXPECT_EQ(KELCountsOf(box), (KELCellCounts{8, 13, 7}));
  ASSERT_EQ(edge->GetNbCreatedEdges(), 1);
  EXPECT_NEAR(LengthOf(edge->GetCreatedEdge()), 10.0 * std::sqrt(2.0), 1e-9);
  // The two triangles of the top, each half of it.
  KELZEBGeometry* upper = CellAt(box, 2, {10.0 / 3, 20.0 / 3, 10});
  // Each probe is the centroid of its triangle. For the corners (0,0), (10,0) and (10,10) it is
  // (20/3, 10/3). The middle of the old top, (5,5), would not do, as it now lies on the diagonal
  // shared by both halves.
  KELZEBGeometry* lower = CellAt(box, 2, {20.0 / 3, 10.0 / 3, 10});
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(lower, nullptr);
  EXPECT_NEAR(AreaOf(upper), 50.0, 1e-9);
  EXPECT_NEAR(AreaOf(lower), 50.0, 1e-9);
  ExpectSoundModel();
}

TEST_F(ZEBGeoCreateEdgeTest, AnExistingStraightEdgeIsTheAnswer) {
  KELZEBBody* box = Box10();
  // Taken before the run, so that the pointer compared below is known to be the box's own edge
  // from (0,0,0) to (10,0,0), found here by its midpoint.
  KELZEBGeometry* existing = CellAt(box, 1, {5, 0, 0});
  ASSERT_NE(existing, nullptr);
  auto edge = Edge(VertexAt(box, 0, 0, 0), VertexAt(box, 10, 0, 0));
  ASSERT_EQ(edge->RunSafe(), S_OK);
  EXPECT_EQ(KELCountsOf(box), (KELCellCounts{8, 12, 6}));
  // The created edge can be one that was there before: the answer is the same object and the
  // counts stay at 8, 12, 6. A non-null created edge is therefore no proof that the model has
  // grown.
  EXPECT_EQ(edge->GetCreatedEdge(), existing);
  EXPECT_EQ(edge->GetNbCreatedFaces(), 0);
  ExpectSoundModel();
}

// A(0,0,0), B(4,0,0), C(0,3,0) joined by AB and BC; CA closes the triangle.
TEST_F(ZEBGeoCreateEdgeTest, TheEdgeThatClosesALoopMakesItsFace) {
  // All three points end up in this body, because it holds the start vertex of each of the first
  // two runs.
  KELZEBBody* body = LoneVertex(0, 0, 0);
  KELZEBBody* b = LoneVertex(4, 0, 0);
  KELZEBBody* c = LoneVertex(0, 3, 0);
  {
    auto ab = Edge(VertexAt(body, 0, 0, 0), TheVertex(b));
    ASSERT_EQ(ab->RunSafe(), S_OK);
    // The vertex at (4,0,0) is looked up again in body, not through b: the run before merged b
    // into body, so b is no longer a body to ask.
    auto bc = Edge(VertexAt(body, 4, 0, 0), TheVertex(c));
    ASSERT_EQ(bc->RunSafe(), S_OK);
  }
  // Two edges and no face so far. The face expected later can then only come from the third run.
  ASSERT_EQ(KELCountsOf(body), (KELCellCounts{3, 2, 0}));
  auto ca = Edge(VertexAt(body, 0, 3, 0), VertexAt(body, 0, 0, 0));
  // The null list turns the mode on without naming any edges to go with it.
  ca->SetAutomaticFaceCreationMode(true, nullptr);
  ASSERT_EQ(ca->RunSafe(), S_OK);
  EXPECT_EQ(KELCountsOf(body), (KELCellCounts{3, 3, 1}));
  ASSERT_EQ(ca->GetNbCreatedFaces(), 1);
  // A right triangle with legs of 4 and 3, so 4 * 3 / 2 = 6. The created faces are indexed from 1.
  EXPECT_NEAR(AreaOf(ca->GetCreatedFace(1)), 6.0, 1e-9);
  EXPECT_EQ(ca->GetCreatedFace(1)->GetBody(), body);
  ExpectSoundModel();
}

TEST_F(ZEBGeoCreateEdgeTest, TheListsGrowOverTheRunsOfOneOperator) {
  KELZEBBody* box = Box10();
  auto edge = Edge(VertexAt(box, 0, 0, 10), VertexAt(box, 10, 10, 10));
  ASSERT_EQ(edge->RunSafe(), S_OK);
  KELZEBGeometry* firstEdge = edge->GetCreatedEdge();
  // A refused run in between keeps what the earlier run made.
  {
    // The refusal below is meant to happen, so its messages are captured rather than left in the
    // test output.
    KELPYLOutputCapture quiet;
    // The end is now the start vertex itself, and equal vertices are refused. The earlier edge
    // must still be in the list afterwards, which shows that a run does not clear the results on
    // entry.
    edge->SetEndVertex(VertexAt(box, 0, 0, 10));
    EXPECT_EQ(edge->RunSafe(), E_FAIL);
    EXPECT_EQ(edge->GetNbCreatedEdges(), 1);
  }
  edge->SetStartVertex(VertexAt(box, 0, 0, 0));
  edge->SetEndVertex(VertexAt(box, 10, 10, 0));
  ASSERT_EQ(edge->RunSafe(), S_OK);
  ASSERT_EQ(edge->GetNbCreatedEdges(), 2);
  // The list is in the order of the runs, so the older edge keeps index 1 and the new one takes
  // index 2. Calling without an index, as was done to get firstEdge, gives the same edge as index
  // 1.
  EXPECT_EQ(edge->GetCreatedEdge(1), firstEdge);
  EXPECT_NEAR(LengthOf(edge->GetCreatedEdge(2)), 10.0 * std::sqrt(2.0), 1e-9);
  // One diagonal on the top and one on the bottom: 12 + 2 edges and 6 + 2 faces.
  EXPECT_EQ(KELCountsOf(box), (KELCellCounts{8, 14, 8}));
  {
    KELPYLnullCounter soft;
    EXPECT_EQ(edge->GetCreatedEdge(3), nullptr);
    // The two cuts raised the box's face count by two, yet the list of created faces is empty:
    // halves of a split face are not listed there when the automatic mode is off. Both calls here
    // are out of range, and each is reported once.
    EXPECT_EQ(edge->GetCreatedFace(1), nullptr);
    EXPECT_EQ(soft.Count(), 2);
  }
  ExpectSoundModel();
}

// A run that merged the bodies and made no edge: the first index answers
// null silently. Before any run it is reported.
TEST_F(ZEBGeoCreateEdgeTest, TheIndexRules) {
  KELZEBBody* first = LoneVertex(0, 0, 0);
  auto edge = Edge(TheVertex(first), TheVertex(LoneVertex(1, 0, 0)));
  // One counter spans both calls, so its value is a running total: 1 after the first call, 2 after
  // the second. Index 0 is out of range in its own right, as the list starts at 1.
  KELPYLnullCounter soft;
  EXPECT_EQ(edge->GetCreatedEdge(), nullptr);
  EXPECT_EQ(soft.Count(), 1);
  EXPECT_EQ(edge->GetCreatedEdge(0), nullptr);
  EXPECT_EQ(soft.Count(), 2);
}

TEST_F(ZEBGeoCreateEdgeTest, BadInputIsRefusedWithTheModelAsItWas) {
  KELZEBBody* box = Box10();
  KELZEBGeometry* corner = VertexAt(box, 0, 0, 0);
  KELZEBGeometry* other = VertexAt(box, 10, 10, 10);
  KELZEBGeometry* face = CellAt(box, 2, {5, 5, 10});
  // A geometry that belongs to no body. It serves both as a vertex without a body and as a support
  // without a modeller face, and the test has to release it itself at the end.
  KELZEBGeometry* loose = KELZEBGeometry::Create(_Container);
  // Taken after loose is made, so that making it cannot show up as a difference. Comparing the
  // bytes also catches a change that would leave the counts of cells and bodies the same.
  const std::vector<unsigned char> before = KELContainerBytes(_Container);
  KELListPtrKELZEBGeometry notEdges;
  notEdges.Append(face);
  // One refusal per row, with the other inputs valid, so that a row failing to be refused points
  // at its own check. A null Support or Edges means that the setter is not called at all.
  struct {
    const char* Name;
    KELZEBGeometry *Start, *End, *Support;
    KELListPtrKELZEBGeometry* Edges;
  } const cases[] = {
      {"no start", nullptr, other, nullptr, nullptr},
      {"no end", corner, nullptr, nullptr, nullptr},
      {"equal vertices", corner, corner, nullptr, nullptr},
      {"a vertex of no body", loose, other, nullptr, nullptr},
      {"a face for a vertex", face, other, nullptr, nullptr},
      {"a support with no modeller face", corner, other, loose, nullptr},
      {"an edge list entry that is a face", corner, other, nullptr, &notEdges},
  };
  KELPYLOutputCapture quiet;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    KELPYLnullCounter soft;
    auto edge = Edge(c.Start, c.End);
    if (c.Support) edge->SetSupportFace(c.Support);
    if (c.Edges) edge->SetAutomaticFaceCreationMode(true, c.Edges);
    // Run is called directly here and answers 1 for a refusal, where RunSafe answers E_FAIL in the
    // other tests.
    EXPECT_EQ(edge->Run(), 1);
    EXPECT_GT(soft.Count(), 0);
    EXPECT_TRUE(KELContainerBytes(_Container) == before);
    EXPECT_EQ(edge->GetNbCreatedEdges(), 0);
  }
  loose->Release();
}

TEST_F(ZEBGeoCreateEdgeTest, TheRecordIsSpeltFieldByField) {
  KELZEBBody* box = Box10();
  KELZEBGeometry* start = VertexAt(box, 0, 0, 10);
  KELZEBGeometry* end = VertexAt(box, 10, 10, 10);
  KELZEBGeometry* top = CellAt(box, 2, {5, 5, 10});
  KELZEBGeometry* side = CellAt(box, 1, {5, 0, 10});
  auto edge = Edge(start, end);
  KELListPtrKELZEBGeometry limits;
  limits.Append(side);
  edge->SetAutomaticFaceCreationMode(true, &limits);
  edge->SetSupportFace(top);
  edge->SetPreviewMode(true);
  // Set away from its default on purpose: the expected tail below has no entry for it.
  edge->SetMergeOption(false);
  short first = 0, version = 0;
  // The caller gets a factory it must release, together with the version under which the record is
  // written. Version 2 is the one that carries the support face and the preview mode.
  KELExtPYLReplay* factory = edge->IsRecordable(first, version);
  ASSERT_NE(factory, nullptr);
  factory->Release();
  EXPECT_EQ(version, 2);
  KELPYLStream record(nullptr, KELPYLStreamWrite);
  // The operator has not been run: a record holds the inputs, and these are complete once the
  // setters have been called.
  edge->GetEdgeExt()->WriteInput(record);
  // The expected fields in their written order: automatic mode, start, end, number of edges, the
  // edges, support face, preview. The loader reads by position, so a change of order here breaks
  // records already written. Objects are written as tags, and the count comes before the edge tags
  // to tell how many follow.
  KELBytes tail;
  KELAppendBoolean(tail, true);
  KELAppendTag(tail, static_cast<uint32_t>(start->GetTag()));
  KELAppendTag(tail, static_cast<uint32_t>(end->GetTag()));
  KELAppendInt(tail, 1);
  KELAppendTag(tail, static_cast<uint32_t>(side->GetTag()));
  KELAppendTag(tail, static_cast<uint32_t>(top->GetTag()));
  KELAppendBoolean(tail, true);
  // Only the end of the record is compared, so whatever is written ahead of the operator's own
  // fields is not pinned down by this test.
  EXPECT_TRUE(KELEndsWith(KELRecordBytes(record), tail));
  EXPECT_STREQ(KELZEBGeoCreateEdge::GetDefaultOperatorId()->CastToCharPtr(), "KELZEBGeoCreateEdge");
}

TEST_F(ZEBGeoCreateEdgeTest, EachRecordVersionLoadsWithItsDefaults) {
  KELZEBBody* box = Box10();
  KELZEBGeometry* start = VertexAt(box, 0, 0, 10);
  KELZEBGeometry* end = VertexAt(box, 10, 10, 10);
  KELZEBGeometry* top = CellAt(box, 2, {5, 5, 10});
  KELZEBGeometry* side = CellAt(box, 1, {5, 0, 10});
  // An operator with no inputs is recorded merely to obtain the bytes that come before its fields.
  // Its own tail is cut off and a tail built by hand is put in its place, once per version.
  auto edge = Edge(nullptr, nullptr);
  KELPYLStream record(nullptr, KELPYLStreamWrite);
  edge->GetEdgeExt()->WriteInput(record);
  KELBytes head = KELRecordBytes(record);
  // No edge list: the tail is a boolean, two null tags, a count of 0, a
  // null tag and a boolean.
  constexpr size_t KELTailSize = 4 + 13 + 13 + 7 + 13 + 4;
  // The tail adds up to 54 bytes: 4 for a boolean, 13 for a tag, 7 for the count. The check must
  // precede the resize, because the subtraction is unsigned and would wrap to a huge size on a
  // shorter record.
  ASSERT_GT(head.size(), KELTailSize);
  head.resize(head.size() - KELTailSize);
  KELPYLOutputCapture quiet;
  for (short v : {short(1), short(2)}) {
    SCOPED_TRACE(v);
    KELBytes bytes = head;
    KELAppendBoolean(bytes, true);
    KELAppendTag(bytes, static_cast<uint32_t>(start->GetTag()));
    KELAppendTag(bytes, static_cast<uint32_t>(end->GetTag()));
    KELAppendInt(bytes, 1);
    KELAppendTag(bytes, static_cast<uint32_t>(side->GetTag()));
    // Version 1 stops after the edge list. The loader learns the version from its argument, so the
    // same head serves both.
    if (v >= 2) {
      KELAppendTag(bytes, static_cast<uint32_t>(top->GetTag()));
      KELAppendBoolean(bytes, true);
    }
    {
      KELPYLStream read(bytes.data(), bytes.size());
      std::unique_ptr<KELZEBGeoCreateEdge> loaded(KELLoadKELZEBGeoCreateEdge(read, 0, v));
      ASSERT_NE(loaded, nullptr);
      KELZEBGeoCreateEdgeExt* ext = loaded->GetEdgeExt();
      ASSERT_NE(ext->GetStartVertex(), nullptr);
      ASSERT_NE(ext->GetEndVertex(), nullptr);
      EXPECT_EQ(ext->GetStartVertex()->GetTag(), start->GetTag());
      EXPECT_EQ(ext->GetEndVertex()->GetTag(), end->GetTag());
      // The tags were resolved to objects in the loaded operator's own container.
      EXPECT_EQ(ext->GetStartVertex()->GetZEBGeoContainer(), ext->GetZEBGeoContainer());
      EXPECT_TRUE(ext->GetAutomaticFaceCreationMode());
      ASSERT_EQ(ext->GetEdgeList().Size(), 1);
      EXPECT_EQ(ext->GetEdgeList()[1]->GetTag(), side->GetTag());
      if (v >= 2) {
        ASSERT_NE(ext->GetSupportFace(), nullptr);
        EXPECT_EQ(ext->GetSupportFace()->GetTag(), top->GetTag());
      } else {
        EXPECT_EQ(ext->GetSupportFace(), nullptr);
      }
      // A version 1 record says nothing of the preview, so it must load as off; version 2 was
      // written with true.
      EXPECT_EQ(ext->GetPreviewMode(), v >= 2);
      EXPECT_TRUE(ext->GetMergeOption()) << "the merge option is not recorded";
    }
    // Each cut ends inside a field. A version 2 record is the head plus 67 bytes: one byte less
    // breaks the final boolean, six less reach into the support tag before it. In version 1, head
    // plus 50, both fall in the edge tag. Head plus 2 splits the first boolean, and half the head
    // never gets to the fields. The loader must answer null for each, not a half-filled operator.
    for (size_t cut : {bytes.size() - 1, bytes.size() - 6, head.size() + 2, head.size() / 2}) {
      SCOPED_TRACE(cut);
      KELPYLStream read(bytes.data(), cut);
      std::unique_ptr<KELZEBGeoCreateEdge> loaded(KELLoadKELZEBGeoCreateEdge(read, 0, v));
      EXPECT_EQ(loaded, nullptr);
    }
  }
}

TEST_F(ZEBGeoCreateEdgeTest, ARecordedEdgeIsReplayedAndValidated) {
  KELZEBBody* box = Box10();
  auto edge = Edge(VertexAt(box, 0, 0, 10), VertexAt(box, 10, 10, 10));
  // The operator is handed over without having been run here. The last argument is the record
  // version, the same 2 that IsRecordable reports.
  ExpectReplayValidates(edge.get(), &KELLoadKELZEBGeoCreateEdge, 2);
}

TEST_F(ZEBGeoCreateEdgeTest, UndoAndRedoGiveBackTheBytes) {
  KELZEBBody* box = Box10();
  KELZEBBody* lone = LoneVertex(20, 0, 0);
  KELPYLOutputCapture quiet;
  // The box and the lone vertex are built before the undo session starts, so undoing takes back
  // the edge's run and not its inputs.
  KELFnbSessionUndo::Start();
  KELZEBGeoUndoRedoModeGuard mode(true);
  KELZEBGeoUndoRedoFnb::Activate(_Container);
  // The undo point goes right before the image of the bytes and the run, so a single Undo has to
  // land exactly on that image.
  ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
  const std::vector<unsigned char> before = KELContainerBytes(_Container);
  auto edge = Edge(VertexAt(box, 10, 0, 0), TheVertex(lone));
  EXPECT_TRUE(edge->GetEdgeExt()->IsUndoRedoAllowed());
  ASSERT_EQ(edge->RunSafe(), S_OK);
  const std::vector<unsigned char> after = KELContainerBytes(_Container);
  // The run merged the lone vertex's body into the box. Undo therefore has to bring back a whole
  // body, not just take away an edge, which the count of 2 below confirms.
  EXPECT_EQ(NbBodies(), 1);
  ExpectSoundModel();
  ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK);
  EXPECT_TRUE(KELContainerBytes(_Container) == before);
  EXPECT_EQ(NbBodies(), 2);
  ASSERT_EQ(KELZEBSysUndoRedoFnb::Redo(), S_OK);
  EXPECT_TRUE(KELContainerBytes(_Container) == after);
  KELZEBGeoUndoRedoFnb::Deactivate();
  KELFnbSessionUndo::Stop();
}

TEST_F(ZEBGeoCreateEdgeTest, TheDumpShowsItsFields) {
  KELZEBBody* box = Box10();
  auto edge = Edge(VertexAt(box, 0, 0, 10), VertexAt(box, 10, 10, 10));
  KELListPtrKELZEBGeometry limits;
  limits.Append(CellAt(box, 1, {5, 0, 10}));
  edge->SetAutomaticFaceCreationMode(true, &limits);
  // The capture has to be in place before Dump writes to the output stream. The operator is not
  // run: the dump shows its inputs.
  KELPYLOutputCapture trace;
  edge->GetEdgeExt()->Dump(KELPYLOutput::GetOut());
  const std::string text = trace.Text();
  // The entries ending in a newline fix the value too, such as mode 1, preview 0 and a list size
  // of 1. The others stop after the label, as what follows depends on the object. The support face
  // was never set and still has its line.
  for (const char* line : {" Operator KELZEBGeoCreateEdge\n", "   _StartZEBVertex informations ",
                           "   _EndZEBVertex informations ", "   _SupportFace informations ",
                           "   _AutomaticFaceCreationMode informations 1\n", "   _PreviewMode informations 0\n",
                           "   _EdgeList informations Size= 1\n", "   _EdgeList[1] informations "})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

}  // namespace

namespace {

// The last step of the run is the final merge's: an error there, after the
// edge body entered the model, takes the run back whole; the model is the
// one before the run, the edge body gone, and the lists as before.
TEST_F(ZEBGeoCreateEdgeTest, AnErrorInTheFinalMergeTakesTheRunBack) {
  if (!KELFailureSeam::IsCompiledIn()) GTEST_SKIP() << "this build has no failure-injection seam";
  KELPYLOutputCapture quiet;
  // Filled by a first, undisturbed run that only counts the steps passing through the seam. The
  // second run then fails at exactly that number, so the test follows along if the number of steps
  // changes.
  int steps = 0;
  {
    KELZEBBody* box = Box10();
    auto edge = Edge(VertexAt(box, 0, 0, 10), VertexAt(box, 10, 10, 10));
    // With 0 the guard counts and injects nothing: the run under it succeeds. The count is read
    // while the guard is still alive.
    KELFailureSeamGuard counting(0, KELSeamFailure::Result);
    ASSERT_EQ(edge->RunSafe(), S_OK);
    steps = KELFailureSeam::GetCount();
  }
  ASSERT_GT(steps, 1);
  // The second run needs the same starting state as the counted one, or its last step would not
  // have the same number. The operator is already gone by then, destroyed with the scope above.
  // The new SetUp is paired with the TearDown that the framework calls at the end.
  TearDown();
  SetUp();
  KELZEBBody* box = Box10();
  KELFnbSessionUndo::Start();
  KELZEBGeoUndoRedoModeGuard mode(true);
  KELZEBGeoUndoRedoFnb::Activate(_Container);
  ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
  const std::vector<unsigned char> before = KELContainerBytes(_Container);
  const int undo = KELFnbSessionUndo::GetNbUndoSteps();
  {
    auto edge = Edge(VertexAt(box, 0, 0, 10), VertexAt(box, 10, 10, 10));
    HRESULT result = S_OK;
    {
      // The guard has a scope of its own around the run, so the failure cannot strike in the
      // checks that follow. HasFired makes sure that the error came from the seam, and not from an
      // earlier refusal.
      KELFailureSeamGuard seam(steps, KELSeamFailure::KELError);
      result = edge->RunSafe();
      EXPECT_TRUE(KELFailureSeam::HasFired());
    }
    // The flag tells that the run touched the model at some time; it stays true although the bytes
    // are back to what they were.
    EXPECT_TRUE(edge->GetEdgeExt()->HasZEBModelBeenModified()) << "the edge body had entered the model";
    EXPECT_EQ(result, E_FAIL) << "the change was taken back with the failed action";
    EXPECT_EQ(edge->GetNbCreatedEdges(), 0);
  }
  EXPECT_TRUE(KELContainerBytes(_Container) == before);
  // The failed run must not leave an undo step behind, or the user's next undo would appear to do
  // nothing.
  EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), undo);
  EXPECT_EQ(NbBodies(), 1);
  EXPECT_EQ(KELCountsOf(box), (KELCellCounts{8, 12, 6}));
  ExpectSoundModel();
  KELZEBGeoUndoRedoFnb::Deactivate();
  KELFnbSessionUndo::Stop();
}

// On a path to a part placed by a shift: the vertices are the part's, the
// edge is made in the part's container and its body goes under the part.
TEST_F(ZEBGeoCreateEdgeTest, OnAPathTheEdgeIsThePartsAndGoesUnderIt) {
  KELZEBPSContainer* structure = KELZEBPSContainer::CreateContainer(nullptr);
  KELZEBReference* root = KELZEBReference::Create(structure);
  structure->SetRootReference(root);
  // The fixture's container becomes the root's, which lets the test check at the end that it
  // stayed empty. It is not released below with the objects made here.
  root->SetDataContainer(_Container);
  KELZEBReference* part = KELZEBReference::Create(structure);
  KELZEBGeoContainer* partContainer = KELZEBGeoContainer::CreateContainer(part);
  part->SetDataContainer(partContainer);
  KELZEBInstance* instance = KELZEBInstance::Create(structure, part);
  instance->SetTransformation(KELMathTransformation(KELMathVector(100, 0, 0)));
  KELZEBInstancePath* path = KELZEBInstancePath::Create(structure);
  path->AddInstance(instance);
  KELBody* first = KELFixtures::MakePointBody(partContainer->GetImplicitGeoFactory(), 0, 0, 0);
  KELBody* second = KELFixtures::MakePointBody(partContainer->GetImplicitGeoFactory(), 3, 4, 0);
  KELZEBBody* body1 = KELZEBGeoUtilities::CreateZEBBody(partContainer, first, nullptr, nullptr, nullptr);
  KELZEBBody* body2 = KELZEBGeoUtilities::CreateZEBBody(partContainer, second, nullptr, nullptr, nullptr);
  {
    std::unique_ptr<KELZEBGeoCreateEdge> edge(KELZEBGeoCreateEdge::Create(path, &_TopData));
    ASSERT_NE(edge, nullptr);
    // The operator is given only the path and finds the container itself: that of the part, not
    // that of the root.
    EXPECT_EQ(edge->GetEdgeExt()->GetZEBGeoContainer(), partContainer);
    edge->SetStartVertex(KELFirstCell(body1, 0));
    edge->SetEndVertex(KELFirstCell(body2, 0));
    ASSERT_EQ(edge->RunSafe(), S_OK);
    ASSERT_EQ(edge->GetNbCreatedEdges(), 1);
    EXPECT_EQ(edge->GetCreatedEdge()->GetZEBGeoContainer(), partContainer);
    // The length comes from the part's coordinates, but a shift would leave it at 5 anyway. It is
    // the container and the system checks around it that tell where the edge has gone.
    EXPECT_NEAR(LengthOf(edge->GetCreatedEdge()), 5.0, 1e-9);
    bool listed = false;
    // The systems are numbered from 1, so the loop includes the last index.
    for (int i = 1; i <= part->GetNbSystems(); ++i) listed = listed || part->GetSystem(i) == body1;
    EXPECT_TRUE(listed) << "the result goes under the path's last reference";
    EXPECT_EQ(_Container->GetNbSystems(), 0) << "nothing lands in the root's container";
  }
  // The operator is gone by the end of the scope above, before what it works on is released. The
  // structure comes last, since the references, the instance and the path were created in it.
  partContainer->Release();
  path->Release();
  instance->Release();
  part->Release();
  root->Release();
  structure->CleanUp();
  structure->Release();
}

}  // namespace

namespace {

// On a support face the edge is the line between the vertices' parameters
// on its surface: across the cylinder's flank from its seam a quarter turn
// up either way (U the arc length: a helix), and down the cone from its apex, where the
// angle is the rim point's (the generatrix).
TEST_F(ZEBGeoCreateEdgeTest, OnASupportFaceTheEdgeRunsOnItsSurface) {
  struct {
    const char* Name;
    KELBody* (*Make)(KELGeoFactory*);
    std::array<double, 3> Start, End;
    // A quarter of the circumference is 2 * pi * 5 / 4 = 2.5 * pi, about 7.854. With a rise of 10
    // the unrolled line is hypot(7.854, 10), about 12.716. On the cone, the apex at height 4 and
    // the rim at radius 3 give 5.
    double Length;
    KELCellCounts After;
    bool InRoot = false;  // the body in the root factory, as one read from a file
  } const cases[] = {
      {"helix on the cylinder", &KELFixtures::MakeCylinderOfRadius5, {5, 0, 0}, {0, 5, 10}, std::hypot(2.5 * M_PI, 10.0),
       {4, 6, 4}},
      // From the seam the other way round: the seam's far side is nearer.
      {"helix back round the cylinder", &KELFixtures::MakeCylinderOfRadius5, {5, 0, 0}, {0, -5, 10},
       std::hypot(2.5 * M_PI, 10.0), {4, 6, 4}},
      {"generatrix of the cone", &KELFixtures::MakeConeOfRadius3, {0, 0, 4}, {3, 0, 0}, 5.0, {2, 3, 2}},
      {"helix on a cylinder of the root factory", &KELFixtures::MakeCylinderOfRadius5, {5, 0, 0}, {0, 5, 10},
       std::hypot(2.5 * M_PI, 10.0), {4, 6, 4}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from an empty container, which the expected body count of 1 relies on.
    TearDown();
    SetUp();
    KELBody* made = c.Make(c.InRoot ? _Container->GetGeoFactory() : _Container->GetImplicitGeoFactory());
    KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(_Container, made, nullptr, nullptr, nullptr);
    ASSERT_NE(body, nullptr);
    // The body is checked before the run as well, so that a failure of the later check can be put
    // down to the edge creation.
    ExpectSoundModel();
    KELZEBGeometry* start = VertexAt(body, c.Start[0], c.Start[1], c.Start[2]);
    KELZEBGeometry* end = VertexAt(body, c.End[0], c.End[1], c.End[2]);
    // The curved face: the one that is not planar.
    KELZEBGeometry* support = nullptr;
    for (KELZEBAtom* atom = body->GetNextAtom(nullptr, ZEBGeometryType); atom;
         atom = body->GetNextAtom(atom, ZEBGeometryType)) {
      // The walk asks for geometries only, which makes the static cast valid. Vertices and edges
      // come by too, so the face is tested for null before its surface is read.
      auto* geometry = static_cast<KELZEBGeometry*>(atom);
      KELFace* face = geometry->GetPYLFace();
      if (face && face->GetSurface() && !face->GetSurface()->IsATypeOf(KELPYLTypeCode::Plane)) support = geometry;
    }
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    ASSERT_NE(support, nullptr);
    KELPYLnullCounter soft;
    auto edge = Edge(start, end);
    edge->SetSupportFace(support);
    ASSERT_EQ(edge->RunSafe(), S_OK);
    EXPECT_EQ(soft.Count(), 0);
    EXPECT_EQ(NbBodies(), 1);
    ASSERT_EQ(edge->GetNbCreatedEdges(), 1);
    KELZEBGeometry* created = edge->GetCreatedEdge();
    EXPECT_EQ(created->GetBody(), body);
    // The tolerance is 1e-6, wider than the 1e-9 used for the straight edges.
    EXPECT_NEAR(LengthOf(created), c.Length, 1e-6);
    EXPECT_EQ(KELCountsOf(body), c.After);
    ExpectSoundModel();
  }
}

// A vertex off the support face has no parameter on it: no edge, the
// model as it was.
TEST_F(ZEBGeoCreateEdgeTest, AVertexOffTheSupportFaceMakesNoEdge) {
  KELBody* made = KELFixtures::MakeCylinderOfRadius5(_Container->GetImplicitGeoFactory());
  KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(_Container, made, nullptr, nullptr, nullptr);
  KELZEBGeometry* top = CellAt(body, 2, {5.0 / 3.0, 0.0, 10});
  ASSERT_NE(top, nullptr);
  const std::vector<unsigned char> before = KELContainerBytes(_Container);
  KELPYLOutputCapture quiet;
  // The top face lies at height 10. The end (0,5,10) is on its rim but the start (5,0,0) is on the
  // base, so one vertex off the support is enough for the refusal.
  auto edge = Edge(VertexAt(body, 5, 0, 0), VertexAt(body, 0, 5, 10));
  edge->SetSupportFace(top);
  EXPECT_EQ(edge->RunSafe(), E_FAIL);
  EXPECT_EQ(edge->GetNbCreatedEdges(), 0);
  EXPECT_TRUE(KELContainerBytes(_Container) == before);
  ExpectSoundModel();
}

// A record of an edge on a support face replays it and validates.
TEST_F(ZEBGeoCreateEdgeTest, ARecordedEdgeOnAFaceIsReplayedAndValidated) {
  KELBody* made = KELFixtures::MakeCylinderOfRadius5(_Container->GetImplicitGeoFactory());
  KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(_Container, made, nullptr, nullptr, nullptr);
  // The point lies 2.5 from the axis, while the flank has a radius of 5: the position handed to
  // CellAt need not be a point of the face.
  KELZEBGeometry* flank = CellAt(body, 2, {2.5, 0.0, 7.5});
  ASSERT_NE(flank, nullptr);
  auto edge = Edge(VertexAt(body, 5, 0, 0), VertexAt(body, 0, 5, 10));
  edge->SetSupportFace(flank);
  ExpectReplayValidates(edge.get(), &KELLoadKELZEBGeoCreateEdge, 2);
}

}  // namespace
