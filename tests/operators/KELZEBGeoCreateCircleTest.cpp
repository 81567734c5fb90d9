// The circle creation: full circles as wires and discs, with and without
// smart geometry; arcs through three points; preview; the scale check and
// bad input; merges into a box; a moved instance path; undo and redo.
#include <gtest/gtest.h>

#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELContainerBytes.h"
#include "KELCrvParam.h"
#include "KELCurve.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELExtPYLReplay.h"
#include "KELFace.h"
#include "KELFnbSessionUndo.h"
#include "KELGeoFactory.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELMathTransformation.h"
#include "KELModelFixtures.h"
#include "KELModellerFixtures.h"
#include "KELOcctBridge.h"
#include "KELOcctCellMap.h"
#include "KELOperatorsTestSupport.h"
#include "KELPCircle.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELPointOnEdgeCurve.h"
#include "KELReplayFixture.h"
#include "KELSessionModelFixture.h"
#include "KELMathStreamImpl.h"
#include "KELPYLStream.h"
#include "KELZEBGeoCheckup.h"
#include "KELZEBComponent.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELTopHiddenSeamCellDecorator.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateCircle.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUtilities.h"

namespace {

constexpr double Pi = std::numbers::pi;
// Tolerance for points, angles and radii. Where a length or an area is measured, the tests pass
// 1e-7 or 1e-6 instead, or a bound scaled by the radius when radii near the resolution and near
// the model's size share one loop.
constexpr double KELNear = 1e-9;

template <class Value>
void ExpectNear(const Value& iActual, const Value& iExpected, double iTolerance = KELNear) {
  KELExpectNear(iActual, iExpected, iTolerance);
}

// The const_cast is there because GetMathPoint takes a non-const vertex. Its return value is not
// looked at, so call this on vertices known to have a point.
KELMathPoint PointOf(const KELVertex* iVertex) {
  KELMathPoint point;
  KELZEBGeoIntUtilities::GetMathPoint(const_cast<KELVertex*>(iVertex), point);
  return point;
}

// Cells of dimension 1 are edges, which is what makes the static_cast valid. The order is the one
// GetAllCells gives, and the hidden seam test relies on it when it matches the first and second
// tags with edges[0] and edges[1]. The pointers are borrowed: nothing here releases them.
std::vector<KELEdge*> EdgesOf(KELBody* iBody) {
  std::vector<KELCell*> cells;
  iBody->GetAllCells(1, cells);
  std::vector<KELEdge*> edges;
  for (KELCell* cell : cells) edges.push_back(static_cast<KELEdge*>(cell));
  return edges;
}

// Measures the curve between the edge's own two parameters, not the whole curve. That matters with
// smart geometry, where both edges lie on one full-circle curve: at radius 2 the curve is 4 Pi
// long, but each edge must measure 2 Pi.
double LengthOf(const KELEdge* iEdge) {
  auto* curve = static_cast<KELCurve*>(iEdge->GetCurve());
  return curve->GetLength(KELCrvParam(iEdge->GetStartParam(), curve), KELCrvParam(iEdge->GetEndParam(), curve));
}

// Measures on the OCCT shape made from the body, so the area comes from another route than the
// operator's own values. The cell map serves the conversion and is dropped with it.
double AreaOf(KELBody* iBody) {
  KELOcctCellMap map;
  return KELShapeArea(KELOcctBridge::ToShape(iBody, map));
}

// The areas of a body's faces, smallest first.
std::vector<double> FaceAreas(KELBody* iBody) {
  // One area for each face rather than a sum, because a split keeps the sum: a 10 by 10 face cut
  // into a disc of radius 2 and its ring still totals 100, while the separate areas show 12.57 and
  // 87.43.
  KELOcctCellMap map;
  return KELFaceAreas(KELOcctBridge::ToShape(iBody, map));
}

// A session's model, with a box for the merges on demand.
class ZEBGeoCreateCircleTest : public KELSessionModelTest {
 protected:
  // The base class must run first, since the factory read here belongs to the model it opens. Some
  // tests call TearDown and SetUp themselves inside a loop to get a fresh model, so whatever is
  // added here has to bear being run several times in one test.
  void SetUp() override {
    KELSessionModelTest::SetUp();
    _Resolution = Factory()->GetResolution(0);
    _Scale = Factory()->GetModelSize();
  }

  // Gives a configured circle that has not been run, so that a test can still set the surfacic
  // flag, smart geometry, preview or bodies to merge before the run. With a path the centre,
  // normal and radius are read as values of the root, not of the part.
  std::unique_ptr<KELZEBGeoCreateCircle> Circle(const KELMathPoint& iCentre, const KELMathVector& iNormal,
                                                double iRadius, KELZEBInstancePath* iPath = nullptr) {
    // The two Create overloads differ in where the body lands: in the data container of the path's
    // part, or straight in the fixture's container when no path is given.
    std::unique_ptr<KELZEBGeoCreateCircle> circle(iPath ? KELZEBGeoCreateCircle::Create(iPath, &_TopData)
                                                        : KELZEBGeoCreateCircle::Create(_Container, &_TopData));
    // Create gives null on input it refuses. Handing that null back lets the test's own ASSERT_NE
    // report it, where the setters below would dereference it.
    if (!circle) return circle;
    circle->SetType(KELZEBCircleFromCenter);
    circle->SetCenter(iCentre);
    circle->SetNormal(iNormal);
    circle->SetRadius(iRadius);
    return circle;
  }
  // The first two points are the ends of the arc and the third picks the side it passes on, so
  // swapping the arguments changes the shape. It works on the container alone; the tests on a path
  // create their arc by hand.
  std::unique_ptr<KELZEBGeoCreateCircle> Arc(const KELMathPoint& iP1, const KELMathPoint& iP2,
                                             const KELMathPoint& iP3) {
    std::unique_ptr<KELZEBGeoCreateCircle> arc(KELZEBGeoCreateCircle::Create(_Container, &_TopData));
    if (!arc) return arc;
    arc->SetType(KELZEBCircleThroughThreePoints);
    arc->SetPoint1(iP1);
    arc->SetPoint2(iP2);
    arc->SetPoint3(iP3);
    return arc;
  }

  // Resolution and model size of the current factory. Tests write their limits as multiples of
  // these, such as 0.5 * _Resolution or 0.11 * _Scale, so the cases keep their meaning if the
  // factory's settings change.
  double _Resolution = 0.0, _Scale = 0.0;
};

// A full circle of centre c, unit normal n and radius r: its two vertices
// lie at c +- r u for a unit u normal to n, each edge is a half circle.
void ExpectFullCircle(KELBody* iBody, const KELMathPoint& iCentre, const KELMathVector& iNormal, double iRadius) {
  // A failed ASSERT leaves this helper but not the test that called it, which then goes on with
  // its next check. The counts come first because the lines below index both vertices.
  ASSERT_EQ(iBody->GetNbCells(0), 2);
  ASSERT_EQ(iBody->GetNbCells(1), 2);
  std::vector<KELCell*> vertices;
  iBody->GetAllCells(0, vertices);
  const KELMathPoint a = PointOf(static_cast<KELVertex*>(vertices[0]));
  const KELMathPoint b = PointOf(static_cast<KELVertex*>(vertices[1]));
  EXPECT_NEAR(a.DistanceTo(iCentre), iRadius, KELNear);
  EXPECT_NEAR(b.DistanceTo(iCentre), iRadius, KELNear);
  // Two points at distance r from the centre can be 2r apart only when they face each other across
  // it. This also covers the second vertex in the plane check below: b - c is then -(a - c), so
  // testing a is enough.
  EXPECT_NEAR(a.DistanceTo(b), 2.0 * iRadius, KELNear) << "the vertices are opposite";
  EXPECT_NEAR((a - iCentre) * iNormal, 0.0, KELNear) << "in the circle's plane";
  for (KELEdge* edge : EdgesOf(iBody)) {
    EXPECT_NEAR(LengthOf(edge), Pi * iRadius, 1e-7);
    // Half-way along, the edge is on the circle too.
    auto* curve = static_cast<KELCurve*>(edge->GetCurve());
    // A straight edge between the two vertices would have its middle at the centre, at distance 0
    // instead of r. The parameter half-way is taken between the edge's own limits, so it is right
    // for a half on a shared full-circle curve as well.
    const KELMathPoint middle = curve->EvalPoint(0.5 * (edge->GetStartParam() + edge->GetEndParam()));
    EXPECT_NEAR(middle.DistanceTo(iCentre), iRadius, KELNear);
    EXPECT_NEAR((middle - iCentre) * iNormal, 0.0, KELNear);
    // A circle closed on a single vertex would have the same start and end. Here each edge has to
    // be open, running from one vertex to the other.
    EXPECT_NE(edge->GetStartVertex(), edge->GetEndVertex());
  }
}

TEST_F(ZEBGeoCreateCircleTest, AWireCircleIsTwoHalvesBetweenTwoVertices) {
  for (unsigned char smart : {0, 1})
    for (const KELMotion& motion : KELRigidMotions()) {
      SCOPED_TRACE(testing::Message() << (smart ? "smart geometry, " : "") << motion.Name);
      // Counts the soft assertions raised while it lives. It stands before the creation and the
      // setters, so a complaint from any of them shows in the count as much as one from the run.
      KELPYLnullCounter soft;
      const KELMathPoint centre = motion.Move * KELMathPoint(1, 2, 3);
      const KELMathVector normal = motion.Move * KELMathVector(0, 0, 1);
      auto circle = Circle(centre, normal, 2.0);
      circle->SetSmartGeometry(smart);
      ASSERT_EQ(circle->RunSafe(), S_OK);
      EXPECT_EQ(soft.Count(), 0);
      KELZEBBody* body = circle->GetResultingZEBBody();
      ASSERT_NE(body, nullptr);
      KELBody* pyl = body->GetPYLBody();
      ASSERT_NE(pyl, nullptr);
      // The surfacic flag was not set, so the body must stay a wire without a face.
      EXPECT_EQ(pyl->GetNbCells(2), 0);
      ExpectFullCircle(pyl, centre, normal, 2.0);
      // The positions are checked for the unmoved case alone, because the zero angle is derived
      // from the normal's components and does not turn with the motion. A turn taking Z to X and X
      // to Y would carry (-1,0,0) to (0,-1,0), yet the preview test expects (0,0,1) for a normal
      // along X.
      if (motion.Move.IsIdentity()) {
        // Angle 0 of the normal (0,0,1) is (-1,0,0): the vertices at
        // (-1,2,3) and (3,2,3).
        std::vector<KELMathPoint> points = VertexPoints(body);
        ASSERT_EQ(points.size(), 2u);
        // The order of the two vertices is not part of what is promised here, so they are sorted
        // by X before the comparison: -1 comes first, then 3.
        ExpectNear(points[0].GetX() < points[1].GetX() ? points[0] : points[1], KELMathPoint(-1, 2, 3));
        ExpectNear(points[0].GetX() < points[1].GetX() ? points[1] : points[0], KELMathPoint(3, 2, 3));
      }
      // One wire of both edges.
      int wires = 0;
      // Domains are numbered from 1. The body may hold domains of other dimensions, so those not
      // of dimension 1 are passed over and the wires counted: one wire of two edges, not two wires
      // of one.
      for (int i = 1; i <= pyl->GetNbDomains(); ++i) {
        KELDomain* domain = pyl->GetDomain(i);
        if (domain->GetDimension() != 1) continue;
        ++wires;
        EXPECT_EQ(domain->GetNbCells(), 2);
      }
      EXPECT_EQ(wires, 1);
      // Smart geometry: both edges on one full-circle edge curve; else each
      // on its own half.
      const std::vector<KELEdge*> edges = EdgesOf(pyl);
      // The same curve pointer on both edges is the sign of smart geometry. The span of the
      // reference curve then tells a real full circle, 2 Pi, from a half circle of span Pi that
      // both edges happened to share.
      if (smart) {
        EXPECT_EQ(edges[0]->GetCurve(), edges[1]->GetCurve());
        auto* curve = KELEdgeCurve::Of(edges[0]->GetCurve());
        ASSERT_NE(curve, nullptr);
        KELCrvLimits limits;
        curve->GetReferenceCurve(&limits);
        EXPECT_NEAR(limits.GetHighValue() - limits.GetLowValue(), 2.0 * Pi, KELNear) << "one full circle";
      } else {
        EXPECT_NE(edges[0]->GetCurve(), edges[1]->GetCurve());
      }
      // The length of the whole body taken again on the OCCT side: 2 Pi r is 4 Pi at radius 2. An
      // edge lost or doubled in the conversion would give 2 Pi or 6 Pi.
      EXPECT_NEAR(KELShapeLength([&] {
                    KELOcctCellMap map;
                    return KELOcctBridge::ToShape(pyl, map);
                  }()),
                  4.0 * Pi, 1e-7);
      // True means that no two cells were found colliding.
      EXPECT_TRUE(KELZEBGeoIntUtilities::CheckCollisions(_Container->GetGeoFactory(), &_TopData, pyl, nullptr));
    }
}

// The vertex at angle 0 of a full circle gathers the points at both ends of
// the turn, the other the two points half-way.
TEST_F(ZEBGeoCreateCircleTest, EachVertexGathersThePointsOfBothEdges) {
  for (unsigned char smart : {0, 1}) {
    SCOPED_TRACE(smart ? "smart geometry" : "two halves");
    auto circle = Circle(KELMathPoint(1, 2, 3), KELMathVector(0, 0, 1), 2.0);
    circle->SetSmartGeometry(smart);
    ASSERT_EQ(circle->RunSafe(), S_OK);
    const std::vector<KELEdge*> edges = EdgesOf(circle->GetResultingZEBBody()->GetPYLBody());
    ASSERT_EQ(edges.size(), 2u);
    // Two edges with two ends make four visits to two vertices, so each vertex is looked at twice,
    // once from either edge.
    for (KELEdge* edge : edges)
      for (KELVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()}) {
        auto* point = static_cast<KELPoint*>(vertex->GetPoint());
        // Four edge ends shared between two vertices leave two representations for each. One would
        // mean that the vertex knows its place on just one of its edges.
        ASSERT_EQ(point->GetRepresentations().size(), 2u);
        for (KELGeometry* representation : point->GetRepresentations()) {
          KELMathPoint at;
          // Evaluates the representation from its own curve and parameter and compares it with the
          // vertex. With smart geometry, the vertex where the turn closes has two different
          // parameters on one curve, and both must give the same place.
          static_cast<KELPointOnEdgeCurve*>(representation)->GetMathPoint(at);
          EXPECT_NEAR(at.DistanceTo(PointOf(vertex)), 0.0, KELNear);
        }
      }
  }
}

