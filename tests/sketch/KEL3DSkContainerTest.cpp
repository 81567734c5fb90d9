/*
 * Exercises a sketch container's bookkeeping: the use counts that decide which cells and planes
 * live, the lookup from a modeller cell back to its sketch cell, the reuse of planes, the
 * factories and the context it owns. The fixture-based tests build cells through _Sketch and
 * _Body, change one thing, and many then compare the result of Check(), which is told of any use
 * the test itself took from outside. Refusals are counted by a KELPYLnullCounter, so its scope
 * must open just before the calls it judges. Tests that destroy the container themselves also
 * clear _Sketch.
 */
#include <map>
#include <random>

#include "KEL3DSkContext.h"
#include "KEL3DSkCylinder.h"
#include "KEL3DSkFixture.h"
#include "KELBody.h"
#include "KELCylinder.h"
#include "KELEdge.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELMathAxis.h"
#include "KELPYLOutput.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELVertex.h"

namespace {

// Each count is the container's own hold plus one for each owner above the cell: the face has its
// body, an edge its single face, a vertex the two edges meeting there, hence 2, 2 and 3.
// RemoveUnusedCells deletes by these counts, so a missing or extra use would delete a live cell or
// keep a dead one.
TEST_F(SketchTest, SquareFaceIsSoundAndCountsItsHolders) {
  Square s = MakeSquare();
  EXPECT_EQ(Check(), "");
  // Top level holds the face alone; every other cell is reached by links.
  int vertices = 0, edges = 0;
  // Body lists run from 1 to Size() and may contain null slots, so the loops count the entries
  // that are set rather than rely on Size().
  for (int i = 1; i <= _Body->GetVertices().Size(); ++i) vertices += _Body->GetVertices()[i] != nullptr;
  for (int i = 1; i <= _Body->GetEdges().Size(); ++i) edges += _Body->GetEdges()[i] != nullptr;
  EXPECT_EQ(vertices, 0);
  EXPECT_EQ(edges, 0);
  EXPECT_EQ(s.Face->GetUseCount(), 2) << "container and body";
  for (KEL3DSkEdge* e : s.Edges) EXPECT_EQ(e->GetUseCount(), 2) << "container and face";
  for (KEL3DSkVertex* v : s.Vertices) EXPECT_EQ(v->GetUseCount(), 3) << "container and two edges";
  EXPECT_EQ(s.Edges[0]->GetBoundaryVertex(KEL3DSkPositiveSide), s.Vertices[0]);
  EXPECT_EQ(s.Edges[0]->GetBoundaryVertex(KEL3DSkNegativeSide), s.Vertices[1]);
  // The corners lie on x = 0, 1, y = 0, 1 and z = 0, which the face reuses.
  EXPECT_EQ(_Sketch->GetNbPlanes(), 5);
}

// The clean-up deletes exactly what only the container still holds.
TEST_F(SketchTest, RemoveUnusedCellsDeletesExactlyTheUnusedCells) {
  Square s = MakeSquare();
  // Nothing links to this vertex, so the container is its only holder. Its three planes are all
  // the face's own plane.
  KEL3DSkVertex* loose = _Sketch->CreateVertex(_Body, s.Face->Get3DSkPlane(), s.Face->Get3DSkPlane(),
                                               s.Face->Get3DSkPlane(), new KELMathPoint(5, 5, 0));
  const int planes = _Sketch->GetNbPlanes();
  // The four corner planes x = 0, 1 and y = 0, 1 have no holder but the container, so this call
  // takes them along with the loose vertex: 5 planes become 1.
  _Sketch->RemoveUnusedCells();
  EXPECT_EQ(_Sketch->GetNbVertices(), 4) << "the loose vertex went, the corners stay";
  EXPECT_EQ(_Sketch->GetNbEdges(), 4);
  EXPECT_EQ(_Sketch->GetNbFaces(), 1);
  EXPECT_EQ(_Sketch->GetNbPlanes(), 1) << "only the face's support is held";
  EXPECT_LT(_Sketch->GetNbPlanes(), planes);
  (void)loose;
  EXPECT_EQ(Check(), "");

  // Detached from its body, the face is unused; one edge stays held from
  // outside and keeps its two vertices.
  KEL3DSkEdge* kept = s.Edges[0];
  // Plays the outside holder: once the face is gone, this use is all that lifts the edge above the
  // container's own hold.
  kept->AddRef();
  // Removal empties slot 1 of the body's face list without closing the gap, and takes the face
  // from two uses to one.
  _Body->Remove(s.Face, 0, 0, 1, nullptr, nullptr, nullptr, nullptr, 1);
  EXPECT_EQ(_Body->GetFaces()[1], nullptr);
  EXPECT_EQ(Check({{kept, 1}}), "");
  // The clean-up has to cascade within one call: deleting the face frees its edges, three of which
  // then have only the container, and their deletion frees the two corners the kept edge does not
  // touch. That leaves 1 edge and 2 vertices out of 4 and 4.
  _Sketch->RemoveUnusedCells();
  EXPECT_EQ(_Sketch->GetNbFaces(), 0);
  EXPECT_EQ(_Sketch->GetNbEdges(), 1);
  EXPECT_EQ(_Sketch->GetEdge(1), kept);
  EXPECT_EQ(_Sketch->GetNbVertices(), 2);
  EXPECT_EQ(_Sketch->GetNbPlanes(), 0);
  EXPECT_EQ(_Sketch->GetNbBodies(), 1) << "bodies are never cleaned up";
  EXPECT_EQ(Check({{kept, 1}}), "");
  // Gives back the use taken above; the edge and its two vertices are then unused and go in the
  // next clean-up.
  _Body->Release(kept);
  _Sketch->RemoveUnusedCells();
  EXPECT_EQ(_Sketch->GetNbEdges() + _Sketch->GetNbVertices(), 0);
  EXPECT_EQ(Check(), "");
}

TEST_F(SketchTest, DestructionDeletesWhatIsStillHeldFromOutside) {
  Square s = MakeSquare();
  // This use is deliberately never given back, so the container still finds it when it is
  // destroyed.
  s.Vertices[2]->AddRef();
  KELPYLnullCounter asserts;
  KEL3DSkToolkit::DestroyContainer(_Sketch);
  // The container no longer exists, so neither this test nor the fixture may use the pointer
  // again.
  _Sketch = nullptr;
  EXPECT_EQ(asserts.Count(), 1) << "the vertex held from outside is reported, then deleted";
}

TEST_F(SketchTest, ReleaseDeletesOnlyAtZeroAndOnlyWhatIsListed) {
  KEL3DSkVertex* v = Vertex(0, 0, 0);
  // The container's own hold keeps the count above zero, so the vertex stays in its slot.
  _Sketch->Release(v, 0);
  EXPECT_EQ(_Sketch->GetVertex(1), v) << "in use";
  KEL3DSkContainer other(_Geo, _Geo->GetGeoFactory(), nullptr, nullptr);
  KEL3DSkBody* stranger = other.CreateBody(nullptr);
  // Brings the body down to zero uses, the state in which Release would delete a cell from its own
  // list. Only then does the next call show that a foreign cell is refused for not being listed
  // rather than for being in use.
  stranger->Release(stranger);
  {
    KELPYLnullCounter asserts;
    _Sketch->Release(stranger, 0);
    EXPECT_EQ(asserts.Count(), 1) << "not this container's";
  }
  // Restores the use dropped above, so that the counts of the other container agree again before
  // it is checked and destroyed.
  stranger->AddRef();
  EXPECT_EQ(KEL3DSkCheck(&other), "");
  KELPYLnullCounter asserts;
  // Indices start at 1 and the sketch has a single vertex, so 0 and 2 fall just outside on either
  // side. Each bad index returns null and reports once, 3 in all with the plane.
  EXPECT_EQ(_Sketch->GetVertex(0), nullptr);
  EXPECT_EQ(_Sketch->GetVertex(2), nullptr);
  EXPECT_EQ(_Sketch->GetPlane(99), nullptr);
  EXPECT_EQ(asserts.Count(), 3);
}

// The switch is a counter in which any value but 0 means on, including the initial -1.
// Deactivation returns whether links are still on afterwards: -1 to 0 gives false, 0 stays 0, and
// after two activations 2 to 1 gives true and 1 to 0 false.
TEST_F(SketchTest, ReverseLinkCounterNestsAndBuildsItsTableOnFirstLink) {
  EXPECT_TRUE(_Sketch->IsReverseLinkActivated());
  EXPECT_FALSE(_Sketch->ReverseLinkDeactivation()) << "-1 to 0";
  EXPECT_FALSE(_Sketch->IsReverseLinkActivated());
  EXPECT_FALSE(_Sketch->ReverseLinkDeactivation()) << "0 stays 0";

  KELGeoFactory* factory = _Sketch->GetImplicitGeoFactory();
  KELBody* pyl = factory->CreateBody();
  KELVertex* pylVertex = pyl->CreateVertex(factory->CreatePoint(0, 0, 0));
  // Created while links are off, so it leaves no entry for a later table to find.
  KEL3DSkVertex* v = _Body->CreateVertex(pylVertex);
  EXPECT_EQ(_Sketch->Get3DSkCell(pylVertex), v) << "off: linear search";
  _Sketch->ReverseLinkActivation();
  _Sketch->ReverseLinkActivation();
  // With links on, a missing table means no answer: there is no fallback to the linear search that
  // found the vertex a moment ago.
  EXPECT_EQ(_Sketch->Get3DSkCell(pylVertex), nullptr) << "on, no table yet";
  EXPECT_EQ(_Sketch->Get3DSkVertex(pylVertex), nullptr);
  _Sketch->SetReverseLink(v);
  EXPECT_EQ(_Sketch->Get3DSkCell(pylVertex), v);
  EXPECT_TRUE(_Sketch->ReverseLinkDeactivation()) << "2 to 1";
  EXPECT_EQ(_Sketch->Get3DSkCell(pylVertex), v);
  EXPECT_FALSE(_Sketch->ReverseLinkDeactivation()) << "1 to 0: the table goes";
  // Activation does not go through existing cells. The sketch vertex still mirrors this modeller
  // vertex, but stays unknown until SetReverseLink is called for it.
  _Sketch->ReverseLinkActivation();
  EXPECT_EQ(_Sketch->Get3DSkCell(pylVertex), nullptr) << "a new table is built only by a link";
}

// The table is keyed by modeller cell and is not updated when a sketch cell changes its object.
// The entry for the first vertex therefore outlives the link and still answers, with a trace,
// while the second vertex has no entry and gives null.
TEST_F(SketchTest, StaleReverseLinkIsAnsweredWithTheOneWayTrace) {
  KELGeoFactory* factory = _Sketch->GetImplicitGeoFactory();
  KELBody* pyl = factory->CreateBody();
  KELVertex* first = pyl->CreateVertex(factory->CreatePoint(0, 0, 0));
  KELVertex* second = pyl->CreateVertex(factory->CreatePoint(1, 0, 0));
  KEL3DSkVertex* v = _Body->CreateVertex(first);
  v->SetPYLTopologyToBeExported(1);  // lets go of the first, kept as old
  // Clears the remembered old object too, so that only the table entry made at creation still ties
  // the sketch vertex to the first modeller vertex.
  v->SetOldPYLObject(nullptr);
  v->SetPYLObject(second);  // re-linked without a new reverse link
  KELPYLOutputCapture trace;
  EXPECT_EQ(_Sketch->Get3DSkCell(first), v);
  EXPECT_EQ(trace.Text(), "KEL3DSkContainer::Get3DSkCell : One-way PYL->3DSk link!!!!\n");
  EXPECT_EQ(_Sketch->Get3DSkCell(second), nullptr);
}

// A complex of modeller faces built cell by cell: the table and the linear
// search must give the same answer for every modeller cell, in every body.
TEST_F(SketchTest, ReverseLinkTableAnswersAsLinearSearch) {
  // Faces of a few edges, each showing one thing: their loops stay open.
  _OpenLoops = true;
  KELGeoFactory* factory = _Sketch->GetImplicitGeoFactory();
  std::vector<KELCell*> pylCells;
  // Two bodies are needed to tell the lookup restricted to one body from the unrestricted one.
  std::vector<KEL3DSkBody*> bodies{_Body, _Sketch->CreateBody(nullptr)};
  for (int b = 0; b < 2; ++b) {
    KELBody* pyl = factory->CreateBody();
    for (int i = 0; i < 6; ++i) {
      // Neighbouring steps make separate vertices at the same place: (1, 0, 0) is the end of step
      // 0 and the start of step 1. The lookups must therefore go by the modeller object, not by
      // position.
      KELVertex* a = pyl->CreateVertex(factory->CreatePoint(i, b, 0));
      KELVertex* c = pyl->CreateVertex(factory->CreatePoint(i + 1, b, 0));
      KELEdge* e = pyl->CreateEdge();
      KELFace* f = pyl->CreateFace();
      KEL3DSkVertex* sa = bodies[b]->CreateVertex(a);
      KEL3DSkVertex* sc = bodies[b]->CreateVertex(c);
      KEL3DSkEdge* se = bodies[b]->CreateEdge(e);
      KEL3DSkFace* sf = bodies[b]->CreateFace(f);
      se->AddBoundaryCell(sa, KEL3DSkPositiveSide, 0);
      se->AddBoundaryCell(sc, KEL3DSkNegativeSide, 0);
      sf->AddBoundaryCell(se, KEL3DSkPositiveSide, 0);
      pylCells.insert(pylCells.end(), {a, c, e, f});
    }
  }
  // One modeller vertex nothing mirrors.
  pylCells.push_back(factory->CreateBody()->CreateVertex(factory->CreatePoint(9, 9, 9)));
  EXPECT_EQ(Check(), "");
  struct Answer {
    KEL3DSkCell *Any, *InFirst, *InSecond;
  };
  // Called once per mode over the same list in the same order, so the two results can be compared
  // index by index.
  auto answers = [&] {
    std::vector<Answer> out;
    for (KELCell* c : pylCells)
      out.push_back({_Sketch->Get3DSkCell(c), _Sketch->Get3DSkCell(c, bodies[0]), _Sketch->Get3DSkCell(c, bodies[1])});
    return out;
  };
  // The table's answers must be taken first: switching links off discards the table, and switching
  // them on again would not rebuild it.
  const std::vector<Answer> table = answers();
  // Deactivates until the counter reaches 0, however deep activations are nested; from the initial
  // -1 the first call already returns false.
  while (_Sketch->ReverseLinkDeactivation()) {
  }
  ASSERT_FALSE(_Sketch->IsReverseLinkActivated());
  const std::vector<Answer> search = answers();
  ASSERT_EQ(table.size(), search.size());
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].Any, search[i].Any) << i;
    EXPECT_EQ(table[i].InFirst, search[i].InFirst) << i;
    EXPECT_EQ(table[i].InSecond, search[i].InSecond) << i;
  }
  // Two lookups that always returned null would also agree, so known answers are pinned: the last
  // cell has no mirror, the first is a vertex of the first body and must not be found in the
  // second.
  EXPECT_EQ(search.back().Any, nullptr);
  EXPECT_NE(search.front().Any, nullptr);
  EXPECT_EQ(search.front().InSecond, nullptr);
}

