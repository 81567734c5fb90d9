// Magnets in the snapping assistant's inner loops: adding an equal snap,
// removing an absent geometry and the snap equality test, by the snaps a
// magnet holds; and the tangent-point solve of one circle. Each against a
// baseline of the same run: the allocation and release of one snap (what
// every AddSnap pays), and for the solve the closed-form tangent points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "KELBenchTimes.h"
#include "KELCopilotCircleTangentSystem.h"
#include "KELListValKELMathPoint.h"
#include "KELMathBox.h"
#include "KELTolerance.h"
#include "KELZEBGeoCopilot2MagnetImp.h"
#include "KELZEBGeoCopilot2SnapImp.h"

namespace {
constexpr int64_t KELFewSnaps = 4;
constexpr int64_t KELManySnaps = 16;
// Stand-in geometry addresses: only compared, never read.
std::vector<KELZEBGeometry*> KELFakeGeometries(int64_t iCount) {
  static std::vector<char> cells(256);
  std::vector<KELZEBGeometry*> out;
  for (int64_t i = 0; i < iCount; ++i) out.push_back(reinterpret_cast<KELZEBGeometry*>(&cells[static_cast<size_t>(i)]));
  return out;
}

// A magnet holding iCount snaps of distinct types, each on one geometry.
KELZEBGeoCopilot2MagnetImp* KELMagnetWithSnaps(int64_t iCount, const std::vector<KELZEBGeometry*>& iGeometries) {
  auto* magnet = new KELZEBGeoCopilot2MagnetImp(nullptr, KELMathPoint(1, 2, 3));
  for (int64_t i = 0; i < iCount; ++i)
    magnet->AddSnap(static_cast<KELZEBSnapType>(KELZEBSnapType_CoincidentVertexSupport + i % 8 + (i / 8) * 20),
                    iGeometries[static_cast<size_t>(i)]);
  return magnet;
}
KELZEBSnapType KELLastType(int64_t iCount) {
  const int64_t i = iCount - 1;
  return static_cast<KELZEBSnapType>(KELZEBSnapType_CoincidentVertexSupport + i % 8 + (i / 8) * 20);
}

void BM_SnapNewDelete(benchmark::State& state) {
  std::vector<KELZEBGeometry*> g = KELFakeGeometries(1);
  for (auto _ : state) {
    auto* snap = new KELZEBGeoCopilot2SnapImp(nullptr, KELZEBSnapType_CoincidentVertexSupport, g[0]);
    benchmark::DoNotOptimize(snap);
    delete snap;
  }
}
BENCHMARK(BM_SnapNewDelete);

// The equal snap is the last held one: the walk passes every snap.
void BM_AddEqualSnap(benchmark::State& state) {
  std::vector<KELZEBGeometry*> g = KELFakeGeometries(state.range(0));
  KELZEBGeoCopilot2MagnetImp* magnet = KELMagnetWithSnaps(state.range(0), g);
  const KELZEBSnapType last = KELLastType(state.range(0));
  for (auto _ : state) magnet->AddSnap(last, g[static_cast<size_t>(state.range(0) - 1)]);
  magnet->Release();
}
BENCHMARK(BM_AddEqualSnap)->Arg(KELFewSnaps)->Arg(KELManySnaps);

// Every snap is of the type and scans its list for the geometry.
void BM_RemoveAbsentSnap(benchmark::State& state) {
  std::vector<KELZEBGeometry*> g = KELFakeGeometries(state.range(0) + 1);
  auto* magnet = new KELZEBGeoCopilot2MagnetImp(nullptr, KELMathPoint(1, 2, 3));
  for (int64_t i = 0; i < state.range(0); ++i)
    magnet->AddSnap(KELZEBSnapType_AlignedVertexPoint, g[static_cast<size_t>(i)],
                    KELMathDirection(1.0, double(i), 0.0));
  KELZEBGeometry* absent = g[static_cast<size_t>(state.range(0))];
  for (auto _ : state) benchmark::DoNotOptimize(magnet->RemoveSnap(KELZEBSnapType_AlignedVertexPoint, absent));
  magnet->Release();
}
BENCHMARK(BM_RemoveAbsentSnap)->Arg(KELFewSnaps)->Arg(KELManySnaps);

// Equal snaps whose geometry lists hold the same geometries.
void BM_IsEqualTo(benchmark::State& state) {
  std::vector<KELZEBGeometry*> g = KELFakeGeometries(state.range(0));
  auto* magnet = new KELZEBGeoCopilot2MagnetImp(nullptr, KELMathPoint(1, 2, 3));
  KELZEBGeoCopilot2SnapImp held(magnet, KELZEBSnapType_CoincidentEdgeSupport, g[0]);
  KELZEBGeoCopilot2SnapImp other(magnet, KELZEBSnapType_CoincidentEdgeSupport, g[0]);
  for (int64_t i = 1; i < state.range(0); ++i) {
    held.AddGeometry(g[static_cast<size_t>(i)]);
    other.AddGeometry(g[static_cast<size_t>(i)]);
  }
  for (auto _ : state) benchmark::DoNotOptimize(held.IsEqualTo(&other));
  magnet->Release();
}
BENCHMARK(BM_IsEqualTo)->Arg(1)->Arg(KELFewSnaps)->Arg(KELManySnaps);

// The unit circle in z = 0 seen from (2, 0, 0): (1/2, ±√3/2, 0).
void BM_TangentClosedForm(benchmark::State& state) {
  double d = 2.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(d);
    const double x = 1.0 / d, y = std::sqrt(1.0 - x * x);
    KELListValKELMathPoint points;
    points.Append(KELMathPoint(x, y, 0));
    points.Append(KELMathPoint(x, -y, 0));
    benchmark::DoNotOptimize(points.Size());
  }
}
BENCHMARK(BM_TangentClosedForm);