TEST_F(ZEBGeoCreateCircleTest, ADiscIsOneFaceInOneLoopOfTheTwoEdges) {
  for (unsigned char smart : {0, 1})
    for (const KELMotion& motion : KELRigidMotions()) {
      // The same circle as in the wire test, now with the surfacic flag, so ExpectFullCircle
      // applies unchanged: filling the circle must alter neither its vertices nor its edges.
      SCOPED_TRACE(testing::Message() << (smart ? "smart geometry, " : "") << motion.Name);
      KELPYLnullCounter soft;
      const KELMathPoint centre = motion.Move * KELMathPoint(1, 2, 3);
      const KELMathVector normal = motion.Move * KELMathVector(0, 0, 1);
      auto circle = Circle(centre, normal, 2.0);
      circle->SetSurfacic(1);
      circle->SetSmartGeometry(smart);
      ASSERT_EQ(circle->RunSafe(), S_OK);
      EXPECT_EQ(soft.Count(), 0);
      KELBody* pyl = circle->GetResultingZEBBody()->GetPYLBody();
      ExpectFullCircle(pyl, centre, normal, 2.0);
      ASSERT_EQ(pyl->GetNbCells(2), 1);
      std::vector<KELCell*> faces;
      pyl->GetAllCells(2, faces);
      auto* face = static_cast<KELFace*>(faces[0]);
      // One loop is the outer boundary. A second one would be a hole, or the circle's halves split
      // into two loops.
      ASSERT_EQ(face->GetNbLoops(), 1);
      KELDomain* loop = face->GetLoop(1);
      ASSERT_EQ(loop->GetNbCells(), 2);
      // The same side for both edges means that the face lies on the same hand along the whole
      // turn. With opposite sides the two halves would not bound one disc.
      for (KELEdge* edge : EdgesOf(pyl)) EXPECT_EQ(face->GetEdgeSide(edge), 1);
      // Pi r squared. At radius 2 this is the same number as the perimeter, 4 Pi, so take care
      // when changing the radius: the two expectations then part.
      EXPECT_NEAR(AreaOf(pyl), 4.0 * Pi, 1e-7);
      // The face runs along the normal given.
      KELSurParam middle;
      // A parameter inside the face is needed to evaluate the normal. The result is a unit
      // direction and the normal given is a unit vector too, so they can be compared component by
      // component; a face turned over would give the opposite sign.
      ASSERT_TRUE(face->GetReferenceParam(middle));
      KELMathDirection along;
      ASSERT_TRUE(face->GetNormal(middle, along));
      ExpectNear(KELMathVector(along.GetX(), along.GetY(), along.GetZ()), normal);
      EXPECT_TRUE(KELZEBGeoIntUtilities::CheckCollisions(_Container->GetGeoFactory(), &_TopData, pyl, nullptr));
    }
}

// One arc in its unmoved place, with the circle it must give. The test applies each rigid motion
// to the points and the centre. The points must lie in the plane z = 0, because the test works out
// the middle of the chord with a z of 0.
struct KELArcCase {
  const char* Name;
  KELMathPoint P1, P2, P3;
  KELMathPoint Centre;
  // The length tells apart the two arcs that P1 and P2 cut from one circle. The value 1.5 Pi is
  // three quarters of a turn at radius 1 (2 Pi round) but a quarter at radius 3 (6 Pi round).
  double Radius, Length;
};

// P3 off the bisector plane gives the arc of its projection; a middle point
// past the half turn, an arc longer than it.
const KELArcCase KELArcs[] = {
    {"half circle", {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1.0, Pi},
    {"P3 off the bisector", {1, 0, 0}, {-1, 0, 0}, {0.3, 1, 0}, {0, 0, 0}, 1.0, Pi},
    {"three-quarter arc", {1, 0, 0}, {0, 1, 0}, {-std::sqrt(0.5), -std::sqrt(0.5), 0}, {0, 0, 0}, 1.0, 1.5 * Pi},
    {"quarter arc of radius 3", {3, 0, 0}, {0, 3, 0}, {3 * std::sqrt(0.5), 3 * std::sqrt(0.5), 0}, {0, 0, 0}, 3.0,
     1.5 * Pi},
};

TEST_F(ZEBGeoCreateCircleTest, AnArcRunsThroughTheThreePointsAndEndsAtTheFirstTwo) {
  for (const KELArcCase& c : KELArcs)
    for (const KELMotion& motion : KELRigidMotions()) {
      SCOPED_TRACE(testing::Message() << c.Name << ", " << motion.Name);
      KELPYLnullCounter soft;
      const KELMathTransformation& m = motion.Move;
      auto arc = Arc(m * c.P1, m * c.P2, m * c.P3);
      ASSERT_EQ(arc->RunSafe(), S_OK);
      KELZEBBody* body = arc->GetResultingZEBBody();
      ASSERT_NE(body, nullptr);
      KELBody* pyl = body->GetPYLBody();
      ASSERT_EQ(pyl->GetNbCells(0), 2);
      // One edge and two vertices: unlike the full circle, an arc is not cut at its half-way
      // point, even when it runs past the half turn.
      ASSERT_EQ(pyl->GetNbCells(1), 1);
      EXPECT_EQ(pyl->GetNbCells(2), 0);
      KELEdge* edge = EdgesOf(pyl)[0];
      EXPECT_NEAR(LengthOf(edge), c.Length, 1e-7);
      // Every point of the edge is on the circle; its middle is the middle
      // point taken onto the bisector plane, at the far side from the chord.
      auto* curve = static_cast<KELCurve*>(edge->GetCurve());
      // Five samples including both ends. The distance to the expected centre fixes centre and
      // radius together, which the length alone would not.
      for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        const KELMathPoint at =
            curve->EvalPoint(edge->GetStartParam() + f * (edge->GetEndParam() - edge->GetStartParam()));
        EXPECT_NEAR(at.DistanceTo(m * c.Centre), c.Radius, KELNear);
      }
      const KELMathPoint middle = curve->EvalPoint(0.5 * (edge->GetStartParam() + edge->GetEndParam()));
      const KELMathPoint chordMiddle = m * KELMathPoint(0.5 * (c.P1.GetX() + c.P2.GetX()),
                                                        0.5 * (c.P1.GetY() + c.P2.GetY()), 0.0);
      // From the middle of the chord to P3. For the three-quarter arc both vectors are about
      // (-1.21, -1.21, 0) and their product is about 2.9. The quarter arc left over would have its
      // middle at (0.71, 0.71, 0) and give -0.5, so the sign catches the wrong arc.
      const KELMathVector towards = m * (c.P3 - KELMathPoint(0.5 * (c.P1.GetX() + c.P2.GetX()),
                                                             0.5 * (c.P1.GetY() + c.P2.GetY()), 0.0));
      EXPECT_GT((middle - chordMiddle) * towards, 0.0) << "the arc passes on the middle point's side";
      // The ends are P1 and P2, in that order among the pertinent geometries.
      KELListPtrKELZEBGeometry edges, ends;
      // The lists count from 1. The edge comes back as the geometry wrapping the same cell that
      // the body holds, not a copy of it.
      arc->GetPertinentResultingZEBGeometries(edges, ends);
      ASSERT_EQ(edges.Size(), 1);
      EXPECT_EQ(edges[1]->GetPYLCell(), edge);
      ASSERT_EQ(ends.Size(), 2);
      KELMathPoint first, second;
      ASSERT_TRUE(KELZEBGeoIntUtilities::GetMathPoint(ends[1], first));
      ASSERT_TRUE(KELZEBGeoIntUtilities::GetMathPoint(ends[2], second));
      ExpectNear(first, m * c.P1);
      ExpectNear(second, m * c.P2);
      EXPECT_EQ(soft.Count(), 0);
      EXPECT_TRUE(KELZEBGeoIntUtilities::CheckCollisions(_Container->GetGeoFactory(), &_TopData, pyl, nullptr));
    }
}

