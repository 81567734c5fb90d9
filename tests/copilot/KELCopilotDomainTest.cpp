// The snapping assistant's view domain: planes, eye and screen, point,
// segment and cell tests, clipping, projection, the screen-length filter
// and the tests against the restricting plane and the extrusion.
#include <cmath>
#include <limits>
#include <string>

#include "KELCircle.h"
#include "KELCrvLimits.h"
#include "KELZEBGeoIntUtilities.h"
#include <numbers>
#include "KELCopilotFixture.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELLine.h"
#include "KELMathAxis.h"
#include "KELMathLine.h"
#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELSplineCurve.h"
#include "KELVertex.h"

namespace {
using Peer = KELZEBGeoCopilot2Peer;

// Each test gets its own assistant, built on the base fixture's session. The tests drive it
// through its public calls and its extension object, and use the peer to read, and in places
// reset, state that those calls don't expose.
class KELCopilotDomainTest : public KELCopilotTest {
 protected:
  // The base set-up has to run first, because MakeCopilot and the body helpers build on what it
  // prepares.
  void SetUp() override {
    KELCopilotTest::SetUp();
    _Copilot = MakeCopilot();
    _Ext = Peer::Ext(_Copilot.get());
  }
  // Reverse order of SetUp: the assistant is released while the base fixture is still up, and _Ext
  // must not be used after the reset.
  void TearDown() override {
    _Copilot.reset();
    KELCopilotTest::TearDown();
  }
  // Sets a view from corners alone, with no eye and no target. The list is taken by value so that
  // a temporary can be passed and still have its address taken; it lives only until the call
  // returns.
  void SetView(KELListValKELMathPoint iCorners) { _Copilot->SetDomain(&iCorners, nullptr, nullptr); }

  // A model body of one straight edge.
  KELZEBGeometry* AddSegment(const KELMathPoint& iA, const KELMathPoint& iB) {
    // Atoms takes the cell dimension: 0 for vertices, 1 for edges, 2 for faces. The body has a
    // single edge, so index 0 is that edge.
    KELZEBBody* body = AddModelBody(KELFixtures::MakeSegment(_Factory, iA, iB));
    return Atoms(body, 1)[0];
  }
  // A model body of one open edge on a curve, between two vertices.
  KELZEBGeometry* AddCurveEdge(KELGeometry* iCurve, const KELMathPoint& iA, const KELMathPoint& iB, double iLow,
                               double iHigh) {
    // The points and the limits must agree: iA has to be the curve's point at iLow and iB its
    // point at iHigh, since each vertex is tied to the edge by both its position and its
    // parameter.
    KELBody* body = _Factory->CreateBody(1, "Unknown");
    KELVertex* a = body->CreateVertex(_Factory->CreatePoint(iA.GetX(), iA.GetY(), iA.GetZ()));
    KELVertex* b = body->CreateVertex(_Factory->CreatePoint(iB.GetX(), iB.GetY(), iB.GetZ()));
    KELEdge* edge = body->CreateEdge();
    // The curve goes on before the vertices, because the parameters given with them are parameters
    // on this curve. Side 1 marks the start of the edge and -1 its end.
    edge->SetGeometry(iCurve, 1);
    edge->AddVertex(a, 1, iLow);
    edge->AddVertex(b, -1, iHigh);
    KELDomain* wire = body->CreateDomain(1, 3, 3);
    wire->AddCell(edge, 1);
    body->AddDomain(wire, 3);
    // The body is completed only once the wire holds the edge, and is wrapped as a model body
    // after that.
    body->Completed(true, "", 0);
    return Atoms(AddModelBody(body), 1)[0];
  }
  // A half circle of radius r about the centre in the frame's plane.
  KELZEBGeometry* AddArc(const KELMathAxis& iFrame, double iRadius) {
    KELCircle* circle = _Factory->CreateCircle(iFrame, iRadius, 0.0, std::numbers::pi);
    const KELMathPoint c = iFrame.GetOrigin();
    const KELMathVector u = iFrame.GetFirstDirection();
    // The ends follow from the angles: at 0 the circle is at c + r * u, at pi at c - r * u. This
    // holds as long as the first direction is of unit length.
    return AddCurveEdge(circle, c + iRadius * u, c - iRadius * u, 0.0, std::numbers::pi);
  }

