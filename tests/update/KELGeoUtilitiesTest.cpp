/*
 * Checks the geometry helpers on model bodies: picking, projection, circle centres and arc chains,
 * scaling centres, bounding boxes and the scan for isolated vertices. Each test builds modeller
 * bodies from fixtures in the container's factory, wraps them with Model, and looks up the cells
 * it needs with the Find functions. Refused calls are checked as closely as the others, since
 * several must leave their output as it was or set it to a given fallback.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELMathAxis.h"
#include "KELMathDirection.h"
#include "KELMathLine.h"
#include "KELMathPlane.h"
#include "KELModellerFixtures.h"
#include "KELPYLOutput.h"
#include "KELSurParam.h"
#include "KELSurface.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

namespace {
constexpr double KELPointTolerance = 1.0e-6;

bool Near(const KELMathPoint& iA, const KELMathPoint& iB) { return (iA - iB).GetNorm() < KELPointTolerance; }

class GeoUtilitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    ASSERT_NE(_Container, nullptr);
    // Taken from the container; TearDown releases the container alone.
    _Factory = _Container->GetGeoFactory();
  }
  void TearDown() override { _Container->Release(); }

  KELZEBBody* Model(KELBody* iBody) {
    return KELZEBGeoUtilities::CreateZEBBody(_Container, iBody, nullptr, nullptr, nullptr);
  }
  // The first geometry of the body that passes the test.
  static KELZEBGeometry* Find(KELZEBBody* iBody, const std::function<bool(KELZEBGeometry*)>& iTest) {
    // A null atom starts the walk and each atom found leads to the next; the type filter is what
    // allows the cast to KELZEBGeometry.
    for (KELZEBAtom* a = iBody->GetNextAtom(nullptr, ZEBGeometryType); a; a = iBody->GetNextAtom(a, ZEBGeometryType))
      if (iTest(static_cast<KELZEBGeometry*>(a))) return static_cast<KELZEBGeometry*>(a);
    return nullptr;
  }
  // Matches the face's unbounded plane, so iOn may lie outside the face. The cross product is zero
  // for opposite normals too, so the sign of iNormal does not matter.
  static KELZEBGeometry* FindFace(KELZEBBody* iBody, const KELMathPoint& iOn, const KELMathVector& iNormal) {
    return Find(iBody, [&](KELZEBGeometry* g) {
      KELMathPlane plane;
      return g->GetPYLFace() && KELZEBGeoIntUtilities::GetMathPlane(g, plane, nullptr) &&
             plane.DistanceTo(iOn) < KELPointTolerance && (plane.GetNormal() ^ iNormal).GetNorm() < KELPointTolerance;
    });
  }
  // Accepts the two ends in either order, so the caller need not know which way the edge runs.
  static KELZEBGeometry* FindEdge(KELZEBBody* iBody, const KELMathPoint& iA, const KELMathPoint& iB) {
    return Find(iBody, [&](KELZEBGeometry* g) {
      KELMathPoint p, q;
      return g->GetPYLEdge() && KELZEBGeoIntUtilities::GetLineExtremities(g, p, q) &&
             ((Near(p, iA) && Near(q, iB)) || (Near(p, iB) && Near(q, iA)));
    });
  }
  // The dimension is tested because edges and faces are cells too; the cell is tested for null
  // first.
  static KELZEBGeometry* FindVertex(KELZEBBody* iBody, const KELMathPoint& iAt) {
    return Find(iBody, [&](KELZEBGeometry* g) {
      KELMathPoint p;
      return g->GetPYLCell() && g->GetPYLCell()->GetDimension() == 0 && KELZEBGeoIntUtilities::GetMathPoint(g, p) &&
             Near(p, iAt);
    });
  }

  KELZEBGeoContainer* _Container = nullptr;
  KELGeoFactory* _Factory = nullptr;
};

TEST_F(GeoUtilitiesTest, PickingFindsThePointUnderTheLine) {
  KELZEBBody* box = Model(KELFixtures::MakeUnitBox(_Factory));
  KELZEBBody* flank = Model(KELFixtures::MakeCylinderFlank(_Factory));
  KELZEBGeometry* top = FindFace(box, {0.5, 0.5, 1.0}, {0, 0, 1});
  KELZEBGeometry* edge = FindEdge(box, {0, 0, 0}, {0, 1, 0});
  KELZEBGeometry* vertex = FindVertex(box, {1, 1, 1});
  KELZEBGeometry* cylinder = Find(flank, [](KELZEBGeometry* g) { return g->GetPYLFace() != nullptr; });
  // A lookup that failed would pass null, which is a case of its own below and gives the reference
  // point.
  ASSERT_TRUE(top && edge && vertex && cylinder);
  struct {
    const char* Name;
    KELZEBGeometry* Cell;
    KELMathPoint Origin;
    KELMathVector Direction;
    // The reference is the answer when there is no crossing, so it lies off the cell. On the
    // cylinder it also chooses: the line meets it at x = -1 and x = 1, and the crossing nearer the
    // reference wins.
    KELMathPoint Reference, Expected;
  } cases[] = {
      {"plane", top, {0.5, 0.25, 5.0}, {0, 0, -1}, {9, 9, 9}, {0.5, 0.25, 1.0}},
      {"line parallel to the plane", top, {0.0, 0.0, 2.0}, {1, 0, 0}, {9, 9, 9}, {9, 9, 9}},
      {"cylinder, near crossing", cylinder, {-3.0, 0.0, 0.5}, {1, 0, 0}, {5, 0, 0.5}, {1.0, 0.0, 0.5}},
      {"cylinder, far crossing", cylinder, {-3.0, 0.0, 0.5}, {1, 0, 0}, {-5, 0, 0.5}, {-1.0, 0.0, 0.5}},
      {"cylinder, above it", cylinder, {-3.0, 0.0, 2.5}, {1, 0, 0}, {7, 7, 7}, {7, 7, 7}},
      {"edge", edge, {5.0, 0.4, 2.0}, {1, 0, 0}, {9, 9, 9}, {0.0, 0.4, 0.0}},
      {"edge, zero direction", edge, {5.0, 0.4, 0.0}, {0, 0, 0}, {9, 9, 9}, {0.0, 0.4, 0.0}},
      {"vertex", vertex, {0, 0, 0}, {1, 0, 0}, {9, 9, 9}, {1, 1, 1}},
      {"no cell", nullptr, {0, 0, 0}, {1, 0, 0}, {9, 9, 9}, {9, 9, 9}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // For the edge the answer is its point nearest the line: from (5, 0.4, 2) along x that is (0,
    // 0.4, 0). With a zero direction the line's origin is projected instead.
    KELMathLine line(c.Origin, c.Direction);
    KELMathPoint result;
    KELZEBGeoUtilities::ComputePickingPoint(c.Cell, line, c.Reference, result);
    EXPECT_TRUE(Near(result, c.Expected)) << result.GetX() << " " << result.GetY() << " " << result.GetZ();
  }
}

TEST_F(GeoUtilitiesTest, ProjectionsByKindOfCell) {
  KELZEBBody* box = Model(KELFixtures::MakeUnitBox(_Factory));
  KELMathAxis frame;
  KELZEBBody* circle = Model(KELFixtures::MakeSplitCircle(_Factory, frame, 2.0));
  KELZEBGeometry* arc = Find(circle, [](KELZEBGeometry* g) { return g->GetPYLEdge() != nullptr; });
  struct {
    const char* Name;
    KELZEBGeometry* Cell;
    bool Projects;
    // On the plane z goes from -2 to 1 although y = 4 is far outside the unit face: the projection
    // is on the unbounded plane. The circle is refused and the point stays where it was.
    KELMathPoint Expected;
  } cases[] = {
      {"vertex", FindVertex(box, {1, 0, 0}), true, {1, 0, 0}},
      {"line", FindEdge(box, {0, 0, 0}, {1, 0, 0}), true, {0.3, 0, 0}},
      {"plane", FindFace(box, {0, 0, 1}, {0, 0, 1}), true, {0.3, 4.0, 1.0}},
      {"circle", arc, false, {0.3, 4.0, -2.0}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NE(c.Cell, nullptr);
    // Made anew for each case, since ProjectPoint writes its answer over it.
    KELMathPoint point(0.3, 4.0, -2.0);
    EXPECT_EQ(KELZEBGeoUtilities::ProjectPoint(point, c.Cell, nullptr), c.Projects);
    EXPECT_TRUE(Near(point, c.Expected));
  }
  // Along a direction: onto the top face from below, onto an edge.
  KELMathPoint point(0.5, 0.5, -3.0);
  KELMathDirection up(0.0, 0.0, 1.0);
  EXPECT_TRUE(KELZEBGeoUtilities::ProjectPointInDirection(point, FindFace(box, {0, 0, 1}, {0, 0, 1}), up, nullptr));
  EXPECT_TRUE(Near(point, {0.5, 0.5, 1.0}));
  point = KELMathPoint(0.25, 3.0, 0.0);
  // From y = 3 the point moves by 3 along -y to meet the edge, keeping x = 0.25.
  KELMathDirection across(0.0, -1.0, 0.0);
  EXPECT_TRUE(KELZEBGeoUtilities::ProjectPointInDirection(point, FindEdge(box, {0, 0, 0}, {1, 0, 0}), across, nullptr));
  EXPECT_TRUE(Near(point, {0.25, 0.0, 0.0}));
}

TEST_F(GeoUtilitiesTest, CircleCentresAndArcChains) {
  KELMathAxis frame;
  // Moved off the origin, so a centre that ignored the frame would show.
  frame.SetOrigin(KELMathPoint(1.0, 2.0, 3.0));
  KELZEBBody* circle = Model(KELFixtures::MakeSplitCircle(_Factory, frame, 2.0));
  KELZEBGeometry* arc = Find(circle, [](KELZEBGeometry* g) { return g->GetPYLEdge() != nullptr; });
  KELMathPoint centre;
  ASSERT_TRUE(KELZEBGeoUtilities::GetCircleCenter(arc, centre));
  EXPECT_TRUE(Near(centre, {1, 2, 3}));
  KELListPtrKELZEBGeometry chain;
  EXPECT_TRUE(KELZEBGeoUtilities::GetCompleteArcEdges(arc, chain));
  EXPECT_EQ(chain.Size(), 2) << "both halves of the circle";
  // The chain starts with the edge that was asked about.
  EXPECT_EQ(chain[1], arc);

  KELZEBBody* box = Model(KELFixtures::MakeUnitBox(_Factory));
  KELZEBGeometry* straight = FindEdge(box, {0, 0, 0}, {1, 0, 0});
  EXPECT_FALSE(KELZEBGeoUtilities::GetCircleCenter(straight, centre));
  EXPECT_FALSE(KELZEBGeoUtilities::GetCompleteArcEdges(straight, chain));
  EXPECT_EQ(chain.Size(), 2) << "left as it was";
}

TEST_F(GeoUtilitiesTest, ScalingCentreFromThePlanesAround) {
  KELZEBBody* box = Model(KELFixtures::MakeUnitBox(_Factory));
  KELMathPoint reference(0.3, -2.0, 5.0), centre;
  KELListPtrKELZEBGeometry selection;
  selection.Append(FindEdge(box, {0, 0, 0}, {1, 0, 0}));
  EXPECT_EQ(KELZEBGeoUtilities::ComputeScalingCenter(reference, selection, centre), 2);
  EXPECT_TRUE(Near(centre, {0.3, 0.0, 0.0})) << "projected on the edge's line";
  // Emptied so that the next call sees the face alone, not the edge as well.
  selection.RemoveAll(KELCollec::KeepAllocation);
  selection.Append(FindFace(box, {0, 0, 1}, {0, 0, 1}));
  EXPECT_EQ(KELZEBGeoUtilities::ComputeScalingCenter(reference, selection, centre), 0)
      << "two pairs of distinct parallel side planes";
  // The side planes lie at 0 and 1 in x and in y, so they share no point, and the centre falls
  // back to the reference.
  EXPECT_TRUE(Near(centre, reference));
}

// The steps on the isolated vertex depend on their order: it is listed, then deleted, then looked
// for again.
TEST_F(GeoUtilitiesTest, BodiesFacesAndIsolatedVertices) {
  KELZEBBody* box = Model(KELFixtures::MakeBoxWithIsolatedVertex(_Factory));
  KELZEBBody* flank = Model(KELFixtures::MakeCylinderFlank(_Factory));
  KELListPtrKELBody bodies;
  KELZEBGeoUtilities::GetKELBodies(_Container, bodies, nullptr);
  ASSERT_EQ(bodies.Size(), 2);
  EXPECT_EQ(bodies[1], box->GetPYLBody());
  EXPECT_EQ(bodies[2], flank->GetPYLBody());

  EXPECT_TRUE(KELZEBGeoUtilities::IsIsolatedFace(Find(flank, [](KELZEBGeometry* g) { return g->GetPYLFace(); })));
  EXPECT_FALSE(KELZEBGeoUtilities::IsIsolatedFace(FindFace(box, {0, 0, 1}, {0, 0, 1})));

  // A face seen from an axis it is not normal to.
  KELMathAxis axis;
  KELSurface* surface = nullptr;
  KELSurParam low, high;
  EXPECT_FALSE(KELZEBGeoUtilities::GetNonCanonical2DBoundingBox(FindFace(box, {1, 0, 0}, {1, 0, 0}), axis, surface, low,
                                                                high));
  EXPECT_NE(surface, nullptr) << "the surface is set before the test fails";

  KELListPtrKELZEBGeometry isolated;
  {
    KELPYLOutputCapture trace;
    // With a list the scan only collects; with null in its place it deletes what it finds and
    // writes a line about it.
    EXPECT_EQ(KELZEBGeoUtilities::ScanIsolatedVertices(_Container, &isolated), S_OK);
    EXPECT_EQ(trace.Text(), "") << "a listing scan writes nothing";
  }
  ASSERT_EQ(isolated.Size(), 1);
  KELMathPoint point;
  EXPECT_TRUE(KELZEBGeoIntUtilities::GetMathPoint(isolated[1], point));
  EXPECT_TRUE(Near(point, {2, 2, 2}));
  {
    KELPYLOutputCapture trace;
    // Cleared first, so that a dirty state afterwards can only come from the scan.
    _Container->SetDirtyState(false);
    EXPECT_EQ(KELZEBGeoUtilities::ScanIsolatedVertices(_Container, nullptr), S_OK);
    EXPECT_NE(trace.Text().find("Vertex to remove = "), std::string::npos);
    EXPECT_TRUE(_Container->GetDirtyState()) << "a scan that deleted marks the model dirty";
  }
  EXPECT_EQ(KELZEBGeoUtilities::ScanIsolatedVertices(_Container, &isolated), S_OK);
  EXPECT_EQ(isolated.Size(), 0) << "the vertex was deleted";
  {
    KELPYLOutputCapture trace;
    EXPECT_EQ(KELZEBGeoUtilities::ScanIsolatedVertices(_Container, nullptr), S_OK);
    EXPECT_EQ(trace.Text(), "") << "nothing to delete, nothing written";
    // Still set from the deletion above: a scan with nothing to delete does not clear it.
    EXPECT_TRUE(_Container->GetDirtyState());
  }
  EXPECT_EQ(KELZEBGeoUtilities::ScanIsolatedVertices(nullptr, nullptr), E_FAIL);
}
}  // namespace