TEST_F(ZEBGeoCreateCircleTest, TheArcsValuesAreThoseOfItsConstruction) {
  // The unit circle about the origin, with the third point already on the bisector plane of the
  // first two, so the values can be read off: centre (0,0,0) and radius 1.
  auto arc = Arc(KELMathPoint(1, 0, 0), KELMathPoint(-1, 0, 0), KELMathPoint(0, 1, 0));
  ASSERT_EQ(arc->RunSafe(), S_OK);
  KELMathPoint centre;
  KELMathVector normal, reference;
  double start = 0, end = 0, radius = 0;
  arc->GetPreview(centre, normal, reference, start, end, radius);
  ExpectNear(centre, KELMathPoint(0, 0, 0));
  ExpectNear(normal, KELMathVector(0, 0, -1));
  // The reference direction runs from the centre to the middle of the arc, (0,1,0). Angle 0 is
  // therefore the middle, and the ends lie evenly on both sides at -Pi/2 and Pi/2, a span of Pi
  // for the half circle.
  ExpectNear(reference, KELMathVector(0, 1, 0));
  EXPECT_NEAR(start, -Pi / 2, KELNear);
  EXPECT_NEAR(end, Pi / 2, KELNear);
  EXPECT_NEAR(radius, 1.0, KELNear);
}

