// The sketch cell complex: building a plate of 10 to 100 000 square faces
// cell by cell on the cells of a modeller plate, and finding the sketch cell
// of every modeller cell through the reverse-link table and by linear search
// (on a fixed sample of cells, since a search costs the size of the list).
// Prints the cost per cell of each, its growth against the smallest plate,
// and the search/table ratio of the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkVertex.h"
#include "KELBenchTimes.h"
#include "KELBody.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELVertex.h"
#include "KELZEBGeoContainer.h"

namespace {
// Lookups timed per iteration by the linear search.
constexpr size_t KELSearchSample = 500;

int SideFor(int64_t iFaces) { return std::max(1, static_cast<int>(std::lround(std::sqrt(double(iFaces))))); }

// A modeller plate of side x side faces, topology only.
struct Plate {
  std::vector<KELVertex*> Vertices;
  std::vector<KELEdge*> Edges;  // horizontal rows, then vertical columns
  std::vector<std::pair<int, int>> Ends;  // vertex indices of each edge, start first
  std::vector<KELFace*> Faces;
  std::vector<KELCell*> Cells;  // all of them
  int Side = 0;

  Plate(KELGeoFactory* iFactory, int iSide) : Side(iSide) {
    KELBody* body = iFactory->CreateBody(0);
    Vertices.resize((iSide + 1) * (iSide + 1));
    for (KELVertex*& v : Vertices) v = body->CreateVertex();
    for (int j = 0; j <= iSide; ++j)
      for (int i = 0; i < iSide; ++i) NewEdge(body, Index(i, j), Index(i + 1, j));
    for (int j = 0; j < iSide; ++j)
      for (int i = 0; i <= iSide; ++i) NewEdge(body, Index(i, j), Index(i, j + 1));
    for (int k = 0; k < iSide * iSide; ++k) Faces.push_back(body->CreateFace());
    Cells.insert(Cells.end(), Vertices.begin(), Vertices.end());
    Cells.insert(Cells.end(), Edges.begin(), Edges.end());
    Cells.insert(Cells.end(), Faces.begin(), Faces.end());
  }
  int Index(int i, int j) const { return j * (Side + 1) + i; }
  void NewEdge(KELBody* iBody, int iStart, int iEnd) {
    KELEdge* e = iBody->CreateEdge();
    e->AddVertex(Vertices[iStart], 1, 0.0);
    e->AddVertex(Vertices[iEnd], -1, 1.0);
    Edges.push_back(e);
    Ends.emplace_back(iStart, iEnd);
  }
  int Horizontal(int i, int j) const { return j * Side + i; }
  int Vertical(int i, int j) const { return Side * (Side + 1) + j * (Side + 1) + i; }
};

// The sketch of a plate: one sketch cell per modeller cell, linked as the
// modeller plate is, edges from +1 to -1, faces with their loop signs.
KEL3DSkContainer* BuildSketch(KELZEBGeoContainer* iGeo, const Plate& iPlate) {
  KEL3DSkContainer* sketch = KEL3DSkToolkit::CreateContainer(iGeo, iGeo->GetGeoFactory(), nullptr, nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, 2);
  KEL3DSkBody* body = sketch->CreateBody(nullptr);
  std::vector<KEL3DSkVertex*> vertices;
  vertices.reserve(iPlate.Vertices.size());
  for (KELVertex* v : iPlate.Vertices) vertices.push_back(body->CreateVertex(v));
  std::vector<KEL3DSkEdge*> edges;
  edges.reserve(iPlate.Edges.size());
  for (size_t k = 0; k < iPlate.Edges.size(); ++k) {
    KEL3DSkEdge* edge = body->CreateEdge(iPlate.Edges[k]);
    edge->AddBoundaryCell(vertices[iPlate.Ends[k].first], KEL3DSkPositiveSide, 0);
    edge->AddBoundaryCell(vertices[iPlate.Ends[k].second], KEL3DSkNegativeSide, 0);
    edges.push_back(edge);
  }
  for (int j = 0; j < iPlate.Side; ++j)
    for (int i = 0; i < iPlate.Side; ++i) {
      KEL3DSkFace* face = body->CreateFace(iPlate.Faces[j * iPlate.Side + i]);
      face->AddBoundaryCell(edges[iPlate.Horizontal(i, j)], KEL3DSkPositiveSide, 0);
      face->AddBoundaryCell(edges[iPlate.Vertical(i + 1, j)], KEL3DSkPositiveSide, 0);
      face->AddBoundaryCell(edges[iPlate.Horizontal(i, j + 1)], KEL3DSkNegativeSide, 0);
      face->AddBoundaryCell(edges[iPlate.Vertical(i, j)], KEL3DSkNegativeSide, 0);
    }
  return sketch;
}

struct Model {
  Model() : Geo(KELZEBGeoContainer::CreateContainer(nullptr)) {}
  ~Model() { Geo->Release(); }
  KELZEBGeoContainer* Geo;
};

// Cost per cell in nanoseconds, by benchmark and size.
KELBenchMedians& PerCell() {
  static KELBenchMedians times;
  return times;
}

// Counter of the time per cell (per lookup) of one iteration.
benchmark::Counter PerItem(double iItems) {
  return benchmark::Counter(iItems, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void SketchBuild(benchmark::State& state) {
  Model model;
  const Plate plate(model.Geo->GetGeoFactory(), SideFor(state.range(0)));
  for (auto _ : state) {
    KEL3DSkContainer* sketch = BuildSketch(model.Geo, plate);
    benchmark::DoNotOptimize(sketch);
    state.PauseTiming();
    KEL3DSkToolkit::DestroyContainer(sketch);
    state.ResumeTiming();
  }
  state.counters["cells"] = double(plate.Cells.size());
  state.counters["s_per_cell"] = PerItem(double(plate.Cells.size()));
}

// Times iFind over the cells (a sample of them when iSampled) of a plate's
// sketch, after iPrepare set the sketch and the lookup up.
template <class Prepare, class Find>
void TimeLookups(benchmark::State& state, bool iSampled, Prepare iPrepare, Find iFind) {
  Model model;
  const Plate plate(model.Geo->GetGeoFactory(), SideFor(state.range(0)));
  KEL3DSkContainer* sketch = BuildSketch(model.Geo, plate);
  std::vector<KELCell*> cells;
  // A sample spreads evenly over the plate, every kind in its share.
  const size_t step = iSampled ? std::max<size_t>(1, plate.Cells.size() / KELSearchSample) : 1;
  for (size_t k = 0; k < plate.Cells.size(); k += step) cells.push_back(plate.Cells[k]);
  iPrepare(sketch, plate);
  size_t found = 0;
  for (auto _ : state)
    for (KELCell* cell : cells) found += iFind(sketch, cell);
  if (found != cells.size() * state.iterations()) state.SkipWithError("a modeller cell has no sketch cell");
  KEL3DSkToolkit::DestroyContainer(sketch);
  state.counters["cells"] = double(plate.Cells.size());
  state.counters["s_per_cell"] = PerItem(double(cells.size()));
}

void SketchLookupTable(benchmark::State& state) {
  TimeLookups(
      state, false, [](KEL3DSkContainer*, const Plate&) {},
      [](KEL3DSkContainer* iSketch, KELCell* iCell) { return iSketch->Get3DSkCell(iCell) != nullptr; });
}

void SketchLookupSearch(benchmark::State& state) {
  TimeLookups(
      state, true,
      [](KEL3DSkContainer* iSketch, const Plate&) {
        while (iSketch->ReverseLinkDeactivation()) {
        }
      },
      [](KEL3DSkContainer* iSketch, KELCell* iCell) { return iSketch->Get3DSkCell(iCell) != nullptr; });
}

// The same lookups in a standard hash map of the same pairs, reading the
// found cell as the table lookup does: the memory hierarchy's share.
void BaselineMap(benchmark::State& state) {
  std::unordered_map<KELCell*, KEL3DSkCell*> map;
  TimeLookups(
      state, false,
      [&](KEL3DSkContainer* iSketch, const Plate& iPlate) {
        for (KELCell* cell : iPlate.Cells) map.emplace(cell, iSketch->Get3DSkCell(cell));
      },
      [&](KEL3DSkContainer*, KELCell* iCell) {
        auto it = map.find(iCell);
        return it != map.end() && it->second->GetPYLObject() == iCell;
      });
}

BENCHMARK(SketchBuild)->RangeMultiplier(10)->Range(10, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(SketchLookupTable)->RangeMultiplier(10)->Range(10, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(SketchLookupSearch)->RangeMultiplier(10)->Range(10, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineMap)->RangeMultiplier(10)->Range(10, 100000)->Unit(benchmark::kMillisecond);

// Collects the cost per cell of each run to print the ratios afterwards.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& iRuns) override {
    std::string name;
    int64_t size = 0;
    for (const Run& run : iRuns) {
      const auto counter = run.counters.find("s_per_cell");
      if (KELBenchRunKey(run, name, size) && counter != run.counters.end())
        PerCell().Add(name, size, counter->second.value * 1e9);
    }
    ConsoleReporter::ReportRuns(iRuns);
  }
};
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto build = PerCell().Of("SketchBuild");
  auto table = PerCell().Of("SketchLookupTable");
  auto search = PerCell().Of("SketchLookupSearch");
  auto baseline = PerCell().Of("BaselineMap");
  std::printf("\nx(10): cost per cell against the 10-face plate; table/map: against a standard hash map\n");
  std::printf("faces   build(ns/cell) x(10)  table(ns/cell) x(10)  table/map  search(ns/cell) x(10)  search/table\n");
  auto growth = [](std::map<int64_t, double>& iTimes, int64_t iSize) {
    return iTimes.count(iSize) && !iTimes.empty() && iTimes.begin()->second > 0
               ? iTimes[iSize] / iTimes.begin()->second
               : 0.0;
  };
  for (const auto& [size, b] : build) {
    const double t = table.count(size) ? table[size] : 0.0;
    const double s = search.count(size) ? search[size] : 0.0;
    const double m = baseline.count(size) ? baseline[size] : 0.0;
    std::printf("%-7lld %-14.1f %-6.2f %-14.1f %-6.2f %-10.2f %-15.1f %-8.2f %.1f\n", static_cast<long long>(size), b,
                growth(build, size), t, growth(table, size), m > 0 ? t / m : 0.0, s, growth(search, size),
                t > 0 ? s / t : 0.0);
  }
  benchmark::Shutdown();
  return 0;
}