TEST_F(SketchTest, DeletedCellLeavesNoReverseLink) {
  KELGeoFactory* factory = _Sketch->GetImplicitGeoFactory();
  KELVertex* pylVertex = factory->CreateBody()->CreateVertex(factory->CreatePoint(0, 0, 0));
  KEL3DSkVertex* v = _Sketch->CreateVertex(_Body, pylVertex);
  EXPECT_EQ(_Sketch->Get3DSkCell(pylVertex), v);
  // No edge uses the vertex, so it is deleted here. The modeller vertex stays in its own body,
  // which lets the test go on to use it as a key and read its count.
  _Sketch->RemoveUnusedCells();
  EXPECT_EQ(_Sketch->Get3DSkCell(pylVertex), nullptr);
  EXPECT_EQ(pylVertex->GetUseCount(), 0) << "the sketch's modeller use went with it";
}

TEST_F(SketchTest, PlaneCreationReusesByModellerPlaneThenByGeometry) {
  KELGeoFactory* factory = _Sketch->GetImplicitGeoFactory();
  const KELMathPlane xy(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  KELPlane* pylPlane = factory->CreatePlane(xy);
  KEL3DSkPlane* onPYL = _Sketch->CreatePlane(pylPlane, 1, 0);
  ASSERT_NE(onPYL, nullptr);
  EXPECT_EQ(onPYL->GetPYLPlane(), pylPlane);
  EXPECT_EQ(onPYL->GetPYLSurface(), pylPlane);
  // The same modeller plane with another math plane: reused at once.
  KELMathPlane* tilted = new KELMathPlane(KELMathPoint(0, 0, 3), KELMathVector(1, 0, 1), KELMathVector(0, 1, 0));
  // CreatePlane takes over the math plane in either case: on reuse it deletes it and clears the
  // caller's pointer, on creation the new plane keeps it, as shown further down.
  EXPECT_EQ(_Sketch->CreatePlane(tilted, 1, pylPlane, 0, nullptr, nullptr), onPYL);
  EXPECT_EQ(tilted, nullptr) << "deleted, pointer cleared";
  // Reuse asked with no modeller plane: only an equivalent plane is reused,
  // never any plane that has no modeller plane.
  KEL3DSkPlane* yz = Plane(KELMathPoint(2, 0, 0), {1, 0, 0});
  KEL3DSkPlane* xz = Plane(KELMathPoint(0, 2, 0), {0, 1, 0});
  EXPECT_NE(yz, xz);
  // Equivalence ignores the normal's sense and where the origin lies in the plane: (2, 5, 7) with
  // normal -x is still x = 2.
  EXPECT_EQ(Plane(KELMathPoint(2, 5, 7), {-1, 0, 0}), yz);
  EXPECT_EQ(_Sketch->GetNbPlanes(), 3);
  // Without reuse every call makes a plane.
  KELMathPlane* again = new KELMathPlane(xy);
  KEL3DSkPlane* made = _Sketch->CreatePlane(again, 0, nullptr, 0, nullptr, nullptr);
  EXPECT_NE(made, onPYL);
  EXPECT_EQ(made->GetMathPlane(), again) << "ownership passed";
  KELPYLnullCounter asserts;
  // A named variable, because the function clears the caller's pointer and so needs one it can
  // write to.
  KELMathPlane* none = nullptr;
  EXPECT_EQ(_Sketch->CreatePlane(none, 1, nullptr, 1, nullptr, nullptr), nullptr);
  EXPECT_EQ(asserts.Count(), 1);
  EXPECT_EQ(Check(), "");
}

TEST_F(SketchTest, SurfaceKindsGoToTheirOwnCreations) {
  KELGeoFactory* factory = _Sketch->GetImplicitGeoFactory();
  const KELMathAxis world(KELMathPoint(0, 0, 0), {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  KELCylinder* cylinder = factory->CreateCylinder(world, 2.0, -1.0, 1.0, 0.0, 6.0);
  KELPlane* plane = factory->CreatePlane(KELMathPlane());
  // Covers the four refusals below. Each creation answers null for a surface kind it does not
  // handle, without an assertion, so callers can tell a mismatch from an error.
  KELPYLnullCounter asserts;
  EXPECT_EQ(_Sketch->CreateCylinder(plane), nullptr);
  EXPECT_EQ(_Sketch->CreateSurface(cylinder), nullptr);
  EXPECT_EQ(_Sketch->CreateSurface(plane), nullptr);
  EXPECT_EQ(_Sketch->CreatePlaneFromPlanarSurface(cylinder, 1, 1), nullptr);
  EXPECT_EQ(asserts.Count(), 0) << "another kind is no error";
  KEL3DSkCylinder* sketchCylinder = _Sketch->CreateCylinder(cylinder);
  ASSERT_NE(sketchCylinder, nullptr);
  EXPECT_EQ(sketchCylinder->GetPYLCylinder(), cylinder);
  KEL3DSkPlane* planar = _Sketch->CreatePlaneFromPlanarSurface(plane, 1, 1);
  ASSERT_NE(planar, nullptr);
  EXPECT_EQ(planar->GetPYLPlane(), plane);
  // The one use is the sketch cylinder's; the refused calls that were given this cylinder took
  // none.
  EXPECT_EQ(cylinder->GetUseCount(), 1);
  EXPECT_EQ(Check(), "");
}

TEST_F(SketchTest, FactoriesAndSettings) {
  KELGeoFactory* main = _Geo->GetGeoFactory();
  EXPECT_EQ(_Sketch->GetGeoFactory(), main);
  EXPECT_EQ(_Sketch->GetImplicitGeoFactory(), main->GetImplicitFactory()) << "determined by the toolkit";
  EXPECT_EQ(_Sketch->GetImplicitTargetGeoFactory(), main->GetImplicitFactory());
  EXPECT_EQ(_Sketch->GetResolution(), main->GetResolution(0));
  EXPECT_EQ(_Sketch->GetZEBGeoContainer(), _Geo);
  EXPECT_EQ(_Sketch->GetZEBGeoOpType(), KELZEBGeoOpNone);
  KELSoftwareConfiguration* configuration = _Sketch->GetSoftwareConfiguration();
  EXPECT_NE(configuration, nullptr);
  EXPECT_EQ(_Sketch->GetSoftwareConfiguration(), configuration);

  KEL3DSkPlane* plane = Plane(KELMathPoint(0, 0, 0), {0, 0, 1});
  plane->CreatePYLObject();
  KELPlane* first = plane->GetPYLPlane();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetFactory(), main->GetImplicitFactory());
  KELGeoFactory* other = KELGeoFactory::CreateRoot(main->GetScaleCategory());
  _Sketch->SetTargetFactory(other);
  EXPECT_EQ(_Sketch->GetImplicitTargetGeoFactory(), other->GetImplicitFactory());
  {
    // Naming the target's implicit factory counts as naming the target itself. Once a target has
    // been set, a different factory or null is refused with one assertion each and the target
    // stays.
    KELPYLnullCounter asserts;
    _Sketch->SetTargetFactory(other);
    _Sketch->SetTargetFactory(other->GetImplicitFactory());
    EXPECT_EQ(asserts.Count(), 0) << "the same target again";
    _Sketch->SetTargetFactory(main);
    _Sketch->SetTargetFactory(nullptr);
    EXPECT_EQ(asserts.Count(), 2);
  }
  EXPECT_EQ(_Sketch->GetImplicitTargetGeoFactory(), other->GetImplicitFactory());
  // A sketch plane is re-made in the target factory.
  plane->CreatePYLObject();
  ASSERT_NE(plane->GetPYLPlane(), nullptr);
  EXPECT_EQ(plane->GetPYLPlane()->GetFactory(), other->GetImplicitFactory());
  EXPECT_FALSE(main->GetImplicitFactory()->Contains(first)) << "its unused plane left its factory";
  // The sketch plane's modeller plane now lives in the other factory, so the container has to go
  // before that factory is released.
  KEL3DSkToolkit::DestroyContainer(_Sketch);
  _Sketch = nullptr;
  other->Release();

  // Without a geometry factory there is no resolution to ask for, so 0.001 is used, and
  // determining the factories reports once.
  KEL3DSkContainer bare(_Geo, nullptr, nullptr, nullptr);
  EXPECT_EQ(bare.GetResolution(), 0.001);
  KELPYLnullCounter asserts;
  bare.DetermineFactories();
  EXPECT_EQ(asserts.Count(), 1);
}

TEST_F(SketchTest, ContextListsRefuseNullAndRepeatedEdges) {
  KEL3DSkEdge* e = _Body->CreateEdge(nullptr);
  // Allocated on the heap because SetContext hands it to the container, which deletes it.
  auto* context = new KEL3DSkContext();
  context->SetContainer(_Sketch);
  context->AddToExtrude(e);
  EXPECT_TRUE(context->IsToExtrude(e));
  EXPECT_FALSE(context->IsTransversal(e));
  // The edge is already listed by now, so the loop tries a repeat and a null; both must throw the
  // same error rather than be ignored.
  for (KEL3DSkEdge* bad : {e, static_cast<KEL3DSkEdge*>(nullptr)}) {
    try {
      context->AddToExtrude(bad);
      ADD_FAILURE() << "accepted";
    } catch (const KELError& error) {
      EXPECT_STREQ(error.GetMsgId(), "TopOpIntBadTopology");
      EXPECT_STREQ(error.GetErrorClassName(), "KELTopOpIntError");
    }
  }
  // Repeats are judged per list: an edge already marked for extrusion is still accepted as
  // transversal.
  context->AddTransversal(e);
  EXPECT_TRUE(context->IsTransversal(e));
  context->AddType(KEL3DSkContext::KELExtrudeType);
  context->AddType(KEL3DSkContext::KELSimplifyType);
  EXPECT_TRUE(context->IsExtrude());
  EXPECT_TRUE(context->IsSimplify());
  {
    KELPYLnullCounter asserts;
    // Types add up, and a repeated one is only reported, whereas a repeated edge throws.
    context->AddType(KEL3DSkContext::KELExtrudeType);
    EXPECT_EQ(asserts.Count(), 1);
  }
  {
    KELPYLnullCounter asserts;
    _Sketch->SetContext(nullptr);
    EXPECT_EQ(asserts.Count(), 1);
    EXPECT_EQ(_Sketch->GetContext(), nullptr);
  }
  _Sketch->SetContext(context);
  EXPECT_EQ(_Sketch->GetContext(), context);
  // A second context replaces the first, which is deleted (the sanitizer
  // sees a leak otherwise).
  KELPYLnullCounter asserts;
  _Sketch->SetContext(new KEL3DSkContext());
  EXPECT_EQ(asserts.Count(), 1);
}

TEST(SketchToolkitTest, CreateContainerBranches) {
  {
    KELPYLnullCounter asserts;
    EXPECT_EQ(KEL3DSkToolkit::CreateContainer(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                              2),
              nullptr);
    EXPECT_EQ(asserts.Count(), 1);
  }
  KELZEBGeoContainer* geo = KELZEBGeoContainer::CreateContainer(nullptr);
  // With a geometry container but no factory, a container is still made, but without factories or
  // bodies.
  KEL3DSkContainer* empty =
      KEL3DSkToolkit::CreateContainer(geo, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 2);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetImplicitGeoFactory(), nullptr) << "returned at once";
  EXPECT_EQ(empty->GetNbBodies(), 0);
  KEL3DSkContainer* imported = KEL3DSkToolkit::CreateContainer(geo, geo->GetGeoFactory(), nullptr, nullptr, nullptr,
                                                               nullptr, nullptr, nullptr, 2);
  ASSERT_NE(imported, nullptr);
  EXPECT_EQ(imported->GetImplicitGeoFactory(), geo->GetGeoFactory()->GetImplicitFactory());
  EXPECT_EQ(imported->GetConstraintManager(), nullptr);
  EXPECT_EQ(imported->GetNbBodies(), 0) << "no model body yet: nothing imported";
  EXPECT_EQ(KEL3DSkToolkit::Get3DSkCell(imported, nullptr), nullptr);
  {
    KELPYLnullCounter asserts;
    // The cast picks the overload taking a modeller body; a null container is reported, and null
    // comes back.
    EXPECT_EQ(KEL3DSkToolkit::Get3DSkBody(nullptr, static_cast<KELBody*>(nullptr)), nullptr);
    EXPECT_EQ(asserts.Count(), 1);
  }
  KEL3DSkToolkit::DestroyContainer(imported);
  KEL3DSkToolkit::DestroyContainer(empty);
  KEL3DSkToolkit::DestroyContainer(nullptr);
  // Released last, after both sketch containers built on it are destroyed.
  geo->Release();
}

}  // namespace