TEST_F(ZEBGeoCreateCircleTest, APreviewGivesTheValuesAndMakesNothing) {
  const struct {
    const char* Name;
    // The expected references are the normal crossed with X or Y, whichever the normal leans on
    // less, and with Y when they tie. (0,0,1) x (0,1,0) is (-1,0,0); (0,2,1) leans more on Y, so
    // it is crossed with X: (0,2,1) x (1,0,0) is (0,1,-2).
    KELMathVector Normal, Reference;
  } cases[] = {
      {"normal along Z: X and Y tie", {0, 0, 1}, {-1, 0, 0}},
      {"normal along X", {1, 0, 0}, {0, 0, 1}},
      {"normal along Y", {0, 1, 0}, {0, 0, -1}},
      // Not made unit: the cross product as it stands.
      {"normal (0, 2, 1)", {0, 2, 1}, {0, 1, -2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Two measures of an untouched model: the container's bytes, and the number of objects in the
    // implicit factory, which would also show geometry made and left outside any body.
    const std::vector<unsigned char> before = KELContainerBytes(_Container);
    const int objects = _Container->GetImplicitGeoFactory()->GetNbObjects();
    auto circle = Circle(KELMathPoint(1, 2, 3), c.Normal, 2.0);
    circle->SetPreview(1);
    short first = 0, version = 0;
    // Without a factory in return, a preview is not to be recorded. The flag must be set before
    // this question is asked, as it is here.
    EXPECT_EQ(circle->IsRecordable(first, version), nullptr);
    ASSERT_EQ(circle->RunSafe(), S_OK);
    KELMathPoint centre;
    KELMathVector normal, reference;
    double start = 0, end = 0, radius = 0;
    circle->GetPreview(centre, normal, reference, start, end, radius);
    ExpectNear(centre, KELMathPoint(1, 2, 3));
    ExpectNear(normal, c.Normal);
    ExpectNear(reference, c.Reference);
    // Compared exactly, unlike the centre and the vectors: a full circle has the fixed range -Pi
    // to Pi, and the radius comes back as it was given, so no rounding is expected.
    EXPECT_EQ(start, -Pi);
    EXPECT_EQ(end, Pi);
    EXPECT_EQ(radius, 2.0);
    EXPECT_EQ(circle->GetResultingZEBBody(), nullptr);
    EXPECT_TRUE(KELContainerBytes(_Container) == before);
    EXPECT_EQ(_Container->GetImplicitGeoFactory()->GetNbObjects(), objects);
    // Asked of a preview, the pertinent geometries are none.
    KELPYLnullCounter soft;
    // Calling this after a preview is a misuse that the operator answers with a soft assertion and
    // empty lists. The counter is made just before, so what it sees comes from this call.
    KELListPtrKELZEBGeometry edges, ends;
    circle->GetPertinentResultingZEBGeometries(edges, ends);
    EXPECT_GT(soft.Count(), 0);
    EXPECT_EQ(edges.Size(), 0);
  }
}

TEST_F(ZEBGeoCreateCircleTest, SetPlaneTakesTheNormalOnly) {
  auto circle = Circle(KELMathPoint(1, 2, 3), KELMathVector(0, 0, 1), 2.0);
  // The plane's normal is the cross product of its two directions: (0,0,1) x (1,0,0) is (0,1,0).
  // Its origin (5,5,5) must be ignored, so the centre stays (1,2,3).
  circle->SetPlane(KELMathPlane(KELMathPoint(5, 5, 5), KELMathVector(0, 0, 1), KELMathVector(1, 0, 0)));
  ExpectNear(circle->GetCircleExt()->GetNormal(), KELMathVector(0, 1, 0));
  ExpectNear(circle->GetCircleExt()->GetCenter(), KELMathPoint(1, 2, 3));
  ASSERT_EQ(circle->RunSafe(), S_OK);
  ExpectFullCircle(circle->GetResultingZEBBody()->GetPYLBody(), KELMathPoint(1, 2, 3), KELMathVector(0, 1, 0), 2.0);
}

// Input that gives no circle, or one out of the model's reach: 1, the model
// byte for byte as it was, the out-of-scale flag where the size is the fault.
TEST_F(ZEBGeoCreateCircleTest, BadInputAndTheScaleCheckMakeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Just past the reach of the scale check. The end of this test builds a circle of 0.099 of the
  // model size, so the limit lies between the two factors.
  const double far = 0.11 * _Scale;
  const struct {
    const char* Name;
    KELZEBCreateCircleType Type;
    KELMathPoint A, B, C;  // centre, -, - or the three points
    KELMathVector Normal;
    double Radius;
    // Whether the failure is to be put down to size. Infinite values count as out of scale, NaN
    // does not. For the arc out of the model the three points give centre (0,0,0) and radius 0.11
    // L, so the flag must follow the computed circle and not just the input fields.
    bool Flag;
  } cases[] = {
      {"radius half the resolution", 0, {0, 0, 0}, {}, {}, {0, 0, 1}, 0.5 * _Resolution, false},
      {"zero radius", 0, {0, 0, 0}, {}, {}, {0, 0, 1}, 0.0, false},
      {"negative radius", 0, {0, 0, 0}, {}, {}, {0, 0, 1}, -2.0, false},
      {"the radius never given", 0, {0, 0, 0}, {}, {}, {0, 0, 1}, -99.0, false},
      {"radius 0.11 L", 0, {0, 0, 0}, {}, {}, {0, 0, 1}, far, true},
      {"centre (0, 0.11 L, 0)", 0, {0, far, 0}, {}, {}, {0, 0, 1}, 1.0, true},
      {"centre (0, 0, -0.11 L)", 0, {0, 0, -far}, {}, {}, {0, 0, 1}, 1.0, true},
      {"centre (0.11 L, 0, 0)", 0, {far, 0, 0}, {}, {}, {0, 0, 1}, 1.0, true},
      {"infinite radius", 0, {0, 0, 0}, {}, {}, {0, 0, 1}, inf, true},
      {"infinite centre", 0, {inf, 0, 0}, {}, {}, {0, 0, 1}, 1.0, true},
      {"NaN radius", 0, {0, 0, 0}, {}, {}, {0, 0, 1}, nan, false},
      {"NaN centre", 0, {0, nan, 0}, {}, {}, {0, 0, 1}, 1.0, false},
      {"zero normal", 0, {0, 0, 0}, {}, {}, {0, 0, 0}, 1.0, false},
      {"NaN normal", 0, {0, 0, 0}, {}, {}, {0, nan, 1}, 1.0, false},
      {"collinear points", 1, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {}, 0.0, false},
      {"P3 on the line P1P2 past P2", 1, {0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {}, 0.0, false},
      {"P1 on P2", 1, {1, 1, 1}, {1, 1, 1}, {2, 0, 0}, {}, 0.0, false},
      {"P3 a resolution off the chord", 1, {0, 0, 0}, {1, 0, 0}, {0.5, 0.5 * _Resolution, 0}, {}, 0.0, false},
      {"NaN point", 1, {0, 0, 0}, {1, nan, 0}, {0, 1, 0}, {}, 0.0, false},
      {"arc of a circle out of the model", 1, {-far, 0, 0}, {far, 0, 0}, {0, far, 0}, {}, 0.0, true},
      {"type 2", 2, {0, 0, 0}, {}, {}, {0, 0, 1}, 1.0, false},
  };
  // Gives the container something to lose, so that the byte comparison below is made on a model
  // with a body in it.
  AddBox();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<unsigned char> before = KELContainerBytes(_Container);
    const int objects = _Container->GetImplicitGeoFactory()->GetNbObjects();
    // The helper sets the centre type first and SetType then replaces it. A goes in both as centre
    // and as first point, so one table serves circles, arcs and the unknown type 2; the fields
    // that a type does not use are left without effect.
    auto circle = Circle(c.A, c.Normal, c.Radius);
    circle->SetType(c.Type);
    circle->SetPoint1(c.A);
    circle->SetPoint2(c.B);
    circle->SetPoint3(c.C);
    // Run is called directly, since its plain return code, 1 for failure, is what the test is
    // about.
    EXPECT_EQ(circle->Run(), 1);
    EXPECT_EQ(circle->GetOutOfScaleFailure(), c.Flag);
    EXPECT_EQ(circle->GetResultingZEBBody(), nullptr);
    EXPECT_TRUE(KELContainerBytes(_Container) == before);
    EXPECT_EQ(_Container->GetImplicitGeoFactory()->GetNbObjects(), objects);
  }
  // Just above the resolution, and just within the reach, it is built.
  for (double radius : {1.5 * _Resolution, 0.099 * _Scale}) {
    SCOPED_TRACE(radius);
    auto circle = Circle(KELMathPoint(0, 0, 0), KELMathVector(0, 0, 1), radius);
    ASSERT_EQ(circle->RunSafe(), S_OK);
    ASSERT_NE(circle->GetResultingZEBBody(), nullptr);
    // The tolerance grows with the radius, because the two radii of this loop lie near opposite
    // ends of the model's range and one absolute bound would not suit both.
    EXPECT_NEAR(LengthOf(EdgesOf(circle->GetResultingZEBBody()->GetPYLBody())[0]), Pi * radius, 1e-9 * radius);
  }
}

// A disc or a wire circle on the top face of the box, merged with it: the
// box's body, its top split into the disc and the ring around it.
TEST_F(ZEBGeoCreateCircleTest, AMergedCircleSplitsTheTopFaceOfTheBox) {
  KELPYLOutputCapture quiet;
  for (unsigned char surfacic : {1, 0})
    for (unsigned char smart : {0, 1}) {
      SCOPED_TRACE(testing::Message() << (surfacic ? "disc" : "wire") << (smart ? ", smart geometry" : ""));
      KELZEBBody* box = AddBox();
      ASSERT_NE(box, nullptr);
      // Counted with the box already in the container. The circle makes a body of its own which
      // the merge must use up, so the count after the run has to be the same.
      const int systems = _Container->GetNbSystems();
      KELPYLnullCounter soft;
      auto circle = Circle(KELMathPoint(5, 5, 10), KELMathVector(0, 0, 1), 2.0);
      circle->SetSurfacic(surfacic);
      circle->SetSmartGeometry(smart);
      KELListPtrKELZEBBody bodies;
      bodies.Append(box);
      circle->SetBodiesToMerge(bodies);
      ASSERT_EQ(circle->RunSafe(), S_OK);
      EXPECT_EQ(soft.Count(), 0);
      EXPECT_EQ(circle->GetResultingZEBBody(), box) << "the result is the box";
      EXPECT_EQ(_Container->GetNbSystems(), systems) << "the circle's body went into the box";
      KELBody* pyl = box->GetPYLBody();
      // Six faces of the box plus one, as the top becomes two. The volume count stays 1: the
      // circle lies on the skin and cuts nothing inside.
      EXPECT_EQ(pyl->GetNbCells(2), 7);
      EXPECT_EQ(pyl->GetNbCells(3), 1);
      const std::vector<double> areas = FaceAreas(pyl);
      // The sizes must be known before indexing. Sorted, the areas are 12.57 for the disc, 87.43
      // for the ring and five untouched faces of 100.
      ASSERT_EQ(areas.size(), 7u);
      EXPECT_NEAR(areas[0], 4.0 * Pi, 1e-6) << "the disc";
      EXPECT_NEAR(areas[1], 100.0 - 4.0 * Pi, 1e-6) << "the ring";
      for (size_t i = 2; i < areas.size(); ++i) EXPECT_NEAR(areas[i], 100.0, 1e-6);
      KELListPtrKELZEBGeometry edges, ends;
      circle->GetPertinentResultingZEBGeometries(edges, ends);
      ASSERT_EQ(edges.Size(), 2);
      // A closed circle has no ends, so this list is filled for arcs and left empty here.
      EXPECT_EQ(ends.Size(), 0);
      for (int i = 1; i <= edges.Size(); ++i) {
        ASSERT_NE(edges[i], nullptr);
        // The merge may replace the circle's cells by cells of the box. The operator has to follow
        // that, and return geometries of the surviving body rather than of the one that was merged
        // away.
        EXPECT_EQ(edges[i]->GetBody(), box) << "the images of the circle's edges";
        auto* edge = static_cast<KELEdge*>(edges[i]->GetPYLCell());
        ASSERT_NE(edge, nullptr);
        EXPECT_NEAR(LengthOf(edge), 2.0 * Pi, 1e-7);
        EXPECT_NEAR(PointOf(edge->GetStartVertex()).DistanceTo(KELMathPoint(5, 5, 10)), 2.0, KELNear);
      }
      // Both halves measure 2 Pi, so the checks in the loop would also pass if one image were
      // returned twice.
      EXPECT_NE(edges[1], edges[2]);
      EXPECT_TRUE(KELZEBGeoIntUtilities::CheckCollisions(_Container->GetGeoFactory(), &_TopData, pyl, nullptr));
      {
        // Raises the check-up level for this block; the guard's scope ends before the box is
        // removed.
        KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 3);
        EXPECT_EQ(box->CheckUp(0), S_OK);
      }
      // The next case has a box of its own.
      KELListPtrKELZEBBody all;
      KELZEBGeoIntUtilities::GetAllZEBBodies(_Container, all, nullptr);
      // The list was filled beforehand and is not the container's own, so removing systems does
      // not disturb the loop.
      for (int i = 1; i <= all.Size(); ++i) _Container->RemoveSystem(all[i]);
    }
}

// An arc merged with the box keeps its ends in the order of the points.
TEST_F(ZEBGeoCreateCircleTest, AMergedArcKeepsItsEndsInOrder) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = AddBox();
  // A half circle of radius 2 about (5,5,10), lying on the top face well inside its border. The
  // ends run from larger to smaller X, so a result sorted by position would show up as wrong.
  auto arc = Arc(KELMathPoint(7, 5, 10), KELMathPoint(3, 5, 10), KELMathPoint(5, 7, 10));
  KELListPtrKELZEBBody bodies;
  // The null is put in on purpose. It must cost one soft assertion and leave the box behind it in
  // the list to be merged as usual.
  bodies.Append(nullptr);
  bodies.Append(box);
  arc->SetBodiesToMerge(bodies);
  KELPYLnullCounter soft;
  ASSERT_EQ(arc->RunSafe(), S_OK);
  EXPECT_EQ(soft.Count(), 1) << "the null entry is passed over";
  EXPECT_EQ(arc->GetResultingZEBBody(), box);
  EXPECT_EQ(box->GetPYLBody()->GetNbCells(2), 6) << "an arc closes no loop";
  KELListPtrKELZEBGeometry edges, ends;
  arc->GetPertinentResultingZEBGeometries(edges, ends);
  ASSERT_EQ(edges.Size(), 1);
  EXPECT_EQ(edges[1]->GetBody(), box);
  ASSERT_EQ(ends.Size(), 2);
  KELMathPoint first, second;
  ASSERT_TRUE(KELZEBGeoIntUtilities::GetMathPoint(ends[1], first));
  ASSERT_TRUE(KELZEBGeoIntUtilities::GetMathPoint(ends[2], second));
  ExpectNear(first, KELMathPoint(7, 5, 10));
  ExpectNear(second, KELMathPoint(3, 5, 10));
}

// On a path the circle is built in the part, the path's move taken off;
// the host's values stay as given, so a second run maps nothing twice.
TEST_F(ZEBGeoCreateCircleTest, OnAPathTheCircleIsBuiltInThePartsFrame) {
  KELZEBInstancePath* path = ShiftedPath();
  for (unsigned char surfacic : {0, 1}) {
    SCOPED_TRACE(surfacic ? "disc" : "wire");
    // The path shifts the part by 100 along X, so the root's (101,2,3) is (1,2,3) in the part.
    auto circle = Circle(KELMathPoint(101, 2, 3), KELMathVector(0, 0, 1), 2.0, path);
    ASSERT_NE(circle, nullptr);
    circle->SetSurfacic(surfacic);
    ASSERT_EQ(circle->RunSafe(), S_OK);
    KELZEBBody* body = circle->GetResultingZEBBody();
    ASSERT_NE(body, nullptr);
    // The body belongs to the part's container, not to the fixture's: that is why it has to be
    // built in the part's coordinates.
    EXPECT_EQ(body->GetContainer(), _Part->GetDataContainer());
    ExpectFullCircle(body->GetPYLBody(), KELMathPoint(1, 2, 3), KELMathVector(0, 0, 1), 2.0);
    // Still the host's value after the run. Had the mapping been written back, this would read
    // (1,2,3), and a later mapping would take off 100 once more.
    ExpectNear(circle->GetCircleExt()->GetCenter(), KELMathPoint(101, 2, 3));
    KELPYLnullCounter soft;
    EXPECT_EQ(circle->Run(), 0);
    EXPECT_EQ(soft.Count(), 1) << "a second run makes nothing";
    EXPECT_EQ(circle->GetResultingZEBBody(), body);
  }
  // One wire and one disc from the loop. The refused second runs must not have added a third body.
  EXPECT_EQ(_Part->GetDataContainer()->GetNbSystems(), 2);
  EXPECT_EQ(_Part->GetNbSystems(), 2);
  // Three points mapped alike.
  std::unique_ptr<KELZEBGeoCreateCircle> arc(KELZEBGeoCreateCircle::Create(path, &_TopData));
  arc->SetType(KELZEBCircleThroughThreePoints);
  arc->SetPoint1(KELMathPoint(101, 0, 0));
  arc->SetPoint2(KELMathPoint(99, 0, 0));
  arc->SetPoint3(KELMathPoint(100, 1, 0));
  ASSERT_EQ(arc->RunSafe(), S_OK);
  KELListPtrKELZEBGeometry edges, ends;
  arc->GetPertinentResultingZEBGeometries(edges, ends);
  ASSERT_EQ(ends.Size(), 2);
  KELMathPoint first;
  ASSERT_TRUE(KELZEBGeoIntUtilities::GetMathPoint(ends[1], first));
  ExpectNear(first, KELMathPoint(1, 0, 0));
}

