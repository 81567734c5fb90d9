// Subdivision of sketch bodies against each other: the first body takes the
// compatible result, the model follows, the second body goes; the cell form
// and the collision test change nothing; refusals leave everything alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkCell.h"
#include "KEL3DSkChecker.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkSubdivide.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkVertex.h"
#include "KELError.h"
#include "KELFailureSeam.h"
#include "KELMathPoint.h"
#include "KELModellerFixtures.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "KELRawCollint.h"

namespace {

using KELPoint3 = std::array<double, 3>;

std::array<int, 3> Counts(KEL3DSkBody* iBody) { return KEL3DSkCellCounts(iBody); }

// The vertex means of a body's cells of a dimension, rounded and sorted, so
// a table can name the pieces a cut must give.
std::vector<KELPoint3> Middles(KEL3DSkBody* iBody, KEL3DSkCellDimension iDimension) {
  KELListPtrKEL3DSkCell cells;
  KEL3DSkToolkit::GetAllCells(iBody, iDimension, cells);
  std::vector<KELPoint3> middles;
  for (int i = 1; i <= cells.Size(); ++i) {
    KELMathPoint p;
    KEL3DSkToolkit::GetMiddlePoint(cells[i], p);
    auto round = [](double iValue) { return std::round(iValue * 1e6) / 1e6 + 0.0; };
    middles.push_back({round(p.GetX()), round(p.GetY()), round(p.GetZ())});
  }
  std::sort(middles.begin(), middles.end());
  return middles;
}

// Bodies the container holds (its list keeps the slots of released ones).
int NbBodies(KEL3DSkContainer* iContainer) {
  KELListPtrKEL3DSkBody bodies;
  KEL3DSkToolkit::GetAllBodies(iContainer, bodies);
  int n = 0;
  for (int i = 1; i <= bodies.Size(); ++i) n += bodies[i] ? 1 : 0;
  return n;
}

int NbModelBodies(KELZEBGeoContainer* iContainer) {
  KELListPtrKELZEBBody bodies;
  KELZEBGeoIntUtilities::GetAllZEBBodies(iContainer, bodies, nullptr);
  return bodies.Size();
}

KELBodyBuilder Segment(KELPoint3 iA, KELPoint3 iB) {
  return [=](KELGeoFactory* iFactory) {
    return KELFixtures::MakeSegment(iFactory, KELMathPoint(iA[0], iA[1], iA[2]), KELMathPoint(iB[0], iB[1], iB[2]));
  };
}
// The same edge loose in its body, in no wire.
KELBodyBuilder LooseSegment(KELPoint3 iA, KELPoint3 iB) {
  return [=](KELGeoFactory* iFactory) {
    return KELFixtures::MakeLooseSegment(iFactory, KELMathPoint(iA[0], iA[1], iA[2]),
                                         KELMathPoint(iB[0], iB[1], iB[2]));
  };
}
KELBodyBuilder Point(KELPoint3 iP) {
  return [=](KELGeoFactory* iFactory) { return KELFixtures::MakePointBody(iFactory, iP[0], iP[1], iP[2]); };
}
KELBodyBuilder Square(double iSize) {
  return [=](KELGeoFactory* iFactory) { return KELFixtures::MakeSquare(iFactory, iSize); };
}

class SketchSubdivideTest : public SketchImportTest {
 protected:
  // Two model bodies and the sketch importing both.
  void MakeTwo(const KELBodyBuilder& iFirst, const KELBodyBuilder& iSecond) {
    _Model1 = AddModelBody(iFirst);
    _Model2 = AddModelBody(iSecond);
    MakeSketch();
    _Body1 = _Sketch->Get3DSkBody(_Model1->GetPYLBody());
    _Body2 = _Sketch->Get3DSkBody(_Model2->GetPYLBody());
    ASSERT_NE(_Body1, nullptr);
    ASSERT_NE(_Body2, nullptr);
    ASSERT_EQ(Check(), "");
  }

  KELZEBBody* _Model1 = nullptr;
  KELZEBBody* _Model2 = nullptr;
  KEL3DSkBody* _Body1 = nullptr;
  KEL3DSkBody* _Body2 = nullptr;
};

// A cut of two bodies made by builders of a kind: what the first body must
// hold afterwards.
template <class Builder>
struct SubdivideCaseOf {
  const char* Name;
  Builder First, Second;
  std::array<int, 3> Counts;  // of the first body after the run
  KEL3DSkCellDimension Dimension;
  std::vector<KELPoint3> Pieces;  // the middles of its cells of that dimension
};
using SubdivideCase = SubdivideCaseOf<KELBodyBuilder>;

template <class Builder>
void PrintTo(const SubdivideCaseOf<Builder>& iCase, std::ostream* oStream) {
  *oStream << iCase.Name;
}

template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& iInfo) {
  std::string name = iInfo.param.Name;
  std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
  return name;
}

