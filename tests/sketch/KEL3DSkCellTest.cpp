/*
 * Tests how sketch cells of dimension 0 to 3 (vertex, edge, face, volume) are linked to the cells
 * that bound them. A link is stored twice, in the boundary list of the higher cell and in the
 * bound list of the lower one, so the tests read sign and domain from both ends and compare them.
 * Links also carry ownership, which is why use counts are checked after linking and unlinking.
 * Calls to Check() between steps expect an empty string for a sound sketch. Later tests build on
 * these links: traversals, surfaces derived from faces, export flags passed upward and the solver
 * geometry slot.
 */
#include "KEL3DSkFixture.h"
#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELPYLJournalItem.h"
#include "KELPYLJournalList.h"
#include "KELPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELCSGeometry.h"
#include "KELVertex.h"

namespace {

struct Link {
  KEL3DSkSign Sign;
  int Domain;
};

// The link of iBoundary in iCell as each side stores it.
std::pair<Link, Link> BothSides(KEL3DSkCell* iCell, KEL3DSkCell* iBoundary) {
  // Domain -1 marks a side on which no link was found; it can't be mistaken for a stored value,
  // since AddBoundaryCell refuses negative domains. The sign alone would not tell, because
  // KEL3DSkUnknownSide is also a valid stored sign.
  Link down{KEL3DSkUnknownSide, -1}, up{KEL3DSkUnknownSide, -1};
  for (int i = 1; i <= iCell->GetNbBoundaryCells(); ++i)
    if (iCell->GetBoundaryCell(i) == iBoundary) iCell->GetBoundaryCell(i, &down.Sign, &down.Domain);
  // GetBoundCells fills three parallel lists, so entry i of signs and domains belongs to bound[i].
  // Indices run from 1 to Size() inclusive, as for the boundary cells above.
  KELListPtrKEL3DSkCell bound;
  KELRawCollint signs, domains;
  iBoundary->GetBoundCells(bound, &signs, &domains);
  for (int i = 1; i <= bound.Size(); ++i)
    if (bound[i] == iCell) up = {static_cast<KEL3DSkSign>(signs[i]), domains[i]};
  return {down, up};
}

using CellTest = SketchTest;

// Signs of a link met twice: +1 then -1 is "both sides", anything else keeps
// the first.
TEST_F(CellTest, ReAddedLinkFollowsTheSignRuleOnBothSides) {
  struct Case {
    KEL3DSkSign First, Second, Stored;
  };
  const Case cases[] = {{KEL3DSkPositiveSide, KEL3DSkNegativeSide, KEL3DSkUnknownSide},
                        {KEL3DSkNegativeSide, KEL3DSkPositiveSide, KEL3DSkNegativeSide},
                        {KEL3DSkPositiveSide, KEL3DSkPositiveSide, KEL3DSkPositiveSide},
                        {KEL3DSkUnknownSide, KEL3DSkNegativeSide, KEL3DSkUnknownSide}};
  for (const Case& c : cases) {
    // A fresh vertex and edge for each case: a link left from the previous row would count as the
    // first one and decide the stored sign.
    KEL3DSkVertex* v = Vertex(0, 0, 0);
    KEL3DSkEdge* e = _Body->CreateEdge(nullptr);
    e->AddBoundaryCell(v, c.First, 0);
    e->AddBoundaryCell(v, c.Second, 0);
    auto [down, up] = BothSides(e, v);
    EXPECT_EQ(down.Sign, c.Stored) << c.First << " then " << c.Second;
    EXPECT_EQ(up.Sign, c.Stored) << c.First << " then " << c.Second;
    EXPECT_EQ(e->GetNbBoundaryCells(), 1);
    EXPECT_EQ(v->GetUseCount(), 2) << "one use for one link, however often added";
    EXPECT_EQ(Check(), "");
  }
}

TEST_F(CellTest, ReAddedLinkKeepsItsDomain) {
  struct Case {
    KEL3DSkSign StoredSign;
    int NewDomain;
    long Asserts;  // both sides report
  };
  // The stored domain is 1 in each row and must survive the second add. Only a signed link given
  // another non-zero domain is reported: +1 with 1 then 2 gives two asserts, while an unknown sign
  // or a new domain of 0 is ignored silently.
  const Case cases[] = {{KEL3DSkPositiveSide, 2, 2},
                        {KEL3DSkUnknownSide, 2, 0},
                        {KEL3DSkPositiveSide, 0, 0},
                        {KEL3DSkUnknownSide, 0, 0}};
  for (const Case& c : cases) {
    KEL3DSkFace* f = _Body->CreateFace(nullptr);
    KEL3DSkVertex* v = Vertex(0, 0, 0);
    f->AddBoundaryCell(v, c.StoredSign, 1);
    // Created after the first add, so that only the repeated one is counted.
    KELPYLnullCounter asserts;
    f->AddBoundaryCell(v, c.StoredSign, c.NewDomain);
    EXPECT_EQ(asserts.Count(), c.Asserts) << "stored sign " << c.StoredSign << ", new domain " << c.NewDomain;
    auto [down, up] = BothSides(f, v);
    EXPECT_EQ(down.Domain, 1);
    EXPECT_EQ(up.Domain, 1);
    EXPECT_EQ(Check(), "");
  }
}

TEST_F(CellTest, LinkTakesTheCellOutOfItsBodyAndUnlinkDoesNotPutItBack) {
  KEL3DSkVertex* a = Vertex(0, 0, 0);
  KEL3DSkVertex* b = Vertex(1, 0, 0);
  ASSERT_EQ(_Body->GetVertices().Size(), 2);
  // A new vertex has two holders, its container and the body it was created in.
  EXPECT_EQ(a->GetUseCount(), 2);
  KEL3DSkEdge* e = Edge(a, b);
  EXPECT_EQ(_Body->GetVertices()[1], nullptr);
  EXPECT_EQ(a->GetBodyListIndex(), -1);
  EXPECT_EQ(a->GetUseCount(), 2) << "the body's use passed to the edge";
  EXPECT_EQ(Check(), "");

  // Use counts after each unlink; not a boundary cell: nothing happens.
  KEL3DSkVertex* c = Vertex(2, 0, 0);
  e->RemoveBoundaryCell(c);
  EXPECT_EQ(c->GetUseCount(), 2);
  e->RemoveBoundaryCell(a);
  EXPECT_EQ(a->GetUseCount(), 1) << "only the container's use is left";
  EXPECT_EQ(a->GetNbBoundCells(), 0);
  // Vertex c was created after a had left the body, yet slot 1 is still null. An emptied slot is
  // neither closed up nor reused, so the body list indices of the other cells stay valid, and
  // readers of the list must expect null entries.
  EXPECT_EQ(_Body->GetVertices()[1], nullptr);
  EXPECT_EQ(e->GetBoundaryVertex(KEL3DSkPositiveSide), nullptr);
  EXPECT_EQ(e->GetBoundaryVertex(KEL3DSkNegativeSide), b);
  EXPECT_EQ(Check(), "");
  e->RemoveAllBoundaryCells();
  EXPECT_EQ(b->GetUseCount(), 1);
  EXPECT_EQ(e->GetNbBoundaryCells(), 0);
  EXPECT_EQ(Check(), "");
}

TEST_F(CellTest, BadLinksAreRefusedAndChangeNothing) {
  KEL3DSkVertex* v = Vertex(0, 0, 0);
  KEL3DSkEdge* e = _Body->CreateEdge(nullptr);
  KEL3DSkFace* f = _Body->CreateFace(nullptr);
  // A second container over the same geometry. Its edge has a dimension that a face accepts, so
  // the row using it can only be refused because the containers differ.
  KEL3DSkContainer other(_Geo, _Geo->GetGeoFactory(), nullptr, nullptr);
  KEL3DSkBody* otherBody = other.CreateBody(nullptr);
  KEL3DSkEdge* foreign = otherBody->CreateEdge(nullptr);
  KEL3DSkEdge* e2 = _Body->CreateEdge(nullptr);
  struct Case {
    const char* What;
    KEL3DSkCell* Cell;
    KEL3DSkCell* Boundary;
    int Sign;
    int Domain;
  };
  // The signs are kept as int so that values outside the enum, 2 and -3, can be passed through the
  // cast below. The domain rule depends on the cell: an edge takes links in domain 0 only, whereas
  // a face also takes higher domains but no negative one.
  const Case cases[] = {{"null cell", e, nullptr, 1, 0},
                        {"cell of another container", f, foreign, 1, 0},
                        {"sign 2", e, v, 2, 0},
                        {"sign -3", e, v, -3, 0},
                        {"negative domain", f, v, 0, -1},
                        {"edge link outside domain 0", e, v, 1, 1},
                        {"itself", e, e, 1, 0},
                        {"same dimension", e, e2, 1, 0},
                        {"higher dimension", e, f, 1, 0}};
  for (const Case& c : cases) {
    KELPYLnullCounter asserts;
    c.Cell->AddBoundaryCell(c.Boundary, static_cast<KEL3DSkSign>(c.Sign), c.Domain);
    EXPECT_EQ(asserts.Count(), 1) << c.What;
    // Cells e and f serve several rows, so a link wrongly accepted in one row would also spoil the
    // counts of the rows after it.
    EXPECT_EQ(c.Cell->GetNbBoundaryCells(), 0) << c.What;
    EXPECT_EQ(Check(), "") << c.What;
  }
  // v was offered in four of the rows and still has just its container's and its body's use, so a
  // refused link takes no reference and does not pull the cell out of its body.
  EXPECT_EQ(v->GetUseCount(), 2);
  EXPECT_EQ(KEL3DSkCheck(&other), "");
  // Four calls with an index or sign out of range, four asserts in total; the two getters also
  // answer null.
  KELPYLnullCounter asserts;
  EXPECT_EQ(e->GetBoundaryCell(1), nullptr);
  EXPECT_EQ(f->GetSurface(2), nullptr);
  f->SwitchSurface(2, nullptr);
  e->SwitchSideOfDomain(0, static_cast<KEL3DSkSign>(7));
  EXPECT_EQ(asserts.Count(), 4);
}

TEST_F(CellTest, ClosedEdgeAndLyingVertexKeepSignZeroOnBothSides) {
  KEL3DSkVertex* v = Vertex(0, 0, 0);
  // The same vertex is linked as start and then as end, which the re-add rule merges into one link
  // of unknown sign. The use count is therefore 2, container and edge, and not 3.
  KEL3DSkEdge* closed = Edge(v, v);
  auto [down, up] = BothSides(closed, v);
  EXPECT_EQ(down.Sign, KEL3DSkUnknownSide);
  EXPECT_EQ(up.Sign, KEL3DSkUnknownSide);
  EXPECT_EQ(v->GetUseCount(), 2);

  Square s = MakeSquare();
  KEL3DSkVertex* lying = Vertex(0.5, 0.5, 0);
  s.Face->AddBoundaryCell(lying, KEL3DSkUnknownSide, 2);
  auto [fDown, fUp] = BothSides(s.Face, lying);
  EXPECT_EQ(fDown.Sign, KEL3DSkUnknownSide);
  EXPECT_EQ(fUp.Domain, 2);
  EXPECT_EQ(Check(), "");
}

TEST_F(CellTest, SwitchSideOfDomainChangesBothSides) {
  Square s = MakeSquare();
  s.Face->SwitchSideOfDomain(0, KEL3DSkNegativeSide);
  for (KEL3DSkEdge* e : s.Edges) {
    auto [down, up] = BothSides(s.Face, e);
    EXPECT_EQ(down.Sign, KEL3DSkNegativeSide);
    EXPECT_EQ(up.Sign, KEL3DSkNegativeSide);
  }
  EXPECT_EQ(Check(), "");
  // The bound side alone, as a caller that moved the boundary side does.
  s.Edges[0]->SwitchDomainNumber(s.Face, 3);
  EXPECT_NE(Check(), "") << "the checker sees a one-sided domain";
  // The face still stores domain 0 for this edge, so writing 0 back makes the two records agree
  // again.
  s.Edges[0]->SwitchDomainNumber(s.Face, 0);
  EXPECT_EQ(Check(), "");
}

TEST_F(CellTest, IsBoundaryOfByDimensionAndDepth) {
  Square s = MakeSquare();
  KEL3DSkVertex* v = s.Vertices[1];
  // Start values that differ from the reset ones, so that a reset by a failing call shows. An
  // answer of false for two valid cells sets the outputs to unknown side and 0, whereas a null
  // cell asserts and leaves them alone.
  KEL3DSkSign sign = KEL3DSkPositiveSide;
  int domain = 7;
  EXPECT_FALSE(s.Edges[0]->IsBoundaryOf(s.Edges[1], &sign, &domain, 1));
  EXPECT_EQ(sign, KEL3DSkUnknownSide);
  EXPECT_EQ(domain, 0);
  sign = KEL3DSkPositiveSide;
  EXPECT_FALSE(s.Face->IsBoundaryOf(v, &sign, &domain, 1)) << "a higher cell bounds no lower one";
  EXPECT_EQ(sign, KEL3DSkUnknownSide);
  sign = KEL3DSkPositiveSide;
  domain = 7;
  {
    KELPYLnullCounter asserts;
    EXPECT_FALSE(v->IsBoundaryOf(nullptr, &sign, &domain, 1));
    EXPECT_EQ(asserts.Count(), 1);
  }
  EXPECT_EQ(sign, KEL3DSkPositiveSide) << "outputs untouched";
  EXPECT_EQ(domain, 7);
  EXPECT_TRUE(v->IsBoundaryOf(s.Edges[0], &sign, &domain, 0));
  EXPECT_EQ(sign, KEL3DSkNegativeSide) << "the end of the first edge";
  // The last argument sets the depth: 0 accepts a direct link only, 1 also searches through the
  // cells between. The vertex bounds the face only by way of an edge, so it is found below with 1
  // but not here.
  EXPECT_FALSE(v->IsBoundaryOf(s.Face, &sign, &domain, 0));
  s.Face->SwitchSideOfDomain(0, KEL3DSkNegativeSide);
  // This link already exists with sign -1 after the switch above, so adding it again changes
  // nothing. Both edges meeting at v now have -1 in the face, and the expected sign does not
  // depend on which of them the search reaches first.
  s.Face->AddBoundaryCell(s.Edges[1], KEL3DSkNegativeSide, 0);
  EXPECT_TRUE(v->IsBoundaryOf(s.Face, &sign, &domain, 1));
  EXPECT_EQ(sign, KEL3DSkNegativeSide) << "the sign of the edge in the face";
  EXPECT_EQ(domain, 0);
}

TEST_F(CellTest, TraversalsListEachCellOnceAndClearTheirMarks) {
  Square a = MakeSquare();
  // A second face sharing the edge 1-2 of the first.
  KEL3DSkVertex* v4 = Vertex(2, 0, 0);
  KEL3DSkVertex* v5 = Vertex(2, 1, 0);
  KEL3DSkFace* b = _Body->CreateFace(nullptr);
  b->SwitchSurface(1, Plane(KELMathPoint(0, 0, 0), {0, 0, 1}));
  for (KEL3DSkEdge* e : {Edge(a.Vertices[1], v4), Edge(v4, v5), Edge(v5, a.Vertices[2])})
    b->AddBoundaryCell(e, KEL3DSkPositiveSide, 0);
  // The loop of b runs 1-4-5-2 and must return from 2 to 1, against the direction of the shared
  // edge 1-2. Hence the negative side; with a positive one the loop would not close.
  b->AddBoundaryCell(a.Edges[1], KEL3DSkNegativeSide, 0);
  EXPECT_EQ(Check(), "");

  KELListPtrKEL3DSkCell vertices;
  // With 0 as third argument only cells of the asked dimension are listed; with 1, as below, the
  // edges passed on the way are listed too. Each corner is reached through two edges but must
  // appear once, giving 4 and not 8.
  a.Face->GetAllBoundaryCells(KEL3DSkVertexDimension, vertices, 0, 0);
  ASSERT_EQ(vertices.Size(), 4);
  for (KEL3DSkVertex* v : a.Vertices) EXPECT_TRUE(vertices.Locate(v, 1)) << v->GetTag();
  KELListPtrKEL3DSkCell all;
  a.Face->GetAllBoundaryCells(KEL3DSkVertexDimension, all, 1, 0);
  EXPECT_EQ(all.Size(), 8) << "four edges and four vertices";

  KELListPtrKEL3DSkFace faces;
  KELListPtrKEL3DSkEdge edges;
  a.Vertices[1]->GetBoundFaces(faces, &edges);
  EXPECT_EQ(faces.Size(), 2);
  EXPECT_EQ(edges.Size(), 3) << "0-1, 1-2 and 1-4";
  EXPECT_EQ(Check(), "") << "marks cleared";

  // Edge surfaces derive from the faces around them.
  KEL3DSkEdge* shared = a.Edges[1];
  KEL3DSkEdge* own = a.Edges[0];
  shared->UpdateSurfaces();
  own->UpdateSurfaces();
  EXPECT_EQ(shared->GetNbSurfaces(), 1) << "both faces lie on the one plane";
  KELListPtrKEL3DSkSurface common;
  own->GetCommonSurfacesOnCell(shared, common);
  ASSERT_EQ(common.Size(), 1);
  EXPECT_EQ(common[1], a.Face->GetSurface(1));
  EXPECT_EQ(Check(), "");
}

TEST_F(CellTest, CommonSurfacesAnswerTheSharedPlaneWhicheverIsAsked) {
  // Faces of a few edges, each showing one thing: their loops stay open.
  _OpenLoops = true;
  Square a = MakeSquare();
  KEL3DSkFace* side = _Body->CreateFace(nullptr);
  side->SwitchSurface(1, Plane(KELMathPoint(0, 0, 0), {0, 1, 0}));
  side->AddBoundaryCell(a.Edges[0], KEL3DSkNegativeSide, 0);
  KEL3DSkEdge* twoPlanes = a.Edges[0];
  KEL3DSkEdge* onePlane = a.Edges[2];
  twoPlanes->UpdateSurfaces();
  onePlane->UpdateSurfaces();
  ASSERT_EQ(twoPlanes->GetNbSurfaces(), 2);
  // The edges have two surfaces and one, so asking in both orders shows that the result is a true
  // intersection and not just the asker's own list.
  for (auto [asker, other] : {std::pair{twoPlanes, onePlane}, std::pair{onePlane, twoPlanes}}) {
    KELListPtrKEL3DSkSurface common;
    asker->GetCommonSurfacesOnCell(other, common);
    ASSERT_EQ(common.Size(), 1);
    EXPECT_EQ(common[1], a.Face->GetSurface(1));
  }
  KELListPtrKEL3DSkPlane planes;
  twoPlanes->GetPlaneList(planes);
  EXPECT_EQ(planes.Size(), 2);
  EXPECT_EQ(Check(), "");
  // Unlinking unfreezes: the derived surfaces are recomputed.
  side->RemoveBoundaryCell(twoPlanes);
  EXPECT_FALSE(twoPlanes->AreSurfacesFrozen());
  // With side unlinked, only the square still holds this edge, so its surfaces drop from two to
  // one.
  twoPlanes->UpdateSurfaces();
  EXPECT_EQ(twoPlanes->GetNbSurfaces(), 1);
  EXPECT_EQ(Check(), "");
}

// A cube: vertices bound three edges, edges two faces, faces the volume.
TEST_F(CellTest, CubeComplexCountsItsHolders) {
  std::array<KEL3DSkVertex*, 8> v{};
  // The bits of i are the coordinates: bit 0 is x, bit 1 is y, bit 2 is z. Vertex 5 is thus at (1,
  // 0, 1).
  for (int i = 0; i < 8; ++i) v[i] = Vertex(i & 1, (i >> 1) & 1, (i >> 2) & 1);
  // Each row walks round one face, ordered so that two neighbouring faces run along their common
  // edge in opposite directions. The first row goes 3 to 1, the last one 1 to 3.
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::map<std::pair<int, int>, KEL3DSkEdge*> edges;
  KEL3DSkVolume* volume = _Body->CreateVolume(nullptr);
  for (const auto& quad : faces) {
    KEL3DSkFace* face = _Body->CreateFace(nullptr);
    for (int k = 0; k < 4; ++k) {
      const int p = quad[k], q = quad[(k + 1) % 4];
      // std::minmax returns references to p and q, which live as long as key does here. Passing
      // the quad expressions as temporaries would leave key dangling.
      auto key = std::minmax(p, q);
      // A reference into the map: the first face to meet the pair finds null and creates the edge
      // from lower to higher index, the second face reuses it. The sign then tells whether the
      // face runs along the edge or against it, so 3 to 1 uses edge (1, 3) with the negative side.
      KEL3DSkEdge*& edge = edges[key];
      if (!edge) edge = Edge(v[key.first], v[key.second]);
      face->AddBoundaryCell(edge, p == key.first ? KEL3DSkPositiveSide : KEL3DSkNegativeSide, 0);
    }
    volume->AddBoundaryCell(face, KEL3DSkPositiveSide, 0);
  }
  ASSERT_EQ(edges.size(), 12u);
  EXPECT_EQ(Check(), "");
  // One use from the container plus one for each holder: three edges give a vertex 4, two faces
  // give an edge 3. The volume bounds nothing, so it keeps its body's use beside the container's
  // and has 2.
  for (KEL3DSkVertex* x : v) EXPECT_EQ(x->GetUseCount(), 4);
  for (auto& [key, e] : edges) EXPECT_EQ(e->GetUseCount(), 3);
  EXPECT_EQ(volume->GetUseCount(), 2);
  KELListPtrKEL3DSkCell all;
  const int counts[] = {8, 12, 6, 1};
  for (int d = 0; d <= 3; ++d) {
    _Body->GetAllCells(static_cast<KEL3DSkCellDimension>(d), all);
    EXPECT_EQ(all.Size(), counts[d]) << "dimension " << d;
  }
  // An edge's start and end are its +1 and -1 vertices.
  KEL3DSkEdge* e01 = edges[{0, 1}];
  EXPECT_EQ(e01->GetBoundaryVertex(KEL3DSkPositiveSide), v[0]);
  EXPECT_EQ(e01->GetBoundaryVertex(KEL3DSkNegativeSide), v[1]);
  EXPECT_EQ(Check(), "");
}

TEST_F(CellTest, PropagatedFlagsReachEveryCellAbove) {
  KELGeoFactory* factory = _Sketch->GetImplicitGeoFactory();
  KELBody* pyl = factory->CreateBody();
  KEL3DSkVertex* a = _Body->CreateVertex(pyl->CreateVertex(factory->CreatePoint(0, 0, 0)));
  KEL3DSkVertex* b = _Body->CreateVertex(pyl->CreateVertex(factory->CreatePoint(1, 0, 0)));
  KEL3DSkEdge* e = Edge(a, b);
  KEL3DSkFace* f = _Body->CreateFace(nullptr);
  f->AddBoundaryCell(e, KEL3DSkPositiveSide, 0);
  // Cleared first, so that a flag found on the edge or face later can only have come up from
  // vertex b.
  e->SetPYLTopologyToBeExported(0);
  f->SetPYLTopologyToBeExported(0);
  EXPECT_FALSE(f->PropagateExportFlags());
  b->SetPYLVertexToBeExported(1, 0);
  EXPECT_FALSE(a->GetPYLTopologyToBeExported()) << "no propagation asked";
  EXPECT_TRUE(f->PropagateExportFlags());
  EXPECT_TRUE(e->GetPYLTopologyToBeExported());
  EXPECT_TRUE(f->GetPYLTopologyToBeExported());
  // Flags travel upward only: the edge takes the flag from b but does not hand it down to its
  // other vertex.
  EXPECT_FALSE(a->GetPYLTopologyToBeExported());
}

TEST_F(CellTest, SolverSlotStoresOneGeometryAndDeletesIt) {
  KEL3DSkVertex* v = Vertex(0, 0, 0);
  auto* first = new KELCSPoint();
  // On the stack on purpose: the slot is occupied, so this pointer must be refused. If the cell
  // kept it, DeleteVORGeometry would delete an object that was not allocated with new.
  KELCSPoint second;
  v->SetVORGeometry(first);
  v->SetVORGeometry(first);
  {
    KELPYLnullCounter asserts;
    v->SetVORGeometry(&second);
    EXPECT_EQ(asserts.Count(), 1);
  }
  EXPECT_EQ(v->ReadVORGeometry(), first);
  EXPECT_EQ(v->GetVORGeometry(), first);
  // Setting null empties the slot without freeing the geometry, so the pointer is still valid and
  // the caller must dispose of it. Here it is stored again so that DeleteVORGeometry can free it
  // and empty the slot.
  v->SetVORGeometry(nullptr);
  EXPECT_EQ(v->ReadVORGeometry(), nullptr) << "cleared, not deleted";
  v->SetVORGeometry(first);
  v->DeleteVORGeometry();
  EXPECT_EQ(v->ReadVORGeometry(), nullptr);
  // One left on the cell goes with it (the sanitizer sees a leak otherwise).
  v->SetVORGeometry(new KELCSPoint());
}

}  // namespace
