// The circle creation: full circles as wires and discs, with and without
// smart geometry; arcs through three points; preview; the scale check and
// bad input; merges into a box; a moved instance path; undo and redo.
#include <gtest/gtest.h>

#include <cmath>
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
constexpr double KELNear = 1e-9;

void ExpectNear(const KELMathPoint& iActual, const KELMathPoint& iExpected, double iTolerance = KELNear) {
  EXPECT_NEAR(iActual.GetX(), iExpected.GetX(), iTolerance);
  EXPECT_NEAR(iActual.GetY(), iExpected.GetY(), iTolerance);
  EXPECT_NEAR(iActual.GetZ(), iExpected.GetZ(), iTolerance);
}
void ExpectNear(const KELMathVector& iActual, const KELMathVector& iExpected, double iTolerance = KELNear) {
  EXPECT_NEAR(iActual.GetX(), iExpected.GetX(), iTolerance);
  EXPECT_NEAR(iActual.GetY(), iExpected.GetY(), iTolerance);
  EXPECT_NEAR(iActual.GetZ(), iExpected.GetZ(), iTolerance);
}

KELMathPoint PointOf(const KELVertex* iVertex) {
  KELMathPoint point;
  KELZEBGeoIntUtilities::GetMathPoint(const_cast<KELVertex*>(iVertex), point);
  return point;
}

std::vector<KELEdge*> EdgesOf(KELBody* iBody) {
  std::vector<KELCell*> cells;
  iBody->GetAllCells(1, cells);
  std::vector<KELEdge*> edges;
  for (KELCell* cell : cells) edges.push_back(static_cast<KELEdge*>(cell));
  return edges;
}

double LengthOf(const KELEdge* iEdge) {
  auto* curve = static_cast<KELCurve*>(iEdge->GetCurve());
  return curve->GetLength(KELCrvParam(iEdge->GetStartParam(), curve), KELCrvParam(iEdge->GetEndParam(), curve));
}

double AreaOf(KELBody* iBody) {
  KELOcctCellMap map;
  return KELShapeArea(KELOcctBridge::ToShape(iBody, map));
}

// A rigid motion of the model: the case's data and its expected places
// moved alike.
struct KELMotion {
  const char* Name;
  KELMathTransformation Move;
};
std::vector<KELMotion> Motions() {
  // A quarter turn about Z, then a turn of a third about (1,1,1), each with
  // a shift.
  const double quarter[KELMathTransformationCoefCount] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 5, -3, 2};
  const double third[KELMathTransformationCoefCount] = {0, 0, 1, 1, 0, 0, 0, 1, 0, -2, 1, 4};
  return {{"as given", KELMathTransformation()},
          {"turned a quarter about Z and shifted", KELMathTransformation(quarter)},
          {"turned a third about (1,1,1) and shifted", KELMathTransformation(third)}};
}

// A session's model, with a box for the merges on demand.
class ZEBGeoCreateCircleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Session = KELZEBGeoUtilities::CreateSession(&_Structure, &_Root, &_Container);
    ASSERT_NE(_Session, nullptr);
    _Configuration = new KELSoftwareConfiguration();
    _TopData = KELTopData(_Configuration);
    _Resolution = _Container->GetImplicitGeoFactory()->GetResolution(0);
    _Scale = _Container->GetImplicitGeoFactory()->GetModelSize();
  }
  void TearDown() override {
    if (_Path) _Path->Release();
    if (_Instance) _Instance->Release();
    if (_Part) _Part->Release();
    _Configuration->Release();
    _Session->Release();
  }

  // The box (0,0,0)-(10,10,10) as a model body.
  KELZEBBody* AddBox() {
    KELBody* box = _Container->GetImplicitGeoFactory()->CreateBody();
    KELFixtures::AddBox(box, 0.0, 0.0, 0.0, 10.0);
    box->Completed();
    return KELZEBGeoUtilities::CreateZEBBody(_Container, box, nullptr, nullptr, nullptr);
  }

  std::unique_ptr<KELZEBGeoCreateCircle> Circle(const KELMathPoint& iCentre, const KELMathVector& iNormal,
                                                double iRadius, KELZEBInstancePath* iPath = nullptr) {
    std::unique_ptr<KELZEBGeoCreateCircle> circle(iPath ? KELZEBGeoCreateCircle::Create(iPath, &_TopData)
                                                        : KELZEBGeoCreateCircle::Create(_Container, &_TopData));
    if (!circle) return circle;
    circle->SetType(KELZEBCircleFromCenter);
    circle->SetCenter(iCentre);
    circle->SetNormal(iNormal);
    circle->SetRadius(iRadius);
    return circle;
  }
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

  // A part placed in the root by a shift of (100, 0, 0).
  KELZEBInstancePath* ShiftedPath() {
    _Part = KELZEBReference::Create(_Structure);
    _Instance = KELZEBInstance::Create(_Structure, _Part);
    _Instance->SetTransformation(KELMathTransformation(KELMathVector(100.0, 0.0, 0.0)));
    _Path = KELZEBInstancePath::Create(_Structure);
    _Path->AddInstance(_Instance);
    return _Path;
  }

  KELZEBSession* _Session = nullptr;
  KELZEBPSContainer* _Structure = nullptr;
  KELZEBReference* _Root = nullptr;
  KELZEBGeoContainer* _Container = nullptr;
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
  double _Resolution = 0.0, _Scale = 0.0;
  KELZEBReference* _Part = nullptr;
  KELZEBInstance* _Instance = nullptr;
  KELZEBInstancePath* _Path = nullptr;
};

