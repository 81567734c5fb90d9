// Merging a new magnet into an equal one and intersecting two magnets, on
// hand-made magnets and the fixtures' bodies, each intersection also with the
// magnets swapped and the whole case translated.
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "KELCopilotServicesFixture.h"
#include "KELMathCircle.h"

namespace {
constexpr double KELTol = 0.001;  // the session's TolConfusion
// Moves a whole case away from the origin, by a different amount along each axis, to show results
// that depend on absolute position.
const KELMathVector KELShift(100, -40, 7);

// Turns a point into text that can be compared exactly. Rounding to five decimals absorbs
// numerical noise, and adding 0.0 turns a negative zero into a plain one: -1e-9 rounds to -0.0 and
// would otherwise print as -0.00000, unlike 0.00000.
std::string Printed(const KELMathPoint& iP) {
  char text[96];
  auto r = [](double v) { return std::round(v * 1e5) / 1e5 + 0.0; };
  std::snprintf(text, sizeof text, "(%.5f %.5f %.5f)", r(iP.GetX()), r(iP.GetY()), r(iP.GetZ()));
  return text;
}
// Appended, not "P" + a temporary: g++ 12 takes the latter for an
// overlapping copy in Release builds (a false -Wrestrict).
std::string PointShape(const KELMathPoint& iP) {
  std::string shape = "P";
  shape += Printed(iP);
  return shape;
}
// The ends are put in text order, so a segment and its reverse give the same shape. The prefix
// keeps a bounded segment (S) apart from an infinite line (L) through the same two points.
std::string SegmentShape(const KELMathPoint& iA, const KELMathPoint& iB, bool iInfinite) {
  std::string a = Printed(iA), b = Printed(iB);
  if (b < a) std::swap(a, b);
  return std::string(iInfinite ? "L" : "S") + a + b;
}
// A multiset ignores the order of the results but still counts duplicates, so the same point
// returned twice does not pass for one. A magnet that is neither a point nor a segment becomes
// "other", which matches no expected shape.
std::multiset<std::string> Shapes(const KELListPtrKELZEBGeoCopilot2Magnet& iMagnets) {
  std::multiset<std::string> shapes;
  for (int i = 1; i <= iMagnets.Size(); ++i) {
    auto* m = static_cast<KELZEBGeoCopilot2MagnetImp*>(iMagnets[i]);
    KELMathPoint p;
    KELListValKELMathPoint ends;
    if (m->GetPoint(p)) shapes.insert(PointShape(p));
    else if (m->GetSegment(ends)) shapes.insert(SegmentShape(ends[1], ends[2], m->IsInfinite()));
    else shapes.insert("other");
  }
  return shapes;
}
KELMathCircle CircleAbout(const KELMathPoint& iCentre, const KELMathVector& iU, const KELMathVector& iV, double iR) {
  return KELMathCircle(iCentre, iU, iV, iR);
}
}  // namespace

class KELCopilotCombineTest : public KELCopilotServicesTest {
 protected:
  // The types of the arguments choose the kind of magnet, which is why the callers cast their
  // flags to unsigned char instead of passing a bool or an int.
  template <class... Args>
  KELMagnetPtr Make(Args&&... iArgs) {
    return KELMakeMagnet(_Owner, std::forward<Args>(iArgs)...);
  }
  static KELMathPoint At(double x, double y, double z, const KELMathVector& t) { return KELMathPoint(x, y, z) + t; }
};

