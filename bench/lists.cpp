// Pointer-list append and search against std::vector of the same pointers;
// prints each list/vector time ratio measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "ListPOfKELZEBGeometry.h"

namespace {

using G = KELZEBGeometry;

// Distinct addresses standing for cells; never dereferenced.
std::vector<G*> Pointers(int iCount) {
  static std::vector<char> cells(1 << 20);
  std::vector<G*> out(static_cast<size_t>(iCount));
  for (size_t i = 0; i < out.size(); ++i) out[i] = reinterpret_cast<G*>(&cells[i]);
  return out;
}

using List = KELListPtrKELZEBGeometry;
using Vector = std::vector<G*>;

void Push(List& ioList, G* iElem) { ioList.Append(iElem); }
void Push(Vector& ioList, G* iElem) { ioList.push_back(iElem); }
G* const* Data(const List& iList) { return iList.Storage(); }
G* const* Data(const Vector& iList) { return iList.data(); }
int Find(const List& iList, G* iElem) { return iList.Locate(iElem, 1); }
auto Find(const Vector& iList, G* iElem) { return std::find(iList.begin(), iList.end(), iElem); }

template <class C>
void Append(benchmark::State& state) {
  const Vector pointers = Pointers(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    C list;
    for (G* p : pointers) Push(list, p);
    benchmark::DoNotOptimize(Data(list));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The searched pointer is the last one: a full scan, the linear worst case.
template <class C>
void Locate(benchmark::State& state) {
  const Vector pointers = Pointers(static_cast<int>(state.range(0)));
  C list;
  for (G* p : pointers) Push(list, p);
  G* target = pointers.back();
  for (auto _ : state) {
    benchmark::DoNotOptimize(target);
    benchmark::DoNotOptimize(Find(list, target));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// 8 stays in the inline slots; the others cross the doubling steps.
void Register(const char* iName, void (*iBench)(benchmark::State&)) {
  benchmark::RegisterBenchmark(iName, iBench)->Arg(8)->Arg(64)->Arg(1024)->Arg(65536);
}

// Keeps every run's time so that each list run can be set against its vector twin.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& iRuns) override {
    for (const Run& run : iRuns) {
      if (_Times.emplace(run.benchmark_name(), run.GetAdjustedCPUTime()).second)
        _Order.push_back(run.benchmark_name());
    }
    ConsoleReporter::ReportRuns(iRuns);
  }

  void PrintRatios() const {
    for (const std::string& name : _Order) {
      // Spread aggregates of repetitions have no meaningful ratio.
      if (name.rfind("List", 0) != 0 || name.find("_stddev") != std::string::npos ||
          name.find("_cv") != std::string::npos)
        continue;
      const auto twin = _Times.find("Vector" + name.substr(4));
      if (twin == _Times.end() || twin->second <= 0.0) continue;
      std::printf("ratio list/vector %-16s %.2f\n", name.substr(4).c_str(),
                  _Times.at(name) / twin->second);
    }
  }

 private:
  std::map<std::string, double> _Times;
  std::vector<std::string> _Order;  // names as they ran
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Register("ListAppend", &Append<List>);
  Register("VectorAppend", &Append<Vector>);
  Register("ListLocate", &Locate<List>);
  Register("VectorLocate", &Locate<Vector>);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
