// The extrusion of a face: one run and runs that take each other back, the
// last run that keeps or cancels, prisms and revolutions, and bad input
// that changes nothing.
#include "KELExtrudeFixture.h"

#include <functional>

namespace {
using namespace KELExtrudeTest;

// ---- prisms of the box's top face ----

struct PrismCase {
  const char* Name;
  std::vector<KELMathVector> Increments;
  bool FromScratch;
  KELMathPoint TopCentre;  // of the top face once kept
};

const PrismCase KELPrismCases[] = {
    {"sketch_one_run", {KELMathVector(0, 0, 5)}, false, KELMathPoint(5, 5, 15)},
    {"sketch_three_runs", {KELMathVector(0, 0, 2), KELMathVector(0, 0, 2), KELMathVector(0, 0, 1)}, false,
     KELMathPoint(5, 5, 15)},
    {"oblique_one_run", {KELMathVector(3, 0, 5)}, true, KELMathPoint(8, 5, 15)},
    {"oblique_two_runs", {KELMathVector(1, 0, 2), KELMathVector(2, 0, 3)}, true, KELMathPoint(8, 5, 15)},
};

class ExtrudePrismTest : public ZEBGeoExtrudeTest, public ::testing::WithParamInterface<PrismCase> {};

// The runs of one interaction end where one run of their sum ends: the top
// face at the sum, in the face's body, the container marked dirty.
TEST_P(ExtrudePrismTest, TheKeptResultIsTheSumOfTheIncrements) {
  KELPYLOutputCapture quiet;
  const PrismCase& c = GetParam();
  KELZEBBody* box = AddBox();
  KELZEBGeometry* top = FaceAt(box, KELMathPoint(5, 5, 10));
  ASSERT_NE(top, nullptr);
  _Container->SetDirtyState(false);
  auto extrude = Extrude(top);
  for (const KELMathVector& increment : c.Increments) {
    ASSERT_EQ(Step(extrude.get(), increment), S_OK);
    EXPECT_EQ(extrude->IsValidInput(), 1);
    KELListPtrKELZEBGeometry tops;
    extrude->GetTopCells(tops);
    EXPECT_EQ(tops.Size(), 1);
  }
  EXPECT_EQ(extrude->GetExtrudeExt()->IsExtrudeFromScratch(), c.FromScratch ? 1 : 0);
  ASSERT_EQ(Last(extrude.get(), true), S_OK);
  EXPECT_TRUE(_Container->GetDirtyState());
  KELListPtrKELZEBGeometry tops;
  extrude->GetTopCells(tops);
  extrude.reset();
  EXPECT_EQ(NbBodies(), 1);
  KELExpectNear(Centre(tops), c.TopCentre, 1e-9);
  ASSERT_EQ(tops.Size(), 1);
  EXPECT_EQ(tops[1]->GetBody(), box);
  // The box's 1000 and the prism's area x height, 100 x 5.
  EXPECT_NEAR(TotalVolume(), 1500.0, 1e-6);
  EXPECT_TRUE(PassesCheckup());
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtrudePrismTest, ::testing::ValuesIn(KELPrismCases),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// Up by 2, then down by 2: nothing is merged any more and the top is the
// face itself; once the operator goes, the model is the one before.
TEST_F(ZEBGeoExtrudeTest, BackToNothingLeavesTheBoxAlone) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = AddBox();
  KELZEBGeometry* top = FaceAt(box, KELMathPoint(5, 5, 10));
  auto extrude = Extrude(top);
  ASSERT_EQ(Step(extrude.get(), KELMathVector(0, 0, 2)), S_OK);
  EXPECT_GT(box->GetPYLBody()->GetNbCells(2), 6);
  ASSERT_EQ(Step(extrude.get(), KELMathVector(0, 0, -2)), S_OK);
  EXPECT_EQ(box->GetPYLBody()->GetNbCells(2), 6);
  EXPECT_NEAR(KELBodyMeasures::GetVolume(box->GetPYLBody()), 1000.0, 1e-6);
  KELListPtrKELZEBGeometry tops;
  extrude->GetTopCells(tops);
  ASSERT_EQ(tops.Size(), 1);
  EXPECT_EQ(tops[1], top);
  extrude.reset();
  EXPECT_EQ(NbBodies(), 1);
  EXPECT_EQ(box->GetPYLBody()->GetNbCells(2), 6);
  EXPECT_TRUE(PassesCheckup());
}

// Cancelling after three runs: the model and the undo stack as before the
// first run, no swept body left.
TEST_F(ZEBGeoExtrudeTest, ACancelBringsTheModelBack) {
  KELPYLOutputCapture quiet;
  for (const KELMathVector& step : {KELMathVector(0, 0, 2), KELMathVector(1, 0, 2)}) {
    SCOPED_TRACE(step.GetX() == 0 ? "sketch" : "from scratch");
    TearDown();
    SetUp();
    KELZEBBody* box = AddBox();
    ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
    const std::vector<unsigned char> before = KELContainerBytes(_Container);
    const int steps = KELFnbSessionUndo::GetNbUndoSteps();
    auto extrude = Extrude(FaceAt(box, KELMathPoint(5, 5, 10)));
    for (int run = 0; run < 3; ++run) ASSERT_EQ(Step(extrude.get(), step), S_OK);
    EXPECT_FALSE(KELContainerBytes(_Container) == before);
    ASSERT_EQ(Last(extrude.get(), false), S_OK);
    KELListPtrKELZEBGeometry tops;
    extrude->GetTopCells(tops);
    EXPECT_EQ(tops.Size(), 1);
    extrude.reset();
    EXPECT_TRUE(KELContainerBytes(_Container) == before);
    EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), steps);
    EXPECT_EQ(NbBodies(), 1);
    EXPECT_EQ(box->GetPYLBody()->GetNbCells(2), 6);
    EXPECT_TRUE(PassesCheckup());
  }
}

