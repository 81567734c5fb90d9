// The snapping assistant on a grid of boxes under a view box: a pointer
// move's calls on an assistant holding many candidates, and the candidate
// cells of the grid. Each against a plain loop that reads every candidate's
// point once in the same run; the candidate computation also by its growth
// with the cells scanned.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "KELBenchTimes.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELGeoFactory.h"
#include "KELListValKELMathPoint.h"
#include "KELMathDirection.h"
#include "KELMathPoint.h"
#include "KELModellerFixtures.h"
#include "KELPYLTransaction.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopilot2.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "ListPOfKELMathDirection.h"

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

// The direction builders' candidates: of the grid's edges (and faces for the
// axis type), iCount in all, spread over the types of a click, or held as
// types 1 and 3 alone.
const int64_t KELDirectionCandidates = KELBenchSize(2000, 8);
const int64_t KELFewDirectionCandidates = KELBenchSize(500, 2);
void KELGiveDirectionCandidates(KELZEBGeoCopilot2* iCopilot, const KELGrid& iGrid, int64_t iCount, bool iMixed) {
  std::vector<KELZEBGeometry*> edges, faces;
  for (KELZEBGeometry* g : iGrid._Cells) {
    KELCell* cell = g->GetPYLCell();
    if (cell && cell->GetDimension() == 1) edges.push_back(g);
    if (cell && cell->GetDimension() == 2) faces.push_back(g);
  }
  // Shares of eight: types 1, 2, 3, 22, 23, 24 by 2, 1, 2, 1, 1, 1; or 1 and 3 by half.
  const std::vector<std::pair<KELZEBSnapType, int>> mixed = {
      {KELZEBSnapType_ParallelEdgeDirection, 2},  {KELZEBSnapType_ParallelEdgeOnDemandDirection, 1},
      {KELZEBSnapType_PerpendicularEdgeDirection, 2}, {KELZEBSnapType_ParallelAxisDirection, 1},
      {KELZEBSnapType_CircleTangentDirection, 1}, {KELZEBSnapType_CircleRadialDirection, 1}};
  const std::vector<std::pair<KELZEBSnapType, int>> held = {{KELZEBSnapType_ParallelEdgeDirection, 4},
                                                            {KELZEBSnapType_PerpendicularEdgeDirection, 4}};
  size_t nextEdge = 0, nextFace = 0;
  for (const auto& [type, share] : iMixed ? mixed : held) {
    KELListPtrKELZEBGeometry list;
    const bool onFaces = type == KELZEBSnapType_ParallelAxisDirection;
    for (int64_t k = 0; k < iCount * share / 8; ++k)
      list.Append(onFaces ? faces[nextFace++ % faces.size()] : edges[nextEdge++ % edges.size()]);
    iCopilot->AddMagnetGeometricCandidates(type, list);
  }
}

// The pointer move above (the previous point set once: a hover) with 2 000
// of the held candidates given as types 1 and 3.
void BM_PointerHoverWithDirections(benchmark::State& state) {
  KELGrid grid(KELGridBoxes);
  std::unique_ptr<KELZEBGeoCopilot2> copilot(KELZEBGeoCopilot2::Create(grid._Container, &grid._TopData));
  KELListValKELMathPoint corners = grid.View();
  copilot->SetDomain(&corners, nullptr, nullptr);
  KELListPtrKELZEBGeometry vertices;
  const int64_t plain = state.range(0) - KELDirectionCandidates;
  for (int64_t i = 0; i < plain && i < static_cast<int64_t>(grid._Cells.size()); ++i)
    vertices.Append(grid._Cells[static_cast<size_t>(i)]);
  copilot->AddMagnetGeometricCandidates(KELZEBSnapType_CoincidentVertexSupport, vertices);
  KELGiveDirectionCandidates(copilot.get(), grid, KELDirectionCandidates, false);
  KELMathPoint previous(1.0, 1.0, 0.5);
  copilot->SetPreviousPoint(&previous);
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
    benchmark::DoNotOptimize(copilot->Run());
  }
}
BENCHMARK(BM_PointerHoverWithDirections)->Arg(KELHeldCandidates)->Unit(benchmark::kMicrosecond);

