// The toolkit's wrappers: vertices on shared axis planes, the plane and
// point lookups, the attribute key, and refusals (null arguments, numbers
// that are not finite) answering their failure value after a soft
// assertion.
#include <gtest/gtest.h>

#include "KEL3DSkFixture.h"
#include "KELMathDirection.h"
#include "KELPYLJournalList.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The class adds nothing of its own: _Sketch, _Body, Check() and MakeSquare() are inherited from
// SketchTest. It gives these tests their own suite name, and googletest builds a fresh instance
// for each test.
class SketchToolkitWrappersTest : public SketchTest {};

// Vertices with equal x share the plane of normal (1, 0, 0).
TEST_F(SketchToolkitWrappersTest, VerticesReuseEquivalentAxisPlanes) {
  // Plane counts are compared as differences from this one, so planes that exist before the first
  // vertex do not matter.
  const int before = _Sketch->GetNbPlanes();
  KEL3DSkCell* a = KEL3DSkToolkit::CreateVertex(_Body, 1, 2, 3);
  ASSERT_NE(a, nullptr);
  // One new plane for each coordinate: x = 1, y = 2 and z = 3.
  EXPECT_EQ(_Sketch->GetNbPlanes(), before + 3);
  KEL3DSkCell* b = KEL3DSkToolkit::CreateVertex(_Body, 1, 5, 7);
  ASSERT_NE(b, nullptr);
  // x = 1 finds the plane made for a, so just y = 5 and z = 7 add planes: 3 + 2 = 5.
  EXPECT_EQ(_Sketch->GetNbPlanes(), before + 5);
  double xyz[3] = {0, 0, 0};
  // This overload takes its position from b and also writes it to xyz. All three planes exist by
  // now, so the count stays at before + 5. The zeros in xyz differ from 1, 5 and 7, which shows
  // that the call fills the array.
  KEL3DSkCell* copy = KEL3DSkToolkit::CreateVertex(_Body, b, xyz);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(_Sketch->GetNbPlanes(), before + 5);
  EXPECT_EQ(xyz[0], 1);
  EXPECT_EQ(xyz[1], 5);
  EXPECT_EQ(xyz[2], 7);
  KELMathPoint p;
  static_cast<KEL3DSkVertex*>(copy)->EvaluateGeometry(p);
  EXPECT_NEAR(p.DistanceTo(KELMathPoint(1, 5, 7)), 0.0, 1e-12);
  EXPECT_EQ(KEL3DSkToolkit::Get3DSkBody(_Sketch, copy), _Body);
  EXPECT_EQ(Check(), "");
}

// A vertex at (u, v) of a plane lies on it at origin + u first + v second.
TEST_F(SketchToolkitWrappersTest, VertexOnAPlaneAtItsParameters) {
  double x = 0, y = 0, z = 2, nx = 0, ny = 0, nz = 1;
  KEL3DSkPlane* plane = KEL3DSkToolkit::CreatePlane(_Sketch, x, y, z, nx, ny, nz);
  ASSERT_NE(plane, nullptr);
  KELMathPoint origin(0, 0, 2);
  KELMathVector normal(0, 0, 1);
  // The lookup works across overloads: a point and a normal must give back the very plane made
  // from six numbers, not an equal second one.
  EXPECT_EQ(KEL3DSkToolkit::CreatePlane(_Sketch, origin, normal), plane);
  KEL3DSkCell* v = KEL3DSkToolkit::CreateVertex(_Body, 3, 4, plane);
  ASSERT_NE(v, nullptr);
  KELMathPoint p;
  static_cast<KEL3DSkVertex*>(v)->EvaluateGeometry(p);
  const KELMathPlane* math = plane->GetMathPlane();
  // The plane is free to choose its two directions, so the expected point is built from the
  // directions it reports rather than assumed to be (3, 4, 2). Only z is known beforehand: both
  // directions lie in the plane, so it stays 2.
  const KELMathPoint want = math->GetOrigin() + 3.0 * KELMathVector(math->GetFirstDirection()) +
                            4.0 * KELMathVector(math->GetSecondDirection());
  EXPECT_NEAR(p.DistanceTo(want), 0.0, 1e-12);
  EXPECT_NEAR(p.GetZ(), 2.0, 1e-12);
  KELMathDirection n;
  KEL3DSkToolkit::GetNormal(plane, n);
  // The absolute value accepts a normal along +z or -z.
  EXPECT_NEAR(std::fabs(n.GetZ()), 1.0, 1e-12);
  EXPECT_EQ(Check(), "");
}

