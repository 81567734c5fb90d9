// The drag operator on model bodies: cells through the model-level solve and
// the sketch drag, whole bodies, the setters' rules, the record text, and the
// solver adapters handed from the model to the sketch.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "KEL3DSkCell.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkToolkit.h"
#include "KELBodyMeasures.h"
#include "KELConstraintManagerFixture.h"
#include "KELMathBox.h"
#include "KELMath3x3Matrix.h"
#include "KELPYLOutput.h"
#include "KELZEBDistance.h"
#include "KELZEBDoFImp.h"
#include "KELZEBFix.h"
#include "KELZEBGeoDrag.h"
#include "KELZEBGeoDragExt.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBSysUtilities.h"

namespace {

struct DragDeleter {
  void operator()(KELZEBGeoDrag* iDrag) const { delete iDrag; }
};
using DragPtr = std::unique_ptr<KELZEBGeoDrag, DragDeleter>;

KELMathTransformation Shift(double iX, double iY, double iZ) { return KELMathTransformation(KELMathVector(iX, iY, iZ)); }

class DragTest : public KELConstraintManagerModelTest {
 protected:
  KELZEBBody* Box() { return Add([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); }); }
  DragPtr Make() { return DragPtr(KELZEBGeoDrag::Create(_Geo, &_TopData)); }
  static double Volume(KELZEBBody* iBody) { return KELBodyMeasures::GetVolume(iBody->GetPYLBody()); }
  static KELMathBox Extent(KELZEBBody* iBody) {
    KELMathBox box;
    KELBodyMeasures::AddBoundingBox(iBody->GetPYLBody(), box);
    return box;
  }
  // One face dragged by a move, as the host does it.
  static int DragCells(KELZEBGeoDrag& ioDrag, KELZEBGeometry* iCell, KELMathTransformation iMove) {
    KELListPtrKELZEBGeometry cells;
    cells.Append(iCell);
    KELListPtrKELZEBBody none;
    ioDrag.SetCells(cells, none, 0);
    KELRawColldouble deltas;
    ioDrag.SetTransformation(iMove, deltas);
    return ioDrag.Run();
  }
};

void ExpectBox(const KELMathBox& iBox, double x0, double y0, double z0, double x1, double y1, double z1) {
  EXPECT_NEAR(iBox.GetLow().GetX(), x0, 1e-9);
  EXPECT_NEAR(iBox.GetLow().GetY(), y0, 1e-9);
  EXPECT_NEAR(iBox.GetLow().GetZ(), z0, 1e-9);
  EXPECT_NEAR(iBox.GetHigh().GetX(), x1, 1e-9);
  EXPECT_NEAR(iBox.GetHigh().GetY(), y1, 1e-9);
  EXPECT_NEAR(iBox.GetHigh().GetZ(), z1, 1e-9);
}

// Face x = 1 pulled by 0.5 through the model-level solve: the box grows to
// 1.5, every check passes and the move applied is the move asked.
TEST_F(DragTest, AFacePulledThroughTheModelSolveGrowsTheBox) {
  KELZEBSysSwitchGuard partial(KELZEBSwitch::PartialImportExport, 1);
  KELZEBBody* box = Box();
  KELZEBGeometry* face = Cell(box, 2, {1, 0.5, 0.5});
  ASSERT_NE(face, nullptr);
  DragPtr drag = Make();
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(DragCells(*drag, face, Shift(0.5, 0, 0)), 0);
  EXPECT_TRUE(drag->AreAllChecksOK());
  EXPECT_NEAR(Volume(box), 1.5, 1e-9);
  ExpectBox(Extent(box), 0, 0, 0, 1.5, 1, 1);
  const KELMathTransformation out = drag->GetOutputTransformation();
  EXPECT_NEAR(out.GetVector().GetX(), 0.5, 1e-9);
  EXPECT_NEAR(out.GetVector().GetY(), 0.0, 1e-9);
  EXPECT_TRUE(out.GetMatrix().IsIdentity());
  EXPECT_EQ(box->CheckUp(0), S_OK);
}

// With the switch off the sketch drag solves on its own: the same result.
TEST_F(DragTest, WithTheSwitchOffTheSketchDragMovesTheFace) {
  KELZEBSysSwitchGuard partial(KELZEBSwitch::PartialImportExport, 0);
  KELZEBBody* box = Box();
  KELZEBGeometry* face = Cell(box, 2, {1, 0.5, 0.5});
  DragPtr drag = Make();
  EXPECT_EQ(DragCells(*drag, face, Shift(0.5, 0, 0)), 0);
  EXPECT_TRUE(drag->AreAllChecksOK());
  EXPECT_NEAR(Volume(box), 1.5, 1e-9);
}

