// What sketch faces and edges answer of their own shape after an import or
// an edit: their loop counts, their signed areas, the direction a line
// adapter reads off an edge with or without its modeller edge, and a
// simplification asked across two sketches.
#include <array>
#include <cmath>
#include <string>

#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkVORLine.h"
#include "KEL3DSkVertex.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELLine.h"
#include "KELMathPoint.h"
#include "KELModellerFixtures.h"
#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELVertex.h"

namespace {

using FaceMeasuresTest = SketchImportTest;

// ---- loop counts ----

// Loops are made of a boundary: a new face has none, and a face emptied
// of its boundary has none left, whatever it counted before.
TEST_F(FaceMeasuresTest, AFaceWithoutBoundaryHasNoLoop) {
  KEL3DSkBody* square = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakeSquare(f, 2.0); });
  ASSERT_NE(square, nullptr);
  KEL3DSkBody* body = _Sketch->CreateBody(nullptr);
  KEL3DSkFace* bare = body->CreateFace(nullptr);
  EXPECT_EQ(bare->GetNbLoops(), 0);

  KELListPtrKEL3DSkCell faces;
  square->GetAllCells(KEL3DSkFaceDimension, faces);
  ASSERT_EQ(faces.Size(), 1);
  auto* face = static_cast<KEL3DSkFace*>(faces[1]);
  ASSERT_EQ(face->GetNbLoops(), 1);
  face->SetPYLTopologyToBeExported(1);
  face->RemoveAllBoundaryCells();
  EXPECT_EQ(face->GetNbLoops(), 0);
  EXPECT_EQ(Check(), "");
}

// ---- signed areas ----

struct AreaCase {
  const char* Name;
  KELBodyBuilder Build;
  double Area;  // closed form
};

const AreaCase KELAreaCases[] = {
    // One outer loop through the corner (0,0) twice: the square less the notch.
    {"pinched_plate", [](KELGeoFactory* f) { return KELFixtures::MakePinchedPlate(f); }, 16.0 - 1.5},
    // The same region as an outer loop and a hole meeting at the corner.
    {"plate_with_corner_hole", [](KELGeoFactory* f) { return KELFixtures::MakePlateWithCornerHole(f); }, 16.0 - 1.5},
    {"plate_with_hole", [](KELGeoFactory* f) { return KELFixtures::MakePlateWithHole(f); }, 9.0 - 1.0},
};

class FaceAreaTest : public SketchImportTest, public ::testing::WithParamInterface<AreaCase> {};

