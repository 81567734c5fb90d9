// The copy operator as a host runs it (run protocol, moved modeller body,
// model update): one box copied in a model of N other bodies, and n boxes
// copied in one run. Prints how each grows with what the copy does not
// touch and with what it copies.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "KELBenchTimes.h"
#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELMathTransformation.h"
#include "KELModellerFixtures.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopy.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoUtilities.h"

namespace {
constexpr double KELBoxPitch = 2.0;
const int64_t KELFewBodies = 1;
const int64_t KELManyBodies = KELBenchSize(1000, 4);
const int64_t KELManyCopies = KELBenchSize(100, 3);

double Seconds(std::chrono::steady_clock::time_point iFrom) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - iFrom).count();
}

// A row of iCount unit boxes, as operators made them (implicit factory).
KELZEBGeoContainer* RowModel(int64_t iCount, std::vector<KELZEBBody*>& oBodies) {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  KELGeoFactory* factory = container->GetImplicitGeoFactory();
  for (int64_t i = 0; i < iCount; ++i) {
    KELBody* body = factory->CreateBody();
    KELFixtures::AddBox(body, KELBoxPitch * double(i), 0.0, 0.0, 1.0);
    body->Completed();
    oBodies.push_back(KELZEBGeoUtilities::CreateZEBBody(container, body, nullptr, nullptr, nullptr));
  }
  return container;
}

// Timed: one run copying the first iCopied bodies up by 5; the copies are
// removed again untimed.
void TimeCopies(benchmark::State& ioState, int64_t iModel, int64_t iCopied) {
  auto* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration, nullptr);
  std::vector<KELZEBBody*> bodies;
  KELZEBGeoContainer* container = RowModel(iModel, bodies);
  KELListPtrKELZEBObject objects;
  for (int64_t i = 0; i < iCopied; ++i) objects.Append(bodies[static_cast<size_t>(i)]);
  for (auto _ : ioState) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<KELZEBGeoCopy> copy(KELZEBGeoCopy::Create(container, &topData));
    KELMathTransformation move(KELMathVector(0.0, 0.0, 5.0));
    copy->SetTransformation(move);
    copy->SetObjectList(objects);
    const bool made = copy->RunSafe() == S_OK && copy->GetNbResultingSystems() == iCopied;
    ioState.SetIterationTime(Seconds(start));
    if (!made) {
      ioState.SkipWithError("the copies were not made");
      break;
    }
    std::unique_ptr<KELZEBGeoDelete> remover(KELZEBGeoDelete::Create(container, &topData));
    for (int i = 1; i <= copy->GetNbResultingSystems(); ++i)
      remover->AddBody(static_cast<KELZEBBody*>(copy->GetResultingSystem(i)));
    remover->Run();
  }
  container->Release();
  configuration->Release();
}

void BM_CopyOneBoxInModel(benchmark::State& state) { TimeCopies(state, state.range(0), 1); }
BENCHMARK(BM_CopyOneBoxInModel)->Arg(KELFewBodies)->Arg(KELManyBodies)->UseManualTime()->Unit(benchmark::kMicrosecond);

// In one model, so that only the count copied changes.
void BM_CopyBoxes(benchmark::State& state) { TimeCopies(state, KELManyCopies, state.range(0)); }
BENCHMARK(BM_CopyBoxes)->Arg(KELFewBodies)->Arg(KELManyCopies)->UseManualTime()->Unit(benchmark::kMicrosecond);

void PrintRatios(const KELBenchTimes& iTimes) {
  // The rest of the model should cost nothing: the goal is at most 1.5.
  iTimes.PrintGrowth("copy of one box, time(1000 bodies)/time(1)", "BM_CopyOneBoxInModel", KELManyBodies, KELFewBodies,
                     1.0);
  // Linear in what is copied: the goal is at most 1.2.
  iTimes.PrintGrowth("copy of 100 boxes, time/(100 x time(1))", "BM_CopyBoxes", KELManyCopies, KELFewBodies,
                     double(KELManyCopies));
}
}  // namespace

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