// A fix on x = 0 and a distance of 1 to x = 1 hold the face: nothing moves,
// the checks fail, the output is the identity and the face keeps two
// translations in its plane and the turn about its normal.
TEST_F(DragTest, AHeldDistanceStopsTheMoveAndReportsWhatIsLeft) {
  KELZEBSysSwitchGuard partial(KELZEBSwitch::PartialImportExport, 1);
  KELZEBBody* box = Box();
  KELZEBGeometry* face = Cell(box, 2, {1, 0.5, 0.5});
  KELZEBGeometry* back = Cell(box, 2, {0, 0.5, 0.5});
  ASSERT_NE(back, nullptr);
  const double one = 1.0;
  Relate<KELZEBFix>({back});
  Relate<KELZEBDistance>({back, face}, &one);
  DragPtr drag = Make();
  EXPECT_EQ(DragCells(*drag, face, Shift(0.5, 0, 0)), 0);
  EXPECT_FALSE(drag->AreAllChecksOK());
  EXPECT_NEAR(Volume(box), 1.0, 1e-9);
  ExpectBox(Extent(box), 0, 0, 0, 1, 1, 1);
  EXPECT_TRUE(drag->GetOutputTransformation().IsIdentity());
  KELZEBDoF* dof = drag->GetDoF();
  ASSERT_NE(dof, nullptr);
  EXPECT_EQ(dof->GetNbTranslations(), 2);
  EXPECT_EQ(dof->GetNbRotations(), 1);
  EXPECT_EQ(dof->GetNbScrews(), 0);
  delete static_cast<KELZEBDoFImp*>(dof);
}

// The identity with no delta builds no sketch drag: the model stays, the
// checks hold.
TEST_F(DragTest, TheIdentityMovesNothingAndPasses) {
  KELZEBSysSwitchGuard partial(KELZEBSwitch::PartialImportExport, 1);
  KELZEBBody* box = Box();
  KELBody* before = box->GetPYLBody();
  DragPtr drag = Make();
  EXPECT_EQ(DragCells(*drag, Cell(box, 2, {1, 0.5, 0.5}), KELMathTransformation()), 0);
  EXPECT_TRUE(drag->AreAllChecksOK());
  EXPECT_EQ(box->GetPYLBody(), before);
  KELZEBDoF* dof = drag->GetDoF();
  EXPECT_NE(dof, nullptr);
  delete static_cast<KELZEBDoFImp*>(dof);
}

// A body given with all its geometries moves whole; the default six
// degrees of freedom are left.
TEST_F(DragTest, ABodyGivenWithAllItsGeometriesMovesWhole) {
  KELZEBBody* box = Box();
  KELListPtrKELZEBObject objects;
  objects.Append(box);
  for (KELZEBAtom* a = box->GetNextAtom(nullptr, ZEBGeometryType); a; a = box->GetNextAtom(a, ZEBGeometryType))
    objects.Append(a);
  DragPtr drag = Make();
  drag->SetObjects(objects, 0);
  KELMathTransformation up = Shift(0, 0, 2);
  drag->SetTransformation(up, 0.0);
  EXPECT_EQ(drag->Run(), 0);
  EXPECT_TRUE(drag->AreAllChecksOK());
  ExpectBox(Extent(box), 0, 0, 2, 1, 1, 3);
  EXPECT_NEAR(Volume(box), 1.0, 1e-9);
  EXPECT_EQ(drag->GetCellsToDrag()->Size(), 0);
  KELZEBDoF* dof = drag->GetDoF();
  ASSERT_NE(dof, nullptr);
  EXPECT_EQ(dof->GetNbTranslations(), 3);
  EXPECT_EQ(dof->GetNbRotations(), 3);
  // Handed over: the same pointer again, and the operator no longer deletes it.
  EXPECT_EQ(drag->GetDoF(), dof);
  drag.reset();
  delete static_cast<KELZEBDoFImp*>(dof);
}

// A shear is no similitude: the bodies road refuses and moves nothing.
TEST_F(DragTest, AShearOnBodiesIsRefused) {
  KELZEBBody* box = Box();
  KELListPtrKELZEBGeometry cells;
  KELListPtrKELZEBBody bodies;
  bodies.Append(box);
  DragPtr drag = Make();
  drag->SetCells(cells, bodies, 0);
  KELMathTransformation shear(KELMath3x3Matrix(1, 0.5, 0, 0, 1, 0, 0, 0, 1), KELMathVector(0, 0, 0));
  drag->SetTransformation(shear, 0.0);
  EXPECT_EQ(drag->Run(), 1);
  ExpectBox(Extent(box), 0, 0, 0, 1, 1, 1);
}

