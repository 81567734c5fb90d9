// The projection of a point on a face's boundary loop, as the host runs it
// at every pointer move: on a box's top face in a model of N other boxes,
// and on a face whose loop has 100 edges against the shape-to-shape
// distance of the same point and wire called directly. Prints how the
// first grows with the model and the second's cost over the direct call.
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "KELBenchTimes.h"
#include "KELBody.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELModellerFixtures.h"
#include "KELOcctBridge.h"
#include "KELOcctCellMap.h"
#include "KELPLine.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELSurParam.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoLoopPointProjection.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

namespace {
constexpr double KELBoxPitch = 2.0;
const int64_t KELFewBodies = 1;
const int64_t KELManyBodies = KELBenchSize(1000, 4);
constexpr int64_t KELPolygonEdges = 100;

double Seconds(std::chrono::steady_clock::time_point iFrom) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - iFrom).count();
}

KELZEBBody* AddModelBody(KELZEBGeoContainer* iContainer, KELBody* iBody) {
  if (!iBody->IsCompleted()) iBody->Completed();
  return KELZEBGeoUtilities::CreateZEBBody(iContainer, iBody, nullptr, nullptr, nullptr);
}

// The regular polygon of iEdges sides and radius 10 about the origin in
// z = 0, one face along +Z in a shell.
KELBody* MakePolygon(KELGeoFactory* iFactory, int64_t iEdges) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  KELPlane* plane = iFactory->CreatePlane(
      KELMathPlane(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)));
  std::vector<KELMathPoint> at;
  std::vector<KELVertex*> vertices;
  for (int64_t i = 0; i < iEdges; ++i) {
    const double angle = 2.0 * std::numbers::pi * double(i) / double(iEdges);
    at.emplace_back(10.0 * std::cos(angle), 10.0 * std::sin(angle), 0.0);
    vertices.push_back(body->CreateVertex(iFactory->CreatePoint(at.back().GetX(), at.back().GetY(), 0.0)));
  }
  KELFace* face = body->CreateFace();
  face->SetSurface(plane, 1);
  KELDomain* loop = body->CreateLoop(KELLoopOuter);
  face->AddLoop(loop);
  for (int64_t i = 0; i < iEdges; ++i) {
    const KELMathPoint& from = at[i];
    const KELMathPoint& to = at[(i + 1) % iEdges];
    KELEdge* edge = body->CreateEdge();
    edge->SetGeometry(iFactory->CreateLine(from, to), 1);
    edge->AddVertex(vertices[i], 1, 0.0);
    edge->AddVertex(vertices[(i + 1) % iEdges], -1, from.DistanceTo(to));
    face->AddEdge(loop, edge, 1,
                  iFactory->CreatePLine(plane, KELSurParam(from.GetX(), from.GetY(), plane),
                                        KELSurParam(to.GetX(), to.GetY(), plane)));
  }
  KELDomain* shell = body->CreateShell();
  shell->AddCell(face, 1);
  body->AddDomain(shell, 3);
  body->Completed(true, "", 0);
  return body;
}

KELZEBGeometry* OnlyFace(KELZEBBody* iBody) {
  std::vector<KELCell*> faces;
  iBody->GetPYLBody()->GetAllCells(2, faces);
  return faces.empty() ? nullptr : iBody->FindGeometry(faces[0]);
}

bool Project(KELZEBGeoContainer* iContainer, KELTopData& iTopData, KELZEBGeometry* iFace, KELMathPoint iPoint) {
  std::unique_ptr<KELZEBGeoLoopPointProjection> projection(
      KELZEBGeoLoopPointProjection::Create(iContainer, &iTopData));
  projection->SetCellForBoundaryProjection(iFace);
  projection->SetPointToProject(iPoint);
  return projection->RunSafe() == S_OK;
}

