#include <cmath>
#include <functional>
#include <vector>

#include "KEL3DSkFixture.h"
#include "KELBody.h"
#include "KELCrvLimits.h"
#include "KELCrvParam.h"
#include "KELCylinder.h"
#include "KELEdgeCurve.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELMathAxis.h"
#include "KELPYLJournalItem.h"
#include "KELPYLJournalList.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELPointOnEdgeCurve.h"
#include "KELPointOnSurface.h"
#include "KELSoftwareConfiguration.h"
#include "KELSurParam.h"
#include "KELVertex.h"

namespace {

class VertexTest : public SketchTest {
 protected:
  void SetUp() override {
    SketchTest::SetUp();
    _Factory = _Sketch->GetImplicitGeoFactory();
    _PYLBody = _Factory->CreateBody();
  }
  // A sketch vertex on a new modeller vertex: linked and not flagged.
  KEL3DSkVertex* Linked(double iX, double iY, double iZ) {
    return _Body->CreateVertex(_PYLBody->CreateVertex(_Factory->CreatePoint(iX, iY, iZ)));
  }
  static KELMathPoint PointOf(KELVertex* iVertex) {
    KELMathPoint p(-1, -1, -1);
    if (iVertex && iVertex->GetPoint()) static_cast<KELPoint*>(iVertex->GetPoint())->GetMathPoint(p);
    return p;
  }
  KELGeoFactory* _Factory = nullptr;
  KELBody* _PYLBody = nullptr;
};

TEST_F(VertexTest, MadeFromPlanesItKeepsOnlyThePoint) {
  KEL3DSkVertex* v = Vertex(1, 2, 3);
  EXPECT_EQ(v->GetPYLVertex(), nullptr);
  EXPECT_TRUE(v->GetPYLTopologyToBeExported());
  EXPECT_EQ(v->GetNbSurfaces(), 0) << "the planes are not kept";
  EXPECT_EQ(v->GetDimension(), 0);
  KELMathPoint p;
  v->EvaluateGeometry(p);
  EXPECT_EQ(p.GetZ(), 3.0);
  KELMathPoint moved(4, 5, 6);
  v->SetPoint(moved);
  v->EvaluateGeometry(p);
  EXPECT_EQ(p.GetX(), 4.0);
}

TEST_F(VertexTest, OnAModellerVertexWithoutPointItHasNone) {
  KEL3DSkVertex* v = _Body->CreateVertex(_PYLBody->CreateVertex(nullptr));
  KELMathPoint p(7, 7, 7);
  {
    KELPYLnullCounter asserts;
    v->EvaluateGeometry(p);
    EXPECT_EQ(asserts.Count(), 1);
  }
  EXPECT_EQ(p.GetX(), 7.0) << "left as it was";
  // Setting a point gives it one (the import relinks vertices so).
  KELMathPoint given(1, 1, 1);
  v->SetPoint(given);
  v->EvaluateGeometry(p);
  EXPECT_EQ(p.GetX(), 1.0);
}

TEST_F(VertexTest, SurfaceParameterAgainstClosedForms) {
  const double r = 2.0, a = 0.7, h = 1.5;
  KELPlane* plane =
      _Factory->CreatePlane(KELMathPlane(KELMathPoint(1, 2, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)));
  KELCylinder* cylinder =
      _Factory->CreateCylinder(KELMathAxis(KELMathPoint(0, 0, 0), {1, 0, 0}, {0, 1, 0}, {0, 0, 1}), r, -5, 5, 0, 6.2);
  struct Case {
    const char* What;
    KELSurface* Surface;
    KELMathPoint Point;
    double U, V;
  };
  const Case cases[] = {{"plane", plane, KELMathPoint(4, 6, 0), 3, 4},
                        {"cylinder: u is the arc length", cylinder,
                         KELMathPoint(r * std::cos(a), r * std::sin(a), h), r * a, h}};
  for (const Case& c : cases) {
    KEL3DSkVertex* v = _Body->CreateVertex(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(v, nullptr) << "three planes are required";
    KEL3DSkVertex* vertex = Vertex(c.Point.GetX(), c.Point.GetY(), c.Point.GetZ());
    KELSurParam param;
    KELMathPoint out;
    vertex->EvaluateGeometry(c.Surface, param, out);
    EXPECT_NEAR(param.GetU(), c.U, 1e-7) << c.What;
    EXPECT_NEAR(param.GetV(), c.V, 1e-7) << c.What;
    EXPECT_EQ(out.GetX(), c.Point.GetX()) << c.What;
  }
  // Off the surface: the parameter is left alone.
  KEL3DSkVertex* off = Vertex(0, 0, 9);
  KELSurParam param(11, 12);
  KELMathPoint out;
  KELPYLnullCounter asserts;
  off->EvaluateGeometry(plane, param, out);
  EXPECT_EQ(asserts.Count(), 1);
  EXPECT_EQ(param.GetU(), 11);
}

// Inside an export scope a (vertex, surface) parameter is found once and
// given again: every answer must still be the one of the surface and the
// point as they are now.
TEST_F(VertexTest, InAnEvaluationScopeEachAnswerIsThePresentSurfaces) {
  // Planes of z = 0 through (iX, 2, 0).
  auto floorFrom = [&](double iX) {
    return _Factory->CreatePlane(
        KELMathPlane(KELMathPoint(iX, 2, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)));
  };
  KELPlane* floor = floorFrom(1);
  // Same point, other plane: the same answer would be wrong (v runs along z).
  KELPlane* wall =
      _Factory->CreatePlane(KELMathPlane(KELMathPoint(0, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1)));
  KEL3DSkVertex* vertex = Vertex(0, 6, 0);
  const KEL3DSkVertex::EvaluationScope scope;
  struct Step {
    const char* What;
    std::function<KELSurface*()> Do;  // changes the scene, gives the surface asked
    bool Found;
    double U, V;
  };
  KELPlane* fresh = nullptr;
  const Step steps[] = {
      {"floor", [&] { return floor; }, true, -1, 4},
      {"wall", [&] { return wall; }, true, 6, 0},
      {"floor again", [&] { return floor; }, true, -1, 4},
      {"wall again", [&] { return wall; }, true, 6, 0},
      {"vertex moved", [&] {
         KELMathPoint moved(0, 5, 0);
         vertex->SetPoint(moved);
         return floor;
       }, true, -1, 3},
      {"wall after the move", [&] { return wall; }, true, 5, 0},
      {"floor cut down to miss the vertex", [&] {
         floor->SetLimits(KELSurLimits(-10, -10, 1, 1));
         return floor;
       }, false, 0, 0},
      {"a plane made where an old one was", [&] {
         // The allocator tends to give the removed plane's address again.
         _Factory->Remove(wall, 0);
         fresh = _Factory->CreatePlane(
             KELMathPlane(KELMathPoint(0, 0, 0), KELMathVector(0, 0, 1), KELMathVector(0, 1, 0)));
         return fresh;
       }, true, 0, 5},
  };
  for (const Step& step : steps) {
    KELSurface* surface = step.Do();
    for (int ask = 1; ask <= 2; ++ask) {
      KELSurParam param(-99, -99);
      KELMathPoint out;
      KELPYLnullCounter asserts;
      vertex->EvaluateGeometry(surface, param, out);
      if (!step.Found) {
        EXPECT_EQ(asserts.Count(), 1) << step.What;
        EXPECT_EQ(param.GetU(), -99) << step.What;
        continue;
      }
      EXPECT_EQ(asserts.Count(), 0) << step.What;
      EXPECT_NEAR(param.GetU(), step.U, 1e-9) << step.What << ", asked " << ask;
      EXPECT_NEAR(param.GetV(), step.V, 1e-9) << step.What << ", asked " << ask;
    }
  }
  // Many surfaces for one vertex: more than it keeps.
  std::vector<KELPlane*> floors;
  for (int k = 0; k < 7; ++k) floors.push_back(floorFrom(k));
  for (int round = 0; round < 2; ++round)
    for (int k = 0; k < 7; ++k) {
      KELSurParam param;
      KELMathPoint out;
      vertex->EvaluateGeometry(floors[static_cast<size_t>(k)], param, out);
      EXPECT_NEAR(param.GetU(), -k, 1e-9) << k;
      EXPECT_NEAR(param.GetV(), 3, 1e-9) << k;
    }
}

TEST_F(VertexTest, ExportMakesTheModellerVertexAndReportsItsOrigin) {
  _Body->CreatePYLObject();
  KELBody* pyl = _Body->GetPYLBody();
  ASSERT_NE(pyl, nullptr);
  KELPYLJournalList journal(_Sketch->GetSoftwareConfiguration());

  // An isolated vertex: its point carries its coordinates.
  KEL3DSkVertex* isolated = Vertex(1, 2, 3);
  isolated->SetJournalList(&journal);
  EXPECT_TRUE(isolated->Export(0));
  KELVertex* made = isolated->GetPYLVertex();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(pyl->ContainsCell(made));
  EXPECT_FALSE(isolated->GetPYLTopologyToBeExported());
  EXPECT_EQ(PointOf(made).GetY(), 2.0);
  EXPECT_EQ(journal.GetNbItems(), 0) << "no origin to name";
  EXPECT_EQ(_Sketch->Get3DSkCell(made), isolated) << "the export registers its reverse link";
  EXPECT_EQ(_Body->GetNewPYLCells().Size(), 1);
  EXPECT_EQ(_Body->GetNewPYLVertices().Size(), 1);

  // The journal origin names where a new cell came from.
  KELVertex* origin = _PYLBody->CreateVertex(_Factory->CreatePoint(0, 0, 0));
  KEL3DSkVertex* named = Vertex(5, 5, 5);
  named->SetPYLJournalOriginCell(origin);
  named->SetJournalList(&journal);
  named->Export(0);
  ASSERT_EQ(journal.GetNbItems(), 1);
  const KELPYLJournalItem* item = journal.GetItem(1);
  EXPECT_EQ(item->GetType(), 23);
  std::vector<KELIPYLObject*> inputs, outputs;
  item->GetInputObjects(inputs);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0], origin);
  ASSERT_EQ(item->GetOutputs().size(), 1u);

