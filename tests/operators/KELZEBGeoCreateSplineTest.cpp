// The spline creation: the point and tangent edits and their index rules,
// closing, the preview; the run's planarity and the wire, edge-on-plane and
// face it makes; merges and the face closing; a moved instance path; bad
// input; undo and redo; the script of its calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "KELBody.h"
#include "KELCell.h"
#include "KELContainerBytes.h"
#include "KELCreateSplineScriptGenerator.h"
#include "KELCrvLimits.h"
#include "KELCrvParam.h"
#include "KELCrvEvalCommand.h"
#include "KELCurve.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELEnvGuard.h"
#include "KELExtPYLReplay.h"
#include "KELFace.h"
#include "KELFnbSessionUndo.h"
#include "KELGeoFactory.h"
#include "KELInjectionModel.h"
#include "KELMathDebug.h"
#include "KELMathStreamImpl.h"
#include "KELMathTransformation.h"
#include "KELModellerFixtures.h"
#include "KELOcctBridge.h"
#include "KELOcctCellMap.h"
#include "KELOperatorsTestSupport.h"
#include "KELPCurve.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELSessionModelFixture.h"
#include "KELSoftwareConfiguration.h"
#include "KELSplineCurve.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBAtom.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCheckup.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateSpline.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoOpFactory.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUtilities.h"

namespace {

constexpr double Pi = std::numbers::pi;
using Spline = std::unique_ptr<KELZEBGeoCreateSpline>;

struct KELXYZ {
  double X, Y, Z;
};

std::vector<KELCell*> CellsOf(KELBody* iBody, int iDimension) {
  std::vector<KELCell*> cells;
  if (iBody) iBody->GetAllCells(iDimension, cells);
  return cells;
}

// The counts of vertices, edges and faces.
std::vector<int> CountsOf(KELZEBBody* iBody) {
  KELBody* body = iBody ? iBody->GetPYLBody() : nullptr;
  if (!body) return {-1, -1, -1};
  return {body->GetNbCells(0), body->GetNbCells(1), body->GetNbCells(2)};
}

KELMathPoint PointOf(KELCell* iVertex) {
  KELMathPoint point(1e300, 1e300, 1e300);
  KELZEBGeoIntUtilities::GetMathPoint(static_cast<KELVertex*>(iVertex), point);
  return point;
}

// The curve an edge stands on.
KELCurve* CurveOf(KELCell* iEdge) {
  auto* edgeCurve = static_cast<KELEdgeCurve*>(static_cast<KELEdge*>(iEdge)->GetCurve());
  return edgeCurve ? edgeCurve->GetCurve(1) : nullptr;
}

double DistanceToCurve(const KELCurve* iCurve, const KELMathPoint& iPoint) {
  KELCrvParam param;
  double distance = 1e300;
  EXPECT_TRUE(iCurve->Project(iPoint, param, &distance));
  return distance;
}

double AreaOf(KELBody* iBody) {
  KELOcctCellMap map;
  return KELShapeArea(KELOcctBridge::ToShape(iBody, map));
}

class ZEBGeoCreateSplineTest : public KELSessionModelTest {
 protected:
  void SetUp() override {
    KELSessionModelTest::SetUp();
    _Tolerance = _Container->GetEpsgForLengthTest();
  }

  Spline Make(const std::vector<KELXYZ>& iPoints, unsigned char iSurfacic = 0, KELZEBInstancePath* iPath = nullptr) {
    Spline spline(iPath ? KELZEBGeoCreateSpline::Create(iPath, &_TopData)
                        : KELZEBGeoCreateSpline::Create(_Container, &_TopData));
    if (!spline) return spline;
    spline->SetSurfacic(iSurfacic);
    for (const KELXYZ& p : iPoints) {
      const double xyz[3] = {p.X, p.Y, p.Z};
      spline->AddPoint(xyz, nullptr);
    }
    return spline;
  }
  // n points of the circle of radius r about (0, 0, z).
  static std::vector<KELXYZ> Round(int iCount, double iRadius, double iZ) {
    std::vector<KELXYZ> points;
    for (int i = 0; i < iCount; ++i) {
      const double a = 2.0 * Pi * i / iCount;
      points.push_back({iRadius * std::cos(a), iRadius * std::sin(a), iZ});
    }
    return points;
  }
  bool Sound() const { return PassesCheckup(); }

