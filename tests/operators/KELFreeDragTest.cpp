// The modeller-level free drag: vertices and edges of a body moved by their
// own vectors, edges rebuilt straight or as splines, faces refilled, the
// result assembled with what does not move; refusals leave nothing behind.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELBodyChecker.h"
#include "KELCell.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELMath3x3Matrix.h"
#include "KELMathTransformation.h"
#include "KELTransfoManager.h"
#include "KELFnbSessionUndo.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELError.h"
#include "KELFailureSeam.h"
#include "KELZEBGeoOperator.h"
#include "KELFreeDrag.h"
#include "KELFreeDragSupport.h"
#include "KELGeoFactory.h"
#include "KELMathVector.h"
#include "KELModellerFixtures.h"
#include "KELOcctBridge.h"
#include "KELOcctCellMap.h"
#include "KELOperatorsTestSupport.h"
#include "KELPYLJournalItem.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSessionModelFixture.h"
#include "KELString.h"
#include "KELMathStreamImpl.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "ListPOfKELZEBBody.h"

namespace {

using KELXYZ = std::array<double, 3>;

// The cell is named by a point of the body before the drag, so a case is plain numbers that can be
// applied to any freshly made body of the same shape.
struct KELDragged {
  int Dimension;  // 0 a vertex at At, 1 the edge whose middle is At
  KELXYZ At;
  KELMathVector Vector;
};

// Both casts are unchecked: the cell must be a vertex, and its point a KELPoint.
KELMathPoint PointOf(const KELCell* iVertex) {
  KELMathPoint point;
  static_cast<const KELPoint*>(static_cast<const KELVertex*>(iVertex)->GetPoint())->GetMathPoint(point);
  return point;
}

// Measured on the body converted to an OCCT shape; the cell map serves this one conversion and is
// dropped with it.
double AreaOf(KELBody* iBody) {
  KELOcctCellMap map;
  return KELShapeArea(KELOcctBridge::ToShape(iBody, map));
}
double LengthOf(KELCell* iEdge) {
  KELOcctCellMap map;
  return KELShapeLength(KELOcctBridge::CellToShape(iEdge, map));
}
// A failed search gives -1, which no distance can be, so a check for a distance near 0 fails
// instead of passing by accident.
double KELShapeDistance(const TopoDS_Shape& iShape, const KELMathPoint& iPoint) {
  BRepExtrema_DistShapeShape distance(
      iShape, BRepBuilderAPI_MakeVertex(gp_Pnt(iPoint.GetX(), iPoint.GetY(), iPoint.GetZ())).Vertex());
  return distance.IsDone() ? distance.Value() : -1.0;
}
[[maybe_unused]] double VolumeOf(KELBody* iBody) {
  KELOcctCellMap map;
  return KELShapeVolume(KELOcctBridge::ToShape(iBody, map));
}

// A test makes a body with Square, Box or Model, drags it with Drag, then asks the journal what
// became of the old cells. Census, ModelBodies and the journal's item count, taken before and
// after a drag, show whether a refused one left something behind.
class KELFreeDragTest : public KELSessionModelTest {
 protected:
  // The body as a model body of the container, so that the drag finds its
  // faces in the model.
  KELBody* Model(KELBody* iBody) {
    // Bodies come here both open and already completed, and only an open one is completed.
    if (!iBody->IsCompleted()) iBody->Completed();
    KELZEBBody* model = KELZEBGeoUtilities::CreateZEBBody(_Container, iBody, nullptr, nullptr, nullptr);
    EXPECT_NE(model, nullptr);
    return iBody;
  }
  KELBody* Square() { return Model(KELFixtures::MakeSquare(Factory(), 1.0)); }
  KELBody* Box() { return Model(KELFixtures::MakeUnitBox(Factory())); }

