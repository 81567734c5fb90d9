// Edge curves: representations that agree, parameter conversion, the
// iterator's scans, points on edge curves and surfaces, simple curves and
// copies across factories.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numbers>
#include <vector>

#include "KELCircle.h"
#include "KELCylinder.h"
#include "KELEdgeCurve.h"
#include "KELEdgeCurveIterator.h"
#include "KELGeoFactory.h"
#include "KELGeoFactoryProtected.h"
#include "KELLine.h"
#include "KELPCircle.h"
#include "KELPLine.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELPointOnEdgeCurve.h"
#include "KELPointOnSurface.h"

namespace {
constexpr double kPi = std::numbers::pi;

// Lets the smart pointer give the factory back through Release instead of delete, also when a
// failed ASSERT leaves a test early.
struct FactoryReleaser {
  void operator()(KELGeoFactory* f) const { f->Release(); }
};
using FactoryPtr = std::unique_ptr<KELGeoFactory, FactoryReleaser>;
FactoryPtr MakeFactory() {
  return FactoryPtr(PYLCreateRootContainer(nullptr, KELGeoFactory::ClassName(), KELToleranceDefaultCategory));
}

// The circle z = 1, radius 2 about the z axis: a 3D circle, an iso-V
// p-line on a cylinder, and a p-circle on the plane z = 1.
struct CircleEdge {
  KELCircle* Circle;
  KELCylinder* Cylinder;
  KELPLine* OnCylinder;
  KELPlane* Plane;
  KELPCircle* OnPlane;
  KELEdgeCurve* Edge;
};

// Builds three descriptions of one arc, from angle 0 to 1.5 pi, and merges them with the circle
// first, which makes it the reference curve. U on the cylinder is a length, radius times angle, so
// the arc's end lies at U = 2 * 1.5 pi = 3 pi. The factory keeps the objects; the struct only
// points to them.
CircleEdge MakeCircleEdge(KELGeoFactory& f) {
  CircleEdge e{};
  const KELMathAxis axis;
  const double r = 2.0, end = 1.5 * kPi;
  e.Circle = f.CreateCircle(KELMathAxis(KELMathPoint(0, 0, 1), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                                        KELMathVector(0, 0, 1)),
                            r, 0.0, end);
  e.Cylinder = f.CreateCylinder(axis, r, -5.0, 5.0, 0.0, 2.0 * kPi);
  // Reversed on the cylinder: U from r*end down to 0 at V = 1.
  e.OnCylinder = f.CreatePLine(e.Cylinder, KELSurParam(r * end, 1.0), KELSurParam(0.0, 1.0));
  e.Plane = f.CreatePlane(KELMathPlane(KELMathPoint(0, 0, 1), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)));
  e.OnPlane = f.CreatePCircle(e.Plane, KELSurParam(0, 0), r, 0.0, end);
  // The three lists run in parallel: curve, its limits, its orientation. The -1 belongs to the
  // p-line, which runs from the arc's end to its start; with 1 its ends would meet the wrong ends
  // of the circle.
  e.Edge = f.CreateMergedCurve({e.Circle, e.OnCylinder, e.OnPlane},
                               {e.Circle->GetLimits(), e.OnCylinder->GetLimits(), e.OnPlane->GetLimits()}, {1, -1, 1},
                               0.0);
  return e;
}