// The signed area of an imported face along +z is the area of its region,
// without a soft assertion, before and after the face let go of its
// modeller face.
TEST_P(FaceAreaTest, SignedAreaIsTheRegionsArea) {
  const AreaCase& c = GetParam();
  KEL3DSkBody* body = ImportOne(c.Build);
  ASSERT_NE(body, nullptr);
  KELListPtrKEL3DSkCell faces;
  body->GetAllCells(KEL3DSkFaceDimension, faces);
  ASSERT_EQ(faces.Size(), 1);
  auto* face = static_cast<KEL3DSkFace*>(faces[1]);
  for (int flagged = 0; flagged <= 1; ++flagged) {
    SCOPED_TRACE(flagged);
    if (flagged) face->SetPYLTopologyToBeExported(1);
    KELPYLnullCounter asserts;
    EXPECT_NEAR(face->ComputeSignedSurfaceArea(), c.Area, 1e-9);
    EXPECT_EQ(asserts.Count(), 0);
  }
  EXPECT_EQ(Check(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, FaceAreaTest, ::testing::ValuesIn(KELAreaCases),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// ---- line directions ----

// A wire of one straight edge from a to b on a line through them; with
// iAgainst the line runs from b to a and the edge against it.
KELBody* MakeSegmentOnItsLine(KELGeoFactory* iFactory, const KELMathPoint& iA, const KELMathPoint& iB, bool iAgainst) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  KELVertex* a = body->CreateVertex(iFactory->CreatePoint(iA.GetX(), iA.GetY(), iA.GetZ()));
  KELVertex* b = body->CreateVertex(iFactory->CreatePoint(iB.GetX(), iB.GetY(), iB.GetZ()));
  KELEdge* edge = body->CreateEdge();
  const double length = iA.DistanceTo(iB);
  edge->SetGeometry(iAgainst ? iFactory->CreateLine(iB, iA) : iFactory->CreateLine(iA, iB),
                    static_cast<short>(iAgainst ? -1 : 1));
  edge->AddVertex(a, 1, iAgainst ? length : 0.0);
  edge->AddVertex(b, -1, iAgainst ? 0.0 : length);
  KELDomain* wire = body->CreateDomain(1, 3, 3);
  wire->AddCell(edge, 1);
  body->AddDomain(wire, 3);
  body->Completed(true, "", 0);
  return body;
}

struct DirectionCase {
  const char* Name;
  std::array<double, 3> Start, End;  // of the edge: its +1 and its -1 vertex
  bool Against;                       // the edge runs against its line
};

const DirectionCase KELDirectionCases[] = {
    {"along_x", {0, 0, 0}, {1, 0, 0}, false},
    {"along_x_against_its_line", {0, 0, 0}, {1, 0, 0}, true},
    {"slanted", {1, 2, 3}, {-1, 4, 2}, false},
    {"slanted_against_its_line", {1, 2, 3}, {-1, 4, 2}, true},
};

class LineDirectionTest : public SketchImportTest, public ::testing::WithParamInterface<DirectionCase> {};

// The line adapter of an edge reads one direction, from its +1 vertex to
// its -1 vertex, whether the edge has its modeller edge or let it go for an
// export, and whichever way the edge runs on its curve.
TEST_P(LineDirectionTest, TheLineRunsFromThePlusOneVertexWithOrWithoutModellerEdge) {
  const DirectionCase& c = GetParam();
  const KELMathPoint a(c.Start[0], c.Start[1], c.Start[2]), b(c.End[0], c.End[1], c.End[2]);
  KEL3DSkBody* body = ImportOne([&](KELGeoFactory* f) { return MakeSegmentOnItsLine(f, a, b, c.Against); });
  ASSERT_NE(body, nullptr);
  KELListPtrKEL3DSkCell edges;
  body->GetAllCells(KEL3DSkEdgeDimension, edges);
  ASSERT_EQ(edges.Size(), 1);
  auto* edge = static_cast<KEL3DSkEdge*>(edges[1]);
  KELMathPoint start;
  edge->GetBoundaryVertex(KEL3DSkPositiveSide)->EvaluateGeometry(start);
  ASSERT_LT(start.DistanceTo(a), 1e-12);
  KELMathVector expected = b - a;
  expected.Normalize();
  for (int released = 0; released <= 1; ++released) {
    SCOPED_TRACE(released);
    if (released) edge->SetPYLTopologyToBeExported(1);
    ASSERT_EQ(edge->GetPYLEdge() == nullptr, released == 1);
    KEL3DSkVORLine line(edge);
    double x = 0, y = 0, z = 0;
    line.GetDirection(x, y, z);
    EXPECT_NEAR(x, expected.GetX(), 1e-12);
    EXPECT_NEAR(y, expected.GetY(), 1e-12);
    EXPECT_NEAR(z, expected.GetZ(), 1e-12);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LineDirectionTest, ::testing::ValuesIn(KELDirectionCases),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// ---- simplification across sketches ----

// A body of one sketch and the shared edge of a body of another: the
// simplification is refused and neither sketch changes.
TEST_F(FaceMeasuresTest, SimplifyRefusesACellOfAnotherSketch) {
  KEL3DSkBody* split = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakeSplitSquare(f); });
  ASSERT_NE(split, nullptr);
  KELZEBGeoContainer* otherGeo = KELZEBGeoContainer::CreateContainer(nullptr);
  ASSERT_NE(otherGeo, nullptr);
  KEL3DSkContainer* other = KEL3DSkToolkit::CreateContainer(otherGeo, otherGeo->GetGeoFactory(), nullptr, nullptr,
                                                            nullptr, nullptr, nullptr, nullptr, 1);
  ASSERT_NE(other, nullptr);
  KEL3DSkBody* foreign = KEL3DSkToolkit::CreateBody(other);
  ASSERT_NE(foreign, nullptr);
  KELListPtrKEL3DSkCell edges;
  split->GetAllCells(KEL3DSkEdgeDimension, edges);
  KEL3DSkCell* shared = nullptr;
  for (int i = 1; i <= edges.Size(); ++i)
    if (edges[i]->GetNbBoundCells() == 2) shared = edges[i];
  ASSERT_NE(shared, nullptr);
  ASSERT_EQ(KEL3DSkCellCounts(split), (std::array<int, 3>{6, 7, 2}));
  KELPYLnullCounter asserts;
  EXPECT_EQ(KEL3DSkToolkit::Simplify(foreign, shared, nullptr, nullptr, nullptr, nullptr, 0), 0);
  EXPECT_GE(asserts.Count(), 1);
  EXPECT_EQ(KEL3DSkCellCounts(split), (std::array<int, 3>{6, 7, 2}));
  EXPECT_EQ(KEL3DSkCellCounts(foreign), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(Check(), "");
  EXPECT_EQ(KEL3DSkCheck(other), "");
  KEL3DSkToolkit::DestroyContainer(other);
  otherGeo->Release();
}

}  // namespace