  // Runs the drag; the result (null when refused) and the run's answer.
  KELBody* Drag(KELBody* iBody, const std::vector<KELDragged>& iCells, int& oAnswer, bool iIntersect = false) {
    // The operator writes its reports to the fixture's journal, so they can still be read after
    // the operator is gone.
    KELTopData topData(_Configuration, &_Journal);
    std::unique_ptr<KELFreeDrag> drag(KELFreeDrag::Create(Factory(), &topData));
    EXPECT_NE(drag, nullptr);
    drag->SetZEBGeoContainer(_Container);
    for (const KELDragged& cell : iCells) {
      // The cells are looked up before Run, on the body as it was before the drag, so a vector
      // given earlier in the list does not shift the point of a later one.
      KELCell* at = KELFixtures::CellAt(iBody, cell.Dimension, cell.At);
      EXPECT_NE(at, nullptr);
      KELMathVector vector = cell.Vector;
      drag->AddCell(iBody, at, vector);
    }
    drag->SetIntersectMode(iIntersect);
    oAnswer = drag->Run();
    // The operator is deleted on return; the result is used after that by every caller.
    return drag->GetResult();
  }
  // For drags that must succeed. The answer starts at -1, which is neither success (0) nor refusal
  // (1), so an answer never written would show.
  KELBody* Drag(KELBody* iBody, const std::vector<KELDragged>& iCells) {
    int answer = -1;
    KELBody* result = Drag(iBody, iCells, answer);
    EXPECT_EQ(answer, 0);
    return result;
  }
  // An empty string means no fault was found. Comparing text rather than a count makes a failing
  // test print which checks failed.
  std::string Faults(KELBody* iBody) {
    KELBodyChecker checker(Factory(), nullptr, iBody, nullptr);
    checker.Run();
    std::string faults;
    for (const KELTopologyFault& fault : checker.GetFaults()) faults += fault.Check + ": " + fault.Text + "; ";
    return faults;
  }
  // The one cell the old one finally became, in the result.
  KELCell* ImageOf(KELCell* iOld, KELBody* iResult) {
    std::vector<KELIPYLObject*> lasts;
    // Anything but exactly one final descendant gives null, so a cell that vanished or was split
    // fails the tests that ask for its image. So does an image that lies outside the result.
    if (_Journal.FindLasts(iOld, lasts) != 1) return nullptr;
    auto* image = static_cast<KELCell*>(lasts[0]);
    return iResult->ContainsCell(image) ? image : nullptr;
  }
  // Whether some report of the type names the old cell as an input.
  bool Reported(KELCell* iOld, int iType) {
    // The cell has to stand among the inputs of a report of the given type; a report that names it
    // only in another role does not count.
    std::vector<const KELPYLJournalItem*> reports;
    _Journal.SearchReportsAbout(iOld, reports);
    for (const KELPYLJournalItem* report : reports) {
      if (report->GetType() != iType) continue;
      for (const KELPYLJournalEntry& entry : report->GetInputs())
        if (entry.Object == iOld) return true;
    }
    return false;
  }
  // Vertices, edges and faces, in that order.
  std::array<int, 3> Counts(KELBody* iBody) {
    return {iBody->GetNbCells(0), iBody->GetNbCells(1), iBody->GetNbCells(2)};
  }
  // Every object of the factory, by type code.
  std::map<unsigned int, int> Census() {
    // The census compares numbers per type, so it must be taken after the body to be dragged is
    // made, or that body would count as a leftover.
    std::vector<KELIPYLObject*> objects;
    Factory()->GetObjects(objects);
    std::map<unsigned int, int> census;
    for (KELIPYLObject* object : objects) ++census[object->GetTypeCode()];
    return census;
  }
  int ModelBodies() {
    KELListPtrKELZEBBody bodies;
    KELZEBGeoIntUtilities::GetAllZEBBodies(_Container, bodies, nullptr);
    return bodies.Size();
  }