// Takes parameters on the circle, converts them to each other member and back, and checks that the
// same 3D point comes out every time. It ends with the lifetime rules: what the edge curve holds
// can't be removed before it.
TEST(GeometryEdgeCurve, RepresentationsEvaluateToTheSamePoints) {
  FactoryPtr factory = MakeFactory();
  CircleEdge e = MakeCircleEdge(*factory);
  ASSERT_NE(e.Edge, nullptr);
  EXPECT_EQ(e.Edge->GetTypeCode(), KELPYLTypeCode::MergedEdgeCurve);
  EXPECT_EQ(e.Edge->GetNbCurves(), 3);
  EXPECT_EQ(e.Edge->GetReferenceCurve(), e.Circle);
  short orientation = 0;
  EXPECT_EQ(e.Edge->GetPCurve(e.Cylinder, 1, &orientation), e.OnCylinder);
  EXPECT_EQ(orientation, -1);
  EXPECT_EQ(e.Edge->GetPCurve(e.Plane), e.OnPlane);
  // Only one p-curve lies on the plane, so rank 2 finds nothing.
  EXPECT_EQ(e.Edge->GetPCurve(e.Plane, 2), nullptr);
  // Both ends of the arc are included, 0 and 1.5 pi, besides two values inside.
  for (double t : {0.0, 0.4, 2.0, 1.5 * kPi}) {
    const KELMathPoint expected = e.Circle->EvalPoint(t);
    EXPECT_LT(e.Edge->EvalPoint(t).DistanceTo(expected), 1e-12);
    for (KELCurve* member : {static_cast<KELCurve*>(e.OnCylinder), static_cast<KELCurve*>(e.OnPlane)}) {
      KELCrvParam onMember;
      ASSERT_TRUE(e.Edge->ConvertParam(KELCrvParam(t, e.Circle), member, onMember));
      EXPECT_EQ(onMember.GetCurve(), member);
      EXPECT_LT(member->EvalPoint(onMember.GetParam()).DistanceTo(expected), 1e-9);
      // And back.
      KELCrvParam back;
      ASSERT_TRUE(e.Edge->ConvertParam(onMember, e.Circle, back));
      EXPECT_NEAR(back.GetParam(), t, 1e-12);
    }
    // The p-curve's surface point is the 3D point.
    KELCrvParam onCylinder;
    // A parameter given without a curve is read on the reference curve, here the circle. For t =
    // 0.4 the surface point is U = 0.8, V = 1, which the cylinder maps back to the circle's point.
    e.Edge->ConvertParam(KELCrvParam(t), e.OnCylinder, onCylinder);
    KELSurParam uv;
    ASSERT_TRUE(e.OnCylinder->EvalOnSurface(onCylinder, uv));
    EXPECT_LT(e.Cylinder->EvalPoint(uv.GetU(), uv.GetV()).DistanceTo(expected), 1e-9);
  }
  // Members are parts: they outlive removal requests while the edge curve lives.
  EXPECT_FALSE(factory->Remove(e.OnCylinder));
  // The cylinder is not a member itself; it is held through the p-line that lies on it.
  EXPECT_FALSE(factory->Remove(e.Cylinder));
  // Mode 1 takes along what the edge curve alone was holding: three members and two surfaces,
  // which leaves the factory empty.
  EXPECT_TRUE(factory->Remove(e.Edge, 1));
  EXPECT_EQ(factory->GetNbObjects(), 0);
}

// A merge needs curves whose points agree within the tolerance when matched by orientation, and
// lists of equal length. A refusal returns null, raises a soft error and leaves the factory's
// object count as it was.
TEST(GeometryEdgeCurve, MergeRefusesRepresentationsThatDoNotMeet) {
  FactoryPtr factory = MakeFactory();
  KELLine* line = factory->CreateLine(KELMathPoint(0, 0, 0), KELMathPoint(1, 0, 0));
  KELLine* shifted = factory->CreateLine(KELMathPoint(0, 0.5, 0), KELMathPoint(1, 0.5, 0));
  const int before = factory->GetNbObjects();
  KELPYLnullCounter soft;
  EXPECT_EQ(factory->CreateMergedCurve({line, shifted}, {line->GetLimits(), shifted->GetLimits()}, {1, 1}, 0.0), nullptr);
  // The same line twice, but once reversed: its start (0, 0, 0) is matched with its end (1, 0, 0),
  // so the two don't meet.
  EXPECT_EQ(factory->CreateMergedCurve({line, line}, {line->GetLimits(), line->GetLimits()}, {1, -1}, 0.0), nullptr);
  // One curve but no limits: the lists don't match in length.
  EXPECT_EQ(factory->CreateMergedCurve({line}, {}, {1}, 0.0), nullptr);
  EXPECT_GE(soft.Count(), 3);
  EXPECT_EQ(factory->GetNbObjects(), before);  // no half-made edge curve left
  // A looser tolerance accepts the shifted line.
  EXPECT_NE(factory->CreateMergedCurve({line, shifted}, {line->GetLimits(), shifted->GetLimits()}, {1, 1}, 0.6), nullptr);
}