// A kept interaction is one host undo: it gives the bytes of before the
// first run back, and redo those of the kept result.
TEST_F(ZEBGeoExtrudeTest, AKeptInteractionIsOneUndo) {
  KELPYLOutputCapture quiet;
  for (const KELMathVector& step : {KELMathVector(0, 0, 2), KELMathVector(1, 0, 2)}) {
    SCOPED_TRACE(step.GetX() == 0 ? "sketch" : "from scratch");
    TearDown();
    SetUp();
    KELZEBBody* box = AddBox();
    ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
    const std::vector<unsigned char> before = KELContainerBytes(_Container);
    auto extrude = Extrude(FaceAt(box, KELMathPoint(5, 5, 10)));
    for (int run = 0; run < 3; ++run) ASSERT_EQ(Step(extrude.get(), step), S_OK);
    ASSERT_EQ(Last(extrude.get(), true), S_OK);
    extrude.reset();
    const std::vector<unsigned char> result = KELContainerBytes(_Container);
    ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK);
    EXPECT_TRUE(KELContainerBytes(_Container) == before);
    ASSERT_EQ(KELZEBSysUndoRedoFnb::Redo(), S_OK);
    EXPECT_TRUE(KELContainerBytes(_Container) == result);
    EXPECT_TRUE(PassesCheckup());
  }
}

// ---- revolutions of the rectangle [2,4] x [0,3] of y = 0 about z ----

struct RevolutionCase {
  const char* Name;
  double Angle;
  double Volume;  // Pappus: area 6 x centroid radius 3 x angle
  int TopCells;
  double TopY;  // of the top face's centre, for a quarter turn
};

const RevolutionCase KELRevolutionCases[] = {
    {"quarter", Pi / 2, 9 * Pi, 1, 3.0},
    {"quarter_back", -Pi / 2, 9 * Pi, 1, -3.0},
    {"full", 2 * Pi, 36 * Pi, 0, 0.0},
};

class ExtrudeRevolutionTest : public ZEBGeoExtrudeTest, public ::testing::WithParamInterface<RevolutionCase> {};