  std::unique_ptr<KELZEBGeoCopilot2> _Copilot;
  // Borrowed from _Copilot, which must outlive each use of it.
  KELZEBGeoCopilot2Ext* _Ext = nullptr;
};
}  // namespace

TEST_F(KELCopilotDomainTest, ViewsBAndFGiveTheirPlanesEyeCentreAndThresholds) {
  // The normals are not normalised: the box has sides of 20, and two of them multiplied give the
  // length 400. They come in opposite pairs, along y, then x, then z, and are compared with no
  // tolerance.
  const KELMathPoint normals[6] = {{0, -400, 0}, {0, 400, 0}, {-400, 0, 0}, {400, 0, 0}, {0, 0, -400}, {0, 0, 400}};
  SetView(KELViewB());
  EXPECT_TRUE(Peer::DomainSet(_Copilot.get()));
  EXPECT_TRUE(Peer::DomainChanged(_Copilot.get()));
  for (int i = 0; i < 6; ++i) {
    const KELMathVector& n = Peer::PlaneNormals(_Copilot.get())[i];
    KELExpectPoint(KELMathPoint(n.GetX(), n.GetY(), n.GetZ()), normals[i], 0.0);
  }
  EXPECT_FALSE(Peer::EyeGiven(_Copilot.get()));
  // Both thresholds scale with the width of the screen: for corners 20 apart, 0.02 * 20 = 0.4 for
  // cells and 0.01 * 20 = 0.2 for edges.
  EXPECT_DOUBLE_EQ(Peer::CellThreshold(_Copilot.get()), 0.4);
  EXPECT_DOUBLE_EQ(Peer::EdgeThreshold(_Copilot.get()), 0.2);
  KELExpectPoint(Peer::ViewCentre(_Copilot.get()), KELMathPoint(5, 5, 15), 0.0);
  // No eye for a parallel box: the projection is orthogonal.
  KELMathPoint q;
  _Ext->ProjectOnScreenPlane(KELMathPoint(10, 0, 0), q);
  KELExpectPoint(q, KELMathPoint(10, 0, 15));

  SetView(KELViewF());
  // The eye is worked out from the corners as the point where the sides meet. The half width is 15
  // at z = 5 and 10 at z = 15, so it shrinks to zero at z = 35.
  KELExpectPoint(Peer::Eye(_Copilot.get()), KELMathPoint(5, 5, 35));
  // This flag stays false although an eye now exists: it tells only of an eye handed in by the
  // caller, not of one derived from the corners.
  EXPECT_FALSE(Peer::EyeGiven(_Copilot.get()));
  EXPECT_DOUBLE_EQ(Peer::CellThreshold(_Copilot.get()), 0.4);
  EXPECT_DOUBLE_EQ(Peer::EdgeThreshold(_Copilot.get()), 0.2);
  KELExpectPoint(Peer::ViewCentre(_Copilot.get()), KELMathPoint(5, 5, 15), 0.0);
  // Clears the result of the parallel view, so that a projection that wrote nothing could not pass
  // on an old value.
  q = KELMathPoint();
  _Ext->ProjectOnScreenPlane(KELMathPoint(10, 0, 0), q);
  // The eye is 35 above the point and 20 above the screen, so the offset from the axis, (5, -5),
  // shrinks by 20/35 = 4/7 to (20/7, -20/7).
  KELExpectPoint(q, KELMathPoint(5 + 20.0 / 7, 5 - 20.0 / 7, 15));
  // A point level with the eye: its ray never meets the screen.
  q = KELMathPoint(1, 2, 3);
  // No result is written in this case, so the value put into q beforehand must come back
  // untouched.
  _Ext->ProjectOnScreenPlane(KELMathPoint(10, 0, 35), q);
  KELExpectPoint(q, KELMathPoint(1, 2, 3), 0.0);
}

