// Topology and journal look-ups as operators make them: the cells a cell
// bounds while a body is being built, a face's shell, filling a shell, and
// journals that alternate reports and history queries. Prints how each
// grows with the body or the journal.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "KELPlateGrid.h"
#include "KELBenchTimes.h"
#include "KELGeoFactory.h"
#include "KELPYLJournalList.h"
#include "KELPoint.h"
#include "KELTolerance.h"
#include "KELTopTools.h"

namespace {
const int64_t KELSmallPlate = KELBenchSize(600, 16);
const int64_t KELLargePlate = KELBenchSize(9600, 64);
const int64_t KELSmallShell = KELBenchSize(1024, 16);
const int64_t KELLargeShell = KELBenchSize(16384, 64);
const int64_t KELFewPairs = KELBenchSize(625, 8);
const int64_t KELManyPairs = KELBenchSize(5000, 64);

struct Factory {
  Factory() : _Factory(KELGeoFactory::CreateRoot(KELToleranceDefaultCategory)) {}
  ~Factory() { _Factory->Release(); }
  KELGeoFactory* _Factory;
};

// One edit of the body (a new vertex), then the faces around an edge, as a
// builder alternates them.
void BM_BoundCellsWhileBuilding(benchmark::State& state) {
  Factory factory;
  std::vector<KELFace*> faces;
  KELBody* body = KELPlateGrid(factory._Factory, KELPlateGridSide(state.range(0)), &faces);
  std::vector<KELCell*> edges;
  faces[faces.size() / 2]->GetBoundaryCells(1, edges);
  std::vector<KELCell*> bound;
  for (auto _ : state) {
    body->CreateVertex();
    bound.clear();
    body->GetBoundCells(edges.front(), bound);
    if (bound.size() != 2) {
      state.SkipWithError("an inner edge bounds two faces");
      break;
    }
  }
  state.counters["faces"] = double(faces.size());
}
BENCHMARK(BM_BoundCellsWhileBuilding)->Arg(KELSmallPlate)->Arg(KELLargePlate)->Unit(benchmark::kMicrosecond);

// A plate whose faces are all in one shell of the body.
KELBody* ShellPlate(KELGeoFactory* iFactory, int64_t iFaces, std::vector<KELFace*>& oFaces) {
  KELBody* body = KELPlateGrid(iFactory, KELPlateGridSide(iFaces), &oFaces);
  KELDomain* shell = body->CreateShell();
  for (KELFace* face : oFaces) shell->AddCell(face, 1);
  body->AddDomain(shell);
  return body;
}

// The shell of one face after another, round the plate.
void BM_FaceShell(benchmark::State& state) {
  Factory factory;
  std::vector<KELFace*> faces;
  KELBody* body = ShellPlate(factory._Factory, state.range(0), faces);
  body->Completed();
  size_t next = 0;
  for (auto _ : state) {
    short side = 0;
    if (!KELTopTools::GetShell(body, faces[next], &side)) {
      state.SkipWithError("a face of the plate has no shell");
      break;
    }
    next = (next + 1) % faces.size();
  }
}
BENCHMARK(BM_FaceShell)->Arg(KELSmallShell)->Arg(KELLargeShell)->Unit(benchmark::kMicrosecond);

// Timed: putting every face of a plate into one shell.
void BM_FillShell(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto factory = std::make_unique<Factory>();
    std::vector<KELFace*> faces;
    KELBody* body = KELPlateGrid(factory->_Factory, KELPlateGridSide(state.range(0)), &faces);
    KELDomain* shell = body->CreateShell();
    state.ResumeTiming();
    for (KELFace* face : faces) shell->AddCell(face, 1);
    body->AddDomain(shell);
    state.PauseTiming();
    factory.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FillShell)->Arg(KELSmallShell)->Arg(KELLargeShell)->Unit(benchmark::kMillisecond);

// N pairs: a report that modifies the last object into a new one, then the
// history of the object just reported.
void BM_JournalReportAndQuery(benchmark::State& state) {
  Factory factory;
  const int64_t pairs = state.range(0);
  std::vector<KELIPYLObject*> objects;
  for (int64_t i = 0; i <= pairs; ++i) objects.push_back(factory._Factory->CreatePoint(double(i), 0.0, 0.0));
  std::vector<KELIPYLObject*> in(1), out(1), lasts;
  for (auto _ : state) {
    KELPYLJournalList journal(nullptr);
    for (int64_t i = 0; i < pairs; ++i) {
      in[0] = objects[i];
      out[0] = objects[i + 1];
      journal.Report(KELPYLJournalModification, in, out, nullptr);
      if (journal.FindLasts(objects[i], lasts) != 1) {
        state.SkipWithError("the history lost its last object");
        break;
      }
    }
  }
}
BENCHMARK(BM_JournalReportAndQuery)->Arg(KELFewPairs)->Arg(KELManyPairs)->Unit(benchmark::kMillisecond);

void PrintRatios(const KELBenchTimes& iTimes) {
  // Constant per query, linear fills: the goal of each is a ratio near 1.
  iTimes.PrintGrowth("bound cells per edit, time(9600 faces)/time(600)", "BM_BoundCellsWhileBuilding", KELLargePlate,
                     KELSmallPlate, 1.0);
  iTimes.PrintGrowth("face shell per call, time(16k faces)/time(1k)", "BM_FaceShell", KELLargeShell, KELSmallShell, 1.0);
  iTimes.PrintGrowth("shell fill, time(16k)/(16 x time(1k))", "BM_FillShell", KELLargeShell, KELSmallShell,
                     double(KELLargeShell) / double(KELSmallShell));
  iTimes.PrintGrowth("journal pairs, time(5000)/(8 x time(625))", "BM_JournalReportAndQuery", KELManyPairs,
                     KELFewPairs, double(KELManyPairs) / double(KELFewPairs));
}
}  // namespace

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
