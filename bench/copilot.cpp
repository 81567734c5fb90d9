// The snapping assistant on a grid of boxes under a view box: a pointer
// move's calls on an assistant holding many candidates, and the candidate
// cells of the grid. Each against a plain loop that reads every candidate's
// point once in the same run; the candidate computation also by its growth
// with the cells scanned.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "KELBenchTimes.h"
#include "KELEnvGuard.h"
#include "KELMathDebug.h"
#include "KELZEBGeoCopilot2Ext.h"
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
#include "KELZEBGeoCopilot2Ext.h"
#include "KELZEBGeoCopilot2MagnetImp.h"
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

// Pointer moves on a grid: four candidates out, four in, the previous point
// when asked, a run; the grid's first iHeld cells held as candidates.
void KELPointerMoves(benchmark::State& state, KELGrid& ioGrid, int64_t iHeld, bool iPreviousPoint, int iMode) {
  std::unique_ptr<KELZEBGeoCopilot2> copilot(KELZEBGeoCopilot2::Create(ioGrid._Container, &ioGrid._TopData));
  copilot->SetMagnetComputationMode(iMode);
  KELListValKELMathPoint corners = ioGrid.View();
  copilot->SetDomain(&corners, nullptr, nullptr);
  const size_t held = std::min(static_cast<size_t>(iHeld), ioGrid._Cells.size());
  KELListPtrKELZEBGeometry candidates;
  for (size_t i = 0; i < held; ++i) candidates.Append(ioGrid._Cells[i]);
  copilot->AddMagnetGeometricCandidates(KELZEBSnapType_CoincidentVertexSupport, candidates);
  copilot->Run();
  size_t next = 0;
  for (auto _ : state) {
    KELListPtrKELZEBGeometry out, in;
    for (int k = 0; k < KELMovedCandidates; ++k) {
      out.Append(ioGrid._Cells[next % held]);
      in.Append(ioGrid._Cells[(next + KELMovedCandidates) % held]);
      ++next;
    }
    copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_CoincidentVertexSupport, out);
    copilot->AddMagnetGeometricCandidates(KELZEBSnapType_CoincidentVertexSupport, in);
    if (iPreviousPoint) {
      KELMathPoint pointer(double(next % 7), 1.0, 0.5);
      copilot->SetPreviousPoint(&pointer);
    }
    benchmark::DoNotOptimize(copilot->Run());
  }
}

void BM_PointerMove(benchmark::State& state) {
  KELGrid grid(KELGridBoxes);
  KELPointerMoves(state, grid, state.range(0), true, 0);
}
BENCHMARK(BM_PointerMove)->Arg(KELHeldCandidates)->Unit(benchmark::kMicrosecond);

// The same move with the store's steps only (the intersection pass off, as
// computation mode 1 asks, no previous point) on grids holding 2 500 and
// 40 000 current candidates: its cost follows the eight candidates that
// change and one walk of the entries.
void BM_PointerMoveBySize(benchmark::State& state) {
  KELGrid grid(state.range(0) / KELCellsPerBox + 1);
  KELPointerMoves(state, grid, state.range(0), false, 1);
}
const int64_t KELFewHeld = KELBenchSize(2500, 26);
const int64_t KELManyHeld = KELBenchSize(40000, 104);
BENCHMARK(BM_PointerMoveBySize)->Arg(KELFewHeld)->Arg(KELManyHeld)->Unit(benchmark::kMicrosecond);
// The pointer move above while an arc is being drawn: each move also sets
// the arc's start on an edge of the grid, so that the tangent-arc walk runs
// at every run (it visits only the edges around the start).
void BM_PointerMoveWithArcStart(benchmark::State& state) {
  KELGrid grid(KELGridBoxes);
  std::unique_ptr<KELZEBGeoCopilot2> copilot(KELZEBGeoCopilot2::Create(grid._Container, &grid._TopData));
  KELListValKELMathPoint corners = grid.View();
  copilot->SetDomain(&corners, nullptr, nullptr);
  KELListPtrKELZEBGeometry held;
  for (int64_t i = 0; i < state.range(0) && i < static_cast<int64_t>(grid._Cells.size()); ++i)
    held.Append(grid._Cells[static_cast<size_t>(i)]);
  copilot->AddMagnetGeometricCandidates(KELZEBSnapType_CoincidentVertexSupport, held);
  copilot->Run();
  // The first edge of each box follows its 8 vertices.
  constexpr size_t kFirstEdge = 8;
  const size_t boxes = grid._Cells.size() / static_cast<size_t>(KELCellsPerBox);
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
    KELZEBGeometry* edge = grid._Cells[(next % boxes) * static_cast<size_t>(KELCellsPerBox) + kFirstEdge];
    KELMathPoint start;
    KELZEBGeoIntUtilities::GetMiddle(edge, start);
    KELListValKELMathPoint points;
    points.Append(start);
    KELListPtrKELZEBGeometry geometries;
    geometries.Append(edge);
    copilot->SetArcExtremities(points, geometries);
    KELMathPoint pointer(double(next % 7), 1.0, 0.5);
    copilot->SetPreviousPoint(&pointer);
    benchmark::DoNotOptimize(copilot->Run());
  }
}
BENCHMARK(BM_PointerMoveWithArcStart)->Arg(KELHeldCandidates)->Unit(benchmark::kMicrosecond);