TEST_F(KELCopilotDomainTest, AGivenEyeOrAShortCornerListUnsetsTheDomain) {
  SetView(KELViewF());
  KELMathPoint eye(1, 2, 3), target(4, 5, 6);
  // The peer hands out the flag by reference. SetView has just raised it, so it is lowered here to
  // show that the next call raises it by itself.
  Peer::DomainChanged(_Copilot.get()) = false;
  _Copilot->SetDomain(nullptr, &eye, &target);
  EXPECT_FALSE(Peer::DomainSet(_Copilot.get()));
  EXPECT_TRUE(Peer::DomainChanged(_Copilot.get()));
  EXPECT_TRUE(Peer::EyeGiven(_Copilot.get()));
  EXPECT_TRUE(Peer::TargetGiven(_Copilot.get()));
  KELExpectPoint(Peer::Eye(_Copilot.get()), eye, 0.0);
  KELExpectPoint(Peer::Target(_Copilot.get()), target, 0.0);
  // With no domain there is no screen width to scale by, and both thresholds drop to -1, which no
  // length can fall below.
  EXPECT_EQ(Peer::CellThreshold(_Copilot.get()), -1.0);
  EXPECT_EQ(Peer::EdgeThreshold(_Copilot.get()), -1.0);
  // Unset stays unset without a mark.
  Peer::DomainChanged(_Copilot.get()) = false;
  // The domain is already unset at this point, so there is no change to report and the flag must
  // stay down.
  _Copilot->SetDomain(nullptr, nullptr, nullptr);
  EXPECT_FALSE(Peer::DomainChanged(_Copilot.get()));

  SetView(KELViewB());
  Peer::DomainChanged(_Copilot.get()) = false;
  KELListValKELMathPoint seven = KELViewB();
  KELListValKELMathPoint corners;
  // Corner lists are indexed from 1. Copying entries 1 to 7 leaves the list one short of the eight
  // corners of a view, and that unsets the domain instead of keeping the previous one.
  for (int i = 1; i <= 7; ++i) corners.Append(seven[i]);
  _Copilot->SetDomain(&corners, nullptr, nullptr);
  EXPECT_FALSE(Peer::DomainSet(_Copilot.get()));
  EXPECT_TRUE(Peer::DomainChanged(_Copilot.get()));
  // Without a domain every test accepts and the clip fails.
  EXPECT_TRUE(_Ext->IsPointInDomain(KELMathPoint(100, 100, 100)));
  KELMathPoint a, b;
  EXPECT_FALSE(_Ext->ClipLineByDomain(KELMathLine(KELMathPoint(5, 5, 5), KELMathVector(1, 0, 0)), a, b));
}

TEST_F(KELCopilotDomainTest, ANonFiniteCornerOrEyeChangesNothing) {
  SetView(KELViewB());
  Peer::DomainChanged(_Copilot.get()) = false;
  KELListValKELMathPoint corners = KELViewF();
  corners[3] = KELMathPoint(std::numeric_limits<double>::quiet_NaN(), 0, 0);
  // The first call below has one bad corner and no eye; the second has good corners and an
  // infinite eye. Each must be refused as a whole, so valid corners don't get in alongside a bad
  // eye.
  KELMathPoint eye(0, std::numeric_limits<double>::infinity(), 0);
  KELPYLnullCounter counter;
  _Copilot->SetDomain(&corners, nullptr, nullptr);
  KELListValKELMathPoint good = KELViewF();
  _Copilot->SetDomain(&good, &eye, nullptr);
  // One count for each refused call. The changed flag, lowered after view B was set, must still be
  // down.
  EXPECT_EQ(counter.Count(), 2);
  EXPECT_FALSE(Peer::DomainChanged(_Copilot.get()));
  EXPECT_FALSE(_Ext->IsPointInDomain(KELMathPoint(20, 5, 14)));  // still B
}