// Deltas all 0 keep none; one NaN keeps the list, and the run refuses it.
TEST_F(DragTest, DeltasAreKeptOnlyWhenOneIsNotZeroAndANaNIsRefused) {
  KELZEBBody* box = Box();
  DragPtr drag = Make();
  KELZEBGeoDragExt* ext = drag->GetDragExt();
  KELMathTransformation move = Shift(0.5, 0, 0);
  KELRawColldouble zeros;
  zeros.Append(0.0);
  zeros.Append(0.0);
  drag->SetTransformation(move, zeros);
  EXPECT_EQ(ext->_ListOfDeltaParameter.Size(), 0);
  KELRawColldouble nan;
  nan.Append(0.0);
  nan.Append(std::numeric_limits<double>::quiet_NaN());
  drag->SetTransformation(move, nan);
  EXPECT_EQ(ext->_ListOfDeltaParameter.Size(), 2);
  KELListPtrKELZEBGeometry cells;
  cells.Append(Cell(box, 2, {1, 0.5, 0.5}));
  KELListPtrKELZEBBody none;
  drag->SetCells(cells, none, 0);
  KELBody* before = box->GetPYLBody();
  EXPECT_EQ(drag->Run(), 1);
  EXPECT_FALSE(drag->AreAllChecksOK());
  EXPECT_TRUE(drag->GetOutputTransformation().IsIdentity());
  EXPECT_EQ(box->GetPYLBody(), before);
  // SetDoF(null) changes nothing.
  drag->SetDoF(nullptr);
  EXPECT_EQ(drag->GetDoF(), nullptr);
}

// The record text, spelt out by hand.
TEST_F(DragTest, DumpWritesTheRecordText) {
  DragPtr drag = Make();
  KELMathTransformation move;
  KELRawColldouble deltas;
  deltas.Append(1.5);
  deltas.Append(2.0);
  drag->SetTransformation(move, deltas);
  std::ostringstream transformation;
  std::string got;
  {
    KELPYLOutputCapture capture;
    drag->GetDragExt()->Dump(KELPYLOutput::GetOut());
    got = capture.Text();
  }
  move.Dump(transformation);
  const std::string d = "-----------------------------------------------\n";
  const std::string want = d + " Operator KELZEBGeoDrag\n" + d + "   _Transformation informations \n" +
                           transformation.str() + " Number of DeltaParamemer 2 \n" +
                           " _ListOfDeltaParameter[1]: 1.5 _ListOfDeltaParameter[2]: 2" + d +
                           "   _InputCellsToDrag Size = 0 \n" + d + d + "   _BodiesToDrag Size =0 \n" + d + d +
                           "   _DragForExtrudeMode = 0 \n" + d + d + "   _AreThereOnlyBodies = 1 \n" + d;
  EXPECT_EQ(got, want);
}

// Creation without a container or a path gives null.
TEST_F(DragTest, CreateRefusesANullContainerOrPath) {
  KELPYLnullCounter soft;
  EXPECT_EQ(KELZEBGeoDrag::Create(static_cast<KELZEBGeoContainer*>(nullptr), &_TopData), nullptr);
  EXPECT_EQ(KELZEBGeoDrag::Create(static_cast<KELZEBInstancePath*>(nullptr), &_TopData), nullptr);
  EXPECT_EQ(soft.Count(), 2);
  EXPECT_STREQ(KELZEBGeoDrag::GetDefaultOperatorId()->CastToCharPtr(), "KELZEBGeoDrag");
}

}  // namespace