// Each iteration timed: one projection of the point on the face's border.
void TimeProjections(benchmark::State& ioState, KELZEBGeoContainer* iContainer, KELTopData& iTopData,
                     KELZEBGeometry* iFace, const KELMathPoint& iPoint) {
  for (auto _ : ioState) {
    const auto start = std::chrono::steady_clock::now();
    const bool done = Project(iContainer, iTopData, iFace, iPoint);
    ioState.SetIterationTime(Seconds(start));
    if (!done) {
      ioState.SkipWithError("the projection failed");
      break;
    }
  }
}

// Timed: one projection on the top face of a box beside N other boxes.
void BM_ProjectionInModel(benchmark::State& state) {
  auto* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration, nullptr);
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  KELGeoFactory* factory = container->GetImplicitGeoFactory();
  for (int64_t i = 0; i < state.range(0); ++i) {
    KELBody* other = factory->CreateBody();
    KELFixtures::AddBox(other, KELBoxPitch * double(i), 10.0, 0.0, 1.0);
    AddModelBody(container, other);
  }
  KELBody* box = factory->CreateBody();
  KELFixtures::AddBox(box, 0.0, 0.0, 0.0, 1.0);
  KELZEBBody* target = AddModelBody(container, box);
  KELZEBGeometry* top = target->FindGeometry(KELFixtures::CellAt(target->GetPYLBody(), 2, {0.5, 0.5, 1.0}));
  TimeProjections(state, container, topData, top, KELMathPoint(0.5, -0.5, 1.0));
  container->Release();
  configuration->Release();
}
BENCHMARK(BM_ProjectionInModel)->Arg(KELFewBodies)->Arg(KELManyBodies)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Timed: one projection on the face of a 100-edge loop.
void BM_ProjectionOnPolygon(benchmark::State& state) {
  auto* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration, nullptr);
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  KELZEBBody* polygon = AddModelBody(container, MakePolygon(container->GetImplicitGeoFactory(), state.range(0)));
  KELZEBGeometry* face = OnlyFace(polygon);
  TimeProjections(state, container, topData, face, KELMathPoint(3.0, 12.0, 1.0));
  container->Release();
  configuration->Release();
}
BENCHMARK(BM_ProjectionOnPolygon)->Arg(KELPolygonEdges)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Timed: the shape-to-shape distance between the same point and wire.
void BM_DistanceToWireDirect(benchmark::State& state) {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  KELBody* polygon = MakePolygon(container->GetImplicitGeoFactory(), state.range(0));
  KELOcctCellMap map;
  const TopoDS_Shape shape = KELOcctBridge::ToShape(polygon, map);
  TopExp_Explorer wires(shape, TopAbs_WIRE);
  const TopoDS_Shape wire = wires.Current();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const TopoDS_Vertex point = BRepBuilderAPI_MakeVertex(gp_Pnt(3.0, 12.0, 1.0));
    BRepExtrema_DistShapeShape distance(point, wire);
    benchmark::DoNotOptimize(distance.Value());
    state.SetIterationTime(Seconds(start));
  }
  container->Release();
}
BENCHMARK(BM_DistanceToWireDirect)->Arg(KELPolygonEdges)->UseManualTime()->Unit(benchmark::kMicrosecond);

void PrintRatios(const KELBenchTimes& iTimes) {
  // The rest of the model should cost nothing: the goal is at most 1.5.
  iTimes.PrintGrowth("loop projection, time(1000 bodies)/time(1)", "BM_ProjectionInModel", KELManyBodies,
                     KELFewBodies, 1.0);
  // The goal is at most 2.
  const double own = iTimes.Time("BM_ProjectionOnPolygon", KELPolygonEdges);
  const double direct = iTimes.Time("BM_DistanceToWireDirect", KELPolygonEdges);
  if (own > 0.0 && direct > 0.0)
    std::printf("ratio %-44s %.3f\n", "projection/direct distance, 100-edge loop", own / direct);
}
}  // namespace

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
