// Degrees of freedom of a drag: the solver's raw rows, their post-processing without
// geometry, and the natural axes of a dragged face, edge and vertex of the unit box, on
// sketch cells and on model geometries alike, against closed forms.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KEL3DSkCell.h"
#include "KEL3DSkImportFixture.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELMathPoint.h"
#include "KELMathVector.h"
#include "KELModellerFixtures.h"
#include "KELVertex.h"
#include "KELZEBDoFImp.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"
#include "ListPOfKEL3DSkCell.h"
#include "ListPOfKELZEBGeometry.h"

namespace {

using V3 = std::array<double, 3>;
constexpr double KELEps = 1e-9;

V3 Of(const KELMathVector& v) { return {v.GetX(), v.GetY(), v.GetZ()}; }
V3 Of(const KELMathPoint& p) { return {p.GetX(), p.GetY(), p.GetZ()}; }
bool Near(const V3& a, const V3& b) {
  return std::fabs(a[0] - b[0]) < KELEps && std::fabs(a[1] - b[1]) < KELEps && std::fabs(a[2] - b[2]) < KELEps;
}
// g++ 12 at -O2 and above takes the inlined copy of a one-character
// literal into a string for an overlapping copy: a false -Wrestrict.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
std::string Text(const V3& v) {
  return "(" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) + ")";
}
#pragma GCC diagnostic pop

struct Row {
  KELZEBDoFType Type;
  V3 Point, Vector;
  double Value;
};
Row Read(KELZEBDoFImp& iDoF, int iIndex) {
  Row r{-9, {}, {}, 0.0};
  KELMathPoint p;
  KELMathVector v;
  iDoF.GetDoF(iIndex, r.Type, p, v, r.Value);
  r.Point = Of(p);
  r.Vector = Of(v);
  return r;
}

// Three free translations along the solver's arbitrary axes, one rotation and one screw.
std::unique_ptr<KELZEBDoFImp> SolverAnswer(unsigned iNbTranslations = 3) {
  KELVORDOFStatus statuses[6] = {KELVORDOFNone, KELVORDOFNone, KELVORDOFNone,
                                 KELVORDOFNone, KELVORDOFNone, KELVORDOFNone};
  double rows[6][7] = {};
  const double t[3][3] = {{0.6, 0.8, 0}, {-0.8, 0.6, 0}, {0, 0, 1}};
  for (unsigned k = 0; k < iNbTranslations; ++k) {
    statuses[k] = KELVORDOFTranslation;
    for (int j = 0; j < 3; ++j) rows[k][j] = t[k][j];
    rows[k][6] = 42.0;  // never reported for a translation
  }
  statuses[iNbTranslations] = KELVORDOFRotation;
  const double rotation[7] = {1, 2, 3, 0, 0, 1, 0};
  statuses[iNbTranslations + 1] = KELVORDOFScrew;
  const double screw[7] = {4, 5, 6, 1, 0, 0, 0.25};
  for (int j = 0; j < 7; ++j) {
    rows[iNbTranslations][j] = rotation[j];
    rows[iNbTranslations + 1][j] = screw[j];
  }
  return std::make_unique<KELZEBDoFImp>(iNbTranslations, 1, 1, statuses, rows);
}

