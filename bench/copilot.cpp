// The snapping assistant on a grid of boxes under a view box: a pointer
// move's calls on an assistant holding many candidates, and the candidate
// cells of the grid. Each against a plain loop that reads every candidate's
// point once in the same run; the candidate computation also by its growth
// with the cells scanned.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "KELBenchTimes.h"
#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELListValKELMathPoint.h"
#include "KELMathPoint.h"
#include "KELModellerFixtures.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopilot2.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

namespace {
// Cells of one box: 8 vertices, 12 edges, 6 faces.
constexpr int64_t KELCellsPerBox = 26;
constexpr double KELBoxPitch = 2.0;
const int64_t KELGridBoxes = KELBenchSize(400, 4);
const int64_t KELFewBoxes = KELBenchSize(100, 1);
const int64_t KELManyBoxes = KELBenchSize(1600, 16);
const int64_t KELHeldCandidates = KELBenchSize(10000, 40);
constexpr int KELMovedCandidates = 4;

// A model of unit boxes on a square grid in z = 0, and its cells.
struct KELGrid {
  explicit KELGrid(int64_t iBoxes) {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    _Configuration = new KELSoftwareConfiguration();
    _TopData = KELTopData(_Configuration);
    KELGeoFactory* factory = _Container->GetGeoFactory();
    _Side = static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(iBoxes))));
    for (int64_t i = 0; i < iBoxes; ++i) {
      KELBody* body = factory->CreateBody();
      KELFixtures::AddBox(body, KELBoxPitch * double(i % _Side), KELBoxPitch * double(i / _Side), 0.0, 1.0);
      body->Completed();
      KELZEBBody* model = KELZEBGeoUtilities::CreateZEBBody(_Container, body, nullptr, nullptr, nullptr);
      _Bodies.Append(model);
      for (KELZEBAtom* a = model->GetNextAtom(nullptr, ZEBGeometryType); a; a = model->GetNextAtom(a, ZEBGeometryType))
        _Cells.push_back(static_cast<KELZEBGeometry*>(a));
    }
  }
  ~KELGrid() {
    _Configuration->Release();
    _Container->Release();
  }
  // A parallel view box over the whole grid.
  KELListValKELMathPoint View() const {
    const double lo = -1.0, hi = KELBoxPitch * double(_Side) + 1.0, near = 5.0, far = -5.0;
    KELListValKELMathPoint corners;
    for (double z : {near, far}) {
      corners.Append(KELMathPoint(lo, hi, z));
      corners.Append(KELMathPoint(hi, hi, z));
      corners.Append(KELMathPoint(hi, lo, z));
      corners.Append(KELMathPoint(lo, lo, z));
    }
    return corners;
  }

  KELZEBGeoContainer* _Container = nullptr;
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
  int64_t _Side = 1;
  KELListPtrKELZEBBody _Bodies;
  std::vector<KELZEBGeometry*> _Cells;
};

// The baseline: each candidate's point read once (vertices give their
// point, the other cells their middle or nothing).
double KELReadPoints(const std::vector<KELZEBGeometry*>& iCells, size_t iCount) {
  double sum = 0.0;
  KELMathPoint p;
  for (size_t i = 0; i < iCount && i < iCells.size(); ++i)
    if (KELZEBGeoIntUtilities::GetMathPoint(iCells[i], p)) sum += p.GetX();
  return sum;
}

void BM_ReadCandidatePoints(benchmark::State& state) {
  KELGrid grid(KELGridBoxes);
  const size_t count = static_cast<size_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(KELReadPoints(grid._Cells, count));
}
BENCHMARK(BM_ReadCandidatePoints)
    ->Arg(KELHeldCandidates)
    ->Arg(KELGridBoxes * KELCellsPerBox)
    ->Unit(benchmark::kMicrosecond);

// A pointer move: four candidates out, four in, the previous point, a run.
void BM_PointerMove(benchmark::State& state) {
  KELGrid grid(KELGridBoxes);
  std::unique_ptr<KELZEBGeoCopilot2> copilot(KELZEBGeoCopilot2::Create(grid._Container, &grid._TopData));
  KELListValKELMathPoint corners = grid.View();
  copilot->SetDomain(&corners, nullptr, nullptr);
  KELListPtrKELZEBGeometry held;
  for (int64_t i = 0; i < state.range(0) && i < static_cast<int64_t>(grid._Cells.size()); ++i)
    held.Append(grid._Cells[static_cast<size_t>(i)]);
  copilot->AddMagnetGeometricCandidates(KELZEBSnapType_CoincidentVertexSupport, held);
  copilot->Run();
  size_t next = 0;
  for (auto _ : state) {
    KELListPtrKELZEBGeometry out, in;
    for (int k = 0; k < KELMovedCandidates; ++k) {
      out.Append(grid._Cells[next % grid._Cells.size()]);
      in.Append(grid._Cells[(next + KELMovedCandidates) % grid._Cells.size()]);
      ++next;
    }
    copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_CoincidentVertexSupport, out);
    copilot->AddMagnetGeometricCandidates(KELZEBSnapType_CoincidentVertexSupport, in);
    KELMathPoint pointer(double(next % 7), 1.0, 0.5);
    copilot->SetPreviousPoint(&pointer);
    benchmark::DoNotOptimize(copilot->Run());
  }
}
BENCHMARK(BM_PointerMove)->Arg(KELHeldCandidates)->Unit(benchmark::kMicrosecond);