// A click: the previous point moves, so the direction types are rebuilt
// from their current candidates (reference directions x, y, z too).
void BM_ClickRebuildsDirections(benchmark::State& state) {
  KELGrid grid(KELGridBoxes);
  std::unique_ptr<KELZEBGeoCopilot2> copilot(KELZEBGeoCopilot2::Create(grid._Container, &grid._TopData));
  KELListValKELMathPoint corners = grid.View();
  copilot->SetDomain(&corners, nullptr, nullptr);
  KELMathDirection x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  KELListPtrKELMathDirection references;
  for (KELMathDirection* d : {&x, &y, &z}) references.Append(d);
  copilot->SetReferenceDirections(references);
  KELGiveDirectionCandidates(copilot.get(), grid, state.range(0), true);
  KELMathPoint previous(1.0, 1.0, 0.5);
  copilot->SetPreviousPoint(&previous);
  copilot->Run();
  int64_t step = 0;
  for (auto _ : state) {
    KELMathPoint moved(1.0 + double(++step % 7) * KELBoxPitch, 1.0, 0.5);
    copilot->SetPreviousPoint(&moved);
    benchmark::DoNotOptimize(copilot->Run());
  }
}
BENCHMARK(BM_ClickRebuildsDirections)
    ->Arg(KELFewDirectionCandidates)
    ->Arg(KELDirectionCandidates)
    ->Unit(benchmark::kMicrosecond);

// An interrupt halfway through a click's rebuild: the time from the
// interrupt function turning non-zero to Run's return (manual time); the
// worst of the runs as a counter.
std::chrono::steady_clock::time_point gKELInterruptAt;
unsigned char KELInterruptByTime(int, int) { return std::chrono::steady_clock::now() >= gKELInterruptAt ? 1 : 0; }
void BM_ClickInterrupted(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  gKELInterruptAt = Clock::time_point::max();
  // The assistant takes the interrupt function at its creation.
  KELPYLTransaction transaction(0x4000, &KELInterruptByTime);
  KELGrid grid(KELGridBoxes);
  std::unique_ptr<KELZEBGeoCopilot2> copilot(KELZEBGeoCopilot2::Create(grid._Container, &grid._TopData));
  KELListValKELMathPoint corners = grid.View();
  copilot->SetDomain(&corners, nullptr, nullptr);
  KELGiveDirectionCandidates(copilot.get(), grid, state.range(0), true);
  KELMathPoint previous(1.0, 1.0, 0.5);
  copilot->SetPreviousPoint(&previous);
  copilot->Run();
  KELMathPoint moved(1.0 + KELBoxPitch, 1.0, 0.5);
  copilot->SetPreviousPoint(&moved);
  const Clock::time_point begin = Clock::now();
  copilot->Run();
  const Clock::duration click = Clock::now() - begin;
  int64_t step = 0;
  double worst = 0.0;
  for (auto _ : state) {
    KELMathPoint next(1.0 + double(++step % 7) * KELBoxPitch, 1.0, 0.5);
    copilot->SetPreviousPoint(&next);
    gKELInterruptAt = Clock::now() + click / 2;
    copilot->Run();
    const Clock::time_point end = Clock::now();
    const double late = end > gKELInterruptAt ? std::chrono::duration<double>(end - gKELInterruptAt).count() : 0.0;
    worst = std::max(worst, late);
    state.SetIterationTime(late);
  }
  gKELInterruptAt = Clock::time_point::max();
  state.counters["worst_us"] = worst * 1e6;
}
BENCHMARK(BM_ClickInterrupted)->Arg(KELDirectionCandidates)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
  iTimes.PrintGrowth("equal circles, time(400 cylinders)/(4 x time(100))", "BM_CandidateCircles", KELManyCylinders,
                     KELFewCylinders, double(KELManyCylinders) / double(KELFewCylinders));
  // A hover with 2 000 direction candidates held should stay under 2 ms,
  // a click rebuilding them under 20 ms and linear in them.
  ratio("hover, 2 000 of 10 000 as types 1, 3 / read of 10 000 points", "BM_PointerHoverWithDirections",
        KELHeldCandidates, "BM_ReadCandidatePoints", KELHeldCandidates);
  ratio("click, 2 000 direction candidates / pointer move", "BM_ClickRebuildsDirections", KELDirectionCandidates,
        "BM_PointerMove", KELHeldCandidates);
  iTimes.PrintGrowth("click, time(2 000 candidates)/(4 x time(500))", "BM_ClickRebuildsDirections",
                     KELDirectionCandidates, KELFewDirectionCandidates,
                     double(KELDirectionCandidates) / double(KELFewDirectionCandidates));
  // An interrupt should be honoured within 1 ms.
  ratio("interrupt latency in a click / the click", "BM_ClickInterrupted", KELDirectionCandidates,
        "BM_ClickRebuildsDirections", KELDirectionCandidates);
}
}  // namespace

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
