// The compatible boolean of two boxes inside a model of N other bodies, with
// its journal and the model update, against OCCT's general fuse run directly
// on the same two shapes in the same iterations.
#include <benchmark/benchmark.h>

#include <BOPAlgo_Builder.hxx>

#include <chrono>
#include <memory>

#include "KELBenchTimes.h"
#include "KELBody.h"
#include "KELCompatible.h"
#include "KELGeoFactory.h"
#include "KELModellerFixtures.h"
#include "KELOcctBridge.h"
#include "KELPYLJournalList.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoMerge.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBLog.h"

namespace {
constexpr double KELBoxPitch = 2.0;
const int KELMaxBodies = static_cast<int>(KELBenchSize(1024, 4));

double Seconds(std::chrono::steady_clock::time_point iFrom) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - iFrom).count();
}

KELBody* MakeBox(KELGeoFactory* iFactory, double iX, double iY, double iZ) {
  KELBody* body = iFactory->CreateBody();
  KELFixtures::AddBox(body, iX, iY, iZ, 1.0);
  body->Completed();
  return body;
}

void RemoveModelBody(KELZEBGeoContainer* iContainer, KELZEBBody* iBody) {
  auto* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration, nullptr);
  std::unique_ptr<KELZEBGeoDelete> remover(KELZEBGeoDelete::Create(iContainer, &topData));
  remover->AddBody(iBody);
  remover->Run();
  configuration->Release();
}

// Timed: one merge of the two boxes (the step given). Counters: the general
// fuse of the same shapes, and the ratio of the two.
template <class Step>
void RunInModel(benchmark::State& state, Step iStep) {
  const int count = static_cast<int>(state.range(0));
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  KELGeoFactory* factory = container->GetGeoFactory();
  // The rest of the model: boxes in a row away from the two.
  for (int i = 0; i < count; ++i)
    KELZEBGeoUtilities::CreateZEBBody(container, MakeBox(factory, KELBoxPitch * i, 10.0, 0.0), nullptr, nullptr,
                                      nullptr);
  double ours = 0.0, fuse = 0.0;
  for (auto _ : state) {
    KELBody* first = MakeBox(factory, 0.0, 0.0, 0.0);
    KELBody* second = MakeBox(factory, 0.5, 0.5, 0.5);
    KELZEBBody* firstBody = KELZEBGeoUtilities::CreateZEBBody(container, first, nullptr, nullptr, nullptr);
    KELZEBBody* secondBody = KELZEBGeoUtilities::CreateZEBBody(container, second, nullptr, nullptr, nullptr);
    KELOcctCellMap firstMap, secondMap;
    const TopoDS_Shape firstShape = KELOcctBridge::ToShape(first, firstMap);
    const TopoDS_Shape secondShape = KELOcctBridge::ToShape(second, secondMap);

    const auto start = std::chrono::steady_clock::now();
    KELBody* result = iStep(container, firstBody, secondBody);
    const double seconds = Seconds(start);
    ours += seconds;
    state.SetIterationTime(seconds);

    const auto fuseStart = std::chrono::steady_clock::now();
    BOPAlgo_Builder builder;
    builder.SetRunParallel(false);
    builder.SetNonDestructive(true);
    builder.AddArgument(firstShape);
    builder.AddArgument(secondShape);
    builder.Perform();
    benchmark::DoNotOptimize(builder.Shape());
    fuse += Seconds(fuseStart);

    RemoveModelBody(container, KELZEBGeoIntUtilities::FindZEBBody(container, result, nullptr));
    // The merge and the removal may have freed any of them: the factory is
    // asked before one is read.
    for (KELBody* old : {result, first, second})
      if (old && factory->Contains(old) && old->GetUseCount() == 0) factory->Remove(old, 1);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["fuse_us"] = 1.0e6 * fuse / iterations;
  state.counters["ratio_to_fuse"] = fuse > 0.0 ? ours / fuse : 0.0;
  state.SetComplexityN(count);
  container->Release();
}

// The compatible boolean with its journal and the merge of the two model
// bodies into one that follows the result.
void BM_CompatibleInModel(benchmark::State& state) {
  RunInModel(state, [](KELZEBGeoContainer* iContainer, KELZEBBody* iFirst, KELZEBBody* iSecond) {
    KELBody* first = iFirst->GetPYLBody();
    KELBody* second = iSecond->GetPYLBody();
    KELPYLJournalList journal(nullptr);
    KELTopData topData(nullptr, &journal);
    std::unique_ptr<KELCompatible> op(KELCreateCompatibleForZEB(iContainer->GetGeoFactory(), &topData, first, second));
    op->Run();
    KELBody* result = op->GetResult(&journal);
    op.reset();
    std::unique_ptr<KELZEBLog> log(KELZEBLog::Create(iContainer));
    KELZEBGeoIntUtilities::MergeAndUpdateZEBBodies(iContainer, first, second, &journal, result, log.get());
    return result;
  });
}
BENCHMARK(BM_CompatibleInModel)->RangeMultiplier(4)->Range(1, KELMaxBodies)->UseManualTime()->Complexity();

// The merge operator as a host runs it: run protocol, log, journal and
// model update.
void BM_MergeOperatorInModel(benchmark::State& state) {
  auto* configuration = new KELSoftwareConfiguration();
  RunInModel(state, [configuration](KELZEBGeoContainer* iContainer, KELZEBBody* iFirst, KELZEBBody* iSecond) {
    KELTopData topData(configuration, nullptr);
    std::unique_ptr<KELZEBGeoMerge> merge(KELZEBGeoMerge::Create(iContainer, &topData));
    merge->Set(iFirst, iSecond);
    merge->SetBooleanType(KELZEBGeoMerge::CompatibleBoolean);
    merge->RunSafe();
    return iFirst->GetPYLBody();
  });
  configuration->Release();
}
BENCHMARK(BM_MergeOperatorInModel)->RangeMultiplier(4)->Range(1, KELMaxBodies)->UseManualTime()->Complexity();

void PrintRatios(const KELBenchTimes& iTimes) {
  // The rest of the model should cost nothing: the goal is at most 1.5.
  iTimes.PrintGrowth("merge operator, time(1024 bodies)/time(1)", "BM_MergeOperatorInModel", KELMaxBodies, 1, 1.0);
  iTimes.PrintGrowth("compatible and update, time(1024)/time(1)", "BM_CompatibleInModel", KELMaxBodies, 1, 1.0);
}
}  // namespace

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