  // One journal serves the whole test and is not emptied between drags. Tests therefore compare
  // its item count with the count just before a drag, rather than with zero.
  KELPYLJournalList _Journal{nullptr};
};

TEST_F(KELFreeDragTest, TheSquaresCornerMovesInItsPlane) {
  KELBody* square = Square();
  KELCell* corner = KELFixtures::CellAt(square, 0, {1, 1, 0});
  KELCell* right = KELFixtures::CellAt(square, 1, {1, 0.5, 0});
  KELCell* top = KELFixtures::CellAt(square, 1, {0.5, 1, 0});
  KELCell* face = KELFixtures::CellAt(square, 2, {0.5, 0.5, 0});
  const int models = ModelBodies();
  // Run outside any operator: the creation operators inside run nested and
  // leave the host no undo step of their own.
  ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
  const int undo = KELFnbSessionUndo::GetNbUndoSteps();
  // The memento is compared by address afterwards: the drag must leave the very same last action
  // in place, not an equal one.
  const KELZEBSysUndoRedoMemento* lastAction = KELZEBSysUndoRedoFnb::GetCurrentMemento();
  KELBody* result = Drag(square, {{0, {1, 1, 0}, {0.5, 0, 0}}});
  EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), undo);
  EXPECT_EQ(KELZEBSysUndoRedoFnb::GetCurrentMemento(), lastAction);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(Faults(result), "");
  EXPECT_EQ(Counts(result), (std::array<int, 3>{4, 4, 1}));
  // Shoelace of (0,0), (1,0), (1.5,1), (0,1).
  EXPECT_NEAR(AreaOf(result), 1.25, 1e-9);
  KELCell* moved = ImageOf(corner, result);
  ASSERT_NE(moved, nullptr);
  KELExpectNear(PointOf(moved), KELMathPoint(1.5, 1, 0));
  ASSERT_NE(ImageOf(right, result), nullptr);
  ASSERT_NE(ImageOf(top, result), nullptr);
  // The right edge now runs from (1,0) to (1.5,1), so its length is the root of 0.25 + 1. The top
  // one runs from (0,1) to (1.5,1).
  EXPECT_NEAR(LengthOf(ImageOf(right, result)), std::sqrt(1.25), 1e-9);
  EXPECT_NEAR(LengthOf(ImageOf(top, result)), 1.5, 1e-9);
  EXPECT_NE(ImageOf(face, result), nullptr);
  // The face counts as modified too, though no vector was given for it, because its boundary
  // changed.
  for (KELCell* cell : {corner, right, top, face}) EXPECT_TRUE(Reported(cell, KELPYLJournalModification));
  EXPECT_FALSE(Reported(right, KELPYLJournalMerge)) << "one edge became one edge";
  // The dragged body is untouched; no model body of the rebuild is left.
  KELExpectNear(PointOf(corner), KELMathPoint(1, 1, 0));
  EXPECT_EQ(AreaOf(square), 1.0);
  EXPECT_EQ(ModelBodies(), models);
}

// Area is that of the unit square after the drag, worked out by hand.
struct KELSquareCase {
  const char* Name;
  std::vector<KELDragged> Cells;
  double Area;
};

TEST_F(KELFreeDragTest, SquareDragsGiveTheirClosedFormAreas) {
  // In edge_ends_down the square becomes 1 wide and 1.2 high. In two_vectors the shoelace sum is 1
  // + 2.25 = 3.25, and half of it is 1.625.
  const KELSquareCase cases[] = {
      // The edge's both vertices by one vector: the edge translated.
      {"edge_ends_down", {{0, {0, 0, 0}, {0, -0.2, 0}}, {0, {1, 0, 0}, {0, -0.2, 0}}}, 1.2},
      // Each cell by its own vector: (0,0), (1,0), (1.5,1), (0,1.5).
      {"two_vectors", {{0, {1, 1, 0}, {0.5, 0, 0}}, {0, {0, 1, 0}, {0, 0.5, 0}}}, 1.625},
      // A zero vector holds the vertex.
      {"held", {{0, {1, 1, 0}, {0, 0, 0}}}, 1.0},
      // A straight edge sliding along itself stays as it is.
      {"slide", {{1, {0.5, 0, 0}, {0.3, 0, 0}}}, 1.0},
  };
  for (const KELSquareCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new square for each case, so no case starts from cells that an earlier drag has already
    // reported on.
    KELBody* square = Square();
    KELBody* result = Drag(square, c.Cells);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Faults(result), "");
    // The cases that change nothing, held and slide, must also give a full result and not a
    // refusal.
    EXPECT_EQ(Counts(result), (std::array<int, 3>{4, 4, 1}));
    EXPECT_NEAR(AreaOf(result), c.Area, 1e-9);
  }
}

TEST_F(KELFreeDragTest, AnEdgeDraggedAcrossBecomesASplineThroughItsMovedMiddle) {
  KELBody* square = Square();
  KELCell* top = KELFixtures::CellAt(square, 1, {0.5, 1, 0});
  KELBody* result = Drag(square, {{1, {0.5, 1, 0}, {0, 0.3, 0}}});
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(Faults(result), "");
  // The cast passes null through, so a missing image is caught by the assertion that follows.
  auto* spline = static_cast<KELEdge*>(ImageOf(top, result));
  ASSERT_NE(spline, nullptr);
  EXPECT_NE(spline, top);
  // The ends stay; the curve passes through (0.5, 1.3, 0).
  std::vector<KELMathPoint> ends = {PointOf(spline->GetStartVertex()), PointOf(spline->GetEndVertex())};
  // Each corner is matched with the nearer of the two ends, because the new edge may run in either
  // direction.
  EXPECT_NEAR(std::min(ends[0].DistanceTo(KELMathPoint(0, 1, 0)), ends[1].DistanceTo(KELMathPoint(0, 1, 0))), 0, 1e-9);
  EXPECT_NEAR(std::min(ends[0].DistanceTo(KELMathPoint(1, 1, 0)), ends[1].DistanceTo(KELMathPoint(1, 1, 0))), 0, 1e-9);
  KELOcctCellMap map;
  const TopoDS_Shape shape = KELOcctBridge::CellToShape(spline, map);
  // The middle started at (0.5, 1, 0) and moved by 0.3 in y.
  EXPECT_NEAR(KELShapeDistance(shape, KELMathPoint(0.5, 1.3, 0)), 0.0, 1e-9);
  // The face stays in z = 0.
  std::vector<KELCell*> faces;
  result->GetAllCells(2, faces);
  ASSERT_EQ(faces.size(), 1u);
  // The cast serves as a type test: it gives null for any surface that is not a plane.
  EXPECT_NE(dynamic_cast<KELPlane*>(static_cast<KELFace*>(faces[0])->GetSurface()), nullptr);
}