  // Old and new the same: nothing reported.
  KEL3DSkVertex* same = Linked(0, 0, 1);
  same->SetOldPYLObject(same->GetPYLObject());
  same->SetJournalList(&journal);
  same->ExportPYL(0);
  EXPECT_EQ(journal.GetNbItems(), 1);
  for (KEL3DSkVertex* v : {isolated, named, same}) v->SetJournalList(nullptr);
  EXPECT_EQ(Check(), "");
}

TEST_F(VertexTest, ReuseAllGeometryExportKeepsTheOldPoint) {
  _Body->CreatePYLObject();
  _Body->SetReuseAllGeometryExportMode(1);
  KEL3DSkVertex* v = Linked(2, 0, 0);
  KELVertex* old = v->GetPYLVertex();
  KELGeometry* oldPoint = old->GetPoint();
  v->SetPYLTopologyToBeExported(1);
  EXPECT_EQ(v->GetOldPYLVertex(), old);
  v->Export(0);
  KELVertex* made = v->GetPYLVertex();
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, old);
  EXPECT_EQ(made->GetPoint(), oldPoint) << "the old point, not a new one";
}

TEST_F(VertexTest, VertexOfAnEdgeGetsItsRepresentationsFromTheEdge) {
  _Body->CreatePYLObject();
  KEL3DSkVertex* a = Vertex(0, 0, 0);
  KEL3DSkVertex* b = Vertex(1, 0, 0);
  Edge(a, b);
  a->Export(0);
  KELVertex* made = a->GetPYLVertex();
  ASSERT_NE(made, nullptr);
  auto* point = static_cast<KELPoint*>(made->GetPoint());
  ASSERT_NE(point, nullptr);
  EXPECT_FALSE(point->HasCoordinates()) << "the edge gives them";

  // The representation on the edge's curve.
  KELLine* line = _Factory->CreateLine(KELMathPoint(0, 0, 0), KELMathPoint(1, 0, 0));
  KELEdgeCurve* edgeCurve = _Factory->CreateMergedCurve({line}, {line->GetLimits()}, {1}, 0.0);
  ASSERT_NE(edgeCurve, nullptr);
  KELCrvParam start(0.0, line);
  KELPointOnEdgeCurve* onCurve = a->UpdatePYLVertex(edgeCurve, line, start);
  ASSERT_NE(onCurve, nullptr);
  EXPECT_EQ(point->GetPointOnEdgeCurve(edgeCurve), onCurve);
  // A vertex without modeller vertex is refused.
  KELPYLnullCounter asserts;
  EXPECT_EQ(b->UpdatePYLVertex(edgeCurve, line, start), nullptr);
  EXPECT_EQ(asserts.Count(), 1);
}

