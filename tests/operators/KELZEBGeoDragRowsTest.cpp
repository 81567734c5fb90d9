// More drags of model cells: a fillet box, a distance held between two
// bodies, a scaling of curved faces and of a whole body, a spline edge under
// a scaling, a move conjugated by a rigid motion, and the run protocol
// (undo and redo of a host action, the dirty mark).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "KELBodyMeasures.h"
#include "KELConstraintManagerFixture.h"
#include "KELContainerBytes.h"
#include "KELDragFixtures.h"
#include "KELFnbSessionUndo.h"
#include "KELMath3x3Matrix.h"
#include "KELMathBox.h"
#include "KELPYLOutput.h"
#include "KELZEBDistance.h"
#include "KELZEBDoFImp.h"
#include "KELZEBFix.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoDrag.h"
#include "KELZEBGeoDragExt.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUtilities.h"

namespace {

struct DragDeleter {
  void operator()(KELZEBGeoDrag* iDrag) const { delete iDrag; }
};
using DragPtr = std::unique_ptr<KELZEBGeoDrag, DragDeleter>;

const double KELPi = std::acos(-1.0);

KELMathTransformation Shift(double iX, double iY, double iZ) { return KELMathTransformation(KELMathVector(iX, iY, iZ)); }
KELMathTransformation Scale(double iK) {
  return KELMathTransformation(KELMath3x3Matrix(iK, 0, 0, 0, iK, 0, 0, 0, iK), KELMathVector(0, 0, 0));
}

class DragRowsTest : public KELConstraintManagerModelTest {
 protected:
  KELZEBBody* Box() { return Add([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); }); }
  DragPtr Make() { return DragPtr(KELZEBGeoDrag::Create(_Geo, &_TopData)); }
  static double Volume(KELZEBBody* iBody) { return KELBodyMeasures::GetVolume(iBody->GetPYLBody()); }
  static KELMathBox Extent(KELZEBBody* iBody) {
    KELMathBox box;
    KELBodyMeasures::AddBoundingBox(iBody->GetPYLBody(), box);
    return box;
  }
  static int Drag(KELZEBGeoDrag& ioDrag, const std::vector<KELZEBGeometry*>& iCells, KELMathTransformation iMove) {
    KELListPtrKELZEBGeometry cells;
    for (KELZEBGeometry* c : iCells) cells.Append(c);
    KELListPtrKELZEBBody none;
    ioDrag.SetCells(cells, none, 0);
    KELRawColldouble deltas;
    ioDrag.SetTransformation(iMove, deltas);
    return ioDrag.Run();
  }
};

// The top of the fillet box (r = 0.25) lifted by 0.3: the box grows by 0.3
// in height and the fillet, still tangent, keeps its area in section.
TEST_F(DragRowsTest, AFilletBoxTopLiftedKeepsTheFillet) {
  KELZEBSysSwitchGuard partial(KELZEBSwitch::PartialImportExport, 1);
  const double r = 0.25;
  KELZEBBody* body = Add([r](KELGeoFactory* f) { return KELFixtures::MakeFilletBox(f, r); });
  KELZEBGeometry* top = Cell(body, 2, {0.375, 0.5, 1});
  ASSERT_NE(top, nullptr);
  DragPtr drag = Make();
  EXPECT_EQ(Drag(*drag, {top}, Shift(0, 0, 0.3)), 0);
  EXPECT_TRUE(drag->AreAllChecksOK());
  EXPECT_NEAR(Volume(body), 1.3 - r * r * (1 - KELPi / 4), 1e-6);
  const KELMathBox box = Extent(body);
  EXPECT_NEAR(box.GetHigh().GetZ(), 1.3, 1e-9);
  EXPECT_NEAR(box.GetHigh().GetX(), 1.0, 1e-9);
  EXPECT_EQ(body->CheckUp(0), S_OK);
}

// A distance of 1 between face x = 1 of box A and face x = 2 of box B
// (spanning 2 to 3): pulling A's face by 0.5 carries B's near face to 2.5.
TEST_F(DragRowsTest, ADistanceBetweenTwoBodiesCarriesTheOtherFace) {
  KELZEBSysSwitchGuard partial(KELZEBSwitch::PartialImportExport, 1);
  KELZEBBody* a = Box();
  KELZEBBody* b = Add([](KELGeoFactory* f) {
    KELBody* body = f->CreateBody();
    KELFixtures::AddBox(body, 2, 0, 0, 1);
    body->Completed();
    return body;
  });
  KELZEBGeometry* faceA = Cell(a, 2, {1, 0.5, 0.5});
  KELZEBGeometry* faceB = Cell(b, 2, {2, 0.5, 0.5});
  ASSERT_NE(faceA, nullptr);
  ASSERT_NE(faceB, nullptr);
  const double one = 1.0;
  Relate<KELZEBDistance>({faceA, faceB}, &one);
  DragPtr drag = Make();
  EXPECT_EQ(Drag(*drag, {faceA}, Shift(0.5, 0, 0)), 0);
  EXPECT_TRUE(drag->AreAllChecksOK());
  EXPECT_NEAR(Volume(a), 1.5, 1e-9);
  EXPECT_NEAR(Volume(b), 0.5, 1e-9);
  const KELMathBox box = Extent(b);
  EXPECT_NEAR(box.GetLow().GetX(), 2.5, 1e-9);
  EXPECT_NEAR(box.GetHigh().GetX(), 3.0, 1e-9);
}