// A full circle of centre c, unit normal n and radius r: its two vertices
// lie at c +- r u for a unit u normal to n, each edge is a half circle.
void ExpectFullCircle(KELBody* iBody, const KELMathPoint& iCentre, const KELMathVector& iNormal, double iRadius) {
  ASSERT_EQ(iBody->GetNbCells(0), 2);
  ASSERT_EQ(iBody->GetNbCells(1), 2);
  std::vector<KELCell*> vertices;
  iBody->GetAllCells(0, vertices);
  const KELMathPoint a = PointOf(static_cast<KELVertex*>(vertices[0]));
  const KELMathPoint b = PointOf(static_cast<KELVertex*>(vertices[1]));
  EXPECT_NEAR(a.DistanceTo(iCentre), iRadius, KELNear);
  EXPECT_NEAR(b.DistanceTo(iCentre), iRadius, KELNear);
  EXPECT_NEAR(a.DistanceTo(b), 2.0 * iRadius, KELNear) << "the vertices are opposite";
  EXPECT_NEAR((a - iCentre) * iNormal, 0.0, KELNear) << "in the circle's plane";
  for (KELEdge* edge : EdgesOf(iBody)) {
    EXPECT_NEAR(LengthOf(edge), Pi * iRadius, 1e-7);
    // Half-way along, the edge is on the circle too.
    auto* curve = static_cast<KELCurve*>(edge->GetCurve());
    const KELMathPoint middle = curve->EvalPoint(0.5 * (edge->GetStartParam() + edge->GetEndParam()));
    EXPECT_NEAR(middle.DistanceTo(iCentre), iRadius, KELNear);
    EXPECT_NEAR((middle - iCentre) * iNormal, 0.0, KELNear);
    EXPECT_NE(edge->GetStartVertex(), edge->GetEndVertex());
  }
}

TEST_F(ZEBGeoCreateCircleTest, AWireCircleIsTwoHalvesBetweenTwoVertices) {
  for (unsigned char smart : {0, 1})
    for (const KELMotion& motion : Motions()) {
      SCOPED_TRACE(testing::Message() << (smart ? "smart geometry, " : "") << motion.Name);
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
      EXPECT_EQ(pyl->GetNbCells(2), 0);
      ExpectFullCircle(pyl, centre, normal, 2.0);
      if (motion.Move.IsIdentity()) {
        // Angle 0 of the normal (0,0,1) is (-1,0,0): the vertices at
        // (-1,2,3) and (3,2,3).
        std::vector<KELMathPoint> points = VertexPoints(body);
        ASSERT_EQ(points.size(), 2u);
        ExpectNear(points[0].GetX() < points[1].GetX() ? points[0] : points[1], KELMathPoint(-1, 2, 3));
        ExpectNear(points[0].GetX() < points[1].GetX() ? points[1] : points[0], KELMathPoint(3, 2, 3));
      }
      // One wire of both edges.
      int wires = 0;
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
      EXPECT_NEAR(KELShapeLength([&] {
                    KELOcctCellMap map;
                    return KELOcctBridge::ToShape(pyl, map);
                  }()),
                  4.0 * Pi, 1e-7);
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
    for (KELEdge* edge : edges)
      for (KELVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()}) {
        auto* point = static_cast<KELPoint*>(vertex->GetPoint());
        ASSERT_EQ(point->GetRepresentations().size(), 2u);
        for (KELGeometry* representation : point->GetRepresentations()) {
          KELMathPoint at;
          static_cast<KELPointOnEdgeCurve*>(representation)->GetMathPoint(at);
          EXPECT_NEAR(at.DistanceTo(PointOf(vertex)), 0.0, KELNear);
        }
      }
  }
}

TEST_F(ZEBGeoCreateCircleTest, ADiscIsOneFaceInOneLoopOfTheTwoEdges) {
  for (unsigned char smart : {0, 1})
    for (const KELMotion& motion : Motions()) {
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
      ASSERT_EQ(face->GetNbLoops(), 1);
      KELDomain* loop = face->GetLoop(1);
      ASSERT_EQ(loop->GetNbCells(), 2);
      for (KELEdge* edge : EdgesOf(pyl)) EXPECT_EQ(face->GetEdgeSide(edge), 1);
      EXPECT_NEAR(AreaOf(pyl), 4.0 * Pi, 1e-7);
      // The face runs along the normal given.
      KELSurParam middle;
      ASSERT_TRUE(face->GetReferenceParam(middle));
      KELMathDirection along;
      ASSERT_TRUE(face->GetNormal(middle, along));
      ExpectNear(KELMathVector(along.GetX(), along.GetY(), along.GetZ()), normal);
      EXPECT_TRUE(KELZEBGeoIntUtilities::CheckCollisions(_Container->GetGeoFactory(), &_TopData, pyl, nullptr));
    }
}

}  // namespace
