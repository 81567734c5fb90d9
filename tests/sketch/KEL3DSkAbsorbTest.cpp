// Absorption of a neighbour cell across a common boundary cell: collinear
// edges, coplanar faces with their loops rebuilt, lying cells, refusals
// that change nothing, and the tests of same geometry and simplifiability.
#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "KEL3DSkContext.h"
#include "KEL3DSkCylinder.h"
#include "KEL3DSkFixture.h"
#include "KEL3DSkImportFixture.h"
#include "KELBody.h"
#include "KELCircle.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELMathAxis.h"
#include "KELPYLOutput.h"
#include "KELMathPlane.h"
#include "KELPlane.h"
#include "KELPLine.h"
#include "KELPoint.h"
#include "KELSurParam.h"
#include "KELVertex.h"
#include "KELZEBSysUtilities.h"

namespace {

using Link = KEL3DSkLink;
std::vector<Link> Links(KEL3DSkCell* iCell) { return KEL3DSkLinks(iCell); }

bool Listed(KEL3DSkBody* iBody, KEL3DSkCell* iCell) {
  for (int i = 1; i <= iBody->GetEdges().Size(); ++i)
    if (iBody->GetEdges()[i] == iCell) return true;
  for (int i = 1; i <= iBody->GetFaces().Size(); ++i)
    if (iBody->GetFaces()[i] == iCell) return true;
  return false;
}

class AbsorbTest : public SketchTest {
 protected:
  KEL3DSkVertex* V(double iX, double iY) { return Vertex(iX, iY, 0); }
  KEL3DSkPlane* Ground() { return Plane(KELMathPoint(0, 0, 0), {0, 0, 1}); }
  // A face on z = 0 bounded by the edges with their signs and domains.
  KEL3DSkFace* Face(const std::vector<Link>& iLinks, KEL3DSkPlane* iPlane = nullptr) {
    KEL3DSkFace* face = _Body->CreateFace(nullptr);
    face->SwitchSurface(1, iPlane ? iPlane : Ground());
    for (auto [cell, sign, domain] : iLinks) face->AddBoundaryCell(cell, static_cast<KEL3DSkSign>(sign), domain);
    return face;
  }
};

// Edge T from A to V absorbs its neighbour across V; whichever way the
// neighbour runs, T ends up from A (+1) to B (-1) and the neighbour and V
// leave it.
TEST_F(AbsorbTest, CollinearEdgesMergeIntoOneFromTheirOuterEnds) {
  struct Case {
    const char* Name;
    bool TFromA;      // T runs A -> V (else V -> A)
    bool OtherFromV;  // the other runs V -> B (else B -> V)
  };
  const Case cases[] = {{"A-V and V-B", true, true}, {"A-V and B-V", true, false}, {"V-A and V-B", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KEL3DSkVertex* a = V(0, 0);
    KEL3DSkVertex* v = V(1, 0);
    KEL3DSkVertex* b = V(2, 0);
    KEL3DSkEdge* t = c.TFromA ? Edge(a, v) : Edge(v, a);
    KEL3DSkEdge* other = c.OtherFromV ? Edge(v, b) : Edge(b, v);
    const KEL3DSkSign s1 = c.TFromA ? KEL3DSkNegativeSide : KEL3DSkPositiveSide;
    const KEL3DSkSign s2 = c.OtherFromV ? KEL3DSkPositiveSide : KEL3DSkNegativeSide;
    KELPYLnullCounter asserts;
    EXPECT_TRUE(t->HasSameGeometryAs(other));
    ASSERT_TRUE(t->Absorb(other, v, s1, s2, 0, 0));
    EXPECT_EQ(asserts.Count(), 0);
    // V -> A absorbing V -> B becomes B -> A: the start of T is replaced.
    KEL3DSkVertex* start = c.TFromA ? a : b;
    KEL3DSkVertex* end = c.TFromA ? b : a;
    EXPECT_EQ(t->GetBoundaryVertex(KEL3DSkPositiveSide), start);
    EXPECT_EQ(t->GetBoundaryVertex(KEL3DSkNegativeSide), end);
    EXPECT_EQ(t->GetNbBoundaryCells(), 2);
    EXPECT_EQ(other->GetNbBoundaryCells(), 0);
    EXPECT_EQ(v->GetNbBoundCells(), 0);
    EXPECT_FALSE(Listed(_Body, other));
    EXPECT_TRUE(Listed(_Body, t));
  }
  EXPECT_EQ(Check(), "");
}

TEST_F(AbsorbTest, EdgesSharingBothVerticesAreNotMerged) {
  KEL3DSkVertex* a = V(0, 0);
  KEL3DSkVertex* b = V(1, 0);
  KEL3DSkEdge* t = Edge(a, b);
  KEL3DSkEdge* other = Edge(a, b);
  const std::vector<Link> before = Links(t), otherBefore = Links(other);
  KELPYLnullCounter asserts;
  EXPECT_FALSE(t->Absorb(other, b, KEL3DSkNegativeSide, KEL3DSkNegativeSide, 0, 0));
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(Links(t), before);
  EXPECT_EQ(Links(other), otherBefore);
  EXPECT_TRUE(Listed(_Body, other));
  EXPECT_EQ(Check(), "");
}

// Two unit squares side by side on z = 0: the left one absorbs the right
// one across x = 1 and is bounded by the six outer edges in loop order,
// all in domain 0 with the left square's orientation; its area is 2.
TEST_F(AbsorbTest, CoplanarFacesMergeWithTheirOuterLoopRebuilt) {
  KEL3DSkVertex *a = V(0, 0), *b = V(1, 0), *c = V(1, 1), *d = V(0, 1), *e = V(2, 0), *f = V(2, 1);
  KEL3DSkEdge *ab = Edge(a, b), *bc = Edge(b, c), *cd = Edge(c, d), *da = Edge(d, a);
  KEL3DSkEdge *be = Edge(b, e), *ef = Edge(e, f), *fc = Edge(f, c);
  KEL3DSkFace* left = Face({{ab, 1, 0}, {bc, 1, 0}, {cd, 1, 0}, {da, 1, 0}});
  KEL3DSkFace* right = Face({{be, 1, 0}, {ef, 1, 0}, {fc, 1, 0}, {bc, -1, 0}});
  EXPECT_TRUE(left->HasSameGeometryAs(right));
  EXPECT_TRUE(left->IsSimplifiableWith(right, bc, KEL3DSkPositiveSide, KEL3DSkNegativeSide));
  left->ManageInternalLoops();
  KELPYLnullCounter asserts;
  ASSERT_TRUE(left->Absorb(right, bc, KEL3DSkPositiveSide, KEL3DSkNegativeSide, 0, 0));
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_FALSE(left->GetInternalLoopsAreUpToDate());
  const std::vector<Link> expected = {{ab, 1, 0}, {be, 1, 0}, {ef, 1, 0}, {fc, 1, 0}, {cd, 1, 0}, {da, 1, 0}};
  EXPECT_EQ(Links(left), expected);
  EXPECT_EQ(bc->GetNbBoundCells(), 0);
  EXPECT_EQ(right->GetNbBoundaryCells(), 0);
  EXPECT_FALSE(Listed(_Body, right));
  EXPECT_NEAR(left->ComputeSignedSurfaceArea(), 2.0, 1e-9);
  EXPECT_EQ(left->GetNbLoops(), 1);
  EXPECT_EQ(Check(), "");
}

// The same merge from the right square, started on an edge of sign -1: the
// loop keeps the right square's orientation.
TEST_F(AbsorbTest, MergedLoopFollowsTheStartEdgesSign) {
  KEL3DSkVertex *a = V(0, 0), *b = V(1, 0), *c = V(1, 1), *d = V(0, 1), *e = V(2, 0), *f = V(2, 1);
  KEL3DSkEdge *ab = Edge(a, b), *bc = Edge(b, c), *cd = Edge(c, d), *da = Edge(d, a);
  KEL3DSkEdge *eb = Edge(e, b), *ef = Edge(e, f), *fc = Edge(f, c);
  KEL3DSkFace* left = Face({{ab, 1, 0}, {bc, 1, 0}, {cd, 1, 0}, {da, 1, 0}});
  KEL3DSkFace* right = Face({{eb, -1, 0}, {ef, 1, 0}, {fc, 1, 0}, {bc, -1, 0}});
  ASSERT_TRUE(right->Absorb(left, bc, KEL3DSkNegativeSide, KEL3DSkPositiveSide, 0, 0));
  // Found walking E -> B -> A ..., then turned over to give EB its sign -1:
  // the left square's edges keep theirs.
  const std::vector<Link> expected = {{eb, -1, 0}, {ab, 1, 0}, {da, 1, 0}, {cd, 1, 0}, {fc, 1, 0}, {ef, 1, 0}};
  EXPECT_EQ(Links(right), expected);
  EXPECT_NEAR(right->ComputeSignedSurfaceArea(), 2.0, 1e-9);
  EXPECT_EQ(Check(), "");
}

// A 3 x 3 square with the unit hole [1,2]^2 (domain 1) absorbs the strip
// [3,4] x [0,3]: the outer loop of six edges keeps domain 0, the hole
// domain 1; the area is 12 - 1.
TEST_F(AbsorbTest, HoleKeepsItsDomainAfterTheOuterLoop) {
  KEL3DSkVertex *a = V(0, 0), *b = V(3, 0), *c = V(3, 3), *d = V(0, 3), *e = V(4, 0), *f = V(4, 3);
  KEL3DSkVertex *h0 = V(1, 1), *h1 = V(2, 1), *h2 = V(2, 2), *h3 = V(1, 2);
  KEL3DSkEdge *ab = Edge(a, b), *bc = Edge(b, c), *cd = Edge(c, d), *da = Edge(d, a);
  KEL3DSkEdge *be = Edge(b, e), *ef = Edge(e, f), *fc = Edge(f, c);
  KEL3DSkEdge *g0 = Edge(h0, h1), *g1 = Edge(h1, h2), *g2 = Edge(h2, h3), *g3 = Edge(h3, h0);
  KEL3DSkFace* plate = Face({{ab, 1, 0}, {bc, 1, 0}, {cd, 1, 0}, {da, 1, 0}, {g0, -1, 1}, {g1, -1, 1}, {g2, -1, 1},
                             {g3, -1, 1}});
  KEL3DSkFace* strip = Face({{be, 1, 0}, {ef, 1, 0}, {fc, 1, 0}, {bc, -1, 0}});
  EXPECT_NEAR(plate->ComputeSignedSurfaceArea(), 8.0, 1e-9);
  ASSERT_TRUE(plate->Absorb(strip, bc, KEL3DSkPositiveSide, KEL3DSkNegativeSide, 0, 0));
  const std::vector<Link> expected = {{ab, 1, 0},  {be, 1, 0},  {ef, 1, 0},  {fc, 1, 0},  {cd, 1, 0},
                                      {da, 1, 0},  {g0, -1, 1}, {g1, -1, 1}, {g2, -1, 1}, {g3, -1, 1}};
  EXPECT_EQ(Links(plate), expected);
  EXPECT_EQ(plate->GetNbLoops(), 2);
  EXPECT_NEAR(plate->ComputeSignedSurfaceArea(), 11.0, 1e-9);
  EXPECT_EQ(Check(), "");
}

// The same plate with its hole in domain 0 too, the hole's edges first:
// the merged domain gives two loops, the hole's found first; the outer one,
// of greater area, moves to the front and takes domain 0.
TEST_F(AbsorbTest, LoopOfGreatestAreaBecomesTheOuterOne) {
  KEL3DSkVertex *a = V(0, 0), *b = V(3, 0), *c = V(3, 3), *d = V(0, 3), *e = V(4, 0), *f = V(4, 3);
  KEL3DSkVertex *h0 = V(1, 1), *h1 = V(2, 1), *h2 = V(2, 2), *h3 = V(1, 2);
  KEL3DSkEdge *ab = Edge(a, b), *bc = Edge(b, c), *cd = Edge(c, d), *da = Edge(d, a);
  KEL3DSkEdge *be = Edge(b, e), *ef = Edge(e, f), *fc = Edge(f, c);
  KEL3DSkEdge *g0 = Edge(h0, h1), *g1 = Edge(h1, h2), *g2 = Edge(h2, h3), *g3 = Edge(h3, h0);
  KEL3DSkFace* plate = Face({{g0, -1, 0}, {g1, -1, 0}, {g2, -1, 0}, {g3, -1, 0}, {ab, 1, 0}, {bc, 1, 0}, {cd, 1, 0},
                             {da, 1, 0}});
  KEL3DSkFace* strip = Face({{be, 1, 0}, {ef, 1, 0}, {fc, 1, 0}, {bc, -1, 0}});
  KELPYLnullCounter asserts;
  ASSERT_TRUE(plate->Absorb(strip, bc, KEL3DSkPositiveSide, KEL3DSkNegativeSide, 0, 0));
  EXPECT_EQ(asserts.Count(), 0);
  const std::vector<Link> expected = {{be, 1, 0},  {ef, 1, 0},  {fc, 1, 0},  {cd, 1, 0},  {da, 1, 0},
                                      {ab, 1, 0},  {g0, -1, 1}, {g1, -1, 1}, {g2, -1, 1}, {g3, -1, 1}};
  EXPECT_EQ(Links(plate), expected);
  EXPECT_NEAR(plate->ComputeSignedSurfaceArea(), 11.0, 1e-9);
  EXPECT_EQ(Check(), "");
}

// The unit square and the L around it share the edges x = 1 and y = 1;
// merged across x = 1 the second shared edge lies inside (sign 0) in a
// domain of its own, and the face is the square [0,2]^2.
TEST_F(AbsorbTest, SecondSharedEdgeBecomesALyingEdge) {
  KEL3DSkVertex *a = V(0, 0), *b = V(1, 0), *c = V(1, 1), *d = V(0, 1);
  KEL3DSkVertex *e = V(2, 0), *f = V(2, 2), *g = V(0, 2);
  KEL3DSkEdge *ab = Edge(a, b), *bc = Edge(b, c), *cd = Edge(c, d), *da = Edge(d, a);
  KEL3DSkEdge *be = Edge(b, e), *ef = Edge(e, f), *fg = Edge(f, g), *gd = Edge(g, d);
  KEL3DSkFace* square = Face({{ab, 1, 0}, {bc, 1, 0}, {cd, 1, 0}, {da, 1, 0}});
  KEL3DSkFace* ell = Face({{be, 1, 0}, {ef, 1, 0}, {fg, 1, 0}, {gd, 1, 0}, {cd, -1, 0}, {bc, -1, 0}});
  KELPYLnullCounter asserts;
  ASSERT_TRUE(square->Absorb(ell, bc, KEL3DSkPositiveSide, KEL3DSkNegativeSide, 0, 0));
  EXPECT_EQ(asserts.Count(), 0);
  const std::vector<Link> expected = {{ab, 1, 0}, {be, 1, 0}, {ef, 1, 0}, {fg, 1, 0},
                                      {gd, 1, 0}, {da, 1, 0}, {cd, 0, 1}};
  EXPECT_EQ(Links(square), expected);
  EXPECT_NEAR(square->ComputeSignedSurfaceArea(), 4.0, 1e-9);
  EXPECT_EQ(Check(), "");
}

// Refusals: each leaves both cells as they were, with one soft assertion.
TEST_F(AbsorbTest, RefusalsChangeNothing) {
  // Faces of a few edges, each showing one thing: their loops stay open.
  _OpenLoops = true;
  KEL3DSkVertex *a = V(0, 0), *b = V(1, 0), *c = V(1, 1), *d = V(0, 1), *e = V(2, 0), *f = V(2, 1);
  KEL3DSkEdge *ab = Edge(a, b), *bc = Edge(b, c), *cd = Edge(c, d), *da = Edge(d, a);
  KEL3DSkEdge *be = Edge(b, e), *ef = Edge(e, f), *fc = Edge(f, c);
  KEL3DSkFace* left = Face({{ab, 1, 0}, {bc, 1, 0}, {cd, 1, 0}, {da, 1, 0}});
  KEL3DSkFace* right = Face({{be, 1, 0}, {ef, 1, 0}, {fc, 1, 0}, {bc, -1, 0}});
  // Open on its own: the merged boundary is no loop.
  KEL3DSkFace* open = Face({{be, 1, 0}, {bc, -1, 0}});
  // A link of domain 0 that is not the merged domain (1).
  KEL3DSkEdge* stray = Edge(V(5, 5), V(6, 5));
  KEL3DSkFace* twoDomains = Face({{be, 1, 1}, {ef, 1, 1}, {fc, 1, 1}, {bc, -1, 1}, {stray, 1, 0}});
  KEL3DSkBody* elsewhere = _Sketch->CreateBody(nullptr);
  KEL3DSkFace* foreign = elsewhere->CreateFace(nullptr);
  struct Case {
    const char* Name;
    KEL3DSkCell* Other;
    KEL3DSkCell* Common;
    KEL3DSkSign S1, S2;
    int D2;
  };
  const KEL3DSkSign p = KEL3DSkPositiveSide, m = KEL3DSkNegativeSide;
  const Case cases[] = {
      {"no other", nullptr, bc, p, m, 0},           {"no common cell", right, nullptr, p, m, 0},
      {"another dimension", ab, bc, p, m, 0},       {"sign 0", right, bc, KEL3DSkUnknownSide, m, 0},
      {"another body", foreign, bc, p, m, 0},       {"open boundary", open, bc, p, m, 0},
      {"stray domain 0", twoDomains, bc, p, m, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<Link> before = Links(left);
    const std::vector<Link> otherBefore = c.Other ? Links(c.Other) : std::vector<Link>{};
    KELPYLnullCounter asserts;
    EXPECT_FALSE(left->Absorb(c.Other, c.Common, c.S1, c.S2, 0, c.D2));
    EXPECT_EQ(asserts.Count(), 1);
    EXPECT_EQ(Links(left), before);
    if (c.Other) {
      EXPECT_EQ(Links(c.Other), otherBefore);
    }
  }
  EXPECT_EQ(Check(), "");
}

// Faces whose support is not a plane cannot take a loop that has one: the
// merge is refused without a soft assertion, and nothing changes.
TEST_F(AbsorbTest, PlanarLoopOnAFaceOffAPlaneIsRefusedSilently) {
  KEL3DSkVertex *a = V(0, 0), *b = V(1, 0), *c = V(1, 1), *d = V(0, 1), *e = V(2, 0), *f = V(2, 1);
  KEL3DSkEdge *ab = Edge(a, b), *bc = Edge(b, c), *cd = Edge(c, d), *da = Edge(d, a);
  KEL3DSkEdge *be = Edge(b, e), *ef = Edge(e, f), *fc = Edge(f, c);
  KELMathPoint origin(0, 0, -5);
  KELMathVector axis(0, 0, 1);
  KEL3DSkCylinder* cylinder = _Sketch->CreateCylinder(origin, axis, 3.0);
  KEL3DSkFace* left = _Body->CreateFace(nullptr);
  left->SwitchSurface(1, cylinder);
  for (KEL3DSkEdge* edge : {ab, bc, cd, da}) left->AddBoundaryCell(edge, KEL3DSkPositiveSide, 0);
  KEL3DSkFace* right = Face({{be, 1, 0}, {ef, 1, 0}, {fc, 1, 0}, {bc, -1, 0}});
  const std::vector<Link> before = Links(left), otherBefore = Links(right);
  KELPYLnullCounter asserts;
  EXPECT_FALSE(left->Absorb(right, bc, KEL3DSkPositiveSide, KEL3DSkNegativeSide, 0, 0));
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(Links(left), before);
  EXPECT_EQ(Links(right), otherBefore);
  EXPECT_EQ(Check(), "");
}

TEST_F(AbsorbTest, EachStepIsTracedUnderTheDebugSwitch) {
  KEL3DSkVertex *a = V(0, 0), *v = V(1, 0), *b = V(2, 0);
  KEL3DSkEdge* t = Edge(a, v);
  KEL3DSkEdge* other = Edge(v, b);
  KELZEBSysSwitchGuard debug(KELZEBSwitch::Debug, 1);
  KELPYLOutputCapture capture;
  ASSERT_TRUE(t->Absorb(other, v, KEL3DSkNegativeSide, KEL3DSkPositiveSide, 0, 0));
  auto tag = [](KEL3DSkObject* o) { return std::string(o->IsA()) + " Tag= " + std::to_string(o->GetTag()); };
  const std::string expected = " KEL3DSkCell::Absorb  Remove from " + tag(t) + " de BoundCells " + tag(a) + "\n" +
                               " KEL3DSkCell::Absorb  Remove from " + tag(t) + " de BoundCells " + tag(v) + "\n" +
                               " KEL3DSkCell::Absorb  Add to " + tag(t) + " de BoundCells " + tag(b) + "\n" +
                               " KEL3DSkCell::Absorb  Add to " + tag(t) + " de BoundCells " + tag(a) + "\n" +
                               " KEL3DSkCell::Absorb  Remove from  " + tag(other) + " de SecondBoundCells " +
                               tag(v) + "\n" + " KEL3DSkCell::Absorb  Remove from  " + tag(other) +
                               " de SecondBoundCells " + tag(b) + "\n" + " KEL3DSkCell::Absorb  Remove from " +
                               tag(_Body) + " de " + tag(other) + "\n";
  EXPECT_EQ(capture.Text(), expected);
}

TEST_F(AbsorbTest, SameGeometryOfEdgesAndFaces) {
  KEL3DSkVertex *a = V(0, 0), *v = V(1, 0), *b = V(2, 0), *up = V(1, 1), *o = V(0, 1), *p = V(2, 1);
  KEL3DSkEdge* av = Edge(a, v);
  KEL3DSkEdge* vb = Edge(v, b);
  KEL3DSkEdge* bent = Edge(v, up);
  KEL3DSkEdge* offset = Edge(o, p);
  KEL3DSkFace* ground = Face({{av, 1, 0}});
  KEL3DSkFace* alsoGround = Face({{vb, 1, 0}});
  KEL3DSkFace* wall = Face({{bent, 1, 0}}, Plane(KELMathPoint(1, 0, 0), {1, 0, 0}));
  struct Case {
    const char* Name;
    KEL3DSkCell *T, *Other;
    bool Same;
  };
  const Case cases[] = {
      {"itself", av, av, true},           {"collinear", av, vb, true},
      {"bent", av, bent, false},          {"parallel, apart", av, offset, false},
      {"edge and vertex", av, a, false},  {"faces on one plane", ground, alsoGround, true},
      {"faces on two planes", ground, wall, false},
  };
  KELPYLnullCounter asserts;
  for (const Case& c : cases) EXPECT_EQ(c.T->HasSameGeometryAs(c.Other), c.Same) << c.Name;
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_FALSE(av->HasSameGeometryAs(nullptr));
  EXPECT_EQ(asserts.Count(), 1);
}

TEST_F(AbsorbTest, SimplifiabilityOfSketchCells) {
  KEL3DSkVertex *a = V(0, 0), *b = V(1, 0), *c = V(1, 1), *d = V(0, 1), *e = V(2, 0), *f = V(2, 1);
  KEL3DSkEdge *ab = Edge(a, b), *bc = Edge(b, c), *cd = Edge(c, d), *da = Edge(d, a);
  KEL3DSkEdge *be = Edge(b, e), *ef = Edge(e, f), *fc = Edge(f, c);
  KEL3DSkFace* left = Face({{ab, 1, 0}, {bc, 1, 0}, {cd, 1, 0}, {da, 1, 0}});
  KEL3DSkFace* right = Face({{be, 1, 0}, {ef, 1, 0}, {fc, 1, 0}, {bc, -1, 0}});
  KEL3DSkFace* tilted = Face({{be, 1, 0}}, Plane(KELMathPoint(1, 0, 0), {1, 0, 1}));
  KELPYLnullCounter asserts;
  EXPECT_TRUE(left->IsSimplifiableWith(right, bc, KEL3DSkPositiveSide, KEL3DSkNegativeSide));
  // Different supports: only an extrusion could merge them, and it needs
  // modeller faces on one surface.
  EXPECT_FALSE(left->IsSimplifiableWith(tilted, bc, KEL3DSkPositiveSide, KEL3DSkNegativeSide));
  auto* context = new KEL3DSkContext();
  context->AddType(KEL3DSkContext::KELExtrudeType);
  _Sketch->SetContext(context);
  EXPECT_FALSE(left->IsSimplifiableWith(tilted, bc, KEL3DSkPositiveSide, KEL3DSkNegativeSide));
  EXPECT_EQ(asserts.Count(), 0);
  // Sketch edges without modeller edges are never merged.
  EXPECT_FALSE(ab->IsSimplifiableWith(be, b, KEL3DSkNegativeSide, KEL3DSkPositiveSide));
  EXPECT_EQ(asserts.Count(), 1);
  EXPECT_FALSE(left->IsSimplifiableWith(right, nullptr, KEL3DSkPositiveSide, KEL3DSkNegativeSide));
  EXPECT_FALSE(left->IsSimplifiableWith(left, bc, KEL3DSkPositiveSide, KEL3DSkNegativeSide));
  EXPECT_EQ(asserts.Count(), 3);
}

// (0,0,0) -> (1,0,0) by a line, then to (2,0,0) by a line or by the half
// circle of radius 1/2 about (1.5,0,0).
KELBody* MakeLineThenLineAndArc(KELGeoFactory* iFactory) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  auto vertex = [&](double iX) { return body->CreateVertex(iFactory->CreatePoint(iX, 0, 0)); };
  KELVertex* a = vertex(0);
  KELVertex* v = vertex(1);
  KELVertex* b = vertex(2);
  auto line = [&](KELVertex* iA, double iXa, KELVertex* iB, double iXb) {
    KELEdge* edge = body->CreateEdge();
    edge->SetGeometry(iFactory->CreateLine(KELMathPoint(iXa, 0, 0), KELMathPoint(iXb, 0, 0)), 1);
    edge->AddVertex(iA, 1, 0.0);
    edge->AddVertex(iB, -1, std::fabs(iXb - iXa));
    return edge;
  };
  KELDomain* wire = body->CreateDomain(1, 3, 3);
  wire->AddCell(line(a, 0, v, 1), 1);
  wire->AddCell(line(v, 1, b, 2), 1);
  KELEdge* arc = body->CreateEdge();
  const KELMathAxis frame(KELMathPoint(1.5, 0, 0), KELMathVector(-1, 0, 0), KELMathVector(0, -1, 0),
                          KELMathVector(0, 0, 1));
  arc->SetGeometry(iFactory->CreateCircle(frame, 0.5, 0.0, std::numbers::pi), 1);
  arc->AddVertex(v, 1, 0.0);
  arc->AddVertex(b, -1, std::numbers::pi);
  wire->AddCell(arc, 1);
  body->AddDomain(wire, 3);
  body->Completed(true, "", 0);
  return body;
}

TEST_F(SketchImportTest, CollinearModellerLinesAreSimplifiableAndAnArcIsNot) {
  KEL3DSkBody* body = ImportOne(MakeLineThenLineAndArc);
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->GetEdges().Size(), 3);
  KEL3DSkEdge* first = body->GetEdges()[1];
  KEL3DSkEdge* second = body->GetEdges()[2];
  KEL3DSkEdge* arc = body->GetEdges()[3];
  KEL3DSkVertex* v = first->GetBoundaryVertex(KEL3DSkNegativeSide);
  KELPYLnullCounter asserts;
  EXPECT_TRUE(first->IsSimplifiableWith(second, v, KEL3DSkNegativeSide, KEL3DSkPositiveSide));
  // Its ends are on the line, but the curve is not.
  EXPECT_TRUE(first->HasSameGeometryAs(arc));
  EXPECT_FALSE(first->IsSimplifiableWith(arc, v, KEL3DSkNegativeSide, KEL3DSkPositiveSide));
  EXPECT_EQ(asserts.Count(), 0);
}

// Two unit squares of one modeller plane z = 0, both with orientation +1,
// sharing the edge x = 1 (side +1 in the left face, -1 in the right one).
KELBody* MakeTwoSquaresOnOnePlane(KELGeoFactory* iFactory) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  const KELMathPlane math(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  KELPlane* plane = iFactory->CreatePlane(math);
  const double xy[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}};
  KELVertex* v[6];
  for (int i = 0; i < 6; ++i) v[i] = body->CreateVertex(iFactory->CreatePoint(xy[i][0], xy[i][1], 0));
  auto edge = [&](int iA, int iB) {
    KELEdge* e = body->CreateEdge();
    const KELMathPoint a(xy[iA][0], xy[iA][1], 0), b(xy[iB][0], xy[iB][1], 0);
    e->SetGeometry(iFactory->CreateLine(a, b), 1);
    e->AddVertex(v[iA], 1, 0.0);
    e->AddVertex(v[iB], -1, a.DistanceTo(b));
    return std::make_tuple(e, iA, iB);
  };
  auto face = [&](const std::vector<std::pair<std::tuple<KELEdge*, int, int>, short>>& iUses) {
    KELFace* f = body->CreateFace();
    f->SetSurface(plane, 1);
    KELDomain* loop = body->CreateLoop(KELLoopOuter);
    f->AddLoop(loop);
    for (const auto& [use, side] : iUses) {
      auto [e, a, b] = use;
      f->AddEdge(loop, e, side,
                 iFactory->CreatePLine(plane, KELSurParam(xy[a][0], xy[a][1], plane),
                                       KELSurParam(xy[b][0], xy[b][1], plane)));
    }
    return f;
  };
  const auto common = edge(1, 2);
  KELFace* left = face({{edge(0, 1), 1}, {common, 1}, {edge(2, 3), 1}, {edge(3, 0), 1}});
  KELFace* right = face({{edge(1, 4), 1}, {edge(4, 5), 1}, {edge(5, 2), 1}, {common, -1}});
  KELDomain* shell = body->CreateShell();
  shell->AddCell(left, 1);
  shell->AddCell(right, 1);
  body->AddDomain(shell, 3);
  body->Completed(true, "", 0);
  return body;
}

