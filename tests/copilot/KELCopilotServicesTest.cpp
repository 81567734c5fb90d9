// The snapping assistant's geometric services on the fixtures' bodies:
// crossings of segments, planes, curves and faces, points on faces, the UV
// face's lines, tangent points, axes, and the magnets made along alignment
// directions and edges. Expected values are worked out by hand from the
// fixtures' sizes.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "KELCopilotServicesFixture.h"
#include "KELCurve.h"
#include "KELDomain.h"
#include "KELSphere.h"
#include "KELTorus.h"
#include "KELEdge.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELFailureSeam.h"
#include "KELLine.h"
#include "KELMathAxis.h"
#include "KELMathBox.h"
#include "KELMathCircle.h"
#include "KELMathLine2D.h"
#include "KELPlane.h"
#include "KELSurParam.h"
#include "KELSurface.h"
#include "KELZEBGeoIntUtilities.h"

// The answer tells three cases apart: 1 for a single crossing, 2 for a segment lying in the plane,
// 0 for none. The point is checked for answer 1 alone.
TEST_F(KELCopilotServicesTest, SegmentAgainstPlane) {
  struct Case {
    const char* name;
    KELMathPoint a, b;
    int answer;
  };
  // |AB| = 0.9995 puts the crossing at w = 1.0005, inside 1 + 0.001 / 0.9995;
  // |AB| = 0.998 puts it at 1.002, beyond 1 + 0.001 / 0.998.
  const std::vector<Case> cases = {
      {"through", {0, 0, -1}, {0, 0, 1}, 1},
      {"a hair beyond B", {0, 0, -1}, {0, 0, -0.0005}, 1},
      {"beyond B", {0, 0, -1}, {0, 0, -0.002}, 0},
      {"in the plane", {0, 0, 0}, {1, 0, 0}, 2},
      {"parallel apart", {0, 0, 1}, {1, 0, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts away from the expected origin, so an answer of 1 that leaves the point unwritten
    // fails.
    KELMathPoint x(7, 7, 7);
    EXPECT_EQ(Ext()->IntersectSegmentWithPlane(c.a, c.b, PlaneZ(0), x), c.answer);
    if (c.answer == 1) KELExpectPoint(x, {0, 0, 0}, 1e-12);
  }
}

// Each point is asked about twice, first with the boundary left out, then with it counted in. The
// two answers part only for (0, 5, 10), which lies on a side of the Box's top.
TEST_F(KELCopilotServicesTest, PointOnFace) {
  struct Case {
    const char* name;
    bool plate;
    KELMathPoint p;
    bool strict, withBoundary;
  };
  // The heights bracket the tolerance: 0.0005 above the face still counts, 0.01 does not. The hole
  // runs from 1 to 2 in x and y, so (1.5, 1.5, 0) is its middle.
  const std::vector<Case> cases = {
      {"inside", false, {5, 5, 10}, true, true},
      {"on the boundary", false, {0, 5, 10}, false, true},
      {"within the tolerance above", false, {5, 5, 10.0005}, true, true},
      {"too far above", false, {5, 5, 10.01}, false, false},
      {"beside the face", false, {15, 5, 10}, false, false},
      {"in the plate's hole", true, {1.5, 1.5, 0}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KELZEBGeometry* face = c.plate ? PlateFace() : BoxTop();
    ASSERT_TRUE(face);
    KELSurParam param;
    EXPECT_EQ(Ext()->ProjectPointOnFace(c.p, face, &param, false), c.strict);
    EXPECT_EQ(Ext()->ProjectPointOnFace(c.p, face, &param, true), c.withBoundary);
    if (c.withBoundary) {
      // The parameters come from the second call. Evaluated on the surface they must give the foot
      // of the point, so (5, 5, 10.0005) comes back as (5, 5, 10). The fixed height 10 fits
      // because each row accepted here lies on the Box's top.
      auto* surface = static_cast<KELSurface*>(static_cast<KELFace*>(face->GetPYLCell())->GetSurface());
      KELExpectPoint(surface->EvalPoint(param.GetU(), param.GetV()), {c.p.GetX(), c.p.GetY(), 10.0}, 1e-6);
    }
  }
  // Inside the plate and in its hole, by surface parameters (the plane's
  // parameters are x and y).
  EXPECT_TRUE(Ext()->IsSurfacePointOnFace(0.5, 0.5, PlateFace()));
  EXPECT_FALSE(Ext()->IsSurfacePointOnFace(1.5, 1.5, PlateFace()));
}

TEST_F(KELCopilotServicesTest, SegmentAcrossFacesWithHoles) {
  KELListValKELMathPoint points;
  // At y = 1.5 the segment enters the plate at x = 0, leaves it for the hole at 1, enters again at
  // 2 and leaves for good at 3. The points are compared in place, so they must come in order from
  // the first end to the second.
  Ext()->IntersectSegmentWithFace({-1, 1.5, 0}, {4, 1.5, 0}, PlateFace(), points);
  ASSERT_EQ(points.Size(), 4);
  const KELMathPoint expected[4] = {{0, 1.5, 0}, {1, 1.5, 0}, {2, 1.5, 0}, {3, 1.5, 0}};
  for (int i = 0; i < 4; ++i) KELExpectPoint(points[i + 1], expected[i], 1e-9);

  std::vector<double> params;
  // These results are fractions of the segment, which is 5 long and starts at x = -1, so x = 2
  // gives (2 + 1) / 5 = 0.6. No order is expected of them, hence the sort.
  Ext()->GetSegmentBoundaryCrossings({-1, 1.5, 0}, {4, 1.5, 0}, PlateFace(), params);
  std::sort(params.begin(), params.end());
  ASSERT_EQ(params.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(params[static_cast<size_t>(i)], 0.2 * (i + 1), 1e-9);

  // The disk's circle is crossed at x = -1 and 1: a quarter and three quarters.
  params.clear();
  Ext()->GetSegmentBoundaryCrossings({-2, 0, 1}, {2, 0, 1}, TopDisk(), params);
  std::sort(params.begin(), params.end());
  ASSERT_EQ(params.size(), 2u);
  EXPECT_NEAR(params[0], 0.25, 1e-9);
  EXPECT_NEAR(params[1], 0.75, 1e-9);

  // Too short: nothing.
  points.RemoveAll();
  // The segment is 0.0005 long and lies in the plate's material, clear of the hole, so its length
  // alone accounts for the empty result.
  Ext()->IntersectSegmentWithFace({0.5, 0.5, 0}, {0.5005, 0.5, 0}, PlateFace(), points);
  EXPECT_EQ(points.Size(), 0);
}

TEST_F(KELCopilotServicesTest, PlaneAcrossPlateUnderViewB) {
  // The two vectors span the plane, so its normal is along x and it cuts the plate in the line x =
  // 1.5, through the middle of the hole.
  const KELMathPlane x15(KELMathPoint(1.5, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1));
  KELListValKELMathPoint points;
  // Without a domain the line cannot be clipped.
  EXPECT_EQ(Ext()->IntersectPlaneWithFace(x15, PlateFace(), points), 1);
  EXPECT_EQ(points.Size(), 0);
  SetViewB();
  EXPECT_EQ(Ext()->IntersectPlaneWithFace(x15, PlateFace(), points), 1);
  // The line is broken by the hole: material from y = 0 to 1, a gap to 2, material again to 3.
  // Comparing as a set leaves the order of the pieces and of their ends open.
  EXPECT_EQ(Pieces(points), (std::set<Piece>{PieceOf({1.5, 0, 0}, {1.5, 1, 0}), PieceOf({1.5, 2, 0}, {1.5, 3, 0})}));
  // A plane parallel to the plate: no line.
  points.RemoveAll();
  EXPECT_EQ(Ext()->IntersectPlaneWithFace(PlaneZ(1), PlateFace(), points), 0);
  EXPECT_EQ(points.Size(), 0);
}

TEST_F(KELCopilotServicesTest, CurveServices) {
  KELZEBBody* circle = AddModelBody(KELFixtures::MakeSplitCircle(_Factory, KELWorld, 1.0));
  KELZEBGeometry* upper = nullptr;
  // The circle comes as several arcs. The upper one is known by its middle lying above y = 0.5,
  // which does not depend on the order of the edges.
  for (KELZEBGeometry* edge : Atoms(circle, 1)) {
    KELMathPoint middle;
    if (KELZEBGeoIntUtilities::GetMiddle(edge, middle) && middle.GetY() > 0.5) upper = edge;
  }
  ASSERT_TRUE(upper);
  auto* edge = static_cast<KELEdge*>(upper->GetPYLCell());
  auto* curve = dynamic_cast<KELCurve*>(edge->GetCurve());
  ASSERT_TRUE(curve);
  // An edge may run against its curve, so its start parameter can be the larger one. The limits
  // are put in rising order first.
  const KELCrvLimits arc(std::min(edge->GetStartParam(), edge->GetEndParam()),
                         std::max(edge->GetStartParam(), edge->GetEndParam()), curve);
  KELListValKELMathPoint points;
  // The segment at y = 0.5 passes the whole width of the circle, so it meets the upper arc on both
  // sides, at x = -0.8660 and 0.8660. Which point comes first is left open.
  ASSERT_EQ(Ext()->IntersectSegmentWithCurves(curve, arc, {-2, 0.5, 0}, {2, 0.5, 0}, points), 1);
  ASSERT_EQ(points.Size(), 2);
  const double x1 = std::min(points[1].GetX(), points[2].GetX()), x2 = std::max(points[1].GetX(), points[2].GetX());
  EXPECT_NEAR(x1, -KELHalfRoot3, 1e-6);
  EXPECT_NEAR(x2, KELHalfRoot3, 1e-6);
  for (int i = 1; i <= 2; ++i) EXPECT_NEAR(points[i].GetY(), 0.5, 1e-6);

  // Lines against lines: overlapping, crossing, skew.
  auto line = [&](const KELMathPoint& a, const KELMathPoint& b) { return _Factory->CreateLine(a, b); };
  KELLine* base = line({0, 0, 0}, {2, 0, 0});
  KELLine* along = line({1, 0, 0}, {3, 0, 0});
  KELLine* across = line({1, -1, 0}, {1, 1, 0});
  KELLine* skew = line({1, -1, 1}, {1, 1, 1});
  std::vector<double> params;
  points.RemoveAll();
  // The first line covers x from 0 to 2 and the second 1 to 3, so they share the stretch from 1 to
  // 2. Answer 2 stands for such an overlap, as opposed to 1 for a crossing.
  EXPECT_EQ(Ext()->IntersectCurveWithCurve(base, base->GetLimits(), along, along->GetLimits(), points, params), 2);
  points.RemoveAll();
  params.clear();
  ASSERT_EQ(Ext()->IntersectCurveWithCurve(base, base->GetLimits(), across, across->GetLimits(), points, params), 1);
  ASSERT_EQ(points.Size(), 1);
  // One crossing yields two parameters, the first on the first curve and the second on the second.
  // Each is evaluated on its own line and must lead to the same point, so swapping them would
  // show.
  ASSERT_EQ(params.size(), 2u);
  KELExpectPoint(points[1], {1, 0, 0}, 1e-9);
  KELExpectPoint(base->EvalPoint(params[0]), {1, 0, 0}, 1e-9);
  KELExpectPoint(across->EvalPoint(params[1]), {1, 0, 0}, 1e-9);
  points.RemoveAll();
  params.clear();
  // Seen from above these lines cross at (1, 0), but they stay 1 apart in z, so nothing may be
  // found.
  EXPECT_EQ(Ext()->IntersectCurveWithCurve(base, base->GetLimits(), skew, skew->GetLimits(), points, params), 0);
  EXPECT_EQ(points.Size(), 0);
  // The lines were made in the test's factory directly, outside any body, so they are taken out
  // again one by one.
  for (KELLine* l : {base, along, across, skew}) _Factory->Remove(l, 1);

  // A line through the flank, then a generatrix lying on it (both away from
  // the seam at angle 0).
  points.RemoveAll();
  params.clear();
  // The cylinder has radius 1 about the z axis, so a line along y at x = 0 and z = 0.5 goes in at
  // y = -1 and out at y = 1.
  ASSERT_EQ(Ext()->IntersectCurveWithFace(Flank(), {0, -2, 0.5}, {0, 2, 0.5}, points, params), 1);
  ASSERT_EQ(points.Size(), 2);
  EXPECT_EQ(Pieces(points), (std::set<Piece>{PieceOf({0, -1, 0.5}, {0, 1, 0.5})}));
  points.RemoveAll();
  // The segment runs from z = -1 to 2 along the flank, which reaches from 0 to 1. Answer 2 marks
  // the overlap, and its ends are expected with the lower one first.
  ASSERT_EQ(Ext()->IntersectCurveWithFace(Flank(), {0, 1, -1}, {0, 1, 2}, points, params), 2);
  // The piece's ends stand within the modeller's slack of the flank's rims.
  ASSERT_EQ(points.Size(), 2);
  KELExpectPoint(points[1], {0, 1, 0}, 1.1e-3);
  KELExpectPoint(points[2], {0, 1, 1}, 1.1e-3);
}

TEST_F(KELCopilotServicesTest, UVServicesOnThePlate) {
  KELZEBGeometry* plate = PlateFace();
  // The UV services below take no face of their own. They work on the one set here, so this call
  // must come first.
  _Owner->SetComputeUVMagnetsOnFace(plate);
  auto* surface = static_cast<KELSurface*>(static_cast<KELFace*>(plate->GetPYLCell())->GetSurface());
  const KELSurLimits& box = surface->GetLimits();
  // The line v = 1.5 from u = -1 meets the box's sides u = low and u = high.
  double w0 = 0.0, w1 = 0.0;
  // The outputs are measured along the line from its origin. With u = -1 + w, the side u = low is
  // met at w = low + 1, and likewise for the high side.
  ASSERT_TRUE(Ext()->GetUVBoxRange(KELMathLine2D(KELMathPoint2D(-1, 1.5), KELMathVector2D(1, 0)), w0, w1));
  EXPECT_NEAR(w0, box.GetULow() + 1.0, 1e-9);
  EXPECT_NEAR(w1, box.GetUHigh() + 1.0, 1e-9);
  // A line outside the box: the outputs stay.
  w0 = w1 = 42.0;
  // The line is laid above the box by a tenth of the box's height, so it misses whatever the
  // limits of the surface are.
  EXPECT_FALSE(Ext()->GetUVBoxRange(
      KELMathLine2D(KELMathPoint2D(0, box.GetVHigh() + 0.1 * (box.GetVHigh() - box.GetVLow())), KELMathVector2D(1, 0)), w0, w1));
  EXPECT_EQ(w0, 42.0);

  KELListValKELMathPoint2D uv;
  // The line is unbounded both ways: its origin is at u = 0.5, yet the first point found is u = 0,
  // behind it. At v = 1.5 it crosses the hole, which gives two pieces, 0 to 1 and 2 to 3.
  Ext()->ClipUVLineToFace(KELMathLine2D(KELMathPoint2D(0.5, 1.5), KELMathVector2D(1, 0)), uv);
  ASSERT_EQ(uv.Size(), 4);
  const double through[4] = {0, 1, 2, 3};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(uv[i + 1].GetX(), through[i], 1e-6);
    EXPECT_NEAR(uv[i + 1].GetY(), 1.5, 1e-9);
  }
  uv.RemoveAll();
  // At v = 0.5 the line passes below the hole, which begins at v = 1, so one unbroken piece from 0
  // to 3 remains.
  Ext()->ClipUVLineToFace(KELMathLine2D(KELMathPoint2D(0.5, 0.5), KELMathVector2D(1, 0)), uv);
  ASSERT_EQ(uv.Size(), 2);
  EXPECT_NEAR(uv[1].GetX(), 0.0, 1e-6);
  EXPECT_NEAR(uv[2].GetX(), 3.0, 1e-6);

  std::vector<double> params;
  // The same cut as in space, now in parameters: from u = -1 over a length of 5 the boundary is
  // met at u = 0, 1, 2 and 3, that is at 0.2, 0.4, 0.6 and 0.8.
  Ext()->GetUVSegmentBoundaryCrossings(KELMathPoint2D(-1, 1.5), KELMathPoint2D(4, 1.5), params);
  std::sort(params.begin(), params.end());
  ASSERT_EQ(params.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(params[static_cast<size_t>(i)], 0.2 * (i + 1), 1e-9);
  // Along the hole's lower side from u = 0.5 to 2.5: the overlap from a
  // quarter to three quarters, and nothing else.
  params.clear();
  Ext()->GetUVSegmentBoundaryCrossings(KELMathPoint2D(0.5, 1), KELMathPoint2D(2.5, 1), params);
  ASSERT_FALSE(params.empty());
  bool low = false, high = false;
  // With u = 0.5 + 2t the side's ends u = 1 and 2 lie at t = 0.25 and 0.75. Either value may be
  // reported more than once, since its corner also belongs to a neighbouring side, so the test
  // asks that both occur and that no other does.
  for (double t : params) {
    low = low || std::fabs(t - 0.25) < 1e-6;
    high = high || std::fabs(t - 0.75) < 1e-6;
    EXPECT_TRUE(std::fabs(t - 0.25) < 1e-6 || std::fabs(t - 0.75) < 1e-6) << t;
  }
  EXPECT_TRUE(low && high);

  // Without a UV face there is no box.
  _Owner->SetComputeUVMagnetsOnFace(nullptr);
  EXPECT_FALSE(Ext()->GetUVBoxRange(KELMathLine2D(KELMathPoint2D(-1, 1.5), KELMathVector2D(1, 0)), w0, w1));
}

TEST_F(KELCopilotServicesTest, TangentsAndAxes) {
  const KELMathCircle circle(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), 1.0);
  const KELMathBox box(KELMathPoint(-3, -3, -3), KELMathPoint(3, 3, 3));
  KELListValKELMathPoint points;
  // A point on the circle is its own and only tangent point.
  Ext()->GetTangentPoints({1, 0, 0}, circle, box, points);
  ASSERT_EQ(points.Size(), 1);
  KELExpectPoint(points[1], {1, 0, 0});
  points.RemoveAll();
  // The same point again, with a box from 2 to 3 that does not hold it, so the result is dropped.
  Ext()->GetTangentPoints({1, 0, 0}, circle, KELMathBox(KELMathPoint(2, 2, 2), KELMathPoint(3, 3, 3)), points);
  EXPECT_EQ(points.Size(), 0);
  // From inside the circle there is no tangent. The list needs no clearing between these calls,
  // because each is expected to leave it empty.
  Ext()->GetTangentPoints({0.5, 0, 0}, circle, box, points);
  EXPECT_EQ(points.Size(), 0);
  // The radius of 0.0005 is too small for the service. The point (2, 0, 0) itself is fit for use,
  // as the unit circle shows below.
  const KELMathCircle tiny(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), 0.0005);
  Ext()->GetTangentPoints({2, 0, 0}, tiny, box, points);
  EXPECT_EQ(points.Size(), 0);
  // From (2, 0, 0) the tangents touch where cos = r / d = 1/2.
  Ext()->GetTangentPoints({2, 0, 0}, circle, box, points);
  ASSERT_EQ(points.Size(), 2);
  const double y1 = std::min(points[1].GetY(), points[2].GetY()), y2 = std::max(points[1].GetY(), points[2].GetY());
  EXPECT_NEAR(points[1].GetX(), 0.5, 1e-6);
  EXPECT_NEAR(points[2].GetX(), 0.5, 1e-6);
  EXPECT_NEAR(y1, -KELHalfRoot3, 1e-6);
  EXPECT_NEAR(y2, KELHalfRoot3, 1e-6);

  // A point may lie outside the circle and still be in its plane. The last of the three lies in
  // the plane too but is refused, being the circle's centre.
  EXPECT_TRUE(Ext()->IsPointInCirclePlane({2, 0, 0}, circle));
  EXPECT_FALSE(Ext()->IsPointInCirclePlane({2, 0, 0.1}, circle));
  EXPECT_FALSE(Ext()->IsPointInCirclePlane({0, 0, 0}, circle));

  struct Case {
    const char* name;
    std::function<KELZEBGeometry*()> face;
    bool axis;
  };
  // The faces are given as functions, so a row's body is built when the row runs and a failure in
  // building it is reported under that row's name.
  const std::vector<Case> cases = {
      {"cylinder", [&] { return Flank(); }, true},
      {"cone", [&] { return Cell(AddModelBody(KELFixtures::MakeConeOfRadius3(_Factory)), 2, {1.5, 0, 2}); }, true},
      {"torus",
       [&] { return Atoms(FaceBody(_Factory->CreateTorus(KELWorld, 5.0, 0.0, KELTurn, 1.0, 0.0, KELTurn)), 2).at(0); },
       true},
      {"sphere",
       [&] { return Atoms(FaceBody(_Factory->CreateSphere(KELWorld, 3.0, 0.0, KELTurn, -1.0, 1.0)), 2).at(0); },
       false},
      {"plane", [&] { return BoxTop(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KELZEBGeometry* face = c.face();
    ASSERT_TRUE(face);
    KELMathLine line;
    ASSERT_EQ(Ext()->GetAxisLine(face, line), c.axis);
    if (!c.axis) continue;
    // Each of these lies about the z axis.
    KELMathDirection d;
    line.GetDirection(d);
    // The axis may point up or down, hence the absolute value. Its origin may be any point of the
    // z axis, so the next check measures just the distance from that axis and leaves z open.
    EXPECT_NEAR(std::fabs(d.GetZ()), 1.0, 1e-12);
    EXPECT_NEAR(std::hypot(line.GetOrigin().GetX(), line.GetOrigin().GetY()), 0.0, 1e-12);
  }
}

TEST_F(KELCopilotServicesTest, AlignedMagnetsUnderViewB) {
  const KELMathPoint p(10, 0, 10);
  struct Line {
    KELMathPoint a, b;
    KELMathVector direction;
  };
  // Without a domain no line can be clipped.
  SetAlignment({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  // The directions are set, yet without a domain the call makes nothing. The bucket must be empty
  // here, as the walk further down expects just the three magnets of the second call.
  EXPECT_EQ(Ext()->AddAlignedMagnets(KELZEBSnapType_ReferenceDirection, _Vertices[0], p), 0);
  EXPECT_EQ(_Owner->GetBucket(1)->GetCount(), 0);

  SetViewB();
  ASSERT_EQ(Ext()->AddAlignedMagnets(KELZEBSnapType_ReferenceDirection, _Vertices[0], p), 3);
  // The view's domain reaches from -5 to 15, and each line through (10, 0, 10) is cut to it. The
  // line along x thus runs from (-5, 0, 10) to (15, 0, 10).
  const std::vector<Line> lines = {{{-5, 0, 10}, {15, 0, 10}, {1, 0, 0}},
                                   {{10, -5, 10}, {10, 15, 10}, {0, 1, 0}},
                                   {{10, 0, -5}, {10, 0, 15}, {0, 0, 1}}};
  auto segments = BucketMagnets(1);
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(_Owner->GetBucket(0)->GetCount(), 0);
  // The magnets are matched to the lines by position, so they must come in the order in which the
  // directions were set.
  for (size_t i = 0; i < 3; ++i) {
    KELListValKELMathPoint ends;
    ASSERT_TRUE(segments[i]->GetSegment(ends));
    EXPECT_TRUE(segments[i]->IsInfinite());
    EXPECT_EQ(Pieces(ends), (std::set<Piece>{PieceOf(lines[i].a, lines[i].b)}));
    auto snaps = Snaps(segments[i]);
    ASSERT_EQ(snaps.size(), 1u);
    KELMathDirection d;
    ASSERT_TRUE(snaps[0]->GetDirection(d));
    // Compared with its sign: a snap carrying the reversed direction would fail, although the
    // segment's ends would still agree.
    KELExpectPoint(KELMathPoint(d.GetX(), d.GetY(), d.GetZ()),
                   {lines[i].direction.GetX(), lines[i].direction.GetY(), lines[i].direction.GetZ()});
  }
}

TEST_F(KELCopilotServicesTest, AlignedMagnetsUnderRestrictingPlanes) {
  struct Case {
    const char* name;
    bool plane;
    double planeZ;
    bool extrudeZ;
    int made, points, segments;
  };
  // The x and y lines through (10, 0, 10) stay at z = 10 and never reach the plane z = 5, while
  // the z line pierces it at (10, 0, 5) and leaves a point. On the plane z = 10 the two 2D
  // directions take the place of the three in space.
  const std::vector<Case> cases = {
      {"P off the plane z = 5: only the z line's crossing", true, 5.0, false, 1, 1, 0},
      {"P on the plane z = 10: the 2D directions", true, 10.0, false, 2, 0, 2},
      {"extrusion along z: the z line skipped", false, 0.0, true, 2, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a copilot of its own, so a plane or extrusion direction set for one row does
    // not reach the next.
    auto copilot = MakeCopilot();
    KELZEBGeoCopilot2Ext* ext = Peer::Ext(copilot.get());
    // The corners, directions and planes of a row are handed over by address. They are locals of
    // the loop body, so they stay alive until the row's last check is done.
    KELListValKELMathPoint corners = KELViewB();
    ext->SetDomain(&corners, nullptr, nullptr);
    KELListPtrKELMathDirection list;
    std::vector<KELMathDirection> held = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (auto& d : held) list.Append(&d);
    ext->SetAlignmentDirections(list);
    KELListPtrKELMathDirection2D list2D;
    std::vector<KELMathDirection2D> held2D = {{1, 0}, {0, 1}};
    for (auto& d : held2D) list2D.Append(&d);
    ext->SetAlignmentDirections2D(list2D);
    const KELMathPlane plane = PlaneZ(c.planeZ);
    if (c.plane) ext->SetRestrictingPlane(&plane);
    const KELMathDirection z(0, 0, 1);
    if (c.extrudeZ) ext->SetExtrudeDirection(&z);
    EXPECT_EQ(ext->AddAlignedMagnets(KELZEBSnapType_ReferenceDirection, _Vertices[0], {10, 0, 10}), c.made);
    EXPECT_EQ(ext->GetBucket(0)->GetCount(), c.points);
    EXPECT_EQ(ext->GetBucket(1)->GetCount(), c.segments);
    // Points go to bucket 0 and segments to bucket 1. A row expects magnets in one of them only,
    // so that is the one walked.
    KELZEBGeoCopilot2MagnetBucket* bucket = ext->GetBucket(c.points ? 0 : 1);
    bucket->ResetCursors();
    int k = 0;
    while (bucket->Next(0)) {
      KELZEBGeoCopilot2Magnet* m = nullptr;
      unsigned int state = 0;
      bucket->Get(m, state, 0);
      auto snaps = Snaps(m);
      ASSERT_EQ(snaps.size(), 1u);
      if (c.points) {
        KELMathPoint point;
        ASSERT_TRUE(m->GetPoint(point));
        KELExpectPoint(point, {10, 0, 5});
      } else if (c.plane) {
        // The snaps carry the 2D directions themselves.
        KELMathDirection2D d;
        ASSERT_TRUE(snaps[0]->GetDirection2D(d));
        // The count k ties each magnet to the 2D direction of the same place in the list, so the
        // order of making matters here as well.
        EXPECT_NEAR(d.GetX(), held2D[static_cast<size_t>(k)].GetX(), 1e-12);
        EXPECT_NEAR(d.GetY(), held2D[static_cast<size_t>(k)].GetY(), 1e-12);
        KELListValKELMathPoint ends;
        m->GetSegment(ends);
        EXPECT_NEAR(ends[1].GetZ(), 10.0, 1e-12);
        EXPECT_NEAR(ends[2].GetZ(), 10.0, 1e-12);
      } else {
        KELMathDirection d;
        ASSERT_TRUE(snaps[0]->GetDirection(d));
        // Of the three directions x and y have no z part, so a zero here shows that the line along
        // the extrusion is the one left out.
        EXPECT_NEAR(d.GetZ(), 0.0, 1e-12);
      }
      ++k;
    }
  }
}

TEST_F(KELCopilotServicesTest, AlignedOnEdgesAndUVMagnets) {
  // This edge of the Box's top runs along x. The line made from it passes through (10, 10, 0)
  // instead, so it lies at y = 10 and z = 0 and is cut by the domain at x = -5 and 15.
  KELZEBGeometry* e1 = Cell(_Box, 1, {5, 0, 10});
  ASSERT_TRUE(e1);
  struct Case {
    const char* name;
    bool plane;
    double planeZ;
    int points, segments;
  };
  const std::vector<Case> cases = {
      {"no restricting plane", false, 0.0, 0, 1},
      {"the plane z = 0 holds the line", true, 0.0, 0, 1},
      {"the plane z = 5 is parallel apart", true, 5.0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto copilot = MakeCopilot();
    KELZEBGeoCopilot2Ext* ext = Peer::Ext(copilot.get());
    KELListValKELMathPoint corners = KELViewB();
    ext->SetDomain(&corners, nullptr, nullptr);
    // The edge is put straight into the copilot's own list through the peer.
    Peer::AlignmentEdges(copilot.get()).Append(e1);
    const KELMathPlane plane = PlaneZ(c.planeZ);
    if (c.plane) ext->SetRestrictingPlane(&plane);
    // The answer counts both kinds of magnet. In the last row the line at z = 0 runs parallel to
    // the plane z = 5, so there is neither a segment nor a crossing point.
    EXPECT_EQ(ext->AddAlignedOnEdgesMagnets(KELZEBSnapType_ParallelEdgeDirection, _Vertices[0], {10, 10, 0}),
              c.points + c.segments);
    EXPECT_EQ(ext->GetBucket(0)->GetCount(), c.points);
    ASSERT_EQ(ext->GetBucket(1)->GetCount(), c.segments);
    if (!c.segments) continue;
    KELZEBGeoCopilot2MagnetBucket* bucket = ext->GetBucket(1);
    bucket->ResetCursors();
    ASSERT_TRUE(bucket->Next(0));
    KELZEBGeoCopilot2Magnet* m = nullptr;
    unsigned int state = 0;
    bucket->Get(m, state, 0);
    KELListValKELMathPoint ends;
    ASSERT_TRUE(m->GetSegment(ends));
    EXPECT_EQ(Pieces(ends), (std::set<Piece>{PieceOf({-5, 10, 0}, {15, 10, 0})}));
    auto snaps = Snaps(m);
    ASSERT_EQ(snaps.size(), 1u);
    KELZEBGeometry* second = nullptr;
    // The snap remembers as its second geometry the edge from which the direction was taken.
    ASSERT_TRUE(snaps[0]->GetSecondGeometry(second));
    EXPECT_EQ(second, e1);
  }

  // A UV line of the Box's top through its middle ends on the boundary.
  KELZEBGeometry* top = BoxTop();
  _Owner->SetComputeUVMagnetsOnFace(top);
  KELListPtrKELMathDirection2D uvList;
  KELMathDirection2D u(1, 0);
  uvList.Append(&u);
  _Owner->SetAlignmentDirectionsUV(uvList);
  EXPECT_EQ(Ext()->AddAlignedUVMagnets(KELZEBSnapType_ReferenceDirectionUV, top, {5, 5, 10}), 1);
  // UV segments are kept in bucket 5, apart from the points and segments in space.
  auto uvMagnets = BucketMagnets(5);
  ASSERT_EQ(uvMagnets.size(), 1u);
  KELListValKELMathPoint2D uv;
  KELZEBGeometry* face = nullptr;
  ASSERT_TRUE(uvMagnets[0]->GetSegmentUV(uv, face));
  EXPECT_EQ(face, top);
  auto* surface = static_cast<KELSurface*>(static_cast<KELFace*>(top->GetPYLCell())->GetSurface());
  for (int i = 1; i <= 2; ++i) {
    const KELMathPoint end = surface->EvalPoint(uv[i].GetX(), uv[i].GetY());
    EXPECT_NEAR(end.GetZ(), 10.0, 1e-9);
    // The distance to the nearest of the four lines x = 0, x = 10, y = 0 and y = 10. An end at (0,
    // 5) gives the least of 0, 10, 5 and 5, which is 0. It holds whichever way the surface's u
    // runs.
    const double toSide = std::min({std::fabs(end.GetX()), std::fabs(end.GetX() - 10), std::fabs(end.GetY()),
                                    std::fabs(end.GetY() - 10)});
    EXPECT_NEAR(toSide, 0.0, 1e-6);
  }
  // Off the face: nothing.
  EXPECT_EQ(Ext()->AddAlignedUVMagnets(KELZEBSnapType_ReferenceDirectionUV, top, {5, 5, 12}), 0);
}

// Every service, its modeller calls failing one at a time in every way:
// no answer is required, but the factories hold what they held.
TEST_F(KELCopilotServicesTest, InjectedFailuresLeaveTheFactoriesAsTheyWere) {
  // Without the seam no failure would ever fire, and the count of fires at the end would fail for
  // every service.
  if (!KELFailureSeam::IsCompiledIn()) GTEST_SKIP() << "the seam is compiled out";
  // All bodies are made before the census is taken. The plate and the cylinder are built on first
  // use, so asking for one inside a service would change the tags by itself.
  KELZEBGeometry* plate = PlateFace();
  KELZEBGeometry* flank = Flank();
  KELZEBGeometry* top = BoxTop();
  KELZEBBody* circleBody = AddModelBody(KELFixtures::MakeSplitCircle(_Factory, KELWorld, 1.0));
  KELZEBGeometry* arc = Atoms(circleBody, 1).at(0);
  auto* arcEdge = static_cast<KELEdge*>(arc->GetPYLCell());
  auto* arcCurve = dynamic_cast<KELCurve*>(arcEdge->GetCurve());
  SetViewB();
  _Owner->SetComputeUVMagnetsOnFace(plate);
  // Each service makes its result lists anew on every run, so what a broken run left in them is
  // not carried into the next.
  const std::vector<std::pair<const char*, std::function<void()>>> services = {
      {"project", [&] { Ext()->ProjectPointOnFace({5, 5, 10}, top, nullptr, true); }},
      {"segment with face", [&] {
         KELListValKELMathPoint p;
         Ext()->IntersectSegmentWithFace({-1, 1.5, 0}, {4, 1.5, 0}, plate, p);
       }},
      {"plane with face", [&] {
         KELListValKELMathPoint p;
         Ext()->IntersectPlaneWithFace(KELMathPlane(KELMathPoint(1.5, 0, 0), KELMathVector(0, 1, 0),
                                                    KELMathVector(0, 0, 1)),
                                       plate, p);
       }},
      {"segment with curves", [&] {
         KELListValKELMathPoint p;
         Ext()->IntersectSegmentWithCurves(arcCurve, arcCurve->GetLimits(), {-2, 0.5, 0}, {2, 0.5, 0}, p);
       }},
      {"curve with face", [&] {
         KELListValKELMathPoint p;
         std::vector<double> q;
         Ext()->IntersectCurveWithFace(flank, {0, 1, -1}, {0, 1, 2}, p, q);
         Ext()->IntersectCurveWithFace(flank, {0, -2, 0.5}, {0, 2, 0.5}, p, q);
       }},
      {"surface point", [&] { Ext()->IsSurfacePointOnFace(0.5, 0.5, plate); }},
      {"UV clip", [&] {
         KELListValKELMathPoint2D p;
         Ext()->ClipUVLineToFace(KELMathLine2D(KELMathPoint2D(0.5, 1.5), KELMathVector2D(1, 0)), p);
       }},
      {"face with circle, edge with circle", [&] {
         // The circle stands upright in the plane x = 0.5 and goes through the plate at y = 0.5
         // and 2.5, both in the material beside the hole.
         const KELMathCircle circle(KELMathPoint(0.5, 1.5, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1), 1.0);
         KELMagnetPtr face = KELMakeMagnet(_Owner, plate);
         KELMagnetPtr edge = KELMakeMagnet(_Owner, arc, static_cast<unsigned char>(1));
         KELMagnetPtr round = KELMakeMagnet(_Owner, circle);
         // What is found is released however the calls end.
         struct Found {
           KELListPtrKELZEBGeoCopilot2Magnet List;
           ~Found() {
             for (int i = 1; i <= List.Size(); ++i) List[i]->Release();
           }
         } found;
         // The list is declared after the three magnets and so is destroyed before them, also when
         // a call throws.
         face->IntersectWith(round.get(), 0.001, found.List);
         edge->IntersectWith(round.get(), 0.001, found.List);
       }},
  };
  // The measure for all the runs that follow. It is taken once, so anything left behind by one
  // service also shows in the later ones.
  const std::vector<int> before = Census();
  for (const auto& [name, run] : services) {
    for (KELSeamFailure failure : {KELSeamFailure::KELError, KELSeamFailure::Foreign, KELSeamFailure::Result}) {
      int fires = 0;
      // Step n makes the n-th modeller call fail. A service with three calls fires at steps 1, 2
      // and 3, and at step 4 it runs through unharmed, which ends the loop. That last run is
      // checked against the census too.
      for (int step = 1;; ++step) {
        SCOPED_TRACE(std::string(name) + " step " + std::to_string(step));
        bool fired = false;
        {
          // The guard lives in an inner block: whether it fired is read while it is still in
          // force, and the census is taken after it has gone, so the census's own calls are not
          // made to fail.
          KELFailureSeamGuard guard(step, failure);
          try {
            run();
          } catch (...) {
          }
          fired = KELFailureSeam::HasFired();
        }
        // Checked after each step, whether the service threw, returned early or finished. Since
        // the tags are compared in order, an object replaced by another counts as a change.
        EXPECT_EQ(Census(), before);
        if (!fired) break;
        ++fires;
      }
      // Each service makes modeller calls, so the seam met it.
      EXPECT_GT(fires, 0) << name;
    }
  }
}