// A second run on the container: a soft assertion, 0, the model as it was.
TEST_F(ZEBGeoCreateCircleTest, ASecondRunChangesNothing) {
  auto circle = Circle(KELMathPoint(1, 2, 3), KELMathVector(0, 0, 1), 2.0);
  ASSERT_EQ(circle->RunSafe(), S_OK);
  // Taken after the first run, so the comparison says that the second adds nothing to the circle
  // already there.
  const std::vector<unsigned char> after = KELContainerBytes(_Container);
  KELPYLnullCounter soft;
  EXPECT_EQ(circle->RunSafe(), S_OK);
  EXPECT_EQ(soft.Count(), 1);
  EXPECT_TRUE(KELContainerBytes(_Container) == after);
  EXPECT_EQ(_Container->GetNbSystems(), 1);
}

// With the decoration on, both vertices of a disc are hidden seams between
// its two edges and the operator says so; a wire declares nothing.
TEST_F(ZEBGeoCreateCircleTest, TheDiscsVerticesAreHiddenSeamsWhenTheDecorationIsOn) {
  for (bool on : {false, true})
    for (unsigned char surfacic : {0, 1}) {
      SCOPED_TRACE(testing::Message() << (on ? "on, " : "off, ") << (surfacic ? "disc" : "wire"));
      // Held by pointer so that the decoration can be switched on for some cases only. It must
      // outlive the run and ends with the iteration, which is what the last check of the test
      // confirms.
      std::unique_ptr<KELTopHiddenSeamActivationGuard> guard(on ? new KELTopHiddenSeamActivationGuard : nullptr);
      auto circle = Circle(KELMathPoint(1, 2, 3), KELMathVector(0, 0, 1), 2.0);
      circle->SetSurfacic(surfacic);
      ASSERT_EQ(circle->RunSafe(), S_OK);
      const bool declared = on && surfacic;
      // Masked with the one flag of interest, since the operator may carry others.
      EXPECT_EQ((circle->GetCircleExt()->GetFlags() & KELHiddenSeamOperatorFlag) != 0, declared);
      KELBody* pyl = circle->GetResultingZEBBody()->GetPYLBody();
      const std::vector<KELEdge*> edges = EdgesOf(pyl);
      std::vector<KELCell*> vertices;
      pyl->GetAllCells(0, vertices);
      for (KELCell* vertex : vertices) {
        int first = 0, second = 0;
        // The answer is both a yes or no and a pair of tags. The tags are meaningful just when it
        // says yes, hence the skip below for the cases without a declaration.
        EXPECT_EQ(KELTopHiddenSeamCellDecorator::GetHiddenSeamCell(static_cast<KELVertex*>(vertex), first, second),
                  declared);
        if (!declared) continue;
        // The pair follows the order of the body's edges, and both vertices give the same pair
        // because both lie between the same two edges.
        EXPECT_EQ(first, edges[0]->GetPersistentTag());
        EXPECT_EQ(second, edges[1]->GetPersistentTag());
      }
    }
  EXPECT_FALSE(KELTopHiddenSeamCellDecorator::IsActive(_Container->GetImplicitGeoFactory())) << "off again";
}

// ---- records, spelt by hand: kind, 16-bit label length, label, payload ----

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
class KELBytes {
 public:
  // The length goes low byte first and the label has no closing zero. Double("Radius", 2.5) thus
  // takes 17 bytes: 1 for the kind, 2 for the length (6, 0), 6 for the label and 8 for the value.
  KELBytes& Head(unsigned char iKind, const char* iLabel) {
    _Bytes.push_back(iKind);
    const size_t length = std::strlen(iLabel);
    _Bytes.push_back(static_cast<unsigned char>(length & 0xFF));
    _Bytes.push_back(static_cast<unsigned char>(length >> 8));
    _Bytes.insert(_Bytes.end(), iLabel, iLabel + length);
    return *this;
  }
  // Copies the value's bytes in the machine's own order, so it matches the stream on a
  // little-endian machine. The type given decides the width written, and must be one that can be
  // copied bytewise.
  template <class T>
  KELBytes& Raw(T iValue) {
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &iValue, sizeof(T));  // little-endian, as the stream writes
    _Bytes.insert(_Bytes.end(), raw, raw + sizeof(T));
    return *this;
  }
  // One head for the whole group and then the bare values, so a point is a single record: "Center"
  // takes 1 + 2 + 6 + 24 = 33 bytes.
  KELBytes& Doubles(const char* iLabel, unsigned char iKind, std::initializer_list<double> iValues) {
    Head(iKind, iLabel);
    for (double value : iValues) Raw(value);
    return *this;
  }
  KELBytes& Point(const char* iLabel, double iX, double iY, double iZ) { return Doubles(iLabel, 'P', {iX, iY, iZ}); }
  KELBytes& Vector(const char* iLabel, double iX, double iY, double iZ) { return Doubles(iLabel, 'V', {iX, iY, iZ}); }
  KELBytes& Double(const char* iLabel, double iValue) { return Doubles(iLabel, 'd', {iValue}); }
  // The explicit unsigned char fixes the payload at one byte.
  KELBytes& Boolean(const char* iLabel, bool iValue) { return Head('B', iLabel).Raw<unsigned char>(iValue ? 1 : 0); }
  // A long is four bytes in a record, whatever the platform's own long is, hence int32_t.
  KELBytes& Long(const char* iLabel, int32_t iValue) { return Head('i', iLabel).Raw(iValue); }
  KELBytes& Short(const char* iLabel, int16_t iValue) { return Head('h', iLabel).Raw(iValue); }
  // A body list: its count, then each body's tag record.
  KELBytes& Bodies(std::initializer_list<int32_t> iTags) {
    // The count carries an empty label, so its record is 7 bytes: the kind, a length of 0 in two
    // bytes and the four-byte number. An empty list would still write it.
    Long("", static_cast<int32_t>(iTags.size()));
    for (int32_t tag : iTags) Long("ZEBTag", tag);
    return *this;
  }
  // Refers to the bytes inside the object. Used on a temporary, it holds until the end of that
  // full expression, which is enough for a call to EndsWith.
  const std::vector<unsigned char>& Get() const { return _Bytes; }

 private:
  std::vector<unsigned char> _Bytes;
};
#pragma GCC diagnostic pop

std::vector<unsigned char> RecordOf(KELZEBGeoCreateCircle* iCircle) {
  // No buffer is passed in: in write mode the stream gathers the bytes itself. They are copied out
  // below, since they go with the stream.
  KELPYLStream record(nullptr, KELPYLStreamWrite);
  iCircle->WriteInput(record);
  EXPECT_FALSE(record.IsFailed());
  const KELMathStreamImpl* impl = record.GetImpl();
  return std::vector<unsigned char>(impl->GetData(), impl->GetData() + impl->GetLength());
}

bool EndsWith(const std::vector<unsigned char>& iBytes, const std::vector<unsigned char>& iTail) {
  // The length test comes first so that the start of the comparison cannot fall before the
  // beginning of the record. It is strict because a record has a head before its tail: a tail on
  // its own does not count.
  return iBytes.size() > iTail.size() &&
         std::equal(iTail.begin(), iTail.end(), iBytes.end() - static_cast<long>(iTail.size()));
}

// The record of a disc merged with the box, spelt field by field: the
// fields as the host gave them.
KELBytes VersionThreeTail(int32_t iBoxTag) {
  // Every field is written whatever the type, so the three points stand here though the type is 0.
  // The values differ from one another and have mixed signs, which makes two swapped fields
  // visible, and the normal of length 2 shows that it is not made unit.
  KELBytes tail;
  tail.Vector("Normal", 0, 0, 2)
      .Point("Center", 5, 5, 10)
      .Double("Radius", 2.5)
      .Bodies({iBoxTag})
      .Boolean("Surfacic", true)
      .Boolean("Preview", false)
      .Boolean("SmartGeometry", true)
      .Long("Type", 0)
      .Point("Point1", 1, 2, 3)
      .Point("Point2", -4, 5, -6)
      .Point("Point3", 7, 8, 9.5);
  return tail;
}

TEST_F(ZEBGeoCreateCircleTest, TheRecordSpellsEveryFieldInOrderWithItsLabel) {
  KELZEBBody* box = AddBox();
  auto circle = Circle(KELMathPoint(5, 5, 10), KELMathVector(0, 0, 2), 2.5);
  KELListPtrKELZEBBody bodies;
  bodies.Append(box);
  circle->SetBodiesToMerge(bodies);
  circle->SetSurfacic(1);
  circle->SetSmartGeometry(1);
  circle->SetPoint1(KELMathPoint(1, 2, 3));
  circle->SetPoint2(KELMathPoint(-4, 5, -6));
  circle->SetPoint3(KELMathPoint(7, 8, 9.5));
  short first = 0, version = 0;
  KELExtPYLReplay* factory = circle->IsRecordable(first, version);
  ASSERT_NE(factory, nullptr);
  // IsRecordable hands over a reference that the caller must release.
  factory->Release();
  // The oldest version that can still be read and the one written now. A new field in the record
  // means a new version here and a further case in the loader test.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(version, 3);
  const std::vector<unsigned char> bytes = RecordOf(circle.get());
  EXPECT_TRUE(EndsWith(bytes, VersionThreeTail(box->GetTag()).Get()));
  // Type 1 is written as a long of 1.
  circle->SetType(KELZEBCircleThroughThreePoints);
  // Just the end of the record is spelt again, from the type on. The points were set before, so
  // the type is the one value that changes.
  KELBytes typed;
  typed.Long("Type", 1).Point("Point1", 1, 2, 3).Point("Point2", -4, 5, -6).Point("Point3", 7, 8, 9.5);
  EXPECT_TRUE(EndsWith(RecordOf(circle.get()), typed.Get()));
}

// The head of a record (container, topological data, host) as the operator
// writes it, for tails of other versions.
std::vector<unsigned char> HeadOf(const std::vector<unsigned char>& iRecord, size_t iTail) {
  // Takes the length of the tail, not its bytes. It must not exceed the record's length.
  return std::vector<unsigned char>(iRecord.begin(), iRecord.end() - static_cast<long>(iTail));
}