TEST_P(ExtrudeRevolutionTest, TheSolidOfRevolution) {
  KELPYLOutputCapture quiet;
  const RevolutionCase& c = GetParam();
  KELZEBBody* rectangle = AddRectangle();
  auto extrude = Extrude(OnlyFace(rectangle));
  KELMathAxis axis = ZAxis();
  extrude->SetRevolAxis(axis);
  ASSERT_EQ(Turn(extrude.get(), c.Angle), S_OK);
  EXPECT_EQ(extrude->IsValidInput(), 1);
  EXPECT_EQ(extrude->GetExtrudeExt()->IsExtrudeFromScratch(), 1);
  ASSERT_EQ(Last(extrude.get(), true), S_OK);
  KELListPtrKELZEBGeometry tops;
  extrude->GetTopCells(tops);
  extrude.reset();
  EXPECT_EQ(NbBodies(), 1);
  EXPECT_NEAR(TotalVolume(), c.Volume, 1e-6);
  ASSERT_EQ(tops.Size(), c.TopCells);
  if (c.TopCells == 1) {
    const KELMathPoint centre = Centre(tops);
    EXPECT_NEAR(centre.GetX(), 0.0, 1e-9);
    EXPECT_NEAR(centre.GetY(), c.TopY, 1e-9);
  }
  EXPECT_TRUE(PassesCheckup());
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtrudeRevolutionTest, ::testing::ValuesIn(KELRevolutionCases),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// ---- input that is no extrusion ----

struct InputCase {
  const char* Name;
  bool Valid;
  // What the host gives; the box and the rectangle are there.
  std::function<void(KELZEBGeoExtrude*, KELZEBBody* iBox, KELZEBBody* iRectangle)> Give;
};

void GiveVector(KELZEBGeoExtrude* ioExtrude, const KELMathVector& iVector) {
  KELMathVector vector = iVector;
  ioExtrude->SetExtrudeVector(vector);
}

// Degrees from the top face's plane.
KELMathVector Tilted(double iDegrees) {
  const double a = iDegrees * Pi / 180.0;
  return KELMathVector(5 * std::cos(a), 0, 5 * std::sin(a));
}

void GiveAxis(KELZEBGeoExtrude* ioExtrude, const KELMathPoint& iOrigin, const KELMathVector& iDirection,
              double iAngle) {
  KELMathAxis axis;
  axis.SetOrigin(iOrigin);
  const KELMathVector side = std::abs(iDirection.GetX()) < 0.9 ? KELMathVector(1, 0, 0) : KELMathVector(0, 1, 0);
  const KELMathVector second = iDirection ^ side;
  axis.SetDirections(second ^ iDirection, second, iDirection);
  ioExtrude->SetRevolAxis(axis);
  double angle = iAngle;
  ioExtrude->SetRevolAngle(angle);
}

const InputCase KELInputCases[] = {
    {"top_face_up", true, [](KELZEBGeoExtrude* e, KELZEBBody* b, KELZEBBody*) {
       e->AddCellToExtrude(BoxTop(b));
       GiveVector(e, KELMathVector(0, 0, 5));
     }},
    {"no_cell", false, [](KELZEBGeoExtrude* e, KELZEBBody*, KELZEBBody*) { GiveVector(e, KELMathVector(0, 0, 5)); }},
    {"two_cells", false, [](KELZEBGeoExtrude* e, KELZEBBody* b, KELZEBBody*) {
       e->AddCellToExtrude(BoxTop(b));
       e->AddCellToExtrude(FaceAt(b, KELMathPoint(5, 5, 0)));
       GiveVector(e, KELMathVector(0, 0, 5));
     }},
    {"an_edge", false, [](KELZEBGeoExtrude* e, KELZEBBody* b, KELZEBBody*) {
       std::vector<KELCell*> edges;
       b->GetPYLBody()->GetAllCells(1, edges);
       e->AddCellToExtrude(b->FindGeometry(edges[0]));
       GiveVector(e, KELMathVector(0, 0, 5));
     }},
    {"within_the_tolerance_of_the_plane", false, [](KELZEBGeoExtrude* e, KELZEBBody* b, KELZEBBody*) {
       e->AddCellToExtrude(BoxTop(b));
       GiveVector(e, Tilted(4.9));
     }},
    {"at_the_tolerance_of_the_plane", true, [](KELZEBGeoExtrude* e, KELZEBBody* b, KELZEBBody*) {
       e->AddCellToExtrude(BoxTop(b));
       GiveVector(e, Tilted(5.0));
     }},
    {"vector_and_angle", false, [](KELZEBGeoExtrude* e, KELZEBBody*, KELZEBBody* r) {
       std::vector<KELCell*> faces;
       r->GetPYLBody()->GetAllCells(2, faces);
       e->AddCellToExtrude(r->FindGeometry(faces[0]));
       GiveVector(e, KELMathVector(0, 1, 0));
       GiveAxis(e, KELMathPoint(0, 0, 0), KELMathVector(0, 0, 1), Pi / 2);
     }},
    {"axis_in_the_plane", true, [](KELZEBGeoExtrude* e, KELZEBBody*, KELZEBBody* r) {
       std::vector<KELCell*> faces;
       r->GetPYLBody()->GetAllCells(2, faces);
       e->AddCellToExtrude(r->FindGeometry(faces[0]));
       GiveAxis(e, KELMathPoint(0, 0, 0), KELMathVector(0, 0, 1), Pi / 2);
     }},
    {"axis_on_the_face_border", true, [](KELZEBGeoExtrude* e, KELZEBBody*, KELZEBBody* r) {
       std::vector<KELCell*> faces;
       r->GetPYLBody()->GetAllCells(2, faces);
       e->AddCellToExtrude(r->FindGeometry(faces[0]));
       GiveAxis(e, KELMathPoint(2, 0, 0), KELMathVector(0, 0, 1), Pi / 2);
     }},
    {"axis_through_the_face", false, [](KELZEBGeoExtrude* e, KELZEBBody*, KELZEBBody* r) {
       std::vector<KELCell*> faces;
       r->GetPYLBody()->GetAllCells(2, faces);
       e->AddCellToExtrude(r->FindGeometry(faces[0]));
       GiveAxis(e, KELMathPoint(3, 0, 0), KELMathVector(0, 0, 1), Pi / 2);
     }},
    {"axis_off_the_plane", false, [](KELZEBGeoExtrude* e, KELZEBBody*, KELZEBBody* r) {
       std::vector<KELCell*> faces;
       r->GetPYLBody()->GetAllCells(2, faces);
       e->AddCellToExtrude(r->FindGeometry(faces[0]));
       GiveAxis(e, KELMathPoint(0, 1, 0), KELMathVector(0, 0, 1), Pi / 2);
     }},
    {"axis_across_the_plane", false, [](KELZEBGeoExtrude* e, KELZEBBody*, KELZEBBody* r) {
       std::vector<KELCell*> faces;
       r->GetPYLBody()->GetAllCells(2, faces);
       e->AddCellToExtrude(r->FindGeometry(faces[0]));
       GiveAxis(e, KELMathPoint(0, 0, 0), KELMathVector(0, 1, 1), Pi / 2);
     }},
};

class ExtrudeInputTest : public ZEBGeoExtrudeTest, public ::testing::WithParamInterface<InputCase> {};

// Check-only runs answer through IsValidInput and touch nothing; a run on
// bad input changes nothing either and says so.
TEST_P(ExtrudeInputTest, TheCheckAndTheRun) {
  KELPYLOutputCapture quiet;
  const InputCase& c = GetParam();
  KELZEBBody* box = AddBox();
  KELZEBBody* rectangle = AddRectangle();
  const std::vector<unsigned char> before = KELContainerBytes(_Container);
  {
    auto extrude = std::unique_ptr<KELZEBGeoExtrude>(KELZEBGeoExtrude::Create(_Container, &_TopData));
    c.Give(extrude.get(), box, rectangle);
    extrude->SetCheckInputOnlyMode(1);
    EXPECT_EQ(extrude->RunSafe(), S_OK);
    EXPECT_EQ(extrude->IsValidInput(), c.Valid ? 1 : 0);
    EXPECT_TRUE(KELContainerBytes(_Container) == before);
  }
  if (c.Valid) return;
  auto extrude = std::unique_ptr<KELZEBGeoExtrude>(KELZEBGeoExtrude::Create(_Container, &_TopData));
  c.Give(extrude.get(), box, rectangle);
  EXPECT_NE(extrude->RunSafe(), S_OK);
  EXPECT_EQ(extrude->IsValidInput(), 0);
  EXPECT_EQ(extrude->GetExtrudeExt()->GetRunCount(), 0);
  extrude.reset();
  EXPECT_TRUE(KELContainerBytes(_Container) == before);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtrudeInputTest, ::testing::ValuesIn(KELInputCases),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// A first run with nothing to sweep leaves the operator as never run: the
// next run is the first and checks its input.
TEST_F(ZEBGeoExtrudeTest, AFirstRunWithNothingToSweepIsNoRun) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = AddBox();
  const std::vector<unsigned char> before = KELContainerBytes(_Container);
  auto extrude = Extrude(BoxTop(box));
  ASSERT_EQ(Step(extrude.get(), KELMathVector(0, 0, 0)), S_OK);
  EXPECT_EQ(extrude->GetExtrudeExt()->GetRunCount(), 0);
  EXPECT_TRUE(KELContainerBytes(_Container) == before);
  KELListPtrKELZEBGeometry tops;
  extrude->GetTopCells(tops);
  ASSERT_EQ(tops.Size(), 1);
  EXPECT_EQ(tops[1], BoxTop(box));
  ASSERT_EQ(Step(extrude.get(), KELMathVector(0, 0, 5)), S_OK);
  EXPECT_EQ(extrude->GetExtrudeExt()->GetRunCount(), 1);
  tops.RemoveAll(KELCollec::KeepAllocation);
  extrude->GetTopCells(tops);
  KELExpectNear(Centre(tops), KELMathPoint(5, 5, 15), 1e-9);
}

// ---- runs out of scale, textures, instance paths ----

// A run that would leave the model's box says so and keeps its increment
// pending; the next run brings the sum back in and the result follows it.
TEST_F(ZEBGeoExtrudeTest, ARunOutOfScaleKeepsItsIncrementPending) {
  KELPYLOutputCapture quiet;
  for (const KELMathVector& first : {KELMathVector(0, 0, 2), KELMathVector(1, 0, 2)}) {
    SCOPED_TRACE(first.GetX() == 0 ? "sketch" : "from scratch");
    TearDown();
    SetUp();
    KELZEBBody* box = AddBox();
    const double far = 4.0 * _Container->GetModelSize();
    auto extrude = Extrude(BoxTop(box));
    ASSERT_EQ(Step(extrude.get(), first), S_OK);
    EXPECT_FALSE(extrude->GetOutOfScaleFailure());
    Step(extrude.get(), KELMathVector(0, 0, far));
    EXPECT_TRUE(extrude->GetOutOfScaleFailure());
    KELExpectNear(extrude->GetExtrudeExt()->GetPendingVector(), KELMathVector(0, 0, far));
    ASSERT_EQ(Step(extrude.get(), KELMathVector(first.GetX() == 0 ? 0 : 2, 0, 3 - far)), S_OK);
    EXPECT_FALSE(extrude->GetOutOfScaleFailure());
    KELExpectNear(extrude->GetExtrudeExt()->GetPendingVector(), KELMathVector(0, 0, 0));
    KELListPtrKELZEBGeometry tops;
    extrude->GetTopCells(tops);
    KELExpectNear(Centre(tops), KELMathPoint(first.GetX() == 0 ? 5 : 8, 5, 15), 1e-6);
    ASSERT_EQ(Last(extrude.get(), true), S_OK);
    extrude.reset();
    EXPECT_TRUE(PassesCheckup());
  }
}

// The top face's texture follows to the new top and lateral faces; the
// box's other faces get none.
TEST_F(ZEBGeoExtrudeTest, TheTopsTextureGoesOntoTheNewFaces) {
  KELPYLOutputCapture quiet;
  double axis[KELMathTransformationCoefCount] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 10};
  for (const KELMathVector& step : {KELMathVector(0, 0, 5), KELMathVector(3, 0, 5)}) {
    SCOPED_TRACE(step.GetX() == 0 ? "sketch" : "from scratch");
    TearDown();
    SetUp();
    KELZEBBody* box = AddBox();
    KELZEBGeometry* top = BoxTop(box);
    auto* texture = static_cast<KELZEBTexture*>(top->GetOrCreateAttribute(ZEBTextureAttributeType));
    KELZEBTextureRef* wood = KELZEBTextureRef::GetOrCreateZEBTextureRef(_Container, "wood.png");
    texture->SetTextureRef(wood);
    ASSERT_EQ(texture->SetTextureAxis(axis), S_OK);
    auto extrude = Extrude(top);
    ASSERT_EQ(Step(extrude.get(), step), S_OK);
    ASSERT_EQ(Last(extrude.get(), true), S_OK);
    extrude.reset();
    std::vector<KELCell*> faces;
    box->GetPYLBody()->GetAllCells(2, faces);
    int above = 0;
    for (KELCell* cell : faces) {
      KELZEBGeometry* face = box->FindGeometry(cell);
      ASSERT_NE(face, nullptr);
      const double z = FaceCentre(cell).GetZ();
      auto* carried = static_cast<KELZEBTexture*>(face->GetAttribute(ZEBTextureAttributeType));
      if (z < 10.0 - 1e-9) {
        EXPECT_EQ(carried, nullptr) << z;
        continue;
      }
      if (z > 10.0 + 1e-9) ++above;
      ASSERT_NE(carried, nullptr) << z;
      EXPECT_EQ(carried->GetTextureRef(), wood);
    }
    // The top and the four sides.
    EXPECT_EQ(above, 5);
  }
}