// The plain pointer move with the script recorder on, writing into a
// scratch directory: what the recorder costs when asked for (unset, no call
// reaches it and the plain row is the cost).
void BM_PointerMoveRecorded(benchmark::State& state) {
  char pattern[] = "/tmp/kel_bench_copilot_script_XXXXXX";
  if (!mkdtemp(pattern)) {
    state.SkipWithError("no scratch directory");
    return;
  }
  KELGrid grid(KELGridBoxes);
  std::unique_ptr<KELZEBGeoCopilot2> copilot;
  {
    KELEnvGuard env("ZEB_COPILOT_SCRIPT", pattern);
    KELPYLDebugAvailableGuard debug(true);
    KELZEBGeoCopilot2Ext::ReadDebugSwitches();
    copilot.reset(KELZEBGeoCopilot2::Create(grid._Container, &grid._TopData));
  }
  KELZEBGeoCopilot2Ext::ReadDebugSwitches();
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
  copilot.reset();
  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
}
BENCHMARK(BM_PointerMoveRecorded)->Arg(KELHeldCandidates)->Unit(benchmark::kMicrosecond);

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

// ---- the magnet store alone ----

const int64_t KELFewMagnets = KELBenchSize(2500, 40);
const int64_t KELStoreMagnets = KELBenchSize(15000, 240);
const int64_t KELManyMagnets = KELBenchSize(40000, 640);
constexpr int64_t KELMagnetsPerCell = 4;
constexpr int KELRemovedCells = 4;
constexpr int KELAddedPoints = 100;

// Point magnets in bucket 0 of an assistant's store, four on each cell of
// a grid (a vertex snap on it), each at a point of its own.
struct KELStore {
  explicit KELStore(int64_t iMagnets) : _Grid(iMagnets / KELMagnetsPerCell / KELCellsPerBox + 1), _Count(iMagnets) {
    _Ext = new KELZEBGeoCopilot2Ext(_Grid._Container, &_Grid._TopData);
    _Ext->InitTolerancesLazily();  // as the first candidate would
    for (int64_t i = 0; i < iMagnets; ++i) {
      auto* magnet = new KELZEBGeoCopilot2MagnetImp(_Ext, Point(i));
      magnet->AddSnap(KELZEBSnapType_CoincidentVertexSupport, Cell(i / KELMagnetsPerCell));
      _Ext->AddMagnet(0, magnet);
      _Magnets.push_back(magnet);  // points 0.01 apart: none merges
    }
    _Ext->FinishRun();  // all current
    _Ext->CleanRunData();
  }
  ~KELStore() { _Ext->Release(); }
  KELZEBGeometry* Cell(int64_t i) const { return _Grid._Cells[static_cast<size_t>(i) % _Grid._Cells.size()]; }
  static KELMathPoint Point(int64_t i) { return KELMathPoint(0.01 * double(i % 1000), 0.01 * double(i / 1000), 0.5); }

  KELGrid _Grid;
  int64_t _Count;
  KELZEBGeoCopilot2Ext* _Ext = nullptr;
  std::vector<KELZEBGeoCopilot2MagnetImp*> _Magnets;
};