TEST(ZEBDoF, DefaultIsFreeInEveryDirection) {
  KELZEBDoFImp dof;
  EXPECT_EQ(dof.GetNbTranslations(), 3);
  EXPECT_EQ(dof.GetNbRotations(), 3);
  EXPECT_EQ(dof.GetNbScrews(), 0);
  EXPECT_EQ(dof.GetNbDoF(), 6);
  // Before any post-processing: the type from the status, everything else -1.
  for (int k = 1; k <= 6; ++k) {
    const Row r = Read(dof, k);
    EXPECT_EQ(r.Type, k <= 3 ? 0 : 1) << k;
    EXPECT_TRUE(Near(r.Point, {-1, -1, -1})) << k;
    EXPECT_TRUE(Near(r.Vector, {-1, -1, -1})) << k;
    EXPECT_EQ(r.Value, -1.0) << k;
  }
  dof.PostProcess();
  const V3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int k = 1; k <= 3; ++k) {
    const Row t = Read(dof, k), r = Read(dof, k + 3);
    EXPECT_TRUE(Near(t.Point, {0, 0, 0})) << k;
    EXPECT_TRUE(Near(t.Vector, axes[k - 1])) << Text(t.Vector);
    EXPECT_EQ(t.Value, -1.0) << "a translation has no value";
    EXPECT_TRUE(Near(r.Point, {0, 0, 0})) << k;
    EXPECT_TRUE(Near(r.Vector, axes[k - 1])) << Text(r.Vector);
    EXPECT_EQ(r.Value, 0.0);
  }
}

TEST(ZEBDoF, RawRowsAreReportedByKindAndCloned) {
  std::unique_ptr<KELZEBDoFImp> dof = SolverAnswer(2);
  EXPECT_EQ(dof->GetNbDoF(), 4);
  dof->PostProcess();
  const Row t = Read(*dof, 2), rot = Read(*dof, 3), screw = Read(*dof, 4);
  EXPECT_EQ(t.Type, 0);
  EXPECT_TRUE(Near(t.Vector, {-0.8, 0.6, 0}));
  EXPECT_EQ(t.Value, -1.0);
  EXPECT_EQ(rot.Type, 1);
  EXPECT_TRUE(Near(rot.Point, {1, 2, 3}));
  EXPECT_TRUE(Near(rot.Vector, {0, 0, 1}));
  EXPECT_EQ(screw.Type, 2);
  EXPECT_TRUE(Near(screw.Point, {4, 5, 6}));
  EXPECT_TRUE(Near(screw.Vector, {1, 0, 0}));
  EXPECT_EQ(screw.Value, 0.25);
  // A row of no status leaves the type as it was and stays unset.
  const Row none = Read(*dof, 5);
  EXPECT_EQ(none.Type, -9);
  EXPECT_EQ(none.Value, -1.0);

  std::unique_ptr<KELZEBDoFImp> copy(dof->Clone());
  EXPECT_EQ(copy->GetNbTranslations(), 2);
  EXPECT_EQ(copy->GetNbScrews(), 1);
  for (int k = 1; k <= 6; ++k) {
    const Row a = Read(*dof, k), b = Read(*copy, k);
    EXPECT_EQ(a.Type, b.Type) << k;
    EXPECT_TRUE(Near(a.Point, b.Point) && Near(a.Vector, b.Vector) && a.Value == b.Value) << k;
  }
}

TEST(ZEBDoF, ColinearityTestsHoldWithinFiveDegrees) {
  const double in = 4.9 * M_PI / 180, out = 5.1 * M_PI / 180;
  const KELMathVector x(1, 0, 0);
  EXPECT_TRUE(KELZEBDoFImp::IsColinear(x, KELMathVector(std::cos(in), std::sin(in), 0)));
  EXPECT_FALSE(KELZEBDoFImp::IsColinear(x, KELMathVector(std::cos(out), std::sin(out), 0)));
  EXPECT_TRUE(KELZEBDoFImp::IsColinear(x, -x));
  const KELMathVector y(0, 1, 0);
  EXPECT_TRUE(KELZEBDoFImp::IsColinear(x, y, KELMathVector(0, std::cos(in), std::sin(in))));
  EXPECT_FALSE(KELZEBDoFImp::IsColinear(x, y, KELMathVector(0, std::cos(out), std::sin(out))));
}