// On one modeller surface with one orientation, the faces merge only when
// the common edge runs against itself in them.
TEST_F(SketchImportTest, FacesOfOneModellerPlaneMergeWhenTheirCommonEdgeRunsBothWays) {
  KEL3DSkBody* body = ImportOne(MakeTwoSquaresOnOnePlane);
  ASSERT_NE(body, nullptr);
  KELListPtrKEL3DSkCell faces;
  body->GetAllCells(KEL3DSkFaceDimension, faces);
  ASSERT_EQ(faces.Size(), 2);
  auto* left = static_cast<KEL3DSkFace*>(faces[1]);
  auto* right = static_cast<KEL3DSkFace*>(faces[2]);
  KEL3DSkCell* common = nullptr;
  KEL3DSkSign inLeft = KEL3DSkUnknownSide, inRight = KEL3DSkUnknownSide;
  for (int i = 1; i <= left->GetNbBoundaryCells() && !common; ++i) {
    KEL3DSkCell* edge = left->GetBoundaryCell(i, &inLeft);
    if (edge->IsBoundaryOf(right, &inRight, nullptr, 0)) common = edge;
  }
  ASSERT_NE(common, nullptr);
  ASSERT_EQ(inLeft, -inRight);
  ASSERT_NE(left->GetPYLFace(), nullptr);
  left->SetPYLTopologyToBeExported(0);
  right->SetPYLTopologyToBeExported(0);
  KELPYLnullCounter asserts;
  EXPECT_TRUE(left->HasSameGeometryAs(right));
  EXPECT_TRUE(left->IsSimplifiableWith(right, common, inLeft, inRight));
  EXPECT_FALSE(left->IsSimplifiableWith(right, common, inLeft, inLeft));
  // Flagged for export, the modeller faces no longer decide.
  right->SetPYLTopologyToBeExported(1);
  EXPECT_TRUE(left->IsSimplifiableWith(right, common, inLeft, inLeft));
  EXPECT_EQ(asserts.Count(), 0);
}

}  // namespace
