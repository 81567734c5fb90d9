// Shared by the benchmark programs: the sizes they run (small ones in
// debug and sanitizer builds, where a run only shows that the benchmark
// works), and a reporter that keeps every run's time so that a program can
// print its ratios after the run. Header only; owns nothing outside itself.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
inline constexpr bool KELBenchFullSizes = false;
#else
inline constexpr bool KELBenchFullSizes = true;
#endif

// The size to run: iFull in release builds, iSmoke otherwise.
inline int64_t KELBenchSize(int64_t iFull, int64_t iSmoke) { return KELBenchFullSizes ? iFull : iSmoke; }

// Real time per iteration (the reporter's unit) by benchmark name and
// first argument.
class KELBenchTimes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& iRuns) override {
    for (const Run& run : iRuns) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.benchmark_name();
      const size_t slash = name.find('/');
      const int64_t size = slash == std::string::npos ? 0 : std::stoll(name.substr(slash + 1));
      _Times[name.substr(0, slash)][size] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(iRuns);
  }

  // 0 when the run did not happen (filtered out or failed).
  double Time(const std::string& iName, int64_t iSize) const {
    auto byName = _Times.find(iName);
    if (byName == _Times.end()) return 0.0;
    auto bySize = byName->second.find(iSize);
    return bySize == byName->second.end() ? 0.0 : bySize->second;
  }
  const std::map<int64_t, double>& Times(const std::string& iName) { return _Times[iName]; }

  // Prints "ratio <label> <value>" for time(iName, iLarge) over iScale x
  // time(iName, iSmall); nothing when either run is missing.
  void PrintGrowth(const char* iLabel, const std::string& iName, int64_t iLarge, int64_t iSmall, double iScale) const {
    const double large = Time(iName, iLarge), small = Time(iName, iSmall);
    if (large > 0.0 && small > 0.0)
      std::printf("ratio %-44s %.3f\n", iLabel, large / (iScale * small));
  }

 private:
  std::map<std::string, std::map<int64_t, double>> _Times;
};

// The standard main of a benchmark program that prints ratios afterwards.
#define KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)            \
  int main(int argc, char** argv) {                        \
    benchmark::Initialize(&argc, argv);                    \
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
    KELBenchTimes reporter;                                \
    benchmark::RunSpecifiedBenchmarks(&reporter);          \
    std::printf("\n");                                     \
    PrintRatios(reporter);                                 \
    benchmark::Shutdown();                                 \
    return 0;                                              \
  }