// On a part placed at (100, 0, 0) the vectors are mapped once: the same
// results as in the root.
TEST_F(ZEBGeoExtrudeTest, OnAPathTheVectorIsMappedOnce) {
  KELPYLOutputCapture quiet;
  KELZEBInstancePath* path = ShiftedPath();
  KELZEBGeoContainer* part = KELZEBGeoContainer::CreateContainer(_Part);
  _Part->SetDataContainer(part);
  part->Release();
  KELBody* body = part->GetImplicitGeoFactory()->CreateBody();
  KELFixtures::AddBox(body, 0.0, 0.0, 0.0, 10.0);
  body->Completed();
  KELZEBBody* box = KELZEBGeoUtilities::CreateZEBBody(part, body, nullptr, nullptr, nullptr);
  KELZEBGeoUndoRedoFnb::Activate(part);
  std::unique_ptr<KELZEBGeoExtrude> extrude(KELZEBGeoExtrude::Create(path, &_TopData));
  ASSERT_NE(extrude, nullptr);
  extrude->AddCellToExtrude(BoxTop(box));
  ASSERT_EQ(Step(extrude.get(), KELMathVector(1, 0, 2)), S_OK);
  ASSERT_EQ(Step(extrude.get(), KELMathVector(2, 0, 3)), S_OK);
  KELExpectNear(extrude->GetExtrudeExt()->GetTotalExtrudeVector(), KELMathVector(3, 0, 5));
  ASSERT_EQ(Last(extrude.get(), true), S_OK);
  KELListPtrKELZEBGeometry tops;
  extrude->GetTopCells(tops);
  extrude.reset();
  KELExpectNear(Centre(tops), KELMathPoint(8, 5, 15), 1e-9);
  EXPECT_NEAR(KELBodyMeasures::GetVolume(box->GetPYLBody()), 1500.0, 1e-6);
}