  double _Tolerance = 0.0;
};

TEST_F(ZEBGeoCreateSplineTest, OnePointGivesNoPreviewAndNoBody) {
  Spline spline = Make({{1, 2, 3}});
  ASSERT_NE(spline, nullptr);
  EXPECT_EQ(spline->GetCheckupSetting(), 0);
  EXPECT_EQ(spline->GetNumberOfPoints(), 1);
  EXPECT_EQ(spline->GetPreviewCurve(), nullptr);
  const std::vector<unsigned char> before = KELContainerBytes(_Container);
  EXPECT_EQ(spline->Run(), 1);
  EXPECT_EQ(spline->GetResultingZEBBody(), nullptr);
  EXPECT_TRUE(KELContainerBytes(_Container) == before);
  // Two points closed: the curve through them cannot come back to its
  // start, so no closed wire is made of it; nothing is left behind.
  Spline two = Make({{0, 0, 0}, {1, 0, 0}});
  ASSERT_EQ(two->CloseSpline(0), 1);
  EXPECT_EQ(two->GetNumberOfPoints(), 3);
  KELGeoFactory* factory = two->GetSplineExt()->GetInputFactory();
  const std::vector<std::string> objects = KELFactoryObjects(factory);
  KELPYLnullCounter soft;
  EXPECT_EQ(two->Run(), 1);
  EXPECT_EQ(two->GetResultingZEBBody(), nullptr);
  EXPECT_TRUE(KELContainerBytes(_Container) == before);
  EXPECT_EQ(KELObjectsDifference(KELFactoryObjects(factory), objects), "");
}

// What the run makes from where the points lie and what was asked.
TEST_F(ZEBGeoCreateSplineTest, TheRunMakesWhatThePlanarityAllows) {
  struct Case {
    const char* Name;
    std::vector<KELXYZ> Points;
    unsigned char Surfacic;
    int Planarity;
    std::vector<int> Counts;  // vertices, edges, faces
    bool OnPlaneCurve;
  };
  const std::vector<Case> cases = {
      {"two points", {{0, 0, 0}, {1, 0, 0}}, 1, 2, {2, 1, 0}, false},
      {"an open square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1, 1, {2, 1, 0}, true},
      {"an open square, not surfacic", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0, 1, {2, 1, 0}, false},
      {"a corner raised", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5}, {0, 1, 0}}, 1, 0, {2, 1, 0}, false},
      {"three in a row first", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}}, 1, 1, {2, 1, 0}, true},
      {"all in a row", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 1, 2, {2, 1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Spline spline = Make(c.Points, c.Surfacic);
    ASSERT_EQ(spline->RunSafe(), S_OK);
    EXPECT_EQ(spline->GetSplineExt()->GetPlanarity(), c.Planarity);
    KELZEBBody* body = spline->GetResultingZEBBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(CountsOf(body), c.Counts);
    const std::vector<KELCell*> edges = CellsOf(body->GetPYLBody(), 1);
    ASSERT_EQ(edges.size(), 1u);
    KELCurve* curve = CurveOf(edges[0]);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->IsATypeOf(KELPYLTypeCode::PCurve), c.OnPlaneCurve);
    // The ends at the first and the last point; every point on the edge.
    const std::vector<KELCell*> vertices = CellsOf(body->GetPYLBody(), 0);
    const KELXYZ& first = c.Points.front();
    const KELXYZ& last = c.Points.back();
    const KELMathPoint a = PointOf(vertices[0]), b = PointOf(vertices[1]);
    const KELMathPoint p0(first.X, first.Y, first.Z), pn(last.X, last.Y, last.Z);
    EXPECT_LT(std::min(a.DistanceTo(p0) + b.DistanceTo(pn), a.DistanceTo(pn) + b.DistanceTo(p0)), 1e-9);
    for (const KELXYZ& p : c.Points) EXPECT_LT(DistanceToCurve(curve, KELMathPoint(p.X, p.Y, p.Z)), _Tolerance);
    if (c.OnPlaneCurve) {
      EXPECT_NEAR(std::abs(spline->GetSplineExt()->GetPlane().GetNormal().GetZ()), 1.0, 1e-12);
      // Off the points too, the plane curve stays in z = 0.
      const KELCrvLimits limits = curve->GetLimits();
      for (int k = 0; k <= 8; ++k) {
        KELMathPoint at;
        const double t = limits.GetLowValue() + k * (limits.GetHighValue() - limits.GetLowValue()) / 8.0;
        ASSERT_TRUE(curve->Eval(KELCrvParam(t, curve), EvalPoint, &at));
        EXPECT_NEAR(at.GetZ(), 0.0, 1e-12);
      }
    }
    EXPECT_TRUE(Sound());
  }
}

// Twelve points of the unit circle in z = 2, closed: a face bounded by two
// edges whose area is close to pi, or a wire of the same two edges.
TEST_F(ZEBGeoCreateSplineTest, AClosedSplineMakesTwoEdgesAndAFaceWhenSurfacic) {
  for (unsigned char surfacic : {1, 0}) {
    SCOPED_TRACE(surfacic ? "surfacic" : "wire");
    const std::vector<KELXYZ> points = Round(12, 1.0, 2.0);
    Spline spline = Make(points, surfacic);
    ASSERT_EQ(spline->CloseSpline(0), 1);
    EXPECT_EQ(spline->GetNumberOfPoints(), 13);
    ASSERT_EQ(spline->RunSafe(), S_OK);
    EXPECT_EQ(spline->GetSplineExt()->GetPlanarity(), 1);
    KELZEBBody* body = spline->GetResultingZEBBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(CountsOf(body), (std::vector<int>{2, 2, surfacic ? 1 : 0}));
    const std::vector<KELCell*> edges = CellsOf(body->GetPYLBody(), 1);
    ASSERT_EQ(edges.size(), 2u);
    for (const KELXYZ& p : points) {
      const KELMathPoint at(p.X, p.Y, p.Z);
      EXPECT_LT(std::min(DistanceToCurve(CurveOf(edges[0]), at), DistanceToCurve(CurveOf(edges[1]), at)), _Tolerance);
    }
    // One vertex at the first point, the other half way round.
    const std::vector<KELCell*> vertices = CellsOf(body->GetPYLBody(), 0);
    KELMathPoint a = PointOf(vertices[0]), b = PointOf(vertices[1]);
    if (a.DistanceTo(KELMathPoint(1, 0, 2)) > b.DistanceTo(KELMathPoint(1, 0, 2))) std::swap(a, b);
    EXPECT_LT(a.DistanceTo(KELMathPoint(1, 0, 2)), 1e-9);
    EXPECT_LT(b.DistanceTo(KELMathPoint(-1, 0, 2)), 1e-3);
    if (surfacic) {
      EXPECT_NEAR(AreaOf(body->GetPYLBody()), Pi, 1e-3 * Pi);
    }
    EXPECT_TRUE(Sound());
  }
}