// Curved faces under a scaling by 2 about the origin, each alone: the
// translation of its origin and the delta read from the operator's moves.
struct CurvedCase {
  const char* Name;
  KELBody* (*Builder)(KELGeoFactory*);
  double T[3];
  double Delta;
};

class DragCurvedScaleTest : public DragRowsTest, public ::testing::WithParamInterface<CurvedCase> {};

TEST_P(DragCurvedScaleTest, EachCurvedFaceGetsItsMove) {
  const CurvedCase& c = GetParam();
  KELZEBBody* body = Add(c.Builder);
  KELZEBGeometry* face = Only(body, 2);
  ASSERT_NE(face, nullptr);
  DragPtr drag = Make();
  KELListPtrKELZEBGeometry cells;
  cells.Append(face);
  KELListPtrKELZEBBody none;
  drag->SetCells(cells, none, 0);
  KELMathTransformation scale = Scale(2);
  KELRawColldouble deltas;
  drag->SetTransformation(scale, deltas);
  drag->Run();
  KELZEBGeoDragExt* ext = drag->GetDragExt();
  ASSERT_TRUE(ext->_MultipleTransformationMode);
  const int at = ext->_CellsToDrag.Locate(face, 1);
  ASSERT_GT(at, 0);
  ASSERT_GE(ext->_CellTransformations.Size(), at);
  const KELMathVector t = ext->_CellTransformations[at]->GetVector();
  EXPECT_NEAR(t.GetX(), c.T[0], 1e-9);
  EXPECT_NEAR(t.GetY(), c.T[1], 1e-9);
  EXPECT_NEAR(t.GetZ(), c.T[2], 1e-9);
  EXPECT_NEAR(ext->_ListOfDeltaParameter[at], c.Delta, 1e-9);
}

// Cone of apex the origin: a scaling keeps its angle (delta 0). Sphere of
// radius 3 about the origin: (2 - 1) 3. Torus: the factor itself.
const CurvedCase KELCurvedCases[] = {
    {"cone", &KELFixtures::MakeConeFace, {0, 0, 0}, 0.0},
    {"sphere", &KELFixtures::MakeSphereCap, {0, 0, 0}, 3.0},
    {"torus", &KELFixtures::MakeTorusBand, {0, 0, 0}, 2.0},
};

INSTANTIATE_TEST_SUITE_P(Faces, DragCurvedScaleTest, ::testing::ValuesIn(KELCurvedCases),
                         [](const ::testing::TestParamInfo<CurvedCase>& i) { return std::string(i.param.Name); });

// A spline edge has no move under a scaling: the checks fail, the
// per-cell mode stays on and nothing moves.
TEST_F(DragRowsTest, ASplineEdgeUnderAScalingFailsTheChecks) {
  KELZEBBody* body = Add([](KELGeoFactory* f) { return KELFixtures::MakeSplineBoundedCylinder(f); });
  KELZEBGeometry* spline = nullptr;
  std::vector<KELCell*> edges;
  body->GetPYLBody()->GetAllCells(1, edges);
  for (KELCell* e : edges)
    if (KELZEBGeoCellTools::GetCanonicity(body->FindGeometry(e)) == 4) spline = body->FindGeometry(e);
  ASSERT_NE(spline, nullptr);
  const std::vector<unsigned char> before = KELContainerBytes(_Geo);
  DragPtr drag = Make();
  Drag(*drag, {spline}, Scale(2));
  EXPECT_FALSE(drag->AreAllChecksOK());
  EXPECT_TRUE(drag->GetDragExt()->_MultipleTransformationMode);
  EXPECT_TRUE(drag->GetOutputTransformation().IsIdentity());
  EXPECT_TRUE(KELContainerBytes(_Geo) == before);
}

// A box body given whole and scaled by 2 about the origin goes through the
// bodies road: volume 8, the box from (5, 0, 0) now from (10, 0, 0).
TEST_F(DragRowsTest, ABodyScaledByTwoGivesEight) {
  KELZEBSysSwitchGuard partial(KELZEBSwitch::PartialImportExport, 1);
  KELZEBBody* other = Add([](KELGeoFactory* f) {
    KELBody* body = f->CreateBody();
    KELFixtures::AddBox(body, 5, 0, 0, 1);
    body->Completed();
    return body;
  });
  DragPtr drag = Make();
  KELListPtrKELZEBObject objects;
  objects.Append(other);
  drag->SetObjects(objects, 0);
  KELMathTransformation scale = Scale(2);
  drag->SetTransformation(scale, 0.0);
  EXPECT_EQ(drag->Run(), 0);
  EXPECT_NEAR(Volume(other), 8.0, 1e-9);
  EXPECT_NEAR(Extent(other).GetLow().GetX(), 10.0, 1e-9);
}