// The removal of the snaps on four cells (16 magnets) among the store's.
void BM_StaleSnapRemoval(benchmark::State& state) {
  KELStore store(state.range(0));
  const int64_t cells = store._Count / KELMagnetsPerCell;
  int64_t next = 0;
  for (auto _ : state) {
    KELListPtrKELZEBGeometry removed;
    const int64_t first = next;
    for (int k = 0; k < KELRemovedCells; ++k) removed.Append(store.Cell(next++ % cells));
    store._Ext->RemoveMagnetGeometricCandidates(KELZEBSnapType_CoincidentVertexSupport, removed);
    store._Ext->RemoveStaleSnaps();
    state.PauseTiming();
    // The snaps and states given back, so that every iteration removes as much.
    for (int64_t c = first; c < next; ++c)
      for (int64_t m = 0; m < KELMagnetsPerCell; ++m) {
        KELZEBGeoCopilot2MagnetImp* magnet = store._Magnets[static_cast<size_t>((c % cells) * KELMagnetsPerCell + m)];
        if (magnet->FindSnap(KELZEBSnapType_CoincidentVertexSupport)) state.SkipWithError("a snap was not removed");
        magnet->AddSnap(KELZEBSnapType_CoincidentVertexSupport, store.Cell(c % cells));
        store._Ext->GetBucket(0)->SetStateOf(magnet, KELMagnetStateCurrent);
      }
    store._Ext->CleanRunData();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StaleSnapRemoval)->Arg(KELFewMagnets)->Arg(KELStoreMagnets)->Arg(KELManyMagnets);

// A hundred points landing on points of the store: each found through the
// grid and merged.
void BM_AddMergingPoints(benchmark::State& state) {
  KELStore store(state.range(0));
  int64_t next = 0;
  for (auto _ : state) {
    for (int k = 0; k < KELAddedPoints; ++k) {
      auto* magnet = new KELZEBGeoCopilot2MagnetImp(store._Ext, KELStore::Point(next++ % store._Count));
      magnet->AddSnap(KELZEBSnapType_CoincidentVertexSupport, store.Cell(0));
      store._Ext->AddMagnet(0, magnet);
    }
  }
}
BENCHMARK(BM_AddMergingPoints)->Arg(KELFewMagnets)->Arg(KELStoreMagnets)->Arg(KELManyMagnets);

// The plain loop over as many magnets: each one's point read once.
void BM_ReadMagnetPoints(benchmark::State& state) {
  std::vector<KELZEBGeoCopilot2MagnetImp*> magnets;
  for (int64_t i = 0; i < state.range(0); ++i) magnets.push_back(new KELZEBGeoCopilot2MagnetImp(nullptr, KELStore::Point(i)));
  for (auto _ : state) {
    double sum = 0.0;
    KELMathPoint p;
    for (KELZEBGeoCopilot2MagnetImp* m : magnets)
      if (m->GetPoint(p)) sum += p.GetX();
    benchmark::DoNotOptimize(sum);
  }
  for (KELZEBGeoCopilot2MagnetImp* m : magnets) m->Release();
}
BENCHMARK(BM_ReadMagnetPoints)->Arg(KELStoreMagnets);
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
  // With an arc start set at every move: still under 2 ms, near the plain
  // move.
  ratio("pointer move with an arc start / pointer move", "BM_PointerMoveWithArcStart", KELHeldCandidates,
        "BM_PointerMove", KELHeldCandidates);
  ratio("pointer move recorded / pointer move", "BM_PointerMoveRecorded", KELHeldCandidates, "BM_PointerMove",
        KELHeldCandidates);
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
  // The store's own steps: against the plain loop over 15 000 magnets, and
  // by their growth from 2 500 to 40 000 magnets, linear at worst (1): a
  // run may walk the entries once, the rest follows what changed.
  ratio("stale-snap removal of 4 cells / read of 15 000 magnets", "BM_StaleSnapRemoval", KELStoreMagnets,
        "BM_ReadMagnetPoints", KELStoreMagnets);
  ratio("100 merging points / read of 15 000 magnets", "BM_AddMergingPoints", KELStoreMagnets, "BM_ReadMagnetPoints",
        KELStoreMagnets);
  iTimes.PrintGrowth("store-only pointer move, time(40 000 held)/(16 x time(2 500))", "BM_PointerMoveBySize",
                     KELManyHeld, KELFewHeld, double(KELManyHeld) / double(KELFewHeld));
  iTimes.PrintGrowth("stale-snap removal, time(40 000)/(16 x time(2 500))", "BM_StaleSnapRemoval", KELManyMagnets,
                     KELFewMagnets, double(KELManyMagnets) / double(KELFewMagnets));
  iTimes.PrintGrowth("100 merging points, time(40 000)/(16 x time(2 500))", "BM_AddMergingPoints", KELManyMagnets,
                     KELFewMagnets, double(KELManyMagnets) / double(KELFewMagnets));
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
