// Building bodies of N boxes cell by cell, and the body <-> TopoDS_Shape
// round trip of the OCCT bridge against OCCT's own copy of the same shape.
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_Copy.hxx>

#include <chrono>

#include "KELBenchTimes.h"
#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELModellerFixtures.h"
#include "KELOcctBridge.h"
#include "KELTolerance.h"

namespace {
// Boxes side by side with a gap, so that none touches another.
constexpr double KELBoxPitch = 2.0;
const int KELMaxBoxes = static_cast<int>(KELBenchSize(1024, 16));

KELBody* MakeBoxes(KELGeoFactory* iFactory, int iCount) {
  KELBody* body = iFactory->CreateBody();
  for (int i = 0; i < iCount; ++i) KELFixtures::AddBox(body, KELBoxPitch * i, 0.0, 0.0, 1.0);
  body->Completed();
  return body;
}

double Seconds(std::chrono::steady_clock::time_point iFrom) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - iFrom).count();
}

void BM_BuildBoxes(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    KELGeoFactory* factory = KELGeoFactory::CreateRoot(KELToleranceDefaultCategory);
    benchmark::DoNotOptimize(MakeBoxes(factory, count));
    factory->Release();
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_BuildBoxes)->RangeMultiplier(4)->Range(1, KELMaxBoxes)->Complexity(benchmark::oN);

// Timed: body -> shape -> new body. Counters: OCCT's copy of the same shape
// in the same iterations, and the ratio of the two.
void BM_RoundTrip(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  KELGeoFactory* factory = KELGeoFactory::CreateRoot(KELToleranceDefaultCategory);
  KELBody* body = MakeBoxes(factory, count);
  double roundTrip = 0.0, copy = 0.0;
  for (auto _ : state) {
    // The copy goes to a factory of its own, freed whole after the timing.
    KELGeoFactory* target = KELGeoFactory::CreateRoot(KELToleranceDefaultCategory);
    const auto start = std::chrono::steady_clock::now();
    KELOcctCellMap map, backMap;
    const TopoDS_Shape shape = KELOcctBridge::ToShape(body, map);
    benchmark::DoNotOptimize(KELOcctBridge::ToBody(shape, target, nullptr, backMap));
    const double seconds = Seconds(start);
    roundTrip += seconds;
    state.SetIterationTime(seconds);

    const auto copyStart = std::chrono::steady_clock::now();
    BRepBuilderAPI_Copy occtCopy(shape);
    benchmark::DoNotOptimize(occtCopy.Shape());
    copy += Seconds(copyStart);
    target->Release();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["copy_us"] = 1.0e6 * copy / iterations;
  state.counters["ratio_to_copy"] = copy > 0.0 ? roundTrip / copy : 0.0;
  state.SetComplexityN(count);
  factory->Release();
}
BENCHMARK(BM_RoundTrip)->RangeMultiplier(4)->Range(1, KELMaxBoxes)->UseManualTime()->Complexity(benchmark::oN);

void PrintRatios(const KELBenchTimes& iTimes) {
  // Linear building: the goal is a ratio near 1.
  iTimes.PrintGrowth("build boxes, time(1024)/(256 x time(4))", "BM_BuildBoxes", KELMaxBoxes, 4, KELMaxBoxes / 4.0);
}
}  // namespace

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