// Each case merges a second magnet into a first and checks the answer, the geometry the first then
// holds, and where the snaps and the intersection flag end up.
TEST_F(KELCopilotCombineTest, MergeWith) {
  // The coordinates below are written as fractions and multiples of this tolerance, so another
  // value would change what the cases mean.
  ASSERT_DOUBLE_EQ(_Owner->GetTolConfusion(), KELTol);
  const double angle = _Owner->GetTolAngle();
  // An empty list of points means that the geometry is not checked, as for circles, edges, faces
  // and planes, which have no points to read back here.
  struct Case {
    const char* name;
    std::function<std::pair<KELMagnetPtr, KELMagnetPtr>()> make;
    bool merged;
    // What this magnet then holds: its points in order.
    std::vector<KELMathPoint> points;
  };
  auto seg = [&](KELMathPoint a, KELMathPoint b, bool inf) { return Make(a, b, static_cast<unsigned char>(inf)); };
  auto list = [&](std::vector<KELMathPoint> points) {
    KELListValKELMathPoint l;
    for (auto& p : points) l.Append(p);
    return Make(l);
  };
  const KELMathPlane z0(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  const KELMathCircle unit = CircleAbout({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0);
  // A merge takes the mean of matching ends: 0 and 0.0004 give 0.0002, while a gap of exactly one
  // tolerance is already too wide. Ends are paired whichever way the second segment runs. Infinite
  // lines need just the same support: -5 and -4 give -4.5, and 5 and 6 give 5.5, though the ends
  // are a whole unit apart. Point lists merge as a whole or not at all. Identical circles, edges,
  // faces and planes are not merged.
  const std::vector<Case> cases = {
      {"points 0.4 tol apart", [&] { return std::pair(Make(KELMathPoint(0, 0, 0)), Make(KELMathPoint(0.0004, 0, 0))); },
       true, {{0.0002, 0, 0}}},
      {"points 1.0 tol apart", [&] { return std::pair(Make(KELMathPoint(0, 0, 0)), Make(KELMathPoint(0.001, 0, 0))); },
       false, {{0, 0, 0}}},
      {"bounded segments with swapped ends",
       [&] { return std::pair(seg({0, 0, 0}, {1, 0, 0}, false), seg({1.0004, 0, 0}, {0, 0.0004, 0}, false)); }, true,
       {{0, 0.0002, 0}, {1.0002, 0, 0}}},
      {"one infinite, ends too far",
       [&] { return std::pair(seg({0, 0, 0}, {1, 0, 0}, true), seg({0, 0, 0}, {2, 0, 0}, false)); }, false,
       {{0, 0, 0}, {1, 0, 0}}},
      {"infinite lines on one line, opposite ways",
       [&] { return std::pair(seg({-5, 0, 0}, {5, 0, 0}, true), seg({6, 0, 0}, {-4, 0, 0}, true)); }, true,
       {{-4.5, 0, 0}, {5.5, 0, 0}}},
      {"parallel infinite lines 0.5 tol apart",
       [&] { return std::pair(seg({-5, 0, 0}, {5, 0, 0}, true), seg({-5, 0.0005, 0}, {5, 0.0005, 0}, true)); }, true,
       {{-5, 0.00025, 0}, {5, 0.00025, 0}}},
      {"parallel infinite lines 2 tol apart",
       [&] { return std::pair(seg({-5, 0, 0}, {5, 0, 0}, true), seg({-5, 0.002, 0}, {5, 0.002, 0}, true)); }, false,
       {{-5, 0, 0}, {5, 0, 0}}},
      {"identical circles", [&] { return std::pair(Make(unit), Make(unit)); }, false, {}},
      {"identical edges",
       [&] { return std::pair(Make(_Edges[0], static_cast<unsigned char>(1)), Make(_Edges[0], static_cast<unsigned char>(1))); },
       false, {}},
      {"identical faces", [&] { return std::pair(Make(_Faces[0]), Make(_Faces[0])); }, false, {}},
      {"identical planes", [&] { return std::pair(Make(z0), Make(z0)); }, false, {}},
      {"point lists within tol",
       [&] { return std::pair(list({{0, 0, 0}, {1, 0, 0}}), list({{0.0004, 0, 0}, {1.0004, 0, 0}})); }, true,
       {{0.0002, 0, 0}, {1.0002, 0, 0}}},
      {"point lists, the second pair too far: nothing moved",
       [&] { return std::pair(list({{0, 0, 0}, {1, 0, 0}}), list({{0.0004, 0, 0}, {1.01, 0, 0}})); }, false,
       {{0, 0, 0}, {1, 0, 0}}},
      {"point lists of other sizes",
       [&] { return std::pair(list({{0, 0, 0}, {1, 0, 0}}), list({{0, 0, 0}})); }, false, {{0, 0, 0}, {1, 0, 0}}},
      {"a point and a segment", [&] { return std::pair(Make(KELMathPoint(0, 0, 0)), seg({0, 0, 0}, {1, 0, 0}, false)); },
       false, {{0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto [held, added] = c.make();
    // The two magnets get different snap types, and just the added one gets the intersection flag,
    // so whatever is found on the first afterwards shows where it came from.
    held->AddSnap(KELZEBSnapType_CoincidentVertexSupport, _Vertices[0]);
    added->AddSnap(KELZEBSnapType_CoincidentEdgeSupport, _Edges[0]);
    added->SetIntersectionType();
    EXPECT_EQ(held->MergeWith(added.get(), KELTol, angle), c.merged ? 1 : 0);
    std::vector<KELMathPoint> points;
    KELMathPoint p;
    KELListValKELMathPoint list;
    // At most one of these reads applies to a magnet; for the other kinds the list stays empty.
    if (held->GetPoint(p)) {
      points.push_back(p);
    } else if (held->GetSegment(list) || held->GetPointList(list)) {
      for (int i = 1; i <= list.Size(); ++i) points.push_back(list[i]);
    }
    if (!c.points.empty()) {
      // The sizes must agree before the loop indexes both lists.
      ASSERT_EQ(points.size(), c.points.size());
      // The tolerance is far below the merge tolerance, so a refused merge that had already moved
      // a point by 0.0002 would show.
      for (size_t i = 0; i < points.size(); ++i) KELExpectPoint(points[i], c.points[i], 1e-12);
    }
    // The other's snaps and flag come over only with a merge; the other keeps its own.
    const auto snaps = Snaps(held.get());
    // The first magnet's own snap stays in front and the other's is appended.
    ASSERT_EQ(snaps.size(), c.merged ? 2u : 1u);
    EXPECT_EQ(snaps[0]->GetType(), KELZEBSnapType_CoincidentVertexSupport);
    if (c.merged) {
      EXPECT_EQ(snaps[1]->GetType(), KELZEBSnapType_CoincidentEdgeSupport);
    }
    EXPECT_EQ(held->IsIntersection(), c.merged);
    EXPECT_EQ(Snaps(added.get()).size(), 1u);
  }
  // Merging with nothing is refused through the return value, without needing a check by the
  // caller.
  auto alone = Make(KELMathPoint(0, 0, 0));
  EXPECT_EQ(alone->MergeWith(nullptr, KELTol, angle), 0);
}

// Each case builds two magnets, gives each a snap, and compares the shapes of the results as text.
// Cases on free geometry run up to four times, moved and swapped, and must give the same answer
// each time.
TEST_F(KELCopilotCombineTest, IntersectWith) {
  SetViewB();
  KELZEBGeometry* plate = PlateFace();
  KELZEBGeometry* top = BoxTop();
  // Cells are picked by dimension and a point on them: e1 runs along x at y = 0, z = 10 and e3 is
  // the upright edge at x = 10, y = 0.
  KELZEBGeometry* e1 = Cell(_Box, 1, {5, 0, 10});
  KELZEBGeometry* e3 = Cell(_Box, 1, {10, 0, 5});
  ASSERT_TRUE(plate && top && e1 && e3);
  using Pair = std::pair<KELMagnetPtr, KELMagnetPtr>;
  // Both functions take the translation, so the expected shapes move with the magnets. Cases on
  // the Plate or the Box set translate to false because those bodies stay where they are.
  struct Case {
    const char* name;
    std::function<Pair(const KELMathVector&)> make;
    std::function<std::multiset<std::string>(const KELMathVector&)> expected;
    bool swap, translate;
  };
  auto seg = [&](KELMathPoint a, KELMathPoint b, bool inf) { return Make(a, b, static_cast<unsigned char>(inf)); };
  const KELMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  // Some answers are narrower than pure geometry. A bare plane gives nothing with a circle, and a
  // point at an edge's end, or 0.0005 short of it, gives nothing with that edge. The circle of
  // radius 0.3 meets the Plate's plane at y = 1.2 and 1.8, both in the hole. A bounded segment
  // lying in a plane comes back as an infinite line. A point 0.0004 off an edge is returned
  // itself, not its projection.
  const std::vector<Case> cases = {
      {"crossing bounded segments",
       [&](auto t) { return Pair(seg(At(0, 0, 0, t), At(2, 2, 0, t), false), seg(At(0, 2, 0, t), At(2, 0, 0, t), false)); },
       [&](auto t) { return std::multiset<std::string>{PointShape(At(1, 1, 0, t))}; }, true, true},
      {"segments whose lines cross beyond the first's end",
       [&](auto t) { return Pair(seg(At(0, 0, 0, t), At(1, 0, 0, t), false), seg(At(2, -1, 0, t), At(2, 1, 0, t), false)); },
       [&](auto) { return std::multiset<std::string>{}; }, true, true},
      {"two circles crossing twice",
       [&](auto t) { return Pair(Make(CircleAbout(At(0, 0, 0, t), x, y, 1)), Make(CircleAbout(At(1, 0, 0, t), x, y, 1))); },
       [&](auto t) {
         // The centres are 1 apart, so the circles cross halfway at x = 0.5, where y² = 1 - 0.25.
         return std::multiset<std::string>{PointShape(At(0.5, KELHalfRoot3, 0, t)), PointShape(At(0.5, -KELHalfRoot3, 0, t))};
       },
       true, true},
      {"a circle and a segment through it",
       [&](auto t) { return Pair(Make(CircleAbout(At(0, 0, 0, t), x, y, 1)), seg(At(-2, 0, 0, t), At(2, 0, 0, t), false)); },
       [&](auto t) { return std::multiset<std::string>{PointShape(At(-1, 0, 0, t)), PointShape(At(1, 0, 0, t))}; }, true,
       true},
      {"a circle and a point on it",
       [&](auto t) { return Pair(Make(CircleAbout(At(0, 0, 0, t), x, y, 1)), Make(At(0, 1, 0, t))); },
       [&](auto t) { return std::multiset<std::string>{PointShape(At(0, 1, 0, t))}; }, true, true},
      {"a circle and a point off it",
       [&](auto t) { return Pair(Make(CircleAbout(At(0, 0, 0, t), x, y, 1)), Make(At(0, 1.01, 0, t))); },
       [&](auto) { return std::multiset<std::string>{}; }, true, true},
      {"a bare plane and a circle across it",
       [&](auto t) { return Pair(Make(KELMathPlane(At(0, 0, 0, t), x, y)), Make(CircleAbout(At(0, 0, 0, t), y, z, 1))); },
       [&](auto) { return std::multiset<std::string>{}; }, true, true},
      {"the Plate's face and a circle across it",
       [&](auto) { return Pair(Make(plate), Make(CircleAbout({0.5, 1.5, 0}, y, z, 1))); },
       [&](auto) { return std::multiset<std::string>{PointShape({0.5, 0.5, 0}), PointShape({0.5, 2.5, 0})}; }, true, false},
      {"the Plate's face and a circle crossing only its hole",
       [&](auto) { return Pair(Make(plate), Make(CircleAbout({1.5, 1.5, 0}, y, z, 0.3))); },
       [&](auto) { return std::multiset<std::string>{}; }, true, false},
      {"a segment lying in a plane",
       [&](auto t) { return Pair(Make(KELMathPlane(At(0, 0, 0, t), x, y)), seg(At(0, 0, 0, t), At(1, 1, 0, t), false)); },
       [&](auto t) { return std::multiset<std::string>{SegmentShape(At(0, 0, 0, t), At(1, 1, 0, t), true)}; }, true, true},
      {"a point at a line edge's end",
       [&](auto) { return Pair(Make(KELMathPoint(10, 0, 10)), Make(e1, static_cast<unsigned char>(1))); },
       [&](auto) { return std::multiset<std::string>{}; }, true, false},
      {"a point within the relative margin of the end",
       [&](auto) { return Pair(Make(KELMathPoint(9.9995, 0, 10)), Make(e1, static_cast<unsigned char>(1))); },
       [&](auto) { return std::multiset<std::string>{}; }, true, false},
      {"a point at a line edge's middle",
       [&](auto) { return Pair(Make(KELMathPoint(5, 0, 10.0004)), Make(e1, static_cast<unsigned char>(1))); },
       [&](auto) { return std::multiset<std::string>{PointShape({5, 0, 10.0004})}; }, true, false},
      {"the plane x = 5 and a coincident-face magnet on the Box's top",
       [&](auto) { return Pair(Make(KELMathPlane(KELMathPoint(5, 0, 0), y, z)), Make(top, static_cast<unsigned char>(0))); },
       [&](auto) { return std::multiset<std::string>{SegmentShape({5, 0, 10}, {5, 10, 10}, false)}; }, true, false},
      {"an edge and the plane z = 5",
       [&](auto) { return Pair(Make(e3, static_cast<unsigned char>(1)), Make(KELMathPlane(KELMathPoint(0, 0, 5), x, y))); },
       [&](auto) { return std::multiset<std::string>{PointShape({10, 0, 5})}; }, true, false},
  };
  for (const Case& c : cases) {
    for (bool translated : {false, true}) {
      if (translated && !c.translate) continue;
      for (bool swapped : {false, true}) {
        if (swapped && !c.swap) continue;
        SCOPED_TRACE(std::string(c.name) + (translated ? ", translated" : "") + (swapped ? ", swapped" : ""));
        const KELMathVector t = translated ? KELShift : KELMathVector(0, 0, 0);
        // New magnets are made for each run, since the snaps added below would otherwise pile up
        // from one run to the next.
        auto [a, b] = c.make(t);
        if (swapped) std::swap(a, b);
        // The snaps are added after the swap, so the vertex snap belongs to the calling magnet in
        // both orders and must come first in each result.
        a->AddSnap(KELZEBSnapType_CoincidentVertexSupport, _Vertices[0]);
        b->AddSnap(KELZEBSnapType_CoincidentEdgeSupport, _Edges[0]);
        KELListPtrKELZEBGeoCopilot2Magnet result;
        const auto expected = c.expected(t);
        // The return value has to agree with the list: 1 when something was appended and 0 when
        // not.
        EXPECT_EQ(a->IntersectWith(b.get(), KELTol, result), expected.empty() ? 0 : 1);
        EXPECT_EQ(Shapes(result), expected);
        // A result carries the flag, the owner and the snaps of both parents, so it can stand in
        // for them.
        for (int i = 1; i <= result.Size(); ++i) {
          auto* m = static_cast<KELZEBGeoCopilot2MagnetImp*>(result[i]);
          EXPECT_TRUE(m->IsIntersection());
          EXPECT_EQ(m->GetCopilot(), _Owner);
          const auto snaps = Snaps(m);
          ASSERT_EQ(snaps.size(), 2u);
          EXPECT_EQ(snaps[0]->GetType(), KELZEBSnapType_CoincidentVertexSupport);
          EXPECT_EQ(snaps[1]->GetType(), KELZEBSnapType_CoincidentEdgeSupport);
          // The list holds plain pointers, and the references to the new magnets are the caller's
          // to give back.
          m->Release();
        }
      }
    }
  }
  // Without an owner: false and nothing appended.
  KELMagnetPtr lone = KELMakeMagnet(nullptr, KELMathPoint(0, 1, 0));
  KELMagnetPtr circle = Make(CircleAbout({0, 0, 0}, x, y, 1));
  KELListPtrKELZEBGeoCopilot2Magnet result;
  EXPECT_EQ(lone->IntersectWith(circle.get(), KELTol, result), 0);
  EXPECT_EQ(result.Size(), 0);
  EXPECT_EQ(circle->IntersectWith(nullptr, KELTol, result), 0);
}
