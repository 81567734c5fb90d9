// Shared by the benchmark programs: the sizes they run (small ones in
// debug and sanitizer builds, where a run only shows that the benchmark
// works), and a reporter that keeps every run's time so that a program can
// print its ratios after the run. Under --benchmark_repetitions every value
// kept is the median of the repetitions. Header only; owns nothing outside
// itself.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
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

// An iteration run's benchmark name without its arguments, and its first
// argument (0 when it has none). False for a failed run and for the
// aggregate rows of repetitions (mean, median, stddev, cv), whose counters
// are statistics of the repetitions, not values of one size.
inline bool KELBenchRunKey(const benchmark::BenchmarkReporter::Run& iRun, std::string& oName, int64_t& oSize) {
  if (iRun.error_occurred || iRun.run_type != benchmark::BenchmarkReporter::Run::RT_Iteration) return false;
  const std::string name = iRun.benchmark_name();
  const size_t slash = name.find('/');
  oName = name.substr(0, slash);
  oSize = slash == std::string::npos ? 0 : std::stoll(name.substr(slash + 1));
  return true;
}

// Values by benchmark name and size: each the median of the repetitions
// added, so that a ratio does not rest on one repetition.
class KELBenchMedians {
 public:
  void Add(const std::string& iName, int64_t iSize, double iValue) {
    std::vector<double>& values = _Values[iName][iSize];
    values.push_back(iValue);
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    _Medians[iName][iSize] = n % 2 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
  }

  // 0 when the run did not happen (filtered out or failed).
  double At(const std::string& iName, int64_t iSize) const {
    auto byName = _Medians.find(iName);
    if (byName == _Medians.end()) return 0.0;
    auto bySize = byName->second.find(iSize);
    return bySize == byName->second.end() ? 0.0 : bySize->second;
  }
  const std::map<int64_t, double>& Of(const std::string& iName) { return _Medians[iName]; }

 private:
  std::map<std::string, std::map<int64_t, std::vector<double>>> _Values;
  std::map<std::string, std::map<int64_t, double>> _Medians;
};

// Real time per iteration (the reporter's unit) by benchmark name and
// first argument.
class KELBenchTimes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& iRuns) override {
    std::string name;
    int64_t size = 0;
    for (const Run& run : iRuns)
      if (KELBenchRunKey(run, name, size)) _Times.Add(name, size, run.GetAdjustedRealTime());
    ConsoleReporter::ReportRuns(iRuns);
  }

  // 0 when the run did not happen (filtered out or failed).
  double Time(const std::string& iName, int64_t iSize) const { return _Times.At(iName, iSize); }
  const std::map<int64_t, double>& Times(const std::string& iName) { return _Times.Of(iName); }

  // Prints "ratio <label> <value>" for time(iName, iLarge) over iScale x
  // time(iName, iSmall); nothing when either run is missing.
  void PrintGrowth(const char* iLabel, const std::string& iName, int64_t iLarge, int64_t iSmall, double iScale) const {
    const double large = Time(iName, iLarge), small = Time(iName, iSmall);
    if (large > 0.0 && small > 0.0)
      std::printf("ratio %-44s %.3f\n", iLabel, large / (iScale * small));
  }

 private:
  KELBenchMedians _Times;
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