TEST_F(ZEBGeoCreateCircleTest, TheLoaderReadsEachRecordVersion) {
  KELZEBBody* box = AddBox();
  KELZEBComponent* host = KELZEBComponent::Create(_Container);
  ASSERT_EQ(_Container->AddSystem(host, 0), 0);
  // The container keeps its own hold on the host once it is added, so the creating reference can
  // go.
  host->Release();
  auto circle = Circle(KELMathPoint(5, 5, 10), KELMathVector(0, 0, 2), 2.5);
  KELListPtrKELZEBBody bodies;
  bodies.Append(box);
  circle->SetBodiesToMerge(bodies);
  circle->SetHostComponent(host);
  const std::vector<unsigned char> written = RecordOf(circle.get());
  KELBytes emptyTail;
  // Fields that were not set are written too: flags as false and points as zeros.
  emptyTail.Vector("Normal", 0, 0, 2)
      .Point("Center", 5, 5, 10)
      .Double("Radius", 2.5)
      .Bodies({box->GetTag()})
      .Boolean("Surfacic", false)
      .Boolean("Preview", false)
      .Boolean("SmartGeometry", false)
      .Long("Type", 0)
      .Point("Point1", 0, 0, 0)
      .Point("Point2", 0, 0, 0)
      .Point("Point3", 0, 0, 0);
  // Must hold before the head is cut off. The cut goes by the length of this tail, so a tail that
  // did not match would put it inside a field and spoil the three cases below.
  ASSERT_TRUE(EndsWith(written, emptyTail.Get()));
  const std::vector<unsigned char> head = HeadOf(written, emptyTail.Get().size());

  // Version 1: the normal from a plane's; the two old flags read and dropped.
  KELBytes v1;
  // Nine numbers: the origin (9,9,9), which must leave no trace, and the directions (0,1,0) and
  // (0,0,1), whose cross product is the expected normal (1,0,0). This version has no bodies,
  // flags, type or points, so the loaded operator must show its defaults for them.
  v1.Short("Version", 1)
      .Doubles("Plane", 'L', {9, 9, 9, 0, 1, 0, 0, 0, 1})
      .Point("Center", 1, 2, 3)
      .Double("Radius", 4)
      .Boolean("BadInput", true)
      .Boolean("HasBeenRun", true);
  // Version 2: no smart geometry.
  KELBytes v2;
  // Preview is true and the type is 1, unlike in the other two cases, so a reader that skipped
  // these fields or kept the defaults would be found out. Smart geometry must come back as 0.
  v2.Vector("Normal", 0, 1, 0)
      .Point("Center", 1, 2, 3)
      .Double("Radius", 4)
      .Bodies({box->GetTag()})
      .Boolean("Surfacic", true)
      .Boolean("Preview", true)
      .Long("Type", 1)
      .Point("Point1", 1, 0, 0)
      .Point("Point2", -1, 0, 0)
      .Point("Point3", 0, 1, 0);
  const struct {
    short Version;
    std::vector<unsigned char> Tail;
    KELMathVector Normal;
    KELMathPoint Centre;
    double Radius;
    int Bodies;
    unsigned char Surfacic, Preview, Smart;
    KELZEBCreateCircleType Type;
    KELMathPoint P1;
  } cases[] = {
      {1, v1.Get(), {1, 0, 0}, {1, 2, 3}, 4, 0, 0, 0, 0, 0, {0, 0, 0}},
      {2, v2.Get(), {0, 1, 0}, {1, 2, 3}, 4, 1, 1, 1, 0, 1, {1, 0, 0}},
      {3, VersionThreeTail(box->GetTag()).Get(), {0, 0, 2}, {5, 5, 10}, 2.5, 1, 1, 0, 1, 0, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Version);
    // The head is the same for the three versions, so one written record provides it and just the
    // circle's own fields are exchanged.
    std::vector<unsigned char> bytes = head;
    bytes.insert(bytes.end(), c.Tail.begin(), c.Tail.end());
    KELPYLStream read(bytes.data(), bytes.size());
    KELPYLOutputCapture trace;
    std::unique_ptr<KELZEBGeoCreateCircle> loaded(KELLoadKELZEBGeoCreateCircle(read, 0, c.Version));
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(trace.Text().find("KELZEBGeoContainer::Stream : begins"), 0u) << "no trace line before the container";
    const KELZEBGeoCreateCircleExt* ext = loaded->GetCircleExt();
    ExpectNear(ext->GetNormal(), c.Normal);
    ExpectNear(ext->GetCenter(), c.Centre);
    EXPECT_EQ(ext->GetRadius(), c.Radius);
    ASSERT_EQ(ext->GetBodiesToMerge().Size(), c.Bodies);
    if (c.Bodies) {
      EXPECT_EQ(ext->GetBodiesToMerge()[1]->GetTag(), box->GetTag());
      // The tag is that of the original box but the body is another one: it must be found in the
      // model read from the record, not in the test's container.
      EXPECT_EQ(ext->GetBodiesToMerge()[1]->GetContainer(), ext->GetZEBGeoContainer()) << "of the read container";
    }
    EXPECT_EQ(ext->GetSurfacic(), c.Surfacic);
    EXPECT_EQ(ext->GetPreview(), c.Preview);
    EXPECT_EQ(ext->GetSmartGeometry(), c.Smart);
    EXPECT_EQ(ext->GetType(), c.Type);
    ExpectNear(ext->GetPoint1(), c.P1);
    ASSERT_NE(ext->GetHostComponent(), nullptr);
    EXPECT_EQ(ext->GetHostComponent()->GetTag(), host->GetTag());
    // Cut anywhere, the record rebuilds nothing.
    KELPYLOutputCapture quiet;
    // One byte short, cut within the circle's fields, and cut within the model at the front. The
    // loader must give null in the three cases rather than an operator with some of its fields
    // filled.
    for (size_t cut : {bytes.size() - 1, bytes.size() - c.Tail.size() / 2, head.size() / 2}) {
      SCOPED_TRACE(cut);
      KELPYLStream shortened(bytes.data(), cut);
      std::unique_ptr<KELZEBGeoCreateCircle> none(KELLoadKELZEBGeoCreateCircle(shortened, 0, c.Version));
      EXPECT_EQ(none, nullptr);
    }
  }
}

// Recorded, loaded back, run on the model the record read and validated
// against the output record, as the replay engine does.
void ExpectCircleReplayValidates(KELZEBGeoCreateCircle* iCircle) {
  // Written before the run, so the model inside is the one without the circle, as the replay needs
  // it. After the run it would hold the result already.
  KELPYLStream input(nullptr, KELPYLStreamWrite);
  iCircle->WriteInput(input);
  ASSERT_EQ(iCircle->RunSafe(), S_OK);
  KELPYLStream output(nullptr, KELPYLStreamWrite);
  // The output record describes the result, so it can be written only once the run has succeeded.
  iCircle->WriteOutput(output);
  // Reads straight from the buffer of the first stream, which therefore has to stay alive until
  // the loading is done.
  KELPYLStream inputRead(input.GetImpl()->GetData(), input.GetImpl()->GetLength());
  std::unique_ptr<KELZEBGeoCreateCircle> replayed(KELLoadKELZEBGeoCreateCircle(inputRead, 0, 3));
  ASSERT_NE(replayed, nullptr);
  ASSERT_EQ(replayed->RunSafe(), S_OK);
  KELPYLStream outputRead(output.GetImpl()->GetData(), output.GetImpl()->GetLength());
  ExpectValidatesAgainst(replayed.get(), outputRead);
  // Both runs computed the same circle.
  KELMathPoint c1, c2;
  KELMathVector n1, n2, r1, r2;
  double s1 = 0, s2 = 0, e1 = 0, e2 = 0, radius1 = 0, radius2 = 0;
  iCircle->GetPreview(c1, n1, r1, s1, e1, radius1);
  replayed->GetPreview(c2, n2, r2, s2, e2, radius2);
  ExpectNear(c1, c2);
  ExpectNear(n1, n2);
  // Exact, because doubles go into the record byte for byte: the same input through the same
  // computation must give the same bits.
  EXPECT_EQ(radius1, radius2);
  EXPECT_EQ(e1, e2);
}

TEST_F(ZEBGeoCreateCircleTest, EachFormIsReplayedAndValidated) {
  KELPYLOutputCapture quiet;
  const struct {
    const char* Name;
    bool Arc, Surfacic, Smart, Merged;
  } forms[] = {
      {"wire", false, false, false, false},       {"disc", false, true, false, false},
      {"smart wire", false, false, true, false},  {"arc", true, false, false, false},
      {"merged arc", true, false, false, true},   {"merged disc", false, true, false, true},
      {"merged wire", false, false, false, true},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.Name);
    // Each record with a model of its own, as the replay engine keeps them.
    TearDown();
    SetUp();
    std::unique_ptr<KELZEBGeoCreateCircle> circle;
    if (form.Arc) {
      circle = Arc(KELMathPoint(7, 5, 10), KELMathPoint(3, 5, 10), KELMathPoint(5, 7, 10));
    } else {
      circle = Circle(KELMathPoint(5, 5, 10), KELMathVector(0, 0, 1), 2.0);
      circle->SetSurfacic(form.Surfacic);
      circle->SetSmartGeometry(form.Smart);
    }
    if (form.Merged) {
      KELListPtrKELZEBBody bodies;
      // The box is added after the circle was created but before it is recorded, so the input
      // record holds it.
      bodies.Append(AddBox());
      circle->SetBodiesToMerge(bodies);
    }
    ExpectCircleReplayValidates(circle.get());
  }
  EXPECT_STREQ(KELZEBGeoCreateCircle::GetDefaultOperatorId()->CastToCharPtr(), "KELZEBGeoCreateCircle");
}

TEST_F(ZEBGeoCreateCircleTest, TheOutputRecordEndsWithTheCirclesSixValues) {
  auto arc = Arc(KELMathPoint(1, 0, 0), KELMathPoint(-1, 0, 0), KELMathPoint(0, 1, 0));
  ASSERT_EQ(arc->RunSafe(), S_OK);
  KELPYLStream output(nullptr, KELPYLStreamWrite);
  arc->GetCircleExt()->WriteOutput(output);
  const std::vector<unsigned char> bytes(output.GetImpl()->GetData(),
                                         output.GetImpl()->GetData() + output.GetImpl()->GetLength());
  KELMathPoint c;
  KELMathVector n, r;
  double s = 0, e = 0, radius = 0;
  // The tail is spelt from the operator's own values, since the comparison is bit for bit and
  // typed numbers could differ in the last digit. The checks at the end tie the values to the
  // expected ones.
  arc->GetPreview(c, n, r, s, e, radius);
  KELBytes tail;
  tail.Point("Center", c.GetX(), c.GetY(), c.GetZ())
      .Vector("Normal", n.GetX(), n.GetY(), n.GetZ())
      .Vector("AngleReference", r.GetX(), r.GetY(), r.GetZ())
      .Double("StartAngle", s)
      .Double("EndAngle", e)
      .Double("Radius", radius);
  EXPECT_TRUE(EndsWith(bytes, tail.Get()));
  ExpectNear(n, KELMathVector(0, 0, -1));
  EXPECT_NEAR(s, -Pi / 2, KELNear);
  EXPECT_NEAR(radius, 1.0, KELNear);
}