TEST_F(VertexTest, RepresentationOnASurfaceIsAddedOnce) {
  _Body->CreatePYLObject();
  KEL3DSkVertex* v = Vertex(1, 2, 0);
  v->Export(0);
  KELPlane* plane = _Factory->CreatePlane(KELMathPlane());
  KELPointOnSurface* first = v->UpdatePYLVertex(plane);
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first->GetParam().GetU(), 1.0, 1e-9);
  EXPECT_NEAR(first->GetParam().GetV(), 2.0, 1e-9);
  KELPYLnullCounter asserts;
  EXPECT_EQ(v->UpdatePYLVertex(plane), nullptr);
  EXPECT_EQ(asserts.Count(), 0) << "already there: no assertion";
  EXPECT_EQ(Vertex(3, 3, 3)->UpdatePYLVertex(plane), nullptr);
  EXPECT_EQ(asserts.Count(), 1) << "no modeller vertex";
}

// Flagging a vertex with propagation flags the far end of each edge whose
// canonical faces stay on parallel planes.
TEST_F(VertexTest, ExportFlagPropagatesAcrossEdgesOnParallelPlanes) {
  // Faces of a few edges, each showing one thing: their loops stay open.
  _OpenLoops = true;
  struct Case {
    const char* What;
    std::vector<KELMathVector> FaceNormals;  // one face per normal; (0,0,0): a face without support
    bool FarFlagged;
  };
  const Case cases[] = {{"no face", {}, true},
                        {"one face", {{0, 0, 1}}, true},
                        {"two parallel faces", {{0, 0, 1}, {0, 0, -1}}, true},
                        {"two crossing faces", {{0, 0, 1}, {0, 1, 0}}, false},
                        {"a face not canonical", {{0, 0, 0}}, false}};
  for (const Case& c : cases) {
    KEL3DSkVertex* a = Linked(0, 0, 0);
    KEL3DSkVertex* b = Linked(1, 0, 0);
    KEL3DSkEdge* e = Edge(a, b);
    double offset = 0;
    for (const KELMathVector& n : c.FaceNormals) {
      KEL3DSkFace* f = _Body->CreateFace(nullptr);
      if (n.GetSquareNorm() > 0) f->SwitchSurface(1, Plane(KELMathPoint(0, 0, offset += 1), n));
      f->AddBoundaryCell(e, KEL3DSkPositiveSide, 0);
    }
    ASSERT_FALSE(b->GetPYLTopologyToBeExported()) << c.What;
    a->SetPYLVertexToBeExported(1, 0);
    EXPECT_FALSE(b->GetPYLTopologyToBeExported()) << c.What << ": without propagation";
    a->SetPYLVertexToBeExported(1, 1);
    EXPECT_TRUE(a->GetPYLTopologyToBeExported()) << c.What;
    EXPECT_EQ(b->GetPYLTopologyToBeExported() != 0, c.FarFlagged) << c.What;
    EXPECT_EQ(Check(), "") << c.What;
  }
}

