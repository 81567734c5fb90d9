// The constraint provider: its proposals on one and two selected geometries
// against elementary geometry, the constraint it creates from one, what it
// refuses, and its record (never made by the recorder, read all the same).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELFatal.h"
#include "KELGeoFactory.h"
#include "KELMathAxis.h"
#include "KELMathStreamImpl.h"
#include "KELModellerFixtures.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELSessionModelFixture.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBDouble.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoConstraint.h"
#include "KELZEBGeoConstraintProvider.h"
#include "KELZEBGeoConstraintProviderExt.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBStreamUtilities.h"
#include "KELContainerBytes.h"
#include "KELFnbSessionUndo.h"
#include "KELInjectionModel.h"
#include "KELZEBAngle.h"
#include "KELZEBCoincidence.h"
#include "KELZEBDistance.h"
#include "KELZEBFix.h"
#include "KELZEBRadius.h"
#include "KELZEBSysUndoRedoFnb.h"

namespace {

// Absolute tolerance, used alike for lengths and for angles in degrees. It absorbs rounding only:
// a result off by more than 1e-9 fails.
constexpr double KELExact = 1e-9;
// Markers of the table: no value to check, or an angle whose sense is free.
constexpr double KELAnyValue = std::numeric_limits<double>::quiet_NaN();
// Compared with == in ExpectProposals, which is sound because the table copies this very constant.
// Being negative, it cannot be mistaken for a real angle or distance.
constexpr double KELParallel = -1000.0;
// Lies outside the range of an unsigned char, so it can never equal a flag the provider wrote.
// Proposal::flag is an int to leave room for it.
constexpr int KELAnyFlag = -1;

// One expected row. Its place in the vector matters: row i is checked against the proposal of
// index i + 1.
struct Proposal {
  KELZEBObjectType type;
  double value;
  int flag;
};

// Copies the bytes out, so the result can be compared after the stream is gone or written to
// again.
std::vector<unsigned char> BytesOf(const KELPYLStream& iStream) {
  const KELMathStreamImpl* impl = iStream.GetImpl();
  return std::vector<unsigned char>(impl->GetData(), impl->GetData() + impl->GetLength());
}

// The handle indices a proposal of the kind carries: 0 per geometry, 1 for
// the value.
std::vector<int> HandlesOf(KELZEBObjectType iType) {
  switch (iType) {
    case ZEBFixType: return {0};
    case ZEBRadiusType: return {0, 1};
    case ZEBDistanceType:
    case ZEBAngleType: return {0, 0, 1};
    case ZEBCoincidenceType: return {0, 0};
    // A kind outside the five expects no handles, so a proposal of such a kind fails on its
    // handles too if it carries some.
    default: return {};
  }
}

// Adds to the session fixture short ways to build a body and pick one of its cells. Every helper
// puts its body in _Container, the container the providers are also created on, and a lookup that
// finds nothing gives null, so tests assert on the result before using it.
class ConstraintProviderTest : public KELSessionModelTest {
 protected:
  KELZEBBody* Model(KELBody* iBody) {
    // A body may arrive completed or not, so completion is requested only when it is still due,
    // and before the model body is built on it.
    if (!iBody->IsCompleted()) iBody->Completed();
    return KELZEBGeoUtilities::CreateZEBBody(_Container, iBody, nullptr, nullptr, nullptr);
  }
  static KELZEBGeometry* At(KELZEBBody* iBody, int iDimension, const std::array<double, 3>& iCentre) {
    // Cells are found by position, not by rank: dimension 0 is a vertex, 1 an edge, 2 a face. In
    // the unit box, (0.5, 0, 0) is the middle of the edge along x and (0, 0.5, 0.5) the centre of
    // the face x = 0.
    KELCell* cell = KELFixtures::CellAt(iBody->GetPYLBody(), iDimension, iCentre);
    return cell ? iBody->FindGeometry(cell) : nullptr;
  }
  // The first cell of the body of that canonicity.
  static KELZEBGeometry* OfKind(KELZEBBody* iBody, int iDimension, KELZEBCanonicity iKind) {
    std::vector<KELCell*> cells;
    iBody->GetPYLBody()->GetAllCells(iDimension, cells);
    for (KELCell* cell : cells)
      if (KELZEBGeoCellTools::GetCanonicity(cell) == iKind) return iBody->FindGeometry(cell);
    return nullptr;
  }
  KELZEBGeometry* Point(double iX, double iY, double iZ) {
    return At(Model(KELFixtures::MakePointBody(Factory(), iX, iY, iZ)), 0, {iX, iY, iZ});
  }
  KELZEBGeometry* Segment(const KELMathPoint& iStart, const KELMathPoint& iEnd) {
    KELZEBBody* body = Model(KELFixtures::MakeSegment(Factory(), iStart, iEnd));
    // The edge is looked up by its middle: from (0, -30, 0) to (1, -30, 0) that is (0.5, -30, 0).
    const KELMathPoint middle = iStart + 0.5 * (iEnd - iStart);
    return At(body, 1, {middle.GetX(), middle.GetY(), middle.GetZ()});
  }
  KELZEBBody* Box() { return Model(KELFixtures::MakeUnitBox(Factory())); }