// Runs one nested edge curve through the iterator's settings, then checks orientations between
// edge curves and the refusal of a cycle.
TEST(GeometryEdgeCurve, IteratorScans) {
  FactoryPtr factory = MakeFactory();
  const KELMathPoint a(0, 0, 0), b(3, 0, 0);
  KELPlane* xy = factory->CreatePlane(KELMathPlane(a, KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)));
  KELPlane* xz = factory->CreatePlane(KELMathPlane(a, KELMathVector(1, 0, 0), KELMathVector(0, 0, 1)));
  KELLine* line = factory->CreateLine(a, b);
  KELPLine* onXY = factory->CreatePLine(xy, KELSurParam(0, 0), KELSurParam(3, 0));
  KELPLine* onXZ = factory->CreatePLine(xz, KELSurParam(3, 0), KELSurParam(0, 0));  // reversed
  KELEdgeCurve* inner = factory->CreateMergedCurve({line, onXY}, {line->GetLimits(), onXY->GetLimits()}, {1, 1}, 0.0);
  // The inner curve stands in it twice, so that scans with and without repetitions differ. Entered
  // in order, the leaves are line, onXY, onXZ, line, onXY.
  KELEdgeCurve* outer = factory->CreateMergedCurve({inner, onXZ, inner},
                                                   {inner->GetLimits(), onXZ->GetLimits(), inner->GetLimits()},
                                                   {1, -1, 1}, 0.0);
  ASSERT_NE(outer, nullptr);
  // Leaf 0 stops at the direct members, 1 enters nested edge curves. Repetitions 1 returns a curve
  // each time it is met, 0 only the first time. A null Surface filters nothing. Curves and
  // Orientations are the expected answers, index by index.
  struct Scan {
    const char* Name;
    unsigned int Target;
    int Leaf, Repetitions;
    KELSurface* Surface;
    std::vector<KELCurve*> Curves;
    std::vector<short> Orientations;
  };
  const std::vector<Scan> scans = {
      {"members", KELPYLTypeCode::Curve, 0, 1, nullptr, {inner, onXZ, inner}, {1, -1, 1}},
      {"leaves", KELPYLTypeCode::Curve, 1, 1, nullptr, {line, onXY, onXZ, line, onXY}, {1, 1, -1, 1, 1}},
      {"leaves once", KELPYLTypeCode::Curve, 1, 0, nullptr, {line, onXY, onXZ}, {1, 1, -1}},
      {"p-curves", KELPYLTypeCode::PCurve, 1, 0, nullptr, {onXY, onXZ}, {1, -1}},
      {"on xz", KELPYLTypeCode::Curve, 1, 0, xz, {onXZ}, {-1}},
      {"lines", KELPYLTypeCode::Line, 1, 0, nullptr, {line}, {1}},
  };
  for (const Scan& scan : scans) {
    SCOPED_TRACE(scan.Name);
    KELEdgeCurveIterator it(outer);
    it.SetTargetType(scan.Target);
    it.SetLeafScan(scan.Leaf);
    it.SetRepetitions(scan.Repetitions);
    it.SetSurface(scan.Surface);
    std::vector<KELCurve*> curves;
    std::vector<short> orientations;
    short orientation = 0;
    while (KELCurve* curve = it.Next(&orientation)) {
      curves.push_back(curve);
      orientations.push_back(orientation);
    }
    EXPECT_EQ(curves, scan.Curves);
    EXPECT_EQ(orientations, scan.Orientations);
    // Once finished, the iterator keeps answering null instead of starting over.
    EXPECT_EQ(it.Next(), nullptr);
  }
  EXPECT_EQ(KELEdgeCurveIterator(nullptr).Next(), nullptr);

  // Orientation of edge curves against each other: through a shared leaf,
  // or through their tangents.
  KELLine* back = factory->CreateLine(b, a);
  // Wraps a new line from b to a. It shares no leaf with the inner curve, so the tangents must
  // decide, and they point opposite ways.
  KELEdgeCurve* reversed = KELGeoFactoryProtected::CreateSimCurve(factory.get(), back);
  // Shares the leaf onXZ with the outer curve, where that p-line stands with -1; this gives the -1
  // expected below.
  KELEdgeCurve* sharing = KELGeoFactoryProtected::CreateSimCurve(factory.get(), onXZ);
  EXPECT_EQ(outer->GetOrientation(inner), 1);
  EXPECT_EQ(outer->GetOrientation(sharing), -1);
  EXPECT_EQ(inner->GetOrientation(reversed), -1);
  // No cycle through nesting.
  KELPYLnullCounter soft;
  // The outer curve already contains the inner one. Adding it here would make each contain the
  // other, and a walk into the leaves would not end.
  EXPECT_FALSE(inner->AddCurve(outer, outer->GetLimits(), 1));
  EXPECT_EQ(soft.Count(), 1);
}

