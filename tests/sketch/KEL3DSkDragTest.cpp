// The sketch drag and the sketch update on imported bodies: the cells the
// solve moved, their neighbours re-placed, every body exported and the model
// following the export's journal; the motions left to a dragged cell; and
// drags that cannot be made leaving sketch and model as they were.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "KEL3DSkApplySolution.h"
#include "KEL3DSkConstraint.h"
#include "KEL3DSkDrag.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkUpdate.h"
#include "KEL3DSkVORCircle.h"
#include "KEL3DSkVORCylinder.h"
#include "KEL3DSkVertex.h"
#include "KELBodyMeasures.h"
#include "KELCylinder.h"
#include "KELFace.h"
#include "KELMath3x3Matrix.h"
#include "KELMathBox.h"
#include "KELMathDirection.h"
#include "KELMathTransformation.h"
#include "KELModellerFixtures.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "KELZEBComponent.h"
#include "KELZEBDistance.h"
#include "KELZEBDoFImp.h"
#include "KELZEBDouble.h"
#include "KELZEBFix.h"
#include "KELZEBGeometry.h"
#include "KELZEBRadius.h"
#include "ListPOfKEL3DSkConstraint.h"

namespace {

using V3 = std::array<double, 3>;

KELBody* Box(KELGeoFactory* iFactory) { return KELFixtures::MakeUnitBox(iFactory); }
KELBody* Plate(KELGeoFactory* iFactory) { return KELFixtures::MakePlateWithHole(iFactory); }
constexpr double KELFillet = 0.25;
KELBody* FilletBox(KELGeoFactory* iFactory) { return KELFixtures::MakeFilletBox(iFactory, KELFillet); }
// Radius 1, height 1, on z = 0; its one vertex per circle at (1, 0, z).
KELBody* Cylinder(KELGeoFactory* iFactory) { return KELFixtures::MakeSolidCylinder(iFactory); }
// What the quarter round takes off the unit box's corner.
const double KELFilletLoss = KELFillet * KELFillet * (1.0 - std::numbers::pi / 4.0);

// The box of the model's points, low then high corner.
std::array<double, 6> BoxOf(KELBody* iBody) {
  KELMathBox box;
  KELBodyMeasures::AddBoundingBox(iBody, box);
  return {box.GetLow().GetX(), box.GetLow().GetY(), box.GetLow().GetZ(),
          box.GetHigh().GetX(), box.GetHigh().GetY(), box.GetHigh().GetZ()};
}

void ExpectNear(const std::array<double, 6>& iGot, const std::array<double, 6>& iWant, double iTol) {
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(iGot[k], iWant[k], iTol) << "coordinate " << k;
}

// A constraint of the host: a type, the faces at the centres, a value.
struct Debug {
  KEL3DSkConstraintType Type;
  std::vector<V3> Faces;
  double Value;
};

// A test name from a case's name.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& iInfo) {
  std::string name = iInfo.param.Name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class SketchDragTest : public SketchImportTest {
 protected:
  void TearDown() override {
    if (_Sketch) {
      KELListPtrKEL3DSkConstraint none;
      _Sketch->SetConstraintsDebug(none);
    }
    SketchImportTest::TearDown();
  }
  KEL3DSkBody* Import(const KELBodyBuilder& iBuilder) {
    _Model = AddModelBody(iBuilder);
    MakeSketch();
    return _Sketch->Get3DSkBody(_Model->GetPYLBody());
  }
  KEL3DSkCell* CellAt(int iDimension, const V3& iCentre) {
    if (KELCell* c = ModelCellAt(_Model, iDimension, iCentre)) return _Sketch->Get3DSkCell(c);
    ADD_FAILURE() << "no cell of dimension " << iDimension;
    return nullptr;
  }
  double Volume() const { return KELBodyMeasures::GetVolume(_Model->GetPYLBody()); }
  // The points of the sketch's vertices, in the body's order.
  std::vector<KELMathPoint> SketchPoints(KEL3DSkBody* iBody) const {
    KELListPtrKEL3DSkCell vertices;
    iBody->GetAllCells(KEL3DSkVertexDimension, vertices);
    std::vector<KELMathPoint> points;
    for (int i = 1; i <= vertices.Size(); ++i) {
      KELMathPoint p;
      static_cast<KEL3DSkVertex*>(vertices[i])->EvaluateGeometry(p);
      points.push_back(p);
    }
    return points;
  }
  // A drag of one cell by direction x distance, run and kept for reading.
  std::unique_ptr<KEL3DSkDrag> Drag(KEL3DSkBody* iBody, KEL3DSkCell* iCell, const V3& iDirection, double iDistance) {
    auto drag = std::make_unique<KEL3DSkDrag>(_Sketch, iBody);
    KELListPtrKEL3DSkCell cells;
    cells.Append(iCell);
    drag->SetUserMovedCells(cells);
    KELMathDirection direction(iDirection[0], iDirection[1], iDirection[2]);
    drag->SetDragDirection(direction);
    drag->SetDragDistance(iDistance);
    drag->Run();
    return drag;
  }
  void SetDebugConstraints(const std::vector<Debug>& iConstraints) {
    KELListPtrKEL3DSkConstraint list;
    for (const Debug& d : iConstraints) {
      _Constraints.push_back(std::make_unique<KEL3DSkConstraint>(d.Type));
      KELListPtrKEL3DSkCell cells;
      for (const V3& f : d.Faces) cells.Append(CellAt(2, f));
      _Constraints.back()->SetCells(cells);
      _Constraints.back()->SetTargetValue(d.Value);
      list.Append(_Constraints.back().get());
    }
    _Sketch->SetConstraintsDebug(list);
  }
  // A model distance between the faces at the two centres, on the value.
  void AddModelDistance(const V3& iA, const V3& iB, KELZEBDouble* iValue) {
    KELZEBDistance* distance = KELZEBDistance::Create(_Geo);
    distance->AddHandle(_Model->FindGeometry(ModelCellAt(_Model, 2, iA)), 0);
    distance->AddHandle(_Model->FindGeometry(ModelCellAt(_Model, 2, iB)), 0);
    distance->AddHandle(iValue, 1);
    _Geo->AddRelation(distance);
    distance->Release();
  }
  // A model radius of the face (or the cell of the dimension) at the
  // centre, on the value.
  void AddModelRadius(const V3& iCell, KELZEBDouble* iValue, int iDimension = 2) {
    KELZEBRadius* radius = KELZEBRadius::Create(_Geo);
    radius->AddHandle(_Model->FindGeometry(ModelCellAt(_Model, iDimension, iCell)), 0);
    radius->AddHandle(iValue, 1);
    _Geo->AddRelation(radius);
    radius->Release();
  }
  // A model fix of the face at the centre.
  void AddModelFix(const V3& iFace) {
    KELZEBFix* fix = KELZEBFix::Create(_Geo);
    fix->AddHandle(_Model->FindGeometry(ModelCellAt(_Model, 2, iFace)), 0);
    _Geo->AddRelation(fix);
    fix->Release();
  }
  // A model value of a component of the container.
  KELZEBDouble* AddValue(double iValue) {
    KELZEBComponent* component = KELZEBComponent::Create(_Geo);
    _Geo->AddSystem(component, 0);
    component->Release();
    KELZEBDouble* value = KELZEBDouble::Create(_Geo);
    value->SetValue(iValue);
    component->AddAtomW(value, nullptr);
    value->Release();
    return value;
  }

  // A new session with the unit box and the host's constraints given.
  KEL3DSkBody* FreshBox(const std::vector<Debug>& iConstraints) {
    TearDown();
    SetUp();
    KEL3DSkBody* body = Import(Box);
    if (body && !iConstraints.empty()) SetDebugConstraints(iConstraints);
    return body;
  }
  // What a drag that could not be made leaves as it was: the model's body, the
  // factory's objects and the sketch's points.
  struct Before {
    KELBody* Body = nullptr;
    std::vector<KELMathPoint> Points;
    std::vector<KELIPYLObject*> Objects;
  };
  Before Take(KEL3DSkBody* iBody) const {
    Before b;
    b.Body = _Model->GetPYLBody();
    b.Points = SketchPoints(iBody);
    _Factory->GetObjects(b.Objects);
    return b;
  }
  // The unit box as it was, its sketch unchanged and sound.
  void ExpectTheBoxAsBefore(const Before& iBefore) {
    // A replaced body is gone: nothing more of it can be read.
    ASSERT_EQ(_Model->GetPYLBody(), iBefore.Body);
    EXPECT_NEAR(Volume(), 1.0, 1e-9);
    ExpectNear(BoxOf(iBefore.Body), {0, 0, 0, 1, 1, 1}, 1e-12);
    std::vector<KELIPYLObject*> after;
    _Factory->GetObjects(after);
    EXPECT_EQ(after, iBefore.Objects);
    KEL3DSkBody* body = _Sketch->Get3DSkBody(_Model->GetPYLBody());
    ASSERT_NE(body, nullptr);
    const std::vector<KELMathPoint> now = SketchPoints(body);
    ASSERT_EQ(now.size(), iBefore.Points.size());
    for (size_t i = 0; i < now.size(); ++i) EXPECT_LT(now[i].DistanceTo(iBefore.Points[i]), 1e-12) << i;
    EXPECT_EQ(Check(), "");
  }

  KELZEBBody* _Model = nullptr;
  std::vector<std::unique_ptr<KEL3DSkConstraint>> _Constraints;
};

// ---- a face dragged ----

struct FaceDragCase {
  const char* Name;
  KELBodyBuilder Build;
  V3 Face;       // centre of the dragged face
  V3 Direction;
  double Distance;
  double Volume;                 // closed form after the drag
  std::array<double, 6> Extent;  // the model's box after the drag
  int Around;                    // the cells the solve moved and the faces across the face's edges
  // A contact of tangent shapes is a double root: it is met to the square root
  // of the solve's precision.
  double VolumeTolerance = 1e-9;
};

void PrintTo(const FaceDragCase& iCase, std::ostream* oStream) { *oStream << iCase.Name; }

const FaceDragCase KELFaceDrags[] = {
    {"box top pulled up", Box, {0.5, 0.5, 1}, {0, 0, 1}, 10.0, 11.0, {0, 0, 0, 1, 1, 11}, 5},
    {"box side pushed in", Box, {1, 0.5, 0.5}, {-1, 0, 0}, 0.5, 0.5, {0, 0, 0, 0.5, 1, 1}, 5},
    {"fillet box pulled away from its round", FilletBox, {0, 0.5, 0.5}, {-1, 0, 0}, 10.0, 11.0 - KELFilletLoss,
     {-10, 0, 0, 1, 1, 1}, 5},
    // The round and its edges and vertices slide with the face: with the four
    // faces across them, 16 cells.
    {"fillet box pulled with its round", FilletBox, {1, 0.5, 0.375}, {1, 0, 0}, 10.0, 11.0 - KELFilletLoss,
     {0, 0, 0, 11, 1, 1}, 16, 1e-6},
    {"cylinder lid pulled up", Cylinder, {1, 0, 1}, {0, 0, 1}, 10.0, 11.0 * std::numbers::pi, {-1, -1, 0, 1, 1, 11}, 4},
    {"plate with a hole lifted", Plate, {1.5, 1.5, 0}, {0, 0, 1}, 10.0, 0.0, {0, 0, 10, 3, 3, 10}, 1},
};

class SketchFaceDragTest : public SketchDragTest, public ::testing::WithParamInterface<FaceDragCase> {};

// Through the toolkit: the face moves, its neighbours follow, the sketch and
// the model agree, and the model geometry of the face follows the export's
// journal to the new modeller face.
TEST_P(SketchFaceDragTest, TheFaceMovesItsNeighboursFollowAndTheModelFollowsTheJournal) {
  const FaceDragCase& c = GetParam();
  KEL3DSkBody* body = Import(c.Build);
  ASSERT_NE(body, nullptr);
  KEL3DSkCell* face = CellAt(2, c.Face);
  ASSERT_NE(face, nullptr);
  KELBody* old = _Model->GetPYLBody();
  KELCell* oldFace = face->GetPYLCell();
  KELZEBGeometry* geometry = _Model->FindGeometry(oldFace);
  ASSERT_NE(geometry, nullptr);

  KELMathDirection direction(c.Direction[0], c.Direction[1], c.Direction[2]);
  KEL3DSkCell* dragged = nullptr;
  KELListPtrKEL3DSkCell around;
  KELPYLnullCounter soft;
  EXPECT_TRUE(KEL3DSkToolkit::Drag(body, face, direction, c.Distance, 0, &dragged, &around, 0));
  EXPECT_EQ(soft.Count(), 0);
  EXPECT_EQ(dragged, face);
  EXPECT_NE(around.Locate(face, 1), 0);
  EXPECT_EQ(around.Size(), c.Around);
  EXPECT_EQ(Check(), "");

  KELBody* now = _Model->GetPYLBody();
  EXPECT_NE(now, old);
  EXPECT_EQ(now, body->GetPYLBody());
  EXPECT_NEAR(KELBodyMeasures::GetVolume(now), c.Volume, c.VolumeTolerance);
  ExpectNear(BoxOf(now), c.Extent, 1e-9);
  EXPECT_EQ(_Model->CheckUp(0), S_OK);
  // The model's face is the same model geometry on the moved modeller face.
  EXPECT_NE(face->GetPYLCell(), oldFace);
  EXPECT_EQ(geometry->GetPYLGeometry(), face->GetPYLCell());
  EXPECT_EQ(_Model->FindGeometry(face->GetPYLCell()), geometry);
  const KELMathPoint moved =
      KELMathPoint(c.Face[0], c.Face[1], c.Face[2]) + c.Distance * KELMathVector(c.Direction[0], c.Direction[1], c.Direction[2]);
  KELMathBox faceBox;
  ASSERT_TRUE(KELBodyMeasures::AddBoundingBox(face->GetPYLCell(), faceBox));
  EXPECT_TRUE(faceBox.IsContaining(moved, 1e-9));
}

INSTANTIATE_TEST_SUITE_P(Drags, SketchFaceDragTest, ::testing::ValuesIn(KELFaceDrags),
                         CaseName<FaceDragCase>);


// ---- the update ----

// A model dimension changed after the import: the update solves it without a
// user motion and brings sketch and model to it; its value stays the host's.
TEST_F(SketchDragTest, TheUpdateSolvesAChangedDimension) {
  struct Case {
    const char* Name;
    KELBodyBuilder Build;
    V3 A, B;        // centres of the two faces held apart
    int Radius;     // else the radius of the cell of that dimension at A, the face at B fixed
    double Value;
    double Volume;  // closed form once held
    V3 Size;        // the sides of the model's box
  } cases[] = {
      {"box height", Box, {0.5, 0.5, 1}, {0.5, 0.5, 0}, 0, 2.5, 2.5, {1, 1, 2.5}},
      {"box width", Box, {0, 0.5, 0.5}, {1, 0.5, 0.5}, 0, 0.5, 0.5, {0.5, 1, 1}},
      // The unit box less the quarter round along y at x = z = 1, deepened:
      // the arcs slide along the strip.
      {"fillet box depth", FilletBox, {0.55, 0, 0.55}, {0.55, 1, 0.55}, 0, 2.0, 2.0 * (1.0 - KELFilletLoss),
       {1, 2, 1}},
      // Widened and heightened across the strip: the round slides with the
      // face it rounds and keeps its radius.
      {"fillet box width", FilletBox, {0, 0.5, 0.5}, {1, 0.5, 0.375}, 0, 2.0, 2.0 - KELFilletLoss, {2, 1, 1}},
      {"fillet box height", FilletBox, {0.5, 0.5, 0}, {0.375, 0.5, 1}, 0, 2.0, 2.0 - KELFilletLoss, {1, 1, 2}},
      // Radius 1, height 1: pi r^2 h.
      {"cylinder height", Cylinder, {1, 0, 1}, {1, 0, 0}, 0, 3.0, 3.0 * std::numbers::pi, {2, 2, 3}},
      // The flank's circles grow with it, the seam moves out onto it.
      {"cylinder radius", Cylinder, {1, 0, 0.5}, {1, 0, 0}, 2, 2.0, 4.0 * std::numbers::pi, {4, 4, 1}},
      {"cylinder radius shrunk", Cylinder, {1, 0, 0.5}, {1, 0, 0}, 2, 0.5, 0.25 * std::numbers::pi, {1, 1, 1}},
      {"cylinder lid circle radius", Cylinder, {1, 0, 1}, {1, 0, 0}, 1, 1.5, 2.25 * std::numbers::pi, {3, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    KEL3DSkBody* body = Import(c.Build);
    ASSERT_NE(body, nullptr);
    KEL3DSkCell* face = CellAt(c.Radius ? c.Radius : 2, c.A);
    ASSERT_NE(face, nullptr);
    KELZEBGeometry* geometry = _Model->FindGeometry(face->GetPYLCell());
    KELZEBDouble* value = AddValue(1.0);
    if (c.Radius) {
      AddModelRadius(c.A, value, c.Radius);
      AddModelFix(c.B);
    } else {
      AddModelDistance(c.A, c.B, value);
    }
    value->SetValue(c.Value);
    KELPYLnullCounter soft;
    KEL3DSkUpdate update(_Sketch);
    update.SetCollisionTestMode(1, 1);
    update.Run();
    EXPECT_EQ(soft.Count(), 0);
    EXPECT_EQ(update.GetSolverDiagnostic(), KELVORSolved);
    EXPECT_EQ(update.GetExportDiagnostic(), KEL3DSkExported);
    EXPECT_FALSE(update.GetCollisionTestResult());
    EXPECT_NEAR(Volume(), c.Volume, 1e-9);
    const std::array<double, 6> extent = BoxOf(_Model->GetPYLBody());
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(extent[k + 3] - extent[k], c.Size[k], 1e-9) << "side " << k;
    EXPECT_EQ(value->GetValue(), c.Value);
    EXPECT_EQ(_Model->GetPYLBody(), body->GetPYLBody());
    // The model's cell is the same model geometry on the new modeller cell.
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->GetPYLGeometry(), face->GetPYLCell());
    EXPECT_EQ(_Model->CheckUp(0), S_OK);
    EXPECT_EQ(Check(), "");
  }
}

// A cylinder's radius changed with nothing else held: the solver may tilt
// the whole body a little and change its height, but the flank takes the
// radius and the export holds its disks to the new circles.
TEST_F(SketchDragTest, ACylinderRadiusChangedAloneExportsACylinderOfThatRadius) {
  for (double radius : {0.9, 1.5, 3.0}) {
    SCOPED_TRACE(radius);
    TearDown();
    SetUp();
    KEL3DSkBody* body = Import(Cylinder);
    ASSERT_NE(body, nullptr);
    KEL3DSkCell* flank = CellAt(2, {1, 0, 0.5});
    ASSERT_NE(flank, nullptr);
    KELZEBDouble* value = AddValue(1.0);
    AddModelRadius({1, 0, 0.5}, value);
    value->SetValue(radius);
    KELPYLnullCounter soft;
    KEL3DSkUpdate update(_Sketch);
    update.Run();
    EXPECT_EQ(soft.Count(), 0);
    EXPECT_EQ(update.GetSolverDiagnostic(), KELVORSolved);
    EXPECT_EQ(update.GetExportDiagnostic(), KEL3DSkExported);
    EXPECT_EQ(_Model->GetPYLBody(), body->GetPYLBody());
    auto* face = dynamic_cast<KELFace*>(flank->GetPYLCell());
    ASSERT_NE(face, nullptr);
    auto* cylinder = dynamic_cast<KELCylinder*>(face->GetSurface());
    ASSERT_NE(cylinder, nullptr);
    EXPECT_NEAR(cylinder->GetRadius(), radius, 1e-9);
    // The seam's two ends, one on each disk, are the height apart.
    const std::vector<KELMathPoint> ends = SketchPoints(body);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NEAR(Volume(), std::numbers::pi * radius * radius * ends[0].DistanceTo(ends[1]), 1e-9);
    EXPECT_EQ(_Model->CheckUp(0), S_OK);
    EXPECT_EQ(Check(), "");
  }
}

// One value shared by two dimensions: edited, both take it and it holds.
TEST_F(SketchDragTest, ASharedValueEditedHoldsForEveryDimensionOnIt) {
  Import(Box);
  KELZEBDouble* value = AddValue(1.0);
  AddModelDistance({0.5, 0.5, 1}, {0.5, 0.5, 0}, value);
  AddModelDistance({1, 0.5, 0.5}, {0, 0.5, 0.5}, value);
  value->SetValue(2.0);
  KEL3DSkToolkit::Update(_Sketch, nullptr);
  EXPECT_NEAR(Volume(), 4.0, 1e-9);
  const std::array<double, 6> extent = BoxOf(_Model->GetPYLBody());
  EXPECT_NEAR(extent[3] - extent[0], 2.0, 1e-9);
  EXPECT_NEAR(extent[4] - extent[1], 1.0, 1e-9);
  EXPECT_NEAR(extent[5] - extent[2], 2.0, 1e-9);
  EXPECT_EQ(value->GetValue(), 2.0);
  // Solved again with nothing changed, nothing moves.
  KELBody* solved = _Model->GetPYLBody();
  KEL3DSkToolkit::Update(_Sketch, nullptr);
  EXPECT_NEAR(Volume(), 4.0, 1e-9);
  EXPECT_EQ(value->GetValue(), 2.0);
  EXPECT_EQ(_Model->GetPYLBody(), solved);
  EXPECT_EQ(Check(), "");
}

// ---- the motions left to a dragged cell ----

struct DoFCase {
  const char* Name;
  KELBodyBuilder Build;
  int Dimension;
  V3 Cell;  // centre of the dragged cell
  V3 Direction;
  double Distance;
  std::vector<Debug> Constraints;
  std::vector<V3> Translations;  // directions, up to their sense
  std::vector<V3> Rotations;     // axes, up to their sense
  V3 Through;                    // the point the axes pass through after the drag
};

// The top face alone is free in all six motions; held at its distance above
// a fixed bottom it keeps the two slides of its plane and the turn about its
// normal. A lone vertex keeps its three slides; a hole's edge its own
// direction, the plate's normal and the plate's third direction.
void PrintTo(const DoFCase& iCase, std::ostream* oStream) { *oStream << iCase.Name; }

const DoFCase KELDoFCases[] = {
    {"free face", Box, 2, {0.5, 0.5, 1}, {0, 0, 1}, 10.0, {},
     {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0.5, 0.5, 11}},
    {"face above a fixed face", Box, 2, {0.5, 0.5, 1}, {1, 0, 0}, 0.5,
     {{KEL3DSkConstraintType(0), {{0.5, 0.5, 0}}, 0.0}, {KEL3DSkConstraintType(1), {{0.5, 0.5, 1}, {0.5, 0.5, 0}}, 1.0}},
     {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}}, {0.5, 0.5, 1}},
    {"cylinder lid", Cylinder, 2, {1, 0, 1}, {0, 0, 1}, 10.0, {},
     {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 11}},
    {"lone vertex", [](KELGeoFactory* f) { return KELFixtures::MakeBoxWithIsolatedVertex(f); }, 0, {2, 2, 2},
     {1, 0, 0}, 1.0, {}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {3, 2, 2}},
    {"edge of a hole", Plate, 1, {1.5, 1, 0}, {0, 1, 0}, 0.25, {},
     {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1.5, 1.25, 0}},
    // The user's fixes of lid and base hold while the flank is dragged across its axis
    // (both planes contain the move): its circles slide in the fixed planes, so the
    // flank keeps its three slides and its turn about its axis, but cannot tilt.
    {"cylinder flank between a fixed lid and base", Cylinder, 2, {1, 0, 0.5}, {1, 0, 0}, 0.5,
     {{KEL3DSkConstraintType(0), {{1, 0, 1}}, 0.0}, {KEL3DSkConstraintType(0), {{1, 0, 0}}, 0.0}},
     {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 0, 1}}, {0, 0, 0.5}},
};