void BM_TangentSolve(benchmark::State& state) {
  const KELTolerance tolerance(KELToleranceDefaultCategory);
  const KELMathBox box(KELMathPoint(-1.5, -1.5, 0), KELMathPoint(1.5, 1.5, 0));
  for (auto _ : state) {
    KELCopilotCircleTangentSystem system(KELMathPoint(2, 0, 0), KELMathPoint(0, 0, 0), KELMathVector(0, 0, 1), 1.0,
                                         tolerance);
    KELListValKELMathPoint points;
    system.Solve(box, points);
    if (points.Size() != 2) {
      state.SkipWithError("a tangent point was missed");
      break;
    }
  }
}
BENCHMARK(BM_TangentSolve);

void PrintRatios(const KELBenchTimes& iTimes) {
  auto ratio = [&](const char* iLabel, const char* iName, int64_t iSize, const char* iBase, int64_t iBaseSize) {
    const double t = iTimes.Time(iName, iSize), base = iTimes.Time(iBase, iBaseSize);
    if (t > 0.0 && base > 0.0) std::printf("ratio %-52s %.3f\n", iLabel, t / base);
  };
  ratio("AddSnap of an equal snap on 4 / snap new+delete", "BM_AddEqualSnap", KELFewSnaps, "BM_SnapNewDelete", 0);
  ratio("RemoveSnap of an absent geometry on 4 / snap new+delete", "BM_RemoveAbsentSnap", KELFewSnaps,
        "BM_SnapNewDelete", 0);
  ratio("IsEqualTo, one geometry / snap new+delete", "BM_IsEqualTo", 1, "BM_SnapNewDelete", 0);
  ratio("tangent-point solve / closed form", "BM_TangentSolve", 0, "BM_TangentClosedForm", 0);
  // Linear in the snaps held: 1 at best.
  iTimes.PrintGrowth("AddSnap, time(16 snaps)/(4 x time(4))", "BM_AddEqualSnap", KELManySnaps, KELFewSnaps, 4.0);
  iTimes.PrintGrowth("RemoveSnap, time(16 snaps)/(4 x time(4))", "BM_RemoveAbsentSnap", KELManySnaps, KELFewSnaps,
                     4.0);
  iTimes.PrintGrowth("IsEqualTo, time(16 geometries)/(4 x time(4))", "BM_IsEqualTo", KELManySnaps, KELFewSnaps, 4.0);
}
}  // namespace

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