  std::unique_ptr<KELZEBGeoConstraintProvider> Run(const std::vector<KELZEBGeometry*>& iSelection) {
    std::unique_ptr<KELZEBGeoConstraintProvider> provider(KELZEBGeoConstraintProvider::Create(_Container, &_TopData));
    KELListPtrKELZEBGeometry selection;
    // Null entries are passed on as they are; the tests of bad selections rely on it.
    for (KELZEBGeometry* g : iSelection) selection.Append(g);
    provider->SetGeometries(selection);
    // A refused selection is no failure of the run: it must still return S_OK, and the refusal
    // shows only as a count of zero proposals.
    EXPECT_EQ(provider->RunSafe(), S_OK);
    return provider;
  }

  // Returns void because the ASSERT macros leave the function with a plain return. Such a failure
  // ends this check only, and the calling test goes on with its next case.
  static void ExpectProposals(KELZEBGeoConstraintProvider* iProvider, const std::vector<Proposal>& iExpected,
                              const std::string& iCase) {
    SCOPED_TRACE(iCase);
    // Must stop here on a mismatch, since the loop below asks for as many proposals as the table
    // has rows.
    ASSERT_EQ(iProvider->GetNbProposedConstraints(), static_cast<int>(iExpected.size()));
    for (size_t i = 0; i < iExpected.size(); ++i) {
      SCOPED_TRACE(i + 1);
      // Values no proposal should give: a value of -7 or a flag of 9 that survives the call shows
      // that the output was not written.
      double value = -7.0;
      KELRawCollint handles;
      unsigned char flag = 9;
      const KELZEBObjectType type = iProvider->GetProposedConstraint(static_cast<int>(i + 1), value, handles, flag);
      EXPECT_EQ(type, iExpected[i].type);
      if (iExpected[i].value == KELParallel) {
        // Either sense of a parallel pair passes: 0 gives min(0, 180) = 0 and 180 gives min(180,
        // 0) = 0, while 90 gives 90 and fails.
        EXPECT_NEAR(std::min(value, 180.0 - value), 0.0, KELExact) << value;
      } else if (!std::isnan(iExpected[i].value)) {
        EXPECT_NEAR(value, iExpected[i].value, KELExact);
      } else {
        // A NaN row is not left unchecked: the provider has to write exactly 0 for a kind without
        // a value, replacing the -7 set above. NaN equals nothing, itself included, so it takes
        // isnan to recognise it.
        EXPECT_EQ(value, 0.0);
      }
      if (iExpected[i].flag != KELAnyFlag) {
        EXPECT_EQ(flag, iExpected[i].flag);
      }
      std::vector<int> got;
      // The list counts from 1, unlike the vector it is copied to.
      for (int k = 1; k <= handles.Size(); ++k) got.push_back(handles[k]);
      // The handles are judged against the type returned, not the one expected, so a wrong type is
      // reported once, by the check above, and not a second time here.
      EXPECT_EQ(got, HandlesOf(type));
    }
  }
};

TEST_F(ConstraintProviderTest, ProposalsMeasureTheSelection) {
  KELZEBBody* box = Box();
  KELZEBGeometry* bottom = At(box, 2, {0.5, 0.5, 0});
  KELZEBGeometry* left = At(box, 2, {0, 0.5, 0.5});
  KELZEBGeometry* right = At(box, 2, {1, 0.5, 0.5});
  KELZEBGeometry* corner = At(box, 0, {0, 0, 0});
  KELZEBGeometry* boxEdge = At(box, 1, {0.5, 0, 0});
  // The circle is centred at x = 20, apart from the unit box and the other small shapes.
  KELMathAxis frame(KELMathPoint(20, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1));
  KELZEBGeometry* circle = OfKind(Model(KELFixtures::MakeSplitCircle(Factory(), frame, 2.0)), 1,
                                  KELZEBCanonicityCircle);
  KELZEBGeometry* cylinder = OfKind(Model(KELFixtures::MakeCylinderOfRadius5(Factory())), 2,
                                    KELZEBCanonicityCylinder);
  // The lines around y = -30 give the expected values by subtraction: the vertex at y = -28 is 2
  // away and the parallel at y = -27 is 3 away. The segment across runs from y = -31 to -29 at x =
  // 0.5, so it meets this one at (0.5, -30, 0) and their distance is 0.
  KELZEBGeometry* xAxis = Segment(KELMathPoint(0, -30, 0), KELMathPoint(1, -30, 0));
  // Taken from the line's own body, so it is the vertex that bounds the line and not merely a
  // point at the same place. That pair must give no proposal at all.
  KELZEBGeometry* xAxisEnd = At(xAxis->GetBody(), 0, {0, -30, 0});
  KELZEBGeometry* above = Point(0, -28, 0);
  KELZEBGeometry* parallel = Segment(KELMathPoint(0, -27, 0), KELMathPoint(1, -27, 0));
  KELZEBGeometry* across = Segment(KELMathPoint(0.5, -31, 0), KELMathPoint(0.5, -29, 0));
  KELZEBGeometry* flat = Segment(KELMathPoint(0, 0, 2), KELMathPoint(1, 0, 2));
  // Stands over the middle of the bottom face from z = 2 to z = 3. The distance expected for it is
  // 2.5, the height of its middle, and not the 2 of its nearer end; it is also the one distance in
  // the table whose flag is 0.
  KELZEBGeometry* upright = Segment(KELMathPoint(0.5, 0.5, 2), KELMathPoint(0.5, 0.5, 3));
  // Despite the name it sits at (0, 40, 0). The far vertex is offset from it by 3 in x and 4 in y,
  // hence sqrt(9 + 16) = 5.
  KELZEBGeometry* origin = Point(0, 40, 0);
  KELZEBGeometry* far = Point(3, 44, 0);
  // A second body at the same place: a distinct geometry at distance 0, unlike the case that
  // selects one geometry twice and gets nothing.
  KELZEBGeometry* twin = Point(0, 40, 0);
  KELZEBGeometry* overBox = Point(0.5, 0.5, 2);
  // Near the distance tolerance: half of it is coincident, twice it not.
  const double tol = _Container->GetDistanceTolerance();
  KELZEBGeometry* nearTwin = Point(0.5 * tol, 40, 0);
  KELZEBGeometry* nearApart = Point(2.0 * tol, 40, 0);
  // A failed lookup would put a null in the selections below and look like a refusal by the
  // provider, so it has to stop the test here.
  for (KELZEBGeometry* g : {bottom, left, right, corner, boxEdge, circle, cylinder, xAxis, xAxisEnd, above, parallel,
                            across, flat, upright, origin, far, twin, overBox, nearTwin, nearApart})
    ASSERT_NE(g, nullptr);

  const Proposal fix{ZEBFixType, KELAnyValue, 1};
  struct Case {
    std::string name;
    std::vector<KELZEBGeometry*> selection;
    std::vector<Proposal> expected;
  };
  // Rows stand in the order the provider must number them: angle, distance, coincidence for a
  // pair; fix, then radius for a single geometry. The angle of a face is taken from its normal, so
  // an edge parallel to the face gives 90 and an upright one 0 or 180. The flag of a coincidence
  // tells whether it already holds: crossing lines have distance 0 yet flag 0, while a face and
  // its own edge have flag 1. Adjacent faces, and a face with its own edge, get no distance.
  const std::vector<Case> cases = {
      {"vertex", {corner}, {fix}},
      {"line edge", {boxEdge}, {fix}},
      {"planar face", {bottom}, {fix}},
      {"circle r 2", {circle}, {fix, {ZEBRadiusType, 2.0, 1}}},
      {"cylinder r 5", {cylinder}, {fix, {ZEBRadiusType, 5.0, 1}}},
      {"vertices 3-4-5", {origin, far}, {{ZEBDistanceType, 5.0, 1}, {ZEBCoincidenceType, KELAnyValue, 0}}},
      {"coincident vertices", {origin, twin}, {{ZEBDistanceType, 0.0, 1}, {ZEBCoincidenceType, KELAnyValue, 1}}},
      {"line and vertex 2 away", {xAxis, above}, {{ZEBDistanceType, 2.0, 1}, {ZEBCoincidenceType, KELAnyValue, 0}}},
      {"vertex and line, swapped", {above, xAxis}, {{ZEBDistanceType, 2.0, 1}, {ZEBCoincidenceType, KELAnyValue, 0}}},
      {"line and its end vertex", {xAxis, xAxisEnd}, {}},
      {"parallel lines 3 apart",
       {xAxis, parallel},
       {{ZEBAngleType, KELParallel, 1}, {ZEBDistanceType, 3.0, 1}, {ZEBCoincidenceType, KELAnyValue, 0}}},
      {"lines crossing square",
       {xAxis, across},
       {{ZEBAngleType, 90.0, 1}, {ZEBDistanceType, 0.0, 1}, {ZEBCoincidenceType, KELAnyValue, 0}}},
      {"face and vertex 2 above", {bottom, overBox}, {{ZEBDistanceType, 2.0, 1}, {ZEBCoincidenceType, KELAnyValue, 0}}},
      {"face and its corner", {bottom, corner}, {}},
      {"face and a parallel edge 2 above",
       {bottom, flat},
       {{ZEBAngleType, 90.0, 1}, {ZEBDistanceType, 2.0, 1}, {ZEBCoincidenceType, KELAnyValue, 0}}},
      {"face and an upright edge",
       {upright, bottom},
       {{ZEBAngleType, KELParallel, 1}, {ZEBDistanceType, 2.5, 0}, {ZEBCoincidenceType, KELAnyValue, 0}}},
      {"opposite faces",
       {left, right},
       {{ZEBAngleType, KELParallel, 1}, {ZEBDistanceType, 1.0, 1}, {ZEBCoincidenceType, KELAnyValue, 0}}},
      {"adjacent faces", {left, bottom}, {{ZEBAngleType, 90.0, 1}, {ZEBCoincidenceType, KELAnyValue, 0}}},
      {"vertices half the tolerance apart",
       {origin, nearTwin},
       {{ZEBDistanceType, 0.5 * tol, 1}, {ZEBCoincidenceType, KELAnyValue, 1}}},
      {"vertices twice the tolerance apart",
       {nearApart, origin},
       {{ZEBDistanceType, 2.0 * tol, 1}, {ZEBCoincidenceType, KELAnyValue, 0}}},
      {"face and one of its own edges", {boxEdge, bottom}, {{ZEBAngleType, 90.0, 1}, {ZEBCoincidenceType, KELAnyValue, 1}}},
      {"vertex and face, swapped", {overBox, bottom}, {{ZEBDistanceType, 2.0, 1}, {ZEBCoincidenceType, KELAnyValue, 0}}},
      {"three geometries", {origin, far, twin}, {}},
      {"circle and vertex", {circle, origin}, {}},
      {"the same geometry twice", {origin, origin}, {}},
  };
  KELFatalThrowGuard fatal;
  const int relations = _Container->GetNbRelations();
  for (const Case& c : cases) {
    // Each provider is destroyed at the end of its turn, so the count after the loop is taken with
    // all of them gone.
    auto provider = Run(c.selection);
    ExpectProposals(provider.get(), c.expected, c.name);
  }
  // Unchosen proposals die with their provider.
  EXPECT_EQ(_Container->GetNbRelations(), relations);
}

TEST_F(ConstraintProviderTest, CreatingAProposalMakesTheRelationOnTheSelectionInItsOrder) {
  KELZEBGeometry* line = Segment(KELMathPoint(0, 0, 0), KELMathPoint(1, 0, 0));
  KELZEBGeometry* vertex = Point(0, 2, 0);
  // The vertex first: the sort puts the line first, the handles follow the
  // selection.
  auto provider = Run({vertex, line});
  // Index 1 is the distance and index 2 the coincidence; both are used below.
  ASSERT_EQ(provider->GetNbProposedConstraints(), 2);
  const KELZEBGeoConstraintProviderExt* ext = provider->GetProviderExt();
  ASSERT_EQ(ext->GetSortedGeometries().Size(), 2);
  EXPECT_EQ(ext->GetSortedGeometries()[1], line);
  EXPECT_EQ(ext->GetSortedGeometries()[2], vertex);
  ASSERT_EQ(ext->GetSortedPositions().Size(), 2);
  // Positions lead from the sorted order back to the selection, counted from 1: the line, sorted
  // first, was selected second.
  EXPECT_EQ(ext->GetSortedPositions()[1], 2);
  EXPECT_EQ(ext->GetSortedPositions()[2], 1);
  const int relations = _Container->GetNbRelations();
  KELZEBGeoConstraint* distance = provider->CreateConstraint(1);
  ASSERT_NE(distance, nullptr);
  EXPECT_EQ(distance->GetType(), ZEBDistanceType);
  EXPECT_EQ(_Container->GetNbRelations(), relations + 1);
  // The new relation is appended, so it is found at the old count plus one.
  EXPECT_EQ(_Container->GetRelation(relations + 1), distance);
  EXPECT_EQ(distance->GetGeometry(1), vertex);
  EXPECT_EQ(distance->GetGeometry(2), line);
  ASSERT_NE(distance->GetValue(), nullptr);
  EXPECT_NEAR(distance->GetRealValue(), 2.0, KELExact);
  // Two geometries and the value.
  EXPECT_EQ(distance->GetNbHandles(), 3);
  EXPECT_TRUE(distance->HasCorrectHandles());

  // The entry is used: 10 and nothing written; the count stays.
  double value = -7.0;
  KELRawCollint handles;
  // An entry already in the list shows whether a refused call clears or extends it: the size has
  // to stay 1.
  handles.Append(42);
  unsigned char flag = 9;
  EXPECT_EQ(provider->GetProposedConstraint(1, value, handles, flag), ZEBGeoConstraintType);
  EXPECT_EQ(value, -7.0);
  EXPECT_EQ(handles.Size(), 1);
  EXPECT_EQ(flag, 9);
  EXPECT_EQ(provider->GetNbProposedConstraints(), 2);
  // A proposal can be turned into a constraint once only. Since the count does not shrink, the
  // coincidence is still at index 2 afterwards.
  EXPECT_EQ(provider->CreateConstraint(1), nullptr);

  // The coincidence has no value: geometries alone.
  KELZEBGeoConstraint* coincidence = provider->CreateConstraint(2);
  ASSERT_NE(coincidence, nullptr);
  EXPECT_EQ(coincidence->GetType(), ZEBCoincidenceType);
  EXPECT_EQ(coincidence->GetNbHandles(), 2);
  EXPECT_EQ(coincidence->GetValue(), nullptr);
  provider.reset();
  // What was created stays with the container.
  EXPECT_EQ(_Container->GetNbRelations(), relations + 2);
}

TEST_F(ConstraintProviderTest, AFixAndARadiusBecomeConstraints) {
  KELMathAxis frame(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1));
  KELZEBGeometry* circle = OfKind(Model(KELFixtures::MakeSplitCircle(Factory(), frame, 2.0)), 1,
                                  KELZEBCanonicityCircle);
  ASSERT_NE(circle, nullptr);
  auto provider = Run({circle});
  // The radius is created before the fix, out of the order proposed: using up one proposal must
  // leave the other usable at its own index.
  KELZEBGeoConstraint* radius = provider->CreateConstraint(2);
  ASSERT_NE(radius, nullptr);
  EXPECT_EQ(radius->GetType(), ZEBRadiusType);
  EXPECT_EQ(radius->GetGeometry(1), circle);
  EXPECT_NEAR(radius->GetRealValue(), 2.0, KELExact);
  KELZEBGeoConstraint* fix = provider->CreateConstraint(1);
  ASSERT_NE(fix, nullptr);
  EXPECT_EQ(fix->GetType(), ZEBFixType);
  EXPECT_EQ(fix->GetNbHandles(), 1);
}

