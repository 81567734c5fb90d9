// The snapping assistant's candidate cells: the scan with its limits, the
// ranking by distance to the view centre in ten bins, and the dispatch.
#include <algorithm>
#include <cmath>
#include <map>

#include "KELCopilotFixture.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELEnvGuard.h"
#include "KELFace.h"
#include "KELLine.h"
#include "KELMathAxis.h"
#include "KELMathCircle.h"
#include "KELMathConstants.h"
#include "KELMathDebug.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELVertex.h"
#include "KELZEBGeoIntUtilities.h"

namespace {
using Peer = KELZEBGeoCopilot2Peer;

struct KELSwitchesReread {
  ~KELSwitchesReread() { KELZEBGeoCopilot2Ext::ReadDebugSwitches(); }
};

// The outputs of one computation.
struct KELCandidateLists {
  KELListPtrKELZEBGeometry _Vertices, _Edges, _Faces, _Middles, _Centres, _Circles;
};

std::vector<KELZEBGeometry*> KELAsVector(const KELListPtrKELZEBGeometry& iList) {
  std::vector<KELZEBGeometry*> out;
  for (int i = 1; i <= iList.Size(); ++i) out.push_back(iList[i]);
  return out;
}

class KELCopilotCandidatesTest : public KELCopilotTest {
 protected:
  void SetUp() override {
    KELCopilotTest::SetUp();
    _Copilot = MakeCopilot();
  }
  void TearDown() override {
    _Copilot.reset();
    KELCopilotTest::TearDown();
  }
  void SetView(KELListValKELMathPoint iCorners) { _Copilot->SetDomain(&iCorners, nullptr, nullptr); }
  KELCandidateLists Compute(std::vector<KELZEBBody*> iBodies, int iMaxCount, int iMaxScanned, bool iMiddles = false,
                            bool iCentres = false, bool iCircles = false) {
    KELListPtrKELZEBBody bodies;
    for (KELZEBBody* b : iBodies) bodies.Append(b);
    KELCandidateLists lists;
    lists._Vertices.Append(nullptr);  // emptied first
    _Copilot->ComputeCandidateCells(bodies, iMaxCount, iMaxScanned, lists._Vertices, lists._Edges, lists._Faces,
                                    iMiddles ? &lists._Middles : nullptr, iCentres ? &lists._Centres : nullptr,
                                    iCircles ? &lists._Circles : nullptr);
    return lists;
  }
  // The polyline through (0, 0, -k) for k = 1 to 7: seven vertices and six
  // edges. With the view centre at the origin, V_k and E_k (from k to k+1)
  // are at distance k.
  KELZEBBody* AddPolyline(KELFace** oEmptyFace = nullptr) {
    KELBody* body = _Factory->CreateBody(1, "Unknown");
    std::vector<KELVertex*> v;
    for (int k = 1; k <= 7; ++k) v.push_back(body->CreateVertex(_Factory->CreatePoint(0, 0, -k)));
    KELDomain* wire = body->CreateDomain(1, 3, 3);
    for (int k = 0; k < 6; ++k) {
      KELEdge* edge = body->CreateEdge();
      edge->SetGeometry(_Factory->CreateLine(KELMathPoint(0, 0, -k - 1), KELMathPoint(0, 0, -k - 2)), 1);
      edge->AddVertex(v[static_cast<size_t>(k)], 1, 0.0);
      edge->AddVertex(v[static_cast<size_t>(k + 1)], -1, 1.0);
      wire->AddCell(edge, 1);
    }
    body->AddDomain(wire, 3);
    if (oEmptyFace) {
      // A face whose only loop has no edge: its vertices give no distance.
      KELFace* face = body->CreateFace();
      face->SetSurface(_Factory->CreatePlane(KELMathPlane()), 1);
      face->AddLoop(body->CreateLoop(KELLoopOuter));
      KELDomain* shell = body->CreateShell();
      shell->AddCell(face, 1);
      body->AddDomain(shell, 3);
      *oEmptyFace = face;
    }
    body->Completed(true, "", 0);
    return AddModelBody(body);
  }
  // The distance rank k of a polyline cell: its vertex's, or its upper end's.
  static int RankOf(KELZEBGeometry* iCell) {
    KELMathPoint p;
    if (KELZEBGeoIntUtilities::GetMathPoint(iCell, p)) return static_cast<int>(std::lround(-p.GetZ()));
    KELMathPoint a, b;
    if (KELZEBGeoIntUtilities::GetLineExtremities(iCell, a, b))
      return static_cast<int>(std::lround(std::min(-a.GetZ(), -b.GetZ())));
    return 100;  // last
  }