// The unit box imported into a sketch; each dragged cell is handed to the
// post-processing as a sketch cell and as a model geometry.
class DoFAxesTest : public SketchImportTest {
 protected:
  void Build(const KELBodyBuilder& iBuilder) {
    _Model = AddModelBody(iBuilder);
    ASSERT_NE(_Model, nullptr);
    MakeSketch();
  }
  // The modeller cell of a dimension whose vertices' mean is at the point.
  KELCell* CellAt(int iDimension, const V3& iCentre) {
    if (KELCell* c = ModelCellAt(_Model, iDimension, iCentre)) return c;
    ADD_FAILURE() << "no cell of dimension " << iDimension << " at " << Text(iCentre);
    return nullptr;
  }
  // Post-processes a copy of the answer with the cell in either form.
  std::unique_ptr<KELZEBDoFImp> Post(const KELZEBDoFImp& iAnswer, KELCell* iCell, bool iSketchForm) {
    std::unique_ptr<KELZEBDoFImp> dof(const_cast<KELZEBDoFImp&>(iAnswer).Clone());
    if (iSketchForm) {
      KELListPtrKEL3DSkCell cells;
      cells.Append(_Sketch->Get3DSkCell(iCell));
      EXPECT_NE(cells[1], nullptr);
      dof->PostProcess(cells);
    } else {
      KELListPtrKELZEBGeometry geometries;
      geometries.Append(_Model->FindGeometry(iCell));
      EXPECT_NE(geometries[1], nullptr);
      dof->PostProcess(geometries);
    }
    return dof;
  }
  // The three translation rows as reported.
  std::array<Row, 3> Translations(KELZEBDoFImp& iDoF) { return {Read(iDoF, 1), Read(iDoF, 2), Read(iDoF, 3)}; }

  KELZEBBody* _Model = nullptr;
};