TEST_F(ConstraintProviderTest, BadSelectionsAndIndicesProposeOrWriteNothing) {
  KELFatalThrowGuard fatal;
  KELZEBGeometry* vertex = Point(1, 1, 1);
  KELZEBGeometry* other = Point(4, 5, 1);
  // A model geometry without modeller geometry, and one on a vertex of no
  // model body (the sketch does not see it).
  KELZEBGeometry* bare = KELZEBGeometry::Create(_Container);
  KELZEBGeometry* loose = KELZEBGeometry::Create(_Container);
  KELBody* lone = KELFixtures::MakePointBody(Factory(), 7, 7, 7);
  // The body of this vertex is deliberately not passed to Model, so no model body stands behind
  // the cell.
  loose->SetPYLGeometry(KELFixtures::CellAt(lone, 0, {7, 7, 7}), 0);
  struct Case {
    std::string name;
    std::vector<KELZEBGeometry*> selection;
    int expected;
  };
  // Each bad partner is tried in both places, as the sort could otherwise hide a check made on one
  // of them only. The loose vertex is refused in a pair but still gets its fix when alone.
  const std::vector<Case> cases = {
      {"vertex and a bare geometry", {vertex, bare}, 0}, {"bare geometry and vertex", {bare, vertex}, 0},
      {"vertex and a loose vertex", {vertex, loose}, 0}, {"loose vertex and vertex", {loose, vertex}, 0},
      {"vertex and null", {vertex, nullptr}, 0},         {"null alone", {nullptr}, 0},
      {"loose vertex alone: its fix", {loose}, 1},        {"nothing", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto provider = Run(c.selection);
    EXPECT_EQ(provider->GetNbProposedConstraints(), c.expected);
  }

  auto provider = Run({vertex, other});
  ASSERT_EQ(provider->GetNbProposedConstraints(), 2);
  // A second run starts afresh.
  ASSERT_EQ(provider->RunSafe(), S_OK);
  // Still 2, not 4: the proposals of the first run are replaced, not added to.
  EXPECT_EQ(provider->GetNbProposedConstraints(), 2);
  const int relations = _Container->GetNbRelations();
  // Valid indices are 1 and 2 here, so these are the value just below, a negative one and the one
  // just past the end.
  for (int index : {0, -1, 3}) {
    SCOPED_TRACE(index);
    double value = -7.0;
    KELRawCollint handles;
    unsigned char flag = 9;
    KELPYLnullCounter soft;
    EXPECT_EQ(provider->GetProposedConstraint(index, value, handles, flag), ZEBGeoConstraintType);
    EXPECT_EQ(value, -7.0);
    EXPECT_EQ(handles.Size(), 0);
    EXPECT_EQ(flag, 9);
    EXPECT_EQ(provider->CreateConstraint(index), nullptr);
    // The counter is new for each index and covers two calls, GetProposedConstraint and
    // CreateConstraint, which makes 2 in all.
    EXPECT_EQ(soft.Count(), 2);
  }
  EXPECT_EQ(_Container->GetNbRelations(), relations);
  // A selection changed under the proposals: the relation the object layer
  // cannot complete is no constraint, and the container is as it was.
  KELListPtrKELZEBGeometry changed;
  changed.Append(vertex);
  changed.Append(nullptr);
  // There is no new run after this, so the distance proposed for the two vertices is still at
  // index 1 while its second geometry is now null.
  provider->SetGeometries(changed);
  {
    KELPYLnullCounter soft;
    EXPECT_EQ(provider->CreateConstraint(1), nullptr);
    EXPECT_GE(soft.Count(), 1);
  }
  EXPECT_EQ(_Container->GetNbRelations(), relations);
  provider.reset();
  // The test made these two with Create and gives them up itself, after the provider.
  bare->Release();
  loose->Release();
}

TEST_F(ConstraintProviderTest, NeverRecordedYetItsRecordReadsBack) {
  auto provider = Run({Point(0, 0, 0)});
  EXPECT_STREQ(KELZEBGeoConstraintProvider::GetDefaultOperatorId()->CastToCharPtr(), "KELZEBGeoConstraintProvider");
  EXPECT_STREQ(provider->GetProviderExt()->GetOperatorId(), "KELZEBGeoConstraintProvider");
  short first = 0, version = 0;
  EXPECT_EQ(provider->IsRecordable(first, version), nullptr);
  // Both were set to 0 above, so the 1s show that the numbers are filled in even though the answer
  // is null.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(version, 1);
  {
    KELPYLnullCounter soft;
    EXPECT_EQ(KELZEBGeoConstraintProvider::Create(nullptr, &_TopData), nullptr);
    EXPECT_EQ(soft.Count(), 1);
  }

  // The record is the frame alone: the container, then the top data.
  KELPYLStream record(nullptr, KELPYLStreamWrite);
  provider->WriteInput(record);
  // The expected bytes are put together by hand with the same streaming calls, so a field added to
  // the record or a change of order shows up as a difference.
  KELPYLStream frame(nullptr, KELPYLStreamWrite);
  {
    KELZEBGeoStream geoStream(&frame);
    KELZEBGeoContainer* container = _Container;
    KELZEBStreamUtilities::KELStreamZEBContainer(container, &geoStream);
    _TopData.Stream(Factory(), frame);
  }
  const std::vector<unsigned char> bytes = BytesOf(record);
  // Two empty records would compare equal, and the loop over the cuts would have nothing to try.
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes, BytesOf(frame));

  KELPYLStream read(bytes.data(), bytes.size());
  KELPYLOutputCapture trace;
  std::unique_ptr<KELZEBGeoConstraintProvider> loaded(KELLoadKELZEBGeoConstraintProvider(read, 0, 1));
  ASSERT_NE(loaded, nullptr);
  EXPECT_NE(trace.Text().find("   KELZEBGeoContainer::Stream : begins\n"), std::string::npos);
  // Proposals are not part of the record: a loaded provider has none until it is run.
  EXPECT_EQ(loaded->GetNbProposedConstraints(), 0);
  EXPECT_EQ(loaded->GetCheckupSetting(), 1);
  KELPYLStream again(nullptr, KELPYLStreamWrite);
  loaded->WriteInput(again);
  // Writing the loaded provider must give the same bytes, which shows that reading lost nothing
  // the record holds.
  EXPECT_EQ(BytesOf(again), bytes);
  // Cut anywhere, at a field's boundary or inside it, the record gives no
  // provider.
  KELPYLOutputCapture quiet;
  // Every length from 0 to one byte short of the whole is tried; the full length is the one that
  // loaded above.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    KELPYLStream shortened(bytes.data(), cut);
    std::unique_ptr<KELZEBGeoConstraintProvider> none(KELLoadKELZEBGeoConstraintProvider(shortened, 0, 1));
    EXPECT_EQ(none, nullptr);
  }
}