class SketchDragDoFTest : public SketchDragTest, public ::testing::WithParamInterface<DoFCase> {};

TEST_P(SketchDragDoFTest, TheDraggedCellKeepsTheMotionsItsConstraintsLeave) {
  const DoFCase& c = GetParam();
  KEL3DSkBody* body = Import(c.Build);
  ASSERT_NE(body, nullptr);
  if (!c.Constraints.empty()) SetDebugConstraints(c.Constraints);
  KEL3DSkCell* cell = CellAt(c.Dimension, c.Cell);
  ASSERT_NE(cell, nullptr);
  auto drag = Drag(body, cell, c.Direction, c.Distance);
  EXPECT_TRUE(drag->IsCheckOK());
  std::unique_ptr<KELZEBDoFImp> dof(drag->GetDoF());
  ASSERT_NE(dof, nullptr);
  KELListPtrKEL3DSkCell cells;
  cells.Append(drag->GetCellToDrag(1));
  dof->PostProcess(cells);
  ASSERT_EQ(dof->GetNbTranslations(), static_cast<int>(c.Translations.size()));
  ASSERT_EQ(dof->GetNbRotations(), static_cast<int>(c.Rotations.size()));
  EXPECT_EQ(dof->GetNbScrews(), 0);
  const KELMathPoint through(c.Through[0], c.Through[1], c.Through[2]);
  for (int k = 1; k <= dof->GetNbDoF(); ++k) {
    SCOPED_TRACE(k);
    KELZEBDoFType type = -1;
    KELMathPoint point;
    KELMathVector vector;
    double value = -2.0;
    dof->GetDoF(k, type, point, vector, value);
    const bool translation = k <= dof->GetNbTranslations();
    EXPECT_EQ(type, translation ? 0 : 1);
    const V3& want = translation ? c.Translations[k - 1] : c.Rotations[k - 1 - dof->GetNbTranslations()];
    EXPECT_NEAR(std::fabs(vector * KELMathVector(want[0], want[1], want[2])), 1.0, 1e-9);
    EXPECT_NEAR(vector.GetNorm(), 1.0, 1e-9);
    // A rotation's axis passes through the dragged cell where it ended.
    if (!translation) {
      EXPECT_LT(((through - point) ^ vector).GetNorm(), 1e-9);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, SketchDragDoFTest, ::testing::ValuesIn(KELDoFCases),
                         CaseName<DoFCase>);

// ---- drags that cannot be made ----

// A dimension held between fixed faces, two dimensions that contradict each
// other, a dimension the box cannot take, a drag far out of the model's box:
// the drag answers false, names why, and sketch and model are as they were.
TEST_F(SketchDragTest, ADragThatCannotBeMadeLeavesSketchAndModelAsTheyWere) {
  const V3 top{0.5, 0.5, 1}, bottom{0.5, 0.5, 0};
  const KEL3DSkConstraintType fix = KEL3DSkConstraintType(0), distance = KEL3DSkConstraintType(1);
  struct Case {
    const char* Name;
    std::vector<Debug> Constraints;
    double Distance;
    KELVORDiagnostic Solver;
    KEL3DSkExportDiagnostic Export;
  } cases[] = {
      {"a dimension between fixed faces",
       {{fix, {top}, 0.0}, {fix, {bottom}, 0.0}, {distance, {top, bottom}, 2.0}}, 1.0, KELVORNotConsistent,
       KEL3DSkExported},
      {"contradictory dimensions", {{distance, {top, bottom}, 2.0}, {distance, {top, bottom}, 3.0}}, 1.0,
       KELVORNotConsistent, KEL3DSkExported},
      {"a dimension turning the box inside out", {{distance, {top, bottom}, -2.0}}, 1.0, KELVORSolved,
       KEL3DSkExportFailed},
      {"out of the model box", {}, 2.0e6, KELVORSolved, KEL3DSkExportFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KEL3DSkBody* body = FreshBox(c.Constraints);
    ASSERT_NE(body, nullptr);
    const Before before = Take(body);

    auto drag = Drag(body, CellAt(2, top), {0, 0, 1}, c.Distance);
    EXPECT_EQ(drag->GetSolverDiagnostic(), c.Solver);
    EXPECT_EQ(drag->GetExportDiagnostic(), c.Export);
    delete drag->GetDoF();
    KELMathDirection up(0, 0, 1);
    body = _Sketch->Get3DSkBody(_Model->GetPYLBody());
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(KEL3DSkToolkit::Drag(body, CellAt(2, top), up, c.Distance, 0, nullptr, nullptr, 0));
    ExpectTheBoxAsBefore(before);
  }
}

// Requests that cannot be carried out: a distance or direction that is not a number or
// not a unit, a motion that is not a rotation, a dimension whose value is not a number
// or that cannot be posed, a move the constraints leave no room for. The drag refuses
// or fails (check not OK, the toolkit false) and sketch and model stay as they were;
// a drag by nothing still succeeds.
TEST_F(SketchDragTest, ARequestThatCannotBeCarriedOutLeavesSketchAndModelAsTheyWere) {
  const V3 top{0.5, 0.5, 1}, bottom{0.5, 0.5, 0};
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const KEL3DSkConstraintType fix = KEL3DSkConstraintType(0), distance = KEL3DSkConstraintType(1),
                              radius = KEL3DSkConstraintType(5);
  // A direction as handed over, unnormalised: the normalising constructors turn a null
  // one into x before the drag sees it.
  auto raw = [](double x, double y, double z) { return KELMathDirection(KELMathDirection::AlreadyUnit{}, x, y, z); };
  const KELMath3x3Matrix reflection(1, 0, 0, 0, 1, 0, 0, 0, -1), flat(0, 0, 0, 0, 0, 0, 0, 0, 0);
  struct Case {
    const char* Name;
    std::vector<Debug> Constraints;
    double ModelHeight;  // a model distance of the top above the bottom, when not zero
    KELMathDirection Direction;
    double Distance;
    const KELMath3x3Matrix* Matrix;  // a user transformation as well, when given
    bool Made;
  } cases[] = {
      {"a NaN distance", {}, 0.0, raw(0, 0, 1), nan, nullptr, false},
      {"an infinite distance", {}, 0.0, raw(0, 0, 1), -inf, nullptr, false},
      {"a null direction", {}, 0.0, raw(0, 0, 0), 1.0, nullptr, false},
      {"a NaN direction", {}, 0.0, raw(nan, 0, 0), 1.0, nullptr, false},
      {"a direction of 1e-300", {}, 0.0, raw(1e-300, 0, 0), 1.0, nullptr, false},
      {"a reflection", {}, 0.0, raw(0, 0, 1), 1.0, &reflection, false},
      {"a null matrix", {}, 0.0, raw(0, 0, 1), 1.0, &flat, false},
      {"a NaN dimension", {{distance, {top, bottom}, nan}}, 0.0, raw(0, 0, 1), 2.0, nullptr, false},
      {"a NaN model dimension", {}, nan, raw(0, 0, 1), 2.0, nullptr, false},
      {"a radius on a plane", {{radius, {top}, 2.0}}, 0.0, raw(0, 0, 1), 2.0, nullptr, false},
      {"a fixed face pulled", {{fix, {top}, 0.0}}, 0.0, raw(0, 0, 1), 2.0, nullptr, false},
      {"a fixed face not moved", {{fix, {top}, 0.0}}, 0.0, raw(0, 0, 1), 0.0, nullptr, true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KEL3DSkBody* body = FreshBox(c.Constraints);
    ASSERT_NE(body, nullptr);
    if (c.ModelHeight != 0.0) AddModelDistance(top, bottom, AddValue(c.ModelHeight));
    const Before before = Take(body);
    {
      KEL3DSkDrag drag(_Sketch, body);
      KELListPtrKEL3DSkCell cells;
      cells.Append(CellAt(2, top));
      drag.SetUserMovedCells(cells);
      if (c.Matrix) {
        KELMathTransformation motion(*c.Matrix, KELMathVector(0, 0, 0));
        KELRawColldouble deltas;
        drag.SetUserTransfo(motion, deltas);
      }
      drag.SetDragDirection(c.Direction);
      drag.SetDragDistance(c.Distance);
      drag.Run();
      EXPECT_EQ(drag.IsCheckOK() != 0, c.Made);
      delete drag.GetDoF();
    }
    body = _Sketch->Get3DSkBody(_Model->GetPYLBody());
    ASSERT_NE(body, nullptr);
    if (!c.Matrix) {
      EXPECT_EQ(KEL3DSkToolkit::Drag(body, CellAt(2, top), c.Direction, c.Distance, 0, nullptr, nullptr, 0) != 0,
                c.Made);
    }
    ExpectTheBoxAsBefore(before);
  }
}


// ---- the step before a lone face among coplanar neighbours ----

// A square dragged alone out of the plane it shares with its neighbour first
// grows a step, about half the way a resolution short, then the step's top
// is dragged the rest: the walls stand the whole distance on the square.
// Steps of a resolution or less are left to the extrusion, which refuses
// them: only the rest of the way is checked there.
TEST_F(SketchDragTest, ALoneFaceAmongCoplanarFacesIsDraggedOnAStep) {
  struct Case {
    double Distance;
    double Rest;  // what the step's top is dragged once the step is made
    bool Built;   // the step is longer than a resolution
  } cases[] = {{10.0, 5.001, true}, {0.003, 0.002, false}, {0.002, 0.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Distance);
    TearDown();
    SetUp();
    KEL3DSkBody* body = Import([](KELGeoFactory* f) { return KELFixtures::MakeSplitSquare(f); });
    ASSERT_NE(body, nullptr);
    KEL3DSkCell* left = CellAt(2, {0.5, 0.5, 0});
    ASSERT_NE(left, nullptr);
    KEL3DSkDrag drag(_Sketch, body);
    KELListPtrKEL3DSkCell cells;
    cells.Append(left);
    drag.SetUserMovedCells(cells);
    KELMathDirection up(0, 0, 1);
    drag.SetDragDirection(up);
    drag.SetDragDistance(c.Distance);
    drag.SetCreateStep(1);
    drag.Run();
    delete drag.GetDoF();
    EXPECT_NEAR(drag.GetDragDistance(), c.Rest, 1e-12);
    if (!c.Built) continue;
    KEL3DSkCell* dragged = drag.GetCellToDrag(1);
    ASSERT_NE(dragged, nullptr);
    EXPECT_NE(dragged, left);
    EXPECT_TRUE(drag.IsCheckOK());
    EXPECT_EQ(_Model->GetPYLBody(), body->GetPYLBody());
    ExpectNear(BoxOf(_Model->GetPYLBody()), {0, 0, 0, 2, 1, c.Distance}, 1e-9);
    KELMathBox top;
    ASSERT_TRUE(KELBodyMeasures::AddBoundingBox(dragged->GetPYLCell(), top));
    EXPECT_NEAR(top.GetLow().GetZ(), c.Distance, 1e-9);
    EXPECT_NEAR(top.GetHigh().GetZ(), c.Distance, 1e-9);
    EXPECT_EQ(Check(), "");
  }
}

// ---- the solution application ----

// Nothing moved: every body goes through the export, which finds nothing to
// change; the journal stays its caller's.
TEST_F(SketchDragTest, WithNoMovedCellEveryBodyIsExportedAndNothingMoves) {
  KEL3DSkBody* body = Import(Box);
  ASSERT_NE(body, nullptr);
  const std::vector<KELMathPoint> points = SketchPoints(body);
  KELBody* old = _Model->GetPYLBody();
  KELPYLJournalList journal(nullptr);
  {
    KEL3DSkApplySolution application(_Sketch, &journal);
    application.Run();
    EXPECT_EQ(application.GetExportDiagnostic(), KEL3DSkExported);
  }
  EXPECT_EQ(_Model->GetPYLBody(), old);
  const std::vector<KELMathPoint> now = SketchPoints(body);
  ASSERT_EQ(now.size(), points.size());
  for (size_t i = 0; i < now.size(); ++i) EXPECT_LT(now[i].DistanceTo(points[i]), 1e-12) << i;
  EXPECT_NEAR(Volume(), 1.0, 1e-12);
  EXPECT_EQ(Check(), "");
}

// A vertex off the two non-parallel planes it lies on comes back to the
// point of their common line nearest to it.
TEST_F(SketchDragTest, AVertexOnTwoPlanesIsPlacedOnTheirLineNearestItsPoint) {
  KEL3DSkBody* body = Import([](KELGeoFactory* f) { return KELFixtures::MakeBookOfFaces(f); });
  ASSERT_NE(body, nullptr);
  // The spine's low end lies on the pages y = 0 and x = 0.
  auto* spine = static_cast<KEL3DSkVertex*>(CellAt(0, {0, 0, 0}));
  ASSERT_NE(spine, nullptr);
  KELMathPoint off(0.3, 0.4, 0.2);
  spine->SetPoint(off);
  KELListPtrKEL3DSkCell moved;
  moved.Append(CellAt(2, {0, 0.5, 0.5}));
  KELPYLJournalList journal(nullptr);
  KEL3DSkApplySolution application(_Sketch, &journal);
  application.SetMovedCells(moved);
  application.Run();
  KELMathPoint placed;
  spine->EvaluateGeometry(placed);
  EXPECT_LT(placed.DistanceTo(KELMathPoint(0, 0, 0.2)), 1e-12);
}


// A moved circle and the cylinder it bounds: the cylinder takes the circle's
// motion when the circle turned and the cylinder stood or slid (then also the
// cylinder's other circle, if it stood or slid), or when the circle slid and
// the solver turned the cylinder (then also the other circle, if it turned).
// The motions keep the solid as it is: turns about its axis, and slides by
// nothing. Only the rule is read here, not what the export makes of it.
TEST_F(SketchDragTest, AMovedCircleCarriesItsCylinderAsItsMotionAllows) {
  enum Motion { KELStill, KELSlid, KELTurned };
  struct Case {
    const char* Name;
    Motion Circle, Cylinder, Other;
    bool CylinderFollows, OtherFollows;
  } cases[] = {
      {"turned circle, standing cylinder", KELTurned, KELStill, KELStill, true, true},
      {"slid circle, standing cylinder", KELSlid, KELStill, KELStill, false, false},
      {"slid circle, turned cylinder and circle", KELSlid, KELTurned, KELTurned, true, true},
      {"slid circle, turned cylinder, slid circle", KELSlid, KELTurned, KELSlid, true, false},
      {"turned circle, slid cylinder and circle", KELTurned, KELSlid, KELSlid, true, true},
      {"turned circle, turned cylinder", KELTurned, KELTurned, KELStill, false, false},
  };
  const double angle = std::numbers::pi / 6.0;
  const double turn[3][3] = {{std::cos(angle), -std::sin(angle), 0}, {std::sin(angle), std::cos(angle), 0}, {0, 0, 1}};
  const double still[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const double none[3] = {0, 0, 0};
  auto apply = [&](KEL3DSkCell* iCell, Motion iMotion) {
    if (iMotion == KELStill) return;
    iCell->GetVORGeometry()->ApplyTransformation(iMotion == KELTurned ? turn : still, none);
  };
  // Where the adapter's last motion takes a point off the axis.
  auto image = [](KEL3DSkCell* iCell) {
    KELMathTransformation t;
    if (auto* c = dynamic_cast<KEL3DSkVORCircle*>(iCell->ReadVORGeometry())) c->GetTransformation(t);
    if (auto* c = dynamic_cast<KEL3DSkVORCylinder*>(iCell->ReadVORGeometry())) c->GetTransformation(t);
    return t * KELMathPoint(1, 2, 3);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    ASSERT_NE(Import([](KELGeoFactory* f) { return KELFixtures::MakeSolidCylinder(f); }), nullptr);
    KEL3DSkCell* upper = CellAt(1, {1, 0, 1});
    KEL3DSkCell* lower = CellAt(1, {1, 0, 0});
    KEL3DSkCell* flank = CellAt(2, {1, 0, 0.5});
    ASSERT_TRUE(upper && lower && flank);
    ASSERT_NE(dynamic_cast<KEL3DSkVORCircle*>(upper->GetVORGeometry()), nullptr);
    ASSERT_NE(dynamic_cast<KEL3DSkVORCylinder*>(flank->GetVORGeometry()), nullptr);
    ASSERT_NE(dynamic_cast<KEL3DSkVORCircle*>(lower->GetVORGeometry()), nullptr);
    apply(upper, c.Circle);
    apply(flank, c.Cylinder);
    apply(lower, c.Other);
    const KELMathPoint moved = image(upper), flankBefore = image(flank), lowerBefore = image(lower);
    KELListPtrKEL3DSkCell cells;
    cells.Append(upper);
    KELPYLJournalList journal(nullptr);
    KEL3DSkApplySolution application(_Sketch, &journal);
    application.SetMovedCells(cells);
    application.SetCollisionTest(0);
    application.Run();
    const KELListPtrKEL3DSkCell& all = application.GetMovedCells();
    EXPECT_EQ(all.Locate(flank, 1) != 0, c.CylinderFollows);
    EXPECT_EQ(all.Locate(lower, 1) != 0, c.OtherFollows);
    EXPECT_EQ(all.Size(), 1 + c.CylinderFollows + c.OtherFollows);
    EXPECT_LT(image(flank).DistanceTo(c.CylinderFollows ? moved : flankBefore), 1e-12);
    EXPECT_LT(image(lower).DistanceTo(c.OtherFollows ? moved : lowerBefore), 1e-12);
    EXPECT_NEAR(Volume(), std::numbers::pi, 1e-9);
  }
}

}  // namespace