  std::unique_ptr<KELZEBGeoCopilot2> _Copilot;
};
}  // namespace

TEST_F(KELCopilotCandidatesTest, DistanceToTheViewCentre) {
  SetView(KELViewB());
  KELZEBBody* box = AddBox();
  KELZEBGeoCopilot2Ext* ext = Peer::Ext(_Copilot.get());
  EXPECT_EQ(ext->GetDistanceToViewCentre(nullptr), 0.0);
  for (KELZEBGeometry* v : Atoms(box, 0)) {
    KELMathPoint p;
    ASSERT_TRUE(KELZEBGeoIntUtilities::GetMathPoint(v, p));
    EXPECT_NEAR(ext->GetDistanceToViewCentre(v), p.GetZ() > 5 ? std::sqrt(75.0) : std::sqrt(275.0), 1e-12);
  }
  for (KELZEBGeometry* f : Atoms(box, 2)) {
    KELMathPlane plane;
    KELZEBGeoIntUtilities::GetMathPlane(f, plane, nullptr);
    const bool isBottom = std::fabs(plane.GetNormal().GetZ()) > 0.5 && std::fabs(plane.GetOrigin().GetZ()) < 1e-9;
    // Every face but the bottom has a top vertex.
    EXPECT_NEAR(ext->GetDistanceToViewCentre(f), isBottom ? std::sqrt(275.0) : std::sqrt(75.0), 1e-12);
  }
}

TEST_F(KELCopilotCandidatesTest, TheBoxUnderViewBGivesEveryCellAndItsMiddles) {
  SetView(KELViewB());
  KELZEBBody* box = AddBox();
  EXPECT_TRUE(Peer::CandidateFilter(_Copilot.get()));
  const KELCandidateLists lists = Compute({box}, 0, 0, true, true, false);
  EXPECT_EQ(lists._Vertices.Size(), 8);
  EXPECT_EQ(lists._Edges.Size(), 12);
  EXPECT_EQ(lists._Faces.Size(), 6);
  EXPECT_EQ(lists._Centres.Size(), 0);
  ASSERT_EQ(lists._Middles.Size(), 12);
  std::map<long, int> byDistance;  // distance in thousandths -> count
  for (int i = 1; i <= lists._Middles.Size(); ++i) {
    KELMathPoint m;
    ASSERT_TRUE(KELZEBGeoIntUtilities::GetMiddle(lists._Middles[i], m));
    ++byDistance[std::lround(1000 * m.DistanceTo(KELMathPoint(5, 5, 15)))];
  }
  const std::map<long, int> expected = {{std::lround(1000 * std::sqrt(50.0)), 4},
                                        {std::lround(1000 * std::sqrt(150.0)), 4},
                                        {std::lround(1000 * std::sqrt(250.0)), 4}};
  EXPECT_EQ(byDistance, expected);
  EXPECT_FALSE(Peer::CandidateFilter(_Copilot.get()));
}