TEST_F(ZEBGeoCreateSplineTest, AnImposedTangentHoldsInThePreview) {
  Spline spline = Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  const double up[3] = {0, 0, 1};
  spline->SetTangent(1, up);
  KELSplineCurve* preview = spline->GetPreviewCurve();
  ASSERT_NE(preview, nullptr);
  KELCrvParam param;
  double distance = 1.0;
  ASSERT_TRUE(preview->Project(KELMathPoint(1, 0, 0), param, &distance));
  EXPECT_LT(distance, _Tolerance);
  KELMathPoint at;
  KELMathVector derivative;
  ASSERT_TRUE(preview->Eval(param, EvalPoint | EvalFirstDerivative, &at, &derivative));
  const double sine = (derivative ^ KELMathVector(0, 0, 1)).GetNorm() / derivative.GetNorm();
  EXPECT_LT(sine, _Container->GetToleranceObject().GetAngleTolerance() + 1e-12);
  // Reset, the preview is straight again.
  spline->ResetTangent(1);
  ASSERT_NE(spline->GetPreviewCurve(), nullptr);
  EXPECT_LT(DistanceToCurve(spline->GetPreviewCurve(), KELMathPoint(1.5, 0, 0)), 1e-9);
}

// Closing: a last point on the first adds none, replace-last moves the last
// onto the first, a last point away brings the first again.
TEST_F(ZEBGeoCreateSplineTest, ClosingCountsAndReopening) {
  struct Case {
    const char* Name;
    std::vector<KELXYZ> Points;
    unsigned char ReplaceLast;
    int Count;
  };
  const std::vector<Case> cases = {
      {"last on first", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0.0001}}, 0, 4},
      {"replace last", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.5, 0.9, 0}}, 1, 4},
      {"last away", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Spline spline = Make(c.Points);
    EXPECT_EQ(spline->IsClosed(), 0);
    ASSERT_EQ(spline->CloseSpline(c.ReplaceLast), 1);
    EXPECT_EQ(spline->IsClosed(), 1);
    EXPECT_EQ(spline->GetNumberOfPoints(), c.Count);
    const KELMathPoint last = spline->GetSplineExt()->GetPoint(c.Count - 1);
    EXPECT_LT(last.DistanceTo(KELMathPoint(0, 0, 0)), c.ReplaceLast || c.Count == 5 ? 0.0 + 1e-15 : 1e-3);
    // The closed preview comes back to its start.
    KELSplineCurve* preview = spline->GetPreviewCurve();
    ASSERT_NE(preview, nullptr);
    KELMathPoint start, end;
    const KELCrvLimits limits = preview->GetLimits();
    preview->Eval(KELCrvParam(limits.GetLowValue(), preview), EvalPoint, &start);
    preview->Eval(KELCrvParam(limits.GetHighValue(), preview), EvalPoint, &end);
    EXPECT_LT(start.DistanceTo(end), 1e-9);
    // A tangent change keeps it closed; any other edit opens it again.
    const double along[3] = {1, 0, 0};
    spline->SetTangent(0, along);
    EXPECT_EQ(spline->IsClosed(), 1);
    spline->ResetTangent(0);
    EXPECT_EQ(spline->IsClosed(), 1);
    const double moved[3] = {1, 0.1, 0};
    spline->UpdatePoint(1, moved, nullptr);
    EXPECT_EQ(spline->IsClosed(), 0);
  }
  // Too few points: false, nothing changed.
  Spline two = Make({{0, 0, 0}, {1, 0, 0}});
  KELSplineCurve* preview = two->GetPreviewCurve();
  EXPECT_EQ(two->CloseSpline(1), 0);
  EXPECT_EQ(two->IsClosed(), 0);
  EXPECT_EQ(two->GetNumberOfPoints(), 2);
  EXPECT_EQ(two->GetPreviewCurve(), preview);
  Spline one = Make({{0, 0, 0}});
  EXPECT_EQ(one->CloseSpline(0), 0);
  EXPECT_EQ(one->GetNumberOfPoints(), 1);
}