TEST_F(KELFreeDragTest, ACornerLiftedOutOfThePlaneKeepsStraightEdges) {
  KELBody* square = Square();
  KELCell* right = KELFixtures::CellAt(square, 1, {1, 0.5, 0});
  KELCell* top = KELFixtures::CellAt(square, 1, {0.5, 1, 0});
  KELBody* result = Drag(square, {{0, {1, 1, 0}, {0, 0, 0.5}}});
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(Faults(result), "");
  // Both edges now end at (1, 1, 0.5), a distance of sqrt(1 + 0.25) from their fixed ends. No
  // curve between the same ends is that short, so the length also proves the edges straight.
  EXPECT_NEAR(LengthOf(ImageOf(right, result)), std::sqrt(1.25), 1e-9);
  EXPECT_NEAR(LengthOf(ImageOf(top, result)), std::sqrt(1.25), 1e-9);
  std::vector<KELCell*> faces;
  result->GetAllCells(2, faces);
  ASSERT_EQ(faces.size(), 1u);
  // The corners (0,0,0), (1,0,0), (1,1,0.5) and (0,1,0) lie in no common plane, so the face cannot
  // have kept one.
  EXPECT_EQ(dynamic_cast<KELPlane*>(static_cast<KELFace*>(faces[0])->GetSurface()), nullptr);
}

TEST_F(KELFreeDragTest, TheBoxCornerRebuildsThreeEdgesAndThreeFaces) {
  // Both modes must give the same counts, places and reports for this drag.
  for (bool intersect : {false, true}) {
    SCOPED_TRACE(intersect ? "intersect" : "assemble");
    KELBody* box = Box();
    KELCell* corner = KELFixtures::CellAt(box, 0, {1, 1, 1});
    // The order matters below: 0 to 2 are the edges at the corner, 3 is the face x = 1, 4 is y = 1
    // and 5 is z = 1.
    std::vector<KELCell*> touched = {KELFixtures::CellAt(box, 1, {1, 1, 0.5}), KELFixtures::CellAt(box, 1, {1, 0.5, 1}),
                                     KELFixtures::CellAt(box, 1, {0.5, 1, 1}), KELFixtures::CellAt(box, 2, {1, 0.5, 0.5}),
                                     KELFixtures::CellAt(box, 2, {0.5, 1, 0.5}), KELFixtures::CellAt(box, 2, {0.5, 0.5, 1})};
    KELCell* untouched = KELFixtures::CellAt(box, 2, {0, 0.5, 0.5});
    // Taken anew in each pass and after Box, which itself adds a model body.
    const int models = ModelBodies();
    int answer = -1;
    KELBody* result = Drag(box, {{0, {1, 1, 1}, {0.2, 0, 0}}}, answer, intersect);
    ASSERT_EQ(answer, 0);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Faults(result), "");
    // The same counts as the box had: cells are replaced, none is added or lost.
    EXPECT_EQ(Counts(result), (std::array<int, 3>{8, 12, 6}));
    KELCell* moved = ImageOf(corner, result);
    ASSERT_NE(moved, nullptr);
    KELExpectNear(PointOf(moved), KELMathPoint(1.2, 1, 1));
    EXPECT_TRUE(Reported(corner, KELPYLJournalModification));
    for (KELCell* cell : touched) {
      EXPECT_TRUE(Reported(cell, KELPYLJournalModification));
      EXPECT_NE(ImageOf(cell, result), nullptr);
    }
    // What does not move keeps its place and size, whether or not the
    // export of the rest made a new cell of it.
    auto* kept = ImageOf(untouched, result);
    ASSERT_NE(kept, nullptr);
    KELOcctCellMap keptMap;
    EXPECT_NEAR(KELShapeArea(KELOcctBridge::CellToShape(kept, keptMap)), 1.0, 1e-9);
    // Faces y = 1 and z = 1 stay planar: trapezia of area 1.1; x = 1 bends.
    for (int k : {4, 5}) {
      auto* face = static_cast<KELFace*>(ImageOf(touched[static_cast<size_t>(k)], result));
      ASSERT_NE(face, nullptr);
      EXPECT_NE(dynamic_cast<KELPlane*>(face->GetSurface()), nullptr);
      KELOcctCellMap map;
      // One of the two parallel sides grows from 1 to 1.2 and the other stays 1, at a distance of
      // 1: (1 + 1.2) / 2 = 1.1.
      EXPECT_NEAR(KELShapeArea(KELOcctBridge::CellToShape(face, map)), 1.1, 1e-9);
    }
    auto* bent = static_cast<KELFace*>(ImageOf(touched[3], result));
    ASSERT_NE(bent, nullptr);
    // Its corners (1,0,0), (1,1,0) and (1,0,1) still lie in x = 1 while the fourth is now at x =
    // 1.2, so no plane holds all four.
    EXPECT_EQ(dynamic_cast<KELPlane*>(bent->GetSurface()), nullptr);
    EXPECT_EQ(ModelBodies(), models);
  }
}

