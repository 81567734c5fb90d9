// The arc builders through Run: the ends of tangent arcs and their records,
// the fillet's middle tangent, the half circles over the chord and the
// tangents at the ends of circular arcs.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "KELCopilotServicesFixture.h"
#include "KELEnvGuard.h"
#include "KELLine.h"
#include "KELMathDebug.h"
#include "KELPoint.h"
#include "KELVertex.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBSnapType.h"

namespace {
std::string Num(double iValue) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", std::round(iValue * 1e4) / 1e4 + 0.0);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}
std::string Pt(const KELMathPoint& iP) { return "(" + Num(iP.GetX()) + "," + Num(iP.GetY()) + "," + Num(iP.GetZ()) + ")"; }

// A wire body of straight edges through the points, in order.
KELBody* MakeWire(KELGeoFactory* iFactory, const std::vector<KELMathPoint>& iPoints,
                  const std::vector<std::pair<int, int>>& iExtraEdges = {}) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  std::vector<KELVertex*> vertices;
  for (const KELMathPoint& p : iPoints)
    vertices.push_back(body->CreateVertex(iFactory->CreatePoint(p.GetX(), p.GetY(), p.GetZ())));
  KELDomain* wire = body->CreateDomain(1, 3, 3);
  auto edge = [&](int iA, int iB) {
    KELLine* line = iFactory->CreateLine(iPoints[static_cast<size_t>(iA)], iPoints[static_cast<size_t>(iB)]);
    KELEdge* e = body->CreateEdge();
    e->SetGeometry(line, 1);
    e->AddVertex(vertices[static_cast<size_t>(iA)], 1, 0.0);
    e->AddVertex(vertices[static_cast<size_t>(iB)], -1,
                 iPoints[static_cast<size_t>(iA)].DistanceTo(iPoints[static_cast<size_t>(iB)]));
    wire->AddCell(e, 1);
  };
  for (size_t i = 0; i + 1 < iPoints.size(); ++i) edge(static_cast<int>(i), static_cast<int>(i + 1));
  for (const auto& [a, b] : iExtraEdges) edge(a, b);
  body->AddDomain(wire, 3);
  body->Completed(true, "", 0);
  return body;
}
}  // namespace