// Edits by index, and the inputs refused or ignored.
TEST_F(ZEBGeoCreateSplineTest, EditsFollowTheirIndexRules) {
  Spline spline = Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  KELZEBGeoCreateSplineExt* ext = spline->GetSplineExt();
  const double p[3] = {5, 5, 5};
  const double q[3] = {7, 7, 7};
  const double up[3] = {0, 0, 1};
  const double zero[3] = {0, 0, 0};
  KELPYLnullCounter soft;
  // Out of range, and an insertion at n: ignored silently.
  for (int index : {-1, 3}) {
    spline->UpdatePoint(index, p, nullptr);
    spline->InsertPoint(index, p, nullptr);
    spline->RemovePoint(index);
    spline->SetTangent(index, up);
    spline->ResetTangent(index);
  }
  spline->SetTangent(1, nullptr);
  spline->SetTangent(1, zero);
  EXPECT_EQ(soft.Count(), 0);
  EXPECT_EQ(spline->GetNumberOfPoints(), 3);
  EXPECT_EQ(ext->GetTangentFlag(1), 0);
  // Non-finite coordinates: refused with the soft assertion, the preview
  // as it was.
  KELSplineCurve* preview = spline->GetPreviewCurve();
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const double bad[2][3] = {{nan, 0, 0}, {0, inf, 0}};
  for (const auto& b : bad) {
    spline->AddPoint(b, nullptr);
    spline->UpdateLastPoint(b, nullptr);
    spline->UpdatePoint(0, b, nullptr);
    spline->InsertPoint(0, b, nullptr);
    spline->SetTangent(0, b);
  }
  EXPECT_EQ(soft.Count(), 10);
  EXPECT_EQ(spline->GetNumberOfPoints(), 3);
  EXPECT_EQ(spline->GetPreviewCurve(), preview);
  EXPECT_EQ(ext->GetTangentFlag(0), 0);
  // The edits that hold: insert before 1, a tangent there, remove 0, move
  // the last; tangents and flags follow their points.
  spline->InsertPoint(1, p, nullptr);
  spline->SetTangent(2, up);
  spline->RemovePoint(0);
  spline->UpdateLastPoint(q, nullptr);
  ASSERT_EQ(spline->GetNumberOfPoints(), 3);
  const KELMathPoint expected[3] = {KELMathPoint(5, 5, 5), KELMathPoint(1, 0, 0), KELMathPoint(7, 7, 7)};
  for (int i = 0; i < 3; ++i) EXPECT_LT(ext->GetPoint(i).DistanceTo(expected[i]), 1e-15) << i;
  EXPECT_EQ(ext->GetTangentFlag(0), 0);
  EXPECT_EQ(ext->GetTangentFlag(1), 1);
  EXPECT_LT((ext->GetTangent(1) - KELMathVector(0, 0, 1)).GetNorm(), 1e-15);
  EXPECT_EQ(ext->GetTangentFlag(2), 0);
  for (const KELMathPoint& at : expected) EXPECT_LT(DistanceToCurve(spline->GetPreviewCurve(), at), _Tolerance);
  // With the preview rebuilt, the earlier curves left the factory.
  std::vector<KELIPYLObject*> objects;
  ASSERT_NE(ext->GetInputFactory(), nullptr);
  ext->GetInputFactory()->GetObjects(objects);
  EXPECT_EQ(std::count_if(objects.begin(), objects.end(),
                          [](KELIPYLObject* o) { return o->GetTypeCode() == KELPYLTypeCode::SplineCurve; }),
            1);
}

