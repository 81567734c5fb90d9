// The factory's removal and clean-up: removing one object from factories of
// 1k to 100k objects, cleaning up what an edit left, and releasing models of
// many box bodies. Prints how each grows with the factory or the model.
#include <benchmark/benchmark.h>

#include <chrono>

#include "KELBenchTimes.h"
#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELModellerFixtures.h"
#include "KELPoint.h"
#include "KELTolerance.h"
#include "KELTopOperator.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"

namespace {
constexpr double KELBoxPitch = 2.0;
// About the objects of one box body: cells, domains and their geometry.
constexpr int64_t KELObjectsPerBox = 70;

double Seconds(std::chrono::steady_clock::time_point iFrom) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - iFrom).count();
}

// A factory of about iObjects objects: bodies of ten boxes.
KELGeoFactory* FilledFactory(int64_t iObjects) {
  KELGeoFactory* factory = KELGeoFactory::CreateRoot(KELToleranceDefaultCategory);
  for (int64_t boxes = 0; factory->GetNbObjects() < iObjects; ++boxes) {
    KELBody* body = factory->CreateBody();
    for (int i = 0; i < 10; ++i) KELFixtures::AddBox(body, KELBoxPitch * double(boxes * 10 + i), 0.0, 0.0, 1.0);
    body->Completed();
  }
  return factory;
}

// Timed: removing one point just made.
void BM_RemoveOne(benchmark::State& state) {
  KELGeoFactory* factory = FilledFactory(state.range(0));
  for (auto _ : state) {
    KELPoint* point = factory->CreatePoint(0.0, 0.0, 0.0);
    const auto start = std::chrono::steady_clock::now();
    const bool removed = factory->Remove(point, 1);
    state.SetIterationTime(Seconds(start));
    if (!removed) {
      state.SkipWithError("the point was not removed");
      break;
    }
  }
  state.counters["objects"] = double(factory->GetNbObjects());
  factory->Release();
}
BENCHMARK(BM_RemoveOne)
    ->Arg(KELBenchSize(1000, 100))
    ->Arg(KELBenchSize(10000, 1000))
    ->Arg(KELBenchSize(100000, 10000))
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Timed: the clean-up after an edit that left one unused box body.
void BM_CleanUpOne(benchmark::State& state) {
  KELGeoFactory* factory = FilledFactory(state.range(0));
  for (auto _ : state) {
    KELBody* body = factory->CreateBody(0);
    KELFixtures::AddBox(body, 0.0, 5.0, 0.0, 1.0);
    body->Completed();
    const auto start = std::chrono::steady_clock::now();
    const int removed = KELTopOperator::CleanNewerUnused(factory);
    state.SetIterationTime(Seconds(start));
    if (removed == 0) {
      state.SkipWithError("nothing was cleaned up");
      break;
    }
  }
  factory->Release();
}
BENCHMARK(BM_CleanUpOne)
    ->Arg(KELBenchSize(1000, 100))
    ->Arg(KELBenchSize(10000, 1000))
    ->Arg(KELBenchSize(100000, 10000))
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Timed: releasing a model of N box bodies (the container and its factory).
void BM_ReleaseModel(benchmark::State& state) {
  const int64_t count = state.range(0);
  for (auto _ : state) {
    KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
    KELGeoFactory* factory = container->GetGeoFactory();
    for (int64_t i = 0; i < count; ++i) {
      KELBody* body = factory->CreateBody();
      KELFixtures::AddBox(body, KELBoxPitch * double(i), 0.0, 0.0, 1.0);
      body->Completed();
      KELZEBGeoUtilities::CreateZEBBody(container, body, nullptr, nullptr, nullptr);
    }
    const auto start = std::chrono::steady_clock::now();
    container->Release();
    state.SetIterationTime(Seconds(start));
  }
  state.counters["objects"] = double(count * KELObjectsPerBox);
}
BENCHMARK(BM_ReleaseModel)
    ->RangeMultiplier(2)
    ->Range(KELBenchSize(256, 4), KELBenchSize(2048, 8))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void PrintRatios(const KELBenchTimes& iTimes) {
  iTimes.PrintGrowth("remove one, time(100k objects)/time(1k)", "BM_RemoveOne", KELBenchSize(100000, 10000),
                     KELBenchSize(1000, 100), 1.0);
  iTimes.PrintGrowth("clean-up of one body, time(100k)/time(1k)", "BM_CleanUpOne", KELBenchSize(100000, 10000),
                     KELBenchSize(1000, 100), 1.0);
  iTimes.PrintGrowth("release, time(2048 boxes)/(2 x time(1024))", "BM_ReleaseModel", KELBenchSize(2048, 8),
                     KELBenchSize(1024, 4), 2.0);
  if (const double ms = iTimes.Time("BM_ReleaseModel", KELBenchSize(2048, 8)); ms > 0.0)
    std::printf("release of %lld boxes: %.3f s\n", static_cast<long long>(KELBenchSize(2048, 8)), ms / 1000.0);
}
}  // namespace

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