TEST_F(SketchToolkitWrappersTest, MiddlePointsOfCells) {
  Square s = MakeSquare();
  struct Case {
    const char* Name;
    KEL3DSkCell* Cell;
    KELMathPoint Want;
  };
  // The square has side 1 in z = 0. Edge 1 runs along x = 1, hence the middle (1, 0.5, 0); a
  // vertex is its own middle; the null row expects the starting value of p.
  const Case cases[] = {
      {"face", s.Face, {0.5, 0.5, 0}},
      {"edge", s.Edges[1], {1, 0.5, 0}},
      {"vertex", s.Vertices[2], {1, 1, 0}},
      {"null", nullptr, {9, 9, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // No cell of the square has its middle at (9, 9, 9), so the first three rows pass only if the
    // call writes p, and the null row only if it leaves p alone.
    KELMathPoint p(9, 9, 9);
    KEL3DSkToolkit::GetMiddlePoint(c.Cell, p);
    EXPECT_NEAR(p.DistanceTo(c.Want), 0.0, 1e-12);
  }
  EXPECT_NE(KEL3DSkToolkit::GetPlane(s.Face), nullptr);
  // Created after the lookup on the face and after the null row, so the single assertion counted
  // below belongs to the lookup on the edge.
  KELPYLnullCounter asserts;
  EXPECT_EQ(KEL3DSkToolkit::GetPlane(s.Edges[0]), nullptr);
  EXPECT_EQ(asserts.Count(), 1);
}

// A body with nothing to export is not exported: the caller's pointer is
// cleared and the sketch stays sound.
TEST_F(SketchToolkitWrappersTest, EmptyBodyIsNotExportedAndTheCallerLetsGoOfIt) {
  KEL3DSkBody* body = KEL3DSkToolkit::CreateBody(_Sketch);
  ASSERT_NE(body, nullptr);
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  // The call changes body itself, not a copy of the pointer. A caller that still needs the address
  // has to keep it in another variable before calling.
  EXPECT_EQ(KEL3DSkToolkit::Visualize(body, 0, nullptr, 1, 0, 1, &diagnostic), 0);
  EXPECT_EQ(body, nullptr);
  EXPECT_EQ(diagnostic, KEL3DSkNotExported);
  EXPECT_EQ(Check(), "");
}

TEST_F(SketchToolkitWrappersTest, AttributeKeyIsOneForTheProcess) {
  int size = 0;
  const int key = KEL3DSkToolkit::PYLTo3DSkAttributeKey(size);
  EXPECT_EQ(size, 8);
  // Cleared again so that the second call has to write the size too, not just return the same key.
  size = 0;
  EXPECT_EQ(KEL3DSkToolkit::PYLTo3DSkAttributeKey(size), key);
  EXPECT_EQ(size, 8);
}

// Null arguments: a soft assertion each, the neutral answer, and the sketch
// left as it was.
TEST_F(SketchToolkitWrappersTest, RefusalsAnswerTheirNeutralValue) {
  Square s = MakeSquare();
  KELListPtrKEL3DSkCell cells;
  cells.Append(s.Face);
  KELMathDirection dir(0, 0, 1);
  // Visualize clears the pointer it is given, so it needs a variable here; a literal nullptr could
  // not be bound to its parameter.
  KEL3DSkBody* none = nullptr;
  struct Case {
    const char* Name;
    std::function<bool()> Call;  // true when the answer is the neutral one
  };
  // Erase, Subdivide and Update have no answer to compare, so their rows return true and are
  // judged by the assertion count and the cell counts in the loop. The other arguments of a row
  // are usable where possible, so that the refusal comes from the one under test.
  const Case cases[] = {
      {"body of null container", [] { return KEL3DSkToolkit::CreateBody(nullptr) == nullptr; }},
      {"vertex in null body", [] { return KEL3DSkToolkit::CreateVertex(nullptr, 0.0, 0.0, 0.0) == nullptr; }},
      {"vertex on null plane", [&] { return KEL3DSkToolkit::CreateVertex(_Body, 0, 0, nullptr) == nullptr; }},
      {"copy of a face", [&] { return KEL3DSkToolkit::CreateVertex(_Body, s.Face, nullptr) == nullptr; }},
      {"body of null cell", [&] { return KEL3DSkToolkit::Get3DSkBody(_Sketch, static_cast<KEL3DSkCell*>(nullptr)) == nullptr; }},
      {"visualize null body", [&] { return KEL3DSkToolkit::Visualize(none, 0, nullptr, 1, 0, 1, nullptr) == 0; }},
      {"drag in a null body", [&] { return KEL3DSkToolkit::Drag(nullptr, cells, dir, 1.0, 0) == 0; }},
      {"drag a null cell", [&] { return KEL3DSkToolkit::Drag(_Body, nullptr, dir, 1.0, 0, nullptr, nullptr, 0) == 0; }},
      {"erase in a null body", [&] { KEL3DSkToolkit::Erase(nullptr, s.Face); return true; }},
      {"subdivide a body with itself", [&] { KEL3DSkToolkit::Subdivide(_Body, _Body); return true; }},
      {"update a null container", [&] { KEL3DSkToolkit::Update(nullptr, nullptr); return true; }},
      {"extrude in a null body", [&] {
         KELListPtrKEL3DSkCell top;
         KELPYLJournalList* journal = nullptr;
         KEL3DSkToolkit::Extrude(none, s.Face, 1.0, dir, &top, nullptr, 1, 0, 0, 0, nullptr, &journal, nullptr);
         return top.Size() == 0 && journal == nullptr;
       }},
  };
  // Taken once, before the loop. The rows share one sketch, so a row that made or erased a cell
  // would also fail the rows after it.
  const std::array<int, 3> counts = {_Sketch->GetNbVertices(), _Sketch->GetNbEdges(), _Sketch->GetNbFaces()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new counter for each row keeps an assertion raised by one call from vouching for the next.
    KELPYLnullCounter asserts;
    EXPECT_TRUE(c.Call());
    EXPECT_GE(asserts.Count(), 1);
    // The outer parentheses are needed: the preprocessor does not treat braces or angle brackets
    // as grouping, and would split the macro's arguments at their commas.
    EXPECT_EQ((std::array<int, 3>{_Sketch->GetNbVertices(), _Sketch->GetNbEdges(), _Sketch->GetNbFaces()}), counts);
  }
  // Nothing to test is no collision; no container, no pointer.
  KELListPtrKEL3DSkCell empty;
  // The return value 1 stands for no collision, so it must not be read as a flag that one was
  // found.
  EXPECT_EQ(KEL3DSkToolkit::CollisionCheck(_Sketch, empty), 1);
  EXPECT_EQ(KEL3DSkToolkit::GetPYLBody(nullptr), nullptr);
  EXPECT_EQ(KEL3DSkToolkit::GetPYLCell(nullptr), nullptr);
  EXPECT_EQ(Check(), "");
}

// Non-finite numbers and null directions at the toolkit's entries: a soft
// assertion each, nothing made, not even a plane, and a sweep that leaves
// the face, its edge and its vertex unswept.
TEST_F(SketchToolkitWrappersTest, NonFiniteNumbersAndNullDirectionsAreRefused) {
  Square s = MakeSquare();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  double x = 0, y = 0, z = 0, zero = 0, one = 1, bad = nan;
  // Made before the counts are taken, so it is part of the baseline and the rows that place a
  // vertex on a plane fail for their u or v alone.
  KEL3DSkPlane* plane = KEL3DSkToolkit::CreatePlane(_Sketch, x, y, z, zero, zero, one);
  ASSERT_NE(plane, nullptr);
  KEL3DSkCell* edge = s.Edges[0];
  KEL3DSkCell* vertex = s.Vertices[0];
  const KELMathDirection up(0, 0, 1);
  // The AlreadyUnit constructor lets the test hold directions that are not unit vectors: (0, 0, 0)
  // here and one with a NaN in y below. Extrude has to detect them itself.
  const KELMathDirection none(KELMathDirection::AlreadyUnit{}, 0, 0, 0);
  const KELMathDirection undefined(KELMathDirection::AlreadyUnit{}, 0, nan, 1);
  auto sweep = [&](KEL3DSkCell* iCell, double iDistance, KELMathDirection iDirection) {
    KELListPtrKEL3DSkCell tops, created;
    KELPYLJournalList* journal = nullptr;
    // Starts at the opposite of the expected value, so a refusal that forgets to write the
    // diagnostic fails. The lists and the journal start empty and must stay so.
    KEL3DSkExportDiagnostic diagnostic = KEL3DSkExported;
    KEL3DSkToolkit::Extrude(_Body, iCell, iDistance, iDirection, &tops, &created, 1, 0, 0, 0, nullptr, &journal,
                            &diagnostic);
    return tops.Size() == 0 && created.Size() == 0 && journal == nullptr && diagnostic == KEL3DSkNotExported;
  };
  struct Case {
    const char* Name;
    std::function<bool()> Call;  // true when nothing was made
  };
  const Case cases[] = {
      {"vertex at x NaN", [&] { return KEL3DSkToolkit::CreateVertex(_Body, nan, 0.0, 0.0) == nullptr; }},
      {"vertex at z infinite", [&] { return KEL3DSkToolkit::CreateVertex(_Body, 0.0, 0.0, -inf) == nullptr; }},
      {"vertex at u NaN on a plane", [&] { return KEL3DSkToolkit::CreateVertex(_Body, nan, 0, plane) == nullptr; }},
      {"vertex at v infinite on a plane", [&] { return KEL3DSkToolkit::CreateVertex(_Body, 0, inf, plane) == nullptr; }},
      {"plane through a NaN point", [&] { return KEL3DSkToolkit::CreatePlane(_Sketch, bad, y, z, zero, zero, one) == nullptr; }},
      {"plane of null normal", [&] { return KEL3DSkToolkit::CreatePlane(_Sketch, x, y, z, zero, zero, zero) == nullptr; }},
      {"plane of NaN normal", [&] { return KEL3DSkToolkit::CreatePlane(_Sketch, x, y, z, zero, bad, one) == nullptr; }},
      {"face swept by NaN", [&] { return sweep(s.Face, nan, up); }},
      {"face swept by infinity", [&] { return sweep(s.Face, inf, up); }},
      {"face swept along a null direction", [&] { return sweep(s.Face, 1.0, none); }},
      {"face swept along a NaN direction", [&] { return sweep(s.Face, 1.0, undefined); }},
      {"edge swept by NaN", [&] { return sweep(edge, nan, up); }},
      {"edge swept along a null direction", [&] { return sweep(edge, 1.0, none); }},
      {"vertex swept by NaN", [&] { return sweep(vertex, nan, up); }},
      {"vertex swept by minus infinity", [&] { return sweep(vertex, -inf, up); }},
      {"vertex swept along a null direction", [&] { return sweep(vertex, 1.0, none); }},
      {"vertex swept along a NaN direction", [&] { return sweep(vertex, 1.0, undefined); }},
  };
  // Planes are counted besides the cells, because a refused vertex or plane could leave a plane
  // behind without adding any cell.
  auto counts = [&] {
    return std::array<int, 4>{_Sketch->GetNbVertices(), _Sketch->GetNbEdges(), _Sketch->GetNbFaces(),
                              _Sketch->GetNbPlanes()};
  };
  const std::array<int, 4> before = counts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KELPYLnullCounter asserts;
    EXPECT_TRUE(c.Call());
    EXPECT_GE(asserts.Count(), 1);
    EXPECT_EQ(counts(), before);
    // The square has not been exported by this test, so a modeller body appearing here would mean
    // that a refused sweep went as far as the export.
    EXPECT_EQ(_Body->GetPYLBody(), nullptr);
    EXPECT_EQ(Check(), "");
  }
}

}  // namespace