class KELCopilotArcsTest : public KELCopilotServicesTest {
 protected:
  void SetUp() override {
    KELCopilotServicesTest::SetUp();
    SetViewB();
    _Owner->SetNoScreenLengthOptimization();
  }
  KELZEBGeometry* E1() { return Cell(_Box, 1, {5, 0, 10}); }
  KELZEBGeometry* TopLeft() { return Cell(_Box, 1, {0, 5, 10}); }
  KELZEBGeometry* Top() { return Cell(_Box, 2, {5, 5, 10}); }
  KELZEBGeometry* Corner0() { return Cell(_Box, 0, {0, 0, 10}); }
  void Arc(const std::vector<KELMathPoint>& iPoints, const std::vector<KELZEBGeometry*>& iGeometries) {
    KELListValKELMathPoint points;
    for (const KELMathPoint& p : iPoints) points.Append(p);
    KELListPtrKELZEBGeometry geometries;
    for (KELZEBGeometry* g : iGeometries) geometries.Append(g);
    _Copilot->SetArcExtremities(points, geometries);
  }
  // The reported magnets: "P(x,y,z)" or "L(a)(b)" (the clipped line's ends
  // in sorted order), each with its snap types and, for one geometry, the
  // tag it carries.
  std::vector<std::string> Run(int iOnly = -1) {
    EXPECT_EQ(_Copilot->Run(), 0);
    KELListPtrKELZEBGeoCopilot2Magnet list;
    _Copilot->GetMagnetListToAdd(list);
    std::vector<std::string> out;
    for (int i = 1; i <= list.Size(); ++i) {
      KELZEBGeoCopilot2Magnet* m = list[i];
      std::string text;
      if (m->GetType() == KELZEBMagnetType_Point) {
        KELMathPoint p;
        unsigned char crossing = 0;
        m->GetPoint(p, crossing);
        text = "P" + Pt(p);
      } else if (m->GetType() == KELZEBMagnetType_Segment) {
        KELListValKELMathPoint ends;
        m->GetSegment(ends);
        std::string a = Pt(ends[1]), b = Pt(ends[2]);
        if (b < a) std::swap(a, b);
        text = std::string(static_cast<KELZEBGeoCopilot2MagnetImp*>(m)->IsInfinite() ? "L" : "S") + a + b;
      } else {
        text = "?";
      }
      bool kept = iOnly < 0;
      for (KELZEBGeoCopilot2Snap* snap : Snaps(m)) {
        kept = kept || static_cast<int>(snap->GetType()) == iOnly;
        text += "[" + std::to_string(static_cast<int>(snap->GetType()));
        std::vector<int> tags;
        for (KELZEBGeometry* g : Geometries(snap))
          if (g) tags.push_back(Tag(g));
        std::sort(tags.begin(), tags.end());
        for (int tag : tags) text += " " + std::to_string(tag);
        text += "]";
      }
      if (kept) out.push_back(text);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<std::string> Sorted(std::vector<std::string> iList) {
    std::sort(iList.begin(), iList.end());
    return iList;
  }
  std::string Snap(int iType, KELZEBGeometry* iGeometry, KELZEBGeometry* iSecond = nullptr) {
    std::vector<int> tags;
    for (KELZEBGeometry* g : {iGeometry, iSecond})
      if (g) tags.push_back(Tag(g));
    std::sort(tags.begin(), tags.end());
    std::string text = "[" + std::to_string(iType);
    for (int tag : tags) text += " " + std::to_string(tag);
    return text + "]";
  }
  KELCopilotTangentArcRecords& Records() { return Peer::TangentArcRecords(_Copilot.get()); }
  // Records as "edge-tag point corner length".
  std::vector<std::string> RecordTexts() {
    std::vector<std::string> out;
    KELCopilotTangentArcRecords& r = Records();
    EXPECT_EQ(r._TangentPoints.Size(), r.Size());
    EXPECT_EQ(r._CornerPoints.Size(), r.Size());
    EXPECT_EQ(static_cast<int>(r._TangentLengths.size()), r.Size());
    for (int i = 1; i <= r.Size(); ++i)
      out.push_back(std::to_string(Tag(r._Edges[i])) + " " + Pt(r._TangentPoints[i]) + " " + Pt(r._CornerPoints[i]) +
                    " " + Num(r._TangentLengths[static_cast<size_t>(i - 1)]));
    std::sort(out.begin(), out.end());
    return out;
  }
  void SetReferenceXYZ() {
    KELMathDirection x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    KELListPtrKELMathDirection list;
    list.Append(&x);
    list.Append(&y);
    list.Append(&z);
    _Copilot->SetReferenceDirections(list);
  }
};

// ---- ExtremityForTangentArc ----

TEST_F(KELCopilotArcsTest, TangentArcEndsAtTheSameDistanceFromEachCornerOfTheStartEdge) {
  Arc({{3, 0, 10}}, {E1()});
  const std::string s = Snap(25, E1());
  EXPECT_EQ(Run(), Sorted({"P(0,3,10)" + s, "P(10,7,10)" + s, "P(0,0,7)" + s, "P(10,0,3)" + s}));
  KELZEBGeometry* left = TopLeft();
  KELZEBGeometry* e2 = Cell(_Box, 1, {10, 5, 10});
  KELZEBGeometry* e3 = Cell(_Box, 1, {10, 0, 5});
  KELZEBGeometry* frontLeft = Cell(_Box, 1, {0, 0, 5});
  EXPECT_EQ(RecordTexts(), Sorted({std::to_string(Tag(left)) + " (0,3,10) (0,0,10) 3",
                                   std::to_string(Tag(e2)) + " (10,7,10) (10,0,10) 7",
                                   std::to_string(Tag(frontLeft)) + " (0,0,7) (0,0,10) 3",
                                   std::to_string(Tag(e3)) + " (10,0,3) (10,0,10) 7"}));
}

TEST_F(KELCopilotArcsTest, TangentArcFromAVertexEndsBeyondTheNextCornersAndCarriesTheFirstEdge) {
  Arc({{0, 0, 10}}, {Corner0()});
  // Each face at (0,0,10) holds two of its edges; walking one, the next
  // corner turns onto the face's next edge, 10 along it.
  KELZEBGeometry* up = Cell(_Box, 1, {0, 0, 5});
  KELZEBGeometry* left = TopLeft();
  // Points met twice merge into one magnet whose snap carries both edges.
  EXPECT_EQ(Run(), Sorted({"P(10,10,10)" + Snap(25, E1(), left), "P(10,0,0)" + Snap(25, E1(), up),
                           "P(0,10,0)" + Snap(25, left, up)}));
  EXPECT_EQ(Records().Size(), 6);
}

TEST_F(KELCopilotArcsTest, ShortEdgeAfterTheCornerContinuesOnTheNextCollinearEdgeWithoutASecondCorner) {
  // The start edge (-3,0,0)-(0,0,0), straight on to the corner (2,0,0),
  // then 1 and 3 up, then a second corner and 7 more.
  KELZEBBody* wire =
      AddModelBody(MakeWire(_Factory, {{-3, 0, 0}, {0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 4, 0}, {-5, 4, 0}}));
  KELZEBGeometry* start = Cell(wire, 1, {-1.5, 0, 0});
  // From (-3,0,0): 3 on the start edge and 2 on its continuation make the
  // tangent length 5; after the corner (2,0,0), 1 and then 3 straight on
  // are too short, and the second corner is not turned: nothing.
  Arc({{-3, 0, 0}}, {start});
  EXPECT_EQ(Run(), std::vector<std::string>{});
  // From (-1.5,0,0): length 3.5, the point 2.5 along the edge after the
  // turned one.
  Arc({{-1.5, 0, 0}}, {start});
  EXPECT_EQ(Run(), std::vector<std::string>{"P(2,3.5,0)" + Snap(25, start)});
  KELZEBGeometry* last = Cell(wire, 1, {2, 2.5, 0});
  EXPECT_EQ(RecordTexts(), std::vector<std::string>{std::to_string(Tag(last)) + " (2,3.5,0) (2,0,0) 3.5"});
}

TEST_F(KELCopilotArcsTest, LongCollinearChainIsWalkedOnceWithoutRecursionPerEdge) {
  constexpr int kCount = 20000;
  std::vector<KELMathPoint> points;
  for (int i = 0; i <= kCount; ++i) points.emplace_back(i, 0.0, 0.0);
  points.emplace_back(kCount, 30000.0, 0.0);
  KELZEBBody* wire = AddModelBody(MakeWire(_Factory, points));
  KELListValKELMathPoint view = KELParallelView(-5, -5, 40000, 5, -5);
  _Owner->SetDomain(&view, nullptr, nullptr);
  KELZEBGeometry* first = Cell(wire, 1, {0.5, 0, 0});
  ASSERT_TRUE(first);
  // Started at (0,0,0): the whole chain, 20000 long, is walked to the
  // corner (20000,0,0), then 20000 up the turning edge.
  Arc({{0, 0, 0}}, {first});
  // Without reverse links every neighbour query scans the body.
  KELZEBGeoIntUtilities::ReverseLinkActivation(_Container);
  _Owner->_ArcNeighbourQueries = 0;
  EXPECT_EQ(Run(), std::vector<std::string>{"P(20000,20000,0)" + Snap(25, first)});
  // One query for the start edge, one per edge entered.
  EXPECT_LE(_Owner->_ArcNeighbourQueries, kCount + 1);
  EXPECT_GE(_Owner->_ArcNeighbourQueries, kCount - 1);
  KELZEBGeoIntUtilities::ReverseLinkDeactivation(_Container);
}

TEST_F(KELCopilotArcsTest, TwoEdgesBetweenTheSameVerticesEndTheWalk) {
  // (-1,0,0) to (0,0,0) to (1,0,0), then (1,0,0)-(2,0,0) twice, then on to
  // (4,0,0) and a turn up to (4,6,0).
  KELZEBBody* wire = AddModelBody(
      MakeWire(_Factory, {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 6, 0}}, {{2, 3}}));
  KELZEBGeometry* start = Cell(wire, 1, {-0.5, 0, 0});
  Arc({{-1, 0, 0}}, {start});
  // 1 + 1 + 1 + 2 = 5 from (-1,0,0) to the corner: the point 5 up the
  // turn, whichever twin led there.
  EXPECT_EQ(Run(), std::vector<std::string>{"P(4,5,0)" + Snap(25, start)});
}

TEST_F(KELCopilotArcsTest, TangentArcStartOnOtherGeometryMakesNothing) {
  for (KELZEBGeometry* g : {Top(), static_cast<KELZEBGeometry*>(nullptr)}) {
    Arc({{3, 3, 10}}, {g});
    EXPECT_EQ(Run(), std::vector<std::string>{});
    EXPECT_EQ(Records().Size(), 0);
  }
}

// ---- LineForTangentArc ----

TEST_F(KELCopilotArcsTest, FilletLineTouchesTheArcAtItsMiddleParallelToTheChord) {
  Arc({{3, 0, 10}}, {E1()});
  Run();
  ASSERT_EQ(Records().Size(), 4);
  // Corner (0,0,10), L = 3: the fillet of radius 3 about (3,3,10); its
  // middle (3 - 3/sqrt2) (1,1,0) + (0,0,10).
  Arc({{3, 0, 10}, {0, 3, 10}}, {E1(), TopLeft()});
  const double m = 3.0 - 3.0 / std::sqrt(2.0);
  EXPECT_NEAR(m, 0.8787, 1e-4);
  const double far = m + (m + 5.0);  // where the line leaves View B
  const std::string line = "L(" + Num(-5) + "," + Num(far) + ",10)(" + Num(far) + "," + Num(-5) + ",10)";
  const std::vector<std::string> got = Run(26);
  EXPECT_EQ(got, std::vector<std::string>{line + Snap(26, E1())});
  EXPECT_EQ(Num(far), "6.7574");
  // The records stay with two extremities.
  EXPECT_EQ(Records().Size(), 4);
}

TEST_F(KELCopilotArcsTest, FilletLineNeedsARecordAtTheEndAndRecordsLiveWhileTheArcHasTwoEnds) {
  Arc({{3, 0, 10}}, {E1()});
  Run();
  // An end away from every record: nothing, the records kept.
  Arc({{3, 0, 10}, {0, 5, 10}}, {E1(), TopLeft()});
  EXPECT_EQ(Run(26), std::vector<std::string>{});
  EXPECT_EQ(Records().Size(), 4);
  // Back to one end while the view changes (every type rebuilt): the old
  // records go, the new start's are made (lengths 4 and 6).
  SetViewB();
  Arc({{4, 0, 10}}, {E1()});
  Run();
  std::vector<double> lengths = Records()._TangentLengths;
  std::sort(lengths.begin(), lengths.end());
  EXPECT_EQ(lengths, (std::vector<double>{4, 4, 6, 6}));
  // No end at all, on the plain merge: emptied.
  KELListValKELMathPoint none;
  KELListPtrKELZEBGeometry noGeometry;
  _Copilot->SetArcExtremities(none, noGeometry);
  Run();
  EXPECT_EQ(Records().Size(), 0);
}

TEST_F(KELCopilotArcsTest, FilletLineWithAnEndOffEdgesAndVerticesMakesNothing) {
  Arc({{3, 0, 10}}, {E1()});
  Run();
  // A record at the vertex end: G2 the top face is neither edge nor vertex.
  Arc({{3, 0, 10}, {0, 3, 10}}, {Top(), TopLeft()});
  EXPECT_EQ(Run(26), std::vector<std::string>{});
}

TEST_F(KELCopilotArcsTest, FilletLineWhenTheCornerLiesFartherThanTheTangentLength) {
  // The record at (0,3,10) with its length changed: the chord's middle M
  // lies h = 1.5 sqrt2 from the corner. A length short of h beyond rounding
  // has no fillet; one short of it within rounding has the fillet of radius
  // 0, whose middle is M itself.
  const double h = 1.5 * std::sqrt(2.0);
  const struct {
    double _Length;
    std::vector<std::string> _Lines;
  } cases[] = {
      {1.0, {}},
      {h * (1.0 - 1e-7), {"L(-5,8,10)(8,-5,10)" + Snap(26, E1())}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c._Length);
    _Copilot->Reset();
    Arc({{3, 0, 10}}, {E1()});
    Run();
    bool changed = false;
    for (int i = 1; i <= Records().Size(); ++i)
      if (Records()._Edges[i] == TopLeft()) {
        Records()._TangentLengths[static_cast<size_t>(i - 1)] = c._Length;
        changed = true;
      }
    ASSERT_TRUE(changed);
    Arc({{3, 0, 10}, {0, 3, 10}}, {E1(), TopLeft()});
    EXPECT_EQ(Run(26), c._Lines);
  }
}

// ---- LineForHalfCircleArc ----

TEST_F(KELCopilotArcsTest, HalfCirclesOnTheCommonFacesOfTheEnds) {
  Arc({{2, 0, 10}, {8, 0, 10}}, {E1(), E1()});
  const std::string s = Snap(27, E1());
  EXPECT_EQ(Run(), Sorted({"L(-5,-3,10)(15,-3,10)" + s, "L(-5,3,10)(15,3,10)" + s, "L(-5,0,13)(15,0,13)" + s,
                           "L(-5,0,7)(15,0,7)" + s}));
}

TEST_F(KELCopilotArcsTest, HalfCirclesFacingTheEyeOnly) {
  KELListValKELMathPoint view = KELViewF();
  KELMathPoint target(5, 5, 5);
  _Owner->SetDomain(&view, nullptr, &target);
  Arc({{2, 0, 10}, {8, 0, 10}}, {E1(), E1()});
  const std::vector<std::string> got = Run();
  ASSERT_EQ(got.size(), 2u);
  // The top face's lines, at y = -3 and y = 3 in z = 10.
  for (const std::string& text : got) EXPECT_NE(text.find(",10)"), std::string::npos) << text;
  EXPECT_NE(got[0].find(",-3,10)"), std::string::npos);
  EXPECT_NE(got[1].find(",3,10)"), std::string::npos);
  // Every plane with the debug switch on: the front face's two as well.
  {
    KELEnvGuard env("ZEB_COPILOT_HALFCIRCLE_ALL_PLANES", "1");
    KELPYLDebugAvailableGuard debug(true);
    KELZEBGeoCopilot2Ext::ReadDebugSwitches();
  }
  Arc({{2, 0, 10}, {8, 0, 10}}, {E1(), E1()});
  const size_t all = Run().size();
  KELZEBGeoCopilot2Ext::ReadDebugSwitches();
  EXPECT_EQ(all, 4u);
}

TEST_F(KELCopilotArcsTest, HalfCirclesOnReferencePlanesOrInAFace) {
  SetReferenceXYZ();
  Arc({{2, 0, 10}, {8, 0, 10}}, {nullptr, nullptr});
  const std::string s = "[27]";
  EXPECT_EQ(Run(), Sorted({"L(-5,-3,10)(15,-3,10)" + s, "L(-5,3,10)(15,3,10)" + s, "L(-5,0,13)(15,0,13)" + s,
                           "L(-5,0,7)(15,0,7)" + s}));
  // A restricting plane: none.
  KELMathPlane plane = PlaneZ(10);
  _Copilot->SetRestrictingPlane(&plane);
  Arc({{2, 0, 10}, {8, 0, 10}}, {nullptr, nullptr});
  EXPECT_EQ(Run(), std::vector<std::string>{});
  _Copilot->SetRestrictingPlane(nullptr);
  // G1 the top face, G2 an edge of it: that plane's two lines.
  Arc({{2, 0, 10}, {8, 0, 10}}, {Top(), E1()});
  const std::string t = Snap(27, Top());
  EXPECT_EQ(Run(), Sorted({"L(-5,-3,10)(15,-3,10)" + t, "L(-5,3,10)(15,3,10)" + t}));
}

// ---- AlignedOnArcTangent ----

TEST_F(KELCopilotArcsTest, TangentsAtTheEndsOfAnArcAndOnceOnAFullCircle) {
  KELZEBBody* circle = AddModelBody(KELFixtures::MakeSplitCircle(_Factory, KELWorld, 1.0));
  KELZEBGeometry* upper = nullptr;
  for (KELZEBGeometry* arc : Atoms(circle, 1)) {
    KELMathPoint middle;
    if (KELZEBGeoIntUtilities::GetMiddle(arc, middle) && middle.GetY() > 0.5) upper = arc;
  }
  ASSERT_TRUE(upper);
  KELListPtrKELZEBGeometry list;
  list.Append(upper);
  _Copilot->AddMagnetGeometricCandidates(KELZEBSnapType_AlignedOnArcTangent, list);
  const std::string s = Snap(43, upper);
  EXPECT_EQ(Run(), Sorted({"L(1,-5,0)(1,15,0)" + s, "L(-1,-5,0)(-1,15,0)" + s}));
  KELListPtrKELZEBGeometry top;
  top.Append(Cell(Cylinder(), 1, {1, 0, 1}));
  _Copilot->AddMagnetGeometricCandidates(KELZEBSnapType_AlignedOnArcTangent, top);
  EXPECT_EQ(Run(), std::vector<std::string>{"L(1,-5,1)(1,15,1)" + Snap(43, top[1])});
}
