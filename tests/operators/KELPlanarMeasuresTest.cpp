/*
 * Checks the exact areas and volumes of planar cells against two references: values worked out
 * from each shape's dimensions and OCCT's numeric integration. A table of shapes drives two tests,
 * one for the measures themselves and one for volumes computed from face measures taken
 * beforehand. Curved faces and the volumes they bound are expected to be refused rather than
 * approximated, so the tables hold counts of accepted cells beside the sums. Two further tests fix
 * the sign conventions and the result for a null cell.
 */
#include <gtest/gtest.h>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "KELBody.h"
#include "KELDomain.h"
#include "KELFace.h"
#include "KELModellerFixtures.h"
#include "KELOperatorsTestSupport.h"
#include "KELPlanarMeasures.h"
#include "KELVolume.h"
#include "occt/KELOcctBridge.h"
#include "occt/KELOcctCellMap.h"

namespace {
using PlanarMeasuresTest = KELOperatorsTest;

constexpr double KELPi = std::numbers::pi;
// With 0.5 the cut side below is 1 - 0.25 (1 - pi / 4), about 0.9463, and the fillet box's planar
// total is 2 + 1 + 1.8927 = 4.8927.
constexpr double KELFilletRadius = 0.5;
// Area of the box's faces x = 0.. cut by the fillet: 1 - r^2 (1 - pi / 4).
constexpr double KELFilletSide = 1.0 - KELFilletRadius * KELFilletRadius * (1.0 - KELPi / 4.0);

struct Shape {
  const char* Name;
  // A plain function pointer, so the table's lambdas can't capture; they may still use the
  // namespace constants. Every call builds a new body in the given factory.
  KELBody* (*Make)(KELGeoFactory*);
  int PlanarFaces;      // measured exactly
  double PlanarArea;    // their areas' sum, from the shape's dimensions
  // Zero covers both a body without volumes and one whose volumes are all refused.
  int ExactVolumes;     // all of the body's volumes, or none
  double VolumeSum;     // their sum
};

// Cells are counted once in their body: two boxes sharing a face have 11 faces rather than 12,
// hence an area of 11 with two volumes of 1.
const Shape KELShapes[] = {
    {"unit box", [](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f, true); }, 6, 6.0, 1, 1.0},
    {"box away from the origin",
     [](KELGeoFactory* f) {
       // Size 2 at (3, -2, 5) gives 6 x 4 = 24 and 2 x 2 x 2 = 8; the measures must not depend on
       // where the body lies.
       KELBody* body = f->CreateBody(1, "Unknown");
       KELFixtures::AddBox(body, 3.0, -2.0, 5.0, 2.0);
       body->Completed(true, "", 0);
       return body;
     },
     6, 24.0, 1, 8.0},
    {"two boxes sharing a face", [](KELGeoFactory* f) { return KELFixtures::MakeTwoBoxesSharingAFace(f, true); }, 11,
     11.0, 2, 2.0},
    // Faces 4 + 4 + perimeter 10 x height 2.
    {"L prism", [](KELGeoFactory* f) { return KELFixtures::MakeLPrism(f, 2.0); }, 8, 28.0, 1, 8.0},
    {"plate with a hole", [](KELGeoFactory* f) { return KELFixtures::MakePlateWithHole(f, true); }, 1, 8.0, 0, 0.0},
    {"plate with two holes", [](KELGeoFactory* f) { return KELFixtures::MakePlateWithTwoHoles(f, true); }, 1, 13.0, 0,
     0.0},
    // 16 less the triangle (0,0) (2,1) (1,2).
    {"plate with a corner hole", [](KELGeoFactory* f) { return KELFixtures::MakePlateWithCornerHole(f, true); }, 1,
     14.5, 0, 0.0},
    // Bottom 1, x = 0 face 1, top and x = 1 faces 1 - r each, the two ends cut by the arc.
    {"box with a fillet (arc edges, cylinder kept numeric)",
     [](KELGeoFactory* f) { return KELFixtures::MakeFilletBox(f, KELFilletRadius, true); }, 6,
     2.0 + 2.0 * (1.0 - KELFilletRadius) + 2.0 * KELFilletSide, 0, 0.0},
    // The two disks of radius 1, bounded by whole circles.
    {"solid cylinder (flank kept numeric)", [](KELGeoFactory* f) { return KELFixtures::MakeSolidCylinder(f, true); },
     2, 2.0 * KELPi, 0, 0.0},
};

