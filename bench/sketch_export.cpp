// The sketch's way back: a modeller plate of N square faces (N = 10 to
// 10 000) with an isolated vertex, imported into a sketch, the vertex moved
// by hand, then exported under a journal with the model body following it.
// Each iteration is the whole round (import, export, checks, model update);
// the work is proportional to the body, so time(N)/time(10) should grow no
// faster than N/10: the ratios printed divide by that.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkVertex.h"
#include "KELPlateGrid.h"
#include "KELBenchPlate.h"
#include "KELBenchTimes.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELLine.h"
#include "KELPLine.h"
#include "KELPYLJournalList.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELSurParam.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "ListPOfKELZEBBody.h"

namespace {
// Rounds on one plate; each iteration's time is the whole round or, with
// iExportOnly, the export alone (from the hand-back to its end): one vertex
// moved should then cost what it touches, whatever the plate's size.
void Rounds(benchmark::State& state, bool iExportOnly) {
  KELZEBGeoContainer* geo = KELZEBGeoContainer::CreateContainer(nullptr);
  const int side = KELPlateGridSide(state.range(0));
  KELZEBBody* model = KELZEBGeoUtilities::CreateZEBBody(
      geo, MakeGeometricPlate(geo->GetGeoFactory()->GetImplicitFactory(), side), nullptr, nullptr, nullptr);
  auto* configuration = new KELSoftwareConfiguration();
  KELListPtrKELZEBBody bodies;
  bodies.Append(model);
  double y = -1.0;
  int refused = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const Clock::time_point round = Clock::now();
    KEL3DSkContainer* sketch = KEL3DSkToolkit::CreateContainer(geo, geo->GetGeoFactory(), nullptr, nullptr, nullptr,
                                                               nullptr, &bodies, nullptr, 1);
    KEL3DSkBody* body = sketch->Get3DSkBody(model->GetPYLBody());
    // The isolated vertex goes back and forth between two places.
    y = y == -1.0 ? -2.0 : -1.0;
    KELMathPoint to(-1.0, y, 0.0);
    KEL3DSkVertex* vertex = body->GetVertices()[body->GetVertices().Size()];
    vertex->SetPoint(to);
    vertex->SetPYLVertexToBeExported(1, 0);
    KELPYLJournalList journal(configuration, nullptr);
    KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
    const Clock::time_point start = Clock::now();
    if (!body->Visualize(&journal, 1, 0, 0, 1, &diagnostic)) ++refused;
    const Clock::time_point exported = Clock::now();
    KEL3DSkToolkit::DestroyContainer(sketch);
    state.SetIterationTime(std::chrono::duration<double>(iExportOnly ? exported - start : Clock::now() - round).count());
  }
  if (refused) state.SkipWithError("an export was refused");
  state.counters["faces"] = side * side;
  configuration->Release();
  geo->Release();
}
void SketchExport(benchmark::State& state) { Rounds(state, false); }
void SketchExportOnly(benchmark::State& state) { Rounds(state, true); }

// The smallest plate only in debug and sanitizer builds.
void Sizes(benchmark::internal::Benchmark* ioBench) {
  for (int64_t faces : {10, 100, 1000, 10000})
    if (faces == 10 || KELBenchFullSizes) ioBench->Arg(faces);
}
BENCHMARK(SketchExport)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SketchExportOnly)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintRatios(const KELBenchTimes& iTimes) {
  // Per face, against the smallest plate: 1 means linear growth.
  const double smallest = double(KELPlateGridSide(10) * KELPlateGridSide(10));
  for (int64_t n : {100, 1000, 10000}) {
    const double faces = double(KELPlateGridSide(n) * KELPlateGridSide(n));
    const std::string label = "sketch_export " + std::to_string(n) + "/10";
    iTimes.PrintGrowth(label.c_str(), "SketchExport", n, 10, 1.0);
    iTimes.PrintGrowth((label + " per face").c_str(), "SketchExport", n, 10, faces / smallest);
  }
  // One vertex moved: the goal is at most 2 from the smallest plate to the largest.
  iTimes.PrintGrowth("sketch export alone, one vertex moved, 10000/10", "SketchExportOnly", 10000, 10, 1.0);
}
}  // namespace

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
