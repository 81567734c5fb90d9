// The spline creation's preview, rebuilt at every click: one point added
// to a spline of N points (the rebuild through N + 1 points), at 20 and at
// 200 points, and OCCT's interpolation of the same 201 points called
// directly. Prints the growth and the overhead over OCCT.
#include <benchmark/benchmark.h>

#include <GeomAPI_Interpolate.hxx>
#include <TColgp_HArray1OfPnt.hxx>

#include <chrono>
#include <cmath>
#include <memory>

#include "KELBenchTimes.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateSpline.h"

namespace {
const int64_t KELFewPoints = 20;
const int64_t KELManyPoints = 200;

// The i-th point of a slow helix: no two points in a row at one place.
void PointOf(int64_t iIndex, double oXYZ[3]) {
  const double t = 0.1 * double(iIndex);
  oXYZ[0] = std::cos(t) * (1.0 + 0.01 * t);
  oXYZ[1] = std::sin(t) * (1.0 + 0.01 * t);
  oXYZ[2] = 0.05 * t;
}

void BM_SplineAddPoint(benchmark::State& state) {
  auto* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration, nullptr);
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  {
    std::unique_ptr<KELZEBGeoCreateSpline> spline(KELZEBGeoCreateSpline::Create(container, &topData));
    const int64_t n = state.range(0);
    double xyz[3];
    for (int64_t i = 0; i < n; ++i) {
      PointOf(i, xyz);
      spline->AddPoint(xyz, nullptr);
    }
    PointOf(n, xyz);
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      spline->AddPoint(xyz, nullptr);
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      if (!spline->GetPreviewCurve()) {
        state.SkipWithError("no preview");
        break;
      }
      state.PauseTiming();
      spline->RemovePoint(static_cast<int>(n));
      state.ResumeTiming();
    }
  }
  container->Release();
  configuration->Release();
}

void BM_OcctInterpolation(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0)) + 1;
  Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, n);
  for (int i = 0; i < n; ++i) {
    double xyz[3];
    PointOf(i, xyz);
    points->SetValue(i + 1, gp_Pnt(xyz[0], xyz[1], xyz[2]));
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    GeomAPI_Interpolate interpolation(points, false, 1e-3);
    interpolation.Perform();
    benchmark::DoNotOptimize(interpolation.Curve());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

BENCHMARK(BM_SplineAddPoint)->Arg(KELFewPoints)->Arg(KELManyPoints)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OcctInterpolation)->Arg(KELManyPoints)->UseManualTime()->Unit(benchmark::kMicrosecond);

void PrintRatios(const KELBenchTimes& iTimes) {
  // Linear growth: at most 15 for ten times the points.
  iTimes.PrintGrowth("spline add point, time(200)/time(20)", "BM_SplineAddPoint", KELManyPoints, KELFewPoints, 1.0);
  // The preview over OCCT's own interpolation: at most 2.
  const double own = iTimes.Time("BM_SplineAddPoint", KELManyPoints);
  const double occt = iTimes.Time("BM_OcctInterpolation", KELManyPoints);
  if (own > 0.0 && occt > 0.0) std::printf("ratio %-44s %.3f\n", "spline add point / OCCT interpolation (200)", own / occt);
}
}  // namespace

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