// After a two-body run: the first body holds the cut, the second body is
// gone, and one model body is left, the first one (the host's handle), on
// the first body's new modeller body.
template <class Case>
void ExpectCut(const Case& iCase, KELZEBGeoContainer* iGeo, KEL3DSkContainer* iSketch, KEL3DSkBody* iFirst,
               KELZEBBody* iHost, int iBodiesBefore) {
  EXPECT_EQ(KEL3DSkCheck(iSketch), "");
  EXPECT_EQ(Counts(iFirst), iCase.Counts);
  EXPECT_EQ(Middles(iFirst, iCase.Dimension), iCase.Pieces);
  EXPECT_EQ(NbBodies(iSketch), iBodiesBefore - 1);
  KELListPtrKELZEBBody left;
  KELZEBGeoIntUtilities::GetAllZEBBodies(iGeo, left, nullptr);
  ASSERT_EQ(left.Size(), 1);
  EXPECT_EQ(left[1], iHost);
  EXPECT_EQ(left[1]->GetPYLBody(), iFirst->GetPYLBody());
}

// An edge at a point, a face by an edge from its border to its border and by
// one that runs out on both sides, and the last with the bodies swapped: the
// pieces come from the geometry alone.
const SubdivideCase KELSubdivideCases[] = {
    {"edge at a point", Segment({0, 0, 0}, {2, 0, 0}),
     Point({1, 0, 0}), {3, 2, 0}, KEL3DSkEdgeDimension,
     {{0.5, 0, 0}, {1.5, 0, 0}}},
    {"edge at a point off its middle", Segment({0, 0, 0}, {0, 0, 4}),
     Point({0, 0, 1}), {3, 2, 0}, KEL3DSkEdgeDimension,
     {{0, 0, 0.5}, {0, 0, 2.5}}},
    {"face by an edge across it", Square(2.0),
     Segment({1, 0, 0}, {1, 2, 0}), {6, 7, 2}, KEL3DSkFaceDimension,
     {{0.5, 1, 0}, {1.5, 1, 0}}},
    {"face by an edge running out of it", Square(2.0),
     Segment({1, -1, 0}, {1, 3, 0}), {8, 9, 2}, KEL3DSkEdgeDimension,
     {{0, 1, 0}, {0.5, 0, 0}, {0.5, 2, 0}, {1, -0.5, 0}, {1, 1, 0}, {1, 2.5, 0}, {1.5, 0, 0}, {1.5, 2, 0}, {2, 1, 0}}},
    {"edge by a crossing edge", Segment({0, 0, 0}, {2, 0, 0}),
     Segment({1, -1, 0}, {1, 1, 0}), {5, 4, 0}, KEL3DSkEdgeDimension,
     {{0.5, 0, 0}, {1, -0.5, 0}, {1, 0.5, 0}, {1.5, 0, 0}}},
    {"edge by a crossing edge out of plane", Segment({0, 0, 0}, {0, 0, 3}),
     Segment({-1, 0, 2}, {1, 0, 2}), {5, 4, 0}, KEL3DSkEdgeDimension,
     {{-0.5, 0, 2}, {0, 0, 1}, {0, 0, 2.5}, {0.5, 0, 2}}},
    {"loose edge by a crossing edge", LooseSegment({0, 0, 0}, {2, 0, 0}),
     Segment({1, -1, 0}, {1, 1, 0}), {5, 4, 0}, KEL3DSkEdgeDimension,
     {{0.5, 0, 0}, {1, -0.5, 0}, {1, 0.5, 0}, {1.5, 0, 0}}},
    {"loose edge at a point", LooseSegment({0, 0, 0}, {2, 0, 0}),
     Point({1, 0, 0}), {3, 2, 0}, KEL3DSkEdgeDimension,
     {{0.5, 0, 0}, {1.5, 0, 0}}},
    {"face by a loose edge across it", Square(2.0),
     LooseSegment({1, 0, 0}, {1, 2, 0}), {6, 7, 2}, KEL3DSkFaceDimension,
     {{0.5, 1, 0}, {1.5, 1, 0}}},
    {"edge running out of a face, bodies swapped",
     Segment({1, -1, 0}, {1, 3, 0}),
     Square(2.0), {8, 9, 2}, KEL3DSkFaceDimension, {{0.5, 1, 0}, {1.5, 1, 0}}},
};

