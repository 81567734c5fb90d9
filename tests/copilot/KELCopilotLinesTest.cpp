// The direction and line builders of the snapping assistant, called one by
// one on their pending candidates (and through Run for their steps): the
// lines are checked by their clipped ends, worked out by hand from View B
// [-5,15]^3 or View F.
#include <cfenv>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "KELCopilotServicesFixture.h"
#include "KELMathTransformation.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBSnapType.h"

namespace {
// A line as the tests see it: its two ends after clipping, in no particular order.
struct Seg {
  KELMathPoint A, B;
};
bool Near(const KELMathPoint& iP, const KELMathPoint& iQ, double iTol = 1e-6) { return iP.DistanceTo(iQ) < iTol; }
bool SameSeg(const Seg& iS, const Seg& iT) {
  // Both orientations count as equal, so a test does not depend on the end from which a builder
  // starts its line.
  return (Near(iS.A, iT.A) && Near(iS.B, iT.B)) || (Near(iS.A, iT.B) && Near(iS.B, iT.A));
}
std::string Str(const KELMathPoint& iP) {
  return "(" + std::to_string(iP.GetX()) + "," + std::to_string(iP.GetY()) + "," + std::to_string(iP.GetZ()) + ")";
}
std::string Str(const Seg& iS) { return Str(iS.A) + "-" + Str(iS.B); }

// The interrupt of the runs: non-zero once bucket 1 holds a magnet.
KELZEBGeoCopilot2Ext* gWatched = nullptr;
// Counts the calls of the interrupt since the last reset. Tests set it back to 0 before a second
// pass, because gInterruptAt is compared with this running count.
int gPolls = 0;
int gInterruptAt = 0;  // the poll that answers non-zero (0: use the bucket)
// The implementation holds a plain function pointer, so the state of the interrupt lives in the
// globals above. With gInterruptAt at 0 and no watched copilot it answers 0 and nothing stops.
unsigned char KELInterruptOnLines(int, int) {
  ++gPolls;
  // Only the one poll answers non-zero, not the later ones: with gInterruptAt = 2 the answers run
  // 0, 1, 0. A builder that went on polling after its stop would be let through.
  if (gInterruptAt > 0) return gPolls == gInterruptAt;
  return gWatched && gWatched->GetBucket(1)->GetCount() > 0;
}
}  // namespace

// Builders are mostly called directly on _Owner after Pend has filled their lists, and the
// resulting magnets are read from the buckets. In these tests infinite lines sit in bucket 1,
// points in 0, UV lines in 5, circles in 6 and point lists in 7.
class KELCopilotLinesTest : public KELCopilotServicesTest {
 protected:
  void SetUp() override {
    KELCopilotServicesTest::SetUp();
    SetViewB();
    // The globals outlive a test, so each one starts from the quiet state: no watched copilot, no
    // poll counted, no chosen poll.
    gWatched = nullptr;
    gPolls = 0;
    gInterruptAt = 0;
  }
  void TearDown() override {
    // Cleared before the base class tears down, so the global never points at an implementation
    // that is being destroyed.
    gWatched = nullptr;
    KELCopilotServicesTest::TearDown();
  }
  void Pend(int iType, const std::vector<KELZEBGeometry*>& iCells) {
    // The list index is the number of the snap type, and the cells go straight into it without the
    // facade. A direct builder call that runs to its end leaves them there, so a second Pend adds
    // to the first and tests empty the list where a case must stand alone.
    for (KELZEBGeometry* g : iCells) Peer::PendingAdditions(_Copilot.get())[static_cast<size_t>(iType)].Append(g);
  }
  void Previous(const KELMathPoint& iPoint) {
    KELMathPoint p = iPoint;
    _Copilot->SetPreviousPoint(&p);
  }
  void Restrict(const KELMathPlane& iPlane) {
    KELMathPlane plane = iPlane;
    _Copilot->SetRestrictingPlane(&plane);
  }
  void References(const std::vector<KELMathVector>& iDirections) {
    // The list takes pointers into this vector, so the vector is filled completely before an
    // address is taken; growing it later would move the elements. It lives until the setter has
    // returned.
    std::vector<KELMathDirection> held(iDirections.begin(), iDirections.end());
    KELListPtrKELMathDirection list;
    for (auto& d : held) list.Append(&d);
    _Owner->SetReferenceDirections(list);
  }
  void References2D(const std::vector<KELMathVector2D>& iDirections, bool iUV = false) {
    std::vector<KELMathDirection2D> held(iDirections.begin(), iDirections.end());
    KELListPtrKELMathDirection2D list;
    for (auto& d : held) list.Append(&d);
    // The same pairs go either to the UV directions of a face or to the directions of the
    // restricting plane.
    iUV ? _Owner->SetReferenceDirectionsUV(list) : _Owner->SetReferenceDirections2D(list);
  }
  KELZEBGeometry* Segment(const KELMathPoint& iA, const KELMathPoint& iB) {
    // A body without an edge makes at() throw here, so no null edge reaches a builder.
    return Atoms(AddModelBody(KELFixtures::MakeSegment(_Factory, iA, iB)), 1).at(0);
  }
  std::vector<KELZEBGeometry*> Vertices(KELZEBBody* iBody) { return Atoms(iBody, 0); }
  // The two half arcs of a circle in the plane of the frame: upper (middle
  // along the second direction) first.
  std::vector<KELZEBGeometry*> Arcs(const KELMathAxis& iFrame, double iRadius) {
    std::vector<KELZEBGeometry*> arcs = Atoms(AddModelBody(KELFixtures::MakeSplitCircle(_Factory, iFrame, iRadius)), 1);
    EXPECT_EQ(arcs.size(), 2u);
    KELMathPoint m;
    KELZEBGeoIntUtilities::GetMiddle(arcs[0], m);
    // The order of the atoms is not relied on. With radius 1 the middle of the upper arc gives +1
    // along the second direction and that of the lower arc -1, so a negative first product means
    // the two must change places.
    if ((m - iFrame.GetOrigin()) * iFrame.GetSecondDirection() < 0.0) std::swap(arcs[0], arcs[1]);
    return arcs;
  }
  // Three edges of the Box named by their middles: e1 runs along x, e2 along y and e3 along z. All
  // three meet at the corner (10, 0, 10), which the bisector test uses.
  KELZEBGeometry* E1() { return Cell(_Box, 1, {5, 0, 10}); }
  KELZEBGeometry* E2() { return Cell(_Box, 1, {10, 5, 10}); }
  KELZEBGeometry* E3() { return Cell(_Box, 1, {10, 0, 5}); }

  // Besides collecting the ends it expects every magnet of the bucket to be an infinite line, even
  // though its segment is cut to the view. The point lists count from 1.
  std::vector<Seg> Segments(int iBucket = 1) {
    std::vector<Seg> out;
    for (auto* m : BucketMagnets(iBucket)) {
      KELListValKELMathPoint points;
      EXPECT_TRUE(m->GetSegment(points));
      EXPECT_TRUE(m->IsInfinite());
      out.push_back({points[1], points[2]});
    }
    return out;
  }
  // The segments of bucket 1 are exactly these, in any order.
  void ExpectSegments(const std::vector<Seg>& iExpected) {
    // The size is compared first and every found line is marked as used, so a line made twice
    // cannot stand for two different expected ones. A failed size check leaves this helper only;
    // the calling test goes on.
    const std::vector<Seg> actual = Segments();
    std::string seen;
    for (const Seg& s : actual) seen += Str(s) + " ";
    ASSERT_EQ(actual.size(), iExpected.size()) << seen;
    std::vector<bool> used(actual.size(), false);
    for (const Seg& e : iExpected) {
      bool found = false;
      for (size_t i = 0; i < actual.size() && !found; ++i)
        if (!used[i] && SameSeg(actual[i], e)) used[i] = found = true;
      EXPECT_TRUE(found) << Str(e) << " not among " << seen;
    }
  }
  // The one snap of a magnet, of the type, and its geometries.
  std::vector<KELZEBGeometry*> SnapGeometries(KELZEBGeoCopilot2Magnet* iMagnet, KELZEBSnapType iType) {
    // Expecting a single snap also checks that merging adds geometries to the existing snap
    // instead of adding a second one. The geometries come back in the snap's order, which several
    // tests compare.
    const auto snaps = Snaps(iMagnet);
    EXPECT_EQ(snaps.size(), 1u);
    if (snaps.empty()) return {};
    EXPECT_EQ(snaps[0]->GetType(), iType);
    return Geometries(snaps[0]);
  }
  // Releases the magnets and nothing else: pending candidates, points, planes and directions stay,
  // and many tests run their next pass on them.
  void Clear() { _Owner->ReleaseAllMagnets(); }
};

