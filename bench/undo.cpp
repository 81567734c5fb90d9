// The object layer's undo recording: one action that adds a system to a
// container of N systems, ended as an undo step. Prints how the
// cost of a step grows with the systems the action did not touch.
#include <benchmark/benchmark.h>

#include <chrono>

#include "KELBenchTimes.h"
#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELModellerFixtures.h"
#include "KELFnbSessionUndo.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBDouble.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBSysUndoRedoFnb.h"

namespace {
const int64_t KELFewSystems = KELBenchSize(10, 4);
const int64_t KELManySystems = KELBenchSize(1000, 16);
// Atoms in each system, so that a system has something to compare.
constexpr int KELAtomsPerSystem = 10;

double Seconds(std::chrono::steady_clock::time_point iFrom) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - iFrom).count();
}

KELZEBDouble* NewDouble(KELZEBContainer* iContainer, double iValue) {
  KELZEBDouble* value = KELZEBDouble::Create(iContainer);
  value->SetValue(iValue);
  return value;
}

// Timed: the action (one system added) and its end.
void BM_UndoStep(benchmark::State& state) {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  for (int64_t i = 0; i < state.range(0); ++i) {
    KELZEBComponent* system = KELZEBComponent::Create(container);
    container->AddSystem(system, 0);
    system->Release();
    for (int a = 0; a < KELAtomsPerSystem; ++a) {
      KELZEBDouble* value = NewDouble(container, double(a));
      system->AddAtomW(value, nullptr);
      value->Release();
    }
  }
  KELFnbSessionUndo::Start();
  // The object layer's own recording, as a host without mementos runs it.
  KELZEBGeoUndoRedoModeGuard mode(true);
  KELZEBGeoUndoRedoFnb::Activate(container);
  for (auto _ : state) {
    KELZEBComponent* added = KELZEBComponent::Create(container);
    const auto start = std::chrono::steady_clock::now();
    container->AddSystem(added, 0);
    KELZEBSysUndoRedoFnb::EndAction();
    state.SetIterationTime(Seconds(start));
    if (KELFnbSessionUndo::GetNbUndoSteps() != 1) {
      added->Release();
      state.SkipWithError("the action was not one undo step");
      break;
    }
    // Untimed: the step is undone and dropped, so that every step meets
    // the same container. (Not by switching recording off and on: taking
    // the whole baseline again would leave the heap full of freed images,
    // whose consolidation the next step's first allocation would pay.)
    KELZEBSysUndoRedoFnb::Undo();
    KELFnbSessionUndo::Stop();
    KELFnbSessionUndo::Start();
    KELZEBSysUndoRedoFnb::SetCurrentMemento(nullptr);
    added->Release();
  }
  KELZEBSysUndoRedoFnb::Deactivate();
  KELFnbSessionUndo::Stop();
  container->Release();
}
BENCHMARK(BM_UndoStep)->Arg(KELFewSystems)->Arg(KELManySystems)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Timed: an action that renames one model body of a container of N bodies,
// ended as an undo step; nothing else changes.
void BM_UndoStepRename(benchmark::State& state) {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  KELZEBBody* first = nullptr;
  for (int64_t i = 0; i < state.range(0); ++i) {
    KELBody* box = container->GetGeoFactory()->CreateBody();
    KELFixtures::AddBox(box, 2.0 * double(i), 0.0, 0.0, 1.0);
    box->Completed();
    KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(container, box, nullptr, nullptr, nullptr);
    if (!first) first = body;
  }
  KELFnbSessionUndo::Start();
  KELZEBGeoUndoRedoModeGuard mode(true);
  KELZEBGeoUndoRedoFnb::Activate(container);
  bool odd = false;
  for (auto _ : state) {
    odd = !odd;
    const auto start = std::chrono::steady_clock::now();
    first->SetName(odd ? "odd" : "even");
    KELZEBSysUndoRedoFnb::EndAction();
    state.SetIterationTime(Seconds(start));
    if (KELFnbSessionUndo::GetNbUndoSteps() != 1) {
      state.SkipWithError("the action was not one undo step");
      break;
    }
    // Untimed: the step is dropped, the baseline stays.
    KELFnbSessionUndo::Stop();
    KELFnbSessionUndo::Start();
  }
  KELZEBSysUndoRedoFnb::Deactivate();
  KELFnbSessionUndo::Stop();
  container->Release();
}
BENCHMARK(BM_UndoStepRename)
    ->Arg(KELFewSystems)
    ->Arg(KELManySystems)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void PrintRatios(const KELBenchTimes& iTimes) {
  // What the action touched is the same: the goal is a ratio near 1.
  iTimes.PrintGrowth("undo step, time(1000 systems)/time(10)", "BM_UndoStep", KELManySystems, KELFewSystems, 1.0);
  iTimes.PrintGrowth("undo step renaming a body, time(1000 bodies)/time(10)", "BM_UndoStepRename", KELManySystems,
                     KELFewSystems, 1.0);
}
}  // namespace

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