namespace {

// A scaling by 2 about the origin becomes one translation and one delta per
// cell, read back from the operator.
struct ScaleCase {
  const char* Name;
  bool Cylinder;  // the solid cylinder, else the unit box
  int Dimension;
  Centre At;
  double T[3];
  double Delta;
};

class DragScaleTest : public DragTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(DragScaleTest, EachCellGetsItsOwnMove) {
  const ScaleCase& c = GetParam();
  KELZEBBody* body = c.Cylinder ? Add([](KELGeoFactory* f) { return KELFixtures::MakeSolidCylinder(f); }) : Box();
  KELZEBGeometry* cell = Cell(body, c.Dimension, c.At);
  ASSERT_NE(cell, nullptr);
  DragPtr drag = Make();
  KELListPtrKELZEBGeometry cells;
  cells.Append(cell);
  KELListPtrKELZEBBody none;
  drag->SetCells(cells, none, 0);
  KELMathTransformation scale(KELMath3x3Matrix(2, 0, 0, 0, 2, 0, 0, 0, 2), KELMathVector(0, 0, 0));
  KELRawColldouble deltas;
  drag->SetTransformation(scale, deltas);
  drag->Run();
  KELZEBGeoDragExt* ext = drag->GetDragExt();
  ASSERT_TRUE(ext->_MultipleTransformationMode);
  const int at = ext->_CellsToDrag.Locate(cell, 1);
  ASSERT_GT(at, 0);
  ASSERT_GE(ext->_CellTransformations.Size(), at);
  const KELMathVector t = ext->_CellTransformations[at]->GetVector();
  EXPECT_NEAR(t.GetX(), c.T[0], 1e-9);
  EXPECT_NEAR(t.GetY(), c.T[1], 1e-9);
  EXPECT_NEAR(t.GetZ(), c.T[2], 1e-9);
  EXPECT_NEAR(ext->_ListOfDeltaParameter[at], c.Delta, 1e-9);
  // The output of a per-cell move is the user's scaling.
  if (drag->AreAllChecksOK()) {
    EXPECT_NEAR(drag->GetOutputTransformation().GetMatrix().GetCoef(0, 0), 2.0, 1e-12);
  }
}

const ScaleCase KELScaleCases[] = {
    {"vertex", false, 0, {1, 1, 1}, {1, 1, 1}, 0.0},
    {"circle", true, 1, {1, 0, 1}, {0, 0, 1}, 1.0},
    {"cylinder", true, 2, {1, 0, 0.5}, {0, 0, 0}, 1.0},
};

INSTANTIATE_TEST_SUITE_P(Cells, DragScaleTest, ::testing::ValuesIn(KELScaleCases),
                         [](const ::testing::TestParamInfo<ScaleCase>& i) { return std::string(i.param.Name); });

// After the import each adapter the model-level solve made sits on the
// sketch cell of its modeller cell and the modeller cell no longer carries
// it; the sketch then deletes each once and the manager none (ASan).
TEST_F(DragTest, TheSketchTakesOverTheSolveAdapters) {
  KELZEBBody* box = Box();
  KELZEBBody* other = Add([](KELGeoFactory* f) {
    KELBody* b = f->CreateBody();
    KELFixtures::AddBox(b, 5, 0, 0, 1);
    b->Completed();
    return b;
  });
  KELZEBGeometry* face = Cell(box, 2, {1, 0.5, 0.5});
  ManagerPtr manager = KELConstraintManagerModelTest::Make();
  Manager* m = manager.get();
  KELListPtrKELZEBGeometry cells;
  cells.Append(face);
  m->SetUserMovedCells(cells);
  KELMathTransformation move = Shift(0.5, 0, 0);
  KELRawColldouble deltas;
  m->SetUserTransfo(move, deltas);
  m->SetVORMode(Manager::KELVORUserMove);
  m->Run();
  KELListPtrKELZEBGeometry withData;
  m->GetGeometriesWithVORData(withData);
  ASSERT_GT(withData.Size(), 0);
  std::vector<KELCSGeometryLeaf*> leaves;
  for (int i = 1; i <= withData.Size(); ++i) leaves.push_back(m->ReadAttributeOnPYL(withData[i]->GetPYLGeometry()));
  KEL3DSkContainer* sketch =
      KEL3DSkToolkit::CreateContainer(_Geo, _Geo->GetGeoFactory(), nullptr, nullptr, nullptr, m, nullptr, nullptr, 2);
  ASSERT_NE(sketch, nullptr);
  // Only the body of the cells to move is imported.
  EXPECT_NE(sketch->Get3DSkBody(box->GetPYLBody()), nullptr);
  EXPECT_EQ(sketch->Get3DSkBody(other->GetPYLBody()), nullptr);
  sketch->ImportVORData();
  int onSketch = 0;
  for (int i = 1; i <= withData.Size(); ++i) {
    KELGeometry* pyl = withData[i]->GetPYLGeometry();
    KEL3DSkCell* cell = sketch->Get3DSkCell(dynamic_cast<KELCell*>(pyl));
    if (!cell) continue;
    ++onSketch;
    EXPECT_EQ(cell->ReadVORGeometry(), leaves[static_cast<size_t>(i - 1)]);
    EXPECT_EQ(m->ReadAttributeOnPYL(pyl), nullptr);
  }
  EXPECT_GT(onSketch, 0);
  KEL3DSkToolkit::DestroyContainer(sketch);
  manager.reset();
}

}  // namespace