// One vertex with an edge of each kind: kept over the vertex's edges, the
// faces' answers must stay those of each face.
TEST_F(VertexTest, KeptCandidacyFlagsAsEachFaceDoes) {
  struct Far {
    const char* What;
    KELMathPoint At;
    std::vector<KELMathVector> FaceNormals;  // (0,0,0): a face without support
    bool Flagged;
  };
  const std::vector<Far> fars = {{"a face not canonical", KELMathPoint(1, 0, 0), {{0, 0, 0}}, false},
                                 {"one face", KELMathPoint(0, 1, 0), {{0, 0, 1}}, true},
                                 {"two crossing faces", KELMathPoint(0, 0, 1), {{1, 0, 0}, {0, 1, 0}}, false},
                                 {"two parallel faces", KELMathPoint(-1, 0, 0), {{0, 1, 0}, {0, -1, 0}}, true}};
  // Both orders of the edges around the vertex.
  for (bool reversed : {false, true}) {
    KEL3DSkVertex* a = Linked(0, 0, 0);
    std::vector<KEL3DSkVertex*> others;
    double offset = 0;
    for (size_t k = 0; k < fars.size(); ++k) {
      const Far& far = fars[reversed ? fars.size() - 1 - k : k];
      KEL3DSkVertex* b = Linked(far.At.GetX(), far.At.GetY(), far.At.GetZ());
      KEL3DSkEdge* e = Edge(a, b);
      for (const KELMathVector& n : far.FaceNormals) {
        KEL3DSkFace* f = _Body->CreateFace(nullptr);
        if (n.GetSquareNorm() > 0) f->SwitchSurface(1, Plane(KELMathPoint(offset += 1, 0, 0), n));
        f->AddBoundaryCell(e, KEL3DSkPositiveSide, 0);
      }
      others.push_back(b);
    }
    KEL3DSkBody::CandidateAnswers answers;
    a->SetPYLVertexToBeExported(1, 1, &answers);
    for (size_t k = 0; k < fars.size(); ++k) {
      const Far& far = fars[reversed ? fars.size() - 1 - k : k];
      EXPECT_EQ(others[k]->GetPYLTopologyToBeExported() != 0, far.Flagged) << far.What << (reversed ? ", reversed" : "");
    }
  }
}

}  // namespace