TEST_F(KELCopilotDomainTest, PointsAndSegmentsAgainstTheDomain) {
  struct Case {
    KELMathPoint _Point;
    bool _InB, _InF;
  };
  // The boundary belongs to the domain: z = 15 is in, z = 15.001 is out. (15.4, 5, 14) separates
  // the views: at z = 14 the frustum's half width is 10 * 21/20 = 10.5, so it reaches x = 15.5,
  // while the box stops at 15.
  const Case cases[] = {{{5, 5, 5}, true, true},        {{5, 5, 15}, true, true},
                        {{5, 5, 15.001}, false, false}, {{20, 5, 14}, false, false},
                        {{15.4, 5, 14}, false, true},   {{-5, -5, -5}, true, true}};
  for (bool frustum : {false, true}) {
    SetView(frustum ? KELViewF() : KELViewB());
    for (const Case& k : cases) {
      SCOPED_TRACE(std::to_string(frustum) + " " + std::to_string(k._Point.GetX()) + "," +
                   std::to_string(k._Point.GetZ()));
      EXPECT_EQ(_Ext->IsPointInDomain(k._Point), frustum ? k._InF : k._InB);
    }
  }
  SetView(KELViewB());
  // Outside x = 15 at one end and outside y = 15 at the other: accepted.
  EXPECT_TRUE(_Ext->IsSegmentInDomain(KELMathPoint(20, 5, 5), KELMathPoint(5, 20, 5)));
  // Both ends beyond x = 15: rejected.
  EXPECT_FALSE(_Ext->IsSegmentInDomain(KELMathPoint(20, 5, 5), KELMathPoint(20, 20, 5)));
  // Both ends are outside again, but beyond opposite planes, x = -5 and x = 15, and the middle
  // runs through the box.
  EXPECT_TRUE(_Ext->IsSegmentInDomain(KELMathPoint(-20, 5, 5), KELMathPoint(20, 5, 5)));
}