namespace {

// The flank of the solid cylinder widened by 0.25: radius 1.25, the point
// grabbed on it at (1, 0, 0.5) moves out radially to (1.25, 0, 0.5), and a
// second read answers the same point.
TEST_F(DragTest, AWidenedCylinderCarriesTheGrabbedPointOnce) {
  KELZEBSysSwitchGuard partial(KELZEBSwitch::PartialImportExport, 1);
  KELZEBBody* body = Add([](KELGeoFactory* f) { return KELFixtures::MakeSolidCylinder(f); });
  KELZEBGeometry* flank = Cell(body, 2, {1, 0, 0.5});
  ASSERT_NE(flank, nullptr);
  DragPtr drag = Make();
  KELListPtrKELZEBGeometry cells;
  cells.Append(flank);
  KELListPtrKELZEBBody none;
  drag->SetCells(cells, none, 0);
  KELMathTransformation identity;
  drag->SetTransformation(identity, 0.25);
  KELMathPoint grabbed(1, 0, 0.5);
  drag->SetManipulatorPoint(grabbed, flank);
  EXPECT_EQ(drag->Run(), 0);
  EXPECT_TRUE(drag->AreAllChecksOK());
  EXPECT_NEAR(Volume(body), std::acos(-1.0) * 1.25 * 1.25, 1e-6);
  for (int read = 0; read < 2; ++read) {
    const KELMathPoint p = drag->GetManipulatorPoint();
    EXPECT_NEAR(p.GetX(), 1.25, 1e-9) << read;
    EXPECT_NEAR(p.GetY(), 0.0, 1e-9) << read;
    EXPECT_NEAR(p.GetZ(), 0.5, 1e-9) << read;
  }
}

// A rigid drag of a face carries the point by the move; a point on a cell
// that is not dragged is forgotten as a cell and follows the move only.
TEST_F(DragTest, ARigidDragCarriesThePoint) {
  KELZEBSysSwitchGuard partial(KELZEBSwitch::PartialImportExport, 1);
  KELZEBBody* box = Box();
  KELZEBGeometry* face = Cell(box, 2, {1, 0.5, 0.5});
  KELZEBGeometry* top = Cell(box, 2, {0.5, 0.5, 1});
  DragPtr drag = Make();
  KELListPtrKELZEBGeometry cells;
  cells.Append(face);
  KELListPtrKELZEBBody none;
  drag->SetCells(cells, none, 0);
  KELMathPoint grabbed(0.5, 0.5, 1);
  drag->SetManipulatorPoint(grabbed, top);
  EXPECT_EQ(drag->GetDragExt()->_ManipulatorGeometry, nullptr);
  KELMathTransformation move = Shift(0.5, 0, 0);
  KELRawColldouble deltas;
  drag->SetTransformation(move, deltas);
  EXPECT_EQ(drag->Run(), 0);
  const KELMathPoint p = drag->GetManipulatorPoint();
  EXPECT_NEAR(p.GetX(), 1.0, 1e-9);
  EXPECT_NEAR(p.GetY(), 0.5, 1e-9);
  EXPECT_NEAR(p.GetZ(), 1.0, 1e-9);
}

}  // namespace

namespace {

// An edge of the box touches two faces: the degrees of freedom to offer
// first are a copy of the drag's, owned by the caller.
TEST_F(DragTest, PrivilegedDegreesOfFreedomOfAnEdgeOnTwoFacesAreACopy) {
  KELListPtrKELZEBBody none;
  KELMathTransformation identity;
  KELZEBBody* box = Box();
  DragPtr other = Make();
  KELListPtrKELZEBGeometry boxEdge;
  boxEdge.Append(Cell(box, 1, {1, 0.5, 1}));
  other->SetCells(boxEdge, none, 0);
  other->SetTransformation(identity, 0.0);
  EXPECT_EQ(other->Run(), 0);
  std::unique_ptr<KELZEBDoFImp> copy(static_cast<KELZEBDoFImp*>(other->GetPrivilegedDoF()));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), other->GetDragExt()->_DoF);
  EXPECT_EQ(copy->GetNbDoF(), other->GetDragExt()->_DoF->GetNbDoF());
}

}  // namespace