TEST_F(ConstraintProviderTest, ARelationJoinsTheContainerOnlyThroughTheManager) {
  Point(0, 0, 0);
  // Taken once the container holds a point, so the comparison at the end is made on a model with
  // content.
  const std::vector<unsigned char> before = KELContainerBytes(_Container);
  const int relations = _Container->GetNbRelations();
  const int tags = _Container->GetTagCounter();
  const std::vector<std::function<KELZEBRelation*()>> kinds = {
      [this] { return KELZEBFix::Create(_Container); },      [this] { return KELZEBRadius::Create(_Container); },
      [this] { return KELZEBDistance::Create(_Container); }, [this] { return KELZEBAngle::Create(_Container); },
      [this] { return KELZEBCoincidence::Create(_Container); }};
  for (const auto& make : kinds) {
    KELZEBRelation* relation = make();
    ASSERT_NE(relation, nullptr);
    // Create ties the relation to the container without listing it, so the count must not move
    // either before or after the release.
    EXPECT_FALSE(relation->IsListed());
    EXPECT_EQ(_Container->GetNbRelations(), relations);
    relation->Release();
  }
  EXPECT_EQ(_Container->GetNbRelations(), relations);
  // Each took a tag, as every new object does; beyond that, nothing stays.
  EXPECT_EQ(_Container->GetTagCounter(), tags + static_cast<int>(kinds.size()));
  // The counter has legitimately moved by five, one per kind. It is set back so that a remaining
  // difference in the bytes can only come from something else.
  _Container->SetTagCounter(tags);
  EXPECT_TRUE(KELContainerBytes(_Container) == before) << "an unused relation left something behind";
}