// One undo takes back the circle with its merges, byte for byte; redo
// brings both back; the model passes the deepest check-up after each.
TEST_F(ZEBGeoCreateCircleTest, OneUndoTakesBackTheCircleAndItsMerges) {
  KELPYLOutputCapture quiet;
  for (bool merged : {false, true})
    for (unsigned char surfacic : {0, 1}) {
      SCOPED_TRACE(testing::Message() << (merged ? "merged " : "") << (surfacic ? "disc" : "wire"));
      TearDown();
      SetUp();
      // Added before undo is started and the undo point set, so that the undo below takes back the
      // circle and leaves the box.
      KELZEBBody* box = AddBox();
      KELFnbSessionUndo::Start();
      KELZEBGeoUndoRedoModeGuard mode(true);
      KELZEBGeoUndoRedoFnb::Activate(_Container);
      ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
      const std::vector<unsigned char> before = KELContainerBytes(_Container);
      const int steps = KELFnbSessionUndo::GetNbUndoSteps();
      {
        // This block ends before the undo: the check-up level is restored and the operator, which
        // points to bodies of the model, is destroyed before those bodies are taken back.
        KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 3);
        auto circle = Circle(KELMathPoint(5, 5, 10), KELMathVector(0, 0, 1), 2.0);
        circle->SetSurfacic(surfacic);
        if (merged) {
          KELListPtrKELZEBBody bodies;
          bodies.Append(box);
          circle->SetBodiesToMerge(bodies);
        }
        ASSERT_EQ(circle->RunSafe(), S_OK);
        EXPECT_FALSE(circle->HasFailedAfter());
      }
      const std::vector<unsigned char> after = KELContainerBytes(_Container);
      EXPECT_FALSE(after == before);
      EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), steps + 1) << "one action for the circle and its merges";
      // The box alone when the circle was merged into it, otherwise the box and the circle's own
      // body.
      EXPECT_EQ(_Container->GetNbSystems(), merged ? 1 : 2);
      EXPECT_TRUE(PassesCheckup());
      ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK);
      EXPECT_TRUE(KELContainerBytes(_Container) == before);
      // The undo must restore the box itself, held here by the pointer from before the run, from
      // seven faces to six in the merged disc and wire cases.
      EXPECT_EQ(box->GetPYLBody()->GetNbCells(2), 6);
      EXPECT_TRUE(PassesCheckup());
      ASSERT_EQ(KELZEBSysUndoRedoFnb::Redo(), S_OK);
      EXPECT_TRUE(KELContainerBytes(_Container) == after);
      EXPECT_TRUE(PassesCheckup());
      // The second way back, by action instead of by undo point. It starts from the redone model,
      // so it also shows that redo left an action that can be undone.
      ASSERT_EQ(KELZEBSysUndoRedoFnb::UndoAction(), S_OK);
      EXPECT_TRUE(KELContainerBytes(_Container) == before);
      EXPECT_TRUE(PassesCheckup());
      // Undo is closed before the next TearDown ends the model it was activated on.
      KELZEBGeoUndoRedoFnb::Deactivate();
      KELFnbSessionUndo::Stop();
    }
}

// Under the run protocol: the level goes up for the run and its nested
// merges, an undo action is opened and closed once.
TEST_F(ZEBGeoCreateCircleTest, TheCircleRunsUnderTheRunProtocol) {
  KELZEBBody* box = AddBox();
  auto circle = Circle(KELMathPoint(5, 5, 10), KELMathVector(0, 0, 1), 2.0);
  KELListPtrKELZEBBody bodies;
  bodies.Append(box);
  circle->SetBodiesToMerge(bodies);
  EXPECT_TRUE(circle->GetCircleExt()->IsUndoRedoAllowed());
  EXPECT_EQ(circle->GetCheckupSetting(), 1);
  // Started after the box was made and the circle set up, so the text holds the trace of the run.
  KELPYLOutputCapture trace;
  // Cleared first; otherwise the mark left by adding the box would satisfy the check at the end.
  _Container->SetDirtyState(false);
  ASSERT_EQ(circle->RunSafe(), S_OK);
  const std::string text = trace.Text();
  const auto count = [&text](const std::string& iWhat) {
    int n = 0;
    // Moves on by one character after each hit, and stops when find gives npos.
    for (size_t at = text.find(iWhat); at != std::string::npos; at = text.find(iWhat, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("KELZEBGeoUndoRedoFnb::BeginAction"), 1) << "the nested merges open none";
  EXPECT_EQ(count("KELZEBGeoUndoRedoFnb::EndAction"), 1);
  // The level is shared by the operators, so a run that left it above 0 would make the next one
  // look nested.
  EXPECT_EQ(KELZEBGeoOperator::_CallRecursivityLevel, 0);
  EXPECT_TRUE(_Container->GetDirtyState());
}

// On a path the record holds the values mapped into the part's frame, so
// its replay, made without the path, builds where the run built. The part
// sits turned a quarter about Z, scaled by 2 and shifted by (100, 0, 0):
// its (x, y, z) is (100 - 2y, 2x, 2z) in the root.
TEST_F(ZEBGeoCreateCircleTest, ARecordOnAPathHoldsTheMappedValuesSoItsReplayBuildsWhereTheRunBuilt) {
  KELPYLOutputCapture quiet;
  // Nine coefficients of the matrix row by row, then the shift. The first row (0,-2,0) with 100
  // gives x = 100 - 2y.
  const double placed[KELMathTransformationCoefCount] = {0, -2, 0, 2, 0, 0, 0, 0, 2, 100, 0, 0};
  PathToPart(KELMathTransformation(placed));
  // Each host value and its image in the part, worked out by hand.
  const struct {
    const char* Name;
    bool Arc;
    // The bytes expected somewhere in the record, found by search. The normal, centre and radius
    // stand at the front of the circle's fields and the points at the end, so a test for the tail
    // alone would not serve both forms. The normal's length of 0.5 shows it is not made unit
    // again.
    KELBytes Mapped;
  } forms[] = {
      // Centre (96, 4, 6) -> (2, 2, 3); normal (1, 0, 0) -> (0, -0.5, 0);
      // radius 4 -> 2.
      {"circle", false, KELBytes().Vector("Normal", 0, -0.5, 0).Point("Center", 2, 2, 3).Double("Radius", 2)},
      // (102, 0, 0) -> (0, -1, 0); (98, 0, 0) -> (0, 1, 0); (100, 2, 0) -> (1, 0, 0).
      {"arc", true,
       KELBytes().Long("Type", 1).Point("Point1", 0, -1, 0).Point("Point2", 0, 1, 0).Point("Point3", 1, 0, 0)},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.Name);
    std::unique_ptr<KELZEBGeoCreateCircle> circle(KELZEBGeoCreateCircle::Create(_Path, &_TopData));
    ASSERT_NE(circle, nullptr);
    if (form.Arc) {
      circle->SetType(KELZEBCircleThroughThreePoints);
      circle->SetPoint1(KELMathPoint(102, 0, 0));
      circle->SetPoint2(KELMathPoint(98, 0, 0));
      circle->SetPoint3(KELMathPoint(100, 2, 0));
    } else {
      circle->SetType(KELZEBCircleFromCenter);
      circle->SetCenter(KELMathPoint(96, 4, 6));
      circle->SetNormal(KELMathVector(1, 0, 0));
      circle->SetRadius(4.0);
    }
    const std::vector<unsigned char>& mapped = form.Mapped.Get();
    const auto holdsMapped = [&mapped](const std::vector<unsigned char>& iRecord) {
      return std::search(iRecord.begin(), iRecord.end(), mapped.begin(), mapped.end()) != iRecord.end();
    };
    // Taken before the run, for both the search and the replay below.
    const std::vector<unsigned char> record = RecordOf(circle.get());
    EXPECT_TRUE(holdsMapped(record));
    ASSERT_EQ(circle->RunSafe(), S_OK);
    // The host's values stay as given: a record written after the run maps
    // them once, as before it.
    EXPECT_TRUE(holdsMapped(RecordOf(circle.get())));
    KELPYLStream output(nullptr, KELPYLStreamWrite);
    circle->WriteOutput(output);

    KELPYLStream read(record.data(), record.size());
    std::unique_ptr<KELZEBGeoCreateCircle> replayed(KELLoadKELZEBGeoCreateCircle(read, 0, 3));
    ASSERT_NE(replayed, nullptr);
    ASSERT_EQ(replayed->RunSafe(), S_OK);
    KELPYLStream outputRead(output.GetImpl()->GetData(), output.GetImpl()->GetLength());
    ExpectValidatesAgainst(replayed.get(), outputRead);
    // Both results are held against the same numbers of the part's frame. A replay that mapped the
    // values again, or a record that kept the host's, would put the second circle elsewhere.
    for (KELZEBGeoCreateCircle* made : {circle.get(), replayed.get()}) {
      KELZEBBody* body = made->GetResultingZEBBody();
      ASSERT_NE(body, nullptr);
      // The replay builds in the model its record holds, the run in the part's.
      EXPECT_EQ(body->GetContainer(), made == circle.get() ? _Part->GetDataContainer()
                                                           : replayed->GetCircleExt()->GetZEBGeoContainer());
      if (!form.Arc) {
        // The unit form of the recorded (0,-0.5,0). The check looks at the plane of the circle,
        // for which the length of the normal does not matter.
        ExpectFullCircle(body->GetPYLBody(), KELMathPoint(2, 2, 3), KELMathVector(0, -1, 0), 2.0);
        continue;
      }
      // The arc of the unit circle about the part's origin, from (0, -1, 0)
      // to (0, 1, 0) through (1, 0, 0).
      KELListPtrKELZEBGeometry edges, ends;
      made->GetPertinentResultingZEBGeometries(edges, ends);
      ASSERT_EQ(ends.Size(), 2);
      KELMathPoint first, second;
      ASSERT_TRUE(KELZEBGeoIntUtilities::GetMathPoint(ends[1], first));
      ASSERT_TRUE(KELZEBGeoIntUtilities::GetMathPoint(ends[2], second));
      ExpectNear(first, KELMathPoint(0, -1, 0));
      ExpectNear(second, KELMathPoint(0, 1, 0));
      double length = 0.0;
      // Adds up the edges listed, so the expectation does not depend on how many there are.
      for (int i = 1; i <= edges.Size(); ++i) length += LengthOf(static_cast<KELEdge*>(edges[i]->GetPYLCell()));
      EXPECT_NEAR(length, Pi, 1e-7) << "a half circle";
    }
  }
}

TEST_F(ZEBGeoCreateCircleTest, CreateRefusesWhatItCannotWorkOn) {
  KELPYLnullCounter soft;
  // The cast picks the overload: a bare nullptr would fit the container and the path alike.
  EXPECT_EQ(KELZEBGeoCreateCircle::Create(static_cast<KELZEBGeoContainer*>(nullptr), &_TopData), nullptr);
  EXPECT_EQ(KELZEBGeoCreateCircle::Create(_Container, nullptr), nullptr);
  EXPECT_EQ(KELZEBGeoCreateCircle::Create(static_cast<KELZEBInstancePath*>(nullptr), &_TopData), nullptr);
  EXPECT_EQ(KELZEBGeoCreateCircle::Create(ShiftedPath(), nullptr), nullptr);
  // One soft assertion for each of the four refusals.
  EXPECT_EQ(soft.Count(), 4);
}

// Radii at the resolution and just above it: the circle is made whole
// (every form) and passes the model's check-up. The body checker takes a
// vertex for a ball of the resolution's radius: at a radius within about
// 1e-4 of the resolution the two vertices' balls touch, and it finds them
// colliding.
TEST_F(ZEBGeoCreateCircleTest, ACircleAtTheResolutionIsMadeWhole) {
  KELPYLOutputCapture quiet;
  // Starts at exactly one resolution, which must be accepted, while the bad input test has half a
  // resolution refused.
  for (double factor : {1.0, 1.001, 1.01, 2.0, 10.0})
    for (unsigned char surfacic : {0, 1})
      for (unsigned char smart : {0, 1}) {
        SCOPED_TRACE(testing::Message() << factor << " resolutions, " << (surfacic ? "disc" : "wire")
                                        << (smart ? ", smart" : ""));
        const double radius = factor * _Resolution;
        auto circle = Circle(KELMathPoint(1, 2, 3), KELMathVector(0, 0, 1), radius);
        circle->SetSurfacic(surfacic);
        circle->SetSmartGeometry(smart);
        ASSERT_EQ(circle->RunSafe(), S_OK);
        KELZEBBody* body = circle->GetResultingZEBBody();
        ASSERT_NE(body, nullptr);
        KELBody* pyl = body->GetPYLBody();
        EXPECT_EQ(pyl->GetNbCells(0), 2);
        EXPECT_EQ(pyl->GetNbCells(1), 2);
        // The flag doubles as the expected number of faces: 0 for the wire, 1 for the disc.
        EXPECT_EQ(pyl->GetNbCells(2), surfacic);
        for (KELEdge* edge : EdgesOf(pyl)) EXPECT_NEAR(LengthOf(edge), Pi * radius, 1e-9 * radius);
        // At factor 1 the vertices are two resolutions apart, just the sum of the two balls'
        // radii, so the collision check is left out there. The check-up below still applies.
        if (factor > 1.0) {
          EXPECT_TRUE(KELZEBGeoIntUtilities::CheckCollisions(_Container->GetGeoFactory(), &_TopData, pyl, nullptr));
        }
        KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 3);
        EXPECT_EQ(body->CheckUp(0), S_OK);
      }
  // An arc whose chord is just above the resolution.
  auto arc = Arc(KELMathPoint(0, 0, 0), KELMathPoint(2 * _Resolution, 0, 0), KELMathPoint(_Resolution, 1, 0));
  ASSERT_EQ(arc->RunSafe(), S_OK);
  ASSERT_NE(arc->GetResultingZEBBody(), nullptr);
  KELListPtrKELZEBGeometry edges, ends;
  arc->GetPertinentResultingZEBGeometries(edges, ends);
  EXPECT_EQ(ends.Size(), 2);
}