TEST_F(KELFreeDragTest, RefusedDragsLeaveTheFactoryTheModelAndTheJournalAsTheyWere) {
  // Make is a function so that each body is built in the test's own factory just before its case
  // runs. In collapsed_edge the corner (1,1,0) lands on (1,0,0), which leaves the edge between
  // them without length. In through_the_body it goes from (1,1,1) to (-0.5,-0.5,-0.5), beyond the
  // opposite corner at the origin.
  struct Case {
    const char* Name;
    std::function<KELBody*(KELGeoFactory*)> Make;
    std::vector<KELDragged> Cells;
  } cases[] = {
      {"hole", [](KELGeoFactory* f) { return KELFixtures::MakePlateWithHole(f); }, {{0, {3, 3, 0}, {0.1, 0, 0}}}},
      // The rebuilt edge to (-0.5, 1, 1) crosses the edge x = 0 of face y = 1.
      {"pushed_across_a_face", [](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); },
       {{0, {1, 1, 1}, {-1.5, 0, 0}}}},
      // Every new face sound and none crossing another, but the shell turned
      // inside out: the corner passes through the opposite one.
      {"through_the_body", [](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); },
       {{0, {1, 1, 1}, {-1.5, -1.5, -1.5}}}},
      {"collapsed_edge", [](KELGeoFactory* f) { return KELFixtures::MakeSquare(f, 1.0); },
       {{0, {1, 1, 0}, {0, -1, 0}}}},
      {"not_finite", [](KELGeoFactory* f) { return KELFixtures::MakeSquare(f, 1.0); },
       {{0, {1, 1, 0}, {std::numeric_limits<double>::quiet_NaN(), 0, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KELBody* body = Model(c.Make(Factory()));
    // The three counts are taken once the body is made and in the model, so what they show
    // afterwards comes from the drag alone.
    const std::map<unsigned int, int> census = Census();
    const int models = ModelBodies();
    const int items = _Journal.GetNbItems();
    KELPYLnullCounter soft;
    int answer = -1;
    EXPECT_EQ(Drag(body, c.Cells, answer), nullptr);
    // A refusal is an answer of 1 together with a null result, not an exception.
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(Census(), census);
    EXPECT_EQ(ModelBodies(), models);
    EXPECT_EQ(_Journal.GetNbItems(), items) << "no report";
  }
}

TEST_F(KELFreeDragTest, BadCallsAreRefusedAndNothingIsRecorded) {
  KELBody* square = Square();
  KELCell* face = KELFixtures::CellAt(square, 2, {0.5, 0.5, 0});
  KELCell* corner = KELFixtures::CellAt(square, 0, {1, 1, 0});
  KELCell* edge = KELFixtures::CellAt(square, 1, {0.5, 1, 0});
  KELTopData topData(_Configuration, &_Journal);
  std::unique_ptr<KELFreeDrag> drag(KELFreeDrag::Create(Factory(), &topData));
  drag->SetZEBGeoContainer(_Container);
  // The vector itself is valid, so each call below is refused for its cell, body or image only.
  KELMathVector vector(0.5, 0, 0);
  {
    KELPYLnullCounter soft;
    drag->AddCell(square, face, vector);      // a face is not dragged
    drag->AddCell(nullptr, corner, vector);   // no body
    drag->AddCell(square, nullptr, vector);   // no cell
    drag->AddCellImage(square, corner, edge, square);    // kinds differ
    drag->AddCellImage(square, corner, nullptr, square);  // no image
    // One soft failure for each of the five calls: a bad call is noted at once and not left for
    // Run to find.
    EXPECT_EQ(soft.Count(), 5);
  }
  // A refused cell is dropped, not stored, so Run below finds an empty list.
  EXPECT_EQ(drag->GetFreeDragExt()->GetCells().Size(), 0);
  {
    // A counter of its own, so that the five failures above are not counted again.
    KELPYLnullCounter soft;
    EXPECT_EQ(drag->Run(), 1) << "no cell";
    EXPECT_EQ(drag->GetResult(), nullptr);
    EXPECT_GE(soft.Count(), 1);
  }
  KELPYLnullCounter soft;
  // Without a factory there is no operator at all, and the soft failure is raised once.
  EXPECT_EQ(KELFreeDrag::Create(nullptr, &topData), nullptr);
  EXPECT_EQ(soft.Count(), 1);
  EXPECT_STREQ(KELFreeDrag::GetDefaultOperatorId()->CastToCharPtr(), "KELFreeDrag");
  KELPYLStream record(nullptr, KELPYLStreamWrite);
  drag->GetFreeDragExt()->WriteInput(record);
  // Writing the input puts no byte in the stream, and loading gives no operator back.
  EXPECT_EQ(record.GetImpl()->GetLength(), 0u);
  EXPECT_EQ(KELLoadKELFreeDrag(record, 0, 1), nullptr);
}

}  // namespace

namespace {

// Every counted step of a run failed in turn, each way: the drag either
// gives its whole result or none, and with none the factory, the model and
// the journal are as before.
TEST_F(KELFreeDragTest, AFailedStepGivesTheWholeResultOrNothing) {
  // Without the seam no step can be counted or failed, so the test is skipped rather than passed.
  if (!KELFailureSeam::IsCompiledIn()) GTEST_SKIP() << "this build has no failure-injection seam";
  KELPYLOutputCapture quiet;
  KELPYLnullCounter soft;
  int steps = 0;
  {
    KELBody* square = Square();
    // With step 0 no step fails, as the assertion on the drag shows; the guard is here to count
    // the steps of a complete run.
    KELFailureSeamGuard counting(0, KELSeamFailure::Result);
    ASSERT_NE(Drag(square, {{0, {1, 1, 0}, {0.5, 0, 0}}}), nullptr);
    // Read while the guard is still in force. The loop below repeats the same drag on an equal
    // square, so this count is its upper bound.
    steps = KELFailureSeam::GetCount();
  }
  // A count of zero would leave the loop below with nothing to run.
  ASSERT_GE(steps, 3) << "creation operators, fill and assembly are counted";
  int refused = 0;
  for (KELSeamFailure failure : {KELSeamFailure::KELError, KELSeamFailure::Result, KELSeamFailure::Foreign}) {
    for (int step = 1; step <= steps; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step << "/" << steps << " failure " << static_cast<int>(failure));
      // A new square for each step, so that what an earlier step did to the factory or the journal
      // is already in the counts taken next.
      KELBody* square = Square();
      const std::map<unsigned int, int> census = Census();
      const int models = ModelBodies();
      const int items = _Journal.GetNbItems();
      KELBody* result = nullptr;
      // Both values are set before the try block. When an exception ends the drag they stay null
      // and -1, so the branch for a refusal below handles a throw and an answer of 1 alike.
      int answer = -1;
      {
        // The guard ends with this block, before the checks, whose own conversions and checker
        // runs must not be made to fail.
        KELFailureSeamGuard seam(step, failure);
        try {
          result = Drag(square, {{0, {1, 1, 0}, {0.5, 0, 0}}}, answer);
        } catch (KELSeamForeignError&) {
        } catch (KELError&) {
        }
      }
      // The level is shared by all operators. If a failed drag left it raised, later operators
      // would run as if nested in one that no longer exists.
      EXPECT_EQ(KELZEBGeoOperator::_CallRecursivityLevel, 0);
      // A result is allowed even though a step failed, but then it has to be the complete one,
      // with area 1.25 and no fault.
      if (result) {
        EXPECT_EQ(answer, 0);
        EXPECT_NEAR(AreaOf(result), 1.25, 1e-9);
        EXPECT_EQ(Faults(result), "");
      } else {
        ++refused;
        // Either 1 from a refusal or the initial -1 after an exception.
        EXPECT_NE(answer, 0);
        EXPECT_EQ(Census(), census);
        EXPECT_EQ(ModelBodies(), models);
        EXPECT_EQ(_Journal.GetNbItems(), items) << "no report";
      }
      // The source square must be intact in both outcomes.
      KELExpectNear(PointOf(KELFixtures::CellAt(square, 0, {1, 1, 0})), KELMathPoint(1, 1, 0));
    }
  }
  // Guards the test itself: without a single refusal the checks for leftovers would never have
  // run.
  EXPECT_GT(refused, 0);
}

}  // namespace

