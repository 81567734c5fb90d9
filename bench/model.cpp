// Model bodies: making the model body of a modeller body, and following a
// journal that splits one face, on plates of 10 to 100 000 faces. Prints the
// cost per face of each and the update/creation ratio of the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "KELPlateGrid.h"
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
  const int side = KELPlateGridSide(state.range(0));
  KELBody* plate = KELPlateGrid(model._Factory, side);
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

// With iStarted the next body is started from the current one and tells
// which cells came and went; without, it is built cell by cell and the
// update walks the whole body.
void RunUpdateOneFace(benchmark::State& state, bool iStarted) {
  Model model;
  const int side = KELPlateGridSide(state.range(0));
  KELBody* plate = KELPlateGrid(model._Factory, side);
  KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(model._Container, plate, nullptr, nullptr, nullptr);
  std::vector<KELCell*> cells;
  // The next modeller body: started from the current one, with its first
  // face split in two.
  auto update = [&](bool iTimed) {
    KELBody* current = body->GetPYLBody();
    cells.clear();
    current->GetAllCells(2, cells);
    KELBody* next = model._Factory->CreateBody(0);
    KELCell* split = cells.front();
    if (iStarted) {
      next->StartFrom(current);
      next->RemoveCell(split);
    } else {
      cells.clear();
      current->GetAllCells(-1, cells);
      for (KELCell* cell : cells)
        if (cell != split) next->AddCell(cell);
    }
    KELFace* a = next->CreateFace();
    KELFace* b = next->CreateFace();
    KELPYLJournalList journal(nullptr);
    std::vector<KELIPYLObject*> in{split}, out{a, b};
    journal.Report(23, in, out, 0);
    if (iTimed) state.ResumeTiming();
    body->Update(next, &journal, nullptr);
    if (iTimed) state.PauseTiming();
    KELTopOperator::CleanNewerUnused(model._Factory);
  };
  // The first update indexes the body's atoms, as a body does once when it
  // starts following derived bodies.
  update(false);
  for (auto _ : state) {
    state.PauseTiming();
    update(true);
    state.ResumeTiming();
  }
  state.counters["faces"] = side * side;
}
void UpdateOneFace(benchmark::State& state) { RunUpdateOneFace(state, true); }
void UpdateOneFaceWalked(benchmark::State& state) { RunUpdateOneFace(state, false); }

BENCHMARK(CreateZEBBody)
    ->RangeMultiplier(10)
    ->Range(10, KELBenchSize(100000, 1000))
    ->Unit(benchmark::kMillisecond);
// Each iteration builds its next body untimed, which costs what the body
// holds: a fixed count keeps the run short.
BENCHMARK(UpdateOneFace)
    ->RangeMultiplier(10)
    ->Range(10, KELBenchSize(100000, 1000))
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateOneFaceWalked)
    ->RangeMultiplier(10)
    ->Range(10, KELBenchSize(100000, 1000))
    ->Iterations(20)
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
  iTimes.PrintGrowth("update of one face walking the body, 100k/1k", "UpdateOneFaceWalked",
                     KELBenchSize(100000, 1000), KELBenchSize(1000, 100), 1.0);
  // The same update, body walked over body started from the old one.
  const int64_t large = KELBenchSize(100000, 1000);
  const double walked = iTimes.Time("UpdateOneFaceWalked", large), started = iTimes.Time("UpdateOneFace", large);
  if (walked > 0 && started > 0) std::printf("ratio %-44s %.1f\n", "update of one face, walked/started at 100k", walked / started);
}
}  // namespace

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