// After the run edits and runs change nothing; before it, edits leave the
// model alone and the destructor takes the preview away.
TEST_F(ZEBGeoCreateSplineTest, TheRunIsOnceAndEditsBeforeItTouchNoModel) {
  const std::vector<unsigned char> empty = KELContainerBytes(_Container);
  KELGeoFactory* factory = nullptr;
  {
    Spline probe = Make({});
    factory = probe->GetSplineExt()->GetInputFactory();
  }
  ASSERT_NE(factory, nullptr);
  const std::vector<std::string> factoryBefore = KELFactoryObjects(factory);
  {
    Spline spline = Make({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
    const double up[3] = {0, 0, 1};
    spline->SetTangent(0, up);
    ASSERT_TRUE(spline->CloseSpline(0));
    EXPECT_TRUE(KELContainerBytes(_Container) == empty);
  }
  EXPECT_EQ(KELObjectsDifference(KELFactoryObjects(factory), factoryBefore), "");

  Spline spline = Make({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
  ASSERT_EQ(spline->RunSafe(), S_OK);
  KELZEBBody* body = spline->GetResultingZEBBody();
  ASSERT_NE(body, nullptr);
  KELSplineCurve* preview = spline->GetPreviewCurve();
  const std::vector<unsigned char> after = KELContainerBytes(_Container);
  const double p[3] = {3, 3, 3};
  spline->AddPoint(p, nullptr);
  spline->UpdatePoint(0, p, nullptr);
  spline->RemovePoint(0);
  spline->SetTangent(0, p);
  EXPECT_EQ(spline->CloseSpline(0), 0);
  EXPECT_EQ(spline->GetNumberOfPoints(), 3);
  EXPECT_EQ(spline->IsClosed(), 0);
  EXPECT_EQ(spline->GetPreviewCurve(), preview);
  EXPECT_EQ(spline->Run(), 0);
  EXPECT_EQ(spline->GetResultingZEBBody(), body);
  EXPECT_TRUE(KELContainerBytes(_Container) == after);
  // The preview is the wire's geometry: it outlives the operator.
  KELCurve* wireCurve = CurveOf(CellsOf(body->GetPYLBody(), 1)[0]);
  EXPECT_EQ(wireCurve, preview);
  spline.reset();
  EXPECT_TRUE(KELContainerBytes(_Container) == after);
  EXPECT_TRUE(Sound());
}

// An open coplanar surfacic spline from one side of a box's top to the
// same side again closes a loop with that side: the face closing fills it.
TEST_F(ZEBGeoCreateSplineTest, AnOpenPlanarSplineMergedIntoABoxGetsItsFace) {
  for (unsigned char surfacic : {1, 0}) {
    SCOPED_TRACE(surfacic ? "surfacic" : "wire");
    KELZEBBody* box = AddBox(10.0);
    Spline spline = Make({{2, 0, 10}, {5, -3, 10}, {8, 0, 10}}, surfacic);
    KELListPtrKELZEBBody bodies;
    bodies.Append(box);
    spline->SetBodiesToMerge(bodies);
    ASSERT_EQ(spline->RunSafe(), S_OK);
    KELZEBBody* body = spline->GetResultingZEBBody();
    ASSERT_NE(body, nullptr);
    // The box's top edge at y = 0 is split in three at the spline's ends;
    // the spline's edge comes in.
    EXPECT_EQ(CountsOf(body), (std::vector<int>{8 + 2, 12 + 2 + 1, 6 + (surfacic ? 1 : 0)}));
    EXPECT_TRUE(Sound());
    TearDown();
    SetUp();
  }
}

// On a path the body is built in the part: the edge lies at the points
// mapped, and the host's points stay as given.
TEST_F(ZEBGeoCreateSplineTest, OnAPathTheEdgeLiesAtTheMappedPoints) {
  KELZEBInstancePath* path = ShiftedPath();
  const std::vector<KELXYZ> points = {{100, 0, 0}, {101, 1, 0}, {102, 0, 1}};
  Spline spline = Make(points, 0, path);
  ASSERT_NE(spline, nullptr);
  ASSERT_EQ(spline->RunSafe(), S_OK);
  KELZEBBody* body = spline->GetResultingZEBBody();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetContainer(), _Part->GetDataContainer());
  KELCurve* curve = CurveOf(CellsOf(body->GetPYLBody(), 1)[0]);
  for (const KELXYZ& p : points) EXPECT_LT(DistanceToCurve(curve, KELMathPoint(p.X - 100.0, p.Y, p.Z)), _Tolerance);
  EXPECT_LT(spline->GetSplineExt()->GetPoint(0).DistanceTo(KELMathPoint(100, 0, 0)), 1e-15);
  // A closed surfacic spline on the path: its face in the part's frame.
  Spline round = Make(Round(8, 1.0, 0.0), 1, path);
  for (int i = 0; i < 8; ++i) {
    KELMathPoint p = round->GetSplineExt()->GetPoint(i);
    const double moved[3] = {p.GetX() + 100.0, p.GetY(), p.GetZ()};
    round->UpdatePoint(i, moved, nullptr);
  }
  ASSERT_TRUE(round->CloseSpline(0));
  ASSERT_EQ(round->RunSafe(), S_OK);
  KELZEBBody* disc = round->GetResultingZEBBody();
  ASSERT_NE(disc, nullptr);
  EXPECT_EQ(CountsOf(disc), (std::vector<int>{2, 2, 1}));
  EXPECT_LT(PointOf(CellsOf(disc->GetPYLBody(), 0)[0]).GetX(), 2.0);
}

// Tangents are mapped too: under a quarter turn about Z, a tangent along X
// given by the host is along Y in the part.
TEST_F(ZEBGeoCreateSplineTest, OnAPathTheTangentsAreMapped) {
  const double quarter[KELMathTransformationCoefCount] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 5, -3, 2};
  _Part = KELZEBReference::Create(_Structure);
  _Instance = KELZEBInstance::Create(_Structure, _Part);
  _Instance->SetTransformation(KELMathTransformation(quarter));
  _Path = KELZEBInstancePath::Create(_Structure);
  _Path->AddInstance(_Instance);
  Spline spline = Make({{5, -3, 2}, {5, -3, 3}, {5, -3, 4}}, 0, _Path);
  ASSERT_NE(spline, nullptr);
  const double along[3] = {1, 0, 0};
  spline->SetTangent(1, along);
  ASSERT_EQ(spline->RunSafe(), S_OK);
  KELZEBBody* body = spline->GetResultingZEBBody();
  ASSERT_NE(body, nullptr);
  KELCurve* curve = CurveOf(CellsOf(body->GetPYLBody(), 1)[0]);
  // The points are on the Z axis of the part.
  KELCrvParam param;
  double distance = 1.0;
  ASSERT_TRUE(curve->Project(KELMathPoint(0, 0, 1), param, &distance));
  EXPECT_LT(distance, _Tolerance);
  KELMathPoint at;
  KELMathVector derivative;
  ASSERT_TRUE(curve->Eval(param, EvalPoint | EvalFirstDerivative, &at, &derivative));
  EXPECT_LT((derivative ^ KELMathVector(0, 1, 0)).GetNorm() / derivative.GetNorm(), 1e-9);
}

TEST_F(ZEBGeoCreateSplineTest, CreateTakesTheThresholdsOfThePathsContainer) {
  KELPYLnullCounter soft;
  EXPECT_EQ(KELZEBGeoCreateSpline::Create(static_cast<KELZEBGeoContainer*>(nullptr), &_TopData), nullptr);
  EXPECT_EQ(KELZEBGeoCreateSpline::Create(_Container, nullptr), nullptr);
  EXPECT_EQ(KELZEBGeoCreateSpline::Create(static_cast<KELZEBInstancePath*>(nullptr), &_TopData), nullptr);
  EXPECT_EQ(soft.Count(), 3);
  Spline spline(KELZEBGeoCreateSpline::Create(ShiftedPath(), &_TopData));
  ASSERT_NE(spline, nullptr);
  KELZEBGeoContainer* part = spline->GetSplineExt()->GetZEBGeoContainer();
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(spline->GetSplineExt()->GetLengthEpsilon(), part->GetEpsgForLengthTest());
  EXPECT_EQ(spline->GetSplineExt()->GetAngleEpsilon(), part->GetToleranceObject().GetAngleTolerance());
  EXPECT_GT(spline->GetSplineExt()->GetLengthEpsilon(), 0.0);
  EXPECT_STREQ(KELZEBGeoCreateSpline::GetDefaultOperatorId()->CastToCharPtr(), "KELZEBGeoCreateSpline");
  EXPECT_STREQ(spline->GetSplineExt()->GetOperatorId(), "KELZEBGeoCreateSpline");
}

// The record is the creation head only, at version 1.
TEST_F(ZEBGeoCreateSplineTest, TheRecordIsTheHeadOnly) {
  Spline spline = Make({{0, 0, 0}, {1, 0, 0}});
  short first = 0, version = 0;
  KELExtPYLReplay* replay = spline->IsRecordable(first, version);
  ASSERT_NE(replay, nullptr);
  replay->Release();
  // No loader: the replay factory does not list it.
  int count = 0;
  const char* const* ids = KELZEBGeoOpFactory::GetOperatorIds(count);
  ASSERT_GT(count, 0);
  for (int i = 0; i < count; ++i) EXPECT_STRNE(ids[i], "KELZEBGeoCreateSpline");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(version, 1);
  // The same bytes as a spline with other points: none of them is written.
  Spline other = Make({{5, 6, 7}, {8, 9, 10}, {1, 1, 1}}, 1);
  KELPYLStream a(nullptr, KELPYLStreamWrite), b(nullptr, KELPYLStreamWrite);
  spline->WriteInput(a);
  other->WriteInput(b);
  const KELMathStreamImpl* ia = a.GetImpl();
  const KELMathStreamImpl* ib = b.GetImpl();
  ASSERT_GT(ia->GetLength(), 0);
  EXPECT_EQ(std::vector<unsigned char>(ia->GetData(), ia->GetData() + ia->GetLength()),
            std::vector<unsigned char>(ib->GetData(), ib->GetData() + ib->GetLength()));
}

// One undo takes the spline (and its merge) back byte for byte; redo brings
// it again.
TEST_F(ZEBGeoCreateSplineTest, OneUndoTakesBackTheSpline) {
  KELPYLOutputCapture quiet;
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    TearDown();
    SetUp();
    KELZEBBody* box = AddBox(10.0);
    KELFnbSessionUndo::Start();
    KELZEBGeoUndoRedoModeGuard mode(true);
    KELZEBGeoUndoRedoFnb::Activate(_Container);
    ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
    const std::vector<unsigned char> before = KELContainerBytes(_Container);
    const int steps = KELFnbSessionUndo::GetNbUndoSteps();
    {
      Spline spline = kind == 2 ? Make({{2, 0, 10}, {5, -3, 10}, {8, 0, 10}}, 1) : Make(Round(6, 1.0, 20.0), 1);
      if (kind == 1) {
        ASSERT_TRUE(spline->CloseSpline(0));
      }
      if (kind == 2) {
        KELListPtrKELZEBBody bodies;
        bodies.Append(box);
        spline->SetBodiesToMerge(bodies);
      }
      EXPECT_TRUE(KELContainerBytes(_Container) == before) << "edits leave the model alone";
      ASSERT_EQ(spline->RunSafe(), S_OK);
    }
    const std::vector<unsigned char> after = KELContainerBytes(_Container);
    EXPECT_FALSE(after == before);
    EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), steps + 1);
    ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK);
    EXPECT_TRUE(KELContainerBytes(_Container) == before);
    EXPECT_TRUE(Sound());
    ASSERT_EQ(KELZEBSysUndoRedoFnb::Redo(), S_OK);
    EXPECT_TRUE(KELContainerBytes(_Container) == after);
    EXPECT_TRUE(Sound());
    KELZEBGeoUndoRedoFnb::Deactivate();
    KELFnbSessionUndo::Stop();
  }
}