TEST_F(PlanarMeasuresTest, ExactMeasuresMatchTheShapesAndTheNumericIntegration) {
  for (const Shape& s : KELShapes) {
    SCOPED_TRACE(s.Name);
    KELBody* body = s.Make(_Factory);
    KELOcctCellMap map;
    // Fills the map from which the numeric checks below take the OCCT shape of each cell, so it
    // has to run before them.
    KELOcctBridge::ToShape(body, map);
    std::vector<KELCell*> faces, volumes;
    body->GetAllCells(2, faces);
    body->GetAllCells(3, volumes);
    int planar = 0;
    double total = 0.0;
    for (KELCell* cell : faces) {
      double area = 0.0;
      // A refusal is no failure here. The cylinder's flank is skipped, and only its two disks add
      // up to 2 pi.
      if (!KELPlanarMeasures::GetFaceArea(static_cast<KELFace*>(cell), area)) continue;
      ++planar;
      total += area;
      EXPECT_GT(area, 0.0) << "a sound face's loops turn counterclockwise about its normal";
      GProp_GProps numeric;
      BRepGProp::SurfaceProperties(map.FindShape(cell), numeric);
      EXPECT_NEAR(area, numeric.Mass(), 1e-9);
    }
    // The count catches a face wrongly refused or accepted. The sum is held to 1e-12 because it
    // comes from a formula, while the numeric integration is only held to 1e-9.
    EXPECT_EQ(planar, s.PlanarFaces);
    EXPECT_NEAR(total, s.PlanarArea, 1e-12);
    int exact = 0;
    double sum = 0.0;
    for (KELCell* cell : volumes) {
      double volume = 0.0;
      if (!KELPlanarMeasures::GetVolume(static_cast<KELVolume*>(cell), volume)) continue;
      ++exact;
      sum += volume;
      GProp_GProps numeric;
      // The reference volume is integrated over the enclosing shells of the mapped shape, not over
      // that shape directly.
      BRepGProp::VolumeProperties(KELOcctBridge::GetEnclosingShells(map.FindShape(cell)), numeric);
      EXPECT_NEAR(volume, numeric.Mass(), 1e-9);
    }
    EXPECT_EQ(exact, s.ExactVolumes);
    EXPECT_NEAR(sum, s.VolumeSum, 1e-12);
  }
}

// Faces measured once and handed to the volumes give the volumes measured
// face by face, to the bit, whether all, some or none of them are handed.
TEST_F(PlanarMeasuresTest, FacesMeasuredOnceGiveTheSameVolumes) {
  for (const Shape& s : KELShapes) {
    SCOPED_TRACE(s.Name);
    KELBody* body = s.Make(_Factory);
    std::vector<KELCell*> faces, volumes;
    body->GetAllCells(2, faces);
    body->GetAllCells(3, volumes);
    std::vector<KELPlanarMeasures::FaceMeasure> all, some;
    for (size_t i = 0; i < faces.size(); ++i) {
      const auto* face = static_cast<KELFace*>(faces[i]);
      KELPlanarMeasures::FaceMeasure measure;
      double area = 0.0;
      const bool planar = KELPlanarMeasures::GetFaceArea(face, area);
      // Both calls must agree on which faces are planar, or the lists below would not match what
      // GetVolume accepts.
      ASSERT_EQ(KELPlanarMeasures::GetFaceMeasure(face, measure), planar);
      if (!planar) continue;
      EXPECT_EQ(measure.Face, face);
      EXPECT_EQ(measure.Area, area);
      all.push_back(measure);
      // Every other face only: for the unit box three of the six measures are handed over, and the
      // volume has to come out the same with the other three absent from the list.
      if (i % 2 == 0) some.push_back(measure);
    }
    // std::less orders unrelated pointers consistently, which the built-in comparison does not
    // promise. Both lists are sorted by face address before they are handed over.
    auto byFace = [](const auto& a, const auto& b) { return std::less<const KELFace*>()(a.Face, b.Face); };
    std::sort(all.begin(), all.end(), byFace);
    std::sort(some.begin(), some.end(), byFace);
    for (KELCell* cell : volumes) {
      const auto* volume = static_cast<KELVolume*>(cell);
      double plain = 0.0, kept = 0.0, partly = 0.0;
      const bool exact = KELPlanarMeasures::GetVolume(volume, plain);
      EXPECT_EQ(KELPlanarMeasures::GetVolume(volume, kept, all), exact);
      EXPECT_EQ(KELPlanarMeasures::GetVolume(volume, partly, some), exact);
      // Exact equality on purpose: adding the same rounded terms in another order could change the
      // last bit and fail here.
      EXPECT_EQ(kept, plain);
      EXPECT_EQ(partly, plain);
    }
  }
}

// Turned inside out, a volume encloses a negative one; a face met from its
// other side keeps its area (its loops turn with it).
TEST_F(PlanarMeasuresTest, SignsFollowTheShellAndTheFaceSide) {
  KELBody* body = KELFixtures::MakeLPrism(_Factory, 2.0);
  std::vector<KELCell*> volumes, faces;
  body->GetAllCells(3, volumes);
  auto* volume = static_cast<KELVolume*>(volumes[0]);
  // Shells and loops are numbered from 1. Turning the only shell makes the prism's 8 come out as
  // -8.
  volume->GetShell(1)->Invert();
  double enclosed = 0.0;
  ASSERT_TRUE(KELPlanarMeasures::GetVolume(volume, enclosed));
  EXPECT_NEAR(enclosed, -8.0, 1e-12);

  KELBody* box = KELFixtures::MakeUnitBox(_Factory, false);
  box->GetAllCells(2, faces);
  auto* face = static_cast<KELFace*>(faces[1]);
  // Only the loop is turned, while the face keeps its normal, so the unit square measures -1.
  // Every face of the box has area 1, so the choice of face doesn't matter.
  face->GetLoop(1)->Invert();
  double area = 0.0;
  ASSERT_TRUE(KELPlanarMeasures::GetFaceArea(face, area));
  EXPECT_NEAR(area, -1.0, 1e-12) << "a loop turned against its face";
}

TEST_F(PlanarMeasuresTest, NoMeasureWithoutCell) {
  // A value no call would produce by chance; finding it unchanged shows that a refused call leaves
  // its output alone.
  double size = 7.0;
  EXPECT_FALSE(KELPlanarMeasures::GetFaceArea(nullptr, size));
  EXPECT_FALSE(KELPlanarMeasures::GetVolume(nullptr, size));
  EXPECT_EQ(size, 7.0);
}
}  // namespace
