// Model bodies: making the model body of a modeller body, and following a
// journal that splits one face, on plates of 10 to 100 000 faces. Prints the
// cost per face of each and the update/creation ratio of the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "KELBenchPlate.h"
#include "KELBenchTimes.h"
#include "KELBody.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELPYLJournalList.h"
#include "KELPYLSpecialAccess.h"
#include "KELTopOperator.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"

namespace {
struct Model {
  Model() {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    _Factory = _Container->GetGeoFactory();
  }
  ~Model() { _Container->Release(); }
  KELZEBGeoContainer* _Container;
  KELGeoFactory* _Factory;
};

void CreateZEBBody(benchmark::State& state) {
  Model model;
  const int side = KELBenchPlateSide(state.range(0));
  KELBody* plate = KELBenchPlate(model._Factory, side);
  // The plate outlives each model body made of it.
  KELPYLSpecialAccess::IncUseCount(plate);
  for (auto _ : state) {
    KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(model._Container, plate, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(body);
    state.PauseTiming();
    model._Container->RemoveSystem(body);
    state.ResumeTiming();
  }
  KELPYLSpecialAccess::DecUseCount(plate);
  state.counters["faces"] = side * side;
  state.counters["ns_per_face"] = benchmark::Counter(double(side * side), benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
}

void UpdateOneFace(benchmark::State& state) {
  Model model;
  const int side = KELBenchPlateSide(state.range(0));
  KELBody* plate = KELBenchPlate(model._Factory, side);
  KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(model._Container, plate, nullptr, nullptr, nullptr);
  std::vector<KELCell*> cells;
  for (auto _ : state) {
    state.PauseTiming();
    // The next modeller body: every cell but one face, which is split in two.
    KELBody* current = body->GetPYLBody();
    cells.clear();
    current->GetAllCells(-1, cells);
    KELBody* next = model._Factory->CreateBody(0);
    KELCell* split = nullptr;
    for (KELCell* cell : cells) {
      if (!split && cell->GetDimension() == 2) {
        split = cell;
        continue;
      }
      next->AddCell(cell);
    }
    KELFace* a = next->CreateFace();
    KELFace* b = next->CreateFace();
    KELPYLJournalList journal(nullptr);
    std::vector<KELIPYLObject*> in{split}, out{a, b};
    journal.Report(23, in, out, 0);
    state.ResumeTiming();
    body->Update(next, &journal, nullptr);
    state.PauseTiming();
    KELTopOperator::CleanNewerUnused(model._Factory);
    state.ResumeTiming();
  }
  state.counters["faces"] = side * side;
}

BENCHMARK(CreateZEBBody)
    ->RangeMultiplier(10)
    ->Range(10, KELBenchSize(100000, 1000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateOneFace)
    ->RangeMultiplier(10)
    ->Range(10, KELBenchSize(100000, 1000))
    ->Unit(benchmark::kMillisecond);

void PrintRatios(KELBenchTimes& iTimes) {
  std::printf("faces     create(ms)  update(ms)  update/create\n");
  for (const auto& [size, create] : iTimes.Times("CreateZEBBody")) {
    const double update = iTimes.Time("UpdateOneFace", size);
    std::printf("%-9lld %-11.4f %-11.4f %.3f\n", static_cast<long long>(size), create, update,
                create > 0 ? update / create : 0.0);
  }
  // One face changed whatever the body's size: the goal is a ratio near 1.
  iTimes.PrintGrowth("update of one face, time(100k faces)/time(1k)", "UpdateOneFace", KELBenchSize(100000, 1000),
                     KELBenchSize(1000, 100), 1.0);
}
}  // namespace

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
