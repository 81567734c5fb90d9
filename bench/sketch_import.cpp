// The sketch import: a modeller plate of 10 to 100 000 square faces, each
// with its loop of four edges, in one shell, imported into a new sketch
// body. Reports the import's cost per face and, as the baseline of the same
// run, the cost per face of walking every cell of the modeller body with its
// links (the least an import must read); the import/walk ratio and the
// growth of the cost per face against the smallest plate are printed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkToolkit.h"
#include "KELBenchTimes.h"
#include "KELBody.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELVertex.h"
#include "KELZEBGeoContainer.h"
#include "ListPOfKELCell.h"

namespace {
int SideFor(int64_t iFaces) { return std::max(1, static_cast<int>(std::lround(std::sqrt(double(iFaces))))); }

// A plate of side x side faces, topology only, in the factory.
KELBody* MakePlate(KELGeoFactory* iFactory, int iSide) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  const int n = iSide + 1;
  std::vector<KELVertex*> v(static_cast<size_t>(n * n));
  for (KELVertex*& vertex : v) vertex = body->CreateVertex();
  auto edge = [&](int iA, int iB) {
    KELEdge* e = body->CreateEdge();
    e->AddVertex(v[static_cast<size_t>(iA)], 1, 0.0);
    e->AddVertex(v[static_cast<size_t>(iB)], -1, 1.0);
    return e;
  };
  std::vector<KELEdge*> rows, columns;  // (i, j) -> (i + 1, j) and (i, j) -> (i, j + 1)
  for (int j = 0; j <= iSide; ++j)
    for (int i = 0; i < iSide; ++i) rows.push_back(edge(j * n + i, j * n + i + 1));
  for (int j = 0; j < iSide; ++j)
    for (int i = 0; i <= iSide; ++i) columns.push_back(edge(j * n + i, (j + 1) * n + i));
  KELDomain* shell = body->CreateShell();
  for (int j = 0; j < iSide; ++j)
    for (int i = 0; i < iSide; ++i) {
      KELFace* face = body->CreateFace();
      KELDomain* loop = body->CreateLoop(KELLoopOuter);
      face->AddLoop(loop);
      face->AddEdge(loop, rows[static_cast<size_t>(j * iSide + i)], 1, nullptr);
      face->AddEdge(loop, columns[static_cast<size_t>(j * n + i + 1)], 1, nullptr);
      face->AddEdge(loop, rows[static_cast<size_t>((j + 1) * iSide + i)], -1, nullptr);
      face->AddEdge(loop, columns[static_cast<size_t>(j * n + i)], -1, nullptr);
      shell->AddCell(face, 1);
    }
  body->AddDomain(shell);
  body->Completed(true, "", 0);
  return body;
}

struct Setup {
  KELZEBGeoContainer* Geo = KELZEBGeoContainer::CreateContainer(nullptr);
  KELBody* Body = nullptr;
  int Faces = 0;
  explicit Setup(int64_t iFaces) {
    const int side = SideFor(iFaces);
    Faces = side * side;
    Body = MakePlate(Geo->GetGeoFactory()->GetImplicitFactory(), side);
  }
  ~Setup() { Geo->Release(); }
};

double PerFace(int iFaces) { return double(iFaces); }

void SketchImport(benchmark::State& state) {
  Setup setup(state.range(0));
  KELListPtrKELCell none;
  for (auto _ : state) {
    state.PauseTiming();
    KEL3DSkContainer* sketch =
        KEL3DSkToolkit::CreateContainer(setup.Geo, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    state.ResumeTiming();
    benchmark::DoNotOptimize(sketch->Import(setup.Body, none, none, none, none));
    state.PauseTiming();
    KEL3DSkToolkit::DestroyContainer(sketch);
    state.ResumeTiming();
  }
  state.counters["faces"] = setup.Faces;
  state.counters["s_per_face"] =
      benchmark::Counter(PerFace(setup.Faces), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every cell with its links, as the import reads them.
void BaselineWalk(benchmark::State& state) {
  Setup setup(state.range(0));
  std::vector<KELCell*> cells;
  std::vector<KELCell::Link> links;
  for (auto _ : state) {
    cells.clear();
    setup.Body->GetAllCells(-1, cells);
    size_t n = 0;
    for (KELCell* cell : cells) {
      links.clear();
      cell->GetLinks(links);
      n += links.size();
    }
    benchmark::DoNotOptimize(n);
  }
  state.counters["faces"] = setup.Faces;
  state.counters["s_per_face"] =
      benchmark::Counter(PerFace(setup.Faces), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(SketchImport)->RangeMultiplier(10)->Range(10, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineWalk)->RangeMultiplier(10)->Range(10, 100000)->Unit(benchmark::kMillisecond);

// Cost per face in nanoseconds, by benchmark and size.
KELBenchMedians& PerFaceTable() {
  static KELBenchMedians table;
  return table;
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& iRuns) override {
    ConsoleReporter::ReportRuns(iRuns);
    std::string name;
    int64_t size = 0;
    for (const Run& run : iRuns) {
      const auto counter = run.counters.find("s_per_face");
      if (KELBenchRunKey(run, name, size) && counter != run.counters.end())
        PerFaceTable().Add(name, size, counter->second.value * 1e9);
    }
  }
};
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& import = PerFaceTable().Of("SketchImport");
  const auto& walk = PerFaceTable().Of("BaselineWalk");
  if (!import.empty()) {
    const double first = import.begin()->second;
    std::printf("\n%10s %14s %14s %10s %10s\n", "faces", "import ns/face", "walk ns/face", "ratio", "growth");
    for (const auto& [size, ns] : import) {
      const auto w = walk.find(size);
      const double walkNs = w != walk.end() ? w->second : 0.0;
      std::printf("%10lld %14.1f %14.1f %10.1f %10.2f\n", static_cast<long long>(size), ns, walkNs,
                  walkNs > 0.0 ? ns / walkNs : 0.0, ns / first);
    }
  }
  benchmark::Shutdown();
  return 0;
}