TEST_F(KELCopilotCandidatesTest, RankingFillsTheNearestBinsFirst) {
  // A parallel view with its near face [-50,50]^2 at z = 0: the view centre
  // is the origin.
  SetView(KELParallelView(-50, -50, 100, 0, -100));
  KELZEBBody* polyline = AddPolyline();
  const std::vector<KELZEBGeometry*> scan = Atoms(polyline);
  ASSERT_EQ(scan.size(), 13u);
  // Distances 1 to 7, w = 0.6: rank k falls in this bin.
  const std::map<int, int> binOfRank = {{1, 0}, {2, 1}, {3, 3}, {4, 5}, {5, 6}, {6, 8}, {7, 9}};
  for (int maxCount : {5, 9, 12}) {
    SCOPED_TRACE(maxCount);
    std::vector<KELZEBGeometry*> expected;
    for (int bin = 0; bin < 10; ++bin)
      for (KELZEBGeometry* g : scan)
        if (binOfRank.at(RankOf(g)) == bin && static_cast<int>(expected.size()) < maxCount) expected.push_back(g);
    const KELCandidateLists lists = Compute({polyline}, maxCount, 0);
    std::vector<KELZEBGeometry*> got = KELAsVector(lists._Vertices);
    const std::vector<KELZEBGeometry*> edges = KELAsVector(lists._Edges);
    got.insert(got.end(), edges.begin(), edges.end());
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    if (maxCount == 5) {
      // V1, E1, V2, E2 and one of rank 3.
      std::vector<int> ranks;
      for (KELZEBGeometry* g : got) ranks.push_back(RankOf(g));
      std::sort(ranks.begin(), ranks.end());
      EXPECT_EQ(ranks, (std::vector<int>{1, 1, 2, 2, 3}));
    }
  }
  // Within the limit, or without one, every entry in scan order.
  const KELCandidateLists all = Compute({polyline}, 13, 0);
  EXPECT_EQ(all._Vertices.Size() + all._Edges.Size(), 13);
  const KELCandidateLists none = Compute({polyline}, -3, 0);
  EXPECT_EQ(none._Vertices.Size() + none._Edges.Size(), 13);
}

TEST_F(KELCopilotCandidatesTest, AFaceWithoutLoopVerticesRanksLastAndLeavesTheRangeAlone) {
  SetView(KELParallelView(-50, -50, 100, 0, -100));
  KELFace* empty = nullptr;
  KELZEBBody* body = AddPolyline(&empty);
  KELZEBGeometry* face = Atoms(body, 2)[0];
  EXPECT_GE(Peer::Ext(_Copilot.get())->GetDistanceToViewCentre(face), KELMathInfinite);
  const KELCandidateLists lists = Compute({body}, 5, 0);
  std::vector<int> ranks;
  for (KELZEBGeometry* g : KELAsVector(lists._Vertices)) ranks.push_back(RankOf(g));
  for (KELZEBGeometry* g : KELAsVector(lists._Edges)) ranks.push_back(RankOf(g));
  std::sort(ranks.begin(), ranks.end());
  EXPECT_EQ(ranks, (std::vector<int>{1, 1, 2, 2, 3}));
  EXPECT_EQ(lists._Faces.Size(), 0);
  const KELCandidateLists thirteen = Compute({body}, 13, 0);
  EXPECT_EQ(thirteen._Faces.Size(), 0);  // the fourteenth entry
  EXPECT_EQ(thirteen._Vertices.Size() + thirteen._Edges.Size(), 13);
}

TEST_F(KELCopilotCandidatesTest, EntriesAtOneDistanceFallInTheFirstBinInScanOrder) {
  // The unit square at z = 0 under a view centred over its middle: all nine
  // cells at one distance.
  SetView(KELParallelView(-49.5, -49.5, 100, 5, -95));
  KELZEBBody* square = AddModelBody(KELFixtures::MakeSquare(_Factory, 1.0));
  const std::vector<KELZEBGeometry*> scan = Atoms(square);
  ASSERT_EQ(scan.size(), 9u);
  const KELCandidateLists lists = Compute({square}, 5, 0);
  std::vector<KELZEBGeometry*> got = KELAsVector(lists._Vertices);
  for (auto* l : {&lists._Edges, &lists._Faces}) {
    const std::vector<KELZEBGeometry*> more = KELAsVector(*l);
    got.insert(got.end(), more.begin(), more.end());
  }
  std::vector<KELZEBGeometry*> expected(scan.begin(), scan.begin() + 5);
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected);
}

TEST_F(KELCopilotCandidatesTest, TheNoLimitSwitchAndTheScanLimit) {
  KELSwitchesReread reread;
  SetView(KELParallelView(-50, -50, 100, 0, -100));
  KELZEBBody* polyline = AddPolyline();
  const std::vector<KELZEBGeometry*> scan = Atoms(polyline);
  // The scan stops after three geometries: those three only.
  const KELCandidateLists three = Compute({polyline}, 0, 3);
  std::vector<KELZEBGeometry*> got = KELAsVector(three._Vertices);
  const std::vector<KELZEBGeometry*> edges = KELAsVector(three._Edges);
  got.insert(got.end(), edges.begin(), edges.end());
  std::sort(got.begin(), got.end());
  std::vector<KELZEBGeometry*> expected(scan.begin(), scan.begin() + 3);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected);
  {
    KELEnvGuard env("ZEB_COPILOT_COMPUTECANDIDATECELLS_NOLIMIT", "1");
    KELPYLDebugAvailableGuard debug(true);
    KELZEBGeoCopilot2Ext::ReadDebugSwitches();
  }
  const KELCandidateLists all = Compute({polyline}, 5, 3);
  EXPECT_EQ(all._Vertices.Size() + all._Edges.Size(), 13);
}