class SketchSubdivideCaseTest : public SketchSubdivideTest, public ::testing::WithParamInterface<SubdivideCase> {};

TEST_P(SketchSubdivideCaseTest, TheFirstBodyTakesTheCutAndTheSecondGoes) {
  const SubdivideCase& c = GetParam();
  {
    MakeTwo(c.First, c.Second);
    KELBody* before1 = _Model1->GetPYLBody();
    const int bodies = NbBodies(_Sketch);
    KELPYLnullCounter asserts;
    KEL3DSkToolkit::Subdivide(_Body1, _Body2);
    EXPECT_EQ(asserts.Count(), 0);
    ExpectCut(c, _Geo, _Sketch, _Body1, _Model1, bodies);
    EXPECT_NE(_Body1->GetPYLBody(), before1);
  }
}

INSTANTIATE_TEST_SUITE_P(Cuts, SketchSubdivideCaseTest, ::testing::ValuesIn(KELSubdivideCases),
                         CaseName<SubdivideCase>);

// The two faces of a split square keep the one orientation of the square:
// they take the new edge with opposite signs.
TEST_F(SketchSubdivideTest, TheFacesOfASplitSquareTakeTheNewEdgeBothWays) {
  MakeTwo(Square(2.0), Segment({1, 0, 0}, {1, 2, 0}));
  KEL3DSkToolkit::Subdivide(_Body1, _Body2);
  ASSERT_EQ(Check(), "");
  KELListPtrKEL3DSkCell edges;
  KEL3DSkToolkit::GetAllCells(_Body1, KEL3DSkEdgeDimension, edges);
  KEL3DSkCell* split = nullptr;
  for (int i = 1; i <= edges.Size(); ++i) {
    KELMathPoint p;
    KEL3DSkToolkit::GetMiddlePoint(edges[i], p);
    if (p.DistanceTo(KELMathPoint(1, 1, 0)) < 1e-9) split = edges[i];
  }
  ASSERT_NE(split, nullptr);
  KELListPtrKEL3DSkCell faces;
  KELRawCollint signs;
  split->GetBoundCells(faces, &signs);
  ASSERT_EQ(faces.Size(), 2);
  EXPECT_EQ(signs[1] * signs[2], -1) << "signs " << signs[1] << " and " << signs[2];
}

// The operator itself: the two-body form with the collision test mode set
// cuts as without it, and hands out its journal of the cut.
TEST_F(SketchSubdivideTest, TheCollisionTestModeDoesNotChangeATwoBodyRun) {
  MakeTwo(Segment({0, 0, 0}, {2, 0, 0}), Point({1, 0, 0}));
  auto subdivision = std::make_unique<KEL3DSkSubdivide>(_Sketch, _Body1, _Body2);
  EXPECT_EQ(subdivision->GetBooleanType(), KELBoolTypeCompatible);
  subdivision->SetCollisionTestMode(1);
  EXPECT_EQ(subdivision->GetCollisionTestMode(), 1);
  subdivision->Run();
  EXPECT_EQ(subdivision->GetResult(), _Body1);
  EXPECT_EQ(subdivision->GetCollisionTestResult(), 0);
  EXPECT_EQ(Counts(_Body1), (std::array<int, 3>{3, 2, 0}));
  EXPECT_EQ(Check(), "");
  std::unique_ptr<KELPYLJournalList> journal(subdivision->GetJournalList(1));
  ASSERT_NE(journal, nullptr);
  EXPECT_GT(journal->GetNbItems(), 0);
}