TEST_F(KELCopilotDomainTest, LinesAreClippedToTheNearestCrossings) {
  struct Case {
    const char* _Name;
    bool _Frustum;
    KELMathPoint _Origin;
    KELMathVector _Direction;
    bool _Clips;
    KELMathPoint _A, _B;
  };
  // Lines have no ends, so the origin may lie outside the domain or ahead of it. The two results
  // follow the direction: with (-2, 0, 0) the crossing at x = 15 comes first and the one at x = -5
  // second.
  const Case cases[] = {
      {"through the middle of B", false, {5, 5, 5}, {1, 0, 0}, true, {-5, 5, 5}, {15, 5, 5}},
      {"through the middle of F", true, {5, 5, 5}, {1, 0, 0}, true, {-10, 5, 5}, {20, 5, 5}},
      {"from outside B", false, {-20, 5, 5}, {1, 0, 0}, true, {-5, 5, 5}, {15, 5, 5}},
      {"backwards from outside B", false, {30, 5, 5}, {-2, 0, 0}, true, {15, 5, 5}, {-5, 5, 5}},
      {"missing B", false, {-20, 20, 5}, {1, 0, 0}, false, {}, {}},
      // Across the corner edge x = y = 15: a visible piece of 0.00085.
      {"a piece below the tolerance", false, {14.9997, 14.9997, 5}, {1, -1, 0}, false, {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k._Name);
    SetView(k._Frustum ? KELViewF() : KELViewB());
    // Values far from any expected crossing, so that a clip reporting success without writing its
    // points would fail.
    KELMathPoint a(99, 99, 99), b(99, 99, 99);
    const bool clips = _Ext->ClipLineByDomain(KELMathLine(k._Origin, k._Direction), a, b);
    EXPECT_EQ(clips, k._Clips);
    // After a failed clip the two points have no agreed value, so they are not compared.
    if (!k._Clips) continue;
    KELExpectPoint(a, k._A, 1e-9);
    KELExpectPoint(b, k._B, 1e-9);
  }
}

TEST_F(KELCopilotDomainTest, TheScreenLengthFilterDropsSmallCellsAndRemembersShortEdgeVertices) {
  // Corners 10 apart: cell threshold 0.2, edge threshold 0.1.
  SetView(KELParallelView(-5, -5, 10, 15, -5));
  ASSERT_DOUBLE_EQ(Peer::CellThreshold(_Copilot.get()), 0.2);
  // The three lengths fall on different sides of the thresholds: 0.15 is between 0.1 and 0.2, 0.05
  // is below both and 0.5 is above both.
  KELZEBGeometry* medium = AddSegment(KELMathPoint(0, 0, 0), KELMathPoint(0.15, 0, 0));
  KELZEBGeometry* tiny = AddSegment(KELMathPoint(1, 1, 0), KELMathPoint(1.05, 1, 0));
  KELZEBGeometry* big = AddSegment(KELMathPoint(2, 2, 0), KELMathPoint(2.5, 2, 0));
  // Dropped for being under the cell threshold 0.2, but not short enough for its vertices to be
  // remembered, which takes a length under 0.1.
  EXPECT_FALSE(_Ext->PassScreenLengthFilter(medium));
  EXPECT_EQ(Peer::ShortEdgeVertices(_Copilot.get()).Size(), 0);
  EXPECT_TRUE(_Ext->PassScreenLengthFilter(big));
  // The order matters: testing this edge is what records its two vertices, and the vertex checks
  // below depend on that record.
  EXPECT_FALSE(_Ext->PassScreenLengthFilter(tiny));
  EXPECT_EQ(Peer::ShortEdgeVertices(_Copilot.get()).Size(), 2);
  // The tiny edge's vertices fail from now on, the medium one's do not.
  KELZEBBody* tinyBody = tiny->GetBody();
  for (KELZEBGeometry* v : Atoms(tinyBody, 0)) EXPECT_FALSE(_Ext->PassScreenLengthFilter(v));
  for (KELZEBGeometry* v : Atoms(medium->GetBody(), 0)) EXPECT_TRUE(_Ext->PassScreenLengthFilter(v));
  // A face by its box: the square of side 0.25 has a diagonal of 0.35; the
  // one of side 0.1 of 0.14.
  KELZEBGeometry* square = Atoms(AddModelBody(KELFixtures::MakeSquare(_Factory, 0.25)), 2)[0];
  KELZEBGeometry* small = Atoms(AddModelBody(KELFixtures::MakeSquare(_Factory, 0.1)), 2)[0];
  EXPECT_TRUE(_Ext->PassScreenLengthFilter(square));
  EXPECT_FALSE(_Ext->PassScreenLengthFilter(small));
  // One box for each of the two faces; the edges and vertices tested before them have added none.
  EXPECT_EQ(Peer::CellBoxes(_Copilot.get()).size(), 2u);
  // The end of a run forgets the short edges.
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_EQ(Peer::ShortEdgeVertices(_Copilot.get()).Size(), 0);
  // A null cell fails; with the optimisation off everything passes.
  EXPECT_FALSE(_Ext->PassScreenLengthFilter(nullptr));
  // From here the filter answers before it measures: the tiny edge passes, and its vertices are
  // not recorded as they were above.
  _Copilot->SetNoScreenLengthOptimization();
  EXPECT_TRUE(_Ext->PassScreenLengthFilter(tiny));
  EXPECT_TRUE(_Ext->PassScreenLengthFilter(small));
  EXPECT_EQ(Peer::ShortEdgeVertices(_Copilot.get()).Size(), 0);
}

TEST_F(KELCopilotDomainTest, InTheFrustumADistantEdgeProjectsAtHalfItsLength) {
  // The eye is at z = 35 and the screen at z = 15, so an edge at z = -5 is 40 away against 20 for
  // the screen, and its 0.6 shows as 0.6 * 20/40 = 0.3.
  SetView(KELViewF());
  // At z = -5 the screen sees half of it: 0.3, above the edge threshold
  // 0.2 and below the cell threshold 0.4.
  KELZEBGeometry* edge = AddSegment(KELMathPoint(5, 5, -5), KELMathPoint(5.6, 5, -5));
  EXPECT_FALSE(_Ext->PassScreenLengthFilter(edge));
  EXPECT_EQ(Peer::ShortEdgeVertices(_Copilot.get()).Size(), 0);
  // The same 0.6 lying in the screen plane keeps its full length and is above 0.4, so distance
  // alone makes the difference.
  KELZEBGeometry* near = AddSegment(KELMathPoint(5, 5, 15), KELMathPoint(5.6, 5, 15));
  EXPECT_TRUE(_Ext->PassScreenLengthFilter(near));
}

TEST_F(KELCopilotDomainTest, CellsAgainstTheDomain) {
  SetView(KELViewB());
  KELZEBBody* box = AddBox();
  KELZEBGeometry* inside = AddSegment(KELMathPoint(1, 1, 1), KELMathPoint(2, 2, 2));
  KELZEBGeometry* crossing = AddSegment(KELMathPoint(5, 5, 5), KELMathPoint(30, 5, 5));
  KELZEBGeometry* outside = AddSegment(KELMathPoint(20, 0, 0), KELMathPoint(20, 5, 5));
  KELZEBGeometry* outVertex = Atoms(outside->GetBody(), 0)[0];
  // This arc is nowhere near the domain and is still expected to be accepted: only straight edges
  // are rejected by their end points, and a curved one gets the benefit of the doubt.
  KELZEBGeometry* arc = AddArc(KELMathAxis(KELMathPoint(100, 100, 100), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                                           KELMathVector(0, 0, 1)),
                               1.0);
  // A square of side 40 lies across the domain; beyond x = 15 only after a
  // move, so a square far away is wholly outside one plane.
  KELZEBGeometry* square = Atoms(AddModelBody(KELFixtures::MakeSquare(_Factory, 3.0)), 2)[0];
  KELZEBGeometry* cylinderTop = nullptr;
  // Either flat end of the cylinder will do; the loop keeps the last one it meets. What counts is
  // that the face is planar but bounded by a circle.
  for (KELZEBGeometry* f : Atoms(AddModelBody(KELFixtures::MakeSolidCylinder(_Factory)), 2))
    if (KELZEBGeoIntUtilities::IsPlanarFace(f)) cylinderTop = f;
  ASSERT_NE(cylinderTop, nullptr);
  struct Case {
    const char* _Name;
    KELZEBGeometry* _Cell;
    bool _In;
  };
  const Case cases[] = {{"vertex in", Atoms(box, 0)[0], true},
                        {"vertex out", outVertex, false},
                        {"linear edge in", inside, true},
                        {"linear edge crossing x = 15", crossing, true},
                        {"linear edge beyond x = 15", outside, false},
                        {"arc far away", arc, true},
                        {"face of the box", Atoms(box, 2)[0], true},
                        {"square in", square, true},
                        {"face with a circular edge", cylinderTop, true},
                        {"null", nullptr, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k._Name);
    EXPECT_EQ(_Ext->IsInDomain(k._Cell, true), k._In);
    // With the second argument false no test is made and every cell in the table is accepted, even
    // the null one.
    EXPECT_TRUE(_Ext->IsInDomain(k._Cell, false));
  }
  // The same square seen from a domain shifted beyond it: wholly outside
  // one plane.
  SetView(KELParallelView(10, 10, 20, 15, -5));
  EXPECT_FALSE(_Ext->IsInDomain(square, true));
  EXPECT_TRUE(_Ext->IsInDomain(cylinderTop, true));  // not all its edges are straight
}

TEST_F(KELCopilotDomainTest, RestrictingPlaneAndExtrusionTests) {
  KELMathPlane z0(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  KELZEBGeometry* flat = AddSegment(KELMathPoint(0, 0, 0), KELMathPoint(1, 0, 0));
  // This edge and the next bracket the distance tolerance: an end 0.0005 off the plane still
  // counts as on it, an end 0.002 off does not.
  KELZEBGeometry* nearly = AddSegment(KELMathPoint(0, 0, 0), KELMathPoint(1, 0, 0.0005));
  KELZEBGeometry* lifted = AddSegment(KELMathPoint(0, 0, 0), KELMathPoint(1, 0, 0.002));
  KELZEBGeometry* upright = AddSegment(KELMathPoint(0, 0, 0), KELMathPoint(0, 0, 1));
  KELZEBGeometry* arc = AddArc(KELMathAxis(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                                           KELMathVector(0, 0, 1)),
                               1.0);
  // Both ends, (1, 0, 0) and (-1, 0, 0), lie in z = 0, but halfway round the arc is at (0, 0.6,
  // 0.8). Checking the end points alone would wrongly accept it.
  KELZEBGeometry* tilted = AddArc(KELMathAxis(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 0.6, 0.8),
                                              KELMathVector(0, -0.8, 0.6)),
                                  1.0);
  KELSplineCurve* spline = _Factory->CreateSplineCurve({KELMathPoint(0, 0, 0), KELMathPoint(1, 1, 0), KELMathPoint(2, 0, 0)});
  ASSERT_NE(spline, nullptr);
  KELZEBGeometry* splineEdge = nullptr;
  {
    // The limits are read from the spline instead of assumed, so the vertices sit exactly at the
    // ends of its own parameter range.
    const KELCrvLimits limits = spline->GetLimits();
    splineEdge = AddCurveEdge(spline, spline->EvalPoint(limits.GetLowValue()), spline->EvalPoint(limits.GetHighValue()),
                              limits.GetLowValue(), limits.GetHighValue());
  }

  // Nothing restricts: everything passes.
  EXPECT_TRUE(_Ext->IsParallelToRestrictingPlane(KELMathVector(0, 0, 1)));
  EXPECT_TRUE(_Ext->IsCurveOnRestrictingPlane(lifted->GetPYLEdge()));
  EXPECT_TRUE(_Ext->IsCompatibleWithExtrudeDirection(upright));

  _Copilot->SetRestrictingPlane(&z0);
  EXPECT_TRUE(_Ext->IsParallelToRestrictingPlane(KELMathVector(1, 0, 0)));
  EXPECT_FALSE(_Ext->IsParallelToRestrictingPlane(KELMathVector(0, 0, 1)));
  // The test for parallel has a tolerance, so a direction off by rounding noise still passes.
  EXPECT_TRUE(_Ext->IsParallelToRestrictingPlane(KELMathVector(1, 0, 1e-12)));
  struct Case {
    const char* _Name;
    KELZEBGeometry* _Edge;
    bool _On;
  };
  // The spline is refused although the points it was made from all have z = 0: being flat is not
  // enough for this kind of curve.
  const Case cases[] = {{"line in z = 0", flat, true},    {"end at 0.0005", nearly, true},
                        {"end at 0.002", lifted, false},  {"arc in the plane", arc, true},
                        {"tilted arc", tilted, false},    {"spline", splineEdge, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k._Name);
    EXPECT_EQ(_Ext->IsCurveOnRestrictingPlane(k._Edge->GetPYLEdge()), k._On);
  }
  EXPECT_FALSE(_Ext->IsCurveOnRestrictingPlane(nullptr));

  KELMathDirection e(0, 0, 1);
  _Copilot->SetExtrudeDirection(&e);
  KELZEBBody* box = AddBox();
  KELZEBGeometry* top = nullptr;
  KELZEBGeometry* side = nullptr;
  for (KELZEBGeometry* f : Atoms(box, 2)) {
    KELMathPlane plane;
    KELZEBGeoIntUtilities::GetMathPlane(f, plane, nullptr);
    // The absolute value accepts a normal of either sign, so top may be either face across z and
    // side either face across x, whichever comes last.
    if (std::fabs(plane.GetNormal().GetZ()) > 0.5) top = f;
    if (std::fabs(plane.GetNormal().GetX()) > 0.5) side = f;
  }
  ASSERT_TRUE(top && side);
  // Cells that run along the extrusion are refused: the upright edge is parallel to it and the
  // side face contains it. The flat edge, the arc and the top face lie across it and pass.
  EXPECT_TRUE(_Ext->IsCompatibleWithExtrudeDirection(flat));
  EXPECT_FALSE(_Ext->IsCompatibleWithExtrudeDirection(upright));
  EXPECT_TRUE(_Ext->IsCompatibleWithExtrudeDirection(top));
  EXPECT_FALSE(_Ext->IsCompatibleWithExtrudeDirection(side));
  EXPECT_TRUE(_Ext->IsCompatibleWithExtrudeDirection(arc));
}
