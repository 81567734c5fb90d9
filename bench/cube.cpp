// The cube operator in a model of N other bodies, as a host runs it (run
// protocol, sketch, export, model update), and the undo step the object
// layer records for it. Prints how each grows with the bodies the cube does
// not touch.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "KELBenchTimes.h"
#include "KELBody.h"
#include "KELFnbSessionUndo.h"
#include "KELGeoFactory.h"
#include "KELMathPoint.h"
#include "KELModellerFixtures.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBSysUndoRedoFnb.h"

namespace {
constexpr double KELBoxPitch = 2.0;
const int64_t KELFewBodies = 1;
const int64_t KELManyBodies = KELBenchSize(1000, 4);

double Seconds(std::chrono::steady_clock::time_point iFrom) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - iFrom).count();
}

// A model of iCount unit boxes in a row away from the cube's place, as
// operators made them (in the implicit factory); their bottoms and tops lie
// in the cube's planes.
KELZEBGeoContainer* RowModel(int64_t iCount) {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  KELGeoFactory* factory = container->GetImplicitGeoFactory();
  for (int64_t i = 0; i < iCount; ++i) {
    KELBody* body = factory->CreateBody();
    KELFixtures::AddBox(body, KELBoxPitch * double(i), 10.0, 0.0, 1.0);
    body->Completed();
    KELZEBGeoUtilities::CreateZEBBody(container, body, nullptr, nullptr, nullptr);
  }
  return container;
}

// The unit block at the origin; null when the run failed.
KELZEBBody* RunCube(KELZEBGeoContainer* iContainer, KELTopData& iTopData) {
  std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(iContainer, &iTopData));
  KELMathPoint first(0.0, 0.0, 0.0), second(1.0, 1.0, 1.0);
  cube->SetPoints(first, second);
  if (cube->RunSafe() != S_OK) return nullptr;
  return cube->GetResultingZEBBody();
}

void RemoveModelBody(KELZEBGeoContainer* iContainer, KELTopData& iTopData, KELZEBBody* iBody) {
  std::unique_ptr<KELZEBGeoDelete> remover(KELZEBGeoDelete::Create(iContainer, &iTopData));
  remover->AddBody(iBody);
  remover->Run();
}

// Timed: one cube run; its body is removed again untimed.
void BM_CubeInModel(benchmark::State& state) {
  auto* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration, nullptr);
  KELZEBGeoContainer* container = RowModel(state.range(0));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    KELZEBBody* body = RunCube(container, topData);
    state.SetIterationTime(Seconds(start));
    if (!body) {
      state.SkipWithError("the cube was not made");
      break;
    }
    RemoveModelBody(container, topData, body);
  }
  container->Release();
  configuration->Release();
}
BENCHMARK(BM_CubeInModel)->Arg(KELFewBodies)->Arg(KELManyBodies)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Timed: the end of the action that ran one cube, which records its undo
// step; the step is undone and dropped untimed.
void BM_CubeUndoStep(benchmark::State& state) {
  auto* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration, nullptr);
  KELZEBGeoContainer* container = RowModel(state.range(0));
  KELFnbSessionUndo::Start();
  KELZEBGeoUndoRedoModeGuard mode(true);
  KELZEBGeoUndoRedoFnb::Activate(container);
  for (auto _ : state) {
    if (!RunCube(container, topData)) {
      state.SkipWithError("the cube was not made");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    KELZEBSysUndoRedoFnb::EndAction();
    state.SetIterationTime(Seconds(start));
    if (KELFnbSessionUndo::GetNbUndoSteps() != 1) {
      state.SkipWithError("the action was not one undo step");
      break;
    }
    KELZEBSysUndoRedoFnb::Undo();
    KELFnbSessionUndo::Stop();
    KELFnbSessionUndo::Start();
    KELZEBSysUndoRedoFnb::SetCurrentMemento(nullptr);
  }
  KELZEBGeoUndoRedoFnb::Deactivate();
  KELFnbSessionUndo::Stop();
  container->Release();
  configuration->Release();
}
// Each iteration runs its cube untimed: a fixed count keeps the run short.
BENCHMARK(BM_CubeUndoStep)
    ->Arg(KELFewBodies)
    ->Arg(KELManyBodies)
    ->Iterations(KELBenchSize(50, 2))
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void PrintRatios(const KELBenchTimes& iTimes) {
  // The rest of the model should cost nothing: the goal is at most 1.5.
  iTimes.PrintGrowth("cube operator, time(1000 bodies)/time(1)", "BM_CubeInModel", KELManyBodies, KELFewBodies, 1.0);
  iTimes.PrintGrowth("cube's undo step, time(1000 bodies)/time(1)", "BM_CubeUndoStep", KELManyBodies, KELFewBodies,
                     1.0);
}
}  // namespace

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