// The cell form, alone or through the collision check: nothing changes, no
// result body, no collision.
TEST_F(SketchSubdivideTest, TheCellFormChangesNothingAndFindsNoCollision) {
  MakeTwo(Square(2.0), Segment({1, 0, 0}, {1, 2, 0}));
  KELListPtrKEL3DSkCell faces, edges;
  KEL3DSkToolkit::GetAllCells(_Body1, KEL3DSkFaceDimension, faces);
  KEL3DSkToolkit::GetAllCells(_Body2, KEL3DSkEdgeDimension, edges);
  const auto counts1 = Counts(_Body1), counts2 = Counts(_Body2);
  KELBody* pyl1 = _Body1->GetPYLBody();
  KELPYLnullCounter asserts;
  {
    KEL3DSkSubdivide subdivision(_Sketch, _Body1, faces);
    subdivision.SetCollisionTestMode(1);
    subdivision.Run();
    EXPECT_EQ(subdivision.GetResult(), nullptr);
    EXPECT_EQ(subdivision.GetCollisionTestResult(), 0);
  }
  for (bool mode : {true, false}) {
    unsigned char result = 7;
    KEL3DSkToolkit::Subdivide(_Body1, faces, mode, &result);
    // Only a collision test writes its answer.
    EXPECT_EQ(result, mode ? 0 : 7);
  }
  // Runs A, A, B: every run is tested, the single last one too.
  KELListPtrKEL3DSkCell mixed;
  mixed.Append(faces[1]);
  mixed.Append(faces[1]);
  mixed.Append(edges[1]);
  EXPECT_EQ(KEL3DSkToolkit::CollisionCheck(_Sketch, mixed), 1);
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(Counts(_Body1), counts1);
  EXPECT_EQ(Counts(_Body2), counts2);
  EXPECT_EQ(_Body1->GetPYLBody(), pyl1);
  EXPECT_EQ(NbModelBodies(_Geo), 2);
  EXPECT_EQ(Check(), "");
}

// Null bodies, a body with itself and a body with no modeller body: a soft
// assertion and nothing done. A failing boolean: no operator leaves both
// bodies as they were; an error of its run is thrown on before anything
// changed.
TEST_F(SketchSubdivideTest, RefusalsAndFailuresLeaveBothBodiesAsTheyWere) {
  MakeTwo(Square(2.0), Segment({1, 0, 0}, {1, 2, 0}));
  KEL3DSkBody* empty = KEL3DSkToolkit::CreateBody(_Sketch);
  KELListPtrKEL3DSkCell none;
  const std::vector<KELIPYLObject*> pyl = {_Body1->GetPYLBody(), _Body2->GetPYLBody()};
  auto unchanged = [&] {
    EXPECT_EQ(Counts(_Body1), (std::array<int, 3>{4, 4, 1}));
    EXPECT_EQ(Counts(_Body2), (std::array<int, 3>{2, 1, 0}));
    EXPECT_EQ((std::vector<KELIPYLObject*>{_Body1->GetPYLBody(), _Body2->GetPYLBody()}), pyl);
    EXPECT_EQ(NbBodies(_Sketch), 3);
    EXPECT_EQ(NbModelBodies(_Geo), 2);
    EXPECT_EQ(Check(), "");
  };
  struct Refusal {
    const char* Name;
    std::function<void()> Call;
  };
  const Refusal refusals[] = {
      {"no first body", [&] { KEL3DSkToolkit::Subdivide(nullptr, _Body2); }},
      {"no second body", [&] { KEL3DSkToolkit::Subdivide(_Body1, nullptr); }},
      {"one body twice", [&] { KEL3DSkToolkit::Subdivide(_Body1, _Body1); }},
      {"a first body without modeller body", [&] { KEL3DSkToolkit::Subdivide(empty, _Body2); }},
      {"a second body without modeller body", [&] { KEL3DSkToolkit::Subdivide(_Body1, empty); }},
      {"cells of no body", [&] { KEL3DSkToolkit::Subdivide(nullptr, none, true, nullptr); }},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.Name);
    KELPYLnullCounter asserts;
    r.Call();
    EXPECT_GE(asserts.Count(), 1);
    unchanged();
  }
  if (!KELFailureSeam::IsCompiledIn()) GTEST_SKIP() << "this build has no failure-injection seam";
  {
    SCOPED_TRACE("the modeller makes no boolean");
    KELFailureSeamGuard seam(1, KELSeamFailure::Result);
    KEL3DSkToolkit::Subdivide(_Body1, _Body2);
    EXPECT_TRUE(KELFailureSeam::HasFired());
    unchanged();
  }
  {
    SCOPED_TRACE("the boolean's run throws");
    KELFailureSeamGuard seam(2, KELSeamFailure::KELError);
    bool thrown = false;
    try {
      KEL3DSkToolkit::Subdivide(_Body1, _Body2);
    } catch (KELError&) {
      thrown = true;
    }
    EXPECT_TRUE(thrown);
    unchanged();
  }
}

}  // namespace