// The p-curve of a rank on a surface: the one the leaf walk meets at that
// rank among those on the surface (nested edge curves entered where they
// stand, repeated ones counted again), with its orientation; the first for
// ranks below 1, none past the last.
TEST(GeometryEdgeCurve, PCurveOfARankIsTheOneTheLeafWalkMeets) {
  FactoryPtr factory = MakeFactory();
  const KELMathPoint a(0, 0, 0), b(3, 0, 0);
  KELPlane* xy = factory->CreatePlane(KELMathPlane(a, KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)));
  KELPlane* xz = factory->CreatePlane(KELMathPlane(a, KELMathVector(1, 0, 0), KELMathVector(0, 0, 1)));
  // Carries none of the p-curves, for the row where the lookup must fail on a real surface.
  KELPlane* other = factory->CreatePlane(KELMathPlane(a, KELMathVector(0, 1, 0), KELMathVector(0, 0, 1)));
  KELLine* line = factory->CreateLine(a, b);
  KELPLine* onXY = factory->CreatePLine(xy, KELSurParam(0, 0), KELSurParam(3, 0));
  KELPLine* backOnXY = factory->CreatePLine(xy, KELSurParam(3, 0), KELSurParam(0, 0));
  KELPLine* onXZ = factory->CreatePLine(xz, KELSurParam(0, 0), KELSurParam(3, 0));
  KELEdgeCurve* inner = factory->CreateMergedCurve({line, onXY}, {line->GetLimits(), onXY->GetLimits()}, {1, 1}, 0.0);
  // From b to a, with the p-line on xz against it, and turned over inside
  // the outer one: the two turns make the p-line run along the outer one.
  KELLine* back = factory->CreateLine(b, a);
  KELEdgeCurve* turned = factory->CreateMergedCurve({back, onXZ}, {back->GetLimits(), onXZ->GetLimits()}, {1, -1}, 0.0);
  // The leaves come in the order line, onXY, backOnXY, back, onXZ, line, onXY. On xy the ranks 1
  // to 3 are therefore onXY, backOnXY and onXY again. For onXZ the orientations multiply: -1 in
  // the nested curve times -1 here gives 1.
  KELEdgeCurve* outer = factory->CreateMergedCurve(
      {inner, backOnXY, turned, inner},
      {inner->GetLimits(), backOnXY->GetLimits(), turned->GetLimits(), inner->GetLimits()}, {1, -1, -1, 1}, 0.0);
  ASSERT_NE(outer, nullptr);
  struct Case {
    const char* Name;
    KELSurface* Surface;
    int Rank;
    KELPCurve* Expected;
    short Orientation;
  } const cases[] = {
      {"xy first, in the nested one", xy, 1, onXY, 1},
      {"xy second, a member turned", xy, 2, backOnXY, -1},
      {"xy third, the nested one again", xy, 3, onXY, 1},
      {"xy past the last", xy, 4, nullptr, 0},
      {"xy rank 0 is the first", xy, 0, onXY, 1},
      {"xy rank -1 is the first", xy, -1, onXY, 1},
      {"xz in a nested one turned, turned again", xz, 1, onXZ, 1},
      {"xz second", xz, 2, nullptr, 0},
      {"no p-curve there", other, 1, nullptr, 0},
      {"no surface", nullptr, 1, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starts at 0, which is no valid orientation, so the rows that find nothing can show that it
    // was left alone.
    short orientation = 0;
    EXPECT_EQ(outer->GetPCurve(c.Surface, c.Rank, &orientation), c.Expected);
    EXPECT_EQ(orientation, c.Orientation) << "the orientation is written only when one is found";
    // The general walk finds the same.
    KELEdgeCurveIterator it(outer);
    it.SetTargetType(KELPYLTypeCode::PCurve);
    it.SetLeafScan(1);
    it.SetSurface(c.Surface);
    KELCurve* walked = nullptr;
    short walkedOrientation = 0;
    // Rank n is the n-th answer of the walk; ranks below 1 take one step, as they mean the first.
    // Repetitions are left at their default, which must count a repeated curve again for rank 3 on
    // xy to agree.
    for (int k = 1; k <= std::max(c.Rank, 1); ++k) walked = it.Next(&walkedOrientation);
    // Without a surface the two differ: the iterator takes null as no filter and returns p-curves
    // on any surface, while GetPCurve finds none. The comparison is left out for that row.
    if (c.Surface) {
      EXPECT_EQ(walked, c.Expected);
      if (walked) {
        EXPECT_EQ(walkedOrientation, c.Orientation);
      }
    }
  }
  EXPECT_EQ(outer->GetPCurve(xy), onXY) << "rank 1 by default";
}