namespace {

// Every face of a body of shells touched: no rest body, the result made of
// the new faces alone, each vertex translated.
TEST_F(KELFreeDragTest, AShellWhoseEveryFaceMovesNeedsNoRest) {
  // A box without one of its faces: 8 vertices and 12 edges, but 5 faces.
  KELBody* open = Model(KELFixtures::MakeOpenBox(Factory()));
  std::vector<KELCell*> vertices;
  open->GetAllCells(0, vertices);
  std::vector<KELDragged> all;
  for (KELCell* vertex : vertices) {
    const KELMathPoint p = PointOf(vertex);
    // Each vertex is named by its own point and given the same vector, so no edge changes length
    // or direction.
    all.push_back({0, {p.GetX(), p.GetY(), p.GetZ()}, {0, 0, 1}});
  }
  KELBody* result = Drag(open, all);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(Faults(result), "");
  EXPECT_EQ(Counts(result), (std::array<int, 3>{8, 12, 5}));
  // Five unit squares, moved but not deformed.
  EXPECT_NEAR(AreaOf(result), 5.0, 1e-9);
  for (KELCell* vertex : vertices) {
    KELCell* moved = ImageOf(vertex, result);
    ASSERT_NE(moved, nullptr);
    KELExpectNear(PointOf(moved), PointOf(vertex) + KELMathVector(0, 0, 1));
  }
}

}  // namespace

