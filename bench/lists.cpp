// Pointer-list append and search against std::vector of the same pointers;
// prints each list/vector time ratio measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "KELBenchTimes.h"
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
    std::string name;
    int64_t size = 0;
    for (const Run& run : iRuns) {
      if (!KELBenchRunKey(run, name, size)) continue;
      if (std::find(_Order.begin(), _Order.end(), std::make_pair(name, size)) == _Order.end())
        _Order.emplace_back(name, size);
      _Times.Add(name, size, run.GetAdjustedCPUTime());
    }
    ConsoleReporter::ReportRuns(iRuns);
  }

  void PrintRatios() const {
    for (const auto& [name, size] : _Order) {
      if (name.rfind("List", 0) != 0) continue;
      const double twin = _Times.At("Vector" + name.substr(4), size);
      if (twin <= 0.0) continue;
      const std::string label = name.substr(4) + "/" + std::to_string(size);
      std::printf("ratio list/vector %-16s %.2f\n", label.c_str(), _Times.At(name, size) / twin);
    }
  }

 private:
  KELBenchMedians _Times;                               // medians of the repetitions
  std::vector<std::pair<std::string, int64_t>> _Order;  // runs as they came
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