// Gives one point two representations, on the edge curve and on the cylinder, and checks that both
// are found again, that unfit ones are refused and that the point keeps them alive.
TEST(GeometryPoints, RepresentationsOnEdgeCurveAndSurface) {
  FactoryPtr factory = MakeFactory();
  CircleEdge e = MakeCircleEdge(*factory);
  // At a quarter turn the circle of radius 2 is at (2 cos t, 2 sin t, 1) = (0, 2, 1). On the
  // cylinder the same place is U = 2t = pi, V = 1.
  const double t = 0.5 * kPi;
  const KELMathPoint at(0, 2, 1);
  KELPoint* point = factory->CreatePoint();
  KELPointOnEdgeCurve* onEdge = factory->CreatePointOnEdgeCurve(e.OnPlane, KELCrvParam(t), e.Edge);
  KELPointOnSurface* onCylinder = factory->CreatePointOnSurface(e.Cylinder, KELSurParam(2.0 * t, 1.0));
  ASSERT_NE(onEdge, nullptr);
  ASSERT_NE(onCylinder, nullptr);
  EXPECT_TRUE(point->AddRepresentation(onEdge));
  EXPECT_TRUE(point->AddRepresentation(onCylinder));
  KELMathPoint p;
  ASSERT_TRUE(point->GetMathPoint(p));
  EXPECT_LT(p.DistanceTo(at), 1e-9);
  EXPECT_EQ(point->GetPointOnSurface(e.Cylinder), onCylinder);
  // The p-circle under onEdge lies on this plane, yet that does not count: the lookup wants a
  // representation made on the surface itself.
  EXPECT_EQ(point->GetPointOnSurface(e.Plane), nullptr);
  EXPECT_EQ(point->GetPointOnEdgeCurve(e.Edge), onEdge);
  // Its parameter on another curve of the edge curve.
  KELCrvParam onCylinderCurve;
  // The point was given on the p-circle; the edge curve converts its parameter to the p-line,
  // which runs the other way.
  ASSERT_TRUE(onEdge->GetParam(e.OnCylinder, onCylinderCurve));
  EXPECT_LT(e.OnCylinder->EvalPoint(onCylinderCurve.GetParam()).DistanceTo(at), 1e-9);

  KELPYLnullCounter soft;
  // U = 0 is the point (2, 0, 1), away from (0, 2, 1).
  KELPointOnSurface* elsewhere = factory->CreatePointOnSurface(e.Cylinder, KELSurParam(0.0, 1.0));
  EXPECT_FALSE(point->AddRepresentation(elsewhere));  // another place
  EXPECT_FALSE(point->AddRepresentation(onEdge));     // already there
  EXPECT_EQ(factory->CreatePointOnEdgeCurve(e.Circle, KELCrvParam(t), nullptr), nullptr);
  // The line passes through the point but is not a curve of the edge curve, so its parameter can't
  // be related to the others.
  EXPECT_EQ(factory->CreatePointOnEdgeCurve(factory->CreateLine(at, KELMathPoint()), KELCrvParam(t), e.Edge), nullptr);
  // One soft error for each of the four refusals above.
  EXPECT_EQ(soft.Count(), 4);
  // The point holds its representations, which hold the edge curve.
  EXPECT_FALSE(factory->Remove(e.Edge, 1));
  EXPECT_FALSE(factory->Remove(onEdge));
}