TEST_F(ConstraintProviderTest, BodiesOfTheRootFactoryAreMeasuredToo) {
  // A model read from a file keeps its bodies there.
  KELZEBBody* box = Model(KELFixtures::MakeUnitBox(_Container->GetGeoFactory()));
  auto provider = Run({At(box, 2, {0, 0.5, 0.5}), At(box, 2, {1, 0.5, 0.5})});
  ExpectProposals(provider.get(),
                  {{ZEBAngleType, KELParallel, 1}, {ZEBDistanceType, 1.0, 1}, {ZEBCoincidenceType, KELAnyValue, 0}},
                  "root factory");
}

// The host's action around the creation takes it back exactly, and gives
// it again.
TEST(ConstraintProviderUndoTest, TheHostUndoesACreatedConstraint) {
  KELInjectionModel model;
  KELZEBBody* box = model.AddBox(0.0, 0.0, 0.0, 1.0);
  KELListPtrKELZEBGeometry faces;
  faces.Append(box->FindGeometry(KELFixtures::CellAt(box->GetPYLBody(), 2, {0.0, 0.5, 0.5})));
  faces.Append(box->FindGeometry(KELFixtures::CellAt(box->GetPYLBody(), 2, {1.0, 0.5, 0.5})));
  std::unique_ptr<KELZEBGeoConstraintProvider> provider(
      KELZEBGeoConstraintProvider::Create(model._Container, &model._TopData));
  provider->SetGeometries(faces);
  ASSERT_EQ(provider->RunSafe(), S_OK);
  // Angle, distance and coincidence, which is why index 2 below is the distance.
  ASSERT_EQ(provider->GetNbProposedConstraints(), 3);
  // The undo point comes before the snapshot and the creation, so that undo returns to exactly the
  // state whose bytes are kept.
  ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
  const std::vector<unsigned char> before = KELContainerBytes(model._Container);
  const int relations = model._Container->GetNbRelations();
  KELZEBGeoConstraint* distance = provider->CreateConstraint(2);
  ASSERT_NE(distance, nullptr);
  EXPECT_NEAR(distance->GetRealValue(), 1.0, KELExact);
  // Closes the action around the creation; the undo that follows takes back that action as a
  // whole.
  ASSERT_EQ(KELZEBSysUndoRedoFnb::EndAction(), S_OK);
  EXPECT_EQ(model._Container->GetNbRelations(), relations + 1);
  ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK);
  EXPECT_EQ(model._Container->GetNbRelations(), relations);
  EXPECT_TRUE(KELContainerBytes(model._Container) == before) << "undo gives back the bytes of before";
  ASSERT_EQ(KELZEBSysUndoRedoFnb::Redo(), S_OK);
  ASSERT_EQ(model._Container->GetNbRelations(), relations + 1);
  // Fetched again from the container by its place, since the pointer from before the undo is not
  // to be relied on. The cast gives null if the relation there is no constraint.
  auto* redone = dynamic_cast<KELZEBGeoConstraint*>(model._Container->GetRelation(relations + 1));
  ASSERT_NE(redone, nullptr);
  EXPECT_EQ(redone->GetType(), ZEBDistanceType);
  // The list counts from 1: the face x = 0 first, then x = 1. The redone constraint must refer to
  // the same geometry objects in the same order, not to copies.
  EXPECT_EQ(redone->GetGeometry(1), faces[1]);
  EXPECT_EQ(redone->GetGeometry(2), faces[2]);
  EXPECT_NEAR(redone->GetRealValue(), 1.0, KELExact);
}

}  // namespace