// A merged circle run again: a soft assertion, 0, the merged model as it is.
TEST_F(ZEBGeoCreateCircleTest, AMergedCircleRunAgainChangesNothing) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = AddBox();
  auto circle = Circle(KELMathPoint(5, 5, 10), KELMathVector(0, 0, 1), 2.0);
  KELListPtrKELZEBBody bodies;
  bodies.Append(box);
  circle->SetBodiesToMerge(bodies);
  ASSERT_EQ(circle->RunSafe(), S_OK);
  const std::vector<unsigned char> after = KELContainerBytes(_Container);
  KELListPtrKELZEBGeometry edges, ends, again;
  circle->GetPertinentResultingZEBGeometries(edges, ends);
  KELPYLnullCounter soft;
  EXPECT_EQ(circle->Run(), 0);
  EXPECT_EQ(soft.Count(), 1);
  EXPECT_TRUE(KELContainerBytes(_Container) == after);
  circle->GetPertinentResultingZEBGeometries(again, ends);
  ASSERT_EQ(again.Size(), edges.Size());
  // The same geometries, not just as many: the second run must not follow the merge again.
  for (int i = 1; i <= edges.Size(); ++i) EXPECT_EQ(again[i], edges[i]);
}

// A path through two placed instances maps the centre by both moves and
// the normal by their turn alone: the circle lies in the inner part where
// the host saw it, and a second circle on the same path maps alike.
TEST_F(ZEBGeoCreateCircleTest, APathOfTwoInstancesMapsThroughBoth) {
  KELZEBReference* outer = KELZEBReference::Create(_Structure);
  KELZEBReference* inner = KELZEBReference::Create(_Structure);
  KELZEBInstance* first = KELZEBInstance::Create(_Structure, outer, _Root);
  KELZEBInstance* second = KELZEBInstance::Create(_Structure, inner, outer);
  // Both moves together put (x, y, z) of the inner part at (100 - y, x + 10, z) in the root. The
  // host's centre (95,12,3) gives y = 5, x = 2, z = 3, and its normal (1,0,0) turns back to
  // (0,-1,0).
  first->SetTransformation(KELMathTransformation(KELMathVector(100.0, 0.0, 0.0)));
  // (x, y, z) of the inner part sits at (-y, x + 10, z) in the outer one.
  const double turn[KELMathTransformationCoefCount] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0};
  second->SetTransformation(KELMathTransformation(turn));
  KELZEBInstancePath* path = KELZEBInstancePath::Create(_Structure);
  path->AddInstance(first);
  path->AddInstance(second);
  // The second pass finds the inner part's container already there with a body in it, where the
  // first may have to make it.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    auto circle = Circle(KELMathPoint(95, 12, 3), KELMathVector(1, 0, 0), 2.0, path);
    ASSERT_NE(circle, nullptr);
    ASSERT_EQ(circle->RunSafe(), S_OK);
    KELZEBBody* body = circle->GetResultingZEBBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetContainer(), inner->GetDataContainer());
    ExpectFullCircle(body->GetPYLBody(), KELMathPoint(2, 5, 3), KELMathVector(0, -1, 0), 2.0);
    KELMathPoint centre;
    KELMathVector normal, reference;
    double start = 0, end = 0, radius = 0;
    circle->GetPreview(centre, normal, reference, start, end, radius);
    // After a run on a path these values are those of the part, unlike the getters of the
    // operator's input, which keep the host's.
    ExpectNear(centre, KELMathPoint(2, 5, 3));
    ExpectNear(normal, KELMathVector(0, -1, 0));
    EXPECT_NEAR(radius, 2.0, KELNear);
  }
  EXPECT_EQ(inner->GetNbSystems(), 2);
  // The outer reference is merely passed through, so no data container must have been made for it.
  EXPECT_EQ(outer->GetDataContainer(), nullptr) << "nothing in the outer part";
  // Released in the reverse order of creation: the path before its instances, and these before the
  // references they join.
  path->Release();
  second->Release();
  first->Release();
  inner->Release();
  outer->Release();
}

// Merged into a box whose body lives in the root factory (a model read from
// a file), or into a square plate without a volume: the plate or the top
// face split into the disc and the ring.
TEST_F(ZEBGeoCreateCircleTest, AMergeTakesABodyOfTheRootFactoryOrWithoutAVolume) {
  KELPYLOutputCapture quiet;
  for (bool plate : {false, true})
    for (unsigned char surfacic : {0, 1}) {
      SCOPED_TRACE(testing::Message() << (plate ? "plate" : "box of the root factory") << ", "
                                      << (surfacic ? "disc" : "wire"));
      TearDown();
      SetUp();
      // The two bodies come from different factories: the plate from the implicit one, the box
      // from the root one. The box is filled by hand and has to be completed before it is wrapped
      // below.
      KELBody* target = plate ? KELFixtures::MakeSquare(_Container->GetImplicitGeoFactory(), 10.0)
                              : _Container->GetGeoFactory()->CreateBody();
      if (!plate) {
        KELFixtures::AddBox(target, 0.0, 0.0, 0.0, 10.0);
        target->Completed();
      }
      KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(_Container, target, nullptr, nullptr, nullptr);
      ASSERT_NE(body, nullptr);
      // The circle has to lie on a face to split it: the plate is at z = 0 and the top of the box
      // at z = 10.
      const double height = plate ? 0.0 : 10.0;
      auto circle = Circle(KELMathPoint(5, 5, height), KELMathVector(0, 0, 1), 2.0);
      circle->SetSurfacic(surfacic);
      KELListPtrKELZEBBody bodies;
      bodies.Append(body);
      circle->SetBodiesToMerge(bodies);
      KELPYLnullCounter soft;
      ASSERT_EQ(circle->RunSafe(), S_OK);
      EXPECT_EQ(soft.Count(), 0);
      ASSERT_EQ(circle->GetResultingZEBBody(), body);
      const std::vector<double> areas = FaceAreas(body->GetPYLBody());
      // The plate's single face becomes two, the box's six become seven. Sorted by size, the disc
      // and the ring come first in both cases, so the two checks below serve either.
      ASSERT_EQ(areas.size(), plate ? 2u : 7u);
      EXPECT_NEAR(areas[0], 4.0 * Pi, 1e-6);
      EXPECT_NEAR(areas[1], 100.0 - 4.0 * Pi, 1e-6);
      EXPECT_TRUE(KELZEBGeoIntUtilities::CheckCollisions(_Container->GetGeoFactory(), &_TopData, body->GetPYLBody(),
                                                         nullptr));
    }
}

}  // namespace