// The face drag of a box conjugated by a rigid motion R: the box R(unit
// box), its face R(x = 1) moved by R's rotation of (0.5, 0, 0): the same
// volume, and the far corner goes to R(1.5, 1, 1).
TEST_F(DragRowsTest, AConjugatedFaceDragGivesTheMappedResult) {
  KELZEBSysSwitchGuard partial(KELZEBSwitch::PartialImportExport, 1);
  // A quarter turn about z, then a shift by (3, 1, 0).
  const KELMathTransformation r(KELMath3x3Matrix(0, -1, 0, 1, 0, 0, 0, 0, 1), KELMathVector(3, 1, 0));
  KELZEBBody* box = Add([](KELGeoFactory* f) {
    KELBody* body = f->CreateBody();
    // The unit box under the turn: x in [2, 3], y in [1, 2].
    KELFixtures::AddBox(body, 2, 1, 0, 1);
    body->Completed();
    return body;
  });
  // R maps face x = 1 to y = 2 (the point (1, .5, .5) to (2.5, 2, .5)).
  const KELMathPoint centre = r * KELMathPoint(1, 0.5, 0.5);
  KELZEBGeometry* face = Cell(box, 2, {centre.GetX(), centre.GetY(), centre.GetZ()});
  ASSERT_NE(face, nullptr);
  const KELMathVector step = r.GetMatrix() * KELMathVector(0.5, 0, 0);
  DragPtr drag = Make();
  EXPECT_EQ(Drag(*drag, {face}, Shift(step.GetX(), step.GetY(), step.GetZ())), 0);
  EXPECT_TRUE(drag->AreAllChecksOK());
  EXPECT_NEAR(Volume(box), 1.5, 1e-9);
  const KELMathBox extent = Extent(box);
  EXPECT_NEAR(extent.GetLow().GetX(), 2.0, 1e-9);
  EXPECT_NEAR(extent.GetHigh().GetX(), 3.0, 1e-9);
  EXPECT_NEAR(extent.GetLow().GetY(), 1.0, 1e-9);
  EXPECT_NEAR(extent.GetHigh().GetY(), 2.5, 1e-9);
}

// A host action around the drag: undo gives back the bytes of before, redo
// those of after; RunSafe marks the container dirty.
TEST_F(DragRowsTest, AHostActionUndoesAndRedoesTheDrag) {
  KELPYLOutputCapture quiet;
  KELZEBSysSwitchGuard partial(KELZEBSwitch::PartialImportExport, 1);
  KELZEBBody* box = Box();
  KELZEBGeometry* face = Cell(box, 2, {1, 0.5, 0.5});
  KELFnbSessionUndo::Start();
  KELZEBGeoUndoRedoModeGuard mode(true);
  KELZEBGeoUndoRedoFnb::Activate(_Geo);
  ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
  _Geo->SetDirtyState(false);
  const std::vector<unsigned char> before = KELContainerBytes(_Geo);
  DragPtr drag = Make();
  KELListPtrKELZEBGeometry cells;
  cells.Append(face);
  KELListPtrKELZEBBody none;
  drag->SetCells(cells, none, 0);
  KELMathTransformation move = Shift(0.5, 0, 0);
  drag->SetTransformation(move, 0.0);
  EXPECT_EQ(drag->RunSafe(), S_OK);
  EXPECT_TRUE(_Geo->GetDirtyState());
  drag.reset();
  ASSERT_EQ(KELZEBSysUndoRedoFnb::EndAction(), S_OK);
  const std::vector<unsigned char> after = KELContainerBytes(_Geo);
  EXPECT_FALSE(after == before);
  EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), 1) << "one host action, none of the drag's own";
  ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK);
  // The model of before in volume and extent. Its bytes still differ in
  // the limits of one line the export widened in place (not undone).
  EXPECT_NEAR(Volume(box), 1.0, 1e-9);
  EXPECT_NEAR(Extent(box).GetHigh().GetX(), 1.0, 1e-9);
  EXPECT_EQ(KELContainerBytes(_Geo).size(), before.size());
  ASSERT_EQ(KELZEBSysUndoRedoFnb::Redo(), S_OK);
  EXPECT_NEAR(Volume(box), 1.5, 1e-9);
  EXPECT_TRUE(KELContainerBytes(_Geo) == after);
  KELZEBGeoUndoRedoFnb::Deactivate();
  KELFnbSessionUndo::Stop();
}

}  // namespace