namespace {

// The same cuts on bodies drawn in the sketch and exported there, rather
// than read from the model: wires, lone vertices and open faces have no
// volume, and the boolean takes them as they are.
using KELSketchBuilder = std::function<void(KEL3DSkBody*)>;

KEL3DSkVertex* SketchVertex(KEL3DSkBody* iBody, KELPoint3 iP) {
  return static_cast<KEL3DSkVertex*>(KEL3DSkToolkit::CreateVertex(iBody, iP[0], iP[1], iP[2]));
}
KELSketchBuilder SketchPolyline(std::vector<KELPoint3> iCorners, bool iClosed) {
  return [=](KEL3DSkBody* iBody) {
    std::vector<KEL3DSkVertex*> v;
    for (const KELPoint3& p : iCorners) v.push_back(SketchVertex(iBody, p));
    const size_t n = iClosed ? v.size() : v.size() - 1;
    for (size_t i = 0; i < n; ++i) KEL3DSkToolkit::CreateEdge(iBody, v[i], v[(i + 1) % v.size()], nullptr);
  };
}
KELSketchBuilder SketchPoint(KELPoint3 iP) {
  return [=](KEL3DSkBody* iBody) { SketchVertex(iBody, iP); };
}

using SketchSubdivideCase = SubdivideCaseOf<KELSketchBuilder>;

const SketchSubdivideCase KELSketchSubdivideCases[] = {
    {"segment by a crossing segment", SketchPolyline({{0, 0, 0}, {2, 0, 0}}, false),
     SketchPolyline({{1, -1, 0}, {1, 1, 0}}, false), {5, 4, 0}, KEL3DSkEdgeDimension,
     {{0.5, 0, 0}, {1, -0.5, 0}, {1, 0.5, 0}, {1.5, 0, 0}}},
    {"segment by a vertex on it", SketchPolyline({{0, 0, 0}, {2, 0, 0}}, false), SketchPoint({0.5, 0, 0}),
     {3, 2, 0}, KEL3DSkEdgeDimension, {{0.25, 0, 0}, {1.25, 0, 0}}},
    {"vertex on a segment", SketchPoint({0.5, 0, 0}), SketchPolyline({{0, 0, 0}, {2, 0, 0}}, false),
     {3, 2, 0}, KEL3DSkEdgeDimension, {{0.25, 0, 0}, {1.25, 0, 0}}},
    {"face by an edge across it", SketchPolyline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, true),
     SketchPolyline({{1, 0, 0}, {1, 2, 0}}, false), {6, 7, 2}, KEL3DSkFaceDimension,
     {{0.5, 1, 0}, {1.5, 1, 0}}},
};

class SketchDrawnSubdivideTest : public SketchImportTest, public ::testing::WithParamInterface<SketchSubdivideCase> {
};

TEST_P(SketchDrawnSubdivideTest, BodiesWithoutVolumeAreCutIntoOneBody) {
  const SketchSubdivideCase& c = GetParam();
  MakeSketch();
  KEL3DSkBody* first = KEL3DSkToolkit::CreateBody(_Sketch);
  KEL3DSkBody* second = KEL3DSkToolkit::CreateBody(_Sketch);
  c.First(first);
  c.Second(second);
  for (KEL3DSkBody* body : {first, second}) {
    KEL3DSkBody* exported = body;
    KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
    KEL3DSkToolkit::Visualize(exported, 0, nullptr, 1, 0, 0, &diagnostic);
    ASSERT_EQ(diagnostic, KEL3DSkExported);
  }
  ASSERT_EQ(Check(), "");
  ASSERT_EQ(NbModelBodies(_Geo), 2);
  KELZEBBody* host = KELZEBGeoIntUtilities::FindZEBBody(_Geo, first->GetPYLBody(), nullptr);
  ASSERT_NE(host, nullptr);

  const int bodies = NbBodies(_Sketch);
  KELPYLnullCounter asserts;
  KEL3DSkToolkit::Subdivide(first, second);
  EXPECT_EQ(asserts.Count(), 0);
  ExpectCut(c, _Geo, _Sketch, first, host, bodies);
}

INSTANTIATE_TEST_SUITE_P(Cuts, SketchDrawnSubdivideTest, ::testing::ValuesIn(KELSketchSubdivideCases),
                         CaseName<SketchSubdivideCase>);

}  // namespace