// A face keeps three translations: its oriented normal and its surface's two parameter
// directions, through its middle; rotation and screw rows pass unchanged.
TEST_F(DoFAxesTest, FaceReportsNormalAndParameterDirections) {
  Build([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  struct Case {
    V3 centre, point, d1, d2, d3;
  } cases[] = {
      {{0.5, 0.5, 1}, {0.5, 0.5, 1}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   // top: along its plane's normal
      {{0.5, 0.5, 0}, {0.5, 0.5, 0}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  // bottom: against it
      {{1, 0.5, 0.5}, {1, 0.5, 0.5}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   // x high, plane (y, z)
  };
  for (bool sketch : {true, false}) {
    for (const Case& c : cases) {
      std::unique_ptr<KELZEBDoFImp> dof = Post(*SolverAnswer(3), CellAt(2, c.centre), sketch);
      const auto t = Translations(*dof);
      const std::string at = (sketch ? "sketch " : "model ") + Text(c.centre);
      EXPECT_TRUE(Near(t[0].Point, c.point)) << at << Text(t[0].Point);
      EXPECT_TRUE(Near(t[0].Vector, c.d1)) << at << Text(t[0].Vector);
      EXPECT_TRUE(Near(t[1].Vector, c.d2)) << at << Text(t[1].Vector);
      EXPECT_TRUE(Near(t[2].Vector, c.d3)) << at << Text(t[2].Vector);
      EXPECT_TRUE(Near(Read(*dof, 4).Point, {1, 2, 3})) << at;
      EXPECT_EQ(Read(*dof, 5).Value, 0.25) << at;
    }
  }
}

// An edge: its tangent through its middle, then tangent x normal for each face around it.
TEST_F(DoFAxesTest, EdgeReportsTangentAndItsFacesCrossDirections) {
  Build([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  for (bool sketch : {true, false}) {
    // (0,0,0)-(1,0,0) lies on z = 0 (normal +z) and y = 0 (plane (x, z): normal -y).
    std::unique_ptr<KELZEBDoFImp> dof = Post(*SolverAnswer(3), CellAt(1, {0.5, 0, 0}), sketch);
    const auto t = Translations(*dof);
    EXPECT_TRUE(Near(t[0].Point, {0.5, 0, 0})) << sketch;
    EXPECT_TRUE(Near(t[0].Vector, {1, 0, 0})) << Text(t[0].Vector);
    const bool zFirst = Near(t[1].Vector, {0, -1, 0}) && Near(t[2].Vector, {0, 0, -1});
    const bool yFirst = Near(t[1].Vector, {0, 0, -1}) && Near(t[2].Vector, {0, -1, 0});
    EXPECT_TRUE(zFirst || yFirst) << sketch << Text(t[1].Vector) << Text(t[2].Vector);
  }
}

// A vertex: the tangents of its edges, each along its edge; at (1,1,1) all three edges
// end there, so they point into the corner.
TEST_F(DoFAxesTest, VertexReportsTheTangentsOfItsEdges) {
  Build([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  for (bool sketch : {true, false}) {
    std::unique_ptr<KELZEBDoFImp> dof = Post(*SolverAnswer(3), CellAt(0, {1, 1, 1}), sketch);
    const auto t = Translations(*dof);
    int found[3] = {0, 0, 0};
    const V3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const Row& r : t) {
      EXPECT_TRUE(Near(r.Point, {1, 1, 1})) << sketch;
      for (int a = 0; a < 3; ++a) found[a] += Near(r.Vector, axes[a]);
    }
    EXPECT_EQ(found[0] + found[1] + found[2], 3) << sketch << Text(t[0].Vector) << Text(t[1].Vector)
                                                 << Text(t[2].Vector);
    EXPECT_TRUE(found[0] == 1 && found[1] == 1 && found[2] == 1) << sketch;
  }
}

// Without edges or faces around: X, Y, Z; an edge on no face: its tangent, the orthogonal
// made from X (from Y when the tangent is along X) and their cross product.
TEST_F(DoFAxesTest, LoneCellsCompleteTheirAxes) {
  Build([](KELGeoFactory* f) { return KELFixtures::MakeBoxWithIsolatedVertex(f); });
  for (bool sketch : {true, false}) {
    std::unique_ptr<KELZEBDoFImp> dof = Post(*SolverAnswer(3), CellAt(0, {2, 2, 2}), sketch);
    const auto t = Translations(*dof);
    EXPECT_TRUE(Near(t[0].Point, {2, 2, 2}));
    EXPECT_TRUE(Near(t[0].Vector, {1, 0, 0}) && Near(t[1].Vector, {0, 1, 0}) && Near(t[2].Vector, {0, 0, 1}))
        << sketch;
  }
}

TEST_F(DoFAxesTest, EdgeOnNoFaceUsesAnOrthogonalOfItsTangent) {
  Build([](KELGeoFactory* f) { return KELFixtures::MakeTwoEdgeWire(f); });
  struct Case {
    V3 centre, d1, d2, d3;
  } cases[] = {
      {{0.5, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // along X: Y x t
      {{1, 0.5, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},   // along Y: X x t
  };
  for (bool sketch : {true, false}) {
    for (const Case& c : cases) {
      std::unique_ptr<KELZEBDoFImp> dof = Post(*SolverAnswer(3), CellAt(1, c.centre), sketch);
      const auto t = Translations(*dof);
      EXPECT_TRUE(Near(t[0].Point, c.centre));
      EXPECT_TRUE(Near(t[0].Vector, c.d1)) << Text(t[0].Vector);
      EXPECT_TRUE(Near(t[1].Vector, c.d2)) << Text(t[1].Vector);
      EXPECT_TRUE(Near(t[2].Vector, c.d3)) << Text(t[2].Vector);
    }
  }
}

// Two translations: turned to the pair of main axes whose plane holds both, else kept.
TEST_F(DoFAxesTest, TwoTranslationsTakeTheMainAxesOfTheirPlane) {
  Build([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KELCell* top = CellAt(2, {0.5, 0.5, 1});
  std::unique_ptr<KELZEBDoFImp> inPlane = Post(*SolverAnswer(2), top, true);
  EXPECT_TRUE(Near(Read(*inPlane, 1).Vector, {1, 0, 0})) << Text(Read(*inPlane, 1).Vector);
  EXPECT_TRUE(Near(Read(*inPlane, 2).Vector, {0, 1, 0})) << Text(Read(*inPlane, 2).Vector);
  EXPECT_TRUE(Near(Read(*inPlane, 3).Point, {1, 2, 3})) << "the rotation row is untouched";

  KELVORDOFStatus statuses[6] = {KELVORDOFTranslation, KELVORDOFTranslation, KELVORDOFNone,
                                 KELVORDOFNone,        KELVORDOFNone,        KELVORDOFNone};
  const double s = std::sqrt(0.5);
  double rows[6][7] = {{s, 0, s}, {0, 1, 0}};
  KELZEBDoFImp skew(2, 0, 0, statuses, rows);
  std::unique_ptr<KELZEBDoFImp> kept = Post(skew, top, false);
  EXPECT_TRUE(Near(Read(*kept, 1).Vector, {s, 0, s})) << Text(Read(*kept, 1).Vector);
  EXPECT_TRUE(Near(Read(*kept, 2).Vector, {0, 1, 0}));
  EXPECT_TRUE(Near(Read(*kept, 1).Point, {0.5, 0.5, 1}));
}

// The main cell is the first of the highest dimension; an empty list gives X, Y, Z at the origin.
TEST_F(DoFAxesTest, MainCellIsTheFirstOfHighestDimension) {
  Build([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KELListPtrKEL3DSkCell cells;
  cells.Append(static_cast<KEL3DSkCell*>(nullptr));
  cells.Append(_Sketch->Get3DSkCell(CellAt(0, {1, 1, 1})));
  cells.Append(_Sketch->Get3DSkCell(CellAt(2, {0.5, 0.5, 0})));
  cells.Append(_Sketch->Get3DSkCell(CellAt(2, {0.5, 0.5, 1})));
  std::unique_ptr<KELZEBDoFImp> dof = SolverAnswer(3);
  dof->PostProcess(cells);
  EXPECT_TRUE(Near(Read(*dof, 1).Vector, {0, 0, -1})) << Text(Read(*dof, 1).Vector);

  KELListPtrKELZEBGeometry none;
  std::unique_ptr<KELZEBDoFImp> empty = SolverAnswer(3);
  empty->PostProcess(none);
  EXPECT_TRUE(Near(Read(*empty, 1).Point, {0, 0, 0}));
  EXPECT_TRUE(Near(Read(*empty, 1).Vector, {1, 0, 0}));
  EXPECT_TRUE(Near(Read(*empty, 3).Vector, {0, 0, 1}));
}

}  // namespace

namespace {
// A plate corner: two edges (the one ending at the corner points into it). The model
// form completes the frame with the plate's normal; the sketch form leaves out a face
// bounded by two of the corner's edges, so the cross product of the tangents completes it.
TEST_F(DoFAxesTest, VertexOnTwoEdgesTakesTheNormalOfItsFace) {
  Build([](KELGeoFactory* f) { return KELFixtures::MakePlateWithHole(f); });
  for (bool sketch : {true, false}) {
    std::unique_ptr<KELZEBDoFImp> dof = Post(*SolverAnswer(3), CellAt(0, {0, 0, 0}), sketch);
    const auto t = Translations(*dof);
    const bool xFirst = Near(t[0].Vector, {1, 0, 0}) && Near(t[1].Vector, {0, -1, 0});
    const bool yFirst = Near(t[0].Vector, {0, -1, 0}) && Near(t[1].Vector, {1, 0, 0});
    EXPECT_TRUE(xFirst || yFirst) << sketch << Text(t[0].Vector) << Text(t[1].Vector);
    const V3 third = !sketch ? V3{0, 0, 1} : xFirst ? V3{0, 0, -1} : V3{0, 0, 1};
    EXPECT_TRUE(Near(t[2].Vector, third)) << sketch << Text(t[2].Vector);
  }
}
}  // namespace
