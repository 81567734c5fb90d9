// The old curve of an edge the solver moved, on export: carried by the solver's motion
// (scaled about its centre for a resized circle), against closed forms of the moved curves.
#include <cmath>
#include <string>
#include <vector>

#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkVORCircle.h"
#include "KEL3DSkVORCurve.h"
#include "KEL3DSkVertex.h"
#include "KELBody.h"
#include "KELCircle.h"
#include "KELCurve.h"
#include "KELEdge.h"
#include "KELCrvLimits.h"
#include "KELSurParam.h"
#include "KELPoint.h"
#include "KELVertex.h"
#include "KELFace.h"
#include "KELDomain.h"
#include "KELEdgeCurve.h"
#include "KELEdgeCurveIterator.h"
#include "KELLine.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELMathTransformation.h"
#include "KELModellerFixtures.h"
#include "KELPCurve.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELPCircle.h"
#include "KELPlane.h"

namespace {

constexpr double KELClose = 1e-7;

const double KELIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
// A quarter turn about x: (x, y, z) -> (x, -z, y).
const double KELQuarterX[3][3] = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};

KELMathPoint At(KEL3DSkVertex* iVertex) {
  KELMathPoint point;
  iVertex->EvaluateGeometry(point);
  return point;
}

KELCurve* CurveOf(const KELEdge* iEdge) { return static_cast<KELCurve*>(iEdge->GetCurve()); }

// The disc of radius 2 about the origin on z = 0: one vertex at (2, 0, 0), its circle closed
// on it, and the planar face it bounds, with the circle's p-circle on the plane.
KELBody* MakeDisc(KELGeoFactory* iFactory) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  const KELMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  KELPlane* plane = iFactory->CreatePlane(KELMathPlane(KELMathPoint(0, 0, 0), x, y));
  KELVertex* vertex = body->CreateVertex(iFactory->CreatePoint(2, 0, 0));
  KELEdge* edge = body->CreateEdge();
  const double turn = 2 * std::acos(-1.0);
  edge->SetGeometry(iFactory->CreateCircle(KELMathAxis(KELMathPoint(0, 0, 0), x, y, z), 2.0, 0.0, turn), 1);
  edge->AddVertex(vertex, 1, 0.0);
  edge->AddVertex(vertex, -1, turn);
  KELFace* face = body->CreateFace();
  face->SetSurface(plane, 1);
  KELDomain* loop = body->CreateLoop(KELLoopOuter);
  face->AddLoop(loop);
  face->AddEdge(loop, edge, 1, iFactory->CreatePCircle(plane, KELSurParam(0.0, 0.0, plane), 2.0, 0.0, turn));
  KELDomain* shell = body->CreateShell();
  shell->AddCell(face, 1);
  body->AddDomain(shell, 3);
  body->Completed(true, "", 0);
  return body;
}

class EdgeSolvedTest : public SketchImportTest {
 protected:
  void Import(const KELBodyBuilder& iBuilder) {
    _Body = ImportOne(iBuilder);
    ASSERT_NE(_Body, nullptr);
    _Body->SetPYLTopologyToBeExported(1);
    _Body->CreatePYLObject();
  }
  std::vector<KEL3DSkCell*> Cells(KEL3DSkCellDimension iDimension) {
    KELListPtrKEL3DSkCell cells;
    _Body->GetAllCells(iDimension, cells);
    std::vector<KEL3DSkCell*> result;
    for (int i = 1; i <= cells.Size(); ++i) result.push_back(cells[i]);
    return result;
  }
  // Puts a vertex where the solver took it, to be exported.
  static void MoveVertex(KEL3DSkVertex* iVertex, KELMathPoint iTo) {
    iVertex->SetPoint(iTo);
    iVertex->SetGeometryIsMoved(1);
    iVertex->SetPYLVertexToBeExported(1, 1);
  }
  // Puts a face on a new sketch plane, as a solve that moved it would, to be exported.
  KEL3DSkPlane* MoveOnto(KEL3DSkFace* iFace, KELMathPlane* iPlane) {
    KEL3DSkPlane* plane = _Sketch->CreatePlane(iPlane, 0, nullptr, 0, nullptr, nullptr);
    if (!plane) return nullptr;
    plane->CreatePYLObject();
    iFace->SwitchSurface(1, plane);
    return plane->GetPYLPlane() ? plane : nullptr;
  }
  // Exports the edge again: its new modeller edge, not the old one; null when none.
  static KELEdge* Reexport(KEL3DSkEdge* iEdge) {
    KELEdge* old = iEdge->GetPYLEdge();
    iEdge->SetPYLTopologyToBeExported(1);
    iEdge->Export(0);
    KELEdge* made = iEdge->GetPYLEdge();
    return made && made != old && made->GetCurve() ? made : nullptr;
  }
  KEL3DSkBody* _Body = nullptr;
};