// ---- the script of the calls ----

std::string TextOf(const std::filesystem::path& iFile) {
  std::ifstream in(iFile, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh directory for the scripts, gone with the test; the script
// switch read again on the way in and out.
class ZEBGeoCreateSplineScriptTest : public ZEBGeoCreateSplineTest {
 protected:
  void SetUp() override {
    ZEBGeoCreateSplineTest::SetUp();
    _Directory = std::filesystem::temp_directory_path() /
                 ("kel_spline_script_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(_Directory);
    std::filesystem::create_directories(_Directory);
  }
  void TearDown() override {
    KELZEBGeoCreateSplineExt::ReadDebugSwitches();
    std::filesystem::remove_all(_Directory);
    ZEBGeoCreateSplineTest::TearDown();
  }
  // The switch read with the variable naming iDirectory and debugging on.
  static void ReadWith(const char* iDirectory, bool iDebug = true) {
    KELEnvGuard env("ZEB_CREATESPLINE_SCRIPT", iDirectory);
    KELPYLDebugAvailableGuard debug(iDebug);
    KELZEBGeoCreateSplineExt::ReadDebugSwitches();
  }
  std::filesystem::path _Directory;
};

TEST_F(ZEBGeoCreateSplineScriptTest, TheScriptRecordsEachCallInItsFormat) {
  KELZEBBody* first = AddBox(1.0);
  KELZEBBody* second = AddBox(2.0);
  ReadWith(_Directory.c_str());
  {
    Spline spline(KELZEBGeoCreateSpline::Create(_Container, &_TopData));
    ASSERT_NE(spline->GetSplineExt()->GetScriptRecorder(), nullptr);
    const double p[3] = {1, 2, 3};
    const double up[3] = {0, 0, 1};
    spline->AddPoint(p, nullptr);
    spline->SetTangent(0, up);
    spline->CloseSpline(1);
    spline->SetSurfacic(1);
    KELListPtrKELZEBBody none;
    spline->SetBodiesToMerge(none);
    KELListPtrKELZEBBody bodies;
    bodies.Append(first);
    bodies.Append(second);
    spline->SetBodiesToMerge(bodies);
    // Queries and the host component write nothing.
    spline->GetNumberOfPoints();
    spline->IsClosed();
    spline->GetPreviewCurve();
    spline->SetHostComponent(nullptr);
    EXPECT_EQ(spline->Run(), 1);
  }
  // A run after the one that made the body is recorded too.
  {
    Spline other = Make({{0, 0, 0}, {1, 0, 0}});
    ASSERT_EQ(other->RunSafe(), S_OK);
    EXPECT_EQ(other->Run(), 0);
  }
  EXPECT_EQ(TextOf(_Directory / "ZEBCreateSpline_2.Script"),
            "# OPERATOR KELZEBGeoCreateSpline\n# Generated by KELCopilotScriptGenerator\n\n"
            "SetSurfacic 0\n\nAddPoint 0.000000 0.000000 0.000000 0\n\nAddPoint 1.000000 0.000000 0.000000 0\n\n"
            "RunSystemOperator\n\nRunSystemOperator\n\n");
  const std::string t1 = std::to_string(static_cast<uint32_t>(first->GetPYLBody()->GetPersistentTag()));
  const std::string t2 = std::to_string(static_cast<uint32_t>(second->GetPYLBody()->GetPersistentTag()));
  const std::string expected =
      "# OPERATOR KELZEBGeoCreateSpline\n# Generated by KELCopilotScriptGenerator\n\n"
      "AddPoint 1.000000 2.000000 3.000000 0\n\n"
      "SetTangent 0 0.000000 0.000000 1.000000 \n\n"
      "CloseSpline 0\n\n"
      "SetSurfacic 1\n\n"
      "SetBodiesToMerge 0\n\n"
      "SetBodiesToMerge 2\n" + t1 + " " + t2 + " \n\n"
      "RunSystemOperator\n\n";
  EXPECT_EQ(TextOf(_Directory / "ZEBCreateSpline_1.Script"), expected);
}

// The other commands, a support's tag, the closing that adds the first
// point again, and calls refused or ignored are still written.
TEST_F(ZEBGeoCreateSplineScriptTest, EveryEditIsWrittenEvenWhenIgnored) {
  KELZEBBody* box = AddBox(1.0);
  KELZEBGeometry* corner = nullptr;
  for (KELZEBAtom* atom = box->GetNextAtom(nullptr, ZEBGeometryType); atom && !corner;
       atom = box->GetNextAtom(atom, ZEBGeometryType)) {
    auto* geometry = static_cast<KELZEBGeometry*>(atom);
    if (geometry->GetPYLCell() && geometry->GetPYLCell()->GetDimension() == 0) corner = geometry;
  }
  ASSERT_NE(corner, nullptr);
  const std::string tag = std::to_string(static_cast<uint32_t>(corner->GetPYLGeometry()->GetPersistentTag()));
  ReadWith(_Directory.c_str());
  {
    Spline spline(KELZEBGeoCreateSpline::Create(_Container, &_TopData));
    const double a[3] = {0, 0, 0}, b[3] = {1.5, 0, 0}, c[3] = {1, 1, 0}, d[3] = {-0.25, 2, 0.5};
    spline->AddPoint(a, corner);
    spline->AddPoint(b, nullptr);
    spline->InsertPoint(1, c, nullptr);
    spline->UpdatePoint(2, d, nullptr);
    spline->UpdateLastPoint(b, corner);
    spline->RemovePoint(7);
    spline->ResetTangent(1);
    spline->AddPoint(nullptr, nullptr);
    spline->SetTangent(0, nullptr);
    spline->SetSurfacic(0);
    spline->CloseSpline(0);
  }
  const std::string expected =
      "# OPERATOR KELZEBGeoCreateSpline\n# Generated by KELCopilotScriptGenerator\n\n"
      "AddPoint 0.000000 0.000000 0.000000 " + tag + "\n\n"
      "AddPoint 1.500000 0.000000 0.000000 0\n\n"
      "InsertPoint 1 1.000000 1.000000 0.000000 0\n\n"
      "UpdatePoint 2 -0.250000 2.000000 0.500000 0\n\n"
      "UpdateLastPoint 1.500000 0.000000 0.000000 " + tag + "\n\n"
      "RemovePoint 7\n\n"
      "ResetTangent 1\n\n"
      "SetSurfacic 0\n\n"
      "CloseSpline 1\n\n"
      "AddPoint 0.000000 0.000000 0.000000 " + tag + "\n\n";
  EXPECT_EQ(TextOf(_Directory / "ZEBCreateSpline_1.Script"), expected);
}

TEST_F(ZEBGeoCreateSplineScriptTest, ScriptsAreNumberedAndNeverOverwritten) {
  for (const char* name : {"ZEBCreateSpline_1.Script", "ZEBCreateSpline_2.Script"}) std::ofstream(_Directory / name) << "old";
  ReadWith(_Directory.c_str());
  {
    Spline spline(KELZEBGeoCreateSpline::Create(_Container, &_TopData));
    const double p[3] = {1, 2, 3};
    spline->AddPoint(p, nullptr);
  }
  EXPECT_EQ(TextOf(_Directory / "ZEBCreateSpline_1.Script"), "old");
  EXPECT_EQ(TextOf(_Directory / "ZEBCreateSpline_2.Script"), "old");
  EXPECT_EQ(TextOf(_Directory / "ZEBCreateSpline_3.Script"),
            "# OPERATOR KELZEBGeoCreateSpline\n# Generated by KELCopilotScriptGenerator\n\n"
            "AddPoint 1.000000 2.000000 3.000000 0\n\n");
  // A recorder of its own: nothing after Close, nor before Open.
  KELCreateSplineScriptGenerator recorder(_Directory.c_str());
  recorder.RemovePoint(1);
  ASSERT_TRUE(recorder.Open());
  recorder.RemovePoint(2);
  recorder.Close();
  recorder.RemovePoint(3);
  recorder.RunSystemOperator();
  EXPECT_EQ(TextOf(_Directory / "ZEBCreateSpline_4.Script"),
            "# OPERATOR KELZEBGeoCreateSpline\n# Generated by KELCopilotScriptGenerator\n\nRemovePoint 2\n\n");
}

// No script without debugging, without the variable, for a directory that
// cannot be written or whose name is too long: the operator works alike.
TEST_F(ZEBGeoCreateSplineScriptTest, NoScriptWhereNoneCanBeWritten) {
  const std::string missing = (_Directory / "missing").string();
  const std::string tooLong = _Directory.string() + "/" + std::string(KELCreateSplineScriptGenerator::MaxPathLength, 'x');
  struct Case {
    const char* Name;
    const char* Directory;
    bool Debug;
  };
  const std::vector<Case> cases = {{"debugging off", _Directory.c_str(), false},
                                   {"no variable", nullptr, true},
                                   {"a directory that is not there", missing.c_str(), true},
                                   {"a name too long", tooLong.c_str(), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ReadWith(c.Directory, c.Debug);
    Spline spline = Make({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    EXPECT_EQ(spline->GetSplineExt()->GetScriptRecorder(), nullptr);
    ASSERT_EQ(spline->RunSafe(), S_OK);
    EXPECT_NE(spline->GetResultingZEBBody(), nullptr);
  }
  EXPECT_TRUE(std::filesystem::is_empty(_Directory));
  EXPECT_FALSE(std::filesystem::exists(missing));
  KELCreateSplineScriptGenerator none(nullptr);
  EXPECT_FALSE(none.Open());
  KELCreateSplineScriptGenerator unwritable(missing.c_str());
  EXPECT_FALSE(unwritable.Open());
  unwritable.RunSystemOperator();
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
