/*
 * Checks a topology model of bodies, domains and cells by building small solids and asking them
 * for counts, adjacency, orientation and parameters. A fresh factory is opened for each test and
 * released after it; bodies come from KELFixtures or are put together by hand with Create and Add
 * calls. One convention runs through the checks: the link between a cell and its boundary carries
 * a side of +1 or -1, and two box faces that share an edge hold it with opposite sides. Later
 * tests cover what a finished body refuses, what keeps its cells in the factory, and how corrupted
 * loops are reported.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELCurve.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELMathAxis.h"
#include "KELMathTransformation.h"
#include "KELModellerFixtures.h"
#include "KELPoint.h"
#include "KELSurParam.h"
#include "KELSurface.h"
#include "KELPYLSpecialAccess.h"
#include "KELTolerance.h"
#include "KELTopOperator.h"
#include "KELTopTools.h"
#include "KELTopologicalBasic.h"
#include "KELTransfoManager.h"
#include "KELVertex.h"
#include "KELVolume.h"

namespace {
class TopologyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Factory = PYLCreateRootContainer(nullptr, KELGeoFactory::ClassName(), KELToleranceDefaultCategory);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use _Factory
    // without checking it again.
    ASSERT_NE(_Factory, nullptr);
  }
  void TearDown() override { _Factory->Release(); }
  KELGeoFactory* _Factory = nullptr;
};

TEST_F(TopologyTest, UnitBoxCountsAndAdjacency) {
  KELBody* box = KELFixtures::MakeUnitBox(_Factory);
  EXPECT_EQ(box->GetNbCells(0), 8);
  EXPECT_EQ(box->GetNbCells(1), 12);
  EXPECT_EQ(box->GetNbCells(2), 6);
  EXPECT_EQ(box->GetNbCells(3), 1);
  // Dimension -1 counts the cells of every dimension together: 8 + 12 + 6 + 1 = 27. Domains are
  // not part of that sum.
  EXPECT_EQ(box->GetNbCells(-1), 27);
  EXPECT_EQ(box->GetNbDomains(), 1);
  // Domains are numbered from 1, so with one domain the only index is 1.
  EXPECT_EQ(box->GetDomain(1)->GetDimension(), 3);
  EXPECT_TRUE(box->GetDomain(1)->IsATypeOf(KELPYLTypeCode::Domain));

  std::vector<KELCell*> edges;
  box->GetAllCells(1, edges);
  for (KELCell* edge : edges) {
    std::vector<KELCell*> faces;
    std::vector<short> sides;
    // The two lists run in parallel: sides[i] is the orientation with which faces[i] uses the
    // edge. A zero sum means one face runs along the edge and the other against it.
    box->GetBoundCells(edge, faces, &sides);
    ASSERT_EQ(faces.size(), 2u) << "every box edge bounds two faces";
    EXPECT_EQ(sides[0] + sides[1], 0) << "with opposite orientations";
  }
  std::vector<KELCell*> faces;
  box->GetAllCells(2, faces);
  for (KELCell* cell : faces) {
    KELFace* face = static_cast<KELFace*>(cell);
    short location = 0;
    KELDomain* loop = face->GetLoop(1, &location);
    EXPECT_EQ(location, KELLoopOuter);
    EXPECT_TRUE(TopologicalBasic::Done(loop)) << "closed loop";
    std::vector<KELCell*> vertices;
    face->GetBoundaryCells(0, vertices);
    EXPECT_EQ(vertices.size(), 4u);
    // Starting from 0 shows that GetShell really wrote the side, since 0 would fail the check
    // below.
    short side = 0;
    KELDomain* shell = KELTopTools::GetShell(box, face, &side);
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(side, 1);
  }
  std::vector<KELCell*> vertices;
  box->GetAllCells(0, vertices);
  std::vector<KELCell*> around;
  box->GetBoundCells(vertices[0], around);
  EXPECT_EQ(around.size(), 3u) << "three edges at a box corner";
}

// Reads the vertex's position. A null vertex or a failed read records a non-fatal failure and
// still returns a point, so the caller carries on; the && keeps a null vertex from being
// dereferenced.
KELMathPoint PointOf(const KELVertex* iVertex) {
  KELMathPoint p;
  EXPECT_TRUE(iVertex && static_cast<const KELPoint*>(iVertex->GetPoint())->GetMathPoint(p));
  return p;
}

// An edge links its start vertex with +1 and its end vertex with -1, and the
// curve runs from the +1 vertex to the -1 vertex.
TEST_F(TopologyTest, EdgeRunsFromItsPlusVertexToItsMinusVertex) {
  struct Case {
    const char* Name;
    KELBody* Body;
  };
  const Case cases[] = {
      {"box", KELFixtures::MakeUnitBox(_Factory)},
      {"cylinder flank", KELFixtures::MakeCylinderFlank(_Factory)},
      {"split circle", KELFixtures::MakeSplitCircle(_Factory, KELMathAxis(), 2.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<KELCell*> edges;
    c.Body->GetAllCells(1, edges);
    for (KELCell* cell : edges) {
      const auto* edge = static_cast<KELEdge*>(cell);
      KELVertex* plus = edge->GetVertex(1);
      KELVertex* minus = edge->GetVertex(-1);
      ASSERT_TRUE(plus && minus);
      EXPECT_EQ(plus, edge->GetStartVertex());
      EXPECT_EQ(minus, edge->GetEndVertex());
      EXPECT_EQ(edge->GetVertexSide(plus), 1);
      // 0 is not a side, so the lookup gives null instead of picking one of the ends.
      EXPECT_EQ(edge->GetVertex(0), nullptr);
      std::vector<KELCell*> around;
      std::vector<short> sides;
      // The vertex may bound several edges. Only the entry for this edge is compared, because the
      // vertex can be the start of one edge and the end of another.
      c.Body->GetBoundCells(plus, around, &sides);
      for (size_t i = 0; i < around.size(); ++i)
        if (around[i] == edge) {
          EXPECT_EQ(sides[i], 1) << "the start's link";
        }
      const auto* curve = static_cast<const KELCurve*>(edge->GetCurve());
      const double t0 = edge->GetStartParam(), t1 = edge->GetEndParam();
      EXPECT_LT(curve->EvalPoint(t0).DistanceTo(PointOf(plus)), 1e-9);
      EXPECT_LT(curve->EvalPoint(t1).DistanceTo(PointOf(minus)), 1e-9);
      // An edge closed on a single vertex has two parameters for it, t0 and t1, so asking for
      // "the" parameter of the vertex has no single answer. The distance check further down would
      // fail too, as its right-hand side would be zero.
      if (plus == minus) continue;
      double param = 0.0;
      TopologicalBasic::GetGeometryOn(plus, edge, param);
      EXPECT_DOUBLE_EQ(param, t0);
      TopologicalBasic::GetGeometryOn(minus, edge, param);
      EXPECT_DOUBLE_EQ(param, t1);
      // Just after the start, the curve has moved towards the end.
      const KELMathPoint ahead = curve->EvalPoint(t0 + 1e-3 * (t1 - t0));
      EXPECT_LT(ahead.DistanceTo(PointOf(minus)), PointOf(plus).DistanceTo(PointOf(minus)));
    }
  }
}

// The face's box, reference parameter and normal, against closed forms, for
// the fixtures and for their images under a turn and a scaling (points move
// with the motion, normals turn with it).
TEST_F(TopologyTest, FaceBoxReferenceAndNormal) {
  struct Case {
    const char* Name;
    // Default arguments do not exist through a function pointer, so the bool that other tests
    // leave out has to be passed explicitly when Make is called.
    KELBody* (*Make)(KELGeoFactory*, bool);
    int Face;                 // position among the body's faces
    KELMathPoint Reference;   // surface point at the reference parameter
    KELMathVector Normal;     // the face's own normal there
  };
  const Case cases[] = {
      {"plate with hole", KELFixtures::MakePlateWithHole, 0, KELMathPoint(1.5, 1.5, 0), KELMathVector(0, 0, 1)},
      {"cylinder flank", KELFixtures::MakeCylinderFlank, 0, KELMathPoint(-1, 0, 0.5), KELMathVector(-1, 0, 0)},
      {"box bottom", KELFixtures::MakeUnitBox, 0, KELMathPoint(0.5, 0.5, 0), KELMathVector(0, 0, -1)},
  };
  const double c = std::cos(0.5), s = std::sin(0.5);
  const KELMathTransformation turn(KELMath3x3Matrix(c, -s, 0, s, c, 0, 0, 0, 1), KELMathVector(1, 2, -3));
  // The right-hand factor acts first: a point is turned and shifted, then scaled by 2.
  const KELMathTransformation moved = KELMathTransformation(KELMathPoint(), 2.0) * turn;
  for (const Case& cs : cases) {
    for (const bool inFrame : {false, true}) {
      SCOPED_TRACE(std::string(cs.Name) + (inFrame ? " moved" : ""));
      KELBody* body = cs.Make(_Factory, true);
      if (inFrame) {
        // The order is Add, Run, then ReadImage with the original body as the key. The manager is
        // destroyed at the end of this block, while the image is used after it, so the image must
        // not depend on the manager's lifetime.
        KELTransfoManager manager(moved, _Factory, KELTransfoManagerCopy, static_cast<KELSoftwareConfiguration*>(nullptr));
        ASSERT_TRUE(manager.Add(body));
        ASSERT_EQ(manager.Run(), 0);
        body = dynamic_cast<KELBody*>(manager.ReadImage(body));
        ASSERT_NE(body, nullptr);
      }
      std::vector<KELCell*> faces;
      body->GetAllCells(2, faces);
      auto* face = static_cast<KELFace*>(faces[static_cast<size_t>(cs.Face)]);
      KELSurParam reference;
      ASSERT_TRUE(face->GetReferenceParam(reference));
      // Receives the sign between the surface's normal and the face's; the check on the plain
      // normal multiplies by it.
      short orientation = 1;
      const auto* surface = static_cast<const KELSurface*>(face->GetSurface(&orientation));
      const KELMathPoint expected = inFrame ? moved * cs.Reference : cs.Reference;
      EXPECT_LT(surface->EvalPoint(reference.GetU(), reference.GetV()).DistanceTo(expected), 1e-9);
      KELMathDirection normal, plain;
      // With 1 the normal is the face's own; with 0 it is the surface's, which differs by the
      // factor orientation. For an orientation of -1 the two point in opposite ways.
      ASSERT_TRUE(face->GetNormal(reference, normal, 1));
      ASSERT_TRUE(face->GetNormal(reference, plain, 0));
      // Uses turn and not moved, because the expected normal must keep length 1 and moved also
      // carries the factor 2.
      const KELMathVector expectedNormal = inFrame ? turn * cs.Normal : cs.Normal;
      EXPECT_LT((KELMathVector(normal) - expectedNormal).GetNorm(), 1e-9);
      EXPECT_LT((KELMathVector(plain) - static_cast<double>(orientation) * expectedNormal).GetNorm(), 1e-9);
      KELSurLimits box;
      ASSERT_TRUE(face->GetParamLimits(box));
      // The reference parameter is the middle of the face's parameter box, found from the limits
      // alone.
      EXPECT_DOUBLE_EQ(reference.GetU(), 0.5 * (box.GetULow() + box.GetUHigh()));
      EXPECT_DOUBLE_EQ(reference.GetV(), 0.5 * (box.GetVLow() + box.GetVHigh()));
    }
  }
  // A face without a surface has nothing to evaluate, so both queries must report false.
  KELBody* body = _Factory->CreateBody();
  KELFace* bare = body->CreateFace();
  KELSurParam p;
  KELMathDirection n;
  EXPECT_FALSE(bare->GetReferenceParam(p)) << "no surface";
  EXPECT_FALSE(bare->GetNormal(p, n));
}

TEST_F(TopologyTest, OpenLoopIsNotDone) {
  KELBody* body = _Factory->CreateBody();
  KELVertex* a = body->CreateVertex();
  KELVertex* b = body->CreateVertex();
  KELEdge* e = body->CreateEdge();
  // One edge from a to b is the whole loop, so nothing leads back from b to a and the loop stays
  // open.
  e->AddVertex(a, 1, 0.0);
  e->AddVertex(b, -1, 1.0);
  KELFace* face = body->CreateFace();
  KELDomain* loop = body->CreateLoop(KELLoopOuter);
  face->AddLoop(loop);
  face->AddEdge(loop, e, 1, nullptr);
  EXPECT_FALSE(TopologicalBasic::Done(loop));
  EXPECT_EQ(face->GetEdgeSide(e), 1);
  // The start value of -1 cannot pass for the result. The edge was given no curve here, yet the
  // parameter stored by AddVertex for b, 1.0, must still come back.
  double param = -1.0;
  TopologicalBasic::GetGeometryOn(b, e, param);
  EXPECT_DOUBLE_EQ(param, 1.0);
}

TEST_F(TopologyTest, FinishedBodyIsNotEditedInPlace) {
  // Called without the second argument, the fixture gives a body that refuses edits. The checker
  // test passes false and then changes the loops of its boxes.
  KELBody* box = KELFixtures::MakeUnitBox(_Factory);
  std::vector<KELCell*> edges;
  box->GetAllCells(1, edges);
  EXPECT_THROW(box->CreateVertex(), KELTopOpIntError);
  EXPECT_THROW(static_cast<KELEdge*>(edges[0])->SetParams(0.0, 2.0), KELTopOpIntError);

  // A new body shares the old cells and adds its own.
  KELBody* next = _Factory->CreateBody();
  ASSERT_TRUE(next->AddCell(edges[0]));
  EXPECT_EQ(next->GetNbCells(-1), 3) << "the edge enters with its vertices";
  std::vector<KELCell*> bound;
  // In the box this edge bounds two faces, but the new body holds no face, so the same edge has no
  // neighbours there.
  next->GetBoundCells(edges[0], bound);
  EXPECT_TRUE(bound.empty()) << "adjacency is the body's own";
}

TEST_F(TopologyTest, CellsHeldByABodyStayUntilTheBodyGoes) {
  KELBody* box = KELFixtures::MakeUnitBox(_Factory);
  const int objects = _Factory->GetNbObjects();
  // 27 cells, 6 loops, 1 shell, 1 lump and the body, with their geometry:
  // 8 points, 12 lines, 6 planes and 24 p-lines.
  EXPECT_EQ(objects, 86);
  EXPECT_EQ(KELTopOperator::CleanAnyNewerUnused(box), 0) << "nothing newer than the body";
  // The cleaning below starts from the factory itself, so the body is no longer the limit. Its
  // raised use count is what keeps it and its parts. The count is lowered again before Remove.
  KELPYLSpecialAccess::IncUseCount(box);
  EXPECT_EQ(KELTopOperator::CleanAnyNewerUnused(_Factory), 0) << "all held by the used body";
  KELPYLSpecialAccess::DecUseCount(box);
  std::vector<KELCell*> faces;
  box->GetAllCells(2, faces);
  EXPECT_FALSE(_Factory->Remove(faces[0], 0)) << "a part of a live body";
  EXPECT_TRUE(_Factory->Remove(box, 1));
  // The box and its faces have been removed by now, so only the factory is queried.
  EXPECT_EQ(_Factory->GetNbObjects(), 0) << "mode 1 takes the parts nothing else holds";
}
// A cell given its boundary after it entered a body (a new volume on the
// faces of another body) brings that boundary in when it enters a domain.
TEST_F(TopologyTest, ADomainEntersWhatItsCellsWereGivenAfterTheyEntered) {
  KELBody* old = KELFixtures::MakeUnitBox(_Factory);
  std::vector<KELCell*> faces;
  old->GetAllCells(2, faces);
  KELBody* body = _Factory->CreateBody(1, "Unknown");
  KELVolume* volume = body->CreateVolume();
  KELDomain* shell = body->CreateShell();
  volume->AddShell(shell);
  for (KELCell* face : faces) volume->AddFace(shell, static_cast<KELFace*>(face), 1);
  // The volume entered while it was empty, and the AddFace calls after that do not update the
  // body, which still counts one cell.
  EXPECT_EQ(body->GetNbCells(-1), 1);
  KELDomain* lump = body->CreateDomain(3, 3, 3);
  lump->AddCell(volume, 1);
  body->AddDomain(lump, 3);
  // The counts are read after both AddCell and AddDomain, so the test fixes the outcome and not
  // which of the two calls brings the cells in.
  EXPECT_EQ(body->GetNbCells(0), 8);
  EXPECT_EQ(body->GetNbCells(1), 12);
  EXPECT_EQ(body->GetNbCells(2), 6);
  EXPECT_EQ(body->GetNbCells(3), 1);
}

}  // namespace

#include "KELTopologyCheck.h"

namespace {
TEST_F(TopologyTest, CheckerPassesTheBoxAndNamesCorruptedCells) {
  KELBody* box = KELFixtures::MakeUnitBox(_Factory);
  KELTopologyCheck valid(box);
  EXPECT_TRUE(valid.Run());

  // A flipped loop: one face's edges reversed breaks both its loop and the
  // shell's once-each-way rule.
  KELBody* flipped = KELFixtures::MakeUnitBox(_Factory, false);
  std::vector<KELCell*> faces;
  flipped->GetAllCells(2, faces);
  KELFace* face = static_cast<KELFace*>(faces[0]);
  // In a sound shell two neighbouring faces walk their common edge in opposite directions. After
  // the flip the four edges of this face are walked twice the same way.
  face->GetLoop(1)->Invert();
  KELTopologyCheck afterFlip(flipped);
  EXPECT_FALSE(afterFlip.Run());
  bool shellFault = false;
  // The flip can raise several faults in any order, so the list is searched for the shell's one.
  for (const KELTopologyFault& fault : afterFlip.GetFaults()) shellFault |= fault.Check == "ShellsClosed";
  EXPECT_TRUE(shellFault);

  // A missing edge: removing one edge from a loop opens it.
  KELBody* missing = KELFixtures::MakeUnitBox(_Factory, false);
  std::vector<KELCell*> faces2;
  missing->GetAllCells(2, faces2);
  KELFace* open = static_cast<KELFace*>(faces2[1]);
  KELDomain* loop = open->GetLoop(1);
  // Takes one of the loop's four edges away; the three left cannot close.
  loop->RemoveCell(loop->GetCell(2));
  KELTopologyCheck afterRemoval(missing);
  EXPECT_FALSE(afterRemoval.Run());
  ASSERT_FALSE(afterRemoval.GetFaults().empty());
  // Set only by a LoopsClosed fault whose cell list is exactly the opened face, so a report that
  // names further cells does not count.
  bool named = false;
  for (const KELTopologyFault& fault : afterRemoval.GetFaults())
    named |= fault.Check == "LoopsClosed" && fault.Cells.size() == 1 && fault.Cells[0] == open;
  EXPECT_TRUE(named) << "the open face is named";
}
}  // namespace

// A vertex's parameters on a face: evaluated, they give the vertex back
// when it lies on the surface, else its foot on the surface.
TEST_F(TopologyTest, AVertexOnAFaceGetsTheSurfacesParametersOfItsPointOrOfItsFoot) {
  KELBody* cylinder = KELFixtures::MakeSolidCylinder(_Factory);
  // Cells are looked up by dimension and a point. The top face and the upper vertex are both asked
  // for with (1, 0, 1), and the dimension, 2 or 0, tells them apart.
  auto* flank = static_cast<KELFace*>(KELFixtures::CellAt(cylinder, 2, {1, 0, 0.5}));
  auto* top = static_cast<KELFace*>(KELFixtures::CellAt(cylinder, 2, {1, 0, 1}));
  auto* upper = static_cast<KELVertex*>(KELFixtures::CellAt(cylinder, 0, {1, 0, 1}));
  auto* lower = static_cast<KELVertex*>(KELFixtures::CellAt(cylinder, 0, {1, 0, 0}));
  ASSERT_TRUE(flank && top && upper && lower);
  struct Row {
    const char* Case;
    KELVertex* Vertex;
    KELFace* Face;
    KELMathPoint Expected;
  };
  // In the last row the vertex (1, 0, 0) lies one unit below the plane of the top disk, so its
  // foot there is (1, 0, 1), the same point as in the row before.
  const Row rows[] = {{"on the flank", upper, flank, KELMathPoint(1, 0, 1)},
                      {"the other circle's vertex on the flank", lower, flank, KELMathPoint(1, 0, 0)},
                      {"on the top disk", upper, top, KELMathPoint(1, 0, 1)},
                      {"below the top disk: its foot", lower, top, KELMathPoint(1, 0, 1)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Case);
    KELSurParam params;
    KELGeometry* surface = TopologicalBasic::GetGeometryOn(row.Vertex, row.Face, params);
    // Fatal on a mismatch, because the surface is cast and evaluated just below.
    ASSERT_EQ(surface, row.Face->GetSurface());
    EXPECT_EQ(params.GetSurface(), surface);
    KELMathPoint at;
    ASSERT_TRUE(static_cast<KELSurface*>(surface)->Eval(params, &at));
    EXPECT_NEAR(at.DistanceTo(row.Expected), 0.0, 1e-9);
  }
  KELSurParam params;
  // A null vertex or a null face gives a null surface.
  EXPECT_EQ(TopologicalBasic::GetGeometryOn(nullptr, flank, params), nullptr);
  EXPECT_EQ(TopologicalBasic::GetGeometryOn(upper, static_cast<KELFace*>(nullptr), params), nullptr);
}