// A half circle of radius 2 about the origin in z = 0, moved by the solver (turned, raised,
// its radius changed): the exported edge lies on the moved circle, at the old parameters.
TEST_F(EdgeSolvedTest, MovedArcIsTheOldCircleCarriedByTheMotion) {
  struct Case {
    std::string name;
    const double (*matrix)[3];
    double shift[3];
    double radius;  // set by the solver; 0 for none
    KELMathPoint (*expected)(double);  // the moved circle at the old angle
  };
  const std::vector<Case> cases = {
      {"raised by 10", KELIdentity, {0, 0, 10}, 0,
       [](double t) { return KELMathPoint(2 * std::cos(t), 2 * std::sin(t), 10); }},
      {"turned about x and shifted", KELQuarterX, {5, 0, 1}, 0,
       [](double t) { return KELMathPoint(2 * std::cos(t) + 5, 0, 2 * std::sin(t) + 1); }},
      {"resized to 3 and raised by 10", KELIdentity, {0, 0, 10}, 3,
       [](double t) { return KELMathPoint(3 * std::cos(t), 3 * std::sin(t), 10); }},
      {"resized to 3, turned about x", KELQuarterX, {0, 0, 0}, 3,
       [](double t) { return KELMathPoint(3 * std::cos(t), 0, 3 * std::sin(t)); }},
  };
  const KELMathAxis world(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                          KELMathVector(0, 0, 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Import([&](KELGeoFactory* f) { return KELFixtures::MakeSplitCircle(f, world, 2.0, true); });
    for (KEL3DSkCell* cell : Cells(KEL3DSkVertexDimension)) {
      auto* vertex = static_cast<KEL3DSkVertex*>(cell);
      const KELMathPoint p = At(vertex);
      MoveVertex(vertex, c.expected(std::atan2(p.GetY(), p.GetX())));
    }
    KELPYLnullCounter asserts;
    for (KEL3DSkCell* cell : Cells(KEL3DSkEdgeDimension)) {
      auto* edge = static_cast<KEL3DSkEdge*>(cell);
      KELEdge* old = edge->GetPYLEdge();
      const double s0 = old->GetStartParam(), s1 = old->GetEndParam();
      auto* adapter = dynamic_cast<KEL3DSkVORCircle*>(edge->GetVORGeometry());
      ASSERT_NE(adapter, nullptr);
      adapter->ApplyTransformation(c.matrix, c.shift);
      if (c.radius > 0) adapter->SetRadius(c.radius);
      edge->SetPYLTopologyToBeExported(1);
      edge->Export(0);
      KELEdge* made = edge->GetPYLEdge();
      ASSERT_NE(made, nullptr);
      ASSERT_NE(made, old);
      KELCurve* curve = CurveOf(made);
      ASSERT_NE(curve, nullptr);
      EXPECT_NEAR(made->GetStartParam(), s0, KELClose);
      EXPECT_NEAR(made->GetEndParam(), s1, KELClose);
      for (double r : {0.0, 0.25, 0.5, 0.9, 1.0}) {
        const double t = s0 + r * (s1 - s0);
        EXPECT_LT(curve->EvalPoint(t).DistanceTo(c.expected(t)), KELClose) << "at " << t;
      }
    }
    EXPECT_EQ(asserts.Count(), 0);
    EXPECT_EQ(Check(), "");
  }
}

// An adapter the solver left alone: the exported edge lies on the old curve object itself,
// with its orientation and parameters.
TEST_F(EdgeSolvedTest, UnmovedArcKeepsItsOldCurve) {
  const KELMathAxis world(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                          KELMathVector(0, 0, 1));
  Import([&](KELGeoFactory* f) { return KELFixtures::MakeSplitCircle(f, world, 2.0, true); });
  KELPYLnullCounter asserts;
  for (KEL3DSkCell* cell : Cells(KEL3DSkEdgeDimension)) {
    auto* edge = static_cast<KEL3DSkEdge*>(cell);
    KELEdge* old = edge->GetPYLEdge();
    ASSERT_NE(dynamic_cast<KEL3DSkVORCircle*>(edge->GetVORGeometry()), nullptr);
    edge->SetPYLTopologyToBeExported(1);
    edge->Export(0);
    KELEdge* made = edge->GetPYLEdge();
    ASSERT_NE(made, old);
    short o1 = 0, o2 = 0;
    EXPECT_EQ(made->GetCurve(&o1), old->GetCurve(&o2));
    EXPECT_EQ(o1, o2);
    EXPECT_DOUBLE_EQ(made->GetStartParam(), old->GetStartParam());
    EXPECT_DOUBLE_EQ(made->GetEndParam(), old->GetEndParam());
  }
  EXPECT_EQ(asserts.Count(), 0);
}

// A stretch is no motion a curve can follow: the old circle stays under the edge, as it was,
// after a soft assertion (carrying it would throw from the transformation manager).
TEST_F(EdgeSolvedTest, StretchedArcKeepsItsOldCircle) {
  const KELMathAxis world(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                          KELMathVector(0, 0, 1));
  Import([&](KELGeoFactory* f) { return KELFixtures::MakeSplitCircle(f, world, 2.0, true); });
  const double stretch[3][3] = {{2, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const double none[3] = {0, 0, 0};
  for (KEL3DSkCell* cell : Cells(KEL3DSkEdgeDimension)) {
    auto* edge = static_cast<KEL3DSkEdge*>(cell);
    KELEdge* old = edge->GetPYLEdge();
    edge->GetVORGeometry()->ApplyTransformation(stretch, none);
    edge->SetPYLTopologyToBeExported(1);
    KELPYLnullCounter asserts;
    ASSERT_NO_THROW(edge->Export(0));
    EXPECT_GE(asserts.Count(), 1);
    KELEdge* made = edge->GetPYLEdge();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made, old);
    EXPECT_EQ(made->GetCurve(), old->GetCurve());
    EXPECT_DOUBLE_EQ(made->GetStartParam(), old->GetStartParam());
    EXPECT_DOUBLE_EQ(made->GetEndParam(), old->GetEndParam());
  }
  EXPECT_EQ(Check(), "");
}

// The disc raised by 10 onto a plane z = 10 whose parameters start at (3, -2, 10) and run
// turned a quarter: its circle is the old one raised (points at the old angles), with its
// p-circle carried onto the new plane through the map of three samples of the old one.
TEST_F(EdgeSolvedTest, RaisedDiscCarriesItsCircleOntoTheNewPlane) {
  Import(MakeDisc);
  std::vector<KEL3DSkCell*> faces = Cells(KEL3DSkFaceDimension), edges = Cells(KEL3DSkEdgeDimension);
  ASSERT_EQ(faces.size(), 1u);
  ASSERT_EQ(edges.size(), 1u);
  auto* disc = static_cast<KEL3DSkFace*>(faces[0]);
  auto* edge = static_cast<KEL3DSkEdge*>(edges[0]);
  KEL3DSkPlane* plane =
      MoveOnto(disc, new KELMathPlane(KELMathPoint(3, -2, 10), KELMathVector(0, 1, 0), KELMathVector(-1, 0, 0)));
  ASSERT_NE(plane, nullptr);
  edge->UpdateSurfaces();
  disc->SetPYLTopologyToBeExported(1);
  for (KEL3DSkCell* cell : Cells(KEL3DSkVertexDimension)) MoveVertex(static_cast<KEL3DSkVertex*>(cell), {2, 0, 10});
  const double up[3] = {0, 0, 10};
  ASSERT_NE(dynamic_cast<KEL3DSkVORCircle*>(edge->GetVORGeometry()), nullptr);
  edge->GetVORGeometry()->ApplyTransformation(KELIdentity, up);
  KELPYLnullCounter asserts;
  KELEdge* made = Reexport(edge);
  ASSERT_NE(made, nullptr);
  KELCurve* curve = CurveOf(made);
  const double t0 = made->GetStartParam(), t1 = made->GetEndParam();
  for (double r : {0.0, 0.2, 0.5, 0.75}) {
    const double t = t0 + r * (t1 - t0);
    EXPECT_LT(curve->EvalPoint(t).DistanceTo(KELMathPoint(2 * std::cos(t), 2 * std::sin(t), 10)), KELClose) << r;
  }
  ASSERT_TRUE(curve->IsATypeOf(KELPYLTypeCode::EdgeCurve));
  KELPCurve* onPlane = static_cast<KELEdgeCurve*>(curve)->GetPCurve(plane->GetPYLPlane());
  ASSERT_NE(onPlane, nullptr);
  EXPECT_TRUE(onPlane->IsATypeOf(KELPYLTypeCode::PCircle));
  const KELCrvLimits range = onPlane->GetLimits();
  for (double r : {0.0, 0.3, 0.6}) {
    const KELMathPoint p = onPlane->EvalPoint(range.GetLowValue() + r * (range.GetHighValue() - range.GetLowValue()));
    EXPECT_NEAR(p.GetZ(), 10.0, KELClose);
    EXPECT_NEAR(std::hypot(p.GetX(), p.GetY()), 2.0, KELClose);
  }
  EXPECT_EQ(asserts.Count(), 0);
}

// The top face of the unit box raised by 10 by the solver, onto a plane z = 11 whose
// parameters start elsewhere ((3, -2, 11)) and run turned a quarter: each top edge ends on the old line raised by 10,
// and each side edge runs from its unmoved bottom corner up to z = 11. Lines the solver moved
// between planes are made afresh through the planes; an edge the solver presents as a general
// curve keeps its old line, carried, with its p-curves on the new top plane and on its side.
TEST_F(EdgeSolvedTest, BoxTopRaisedByTenCarriesItsEdges) {
  for (bool asCurves : {false, true}) {
    SCOPED_TRACE(asCurves ? "edges as curves" : "edges as lines");
    TearDown();
    SetUp();
    Import([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f, true); });
    KEL3DSkFace* top = nullptr;
    for (KEL3DSkCell* cell : Cells(KEL3DSkFaceDimension)) {
      auto* face = static_cast<KEL3DSkFace*>(cell);
      if (face->Get3DSkPlane() && std::fabs(face->Get3DSkPlane()->GetMathPlane()->GetOrigin().GetZ() - 1) < KELClose &&
          std::fabs(face->Get3DSkPlane()->GetMathPlane()->GetNormal().GetZ()) > 0.5)
        top = face;
    }
    ASSERT_NE(top, nullptr);
    // Its parameters also turned a quarter: (u, v) runs along (y, -x).
    KEL3DSkPlane* plane =
        MoveOnto(top, new KELMathPlane(KELMathPoint(3, -2, 11), KELMathVector(0, 1, 0), KELMathVector(-1, 0, 0)));
    ASSERT_NE(plane, nullptr);

    const double up[3] = {0, 0, 10};
    std::vector<KEL3DSkEdge*> topEdges, sideEdges;
    for (KEL3DSkCell* cell : Cells(KEL3DSkEdgeDimension)) {
      auto* edge = static_cast<KEL3DSkEdge*>(cell);
      if (edge->IsBoundaryOf(top, nullptr, nullptr, 0)) {
        topEdges.push_back(edge);
        if (asCurves) edge->SetVORGeometry(new KEL3DSkVORCurve(edge));
        edge->GetVORGeometry()->ApplyTransformation(KELIdentity, up);
      } else if (std::fabs(At(edge->GetBoundaryVertex(KEL3DSkPositiveSide)).GetZ() -
                           At(edge->GetBoundaryVertex(KEL3DSkNegativeSide)).GetZ()) > 0.5) {
        sideEdges.push_back(edge);
      }
    }
    ASSERT_EQ(topEdges.size(), 4u);
    ASSERT_EQ(sideEdges.size(), 4u);
    for (KEL3DSkEdge* edge : topEdges) edge->UpdateSurfaces();
    // Re-exported faces: their modeller faces become the old ones.
    for (KEL3DSkCell* cell : Cells(KEL3DSkFaceDimension)) cell->SetPYLTopologyToBeExported(1);
    for (KEL3DSkCell* cell : Cells(KEL3DSkVertexDimension)) {
      auto* vertex = static_cast<KEL3DSkVertex*>(cell);
      const KELMathPoint p = At(vertex);
      if (p.GetZ() > 0.5) MoveVertex(vertex, KELMathPoint(p.GetX(), p.GetY(), 11));
    }
    const KELMathTransformation motion(KELMathVector(0, 0, 10));
    KELPYLnullCounter asserts;
    for (KEL3DSkEdge* edge : topEdges) {
      KELEdge* old = edge->GetPYLEdge();
      KELCurve* oldCurve = CurveOf(old);
      const double s0 = old->GetStartParam(), s1 = old->GetEndParam();
      KELEdge* made = Reexport(edge);
      ASSERT_NE(made, nullptr);
      KELCurve* curve = CurveOf(made);
      EXPECT_NE(curve, oldCurve);
      const double t0 = made->GetStartParam(), t1 = made->GetEndParam();
      for (double r : {0.0, 0.3, 0.5, 1.0})
        EXPECT_LT(curve->EvalPoint(t0 + r * (t1 - t0)).DistanceTo(motion * oldCurve->EvalPoint(s0 + r * (s1 - s0))),
                  KELClose)
            << "at " << r;
      ASSERT_TRUE(curve->IsATypeOf(KELPYLTypeCode::EdgeCurve));
      auto* edgeCurve = static_cast<KELEdgeCurve*>(curve);
      KELPCurve* onTop = edgeCurve->GetPCurve(plane->GetPYLPlane());
      ASSERT_NE(onTop, nullptr);
      const KELCrvLimits range = onTop->GetLimits();
      for (double r : {0.0, 0.5, 1.0}) {
        const KELMathPoint p = onTop->EvalPoint(range.GetLowValue() + r * (range.GetHighValue() - range.GetLowValue()));
        EXPECT_NEAR(p.GetZ(), 11.0, KELClose);
      }
      if (asCurves) {
        // The old line itself, raised: same direction, origin raised by 10.
        KELLine* line = nullptr;
        KELEdgeCurveIterator leaves(edgeCurve);
        leaves.SetLeafScan(1);
        while (KELCurve* leaf = leaves.Next())
          if (auto* found = dynamic_cast<KELLine*>(leaf)) line = found;
        auto* oldLine = dynamic_cast<KELLine*>(oldCurve);
        ASSERT_TRUE(line && oldLine);
        EXPECT_LT(line->GetOrigin().DistanceTo(motion * oldLine->GetOrigin()), KELClose);
        EXPECT_LT((KELMathVector(line->GetDirection()) - KELMathVector(oldLine->GetDirection())).GetNorm(), KELClose);
      }
    }
    for (KEL3DSkEdge* edge : sideEdges) {
      edge->SetPYLTopologyToBeExported(1);
      edge->Export(0);
      KELEdge* made = edge->GetPYLEdge();
      KELCurve* curve = CurveOf(made);
      const KELMathPoint a = curve->EvalPoint(made->GetStartParam()), b = curve->EvalPoint(made->GetEndParam());
      EXPECT_NEAR(std::fabs(b.GetZ() - a.GetZ()), 11.0, KELClose);
      EXPECT_NEAR(a.DistanceTo(b), 11.0, KELClose);
    }
    EXPECT_EQ(asserts.Count(), 0);
  }
}

}  // namespace