namespace {

// The same drags on the body turned and shifted, the vectors turned with
// it: the same counts and areas.
TEST_F(KELFreeDragTest, ARigidMotionChangesNoCountAndNoArea) {
  // The matrix turns by 0.7 radians about one axis and then about another with cosine 0.6 and sine
  // 0.8 in size. As 0.36 + 0.64 = 1, its rows have unit length and are perpendicular, so lengths
  // and areas are kept. No face of the turned box lies along a coordinate plane.
  const double c = std::cos(0.7), s = std::sin(0.7);
  const KELMathTransformation motion(KELMath3x3Matrix(c, -s, 0.0, s * 0.6, c * 0.6, 0.8, -s * 0.8, -c * 0.8, 0.6),
                                     KELMathVector(3.0, -1.0, 2.0));
  auto moved = [&](KELBody* iBody) {
    // Copy mode gives a new body, and it is this image, not iBody, that goes into the model and is
    // dragged.
    KELTransfoManager manager(motion, Factory(), KELTransfoManagerCopy, _Configuration);
    EXPECT_TRUE(manager.Add(iBody));
    EXPECT_EQ(manager.Run(), 0);
    auto* image = dynamic_cast<KELBody*>(manager.ReadImage(iBody));
    // Null when there is no image or it is not a body; the test asserts on it before dragging.
    return image ? Model(image) : nullptr;
  };
  // For points, which are turned and shifted. The cells are looked up at these places on the moved
  // body.
  auto at = [&](KELXYZ iPoint) {
    const KELMathPoint p = motion * KELMathPoint(iPoint[0], iPoint[1], iPoint[2]);
    return KELXYZ{p.GetX(), p.GetY(), p.GetZ()};
  };
  struct Case {
    // Box chooses the unit box over the unit square. An Area of -1 means none is checked, as for
    // the box corner, where one face bends and has no simple closed form.
    const char* Name;
    bool Box;
    std::vector<KELDragged> Cells;
    std::array<int, 3> Counts;
    double Area;
  } cases[] = {
      {"corner", false, {{0, {1, 1, 0}, {0.5, 0, 0}}}, {4, 4, 1}, 1.25},
      {"two_vectors", false, {{0, {1, 1, 0}, {0.5, 0, 0}}, {0, {0, 1, 0}, {0, 0.5, 0}}}, {4, 4, 1}, 1.625},
      {"box_corner", true, {{0, {1, 1, 1}, {0.2, 0, 0}}}, {8, 12, 6}, -1.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    KELBody* body = moved(k.Box ? KELFixtures::MakeUnitBox(Factory()) : KELFixtures::MakeSquare(Factory(), 1.0));
    ASSERT_NE(body, nullptr);
    std::vector<KELDragged> cells;
    // The vector has to be turned but not shifted: (0.5, 0, 0) must still have length 0.5 or the
    // areas would differ.
    for (const KELDragged& cell : k.Cells) cells.push_back({cell.Dimension, at(cell.At), motion * cell.Vector});
    KELBody* result = Drag(body, cells);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Faults(result), "");
    EXPECT_EQ(Counts(result), k.Counts);
    if (k.Area > 0) {
      EXPECT_NEAR(AreaOf(result), k.Area, 1e-9);
    }
  }
}

}  // namespace

