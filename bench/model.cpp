// Model bodies: making the model body of a modeller body, and following a
// journal that splits one face, on plates of 10 to 100 000 faces. Prints the
// cost per face of each and the update/creation ratio of the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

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
// A plate of n x n square faces, built cell by cell (topology only: the
// model does not read geometry).
KELBody* MakePlate(KELGeoFactory* iFactory, int iSide) {
  KELBody* body = iFactory->CreateBody(0);
  std::vector<KELVertex*> v((iSide + 1) * (iSide + 1));
  for (KELVertex*& vertex : v) vertex = body->CreateVertex();
  auto at = [&](int i, int j) { return v[j * (iSide + 1) + i]; };
  auto edge = [&](KELVertex* a, KELVertex* b) {
    KELEdge* e = body->CreateEdge();
    e->AddVertex(a, 1, 0.0);
    e->AddVertex(b, -1, 1.0);
    return e;
  };
  std::vector<KELEdge*> horizontal, vertical;
  for (int j = 0; j <= iSide; ++j)
    for (int i = 0; i < iSide; ++i) horizontal.push_back(edge(at(i, j), at(i + 1, j)));
  for (int j = 0; j < iSide; ++j)
    for (int i = 0; i <= iSide; ++i) vertical.push_back(edge(at(i, j), at(i, j + 1)));
  for (int j = 0; j < iSide; ++j)
    for (int i = 0; i < iSide; ++i) {
      KELFace* face = body->CreateFace();
      KELDomain* loop = body->CreateLoop(KELLoopOuter);
      face->AddLoop(loop);
      face->AddEdge(loop, horizontal[j * iSide + i], 1, nullptr);
      face->AddEdge(loop, vertical[j * (iSide + 1) + i + 1], 1, nullptr);
      face->AddEdge(loop, horizontal[(j + 1) * iSide + i], -1, nullptr);
      face->AddEdge(loop, vertical[j * (iSide + 1) + i], -1, nullptr);
    }
  return body;
}

int SideFor(int64_t iFaces) { return std::max(1, static_cast<int>(std::lround(std::sqrt(double(iFaces))))); }

std::map<int64_t, double>& CreateTimes() {
  static std::map<int64_t, double> times;
  return times;
}
std::map<int64_t, double>& UpdateTimes() {
  static std::map<int64_t, double> times;
  return times;
}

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
  const int side = SideFor(state.range(0));
  KELBody* plate = MakePlate(model._Factory, side);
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
  const int side = SideFor(state.range(0));
  KELBody* plate = MakePlate(model._Factory, side);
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

BENCHMARK(CreateZEBBody)->RangeMultiplier(10)->Range(10, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateOneFace)->RangeMultiplier(10)->Range(10, 100000)->Unit(benchmark::kMillisecond);

// Collects the per-size times to print the ratios after the run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& iRuns) override {
    for (const Run& run : iRuns) {
      const std::string name = run.benchmark_name();
      const int64_t size = std::stoll(name.substr(name.find('/') + 1));
      (name.rfind("CreateZEBBody", 0) == 0 ? CreateTimes() : UpdateTimes())[size] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(iRuns);
  }
};
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nfaces     create(ms)  update(ms)  update/create\n");
  for (const auto& [size, create] : CreateTimes()) {
    const double update = UpdateTimes().count(size) ? UpdateTimes()[size] : 0.0;
    std::printf("%-9lld %-11.4f %-11.4f %.3f\n", static_cast<long long>(size), create, update,
                create > 0 ? update / create : 0.0);
  }
  benchmark::Shutdown();
  return 0;
}