// Within one factory a simple curve refers to the given curve itself. For a curve of another
// factory it refers to a copy in its own, brought over with members and surfaces, so that nothing
// in the target depends on the source.
TEST(GeometryEdgeCurve, SimpleCurveFromAnotherFactoryIsACopyWithTheSameParameters) {
  FactoryPtr source = MakeFactory();
  FactoryPtr target = MakeFactory();
  CircleEdge e = MakeCircleEdge(*source);
  KELEdgeCurve* local = KELGeoFactoryProtected::CreateSimCurve(source.get(), e.Circle);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->GetReferenceCurve(), e.Circle);
  const int before = target->GetNbObjects();
  KELEdgeCurve* shared = KELGeoFactoryProtected::CreateSimCurve(target.get(), e.Edge);
  ASSERT_NE(shared, nullptr);
  EXPECT_TRUE(target->Contains(shared));
  EXPECT_TRUE(shared->GetReferenceCurve()->IsATypeOf(KELPYLTypeCode::EdgeCurve));
  // One copy of the edge curve, of its three members and of their two surfaces.
  EXPECT_EQ(target->GetNbObjects() - before, 1 + 1 + 3 + 2);
  // All three values lie within the arc, which ends at 1.5 pi, about 4.71.
  for (double t : {0.0, 1.0, 4.0}) EXPECT_LT(shared->EvalPoint(t).DistanceTo(e.Edge->EvalPoint(t)), 1e-12);
  auto* copied = static_cast<KELEdgeCurve*>(shared->GetReferenceCurve());
  // Members count from 1, so 2 is the copy of the p-line, and the cast relies on the copy keeping
  // the order. Finding it by its own surface shows that the copied p-line and the copied edge
  // curve agree on one cylinder.
  EXPECT_NE(copied->GetPCurve(static_cast<KELPCurve*>(copied->GetCurve(2))->GetSurface()), nullptr);
  KELPYLnullCounter soft;
  EXPECT_EQ(KELGeoFactoryProtected::CreateSimCurve(target.get(), nullptr), nullptr);
  EXPECT_EQ(soft.Count(), 1);
}
}  // namespace

// The cheap cast answers what the dynamic cast answers, for every kind the
// walks over members meet.
TEST(GeometryEdgeCurve, CastByTypeCodeAgreesWithTheDynamicCast) {
  // KELEdgeCurve::Of must give the same pointer as dynamic_cast, null for other kinds included, or
  // a walk would skip a nested edge curve or enter something that is none.
  FactoryPtr factory = MakeFactory();
  CircleEdge e = MakeCircleEdge(*factory);
  ASSERT_NE(e.Edge, nullptr);
  KELEdgeCurve* outer =
      factory->CreateMergedCurve({e.Edge, e.Circle}, {e.Edge->GetLimits(), e.Circle->GetLimits()}, {1, 1}, 0.0);
  ASSERT_NE(outer, nullptr);
  struct Case {
    const char* Name;
    // Held by the common base, so curves, surfaces and null fit in one table and the cast can't
    // profit from the static type.
    KELIPYLObject* Object;
    bool IsEdgeCurve;
  };
  const Case cases[] = {
      {"circle", e.Circle, false},        {"cylinder", e.Cylinder, false}, {"p-line", e.OnCylinder, false},
      {"plane", e.Plane, false},          {"p-circle", e.OnPlane, false},  {"edge curve", e.Edge, true},
      {"nested edge curve", outer, true}, {"null", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KELEdgeCurve* cast = KELEdgeCurve::Of(c.Object);
    EXPECT_EQ(cast, dynamic_cast<KELEdgeCurve*>(c.Object));
    EXPECT_EQ(cast != nullptr, c.IsEdgeCurve);
    // A const pointer must lead to the same edge curve as the plain one.
    EXPECT_EQ(KELEdgeCurve::Of(static_cast<const KELIPYLObject*>(c.Object)), cast);
  }
}