namespace {

// The volume enclosed by the loops' polygons, with cells moved: closed forms
// of boxes whose faces stay planar, and the sign of one turned inside out.
TEST_F(KELFreeDragTest, TheLoopVolumeKeepsItsSignOnlyWhileTheShellIsNotTurned) {
  // The body stays out of the model, since LoopVolume is called directly and no drag is run.
  KELBody* box = KELFixtures::MakeUnitBox(Factory());
  ASSERT_EQ(box->GetNbCells(3), 1);
  // With an empty map every cell counts at its own place. The sign depends on how the shell is
  // oriented, so only the size is checked here, and later volumes are divided by this one to make
  // their sign relative to it.
  const double unit = KELFreeDragSupport::LoopVolume(box, {});
  ASSERT_NEAR(std::fabs(unit), 1.0, 1e-12);
  // Old cells at new points; an edge at its new middle.
  auto moved = [&](const std::vector<KELXYZ>& iVertices, const KELMathVector& iBy) {
    std::map<const KELCell*, KELMathPoint> points;
    for (const KELXYZ& at : iVertices) {
      KELCell* vertex = KELFixtures::CellAt(box, 0, at);
      EXPECT_NE(vertex, nullptr);
      // The map is keyed by the old cell and holds the new place; the box itself is not changed.
      points[vertex] = KELMathPoint(at[0], at[1], at[2]) + iBy;
    }
    std::vector<KELCell*> edges;
    // Every edge is given a middle, moved or not.
    box->GetAllCells(1, edges);
    for (KELCell* cell : edges) {
      auto* edge = static_cast<KELEdge*>(cell);
      auto start = points.find(edge->GetStartVertex()), end = points.find(edge->GetEndVertex());
      // A vertex missing from the map has not moved and keeps its own point.
      const KELMathPoint s = start != points.end() ? start->second : PointOf(edge->GetStartVertex());
      const KELMathPoint e = end != points.end() ? end->second : PointOf(edge->GetEndVertex());
      // Halfway between the new ends, so the edge stays straight in the polygon. An old middle
      // between moved ends would put a kink in it and change the volume.
      points[edge] = s + 0.5 * (e - s);
    }
    return KELFreeDragSupport::LoopVolume(box, points) / unit;
  };
  const std::vector<KELXYZ> top = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const std::vector<KELXYZ> all = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  EXPECT_NEAR(moved(top, KELMathVector(0, 0, 0.5)), 1.5, 1e-12) << "the top raised";
  // Base and height are both still 1, so sliding the top sideways changes nothing.
  EXPECT_NEAR(moved(top, KELMathVector(0.5, 0, 0)), 1.0, 1e-12) << "sheared";
  // The top lands at z = -1, below the bottom at 0: a height of -1 and so a volume of -1.
  EXPECT_NEAR(moved(top, KELMathVector(0, 0, -2)), -1.0, 1e-12) << "the top pushed through the bottom";
  // The tolerance is wider here because coordinates near a million leave fewer digits for a volume
  // of 1.
  EXPECT_NEAR(moved(all, KELMathVector(1e6, -1e6, 1e6)), 1.0, 1e-6) << "far from the origin";
  // Only the sign is checked: the faces at the corner are no longer planar. The corner ends at
  // (-0.5, -0.5, -0.5), past the opposite one, whereas below it stops at the centre of the box and
  // the sign holds.
  EXPECT_LT(moved({{1, 1, 1}}, KELMathVector(-1.5, -1.5, -1.5)), 0.0) << "the corner through the body";
  EXPECT_GT(moved({{1, 1, 1}}, KELMathVector(-0.5, -0.5, -0.5)), 0.0) << "the corner pushed in, not through";
}

}  // namespace