// The run length of a revolution is the arc its farthest corner travels:
// the corner's distance from the axis times the angle. A rectangle high up
// the axis, [2,4] x [10,13] of y = 0, turned by 0.0005 travels 4 x 0.0005
// = 0.002, above the distance tolerance (0.001): it sweeps.
TEST_F(ZEBGeoExtrudeTest, ASmallTurnHighUpTheAxisStillSweeps) {
  KELPYLOutputCapture quiet;
  const KELMathPoint corners[4] = {{2, 0, 10}, {4, 0, 10}, {4, 0, 13}, {2, 0, 13}};
  KELZEBBody* rectangle = KELZEBGeoUtilities::CreateZEBBody(
      _Container, KELFixtures::MakeQuadrilateral(Factory(), corners), nullptr, nullptr, nullptr);
  auto extrude = Extrude(OnlyFace(rectangle));
  KELMathAxis axis = ZAxis();
  extrude->SetRevolAxis(axis);
  constexpr double KELAngle = 0.0005;
  ASSERT_EQ(Turn(extrude.get(), KELAngle), S_OK);
  EXPECT_EQ(extrude->GetExtrudeExt()->GetRunCount(), 1);
  ASSERT_EQ(Last(extrude.get(), true), S_OK);
  extrude.reset();
  // A solid there is; its measure at a sweep this close to the tolerance
  // is the modeller's, not Pappus's.
  EXPECT_GT(TotalVolume(), 0.0);
}

}  // namespace