// SetDomain and the candidate cells of the grid, with middles, centres and
// circles wanted and no limit.
void BM_CandidateCells(benchmark::State& state) {
  KELGrid grid(state.range(0));
  std::unique_ptr<KELZEBGeoCopilot2> copilot(KELZEBGeoCopilot2::Create(grid._Container, &grid._TopData));
  KELListValKELMathPoint corners = grid.View();
  for (auto _ : state) {
    copilot->SetDomain(&corners, nullptr, nullptr);
    KELListPtrKELZEBGeometry vertices, edges, faces, middles, centres, circles;
    copilot->ComputeCandidateCells(grid._Bodies, 0, 0, vertices, edges, faces, &middles, &centres, &circles);
    if (vertices.Size() != 8 * state.range(0)) {
      state.SkipWithError("a vertex was missed");
      break;
    }
  }
}
BENCHMARK(BM_CandidateCells)
    ->Arg(KELFewBoxes)
    ->Arg(KELGridBoxes)
    ->Arg(KELManyBoxes)
    ->Unit(benchmark::kMicrosecond);

// The plain read of every cell of the grids of the growth row: past the
// caches each first touch of a cell is a trip to memory, which the
// candidate computation pays as well.
void BM_ReadGridPoints(benchmark::State& state) {
  KELGrid grid(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(KELReadPoints(grid._Cells, grid._Cells.size()));
}
BENCHMARK(BM_ReadGridPoints)->Arg(KELFewBoxes)->Arg(KELManyBoxes)->Unit(benchmark::kMicrosecond);

// The candidate circles of many equal solid cylinders: every circle after
// the first has an equivalent, which the lookup finds at once.
const int64_t KELFewCylinders = KELBenchSize(100, 1);
const int64_t KELManyCylinders = KELBenchSize(400, 4);
void BM_CandidateCircles(benchmark::State& state) {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  auto* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  KELListPtrKELZEBBody bodies;
  for (int64_t i = 0; i < state.range(0); ++i)
    bodies.Append(KELZEBGeoUtilities::CreateZEBBody(container, KELFixtures::MakeSolidCylinder(container->GetGeoFactory()),
                                                    nullptr, nullptr, nullptr));
  {
    std::unique_ptr<KELZEBGeoCopilot2> copilot(KELZEBGeoCopilot2::Create(container, &topData));
    for (auto _ : state) {
      KELListPtrKELZEBGeometry vertices, edges, faces, circles;
      copilot->ComputeCandidateCells(bodies, 0, 0, vertices, edges, faces, nullptr, nullptr, &circles);
      benchmark::DoNotOptimize(circles.Size());
    }
  }
  configuration->Release();
  container->Release();
}
BENCHMARK(BM_CandidateCircles)->Arg(KELFewCylinders)->Arg(KELManyCylinders)->Unit(benchmark::kMicrosecond);

void PrintRatios(const KELBenchTimes& iTimes) {
  auto ratio = [&](const char* iLabel, const char* iName, int64_t iSize, const char* iBase, int64_t iBaseSize) {
    const double t = iTimes.Time(iName, iSize), base = iTimes.Time(iBase, iBaseSize);
    if (t > 0.0 && base > 0.0) std::printf("ratio %-52s %.3f\n", iLabel, t / base);
  };
  // A pointer move should stay well under 2 ms; here against the reading
  // of the held candidates' points.
  ratio("pointer move / read of 10 000 candidates' points", "BM_PointerMove", KELHeldCandidates,
        "BM_ReadCandidatePoints", KELHeldCandidates);
  ratio("candidate cells of 10 400 cells / read of their points", "BM_CandidateCells", KELGridBoxes,
        "BM_ReadCandidatePoints", KELGridBoxes * KELCellsPerBox);
  // Linear in the cells scanned: 1 at best.
  iTimes.PrintGrowth("candidate cells, time(41 600 cells)/(16 x time(2 600))", "BM_CandidateCells", KELManyBoxes,
                     KELFewBoxes, double(KELManyBoxes) / double(KELFewBoxes));
  // The same growth with each size's time taken over the plain read of
  // that grid's cells in the same run: what the computation adds per cell
  // beyond the memory every reader of the cells pays. 1 at best.
  const double few = iTimes.Time("BM_CandidateCells", KELFewBoxes),
               many = iTimes.Time("BM_CandidateCells", KELManyBoxes),
               fewRead = iTimes.Time("BM_ReadGridPoints", KELFewBoxes),
               manyRead = iTimes.Time("BM_ReadGridPoints", KELManyBoxes);
  if (few > 0.0 && many > 0.0 && fewRead > 0.0 && manyRead > 0.0) {
    std::printf("ratio %-52s %.3f\n", "candidate cells over plain read, 41 600 / 2 600 cells", (many / manyRead) / (few / fewRead));
    std::printf("ratio %-52s %.3f\n", "plain read, time(41 600 cells)/(16 x time(2 600))",
                manyRead / (fewRead * double(KELManyBoxes) / double(KELFewBoxes)));
  }
  iTimes.PrintGrowth("equal circles, time(400 cylinders)/(4 x time(100))", "BM_CandidateCircles", KELManyCylinders,
                     KELFewCylinders, double(KELManyCylinders) / double(KELFewCylinders));
}
}  // namespace

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