// ---- reference directions ----

TEST_F(KELCopilotLinesTest, ReferenceDirectionsMakeOneAppendedLinePerDirection) {
  Previous({10, 0, 10});
  References({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  // Without its context request the builder makes nothing.
  EXPECT_EQ(_Owner->ComputeReferenceDirectionMagnets(), 0);
  // The request is a null geometry in list 0, since these lines come from the previous point and
  // the directions and need no cell.
  Pend(0, {nullptr});
  EXPECT_EQ(_Owner->ComputeReferenceDirectionMagnets(), 3);
  const std::vector<Seg> lines = Segments();
  ASSERT_EQ(lines.size(), 3u);
  // Each line runs through P = (10, 0, 10) and is cut where its one free coordinate reaches -5 and
  // 15.
  const Seg expected[3] = {{{-5, 0, 10}, {15, 0, 10}}, {{10, -5, 10}, {10, 15, 10}}, {{10, 0, -5}, {10, 0, 15}}};
  const KELMathVector axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const auto magnets = BucketMagnets(1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(SameSeg(lines[i], expected[i])) << Str(lines[i]);
    // The empty list shows that the snap names no geometry; its direction, read below, is all it
    // carries.
    EXPECT_TRUE(SnapGeometries(magnets[i], KELZEBSnapType_ReferenceDirection).empty());
    KELMathDirection d;
    ASSERT_TRUE(Snaps(magnets[i])[0]->GetDirection(d));
    // Added to the origin, a direction becomes a point and can be compared with Near.
    EXPECT_TRUE(Near(KELMathPoint(0, 0, 0) + KELMathVector(d), KELMathPoint(0, 0, 0) + axes[i]));
  }
  // Appended, never merged: a second pass doubles them.
  _Owner->ComputeReferenceDirectionMagnets();
  // This differs from the circle tangents further down, where a second pass over the same lines
  // leaves their number unchanged.
  EXPECT_EQ(Segments().size(), 6u);

  Clear();
  // The request and the directions are still there, so the rectangle mode alone is what stops the
  // builder.
  _Owner->SetRectangleMode(1);
  EXPECT_EQ(_Owner->ComputeReferenceDirectionMagnets(), 0);
  EXPECT_TRUE(Segments().empty());
}

TEST_F(KELCopilotLinesTest, ReferenceDirectionsUnderAPlaneAreTheTwoDimensionalOnes) {
  Previous({10, 0, 10});
  // The direction along z is a decoy: under a plane only the two given in 2D may make lines, so
  // the count below is 2 and not 3.
  References({{0, 0, 1}});
  References2D({{1, 0}, {1, 1}});
  Pend(0, {nullptr});
  Restrict(PlaneZ(10));
  EXPECT_EQ(_Owner->ComputeReferenceDirectionMagnets(), 2);
  const std::vector<Seg> lines = Segments();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(SameSeg(lines[0], {{-5, 0, 10}, {15, 0, 10}})) << Str(lines[0]);
  // Direction (1, 1) through (10, 0) reaches y = -5 at x = 5 and x = 15 at y = 5, so it leaves the
  // view through two different sides.
  EXPECT_TRUE(SameSeg(lines[1], {{5, -5, 10}, {15, 5, 10}})) << Str(lines[1]);
  const auto magnets = BucketMagnets(1);
  const double r = std::sqrt(0.5);
  // The pair (1, 1) was given and comes back with unit length, as (0.7071, 0.7071).
  const double expected[2][2] = {{1, 0}, {r, r}};
  for (int i = 0; i < 2; ++i) {
    KELMathDirection2D d;
    KELMathDirection d3;
    auto* snap = Snaps(magnets[i]).at(0);
    ASSERT_TRUE(snap->GetDirection2D(d));
    EXPECT_FALSE(snap->GetDirection(d3));
    EXPECT_NEAR(d.GetX(), expected[i][0], 1e-12);
    EXPECT_NEAR(d.GetY(), expected[i][1], 1e-12);
  }
  // P off the plane.
  Clear();
  // P has z = 10, so it lies 5 off this plane. The request and the directions are unchanged, and
  // still nothing is made.
  Restrict(PlaneZ(5));
  EXPECT_EQ(_Owner->ComputeReferenceDirectionMagnets(), 0);
  EXPECT_TRUE(Segments().empty());
}

TEST_F(KELCopilotLinesTest, ReferenceDirectionsUVCutTheFaceThroughThePreviousPoint) {
  KELZEBGeometry* top = BoxTop();
  _Owner->SetComputeUVMagnetsOnFace(top);
  Previous({3, 4, 10});
  References2D({{1, 0}, {0, 1}}, true);
  // The UV lines have their own request, list 35, and their own bucket, 5; the request is again a
  // null geometry.
  Pend(35, {nullptr});
  EXPECT_EQ(_Owner->ComputeReferenceDirectionUVMagnets(), 2);
  const auto magnets = BucketMagnets(5);
  ASSERT_EQ(magnets.size(), 2u);
  KELMathPlane plane;
  // The magnet gives its ends as parameters of the face, so the face's plane is needed to turn
  // them into points that can be measured.
  ASSERT_TRUE(KELZEBGeoIntUtilities::GetMathPlane(top, plane, nullptr));
  for (auto* m : magnets) {
    KELListValKELMathPoint2D uv;
    KELZEBGeometry* face = nullptr;
    ASSERT_TRUE(m->GetSegmentUV(uv, face));
    EXPECT_EQ(face, top);
    ASSERT_EQ(uv.Size(), 2);
    const KELMathPoint a = plane.EvalPoint(uv[1].GetX(), uv[1].GetY());
    const KELMathPoint b = plane.EvalPoint(uv[2].GetX(), uv[2].GetY());
    // Both ends on the square's rim, the piece through P across the face.
    for (const KELMathPoint& end : {a, b}) {
      EXPECT_NEAR(end.GetZ(), 10.0, 1e-9);
      // On the rim of the square about (5, 5) the larger of the two offsets is exactly 5. The line
      // through (3, 4) along x ends at (0, 4) and (10, 4), with offsets 5 and 1. The test does not
      // assume which parameter runs along x.
      EXPECT_NEAR(std::max(std::fabs(end.GetX() - 5), std::fabs(end.GetY() - 5)), 5.0, 1e-6) << Str(end);
    }
    EXPECT_NEAR(a.DistanceTo(b), 10.0, 1e-6);
    EXPECT_NEAR(KELMathLine(a, b).DistanceTo(KELMathPoint(3, 4, 10)), 0.0, 1e-9);
    EXPECT_EQ(SnapGeometries(m, KELZEBSnapType_ReferenceDirectionUV).size(), 0u);
  }
  Clear();
  // This plane holds both the face and P, yet the UV lines are refused: any restricting plane
  // switches them off.
  Restrict(PlaneZ(10));
  EXPECT_EQ(_Owner->ComputeReferenceDirectionUVMagnets(), 0);
  EXPECT_TRUE(BucketMagnets(5).empty());
}

// ---- parallels and axes ----

TEST_F(KELCopilotLinesTest, ParallelsFollowTheEdgeAndTheOnDemandTwinSkipsTheScreenFilter) {
  Previous({12, 12, 10});
  // An edge 0.1 long in a view 20 wide. In list 1 the screen length filter drops it, so only e1
  // gives a line; in list 2 the same edge is kept.
  KELZEBGeometry* tiny = Segment({1, 1, 1}, {1, 1.1, 1});
  Pend(1, {E1(), tiny});
  EXPECT_EQ(_Owner->ComputeParallelEdgeDirectionMagnets(), 1);
  ExpectSegments({{{-5, 12, 10}, {15, 12, 10}}});
  EXPECT_EQ(SnapGeometries(BucketMagnets(1).at(0), KELZEBSnapType_ParallelEdgeDirection),
            std::vector<KELZEBGeometry*>{E1()});

  Clear();
  // One builder call walks lists 1 and 2 together, so e1 has to leave list 1 or its line would be
  // made again.
  Peer::PendingAdditions(_Copilot.get())[1].RemoveAll(KELCollec::KeepAllocation);
  Pend(2, {tiny});
  EXPECT_EQ(_Owner->ComputeParallelEdgeDirectionMagnets(), 1);
  ExpectSegments({{{12, -5, 10}, {12, 15, 10}}});
  EXPECT_EQ(SnapGeometries(BucketMagnets(1).at(0), KELZEBSnapType_ParallelEdgeOnDemandDirection),
            std::vector<KELZEBGeometry*>{tiny});
}

TEST_F(KELCopilotLinesTest, ParallelsUnderAPlaneKeepOnlyEdgesOnIt) {
  // View B sees e3 end on: keep it for the plane test to refuse.
  _Owner->SetNoScreenLengthOptimization();
  Previous({12, 12, 10});
  Restrict(PlaneZ(10));
  Pend(1, {E3(), E1()});
  // e1 lies in z = 10 and counts. e3 touches the plane at one end only and runs along its normal,
  // so no line parallel to it could stay in the plane.
  EXPECT_EQ(_Owner->ComputeParallelEdgeDirectionMagnets(), 1);
  ExpectSegments({{{-5, 12, 10}, {15, 12, 10}}});
  // P off the plane: nothing at all.
  Clear();
  // One unit above the plane is enough to refuse even e1, because the parallel would have to start
  // from P.
  Previous({12, 12, 11});
  EXPECT_EQ(_Owner->ComputeParallelEdgeDirectionMagnets(), 0);
}

TEST_F(KELCopilotLinesTest, AxisParallelRunsThroughThePreviousPoint) {
  Previous({5, 5, 5});
  // The flank supplies an axis along z. The straight edge has none and is passed over without
  // stopping the walk.
  Pend(22, {Flank(), E1()});
  EXPECT_EQ(_Owner->ComputeParallelAxisDirectionMagnets(), 1);
  ExpectSegments({{{5, 5, -5}, {5, 5, 15}}});
  Clear();
  // P lies on this plane, but the axis direction leaves it, so the refusal comes from the
  // direction and not from the point.
  Restrict(PlaneZ(5));
  EXPECT_EQ(_Owner->ComputeParallelAxisDirectionMagnets(), 0);
}

// ---- perpendiculars ----

TEST_F(KELCopilotLinesTest, PerpendicularsByTheirFacesViewAndReferenceDirections) {
  // The filter is off so that the short edges of the table are judged by their faces and
  // directions alone.
  _Owner->SetNoScreenLengthOptimization();
  const auto type3 = KELZEBSnapType_PerpendicularEdgeDirection;
  KELZEBGeometry* alongX = Segment({0, 0, 0}, {1, 0, 0});
  KELZEBGeometry* alongZ = Segment({2, 2, 0}, {2, 2, 1});
  KELZEBGeometry* plateEdge = Cell(AddModelBody(KELFixtures::MakePlateWithHole(_Factory)), 1, {1.5, 0, 0});
  ASSERT_TRUE(plateEdge);
  const std::vector<KELMathVector> xyz = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // One row is one call: an edge, the reference directions, the view, the point the line goes
  // through and the lines expected. An empty list means the edge must be refused.
  struct Case {
    const char* Name;
    KELZEBGeometry* Edge;
    std::vector<KELMathVector> References;
    bool ViewF;
    KELMathPoint Origin;
    std::vector<Seg> Expected;
  };
  // An edge with two faces needs an eye to choose between them, and an edge with one face uses
  // that face. A wire has no face and takes its plane from the three reference directions: along x
  // it gets a line along y, along the third direction it gets one along x, and with two directions
  // it gets none.
  const std::vector<Case> cases = {
      {"two faces, no eye", E1(), xyz, false, {5, 0, 10}, {}},
      // The top face faces the eye most: y in z = 10, the frustum there
      // 12.5 either side of y = 5.
      {"two faces, eye and target", E1(), xyz, true, {5, 0, 10}, {{{5, -7.5, 10}, {5, 17.5, 10}}}},
      {"one face", plateEdge, xyz, false, {1.5, 0, 0}, {{{1.5, -5, 0}, {1.5, 15, 0}}}},
      {"wire along x", alongX, xyz, false, {10, 0, 10}, {{{10, -5, 10}, {10, 15, 10}}}},
      {"wire along the third direction", alongZ, xyz, false, {10, 0, 10}, {{{-5, 0, 10}, {15, 0, 10}}}},
      {"two references only", alongX, {{1, 0, 0}, {0, 1, 0}}, false, {10, 0, 10}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Clear();
    References(c.References);
    // Each row sets its own view, because the clipped ends depend on it: the same line along y
    // ends at -5 and 15 in View B, but at -7.5 and 17.5 in View F at z = 10.
    KELListValKELMathPoint corners = c.ViewF ? KELViewF() : KELViewB();
    KELMathPoint eye(5, 5, 35), target(5, 5, 5);
    _Owner->SetDomain(&corners, c.ViewF ? &eye : nullptr, c.ViewF ? &target : nullptr);
    KELListPtrKELZEBGeometry list;
    list.Append(c.Edge);
    // The origin is an argument here, so the same builder serves both the previous point and the
    // reference point. This test sets no previous point at all.
    EXPECT_EQ(_Owner->ComputePerpendicularEdgeDirectionMagnets(type3, list, c.Origin),
              static_cast<int>(c.Expected.size()));
    ExpectSegments(c.Expected);
    for (auto* m : BucketMagnets(1))
      EXPECT_EQ(SnapGeometries(m, type3), std::vector<KELZEBGeometry*>{c.Edge});
  }
}

TEST_F(KELCopilotLinesTest, PerpendicularFromTheReferencePointAndInTheRestrictingPlane) {
  References({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  KELListPtrKELZEBGeometry wire;
  wire.Append(Segment({0, 0, 0}, {1, 0, 0}));
  // The wire runs along x and the line passes through the origin given, at x = 0 and z = 5, not
  // through the wire itself.
  EXPECT_EQ(_Owner->ComputePerpendicularEdgeDirectionMagnets(KELZEBSnapType_PerpendicularInitEdgeDirection, wire,
                                                             KELMathPoint(0, 5, 5)),
            1);
  ExpectSegments({{{0, -5, 5}, {0, 15, 5}}});
  // Called only for the expectations inside it: one snap, of the init type.
  SnapGeometries(BucketMagnets(1).at(0), KELZEBSnapType_PerpendicularInitEdgeDirection);

  // Under z = 10, e1 (two faces, no eye) is taken in the plane; e3 is off it.
  Clear();
  Restrict(PlaneZ(10));
  KELListPtrKELZEBGeometry edges;
  edges.Append(E1());
  edges.Append(E3());
  // Without an eye e1 was refused in the table above because of its two faces. Here the
  // restricting plane settles the question, so one line is made.
  EXPECT_EQ(_Owner->ComputePerpendicularEdgeDirectionMagnets(KELZEBSnapType_PerpendicularEdgeDirection, edges,
                                                             KELMathPoint(5, 0, 10)),
            1);
  ExpectSegments({{{5, -5, 10}, {5, 15, 10}}});
}

TEST_F(KELCopilotLinesTest, PerpendicularOfANullProductFallsBackToX) {
  // An edge along the plane's normal cannot come from the builders; the
  // in-plane form still answers a line.
  KELMathLine alongNormal(KELMathPoint(0, 0, 0), KELMathVector(0, 0, 2));
  // The edge direction (0, 0, 2) and the plane's normal are parallel, so their cross product is
  // null and gives no direction. The line through (1, 2, 3) then runs along x. e1 is only the
  // geometry named by the snap.
  EXPECT_EQ(_Owner->ComputePerpendicularInPlaneMagnet(KELZEBSnapType_PerpendicularEdgeDirection, PlaneZ(0),
                                                      alongNormal, E1(), KELMathPoint(1, 2, 3)),
            1);
  ExpectSegments({{{-5, 2, 3}, {15, 2, 3}}});
}

// ---- circle tangents ----

TEST_F(KELCopilotLinesTest, CircleTangentsFromAPointOutsideTheCircle) {
  const std::vector<KELZEBGeometry*> arcs = Arcs(KELWorld, 1.0);
  Previous({2, 0, 0});
  // Through P = (2,0,0) and (0.5, ±h, 0): y = ∓h (x - 2) / 1.5, clipped by
  // x = -5 and by y = -5 (upper) or x = 15 (lower).
  const double h = KELHalfRoot3;
  // The upper line falls to y = -5 at x = 2 + 7.5 / h, about 10.66, before it reaches x = 15. The
  // lower line climbs only to about 7.51 at x = 15. The view reaches 15 upwards but just 5
  // downwards, hence the uneven ends.
  const double xAtBottom = 2.0 + 1.5 * 5.0 / h;
  const double yAtLeft = 7.0 * h / 1.5, yAtRight = 13.0 * h / 1.5;
  const std::vector<Seg> expected = {{{xAtBottom, -5, 0}, {-5, yAtLeft, 0}}, {{15, yAtRight, 0}, {-5, -yAtLeft, 0}}};
  // The first argument is the geometry the snap names, the second the arc on which the point of
  // contact must lie. Each half arc holds one of the two contact points, so each call gives one
  // line.
  EXPECT_EQ(_Owner->AddCircleTangentMagnets(arcs[0], arcs[0]), 1);
  EXPECT_EQ(_Owner->AddCircleTangentMagnets(arcs[0], arcs[1]), 1);
  ExpectSegments(expected);
  Clear();

  Pend(23, {arcs[0]});
  // One half arc is enough for both tangents: the builder also considers the other half of the
  // circle, but names only the candidate it was given.
  EXPECT_EQ(_Owner->ComputeCircleTangentDirectionMagnets(), 2);
  ExpectSegments(expected);
  for (auto* m : BucketMagnets(1))
    EXPECT_EQ(SnapGeometries(m, KELZEBSnapType_CircleTangentDirection), std::vector<KELZEBGeometry*>{arcs[0]});

  // Both arcs: the second pass merges into the first lines.
  Clear();
  Pend(23, {arcs[1]});
  // List 23 still holds the first arc, so two candidates are walked. The result counts 4 lines
  // made, while the bucket keeps 2, each naming both arcs.
  EXPECT_EQ(_Owner->ComputeCircleTangentDirectionMagnets(), 4);
  ExpectSegments(expected);
  for (auto* m : BucketMagnets(1)) {
    auto geometries = SnapGeometries(m, KELZEBSnapType_CircleTangentDirection);
    EXPECT_EQ(geometries.size(), 2u);
  }
}

TEST_F(KELCopilotLinesTest, CircleTangentsRefuseInsideOffPlaneAndOffTheRestrictingPlane) {
  const std::vector<KELZEBGeometry*> arcs = Arcs(KELWorld, 1.0);
  struct Case {
    const char* Name;
    KELMathPoint P;
    bool Restricted;
  };
  // The restricted row has to stay last, because the plane it sets would also apply to any row
  // after it.
  const Case cases[] = {{"inside", {0.5, 0, 0}, false},
                        {"off the circle's plane", {2, 0, 1}, false},
                        {"plane through P, not through the tangent points", {2, 0, 0}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Previous(c.P);
    // This is the plane y = 0. It holds P, but the contact points lie at y = +h and -h, so the
    // lines through them leave it.
    if (c.Restricted)
      Restrict(KELMathPlane(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 0, 1)));
    for (KELZEBGeometry* arc : arcs) EXPECT_EQ(_Owner->AddCircleTangentMagnets(arcs[0], arc), 0);
    Pend(23, {arcs[0]});
    _Owner->ComputeCircleTangentDirectionMagnets();
    // Only the bucket is checked here; the count the builder returns is left open.
    EXPECT_TRUE(Segments().empty());
    Peer::PendingAdditions(_Copilot.get())[23].RemoveAll(KELCollec::KeepAllocation);
  }
  // Null and non-circular geometry.
  Previous({2, 0, 0});
  _Copilot->SetRestrictingPlane(nullptr);
  EXPECT_EQ(_Owner->AddCircleTangentMagnets(arcs[0], nullptr), 0);
  EXPECT_EQ(_Owner->AddCircleTangentMagnets(arcs[0], E1()), 0);
  Pend(23, {nullptr, E1(), _Vertices[0]});
  EXPECT_EQ(_Owner->ComputeCircleTangentDirectionMagnets(), 0);
}

TEST_F(KELCopilotLinesTest, CircleTangentsWithoutADomainAreCountedButNotMade) {
  std::unique_ptr<KELZEBGeoCopilot2> bare = MakeCopilot();
  KELZEBGeoCopilot2Ext* ext = Peer::Ext(bare.get());
  const std::vector<KELZEBGeometry*> arcs = Arcs(KELWorld, 1.0);
  KELMathPoint p(2, 0, 0);
  bare->SetPreviousPoint(&p);
  // The result counts the tangents found, not the magnets made. Without a view there is nothing to
  // clip the lines to, so the bucket stays empty although the sum is 2.
  EXPECT_EQ(ext->AddCircleTangentMagnets(arcs[0], arcs[0]) + ext->AddCircleTangentMagnets(arcs[0], arcs[1]), 2);
  EXPECT_EQ(ext->GetBucket(1)->GetCount(), 0);
}

TEST_F(KELCopilotLinesTest, AnInterruptedTangentWalkKeepsWhatItWalkedAndLeavesTheRestPending) {
  const std::vector<KELZEBGeometry*> arcs = Arcs(KELWorld, 1.0);
  const std::vector<KELZEBGeometry*> other = Arcs(KELMathAxis(KELMathPoint(0, 6, 0), KELMathVector(1, 0, 0),
                                                              KELMathVector(0, 1, 0), KELMathVector(0, 0, 1)),
                                                  1.0);
  Previous({2, 0, 0});
  Pend(23, {arcs[0], other[0]});
  Peer::Interrupt(_Copilot.get()) = &KELInterruptOnLines;
  gInterruptAt = 2;  // before the second candidate
  // The first circle is finished with its two lines before the stop; a candidate is walked
  // completely or not at all.
  EXPECT_EQ(_Owner->ComputeCircleTangentDirectionMagnets(), 2);
  EXPECT_TRUE(_Owner->GetBuilderInterrupted());
  EXPECT_EQ(Segments().size(), 2u);
  // These are references to the implementation's own lists, so the checks after the second call
  // below read the new state without fetching them again.
  const auto& current = Peer::Candidates(_Copilot.get())[23];
  const auto& pending = Peer::PendingAdditions(_Copilot.get())[23];
  ASSERT_EQ(current.Size(), 1);
  EXPECT_EQ(current[1], arcs[0]);
  ASSERT_EQ(pending.Size(), 1);
  EXPECT_EQ(pending[1], other[0]);
  // A stopped builder always reports it, but the mark on the whole run depends on the option,
  // which is still off.
  EXPECT_FALSE(Peer::Interrupted(_Copilot.get()));
  // With the option on the mark is set.
  gPolls = 0;
  // The count starts again, and poll 1 now comes before the only pending candidate. Nothing is
  // walked, so both lists keep their single entry.
  gInterruptAt = 1;
  _Copilot->SetIntersectionPostInterrupt(1);
  _Owner->ComputeCircleTangentDirectionMagnets();
  EXPECT_TRUE(Peer::Interrupted(_Copilot.get()));
  EXPECT_EQ(pending.Size(), 1);
  EXPECT_EQ(current.Size(), 1);
}

TEST_F(KELCopilotLinesTest, AnInterruptedTangentWalkThroughRunBuildsTheRestNextTime) {
  const std::vector<KELZEBGeometry*> arcs = Arcs(KELWorld, 1.0);
  const std::vector<KELZEBGeometry*> other = Arcs(KELMathAxis(KELMathPoint(0, 6, 0), KELMathVector(1, 0, 0),
                                                              KELMathVector(0, 1, 0), KELMathVector(0, 0, 1)),
                                                  1.0);
  Previous({2, 0, 0});
  KELListPtrKELZEBGeometry list;
  list.Append(arcs[0]);
  list.Append(other[0]);
  _Copilot->AddMagnetGeometricCandidates(KELZEBSnapType_CircleTangentDirection, list);
  Peer::Interrupt(_Copilot.get()) = &KELInterruptOnLines;
  // The interrupt now watches the bucket: it stays at 0 for the first candidate, and the two lines
  // of that circle make it answer before the second.
  gWatched = _Owner;
  // An interrupted run still returns 0, so the return value does not tell whether candidates are
  // left; the pending list does.
  EXPECT_EQ(_Copilot->Run(), 0);
  KELListPtrKELZEBGeoCopilot2Magnet added;
  _Copilot->GetMagnetListToAdd(added);
  EXPECT_EQ(added.Size(), 2);
  const auto& current = Peer::Candidates(_Copilot.get())[23];
  ASSERT_EQ(current.Size(), 1);
  EXPECT_EQ(current[1], arcs[0]);
  ASSERT_EQ(Peer::PendingAdditions(_Copilot.get())[23].Size(), 1);

  // The next run builds the second circle's tangents: (2,0,0) sees the
  // circle about (0,6,0) at two more points.
  gWatched = nullptr;
  // With the interrupt removed the second run can finish. It takes only what is still pending, and
  // the four lines in the end show that the first two were kept.
  Peer::Interrupt(_Copilot.get()) = nullptr;
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_EQ(current.Size(), 2);
  EXPECT_EQ(Peer::PendingAdditions(_Copilot.get())[23].Size(), 0);
  EXPECT_EQ(Segments().size(), 4u);
}

// ---- radials ----

TEST_F(KELCopilotLinesTest, RadialsNeedThePreviousPointAwayFromTheCentre) {
  const std::vector<KELZEBGeometry*> arcs = Arcs(KELWorld, 1.0);
  // The rows lie on both sides of the limit: 50 times this value is 0.05 from the centre and
  // refused, 200 times is 0.2 and accepted. Nearer to the centre the direction from it to P is no
  // longer reliable.
  const double tol = 0.001;
  struct Case {
    double X;
    bool Made;
  };
  for (const Case& c : {Case{3.0, true}, Case{50 * tol, false}, Case{200 * tol, true}}) {
    SCOPED_TRACE(c.X);
    Clear();
    Previous({c.X, 0, 0});
    // Without this every row would walk the arcs of the rows before it as well, and the count
    // would grow.
    Peer::PendingAdditions(_Copilot.get())[24].RemoveAll(KELCollec::KeepAllocation);
    Pend(24, {arcs[0]});
    EXPECT_EQ(_Owner->ComputeCircleRadialDirectionMagnets(), c.Made ? 1 : 0);
    ExpectSegments(c.Made ? std::vector<Seg>{{{-5, 0, 0}, {15, 0, 0}}} : std::vector<Seg>{});
  }
  // Off the circle's plane, and the centre off the restricting plane.
  Clear();
  Previous({3, 0, 1});
  EXPECT_EQ(_Owner->ComputeCircleRadialDirectionMagnets(), 0);
  Previous({3, 0, 0});
  // The plane of the circle itself holds the centre and P, so the radial is kept.
  Restrict(KELMathPlane(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)));
  EXPECT_EQ(_Owner->ComputeCircleRadialDirectionMagnets(), 1);
  Clear();
  // The plane x = 3 holds P but not the centre, so the line between them would leave it.
  Restrict(KELMathPlane(KELMathPoint(3, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1)));
  EXPECT_EQ(_Owner->ComputeCircleRadialDirectionMagnets(), 0);
}

// ---- bisector ----

TEST_F(KELCopilotLinesTest, BisectorOfTwoEdgesMeetingAtACorner) {
  Pend(47, {E1(), E2()});
  EXPECT_EQ(_Owner->ComputeBisectorBetween2LinesMagnets(), 1);
  // From the corner (10, 0) the edges go along -x and +y. Between them lies the line x + y = 10,
  // which the view cuts at (15, -5) and (-5, 15).
  ExpectSegments({{{15, -5, 10}, {-5, 15, 10}}});
  auto geometries = SnapGeometries(BucketMagnets(1).at(0), KELZEBSnapType_BisectorBetween2Lines);
  EXPECT_EQ(geometries.size(), 2u);
  // A third candidate: not exactly two.
  Clear();
  // The first two edges are still pending, so the list now holds three. The builder refuses them
  // all and does not pick a pair.
  Pend(47, {E3()});
  EXPECT_EQ(_Owner->ComputeBisectorBetween2LinesMagnets(), 0);
}

TEST_F(KELCopilotLinesTest, BisectorRefusesCrossingAndParallelEdgesAndKeepsCollinearOnes) {
  struct Case {
    const char* Name;
    std::vector<KELZEBGeometry*> Edges;
    std::vector<Seg> Expected;
  };
  // The first pair crosses at (1, 1, 0), inside both edges, where no corner is formed. e1 and its
  // partner are 10 apart and never meet. The last pair shares the stretch from x = 1 to x = 2.
  const std::vector<Case> cases = {
      {"crossing at their middles", {Segment({0, 1, 0}, {2, 1, 0}), Segment({1, 0, 0}, {1, 2, 0})}, {}},
      {"parallel apart", {E1(), Cell(_Box, 1, {5, 10, 10})}, {}},
      // On each other: the first edge itself, not clipped.
      {"collinear overlapping", {Segment({0, 0, 0}, {2, 0, 0}), Segment({1, 0, 0}, {3, 0, 0})},
       {{{0, 0, 0}, {2, 0, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Clear();
    Peer::PendingAdditions(_Copilot.get())[47].RemoveAll(KELCollec::KeepAllocation);
    Pend(47, c.Edges);
    EXPECT_EQ(_Owner->ComputeBisectorBetween2LinesMagnets(), static_cast<int>(c.Expected.size()));
    ExpectSegments(c.Expected);
    for (auto* m : BucketMagnets(1)) {
      auto geometries = SnapGeometries(m, KELZEBSnapType_BisectorBetween2Lines);
      // Both edges are named, in the order in which they were pending.
      EXPECT_EQ(geometries, c.Edges);
    }
  }
}

// ---- two points ----

TEST_F(KELCopilotLinesTest, LineThroughTwoVerticesTakesThemInPairs) {
  KELZEBGeometry* origin = Cell(_Box, 0, {0, 0, 0});
  KELZEBGeometry* far = Cell(_Box, 0, {10, 10, 10});
  KELZEBGeometry* c = Cell(_Box, 0, {10, 0, 10});
  // The first two vertices form a pair; the third has no partner and makes no line.
  Pend(49, {origin, far, c});
  EXPECT_EQ(_Owner->ComputeLinePassingThrough2PointsMagnets(), 1);
  ExpectSegments({{{-5, -5, -5}, {15, 15, 15}}});
  EXPECT_EQ(SnapGeometries(BucketMagnets(1).at(0), KELZEBSnapType_LinePassingThrough2Points),
            (std::vector<KELZEBGeometry*>{origin, far}));
  Clear();
  Peer::PendingAdditions(_Copilot.get())[49].RemoveAll(KELCollec::KeepAllocation);
  Pend(49, {origin, E1()});
  EXPECT_EQ(_Owner->ComputeLinePassingThrough2PointsMagnets(), 0);
  // The list now holds both refused pairs: a vertex with an edge, and one vertex twice, which
  // gives no direction.
  Pend(49, {origin, origin});
  EXPECT_EQ(_Owner->ComputeLinePassingThrough2PointsMagnets(), 0);
  EXPECT_TRUE(Segments().empty());
}

// ---- two circles ----

namespace {
// A placement of the two circles' plane: rotation about z, then a shift.
struct Placement {
  double Angle;
  KELMathVector Shift;
  // Turned by 30 degrees and shifted by (1, 2, 0), the centre (4, 0) lands at about (4.464, 4, 0).
  KELMathPoint Map(double iX, double iY) const {
    const double c = std::cos(Angle), s = std::sin(Angle);
    return KELMathPoint(c * iX - s * iY, s * iX + c * iY, 0.0) + Shift;
  }
  // The axes turn with the centre, so the arcs are split along the same placed directions.
  KELMathAxis Frame(double iX, double iY) const {
    const double c = std::cos(Angle), s = std::sin(Angle);
    return KELMathAxis(Map(iX, iY), KELMathVector(c, s, 0), KELMathVector(-s, c, 0), KELMathVector(0, 0, 1));
  }
};
// Everything is in coordinates before the placement. Each point list holds the two contact points
// of one tangent, Touching the points where the circles meet, and Circles the number of circle
// magnets.
struct TwoCircles {
  const char* Name;
  double R1, X1, R2, X2;  // radius and centre (x, 0) of each
  std::vector<std::vector<std::array<double, 2>>> PointLists;
  std::vector<std::array<double, 2>> Touching;
  std::vector<std::array<std::array<double, 2>, 2>> Lines;  // two points on each line
  int Circles;
};
}  // namespace

TEST_F(KELCopilotLinesTest, CommonTangentsOfTwoCirclesInEveryPlacement) {
  const double h = KELHalfRoot3;
  // The distance between the centres decides. At 4 with radii 1 and 1 there are two outer and two
  // inner tangents. At 2, the sum of the radii, the inner ones fall together into one line at the
  // contact point. At 1, the difference of 2 and 1, only that line is left. Below the difference
  // there is none.
  const std::vector<TwoCircles> cases = {
      {"apart",
       1, 0, 1, 4,
       {{{0, 1}, {4, 1}}, {{0, -1}, {4, -1}}, {{0.5, h}, {3.5, -h}}, {{0.5, -h}, {3.5, h}}},
       {},
       {{{{0, 1}, {4, 1}}}, {{{0, -1}, {4, -1}}}, {{{0.5, h}, {3.5, -h}}}, {{{0.5, -h}, {3.5, h}}}},
       0},
      {"touching outside",
       1, 0, 1, 2,
       {{{0, 1}, {2, 1}}, {{0, -1}, {2, -1}}},
       {{1, 0}},
       {{{{0, 1}, {2, 1}}}, {{{0, -1}, {2, -1}}}, {{{1, 0}, {1, 1}}}},
       0},
      {"touching inside", 2, 0, 1, 1, {}, {{2, 0}}, {{{{2, 0}, {2, 1}}}}, 0},
      {"inside", 3, 0, 1, 1, {}, {}, {}, 0},
      {"concentric", 2, 0, 1, 0, {}, {}, {}, 0},
  };
  const Placement placements[] = {{0.0, {0, 0, 0}}, {std::numbers::pi / 6.0, {1, 2, 0}}};
  for (const Placement& at : placements) {
    for (const TwoCircles& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (at.Angle == 0.0 ? "" : ", placed"));
      Clear();
      Peer::PendingAdditions(_Copilot.get())[45].RemoveAll(KELCollec::KeepAllocation);
      KELZEBGeometry* first = Arcs(at.Frame(c.X1, 0), c.R1)[0];
      KELZEBGeometry* second = Arcs(at.Frame(c.X2, 0), c.R2)[0];
      // e1 stands first on purpose: it is no circle and has to be skipped, so the pair is formed
      // by the second and third candidates.
      Pend(45, {E1(), first, second});
      // No division by a null centre distance, no quantity made of one.
      std::feclearexcept(FE_ALL_EXCEPT);
      // The floating-point flags stay set once raised, so they are cleared just before this call
      // and read just after it, leaving out the arithmetic of the test itself.
      _Owner->ComputeDoubleCircleTangentDirectionMagnets();
      EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO | FE_INVALID));
      // Point lists, each in order: the point on the larger circle first.
      const auto lists = BucketMagnets(7);
      ASSERT_EQ(lists.size(), c.PointLists.size());
      std::vector<bool> used(lists.size(), false);
      for (const auto& expected : c.PointLists) {
        bool found = false;
        for (size_t i = 0; i < lists.size() && !found; ++i) {
          KELListValKELMathPoint points;
          lists[i]->GetPointList(points);
          // The two points are compared in order, without trying them swapped, so a reversed list
          // fails.
          if (!used[i] && points.Size() == 2 && Near(points[1], at.Map(expected[0][0], expected[0][1])) &&
              Near(points[2], at.Map(expected[1][0], expected[1][1])))
            used[i] = found = true;
        }
        EXPECT_TRUE(found) << Str(at.Map(expected[0][0], expected[0][1]));
      }
      const auto points = BucketMagnets(0);
      ASSERT_EQ(points.size(), c.Touching.size());
      for (size_t i = 0; i < points.size(); ++i) {
        KELMathPoint p;
        points[i]->GetPoint(p);
        EXPECT_TRUE(Near(p, at.Map(c.Touching[i][0], c.Touching[i][1]))) << Str(p);
      }
      // Each line clipped to the view: both ends on the expected line.
      const std::vector<Seg> lines = Segments();
      // The ends are not worked out by hand here, because the turned lines leave the view at
      // uneven places. Each line only has to lie on the expected one and be longer than 10, which
      // rules out a short piece whose ends are near it by chance.
      ASSERT_EQ(lines.size(), c.Lines.size());
      std::vector<bool> taken(lines.size(), false);
      for (const auto& expected : c.Lines) {
        const KELMathLine line(at.Map(expected[0][0], expected[0][1]), at.Map(expected[1][0], expected[1][1]));
        bool found = false;
        for (size_t i = 0; i < lines.size() && !found; ++i)
          if (!taken[i] && line.DistanceTo(lines[i].A) < 1e-6 && line.DistanceTo(lines[i].B) < 1e-6 &&
              lines[i].A.DistanceTo(lines[i].B) > 10.0)
            taken[i] = found = true;
        EXPECT_TRUE(found);
      }
      EXPECT_EQ(static_cast<int>(BucketMagnets(6).size()), c.Circles);
      // Every magnet names both circles, never the first candidate.
      for (int bucket : {0, 1, 7})
        for (auto* m : BucketMagnets(bucket))
          EXPECT_EQ(SnapGeometries(m, KELZEBSnapType_DoubleCircleTangentDirection),
                    (std::vector<KELZEBGeometry*>{first, second}));
    }
  }
}

TEST_F(KELCopilotLinesTest, OneCircleGivenTwiceIsOneCircleMagnet) {
  const std::vector<KELZEBGeometry*> arcs = Arcs(KELWorld, 1.0);
  Pend(45, {arcs[0], arcs[1]});
  // The two half arcs belong to one circle, so every line touching it would be common to both.
  // Instead of tangents the builder answers the circle itself, in bucket 6.
  EXPECT_EQ(_Owner->ComputeDoubleCircleTangentDirectionMagnets(), 1);
  const auto circles = BucketMagnets(6);
  ASSERT_EQ(circles.size(), 1u);
  KELMathCircle circle;
  ASSERT_TRUE(circles[0]->GetCircle(circle));
  EXPECT_NEAR(circle.GetRadius(), 1.0, 1e-12);
  EXPECT_TRUE(Near(circle.GetCenter(), {0, 0, 0}));
  EXPECT_EQ(SnapGeometries(circles[0], KELZEBSnapType_DoubleCircleTangentDirection), arcs);
  for (int bucket : {0, 1, 7}) EXPECT_TRUE(BucketMagnets(bucket).empty());
  // Too few, or not circles.
  Clear();
  Peer::PendingAdditions(_Copilot.get())[45].RemoveAll(KELCollec::KeepAllocation);
  Pend(45, {arcs[0]});
  EXPECT_EQ(_Owner->ComputeDoubleCircleTangentDirectionMagnets(), 0);
  // The arc given before is still pending beside the edge, so there are two candidates but only
  // one circle.
  Pend(45, {E1()});
  EXPECT_EQ(_Owner->ComputeDoubleCircleTangentDirectionMagnets(), 0);
}

TEST_F(KELCopilotLinesTest, TangentDirectionInTheCirclePlaneTurnsTheCentreLine) {
  const KELMathVector u(1, 0, 0), v(0, 1, 0);
  // All the results follow one rule: w = s e + c e', where e' is e turned a quarter from U towards
  // V. As 0.6 and 0.8 square to a sum of 1, w keeps unit length.
  KELMathVector w;
  // e along U: w = s U + c V.
  ASSERT_TRUE(_Owner->ComputeTangentDirectionInCirclePlane(0.6, 0.8, u, u, v, w));
  EXPECT_TRUE(Near(KELMathPoint(0, 0, 0) + w, {0.6, 0.8, 0}));
  // e along V: w = s V - c U.
  ASSERT_TRUE(_Owner->ComputeTangentDirectionInCirclePlane(0.6, 0.8, v, u, v, w));
  EXPECT_TRUE(Near(KELMathPoint(0, 0, 0) + w, {-0.8, 0.6, 0}));
  // e at 45 degrees: s e + c e'.
  const double r = std::sqrt(0.5);
  ASSERT_TRUE(_Owner->ComputeTangentDirectionInCirclePlane(0.6, 0.8, KELMathVector(r, r, 0), u, v, w));
  // In numbers this is about (-0.141, 0.990, 0).
  EXPECT_TRUE(Near(KELMathPoint(0, 0, 0) + w, {r * (0.6 - 0.8), r * (0.6 + 0.8), 0}));
  // The centre line leaves the plane.
  EXPECT_FALSE(_Owner->ComputeTangentDirectionInCirclePlane(0.6, 0.8, KELMathVector(0, 0, 1), u, v, w));
}

// ---- through Run ----

TEST_F(KELCopilotLinesTest, RunBuildsTheDirectionStepsAndMakesTheirCandidatesCurrent) {
  _Owner->SetNoScreenLengthOptimization();
  Previous({12, 12, 10});
  KELMathPoint ref(0, 5, 5);
  // The two steps start from different points: the parallel goes through the previous point, the
  // init perpendicular through this reference point.
  _Copilot->SetRefPoint(&ref);
  // The wire has no faces, so its perpendicular needs these three directions. That is also why the
  // rectangle mode is set below: otherwise they could add lines of their own.
  References({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  KELListPtrKELZEBGeometry parallel, perpendicular;
  parallel.Append(E1());
  perpendicular.Append(Segment({0, 0, 0}, {1, 0, 0}));
  _Copilot->AddMagnetGeometricCandidates(KELZEBSnapType_ParallelEdgeDirection, parallel);
  _Copilot->AddMagnetGeometricCandidates(KELZEBSnapType_PerpendicularInitEdgeDirection, perpendicular);
  _Copilot->SetRectangleMode(1);  // no reference-direction lines
  EXPECT_EQ(_Copilot->Run(), 0);
  // Two lines (y = 12 at z = 10 and x = 0 at z = 5) that do not cross.
  ExpectSegments({{{-5, 12, 10}, {15, 12, 10}}, {{0, -5, 5}, {0, 15, 5}}});
  KELListPtrKELZEBGeoCopilot2Magnet added;
  _Copilot->GetMagnetListToAdd(added);
  EXPECT_EQ(added.Size(), 2);
  // After an uninterrupted run each candidate has moved from the pending list of its type to the
  // current one.
  EXPECT_EQ(Peer::Candidates(_Copilot.get())[1].Size(), 1);
  EXPECT_EQ(Peer::Candidates(_Copilot.get())[48].Size(), 1);
}

TEST_F(KELCopilotLinesTest, EqualCirclesOnOneAxisInParallelPlanesShareNoTangent) {
  // The Cylinder's two circles: their centre line is the axis, out of both
  // planes. Unequal radii the same way.
  KELZEBGeometry* bottom = Cell(Cylinder(), 1, {1, 0, 0});
  KELZEBGeometry* top = Cell(Cylinder(), 1, {1, 0, 1});
  KELZEBGeometry* wide =
      Arcs(KELMathAxis(KELMathPoint(0, 0, 3), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1)),
           2.5)[0];
  for (KELZEBGeometry* second : {top, wide}) {
    Peer::PendingAdditions(_Copilot.get())[45].RemoveAll(KELCollec::KeepAllocation);
    Pend(45, {bottom, second});
    EXPECT_EQ(_Owner->ComputeDoubleCircleTangentDirectionMagnets(), 0);
    // Bucket 6 is checked too: two circles with equal radii in different planes must not be taken
    // for one circle given twice.
    for (int bucket : {0, 1, 6, 7}) EXPECT_TRUE(BucketMagnets(bucket).empty());
  }
}

TEST_F(KELCopilotLinesTest, PerpendicularOnATieTakesTheLaterFace) {
  // Looking along (0,-1,-1): the top and front faces of e1 face the viewer
  // alike, and the later of the edge's planar faces wins.
  KELListPtrKELZEBGeometry faces;
  KELZEBGeoIntUtilities::GetCommonPlaneFaces(E1(), E1(), faces);
  // The order of the faces is not fixed by the test: it asks the same utility for the edge's
  // planar faces and takes the second as the later one.
  ASSERT_EQ(faces.Size(), 2);
  KELMathPlane later;
  ASSERT_TRUE(KELZEBGeoIntUtilities::GetMathPlane(faces[2], later, nullptr));
  KELListValKELMathPoint corners = KELViewB();
  // The look direction is (0, -10, -10). Its product with the normals along z and along y has the
  // same size, 10, so the sign aside neither face wins.
  KELMathPoint eye(5, 20, 20), target(5, 10, 10);
  _Owner->SetDomain(&corners, &eye, &target);
  KELListPtrKELZEBGeometry list;
  list.Append(E1());
  EXPECT_EQ(_Owner->ComputePerpendicularEdgeDirectionMagnets(KELZEBSnapType_PerpendicularEdgeDirection, list,
                                                             KELMathPoint(5, 0, 10)),
            1);
  // In the top plane the line runs along y, in the front plane along z.
  const bool topLater = std::fabs(KELMathVector(later.GetNormal()) * KELMathVector(0, 0, 1)) > 0.5;
  ExpectSegments({topLater ? Seg{{5, -5, 10}, {5, 15, 10}} : Seg{{5, 0, -5}, {5, 0, 15}}});
}

TEST_F(KELCopilotLinesTest, TimePollsSplitEachBuildersCandidatesIntoDoneAndPending) {
  // The interval is a static shared by all tests. The destructor restores it even when a failed
  // ASSERT leaves the test early.
  struct Restore {
    ~Restore() { KELZEBGeoCopilot2Ext::_TimePollNanoseconds = 250000; }
  } restore;
  KELZEBGeoCopilot2Ext::_TimePollNanoseconds = 0;  // a poll before every candidate
  Peer::Interrupt(_Copilot.get()) = &KELInterruptOnLines;
  _Owner->SetNoScreenLengthOptimization();
  Previous({12, 12, 10});
  const std::vector<KELZEBGeometry*> arcs = Arcs(KELWorld, 1.0);
  KELZEBGeometry* v0 = Cell(_Box, 0, {0, 0, 0});
  KELZEBGeometry* v1 = Cell(_Box, 0, {10, 10, 10});
  auto& pending = Peer::PendingAdditions(_Copilot.get());
  auto& current = Peer::Candidates(_Copilot.get());
  struct Case {
    const char* Name;
    int Plain, Twin;  // the types walked (Twin 0: one list)
    std::vector<KELZEBGeometry*> PlainCells, TwinCells;
    int At;  // the poll that answers: At - 1 candidates (pairs for 49) walked
  };
  // With a poll before each candidate, poll 4 in the first row comes after three are walked: both
  // plain ones and one of the twins, leaving one twin pending. In the last row one step takes two
  // vertices, so poll 2 comes after the first pair.
  const std::vector<Case> cases = {
      {"parallels, stopped in the on-demand list", 1, 2, {E1(), E2()}, {E3(), E1()}, 4},
      {"parallels, stopped in the plain list", 1, 2, {E1(), E2()}, {E3()}, 2},
      {"axes", 22, 0, {Flank(), Flank()}, {}, 2},
      {"radials", 24, 0, {arcs[0], arcs[1], arcs[0]}, {}, 3},
      {"two points", 49, 0, {v0, v1, v1, v0}, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both lists are emptied because the counts below are absolute. A row without a twin also
    // empties list 0, which none of these builders walks.
    for (int t : {c.Plain, c.Twin}) {
      pending[static_cast<size_t>(t)].RemoveAll(KELCollec::KeepAllocation);
      current[static_cast<size_t>(t)].RemoveAll(KELCollec::KeepAllocation);
    }
    // The radial needs a previous point in the plane of the circle and away from its centre, so
    // (3, 0, 0) is used there.
    if (c.Plain == 24 || c.Plain == 49 || c.Plain == 22) Previous(c.Plain == 24 ? KELMathPoint(3, 0, 0) : KELMathPoint(5, 5, 5));
    Pend(c.Plain, c.PlainCells);
    if (c.Twin) Pend(c.Twin, c.TwinCells);
    gPolls = 0;
    gInterruptAt = c.At;
    switch (c.Plain) {
      case 1: _Owner->ComputeParallelEdgeDirectionMagnets(); break;
      case 22: _Owner->ComputeParallelAxisDirectionMagnets(); break;
      case 24: _Owner->ComputeCircleRadialDirectionMagnets(); break;
      default: _Owner->ComputeLinePassingThrough2PointsMagnets();
    }
    EXPECT_TRUE(_Owner->GetBuilderInterrupted());
    // The poll that answers comes before its candidate, so one step fewer has been walked. A step
    // is two vertices for type 49 and one cell otherwise.
    const int walked = c.Plain == 49 ? 2 * (c.At - 1) : c.At - 1;
    // The plain list is walked first and the rest goes to the twin: with 3 walked and 2 plain
    // ones, 2 and 1.
    const int plainDone = std::min(walked, static_cast<int>(c.PlainCells.size()));
    const int twinDone = walked - plainDone;
    EXPECT_EQ(current[static_cast<size_t>(c.Plain)].Size(), plainDone);
    EXPECT_EQ(pending[static_cast<size_t>(c.Plain)].Size(), static_cast<int>(c.PlainCells.size()) - plainDone);
    if (c.Twin) {
      EXPECT_EQ(current[static_cast<size_t>(c.Twin)].Size(), twinDone);
      EXPECT_EQ(pending[static_cast<size_t>(c.Twin)].Size(), static_cast<int>(c.TwinCells.size()) - twinDone);
    }
    // The pending ones are the last given, in order.
    const auto& rest = pending[static_cast<size_t>(c.Plain)];
    // The list counts from 1 and the vector from 0. In the second row one is done, so rest[1] is
    // compared with PlainCells[1], which is e2.
    for (int i = 1; i <= rest.Size(); ++i) EXPECT_EQ(rest[i], c.PlainCells[static_cast<size_t>(plainDone + i - 1)]);
  }

  // Perpendiculars split only the pipeline's own list.
  pending[3].RemoveAll(KELCollec::KeepAllocation);
  Pend(3, {E1(), E2(), E3()});
  References({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  gPolls = 0;
  gInterruptAt = 3;
  // The pending list itself is passed, not a copy. That is what lets the builder move the walked
  // edges; the earlier tests pass lists of their own.
  _Owner->ComputePerpendicularEdgeDirectionMagnets(KELZEBSnapType_PerpendicularEdgeDirection, pending[3],
                                                   KELMathPoint(5, 5, 5));
  EXPECT_TRUE(_Owner->GetBuilderInterrupted());
  EXPECT_EQ(current[3].Size(), 2);
  ASSERT_EQ(pending[3].Size(), 1);
  EXPECT_EQ(pending[3][1], E3());
  // Switched off: no poll at all.
  KELZEBGeoCopilot2Ext::_TimePollNanoseconds = -1;
  gPolls = 0;
  _Owner->ComputePerpendicularEdgeDirectionMagnets(KELZEBSnapType_PerpendicularEdgeDirection, pending[3],
                                                   KELMathPoint(5, 5, 5));
  EXPECT_EQ(gPolls, 0);
  EXPECT_FALSE(_Owner->GetBuilderInterrupted());
}

TEST_F(KELCopilotLinesTest, ATimePollInAClickEndsTheRunAndTheNextRunFinishes) {
  struct Restore {
    ~Restore() { KELZEBGeoCopilot2Ext::_TimePollNanoseconds = 250000; }
  } restore;
  // View B sees e3 end on, so the length filter would drop it and the final count of three lines
  // could not be reached.
  _Owner->SetNoScreenLengthOptimization();
  Previous({12, 12, 10});
  KELListPtrKELZEBGeometry edges;
  for (KELZEBGeometry* e : {E1(), E2(), E3()}) edges.Append(e);
  _Copilot->AddMagnetGeometricCandidates(KELZEBSnapType_ParallelEdgeDirection, edges);
  KELZEBGeoCopilot2Ext::_TimePollNanoseconds = 0;
  Peer::Interrupt(_Copilot.get()) = &KELInterruptOnLines;
  gWatched = _Owner;  // non-zero once a line is made: at the second candidate
  EXPECT_EQ(_Copilot->Run(), 0);
  // Before e1 the bucket is empty and the poll answers 0. Its line fills the bucket, so the poll
  // before e2 ends the walk with e2 and e3 still pending.
  EXPECT_EQ(Segments().size(), 1u);
  EXPECT_EQ(Peer::Candidates(_Copilot.get())[1].Size(), 1);
  EXPECT_EQ(Peer::PendingAdditions(_Copilot.get())[1].Size(), 2);
  gWatched = nullptr;
  Peer::Interrupt(_Copilot.get()) = nullptr;
  EXPECT_EQ(_Copilot->Run(), 0);
  // The second run adds the lines of e2 and e3 to the one kept from the first: three lines through
  // (12, 12, 10), along x, y and z.
  EXPECT_EQ(Segments().size(), 3u);
  EXPECT_EQ(Peer::Candidates(_Copilot.get())[1].Size(), 3);
}