TEST_F(KELCopilotCandidatesTest, EdgeCasesOfTheScan) {
  SetView(KELViewB());
  // A body of one atom gives nothing; null bodies are skipped.
  KELZEBBody* point = AddModelBody(KELFixtures::MakePointBody(_Factory, 1, 1, 1));
  ASSERT_EQ(point->GetNbAtoms(), 1);
  KELCandidateLists lists = Compute({point, nullptr}, 0, 0, true, true, true);
  EXPECT_EQ(lists._Vertices.Size() + lists._Middles.Size(), 0);
  // An empty body list gives empty lists.
  lists = Compute({}, 0, 0);
  EXPECT_EQ(lists._Vertices.Size(), 0);
  // The two half circles of one circle: one reaches the circles, both the
  // edges; each has a centre.
  KELZEBBody* circle = AddModelBody(KELFixtures::MakeSplitCircle(
      _Factory, KELMathAxis(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1)),
      1.0));
  lists = Compute({circle}, 0, 0, false, true, true);
  EXPECT_EQ(lists._Edges.Size(), 2);
  EXPECT_EQ(lists._Circles.Size(), 1);
  EXPECT_EQ(lists._Centres.Size(), 2);
  // A segment beyond x = 15: its vertices are dropped, the edge is kept.
  KELZEBBody* outside = AddModelBody(KELFixtures::MakeSegment(_Factory, KELMathPoint(20, 0, 0), KELMathPoint(20, 5, 5)));
  lists = Compute({outside}, 0, 0);
  EXPECT_EQ(lists._Vertices.Size(), 0);
  EXPECT_EQ(lists._Edges.Size(), 1);
  // The middles' list is appended to, not emptied.
  KELZEBBody* box = AddBox();
  KELListPtrKELZEBBody bodies;
  bodies.Append(box);
  KELListPtrKELZEBGeometry v, e, f, middles;
  middles.Append(nullptr);
  _Copilot->ComputeCandidateCells(bodies, 0, 0, v, e, f, &middles, nullptr, nullptr);
  EXPECT_EQ(middles.Size(), 13);
  // The computation adds no candidate of its own.
  for (int t = 0; t < KELZEBSnapTypeCount; ++t)
    EXPECT_EQ(Peer::PendingAdditions(_Copilot.get())[static_cast<size_t>(t)].Size(), 0);
}

TEST_F(KELCopilotCandidatesTest, EquivalentCirclesAreFoundAcrossTheIndexCells) {
  SetView(KELViewB());
  // Centres 0.0008 apart (one distance tolerance is 0.001) in two cells of
  // the index, and a third 0.0026 from the first: two circles.
  std::vector<KELZEBBody*> bodies;
  for (double x : {0.0004, 0.0012, 0.0030, 5.0})
    bodies.push_back(AddModelBody(KELFixtures::MakeSplitCircle(
        _Factory, KELMathAxis(KELMathPoint(x, 1, 1), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                              KELMathVector(0, 0, 1)),
        1.0)));
  // What the lookup over every entry before gives, in scan order.
  KELListPtrKELZEBGeometry expected;
  KELRawCollint kinds;
  for (KELZEBBody* b : bodies)
    for (KELZEBGeometry* e : Atoms(b, 1)) {
      KELMathCircle circle;
      ASSERT_TRUE(KELZEBGeoIntUtilities::GetMathCircle(e, circle, nullptr));
      if (KELZEBGeoIntUtilities::LocateEquivalent(circle, expected, kinds) != -1) continue;
      expected.Append(e);
      kinds.Append(3);
    }
  ASSERT_EQ(expected.Size(), 3);
  const KELCandidateLists lists = Compute(bodies, 0, 0, false, false, true);
  EXPECT_EQ(KELAsVector(lists._Circles), KELAsVector(expected));
  EXPECT_EQ(lists._Edges.Size(), 8);
}
