// The modeller-level free drag of the corner (1, 1, 1) of a unit box by a
// small vector: three edges rebuilt, three faces refilled and assembled
// with the rest. At a box alone and at the first box of a body of 50 boxes
// (the rest is made from the touched faces only, so the size should not
// matter), against Open CASCADE's fill and glue called directly on the
// same three faces.
#include <benchmark/benchmark.h>

#include <BOPAlgo_Builder.hxx>
#include <BOPAlgo_GlueEnum.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepOffsetAPI_MakeFilling.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <chrono>
#include <memory>

#include "KELBenchTimes.h"
#include "KELBody.h"
#include "KELFreeDrag.h"
#include "KELGeoFactory.h"
#include "KELMathVector.h"
#include "KELModellerFixtures.h"
#include "KELPYLJournalList.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"

namespace {
constexpr double KELShift = 0.05;
constexpr double KELBoxGap = 2.0;
const int64_t KELOneBox = 1;
const int64_t KELManyBoxes = 50;

void FreeDragCorner(benchmark::State& state) {
  auto* configuration = new KELSoftwareConfiguration();
  int refused = 0;
  for (auto _ : state) {
    KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
    KELGeoFactory* factory = container->GetImplicitGeoFactory();
    KELBody* body = factory->CreateBody(1, "Unknown");
    for (int64_t k = 0; k < state.range(0); ++k) KELFixtures::AddBox(body, KELBoxGap * k, 0, 0, 1.0);
    body->Completed();
    KELZEBGeoUtilities::CreateZEBBody(container, body, nullptr, nullptr, nullptr);
    KELCell* corner = KELFixtures::CellAt(body, 0, {1, 1, 1});
    KELPYLJournalList journal(configuration);
    KELTopData topData(configuration, &journal);
    const auto start = std::chrono::steady_clock::now();
    {
      std::unique_ptr<KELFreeDrag> drag(KELFreeDrag::Create(factory, &topData));
      drag->SetZEBGeoContainer(container);
      KELMathVector vector(KELShift, 0, 0);
      drag->AddCell(body, corner, vector);
      if (drag->Run() != 0 || !drag->GetResult()) ++refused;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    container->Release();
  }
  if (refused) state.SkipWithError("a drag was refused");
  configuration->Release();
}
BENCHMARK(FreeDragCorner)
    ->Arg(KELOneBox)
    ->Arg(KELManyBoxes)
    ->Iterations(KELBenchSize(30, 2))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same three faces made and glued by Open CASCADE alone: the planar
// faces y = 1 and z = 1 from their polygons, the face x = 1 filled on its
// four edges, glued with the three faces that stay.
void OcctFillAndGlue(benchmark::State& state) {
  const gp_Pnt moved(1 + KELShift, 1, 1);
  for (auto _ : state) {
    auto polygon = [](std::initializer_list<gp_Pnt> iCorners) {
      BRepBuilderAPI_MakePolygon wire;
      for (const gp_Pnt& corner : iCorners) wire.Add(corner);
      wire.Close();
      return BRepBuilderAPI_MakeFace(wire.Wire(), Standard_True).Face();
    };
    const TopoDS_Face y1 = polygon({{0, 1, 0}, {0, 1, 1}, moved, {1, 1, 0}});
    const TopoDS_Face z1 = polygon({{0, 0, 1}, {1, 0, 1}, moved, {0, 1, 1}});
    BRepOffsetAPI_MakeFilling filling(3, 15, 2, Standard_False, 1.0e-5, 1.0e-5);
    const gp_Pnt x1[4] = {{1, 0, 0}, {1, 1, 0}, moved, {1, 0, 1}};
    for (int k = 0; k < 4; ++k) filling.Add(BRepBuilderAPI_MakeEdge(x1[k], x1[(k + 1) % 4]).Edge(), GeomAbs_C0);
    filling.Build();
    BOPAlgo_Builder glue;
    glue.SetRunParallel(false);
    glue.SetNonDestructive(true);
    glue.SetGlue(BOPAlgo_GlueShift);
    glue.SetFuzzyValue(1.0e-5);
    for (const TopoDS_Shape& face : {TopoDS_Shape(y1), TopoDS_Shape(z1), filling.Shape(),
                                     TopoDS_Shape(polygon({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}})),
                                     TopoDS_Shape(polygon({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}})),
                                     TopoDS_Shape(polygon({{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}))})
      glue.AddArgument(face);
    glue.Perform();
    benchmark::DoNotOptimize(glue.Shape());
  }
}
BENCHMARK(OcctFillAndGlue)->Arg(KELOneBox)->Iterations(KELBenchSize(30, 2))->Unit(benchmark::kMillisecond);

void PrintRatios(const KELBenchTimes& iTimes) {
  // Goals: the box alone within 3 times Open CASCADE's own work, and the
  // body of 50 boxes within 1.5 times the box alone.
  const double drag = iTimes.Time("FreeDragCorner", KELOneBox), occt = iTimes.Time("OcctFillAndGlue", KELOneBox);
  if (drag > 0.0 && occt > 0.0) std::printf("ratio %-44s %.3f\n", "free drag of a box corner/fill and glue", drag / occt);
  iTimes.PrintGrowth("free drag, body of 50 boxes/box alone", "FreeDragCorner", KELManyBoxes, KELOneBox, 1.0);
}
}  // namespace

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
